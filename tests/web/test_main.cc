// The test programs' main in a page: a main that has waited (a picture taken, a modal run
// suspended) returns into the browser's loop, where its return ends nothing; exit() ends
// the program there too, with the tests' status, which the page's runner takes.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::exit(RUN_ALL_TESTS());
}
