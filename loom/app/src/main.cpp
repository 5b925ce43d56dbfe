// loom: the compiler front end's main program.
#include <QApplication>

#include "kxqt/AccessibilityBridge.h"
#include "kxqt/FontList.h"
#include "kxqt/MessagePump.h"
#include "kxqt/StartupProbe.h"
#include "kxqt/TerminationSignals.h"
#include "loomapp/AnvilApp.h"
#include "platform/desktop_menu.h"
#include "platform/font_warmup.h"

int main(int argc, char **argv) {
  // Fontconfig reads its configuration, and the session bus is asked for a
  // desktop menu bar, while the display is opened; the frame waits for both
  // (CAnvilGUIApp::InitInstance).
  kx::StartFontConfigWarmUp();
  kx::StartDesktopMenuQuestion();
  QApplication qtApp(argc, argv);
  const kx::FontConfigWarmUpEnd warmUpEndsBeforeTheToolkit;
  kx::qt::BuildFontListBeside();
  QApplication::setApplicationName(QStringLiteral("Loom"));
  kx::qt::StartAccessibilityBridge();
  kx::qt::startup_probe::Arm();
  kx::qt::MessagePump pump;
  loom::CAnvilGUIApp app;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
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
  if (!app.InitInstance(arguments)) return 0;
  if (endRequested) {
    app.EndSession();
    return 0;
  }
  running = true;
  return QApplication::exec();
}
