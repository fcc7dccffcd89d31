// The program on the in-memory desktop, for the test that reads its memory after Clear
// (key_memory_test.sh): it takes a key from standard input, so that no key is in its image.
// The person picks Triple, types the key into Key and a block into Data, presses Calculate,
// then Clear; the process then stops itself (SIGSTOP) for the test to read its memory, and
// once continued, closes the window and ends. It guards its process as the programs do,
// and has nothing that erases freed memory: what the program and its window system free
// must hold no key of itself.
#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "app/ortolan_app.h"
#include "calc/process_guard.h"
#include "des/wipe.h"
#include "headless_screen.h"
#include "ui/ids.h"
#include "ui/program_resources.h"

int main() {
  calc::GuardProcess();
  char key[64] = {};
  std::size_t length = 0;
  while (length < sizeof key - 1) {
    const ssize_t got = read(STDIN_FILENO, key + length, 1);
    if (got <= 0 || key[length] == '\n') break;
    ++length;
  }
  winsys::ResourceSet resources = ui::ProgramResources();
  winsys::AfxSetResources(&resources);
  dialogtest::HeadlessScreen screen;
  screen.Then([&](dialogtest::Screen& s) {
    s.Click(ui::IDC_TRIPLE);
    s.Type(ui::IDC_KEY, {key, length});
    des::WipeObject(key);
    s.Type(ui::IDC_DATA, "5468652071756663");
    s.Click(ui::IDC_CALCULATE);
  });
  screen.Then([](dialogtest::Screen& s) {
    if (s.OpenBox() != nullptr) {
      std::fprintf(stderr, "key_trace_probe: Calculate gave a message: %s\n",
                   s.OpenBox()->text.c_str());
      std::_Exit(2);
    }
    std::printf("result %s\n", s.Text(ui::IDC_RESULT).c_str());
    s.Click(ui::IDC_CLEAR);
  });
  screen.Then([](dialogtest::Screen&) {
    std::fflush(stdout);
    std::raise(SIGSTOP);
  });
  app::theApp.InitInstance();
  winsys::AfxSetResources(nullptr);
  return 0;
}
