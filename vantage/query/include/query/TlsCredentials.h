// The local TLS credentials of an SNMPv3/TSM peer: the certificate, its
// private key and the certification authorities, each as a file name or the
// PEM text itself with the format that says which of them counts. Agent
// profiles keep them and hand them to the queries made from the profile.
#pragma once

#include <string>

#include "common/StaticEnums.h"

struct TTlsLocalCredentials {
  std::string sFTlsLocalCertificateFileName;
  std::string sFTlsLocalCertificate;
  TTlsCertFormat dwFTlsLocalCertificateFormat = tcfUnknown;
  std::string sFTlsLocalCertificatePassword;
  std::string sFTlsLocalPrivateKeyFileName;
  std::string sFTlsLocalPrivateKey;
  TTlsKeyFormat dwFTlsLocalPrivateKeyFormat = tkfUnknown;
  std::string sFTlsCaCertificateFileName;
  std::string sFTlsCaCertificate;
  TTlsCaFormat dwFTlsCaCertificateFormat = tcafUnknown;

  // Takes the ten values of other.
  void CopyTlsLocalCredentials(const TTlsLocalCredentials &other) { *this = other; }
};
