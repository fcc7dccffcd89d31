// blockwright: the desktop calculator. The real-window backend is not built yet; until it
// is, the program says so and points to the command-line tool.
#include <cstdio>

int main() {
  std::fprintf(stderr,
               "blockwright: this build has no window backend yet; the dialog runs only in "
               "the test suite.\nUse blockwright-cli for calculations (blockwright-cli "
               "--help).\n");
  return 1;
}
