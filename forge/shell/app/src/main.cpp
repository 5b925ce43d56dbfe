// forge: the MIB module editor.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "conduit/conduit.h"
#include "forgeimport/CompilerRun.h"
#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/SplashWnd.h"
#include "forgeshell/StartupWarmUps.h"
#include "kxdocview/CommandLine.h"
#include "kxdocview/DocTemplate.h"
#include "kxqt/AccessibilityBridge.h"
#include "kxqt/DisplayOpen.h"
#include "kxqt/FontList.h"
#include "kxqt/KeyboardMenus.h"
#include "kxqt/MenuBars.h"
#include "kxqt/MessagePump.h"
#include "kxqt/OneLineEdits.h"
#include "kxqt/StartupProbe.h"
#include "kxqt/TerminationSignals.h"
#include "kxqt/WindowActivation.h"
#include "platform/desktop_menu.h"
#include "platform/display.h"
#include "platform/font_warmup.h"
#include "platform/process.h"

int main(int argc, char **argv) {
  kx::FailWritesPastTheFileSizeLimit();
  if (!kx::DisplayNamed(argc, argv)) {
    std::fprintf(stderr, "%s\n", kx::NoDisplayMessage("forge").c_str());
    return 1;
  }
  // What the first paint needs, made beside the main thread as it builds
  // the main window: fontconfig's configuration while the display opens.
  kx::StartFontConfigWarmUp();
  // And the session bus asked whether the desktop shows the menus itself.
  kx::StartDesktopMenuQuestion();
  kx::qt::DisplayOpenGuard opening("forge", 1);
  QApplication qapp(argc, argv);
  opening.End();
  const kx::FontConfigWarmUpEnd warmUpEndsBeforeTheToolkit;
  kx::qt::BuildFontListBeside();
  kx::qt::StartAccessibilityBridge();
  const forge::shell::IconWarmUp iconWarmUp;
  kx::qt::MessagePump pump;
  kx::qt::startup_probe::Arm();
  kx::qt::KeepLineEditsToOneLine();
  kx::qt::OpenContextMenusOnShiftF10();
  kx::qt::ReturnActivationToOwners();
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) return 1;
  int result = 0;
  {
    forge::shell::CForgeApp app;
    forge::dialogs::InstallCompileRoad(app);
    const QStringList arguments = QApplication::arguments().mid(1);
    // A later start hands its command line to the running Forge and ends.
    if (app.CheckSingleInstance(arguments)) {
      // The window's first text finds fontconfig's configuration read and
      // the installed fonts listed.
      kx::WaitFontConfigWarmUp();
      kx::qt::UseWindowMenuBarsWithoutDesktopMenu();
      // A log-out (SIGTERM) or a closed terminal (SIGHUP) ends the program
      // with its layout kept, as File > Exit keeps it; nothing is asked. One
      // that comes while the program starts ends it once the start is done.
      forge::shell::CMainFrame *frame = nullptr;
      bool running = false, endRequested = false;
      kx::qt::TerminationSignals endSignals([&](int) {
        if (!running) {
          endRequested = true;
          return;
        }
        if (frame != nullptr) frame->SaveLayout();
        QCoreApplication::exit(0);
      });
      // The end that follows is not cut short by a signal that comes in
      // meanwhile.
      endSignals.IgnoreAfterwards();
      frame = app.InitInstance();
      const auto processCommandLine = [&app, arguments] {
        app.ProcessForgeCommandLine(arguments);
        app.SetSkipNextNew(false);
      };
      // Under the splash the main window has had its first paint already;
      // the command line's document is then made as soon as the event loop
      // runs, while the splash still shows.
      if (forge::shell::CSplashWnd::Current() != nullptr)
        QTimer::singleShot(0, frame, processCommandLine);
      else
        processCommandLine();
      if (endRequested) {
        if (frame != nullptr) frame->SaveLayout();
      } else {
        running = true;
        result = QApplication::exec();
      }
      // No compiler goes on alone, no temporary database stays behind.
      forge::dialogs::CCompilerOptions::EndRunningCompiles();
      delete frame;
      app.ExitInstance();
    }
  }
  SnmpCleanup();
  return result;
}
