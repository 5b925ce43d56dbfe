// An agent profile: defaults, the computed properties and Copy.
#include "query/AgentProfile.h"

#include "common/StaticFunctions.h"
#include "platform/text.h"

// Sets up and copies an agent profile, and turns its version, security model and address into the
// forms other code asks for. Each profile owns its own USM user and MIB module list, made in the
// constructor, so Copy fills those objects instead of sharing them. The protocol version governs
// the security fields: Copy and sSecurityModel count a security model only under SNMPv3.
TAgentProfile::TAgentProfile()
    : FUsmUser(std::make_unique<TUsmUser>()), FMibModules(std::make_unique<TStringList>()) {
  FUsmUser->Clear();
  // A new profile holds its certificate and key as PEM texts.
  dwFTlsLocalCertificateFormat = tcfPemBuffer;
  dwFTlsLocalPrivateKeyFormat = tkfPemBuffer;
  dwFTlsCaCertificateFormat = tcafPemBuffer;
}

TAgentProfile::~TAgentProfile() {
  FUsmUser->Clear();
  FMibModules->Clear();
}

bool TAgentProfile::Copy(const TAgentProfile &ap) {
  // Copying onto itself must stop here, since clearing FMibModules below would also empty the list
  // being read.
  if (&ap == this) return true;
  sFFileName = ap.sFFileName;
  sFAgentProfileName = ap.sFAgentProfileName;
  sFAgentAddress = ap.sFAgentAddress;
  dwFAgentSnmpPort = ap.dwFAgentSnmpPort;
  sFCommunity = ap.sFCommunity;
  sFSetCommunity = ap.sFSetCommunity;
  dwFTimeout = ap.dwFTimeout;
  dwFRetransmits = ap.dwFRetransmits;
  dwFSnmpProtocolVersion = ap.dwFSnmpProtocolVersion;
  dwFSnmpProtocolTransport = ap.dwFSnmpProtocolTransport;
  bFUseGetBulk = ap.bFUseGetBulk;
  dwFNonRepeaters = ap.dwFNonRepeaters;
  dwFMaxRepetitions = ap.dwFMaxRepetitions;
  dwFSecurityLevel = ap.dwFSecurityLevel;
  // The model is taken over only from an SNMPv3 source. A v2c source that still holds smUsm gives
  // a copy with smNone, and its USM user and TLS values are not copied.
  dwFSecurityModel = smNone;
  if (ap.dwFSnmpProtocolVersion == SPV_SNMPv3) {
    dwFSecurityModel = ap.dwFSecurityModel;
    if (dwFSecurityModel == smUsm) {
      FUsmUser->Copy(*ap.FUsmUser);
    } else if (dwFSecurityModel == smTsm) {
      CopyTlsLocalCredentials(ap);
      sFTlsAgentFingerprint = ap.sFTlsAgentFingerprint;
      sFTlsAgentFingerprintAlgorithm = ap.sFTlsAgentFingerprintAlgorithm;
    }
  }
  bFSessionModulesLoadMibModules = ap.bFSessionModulesLoadMibModules;
  bFSessionModulesKeepMibModules = ap.bFSessionModulesKeepMibModules;
  // Cleared first so that the copy holds just the source's modules, each with its load flag in the
  // Objects slot.
  FMibModules->Clear();
  for (int i = 0; i < ap.FMibModules->Count(); ++i)
    FMibModules->Add(ap.FMibModules->Strings(i), ap.FMibModules->Objects(i));
  return true;
}

std::string TAgentProfile::SnmpProtocolVersionText(TSnmpProtocolVersion version) {
  switch (version) {
    case SPV_SNMPv2c:
      return "SNMPv2c";
    case SPV_SNMPv3:
      return "SNMPv3";
    default:
      return "SNMPv1";
  }
}

void TAgentProfile::SetsSnmpProtocolVersion(const std::string &text) {
  // Case does not matter here, and text that matches neither name, empty text included, selects
  // SNMPv1.
  if (kx::EqualsNoCase(text, "SNMPv2c"))
    dwFSnmpProtocolVersion = SPV_SNMPv2c;
  else if (kx::EqualsNoCase(text, "SNMPv3"))
    dwFSnmpProtocolVersion = SPV_SNMPv3;
  else
    dwFSnmpProtocolVersion = SPV_SNMPv1;
}

std::string TAgentProfile::sSecurityModel() const {
  if (dwFSnmpProtocolVersion != SPV_SNMPv3) return {};
  if (dwFSecurityModel == smUsm) return "USM";
  if (dwFSecurityModel == smTsm) return "TSM";
  return {};
}

bool TAgentProfile::bIsAgentAddressIPv6() {
  // The address is examined again only when its text differs from the last one examined; otherwise
  // the remembered answer is returned. Both members must therefore change together.
  if (sFAgentAddress != sFGetAddressTypeLastStringForIPv6) {
    sFGetAddressTypeLastStringForIPv6 = sFAgentAddress;
    bFIsAgentAddressIPv6 = false;
    smiUINT16 transport = 0;
    if (GetAddressTransport(sFAgentAddress, &transport) && transport == kTransportUdpIpv6)
      bFIsAgentAddressIPv6 = true;
  }
  return bFIsAgentAddressIPv6;
}
