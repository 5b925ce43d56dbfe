#include "main/VantageProgram.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStyleFactory>
#include <cstdio>
#include <system_error>
#include <vector>

#include "common/IcmpBinding.h"
#include "common/StaticTypes.h"
#include "common/ValueRendering.h"
#include "conduit/conduit.h"
#include "kxqt/DisplayOpen.h"
#include "kxqt/ImageList.h"
#include "kxqt/KeyboardMenus.h"
#include "kxqt/MenuBars.h"
#include "kxqt/MessagePump.h"
#include "kxqt/OneLineEdits.h"
#include "kxqt/StartupProbe.h"
#include "kxqt/StyleIcons.h"
#include "kxqt/TerminationSignals.h"
#include "kxqt/WindowActivation.h"
#include "main/MainPreferencesEnvironment.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "platform/ascii_case.h"
#include "platform/desktop_menu.h"
#include "platform/display.h"
#include "preferences/PreferencesDlg.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"
#include "vault/vault.h"

namespace {

// The image lists the main window and its bars load while they are built,
// in the order they first load them.
const char *const kStartImageLists[] = {"STATUS_LIGHTS_IMAGE_LIST_MODERN",
                                        "SECURITY_IMAGE_LIST_MODERN",
                                        "ACTIONS_IMAGE_LIST_MODERN",
                                        "MIB_IMAGE_LIST_MODERN",
                                        "SIZE_WINDOW_IMAGE_LIST_MODERN",
                                        "BUTTONS_IMAGE_LIST_MODERN",
                                        "SEARCH_EDIT_IMAGE_LIST",
                                        "ACTIONS_IMAGE_LIST_MODERN_DISABLED",
                                        "MIB_IMAGE_LIST",
                                        "PROTOCOL_IMAGE_LIST",
                                        "STATUS_ALARM_IMAGE_LIST_MODERN"};

}  // namespace

TVantageProgram::TVantageProgram(std::vector<std::string> args) : args_(std::move(args)) {}

TVantageProgram::~TVantageProgram() {
  (void)ShutDown();
}

void TVantageProgram::StartHelperThread() {
  // The XML library's start-up (some 2 ms of tables) and then the icons of
  // the image lists the window loads, while the engine starts and the
  // settings are read. The icon set keeps every icon it draws, so the
  // window's lists find them drawn (one the window asks for first is drawn
  // there, once).
  const int dpiClass = DpiValuesForScreen(PrimaryScreenDpi()).dpiClass;
  std::promise<void> xmlStarted;
  xmlReady_ = xmlStarted.get_future();
  try {
    helper_ = std::thread([dpiClass, xmlStarted = std::move(xmlStarted)]() mutable {
      (void)QuillInit();
      xmlStarted.set_value();
      RegisterVantageImages();
      // The lists of the screen's resolution class, then those of the first
      // class (a pane built before the window's resolution pass loads those).
      std::vector<int> classes{dpiClass};
      if (dpiClass != 0) classes.push_back(0);
      for (int pass : classes)
        for (const char *list : kStartImageLists)
          (void)kx::qt::LoadBitmapResource(kx::qt::FamilyResourceName(QString::fromLatin1(list), pass));
    });
  } catch (const std::system_error &) {
    // Without the thread the XML library starts here and the window draws
    // the icons as it loads them.
    xmlReady_ = {};
  }
}

bool TVantageProgram::Start() {
  InitGlobalParameters();
  StartHelperThread();
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) {
    // A dead engine serves no window: the program ends after the box.
    QMessageBox::critical(nullptr, QStringLiteral("Error"),
                          QStringLiteral("Could not initialize WinSnmp! Terminating..."));
    return false;
  }
  engineStarted_ = true;
  if (xmlReady_.valid())
    xmlReady_.wait();
  else
    (void)QuillInit();
  // One pump per thread: a host that pumps already keeps its own.
  if (!kx::qt::MessagePump::Instance()) pump_ = std::make_unique<kx::qt::MessagePump>();
  SnmpQueryUnitInit();
  // Snapshot, binding and operation files name each OID as the windows do.
  SetOidNameRenderer(&BindingFileName);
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
  // A start timed from outside ends at the first paint after the start
  // steps: the steps below pump events (and so paint the shown window)
  // before the start contact is even begun, which holds the end itself.
  kx::qt::startup_probe::Hold();
  window_->show();
  window_->FirstShow(args_);
  kx::qt::startup_probe::Release();
  return true;
}

int TVantageProgram::ShutDown() {
  if (shutDown_) return -1;
  shutDown_ = true;
  if (helper_.joinable()) helper_.join();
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
  } else if (xmlReady_.valid()) {
    // The helper started the XML library for a start that went no further.
    QuillCleanup();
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

namespace {

bool IsCommunitySwitch(const char *arg) {
  return arg[0] == '-' &&
         (kx::AsciiCaseCompare(arg + 1, "c") == 0 || kx::AsciiCaseCompare(arg + 1, "community") == 0);
}

}  // namespace

int RunVantage(int argc, char **argv) {
  if (!kx::DisplayNamed(argc, argv)) {
    std::fprintf(stderr, "%s\n", kx::NoDisplayMessage("vantage").c_str());
    return 1;
  }
  // The program reads a copy of its arguments: the community given on the
  // command line is overwritten in the process's own argument memory at
  // once, as other users read a program's command line ("ps").
  std::vector<std::string> kept(argv, argv + argc);
  std::vector<char *> pointers;
  for (std::string &arg : kept) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  for (int i = 1; i + 1 < argc; ++i)
    if (IsCommunitySwitch(argv[i]))
      for (char *c = argv[i + 1]; *c != '\0'; ++c) *c = '*';
  int count = argc;
  char **arguments = pointers.data();
  // The session bus is asked whether the desktop shows the menus itself
  // while the display is opened.
  kx::StartDesktopMenuQuestion();
  kx::qt::DisplayOpenGuard opening("vantage", 1);
  QApplication app(count, arguments);
  opening.End();
  QApplication::setApplicationName(QStringLiteral("Korinex Vantage"));
  // The tool windows outlive a closed main window only until its run ends.
  QApplication::setQuitOnLastWindowClosed(false);
  kx::qt::startup_probe::Arm();
  kx::qt::KeepLineEditsToOneLine();
  kx::qt::OpenContextMenusOnShiftF10();
  kx::qt::ReturnActivationToOwners();
  kx::qt::UseWindowMenuBarsWithoutDesktopMenu();
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.emplace_back(arguments[i]);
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
  // The end that follows is not cut short by a signal that comes in
  // meanwhile.
  endSignals.IgnoreAfterwards();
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
