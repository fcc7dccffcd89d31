// For a caller that waits on its own while a dialog of ours runs (the tests' person, whose
// every action is followed by the messages it caused): the modal loop's handling of every
// message that waits, without waiting for more. The program itself needs none of it.
#pragma once

#include "winsys/win32/win32_backend.h"

namespace winsys::win32 {

// False when no message waited.
bool HandlePendingMessages(Win32Backend& backend);

}  // namespace winsys::win32
