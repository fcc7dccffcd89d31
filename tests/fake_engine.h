// A stand-in for the engine below Calculate, for the test of what Calculate does when the
// engine refuses: each operation works plainly (a block operation copies its block) unless
// the fault chosen here strikes it.
#pragma once

namespace fake {

enum class Fault { kNone, kKeyRefused, kSecondBlockRefused };

// The fault of the next calls; kSecondBlockRefused counts block operations from here.
void Inject(Fault fault);

}  // namespace fake
