// The main window: the query page after a walk of the system group of
// mimic's built-in sample on loopback, the MIB and ping pages, and the
// splash.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "common/RegistryIniFile.h"
#include "common/ShellFolders.h"
#include "kxqt/Commands.h"
#include "kxqt/MessagePump.h"
#include "main/MainMibParts.h"
#include "main/MibArbor.h"
#include "main/PingPage.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "main/VantageProgram.h"
#include "platform/process.h"
#include "preferences/PreferencesDlg.h"
#include "screens/Gallery.h"
#include "screens/MainWindowPicture.h"
#include "testsupport/run_program.h"
#include "vault/vault.h"

namespace {

// The program on folders of its own, its main window shown inside the picture.
struct MainWindowScreen : QWidget {
  QTemporaryDir folder;
  kx::Process mimic;
  std::unique_ptr<TVantageProgram> program;
  // Last: the run's folders come back before the picture's own go.
  screens::FolderVariables runFolders;
  // The body runs before any member is destroyed, so the program ends while its folders and its
  // agent still exist. It also ends before the QWidget base deletes its children, the main window
  // having been made one of them. Waiting after the kill collects the ended process.
  ~MainWindowScreen() override {
    program.reset();
    if (mimic.Running()) {
      mimic.Kill(SIGKILL);
      (void)mimic.Wait(5000);
    }
  }
};

}  // namespace

// Takes a page index, 0 for queries, 1 for the MIB and 2 for ping. The order matters: folders,
// compiled modules and settings must be in place before the program is created, and the window is
// only driven after its start-up timer is done. With page 0 the waits can add up to 3 + 15 + 15 +
// 0.3 seconds.
std::unique_ptr<QWidget> MainWindowPicture(int page) {
  auto screen = std::make_unique<MainWindowScreen>();
  const std::string base = screen->folder.path().toStdString();
  screens::UsePrivateFolders(base + "/main-");
  std::vector<std::string> args;
  if (page == 0) {
    // The same port goes to the simulator and to the program's arguments, so that both meet on it.
    // Pages 1 and 2 start no simulator and leave the arguments empty.
    const int port = screens::FreeUdpPort();
    kx::ProcessOptions options;
    options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
    (void)screen->mimic.Start(ProgramFolder() + "/mimic", {"-g", "-u3600", "-p" + std::to_string(port)},
                              options);
    args = {"-a", "127.0.0.1", "-p", std::to_string(port), "-v", "2", "-c", "public", "-au"};
  }
  // The SNMPv2 modules of the system group, compiled and registered in the
  // picture's own folders.
  const std::vector<std::string> modules = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"};
  const std::filesystem::path src = base + "/src";
  std::filesystem::create_directories(src);
  // The first folder that holds a given file name wins, because skip_existing keeps the earlier
  // copy where copy_file would otherwise throw. SNMPv2-MIB.mib and SNMPv2-MIB.txt have different
  // names, so both would be copied.
  for (const std::string &name : modules)
    for (const std::string &folder : kxtest::MibCorpusFolders())
      for (const char *ext : {".mib", ".txt"})
        if (std::filesystem::exists(std::filesystem::path(folder) / (name + ext)))
          std::filesystem::copy_file(std::filesystem::path(folder) / (name + ext), src / (name + ext),
                                     std::filesystem::copy_options::skip_existing);
  (void)kxtest::CompileWithAnvil(ProgramFolder() + "/anvil", src, base + "/out");
  // Written before the program is created, so that its start already finds the splash turned off.
  TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.WriteInteger("Preferences\\Vantage", "Splash on startup", 0);
  SetSplashPauseForTesting(0);
  SetConsoleReceptionForTesting(false);
  screen->program = std::make_unique<TVantageProgram>(args);
  // A failed start returns the bare widget without a main window, so callers have to check before
  // they look for one, as MainPrintPreview does.
  if (!screen->program->Start()) return screen;
  TZormVT32 &w = *screen->program->MainWindow();
  // The start-up dialogs have pictures of their own.
  w.SetDialogExec([](QDialog &) { return 0; });
  // With both runners replaced, no modal dialog can stop this function in an event loop of its
  // own. This has to happen before the messages are pumped below.
  w.SetDialogRunner([](const kx::qt::TaskDialogSpec &) { return 2; });
  w.Preferences().SetbGeneralCheckForUpdatesPermitted(false);
  w.setParent(screen.get());
  w.setWindowFlags(Qt::Widget);
  auto *layout = new QVBoxLayout(screen.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(&w);
  w.show();
  screens::PumpUntil(3000, [&] { return w.StartupTimerDone(); });
  // The modules are loaded first, then the lists and the tree are rebuilt from them.
  for (const std::string &name : modules) (void)VltLoadModule(name.c_str());
  w.MibParts().RefreshLists();
  w.MibParts().Arbor().InitializeArborView();
  if (page == 0) {
    // The first contact with the agent must be over before the walk starts.
    screens::PumpUntil(15000, [&] { return w.VantageState() != VTS_CONTACTING; });
    (void)w.InsertTreePath(
        {{"iso", 1}, {"org", 3}, {"dod", 6}, {"internet", 1}, {"mgmt", 2}, {"mib-2", 1}, {"system", 1}});
    // Drops what the start has written, so that the page shows the walk alone.
    w.ClearQueryResults();
    w.Commands().Update();
    (void)w.Commands().Execute(cmActionWalk);
    screens::PumpUntil(15000, [&] { return w.VantageState() != VTS_BROWSING; });
  }
  w.Pages()->setCurrentIndex(page);
  if (page == 2) {
    // A ping and a trace route of loopback.
    TPingPage &ping = *w.PingPage();
    ping.CheckBoxPingResolveAddress->setChecked(false);
    // The pause between packets becomes an empty function, so both runs finish without waiting.
    ping.SetSleepForTesting([](int) {});
    ping.EditPingHost->setEditText(QStringLiteral("127.0.0.1"));
    ping.ButtonStartPingClick();
    ping.ButtonTraceRouteClick();
  }
  screens::PumpUntil(300, [] { return false; });
  return screen;
}

KX_SCREEN(TZormVT32, 960, 680) {
  return MainWindowPicture(0);
}

KX_SCREEN(TZormVT32_Mib, 960, 680) {
  return MainWindowPicture(1);
}

KX_SCREEN(TZormVT32_Ping, 960, 680) {
  return MainWindowPicture(2);
}

KX_SCREEN(TFormSplash, 0, 0) {
  auto splash = std::make_unique<TFormSplash>();
  // A stopped timer cannot act on the splash while its picture is taken.
  splash->TimerSplash->stop();
  splash->LabelOperation->setText(QStringLiteral("Loading MIB modules..."));
  // Fits the label to the new text, which might be cut off at the old width.
  splash->LabelOperation->adjustSize();
  return splash;
}
