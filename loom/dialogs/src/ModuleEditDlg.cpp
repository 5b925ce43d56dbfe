// The module edit dialog.
#include "loomdialogs/ModuleEditDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/Compile.h"
#include "loomdialogs/FileFilters.h"

namespace loom {

// Builds and connects the controls but puts no values in them. The caller sets identity, aliased,
// aliasTarget and sourcePath after construction, and InitDialog copies them into the controls at
// the first show. Controls without a member of their own, such as 1034 and 1068, are found again
// by number through FindControl, so the numbers here and there must agree.
CModuleEditDlg::CModuleEditDlg(IDialogHost &host, int mode, QWidget *parent)
    : CLoomDialog(parent), host_(host), mode_(mode) {
  setObjectName(QStringLiteral("CModuleEditDlg"));
  setWindowTitle(QStringLiteral("Edit Module Properties"));
  auto *grid = new QGridLayout(this);
  identityEdit_ = Numbered(new QLineEdit(this), 1015);
  pathEdit_ = Numbered(new QLineEdit(this), 1016);
  aliasedBox_ = Numbered(new QCheckBox(QStringLiteral("&Aliased:"), this), 1001);
  aliasBox_ = Numbered(new QComboBox(this), 1074);
  // The user may type a target that is not in the list. With no completer and NoInsert the text
  // stays exactly as typed and is not added as an item.
  aliasBox_->setEditable(true);
  aliasBox_->setCompleter(nullptr);
  aliasBox_->setInsertPolicy(QComboBox::NoInsert);
  aliasBox_->setMinimumWidth(260);
  auto *identityLabel = new QLabel(QStringLiteral("&Module identity:"), this);
  identityLabel->setBuddy(identityEdit_);
  auto *pathLabel = new QLabel(QStringLiteral("Module source &path:"), this);
  pathLabel->setBuddy(pathEdit_);
  auto *browse = Numbered(new QPushButton(QStringLiteral("..."), this), 1034);
  browse->setFixedWidth(32);
  grid->addWidget(identityLabel, 0, 0);
  grid->addWidget(identityEdit_, 0, 1, 1, 2);
  grid->addWidget(pathLabel, 1, 0);
  grid->addWidget(pathEdit_, 1, 1);
  grid->addWidget(browse, 1, 2);
  grid->addWidget(aliasedBox_, 2, 0);
  grid->addWidget(aliasBox_, 2, 1, 1, 2);
  auto *buttons = new QHBoxLayout;
  auto *skip = Numbered(new QPushButton(QStringLiteral("S&kip"), this), 1068);
  auto *ok = Numbered(new QPushButton(QStringLiteral("OK"), this), kIdOk);
  auto *cancel = Numbered(new QPushButton(QStringLiteral("Cancel"), this), kIdCancel);
  ok->setDefault(true);
  buttons->addWidget(skip);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);

