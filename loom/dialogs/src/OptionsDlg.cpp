// The preferences sheet and its pages.
#include "loomdialogs/OptionsDlg.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <fstream>

#include "editor/MibLex.h"
#include "editor/SourceEditorState.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "kxui/Dpi.h"
#include "loomcompiling/Build.h"
#include "loomdialogs/DialogSupport.h"
#include "loomdialogs/FileFilters.h"
#include "loomdialogs/ModuleEditDlg.h"
#include "loomsource/TokenColors.h"
#include "kxqt/QtText.h"

namespace loom {

namespace {

using kx::qt::Q;

// A file chosen with the open dialog, or empty.
QString BrowseFile(QWidget *parent, const QString &start, const char *filter, DWORD flags) {
  // Returns an absolute path, or an empty string when the user cancels, which the callers take as
  // the sign to change nothing. The flags differ from caller to caller; the "all files" entry is
  // added to each filter here.
  kx::qt::FileDialogRequest request;
  request.filter = QString::fromLatin1(filter) + QString::fromLatin1(kAllFilesFilter) + "|";
  request.initialDir = start;
  request.flags = flags;
  const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(parent, request);
  if (!result.ok || result.files.isEmpty()) return {};
  return QFileInfo(result.files.first()).absoluteFilePath();
}

// A browse button beside its edit in a group box with the title.
QGroupBox *PathGroup(QWidget *parent, const QString &title, QLineEdit *edit, QPushButton *button) {
  // Adding the edit and the button to the group's layout makes the group their parent, although
  // they were created as children of the page. The edit takes the spare width.
  auto *group = new QGroupBox(title, parent);
  auto *row = new QHBoxLayout(group);
  row->addWidget(edit, 1);
  button->setFixedWidth(32);
  row->addWidget(button);
  return group;
}

}  // namespace

// ---------------------------------------------------------------------------
// The page base

COptionsPage::COptionsPage(const QString &caption, COptionsDlg &sheet)
    : PropertyPage(caption), sheet_(sheet), settings_(sheet.Build().settings) {}

// Records that the user has seen this page at least once. CModuleInfoPage::OnCancel reads the
// flag.
bool COptionsPage::OnSetActive() {
  opened_ = true;
  return PropertyPage::OnSetActive();
}

// Common end of a change made by the user: the page is marked for Apply and the build is told that
// its settings need saving. It does nothing while ShowBound is filling controls, since that is no
// change.
void COptionsPage::OnSettingChanged() {
  if (showing_) return;
  SetModified(true);
  sheet_.Build().settingsChanged = 1;
}

// Ties a check box to an int setting through a pointer to member. A click writes 1 or 0 straight
// into the build's settings, before Apply; COptionsDlg::reject is what takes it back. The box
// shows the stored value once the page calls ShowBound.
QCheckBox *COptionsPage::BindCheck(int id, const char *text, int CBuildSettings::*field) {
  auto *box = Numbered(new QCheckBox(QString::fromLatin1(text), this), id);
  checks_.emplace_back(box, field);
  connect(box, &QCheckBox::clicked, this, [this, box, field] {
    settings_.*field = box->isChecked() ? 1 : 0;
    OnSettingChanged();
  });
  return box;
}

QLineEdit *COptionsPage::BindEdit(int id, std::string CBuildSettings::*field) {
  auto *edit = Numbered(new QLineEdit(this), id);
  edits_.emplace_back(edit, field);
  connect(edit, &QLineEdit::textChanged, this, [this, field](const QString &text) {
    // Unlike clicked, textChanged is also sent when code calls setText. The guard keeps ShowBound
    // from marking the page modified, while the browse handlers rely on the same signal to store
    // the file they put in the edit.
    if (showing_) return;
    settings_.*field = text.toStdString();
    OnSettingChanged();
  });
  return edit;
}

// Copies the settings into the bound controls. Any value but 0 shows as ticked. A page calls it
// after its last BindCheck or BindEdit, because controls bound later would stay blank, and again
// after its defaults have been written.
void COptionsPage::ShowBound() {
  showing_ = true;
  for (auto &[box, field] : checks_) box->setChecked(settings_.*field != 0);
  for (auto &[edit, field] : edits_) edit->setText(Q(settings_.*field));
  showing_ = false;
}

// ---------------------------------------------------------------------------
// Compiler

CCompilerOptionsPage::CCompilerOptionsPage(COptionsDlg &sheet)
    : COptionsPage(QStringLiteral("Compiler"), sheet) {
  setObjectName(QStringLiteral("CCompilerOptionsPage"));
  auto *layout = new QVBoxLayout(this);
  QLineEdit *path = BindEdit(1021, &CBuildSettings::compilerPath);
  auto *browse = Numbered(new QPushButton(QStringLiteral("..."), this), 1022);
  layout->addWidget(PathGroup(this, QStringLiteral("&Compiler path:"), path, browse));
  auto *form = new QFormLayout;
  QLineEdit *errors = BindEdit(1064, &CBuildSettings::numberOfErrors);
  // The validator limits typing to whole numbers up to 999999. An empty edit counts as unfinished
  // input and not as an error, so the setting, which is a string, can become empty.
  errors->setValidator(new QIntValidator(0, 999999, errors));
  form->addRow(QStringLiteral("&Max errors:"), errors);
  layout->addLayout(form);
  layout->addWidget(new QLabel(QStringLiteral("&Additional command line parameters:"), this));
  QLineEdit *extra = BindEdit(1066, &CBuildSettings::additionalParam);
  // The label was added without keeping a pointer, so it is fetched as the layout's last item.
  // This has to come before the edit is added, or the last item would be the edit and the cast to
  // QLabel would give null.
  qobject_cast<QLabel *>(layout->itemAt(layout->count() - 1)->widget())->setBuddy(extra);
  layout->addWidget(extra);
  auto *grid = new QGridLayout;
  struct Box {
    int id;
    const char *text;
    int CBuildSettings::*field;
  };
  // Each row gives a control number, a label and the setting it changes. Numbers need to be unique
  // within one page only: 1001 is used on other pages for other boxes.
  const Box boxes[] = {
      {1067, "&Scan before compile", &CBuildSettings::runScan},
      {1072, "&Display command line", &CBuildSettings::displayCmd},
      {1073, "Compile im&ported MIB modules", &CBuildSettings::compileImported},
      {1001, "S&kip compiled MIB modules", &CBuildSettings::skipAlreadyCompiled},
      {1084, "&Use long file names", &CBuildSettings::useLongNames},
      {1075, "&Reuse additional parameters", &CBuildSettings::reuseCmd},
      {1111, "Disp&lay save dialog", &CBuildSettings::displaySaveDialog},
      {1112, "Use s&trict ASN.1 for comments", &CBuildSettings::strictComments},
      {1077, "Suppress &info messages", &CBuildSettings::suppressInfo},
      {1076, "Suppress &warning messages", &CBuildSettings::suppressWarnings},
  };
  int i = 0;
  for (const Box &box : boxes) {
    // Fills two columns from left to right: the sixth box has i = 5 and lands in row 2, column 1.
    grid->addWidget(BindCheck(box.id, box.text, box.field), i / 2, i % 2);
    ++i;
  }
  layout->addLayout(grid);
  layout->addStretch(1);
  ShowBound();
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseCompiler(); });
}

