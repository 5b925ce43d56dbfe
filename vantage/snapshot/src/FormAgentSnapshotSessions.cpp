// The compare window's sessions: the whole set-up of both sides under a name
// in the registry.
#include <QComboBox>

#include "common/RegistryIniFile.h"
#include "platform/registry.h"
#include "security/UsmUser.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr char kSessions[] = "Preferences\\AgentSnapshot\\Sessions";
const QString kUntitled = QStringLiteral("<untitled>");

std::string SessionSection(const std::string &name) {
  return std::string(kSessions) + "\\" + name;
}

std::vector<std::string> SessionNames() {
  std::vector<std::string> names;
  HKEY key = nullptr;
  const std::string path = std::string(kVantageRegistryRoot) + "\\" + kSessions;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  for (DWORD index = 0;; ++index) {
    char name[512];
    DWORD length = sizeof name;
    if (RegEnumKeyEx(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(key);
  return names;
}

void WriteSide(const TRegistryIniFile &ini, const std::string &section, const TFormAgentSnapshot::Side &side,
               int activeBar) {
  ini.WriteString(section, "File", side.data.fileName);
  ini.WriteInteger(section, "ActiveBar", activeBar);
  const std::string protocol = section + "\\Protocol";
  const TAgentProfile &ap = side.ap;
  ini.WriteString(protocol, "AgentAddress", ap.sFAgentAddress);
  ini.WriteInteger(protocol, "Retransmits", static_cast<int32_t>(ap.dwFRetransmits));
  ini.WriteInteger(protocol, "Timeout", static_cast<int32_t>(ap.dwFTimeout));
  ini.WriteInteger(protocol, "NonRepeaters", static_cast<int32_t>(ap.dwFNonRepeaters));
  ini.WriteInteger(protocol, "MaxRepetitions", static_cast<int32_t>(ap.dwFMaxRepetitions));
  ini.WriteString(protocol, "Community", ap.sFCommunity);
  ini.WriteString(protocol, "SetCommunity", ap.sFSetCommunity);
  ini.WriteInteger(protocol, "SnmpPort", static_cast<int32_t>(ap.dwFAgentSnmpPort));
  ini.WriteString(protocol, "ProtocolVersion",
                  TAgentProfile::SnmpProtocolVersionText(ap.dwFSnmpProtocolVersion));
  ini.WriteInteger(protocol, "SecurityLevel", static_cast<int32_t>(ap.dwFSecurityLevel));
  ini.WriteInteger(protocol, "WalkUseGetBulk", ap.bFUseGetBulk ? 1 : 0);
  if (ap.FUsmUser) (void)ap.FUsmUser->WriteUserToProfile(ini.SectionPath(section), "");
}

int ReadSide(const TRegistryIniFile &ini, const std::string &section, TFormAgentSnapshot::Side &side,
             int defaultBar) {
  side.data.fileName = ini.ReadString(section, "File", "");
  const int bar = ini.ReadInteger(section, "ActiveBar", defaultBar);
  const std::string protocol = section + "\\Protocol";
  TAgentProfile &ap = side.ap;
  ap.sFAgentAddress = ini.ReadString(protocol, "AgentAddress", "127.0.0.1");
  ap.dwFRetransmits = static_cast<uint32_t>(ini.ReadInteger(protocol, "Retransmits", 4));
  ap.dwFTimeout = static_cast<uint32_t>(ini.ReadInteger(protocol, "Timeout", 5));
  ap.dwFNonRepeaters = static_cast<uint32_t>(ini.ReadInteger(protocol, "NonRepeaters", 0));
  ap.dwFMaxRepetitions = static_cast<uint32_t>(ini.ReadInteger(protocol, "MaxRepetitions", 10));
  ap.sFCommunity = ini.ReadString(protocol, "Community", "public");
  ap.sFSetCommunity = ini.ReadString(protocol, "SetCommunity", "private");
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(ini.ReadInteger(protocol, "SnmpPort", 161));
  // An exact, case-sensitive match; any other text is SNMPv1.
  const std::string version = ini.ReadString(protocol, "ProtocolVersion", "SNMPv1");
  ap.dwFSnmpProtocolVersion = version == "SNMPv3"    ? SPV_SNMPv3
                              : version == "SNMPv2c" ? SPV_SNMPv2c
                                                     : SPV_SNMPv1;
  const int level = ini.ReadInteger(protocol, "SecurityLevel", 0);
  ap.dwFSecurityLevel = level >= 0 && level <= 2 ? static_cast<TSecurityLevel>(level) : slNone;
  ap.bFUseGetBulk = ini.ReadInteger(protocol, "WalkUseGetBulk", 1) != 0;
  if (ap.FUsmUser) (void)ap.FUsmUser->ReadUserFromProfile(ini.SectionPath(section), ap.dwFAgentSnmpPort);
  return bar;
}

}  // namespace

void TFormAgentSnapshot::ReadRegIniSessions(bool untitled, const std::string &select) {
  sessionsBox_->clear();
  if (untitled) sessionsBox_->addItem(kUntitled);
  for (const std::string &name : SessionNames()) sessionsBox_->addItem(QString::fromStdString(name));
  if (untitled) sessionsBox_->setCurrentIndex(0);
  if (!select.empty()) {
    const int index = sessionsBox_->findText(QString::fromStdString(select), Qt::MatchExactly);
    if (index >= 0) sessionsBox_->setCurrentIndex(index);
  }
}

void TFormAgentSnapshot::WriteRegIniSession(const std::string &name) {
  const auto ini = TRegistryIniFile::VantageSettings();
  const std::string section = SessionSection(name);
  ini.WriteInteger(section, "UseStartOid", range.bFUseStartOid ? 1 : 0);
  ini.WriteString(section, "StartOid", range.sFStartOid);
  ini.WriteInteger(section, "UseStopOid", range.bFUseStopOid ? 1 : 0);
  ini.WriteInteger(section, "StopOidType", static_cast<int>(range.nFStopOidType));
  ini.WriteString(section, "StopOid", range.sFStopOid);
  WriteSide(ini, section + "\\Left", GetSide(csLeft), GetSide(csLeft).fileBar ? 3 : 1);
  WriteSide(ini, section + "\\Right", GetSide(csRight), GetSide(csRight).fileBar ? 4 : 2);
}

void TFormAgentSnapshot::ReadRegIniSession(const std::string &name) {
  const std::string section = SessionSection(name);
  range = ReadWalkRange(section);
  const auto ini = TRegistryIniFile::VantageSettings();
  const int left = ReadSide(ini, section + "\\Left", GetSide(csLeft), 1);
  const int right = ReadSide(ini, section + "\\Right", GetSide(csRight), 2);
  GetSide(csLeft).fileBar = left == 3;
  GetSide(csRight).fileBar = right == 4;
}

void TFormAgentSnapshot::ComboBoxSessionsChange() {
  const int index = sessionsBox_->currentIndex();
  if (index < 0) {
    sFSessionName.clear();
    return;
  }
  const QString text = sessionsBox_->currentText();
  sFSessionName = text.toStdString();
  if (text != kUntitled && sessionsBox_->itemText(0) == kUntitled) sessionsBox_->removeItem(0);
  if (text == kUntitled) return;
  ReadRegIniSession(sFSessionName);
  const bool leftFile = GetSide(csLeft).fileBar, rightFile = GetSide(csRight).fileBar;
  UpdateVisualComponents();
  SwitchBar(csLeft, leftFile);
  SwitchBar(csRight, rightFile);
  SpeedButtonRefreshClick();
}

void TFormAgentSnapshot::SpeedButtonSaveSessionClick() {
  // "<untitled>" names no session: it is saved under a new name.
  if (sFSessionName.empty() || QString::fromStdString(sFSessionName) == kUntitled)
    return SpeedButtonSaveSessionAsClick();
  WriteRegIniSession(sFSessionName);
}

void TFormAgentSnapshot::SpeedButtonSaveSessionAsClick() {
  QString name = QStringLiteral("New session");
  for (;;) {
    const auto &input = SnapshotWindowServices().inputBox;
    const bool ok = input ? input(QStringLiteral("New Session Name"),
                                  QStringLiteral("New Agent Compare session name"), name, this)
                          : ShowInputTaskDialog(QStringLiteral("New Session Name"),
                                                QStringLiteral("New Agent Compare session name"), name, this);
    if (!ok) return;
    const QString trimmed = name.trimmed();
    if (name.contains('\\') || trimmed.isEmpty()) {
      SnapshotError(
          this, QStringLiteral("Failed to create the new session. Please specify a session name without a "
                               "backslash (\\)."));
      continue;
    }
    if (sessionsBox_->findText(trimmed, Qt::MatchExactly) >= 0) {
      const int answer = SnapshotQuestion(this, QStringLiteral("Session \"") + trimmed +
                                                    QStringLiteral("\" already exist. Overwrite session?"));
      if (answer == kx::qt::IDNO) continue;
      if (answer != kx::qt::IDYES) return;
    }
    WriteRegIniSession(trimmed.toStdString());
    ReadRegIniSessions(false, trimmed.toStdString());
    sFSessionName = trimmed.toStdString();
    return;
  }
}

void TFormAgentSnapshot::SpeedButtonDeleteSessionClick() {
  if (sFSessionName.empty() || QString::fromStdString(sFSessionName) == kUntitled) {
    SnapshotInformation(this, QStringLiteral("Nothing to do."));
    return;
  }
  if (SnapshotQuestion(this, QStringLiteral("Delete session \"") + QString::fromStdString(sFSessionName) +
                                 QStringLiteral("\"?")) != kx::qt::IDYES)
    return;
  (void)TRegistryIniFile::VantageSettings().EraseSection(SessionSection(sFSessionName));
  sFSessionName.clear();
  ReadRegIniSessions(true, {});
}
