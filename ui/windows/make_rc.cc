// make_rc: the resource script of the program's dialogs, menu bar and string table, written
// from the same tables that the other backends build their windows from, so that nothing of
// them is written twice. Runs on the build machine; the Windows build compiles its output
// into blockwright.exe.
//
//   make_rc OUT.rc
//
// Styles are written as the numbers the tables hold, every control by the ordinal of its
// window class, so that the compiled templates are the very records the Win32 backend would
// build from the tables (the Windows resources test compares the two).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "ui/program_resources.h"

namespace {

using namespace winsys;

// A string as the resource compiler reads it: in double quotes, each quote doubled and each
// backslash escaped. The script is UTF-8 (its code page pragma says so).
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += "\"\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out + "\"";
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

void WriteDialog(std::ostream& out, const DialogTemplate& d) {
  out << d.id << " DIALOGEX 0, 0, " << d.cx << ", " << d.cy << "\n"
      << "STYLE " << Hex(d.style) << "\n"
      << "EXSTYLE " << Hex(d.exStyle) << "\n"
      << "CAPTION " << Quoted(d.caption) << "\n";
  if (d.menuId != 0) out << "MENU " << d.menuId << "\n";
  if (d.style & DS_SETFONT)
    out << "FONT " << d.font.points << ", " << Quoted(d.font.face) << ", " << d.font.weight << ", "
        << (d.font.italic ? 1 : 0) << ", " << d.font.charset << "\n";
  out << "BEGIN\n";
  for (const ControlTemplate& c : d.controls) {
    // An icon control names its icon resource by id in place of a text.
    const std::string text = c.kind == ControlKind::kIcon ? std::to_string(c.iconId) : Quoted(c.text);
    out << "  CONTROL " << text << ", " << c.id << ", " << ClassOrdinal(c.kind) << ", "
        << Hex(WS_CHILD | WS_VISIBLE | c.style) << ", " << c.x << ", " << c.y << ", " << c.cx
        << ", " << c.cy << "\n";
  }
  out << "END\n\n";
}

void WriteMenu(std::ostream& out, const MenuTemplate& m) {
  out << m.id << " MENU\nBEGIN\n";
  for (const MenuItemTemplate& item : m.items)
    out << "  MENUITEM " << Quoted(item.text) << ", " << item.id << "\n";
  out << "END\n\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_rc OUT.rc\n");
    return 2;
  }
  const ResourceSet& resources = ui::ProgramResources();
  std::ostringstream out;
  out << "// The program's dialogs, menu bar and string table, written by make_rc from the\n"
         "// tables of the dialog code. Not to be edited: edit the tables.\n"
         "#pragma code_page(65001)\n\n";
  for (const auto& [id, dialog] : resources.dialogs) WriteDialog(out, dialog);
  for (const auto& [id, menu] : resources.menus) WriteMenu(out, menu);
  out << "STRINGTABLE\nBEGIN\n";
  for (const auto& [id, text] : resources.strings) out << "  " << id << ", " << Quoted(text) << "\n";
  out << "END\n";
  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}
