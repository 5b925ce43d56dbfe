// Atlas's small dialogs: the overwrite question, the choice for dropped
// files, File New's kinds, File Open with its "Open in" choice, Go To line
// and the about box.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

#include "kxdocview/DialogBase.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace atlas {

// "Confirm Overwrite": Yes, No, Yes to All set the choice to 1, 0 and 2 and
// end with OK; the close box ends with Cancel.
class CYesNoYesToAllDlg : public kx::docview::CDialogBase {
 public:
  explicit CYesNoYesToAllDlg(const QString &message, QWidget *parent = nullptr);
  int GetChoice() const { return choice_; }
  QPushButton *Button(int choice) const;

 private:
  int choice_ = 0;
  QPushButton *yes_, *no_, *yesToAll_;
};

// Runs the overwrite question: 1, 0, 2, or -1 when it was closed.
int AskYesNoYesToAll(QWidget *parent, const QString &message);

// "Dropped Files": what to do with files dropped on the main window.
class CDroppedFilesDlg : public kx::docview::CDialogBase {
 public:
  enum Choice { kNone = 0, kCompare = 1, kDependency = 2, kView = 3 };
  explicit CDroppedFilesDlg(QWidget *parent = nullptr);
  bool AddFile(const QString &path);
  int Choice() const { return choice_; }
  QPushButton *CompareButton() const { return compare_; }
  QPushButton *DependencyButton() const { return dependency_; }
  QPushButton *ViewButton() const { return view_; }
  QTreeWidget *List() const { return list_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void Choose(int choice);
  QStringList files_;
  int choice_ = kNone;
  QTreeWidget *list_;
  QPushButton *compare_, *dependency_, *view_;
};

// "New": the kinds of document; OK opens a new document of the selected
// kind through OPEN (0 group, 1 dependency, 2 compare, 3 source); with no
// row selected it closes and opens nothing.
class CFileNewDlg : public kx::docview::CDialogBase {
 public:
  CFileNewDlg(std::function<void(int row)> open, QWidget *parent = nullptr);
  QTreeWidget *List() const { return list_; }
  void accept() override;

 private:
  std::function<void(int)> open_;
  QTreeWidget *list_;
};

// File Open with the "Open in" box: "Auto", "MIB Group", "MIB Dependancy",
// "MIB Source", "MIB Compare Session".
class CAtlasFileDlg : public kx::docview::CDialogBase {
 public:
  CAtlasFileDlg(const QString &folder, const QString &filter, QWidget *parent = nullptr);
  QString SelectedFile() const { return file_; }
  // The "Open in" index chosen when the file was accepted; -1 before.
  int OpenIn() const { return openIn_; }
  QComboBox *OpenInBox() const { return openInBox_; }
  QFileDialog *Files() const { return files_; }

 private:
  void MakeFilePart(const QString &folder);

  QString filter_;
  QFileDialog *files_ = nullptr;
  QComboBox *openInBox_;
  QString file_;
  int openIn_ = -1;
};

// "Go To": a line number; a text that is no whole number keeps it open.
class CGotoLineDlg : public kx::docview::CDialogBase {
 public:
  explicit CGotoLineDlg(QWidget *parent = nullptr);
  int line = 0;
  QLineEdit *Edit() const { return edit_; }
  void accept() override;

 private:
  QLineEdit *edit_;
};

class CAboutDlg : public kx::docview::CDialogBase {
 public:
  explicit CAboutDlg(QWidget *parent = nullptr);
};

}  // namespace atlas
