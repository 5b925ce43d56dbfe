// The notification console's observations of the preference effects test.
#include "effects_console.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QTreeWidget>
#include <functional>

#include "monitor/FormMonitor.h"
#include "monitor/MonitorHook.h"
#include "quill/quill.h"
#include "security/UsmUser.h"
#include "testsupport/ber_builder.h"
#include "testsupport/peers.h"
#include "testsupport/qt_wait.h"
#include "testsupport/run_program.h"
#include "testsupport/udp_socket.h"
#include "trapsgui/NotificationConsole.h"
#include "vantagecontrols/KxListView.h"

namespace effects {

namespace {

TNotificationConsole *FindConsole() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *console = dynamic_cast<TNotificationConsole *>(w)) return console;
  return nullptr;
}

std::string At(int port) {
  return "127.0.0.1:" + std::to_string(port);
}

void Send(std::vector<std::string> argv) {
  (void)kxtest::RunCommand(argv, 20000);
}

// The texts of the tree below item, one line each.
void Texts(const QTreeWidgetItem *item, std::string &out) {
  out += item->text(0).toStdString() + "\n";
  for (int i = 0; i < item->childCount(); ++i) Texts(item->child(i), out);
}

// The texts of the branches below item whose text starts with head.
void BranchTexts(const QTreeWidgetItem *item, const QString &head, std::string &out) {
  if (item->text(0).startsWith(head)) {
    Texts(item, out);
    return;
  }
  for (int i = 0; i < item->childCount(); ++i) BranchTexts(item->child(i), head, out);
}

// The last notification sent to a port, known by its request identifier:
// this one on the default port, the next on the extra port.
constexpr int32_t kMarkerRequestId = 0x4B584D;

kxber::Bytes MarkerTrap(int32_t requestId) {
  return kxber::CommunityMessage(
      1, "public", 0xA7, requestId,
      {kxber::VarBind("1.3.6.1.2.1.1.3.0", kxber::Int(0, 0x43)),
       kxber::VarBind("1.3.6.1.6.3.1.1.4.1.0", kxber::Oid("1.3.6.1.4.1.32473.98.0.99"))});
}

bool IsMarker(const TSnmpMessage &m) {
  return m.m_dwRequestId == static_cast<uint32_t>(kMarkerRequestId) ||
         m.m_dwRequestId == static_cast<uint32_t>(kMarkerRequestId + 1);
}

}  // namespace

void WriteNotificationUser() {
  TUsmUser user;
  user.SetUserSecurityName(kxtest::kTrapUser);
  user.m_nUsmUserAuthProtocol = kUsmProtocolShaOrAes;
  user.m_nUsmUserPrivProtocol = kUsmProtocolShaOrAes;
  user.m_sUsmUserAuthPassword = kxtest::kTrapPassword;
  user.m_sUsmUserPrivPassword = kxtest::kTrapPassword;
  user.m_bUsmUserAppFlags_AuthPrivKeyNotLocalized = false;
  // Writing derives the keys from the passwords through the engine, which
  // runs for the write: a user written without it has no keys and receives
  // nothing.
  smiUINT32 mode = 0;
  const bool engine = SnmpGetTranslateMode(&mode) != SNMPAPI_SUCCESS &&
                      SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) == SNMPAPI_SUCCESS;
  // The user file is XML: written before the program starts its own XML library.
  const bool xml = QuillInit() != 0;
  (void)user.WriteUser(kxtest::kTrapUser, true);
  if (xml) (void)QuillCleanup();
  if (engine) (void)SnmpCleanup();
}