// The defaults go into the settings first and from there into the controls. ShowBound suppresses
// change signals, so the change has to be reported by hand. Nothing is saved until Apply.
void CCompilerOptionsPage::OnDefault() {
  CompilerPageDefaults(settings_, CBuild::GetInstallTemplateDefault(kTemplateCompilerPath));
  ShowBound();
  OnSettingChanged();
}

void CCompilerOptionsPage::OnBrowseCompiler() {
  CBuild &build = sheet_.Build();
  const QString start = GetBrowseStartFolder(build.Profile(), "Browse Compiler Path",
                                             Q(settings_.compilerPath), Q(build.Paths().programFolder));
  const QString chosen =
      BrowseFile(this, start, kExecutableFilesFilter, kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT);
  if (chosen.isEmpty()) return;
  // Setting the text runs the handler from BindEdit, which stores the path and marks the page.
  // Choosing the path already shown sends no signal and so marks nothing.
  Control<QLineEdit>(this, 1021)->setText(chosen);
  (void)build.Profile().WriteString(kSettingsSection, "Browse Compiler Path", FolderOf(chosen).toStdString());
}

bool CCompilerOptionsPage::OnApply() {
  // First page, always there: saves every page's settings, then the source
  // windows take the comment rule at once.
  CBuild &build = sheet_.Build();
  if (!build.SaveSettingsIfChanged())
    kx::qt::MessageBox(this, QStringLiteral("The options could not be saved."), QStringLiteral("Error"),
                       kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  // The lexer must have the new rule before the source views are recoloured, or they would be
  // drawn again by the old one.
  kx::editor::GetMibLexer().strictComments = settings_.strictComments == 1;
  sheet_.Host().RecolorSourceViews();
  // Moves the point that Cancel returns to: later changes are undone back to here and not to the
  // state in which the sheet was opened.
  sheet_.KeepAppliedSettings();
  return PropertyPage::OnApply();
}

// ---------------------------------------------------------------------------
// MIB Editor

CEditorOptionsPage::CEditorOptionsPage(COptionsDlg &sheet)
    : COptionsPage(QStringLiteral("MIB Editor"), sheet) {
  // The colours are not bound to settings like the check boxes. The page edits the table in
  // colors_, and OnApply puts it into the application's token colours. Handlers are connected
  // after the controls have been filled, so the filling does not count as a change.
  setObjectName(QStringLiteral("CEditorOptionsPage"));
  auto *layout = new QGridLayout(this);
  auto *itemLabel = new QLabel(QStringLiteral("&Item"), this);
  items_ = Numbered(new QListWidget(this), 1096);
  itemLabel->setBuddy(items_);
  auto *foreLabel = Numbered(new QLabel(QStringLiteral("&Foreground color"), this), 1097);
  auto *fore = Numbered(new kx::editor::CSourceColorDropList(this), 1098);
  auto *backLabel = Numbered(new QLabel(QStringLiteral("&Background color"), this), 1099);
  auto *back = Numbered(new kx::editor::CSourceColorDropList(this), 1100);
  auto *styleLabel = Numbered(new QLabel(QStringLiteral("Font &style"), this), 1101);
  auto *style = Numbered(new kx::editor::CSourceFontStyleDropList(this), 1102);
  foreLabel->setBuddy(fore);
  backLabel->setBuddy(back);
  styleLabel->setBuddy(style);
  layout->addWidget(itemLabel, 0, 0);
  layout->addWidget(items_, 1, 0, 6, 1);
  layout->addWidget(foreLabel, 0, 1);
  layout->addWidget(fore, 1, 1);
  layout->addWidget(backLabel, 2, 1);
  layout->addWidget(back, 3, 1);
  layout->addWidget(styleLabel, 4, 1);
  layout->addWidget(style, 5, 1);
  auto *hiddenDefault = Numbered(new QPushButton(QStringLiteral("&Default"), this), 1106);
  hiddenDefault->hide();
  layout->addWidget(BindCheck(1001, "&Print line numbers", &CBuildSettings::printLineNumbers), 7, 0, 1, 2);
  layout->addWidget(BindCheck(1002, "&Auto save before compile", &CBuildSettings::autoSave), 8, 0, 1, 2);
  layout->addWidget(BindCheck(1112, "Display MIB Group window", &CBuildSettings::showGroupView), 9, 0, 1, 2);
  layout->setRowStretch(6, 1);
  layout->setColumnStretch(0, 1);
  layout->setColumnStretch(1, 1);

  colors_.SetOwner(this);
  colors_.SetControls(foreLabel, fore, backLabel, back, styleLabel, style);
  style->AddStyleItems(QStringLiteral("Default\nNormal\nBold\nItalic"));
  colors_.SetPalette(kEditorPalette, 16);
  colors_.table = AppTokenColors().table.entries;
  const COLORREF background = kx::editor::CSourceEditorState::Current().Background();
  // A COLORREF keeps its red, green and blue in the low 24 bits, so a set top bit means the value
  // is no plain colour; the system window colour stands in for it. A value such as 0x00FFFFFF is
  // used as it is.
  colors_.windowBackground = (background & 0x80000000u) ? kx::editor::kSysColorWindow : background;
  for (const char *item : kEditorItems) items_->addItem(QString::fromLatin1(item));
  // SelectItem passes on the row of the list, so the kinds must stand in the same order as the
  // names in kEditorItems.
  colors_.SetItemMap(kEditorItemKinds, static_cast<int>(std::size(kEditorItemKinds)));
  const int itemHeight = style->sizeHint().height();
  // Gives the three drop lists one height, taken from the style list. The casts bring the two
  // classes to their common base, which the initializer list needs to have a single element type.
  for (kx::editor::CSourceOwnerDrawList *list : {static_cast<kx::editor::CSourceOwnerDrawList *>(fore),
                                                 static_cast<kx::editor::CSourceOwnerDrawList *>(back),
                                                 static_cast<kx::editor::CSourceOwnerDrawList *>(style)})
    list->setMinimumHeight(itemHeight);
  SelectItem(0);
  ShowBound();

  connect(items_, &QListWidget::currentRowChanged, this, [this](int row) { SelectItem(row); });
  connect(fore, &QComboBox::activated, this, [this] {
    colors_.OnForegroundChanged();
    OnColorsChanged();
  });
  connect(back, &QComboBox::activated, this, [this] {
    colors_.OnBackgroundChanged();
    OnColorsChanged();
  });
  connect(style, &QComboBox::activated, this, [this] {
    colors_.OnStyleChanged();
    OnColorsChanged();
  });
  // These boxes already store their setting through BindCheck. The second connection also sets
  // colorsChanged_, so applying after a click here rewrites the colours too.
  for (int id : {1001, 1002, 1112})
    connect(Control<QCheckBox>(this, id), &QCheckBox::clicked, this, [this] { OnColorsChanged(); });
  connect(hiddenDefault, &QPushButton::clicked, this, [this] { OnDefaultColors(); });
}

void CEditorOptionsPage::SelectItem(int item) {
  if (item < 0) return;
  // setCurrentRow sends currentRowChanged, which calls this method again with the same row. The
  // comparison ends that loop. A negative row, sent when no row is current, has been turned away
  // above.
  if (items_->currentRow() != item) items_->setCurrentRow(item);
  colors_.SelectItem(item);
}

// Marks the page without asking showing_, as it is called from user actions and from the defaults,
// not while controls are being filled.
void CEditorOptionsPage::OnColorsChanged() {
  sheet_.Build().settingsChanged = 1;
  colorsChanged_ = true;
  SetModified(true);
}

void CEditorOptionsPage::OnDefaultColors() {
  DefaultColors(colors_.table, colors_.windowBackground);
  // Selecting the item again makes the drop lists show the new colours. With no item selected yet,
  // an index of -1 becomes 0, the first item.
  colors_.SelectItem(std::max(colors_.selectedItem, 0));
  OnColorsChanged();
}

// Resets the check boxes and the colours together, while the page's hidden button resets the
// colours alone. OnDefaultColors comes last and sets colorsChanged_ again, so the next Apply
// writes the default colours.
void CEditorOptionsPage::OnDefault() {
  EditorPageDefaults(settings_);
  colorsChanged_ = false;
  ShowBound();
  OnDefaultColors();
}

// Does its own work only when colours or one of the page's boxes changed. The order matters: the
// table and background are in place before the views are recoloured, and the print colours are
// copied from the screen before the whole is stored.
bool CEditorOptionsPage::OnApply() {
  if (colorsChanged_) {
    CTokenColors &app = AppTokenColors();
    app.table.entries = colors_.table;
    app.windowBackground = static_cast<int>(colors_.windowBackground);
    kx::editor::CSourceEditorState::Current().SetBackground(ViewBackground(app.windowBackground));
    sheet_.Host().RecolorSourceViews();
    app.table.CopyScreenToPrint();
    CProfileTokenStore store(sheet_.Build().Profile());
    SaveTokenColors(store);
    colorsChanged_ = false;
  }
  return PropertyPage::OnApply();
}

// ---------------------------------------------------------------------------
// MIB Group

CGroupOptionsPage::CGroupOptionsPage(COptionsDlg &sheet) : COptionsPage(QStringLiteral("MIB Group"), sheet) {
  setObjectName(QStringLiteral("CGroupOptionsPage"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(BindCheck(1029, "&Create new tab for module", &CBuildSettings::createNewTab));
  layout->addWidget(BindCheck(1038, "&MIB tree full expand", &CBuildSettings::mibTreeExpand));
  auto *print = new QGroupBox(QStringLiteral("Printing"), this);
  auto *column = new QVBoxLayout(print);
  const struct {
    int id;
    const char *text;
    int CBuildSettings::*field;
  } boxes[] = {{1114, "Print &type of object", &CBuildSettings::printGroupObjectType},
               {1113, "Print &OID", &CBuildSettings::printGroupOid},
               {1118, "Print &status", &CBuildSettings::printGroupStatus},
               {1119, "Print &access", &CBuildSettings::printGroupAccess},
               {1001, "&Print syntax", &CBuildSettings::printGroupSyntax}};
  for (const auto &box : boxes) {
    QCheckBox *check = BindCheck(box.id, box.text, box.field);
    // BindCheck makes the box a child of the page; here it moves into the Printing group. The
    // binding holds the box itself and is not affected by the move.
    check->setParent(print);
    column->addWidget(check);
  }
  base_ = Numbered(new QRadioButton(QStringLiteral("Base syntax"), print), 1115);
  composed_ = Numbered(new QRadioButton(QStringLiteral("Composed syntax"), print), 1116);
  auto *radios = new QHBoxLayout;
  radios->addSpacing(20);
  radios->addWidget(base_);
  radios->addWidget(composed_);
  radios->addStretch(1);
  column->addLayout(radios);
  layout->addWidget(print);
  layout->addStretch(1);
  ShowBound();
  // The syntax type is chosen by two radio buttons and is not among the bound controls, so
  // ShowBound leaves it alone. EnableSyntaxRadios follows because it reads the box that ShowBound
  // has just set.
  ShowRadios();
  EnableSyntaxRadios();
  connect(Control<QCheckBox>(this, 1001), &QCheckBox::clicked, this, [this] { EnableSyntaxRadios(); });
  for (QRadioButton *radio : {base_, composed_})
    connect(radio, &QRadioButton::clicked, this, [this] {
      // Base syntax is stored as 0 and composed syntax as 1.
      settings_.printGroupSyntaxType = composed_->isChecked() ? 1 : 0;
      OnSettingChanged();
    });
}

void CGroupOptionsPage::ShowRadios() {
  // Any stored value but 1 shows as base syntax. Qt refuses to clear the checked button of an
  // exclusive pair, so when base_ is checked and the value is 1, it is the next line, checking
  // composed_, that clears it.
  base_->setChecked(settings_.printGroupSyntaxType != 1);
  composed_->setChecked(settings_.printGroupSyntaxType == 1);
}

// Goes by the check box and not the setting, so ShowBound must have run first. Disabled radio
// buttons keep their choice.
void CGroupOptionsPage::EnableSyntaxRadios() {
  const bool on = Control<QCheckBox>(this, 1001)->isChecked();
  base_->setEnabled(on);
  composed_->setEnabled(on);
}

void CGroupOptionsPage::OnDefault() {
  GroupPageDefaults(settings_);
  ShowBound();
  ShowRadios();
  EnableSyntaxRadios();
  OnSettingChanged();
}

// ---------------------------------------------------------------------------
// MIB Modules and Aliases

CModuleInfoPage::CModuleInfoPage(COptionsDlg &sheet)
    : COptionsPage(QStringLiteral("MIB Modules and Aliases"), sheet), model_(sheet.Build().ModuleSources()) {
  setObjectName(QStringLiteral("CModuleInfoPage"));
  auto *layout = new QGridLayout(this);
  QCheckBox *registry = BindCheck(1001, "&Use MIB module source file paths as stored in registry",
                                  &CBuildSettings::readFromRegistry);
  QCheckBox *specify = BindCheck(1019, "Use additional &MIB module source file paths and aliases",
                                 &CBuildSettings::specifySource);
  list_ = Numbered(new QTreeWidget(this), 1008);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setHeaderLabels({QStringLiteral("Module Identity"), QStringLiteral("Module Source Path")});
  // The widths are meant for 96 dots per inch and grow with the screen: at 144 the scale is 1.5,
  // giving columns of 195 and 600 pixels.
  const double scale = logicalDpiX() / 96.0;
  list_->setColumnWidth(0, static_cast<int>(130 * scale));
  list_->setColumnWidth(1, static_cast<int>(400 * scale));
  layout->addWidget(registry, 0, 0, 1, 2);
  layout->addWidget(specify, 1, 0, 1, 2);
  // The list covers rows 2 to 6. The four buttons beside it take rows 2 to 5, and row 6 takes the
  // spare height, which keeps the buttons together at the top.
  layout->addWidget(list_, 2, 0, 5, 1);
  int row = 2;
  for (const auto &[id, text] : {std::pair{1015, "&Add"}, std::pair{1014, "&Edit"},
                                 std::pair{1016, "&Remove"}, std::pair{1017, "&Default"}})
    layout->addWidget(Numbered(new QPushButton(QString::fromLatin1(text), this), id), row++, 1);
  layout->setRowStretch(6, 1);
  layout->setColumnStretch(0, 1);

  // The model has to be opened before its rows are listed, and the boxes must show their settings
  // before EnableControls reads them.
  model_.Open();
  FillList();
  ShowBound();
  EnableControls();
  connect(registry, &QCheckBox::clicked, this, [this] { EnableControls(); });
  connect(specify, &QCheckBox::clicked, this, [this] { EnableControls(); });
  // Edit works on exactly one row, Remove on one or more.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    const int selected = static_cast<int>(list_->selectedItems().size());
    FindControl(this, 1014)->setEnabled(selected == 1);
    FindControl(this, 1016)->setEnabled(selected >= 1);
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
  connect(Control<QPushButton>(this, 1015), &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(Control<QPushButton>(this, 1014), &QPushButton::clicked, this, [this] { OnEdit(); });
  connect(Control<QPushButton>(this, 1016), &QPushButton::clicked, this, [this] { OnRemove(); });
  // This button reads the default list again and leaves the check boxes alone; the sheet's Default
  // button, through OnDefault, resets both. The page is marked only if the file was read to its
  // end.
  connect(Control<QPushButton>(this, 1017), &QPushButton::clicked, this, [this] {
    if (ReadDefaults()) OnSettingChanged();
  });
}

void CModuleInfoPage::FillList() {
  list_->clear();
  for (CModuleSourceEntry *entry : model_.Rows()) {
    auto *item = new QTreeWidgetItem(list_);
    // The row keeps a plain pointer to the model's entry, which OnEdit and OnRemove cast back. The
    // list must therefore be filled again whenever entries may have gone from the model.
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(entry)));
    item->setText(0, Q(entry->name));
    item->setText(1, Q(CModuleSourcesPageModel::RowText(*entry)));
  }
}

// The model decides from the two boxes which controls are usable, and may also change whether the
// second box is ticked. As setChecked sends no clicked signal, that setting is then written here
// by hand.
void CModuleInfoPage::EnableControls() {
  const auto state = CModuleSourcesPageModel::Options(Control<QCheckBox>(this, 1001)->isChecked(),
                                                      Control<QCheckBox>(this, 1019)->isChecked());
  auto *specify = Control<QCheckBox>(this, 1019);
  if (specify->isChecked() != state.specifySource) {
    specify->setChecked(state.specifySource);
    settings_.specifySource = state.specifySource ? 1 : 0;
  }
  specify->setEnabled(state.specifySourceEnabled);
  list_->setEnabled(state.listEnabled);
  FindControl(this, 1015)->setEnabled(state.listEnabled);
  FindControl(this, 1017)->setEnabled(state.listEnabled);
  // Edit and Remove stay off until the next change of selection turns them on.
  FindControl(this, 1014)->setEnabled(false);
  FindControl(this, 1016)->setEnabled(false);
}

void CModuleInfoPage::OnAdd() {
  CModuleEditDlg dialog(sheet_.Host(), CModuleEditDlg::kEditMode, this);
  if (dialog.exec() != QDialog::Accepted || dialog.identity.isEmpty()) return;
  // An alias is stored without a path, even if the dialog still held one from before the box was
  // ticked. A source path is made absolute, so it does not depend on the current folder.
  const std::string path =
      dialog.aliased ? std::string() : QFileInfo(dialog.sourcePath).absoluteFilePath().toStdString();
  // The model returns an error text when it refuses the entry, and nothing when it took it. After
  // a refusal neither the list nor the modified mark changes.
  if (auto error =
          model_.Add(dialog.identity.toStdString(), dialog.aliased, dialog.aliasTarget.toStdString(), path)) {
    kx::qt::MessageBox(this, Q(*error), QStringLiteral("Error"), kx::qt::MB_OK);
    return;
  }
  FillList();
  OnSettingChanged();
}

// Also runs on a double click, so it checks for itself that exactly one row is selected. The
// dialog's fields must be set before exec, since the first show copies them into its controls.
void CModuleInfoPage::OnEdit() {
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  if (selected.size() != 1) return;
  auto *entry = static_cast<CModuleSourceEntry *>(selected.first()->data(0, Qt::UserRole).value<void *>());
  CModuleEditDlg dialog(sheet_.Host(), CModuleEditDlg::kEditMode, this);
  dialog.identity = Q(entry->name);
  dialog.aliased = entry->isAlias;
  dialog.aliasTarget = Q(entry->aliasTarget);
  dialog.sourcePath = Q(entry->sourcePath);
  if (dialog.exec() != QDialog::Accepted || dialog.identity.isEmpty()) return;
  if (auto error = model_.Edit(*entry, dialog.identity.toStdString(), dialog.aliased,
                               dialog.aliasTarget.toStdString(), dialog.sourcePath.toStdString())) {
    kx::qt::MessageBox(this, Q(*error), QStringLiteral("Error"), kx::qt::MB_OK);
    return;
  }
  // The entry was changed in place, so rewriting the texts of its row is enough. Not filling the
  // list again keeps the selection.
  selected.first()->setText(0, Q(entry->name));
  selected.first()->setText(1, Q(CModuleSourcesPageModel::RowText(*entry)));
  OnSettingChanged();
}

// After Remove the selected rows still hold pointers to entries that have left the model. FillList
// follows at once and replaces those rows, so nothing may read an entry through them in between.
void CModuleInfoPage::OnRemove() {
  for (QTreeWidgetItem *item : list_->selectedItems())
    model_.Remove(*static_cast<CModuleSourceEntry *>(item->data(0, Qt::UserRole).value<void *>()));
  FillList();
  EnableControls();
  OnSettingChanged();
}

bool CModuleInfoPage::ReadDefaults() {
  const std::string file = sheet_.Build().Paths().aliasesFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    kx::qt::MessageBox(this, QStringLiteral("Could not open %1.").arg(Q(file)), QStringLiteral("Error"),
                       kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return false;
  }
  std::string message;
  const AliasFileResult result = model_.ReadDefaults(in, &message);
  // The list is filled again whatever the result, so it shows what the model now holds even if
  // reading stopped early. The return value tells the caller whether the end of the file was
  // reached.
  FillList();
  if (!message.empty())
    kx::qt::MessageBox(this, Q(message), QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  return result == AliasFileResult::kEnd;
}

// The page counts as changed even when the alias file cannot be read, because the check boxes have
// been reset by then.
void CModuleInfoPage::OnDefault() {
  ModulesPageDefaults(settings_);
  ShowBound();
  EnableControls();
  (void)ReadDefaults();
  OnSettingChanged();
}

bool CModuleInfoPage::OnApply() {
  // An unmodified page leaves the stored modules alone. When there is something to report, the
  // message comes after the list has been refreshed, so the user sees the stored rows behind it.
  if (IsModified()) {
    // An alias the registry refused has left the list: the rows show what
    // is stored.
    const std::string message = model_.Apply();
    FillList();
    EnableControls();
    if (!message.empty())
      kx::qt::MessageBox(this, Q(message), QStringLiteral("Error"), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  }
  return PropertyPage::OnApply();
}

// The model is opened in the constructor, but its changes are undone only if the page was ever
// shown; the user cannot have edited rows on a page never opened.
void CModuleInfoPage::OnCancel() {
  if (opened_) model_.Cancel();
  PropertyPage::OnCancel();
}

// ---------------------------------------------------------------------------
// Options

CViewOptionsPage::CViewOptionsPage(COptionsDlg &sheet) : COptionsPage(QStringLiteral("Options"), sheet) {
  setObjectName(QStringLiteral("CViewOptionsPage"));
  auto *layout = new QVBoxLayout(this);
  QLineEdit *help = BindEdit(1081, &CBuildSettings::helpPath);
  auto *helpBrowse = Numbered(new QPushButton(QStringLiteral("..."), this), 1082);
  layout->addWidget(PathGroup(this, QStringLiteral("Help file"), help, helpBrowse));
  QLineEdit *manual = BindEdit(1083, &CBuildSettings::userManualFile);
  auto *manualBrowse = Numbered(new QPushButton(QStringLiteral("..."), this), 1084);
  layout->addWidget(PathGroup(this, QStringLiteral("User manual"), manual, manualBrowse));
  layout->addWidget(BindCheck(1039, "Warn file &overwrite", &CBuildSettings::warnOverwrite));
  layout->addWidget(BindCheck(1040, "Warn file not &saved", &CBuildSettings::warnNotSaved));
  layout->addWidget(BindCheck(1001, "Warn file &delete", &CBuildSettings::warnDelete));
  layout->addWidget(BindCheck(1128, "Warn if MIB source file opened in MIB Editor is modified outside",
                              &CBuildSettings::detectFileChange));
  layout->addWidget(BindCheck(1134, "Warn if MIB definition has been modified since the last compilation",
                              &CBuildSettings::detectSmidbChange));
  layout->addWidget(BindCheck(1071, "S&plash on startup", &CBuildSettings::splashOnStartup));
  layout->addWidget(BindCheck(1136, "Enable modern theme", &CBuildSettings::theme));
  layout->addStretch(1);
  ShowBound();
  // A second handler beside the one from BindEdit: a new help path must be stored and also
  // reported to the build as a changed path. The showing_ test keeps a refill by ShowBound from
  // setting the flag.
  connect(help, &QLineEdit::textChanged, this, [this] {
    if (!showing_) sheet_.Build().helpPathsChanged = true;
  });
  connect(helpBrowse, &QPushButton::clicked, this, [this] { OnBrowseHelp(); });
  connect(manualBrowse, &QPushButton::clicked, this, [this] { OnBrowseManual(); });
}

// The default help path comes from the install template, as the compiler path does on the first
// page.
void CViewOptionsPage::OnDefault() {
  OptionsPageDefaults(settings_, CBuild::GetInstallTemplateDefault(kTemplateHelpPath));
  ShowBound();
  OnSettingChanged();
}

void CViewOptionsPage::OnBrowseHelp() {
  CBuild &build = sheet_.Build();
  const QString start = GetBrowseStartFolder(build.Profile(), "Browse Help Path", Q(settings_.helpPath),
                                             Q(build.Paths().programFolder));
  const QString chosen = BrowseFile(this, start, kHelpFilesFilter,
                                    kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT |
                                        kx::qt::OFN_PATHMUSTEXIST | kx::qt::OFN_ENABLESIZING);
  if (chosen.isEmpty()) return;
  // Runs both textChanged handlers of this edit: one stores the path, the other sets
  // helpPathsChanged.
  Control<QLineEdit>(this, 1081)->setText(chosen);
  (void)build.Profile().WriteString(kSettingsSection, "Browse Help Path", FolderOf(chosen).toStdString());
}

// Here the profile entry holds the chosen file itself, where the other browse handlers remember
// just its folder.
void CViewOptionsPage::OnBrowseManual() {
  CBuild &build = sheet_.Build();
  const QString start = GetBrowseStartFolder(build.Profile(), "User manual file", Q(settings_.userManualFile),
                                             Q(build.Paths().programFolder));
  const QString chosen = BrowseFile(this, start, kPdfFilesFilter,
                                    kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT |
                                        kx::qt::OFN_PATHMUSTEXIST | kx::qt::OFN_ENABLESIZING);
  if (chosen.isEmpty()) return;
  Control<QLineEdit>(this, 1083)->setText(chosen);
  // Written at once, and kept when the sheet is then cancelled.
  (void)build.Profile().WriteString(kSettingsSection, "User manual file", chosen.toStdString());
  // COptionsDlg::reject copies the applied settings back over the build's. Without this line,
  // Cancel would bring back the old manual path although the new one is already in the profile and
  // with the host.
  sheet_.AppliedSettings().userManualFile = chosen.toStdString();
  sheet_.Host().SetUserManual(chosen);
}

// ---------------------------------------------------------------------------
// Vista

CVistaOptionsPage::CVistaOptionsPage(COptionsDlg &sheet) : COptionsPage(QStringLiteral("Vista"), sheet) {
  // The button numbers carry the values: 1141 to 1143 stand for tree styles 0 to 2, and 1144 and
  // 1145 for list styles 0 and 1. ShowRadios and the click handlers calculate with them, so they
  // must stay consecutive.
  setObjectName(QStringLiteral("CVistaOptionsPage"));
  auto *layout = new QVBoxLayout(this);
  auto *tree = Numbered(new QGroupBox(QStringLiteral("Tree style"), this), 1139);
  auto *treeColumn = new QVBoxLayout(tree);
  // Each set of buttons has its own group box as parent. Qt makes radio buttons with the same
  // parent exclusive, so a choice of tree style does not clear the list style.
  for (const auto &[id, text] :
       {std::pair{1141, "Classic"}, std::pair{1142, "Modern"}, std::pair{1143, "Modern with lines"}})
    treeColumn->addWidget(Numbered(new QRadioButton(QString::fromLatin1(text), tree), id));
  auto *list = Numbered(new QGroupBox(QStringLiteral("List style"), this), 1140);
  auto *listColumn = new QVBoxLayout(list);
  for (const auto &[id, text] : {std::pair{1144, "Classic"}, std::pair{1145, "Modern"}})
    listColumn->addWidget(Numbered(new QRadioButton(QString::fromLatin1(text), list), id));
  layout->addWidget(tree);
  layout->addWidget(list);
  layout->addStretch(1);
  ShowRadios();
  for (int id = 1141; id <= 1145; ++id)
    connect(Control<QRadioButton>(this, id), &QRadioButton::clicked, this, [this, id] {
      // Clicking 1142 stores tree style 1; clicking 1145 stores list style 1.
      if (id <= 1143)
        settings_.vistaTreeStyle = id - 1141;
      else
        settings_.vistaListStyle = id - 1144;
      OnSettingChanged();
    });
}

void CVistaOptionsPage::ShowRadios() {
  // The clamp keeps the number on an existing button: a stored tree style of 7 becomes 2 and
  // checks 1143, and -1 becomes 0 and checks 1141. The stored setting itself is not corrected.
  Control<QRadioButton>(this, 1141 + std::clamp(settings_.vistaTreeStyle, 0, 2))->setChecked(true);
  Control<QRadioButton>(this, 1144 + std::clamp(settings_.vistaListStyle, 0, 1))->setChecked(true);
}

void CVistaOptionsPage::OnDefault() {
  VistaPageDefaults(settings_);
  ShowRadios();
  OnSettingChanged();
}

// ---------------------------------------------------------------------------
// The sheet

COptionsDlg::COptionsDlg(CBuild &build, IDialogHost &host, QWidget *parent)
    : PropertySheet(QStringLiteral("Preferences"), parent, 0),
      build_(build),
      host_(host),
      applied_(build.settings) {
  // The applied_ copy is taken in the initializer list, before any page exists, so it holds the
  // settings as they were before a page could touch them.
  setObjectName(QStringLiteral("COptionsDlg"));
  ShowHelpButton(false);
  // The compiler page stays first, since its OnApply saves the settings on behalf of the others.
  pages_.push_back(std::make_unique<CCompilerOptionsPage>(*this));
  pages_.push_back(std::make_unique<CEditorOptionsPage>(*this));
  pages_.push_back(std::make_unique<CGroupOptionsPage>(*this));
  pages_.push_back(std::make_unique<CModuleInfoPage>(*this));
  pages_.push_back(std::make_unique<CViewOptionsPage>(*this));
  pages_.push_back(std::make_unique<CVistaOptionsPage>(*this));
  // The sheet is given plain pointers; pages_ owns the pages and has to keep them for as long as
  // the sheet uses them.
  for (const auto &page : pages_) AddPage(page.get());
}

COptionsDlg::~COptionsDlg() = default;

// Called by the compiler page during Apply; from then on, reject restores these values.
void COptionsDlg::KeepAppliedSettings() {
  applied_ = build_.settings;
}

void COptionsDlg::OnDefault() {
  // Resets the page in front and leaves the others as they are. The cast gives null when there is
  // no active page or it is of another kind, and then nothing happens.
  if (auto *page = dynamic_cast<COptionsPage *>(GetActivePage())) page->OnDefault();
}

void COptionsDlg::reject() {
  PropertySheet::reject();
  // What was not applied is taken back.
  build_.settings = applied_;
  build_.settingsChanged = 0;
}

// The first show has work on both sides of the base call. The tabs are adjusted before it, so that
// they count in the sheet's width; the Default button is added after it, when OK has its font and
// place to copy. A null default_ marks that first time.
void COptionsDlg::setVisible(bool visible) {
  if (visible && !default_) {
    (void)sizeHint();  // the sheet makes its tabs
    // Every page's tab in sight: the sheet is as wide as its row of tabs.
    if (auto *tabs = findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly))
      tabs->setUsesScrollButtons(false);
  }
  PropertySheet::setVisible(visible);
  if (!visible || default_) return;
  default_ = Numbered(new QPushButton(QStringLiteral("Default"), this), kDefaultButton);
  default_->setFont(Button(kx::qt::IDOK)->font());
  connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
  // A child added to a window that is already visible stays hidden until it is shown explicitly.
  default_->show();
  PlaceDefaultButton();
}

void COptionsDlg::PlaceDefaultButton() {
  // The sheet can be resized during its first show, before the button has been made.
  if (!default_) return;
  // OK's rectangle, moved to 10 pixels from the left edge.
  const QRect ok = Button(kx::qt::IDOK)->geometry();
  // With OK at 300, 410 and 75 by 23 pixels in size, Default goes to 10, 410 with the same size.
  default_->setGeometry(10, ok.top(), ok.width(), ok.height());
}

// The base class handles the new size first, so that OK's rectangle is up to date when Default is
// lined up with it.
void COptionsDlg::resizeEvent(QResizeEvent *event) {
  PropertySheet::resizeEvent(event);
  PlaceDefaultButton();
}

}  // namespace loom
