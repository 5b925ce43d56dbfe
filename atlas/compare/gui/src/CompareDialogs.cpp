// The open dialog with its two path histories, and the ignore options dialog.
#include "atlascomparegui/CompareDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlascommon/ExportFiles.h"
#include "atlascomparegui/CompareDoc.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Application.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"

namespace atlas {

namespace {

// Two modal dialogs gather the input for a comparison. The first offers two editable path boxes
// whose histories are read from the profile when it is built and written back only once OK has
// passed its checks; browsing stores the last folder at once. The second moves six flags between a
// values struct and its check boxes, in when it is shown and out when it is accepted. Callers
// should read either result only after an accepted close.
constexpr char kLeftHistory[] = "ComboBox Left Scan";
constexpr char kRightHistory[] = "ComboBox Right Scan";

}  // namespace

// Widgets come first, then the histories, then the signals, so filling the boxes does not run
// UpdateOk. OK starts disabled, which matches the two empty paths.
CMibCompareOpenSMIDB::CMibCompareOpenSMIDB(kx::docview::Profile &profile, QWidget *parent)
    : kx::docview::CDialogBase(parent), profile_(profile) {
  setObjectName(QStringLiteral("CMibCompareOpenSMIDB"));
  setWindowTitle(QStringLiteral("Select SMIDB database files"));
  auto *grid = new QGridLayout;
  // The box and button parameters are references to member pointers, so each call fills in the
  // members as well. Every call takes two grid rows: the one for row 1 puts its label in grid row
  // 2 and its box and button in grid row 3.
  auto row = [&](int at, const char *label, QComboBox *&box, QPushButton *&browse, const char *name) {
    box = new QComboBox(this);
    box->setEditable(true);
    // An editable combo box completes typed text from its list by default; without a completer the
    // path stays exactly as typed.
    box->setCompleter(nullptr);
    // Pressing Enter in the box must not add to the list, because only Browse and accept put
    // entries there.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(380);
    // Long history paths would otherwise widen the box, and the dialog with it.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *text = new QLabel(QString::fromLatin1(label), this);
    text->setBuddy(box);
    browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
    browse->setFixedWidth(32);
    grid->addWidget(text, at * 2, 0, 1, 2);
    grid->addWidget(box, at * 2 + 1, 0);
    grid->addWidget(browse, at * 2 + 1, 1);
  };
  row(0, "&Left SMIDB database:", leftBox_, leftBrowse_, "LeftDatabase");
  row(1, "&Right SMIDB database:", rightBox_, rightBrowse_, "RightDatabase");

  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  ok_->setEnabled(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(buttons);

  LoadHistory(leftBox_, QString::fromLatin1(kLeftHistory));
  LoadHistory(rightBox_, QString::fromLatin1(kRightHistory));
  // Adding the first item to an empty combo box selects it, so the selection and the text are
  // cleared to open with blank fields over filled lists.
  leftBox_->setCurrentIndex(-1);
  rightBox_->setCurrentIndex(-1);
  leftBox_->setEditText(QString());
  rightBox_->setEditText(QString());

  // A cancelled dialog and an empty choice both become an empty string, which Browse takes as
  // nothing chosen.
  chooseFile = [this](const kx::qt::FileDialogRequest &request) {
    kx::qt::FileDialogResult result = kx::qt::RunFileDialog(this, request);
    return result.ok && !result.files.isEmpty() ? result.files.first() : QString();
  };
  confirmSamePath = [this](const QString &question) {
    return kx::qt::MessageBox(this, question, windowTitle(), kx::qt::MB_OKCANCEL | kx::qt::MB_ICONWARNING) ==
           kx::qt::IDOK;
  };
  for (QComboBox *box : {leftBox_, rightBox_}) {
    connect(box, &QComboBox::editTextChanged, this, [this] { UpdateOk(); });
    connect(box, &QComboBox::activated, this, [this] { UpdateOk(); });
  }
  connect(leftBrowse_, &QPushButton::clicked, this, [this] { Browse(leftBox_); });
  connect(rightBrowse_, &QPushButton::clicked, this, [this] { Browse(rightBox_); });
  // QDialog::accept is virtual, so this reaches the accept below with its checks.
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Entries are stored under the keys 0, 1, 2 and so on. Reading stops at the first empty one, so
// whatever lies after a gap is not loaded.
void CMibCompareOpenSMIDB::LoadHistory(QComboBox *box, const QString &section) {
  for (int i = 0; i < kHistorySize; ++i) {
    const QString path = profile_.GetString(section, QString::number(i));
    if (path.isEmpty()) break;
    box->addItem(path);
  }
}

// The list is written from the top and cut at kHistorySize. A new path in front of a full list
// therefore takes key 0, and the entry that was last is no longer written.
void CMibCompareOpenSMIDB::SaveHistory(QComboBox *box, const QString &section) {
  for (int i = 0; i < box->count() && i < kHistorySize; ++i) {
    const QString path = box->itemText(i);
    if (path.isEmpty()) break;
    (void)profile_.WriteString(section, QString::number(i), path);
  }
}

void CMibCompareOpenSMIDB::UpdateOk() {
  ok_->setEnabled(!leftBox_->currentText().isEmpty() && !rightBox_->currentText().isEmpty());
}

void CMibCompareOpenSMIDB::Browse(QComboBox *box) {
  kx::qt::FileDialogRequest request;
  request.title = QStringLiteral("Open");
  request.filter = QStringLiteral("SMI Database files (*.SMIDB)|*.smidb|All Files (*.*)|*.*||");
  request.defaultExt = QStringLiteral("smidb");
  request.flags = kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_PATHMUSTEXIST | kx::qt::OFN_HIDEREADONLY;
  QString folder = ReadSetting(profile_, settings::kCompareOpenPath);
  // The remembered folder may be unset or deleted since; the dialog then opens in the user's start
  // folder.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QString::fromStdString(atlas::UserStartFolder());
  request.initialDir = folder;
  const QString path = chooseFile(request);
  if (path.isEmpty()) return;
  // The absolute form is used for the stored folder, the box and the list, so one file chosen
  // twice gives the same entry.
  const QString full = QFileInfo(path).absoluteFilePath();
  (void)WriteSetting(profile_, settings::kCompareOpenPath, QFileInfo(full).absolutePath());
  box->setEditText(full);
  // The match is exact and case-sensitive: a path differing only in case gets an entry of its own.
  if (box->findText(full, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
    box->insertItem(0, full);
    box->setCurrentIndex(0);
  }
  UpdateOk();
}

// Each early return skips the base call, so the dialog stays open with nothing saved.
void CMibCompareOpenSMIDB::accept() {
  const QString left = leftBox_->currentText(), right = rightBox_->currentText();
  if (left.isEmpty() || right.isEmpty()) return;
  // Case is ignored here, so /data/A.smidb and /data/a.smidb bring up the question.
  if (left.compare(right, Qt::CaseInsensitive) == 0 &&
      !confirmSamePath(QStringLiteral("Files selected have the same path and file name! Continue with compare?")))
    return;
  // Each path goes to the top of its list unless an entry begins with it.
  for (auto [box, text] : {std::pair{leftBox_, left}, std::pair{rightBox_, right}}) {
    // Without the case flag this prefix match ignores case, unlike the exact match in Browse.
    if (box->findText(text, Qt::MatchStartsWith) < 0) box->insertItem(0, text);
  }
  SaveHistory(leftBox_, QString::fromLatin1(kLeftHistory));
  SaveHistory(rightBox_, QString::fromLatin1(kRightHistory));
  // The results are set only after the checks have passed, so a refused question leaves them as
  // they were.
  left_ = left;
  right_ = right;
  CDialogBase::accept();
}

// ---------------------------------------------------------------------------

CCompareIgnoreOptDlg::CCompareIgnoreOptDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CCompareIgnoreOptDlg"));
  setWindowTitle(QStringLiteral("Ignore Options"));
  auto *group = new QGroupBox(this);
  auto *checks = new QGridLayout(group);
  // The control number in decimal becomes the object name, which is the key Box searches by.
  auto check = [&](const char *text, int id, int row, int column) {
    auto *box = new QCheckBox(QString::fromLatin1(text), group);
    box->setObjectName(QString::number(id));
    checks->addWidget(box, row, column);
    return box;
  };
  name_ = check("Name", 1190, 0, 0);
  access_ = check("Access", 1116, 1, 0);
  status_ = check("Status", 1117, 2, 0);
  syntax_ = check("Syntax", 1118, 0, 1);
  reference_ = check("Reference", 1119, 1, 1);
  description_ = check("Description", 1120, 2, 1);

  auto *selectAll = new QPushButton(QStringLiteral("&Select All"), this);
  selectAll->setObjectName(QStringLiteral("1121"));
  auto *deselectAll = new QPushButton(QStringLiteral("&Deselect All"), this);
  deselectAll->setObjectName(QStringLiteral("1115"));
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OK"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("Cancel"));
  auto *side = new QVBoxLayout;
  side->addWidget(ok);
  side->addWidget(cancel);
  side->addSpacing(8);
  side->addWidget(selectAll);
  side->addWidget(deselectAll);
  side->addStretch(1);
  auto *layout = new QHBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(side);

  connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(true); });
  connect(deselectAll, &QPushButton::clicked, this, [this] { OnSelectAll(false); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The search is by type as well as name, so 1121, which names a push button, gives null, as does
// an unknown number.
QCheckBox *CCompareIgnoreOptDlg::Box(int controlId) const {
  return findChild<QCheckBox *>(QString::number(controlId));
}

int CCompareIgnoreOptDlg::DoModal() {
  return exec();
}

// The boxes are filled on showing, not in the constructor, so a caller can set the values after
// building the dialog, as OnIgnoreOptions does.
void CCompareIgnoreOptDlg::showEvent(QShowEvent *event) {
  ShowValues();
  CDialogBase::showEvent(event);
}

// Only the value 1 ticks a box. Any other value shows as unticked, and accept then stores it as 0.
void CCompareIgnoreOptDlg::ShowValues() {
  name_->setChecked(values.name == 1);
  access_->setChecked(values.access == 1);
  status_->setChecked(values.status == 1);
  syntax_->setChecked(values.syntax == 1);
  reference_->setChecked(values.reference == 1);
  description_->setChecked(values.description == 1);
}

// This changes the values at once, before OK, and Cancel does not restore them; the caller must
// ignore them unless the dialog was accepted.
void CCompareIgnoreOptDlg::OnSelectAll(bool on) {
  const int value = on ? 1 : 0;
  values.name = values.access = values.status = value;
  values.syntax = values.reference = values.description = value;
  ShowValues();
}

// Single clicks on a box are not tracked in the values, so the boxes are read here, before the
// base call closes the dialog.
void CCompareIgnoreOptDlg::accept() {
  values.name = name_->isChecked() ? 1 : 0;
  values.access = access_->isChecked() ? 1 : 0;
  values.status = status_->isChecked() ? 1 : 0;
  values.syntax = syntax_->isChecked() ? 1 : 0;
  values.reference = reference_->isChecked() ? 1 : 0;
  values.description = description_->isChecked() ? 1 : 0;
  CDialogBase::accept();
}

}  // namespace atlas
