#include "kxqt/WindowActivation.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace kx::qt {

namespace {

class OwnerActivation : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (!watched->isWidgetType()) return false;
    auto *window = static_cast<QWidget *>(watched);
    // A modal window hidden before the window manager made it active (a
    // progress window whose work ended at once) brings no deactivation, yet
    // its showing may have left no window of the program active while the
    // display still gives the keys to the owner.
    const bool closedUnseen = event->type() == QEvent::Hide && window->isModal();
    if (event->type() != QEvent::WindowDeactivate && !closedUnseen) return false;
    // Only a window being hidden: one left for another program's window
    // keeps its owner as it is.
    if (!window->isWindow() || !window->testAttribute(Qt::WA_WState_Hidden) ||
        window->parentWidget() == nullptr)
      return false;
    QPointer<QWidget> owner = window->parentWidget()->window();
    QTimer::singleShot(0, owner, [owner] {
      if (owner == nullptr || !owner->isVisible() || owner->isMinimized() ||
          QApplication::activeWindow() != nullptr)
        return;
      // A modal window opened meanwhile keeps the input to itself.
      if (QWidget *modal = QApplication::activeModalWidget(); modal != nullptr && modal != owner) return;
      owner->activateWindow();
    });
    return false;
  }
};

}  // namespace

void ReturnActivationToOwners() {
  // Kept while its application lives (a test may make another one).
  static QPointer<OwnerActivation> filter;
  if (filter || !qApp) return;
  filter = new OwnerActivation(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace kx::qt
