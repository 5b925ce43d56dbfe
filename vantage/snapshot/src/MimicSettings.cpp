// The simulator window's stored settings and its rules without a window.
#include "snapshotgui/MimicSettings.h"

#include <sys/stat.h>

#include "common/RegistryIniFile.h"
#include "common/StringList.h"
#include "query/AgentProfile.h"
#include "security/UsmUser.h"

namespace {

constexpr char kSimulatorProfilePrefix[] = "SimulatorProfile_";

bool FileExists(const std::string &path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Flag(int i) {
  return std::to_string(i + 1);
}

}  // namespace

TMimicSettings::TMimicSettings() {
  for (auto &user : users) user = std::make_unique<TUsmUser>();
}

TMimicSettings::~TMimicSettings() = default;

std::string TMimicSettings::UserProfilePath(int profile) {
  return std::string(kVantageRegistryRoot) + "\\" + kMimicPreferencesSection + "\\Profile_" +
         std::to_string(profile + 1);
}

void TMimicSettings::ReadRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string s = kMimicPreferencesSection;
  // A width that is not positive would hide its column: it takes the default.
  for (size_t i = 0; i < columnWidths.size(); ++i) {
    const int32_t width =
        ini.ReadInteger(kMimicLayoutSection, "Col" + std::to_string(i), kDefaultColumnWidths[i]);
    columnWidths[i] = width > 0 ? width : kDefaultColumnWidths[i];
  }
  run.nFRefreshInterval = ini.ReadInteger(s, "RefreshInterval", 10);
  // Only an absolute path names another simulator.
  const std::string exe = ini.ReadString(s, "MimicExeFile", "");
  run.sFSimulatorExeFile = !exe.empty() && exe[0] == '/' ? exe : std::string();
  run.sFAgentSnapshotFile = ini.ReadString(s, "AgentSnapshotFile", "");
  run.sFAgentBindingInterface = ini.ReadString(s, "AgentBindingInterface", "");
  run.nFAgentBindingPort = ini.ReadInteger(s, "AgentBindingPort", 1161);
  bFShowSimulatorOutputWindow = ini.ReadInteger(s, "ShowSimulatorOutput", 0) != 0;
  run.bFProtocolEnabledSnmpv1 = ini.ReadInteger(s, "ProtocolEnabledSnmpV1", 1) != 0;
  run.bFProtocolEnabledSnmpv2c = ini.ReadInteger(s, "ProtocolEnabledSnmpV2C", 1) != 0;
  run.bFProtocolEnabledSnmpv3 = ini.ReadInteger(s, "ProtocolEnabledSnmpV3", 0) != 0;
  run.bFProtocolCommunityFilterSnmpv1 = ini.ReadInteger(s, "ProtocolCommunityFilterSnmpV1", 0) != 0;
  run.bFProtocolCommunityFilterSnmpv2c = ini.ReadInteger(s, "ProtocolCommunityFilterSnmpV2C", 0) != 0;
  run.sFProtocolReadCommunitySnmpv1 = ini.ReadString(s, "ProtocolCommunitySnmpV1_0", "public");
  run.sFProtocolReadCommunitySnmpv2c = ini.ReadString(s, "ProtocolCommunitySnmpV2C_0", "public");
  for (int i = 0; i < 3; ++i) {
    run.bFProtocolProfileFilterSnmpv3[i] =
        ini.ReadInteger(s, "ProtocolProfileFilterSnmpV3_" + Flag(i), 0) != 0;
    users[i]->ReadUserFromProfile(UserProfilePath(i), 161);
  }
  IncrementEngineBoots();
  TStringList history;
  ReadStringsHistory(ini, kMimicHistorySection, kMimicPortHistoryPrefix, history, "");
  portHistory.ClearItems();
  for (int i = 0; i < history.Count(); ++i) portHistory.InsertItem(portHistory.Count(), history[i]);
  portHistory.SetText(std::to_string(run.nFAgentBindingPort));
}

