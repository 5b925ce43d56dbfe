#include "main/VantageProgram.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStyleFactory>

#include "common/IcmpBinding.h"
#include "common/StaticTypes.h"
#include "conduit/conduit.h"
#include "kxqt/MessagePump.h"
#include "kxqt/StartupProbe.h"
#include "kxqt/StyleIcons.h"
#include "kxqt/TerminationSignals.h"
#include "main/MainPreferencesEnvironment.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "preferences/PreferencesDlg.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vault/vault.h"

TVantageProgram::TVantageProgram(std::vector<std::string> args) : args_(std::move(args)) {}

TVantageProgram::~TVantageProgram() {
  (void)ShutDown();
}

bool TVantageProgram::Start() {
  InitGlobalParameters();
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) {
    // A dead engine serves no window: the program ends after the box.
    QMessageBox::critical(nullptr, QStringLiteral("Error"),
                          QStringLiteral("Could not initialize WinSnmp! Terminating..."));
    return false;
  }
  engineStarted_ = true;
  (void)QuillInit();
  // One pump per thread: a host that pumps already keeps its own.
  if (!kx::qt::MessagePump::Instance()) pump_ = std::make_unique<kx::qt::MessagePump>();
  SnmpQueryUnitInit();
  EngineThread = new TSnmpEngineThread(true);
  // The IPv6 echo, the adapter query behind the list of local addresses
  // and the name functions of the IPv6 ping, bound before the settings are
  // read: a stored IPv6 binding address is kept only when that list has it.
  (void)BindIpHelperFunctions();
  (void)BindAddressInfoFunctions();
  const bool copyOlderSettings = TZormVT32::OnlyOlderSettingsExist();
  environment_ = CreateMainPreferencesEnvironment();
  preferences_ = std::make_unique<TPreferencesDlg>(*environment_);
  // Every window and dialog opens on the screen and off its owner's menu.
  InstallWindowPlacementGuard();
  {
    // The style's icons of the windows' menu bars, tool bars and buttons
    // read in the sizes painted.
    const kx::qt::StandardIconsReadWhenPainted reading;
    window_ = std::make_unique<TZormVT32>(*preferences_);
    splashWanted_ = ReadRegIniSplashOnStartup();
    if (splashWanted_) CreateSplash();
    window_->ReadRegIniRegisterOcx(copyOlderSettings);
    window_->CreateApplicationWindows(true);
  }
  window_->show();
  window_->FirstShow(args_);
  return true;
}

int TVantageProgram::ShutDown() {
  if (shutDown_) return -1;
  shutDown_ = true;
  int result = -1;
  if (window_) window_->ShutDown();
  if (TSnmpEngineThread *thread = EngineThread.exchange(nullptr)) {
    result = thread->Stop();
    if (result != -1) delete thread;
  }
  window_.reset();
  if (TFormSplash *splash = Splash()) delete splash;
  // The guard belongs to this program's windows, not to the process.
  RemoveWindowPlacementGuard();
  preferences_.reset();
  environment_.reset();
  if (engineStarted_) {
    (void)VltUnloadAllModules();
    SnmpQueryUnitDone();
    pump_.reset();
    QuillCleanup();
    SnmpCleanup();
  }
  return result;
}

int TVantageProgram::Run() {
  if (!window_) return -1;
  QEventLoop loop;
  window_->SetClosedHandler([&loop] { loop.exit(0); });
  const int rc = loop.exec();
  window_->SetClosedHandler(nullptr);
  return rc;
}

void TVantageProgram::EndSession() {
  if (window_) window_->CloseWithoutQuestion();
  QCoreApplication::exit(0);
}

int RunVantage(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korinex Vantage"));
  // The tool windows outlive a closed main window only until its run ends.
  QApplication::setQuitOnLastWindowClosed(false);
  kx::qt::startup_probe::Arm();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  TVantageProgram program(args);
  // A log-out (SIGTERM) or a closed terminal (SIGHUP) ends the program as
  // File > Exit does, settings saved. One that comes while the program
  // starts ends it as soon as the start is done.
  bool running = false, endRequested = false;
  kx::qt::TerminationSignals endSignals([&](int) {
    if (running)
      program.EndSession();
    else
      endRequested = true;
  });
  if (!program.Start()) return 1;
  int rc = 0;
  if (endRequested) {
    program.EndSession();
  } else {
    running = true;
    rc = program.Run();
    running = false;
  }
  (void)program.ShutDown();
  return rc;
}
