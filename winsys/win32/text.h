// The layer's texts are UTF-8; the platform's wide functions take UTF-16.
#pragma once

#include <string>
#include <string_view>

struct HWND__;  // the platform's window handle

namespace winsys::win32 {

std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);
// A window's text, as the platform holds it.
std::string WindowText(HWND__* window);
// Erases a wide copy of a text that may be a key, and empties it.
void WipeWide(std::wstring& text);

}  // namespace winsys::win32
