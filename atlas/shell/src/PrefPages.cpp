// Atlas's preference pages.
#include "atlasshell/PrefPages.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "atlascustomrepui/CustomPaperSizeDlg.h"
#include "atlasshell/PrefRules.h"
#include "kxdocview/Profile.h"
#include "kxqt/Colors.h"
#include "kxqt/TaskDialog.h"
#include "kxui/Dpi.h"
#include "kxui/FolderDialog.h"

namespace atlas {

namespace {

QString L(const char *text) {
  return QString::fromLatin1(text);
}

// "Description|*.ext|...||" as Qt's file dialog takes it.
QString QtFilter(const QString &filter) {
  // Skipping empty parts removes the closing "||", which leaves descriptions and patterns in
  // alternation.
  const QStringList parts = filter.split(QLatin1Char('|'), Qt::SkipEmptyParts);
  QStringList entries;
  // The bound i + 1 drops a last description that has no pattern after it.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString description = parts[i];
    // The pattern is added again below, so the one inside the description is cut off first: "HTML
    // Help Files (*.html)|*.html *.htm" becomes "HTML Help Files (*.html *.htm)". A description
    // that starts with the parenthesis is kept whole, as cutting would leave nothing.
    const qsizetype paren = description.indexOf(QLatin1Char('('));
    if (paren > 0) description = description.left(paren).trimmed();
    entries << QStringLiteral("%1 (%2)").arg(description, parts[i + 1]);
  }
  return entries.join(QStringLiteral(";;"));
}

QPushButton *MakeBrowseButton(QWidget *parent, int id) {
  auto *button = new QPushButton(QStringLiteral("..."), parent);
  button->setObjectName(QStringLiteral("Button%1").arg(id));
  button->setFixedWidth(32);
  return button;
}

// The custom paper size (millimetres, 160 to 500 each): OK counts only when
// a value changed; unchanged it ends as Cancel.

}  // namespace

// ---------------------------------------------------------------------------
// The base

CAtlasPrefPage::CAtlasPrefPage(const QString &caption, PreferencesContext &context, QWidget *parent)
    : PropertyPage(caption, parent), context_(context) {}

// Call this last in a page's constructor: findChildren sees only the widgets that exist by then.
// The signals used are sent for user actions, not for setText, setChecked or setCurrentIndex, so
// code that changes a control itself has to call SetModified.
void CAtlasPrefPage::WatchChanges() {
  auto mark = [this] {
    if (!loading_) SetModified(true);
  };
  for (auto *edit : findChildren<QLineEdit *>()) connect(edit, &QLineEdit::textEdited, this, mark);
  for (auto *check : findChildren<QCheckBox *>()) connect(check, &QCheckBox::clicked, this, mark);
  for (auto *radio : findChildren<QRadioButton *>()) connect(radio, &QRadioButton::clicked, this, mark);
  for (auto *list : findChildren<QComboBox *>())
    connect(list, &QComboBox::activated, this, mark);
}

// Without a profile the setting's own fallback is returned, so a page can still be built and
// shown.
int CAtlasPrefPage::Read(const IntSetting &setting) const {
  return context_.profile ? ReadSetting(*context_.profile, setting) : setting.fallback;
}

// Without a profile the text is empty, which the pages take as "nothing stored" and replace with
// their defaults.
QString CAtlasPrefPage::Read(const TextSetting &setting) const {
  return context_.profile ? ReadSetting(*context_.profile, setting) : QString();
}

// A failed write raises writeFailed in the context and the caller goes on with its other settings.
// The flag is not lowered here, so one failure among several writes stays visible. Without a
// profile nothing is written and no failure is noted.
void CAtlasPrefPage::Write(const IntSetting &setting, int number) const {
  if (context_.profile && !WriteSetting(*context_.profile, setting, number)) context_.writeFailed = true;
}

void CAtlasPrefPage::Write(const TextSetting &setting, const QString &text) const {
  if (context_.profile && !WriteSetting(*context_.profile, setting, text)) context_.writeFailed = true;
}

void CAtlasPrefPage::showEvent(QShowEvent *event) {
  PropertyPage::showEvent(event);
  (void)kx::ui::SetDialogFonts(dialogFont_, this);
}

// ---------------------------------------------------------------------------
// General

