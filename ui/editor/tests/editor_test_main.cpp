// Test entry point of the source editor: an offscreen widget application (windows, fonts
// and palettes need one) around the GoogleTest run.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

// Debian's fontconfig keeps allocations of its font database until exit.
extern "C" __attribute__((visibility("default"))) const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_STYLE_OVERRIDE", "Fusion", 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
