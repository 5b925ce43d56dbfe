// The in-place editor of TKxEditListView.
#include "tablegui/KxEditListView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <limits>

namespace {

constexpr int kSpeedButtonWidth = 24;

}  // namespace

TKxEditComboBox::TKxEditComboBox(QWidget *parent, bool extended) : QComboBox(parent), extended_(extended) {
  setEditable(true);
  setCompleter(nullptr);
  // Enter hands the typed text to the owner's key handler; the combo box
  // adds nothing to its list (an added item would be "chosen" without the
  // value the owner keeps with its items).
  setInsertPolicy(QComboBox::NoInsert);
  // A cell's octet list takes five characters an octet: the field holds it
  // whole, beyond a line edit's usual 32767 characters, so that a commit
  // sends every octet.
  lineEdit()->setMaxLength(std::numeric_limits<int>::max());
  // Each handler runs from a copy: a handler that releases the editor
  // detaches (destroys) the stored one while it runs.
  connect(this, &QComboBox::editTextChanged, this, [this] {
    if (NotifyEvent handler = OnChange) handler(this);
  });
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
    if (NotifyEvent handler = OnSelect) handler(this);
  });
  view()->installEventFilter(this);
}

void TKxEditComboBox::showPopup() {
  itemChosen_ = false;
  // The whole text stays selected, so that what is typed replaces it.
  QLineEdit *field = lineEdit();
  const bool all = field && field->hasSelectedText() && field->selectedText() == field->text();
  QComboBox::showPopup();
  if (all) field->selectAll();
}

// The open list takes the keyboard. As with a list dropped down under an
// edit field, what is typed still goes into the field, and Enter takes the
// typed text unless the user moved to an item with the arrow keys (a click
// on an item selects it as before): the highlighted first item was taken
// for whatever had been typed.
bool TKxEditComboBox::eventFilter(QObject *watched, QEvent *event) {
  const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
  if (watched != view() || !key || !lineEdit()) return QComboBox::eventFilter(watched, event);
  auto *press = static_cast<QKeyEvent *>(event);
  switch (press->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      if (event->type() == QEvent::KeyPress) itemChosen_ = true;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (itemChosen_) break;
      if (event->type() == QEvent::KeyPress) {
        hidePopup();
        keyPressEvent(press);
      }
      return true;
    case Qt::Key_Escape:
    case Qt::Key_F4:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      break;
    default:
      if (press->text().isEmpty() && press->key() != Qt::Key_Backspace && press->key() != Qt::Key_Delete &&
          press->key() != Qt::Key_Left && press->key() != Qt::Key_Right && press->key() != Qt::Key_Home &&
          press->key() != Qt::Key_End)
        break;
      if (event->type() == QEvent::KeyPress) {
        itemChosen_ = false;
        QKeyEvent copy(press->type(), press->key(), press->modifiers(), press->text());
        QApplication::sendEvent(lineEdit(), &copy);
      }
      return true;
  }
  return QComboBox::eventFilter(watched, event);
}

void TKxEditComboBox::DetachHandlers() {
  OnChange = nullptr;
  OnSelect = nullptr;
  OnKeyDown = nullptr;
  OnKeyPress = nullptr;
  OnKeyUp = nullptr;
  if (!extended_) OnCloseUp = nullptr;
}

void TKxEditComboBox::keyPressEvent(QKeyEvent *event) {
  int key = event->key();
  // A plain combo box does not report Escape itself: the list view's filter does.
  if (KeyEvent handler = OnKeyDown; handler && !(key == Qt::Key_Escape && !extended_))
    handler(this, key, event->modifiers());
  if (key == 0) return;
  if (KeyEvent handler = OnKeyPress; handler && !event->text().isEmpty()) {
    int ch = event->text().at(0).unicode();
    handler(this, ch, event->modifiers());
    if (ch == 0) return;
  }
  QComboBox::keyPressEvent(event);
}

void TKxEditComboBox::keyReleaseEvent(QKeyEvent *event) {
  int key = event->key();
  if (KeyEvent handler = OnKeyUp; handler && !(key == Qt::Key_Escape && !extended_))
    handler(this, key, event->modifiers());
  QComboBox::keyReleaseEvent(event);
}

void TKxEditComboBox::hidePopup() {
  QComboBox::hidePopup();
  if (NotifyEvent handler = OnCloseUp) handler(this);
}

TKxEditListView::TKxEditListView(QWidget *parent) : TKxListView(parent) {
  if (QScreen *screen = QApplication::primaryScreen())
    nFDpiScalingFactor = static_cast<int>(screen->logicalDotsPerInchY());
  auto reposition = [this] { (void)PositionEditControl(); };
  connect(header(), &QHeaderView::sectionResized, this, reposition);
  connect(header(), &QHeaderView::sectionMoved, this, reposition);
  connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, reposition);
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, reposition);
}

TKxEditListView::~TKxEditListView() {
  FreeEditControl();
}

int TKxEditListView::SpeedButtonWidth() const {
  return nFDpiScalingFactor > 96 ? kSpeedButtonWidth * nFDpiScalingFactor / 96 : kSpeedButtonWidth;
}

bool TKxEditListView::CreateEditControl(TKxEditComboBox **EditControl, TEditControlClass ClassType, int row,
                                        int column, QToolButton **EditSpeedButton, bool bShowSpeedButton) {
  FreeEditControl();
  *EditControl = nullptr;
  *EditSpeedButton = nullptr;
  if (ClassType == TEditControlClass::Other) return false;
  auto *combo = new TKxEditComboBox(viewport(), ClassType == TEditControlClass::ComboBoxEx);
  QToolButton *button = bShowSpeedButton ? new QToolButton(viewport()) : nullptr;
  // A click on the button takes the focus to it, a part of the editor: a
  // tool button takes none, so the click gave it to the list below, which
  // closed the editor before the button's command ran.
  if (button) button->setFocusPolicy(Qt::ClickFocus);
  if (ClassType == TEditControlClass::ComboBox) {
    combo->installEventFilter(this);
    if (combo->lineEdit()) combo->lineEdit()->installEventFilter(this);
  }
  if (!AssignEditControl(combo, row, column, button)) return false;
  *EditControl = combo;
  *EditSpeedButton = button;
  return true;
}

