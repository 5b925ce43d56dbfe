// The smallest windowed Qt 6 program the suite's programs are set beside: a
// QApplication showing an empty QMainWindow, which ends on its first paint
// the way the suite's programs do under KX_EXIT_AT_FIRST_PAINT (one line
// "first paint" on standard output, then an exit without shutdown).
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

namespace {

class ExitOnPaint : public QObject {
 public:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && !exiting_) {
      exiting_ = true;
      QTimer::singleShot(0, [] {
        std::fputs("first paint\n", stdout);
        std::fflush(stdout);
        std::_Exit(0);
      });
    }
    return false;
  }

 private:
  bool exiting_ = false;
};

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  ExitOnPaint filter;
  app.installEventFilter(&filter);
  QMainWindow window;
  window.resize(1000, 720);
  window.show();
  return QApplication::exec();
}
