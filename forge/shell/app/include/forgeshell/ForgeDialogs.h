// The File New dialog and the About box.
#pragma once

#include "kxdocview/DialogBase.h"

class QCheckBox;
class QListWidget;
class QSpinBox;

namespace kx::docview {
class Application;
}

namespace forge::shell {

class ForgeDocument;

class CFileNewDlg : public kx::docview::CDialogBase {
 public:
  // Documents are made through the application's Forge template.
  explicit CFileNewDlg(kx::docview::Application &app, QWidget *parent = nullptr);
  QListWidget *List() const { return list_; }
  // The document made by OK (null when none).
  ForgeDocument *Created() const { return created_; }
  void accept() override;

 private:
  kx::docview::Application &app_;
  QListWidget *list_;
  ForgeDocument *created_ = nullptr;
};

class CAboutDlg : public kx::docview::CDialogBase {
 public:
  explicit CAboutDlg(QWidget *parent = nullptr);
};

}  // namespace forge::shell
