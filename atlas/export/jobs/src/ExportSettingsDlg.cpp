// The export settings dialog.
#include "atlasjobs/ExportSettingsDlg.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "atlascommon/ExportFiles.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "kxui/FolderDialog.h"
#include "platform/folders.h"

namespace atlas {

namespace {

// True for an existing directory only: an empty path, a plain file or a missing path fails.
// StoredLocation and accept share this test, so a folder that accept takes is still good on the
// next opening unless it has vanished since.
bool IsFolder(const QString &path) {
  return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

// Gives the profile entry and the title together, so that the two cannot drift apart for a kind.
// Kind 1 has no case of its own and shares the default with unknown numbers: 1, 7 and -1 all give
// XML.
ExportSettingsKind ExportSettingsKindOf(int kind) {
  switch (kind) {
    case 0:
      return {settings::kMosyExportPath, "Export to MOSY"};
    case 2:
      return {settings::kTxtExportPath, "Export to TXT"};
    case 3:
      return {settings::kXmlSchemaExportPath, "Export to XML Schema"};
    case 4:
      return {settings::kCustomReportExportPath, "Export to Custom Report"};
    case 5:
      return {settings::kYangExportPath, "Export to YANG"};
    case 6:
      return {settings::kMibTreeExportPath, "Export to MIB Tree"};
    default:
      return {settings::kXmlExportPath, "Export to XML"};
  }
}

// The fallback folder is settled here, before StoredLocation is first called below; an empty
// argument is replaced by UserStartFolder().
CExportSettingsDlg::CExportSettingsDlg(int kind, kx::docview::Profile &profile, QWidget *parent,
                                       const QString &defaultFolder)
    : kx::docview::CDialogBase(parent),
      kind_(kind),
      profile_(profile),
      defaultFolder_(defaultFolder.isEmpty() ? QString::fromStdString(UserStartFolder()) : defaultFolder) {
  setObjectName(QStringLiteral("CExportSettingsDlg"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto *layout = new QGridLayout(this);
  auto *label = new QLabel(QStringLiteral("Location:"), this);
  location_ = new QLineEdit(this);
  location_->setObjectName(QStringLiteral("Location"));
  location_->setMinimumWidth(300);
  label->setBuddy(location_);
  browse_ = new QPushButton(QStringLiteral("..."), this);
  browse_->setObjectName(QStringLiteral("Browse"));
  browse_->setFixedWidth(32);
  prompt_ = new QCheckBox(QStringLiteral("&Prompt before save"), this);
  prompt_->setObjectName(QStringLiteral("Prompt"));
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok->setDefault(true);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(location_, 1, 0);
  layout->addWidget(browse_, 1, 1);
  layout->addWidget(prompt_, 2, 0, 1, 2);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons, 3, 0, 1, 2);
  connect(browse_, &QPushButton::clicked, this, &CExportSettingsDlg::OnBrowse);
  // OK goes to the accept override with its folder check, while Cancel goes straight to reject and
  // so writes no setting.
  connect(ok, &QPushButton::clicked, this, &CExportSettingsDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // What the profile holds, a vanished folder giving way to the program's.
  setWindowTitle(QString::fromLatin1(ExportSettingsKindOf(kind_).title));
  location_->setText(StoredLocation());
  // The prompt entry does not depend on kind_, so one choice holds for every export kind.
  prompt_->setChecked(ReadSetting(profile_, settings::kPromptForFileName) != 0);
}

// Reads the profile anew on each call, so a folder kept by OnBrowse is the starting point of the
// next browse.
QString CExportSettingsDlg::StoredLocation() const {
  const QString stored = ReadSetting(profile_, ExportSettingsKindOf(kind_).folder);
  return IsFolder(stored) ? stored : defaultFolder_;
}

// Starts from the stored folder, not from text typed into the field, which may not be a folder at
// all.
void CExportSettingsDlg::OnBrowse() {
  kx::ui::CFolderDialog browser(
      QStringLiteral("Select Location"), StoredLocation(), this,
      kx::ui::CFolderDialog::kFileSystemOnly | kx::ui::CFolderDialog::kNewDialogStyle);
  // Any other end leaves both the field and the profile as they were.
  if (browser.DoModal() != kx::ui::CFolderDialog::kChosen) return;
  location_->setText(browser.Folder());
  // Kept at once, whatever the dialog's end.
  (void)WriteSetting(profile_, ExportSettingsKindOf(kind_).folder, browser.Folder());
}

// The check comes before any write. On a bad folder the base accept is not reached, so the dialog
// stays open with the typed text, and location, prompt and the profile keep their values.
void CExportSettingsDlg::accept() {
  const QString text = location_->text();
  if (!IsFolder(text)) {
    kx::qt::MessageBox(this, QStringLiteral("Invalid location specified!"), windowTitle(), kx::qt::MB_OK);
    return;
  }
  location = text;
  prompt = prompt_->isChecked();
  (void)WriteSetting(profile_, ExportSettingsKindOf(kind_).folder, location);
  (void)WriteSetting(profile_, settings::kPromptForFileName, prompt ? 1 : 0);
  // Called last, so the public results and the profile are already set when the dialog closes.
  CDialogBase::accept();
}

}  // namespace atlas
