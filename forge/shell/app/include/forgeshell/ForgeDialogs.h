// The File New dialog and the About box.
#pragma once

#include <QDialog>

class QListWidget;

namespace forge::shell {

class ForgeDocument;

class CFileNewDlg : public QDialog {
 public:
  explicit CFileNewDlg(QWidget *parent = nullptr);
  QListWidget *List() const { return list_; }
  // The document made by OK (null when none).
  ForgeDocument *Created() const { return created_; }
  void accept() override;

 private:
  QListWidget *list_;
  ForgeDocument *created_ = nullptr;
};

class CAboutDlg : public QDialog {
 public:
  explicit CAboutDlg(QWidget *parent = nullptr);
};

}  // namespace forge::shell
