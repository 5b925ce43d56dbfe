// The support dialog ("Support Information"): the report in a read-only
// console-font text, with Copy, Select All, Save... and E-Mail....
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "appdialogs/SupportMail.h"
#include "appdialogs/SupportReport.h"

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class TKxSizeGripPanel;
class TPreferencesDlg;
namespace kx::qt {
class ImageList;
}

// What the dialog takes from the rest of the program; defaults probe this
// machine and use the desktop.
struct TSupportDialogSeams {
  // The facts of the report (display and image scaling are added by the dialog).
  std::function<TSupportFacts()> facts;
  // The main window's time-zone information read at start-up.
  std::function<std::optional<TTimeZoneFacts>()> startupTimeZone;
  // The main window's image list for the Save and E-Mail pictures (17, 33).
  const kx::qt::ImageList *images = nullptr;
  TMailLauncher mail;
  // The error box of a failed mail.
  std::function<void(const std::string &text)> showError;
  // The folder of the report files (the temporary folder by default).
  std::string tempFolder;
};

class TFormSupport : public QDialog {
 public:
  TFormSupport(QWidget *owner, const TAboutTexts &about, TPreferencesDlg *settings,
               TSupportDialogSeams seams = {});

  [[nodiscard]] const TSupportReport &Report() const { return report_; }
  void ActionFileSaveExecute();
  // Returns the mail result; the file it wrote is removed when the program ends.
  int ActionFileEmailExecute();
  [[nodiscard]] const std::string &LastMailFile() const { return lastMailFile_; }

  QPlainTextEdit *MemoSupport = nullptr;
  TKxSizeGripPanel *PanelPodloga = nullptr;
  QPushButton *BitBtnFileEmail = nullptr;
  QPushButton *BitBtnFileSave = nullptr;
  QPushButton *ButtonClose = nullptr;
  QAction *ActionCopy = nullptr;
  QAction *ActionSelectAll = nullptr;
  QAction *ActionSelectAllAndCopy = nullptr;
  QAction *ActionFileSave = nullptr;
  QAction *ActionFileEmail = nullptr;
  QMenu *PopupMenuSupport = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

 private:
  void BuildReport();
  void AddDisplayFacts(TSupportFacts &facts) const;

  TAboutTexts about_;
  TPreferencesDlg *settings_;
  TSupportDialogSeams seams_;
  TSupportReport report_;
  std::string lastMailFile_;
};

// The Help menu's "Support...".
void ShowSupportDialog(QWidget *mainWindow, const TAboutTexts &about, TPreferencesDlg *settings,
                       TSupportDialogSeams seams = {});
