// The notification console's reception settings: its user, the engine data
// the trap service keeps machine-wide, and the listening ports.
#include <cstring>

#include "PreferenceRegistry.h"
#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "preferences/PreferencesDlg.h"

namespace {

constexpr char kNotificationsKey[] = "SOFTWARE\\Korinex\\WinSNMP\\Notifications";
constexpr char kPortsKey[] = "Preferences\\Dinvale\\Ports";
// The largest engine ID taken, in bytes.
constexpr size_t kMaxEngineIdLength = 1023;

// A port word of a stored number: the number and the disabled bit only,
// so that stored status or transport bits never pass into the word.
std::optional<TPortWord> StoredPortWord(int32_t stored, TPortWord transport) {
  const auto bits = static_cast<uint32_t>(stored);
  const uint32_t port = bits & kPortNumberMask;
  if (port == 0 || port > 65535) return std::nullopt;
  return port | (bits & kPortDisabled) | transport;
}

}  // namespace

// ---- DinvaleUsers -----------------------------------------------------------------

void TPreferencesDlg::ReadRegIniDinvaleUsers() {
  ReadGroup("DinvaleUsers");
  ReadDinvaleMachineValues(true);
  FDinvaleUsmUser = environment_.CreateNotificationUser();
  bFDinvaleSnmpV3UserSelected = FDinvaleUsmUser && FDinvaleUsmUser->ReadUser(sFDinvaleUserProfileName, true);
}

// The boots and the engine ID come from the default view, else from the
// 32-bit view (on this platform the two views are one store).
void TPreferencesDlg::ReadDinvaleMachineValues(bool bothViews) {
  dwFSnmpTrapEngineBoots = 0;
  SetEngineId(nullptr, 0);
  TPreferenceRegistry machine(HKEY_LOCAL_MACHINE, kNotificationsKey, false);
  TPreferenceRegistry view32(HKEY_LOCAL_MACHINE, kNotificationsKey, false, KEY_WOW64_32KEY);
  std::optional<uint32_t> boots = machine.ReadDword("", "EngineBoots");
  if (!boots && bothViews) boots = view32.ReadDword("", "EngineBoots");
  if (boots) dwFSnmpTrapEngineBoots = *boots;
  std::optional<std::vector<BYTE>> id = machine.ReadBinary("", "EngineIdUsed");
  if (!id && bothViews) id = view32.ReadBinary("", "EngineIdUsed");
  if (id && !id->empty() && id->size() <= kMaxEngineIdLength)
    SetEngineId(id->data(), static_cast<DWORD>(id->size()));
}

void TPreferencesDlg::SetEngineId(const BYTE *bytes, DWORD length) {
  if (oidFSnmpTrapEngineId.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &oidFSnmpTrapEngineId);
  oidFSnmpTrapEngineId = smiOCTETS{0, nullptr};
  if (length == 0) return;
  auto *memory = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(length));
  if (!memory) return;
  std::memcpy(memory, bytes, length);
  oidFSnmpTrapEngineId = smiOCTETS{length, memory};
}

// The trap service stores its boots plus 1; a stored 0 (never a real
// count) reads as 0 instead of wrapping to 4294967295. Its engine ID is
// read again too: a service started by this program writes it after the
// settings were read, and an SNMPv3 trap without one reaches no receiver.
void TPreferencesDlg::ReReadDinvaleEngineBoots() {
  dwFSnmpTrapEngineBoots = 0;
  TPreferenceRegistry machine(HKEY_LOCAL_MACHINE, kNotificationsKey, false);
  if (std::optional<uint32_t> boots = machine.ReadDword("", "EngineBoots"); boots && *boots > 0)
    dwFSnmpTrapEngineBoots = *boots - 1;
  ReReadDinvaleEngineId();
}

void TPreferencesDlg::ReReadDinvaleEngineId() {
  TPreferenceRegistry machine(HKEY_LOCAL_MACHINE, kNotificationsKey, false);
  std::optional<std::vector<BYTE>> id = machine.ReadBinary("", "EngineIdUsed");
  if (id && !id->empty() && id->size() <= kMaxEngineIdLength)
    SetEngineId(id->data(), static_cast<DWORD>(id->size()));
}

// ---- DinvalePorts -----------------------------------------------------------------

void TPreferencesDlg::ReadRegIniDinvalePorts() {
  ReadGroup("DinvalePorts");
  struct TDefault {
    int32_t *word;
    int transport;
    const char *protocol;
    uint16_t standardPort;
    TPortWord transportBits;
  };
  const TDefault defaults[] = {{&nFDefaultPortDataIp, 1, "udp", 162, kPortTransportIp},
                               {&nFDefaultPortDataIp6, 3, "udp", 162, kPortTransportIp6},
                               {&nFDefaultPortDataIpx, 2, "ipx", 0x9010, kPortTransportIpx}};
  for (const TDefault &d : defaults) {
    auto word = static_cast<TPortWord>(*d.word);
    if (!environment_.IsTransportAvailable(d.transport)) word = (word & kPortClearStatus) | kPortNotInstalled;
    std::optional<uint16_t> port = environment_.ServicePort("snmptrap", d.protocol);
    if (port && *port != 0 && *port != d.standardPort) word = *port | kPortDefault | d.transportBits;
    *d.word = static_cast<int32_t>(word);
  }
  FDinvalePorts = {static_cast<TPortWord>(nFDefaultPortDataIp), static_cast<TPortWord>(nFDefaultPortDataIp6)};
  const std::pair<const char *, TPortWord> prefixes[] = {{"PortIp", kPortTransportIp},
                                                         {"PortIp6", kPortTransportIp6}};
  for (const auto &[prefix, transport] : prefixes) {
    std::vector<int32_t> stored;
    ReadIntegerSeries(HKEY_CURRENT_USER, kVantageRegistryRoot, kPortsKey, prefix, stored);
    for (int32_t value : stored)
      if (std::optional<TPortWord> word = StoredPortWord(value, transport)) FDinvalePorts.push_back(*word);
  }
}

// The Ports key is written anew: default words are not stored, the others
// as their port number under "PortIp_", "PortIp6_" or "PortIpx_" and the
// word's index in the list.
void TPreferencesDlg::WriteRegIniDinvalePorts() {
  TPreferenceRegistry registry(HKEY_CURRENT_USER, kVantageRegistryRoot, true);
  registry.EraseSubKey(kPortsKey);
  registry.CreateSubKey(kPortsKey);
  for (size_t i = 0; i < FDinvalePorts.size(); ++i) {
    const TPortWord word = FDinvalePorts[i];
    if (word & kPortDefault) continue;
    const char *prefix = nullptr;
    switch (PortTransport(word)) {
      case 1:
        prefix = "PortIp_";
        break;
      case 2:
        prefix = "PortIpx_";
        break;
      case 3:
        prefix = "PortIp6_";
        break;
      default:
        continue;
    }
    registry.WriteDword(kPortsKey, (prefix + std::to_string(i)).c_str(), word & kPortNumberMask);
  }
}
