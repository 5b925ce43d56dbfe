// loom: the compiler front end's main program.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>

#include "kxqt/AccessibilityBridge.h"
#include "kxqt/DisplayOpen.h"
#include "kxqt/FontList.h"
#include "kxqt/KeyboardMenus.h"
#include "kxqt/MessagePump.h"
#include "kxqt/OneLineEdits.h"
#include "kxqt/StartupProbe.h"
#include "kxqt/TerminationSignals.h"
#include "kxqt/WindowActivation.h"
#include "loomapp/AnvilApp.h"
#include "platform/desktop_menu.h"
#include "platform/display.h"
#include "platform/font_warmup.h"
#include "platform/process.h"

int main(int argc, char **argv) {
  kx::FailWritesPastTheFileSizeLimit();
  if (!kx::DisplayNamed(argc, argv)) {
    std::fprintf(stderr, "%s\n", kx::NoDisplayMessage("loom").c_str());
    return 1;
  }
  // Fontconfig reads its configuration, and the session bus is asked for a
  // desktop menu bar, while the display is opened; the frame waits for both
  // (CAnvilGUIApp::InitInstance).
  kx::StartFontConfigWarmUp();
  kx::StartDesktopMenuQuestion();
  kx::qt::DisplayOpenGuard opening("loom", 1);
  QApplication qtApp(argc, argv);
  opening.End();
  const kx::FontConfigWarmUpEnd warmUpEndsBeforeTheToolkit;
  kx::qt::BuildFontListBeside();
  QApplication::setApplicationName(QStringLiteral("Loom"));
  kx::qt::StartAccessibilityBridge();
  kx::qt::startup_probe::Arm();
  kx::qt::KeepLineEditsToOneLine();
  kx::qt::OpenContextMenusOnShiftF10();
  kx::qt::ReturnActivationToOwners();
  kx::qt::MessagePump pump;
  loom::CAnvilGUIApp app;
  QStringList arguments = QApplication::arguments();
  arguments.removeFirst();
  // A log-out (SIGTERM) or a closed terminal (SIGHUP) ends the program with
  // its window layout kept; one that comes during start-up ends it once the
  // start is done, and the start's questions and messages that wait for the
  // user meanwhile (a file that cannot be opened, say) are closed unanswered.
  bool running = false, endRequested = false;
  QTimer closeStartQuestions;
  closeStartQuestions.setInterval(50);
  QObject::connect(&closeStartQuestions, &QTimer::timeout, [] {
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *dialog = qobject_cast<QDialog *>(modal))
      dialog->reject();
    else if (modal != nullptr)
      modal->close();
  });
  kx::qt::TerminationSignals endSignals([&](int) {
    if (running) {
      app.EndSession();
      return;
    }
    endRequested = true;
    closeStartQuestions.start();
  });
  // The end that follows (settings, temporary folder, aliases) is not cut
  // short by a signal that comes in meanwhile.
  endSignals.IgnoreAfterwards();
  const bool started = app.InitInstance(arguments);
  closeStartQuestions.stop();
  if (!started) return 0;
  if (endRequested) {
    app.EndSession();
    return 0;
  }
  running = true;
  return QApplication::exec();
}
