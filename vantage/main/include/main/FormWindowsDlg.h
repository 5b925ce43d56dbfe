// TFormWindowsDlg: the "Windows" dialog, one row per open window, the last
// activated first, with its kind (name and picture) and caption; "Activate"
// brings the chosen window to the front. Its size, position, column widths
// and last sort are kept in the settings.
#pragma once

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <array>
#include <string>
#include <vector>

#include "kxqt/ImageList.h"

class QPushButton;
class QTreeWidget;

class TFormWindowsDlg : public QDialog {
 public:
  TFormWindowsDlg(QWidget *owner, const std::vector<QWidget *> &windows);
  // Writes the layout and the sort back to the settings.
  ~TFormWindowsDlg() override;
  [[nodiscard]] QTreeWidget *List() const { return ListViewWindows; }
  // The chosen row's window restored and brought to the front; the dialog
  // closes with OK either way.
  void ButtonActivateClick();
  // The window "Activate" brought to the front, none before or without a
  // selected row.
  [[nodiscard]] QWidget *ChosenWindow() const { return chosen_; }
  // A click on a column's header: sorts by its text without regard to case,
  // the direction the inverse of the column's mark.
  void ListViewWindowsColumnClick(int column);
  // Alternate line colouring of the lists (the program's preference).
  void SetAlternateLineColor(bool on, const QColor &color);
  // The size the settings give (what the dialog opens with).
  [[nodiscard]] QSize sizeHint() const override;

  int MinWidth = 0;
  int MinHeight = 0;
  bool bInitialColumnSortDirection = false;
  int nInitialColumnSorted = 0;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void ReadSettings();
  void WriteSettings() const;
  void FillList(const std::vector<QWidget *> &windows);
  // Drops the row of a window that was destroyed.
  void RemoveRowOf(const QObject *window);

  QTreeWidget *ListViewWindows = nullptr;
  QPushButton *ButtonActivate = nullptr;
  QPushButton *ButtonClose = nullptr;
  kx::qt::ImageList images_;
  std::array<int, 2> WindowsListViewColumnsWidth{};
  std::array<bool, 2> sortMark_{};
  int sortedColumn_ = -1;
  QSize storedSize_;
  QPointer<QWidget> chosen_;
};

// Restores a minimised window and brings it to the front.
void BringWindowToFront(QWidget *window);
// The words of a command line: blanks separate them, double quotes group
// blanks into one word, a backslash before a double quote keeps it. No
// shell is involved.
[[nodiscard]] std::vector<std::string> SplitCommandLineText(const std::string &text);
