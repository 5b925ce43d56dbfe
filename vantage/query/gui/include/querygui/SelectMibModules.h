// TFormSelectMibModules: the modal dialog "Select MIB Modules" in which the
// user ticks modules to add to an agent profile's module list. It lists
// every module the main window knows, loaded or only registered, with a
// live search over the names, and returns the ticked names.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"

class QLabel;
class QMenu;
class QPrinter;
class QPushButton;
class QToolButton;
class TButtonedEdit;
class TFormPrintPreview;
class TKxListView;
class TKxSizeGripPanel;
class TLiveSearch;

class TFormSelectMibModules : public QDialog {
 public:
  enum TMenuCommand { mcCopy, mcSelectLoaded, mcSelectAvailable, mcSelectAll, mcUnselectAll };

  explicit TFormSelectMibModules(QWidget *owner = nullptr);
  ~TFormSelectMibModules() override;

  // The ticked modules in the list's order, whatever the search shows;
  // filled on OK.
  std::vector<std::string> FMibModulesToAdd;

  // The module names, sorted, with their selection flags.
  struct TModule {
    std::string name;
    bool selected = false;
  };
  [[nodiscard]] const std::vector<TModule> &Modules() const { return FMibModules; }
  // The module a row of the list stands for; -1 for none.
  [[nodiscard]] int ModuleOfRow(int row) const;
  [[nodiscard]] int RowCount() const;
  // Inverts the selection of the module a row shows (a click on its check box).
  void ToggleRow(int row);
  void RunMenuCommand(TMenuCommand command);
  [[nodiscard]] QMenu *PopupMenu() const { return PopupMenuList; }
  // The counts shown: selected and unselected over the rows shown.
  [[nodiscard]] QString SelectedCountText() const;
  [[nodiscard]] QString UnselectedCountText() const;
  // The first row whose name begins with text (without case); -1 for none.
  [[nodiscard]] int FindRow(const QString &text) const;

  void ButtonOkClick();
  // The print button: "Nothing to do." for no rows, else the printer dialog
  // and the preview.
  void SpeedButtonPrintClick();
  // The preview of the rows shown, owned by this dialog, on the printer's
  // paper (the preview's own printer when null).
  [[nodiscard]] std::unique_ptr<TFormPrintPreview> MakePreview(const QPrinter *printer);

  [[nodiscard]] TKxListView *ListViewReport() const { return list_; }
  [[nodiscard]] TButtonedEdit *SearchEdit() const { return searchEdit_; }
  [[nodiscard]] TLiveSearch *LiveSearch() const { return search_; }
  [[nodiscard]] QToolButton *PrintButton() const { return printButton_; }
  [[nodiscard]] QPushButton *OkButton() const { return ok_; }
  [[nodiscard]] QPushButton *CancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void CreateLiveSearch();
  void FillModules();
  void UpdateCounts();
  void RefreshRows();
  void SetRowCountForSearch();

  std::vector<TModule> FMibModules;
  TKxListView *list_ = nullptr;
  TButtonedEdit *searchEdit_ = nullptr;
  QLabel *searchStatus_ = nullptr;
  TLiveSearch *search_ = nullptr;
  QToolButton *printButton_ = nullptr;
  TKxSizeGripPanel *bottom_ = nullptr;
  QLabel *LabelSelected = nullptr, *LabelSelectedValue = nullptr, *LabelUnselected = nullptr,
         *LabelUnselectedValue = nullptr;
  QPushButton *ok_ = nullptr, *cancel_ = nullptr;
  QMenu *PopupMenuList = nullptr;
  kx::qt::ImageList mibImages_;
  int ListViewReportColumnsWidth[3] = {100, 150, 150};
  bool shown_ = false;
};
