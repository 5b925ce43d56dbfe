// The properties, delete and compiled-modules dialogs.
#include "loomdialogs/ModuleDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/Compile.h"
#include "loomcompiling/CompileList.h"
#include "loomdialogs/FileFilters.h"
#include "roster/roster.h"
#include "vault/vault.h"
#include "kxqt/QtText.h"

namespace loom {

namespace {

using kx::qt::Q;

}  // namespace

// ---------------------------------------------------------------------------
// Properties

CModulePropertiesDlg::CModulePropertiesDlg(IDialogHost &host, bool pathsEditable, bool identityEditable,
                                           QWidget *parent)
    : CLoomDialog(parent), host_(host), pathsEditable_(pathsEditable), identityEditable_(identityEditable) {
  setObjectName(QStringLiteral("CModulePropertiesDlg"));
  setWindowTitle(QStringLiteral("Properties"));
  auto *grid = new QGridLayout(this);
  // The position in this table is also the index into edits_: 0 identity, 1 root OID, 2 source
  // path, 3 database path. The other methods use these indexes directly, so a new row belongs at
  // the end, and the loops' count of 4 and the button row's place have to follow.
  const struct {
    int id;
    const char *label;
    int browse;
  } rows[] = {{1030, "&Module identity:", 0},
              {1031, "Root &OID:", 0},
              {1032, "&Source path:", 1087},
              {1033, "&Database path:", 1086}};
  for (int i = 0; i < 4; ++i) {
    auto *label = new QLabel(QString::fromLatin1(rows[i].label), this);
    edits_[i] = Numbered(new QLineEdit(this), rows[i].id);
    edits_[i]->setMinimumWidth(320);
    label->setBuddy(edits_[i]);
    grid->addWidget(label, i, 0);
    grid->addWidget(edits_[i], i, 1);
    if (rows[i].browse) {
      auto *button = Numbered(new QPushButton(QStringLiteral("..."), this), rows[i].browse);
      button->setFixedWidth(32);
      grid->addWidget(button, i, 2);
      // The lambda takes a copied flag, because the table is a local of the constructor and is
      // gone when the button is clicked.
      const bool database = rows[i].browse == 1086;
      connect(button, &QPushButton::clicked, this, [this, database] { OnBrowse(database); });
    }
  }
  // The root OID is for display: OnOK does not read it back.
  edits_[1]->setReadOnly(true);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *ok = Numbered(new QPushButton(QStringLiteral("OK"), this), kIdOk);
  auto *cancel = Numbered(new QPushButton(QStringLiteral("Cancel"), this), kIdCancel);
  ok->setDefault(true);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 4, 0, 1, 3);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// The first show copies the public fields into the edits, so a caller has to fill them between
// construction and showing. A later show skips this and keeps what the edits then hold.
void CModulePropertiesDlg::setVisible(bool visible) {
  if (visible && !initialised_) {
    initialised_ = true;
    SetDialogFonts();
    const QString *texts[] = {&identity, &rootOid, &sourcePath, &databasePath};
    for (int i = 0; i < 4; ++i) edits_[i]->setText(*texts[i]);
    edits_[0]->setReadOnly(!identityEditable_);
    edits_[2]->setReadOnly(!pathsEditable_);
    edits_[3]->setReadOnly(!pathsEditable_);
    FindControl(this, 1086)->setEnabled(pathsEditable_);
    FindControl(this, 1087)->setEnabled(pathsEditable_);
  }
  CLoomDialog::setVisible(visible);
}

// While the source check runs, Escape and the window's close button are ignored as well as Cancel,
// so the dialog stays open until CheckFinished has been called.
void CModulePropertiesDlg::reject() {
  if (!check_.Running()) CLoomDialog::reject();
}

// The host's folder for the kind of file comes first. Only when it is empty or no directory does
// the folder of the last browse count, and after that the program folder.
void CModulePropertiesDlg::OnBrowse(bool database) {
  CBuild &build = host_.DialogBuild();
  const char *key = database ? "Browse Properties Database Path" : "Browse Properties Source Path";
  QString start = database ? host_.MibDatabaseFolder() : host_.MibSourceFolder();
  if (start.isEmpty() || !QFileInfo(start).isDir()) {
    const std::string stored = build.Profile().GetString(kSettingsSection, key, "");
    start = !stored.empty() && QFileInfo::exists(Q(stored)) ? Q(stored) : Q(build.Paths().programFolder);
  }
  kx::qt::FileDialogRequest request;
  request.filter = QString::fromLatin1(database ? kDatabaseFilesFilter : kSourceFilesFilter) +
                   QString::fromLatin1(kAllFilesFilter) + "|";
  request.initialDir = start;
  request.flags = kx::qt::OFN_PATHMUSTEXIST | kx::qt::OFN_OVERWRITEPROMPT | kx::qt::OFN_HIDEREADONLY |
                  kx::qt::OFN_ENABLESIZING;
  request.title =
      (database ? QStringLiteral("Database path for %1 module") : QStringLiteral("Source path for %1 module"))
          .arg(edits_[0]->text());
  // A cancelled browse returns before the edit or the remembered folder is touched.
  const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(this, request);
  if (!result.ok || result.files.isEmpty()) return;
  const QString chosen = QFileInfo(result.files.first()).absoluteFilePath();
  // Only the edit changes here; the public path field follows when OnOK reads the edits.
  edits_[database ? 3 : 2]->setText(chosen);
  (void)build.Profile().WriteString(kSettingsSection, key, FolderOf(chosen).toStdString());
}

void CModulePropertiesDlg::Fail(const QString &text, const QString &caption) {
  kx::qt::MessageBox(this, text, caption, kx::qt::MB_OK | kx::qt::MB_ICONERROR);
}

void CModulePropertiesDlg::EnableButtons(bool on) {
  FindControl(this, kIdOk)->setEnabled(on);
  FindControl(this, kIdCancel)->setEnabled(on);
}

// Loads the database file just long enough to read the name of its module and compare it with
// identity. An empty identity is filled with that name; a different one, with case counting, is an
// error that keeps the dialog open.
bool CModulePropertiesDlg::CheckDatabase() {
  const std::string load = "SmiFile:" + databasePath.toStdString();
  bool loadedHere = true;
  if (!VltLoadModule(load.c_str())) {
    // A module that was loaded before is no failure. loadedHere then stays false, so the end of
    // the method does not unload it from under whoever loaded it.
    if (VltGetLastError() != VLT_ERR_ALREADY_LOADED) {
      Fail(QStringLiteral("Error while loading %1.").arg(databasePath), QStringLiteral("Error"));
      return false;
    }
    loadedHere = false;
  }
  VltModuleInfo info{};
  info.dwSize = 1300;
  bool ok = true;
  if (!VltGetModuleInfo(load.c_str(), &info)) {
    Fail(QStringLiteral("Error while retreiving MIB module information form %1.").arg(databasePath),
         QStringLiteral("Error"));
    // The failures from here on set ok instead of returning, so that the unloading below is still
    // reached.
    ok = false;
  } else if (identity.isEmpty()) {
    identity = QString::fromUtf8(info.name);
  } else if (identity != QString::fromUtf8(info.name)) {
    Fail(QStringLiteral(
             "File %1 does not contain information about MIB module %2. Please specify correct one.")
             .arg(databasePath, identity),
         QStringLiteral("Error"));
    ok = false;
  }
  if (loadedHere) (void)VltUnloadModule(load.c_str());
  return ok;
}

// The order is database first, then source. The database check is done within this call, while the
// source check runs as a job: after a successful start this method returns with the dialog still
// open, and CheckFinished decides whether it closes.
void CModulePropertiesDlg::OnOK() {
  if (check_.Running()) return;
  // With locked paths there is nothing to check, and the public fields keep the values the caller
  // gave them.
  if (!pathsEditable_) return accept();
  identity = edits_[0]->text();
  sourcePath = edits_[2]->text();
  databasePath = edits_[3]->text();
  if (!databasePath.isEmpty() && !CheckDatabase()) return;
  // CheckDatabase may have filled an empty identity; the edit shows it before the source check
  // begins, in case that check fails and the dialog stays open.
  edits_[0]->setText(identity);
  // Without a source path there is nothing to compile, so the database check alone was enough.
  if (sourcePath.isEmpty()) return accept();
  // Both buttons stay off until CheckFinished turns them on. If the start fails there is no job to
  // report an end, so they are turned on again right here.
  EnableButtons(false);
  if (!check_.Start(host_, *this, sourcePath.toStdString())) {
    EnableButtons(true);
    Fail(QStringLiteral("Unable to run compiler"), QStringLiteral("Error"));
    accept();
  }
}

// Called when the source check has ended; finished is zero when it did not run to its end. The
// dialog closes unless the compiled file lacks the wanted module, in which case the user can
// correct the path and press OK again.
void CModulePropertiesDlg::CheckFinished(int finished) {
  EnableButtons(true);
  // The pointer held here keeps the job alive while its list of modules is read below.
  std::shared_ptr<CCompile> ended = check_.End(host_);
  if (!ended) return;
  // A check that did not run to its end says nothing about the file: as
  // when the compiler cannot be started, the paths are taken unchecked.
  if (!finished) {
    Fail(QStringLiteral("Unable to run compiler"), QStringLiteral("Error"));
    accept();
    return;
  }
  // The modules the check's scan found.
  const CListOfOutputDatabases &found = ended->FoundModules();
  // With an empty identity, a file that defines modules A and B gives A, the first one found. With
  // identity B the file is accepted too, because the module may stand anywhere in the list. A file
  // with no modules fails either way.
  if (identity.isEmpty() && found.GetCount() > 0) {
    identity = Q(found.GetAt(0)->Name());
  } else if (identity.isEmpty() || !found.FindByName(identity.toStdString())) {
    Fail(QStringLiteral("File %1 does not contain information about module %2. Please specify correct one.")
             .arg(sourcePath, identity),
         QStringLiteral("Error"));
    return;
  }
  edits_[0]->setText(identity);
  accept();
}

// ---------------------------------------------------------------------------
// Delete

RemoveRegistryState RegistryStateFor(bool database, bool source) {
  // Only both files together force the registry box: database and source give true, the database
  // alone gives false.
  return {database && source};
}

CRemoveModuleDlg::CRemoveModuleDlg(QWidget *parent) : CLoomDialog(parent) {
  setObjectName(QStringLiteral("CRemoveModuleDlg"));
  setWindowTitle(QStringLiteral("Delete MIB Module"));
  auto *column = new QVBoxLayout(this);
  column->addWidget(
      new QLabel(QStringLiteral("For selected MIB modules the following will be deleted:"), this));
  databaseBox_ = Numbered(new QCheckBox(QStringLiteral("&Database file"), this), 1001);
  sourceBox_ = Numbered(new QCheckBox(QStringLiteral("&Source file"), this), 1092);
  registryBox_ = Numbered(new QCheckBox(QStringLiteral("&Registry information"), this), 1094);
  for (QCheckBox *box : {databaseBox_, sourceBox_, registryBox_}) column->addWidget(box);
  column->addWidget(new QLabel(QStringLiteral("Are you sure ?"), this));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto *yes = Numbered(new QPushButton(QStringLiteral("&Yes"), this), kIdOk);
  auto *no = Numbered(new QPushButton(QStringLiteral("&No"), this), kIdCancel);
  yes->setDefault(true);
  buttons->addWidget(yes);
  buttons->addWidget(no);
  column->addLayout(buttons);
  // The boxes take the values the fields have during construction. A value that a caller assigns
  // to the fields afterwards does not reach the boxes, and accept overwrites it.
  databaseBox_->setChecked(database);
  sourceBox_->setChecked(source);
  registryBox_->setChecked(registry);
  SetDialogFonts();
  connect(databaseBox_, &QCheckBox::toggled, this, [this] { Follow(); });
  connect(sourceBox_, &QCheckBox::toggled, this, [this] { Follow(); });
  connect(yes, &QPushButton::clicked, this, [this] { accept(); });
  connect(no, &QPushButton::clicked, this, [this] { reject(); });
}

// When both files are to go, the registry box is ticked and locked. Unticking one of them unlocks
// it but leaves the tick, so the user has to take it off by hand.
void CRemoveModuleDlg::Follow() {
  const RemoveRegistryState state = RegistryStateFor(databaseBox_->isChecked(), sourceBox_->isChecked());
  if (state.forced) registryBox_->setChecked(true);
  registryBox_->setEnabled(!state.forced);
}

// The fields change only on "Yes"; after "No" they still hold their former values, so the caller
// must look at the dialog's result first.
void CRemoveModuleDlg::accept() {
  database = databaseBox_->isChecked();
  source = sourceBox_->isChecked();
  registry = registryBox_->isChecked();
  CLoomDialog::accept();
}

// ---------------------------------------------------------------------------
// Groups

bool StoreRowsToGroup(QWidget *parent, const GroupStore &groups, const std::vector<std::string> &modules) {
  // askName may be absent, which means that groups are not offered. exists may be absent too, and
  // then no question about replacing is asked. store is called unchecked, so it has to be set
  // whenever askName is.
  if (!groups.askName) return false;
  for (;;) {
    const QString name = groups.askName(parent);
    if (name.isEmpty()) return false;
    if (groups.exists && groups.exists(name)) {
      const int answer = kx::qt::MessageBox(
          parent,
          QStringLiteral("Group %1 already exists. Would you like to replace existing group ?").arg(name),
          QStringLiteral("Warning"), kx::qt::MB_YESNOCANCEL | kx::qt::MB_ICONWARNING);
      // "No" asks for another name, while "Cancel" gives up the whole operation, as an empty name
      // does. False therefore means that nothing was stored.
      if (answer == kx::qt::IDNO) continue;
      if (answer != kx::qt::IDYES) return false;
    }
    groups.store(name, modules);
    return true;
  }
}

// The name is joined to a folder and ".smidb" to form a path, so it must not be able to lead out
// of that folder. Both kinds of slash, a NUL and ".." anywhere are refused: "IF-MIB" passes,
// "../x" and also "a..b" do not.
bool IsSafeModuleFileName(const std::string &name) {
  return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
         name.find("..") == std::string::npos && name.find('\0') == std::string::npos;
}

// ---------------------------------------------------------------------------
// Compiled modules

CModulesListDlg::CModulesListDlg(IDialogHost &host, QWidget *parent) : CLoomDialog(parent), host_(host) {
  setObjectName(QStringLiteral("CModulesListDlg"));
  setWindowTitle(QStringLiteral("Compiled MIB Modules"));
  auto *grid = new QGridLayout(this);
  auto *label = new QLabel(QStringLiteral("&Compiled MIB modules:"), this);
  list_ = Numbered(new QTreeWidget(this), 1036);
  label->setBuddy(list_);
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({QStringLiteral("Compiled MIB Modules")});
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  grid->addWidget(label, 0, 0, 1, 2);
  grid->addWidget(list_, 1, 0, 6, 1);
  auto *countRow = new QHBoxLayout;
  countRow->addWidget(new QLabel(QStringLiteral("MIB modules compiled:"), this));
  count_ = Numbered(new QLabel(QStringLiteral("0"), this), 1138);
  countRow->addWidget(count_);
  countRow->addStretch(1);
  grid->addLayout(countRow, 7, 0);
  auto *show = new QGroupBox(this);
  auto *showColumn = new QVBoxLayout(show);
  all_ = Numbered(new QRadioButton(QStringLiteral("A&ll compiled"), show), 1077);
  notSaved_ = Numbered(new QRadioButton(QStringLiteral("&Not saved"), show), 1078);
  showColumn->addWidget(all_);
  showColumn->addWidget(notSaved_);
  // setChecked does not emit clicked, so this choice fills no list by itself; the first show does
  // that through FillList.
  notSaved_->setChecked(true);
  grid->addWidget(show, 1, 1);
  int row = 2;
  for (const auto &[id, text] :
       {std::pair{1135, "&Save"}, std::pair{1057, "Save &All"}, std::pair{1127, "Close"}})
    grid->addWidget(Numbered(new QPushButton(QString::fromLatin1(text), this), id), row++, 1);
  Control<QPushButton>(this, 1135)->setDefault(true);
  grid->addWidget(Numbered(new QCheckBox(QStringLiteral("Close this &window after save"), this), 1128), 8, 0,
                  1, 2);
  grid->addWidget(
      Numbered(new QCheckBox(QStringLiteral("&Display this window after successful compilation"), this),
               1001),
      9, 0, 1, 2);
  grid->addWidget(Numbered(new QCheckBox(QStringLiteral("Store modules to group"), this), 1136), 10, 0, 1, 2);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(0, 1);

  // The lambdas below keep a reference to these settings, so the build has to outlive the dialog.
  CBuildSettings &settings = host_.DialogBuild().settings;
  // clicked comes once for the button the user presses. toggled would also come from the button
  // that goes off and fill the list twice.
  connect(all_, &QRadioButton::clicked, this, [this] { FillList(); });
  connect(notSaved_, &QRadioButton::clicked, this, [this] { FillList(); });
  connect(list_, &QTreeWidget::itemSelectionChanged, this,
          [this] { FindControl(this, 1135)->setEnabled(!list_->selectedItems().isEmpty()); });
  // A double-click is "&Save": it leaves an earlier "Save &All"'s mode.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
    // A double-click with Ctrl held can leave the row unselected; saving would then work on
    // whatever other rows are selected.
    if (!item || !item->isSelected()) return;
    saveAll_ = false;
    SaveModules({});
  });
  connect(list_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Select All"), list_, &QTreeWidget::selectAll);
    menu.exec(list_->viewport()->mapToGlobal(at));
  });
  connect(Control<QCheckBox>(this, 1128), &QCheckBox::clicked, this,
          [&settings](bool on) { settings.closeSaveDialog = on ? 1 : 0; });
  connect(Control<QCheckBox>(this, 1001), &QCheckBox::clicked, this,
          [&settings](bool on) { settings.displaySaveDialog = on ? 1 : 0; });
  connect(Control<QPushButton>(this, 1135), &QPushButton::clicked, this, [this] {
    // saveAll_ keeps its value between runs, so each way into SaveModules sets it first. Left
    // true, the empty folder passed here would make SaveModules return without saving.
    saveAll_ = false;
    SaveModules({});
  });
  connect(Control<QPushButton>(this, 1057), &QPushButton::clicked, this, [this] { OnSaveAll(); });
  connect(Control<QPushButton>(this, 1127), &QPushButton::clicked, this, [this] { OnClose(); });
}

