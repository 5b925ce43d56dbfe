// The export settings dialog: the folder one kind of export writes into and
// whether each file name is asked for, kept in the "Settings" section of
// Atlas's profile.
#pragma once

#include <QDialog>
#include <QString>

#include "atlassettings/AtlasSettings.h"
#include "kxdocview/DialogBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace kx::docview {
class Profile;
}

namespace atlas {

// The profile key of a kind's folder and the dialog's title for it.
struct ExportSettingsKind {
  TextSetting folder;
  const char *title;
};
ExportSettingsKind ExportSettingsKindOf(int kind);

class CExportSettingsDlg : public kx::docview::CDialogBase {
 public:
  // DEFAULTFOLDER stands in for an empty or vanished location (empty: the
  // user's start folder, UserStartFolder).
  CExportSettingsDlg(int kind, kx::docview::Profile &profile, QWidget *parent = nullptr,
                     const QString &defaultFolder = {});

  // The caller's result after OK.
  QString location;
  bool prompt = false;

  // "...": browses from the stored folder and stores the one chosen at once.
  void OnBrowse();
  void accept() override;

  QLineEdit *LocationEdit() const { return location_; }
  QCheckBox *PromptBox() const { return prompt_; }
  QPushButton *BrowseButton() const { return browse_; }

 private:
  QString StoredLocation() const;

  int kind_;
  kx::docview::Profile &profile_;
  QString defaultFolder_;
  QLineEdit *location_;
  QCheckBox *prompt_;
  QPushButton *browse_;
};

}  // namespace atlas
