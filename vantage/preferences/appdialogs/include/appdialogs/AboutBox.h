// The About box: a window that is never shown, created once at start-up,
// that holds the program's identity texts and runs the update checks (their
// result reaches it as a queued call, the counterpart of message 1359).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "appdialogs/AboutIdentity.h"
#include "appdialogs/CheckForUpdates.h"

class QPushButton;
class TFormTimeProgressDlg;
class TPreferencesDlg;

// What the About box takes from outside; every member has a working default.
struct TAboutBoxSeams {
  TIdentityProbes probes = SystemIdentityProbes();
  TProgramVersionReader version = ReadProgramVersion;
  TUpdateCheckCall call = HeraldUpdateCheckCall();
  // Messages and the question of the update check (task dialogs by default).
  std::function<void(const TUpdateMessage &)> showMessage;
  std::function<bool(const TUpdateMessage &)> askDownload;
  // Opens an offered page (QDesktopServices by default).
  std::function<void(const std::string &url)> openLink;
  // Called once the progress dialog is on the screen.
  std::function<void(TFormTimeProgressDlg *)> progressShown;
};

class TAboutBox : public QWidget, private ICheckForUpdatesUi {
 public:
  TAboutBox(QWidget *mainWindow, TPreferencesDlg &settings, TAboutBoxSeams seams = {});
  ~TAboutBox() override;

  [[nodiscard]] const TAboutTexts &Texts() const { return texts_; }
  // The main window sets "About " + name and edition at the end of start-up.
  void SetCaption(const std::string &caption) { texts_.caption = caption; }
  // The Help button: the main window enables it while the help file exists.
  [[nodiscard]] QPushButton *HelpButton() const { return help_; }

  // The Help menu's "&Check for Updates" and the start-up timer's check.
  int CheckForUpdates() { return checker_->CheckForUpdates(); }
  int CheckForUpdatesSilent() { return checker_->CheckForUpdatesSilent(); }
  [[nodiscard]] TCheckForUpdates &Checker() { return *checker_; }

 private:
  void ShowProgress(const std::string &message, const std::string &title) override;
  bool ProgressCancelled() override;
  void CloseProgress() override;
  void ProcessMessages() override;
  void ShowMessage(const TUpdateMessage &message) override;
  bool AskDownload(const TUpdateMessage &question) override;
  void OpenLink(const std::string &url) override;
  void PostResult(TCheckResultMessage message) override;

  TAboutTexts texts_;
  TAboutBoxSeams seams_;
  std::unique_ptr<TFormTimeProgressDlg> progress_;
  bool ownerShownAtStart_ = false;
  std::unique_ptr<TCheckForUpdates> checker_;
  QPushButton *help_ = nullptr;
};
