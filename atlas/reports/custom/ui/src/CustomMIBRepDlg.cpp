// The custom report template dialog, its preset-name dialog and the custom
// report command.
#include "atlascustomrepui/CustomMIBRepDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

#include "atlascustomrep/CustomReportPreview.h"
#include "atlascustomrep/Smidb2CustomRep.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessageBox.h"
#include "kxui/Dpi.h"

namespace atlas {

using kx::qt::MB_ICONERROR;
using kx::qt::MB_ICONQUESTION;
using kx::qt::MB_OK;
using kx::qt::MB_YESNO;

namespace {

constexpr char kCaption[] = "Custom MIB Report";

// For Latin-1 literals in the source; run-time strings go through Q, which reads them as UTF-8.
QString L(const char *text) {
  return QString::fromLatin1(text);
}
QString Q(const std::string &text) {
  return QString::fromStdString(text);
}

// The id becomes part of the object name, for example 1114 gives "Button1114", and
// CCustomMIBRepDlg::Button finds the button again by that name.
QPushButton *MakeButton(const char *text, int id, QWidget *parent) {
  auto *button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QStringLiteral("Button%1").arg(id));
  // Qt makes push buttons in a dialog auto-default, so a focused one would take over the Enter
  // key. With that off, the default set in CCustomMIBRepDlg::showEvent keeps it.
  button->setAutoDefault(false);
  return button;
}

QComboBox *MakeCombo(int id, QWidget *parent) {
  auto *combo = new QComboBox(parent);
  combo->setObjectName(QStringLiteral("Combo%1").arg(id));
  return combo;
}

}  // namespace

// An installed handler replaces the system box entirely and its return value is taken as the
// button's id, so it must answer with ids such as IDYES.
int CustomReportContext::Message(QWidget *parent, const QString &text, unsigned style) const {
  if (message) return message(parent, text, style);
  return kx::qt::MessageBox(parent, text, L(kCaption), style);
}

// ---------------------------------------------------------------------------
// "Save Definitions"

CSaveSchemeDlg::CSaveSchemeDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CSaveSchemeDlg"));
  setWindowTitle(QStringLiteral("Save Definitions"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Save custom definitions as:"), this));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Edit1052"));
  edit_->setMinimumWidth(300);
  layout->addWidget(edit_);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(QStringLiteral("OK"), this);
  ok_->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(edit_, &QLineEdit::textChanged, this, &CSaveSchemeDlg::OnNameChanged);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The edit starts empty and textChanged has not fired yet, so OK has to be disabled by hand
  // here.
  ok_->setEnabled(false);
}

// A caller may set m_strSchemeName before the dialog is shown, so the member wins over the edit.
// OnNameChanged is then called directly because setText is skipped, and no signal comes, when both
// already agree.
void CSaveSchemeDlg::showEvent(QShowEvent *event) {
  if (edit_->text() != m_strSchemeName) edit_->setText(m_strSchemeName);
  OnNameChanged();
  kx::ui::SetDialogFonts(font_, this);
  CDialogBase::showEvent(event);
}

// Runs on each change of the text, so the member follows the typing. Only the empty string
// disables OK; a name made of blanks is accepted.
void CSaveSchemeDlg::OnNameChanged() {
  m_strSchemeName = edit_->text();
  ok_->setEnabled(!m_strSchemeName.isEmpty());
}

// m_strSchemeName holds the typed text after a cancel too, so callers must test the returned id
// before using it.
int CSaveSchemeDlg::DoModal() {
  edit_->setText(m_strSchemeName);
  return exec() == QDialog::Accepted ? kx::qt::IDOK : kx::qt::IDCANCEL;
}

// ---------------------------------------------------------------------------
// The template dialog

