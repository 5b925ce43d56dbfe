// What the engine learned about a TLS peer's certificate, read by address
// and port (the application's side of the peer confirmation).
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "api/export_frame.h"
#include "api/wide_text.h"
#include "transport/tls_peer_table.h"

using namespace conduit;

KX_EXPORT SNMPAPI_STATUS KxSnmpGetTlsPeerCertInfo(LPCSTR peerAddress, smiINT32 peerPort, LPSTR issuer,
                                                  smiLPUINT32 issuerLength, LPSTR fingerprint,
                                                  smiLPUINT32 fingerprintLength, LPSTR algorithm,
                                                  smiLPUINT32 algorithmLength, LPSTR validFrom,
                                                  smiLPUINT32 validFromLength, LPSTR validTo,
                                                  smiLPUINT32 validToLength) try {
  ExportFrame frame(ExportFrame::Start::kNotRequired);
  if (!frame.Ok() || peerAddress == nullptr) return frame.Status();
  std::array<LPSTR, 5> buffers{issuer, fingerprint, algorithm, validFrom, validTo};
  std::array<smiLPUINT32, 5> lengths{issuerLength, fingerprintLength, algorithmLength, validFromLength,
                                     validToLength};
  for (size_t i = 0; i < 5; ++i) {
    if (buffers[i] == nullptr || lengths[i] == nullptr) {
      frame.Fail(SNMPAPI_OTHER_ERROR);
      return frame.Status();
    }
  }
  TlsPeerTexts found;
  bool known = FindTlsPeerInfo(peerAddress, static_cast<uint32_t>(peerPort), &found);
  const std::array<const std::string *, 5> texts{&found.issuer, &found.fingerprint, &found.algorithm,
                                                 &found.validFrom, &found.validTo};
  // Nothing is copied unless every text fits with its terminator.
  for (size_t i = 0; i < 5; ++i) {
    if (texts[i]->size() >= *lengths[i]) {
      *lengths[i] = static_cast<smiUINT32>(texts[i]->size() + 1);
      frame.Fail(SNMPAPI_OUTPUT_TRUNCATED);
    }
  }
  if (frame.Ok() && known) {
    for (size_t i = 0; i < 5; ++i) std::memcpy(buffers[i], texts[i]->c_str(), texts[i]->size() + 1);
  }
  return frame.Status();
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}

KX_EXPORT SNMPAPI_STATUS KxSnmpGetTlsPeerCertInfoW(LPCWSTR peerAddress, smiINT32 peerPort, LPWSTR issuer,
                                                   smiLPUINT32 issuerLength, LPWSTR fingerprint,
                                                   smiLPUINT32 fingerprintLength, LPWSTR algorithm,
                                                   smiLPUINT32 algorithmLength, LPWSTR validFrom,
                                                   smiLPUINT32 validFromLength, LPWSTR validTo,
                                                   smiLPUINT32 validToLength) try {
  std::string address = WideToAnsi(peerAddress);
  std::array<LPWSTR, 5> wide{issuer, fingerprint, algorithm, validFrom, validTo};
  std::array<smiLPUINT32, 5> lengths{issuerLength, fingerprintLength, algorithmLength, validFromLength,
                                     validToLength};
  std::array<std::vector<char>, 5> narrow;
  for (size_t i = 0; i < 5; ++i) narrow[i].assign(lengths[i] ? size_t{*lengths[i]} + 1 : 1, '\0');
  SNMPAPI_STATUS status = KxSnmpGetTlsPeerCertInfo(
      peerAddress ? address.c_str() : nullptr, peerPort, narrow[0].data(), issuerLength, narrow[1].data(),
      fingerprintLength, narrow[2].data(), algorithmLength, narrow[3].data(), validFromLength,
      narrow[4].data(), validToLength);
  if (status != SNMPAPI_SUCCESS || peerAddress == nullptr) return status;
  for (size_t i = 0; i < 5; ++i) {
    if (wide[i] != nullptr && lengths[i] != nullptr && *lengths[i] > 0)
      AnsiToWide(narrow[i].data(), wide[i], *lengths[i]);
  }
  return status;
} catch (...) {
  return ExportCaught<SNMPAPI_STATUS>();
}
