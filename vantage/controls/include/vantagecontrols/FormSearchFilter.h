// TFormSearchFilterDlg: the small borderless popup in which the user ticks
// the options of a live search (columns to search, match case, whole word).
// It edits a copy of the option rows and hands the ticks back on OK.
#pragma once

#include <QPoint>
#include <QWidget>
#include <vector>

#include "vantagecontrols/LiveSearch.h"

class QFrame;
class QListWidget;
class QPushButton;

class TFormSearchFilterDlg : public QWidget {
 public:
  // Shows the rows at a screen point and lets window messages run until the
  // popup is hidden (OK, Cancel, Escape, a click outside, another program
  // activated). True when confirmed with OK; the rows' ticks are then those
  // of the popup. When owner goes away meanwhile the popup closes as
  // cancelled and the rows (which owner may have held) are not touched.
  static bool ShowFormAsPopup(const QPoint &topLeft, std::vector<TFilterMenuItem> &checkListItems,
                              QObject *owner = nullptr);

  explicit TFormSearchFilterDlg(QWidget *parent = nullptr);
  ~TFormSearchFilterDlg() override;

  void SetCheckListParameters(const std::vector<TFilterMenuItem> &checkListItems);
  void CheckUncheckAllItems(bool check);
  [[nodiscard]] int ModalResult() const { return modalResult_; }
  // The rows with the ticks of the check list after OK.
  [[nodiscard]] const std::vector<TFilterMenuItem> &CheckListItems() const { return FCheckListItems; }

  void FormDeactivate();
  void ButtonOkClick();
  void ButtonCancelClick();

  QFrame *Panel;
  QListWidget *CheckListBoxItems;
  QFrame *PanelButtons;
  QPushButton *BitBtnAll;
  QPushButton *BitBtnNone;
  QPushButton *ButtonOk;
  QPushButton *ButtonCancel;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

 private:
  void FormShow();
  void FormResize();
  void ApplyVisualStyle();
  void ApplyVistaStyle();
  void FillCheckList();
  void GrowToRows();

  std::vector<TFilterMenuItem> FCheckListItems;
  int modalResult_ = 0;
  std::function<void()> onHide_;
};
