/*
 * Serialises a dialog description into the 16-bit words of an extended dialog template. Record
 * only appends, so the order of calls in DialogTemplateRecord is the layout itself: header, menu,
 * class, caption, optional font, then one item per control in tab order. The dialog manager reads
 * by position, so a field left out or added shifts what follows.
 */
#include "winsys/win32/dialog_template.h"

#include <string_view>

#include "winsys/win32/text.h"

namespace winsys::win32 {
namespace {

constexpr std::uint16_t kOrdinal = 0xFFFF;  // an ordinal follows instead of a string

class Record {
 public:
  void Word(std::uint16_t w) { words_.push_back(w); }
  // Low half first, as a little-endian DWORD lies in memory: 0x50010000 becomes 0x0000, 0x5001.
  void DoubleWord(std::uint32_t d) {
    Word(static_cast<std::uint16_t>(d & 0xFFFF));
    Word(static_cast<std::uint16_t>(d >> 16));
  }
  void Text(std::string_view text) {
    for (wchar_t c : Wide(text)) Word(static_cast<std::uint16_t>(c));
    Word(0);
  }
  // Counts from the record's start; one zero word is enough, since 5 words become 6 and 6 stay 6.
  void AlignToDoubleWord() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::vector<std::uint16_t> Take() { return std::move(words_); }

 private:
  std::vector<std::uint16_t> words_;
};

}  // namespace

std::vector<std::uint16_t> DialogTemplateRecord(const DialogTemplate& dialog, std::uint32_t style,
                                                bool withMenu) {
  Record r;
  r.Word(1);        // dlgVer
  r.Word(0xFFFF);   // signature: the extended form
  r.DoubleWord(0);  // helpID
  r.DoubleWord(dialog.exStyle);
  r.DoubleWord(style);  // at kRecordStyleWord
  r.Word(static_cast<std::uint16_t>(dialog.controls.size()));
  for (int v : {0, 0, dialog.cx, dialog.cy}) r.Word(static_cast<std::uint16_t>(v));
  if (withMenu && dialog.menuId != 0) {
    r.Word(kOrdinal);  // the menu resource, by id
    r.Word(static_cast<std::uint16_t>(dialog.menuId));
  } else {
    r.Word(0);  // no menu
  }
  r.Word(0);  // the dialog class
  r.Text(dialog.caption);
  // The reader expects these font fields exactly when this bit is set, so the test uses the style
  // written above, not the template's own.
  if (style & DS_SETFONT) {
    r.Word(static_cast<std::uint16_t>(dialog.font.points));
    r.Word(static_cast<std::uint16_t>(dialog.font.weight));
    // Italic fills the low byte and the charset the high one: italic with charset 204 gives
    // 0xCC01.
    r.Word(static_cast<std::uint16_t>((dialog.font.italic ? 1 : 0) |
                                      ((dialog.font.charset & 0xFF) << 8)));
    r.Text(dialog.font.face);
  }
  for (const ControlTemplate& c : dialog.controls) {
    r.AlignToDoubleWord();
    r.DoubleWord(0);  // helpID
    r.DoubleWord(0);  // exStyle
    r.DoubleWord(WS_CHILD | WS_VISIBLE | c.style);
    for (int v : {c.x, c.y, c.cx, c.cy}) r.Word(static_cast<std::uint16_t>(v));
    r.DoubleWord(static_cast<std::uint32_t>(c.id));
    r.Word(kOrdinal);
    r.Word(ClassOrdinal(c.kind));
    if (c.kind == ControlKind::kIcon) {
      r.Word(kOrdinal);  // the icon resource, by id
      r.Word(static_cast<std::uint16_t>(c.iconId));
    } else {
      r.Text(c.text);
    }
    r.Word(0);  // no creation data
  }
  return r.Take();
}

}  // namespace winsys::win32