bool TKxEditListView::AssignEditControl(TKxEditComboBox *EditControl, int row, int column,
                                        QToolButton *EditSpeedButton) {
  if (!EditControl) return false;
  FEditControl = EditControl;
  FEditSpeedButton = EditSpeedButton;
  nFEditControlRow = row;
  nFEditControlColumn = column;
  if (!PositionEditControl()) {
    FreeEditControl();
    return false;
  }
  if (EditSpeedButton) {
    EditSpeedButton->show();
    EditSpeedButton->raise();
  }
  EditControl->show();
  EditControl->raise();
  EditControl->setFocus(Qt::OtherFocusReason);
  viewport()->update();
  return true;
}

int TKxEditListView::ColumnAtX(int x) const {
  return header()->logicalIndexAt(x);
}

bool TKxEditListView::PositionEditControl() {
  if (!FEditControl) return false;
  const int rows = model() ? model()->rowCount() : 0;
  const int columns = model() ? model()->columnCount() : 0;
  if (nFEditControlRow < 0 || nFEditControlRow >= rows || nFEditControlColumn < 0 ||
      nFEditControlColumn >= columns)
    return false;
  const QRect rowRect = visualRect(model()->index(nFEditControlRow, 0));
  const int left = header()->sectionViewportPosition(nFEditControlColumn);
  const int width = header()->sectionSize(nFEditControlColumn);
  QRect cell(left, rowRect.top(), width, rowRect.height() > 0 ? rowRect.height() : sizeHintForRow(0));
  if (!FEditSpeedButton) {
    FEditControl->setGeometry(cell);
    return true;
  }
  const int buttonWidth = SpeedButtonWidth();
  FEditControl->setGeometry(cell.left(), cell.top(), std::max(0, cell.width() - buttonWidth), cell.height());
  FEditSpeedButton->setGeometry(FEditControl->geometry().right() + 1, cell.top(),
                                cell.right() - FEditControl->geometry().right(), FEditControl->height());
  return true;
}

void TKxEditListView::FreeEditControl() {
  if (FEditControl) {
    TKxEditComboBox *editor = FEditControl;
    FEditControl = nullptr;
    editor->removeEventFilter(this);
    if (editor->lineEdit()) editor->lineEdit()->removeEventFilter(this);
    editor->DetachHandlers();
    editor->hide();
    editor->deleteLater();
    setFocus(Qt::OtherFocusReason);
  }
  if (FEditSpeedButton) {
    FEditSpeedButton->hide();
    FEditSpeedButton->deleteLater();
    FEditSpeedButton = nullptr;
  }
  nFEditControlRow = -1;
  nFEditControlColumn = -1;
  if (FSavePopupMenu) popup_ = FSavePopupMenu;
}

void TKxEditListView::ReleaseEditControl() {
  nFEditControlRow = -1;
  nFEditControlColumn = -1;
  if (FEditControl) FEditControl->DetachHandlers();
  QTimer::singleShot(
      0, this, [this] { OnReleaseEditControl(kReleaseEditControlMessage, kReleaseEditControlMessage); });
}

void TKxEditListView::OnReleaseEditControl(int message, int wParam) {
  if (FEditControl && message == kReleaseEditControlMessage && wParam == kReleaseEditControlMessage)
    FreeEditControl();
}

void TKxEditListView::scrollContentsBy(int dx, int dy) {
  TKxListView::scrollContentsBy(dx, dy);
  (void)PositionEditControl();
}

void TKxEditListView::contextMenuEvent(QContextMenuEvent *event) {
  popupPoint_ = viewport()->mapFromGlobal(event->globalPos());
  if (event->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid())
    popupPoint_ = visualRect(currentIndex()).center();
  if (popup_) popup_->popup(event->globalPos());
}

bool TKxEditListView::eventFilter(QObject *watched, QEvent *event) {
  TKxEditComboBox *editor = FEditControl;
  const bool ours = editor && (watched == editor || watched == editor->lineEdit());
  if (!ours) return TKxListView::eventFilter(watched, event);
  if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched == editor &&
      !editor->Extended()) {
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
      int k = Qt::Key_Escape;
      TKxEditComboBox::KeyEvent handler =
          event->type() == QEvent::KeyPress ? editor->OnKeyDown : editor->OnKeyUp;
      if (handler) handler(editor, k, Qt::NoModifier);
    }
  }
  if (event->type() == QEvent::FocusOut) {
    auto *focus = static_cast<QFocusEvent *>(event);
    QWidget *now = QApplication::focusWidget();
    const bool inside = now && (now == editor || editor->isAncestorOf(now) || now == FEditSpeedButton.data());
    // A message box over the window (a value that does not convert, say)
    // takes the focus only for its answer: the editor stays for it.
    QWidget *modal = QApplication::activeModalWidget();
    const bool boxOver = modal && modal != editor->window() && !modal->isAncestorOf(editor);
    if (focus->reason() != Qt::PopupFocusReason && !inside && !boxOver && !editor->view()->isVisible())
      QTimer::singleShot(0, this, [this, editor] {
        if (FEditControl == editor) FreeEditControl();
      });
  }
  return false;
}
