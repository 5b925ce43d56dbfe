// TFormWindowsDlg: the "Windows" dialog, one row per open window, the last
// activated first, with its kind and caption; "Activate" brings the chosen
// window to the front.
#pragma once

#include <QDialog>
#include <vector>

class QPushButton;
class QTreeWidget;

class TFormWindowsDlg : public QDialog {
 public:
  TFormWindowsDlg(QWidget *owner, const std::vector<QWidget *> &windows);
  [[nodiscard]] QTreeWidget *List() const { return ListViewWindows; }
  // The chosen row's window restored and brought to the front; the dialog
  // closes with OK either way.
  void ButtonActivateClick();

 private:
  QTreeWidget *ListViewWindows = nullptr;
  QPushButton *ButtonActivate = nullptr;
  QPushButton *ButtonClose = nullptr;
};

// Restores a minimised window and brings it to the front.
void BringWindowToFront(QWidget *window);
// The words of a command line: blanks separate them, double quotes group
// blanks into one word, a backslash before a double quote keeps it. No
// shell is involved.
[[nodiscard]] std::vector<std::string> SplitCommandLineText(const std::string &text);
