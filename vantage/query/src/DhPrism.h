// Prism's Diffie-Hellman functions for the key ignition, apart from the
// engine's header (both declare DllGetVersion).
#pragma once

#include <span>
#include <vector>

#include "platform/types.h"

// The shared secret of the agent's public value and the manager's random
// value in the group of prime and base; false when Prism refuses.
[[nodiscard]] bool DhSharedSecret(std::span<const BYTE> agentPublic, std::span<const BYTE> managerRandom,
                                  std::span<const BYTE> prime, std::span<const BYTE> base,
                                  std::vector<BYTE> *secret);
// The authentication (privacy false) or privacy key of the secret for a
// hash of 2 (HMAC-MD5, 16 octets) or 3 (HMAC-SHA, 20 octets).
[[nodiscard]] bool DhKeyFromSharedSecret(std::span<const BYTE> secret, int hash, bool privacy,
                                         std::vector<BYTE> *key);
