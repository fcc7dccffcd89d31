/*
 * Converts between UTF-8 and the platform's UTF-16, calling each platform function twice: once to
 * measure, once to fill a string of that size. WindowText builds on Narrow and wipes its wide
 * buffer before returning.
 */
#include "winsys/win32/text.h"

// clang-format off
#include "winsys/win32/platform.h"
// clang-format on

#include "des/wipe.h"

namespace winsys::win32 {

std::wstring Wide(std::string_view text) {
  // The platform call treats a length of zero as an error, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::wstring wide(
      static_cast<std::size_t>(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)),
      L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  std::string narrow(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), size,
                                                                  nullptr, 0, nullptr, nullptr)),
                     '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), static_cast<int>(narrow.size()),
                      nullptr, nullptr);
  return narrow;
}

std::string WindowText(HWND__* window) {
  // The extra character holds the terminator; the resize below trims to the count actually copied,
  // which excludes it.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  std::string narrow = Narrow(text);
  WipeWide(text);  // an edit's text may be a key
  return narrow;
}

void WipeWide(std::wstring& text) {
  // Covers the capacity, not the size, because an earlier resize may have left characters beyond
  // the current end.
  des::Wipe(text.data(), text.capacity() * sizeof(wchar_t));
  text.clear();
}

}  // namespace winsys::win32
