// The RFC extract wizard's own pages (Welcome, the RFC files, the
// destination, the extraction run), the folder-pattern dialog of the file
// page, and the sheet that holds them with the shell's naming page.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "atlasrfc/RfcExtractRun.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/PropertySheet.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace kx::docview {
class Profile;
}
namespace kx::ui {
class CStaticInfo;
}

namespace atlas {

// What the pages need of the program. The choosers and questions default to
// the system dialogs; tests put their own in place.
struct RfcWizardContext : OptionalProfile {
  // Where the choosers start when no stored folder exists, in place of the
  // program's own folder; empty: the user's start folder (UserStartFolder).
  QString defaultFolder;
  // Files to extract (start folder); empty: cancelled.
  std::function<QStringList(QWidget *, const QString &)> chooseFiles;
  // A folder (title, start folder); empty: cancelled.
  std::function<QString(QWidget *, const QString &, const QString &)> chooseFolder;
  // A message box (text, MB_ style); the button's id.
  std::function<int(QWidget *, const QString &, unsigned)> message;
  // The overwrite question; an OverwriteAnswer.
  std::function<int(QWidget *, const QString &)> askOverwrite;
  // Shows a folder in the desktop's file manager.
  std::function<void(const QString &)> openFolder;

  // A stored folder that still exists, else the default folder.
  QString StoredFolder(const TextSetting &setting) const;
  // An entry of a numbered list section (the folder scan's patterns).
  void StoreString(const char *section, const char *value, const QString &text) const;
  int Message(QWidget *parent, const QString &text, unsigned style) const;
};

// The pages' base: the system dialog fonts when first shown and the page's
// caption as the sheet's title while it is active.
class CRfcWizardPage : public kx::docview::PropertyPage {
 public:
  CRfcWizardPage(const QString &caption, RfcWizardContext &context, QWidget *parent);
  bool OnSetActive() override;

 protected:
  void showEvent(QShowEvent *event) override;
  void SetButtons(unsigned flags);
  RfcWizardContext &context_;
  QFont font_;
  bool fontsSet_ = false;
};

// Welcome (dialog 226).
class CRFCWizWelcomeDlg : public CRfcWizardPage {
 public:
  explicit CRFCWizWelcomeDlg(RfcWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  kx::ui::CStaticInfo *Title() const { return title_; }

 private:
  kx::ui::CStaticInfo *title_;
};

// "Select RFC File(s)" (dialog 227).
class CRFCWizStep0Dlg : public CRfcWizardPage {
 public:
  CRFCWizStep0Dlg(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate, QWidget *parent = nullptr);
  bool OnSetActive() override;
  int OnWizardNext() override;
  void OnAddFiles();
  void OnRemove();
  void OnAddFolder();
  // The folder dialog as OnAddFolder runs it (a test answers in its place).
  std::function<int(class CRfcWizardAddFolderDlg &)> runFolderDialog;

  QStringList Files() const;
  QTreeWidget *List() const { return list_; }
  QPushButton *AddFilesButton() const { return add_; }
  QPushButton *RemoveButton() const { return remove_; }
  QPushButton *AddFolderButton() const { return addFolder_; }

 private:
  void Append(const QString &path);
  CRFCWizardTemplate *template_;
  QTreeWidget *list_;
  QPushButton *add_, *remove_, *addFolder_;
};

// "Select folder" (dialog 233): a folder pattern with its history and the
// include-subfolders choice.
class CRfcWizardAddFolderDlg : public kx::docview::CDialogBase {
 public:
  static constexpr int kHistorySize = 10;
  explicit CRfcWizardAddFolderDlg(RfcWizardContext &context, QWidget *parent = nullptr);
  void OnBrowse();
  void accept() override;

  QString Pattern() const;
  bool IncludeSubfolders() const;
  QComboBox *PatternBox() const { return pattern_; }
  QCheckBox *SubfoldersCheck() const { return subfolders_; }
  QPushButton *BrowseButton() const { return browse_; }
  QPushButton *OkButton() const { return ok_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  RfcWizardContext &context_;
  QFont font_;
  QComboBox *pattern_;
  QCheckBox *subfolders_;
  QPushButton *browse_, *ok_, *cancel_;
};

// "Select MIB File Destination" (dialog 228).
class CRFCWizStep1Dlg : public CRfcWizardPage {
 public:
  CRFCWizStep1Dlg(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate, QWidget *parent = nullptr);
  bool OnSetActive() override;
  int OnWizardNext() override;
  void OnBrowse();
  QLineEdit *Destination() const { return destination_; }
  QPushButton *BrowseButton() const { return browse_; }

 private:
  CRFCWizardTemplate *template_;
  QLineEdit *destination_;
  QPushButton *browse_;
};

// "Extracting MIB Definitions" (dialog 230): the run starts once the page
// shows and takes one RFC file per event-loop turn.
class CRFCWizStep2Dlg : public CRfcWizardPage {
 public:
  CRFCWizStep2Dlg(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate, QWidget *parent = nullptr);
  ~CRFCWizStep2Dlg() override;
  bool OnSetActive() override;
  // Starts the run (0 without a template, else 1); it goes on from the event loop.
  int RunExtraction();
  void OnOpenFolder();
  bool Running() const { return running_; }
  bool Finished() const { return finished_; }

  QPlainTextEdit *Log() const { return log_; }
  QProgressBar *Progress() const { return progress_; }
  QLabel *Status() const { return status_; }
  QPushButton *OpenFolderButton() const { return openFolder_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void NextFile();
  void ShowRun();
  void Finish();
  CRFCWizardTemplate *template_;
  std::unique_ptr<CRfcExtractRun> run_;
  QPlainTextEdit *log_;
  QProgressBar *progress_;
  QLabel *status_;
  QPushButton *openFolder_;
  bool startPending_ = false;
  bool running_ = false;
  bool finished_ = false;
};

// The wizard: Welcome, the files, NAMINGPAGE (the shell's naming step, not
// owned), the destination and the run. The pages live as long as the sheet.
// While Cancel is disabled neither Escape nor the close box ends it.
class CRfcWizardSheet : public kx::docview::PropertySheet {
 public:
  CRfcWizardSheet(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate,
                  kx::docview::PropertyPage *namingPage, QWidget *parent = nullptr);
  ~CRfcWizardSheet() override;
  void reject() override;

  CRFCWizWelcomeDlg *Welcome() const { return welcome_.get(); }
  CRFCWizStep0Dlg *FilesPage() const { return files_.get(); }
  CRFCWizStep1Dlg *DestinationPage() const { return destination_.get(); }
  CRFCWizStep2Dlg *ExtractionPage() const { return extraction_.get(); }

 private:
  std::unique_ptr<CRFCWizWelcomeDlg> welcome_;
  std::unique_ptr<CRFCWizStep0Dlg> files_;
  std::unique_ptr<CRFCWizStep1Dlg> destination_;
  std::unique_ptr<CRFCWizStep2Dlg> extraction_;
};

// The destination page's checks: a name that can stand for a folder to
// create (absolute, no control character and none of < > * " | ?).
bool IsValidDestinationName(const QString &path);

}  // namespace atlas
