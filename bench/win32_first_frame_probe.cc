// The Windows program for the startup benchmark: the product's own sources and this probe,
// which a static constructor installs before WinMain, so that the product itself carries
// nothing of it. Once the first top-level window has painted, and its controls with it (a
// timer comes only once no paint is pending), the program prints the wall-clock time of
// that moment and its peak working set, and ends.
#include <windows.h>
// psapi.h needs the types of windows.h.
#include <psapi.h>

#include <cstdio>

namespace {

HHOOK g_hook = nullptr;
bool g_painted = false;

void CALLBACK Report(HWND, UINT, UINT_PTR, DWORD) {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  // 100-ns ticks since 1601 to nanoseconds since 1970.
  const unsigned long long ticks =
      (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const long long unixNs = static_cast<long long>(ticks - 116444736000000000ULL) * 100;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  std::printf("first-frame-ns %lld peak-rss-kb %llu\n", unixNs,
              static_cast<unsigned long long>(memory.PeakWorkingSetSize / 1024));
  std::fflush(stdout);
  ExitProcess(0);
}

LRESULT CALLBACK WatchMessages(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (code >= 0 && !g_painted && message->message == WM_PAINT && message->hwnd != nullptr &&
      GetAncestor(message->hwnd, GA_ROOT) == message->hwnd && IsWindowVisible(message->hwnd)) {
    g_painted = true;
    SetTimer(nullptr, 0, USER_TIMER_MINIMUM, Report);
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

const bool g_installed = [] {
  g_hook = SetWindowsHookExW(WH_GETMESSAGE, WatchMessages, nullptr, GetCurrentThreadId());
  return g_hook != nullptr;
}();

}  // namespace