void TMimicSettings::WriteRegIni() const {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string s = kMimicPreferencesSection;
  for (size_t i = 0; i < columnWidths.size(); ++i)
    ini.WriteInteger(kMimicLayoutSection, "Col" + std::to_string(i), columnWidths[i]);
  ini.WriteInteger(s, "RefreshInterval", run.nFRefreshInterval);
  ini.WriteString(s, "AgentSnapshotFile", run.sFAgentSnapshotFile);
  ini.WriteString(s, "AgentBindingInterface", run.sFAgentBindingInterface);
  ini.WriteInteger(s, "AgentBindingPort", run.nFAgentBindingPort);
  ini.WriteInteger(s, "ProtocolEnabledSnmpV1", run.bFProtocolEnabledSnmpv1);
  ini.WriteInteger(s, "ProtocolEnabledSnmpV2C", run.bFProtocolEnabledSnmpv2c);
  ini.WriteInteger(s, "ProtocolEnabledSnmpV3", run.bFProtocolEnabledSnmpv3);
  ini.WriteInteger(s, "ProtocolCommunityFilterSnmpV1", run.bFProtocolCommunityFilterSnmpv1);
  ini.WriteInteger(s, "ProtocolCommunityFilterSnmpV2C", run.bFProtocolCommunityFilterSnmpv2c);
  ini.WriteString(s, "ProtocolCommunitySnmpV1_0", run.sFProtocolReadCommunitySnmpv1);
  ini.WriteString(s, "ProtocolCommunitySnmpV2C_0", run.sFProtocolReadCommunitySnmpv2c);
  for (int i = 0; i < 3; ++i) {
    ini.WriteInteger(s, "ProtocolProfileFilterSnmpV3_" + Flag(i), run.bFProtocolProfileFilterSnmpv3[i]);
    users[i]->WriteUserToProfile(UserProfilePath(i), kSimulatorProfilePrefix + Flag(i));
  }
  TStringList history;
  for (int i = 0; i < portHistory.Count(); ++i) history.Add(portHistory.Item(i));
  WriteStringsHistory(ini, kMimicHistorySection, kMimicPortHistoryPrefix, history);
}

uint32_t TMimicSettings::IncrementEngineBoots() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  // An engine's boots stop at 2147483647 (RFC 3414): there the count stays,
  // and so does a stored value past it (one counted on as a negative number).
  constexpr int32_t kMaxBoots = 2147483647;
  const int32_t stored = ini.ReadInteger(kMimicPreferencesSection, "EngineBoots", 0);
  const uint32_t boots = static_cast<uint32_t>(stored < 0 || stored >= kMaxBoots ? kMaxBoots : stored + 1);
  ini.WriteInteger(kMimicPreferencesSection, "EngineBoots", static_cast<int32_t>(boots));
  run.nFEngineBoots = boots;
  return boots;
}

TMimicRunSettings TMimicSettings::RunSettings() const {
  TMimicRunSettings out = run;
  out.sFAgentBindingInterface = MimicBindingAddress(run.sFAgentBindingInterface);
  for (size_t i = 0; i < users.size(); ++i) out.users[i] = MimicUserFromUsmUser(*users[i]);
  return out;
}

std::string MimicBindingAddress(const std::string &listText) {
  if (listText == kMimicBindingAny) return "0.0.0.0";
  if (listText == kMimicBindingLoopback) return {};
  return listText;
}

