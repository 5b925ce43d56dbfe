// The simulator front end: the simulator window running the real simulator
// on loopback with its statistics and graphs, the protocol preferences and
// the status report.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/RegistryIniFile.h"
#include "conduit/conduit.h"
#include "kxqt/MessagePump.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "security/UsmUser.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"
#include "snapshotgui/FormMimic.h"
#include "vantagecontrols/FormGeneralReport.h"

namespace {

// Every folder of the picture's run inside one temporary folder.
struct MimicScreenEnvironment {
  QTemporaryDir folder;
  std::unique_ptr<kx::qt::MessagePump> pump;
  // The private folders are set before the engine starts, so that nothing is set up against the
  // user's own. A message pump is created only if the program does not have one yet, and this
  // object then owns it.
  MimicScreenEnvironment() {
    const std::string base = folder.path().toStdString();
    screens::UsePrivateFolders(base + "/mimic-");
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    if (!kx::qt::MessagePump::Instance()) pump = std::make_unique<kx::qt::MessagePump>();
  }
};

// Adds one octet string to the snapshot; a text that is not a valid OID adds nothing and reports
// nothing.
void AddText(TAgentSnapshotSide &side, const char *oid, const std::string &text) {
  smiOID o{0, nullptr};
  if (!TextToOid(oid, &o)) return;
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.value.string.len = static_cast<smiUINT32>(text.size());
  // One byte more than the text is allocated, so even an empty text asks for memory, while the
  // length counts the text alone. "Server room 2" has length 13 in a block of 14.
  v.value.string.ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(v.value.string.len + 1));
  memcpy(v.value.string.ptr, text.data(), text.size());
  (void)AddDataSideNode(side.list, &o, &v);
}

// Writes four scalars of the system group, the description, contact, name and location, each with
// the instance 0. The returned path goes into the simulator's settings.
std::string WriteScreenSnapshot(const std::string &folder) {
  TAgentSnapshotSide side;
  side.agentAddress = "192.0.2.7";
  AddText(side, "1.3.6.1.2.1.1.1.0", "Edge router, simulated");
  AddText(side, "1.3.6.1.2.1.1.4.0", "noc@example.net");
  AddText(side, "1.3.6.1.2.1.1.5.0", "edge-router-01");
  AddText(side, "1.3.6.1.2.1.1.6.0", "Server room 2");
  const std::string path = folder + "/edge-router-01.asfx";
  (void)SaveAgentSnapshotXml(path, side);
  return path;
}

// Requests against the simulator, so that the graphs and counters move.
void Traffic(int port) {
  const std::string tool = "/usr/bin/snmpwalk";
  // Without the tool there is no traffic and the picture is still made, only with quieter graphs.
  if (access(tool.c_str(), X_OK) != 0) return;
  // Each walk may take up to 5 seconds and is followed by 400 ms of pumping, in which the window
  // can update. Three rounds last at most about 16.2 seconds.
  for (int i = 0; i < 3; ++i) {
    kx::Process walk;
    if (walk.Start(tool, {"-v2c", "-c", "public", "127.0.0.1:" + std::to_string(port), "1.3.6.1.2.1.1"}))
      (void)walk.Wait(5000);
    screens::PumpUntil(400);
  }
}

// One environment for the pictures of this file, kept for the program's run.
MimicScreenEnvironment &Environment() {
  // Created at first use and never destroyed, so the set-up is in place whichever picture comes
  // first.
  static auto *env = new MimicScreenEnvironment();
  return *env;
}

std::unique_ptr<TFormMimic> RunningWindow() {
  MimicScreenEnvironment &env = Environment();
  const std::string folder = env.folder.path().toStdString();
  const int port = screens::FreeUdpPort();
  TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  // The settings are written before the window is made, as the snapshot, port and interval reach
  // it in no other way here.
  ini.WriteString(kMimicPreferencesSection, "AgentSnapshotFile", WriteScreenSnapshot(folder));
  ini.WriteInteger(kMimicPreferencesSection, "AgentBindingPort", port);
  ini.WriteInteger(kMimicPreferencesSection, "RefreshInterval", 1);
  auto window = std::make_unique<TFormMimic>();
  window->resize(900, 560);
  window->show();
  window->SpeedButtonStartClick();
  // Both conditions must hold: the simulator is ready and the statistics have exactly 15 rows. Any
  // other number of rows waits out the 15 seconds, after which the picture goes on regardless.
  screens::PumpUntil(
      15000, [&] { return window->MimicState() == MCS_READY && window->Statistics().Rows().size() == 15; });
  Traffic(port);
  screens::PumpUntil(1500);
  return window;
}

}  // namespace

KX_SCREEN(TFormMimic, 900, 560) {
  return RunningWindow();
}

KX_SCREEN(TFormMimicProtocolPreferences, 0, 0) {
  (void)Environment();
  auto dialog = std::make_unique<TFormMimicProtocolPreferences>(nullptr, TMimicUserDialogs{});
  dialog->bFProtocolEnabledSnmpv3 = true;
  dialog->bFProtocolCommunityFilterSnmpv2c = true;
  dialog->sFProtocolReadCommunitySnmpv2c = "lab-read";
  dialog->bFProtocolProfileFilterSnmpv3 = {true, false, false};
  dialog->users[0]->SetUserSecurityName("operator");
  dialog->nFEngineBoots = 41;
  dialog->nFEngineIdPort = 1161;
  return dialog;
}

// The status report of a running simulator, shown on its own.
KX_SCREEN(TFormMimic_StatusReport, 620, 560) {
  std::unique_ptr<TFormMimic> window = RunningWindow();
  std::unique_ptr<TFormGeneralReport> report = window->CreateStatusReport();
  // Taking the report out of any parent keeps it alive, since the window is destroyed when this
  // function returns and would delete its children with it. Qt::Dialog makes it a window of its
  // own.
  report->setParent(nullptr, Qt::Dialog);
  window->close();
  return report;
}