CPrefTab4Dlg::CPrefTab4Dlg(PreferencesContext &context, QWidget *parent)
    : CAtlasPrefPage(QStringLiteral("General"), context, parent) {
  setObjectName(QStringLiteral("CPrefTab4Dlg"));
  auto *grid = new QGridLayout(this);
  // Each row holds the address of the member that will point to its edit, so the loop can create
  // the widget and store it in one step. The browse handler is a pointer to a member function,
  // which connect takes directly.
  struct Row {
    QLineEdit **edit;
    const char *label;
    int editId, buttonId;
    void (CPrefTab4Dlg::*browse)();
  } rows[] = {{&help_, "Help File:", 1147, 1116, &CPrefTab4Dlg::OnBrowseHelp},
              {&manual_, "Atlas Manual:", 1053, 1117, &CPrefTab4Dlg::OnBrowseManual},
              {&program_, "Anvil:", 1054, 1118, &CPrefTab4Dlg::OnBrowseProgram}};
  // Counts grid rows. Each path takes two, the label above and the edit with its button below, so
  // the three paths fill rows 0 to 5, the check boxes 6 to 9 and the Default button 10. Row 11
  // takes the spare height.
  int line = 0;
  for (const Row &row : rows) {
    *row.edit = new QLineEdit(this);
    (*row.edit)->setObjectName(QStringLiteral("Edit%1").arg(row.editId));
    (*row.edit)->setMinimumWidth(320);
    auto *label = new QLabel(L(row.label), this);
    label->setBuddy(*row.edit);
    QPushButton *button = MakeBrowseButton(this, row.buttonId);
    connect(button, &QPushButton::clicked, this, row.browse);
    grid->addWidget(label, line++, 0, 1, 2);
    grid->addWidget(*row.edit, line, 0);
    grid->addWidget(button, line++, 1);
  }
  tips_ = new QCheckBox(QStringLiteral("S&how Tips on StartUp"), this);
  readOnly_ = new QCheckBox(QStringLiteral("&Open MIB Source as READ-ONLY"), this);
  splash_ = new QCheckBox(QStringLiteral("&Show Splash on StartUp"), this);
  modern_ = new QCheckBox(QStringLiteral("Enable Modern Theme"), this);
  for (auto [check, id] : {std::pair{tips_, 1148}, std::pair{readOnly_, 1149}, std::pair{splash_, 1150},
                           std::pair{modern_, 1196}}) {
    check->setObjectName(QStringLiteral("Check%1").arg(id));
    grid->addWidget(check, line++, 0, 1, 2);
  }
  default_ = new QPushButton(QStringLiteral("&Default"), this);
  default_->setObjectName(QStringLiteral("Button1114"));
  connect(default_, &QPushButton::clicked, this, &CPrefTab4Dlg::OnDefault);
  grid->addWidget(default_, line++, 0, 1, 2, Qt::AlignRight);
  grid->setRowStretch(line, 1);

  // Stored paths that name nothing fall back to the defaults.
  loading_ = true;
  const GeneralPaths defaults = DefaultGeneralPaths(context_.programFile);
  help_->setText(ExistingFileOr(Read(settings::kHelpPath), defaults.help));
  manual_->setText(ExistingFileOr(Read(settings::kUserManualPath), defaults.manual));
  program_->setText(ExistingFileOr(Read(settings::kAnvilPath), defaults.program));
  // Stored inverted: 0 ticks the box and any other number clears it.
  tips_->setChecked(Read(settings::kTipAtStartup) == 0);
  readOnly_->setChecked(Read(settings::kReadOnlySource) != 0);
  splash_->setChecked(Read(settings::kSplashAtStartup) != 0);
  modern_->setChecked(Read(settings::kModernTheme) != 0);
  loading_ = false;
  // Connected after the values are in and all controls exist, so that filling the page does not
  // mark it as changed.
  WatchChanges();
}

// Changes the controls only; the settings keep their old values until OnApply writes them.
void CPrefTab4Dlg::OnDefault() {
  const GeneralPaths defaults = DefaultGeneralPaths(context_.programFile);
  help_->setText(defaults.help);
  manual_->setText(defaults.manual);
  program_->setText(defaults.program);
  tips_->setChecked(true);
  readOnly_->setChecked(true);
  splash_->setChecked(true);
  // The modern theme keeps its state.
  SetModified(true);
}

