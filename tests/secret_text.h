// Secrets in the tests: their text as a string to compare and print, and gtest's printing
// of a secret in a failure's message (the product has no way to print one by accident).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "des/secret.h"

namespace des {
inline void PrintTo(const Secret& secret, std::ostream* out) { *out << secret.view(); }
}  // namespace des

inline std::string Text(const des::Secret& secret) { return std::string(secret.view()); }
inline std::optional<std::string> Text(const std::optional<des::Secret>& secret) {
  if (!secret) return std::nullopt;
  return Text(*secret);
}
inline des::SecretList Secrets(const std::vector<std::string>& texts) {
  des::SecretList secrets;
  for (const std::string& text : texts) secrets.emplace_back(text);
  return secrets;
}