CCustomMIBRepDlg::CCustomMIBRepDlg(CustomReportContext &context, QWidget *parent)
    : kx::docview::CDialogBase(parent), context_(context) {
  // The widgets are built first, then the signals connected, and OnInitDialog runs last because it
  // fills the widgets and calls the handlers. The object names carry the control ids by which the
  // widgets can be found.
  setObjectName(QStringLiteral("CCustomMIBRepDlg"));
  setWindowTitle(L(kCaption));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto *layout = new QVBoxLayout(this);

  auto *presetBox = new QGroupBox(QStringLiteral("Export Presets"), this);
  auto *presetRow = new QHBoxLayout(presetBox);
  presets_ = MakeCombo(1062, presetBox);
  presets_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  saveAs_ = MakeButton("&Save As...", 1117, presetBox);
  delete_ = MakeButton("&Delete", 1118, presetBox);
  presetRow->addWidget(presets_, 1);
  presetRow->addWidget(saveAs_);
  presetRow->addWidget(delete_);
  layout->addWidget(presetBox);

  auto *middle = new QHBoxLayout;
  auto *typeBox = new QGroupBox(QStringLiteral("Node Types"), this);
  auto *typeLayout = new QVBoxLayout(typeBox);
  types_ = new QListWidget(typeBox);
  types_->setObjectName(QStringLiteral("List1185"));
  types_->setMinimumWidth(190);
  typeLayout->addWidget(types_);
  middle->addWidget(typeBox);

  auto *formatBox = new QGroupBox(QStringLiteral("Formatting"), this);
  auto *grid = new QGridLayout(formatBox);
  enable_ = new QCheckBox(QStringLiteral("Enable"), formatBox);
  enable_->setObjectName(QStringLiteral("Check1186"));
  typeLabel_ = new QLabel(formatBox);
  typeLabel_->setObjectName(QStringLiteral("Static1188"));
  typeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(enable_, 0, 0);
  grid->addWidget(typeLabel_, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Node property:"), formatBox), 1, 0);
  properties_ = MakeCombo(1182, formatBox);
  variants_ = MakeCombo(1198, formatBox);
  // Stays disabled until OnPropertyChanged meets a property that has variants.
  variants_->setEnabled(false);
  // The longest labels ("Access / Max Access", "Mandatory Groups") show whole.
  for (QComboBox *combo : {properties_, variants_}) combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  properties_->setMinimumContentsLength(19);
  variants_->setMinimumContentsLength(16);
  insertProperty_ = MakeButton("&Insert", 1114, formatBox);
  grid->addWidget(properties_, 1, 1);
  grid->addWidget(variants_, 1, 2);
  grid->addWidget(insertProperty_, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Special chars:"), formatBox), 2, 0);
  specials_ = MakeCombo(1183, formatBox);
  insertSpecial_ = MakeButton("&Insert", 1115, formatBox);
  grid->addWidget(specials_, 2, 1);
  grid->addWidget(insertSpecial_, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("Output format:"), formatBox), 3, 0);
  autoNewLine_ = new QCheckBox(QStringLiteral("Auto new line"), formatBox);
  autoNewLine_->setObjectName(QStringLiteral("Check1187"));
  grid->addWidget(autoNewLine_, 3, 2, 1, 2, Qt::AlignRight);
  format_ = new QPlainTextEdit(formatBox);
  format_->setObjectName(QStringLiteral("Edit1052"));
  // Tab moves the focus on instead of typing a tab character; a tabulator is put in through the
  // special characters list.
  format_->setTabChangesFocus(true);
  // Lets eventFilter notice when the editor gains the focus, which decides where InsertMacro puts
  // its text.
  format_->installEventFilter(this);
  // The editor spans rows 4 to 6 beside Apply and Cancel in rows 4 and 5. Only row 6 stretches, so
  // the two buttons stay together at the top when the dialog grows.
  grid->addWidget(format_, 4, 0, 3, 3);
  apply_ = MakeButton("&Apply", 1020, formatBox);
  cancelFormat_ = MakeButton("&Cancel", 1116, formatBox);
  grid->addWidget(apply_, 4, 3);
  grid->addWidget(cancelFormat_, 5, 3);
  grid->setRowStretch(6, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  middle->addWidget(formatBox, 1);
  layout->addLayout(middle, 1);

  auto *previewBox = new QGroupBox(QStringLiteral("Preview"), this);
  auto *previewLayout = new QVBoxLayout(previewBox);
  preview_ = new QPlainTextEdit(previewBox);
  preview_->setObjectName(QStringLiteral("Edit1053"));
  preview_->setReadOnly(true);
  previewLayout->addWidget(preview_);
  auto *closeRow = new QHBoxLayout;
  closeRow->addStretch();
  generate_ = MakeButton("&Generate", 1, previewBox);
  close_ = MakeButton("Cancel", 2, previewBox);
  closeRow->addWidget(generate_);
  closeRow->addWidget(close_);
  previewLayout->addLayout(closeRow);
  layout->addWidget(previewBox, 1);
  resize(900, 600);

  connect(saveAs_, &QPushButton::clicked, this, &CCustomMIBRepDlg::OnSaveAsPreset);
  connect(delete_, &QPushButton::clicked, this, &CCustomMIBRepDlg::OnDeletePreset);
  // The activated signal comes from a user's choice only, so selecting an entry from code never
  // applies a preset.
  connect(presets_, &QComboBox::activated, this, [this](int) { OnPresetChanged(); });
  // The selection, not the current row: a mouse press makes the row current
  // before it selects it, so the current-row signal would find no selection
  // yet and leave the previous type in the editor.
  connect(types_, &QListWidget::itemSelectionChanged, this, [this] {
    if (!pushing_) OnNodeTypeChanged();
  });
  connect(types_, &QListWidget::itemChanged, this, &CCustomMIBRepDlg::OnItemChanged);
  connect(types_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
    item->setCheckState(m_bEditEnable ? Qt::Checked : Qt::Unchecked);
  });
  // The clicked signal is not sent by setChecked, so PushControls can set this box, and the auto
  // new line box below, without running their handlers.
  connect(enable_, &QCheckBox::clicked, this, &CCustomMIBRepDlg::OnEnableClicked);
  connect(properties_, &QComboBox::currentIndexChanged, this, [this](int) { OnPropertyChanged(); });
  connect(insertProperty_, &QPushButton::clicked, this, &CCustomMIBRepDlg::OnInsertProperty);
  connect(insertSpecial_, &QPushButton::clicked, this, &CCustomMIBRepDlg::OnInsertSpecialChar);
  // Unlike clicked, textChanged also fires when code sets the text. The pushing_ flag keeps a
  // refresh by PushControls from counting as an edit.
  connect(format_, &QPlainTextEdit::textChanged, this, [this] {
    if (!pushing_) MarkModified();
  });
  connect(autoNewLine_, &QCheckBox::clicked, this, &CCustomMIBRepDlg::MarkModified);
  connect(apply_, &QPushButton::clicked, this, &CCustomMIBRepDlg::OnApplyFormat);
  connect(cancelFormat_, &QPushButton::clicked, this, &CCustomMIBRepDlg::OnCancelFormat);
  connect(generate_, &QPushButton::clicked, this, &CCustomMIBRepDlg::accept);
  connect(close_, &QPushButton::clicked, this, &CCustomMIBRepDlg::reject);

  OnInitDialog();
}

// The order matters: storing after the list was emptied would write an empty preset list over the
// user's presets.
CCustomMIBRepDlg::~CCustomMIBRepDlg() {
  SaveSchemesToRegistry();
  DeleteAllSchemes();
}

// Gives null for an id that none of the eight buttons has.
QPushButton *CCustomMIBRepDlg::Button(int id) const {
  for (QPushButton *button :
       {saveAs_, delete_, insertProperty_, insertSpecial_, apply_, cancelFormat_, generate_, close_})
    if (button->objectName() == QStringLiteral("Button%1").arg(id)) return button;
  return nullptr;
}

void CCustomMIBRepDlg::showEvent(QShowEvent *event) {
  // Fonts and the default button are set on the first show only; hiding and showing the dialog
  // again leaves them alone.
  if (!initialised_) {
    initialised_ = true;
    kx::ui::SetDialogFonts(font_, this);
    apply_->setDefault(true);
  }
  CDialogBase::showEvent(event);
}

void CCustomMIBRepDlg::OnInitDialog() {
  // Adding items, setting their check marks and selecting a row all send signals. They are held
  // back because the handlers rely on the node types that the records receive further down.
  pushing_ = true;
  for (int type = 1; type <= kCustomReportTypeCount; ++type) {
    auto *item = new QListWidgetItem(Q(std::string(CustomReportNodeTypeLabel(type))), types_);
    // The type code travels with the item, so handlers get from a row to its record through
    // GetSlotOfNodeType and never count on row and slot being equal.
    item->setData(Qt::UserRole, type);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  types_->setCurrentRow(0);
  specials_->addItem(QStringLiteral("New Line"), 1);
  specials_->addItem(QStringLiteral("Tabulator"), 2);
  specials_->setCurrentIndex(0);
  pushing_ = false;
  // Each record must know its node type before OnNodeTypeChanged runs, since OnPropertyChanged
  // looks up the properties by that field. Auto new line starts switched on for each type.
  for (int slot = 0; slot < kCustomReportTypeCount; ++slot) {
    m_aNodeData[slot].m_nNodeType = GetNodeTypeOfSlot(slot);
    m_aNodeData[slot].m_bAutoNewLine = 1;
  }
  // Called by hand because the selection signal of the first row was suppressed above; this loads
  // that row's record into the editor.
  OnNodeTypeChanged();
  LoadSchemesFromRegistry();
  FillPresetList();
  // The index is still -1 here, so the dialog opens with no preset chosen.
  SelectPreset(m_nPresetIndex);
}

// The first focus arms the caret: until then a macro is appended to the text, afterwards it goes
// in at the caret. The event is passed on, so the editor still handles it.
bool CCustomMIBRepDlg::eventFilter(QObject *watched, QEvent *event) {
  if (watched == format_ && event->type() == QEvent::FocusIn) m_bCaretArmed = 1;
  return CDialogBase::eventFilter(watched, event);
}

// The current item may be unselected, for example in the middle of a mouse press, and then counts
// as no selection. Callers must expect null.
QListWidgetItem *CCustomMIBRepDlg::SelectedType() const {
  QListWidgetItem *item = types_->currentItem();
  return item && item->isSelected() ? item : nullptr;
}

// Copies the controls into the m_ members; PushControls goes the other way. Handlers that use the
// members after user input call this first, or they would work on old values.
void CCustomMIBRepDlg::TakeControls() {
  m_strEditFormat = format_->toPlainText();
  m_bEditAutoNewLine = autoNewLine_->isChecked() ? 1 : 0;
  m_bEditEnable = enable_->isChecked() ? 1 : 0;
}

void CCustomMIBRepDlg::PushControls() {
  pushing_ = true;
  // Setting the text resets the caret and the undo history, so an unchanged text is left alone.
  if (format_->toPlainText() != m_strEditFormat) format_->setPlainText(m_strEditFormat);
  autoNewLine_->setChecked(m_bEditAutoNewLine != 0);
  enable_->setChecked(m_bEditEnable != 0);
  typeLabel_->setText(m_strNodeTypeLabel);
  preview_->setPlainText(m_strPreview);
  pushing_ = false;
}

// Writes to the slot the editor was loaded from, not to the one now selected; OnNodeTypeChanged
// depends on this to save the previous type. A slot of -1 means nothing is loaded. The enable mark
// is not stored here, as the check mark handlers keep it.
void CCustomMIBRepDlg::StoreFormatInSlot() {
  if (m_nEditSlot < 0 || m_nEditSlot >= kCustomReportTypeCount) return;
  m_aNodeData[m_nEditSlot].m_strFormat = m_strEditFormat.toStdString();
  m_aNodeData[m_nEditSlot].m_bAutoNewLine = m_bEditAutoNewLine;
}

void CCustomMIBRepDlg::MarkModified() {
  apply_->setEnabled(true);
  cancelFormat_->setEnabled(true);
  m_bModified = 1;
}

// Changes only the member; the text appears with the next PushControls.
void CCustomMIBRepDlg::UpdatePreview() {
  m_strPreview = Q(CustomReportPreview(m_strEditFormat.toStdString()));
}

void CCustomMIBRepDlg::OnNodeTypeChanged() {
  // The list already shows the new type, while the controls and m_nEditSlot still belong to the
  // previous one. This block therefore has to come before anything is reloaded. Answering No drops
  // the edits.
  if (m_bModified) {
    if (context_.Message(this,
                         QStringLiteral("Do you wish to apply the modifications made to previous node type?"),
                         MB_YESNO | MB_ICONQUESTION) == kx::qt::IDYES) {
      TakeControls();
      StoreFormatInSlot();
    }
    m_bModified = 0;
  }
  QListWidgetItem *item = SelectedType();
  if (!item) return;
  const int type = item->data(Qt::UserRole).toInt();
  // Refilling the properties would otherwise run OnPropertyChanged while m_nEditSlot still names
  // the previous type, and so list the wrong variants.
  pushing_ = true;
  properties_->clear();
  for (const CustomReportProperty &property : PropertiesOfNodeType(type))
    properties_->addItem(QString::fromLatin1(property.label), property.code);
  properties_->setCurrentIndex(0);
  variants_->clear();
  variants_->setEnabled(false);
  pushing_ = false;
  const int slot = GetSlotOfNodeType(type);
  // The check mark in the list is the source for the record's enable flag, not the reverse. Code
  // that changes the record must update the mark before calling this, as OnPresetChanged does.
  const int checked = item->checkState() == Qt::Checked ? 1 : 0;
  m_aNodeData[slot].m_bEnabled = checked;
  m_bEditEnable = checked;
  m_bEditAutoNewLine = m_aNodeData[slot].m_bAutoNewLine;
  m_strNodeTypeLabel = item->text();
  m_strEditFormat = Q(m_aNodeData[slot].m_strFormat);
  // From here on StoreFormatInSlot writes to the new type's record.
  m_nEditSlot = slot;
  apply_->setEnabled(false);
  cancelFormat_->setEnabled(false);
  UpdatePreview();
  PushControls();
}

void CCustomMIBRepDlg::OnItemChanged(QListWidgetItem *item) {
  if (pushing_ || !item) return;
  if (item != SelectedType()) {
    types_->setCurrentItem(item);  // the record takes the mark on selection
    return;
  }
  // The item is already selected, so no selection signal will follow and the record has to be
  // updated here.
  const int checked = item->checkState() == Qt::Checked ? 1 : 0;
  m_aNodeData[GetSlotOfNodeType(item->data(Qt::UserRole).toInt())].m_bEnabled = checked;
  m_bEditEnable = checked;
  pushing_ = true;
  enable_->setChecked(checked != 0);
  pushing_ = false;
}

// Offers the variants of the chosen property. A property without variants leaves the list empty
// and disabled, and OnInsertProperty then passes an empty variant name.
void CCustomMIBRepDlg::OnPropertyChanged() {
  if (pushing_) return;
  variants_->clear();
  const int code = properties_->currentData().toInt();
  for (const CustomReportProperty &property :
       PropertiesOfNodeType(m_aNodeData[std::max(m_nEditSlot, 0)].m_nNodeType)) {
    if (property.code != code || !property.HasVariants()) continue;
    for (const CustomReportVariant &variant : property.variants)
      variants_->addItem(QString::fromLatin1(variant.label));
    variants_->setCurrentIndex(0);
    variants_->setEnabled(true);
    return;
  }
  variants_->setEnabled(false);
}

// Inserts at the caret only when it is armed and nothing is selected; with a selection the macro
// is appended and the selected text stays. For example, "ab" with the caret at 1 and the macro
// "$x" becomes "a$xb", with the caret at 3.
void CCustomMIBRepDlg::InsertMacro(const QString &macro) {
  QTextCursor cursor = format_->textCursor();
  const int start = cursor.selectionStart(), end = cursor.selectionEnd();
  QString text = format_->toPlainText();
  if (!cursor.hasSelection() && m_bCaretArmed) {
    text.insert(start, macro);
    m_bCaretArmed = 0;
  } else {
    text.append(macro);
  }
  format_->setPlainText(text);  // marks the editor modified
  const int length = static_cast<int>(text.size());
  cursor = format_->textCursor();
  // Setting the text moved the caret to the start. Both ends are moved on by the macro's length
  // from their old places and capped at the text's length, so setPosition never gets a position
  // past the end.
  cursor.setPosition(std::min(start + static_cast<int>(macro.size()), length));
  cursor.setPosition(std::min(end + static_cast<int>(macro.size()), length), QTextCursor::KeepAnchor);
  format_->setTextCursor(cursor);
  format_->ensureCursorVisible();
  format_->setFocus();
  // Set explicitly because setFocus sends no focus event when the editor already has the focus.
  // Repeated insertions thus follow one another at the caret.
  m_bCaretArmed = 1;
  MarkModified();
}

void CCustomMIBRepDlg::OnInsertProperty() {
  TakeControls();
  // No property is chosen when the list is empty, and there is then no code to look up.
  if (properties_->currentIndex() < 0) return;
  const std::string name = GetPropertyMacroName(
      properties_->currentData().toInt(), variants_->count() ? variants_->currentText().toStdString() : "");
  // An empty name means there is no macro for this choice; going on would insert a lone "$".
  if (name.empty()) return;
  InsertMacro(QStringLiteral("$") + Q(name));
}

void CCustomMIBRepDlg::OnInsertSpecialChar() {
  TakeControls();
  const std::string macro = GetSpecialCharMacro(specials_->currentData().toInt());
  if (macro.empty()) return;
  InsertMacro(Q(macro));
}

// The preview is rebuilt here and on a change of type, not while typing. The record is written
// only when a type is selected.
void CCustomMIBRepDlg::OnApplyFormat() {
  TakeControls();
  if (!SelectedType()) return;
  StoreFormatInSlot();
  apply_->setEnabled(false);
  cancelFormat_->setEnabled(false);
  UpdatePreview();
  PushControls();
  m_bModified = 0;
}

// Writes the members back over the controls without taking the controls first, so text typed since
// the members were last set is replaced.
void CCustomMIBRepDlg::OnCancelFormat() {
  PushControls();
  apply_->setEnabled(false);
  cancelFormat_->setEnabled(false);
}

void CCustomMIBRepDlg::OnEnableClicked() {
  TakeControls();
  QListWidgetItem *item = SelectedType();
  if (!item) return;
  // Setting the mark would call OnItemChanged, which is held back because the record is written
  // directly below.
  pushing_ = true;
  item->setCheckState(m_bEditEnable ? Qt::Checked : Qt::Unchecked);
  pushing_ = false;
  m_aNodeData[GetSlotOfNodeType(item->data(Qt::UserRole).toInt())].m_bEnabled = m_bEditEnable;
}

int CCustomMIBRepDlg::AddScheme(const std::string &name) {
  return m_arrSchemes.AddScheme(name, m_aNodeData);
}

void CCustomMIBRepDlg::SaveSchemesToRegistry() {
  std::optional<std::string> block = m_arrSchemes.Store();
  // Unchanged here: nothing is written, so presets another copy of the
  // program stored since this dialog opened stay.
  if (block && block == m_loadedBlock) return;
  if (block && context_.profile) {
    // Changed here: the presets another copy added meanwhile are kept
    // beside this dialog's own list.
    const std::optional<QByteArray> stored = ReadSetting(*context_.profile, settings::kCustomReportSchemes);
    if (stored && !stored->isEmpty()) {
      CCustomReportSchemeList now;
      now.Load(std::string_view(stored->constData(), static_cast<size_t>(stored->size())));
      bool added = false;
      for (auto &scheme : now.m_arrSchemes) {
        // Skips a preset this dialog has now, whose own version wins, and one it knew at loading,
        // which is missing here because it was deleted. For example, with A loaded, A deleted and
        // C added here, and A and B stored meanwhile, only B is taken over and the result is C, B.
        if (!scheme || m_arrSchemes.Find(scheme->m_strName) ||
            std::find(m_loadedNames.begin(), m_loadedNames.end(), scheme->m_strName) != m_loadedNames.end())
          continue;
        m_arrSchemes.m_arrSchemes.push_back(std::move(scheme));
        added = true;
      }
      // The text made at the top lacks the presets just taken over, so it has to be built again.
      if (added) block = m_arrSchemes.Store();
    }
  }
  const bool written =
      block && (!context_.profile || WriteSetting(*context_.profile, settings::kCustomReportSchemes,
                                                  QByteArray::fromStdString(*block)));
  // Reached both when the list could not be turned into text and when writing failed. The
  // remembered state is left alone, so a later call tries again. Without a profile nothing is
  // written and the save counts as done.
  if (!written) {
    context_.Message(this, QStringLiteral("Error writing to the file."), MB_OK | MB_ICONERROR);
    return;
  }
  // The saved list becomes the new base for comparison, so the save in the destructor writes
  // nothing if no preset changes after this.
  m_loadedBlock = block;
  m_loadedNames.clear();
  for (const auto &scheme : m_arrSchemes.m_arrSchemes)
    if (scheme) m_loadedNames.push_back(scheme->m_strName);
}

void CCustomMIBRepDlg::LoadSchemesFromRegistry() {
  m_arrSchemes.DeleteAllSchemes();
  m_loadedBlock.reset();
  m_loadedNames.clear();
  if (context_.profile) {
    const std::optional<QByteArray> block = ReadSetting(*context_.profile, settings::kCustomReportSchemes);
    if (block && !block->isEmpty()) m_arrSchemes.Load(std::string_view(block->constData(), block->size()));
  }
  // The base is the list stored again, not the bytes that were read, so a mere difference in how
  // they were written does not count as a change by the user.
  m_loadedBlock = m_arrSchemes.Store();
  for (const auto &scheme : m_arrSchemes.m_arrSchemes)
    if (scheme) m_loadedNames.push_back(scheme->m_strName);
}

void CCustomMIBRepDlg::FillPresetList() {
  if (m_arrSchemes.m_arrSchemes.empty()) return;
  QStringList names;
  for (const auto &scheme : m_arrSchemes.m_arrSchemes) names << Q(scheme->m_strName);
  // The list is sorted as the system's sorted lists are: without regard to case.
  std::stable_sort(names.begin(), names.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  const QSignalBlocker block(presets_);
  presets_->clear();
  presets_->addItems(names);
  // Adding items to an empty combo box selects the first one. Since the sorting may also have
  // moved every index, the selection is cleared and the caller picks again with SelectPreset.
  presets_->setCurrentIndex(-1);
}

void CCustomMIBRepDlg::SelectPreset(int index) {
  const QSignalBlocker block(presets_);
  // An index past the end clears the selection: with 3 entries, 3 becomes -1. The member is read
  // back from the combo box so that the two agree.
  presets_->setCurrentIndex(index < presets_->count() ? index : -1);
  m_nPresetIndex = presets_->currentIndex();
}

void CCustomMIBRepDlg::OnPresetChanged() {
  const int index = presets_->currentIndex();
  if (index < 0) return;
  const CCustomReportScheme *scheme = m_arrSchemes.Find(presets_->itemText(index).toStdString());
  if (!scheme) return;
  m_nPresetIndex = index;
  ApplyScheme(*scheme);
  // The marks must match the applied preset before OnNodeTypeChanged runs, because it copies the
  // selected item's mark into the record and would undo the preset's enable flag. OnItemChanged is
  // held back so that the selection does not jump from row to row.
  pushing_ = true;
  for (int row = 0; row < types_->count(); ++row) {
    QListWidgetItem *item = types_->item(row);
    const int slot = GetSlotOfNodeType(item->data(Qt::UserRole).toInt());
    item->setCheckState(m_aNodeData[slot].m_bEnabled ? Qt::Checked : Qt::Unchecked);
  }
  pushing_ = false;
  OnNodeTypeChanged();
}

void CCustomMIBRepDlg::OnSaveAsPreset() {
  const QString proposed = m_nPresetIndex >= 0 ? presets_->itemText(m_nPresetIndex) : QString();
  std::optional<QString> name;
  if (context_.askSchemeName) {
    name = context_.askSchemeName(this, proposed);
  } else {
    CSaveSchemeDlg dialog(this);
    dialog.m_strSchemeName = proposed;
    if (dialog.DoModal() == kx::qt::IDOK) name = dialog.m_strSchemeName;
  }
  // The handler in the context may return an empty name, which the dialog's own OK button would
  // not allow, so it is refused here as well.
  if (!name || name->isEmpty()) return;
  AddScheme(name->toStdString());
  FillPresetList();
  // The new name may sort in anywhere, so it is looked up again. Case counts, because two names
  // may differ in case alone.
  SelectPreset(presets_->findText(*name, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void CCustomMIBRepDlg::OnDeletePreset() {
  const int index = presets_->currentIndex();
  if (index < 0) return;
  // The entry leaves the combo box only once the list has really dropped the preset. The settings
  // change later, when SaveSchemesToRegistry runs.
  if (!RemoveScheme(presets_->itemText(index).toStdString())) return;
  const QSignalBlocker block(presets_);
  // The entry is removed directly, since FillPresetList returns at once for an empty list and
  // would leave the last name showing.
  presets_->removeItem(index);
  presets_->setCurrentIndex(-1);
  update();
  m_nPresetIndex = -1;
}

// Builds one template for each enabled record, in slot order, from the stored records and not from
// the editor. When there are none, the base accept is not called and the dialog stays open after
// the message.
void CCustomMIBRepDlg::accept() {
  TemplateList local;
  // Without a caller's list the templates go into a local one that only serves the check for an
  // empty selection.
  TemplateList &list = m_pTemplates ? *m_pTemplates : local;
  for (const CCustomReportNodeData &record : m_aNodeData) {
    if (record.m_bEnabled != 1) continue;
    auto t = std::make_unique<CCustomMIBRepTemplate>();
    t->m_nNodeType = record.m_nNodeType;
    t->m_strFormat = record.m_strFormat;
    t->m_bAutoNewLine = record.m_bAutoNewLine;
    list.push_back(std::move(t));
  }
  if (!list.empty()) {
    CDialogBase::accept();
    return;
  }
  context_.Message(this, QStringLiteral("No SMI types selected for export!"), MB_OK);
}

// ---------------------------------------------------------------------------
// The command

namespace {

// One generator for the run over the dialog's templates.
class CustomReportRun : public CustomReportExporter {
 public:
  // The generator takes plain pointers, while templates_ owns the objects. Moving the vector does
  // not move the templates themselves, so the pointers stay valid for as long as this object
  // lives.
  explicit CustomReportRun(CCustomMIBRepDlg::TemplateList templates) : templates_(std::move(templates)) {
    for (const auto &t : templates_) list_.push_back(t.get());
  }
  std::optional<std::string> Export(const std::string &source, bool isFile,
                                    const std::string &fileName) override {
    std::string text;
    // A failed export gives nothing, which callers can tell from a module that succeeded with an
    // empty text.
    if (!generator_.ExportModule(source, list_, text, fileName, isFile ? 1 : 0)) return std::nullopt;
    return text;
  }

 private:
  CCustomMIBRepDlg::TemplateList templates_;
  std::vector<const CCustomMIBRepTemplate *> list_;
  CSmidb2CustomRep generator_;
};

}  // namespace

std::unique_ptr<CustomReportExporter> RunCustomReportCommand(
    QWidget *parent, CustomReportContext &context, const std::function<int(CCustomMIBRepDlg &)> &runDialog) {
  // Declared outside the inner block because the dialog fills it through m_pTemplates and is
  // destroyed before the list is used.
  CCustomMIBRepDlg::TemplateList templates;
  {
    CCustomMIBRepDlg dialog(context, parent);
    dialog.m_pTemplates = &templates;
    // A replacement must have the dialog's accept run as well as return Accepted, since accept is
    // what fills the templates.
    const int result = runDialog ? runDialog(dialog) : dialog.exec();
    // Leaving the block destroys the dialog on both paths, so changed presets are saved after a
    // cancel too.
    if (result != QDialog::Accepted) return nullptr;
  }
  return std::make_unique<CustomReportRun>(std::move(templates));
}

}  // namespace atlas
