/*
 * Hands the tests an in-memory screen through the Screen interface.
 */
#include "headless_screen.h"

namespace dialogtest {

std::unique_ptr<Screen> MakeHeadlessScreen() { return std::make_unique<HeadlessScreen>(); }

}  // namespace dialogtest