std::string NotificationsShown(QMainWindow &main, TMonitorHook *mainHook, int port, int extraPort) {
  TNotificationConsole *console = FindConsole();
  if (!console) return "(no console)";
  TNotificationConsoleCore &core = console->Core();
  TKxListView *list = console->List();
  const int mainBefore = mainHook ? mainHook->DataCount() : 0;
  main.statusBar()->hide();
  // The verification notifications of the start arrive first, when they
  // are sent: the default port is ready once the console has taken one.
  (void)kxtest::RunLoopUntil(
      [&] {
        return !core.Settings().bVerifyTrapOperation || (core.DefaultPortWord(1) & kTrapPortReady) != 0 ||
               list->Model().RowCount() > 0;
      },
      3000);
  const int64_t takenBefore = core.MessagesTaken();
  Send({"snmptrap", "-v1", "-c", "public", At(port), "1.3.6.1.4.1.32473.98", "10.1.2.3", "6", "1", "77"});
  (void)kxtest::RunLoopUntil([&] { return core.MessagesTaken() > takenBefore; }, 5000);
  Send({"snmptrap", "-v2c", "-c", "public", At(port), "", "1.3.6.1.6.3.1.1.5.1"});
  Send({"snmpinform", "-v2c", "-c", "public", "-r0", "-t2", At(port), "", "1.3.6.1.6.3.1.1.5.2"});
  auto v3 = [](const char *tool, std::vector<std::string> tail) {
    std::vector<std::string> argv = {
        tool, "-v3", "-u", kxtest::kTrapUser,    "-l", "authPriv", "-a", "SHA", "-A", kxtest::kTrapPassword,
        "-x", "AES", "-X", kxtest::kTrapPassword};
    argv.insert(argv.end(), tail.begin(), tail.end());
    return argv;
  };
  Send(v3("snmptrap", {"-e", kxtest::kTrapSenderEngineId, At(port), "", "1.3.6.1.6.3.1.1.5.4"}));
  Send(v3("snmpinform", {"-r0", "-t2", At(port), "", "1.3.6.1.6.3.1.1.5.3"}));
  // A trap without the two leading bindings of a notification.
  kxtest::LoopbackUdpSocket sender;
  (void)sender.SendTo(kxber::CommunityMessage(1, "public", 0xA7, 99,
                                              {kxber::VarBind("1.3.6.1.2.1.1.5.0", kxber::Str("odd"))}),
                      static_cast<uint16_t>(port));
  // What a port delivers arrives in the order it was sent: once the console
  // has taken the marker sent last, listed or not, it has handled every
  // notification before it (those the engine refuses, such as an unknown
  // user's, never reach it).
  auto sendMarker = [&](int to, int32_t requestId) {
    (void)sender.SendTo(MarkerTrap(requestId), static_cast<uint16_t>(to));
    (void)kxtest::RunLoopUntil([&] { return core.LastTakenRequestId() == requestId; }, 5000);
  };
  sendMarker(port, kMarkerRequestId);
  Send({"snmptrap", "-v2c", "-c", "public", At(extraPort), "", "1.3.6.1.6.3.1.1.5.3"});
  uint32_t extraWord = 0;
  if (core.IsPortListenning(static_cast<uint32_t>(extraPort), 1, &extraWord))
    sendMarker(extraPort, kMarkerRequestId + 1);
  // The beeper and the pop-up act on the next second's tick.
  (void)kxtest::RunLoopUntil([&] { return core.BeeperUpToDate(); }, 1500);
  int markers = 0;
  for (int row = 0; row < list->Model().RowCount(); ++row)
    if (TSnmpMessage *m = console->RowMessage(row); m && IsMarker(*m)) ++markers;
  std::string out = "rows " + std::to_string(list->Model().RowCount() - markers) + "\n";
  int specific = -1;
  for (int row = 0; row < list->Model().RowCount(); ++row) {
    TSnmpMessage *m = console->RowMessage(row);
    if (!m || IsMarker(*m)) continue;
    const QColor color = RowTextColor(*m, core.Settings());
    out += std::to_string(m->m_nProtocolKind) + " " + (m->IsMemoryFull() ? "full" : m->GetTrapName()) + " " +
           (color.isValid() ? color.name().toStdString() : "-") + " port " +
           (m->m_wManagerPort == extraPort ? "extra" : "default") + "\n";
    if (m->m_nProtocolVersion == 1 && specific < 0) specific = row;
  }
  if (specific >= 0) {
    list->selectionModel()->select(list->Model().index(specific, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    for (int i = 0; i < console->Details()->topLevelItemCount(); ++i)
      BranchTexts(console->Details()->topLevelItem(i), QStringLiteral("Specific Trap"), out);
  }
  TMonitorHook *own = core.MonitorHook();
  out += std::string("popped up ") + (console->isVisible() ? "1" : "0") + " status bar " +
         (main.statusBar()->isVisible() ? "1" : "0") + " paused " +
         (console->Pause()->isChecked() ? "1" : "0") + "\nconsole monitor " +
         (own ? std::to_string(own->IsRecording()) : "-") + " " +
         (own && own->DataCount() > 0 ? "recorded" : "empty") + "\nmain monitor " +
         (mainHook && mainHook->DataCount() > mainBefore ? "traced" : "not traced") + "\nlimit " +
         std::to_string(core.MaxNotifications()) + "\n";
  console->hide();
  return out;
}

std::string MonitorShown() {
  TFormMonitor *monitor = nullptr;
  for (QWidget *top : QApplication::topLevelWidgets())
    if (auto *m = dynamic_cast<TFormMonitor *>(top); m && m->isVisible()) monitor = m;
  if (!monitor) return "(no monitor window)";
  monitor->UpdateVisualData();
  QApplication::processEvents();
  std::string out;
  for (int row = 0; row < monitor->RowCount(); ++row)
    out += monitor->RowTextColor(row).name().toStdString() + " ";
  out += "\n";
  if (monitor->RowCount() > 1) {
    monitor->SelectRow(1);
    QApplication::processEvents();
    std::string last;
    for (int i = 0; i < monitor->ListBoxDecode->count(); ++i) {
      const std::string color = monitor->ListBoxDecode->item(i)->foreground().color().name().toStdString();
      if (color != last) out += color + " ";
      last = color;
    }
  }
  monitor->close();
  return out;
}

}  // namespace effects
