#include "kxqt/StartupProbe.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kx::qt::startup_probe {

namespace {

// Catches paint events of every widget of the application, so that the main
// window's first paint is seen whichever of its parts paints first.
class StartupFirstPaintFilter : public QObject {
 public:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
      QWidget *window = static_cast<QWidget *>(watched)->window();
      if (qobject_cast<QMainWindow *>(window)) {
        mainWindow = window;
        painted = true;
        if (holds == 0) ExitSoon();
      }
    }
    return false;
  }

  // Ends the program once the paint pass under way has finished and reached
  // the screen: the zero timer runs after the current event.
  void ExitSoon() {
    if (exiting) return;
    exiting = true;
    QTimer::singleShot(0, [] {
      std::fputs("first paint\n", stdout);
      std::fflush(stdout);
      std::fflush(stderr);
      std::_Exit(0);
    });
  }

  int holds = 0;
  bool painted = false;
  bool exiting = false;
  QPointer<QWidget> mainWindow;
};

StartupFirstPaintFilter *gStartupPaintFilter = nullptr;

}  // namespace

bool Requested() {
  static const bool requested = [] {
    const char *value = std::getenv("KX_EXIT_AT_FIRST_PAINT");
    return value && *value && std::strcmp(value, "0") != 0;
  }();
  return requested;
}

void Arm() {
  if (gStartupPaintFilter || !Requested() || !qApp) return;
  gStartupPaintFilter = new StartupFirstPaintFilter;
  gStartupPaintFilter->setParent(qApp);
  qApp->installEventFilter(gStartupPaintFilter);
}

void Hold() {
  if (gStartupPaintFilter) ++gStartupPaintFilter->holds;
}

void Release() {
  if (!gStartupPaintFilter || gStartupPaintFilter->holds == 0) return;
  if (--gStartupPaintFilter->holds != 0) return;
  // A window painted while held paints once more to show where the step left it.
  if (gStartupPaintFilter->painted && gStartupPaintFilter->mainWindow) gStartupPaintFilter->mainWindow->update();
}

}  // namespace kx::qt::startup_probe
