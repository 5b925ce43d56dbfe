// The screen-resolution classes and the rounding multiply-divide.
#include "kxqt/DpiModel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kx::qt {

// Does resolution arithmetic in whole numbers: a multiply-divide that rounds, a table that sorts a
// screen's dpi into bands, and a query for the dpi of the screen a widget is on.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  long long product = static_cast<long long>(a) * b;
  long long quotient = product / c, remainder = product % c;
  // Halves round away from zero: 5 * 1 / 2 leaves 2 remainder 1 and gives 3, and -5 * 1 / 2 gives
  // -3.
  if (2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(c)))
    quotient += ((product < 0) != (c < 0)) ? -1 : 1;
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(quotient);
}

DpiValues DpiValuesForScreen(int screenDpi) {
  if (screenDpi <= 110) return {screenDpi, 0, 96, 16, 96};
  if (screenDpi <= 131) return {screenDpi, 1, 120, 20, 120};
  if (screenDpi <= 167) return {screenDpi, 2, 144, 24, 144};
  // Above 167 the values of the 144 band stay, but the last one follows the real dpi: 192 ends in
  // 192.
  return {screenDpi, 2, 144, 24, screenDpi};
}

int LogicalScreenDpi(const QWidget *widget, Qt::Orientation direction) {
  QScreen *screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
  if (!screen) return 96;
  double dpi = direction == Qt::Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
  return static_cast<int>(std::lround(dpi));
}

}  // namespace kx::qt
