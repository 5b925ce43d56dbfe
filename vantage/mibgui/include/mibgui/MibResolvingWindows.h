// The windows of the resolver of unloaded MIB modules on Qt: the prompt
// (TNotifyMessageDlg), the progress window (TSearchDlg) and the message
// pump between modules; and the error box the value helpers show.
#pragma once

#include <functional>
#include <memory>

#include "common/UnloadedMibResolving.h"
#include "common/VantageServices.h"

class QDialog;
class TSearchDlg;

class TQtMibResolvingUi : public IMibResolvingUi {
 public:
  TQtMibResolvingUi();
  ~TQtMibResolvingUi() override;

  int ShowPrompt(QWidget *owner, const std::string &title, const std::string &message,
                 bool *promptBeforeSearching) override;
  void ShowProgress(QWidget *owner, const std::string &caption, int maxIndex) override;
  void SetProgress(int index) override;
  void SetProgressCaption(const std::string &caption) override;
  void CloseProgress() override;
  void ProcessMessages() override;

  // The progress window while a search runs (null otherwise).
  TSearchDlg *Progress() const { return progress_.get(); }

  // How the prompt is shown modally: the owner window's own way when set.
  std::function<int(QDialog &)> runModal;

 private:
  std::unique_ptr<TSearchDlg> progress_;
};

// The main-window services whose error box is a task dialog with an OK button.
class TQtMainWindowServices : public IMainWindowServices {
 public:
  void ShowError(const std::string &text) const override;
};
