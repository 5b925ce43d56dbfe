// What the report wizards' pages share: the program's services they use
// (settings, registered modules, choosers and questions that tests answer),
// the pages' base with its flow by dialog number, and the folder routines.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "atlasreports/DocWizardTemplate.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/PropertySheet.h"

namespace kx::docview {
class Profile;
}

namespace atlas {

// A row of the main window's module list.
struct ReportWizardModuleRow {
  std::string name;
  std::string databasePath;  // empty: the module has no compiled database
};

struct ReportWizardContext : OptionalProfile {
  // Where folders start when no stored one exists, in place of the
  // program's own folder; empty: the user's start folder (UserStartFolder).
  QString defaultFolder;
  // The main window's module list, or nothing when it has none.
  std::optional<std::vector<ReportWizardModuleRow>> moduleList;
  // Files to add (start folder); empty: cancelled.
  std::function<QStringList(QWidget *, const QString &)> chooseFiles;
  // A folder (title, start folder); empty: cancelled.
  std::function<QString(QWidget *, const QString &, const QString &)> chooseFolder;
  // A message box (text, MB_ style); the button's id.
  std::function<int(QWidget *, const QString &, unsigned)> message;
  // The preset-name dialog; the typed name or nothing.
  std::function<std::optional<QString>(QWidget *, const QString &)> askSchemeName;

  // The stored folder when it names an existing folder, else the default
  // folder.
  QString StartFolder(const TextSetting &setting) const;
  int Message(QWidget *parent, const QString &text, unsigned style) const;
};

// The pages' base: the template, the caption as the sheet's title, the
// system dialog fonts, and moves to pages by their dialog numbers.
class CDocWizardPage : public kx::docview::PropertyPage {
 public:
  CDocWizardPage(int dialogId, const QString &caption, ReportWizardContext &context, QWidget *parent);
  int DialogId() const { return dialogId_; }
  bool OnSetActive() override;

  CDocWizardTemplate *m_pTemplate = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  // Runs once, when the page is first activated or shown.
  virtual void OnInitDialog() {}
  void EnsureInitialised();
  void SetButtons(unsigned flags);
  // The sheet index of the page of dialog DIALOG, or kStay without it.
  int GoTo(int dialog) const;
  int Message(const QString &text, unsigned style);

  ReportWizardContext &context_;
  QFont font_;
  bool fontsWanted_ = true;
  bool initialised_ = false;

 private:
  int dialogId_;
};

// Creates PATH with its missing parents: 1 when every creation tried
// succeeded and PATH is a folder; 0 otherwise, with last error 80 when PATH
// names a file.
int CreateFolderTree(const std::string &path);

// The folder check of the location pages: true to go on. FILEMESSAGE is the
// page's text for a location that is a file.
bool CheckReportFolder(ReportWizardContext &context, QWidget *parent, const QString &folder,
                       const QString &fileMessage);

}  // namespace atlas