  // The clicked signal comes from the user and not from setChecked, so code that ticks the box has
  // to call ApplyAliasedState itself, as InitDialog does.
  connect(aliasedBox_, &QCheckBox::clicked, this, [this] { ApplyAliasedState(); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  // Skip ends the dialog with its own result code and leaves the public fields as they were, since
  // ControlsToFields runs in OnOK alone.
  connect(skip, &QPushButton::clicked, this, [this] { done(kIdSkip); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The controls are filled at the first show, late enough for the caller's field values to be in
// place. A later show keeps what the user has typed.
void CModuleEditDlg::setVisible(bool visible) {
  if (visible && !initialised_) InitDialog();
  CLoomDialog::setVisible(visible);
}

// Qt sends the Escape key and the window's close box here too, so disabling the Cancel button
// would not be enough to hold the dialog open.
void CModuleEditDlg::reject() {
  // The dialog waits for a running check to report.
  if (!check_.Running()) CLoomDialog::reject();
}

void CModuleEditDlg::InitDialog() {
  initialised_ = true;
  SetDialogFonts();
  aliasBox_->clear();
  aliasBox_->addItems(host_.ModuleListNames());
  identityEdit_->setText(identity);
  aliasedBox_->setChecked(aliased);
  // Must follow addItems: filling an empty editable combo box selects its first entry and puts
  // that name in the edit line, which would hide the alias target.
  aliasBox_->setEditText(aliasTarget);
  // In import mode the module name is given and cannot be edited, and the path starts empty
  // whatever the caller set. In the other mode the given path is shown and Skip is hidden.
  if (mode_ == kImportMode) {
    identityEdit_->setReadOnly(true);
    sourcePath.clear();
    pathEdit_->clear();
  } else {
    pathEdit_->setText(sourcePath);
    FindControl(this, 1068)->hide();
  }
  ApplyAliasedState();
}

// A module has either an alias or a source file, so one side is disabled while the other is in
// use. A disabled control keeps its text, which returns to use when the box is clicked again.
void CModuleEditDlg::ApplyAliasedState() {
  const bool on = aliasedBox_->isChecked();
  aliasBox_->setEnabled(on);
  pathEdit_->setEnabled(!on);
  FindControl(this, 1034)->setEnabled(!on);
}

// Disabled controls are read as well, so sourcePath and aliasTarget can both hold text afterwards.
// Readers must let aliased decide which of the two counts.
void CModuleEditDlg::ControlsToFields() {
  identity = identityEdit_->text();
  sourcePath = pathEdit_->text();
  aliased = aliasedBox_->isChecked();
  aliasTarget = aliasBox_->currentText();
}

void CModuleEditDlg::OnBrowse() {
  CBuild &build = host_.DialogBuild();
  QString start = host_.MibSourceFolder();
  // The start folder is the host's source folder, else the one stored at the last browse, else the
  // program folder. If the first is empty and the stored one has since been deleted, browsing
  // starts in the program folder.
  if (start.isEmpty() || !QFileInfo(start).isDir()) {
    const std::string stored = build.Profile().GetString(kSettingsSection, "Browse Import Path", "");
    start = !stored.empty() && QFileInfo(QString::fromStdString(stored)).isDir()
                ? QString::fromStdString(stored)
                : QString::fromStdString(build.Paths().programFolder);
  }
  kx::qt::FileDialogRequest request;
  request.filter = QString::fromLatin1(kSourceFilesFilter) + QString::fromLatin1(kAllFilesFilter) + "|";
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_PATHMUSTEXIST | kx::qt::OFN_ENABLESIZING;
  request.initialDir = start;
  if (mode_ == kImportMode) request.title = QStringLiteral("Import %1 module").arg(identityEdit_->text());
  const kx::qt::FileDialogResult result = RunFileDialog(this, request);
  if (!result.ok || result.files.isEmpty()) return;
  const QString chosen = QFileInfo(result.files.first()).absoluteFilePath();
  pathEdit_->setText(chosen);
  (void)build.Profile().WriteString(kSettingsSection, "Browse Import Path", FolderOf(chosen).toStdString());
}

// Returns nothing, so a handler can write "return Fail(...)" to show the message and leave with
// the dialog still open.
void CModuleEditDlg::Fail(const QString &text, const QString &caption) {
  kx::qt::MessageBox(this, text, caption, kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

void CModuleEditDlg::OnOK() {
  // Leaving before ControlsToFields keeps identity and sourcePath as they were when the running
  // check started; CheckFinished uses both.
  if (check_.Running()) return;
  ControlsToFields();
  if (identity.isEmpty()) return Fail(QStringLiteral("No module name specified"), QStringLiteral("Warning"));
  // Import needs a source or an alias target, whichever the box selects. In edit mode this test is
  // passed over, and an unaliased entry goes on to the check.
  if (mode_ == kImportMode && ((!aliased && sourcePath.isEmpty()) || (aliased && aliasTarget.isEmpty())))
    return Fail(QStringLiteral("Please specify source file or alias for module"), QStringLiteral("Warning"));
  // An alias has no file to scan, so it is accepted without a check.
  if (aliased) return accept();
  // A source is taken only when a check run finds the module in it; when
  // the compiler cannot run the dialog stays open.
  FindControl(this, kIdOk)->setEnabled(false);
  FindControl(this, kIdCancel)->setEnabled(false);
  if (!check_.Start(host_, *this, sourcePath.toStdString())) {
    FindControl(this, kIdOk)->setEnabled(true);
    FindControl(this, kIdCancel)->setEnabled(true);
    Fail(QStringLiteral("Unable to run compiler"), QStringLiteral("Error"));
  }
}

// Takes up the result of the check OnOK started. The buttons come back first, so every way out
// that leaves the dialog open leaves it usable. The shared pointer keeps the compile object alive
// while its module list is searched.
void CModuleEditDlg::CheckFinished(int finished) {
  FindControl(this, kIdOk)->setEnabled(true);
  FindControl(this, kIdCancel)->setEnabled(true);
  std::shared_ptr<CCompile> ended = check_.End(host_);
  if (!ended) return;
  // A check that did not run to its end (the compiler would not start,
  // failed or was stopped) says nothing about the file.
  if (!finished) return Fail(QStringLiteral("Unable to run compiler"), QStringLiteral("Error"));
  // The modules the check's scan found ("Found module").
  if (ended->FoundModules().FindByName(identity.toStdString())) return accept();
  // Both texts go into one arg call, so a path that itself contains "%2" is not taken for a
  // placeholder. The dialog stays open with the user's entries.
  Fail(QStringLiteral("File %1 does not contain information about module %2. Please specify correct one.")
           .arg(sourcePath, identity),
       QStringLiteral("Error"));
}

}  // namespace loom
