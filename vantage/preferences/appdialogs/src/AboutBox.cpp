// The About box: identity texts and the update checks' windows.
#include "appdialogs/AboutBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "appdialogs/FormTimeProgress.h"
#include "common/ShellFolders.h"
#include "kxqt/TaskDialog.h"
#include "preferences/PreferencesDlg.h"

TAboutBox::TAboutBox(QWidget *mainWindow, TPreferencesDlg &settings, TAboutBoxSeams seams)
    : QWidget(mainWindow, Qt::Window), texts_(BuildAboutTexts(seams.probes)), seams_(std::move(seams)) {
  setObjectName("TAboutBox");
  setWindowTitle(QString::fromStdString(texts_.caption));
  // Disabled until the main window has found the help file; no hint.
  help_ = new QPushButton(QStringLiteral("&Help"), this);
  help_->setObjectName(QStringLiteral("HelpButton"));
  help_->setEnabled(false);
  const TMakerTexts &maker = MakerTexts();
  checker_ = std::make_unique<TCheckForUpdates>(
      settings, static_cast<ICheckForUpdatesUi &>(*this),
      TUpdateCheckTexts{texts_.LabelAppName, maker.supportAddress, maker.webSiteName}, seams_.version,
      seams_.call);
}

TAboutBox::~TAboutBox() {
  checker_.reset();  // no worker posts to this window after this
  progress_.reset();
}

void TAboutBox::ShowProgress(const std::string &message, const std::string &title) {
  ownerShownAtStart_ = parentWidget() && parentWidget()->isVisible();
  progress_ = std::make_unique<TFormTimeProgressDlg>(parentWidget() ? parentWidget() : this);
  progress_->show();
  progress_->repaint();
  progress_->SetCaption(QString::fromStdString(message));
  progress_->SetTitle(QString::fromStdString(title));
  if (seams_.progressShown) seams_.progressShown(progress_.get());
}

bool TAboutBox::ProgressCancelled() {
  // The program's window closed while the check ran (the user exited):
  // the check ends as cancelled, its answer dropped with the program.
  if (ownerShownAtStart_ && !(parentWidget() && parentWidget()->isVisible())) return true;
  return progress_ && progress_->ModalResult() == TTimeProgressModel::kModalCancel;
}

void TAboutBox::CloseProgress() {
  if (progress_) progress_->close();
  progress_.reset();
}

void TAboutBox::ProcessMessages() {
  QApplication::processEvents();
}

namespace {

kx::qt::TaskDialogSpec MessageSpec(const TUpdateMessage &m, unsigned buttons) {
  kx::qt::TaskDialogSpec spec;
  spec.title = QString::fromStdString(m.caption);
  spec.mainInstruction = QString::fromStdString(m.instruction);
  spec.content = QString::fromStdString(m.content);
  spec.icon = m.icon == TUpdateMessageIcon::Error ? kx::qt::TaskIcon::Error : kx::qt::TaskIcon::Information;
  spec.commonButtons = buttons;
  return spec;
}

}  // namespace

void TAboutBox::ShowMessage(const TUpdateMessage &message) {
  if (seams_.showMessage) {
    seams_.showMessage(message);
    return;
  }
  if (message.taskDialog) {
    kx::qt::TaskDialog dialog(MessageSpec(message, kx::qt::TaskButtonOk), parentWidget());
    (void)dialog.exec();
    return;
  }
  QMessageBox box(
      message.icon == TUpdateMessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
      QApplication::applicationDisplayName(), QString::fromStdString(message.content), QMessageBox::Ok,
      parentWidget());
  (void)box.exec();
}

bool TAboutBox::AskDownload(const TUpdateMessage &question) {
  if (seams_.askDownload) return seams_.askDownload(question);
  if (question.taskDialog) {
    kx::qt::TaskDialog dialog(MessageSpec(question, kx::qt::TaskButtonYes | kx::qt::TaskButtonNo),
                              parentWidget());
    return dialog.exec() == kx::qt::IDYES;
  }
  return QMessageBox::information(parentWidget(), QApplication::applicationDisplayName(),
                                  QString::fromStdString(question.content),
                                  QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TAboutBox::OpenLink(const std::string &url) {
  if (seams_.openLink) {
    seams_.openLink(url);
    return;
  }
  // The viewer of web pages, or the box naming the address to visit when
  // there is none.
  (void)OpenWithDefaultViewer(".htm", url, false);
}

void TAboutBox::PostResult(TCheckResultMessage message) {
  // Runs on the worker: the call is queued to this window's thread; no
  // worker posts once the checker, which goes before this window, is gone.
  QMetaObject::invokeMethod(
      this,
      [this, message = std::move(message)]() mutable {
        checker_->OnCheckForUpdatesThreadNotify(std::move(message));
      },
      Qt::QueuedConnection);
}
