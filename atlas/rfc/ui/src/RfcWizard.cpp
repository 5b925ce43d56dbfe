// The RFC extract wizard's pages, its folder-pattern dialog and its sheet.
#include "atlasrfcui/RfcWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <vector>

#include "atlascommon/ExportFiles.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Profile.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "kxqt/QtText.h"
#include "kxui/Dpi.h"
#include "kxui/FolderDialog.h"
#include "kxui/StaticInfo.h"
#include "platform/folders.h"

namespace atlas {

using kx::docview::PSWIZB_BACK;
using kx::docview::PSWIZB_DISABLEDFINISH;
using kx::docview::PSWIZB_FINISH;
using kx::docview::PSWIZB_NEXT;

namespace {

// Profile section of the folder dialog's pattern history: its constructor reads the entries under
// the value names "0", "1" and so on, and accept() writes them back under the same names.
constexpr char kFolderScan[] = "RFC Wizard Folder Scan";
constexpr char kCaption[] = "RFC Extract Wizard";

QString L(const char *text) {
  return QString::fromLatin1(text);
}

QLabel *MakeText(const char *text, QWidget *parent) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// An empty result means that no folder was chosen, and both OnBrowse methods then leave the stored
// settings and their fields untouched. A chooseFolder callback in the context takes the place of
// the dialog.
QString ChooseFolder(const RfcWizardContext &context, QWidget *parent, const QString &start) {
  const QString title = QStringLiteral("Select Location");
  if (context.chooseFolder) return context.chooseFolder(parent, title, start);
  kx::ui::CFolderDialog browser(title, start, parent,
                                kx::ui::CFolderDialog::kFileSystemOnly | kx::ui::CFolderDialog::kNewDialogStyle |
                                    kx::ui::CFolderDialog::kNoNewFolderButton);
  return browser.DoModal() == kx::ui::CFolderDialog::kChosen ? browser.Folder() : QString();
}

// FOLDER and NAME with one separator between them.
QString Join(const QString &folder, const QString &name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

// ---------------------------------------------------------------------------
// The context

QString RfcWizardContext::StoredFolder(const TextSetting &setting) const {
  // A stored folder may have been deleted since, so it counts only while it is a directory.
  // Otherwise defaultFolder is returned unchecked, or the user's start folder when that is empty
  // too.
  const QString stored = Read(setting);
  if (!stored.isEmpty() && QFileInfo(stored).isDir()) return stored;
  return defaultFolder.isEmpty() ? QString::fromStdString(UserStartFolder()) : defaultFolder;
}

void RfcWizardContext::StoreString(const char *section, const char *value, const QString &text) const {
  if (profile) (void)profile->WriteString(L(section), L(value), text);
}


// A message callback replaces the box and its return value is taken as the pressed button, so it
// must answer with the same codes, such as IDYES, that the callers compare against.
int RfcWizardContext::Message(QWidget *parent, const QString &text, unsigned style) const {
  if (message) return message(parent, text, style);
  return kx::qt::MessageBox(parent, text, L(kCaption), style);
}

// Checks the spelling, not the disk. "/srv/mibs" passes, "mibs" fails as relative, and "/srv/a?b"
// fails on the question mark. A colon is let through, as a drive prefix needs it.
bool IsValidDestinationName(const QString &path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return false;
  for (QChar c : path) {
    if (c.unicode() < 0x20 || QStringLiteral("<>*\"|?").contains(c)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The pages' base

CRfcWizardPage::CRfcWizardPage(const QString &caption, RfcWizardContext &context, QWidget *parent)
    : PropertyPage(caption, parent), context_(context) {}

bool CRfcWizardPage::OnSetActive() {
  if (Sheet()) Sheet()->setWindowTitle(Caption());
  return PropertyPage::OnSetActive();
}

void CRfcWizardPage::SetButtons(unsigned flags) {
  if (Sheet()) Sheet()->SetWizardButtons(flags);
}

void CRfcWizardPage::showEvent(QShowEvent *event) {
  PropertyPage::showEvent(event);
  // A page can be shown many times as the user moves back and forth. The flag holds the result of
  // SetDialogFonts, so the work stops after the first success and a false result is tried again at
  // the next show.
  if (!fontsSet_) fontsSet_ = kx::ui::SetDialogFonts(font_, this);
}

// ---------------------------------------------------------------------------
// Welcome

CRFCWizWelcomeDlg::CRFCWizWelcomeDlg(RfcWizardContext &context, QWidget *parent)
    : CRfcWizardPage(QStringLiteral("RFC Extract Wizard - Welcome"), context, parent) {
  setObjectName(QStringLiteral("CRFCWizWelcomeDlg"));
  auto *layout = new QVBoxLayout(this);
  title_ = new kx::ui::CStaticInfo(this);
  title_->setObjectName(QStringLiteral("Static1160"));
  title_->setText(QStringLiteral("Welcome to the RFC Extract Wizard!"));
  title_->SetBold(true);
  title_->SetFontSize(120);
  layout->addWidget(title_);
  layout->addSpacing(12);
  layout->addWidget(MakeText("The RFC Extract Wizard will help you extract MIB modules from RFC (Request For "
                             "Comments) documents.",
                             this));
  layout->addSpacing(6);
  layout->addWidget(MakeText("The wizard will ask you to specify the RFC documents from which you want to extract "
                             "MIB module definitions. When extracted, MIB module definition files will be saved to "
                             "the selected location, carrying \".my\" filename extension.",
                             this));
  layout->addSpacing(6);
  layout->addWidget(MakeText("You can then compile extracted SMI MIB definition files with Korinex Anvil.", this));
  layout->addStretch(1);
}

bool CRFCWizWelcomeDlg::OnSetActive() {
  SetButtons(PSWIZB_NEXT);
  return CRfcWizardPage::OnSetActive();
}

// ---------------------------------------------------------------------------
// The RFC files

CRFCWizStep0Dlg::CRFCWizStep0Dlg(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate, QWidget *parent)
    : CRfcWizardPage(QStringLiteral("RFC Extract Wizard - Select RFC File(s)"), context, parent),
      template_(wizardTemplate) {
  setObjectName(QStringLiteral("CRFCWizStep0Dlg"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(MakeText("Please use the \"Add\" button to select the RFC files from which you want to extract "
                             "MIB modules. If you want to remove a file from the list, use the \"Remove\" button.",
                             this));
  auto *row = new QHBoxLayout;
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("List1153"));
  list_->setHeaderLabels({QStringLiteral("Filename")});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setTextElideMode(Qt::ElideMiddle);
  // First its design width; the last column then takes the list's whole width.
  list_->setColumnWidth(0, kx::ui::ScaleByDpi(150));
  list_->header()->setStretchLastSection(true);
  row->addWidget(list_, 1);
  auto *buttons = new QVBoxLayout;
  add_ = new QPushButton(QStringLiteral("&Add Files"), this);
  remove_ = new QPushButton(QStringLiteral("&Remove"), this);
  addFolder_ = new QPushButton(QStringLiteral("Add &Folder"), this);
  add_->setObjectName(QStringLiteral("Button1114"));
  remove_->setObjectName(QStringLiteral("Button1115"));
  addFolder_->setObjectName(QStringLiteral("Button1116"));
  for (QPushButton *button : {add_, remove_, addFolder_}) {
    // In a dialog an auto-default button takes the Enter key when it has the focus. Turning that
    // off leaves Enter to the sheet's own default button.
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  row->addLayout(buttons);
  layout->addLayout(row, 1);
  connect(add_, &QPushButton::clicked, this, [this] { OnAddFiles(); });
  connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(addFolder_, &QPushButton::clicked, this, [this] { OnAddFolder(); });
}

bool CRFCWizStep0Dlg::OnSetActive() {
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return CRfcWizardPage::OnSetActive();
}

// The new item inserts itself in the list, which then owns it. Paths are not compared, so one
// added twice has two rows and goes to the template twice. The tooltip carries the full path,
// which the column may elide.
void CRFCWizStep0Dlg::Append(const QString &path) {
  auto *item = new QTreeWidgetItem(list_, {path});
  item->setToolTip(0, kx::qt::PlainToolTip(path));
}

QStringList CRFCWizStep0Dlg::Files() const {
  QStringList files;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) files << list_->topLevelItem(i)->text(0);
  return files;
}

void CRFCWizStep0Dlg::OnAddFiles() {
  const QString start = context_.StoredFolder(settings::kRfcPath);
  QStringList chosen;
  if (context_.chooseFiles) {
    chosen = context_.chooseFiles(this, start);
  } else {
    kx::qt::FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.initialDir = start;
    request.filter = QStringLiteral("Text Files (*.TXT)|*.txt|All Files (*.*)|*.*||");
    request.defaultExt = QStringLiteral("txt");
    request.flags = kx::qt::OFN_ALLOWMULTISELECT | kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_HIDEREADONLY |
                    kx::qt::OFN_EXPLORER;
    const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(this, request);
    if (result.ok) chosen = result.files;
  }
  if (chosen.isEmpty()) return;
  for (const QString &file : chosen) Append(QFileInfo(file).absoluteFilePath());
  // The folder of the last file becomes the next starting point: "/srv/rfc/rfc1213.txt" stores
  // "/srv/rfc/", the empty name making Join add the closing slash.
  context_.Store(settings::kRfcPath, Join(QFileInfo(chosen.last()).absolutePath(), QString()));
}

// Deleting a tree item also takes it out of its tree, and selectedItems() returns a separate list,
// so the loop is not disturbed. With nothing selected it does nothing.
void CRFCWizStep0Dlg::OnRemove() {
  // Every selected row; the rows go in one pass so no index shifts under it.
  qDeleteAll(list_->selectedItems());
}

// The dialog saves its own settings in accept(), so this method just reads the pattern and the
// check box. The files found are added behind the rows already there; a pattern without matches
// adds none.
void CRFCWizStep0Dlg::OnAddFolder() {
  CRfcWizardAddFolderDlg dialog(context_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  std::vector<std::string> files;
  (void)AddFolderFiles(files, dialog.Pattern().toStdString(), dialog.IncludeSubfolders());
  for (const std::string &file : files) Append(QString::fromStdString(file));
}

int CRFCWizStep0Dlg::OnWizardNext() {
  const QStringList files = Files();
  if (files.isEmpty()) {
    (void)context_.Message(this, QStringLiteral("Please select files you wish to extract."),
                           kx::qt::MB_OK | kx::qt::MB_ICONINFORMATION);
    return kStay;
  }
  if (template_) {
    // Rebuilt from scratch each time: a user who goes Back and presses Next again would otherwise
    // pass the earlier files a second time.
    template_->m_files.clear();
    for (const QString &file : files) template_->m_files.push_back(file.toStdString());
  }
  return kNextPage;
}

// ---------------------------------------------------------------------------
// The folder pattern

CRfcWizardAddFolderDlg::CRfcWizardAddFolderDlg(RfcWizardContext &context, QWidget *parent)
    : kx::docview::CDialogBase(parent), context_(context) {
  setObjectName(QStringLiteral("CRfcWizardAddFolderDlg"));
  setWindowTitle(QStringLiteral("Select folder"));
  auto *layout = new QGridLayout(this);
  auto *label = new QLabel(QStringLiteral("Folder:"), this);
  pattern_ = new QComboBox(this);
  pattern_->setObjectName(QStringLiteral("Combo1062"));
  pattern_->setEditable(true);
  // The default completer of an editable combo box would finish typed text from the history, which
  // can turn a new pattern into an old one.
  pattern_->setCompleter(nullptr);
  pattern_->setInsertPolicy(QComboBox::NoInsert);
  pattern_->setMinimumWidth(kx::ui::ScaleByDpi(300));
  label->setBuddy(pattern_);
  browse_ = new QPushButton(QStringLiteral("..."), this);
  browse_->setObjectName(QStringLiteral("Button1114"));
  browse_->setFixedWidth(kx::ui::ScaleByDpi(28));
  browse_->setAutoDefault(false);
  subfolders_ = new QCheckBox(QStringLiteral("&Include subfolders"), this);
  subfolders_->setObjectName(QStringLiteral("Check1176"));
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  ok_->setDefault(true);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(pattern_, 1, 0);
  layout->addWidget(browse_, 1, 1);
  layout->addWidget(subfolders_, 2, 0, 1, 2);
  layout->addLayout(buttons, 3, 0, 1, 2);
  connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

  // The history has no stored count: the first empty value ends it, so entries must be numbered
  // without gaps. With "0" and "1" set and "2" empty, two items are loaded. Without a profile the
  // loop ends at once.
  for (int i = 0; i < kHistorySize; ++i) {
    const QString entry =
        context_.profile ? context_.profile->GetString(L(kFolderScan), QString::number(i)) : QString();
    if (entry.isEmpty()) break;
    pattern_->addItem(entry);
  }
  pattern_->setEditText(pattern_->count() > 0 ? pattern_->itemText(0) : QString());
  subfolders_->setChecked(context_.Read(settings::kRfcExtractSubfolders) != 0);
}

void CRfcWizardAddFolderDlg::showEvent(QShowEvent *event) {
  CDialogBase::showEvent(event);
  (void)kx::ui::SetDialogFonts(font_, this);
}

QString CRfcWizardAddFolderDlg::Pattern() const {
  return pattern_->currentText();
}

bool CRfcWizardAddFolderDlg::IncludeSubfolders() const {
  return subfolders_->isChecked();
}

void CRfcWizardAddFolderDlg::OnBrowse() {
  const QString folder = ChooseFolder(context_, this, context_.StoredFolder(settings::kRfcPath));
  if (folder.isEmpty()) return;
  context_.Store(settings::kRfcPath, folder);
  const QString pattern = Join(folder, QStringLiteral("*.*"));
  const int index = pattern_->findText(pattern, Qt::MatchExactly);
  if (index >= 0)
    pattern_->setCurrentIndex(index);
  else
    pattern_->setEditText(pattern);
}

// Saves the history and the check box before the base class closes the dialog. The widgets live on
// after that, so OnAddFolder can still ask for Pattern() and IncludeSubfolders().
void CRfcWizardAddFolderDlg::accept() {
  const QString pattern = Pattern();
  bool known = false;
  for (int i = 0; i < pattern_->count() && !known; ++i)
    known = pattern_->itemText(i).startsWith(pattern, Qt::CaseInsensitive);
  if (!known) {
    pattern_->insertItem(0, pattern);
    pattern_->setCurrentIndex(0);
  }
  // An insertion at the top renumbers the other entries, so the list is written again from the
  // start: "a", "b" with "c" added are stored as "c", "a", "b". What has moved past kHistorySize
  // is not written.
  for (int i = 0; i < kHistorySize && i < pattern_->count(); ++i) {
    const QString entry = pattern_->itemText(i);
    if (entry.isEmpty()) break;
    // The byte array is a temporary that lives until the end of this statement, long enough for
    // StoreString to copy the name from its pointer.
    context_.StoreString(kFolderScan, QString::number(i).toLatin1().constData(), entry);
  }
  context_.Store(settings::kRfcExtractSubfolders, subfolders_->isChecked() ? 1 : 0);
  CDialogBase::accept();
}

// ---------------------------------------------------------------------------
// The destination

CRFCWizStep1Dlg::CRFCWizStep1Dlg(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate, QWidget *parent)
    : CRfcWizardPage(QStringLiteral("RFC Extract Wizard - Select MIB File Destination"), context, parent),
      template_(wizardTemplate) {
  setObjectName(QStringLiteral("CRFCWizStep1Dlg"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      MakeText("Specify the folder or drive whereto you want to save the extracted MIB definition files.", this));
  layout->addSpacing(6);
  layout->addWidget(MakeText("Enter the destination full path or use the \"Browse\" button to navigate to the folder "
                             "you want to save the extracted files to.",
                             this));
  auto *row = new QHBoxLayout;
  destination_ = new QLineEdit(this);
  destination_->setObjectName(QStringLiteral("Edit1154"));
  browse_ = new QPushButton(QStringLiteral("&Browse"), this);
  browse_->setObjectName(QStringLiteral("Button1155"));
  browse_->setAutoDefault(false);
  row->addWidget(destination_, 1);
  row->addWidget(browse_);
  layout->addLayout(row);
  layout->addStretch(1);
  connect(browse_, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

bool CRFCWizStep1Dlg::OnSetActive() {
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // Refilled at each activation from the stored folder, so text typed here but not confirmed with
  // Next is replaced when the user comes back to the page.
  destination_->setText(context_.StoredFolder(settings::kRfcExtractPath));
  return CRfcWizardPage::OnSetActive();
}

void CRFCWizStep1Dlg::OnBrowse() {
  const QString folder = ChooseFolder(context_, this, context_.StoredFolder(settings::kRfcExtractPath));
  if (folder.isEmpty()) return;
  context_.Store(settings::kRfcExtractPath, folder);
  destination_->setText(folder);
}

// Neither the template nor the settings change until the path has passed the checks; each refusal
// keeps the page open.
int CRFCWizStep1Dlg::OnWizardNext() {
  const QString path = destination_->text();
  const QString badName = QStringLiteral("The directory name syntax is incorrect. Please specify a valid location.");
  if (!QFileInfo::exists(path)) {
    if (context_.Message(this,
                         QStringLiteral("Specified folder does not exist. Do you want the wizard to create it?"),
                         kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION) != kx::qt::IDYES)
      return kStay;
    // A relative name would land beside wherever the program was started.
    if (!IsValidDestinationName(path)) {
      (void)context_.Message(this, badName, kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
      return kStay;
    }
    // A folder that cannot be made is reported per file by the run.
    (void)kx::CreateFolderTree(path.toStdString(), false);
  }
  // Also needed for a path that exists: a relative "mibs" is found when the current folder has
  // one, skips the block above, and is stopped here.
  if (!IsValidDestinationName(path)) {
    (void)context_.Message(this, badName, kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    return kStay;
  }
  if (QFileInfo(path).isFile()) {
    (void)context_.Message(this, QStringLiteral("Selected location is a file.\nPlease specify a valid location."),
                           kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    return kStay;
  }
  if (template_) template_->m_strDestination = path.toStdString();
  context_.Store(settings::kRfcExtractPath, path);
  return kNextPage;
}

// ---------------------------------------------------------------------------
// The run

CRFCWizStep2Dlg::CRFCWizStep2Dlg(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate, QWidget *parent)
    : CRfcWizardPage(QStringLiteral("RFC Extract Wizard - Extracting MIB Definitions"), context, parent),
      template_(wizardTemplate) {
  setObjectName(QStringLiteral("CRFCWizStep2Dlg"));
  auto *layout = new QVBoxLayout(this);
  log_ = new QPlainTextEdit(this);
  log_->setObjectName(QStringLiteral("Edit1052"));
  log_->setReadOnly(true);
  log_->setLineWrapMode(QPlainTextEdit::NoWrap);
  layout->addWidget(log_, 1);
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("Progress1158"));
  progress_->setTextVisible(false);
  // A range of 0 to 0 would make the bar show a busy animation; 0 to 1 keeps it empty until
  // RunExtraction sets the real range.
  progress_->setRange(0, 1);
  progress_->setValue(0);
  layout->addWidget(progress_);
  auto *row = new QHBoxLayout;
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Static1159"));
  // File names go in this label, and with automatic detection one holding markup could be drawn as
  // rich text.
  status_->setTextFormat(Qt::PlainText);
  // A label asks for room for its whole text. This small minimum lets a long path be cut off
  // instead of widening the window.
  status_->setMinimumWidth(1);
  openFolder_ = new QPushButton(QStringLiteral("&Open Folder"), this);
  openFolder_->setObjectName(QStringLiteral("Button1114"));
  openFolder_->setAutoDefault(false);
  row->addWidget(status_, 1);
  row->addWidget(openFolder_);
  layout->addLayout(row);
  connect(openFolder_, &QPushButton::clicked, this, [this] { OnOpenFolder(); });
}

CRFCWizStep2Dlg::~CRFCWizStep2Dlg() = default;

bool CRFCWizStep2Dlg::OnSetActive() {
  if (!CRfcWizardPage::OnSetActive()) return false;
  // The run is not to be left halfway: Finish stays disabled until Finish() runs, and Cancel is
  // turned off below, which also makes the sheet's reject() ignore Escape.
  SetButtons(PSWIZB_DISABLEDFINISH);
  openFolder_->setEnabled(false);
  if (Sheet())
    if (QPushButton *cancel = Sheet()->Button(kx::qt::IDCANCEL)) cancel->setEnabled(false);
  // The flag marks a run that is due but not begun. It is not set again during a run or after one,
  // so activating the page again does not extract twice.
  if (!running_ && !finished_) startPending_ = true;
  // If the page is not visible yet, showEvent queues the start instead. Both may queue a timer;
  // the first to fire clears startPending_ in RunExtraction, and the second then finds nothing to
  // do.
  if (startPending_ && isVisible()) QTimer::singleShot(0, this, [this] {
      if (startPending_) (void)RunExtraction();
    });
  return true;
}

void CRFCWizStep2Dlg::showEvent(QShowEvent *event) {
  CRfcWizardPage::showEvent(event);
  // The run starts once the page is on the screen.
  if (startPending_) QTimer::singleShot(0, this, [this] {
      if (startPending_) (void)RunExtraction();
    });
}

int CRFCWizStep2Dlg::RunExtraction() {
  startPending_ = false;
  // Returns 0 without a template, and 1 if a run is already going, which is left alone.
  if (!template_ || running_) return template_ ? 1 : 0;
  run_ = std::make_unique<CRfcExtractRun>(template_, [this](const std::string &question) {
    const QString text = QString::fromStdString(question);
    if (context_.askOverwrite) return context_.askOverwrite(this, text);
    // Any answer other than Yes, a closed box included, counts as a refusal to overwrite.
    return context_.Message(this, text, kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION) == kx::qt::IDYES
               ? static_cast<int>(kOverwriteYes)
               : static_cast<int>(kOverwriteNo);
  });
  (void)run_->Begin();
  log_->clear();
  progress_->setRange(0, run_->Range());
  progress_->setValue(0);
  running_ = true;
  finished_ = false;
  QTimer::singleShot(0, this, [this] { NextFile(); });
  return 1;
}

// The run's loop, one timer per turn. The next turn is queued after Step() returns, so even if
// Step() opens an overwrite question with an event loop of its own, no other file can start
// meanwhile.
void CRFCWizStep2Dlg::NextFile() {
  if (!run_) return;
  if (run_->Done()) {
    Finish();
    return;
  }
  const size_t index = static_cast<size_t>(run_->Position());
  if (template_ && index < template_->m_files.size())
    status_->setText(QStringLiteral("Extracting definitions from %1...")
                         .arg(QString::fromStdString(template_->m_files[index])));
  (void)run_->Step();
  ShowRun();
  // One file per turn of the event loop keeps the window answering.
  QTimer::singleShot(0, this, [this] { NextFile(); });
}

void CRFCWizStep2Dlg::ShowRun() {
  // The log grows at its end only: append what is new since the last look.
  QString shown = log_->toPlainText();
  QString log = QString::fromStdString(run_->Log());
  // The editor gives its text back with plain line feeds, so carriage returns in the log would
  // break the comparison below.
  log.remove(QLatin1Char('\r'));
  // With "ab" shown and "abcd" in the log, just "cd" is inserted. If the shown text is not the
  // start of the log, the whole text is set anew.
  if (log.startsWith(shown)) {
    // insertPlainText writes at the cursor and replaces a selection. Moving to the end first drops
    // a selection the user made and puts the text in the right place.
    log_->moveCursor(QTextCursor::End);
    log_->insertPlainText(log.mid(shown.size()));
  } else {
    log_->setPlainText(log);
  }
  log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
  progress_->setValue(run_->Position());
}

void CRFCWizStep2Dlg::Finish() {
  run_->Complete();
  ShowRun();
  status_->setText(QString::fromStdString(run_->Status()));
  running_ = false;
  finished_ = true;
  openFolder_->setEnabled(true);
  SetButtons(PSWIZB_FINISH);
  // The second scroll runs on a later turn of the event loop, when layout work left pending by the
  // insertion may have altered the scroll range.
  QTimer::singleShot(0, this, [this] {
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
  });
}

void CRFCWizStep2Dlg::OnOpenFolder() {
  if (!template_ || template_->m_strDestination.empty()) return;
  const QString folder = QString::fromStdString(template_->m_strDestination);
  if (context_.openFolder)
    context_.openFolder(folder);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// ---------------------------------------------------------------------------
// The sheet

CRfcWizardSheet::CRfcWizardSheet(RfcWizardContext &context, CRFCWizardTemplate *wizardTemplate,
                                 kx::docview::PropertyPage *namingPage, QWidget *parent)
    : PropertySheet(L(kCaption), parent) {
  setObjectName(QStringLiteral("CRfcWizardSheet"));
  // The sheet's own four pages are held by unique_ptr members; the naming page is the caller's and
  // gets no such member. Three of the four share the template pointer, which carries the file list
  // and the destination forward to the run.
  welcome_ = std::make_unique<CRFCWizWelcomeDlg>(context);
  files_ = std::make_unique<CRFCWizStep0Dlg>(context, wizardTemplate);
  destination_ = std::make_unique<CRFCWizStep1Dlg>(context, wizardTemplate);
  extraction_ = std::make_unique<CRFCWizStep2Dlg>(context, wizardTemplate);
  SetWizardMode();
  // The order of these calls is the order of the wizard. The extraction page comes last since it
  // starts by itself when shown and needs the files and destination that earlier pages put in the
  // template.
  AddPage(welcome_.get());
  AddPage(files_.get());
  AddPage(namingPage);
  AddPage(destination_.get());
  AddPage(extraction_.get());
  setMinimumSize(kx::ui::ScaleByDpi(560), kx::ui::ScaleByDpi(360));
}

CRfcWizardSheet::~CRfcWizardSheet() = default;

// Catches a close that does not come from a click on Cancel. CRFCWizStep2Dlg::OnSetActive is what
// turns the button off; a sheet without a Cancel button closes normally.
void CRfcWizardSheet::reject() {
  // The run cannot be cancelled: while Cancel is off, Escape and the close box do nothing.
  if (QPushButton *cancel = Button(kx::qt::IDCANCEL); cancel && !cancel->isEnabled()) return;
  PropertySheet::reject();
}

}  // namespace atlas
