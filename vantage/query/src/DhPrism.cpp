// Prism's Diffie-Hellman functions for the key ignition.
#include "DhPrism.h"

#include <algorithm>

#include "prism/prism.h"

namespace {
constexpr DWORD kBufferSize = 4096;
}

bool DhSharedSecret(std::span<const BYTE> agentPublic, std::span<const BYTE> managerRandom,
                    std::span<const BYTE> prime, std::span<const BYTE> base, std::vector<BYTE> *secret) {
  std::vector<BYTE> buffer(kBufferSize);
  DWORD length = 0;
  int error = 0;
  if (!PrismGetDHSharedSecret(agentPublic.data(), static_cast<DWORD>(agentPublic.size()),
                              managerRandom.data(), static_cast<DWORD>(managerRandom.size()), prime.data(),
                              static_cast<DWORD>(prime.size()), base.data(), static_cast<int>(base.size()),
                              buffer.data(), kBufferSize, &length, &error) ||
      length == 0)
    return false;
  // At most 4095 octets are kept.
  secret->assign(buffer.begin(), buffer.begin() + std::min<DWORD>(length, kBufferSize - 1));
  std::fill(buffer.begin(), buffer.end(), 0);
  return true;
}

bool DhKeyFromSharedSecret(std::span<const BYTE> secret, int hash, bool privacy, std::vector<BYTE> *key) {
  std::vector<BYTE> buffer(kBufferSize);
  DWORD length = 0;
  int error = 0;
  if (!PrismGetKeyFromSharedSecret(secret.data(), static_cast<DWORD>(secret.size()), buffer.data(),
                                   kBufferSize, &length, hash, privacy ? 1 : 0, &error))
    return false;
  key->assign(buffer.begin(), buffer.begin() + length);
  std::fill(buffer.begin(), buffer.end(), 0);
  return true;
}
