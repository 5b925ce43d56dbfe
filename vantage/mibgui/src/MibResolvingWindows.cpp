// The resolver's prompt, progress window and message pump on Qt.
#include "mibgui/MibResolvingWindows.h"

#include <QApplication>

#include "mibgui/NotifyMessageDlg.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Puts the resolver's prompt and progress on screen through Qt. A prompt is built, run and
// destroyed within one call, while the progress window lives in progress_ from ShowProgress to
// CloseProgress; the setters do nothing while it is null. Text comes in as UTF-8.
QString Text(const std::string &text) {
  return QString::fromStdString(text);
}

}  // namespace

// Both are defined here because the header only forward-declares TSearchDlg, and unique_ptr needs
// the complete type to delete it.
TQtMibResolvingUi::TQtMibResolvingUi() = default;
TQtMibResolvingUi::~TQtMibResolvingUi() = default;

int TQtMibResolvingUi::ShowPrompt(QWidget *owner, const std::string &title, const std::string &message,
                                  bool *promptBeforeSearching) {
  TNotifyMessageDlg prompt;
  prompt.SetTitle(Text(title));
  prompt.SetCaption(Text(message));
  prompt.SetBitmap("REGISTERED_MIB_LOOKUP");
  // The pointer must not be null: it is read here and written back whichever button closes the
  // prompt.
  prompt.CheckBoxChecked = *promptBeforeSearching;
  const int result = prompt.ShowModalWithParent(owner, runModal);
  *promptBeforeSearching = prompt.CheckBoxChecked;
  return result;
}

void TQtMibResolvingUi::ShowProgress(QWidget *owner, const std::string &caption, int maxIndex) {
  progress_ = std::make_unique<TSearchDlg>(owner);
  progress_->CenterOn(owner);
  progress_->nMaxModulesCount = maxIndex;
  progress_->SetCaption(Text(caption));
  progress_->show();
  progress_->repaint();
}

void TQtMibResolvingUi::SetProgress(int index) {
  if (progress_) progress_->SetProgress(index);
}

void TQtMibResolvingUi::SetProgressCaption(const std::string &caption) {
  if (progress_) progress_->SetCaption(Text(caption));
}

void TQtMibResolvingUi::CloseProgress() {
  if (!progress_) return;
  progress_->hide();
  progress_.reset();
}

void TQtMibResolvingUi::ProcessMessages() {
  // Handlers for input and timers run inside this call, so state may have changed when it returns.
  QApplication::processEvents();
}

void TQtMainWindowServices::ShowError(const std::string &text) const {
  (void)ShowTaskMessage(Text(text), mtError, MsgButton(mbOK), 0, "", "");
}
