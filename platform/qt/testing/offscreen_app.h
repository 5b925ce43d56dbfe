// Tests of the Qt adapter: one QApplication per test process on the
// offscreen platform, so that fonts, text layout, printing and widgets work
// without a display.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace kx::qt::testing {

// Creates the application on first use. It lives until the process ends.
inline QApplication &OffscreenApp() {
  static QApplication *app = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kxqt-test";
    static char *argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  return *app;
}

}  // namespace kx::qt::testing
