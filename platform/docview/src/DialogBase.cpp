// The dialog base: placement on the screen, prompts, Esc and the modal run.
#include "kxdocview/DialogBase.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusTipEvent>
#include <algorithm>

namespace kx::docview {

namespace {

// The fallback when no other host is installed. The two classes call each other:
// CDialogBase::exec() asks the host, and this host hands the run straight back to the dialog's own
// loop.
class BuiltInHost final : public IDialogHost {
 public:
  int RunModalDialog(CDialogBase &dialog) override { return dialog.RunOwnModalLoop(); }
  void ShowDialogPrompt(CDialogBase &dialog, const QString &text) override {
    // The owner's window (the main frame) shows status tips on its message
    // pane; an empty tip gives its idle prompt back.
    QWidget *owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    // A dialog without a parent has no window to show the prompt, so the text is dropped.
    if (!owner) return;
    QStatusTipEvent tip(text);
    QCoreApplication::sendEvent(owner, &tip);
  }
};

// Returns a reference to the pointer, so SetDialogHost can assign through it. Null means that none
// is installed, and the host is not owned here.
IDialogHost *&InstalledDialogHost() {
  static IDialogHost *host = nullptr;
  return host;
}

// One axis: the start that keeps [start, start + length) inside [low, high).
int KeepDialogSpanInside(int start, int length, int low, int high) {
  // A span that fills or exceeds the range starts at low, so its beginning stays visible. The test
  // also keeps the upper bound of the clamp below from falling under low. With 0 to 1920, a length
  // of 400 starting at 1800 moves to 1520, while a length of 2000 starts at 0.
  if (length >= high - low) return low;
  return std::clamp(start, low, high - length);
}

}  // namespace

IDialogHost &BuiltInDialogHost() {
  static BuiltInHost host;
  return host;
}

void SetDialogHost(IDialogHost *host) {
  InstalledDialogHost() = host;
}

// Looked up at each call, so a dialog without a host of its own follows a change of the installed
// one.
IDialogHost &CurrentDialogHost() {
  IDialogHost *host = InstalledDialogHost();
  return host ? *host : BuiltInDialogHost();
}

// The old host is read before the new one is set, so scopes can nest. They must end in reverse
// order, and the host must outlive its scope.
ScopedDialogHost::ScopedDialogHost(IDialogHost &host) : previous_(InstalledDialogHost()) {
  SetDialogHost(&host);
}

ScopedDialogHost::~ScopedDialogHost() {
  SetDialogHost(previous_);
}

// Moves the frame but keeps its size. An empty screen rectangle returns the frame unchanged.
QRect PlaceDialogOnScreen(const QRect &frame, const QRect &screen, const QRect &menu) {
  QRect placed = frame;
  if (screen.isEmpty()) return placed;
  if (!menu.isEmpty() && placed.intersects(menu)) {
    // Adds the height instead of using bottom(), which in QRect is one less. With a menu at 0 of
    // height 30, a dialog at 10 of height 400 moves to 30. If it would not fit below, it stays
    // over the menu.
    const int below = menu.y() + menu.height();
    const int screenEnd = screen.y() + screen.height();
    if (below + placed.height() <= screenEnd) placed.moveTop(below);
  }
  // Runs after the step below the menu, so staying on the screen has the last word.
  placed.moveLeft(KeepDialogSpanInside(placed.x(), placed.width(), screen.x(), screen.x() + screen.width()));
  placed.moveTop(KeepDialogSpanInside(placed.y(), placed.height(), screen.y(), screen.y() + screen.height()));
  return placed;
}

CDialogBase::CDialogBase(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

int CDialogBase::exec() {
  return Host().RunModalDialog(*this);
}

// The qualified call matters: a plain exec() would go back through the host and recurse.
int CDialogBase::RunOwnModalLoop() {
  return QDialog::exec();
}

IDialogHost &CDialogBase::Host() const {
  return host_ ? *host_ : CurrentDialogHost();
}

// The label of the dialog, when there is one, takes the text in place of the host. promptShown_
// records whether hideEvent has something to clear.
void CDialogBase::ShowPrompt(const QString &text) {
  promptShown_ = !text.isEmpty();
  if (promptLine_) {
    promptLine_->setText(text);
    return;
  }
  Host().ShowDialogPrompt(*this, text);
}

// False means that nothing was restored and the caller must place the dialog itself. Restored
// geometry may come from another screen setup, hence the check that follows.
bool CDialogBase::RestorePlacement(const QByteArray &placement) {
  if (placement.isEmpty() || !restoreGeometry(placement)) return false;
  KeepOnScreen();
  return true;
}

void CDialogBase::KeepOnScreen() {
  QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
  const QRect frame = frameGeometry();
  // The centre picks the screen. If it lies on none, as after a monitor was unplugged, the owner's
  // screen is used, then the primary one.
  QScreen *target = QGuiApplication::screenAt(frame.center());
  if (!target) target = owner ? owner->screen() : screen();
  if (!target) target = QGuiApplication::primaryScreen();
  if (!target) return;
  QRect menu;
  if (auto *mainWindow = qobject_cast<QMainWindow *>(owner)) {
    const QWidget *bar = mainWindow->menuWidget();
    if (bar && bar->isVisible()) menu = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
  }
  const QRect placed = PlaceDialogOnScreen(frame, target->availableGeometry(), menu);
  // Both sides are frame positions, title bar included, which is what move() expects of a window.
  // An unchanged place causes no move.
  if (placed.topLeft() != frame.topLeft()) move(placed.topLeft());
}

bool CDialogBase::event(QEvent *event) {
  // Status tips of the controls stop at the dialog, a window of its own:
  // hand them on to where the program shows prompts.
  if (event->type() == QEvent::StatusTip) {
    ShowPrompt(static_cast<QStatusTipEvent *>(event)->tip());
    return true;
  }
  return QDialog::event(event);
}

void CDialogBase::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore after minimising, and leave
  // the dialog where the user put it.
  if (!event->spontaneous()) KeepOnScreen();
}

void CDialogBase::hideEvent(QHideEvent *event) {
  // A prompt of the dialog does not outlive it.
  if (promptShown_) ShowPrompt(QString());
  QDialog::hideEvent(event);
}

void CDialogBase::keyPressEvent(QKeyEvent *event) {
  // Handled before QDialog sees the key, since its own handler would reject the dialog even when
  // CancelsOnEscape() says no.
  if (event->matches(QKeySequence::Cancel)) {
    if (CancelsOnEscape()) {
      reject();
      event->accept();
    } else {
      event->ignore();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace kx::docview
