#include "kxqt/KeyboardMenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace kx::qt {

namespace {

class ShiftF10Filter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
    // The key passes the window first, then the focused widget: it is taken
    // there, and the press opens the menu.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || watched != focus) return false;
    if (event->type() == QEvent::KeyRelease || !focus->isEnabled()) return true;
    // Where the toolkit puts the Menu key's menu: the focused control's
    // cursor (a list's or tree's current item).
    const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at), Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &menu);
    return true;
  }
};

}  // namespace

void OpenContextMenusOnShiftF10() {
  // Kept while its application lives (a test may make another one).
  static QPointer<ShiftF10Filter> filter;
  if (filter || !qApp) return;
  filter = new ShiftF10Filter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace kx::qt
