// The folder browser of every "select folder" prompt: a modal dialog that
// opens on a start folder and hands back the folder chosen.
#pragma once

#include <QString>
#include <memory>

#include "kxui/Export.h"

class QFileDialog;
class QWidget;

namespace kx::ui {

class KXUI_API CFolderDialog {
 public:
  // Browse flags the callers pass.
  static constexpr unsigned kFileSystemOnly = 0x01;
  static constexpr unsigned kStatusText = 0x04;
  static constexpr unsigned kNewDialogStyle = 0x40;
  static constexpr unsigned kNoNewFolderButton = 0x200;

  // Results of DoModal.
  static constexpr int kChosen = 1;
  static constexpr int kNoFileSystemPath = 2;
  static constexpr int kCancelled = -1;

  CFolderDialog(const QString &title, const QString &startFolder, QWidget *owner, unsigned flags);
  ~CFolderDialog();
  CFolderDialog(const CFolderDialog &) = delete;
  CFolderDialog &operator=(const CFolderDialog &) = delete;

  // The browser as DoModal shows it (opened on the start folder).
  [[nodiscard]] std::unique_ptr<QFileDialog> MakeBrowser() const;
  // Runs the browser: kChosen with the folder in Folder(), kCancelled when
  // it was cancelled, kNoFileSystemPath for a choice that is no folder.
  int DoModal();
  [[nodiscard]] const QString &Folder() const { return folder_; }
  [[nodiscard]] const QString &Title() const { return title_; }
  [[nodiscard]] unsigned Flags() const { return flags_; }
  // The browser while DoModal runs (tests drive it), else null.
  [[nodiscard]] QFileDialog *Browser() const { return browser_; }

 private:
  QString title_, startFolder_, folder_;
  QWidget *owner_;
  unsigned flags_;
  QFileDialog *browser_ = nullptr;
};

}  // namespace kx::ui
