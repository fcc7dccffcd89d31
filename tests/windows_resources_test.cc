// The Windows resources of blockwright.exe and blockwright-cli.exe as Windows itself reads
// them: the version record, the manifest, the program's icon in its sizes and colour
// depths, and the window program's dialogs, menu bar and string table, compared with the
// tables that the other backends build from. Built for Windows only, run under Wine.
#include <gtest/gtest.h>

#include "ui/program_resources.h"
#include "winsys/win32/dialog_template.h"
// clang-format off
#include "winsys/win32/platform.h"
// clang-format on


#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The resource types by number, for the narrow calls this test reads them with (the wide
// forms are the default where the backend's headers are).
const LPCSTR kIconType = MAKEINTRESOURCEA(3);
const LPCSTR kMenuType = MAKEINTRESOURCEA(4);
const LPCSTR kDialogType = MAKEINTRESOURCEA(5);
const LPCSTR kIconGroupType = MAKEINTRESOURCEA(14);

struct Program {
  const char* path;
  const char* fileName;
  bool window;  // the window program: icons, dialogs, a menu and strings
};

const Program kPrograms[] = {
    {BLOCKWRIGHT_EXE, "blockwright.exe", true},
    {BLOCKWRIGHT_CLI_EXE, "blockwright-cli.exe", false},
};

class WindowsResources : public testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    module_ = LoadLibraryExA(GetParam().path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module_, nullptr) << GetParam().path;
  }
  void TearDown() override {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  std::string Resource(LPCSTR name, LPCSTR type) const {
    HRSRC found = FindResourceA(module_, name, type);
    if (found == nullptr) return "";
    const char* data = static_cast<const char*>(LockResource(LoadResource(module_, found)));
    return std::string(data, SizeofResource(module_, found));
  }

  HMODULE module_ = nullptr;
};

std::vector<char> VersionRecord(const char* path) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  std::vector<char> record(size);
  if (size == 0 || !GetFileVersionInfoA(path, 0, size, record.data())) record.clear();
  return record;
}

std::string Value(std::vector<char>& record, const std::string& name) {
  void* text = nullptr;
  UINT length = 0;
  const std::string path = "\\StringFileInfo\\040904B0\\" + name;
  if (!VerQueryValueA(record.data(), path.c_str(), &text, &length) || length == 0) return "";
  return std::string(static_cast<const char*>(text));
}

TEST_P(WindowsResources, TheVersionRecord) {
  std::vector<char> record = VersionRecord(GetParam().path);
  ASSERT_FALSE(record.empty()) << "no version record in " << GetParam().path;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));  // 1.0
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(1, 0));  // .0.1
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueA(record.data(), "\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_GE(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);  // U.S. English
  EXPECT_EQ(translation[1], 1200);    // Unicode

  struct Field {
    const char* name;
    std::string value;
  } const fields[] = {
      {"CompanyName", "Quillmere"},
      {"ProductName", "Blockwright"},
      {"FileVersion", BLOCKWRIGHT_VERSION},
      {"ProductVersion", BLOCKWRIGHT_VERSION},
      {"OriginalFilename", GetParam().fileName},
      {"LegalCopyright", "Copyright (c) 2026 Quillmere. MIT License"},
  };
  for (const Field& f : fields) EXPECT_EQ(Value(record, f.name), f.value) << f.name;
  EXPECT_NE(Value(record, "FileDescription").find("DES"), std::string::npos);
}

TEST_P(WindowsResources, TheManifestAsksForNoElevation) {
  const std::string manifest = Resource(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_FALSE(manifest.empty());
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);
  EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
}

