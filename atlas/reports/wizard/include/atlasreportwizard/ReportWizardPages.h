// The report wizards' pages but the node-property page: welcome, module
// selection, formats, HTML report contents, file location, finish, and the
// HTML-report-only wizard's file location.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "atlasreportwizard/ReportWizardPage.h"

// The widgets appear here only as pointers, so these declarations are enough. Code that calls into
// a widget returned by an accessor has to include that widget's own header.
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kx::ui {
// Declared inside its own namespace; a declaration within atlas would name a different class.
class CStaticInfo;
}

namespace atlas {

// "Report Wizard - Welcome" (dialog 177).
class CDocWWelcomeDlg : public CDocWizardPage {
 public:
  // The base keeps CONTEXT by reference, here as in the other pages, so it must outlive the page.
  explicit CDocWWelcomeDlg(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  kx::ui::CStaticInfo *Heading() const { return heading_; }

 private:
  kx::ui::CStaticInfo *heading_;
};

// "Report Wizard - MIB Module Selection" (dialog 169).
class CDocWStep0Dlg : public CDocWizardPage {
 public:
  explicit CDocWStep0Dlg(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  // The result is a place in the sheet or kStay, which the base's GoTo works out from a dialog
  // number. This page overrides no OnWizardBack, so going back is left to the base class; the
  // later pages override it themselves.
  int OnWizardNext() override;

  int32_t FillModuleLists();
  int32_t FindPreselected(const std::string &name) const;
  void OnAdd();
  void OnRemove();
  // The context's chooseFiles reports a cancelled choice as an empty list.
  void OnAddFile();

  int32_t m_bAllModules = 0;
  // Not owned: the names must stay alive and in place while the page uses them. A name starting
  // with "SmiFile:" stands for a database file instead of a registered module.
  const std::vector<std::string> *m_pPreselection = nullptr;

  QListWidget *Registered() const { return registered_; }
  QListWidget *Selected() const { return selected_; }
  QPushButton *Button(int id) const;

 protected:
  // Called once, on first activation or showing, whereas OnSetActive belongs to each activation.
  // Work that must follow changes made on other pages therefore does not belong here.
  void OnInitDialog() override;

 private:
  QListWidget *registered_, *selected_;
  QPushButton *add_, *remove_, *addFile_;
};

// "Report Wizard - Reports" (dialog 188).
class CDocWizardModeDlg : public CDocWizardPage {
 public:
  explicit CDocWizardModeDlg(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;

  // The handlers and the accessors below are public, so a caller can set the controls and run a
  // handler without sending mouse or key events.
  void OnAllFormats();
  void OnChosenFormats();
  void OnFormatSelChange();
  int32_t ReadFormatChecks();

  QRadioButton *AllFormats() const { return all_; }
  QRadioButton *ChosenFormats() const { return chosen_; }
  QListWidget *Formats() const { return formats_; }
  QLabel *Description() const { return description_; }

 protected:
  void OnInitDialog() override;

 private:
  QRadioButton *all_, *chosen_;
  QListWidget *formats_;
  QLabel *description_;
};

// "Report Wizard - HTML Report Contents Selection" (dialog 170).
class CDocWStep1Dlg : public CDocWizardPage {
 public:
  explicit CDocWStep1Dlg(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnContentSelChange();

  QListWidget *Contents() const { return contents_; }
  QLabel *Description() const { return description_; }

 protected:
  void OnInitDialog() override;

 private:
  QListWidget *contents_;
  QLabel *description_;
};

// "Report Wizard - File Location" (dialog 172).
class CDocWStep3Dlg : public CDocWizardPage {
 public:
  // There is no OnInitDialog override in this class, so the base's empty one runs and one-time
  // set-up has no hook of its own here.
  explicit CDocWStep3Dlg(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  void OnBrowse();

  QLineEdit *Folder() const { return folder_; }
  QLineEdit *Title() const { return title_; }
  QPushButton *BrowseButton() const { return browse_; }

 private:
  QLineEdit *folder_, *title_;
  QPushButton *browse_;
};

// "Report Wizard - Finish" (dialog 175).
class CDocWFinish : public CDocWizardPage {
 public:
  explicit CDocWFinish(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  // Returns a bool where OnWizardNext returns an int, since finishing has no next page to name.
  bool OnWizardFinish() override;
  int OnWizardBack() override;

  void BuildSummary();
  // Static like the other formatters and Summary: the text depends on T alone, which is only read,
  // so it can be produced and checked without creating a page.
  static void FormatReportTypes(const CDocWizardTemplate &t, std::string &out);
  static void FormatReportContents(const CDocWizardTemplate &t, std::string &out);
  static void FormatNodeProperties(const CDocWizardTemplate &t, std::string &out);
  // The whole summary of T.
  static std::string Summary(const CDocWizardTemplate &t);
  void OnScrollSummaryTop();

  QPlainTextEdit *SummaryBox() const { return summary_; }
  QCheckBox *ShowIndex() const { return showIndex_; }

 private:
  QPlainTextEdit *summary_;
  QCheckBox *showIndex_;
};

// "Report Wizard - File Location" of the HTML-report-only wizard (dialog 191).
class CDocWHTMLRepFilesLocationDlg : public CDocWizardPage {
 public:
  // Unlike the report wizard's location page, this one ends its wizard: it overrides
  // OnWizardFinish in place of OnWizardNext, and it has a folder field but no title field.
  explicit CDocWHTMLRepFilesLocationDlg(ReportWizardContext &context, QWidget *parent = nullptr);
  bool OnSetActive() override;
  bool OnWizardFinish() override;
  int OnWizardBack() override;
  void OnBrowse();

  QLineEdit *Folder() const { return folder_; }
  QPushButton *BrowseButton() const { return browse_; }

 protected:
  void OnInitDialog() override;

 private:
  QLineEdit *folder_;
  QPushButton *browse_;
};

// The folder browsers of the location pages: 1 with FOLDER set when a
// folder was chosen (and stored at once), else 0.
int32_t BrowseReportFolder(ReportWizardContext &context, QWidget *parent, QString &folder);
// Takes the same arguments and gives the same results as BrowseReportFolder. Callers should rely
// on FOLDER as a new choice only after a result of 1.
int32_t BrowseHtmlReportFolder(ReportWizardContext &context, QWidget *parent, QString &folder);

}  // namespace atlas
