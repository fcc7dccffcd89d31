// The layer's texts are UTF-8; the platform's wide functions take UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace winsys::win32 {

std::wstring Wide(std::string_view text);
std::string Narrow(std::wstring_view text);

}  // namespace winsys::win32
