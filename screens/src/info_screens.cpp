// The info window after a run of the factory set against mimic on loopback.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>

#include "common/QueryEntries.h"
#include "common/ShellFolders.h"
#include "common/StaticTypes.h"
#include "kxqt/MessagePump.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/InfoProperties.h"
#include "mibnodegui/StartStopConditionDlg.h"
#include "platform/process.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "screens/Gallery.h"

namespace {

// Builds the info window from a live query and two related dialogs from fixed data. InfoScreen is
// the widget handed to the gallery and owns what the query needs, so agent, engine thread and pump
// last as long as the picture. Its destructor takes them down in order: the form first, then the
// thread with the global EngineThread cleared, and the mimic process last.
struct InfoScreen : QWidget {
  QTemporaryDir folder;
  kx::Process mimic;
  std::unique_ptr<TSnmpEngineThread> thread;
  std::unique_ptr<kx::qt::MessagePump> pump;
  std::unique_ptr<TInfoForm> window;
  ~InfoScreen() override {
    window.reset();
    if (thread) {
      thread->Stop();
      EngineThread = nullptr;
    }
    if (mimic.Running()) {
      mimic.Kill(SIGKILL);
      (void)mimic.Wait(5000);
    }
  }
};

// The callback is called without a check for empty, so a plain wait passes one that returns false.
void PumpUntil(int ms, const std::function<bool()> &done) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms && !done()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (auto *p = kx::qt::MessagePump::Instance()) p->Pump(10);
  }
}

}  // namespace

KX_SCREEN(TInfoForm, 560, 360) {
  auto screen = std::make_unique<InfoScreen>();
  const std::string base = screen->folder.path().toStdString();
  // The folder variables are changed before the start-up calls below, so whatever those read from
  // the environment is already this screen's own.
  screens::UsePrivateFolders(base + "/info-");
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  InitGlobalParameters();
  if (!kx::qt::MessagePump::Instance()) screen->pump = std::make_unique<kx::qt::MessagePump>();
  SnmpQueryUnitInit();
  screen->thread = std::make_unique<TSnmpEngineThread>(true);
  EngineThread = screen->thread.get();
  const int port = screens::FreeUdpPort();
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  (void)screen->mimic.Start(ProgramFolder() + "/mimic", {"-g", "-u3600", "-p" + std::to_string(port)},
                            options);
  // Gives mimic half a second to start listening before the first request is sent.
  PumpUntil(500, [] { return false; });
  screen->window = std::make_unique<TInfoForm>(nullptr, 0);
  TInfoForm &w = *screen->window;
  TAgentProfile ap;
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  w.SetAgentProfile(ap);
  w.AddStandardInfo();
  // The form becomes a plain child, so that a grab of the screen includes it. Changing the parent
  // hides a widget, which is why show() follows.
  w.setParent(screen.get());
  w.setWindowFlags(Qt::Widget);
  w.resize(560, 360);
  w.show();
  w.SpeedButtonRefreshClick();
  // Ends as soon as the form leaves IS_WORKING, or after 15 seconds with whatever it shows by
  // then. The short wait after it lets remaining messages and repaints through.
  PumpUntil(15000, [&] { return w.Model().State() != IS_WORKING; });
  PumpUntil(200, [] { return false; });
  return screen;
}

KX_SCREEN(TFormInfoProperties, 620, 420) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  TQueryEntryList set;
  (void)AddStandardQueryEntries(set);
  TStringList instances;
  instances.Add("1");
  instances.Add("2");
  (void)AddQueryEntryFromText(set, "1.3.6.1.2.1.2.2.1.8", "", kQueryTableIndexes, "1.3.6.1.2.1.2.2.1.8",
                              &instances);
  auto dialog = std::make_unique<TFormInfoProperties>();
  dialog->SetQueryList(set);
  ClearQueryEntryList(set);
  dialog->SetLogFileName("/home/user/.local/state/Korinex/Vantage/Logs/INFO_01.CSV");
  dialog->VisualizeQueryList();
  dialog->show();
  // The caption is read from the model after the list and log file name have been set, and becomes
  // the window title.
  dialog->setWindowTitle(QString::fromStdString(dialog->Model().Caption()));
  return dialog;
}

KX_SCREEN(TFormStartStopConditionDlg, 470, 420) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  auto dialog = std::make_unique<TFormStartStopConditionDlg>();
  dialog->SetMode(kQueryIndexesRange);
  dialog->SetStartOid("1.3.6.1.2.1.2.2.1.2");
  dialog->SetRangeOid("1.3.6.1.2.1.2.2.1.9");
  // The instances are in neither text nor numeric order: by number they would run 1.2, 1.9, 1.10,
  // 2, and as text 1.10, 1.2, 1.9, 2.
  dialog->SetInstances({"1.10", "2", "1.9", "1.2"});
  dialog->show();
  return dialog;
}
