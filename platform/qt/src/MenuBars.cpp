// Menu bars in the windows where the desktop has none of its own.
#include "kxqt/MenuBars.h"

#include <QCoreApplication>

#include "platform/desktop_menu.h"

namespace kx::qt {

namespace {

// The question takes a few milliseconds and starts with the program, well
// ahead of the first menu bar; a bus slower than this is left to the toolkit.
constexpr int kAnswerWaitMs = 100;

}  // namespace

void UseWindowMenuBarsWithoutDesktopMenu() {
  if (kx::DesktopMenuAnswer(kAnswerWaitMs) == kx::DesktopMenu::kNone)
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
}

}  // namespace kx::qt
