// The Windows resources of blockwright-cli.exe as Windows itself reads them: the version
// record and the manifest. Built for Windows only, run under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

std::vector<char> VersionRecord() {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(BLOCKWRIGHT_CLI_EXE, &ignored);
  std::vector<char> record(size);
  if (size == 0 || !GetFileVersionInfoA(BLOCKWRIGHT_CLI_EXE, 0, size, record.data())) record.clear();
  return record;
}

std::string Value(std::vector<char>& record, const std::string& name) {
  void* text = nullptr;
  UINT length = 0;
  const std::string path = "\\StringFileInfo\\040904B0\\" + name;
  if (!VerQueryValueA(record.data(), path.c_str(), &text, &length) || length == 0) return "";
  return std::string(static_cast<const char*>(text));
}

TEST(WindowsResources, TheVersionRecord) {
  std::vector<char> record = VersionRecord();
  ASSERT_FALSE(record.empty()) << "no version record in " << BLOCKWRIGHT_CLI_EXE;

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
      {"FileVersion", "1.0.0.1"},
      {"ProductVersion", "1.0.0.1"},
      {"OriginalFilename", "blockwright-cli.exe"},
      {"LegalCopyright", "Copyright (c) 2026 Quillmere. MIT License"},
  };
  for (const Field& f : fields) EXPECT_EQ(Value(record, f.name), f.value) << f.name;
  EXPECT_NE(Value(record, "FileDescription").find("DES"), std::string::npos);
}

TEST(WindowsResources, TheManifestAsksForNoElevation) {
  HMODULE module = LoadLibraryExA(BLOCKWRIGHT_CLI_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(module, nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(found, nullptr);
  const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
  const std::string manifest(data, SizeofResource(module, found));
  EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
  EXPECT_NE(manifest.find("<dpiAware"), std::string::npos);
  EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos);
  FreeLibrary(module);
}

}  // namespace
