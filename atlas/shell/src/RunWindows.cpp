// The windowed run of Atlas, which the program opens from libatlasui.so.
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "atlasbatch/BatchExport.h"
#include "atlasshell/AtlasApp.h"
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
#include "platform/folders.h"
#include "platform/font_warmup.h"

extern "C" __attribute__((visibility("default"))) int AtlasRunWindows(int argc, char **argv) {
  // A display that cannot be reached ends the start with one line and
  // status 7, not with the toolkit's abort.
  kx::qt::DisplayOpenGuard opening("atlas", atlas::kStartFailed);
  QApplication qtApp(argc, argv);
  opening.End();
  const kx::FontConfigWarmUpEnd warmUpEndsBeforeTheToolkit;
  kx::qt::BuildFontListBeside();
  QApplication::setApplicationName(QStringLiteral("Atlas"));
  kx::qt::StartAccessibilityBridge();
  kx::qt::startup_probe::Arm();
  kx::qt::KeepLineEditsToOneLine();
  kx::qt::OpenContextMenusOnShiftF10();
  kx::qt::ReturnActivationToOwners();
  kx::qt::MessagePump pump;
  atlas::CAtlasApp app;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  atlas::CAtlasApp::Options options;
  options.programFile = QString::fromStdString(kx::ExecutableDir()) + QStringLiteral("/atlas");
  // The font configuration the program started reading and the installed
  // fonts listed (at once when it did not).
  kx::WaitFontConfigWarmUp();
  kx::qt::UseWindowMenuBarsWithoutDesktopMenu();
  // A log-out (SIGTERM) or a closed terminal (SIGHUP) ends the program with
  // its window layout kept; one that comes during start-up ends it once the
  // start is done.
  bool running = false, endRequested = false;
  kx::qt::TerminationSignals endSignals([&](int) {
    if (running)
      app.EndSession();
    else
      endRequested = true;
  });
  // The end that follows is not cut short by a signal that comes in
  // meanwhile.
  endSignals.IgnoreAfterwards();
  if (!app.InitInstance(arguments, options) || !app.Frame()) {
    std::fprintf(stderr, "atlas: the main window could not be opened\n");
    return atlas::kStartFailed;
  }
  if (endRequested) {
    app.EndSession();
    return 0;
  }
  running = true;
  return QApplication::exec();
}