std::vector<TMimicContactItem> TMimicSettings::ContactItems() const {
  auto community = [](bool filter, const std::string &c) { return filter ? c : std::string("public"); };
  std::vector<TMimicContactItem> items;
  items.push_back(
      {"SNMPv1   [" + community(run.bFProtocolCommunityFilterSnmpv1, run.sFProtocolReadCommunitySnmpv1) + "]",
       run.bFProtocolEnabledSnmpv1, 1});
  items.push_back({"SNMPv2c [" +
                       community(run.bFProtocolCommunityFilterSnmpv2c, run.sFProtocolReadCommunitySnmpv2c) +
                       "]",
                   run.bFProtocolEnabledSnmpv2c, 2});
  for (int i = 0; i < 3; ++i)
    items.push_back({"SNMPv3   [" + users[i]->GetUserSecurityName() + "]",
                     run.bFProtocolEnabledSnmpv3 && run.bFProtocolProfileFilterSnmpv3[i], 3 + i});
  return items;
}

int TMimicSettings::DefaultContactKind() const {
  if (run.bFProtocolEnabledSnmpv3) {
    for (int i = 0; i < 3; ++i)
      if (run.bFProtocolProfileFilterSnmpv3[i]) return 3 + i;
    return 0;
  }
  if (run.bFProtocolEnabledSnmpv2c) return 2;
  if (run.bFProtocolEnabledSnmpv1) return 1;
  return -1;
}

std::string TMimicSettings::FillContactProfile(int kind, TAgentProfile &profile) const {
  profile.SetsCommunity("public");
  profile.SetsSetCommunity("private");
  if (kind == 1) {
    profile.SetdwSnmpProtocolVersion(SPV_SNMPv1);
    if (run.bFProtocolCommunityFilterSnmpv1) profile.SetsCommunity(run.sFProtocolReadCommunitySnmpv1);
  } else if (kind == 2) {
    profile.SetdwSnmpProtocolVersion(SPV_SNMPv2c);
    if (run.bFProtocolCommunityFilterSnmpv2c) profile.SetsCommunity(run.sFProtocolReadCommunitySnmpv2c);
  } else if (kind >= 3 && kind <= 5) {
    const TUsmUser &user = *users[static_cast<size_t>(kind - 3)];
    profile.SetdwSnmpProtocolVersion(SPV_SNMPv3);
    profile.SetdwSecurityModel(smUsm);
    if (profile.FUsmUser) profile.FUsmUser->Copy(user);
    TSecurityLevel level = slAuthPriv;
    if (user.GetPrivProtocol() == ppNone) level = slAuth;
    if (user.GetAuthProtocol() == apNone) level = slNone;
    profile.SetdwSecurityLevel(level);
  }
  profile.SetdwAgentSnmpPort(static_cast<uint32_t>(run.nFAgentBindingPort));
  profile.SetdwRetransmits(4);
  profile.SetdwTimeout(5);
  profile.SetdwNonRepeaters(0);
  profile.SetdwMaxRepetitions(10);
  const std::string address = MimicBindingAddress(run.sFAgentBindingInterface);
  return address.empty() || address == "0.0.0.0" ? "127.0.0.1" : address;
}

int32_t MimicPortNumber(const std::string &text) {
  if (text.empty() || text.size() > 9) return -1;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<std::string> MimicPortExitRefusal(const std::string &text) {
  const int32_t port = MimicPortNumber(text);
  if (port <= 0 || port > 65535) return "Port [" + text + "] is not in limits 0 - 65535!";
  return std::nullopt;
}

std::optional<TMimicRefusal> MimicStartRefusal(const std::string &snapshotFile, const std::string &portText) {
  if (!FileExists(snapshotFile)) {
    TMimicRefusal r;
    r.instruction = snapshotFile.empty() ? "Agent snapshot file is not specified!"
                                         : "Agent snapshot file \"" + snapshotFile + "\" does not exist!";
    r.text = "Select a valid agent snapshot file (.asfx) and restart the operation.";
    return r;
  }
  const int32_t port = MimicPortNumber(portText);
  if (port < 1 || port > 65535)
    return TMimicRefusal{"Port is not in limits",
                         "Port [" + portText + "] is not in limits. Select a port between 0 - 65535!"};
  return std::nullopt;
}