// The first show does the filling, since the host's settings and the job list's databases are read
// at that moment and not at construction.
void CModulesListDlg::setVisible(bool visible) {
  if (visible && !initialised_) {
    initialised_ = true;
    CBuildSettings &settings = host_.DialogBuild().settings;
    Control<QCheckBox>(this, 1128)->setChecked(settings.closeSaveDialog != 0);
    SetDialogFonts();
    if (host_.DialogBuild().Jobs().Databases().GetCount() == 0) {
      kx::qt::MessageBox(parentWidget(), QStringLiteral("No MIB Modules Succesfully compiled"),
                         QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    } else {
      FindControl(this, 1135)->setEnabled(false);
      Control<QCheckBox>(this, 1001)->setChecked(settings.displaySaveDialog != 0);
      FillList();
    }
  }
  CLoomDialog::setVisible(visible);
}

// Rebuilds the rows from the job list's databases. With "Not saved" the saved ones are left out,
// so a row's index is not the database's index; the name is what connects the two.
void CModulesListDlg::FillList() {
  list_->clear();
  const CListOfOutputDatabases &databases = host_.DialogBuild().Jobs().Databases();
  for (int i = 0; i < databases.GetCount(); ++i) {
    const COutputDatabase *record = databases.GetAt(i);
    if (notSaved_->isChecked() && record->saved) continue;
    auto *item = new QTreeWidgetItem(list_);
    item->setText(0, Q(record->Name()));
  }
  count_->setText(QString::number(list_->topLevelItemCount()));
  list_->setColumnWidth(0, list_->viewport()->width());
  // The rebuilt list has no selection, so "Save" is off until the user selects a row.
  FindControl(this, 1135)->setEnabled(false);
}

// Asks for one folder for all rows in the list and remembers it. Under "Not saved" these are the
// unsaved modules only, as SaveModules goes by the rows shown.
void CModulesListDlg::OnSaveAll() {
  CBuild &build = host_.DialogBuild();
  const QString start =
      Q(build.Profile().GetString(kSettingsSection, "Save Path", host_.MibDatabaseFolder().toStdString()));
  const QString folder =
      ChooseFolder(this, QStringLiteral("Select location for saving compiled MIB files."), start);
  if (folder.isEmpty()) return;
  (void)build.Profile().WriteString(kSettingsSection, "Save Path", folder.toStdString());
  saveAll_ = true;
  // SaveModules appends the file name directly, so the folder has to end in a slash: "/mibs"
  // becomes "/mibs/".
  SaveModules(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

void CModulesListDlg::OnClose() {
  host_.DialogBuild().WriteCloseSaveDialog();
  accept();
}

// Saves the selected rows, each through a file dialog, or with saveAll_ each row shown, into the
// given folder. If at least one save was tried, the registry, the host's windows and the list are
// brought up to date once after the loop, not for each module.
void CModulesListDlg::SaveModules(const QString &folder) {
  if (saveAll_ && folder.isEmpty()) return;
  CBuild &build = host_.DialogBuild();
  CListOfOutputDatabases &databases = build.Jobs().Databases();
  QString start =
      Q(build.Profile().GetString(kSettingsSection, "Save Path", host_.MibDatabaseFolder().toStdString()));
  // The names are copied before the first message or file dialog opens, so the loop does not
  // depend on list items or on the selection while those are on the screen.
  std::vector<std::string> names;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (saveAll_ || list_->topLevelItem(i)->isSelected())
      names.push_back(list_->topLevelItem(i)->text(0).toStdString());
  // Override cursors are stacked, so each set needs its restore. The wait cursor is taken off
  // around the file dialog and put back after it, before the result is looked at, so that each way
  // out of the loop leaves exactly one for the restore at the end.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool handled = false, cancelled = false;
  for (const std::string &name : names) {
    // A name that is no plain file name never reaches a path.
    if (!IsSafeModuleFileName(name)) {
      kx::qt::MessageBox(this,
                         QStringLiteral("Module %1 has no valid file name and is not saved.").arg(Q(name)),
                         QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
      continue;
    }
    const std::string source = build.Paths().temporaryFolder + name + ".smidb";
    QString target;
    if (saveAll_) {
      // With folder "/mibs/" and name "IF-MIB" the target is "/mibs/IF-MIB.smidb".
      target = folder + Q(name) + QStringLiteral(".smidb");
    } else {
      kx::qt::FileDialogRequest request;
      request.save = true;
      request.filter = QString::fromLatin1(kDatabaseFilesFilter) + QString::fromLatin1(kAllFilesFilter) + "|";
      request.initialDir = start;
      // Only the proposed file name is in upper case, so "If-Mib" is offered as "IF-MIB.smidb";
      // source and the calls to the host use the name as listed.
      request.fileName = Q(name).toUpper() + QStringLiteral(".smidb");
      request.defaultExt = QStringLiteral("smidb");
      request.flags = build.settings.warnOverwrite ? DWORD(kx::qt::OFN_OVERWRITEPROMPT) : DWORD(0);
      QApplication::restoreOverrideCursor();
      const kx::qt::FileDialogResult result =
          kx::qt::RunFileDialog(host_.DialogParent() ? host_.DialogParent() : this, request);
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // Cancelling one file dialog also drops the names still to come. Modules saved before it
      // stay saved, and the updates after the loop still run for them.
      if (!result.ok || result.files.isEmpty()) {
        cancelled = true;
        break;
      }
      target = QFileInfo(result.files.first()).absoluteFilePath();
      // The next module's file dialog opens in the folder just used.
      start = FolderOf(target);
      (void)build.Profile().WriteString(kSettingsSection, "Save Path", start.toStdString());
    }
    // Set before the result is known: the module is taken out of the MIB windows next, so these
    // need the refresh below even when the save fails.
    handled = true;
    host_.SetDialogStatus(QStringLiteral("Saving %1 to %2").arg(Q(name), target));
    host_.RemoveFromMibWindows(name);
    // Zero means saved, and only then is the database marked so that "Not saved" leaves it out. A
    // positive result leaves it unmarked and goes on with the next name; a negative one ends the
    // loop.
    const int result = host_.SaveModuleDatabase(name, source, target.toStdString());
    if (result == 0) {
      (void)databases.SetSaved(name, true);
      host_.ForgetCompiledDatabaseInMibWindows(name, source);
    }
    if (result < 0) break;
  }
  if (handled) {
    host_.SetDialogStatus(QStringLiteral("Updating registry..."));
    // Registrations that do not reach their files are gone at the next
    // start (another program may hold the folder's lock).
    if (!PrismWriteToRegistry()) {
      // The message gets the normal pointer; the wait cursor set again after it is the one that
      // the end of the method removes.
      QApplication::restoreOverrideCursor();
      kx::qt::MessageBox(this, QStringLiteral("Cannot save MIB module information to registry"),
                         QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    host_.RefreshMibWindows(false);
    host_.ReloadModuleList();
    // This has to come before FillList: under "Not saved" the modules just saved would be gone
    // from the list by then. The group gets all rows shown, not just the selected ones.
    if (Control<QCheckBox>(this, 1136)->isChecked()) {
      std::vector<std::string> rows;
      for (int i = 0; i < list_->topLevelItemCount(); ++i)
        rows.push_back(list_->topLevelItem(i)->text(0).toStdString());
      (void)host_.StoreModulesToGroup(rows);
    }
    FillList();
  }
  QApplication::restoreOverrideCursor();
  host_.SetDialogStatus(QStringLiteral("Ready"));
  // A cancelled file dialog keeps the window open even when the box is ticked, so the user can go
  // on with the remaining modules.
  if (Control<QCheckBox>(this, 1128)->isChecked() && !cancelled) OnClose();
}

}  // namespace loom
