// The Win32 API for the backend's own files. Included after every header of the layer:
// <windows.h> defines macros (TRUE, WM_PAINT, MessageBox, SetWindowText, ...) that would
// otherwise replace the layer's names of the same spelling. The layer's constants keep the
// platform's values, so a macro that stands for one afterwards means the same.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// commctrl.h needs the types of windows.h.
#include <commctrl.h>

// The A/W macros that spell a member of the layer's classes; the backend calls the wide
// functions by their own names.
#undef GetWindowText
#undef SetWindowText
#undef MessageBox
#undef LoadIcon
#undef CreateDialog
