/*
 * Runs hex data through the cipher that the key's own length selects, turning the key text into
 * bytes first.
 */
#include "payments/outcome.h"

#include <optional>

#include "cipher/bytes.h"
#include "cipher/tdea.h"

namespace payments {

des::Secret Ciphered(std::string_view data, std::string_view key, Action action, Method method,
                     std::string_view iv) {
  const std::optional<cipher::SecretBytes> keyBytes = cipher::BytesOfHex(key);
  if (!keyBytes) return {};
  const std::optional<cipher::Tdea> tdea = cipher::Tdea::FromKey(*keyBytes);
  des::Secret result;
  // A refusal returns a fresh empty secret, whatever result holds by then.
  if (!tdea || !calc::CipherBlocks(*tdea, data, action, method, iv, result)) return {};
  return result;
}

}  // namespace payments
