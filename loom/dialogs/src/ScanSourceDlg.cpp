// The scan and batch-compile dialog.
#include "loomdialogs/ScanSourceDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "loomcompiling/BuildSettings.h"

namespace loom {

namespace {

constexpr int kCheckIds[] = {1047, 1050, 1051, 1063, 1001, 1125};

}  // namespace

CScanSourceDlg::CScanSourceDlg(QWidget *parent, int mode, CProfile profile, ScanFolders folders)
    : CLoomDialog(parent), options_(mode), profile_(std::move(profile)), folders_(std::move(folders)) {
  setObjectName(QStringLiteral("CScanSourceDlg"));
  setSizeGripEnabled(true);
  BuildControls();

  setWindowTitle(QString::fromLatin1(options_.Title()));
  for (int id : options_.ShownControls()) FindControl(this, id)->show();
  for (int id : options_.HiddenControls()) FindControl(this, id)->hide();
  options_.Load(profile_);
  ApplyModeLayout();

  for (const std::string &entry : LoadFolderHistory(profile_))
    folderBox_->addItem(QString::fromStdString(entry));
  FieldsToControls();
  if (options_.mode == kModeBatchCompile)
    Control<QCheckBox>(this, 1125)->setEnabled(options_.useCompilerMode != 0);
  else
    EnableOverwrite(options_.registerFiles != 0);
  EnableOkButton();

  LayoutControls(true);
  (void)RestoreWindowPlacement(objectName());
  LayoutControls(false);
  SetDialogFonts();

  connect(folderBox_, &QComboBox::editTextChanged, this, [this] { EnableOkButton(); });
  connect(folderBox_, &QComboBox::currentIndexChanged, this, [this] { EnableOkButton(); });
  connect(Control<QCheckBox>(this, 1047), &QCheckBox::clicked, this,
          [this](bool on) { EnableOverwrite(on); });
  connect(Control<QCheckBox>(this, 1001), &QCheckBox::clicked, this,
          [this](bool on) { Control<QCheckBox>(this, 1125)->setEnabled(on); });
  connect(Control<QPushButton>(this, 1046), &QPushButton::clicked, this, [this] { OnBrowseFolder(); });
  connect(Control<QPushButton>(this, 1137), &QPushButton::clicked, this, [this] { OnDefault(); });
  connect(Control<QPushButton>(this, kIdOk), &QPushButton::clicked, this, [this] { accept(); });
  connect(Control<QPushButton>(this, kIdCancel), &QPushButton::clicked, this, [this] { reject(); });
}

CScanSourceDlg::~CScanSourceDlg() {
  SaveWindowPlacement(objectName());
}

void CScanSourceDlg::BuildControls() {
  auto *label = Numbered(new QLabel(QStringLiteral("&Folder:"), this), 1146);
  label->setGeometry(10, 14, 52, 20);
  folderBox_ = Numbered(new QComboBox(this), 1055);
  folderBox_->setEditable(true);
  folderBox_->setCompleter(nullptr);
  folderBox_->setInsertPolicy(QComboBox::NoInsert);
  folderBox_->setGeometry(64, 11, 302, 24);
  label->setBuddy(folderBox_);
  Numbered(new QPushButton(QStringLiteral("..."), this), 1046)->setGeometry(372, 11, 32, 24);
  Numbered(new QGroupBox(this), 1052)->setGeometry(10, 42, 394, 112);
  const char *texts[] = {
      "&Register files",     "&Overwrite registered entries",    "&Display all compiled MIB modules",
      "&Include subfolders", "&Use compiler mode batch compile", "&Stop batch compilation after first error"};
  for (size_t i = 0; i < std::size(kCheckIds); ++i)
    Numbered(new QCheckBox(QString::fromLatin1(texts[i]), this), kCheckIds[i]);
  Numbered(new QPushButton(QStringLiteral("Default"), this), 1137);
  auto *ok = Numbered(new QPushButton(QStringLiteral("OK"), this), kIdOk);
  ok->setDefault(true);
  Numbered(new QPushButton(QStringLiteral("Cancel"), this), kIdCancel);
}

void CScanSourceDlg::ApplyModeLayout() {
  // The check boxes one under another in the group box; in mode 1 "Include
  // subfolders" takes the place of the hidden overwrite box.
  const int left = 22, top = 56, step = 24, width = 370, height = 20;
  std::vector<int> order = options_.mode == kModeBatchCompile ? std::vector<int>{1051, 1063, 1001, 1125}
                                                              : std::vector<int>{1047, 1050, 1063};
  int y = top;
  for (int id : order) {
    FindControl(this, id)->setGeometry(left, y, width, height);
    y += step;
  }
  // Mode 1: the group ends 5 pixels below the last check box.
  const int groupBottom = options_.mode == kModeBatchCompile ? y - step + height + 5 : y + 8;
  FindControl(this, 1052)->setGeometry(10, 42, 394, groupBottom - 42);
  const int buttons = groupBottom + 12;
  FindControl(this, 1137)->setGeometry(10, buttons, 80, 26);
  FindControl(this, kIdOk)->setGeometry(238, buttons, 80, 26);
  FindControl(this, kIdCancel)->setGeometry(324, buttons, 80, 26);
  const QSize client(414, buttons + 36);
  setMinimumSize(kMinTrackWidth, kMinTrackHeight);
  modeSize_ = client.expandedTo(QSize(kMinTrackWidth, kMinTrackHeight));
  resize(modeSize_);
}

void CScanSourceDlg::FieldsToControls() {
  folderBox_->setEditText(QString::fromStdString(options_.folder));
  Control<QCheckBox>(this, 1047)->setChecked(options_.registerFiles);
  Control<QCheckBox>(this, 1050)->setChecked(options_.overwrite);
  Control<QCheckBox>(this, 1051)->setChecked(options_.displayAll);
  Control<QCheckBox>(this, 1063)->setChecked(options_.includeSubfolders);
  Control<QCheckBox>(this, 1001)->setChecked(options_.useCompilerMode);
  Control<QCheckBox>(this, 1125)->setChecked(options_.stopAfterFirstError);
}

void CScanSourceDlg::ControlsToFields() {
  options_.folder = folderBox_->currentText().toStdString();
  options_.registerFiles = Control<QCheckBox>(this, 1047)->isChecked();
  options_.overwrite = Control<QCheckBox>(this, 1050)->isChecked();
  options_.displayAll = Control<QCheckBox>(this, 1051)->isChecked();
  options_.includeSubfolders = Control<QCheckBox>(this, 1063)->isChecked();
  options_.useCompilerMode = Control<QCheckBox>(this, 1001)->isChecked();
  options_.stopAfterFirstError = Control<QCheckBox>(this, 1125)->isChecked();
}

void CScanSourceDlg::EnableOkButton() {
  FindControl(this, kIdOk)->setEnabled(!folderBox_->currentText().isEmpty());
}

void CScanSourceDlg::EnableOverwrite(bool on) {
  auto *overwrite = Control<QCheckBox>(this, 1050);
  overwrite->setEnabled(on);
  if (!on) overwrite->setChecked(false);
}

void CScanSourceDlg::OnBrowseFolder() {
  QString text = folderBox_->currentText();
  if (text.isEmpty()) text = options_.mode == kModeScanDatabases ? folders_.database : folders_.source;
  const QString start = GetBrowseStartFolder(profile_, "Browse Scan Path", text, folders_.program);
  const QString chosen = ChooseFolder(this, QStringLiteral("Please select folder."), start);
  if (!chosen.isEmpty()) {
    (void)profile_.WriteString(kSettingsSection, "Browse Scan Path", chosen.toStdString());
    folderBox_->setEditText(QString::fromStdString(options_.BrowsedFolderText(chosen.toStdString())));
  }
  EnableOkButton();
}

void CScanSourceDlg::OnDefault() {
  ControlsToFields();
  options_.SetDefaults();
  FieldsToControls();
  if (options_.mode == kModeBatchCompile)
    Control<QCheckBox>(this, 1125)->setEnabled(options_.useCompilerMode != 0);
  else
    EnableOverwrite(true);
  EnableOkButton();
}

void CScanSourceDlg::accept() {
  ControlsToFields();
  if (options_.folder.empty()) return;
  std::vector<std::string> history;
  for (int i = 0; i < folderBox_->count(); ++i) history.push_back(folderBox_->itemText(i).toStdString());
  const size_t before = history.size();
  AddToFolderHistory(history, options_.folder);
  if (history.size() != before) folderBox_->insertItem(0, QString::fromStdString(options_.folder));
  options_.Save(profile_);
  SaveFolderHistory(profile_, history);
  CLoomDialog::accept();
}

void CScanSourceDlg::LayoutControls(bool record) {
  const QSize client = size();
  const int ids[] = {1146, 1055, 1046, 1052, 1047, 1050, 1051, 1063, 1001, 1125, 1137, kIdOk, kIdCancel};
  if (record) {
    layout_.clear();
    for (int id : ids) {
      const QRect rect = FindControl(this, id)->geometry();
      layout_[id] = {rect, client.width() - rect.right() - 1, client.height() - rect.bottom() - 1};
    }
    return;
  }
  if (layout_.empty()) return;
  auto place = [this](int id, const QRect &rect) { FindControl(this, id)->setGeometry(rect); };
  const int w = client.width(), h = client.height();
  // The folder box stretches, "..." follows the right edge.
  Recorded box = layout_[1055];
  place(1055, QRect(box.rect.left(), box.rect.top(), w - box.right - box.rect.left(), box.rect.height()));
  Recorded browse = layout_[1046];
  place(1046, QRect(w - browse.right - browse.rect.width(), browse.rect.top(), browse.rect.width(),
                    browse.rect.height()));
  // The group box keeps its left and top and stretches with both margins.
  Recorded group = layout_[1052];
  place(1052, QRect(group.rect.left(), group.rect.top(), w - group.right - group.rect.left(),
                    h - group.bottom - group.rect.top()));
  Recorded def = layout_[1137];
  place(1137,
        QRect(def.rect.left(), h - def.bottom - def.rect.height(), def.rect.width(), def.rect.height()));
  for (int id : {int(kIdOk), int(kIdCancel)}) {
    Recorded button = layout_[id];
    place(id, QRect(w - button.right - button.rect.width(), h - button.bottom - button.rect.height(),
                    button.rect.width(), button.rect.height()));
  }
  update();
}

void CScanSourceDlg::resizeEvent(QResizeEvent *event) {
  CLoomDialog::resizeEvent(event);
  // Sizes below the smallest useful client area are not laid out.
  if (event->size().width() < 300 || event->size().height() < 120) return;
  LayoutControls(false);
}

}  // namespace loom