// The icon group's directory: each image's width, height and bits per pixel (the
// GRPICONDIR layout of a resource's icon group).
#pragma pack(push, 2)
struct GroupEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_P(WindowsResources, TheProgramIconInFiveSizesAndThreeDepthsTheLargestAsPng) {
  if (!GetParam().window) GTEST_SKIP() << "a console program: no icon";
  const std::string group = Resource(MAKEINTRESOURCEA(134), kIconGroupType);  // IDI_MAIN
  ASSERT_GE(group.size(), 6u);
  const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
  ASSERT_EQ(group.size(), 6 + count * sizeof(GroupEntry));
  std::set<std::pair<int, int>> images;
  for (WORD i = 0; i < count; ++i) {
    const auto* e = reinterpret_cast<const GroupEntry*>(group.data() + 6 + i * sizeof(GroupEntry));
    EXPECT_EQ(e->width, e->height);
    images.insert({e->width == 0 ? 256 : e->width, e->bitCount});
    // The 256-pixel images are PNG files, every depth of them; the smaller ones bitmaps.
    const std::string image = Resource(MAKEINTRESOURCEA(e->id), kIconType);
    EXPECT_EQ(image.rfind("\x89PNG\r\n\x1a\n", 0) == 0, e->width == 0)
        << e->width << " pixels, " << e->bitCount << " bits";
    // And Windows makes an icon of each image as it is stored.
    HICON made = CreateIconFromResourceEx(
        reinterpret_cast<PBYTE>(const_cast<char*>(image.data())), static_cast<DWORD>(image.size()),
        TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
    EXPECT_NE(made, nullptr) << e->width << " pixels, " << e->bitCount << " bits";
    if (made) DestroyIcon(made);
  }
  std::set<std::pair<int, int>> expected;
  for (int size : {16, 24, 32, 48, 256})
    for (int depth : {8, 24, 32}) expected.insert({size, depth});
  EXPECT_EQ(images, expected);
  // And Windows makes an icon of it at each size.
  for (int size : {16, 32, 48, 256}) {
    HICON icon = static_cast<HICON>(
        LoadImageA(module_, MAKEINTRESOURCEA(134), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    EXPECT_NE(icon, nullptr) << size;
    if (icon) DestroyIcon(icon);
  }
}

// Each dialog template is the very record that the Win32 backend builds from the table, with
// its menu named as the resource compiler names it.
TEST_P(WindowsResources, TheDialogsAreTheTablesRecords) {
  if (!GetParam().window) GTEST_SKIP() << "a console program: no dialogs";
  const auto& dialogs = ui::ProgramResources().dialogs;
  ASSERT_EQ(dialogs.size(), 2u);
  for (const auto& [id, table] : dialogs) {
    const std::vector<std::uint16_t> words =
        winsys::win32::DialogTemplateRecord(table, table.style, true);
    const std::string expected(reinterpret_cast<const char*>(words.data()), 2 * words.size());
    EXPECT_EQ(Resource(MAKEINTRESOURCEA(id), kDialogType), expected) << "dialog " << id;
  }
}

// The menu bar as a menu template (MENUITEMTEMPLATEHEADER, then each item's flags, id and
// text, the last flagged MF_END), and each string of the string table.
TEST_P(WindowsResources, TheMenuAndTheStringsAreTheTables) {
  if (!GetParam().window) GTEST_SKIP() << "a console program: no menu";
  for (const auto& [id, table] : ui::ProgramResources().menus) {
    std::u16string expected(2, u'\0');  // version 0, no header bytes
    for (std::size_t i = 0; i < table.items.size(); ++i) {
      expected += static_cast<char16_t>(i + 1 == table.items.size() ? MF_END : 0);
      expected += static_cast<char16_t>(table.items[i].id);
      for (char c : table.items[i].text) expected += static_cast<char16_t>(c);
      expected += u'\0';
    }
    EXPECT_EQ(Resource(MAKEINTRESOURCEA(id), kMenuType),
              std::string(reinterpret_cast<const char*>(expected.data()), 2 * expected.size()))
        << "menu " << id;
  }
  ASSERT_FALSE(ui::ProgramResources().strings.empty());
  for (const auto& [id, text] : ui::ProgramResources().strings) {
    char loaded[256] = {};
    EXPECT_EQ(LoadStringA(module_, id, loaded, sizeof loaded), static_cast<int>(text.size()));
    EXPECT_EQ(loaded, text) << "string " << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, WindowsResources, testing::ValuesIn(kPrograms),
                         [](const testing::TestParamInfo<Program>& info) {
                           return info.param.window ? std::string("Window")
                                                     : std::string("CommandLine");
                         });

}  // namespace
