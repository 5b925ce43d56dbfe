// The agent snapshot windows: the one-agent window walking the simulator,
// the compare window with differences and its report, the snapshot
// preferences dialog and the snapshot file editor.
#include <signal.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "common/StaticFunctions.h"
#include "conduit/conduit.h"
#include "kxqt/MessagePump.h"
#include "platform/process.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"
#include "snapshotgui/FormAgentSnapshot.h"
#include "snapshotgui/FormAgentSnapshotEx.h"
#include "snapshotgui/FormAgentSnapshotFileEditor.h"
#include "snapshotgui/FormAgentSnapshotPreferences.h"
#include "snapshotgui/FormAgentSnapshotReport.h"

namespace {

struct SnapshotScreenEnvironment {
  QTemporaryDir folder;
  std::unique_ptr<kx::qt::MessagePump> pump;
  SnapshotScreenEnvironment() {
    const std::string base = folder.path().toStdString();
    screens::UsePrivateFolders(base + "/snapshot-");
    SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
    QuillInit();
    InitGlobalParameters();
    if (!kx::qt::MessagePump::Instance()) pump = std::make_unique<kx::qt::MessagePump>();
    SnmpQueryUnitInit();
  }
  std::string Path(const std::string &name) const { return folder.path().toStdString() + "/" + name; }
};

SnapshotScreenEnvironment &Environment() {
  static auto *env = new SnapshotScreenEnvironment();
  return *env;
}

void Add(TAgentSnapshotSide &side, const char *oid, const std::string &text) {
  smiOID o{0, nullptr};
  if (!TextToOid(oid, &o)) return;
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.value.string.len = static_cast<smiUINT32>(text.size());
  v.value.string.ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(v.value.string.len + 1));
  memcpy(v.value.string.ptr, text.data(), text.size());
  (void)AddDataSideNode(side.list, &o, &v);
}

void Add(TAgentSnapshotSide &side, const char *oid, int32_t number, smiUINT32 syntax = SNMP_SYNTAX_INT) {
  smiOID o{0, nullptr};
  if (!TextToOid(oid, &o)) return;
  smiVALUE v{};
  v.syntax = syntax;
  v.value.sNumber = number;
  (void)AddDataSideNode(side.list, &o, &v);
}

std::string WriteSide(const std::string &name, bool changed) {
  TAgentSnapshotSide side;
  side.agentAddress = changed ? "192.0.2.8" : "192.0.2.7";
  side.startTime = side.endTime = 46000.5;
  Add(side, "1.3.6.1.2.1.1.1.0", "Edge router, simulated");
  Add(side, "1.3.6.1.2.1.1.4.0", changed ? "ops@example.net" : "noc@example.net");
  Add(side, "1.3.6.1.2.1.1.5.0", "edge-router-01");
  Add(side, "1.3.6.1.2.1.1.6.0", "Server room 2");
  Add(side, "1.3.6.1.2.1.1.7.0", 72, changed ? SNMP_SYNTAX_GAUGE32 : SNMP_SYNTAX_INT);
  if (!changed) Add(side, "1.3.6.1.2.1.1.8.0", 0, SNMP_SYNTAX_TIMETICKS);
  Add(side, "1.3.6.1.4.1.32473.7.1.0", "simulated host");
  Add(side, "1.3.6.1.4.1.32473.7.2.0", changed ? 43 : 42);
  if (changed) Add(side, "1.3.6.1.4.1.32473.7.3.1", "row one");
  const std::string path = Environment().Path(name);
  (void)SaveAgentSnapshotXml(path, side);
  return path;
}

// The one-agent window with the simulator it walks.
struct SnapshotExScreen : TFormAgentSnapshotEx {
  kx::Process mimic;
  ~SnapshotExScreen() override {
    close();
    if (mimic.Running()) {
      mimic.Kill(SIGKILL);
      mimic.Wait(5000);
    }
  }
};

std::unique_ptr<TFormAgentSnapshot> CompareWindow() {
  const std::string left = WriteSide("edge-router-01.asfx", false);
  const std::string right = WriteSide("edge-router-01-today.asfx", true);
  auto window = std::make_unique<TFormAgentSnapshot>();
  window->show();
  for (auto [id, path] : {std::pair{csLeft, left}, std::pair{csRight, right}}) {
    window->SwitchBar(id, true);
    window->GetSide(id).data.fileName = path;
  }
  window->SpeedButtonRefreshClick();
  window->SelectPrevNextDifference(true);
  screens::PumpUntil(200);
  return window;
}

}  // namespace

KX_SCREEN(TFormAgentSnapshotEx, 820, 480) {
  (void)Environment();
  auto window = std::make_unique<SnapshotExScreen>();
  const int port = screens::FreeUdpPort();
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  (void)window->mimic.Start(QApplication::applicationDirPath().toStdString() + "/mimic",
                            {"-u3600", "-p" + std::to_string(port), WriteSide("edge-router-01.asfx", true)},
                            options);
  screens::PumpUntil(1500);
  window->ap.sFAgentAddress = "127.0.0.1";
  window->ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  window->ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  window->ap.bFUseGetBulk = true;
  window->ap.dwFMaxRepetitions = 10;
  window->ap.dwFTimeout = 2;
  window->ap.dwFRetransmits = 1;
  window->show();
  screens::PumpUntil(10000, [&] { return window->State() != ASS_WORKING; });
  return window;
}

KX_SCREEN(TFormAgentSnapshot, 980, 560) {
  (void)Environment();
  return CompareWindow();
}

// At the size the window opens with (its natural size would hide the right side).
KX_SCREEN(TFormAgentSnapshotReport, 532, 300) {
  (void)Environment();
  std::unique_ptr<TFormAgentSnapshot> window = CompareWindow();
  auto report = std::make_unique<TFormAgentSnapshotReport>();
  window->FillReport(*report);
  window->close();
  report->show();
  return report;
}

KX_SCREEN(TFormAgentSnapshotPreferencesDlg, 0, 0) {
  (void)Environment();
  auto dialog = std::make_unique<TFormAgentSnapshotPreferencesDlg>();
  dialog->range = {true, "1.3.6.1.2.1.1", true, sotOid, "1.3.6.1.2.1.2"};
  dialog->FormShow();
  return dialog;
}

KX_SCREEN(TFormAgentSnapshotFileEditorDlg, 820, 480) {
  (void)Environment();
  auto editor = std::make_unique<TFormAgentSnapshotFileEditorDlg>();
  editor->sFFileName = WriteSide("edge-router-01-edit.asfx", false);
  editor->show();
  screens::PumpUntil(100);
  return editor;
}
