// The engine-wide table of what was learned about TLS peers' certificates,
// keyed by "address:port"; the transport layer stores, applications read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace conduit {

// Issuer, fingerprint, fingerprint algorithm, valid from, valid to.
struct TlsPeerTexts {
  std::string issuer;
  std::string fingerprint;
  std::string algorithm;
  std::string validFrom;
  std::string validTo;
};

// Most peers the table keeps; storing one more drops the oldest record.
inline constexpr size_t kMaxTlsPeerRecords = 1024;

// Stores (or replaces) the texts of the peer at address and port.
void StoreTlsPeerInfo(const std::string &address, uint32_t port, const TlsPeerTexts &texts);
// Copies the stored texts out; false when the peer is unknown.
[[nodiscard]] bool FindTlsPeerInfo(const std::string &address, uint32_t port, TlsPeerTexts *texts);

}  // namespace conduit
