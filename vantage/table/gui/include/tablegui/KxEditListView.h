// TKxEditListView: a report list with an in-place cell editor. On request
// it lays a combo box (with an optional picker button at the cell's right
// end) exactly over one cell, keeps it there while columns are resized or
// moved and the view scrolls, and frees it safely from the editor's own
// event handlers (a queued release). The owner fills the editor, sets its
// handlers and decides when it goes.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <functional>

#include "vantagecontrols/KxListView.h"

class QMenu;
class QToolButton;

// The editor's events as the owner binds them; a released editor has none.
class TKxEditComboBox : public QComboBox {
 public:
  using KeyEvent = std::function<void(TKxEditComboBox *sender, int &key, Qt::KeyboardModifiers shift)>;
  using NotifyEvent = std::function<void(TKxEditComboBox *sender)>;
  explicit TKxEditComboBox(QWidget *parent, bool extended);
  [[nodiscard]] bool Extended() const { return extended_; }
  void DetachHandlers();

  NotifyEvent OnChange;
  NotifyEvent OnSelect;
  NotifyEvent OnCloseUp;
  KeyEvent OnKeyDown;
  KeyEvent OnKeyPress;
  KeyEvent OnKeyUp;
  // What the owner keeps with the editor (its cell record).
  void *Tag = nullptr;

  void showPopup() override;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void hidePopup() override;
  // The dropped-down list's keys: typing still edits the text.
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  bool extended_;
  bool itemChosen_ = false;  // the user moved to an item of the open list
};

// The classes CreateEditControl can make.
enum class TEditControlClass { ComboBox, ComboBoxEx, Other };

// The message of the queued release, and its first parameter.
constexpr int kReleaseEditControlMessage = 1035;

class TKxEditListView : public TKxListView {
 public:
  explicit TKxEditListView(QWidget *parent = nullptr);
  ~TKxEditListView() override;

  bool CreateEditControl(TKxEditComboBox **EditControl, TEditControlClass ClassType, int row, int column,
                         QToolButton **EditSpeedButton, bool bShowSpeedButton);
  bool AssignEditControl(TKxEditComboBox *EditControl, int row, int column, QToolButton *EditSpeedButton);
  bool PositionEditControl();
  void FreeEditControl();
  // Detaches the editor's handlers and frees it once control is back in the event loop.
  void ReleaseEditControl();
  void OnReleaseEditControl(int message, int wParam);

  [[nodiscard]] TKxEditComboBox *EditControl() const { return FEditControl; }
  [[nodiscard]] QToolButton *EditSpeedButton() const { return FEditSpeedButton; }
  [[nodiscard]] int EditControlRow() const { return nFEditControlRow; }
  [[nodiscard]] int EditControlColumn() const { return nFEditControlColumn; }
  [[nodiscard]] int DpiScalingFactor() const { return nFDpiScalingFactor; }
  void SetDpiScalingFactor(int dpi) { nFDpiScalingFactor = dpi; }
  // The picker button's width at the view's DPI.
  [[nodiscard]] int SpeedButtonWidth() const;

  // The pop-up menu of the view (none: no menu); the saved one comes back
  // when the editor goes.
  void SetPopupMenu(QMenu *menu) { popup_ = menu; }
  [[nodiscard]] QMenu *PopupMenu() const { return popup_; }
  // Where the last pop-up menu was asked for, in viewport coordinates (the
  // pointer, or for the keyboard's menu key the current cell).
  [[nodiscard]] QPoint PopupMenuPoint() const { return popupPoint_; }
  QPointer<QMenu> FSavePopupMenu;
  // The column under an x of the viewport (scrolling included), -1 when none.
  [[nodiscard]] int ColumnAtX(int x) const;

 protected:
  void scrollContentsBy(int dx, int dy) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QPointer<TKxEditComboBox> FEditControl;
  QPointer<QToolButton> FEditSpeedButton;
  int nFEditControlRow = -1;
  int nFEditControlColumn = -1;
  int nFDpiScalingFactor = 96;
  bool filterInstalled_ = false;
  QPointer<QMenu> popup_;
  QPoint popupPoint_{-1, -1};
};
