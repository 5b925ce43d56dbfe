// The folder browser on Qt's own (non-native) file dialog in folder mode.
#include "kxui/FolderDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace kx::ui {

CFolderDialog::CFolderDialog(const QString &title, const QString &startFolder, QWidget *owner, unsigned flags)
    : title_(title), startFolder_(startFolder), owner_(owner), flags_(flags) {}

CFolderDialog::~CFolderDialog() = default;

// Builds the dialog without running it. Qt's ReadOnly option is what takes away the creation of
// new folders.
std::unique_ptr<QFileDialog> CFolderDialog::MakeBrowser() const {
  auto browser = std::make_unique<QFileDialog>(owner_, title_);
  browser->setObjectName(QStringLiteral("CFolderDialog"));
  browser->setFileMode(QFileDialog::Directory);
  browser->setOption(QFileDialog::ShowDirsOnly, true);
  browser->setOption(QFileDialog::DontUseNativeDialog, true);
  browser->setOption(QFileDialog::ReadOnly, (flags_ & kNoNewFolderButton) != 0);
  // The start folder is selected (and so in view) when the browser opens.
  if (!startFolder_.isEmpty()) {
    const QFileInfo start(startFolder_);
    // For an existing folder absolutePath gives its parent, so the folder itself is an entry that
    // can be selected: /data/docs opens /data with docs marked. Anything else falls back to the
    // home folder.
    browser->setDirectory(start.isDir() ? start.absolutePath() : QDir::homePath());
    if (start.isDir()) browser->selectFile(start.absoluteFilePath());
  }
  return browser;
}

int CFolderDialog::DoModal() {
  std::unique_ptr<QFileDialog> made = MakeBrowser();
  QFileDialog &browser = *made;
  // Set just for the time exec runs, since the dialog is destroyed when this method returns.
  browser_ = &browser;
  const int answer = browser.exec();
  browser_ = nullptr;
  if (answer != QDialog::Accepted) return kCancelled;
  const QStringList chosen = browser.selectedFiles();
  // The stored folder is replaced after this test alone, so a cancelled or unusable choice leaves
  // the earlier one.
  if (chosen.isEmpty() || !QFileInfo(chosen.front()).isDir()) return kNoFileSystemPath;
  folder_ = QDir::toNativeSeparators(chosen.front());
  return kChosen;
}

}  // namespace kx::ui