void CPrefTab4Dlg::Browse(QLineEdit *edit, const TextSetting &setting, const QString &suffix,
                          const QString &filter) {
  // Start where the saved file lies, else in the program's folder.
  const QString saved = Read(setting);
  const QString programFolder = QFileInfo(context_.programFile).absolutePath();
  // The stored setting decides, not the text in the edit, so a file chosen but not yet applied
  // does not move the starting folder.
  const QString start = !saved.isEmpty() && QFileInfo::exists(saved) ? QFileInfo(saved).absolutePath() : programFolder;
  QString chosen;
  // The callback, when set, replaces the dialog and gets the filter in its "|" form; only Qt's
  // dialog needs the converted one.
  if (context_.chooseFile) {
    chosen = context_.chooseFile(QStringLiteral("Open"), filter, suffix, start);
  } else {
    QFileDialog dialog(this, QStringLiteral("Open"), start, QtFilter(filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
      chosen = dialog.selectedFiles().first();
  }
  // Empty means the choice was cancelled: the edit keeps its text and the page its modified state.
  if (chosen.isEmpty()) return;
  edit->setText(QFileInfo(chosen).absoluteFilePath());
  // setText does not send textEdited, so the change has to be marked by hand.
  SetModified(true);
}

void CPrefTab4Dlg::OnBrowseHelp() {
  Browse(help_, settings::kHelpPath, QStringLiteral("html"),
         QStringLiteral("HTML Help Files (*.html)|*.html *.htm|All Files (*)|*||"));
}

void CPrefTab4Dlg::OnBrowseManual() {
  Browse(manual_, settings::kUserManualPath, QStringLiteral("pdf"),
         QStringLiteral("PDF Files (*.pdf)|*.pdf|All Files (*)|*||"));
}

void CPrefTab4Dlg::OnBrowseProgram() {
  Browse(program_, settings::kAnvilPath, QString(), QStringLiteral("Programs (*)|*||"));
}

bool CPrefTab4Dlg::OnApply() {
  Write(settings::kHelpPath, help_->text());
  Write(settings::kUserManualPath, manual_->text());
  Write(settings::kAnvilPath, program_->text());
  // Besides being stored, the path is handed to the running program through an optional callback,
  // and so is the theme below.
  if (context_.setHelpPath) context_.setHelpPath(help_->text());
  // Stored inverted: 1 means no tip at start.
  Write(settings::kTipAtStartup, tips_->isChecked() ? 0 : 1);
  Write(settings::kReadOnlySource, readOnly_->isChecked() ? 1 : 0);
  Write(settings::kSplashAtStartup, splash_->isChecked() ? 1 : 0);
  Write(settings::kModernTheme, modern_->isChecked() ? 1 : 0);
  if (context_.setModernTheme) context_.setModernTheme(modern_->isChecked() ? 1 : 0);
  SetModified(false);
  // The result does not tell whether the settings were stored; a failed write shows in the
  // context's writeFailed.
  return true;
}

// ---------------------------------------------------------------------------
// Exports

CPrefTab1Dlg::CPrefTab1Dlg(PreferencesContext &context, QWidget *parent)
    : CAtlasPrefPage(QStringLiteral("Exports"), context, parent) {
  setObjectName(QStringLiteral("CPrefTab1Dlg"));
  // Held in a replaceable function, so the choice can come from elsewhere than the dialog. An
  // empty result means cancelled, and OnSelectColour then leaves the colour as it is.
  chooseColour = [this](const QColor &current) -> std::optional<QColor> {
    QColorDialog dialog(current, this);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.currentColor();
  };
  // Width and height go both ways: the dialog starts from them, and they are overwritten only when
  // it ends with OK. On false the caller's values are untouched.
  customPaperSize = [this](int &width, int &height) {
    CCustomPaperSizeDlg dialog(this);
    (void)dialog.SetPaperSize(width, height);
    if (dialog.DoModal() != kx::qt::IDOK) return false;
    width = dialog.m_nWidth;
    height = dialog.m_nHeight;
    return true;
  };

  auto *layout = new QGridLayout(this);
  static constexpr const char *kLabels[] = {"Reserved:", "Comment:", "String:", "Number:"};
  // Both id tables run through the four HTML colours first and then the four PDF ones. The same
  // index reaches swatches_, selects_, colours_ and kExportColours, so all of them must keep this
  // order.
  static constexpr int kSwatchIds[] = {1132, 1133, 1134, 1135, 1136, 1137, 1138, 1139};
  static constexpr int kButtonIds[] = {1116, 1117, 1118, 1119, 1128, 1129, 1130, 1131};
  for (int group = 0; group < 2; ++group) {
    auto *box = new QGroupBox(group == 0 ? QStringLiteral("HTML") : QStringLiteral("PDF"), this);
    auto *grid = new QGridLayout(box);
    for (int row = 0; row < 4; ++row) {
      // For example group 1, row 2 is the PDF "String:" colour: index 6, with Swatch1138 and
      // Button1130.
      const int index = group * 4 + row;
      auto *swatch = new QLabel(box);
      swatch->setObjectName(QStringLiteral("Swatch%1").arg(kSwatchIds[index]));
      swatch->setFixedSize(36, 16);
      swatch->setFrameShape(QFrame::Box);
      // A label does not paint a background of its own by default; without this the palette colour
      // set in PaintSwatch would not show.
      swatch->setAutoFillBackground(true);
      swatches_[index] = swatch;
      auto *select = new QPushButton(QStringLiteral("Select..."), box);
      select->setObjectName(QStringLiteral("Button%1").arg(kButtonIds[index]));
      selects_[index] = select;
      // The index is captured by value, because the click comes long after the loop has ended.
      connect(select, &QPushButton::clicked, this, [this, index] { OnSelectColour(index); });
      grid->addWidget(new QLabel(L(kLabels[row]), box), row, 0);
      grid->addWidget(swatch, row, 1);
      grid->addWidget(select, row, 2);
    }
    layout->addWidget(box, 0, group);
  }
  auto *mosyBox = new QGroupBox(QStringLiteral("MOSY Output"), this);
  auto *mosyLayout = new QVBoxLayout(mosyBox);
  traps_ = new QCheckBox(QStringLiteral("Export Traps as Notifications"), mosyBox);
  traps_->setObjectName(QStringLiteral("Check1115"));
  mosyLayout->addWidget(traps_);
  comments_ = new QCheckBox(QStringLiteral("Include Comments in Exports"), this);
  comments_->setObjectName(QStringLiteral("Check1151"));
  layout->addWidget(mosyBox, 1, 0, 1, 2);
  layout->addWidget(comments_, 2, 0, 1, 2);
  auto *titleBox = new QGroupBox(QStringLiteral("Report Wizard Title (index.html)"), this);
  auto *titleLayout = new QVBoxLayout(titleBox);
  title_ = new QLineEdit(titleBox);
  title_->setObjectName(QStringLiteral("Edit1052"));
  titleLayout->addWidget(title_);
  layout->addWidget(titleBox, 3, 0, 1, 2);
  auto *paperBox = new QGroupBox(QStringLiteral("PDF Page Format"), this);
  auto *paperLayout = new QHBoxLayout(paperBox);
  format_ = new QComboBox(paperBox);
  format_->setObjectName(QStringLiteral("Combo1193"));
  // The position in this list is what OnApply stores as the paper mode, so reordering
  // kPaperFormats would change the meaning of stored settings.
  for (const char *name : kPaperFormats) format_->addItem(L(name));
  custom_ = new QPushButton(QStringLiteral("&Custom..."), paperBox);
  custom_->setObjectName(QStringLiteral("Button1114"));
  connect(custom_, &QPushButton::clicked, this, &CPrefTab1Dlg::OnCustomPaperSize);
  paperLayout->addWidget(format_, 1);
  paperLayout->addWidget(custom_);
  layout->addWidget(paperBox, 4, 0, 1, 2);
  default_ = new QPushButton(QStringLiteral("&Default"), this);
  default_->setObjectName(QStringLiteral("Button1120"));
  connect(default_, &QPushButton::clicked, this, &CPrefTab1Dlg::OnDefault);
  layout->addWidget(default_, 5, 1, Qt::AlignRight);
  layout->setRowStretch(6, 1);

  loading_ = true;
  // Fills every control with its default first, so that a colour with nothing stored already has
  // its value when the settings are read over it. It uses the swatches, the title, the check boxes
  // and the format list, so all of them must be built before this point.
  OnDefault();
  traps_->setChecked(Read(settings::kTrapsAsNotifications) == 1);
  comments_->setChecked(Read(settings::kExportComments) == 1);
  for (size_t i = 0; i < kExportColours.size(); ++i) {
    const int stored = Read(kExportColours[i].setting);
    // -1 stands for "no colour stored" and keeps the default set by OnDefault; any other number is
    // taken as the colour.
    if (stored != -1) colours_[i] = static_cast<unsigned>(stored);
    PaintSwatch(static_cast<int>(i));
  }
  const int mode = Read(settings::kPaperMode);
  // A stored mode outside the list falls back to the first format: with five entries 4 is kept,
  // while 5 and -1 both select 0.
  format_->setCurrentIndex(mode >= 0 && mode < format_->count() ? mode : 0);
  const QString title = Read(settings::kReportTitle);
  // An empty title counts as not stored and shows the default one.
  title_->setText(title.isEmpty() ? L(kReportTitleDefault) : title);
  loading_ = false;
  // Opening is no change: Apply stays off until the user changes something.
  SetModified(false);
  WatchChanges();
}

// Must follow every change to colours_[index], since the swatch shows a copy of the colour and not
// the array itself.
void CPrefTab1Dlg::PaintSwatch(int index) {
  QPalette colours = swatches_[index]->palette();
  colours.setColor(QPalette::Window, kx::qt::ColorFromRef(colours_[index]));
  swatches_[index]->setPalette(colours);
  // The tooltip gives the number padded to six hexadecimal digits, so 255 reads 0X0000FF.
  swatches_[index]->setToolTip(QStringLiteral("0x%1").arg(colours_[index], 6, 16, QLatin1Char('0')).toUpper());
}

// Also called by the constructor, which then reads the stored settings over these values. The
// stored custom paper size is not touched; only the format goes back to the first entry.
void CPrefTab1Dlg::OnDefault() {
  for (size_t i = 0; i < kExportColours.size(); ++i) {
    colours_[i] = kExportColours[i].defaultColour;
    PaintSwatch(static_cast<int>(i));
  }
  title_->setText(L(kReportTitleDefault));
  traps_->setChecked(false);
  comments_->setChecked(false);
  format_->setCurrentIndex(0);
  SetModified(true);
}

void CPrefTab1Dlg::OnSelectColour(int index) {
  // The current colour is offered as the start. Only a real choice replaces it and repaints the
  // swatch.
  if (std::optional<QColor> chosen = chooseColour(kx::qt::ColorFromRef(colours_[index]))) {
    colours_[index] = kx::qt::ColorRefFromColor(*chosen);
    PaintSwatch(index);
  }
  SetModified(true);
}

void CPrefTab1Dlg::OnCustomPaperSize() {
  int width = 0, height = 0;
  // The dialog starts from the size worked out for the format now selected in the list, applied or
  // not, with the stored custom width and height passed in as well.
  PaperFormatSize(format_->currentIndex(), Read(settings::kPaperWidth), Read(settings::kPaperHeight), width,
                  height);
  // On cancel nothing has been written and the selected format stays.
  if (!customPaperSize(width, height)) return;
  // The size is kept at once, whatever the sheet's end.
  Write(settings::kPaperWidth, width);
  Write(settings::kPaperHeight, height);
  // Unlike the size, the switch to the custom format waits for OnApply. Setting the index in code
  // does not send activated, hence the explicit SetModified below.
  format_->setCurrentIndex(kCustomPaperFormat);
  SetModified(true);
}

bool CPrefTab1Dlg::OnApply() {
  Write(settings::kTrapsAsNotifications, traps_->isChecked() ? 1 : 0);
  Write(settings::kExportComments, comments_->isChecked() ? 1 : 0);
  for (size_t i = 0; i < kExportColours.size(); ++i)
    Write(kExportColours[i].setting, static_cast<int>(colours_[i]));
  // A cleared title is stored as empty text, which the constructor reads as "not stored", so the
  // default title is back when the page is next opened.
  Write(settings::kReportTitle, title_->text());
  // Only the mode is written here; OnCustomPaperSize has already stored the width and height.
  Write(settings::kPaperMode, format_->currentIndex());
  SetModified(false);
  return true;
}

// ---------------------------------------------------------------------------
// Export Paths

CPrefTab2Dlg::CPrefTab2Dlg(PreferencesContext &context, QWidget *parent)
    : CAtlasPrefPage(QStringLiteral("Export Paths"), context, parent) {
  setObjectName(QStringLiteral("CPrefTab2Dlg"));
  // Both tables run parallel to kExportFolders, so row 1 gets Edit1054 and Button1116. They hold
  // eleven ids each; a folder added to kExportFolders needs an id in both, or the loop reads past
  // their end.
  static constexpr int kEditIds[] = {1052, 1054, 1053, 1059, 1056, 1055, 1057, 1061, 1058, 1060, 1062};
  static constexpr int kButtonIds[] = {1114, 1116, 1115, 1121, 1118, 1117, 1119, 1124, 1120, 1123, 1125};
  auto *grid = new QGridLayout(this);
  loading_ = true;
  for (size_t row = 0; row < kExportFolders.size(); ++row) {
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit%1").arg(kEditIds[row]));
    edit->setMinimumWidth(300);
    auto *label = new QLabel(L(kExportFolders[row].label), this);
    label->setBuddy(edit);
    QPushButton *button = MakeBrowseButton(this, kButtonIds[row]);
    // A copy for the lambda and the grid, which takes int positions; each button thus keeps the
    // row it was made for.
    const int r = static_cast<int>(row);
    connect(button, &QPushButton::clicked, this, [this, r] { OnBrowse(r); });
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    grid->addWidget(button, r, 2);
    edits_[row] = edit;
    browse_[row] = button;
    const QString stored = Read(kExportFolders[row].folder);
    // A folder with nothing stored shows the common exports folder. OnApply writes every edit, so
    // after an Apply that folder is stored as this row's own path and no longer follows
    // exportsFolder.
    edit->setText(stored.isEmpty() ? context_.exportsFolder : stored);
  }
  loading_ = false;
  default_ = new QPushButton(QStringLiteral("&Default"), this);
  default_->setObjectName(QStringLiteral("Button1122"));
  connect(default_, &QPushButton::clicked, this, &CPrefTab2Dlg::OnDefault);
  // Placed in the row after the last folder, with the stretch in the row below it, so both move
  // down when kExportFolders grows.
  grid->addWidget(default_, static_cast<int>(kExportFolders.size()), 1, 1, 2, Qt::AlignRight);
  grid->setRowStretch(static_cast<int>(kExportFolders.size()) + 1, 1);
  WatchChanges();
}

void CPrefTab2Dlg::OnDefault() {
  // Every row gets the same folder, and it is stored only on Apply.
  for (QLineEdit *edit : edits_) edit->setText(context_.exportsFolder);
  SetModified(true);
}

void CPrefTab2Dlg::OnBrowse(int row) {
  // Starts from the folder in the settings, not from the text in the edit; if that folder does not
  // exist, the program's own folder is used.
  const QString start = ExistingFolderOr(Read(kExportFolders[row].folder),
                                         QFileInfo(context_.programFile).absolutePath());
  QString chosen;
  // As with chooseFile, a callback that is set takes the place of the dialog.
  if (context_.chooseFolder) {
    chosen = context_.chooseFolder(start);
  } else {
    kx::ui::CFolderDialog browser(QStringLiteral("Select Location"), start, this,
                                  kx::ui::CFolderDialog::kFileSystemOnly | kx::ui::CFolderDialog::kNewDialogStyle |
                                      kx::ui::CFolderDialog::kNoNewFolderButton);
    if (browser.DoModal() == kx::ui::CFolderDialog::kChosen) chosen = browser.Folder();
  }
  // Covers a cancelled dialog and a callback that returns nothing: the row stays as it was.
  if (chosen.isEmpty()) return;
  edits_[row]->setText(chosen);
  SetModified(true);
}

bool CPrefTab2Dlg::OnApply() {
  // The text is stored as typed, without a check that the folder exists. An emptied row is stored
  // empty and shows the exports folder the next time the page is built.
  for (size_t row = 0; row < kExportFolders.size(); ++row) Write(kExportFolders[row].folder, edits_[row]->text());
  SetModified(false);
  return true;
}

// ---------------------------------------------------------------------------
// MIB file naming

CPrefTab6Dlg::CPrefTab6Dlg(PreferencesContext &context, QWidget *parent)
    : CAtlasPrefPage(QStringLiteral("RFC Extract Wizard - MIB File Naming"), context, parent) {
  setObjectName(QStringLiteral("CPrefTab6Dlg"));
  auto *layout = new QVBoxLayout(this);
  auto *box = new QGroupBox(QStringLiteral("Please select one of the MIB naming schemes."), this);
  auto *radios = new QVBoxLayout(box);
  // One id for each entry of kRfcNamings; a fifth naming scheme would need an id here as well.
  static constexpr int kRadioIds[] = {1175, 1176, 1177, 1178};
  // Every button unchecked at first: an exclusive group would not allow that.
  for (size_t i = 0; i < kRfcNamings.size(); ++i) {
    auto *radio = new QRadioButton(L(kRfcNamings[i].text), box);
    radio->setObjectName(QStringLiteral("Radio%1").arg(kRadioIds[i]));
    // Exclusion works among the buttons that share the box as parent. None has to be checked at
    // the start, but once one is, a click can only move the mark to another.
    radio->setAutoExclusive(true);
    // clicked is not sent when the constructor checks a button, so the preview for the stored
    // choice comes from OnSetActive.
    connect(radio, &QRadioButton::clicked, this, [this] { ShowPreview(); });
    radios->addWidget(radio);
    radios_[i] = radio;
  }
  layout->addWidget(box);
  auto *previewBox = new QGroupBox(QStringLiteral("Preview Examples"), this);
  auto *previewLayout = new QVBoxLayout(previewBox);
  preview_ = new QLabel(previewBox);
  preview_->setObjectName(QStringLiteral("Static1173"));
  preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Reserves four lines and 4 pixels more, so the page does not change height as previews come and
  // go. With a line spacing of 15 that makes 64.
  preview_->setMinimumHeight(preview_->fontMetrics().lineSpacing() * 4 + 4);
  previewLayout->addWidget(preview_);
  layout->addWidget(previewBox);
  layout->addStretch(1);

  loading_ = true;
  // A negative position means the stored number matches none of the schemes; all buttons then stay
  // unchecked.
  const int position = RfcNamingPosition(Read(settings::kRfcExtractFileNames));
  if (position >= 0) radios_[position]->setChecked(true);
  loading_ = false;
  WatchChanges();
}

// Returns the position in kRfcNamings, or -1 while nothing is checked; callers must test for -1
// before using it as an index.
int CPrefTab6Dlg::Selected() const {
  for (size_t i = 0; i < radios_.size(); ++i)
    if (radios_[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void CPrefTab6Dlg::ShowPreview() {
  const int position = Selected();
  // With nothing selected the preview is emptied, which also keeps -1 from being used as an index.
  preview_->setText(position < 0 ? QString() : L(kRfcNamings[position].preview));
}

bool CPrefTab6Dlg::OnSetActive() {
  // The page can be activated without a sheet around it; the buttons and title are then left out.
  if (kx::docview::PropertySheet *sheet = Sheet()) {
    sheet->SetWizardButtons(kx::docview::PSWIZB_BACK | kx::docview::PSWIZB_NEXT);
    // The wizard's title names the page shown, as its other pages do.
    sheet->setWindowTitle(Caption());
  }
  // Brings the preview in line with the checked button each time the page is shown, including the
  // first time.
  ShowPreview();
  return CAtlasPrefPage::OnSetActive();
}

int CPrefTab6Dlg::OnWizardNext() {
  const int position = Selected();
  // Stores the scheme's own value and not its position, which is why the constructor has to
  // translate it back with RfcNamingPosition. With no button checked a fixed value is stored
  // instead, so Next works without a choice.
  Write(settings::kRfcExtractFileNames, position < 0 ? kRfcNamingWhenNoneChosen : kRfcNamings[position].value);
  return kNextPage;
}

// ---------------------------------------------------------------------------
// The sheet

CAtlasPreferencesSheet::CAtlasPreferencesSheet(PreferencesContext &context, QWidget *parent, int selectPage)
    : PropertySheet(QStringLiteral("Preferences"), parent, selectPage) {
  setObjectName(QStringLiteral("CAtlasPreferencesSheet"));
  // The pages are made without a parent and belong to these members, while the sheet gets plain
  // pointers. Members are destroyed before the PropertySheet base, so the pages go first. All
  // three work with the same context, so a failed write on any of them shows in one flag.
  general_ = std::make_unique<CPrefTab4Dlg>(context);
  exports_ = std::make_unique<CPrefTab1Dlg>(context);
  paths_ = std::make_unique<CPrefTab2Dlg>(context);
  // The pages are added in the order General, Exports, Export Paths. CPrefTab6Dlg is not among
  // them, as it is built for a wizard and stores its choice on Next.
  AddPage(general_.get());
  AddPage(exports_.get());
  AddPage(paths_.get());
  ShowHelpButton(false);
}

CAtlasPreferencesSheet::~CAtlasPreferencesSheet() = default;

}  // namespace atlas
