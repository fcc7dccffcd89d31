#include "calc/outcome.h"

#include <optional>

#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "modes/block_modes.h"

namespace calc {

des::Secret Ciphered(std::string_view data, std::string_view key, int action, int method,
                     std::string_view iv) {
  std::optional<cipher::SecretBytes> blocks = cipher::BytesOfHex(data);
  const std::optional<cipher::SecretBytes> keyBytes = cipher::BytesOfHex(key),
                                           chaining = cipher::BytesOfHex(iv);
  if (!blocks || !keyBytes || !chaining) return {};
  const std::optional<cipher::Tdea> tdea = cipher::Tdea::FromKey(*keyBytes);
  if (!tdea) return {};
  const bool encrypt = action == kEncrypt;
  const bool done = method == kCbc ? (encrypt ? modes::EncryptCbc(*tdea, *chaining, *blocks)
                                              : modes::DecryptCbc(*tdea, *chaining, *blocks))
                                   : (encrypt ? modes::EncryptEcb(*tdea, *blocks)
                                              : modes::DecryptEcb(*tdea, *blocks));
  return done ? cipher::HexOf(*blocks) : des::Secret();
}

}  // namespace calc
