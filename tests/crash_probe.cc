// A program that guards its process as the programs do, then crashes (a write to address 0,
// made of its argument count so that the compiler cannot drop it): for the test that a crash
// ends it at once, with no debugger and no dump.
#include <cstdint>

#include "calc/process_guard.h"

int main(int argc, char**) {
  calc::GuardProcess();
  volatile int* nowhere = reinterpret_cast<volatile int*>(static_cast<std::uintptr_t>(argc - 1));
  *nowhere = 1;
  return 0;
}
