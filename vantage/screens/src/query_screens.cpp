// The windows of the query engine: the security indicator in a status bar,
// the polling controls of the windows that poll agents and the agent
// profiles window.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <csignal>
#include <filesystem>

#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "engine_screen.h"
#include "kxqt/MessagePump.h"
#include "kxqt/StatusPanels.h"
#include "platform/process.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "querygui/Poll.h"
#include "querygui/SecureBar.h"
#include "querygui/SessionsDialog.h"
#include "quill/quill.h"
#include "screens/Gallery.h"

KX_SCREEN(SecureBar, 460, 24) {
  // Four panels: an SNMPv1 agent, an SNMPv3 agent with authentication and
  // privacy, an SNMPv3 agent over TLS and its transport panel.
  struct Bar : kx::qt::StatusPanels {
    std::array<TSecureBar, 3> indicators;
  };
  auto bar = std::make_unique<Bar>();
  bar->SetPanels({110, 110, 110, 80, -1});
  bar->indicators[0].SetAllAndUpdateEx(SPV_SNMPv1, tpUdp, smNone, slNone, nullptr);
  bar->indicators[1].SetAllAndUpdateEx(SPV_SNMPv3, tpUdp, smUsm, slAuthPriv, nullptr);
  bar->indicators[2].SetAllAndUpdateEx(SPV_SNMPv3, tpTcp, smTsm, slAuthPriv, nullptr);
  Bar *raw = bar.get();
  for (int i = 0; i < 3; ++i)
    bar->SetPanelDrawer(i,
                        [raw, i](QPainter &p, const QRect &r) { raw->indicators[i].SecurityUpdate(p, r); });
  bar->SetPanelDrawer(3, [raw](QPainter &p, const QRect &r) { raw->indicators[2].TransportUpdate(p, r); });
  return bar;
}

KX_SCREEN(PollingControls, 0, 0) {
  struct Controls : QWidget {
    std::unique_ptr<TPoll> poll;
  };
  auto window = std::make_unique<Controls>();
  auto *layout = new QHBoxLayout(window.get());
  auto *box = new QCheckBox("&Poll every", window.get());
  auto *edit = new QLineEdit(window.get());
  edit->setFixedWidth(48);
  edit->setAlignment(Qt::AlignRight);
  auto *upDown = new TUpDown(window.get());
  upDown->SetBuddy(edit);
  upDown->SetRange(1, 3600);
  upDown->SetPosition(30);
  auto *seconds = new QLabel("seconds", window.get());
  auto *log = new QCheckBox("&Log results", window.get());
  auto *left = new QLabel("Next poll in 12 s", window.get());
  box->setChecked(true);
  layout->addWidget(box);
  layout->addWidget(edit);
  layout->addWidget(upDown);
  layout->addWidget(seconds);
  layout->addSpacing(16);
  layout->addWidget(log);
  layout->addStretch(1);
  layout->addWidget(left);
  window->poll = std::make_unique<TPoll>(window.get());
  window->poll->SetPollingEnabledCheckBox(box);
  window->poll->SetPollingIntervalEdit(edit);
  window->poll->SetPollingIntervalUpDown(upDown);
  window->poll->SetLogEnabledCheckBox(log);
  window->poll->CleanupTimer();
  return window;
}

// The agent profiles window over a profiles folder of its own: nested
// folders, profiles polled against mimic on loopback (an answering agent,
// a silent port), a report and a contact in progress, and an item in rename.
namespace {

struct SessionsScreen : screens::EngineScreen {
  std::unique_ptr<TFormSessionsDlg> window;
};

void SaveScreenProfile(const std::string &path, const std::string &name, int port,
                       TSnmpProtocolVersion version) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  TAgentProfile ap;
  ap.sFAgentProfileName = name;
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = version;
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  (void)ap.SaveAgentProfileXml3(path);
}

}  // namespace

KX_SCREEN(TFormSessionsDlg, 520, 440) {
  auto screen = std::make_unique<SessionsScreen>();
  // Every folder of the run inside a temporary folder: the picture never
  // touches the user's profiles or settings.
  screen->StartEngine("");
  const int port = screen->StartMimic();
  const std::string root = GlobalParameters.szVantageAgentProfilesPath;
  SaveScreenProfile(root + "/Core/Routers/edge-router-01.apfx", "edge-router-01", port, SPV_SNMPv2c);
  SaveScreenProfile(root + "/Core/Routers/edge-router-02.apfx", "edge-router-02", screens::FreeUdpPort(),
                    SPV_SNMPv2c);
  SaveScreenProfile(root + "/Core/core-switch.apfx", "core-switch", port, SPV_SNMPv1);
  SaveScreenProfile(root + "/Lab/lab-gateway.apfx", "lab-gateway", port, SPV_SNMPv2c);
  SaveScreenProfile(root + "/Lab/printer.apfx", "printer", port, SPV_SNMPv2c);
  SaveScreenProfile(root + "/workstation.apfx", "workstation", port, SPV_SNMPv2c);
  screen->window = std::make_unique<TFormSessionsDlg>();
  TFormSessionsDlg &w = *screen->window;
  w.show();
  // Poll until the answers and the silent port's time-out are in.
  QElapsedTimer clock;
  clock.start();
  auto state = [&w](const std::string &path) {
    const kx::qt::TreeItem item = w.Store().FindByPath(path);
    return item == kx::qt::kTreeNone ? 0 : w.Store().Model().Item(item)->stateImage;
  };
  while (clock.elapsed() < 8000 && (state(root + "/Core/Routers/edge-router-02.apfx") != 1 ||
                                    state(root + "/Lab/lab-gateway.apfx") != 3 || w.PendingCount() != 0)) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    kx::qt::MessagePump::Instance()->Pump(10);
  }
  w.ContactTimer()->stop();
  w.setParent(screen.get());
  w.setWindowFlags(Qt::Widget);
  w.setGeometry(0, 0, 520, 440);
  w.show();
  screen->resize(520, 440);
  screen->show();
  QApplication::processEvents();
  // A report and a contact in progress, and the last profile being renamed.
  w.SetAgentStatus(root + "/Lab/lab-gateway.apfx", 2);
  w.SelectItem(w.Store().FindByPath(root + "/Lab/printer.apfx"));
  w.ActionRefreshStatusSingleExecute();
  w.SelectItem(w.Store().FindByPath(root + "/workstation.apfx"));
  w.ActionRenameExecute();
  QApplication::processEvents();
  return screen;
}
