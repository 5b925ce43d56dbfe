// The remote administration windows on net-snmp's agent on loopback: the
// user manager with the agent's users and every page of the VACM wizard.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "common/StaticTypes.h"
#include "engine_screen.h"
#include "kxqt/MessagePump.h"
#include "platform/process.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "securitygui/VacmDialog.h"

namespace {

// The agent, the engine thread and the window shown inside this widget;
// everything stops with it.
struct AgentScreen : screens::EngineScreen {
  int port = 0;
  bool ready = false;
  QPointer<QWidget> window;
  ~AgentScreen() override { delete window.data(); }
  void Show(QWidget *w, int width, int height) {
    window = w;
    w->setParent(this);
    w->setWindowFlags(Qt::Widget);
    w->setGeometry(0, 0, width, height);
    // The window starts its work when it is really shown.
    resize(width, height);
    show();
    w->show();
    // Showing places the window where its stored layout says: in the
    // picture it fills the frame.
    w->setGeometry(0, 0, width, height);
  }
};

// snmpd with SNMPv3 users, a view and an access row that no user is in yet.
std::unique_ptr<AgentScreen> StartAgent() {
  auto screen = std::make_unique<AgentScreen>();
  const std::string base = screen->folder.path().toStdString();
  screen->StartEngine("admin-");
  screen->port = screens::FreeUdpPort();
  const std::string address = "udp:127.0.0.1:" + std::to_string(screen->port);
  std::ofstream(base + "/snmpd.conf") << "agentAddress " << address << "\n"
                                      << "createUser shauser SHA \"shapassword1\" AES \"aespassword1\"\n"
                                      << "createUser md5user MD5 \"md5password1\" DES \"despassword1\"\n"
                                      << "createUser operator SHA \"operatorpass1\" AES \"operatorpass1\"\n"
                                      << "rwuser shauser priv\nrouser md5user priv\n"
                                      << "view sysview included .1.3.6.1.2.1.1\n"
                                      << "access operators \"\" usm priv exact sysview none none\n";
  std::filesystem::create_directories(base + "/persist");
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  if (!std::filesystem::exists("/usr/sbin/snmpd") ||
      !screen->agent.Start("/usr/sbin/snmpd",
                           {"-f", "-I", "-smux", "-Lf", base + "/snmpd.log", "-C", "-c", base + "/snmpd.conf",
                            "-p", base + "/snmpd.pid", "--persistentDir=" + base + "/persist"},
                           options))
    return screen;
  QElapsedTimer clock;
  clock.start();
  while (!screen->ready && clock.elapsed() < 10000)
    screen->ready =
        QProcess::execute("snmpget", {"-v3", "-l", "authPriv", "-u", "shauser", "-a", "SHA", "-A",
                                      "shapassword1", "-x", "AES", "-X", "aespassword1", "-r0", "-t0.3",
                                      QString::fromStdString(address), ".1.3.6.1.2.1.1.1.0"}) == 0;
  return screen;
}

void Profile(const AgentScreen &screen, TAgentProfile &ap) {
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = uint32_t(screen.port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv3;
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
  ap.dwFSecurityModel = smUsm;
  ap.dwFSecurityLevel = slAuthPriv;
  ap.FUsmUser->SetUserSecurityName("shauser");
  ap.FUsmUser->SetAuthProtocol(apHmacSha);
  ap.FUsmUser->SetPrivProtocol(ppCfbAes128);
  ap.FUsmUser->m_sUsmUserAuthPassword = "shapassword1";
  ap.FUsmUser->m_sUsmUserPrivPassword = "aespassword1";
  (void)ap.FUsmUser->PasswordToKeyAuth();
  (void)ap.FUsmUser->PasswordToKeyPriv();
}

// The wizard read from the agent and led to a page: operator, the first
// view family and the access row of "operators".
std::unique_ptr<QWidget> Wizard(TVacmTabSheets page) {
  auto screen = StartAgent();
  if (!screen->ready) return screen;  // no agent: an empty screen rather than a wizard waiting for one
  TAgentProfile ap;
  Profile(*screen, ap);
  auto *w = new TFormRemoteVacm(ap);
  screen->Show(w, 640, 400);
  screens::PumpUntil(20000, [&] { return w->State() != RVS_WORKING; });
  // A row that is missing stops the walk (Next would open an error box).
  auto next = [&](TVacmTabSheets from, int column, const char *text) {
    if (w->ActivePage() != from || page == from) return;
    if (text && !w->SelectRow(from, column, text)) return;
    w->ButtonNextClick();
  };
  next(tvsUsmUsers, 1, "operator");
  next(tvsViewTreeFamily, 1, "sysview");
  next(tvsAccess, 1, "operators");
  next(tvsSecurityToGroup, 0, nullptr);
  next(tvsApply, 0, nullptr);
  screens::PumpUntil(20000, [&] { return w->State() != RVS_WORKING; });
  screens::PumpUntil(200, [] { return false; });
  return screen;
}

}  // namespace

KX_SCREEN(TFormRemoteUsmUsers, 642, 374) {
  auto screen = StartAgent();
  TAgentProfile ap;
  Profile(*screen, ap);
  auto *w = new TFormRemoteUsmUsers(ap, "127.0.0.1");
  screen->Show(w, 642, 374);
  screens::PumpUntil(20000, [&] { return w->State() != AUUS_WORKING; });
  (void)w->SelectUser("md5user");
  screens::PumpUntil(200, [] { return false; });
  return screen;
}

KX_SCREEN(TFormRemoteVacm, 640, 400) {
  return Wizard(tvsUsmUsers);
}
KX_SCREEN(TFormRemoteVacm_ViewTreeFamily, 640, 400) {
  return Wizard(tvsViewTreeFamily);
}
KX_SCREEN(TFormRemoteVacm_Access, 640, 400) {
  return Wizard(tvsAccess);
}
KX_SCREEN(TFormRemoteVacm_SecurityToGroup, 640, 400) {
  return Wizard(tvsSecurityToGroup);
}
KX_SCREEN(TFormRemoteVacm_Apply, 640, 400) {
  return Wizard(tvsApply);
}
KX_SCREEN(TFormRemoteVacm_Finish, 640, 400) {
  return Wizard(tvsFinish);
}
