// A stand-in for the engine below Calculate, for the test of what Calculate does when the
// engine refuses: each operation works plainly (a block operation gives its block back)
// unless the fault chosen here strikes it: the key's preparation, or the round keys of the
// key object made from it.
#pragma once

namespace fake {

enum class Fault { kNone, kKeyRefused, kRoundKeysRefused };

// The fault of the next calls.
void Inject(Fault fault);

}  // namespace fake
