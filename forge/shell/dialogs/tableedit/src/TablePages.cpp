// The column page and the Table and Entry pages of the table editor.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include "forgeforms/FormModel.h"
#include "forgeforms/MaskedEdit.h"
#include "forgeforms/MenuEdit.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgetableedit/TableEdit.h"
#include "kxqt/QtText.h"
#include "tableedit_internal.h"

namespace forge::tableedit {

using namespace detail;

namespace {

// A null pointer becomes an empty string before the conversion, and the bytes are read as UTF-8.
// It serves plain strings such as the OID on the Entry page; the clause texts go through M
// instead.
QString Q(const char *text) { return QString::fromUtf8(text != nullptr ? text : ""); }
// A module text (description, reference, DEFVAL), which older modules hold
// as 8-bit bytes.
QString M(const char *text) {
  return kx::qt::QModuleText(text);
}
// Turns a null clause into an empty string, so that a clause the component does not have and one
// that is empty compare as equal. The change tests in the apply methods need this, since comparing
// a std::string with a null char pointer is undefined.
std::string Text(const char *text) {
  return text != nullptr ? text : "";
}

// The Reference and Description fields: the edit menu with Spell Check.
QPlainTextEdit *TextEdit(QWidget *parent) {
  auto *edit = new forms::CMenuTextEdit(true, parent);
  // Tab then moves on to the next control instead of putting a tab character into the text.
  edit->setTabChangesFocus(true);
  return edit;
}

// F7 on a page checks the spelling of its Reference or Description field
// when one of them has the focus; elsewhere on the page it does nothing.
void AddTablePageSpellKey(QWidget *page, QPlainTextEdit *reference, QPlainTextEdit *description) {
  auto *f7 = new QShortcut(QKeySequence(Qt::Key_F7), page);
  // With this context the key works while the page or one of its children has the focus, and not
  // for focus elsewhere in the window.
  f7->setContext(Qt::WidgetWithChildrenShortcut);
  // The page is the context object, so the connection ends with it, and the two captured fields
  // are its children. The cast is needed because the fields are passed as plain QPlainTextEdit,
  // which has no SpellCheck.
  QObject::connect(f7, &QShortcut::activated, page, [reference, description] {
    for (QPlainTextEdit *edit : {reference, description})
      if (edit->hasFocus())
        if (auto *spelling = dynamic_cast<forms::CMenuTextEdit *>(edit)) spelling->SpellCheck();
  });
}

// SMIv2 calls the clause MAX-ACCESS and SMIv1 calls it ACCESS. Every version number other than
// kSmiV2 gets the short label.
QString AccessLabelOf(int smiVersion) {
  return smiVersion == kSmiV2 ? QStringLiteral("Max Access:") : QStringLiteral("Access:");
}

}  // namespace

// --- Column page ---------------------------------------------------------------

CTableViewColumnPP::CTableViewColumnPP(CTableViewTableEditPP &owner, ItemId column, const QString &caption)
    : PropertyPage(caption), owner_(owner), item_(column) {
  // The page holds its values in members from here on, with no control made yet, so a column can
  // be edited in the list and applied without its page having been shown. The three texts are read
  // here and not in BindToColumn, so a later rebinding leaves them as the page has them.
  BindToColumn(column);
  if (const auto *c = dynamic_cast<const CObjectTypeComponent *>(owner_.GetTree().Tree().GetTreeItemComponent(column))) {
    description = M(c->GetDescription());
    reference = M(c->GetReference());
    defval = M(c->GetDefVal());
  }
}

CTableViewColumnPP::~CTableViewColumnPP() = default;

// Points the page at an item and takes over the component's name, syntax, access, status, arc,
// DEFVAL type and revision. It may run again when the page already has controls. If the item is no
// object type, only item_ changes and the other values stay.
void CTableViewColumnPP::BindToColumn(ItemId column) {
  item_ = column;
  const auto *c = dynamic_cast<const CObjectTypeComponent *>(owner_.GetTree().Tree().GetTreeItemComponent(column));
  if (c == nullptr) return;
  const int version = owner_.SmiVersion();
  name = QString::fromStdString(c->GetName());
  syntax = c->GetSyntax() != nullptr ? QString::fromStdString(c->GetSyntax()->TypeName()) : QString();
  access = KeywordName(AccessKeywords(version), c->GetAccess());
  status = KeywordName(StatusKeywords(version), c->GetStatus());
  subId = ArcText(*c);
  // A private copy, so the dialogs work on it and the column's own syntax stays as it is until
  // ApplyToColumn. A column without a syntax gets an empty CSyntax, not null, because both dialog
  // methods give up on null.
  working = std::make_unique<CSyntax>();
  if (c->GetSyntax() != nullptr) (void)c->GetSyntax()->CopyTo(*working);
  defvalEmpty = c->GetDefValEmpty();
  defvalType = c->GetDefValType();
  creationType = c->GetCreationType();
  revision = c->GetRevisionNumber();
  if (oid_ != nullptr) {
    // A new mask empties the field; the arc goes back into it at once, or
    // the next read of the controls would take the empty field for it.
    const bool wasLoading = loading_;
    // While loading_ is set, the OID field's onChange does not mark the page as modified. The
    // former value is put back rather than false, so a caller that is itself loading stays in that
    // state.
    loading_ = true;
    oid_->SetMask(MaskOf(c->GetOidString()));
    oid_->SetInputData(subId, 0, true);
    loading_ = wasLoading;
  }
}

// Builds the controls, sets what may be edited, connects the signals and last copies the members
// into the controls. From here on name_ is not null, which LoadControls, ReadControls and
// ApplyToColumn take as the sign that the controls exist.
void CTableViewColumnPP::OnInitDialog() {
  const int version = owner_.SmiVersion();
  auto *grid = new QGridLayout(this);
  name_ = new QLineEdit(this);
  syntax_ = new QLineEdit(this);
  syntax_->setReadOnly(true);
  syntaxButton_ = new QPushButton(QStringLiteral("..."), this);
  defvalEdit_ = new QLineEdit(this);
  defvalEdit_->setReadOnly(true);
  defvalButton_ = new QPushButton(QStringLiteral("..."), this);
  accessLabel_ = new QLabel(AccessLabelOf(version), this);
  access_ = new QComboBox(this);
  status_ = new QComboBox(this);
  oid_ = new forms::COXMaskedEdit(nullptr, this);
  reference_ = TextEdit(this);
  description_ = TextEdit(this);
  reference_->setMaximumHeight(60);
  AddTablePageSpellKey(this, reference_, description_);
  int r = 0;
  grid->addWidget(new QLabel(QStringLiteral("Name:"), this), r, 0);
  grid->addWidget(name_, r++, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Syntax:"), this), r, 0);
  grid->addWidget(syntax_, r, 1, 1, 2);
  grid->addWidget(syntaxButton_, r++, 3);
  grid->addWidget(new QLabel(QStringLiteral("Defval:"), this), r, 0);
  grid->addWidget(defvalEdit_, r, 1, 1, 2);
  grid->addWidget(defvalButton_, r++, 3);
  grid->addWidget(accessLabel_, r, 0);
  grid->addWidget(access_, r, 1);
  grid->addWidget(new QLabel(QStringLiteral("Status:"), this), r, 2);
  grid->addWidget(status_, r++, 3);
  grid->addWidget(new QLabel(QStringLiteral("OID:"), this), r, 0);
  grid->addWidget(oid_, r++, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Reference:"), this), r, 0);
  grid->addWidget(reference_, r++, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Description:"), this), r, 0, Qt::AlignTop);
  grid->addWidget(description_, r, 1, 1, 3);
  grid->setRowStretch(r, 1);
  grid->setColumnStretch(1, 1);
  // The size is given for 96 dpi and grows with the screen's. At 144 dpi, 323 * 144 / 96 gives 484
  // and 295 * 144 / 96 gives 442, both rounded down; multiplying first keeps the fraction until
  // the end. A reported dpi of 0 counts as 96.
  const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  setMinimumSize(323 * dpi / 96, 295 * dpi / 96);
  syntaxButton_->setFixedWidth(32);
  defvalButton_->setFixedWidth(32);
  // The lists must be filled before LoadControls runs below, because SelectByText can only pick an
  // entry that is already there.
  FillCombo(access_, AccessKeywords(version));
  FillCombo(status_, StatusKeywords(version));
  const ComponentTree &tree = owner_.GetTree().Tree();
  // The mask has to be in place before LoadControls puts the arc into the field.
  if (const CComponentNode *c = tree.GetTreeItemComponent(item_)) oid_->SetMask(MaskOf(c->GetOidString()));

  const CComponentNode *c = tree.GetTreeItemComponent(item_);
  // Three states decide what can be edited. An imported column is fixed altogether. One with a
  // revision number other than 0 keeps its name, access, OID, syntax and DEFVAL, while its status
  // and texts stay open unless the tree shows an older revision. With revision number 0 and no
  // import, everything is open.
  const bool imported = c != nullptr && c->IsImported();
  const bool locked = c != nullptr && c->GetRevisionNumber() != 0;
  const bool older = ShowsOlderRevision(tree);
  name_->setReadOnly(imported || locked);
  access_->setEnabled(!(imported || locked));
  oid_->setEnabled(!(imported || locked));
  syntaxButton_->setEnabled(!(imported || locked));
  defvalButton_->setEnabled(!(imported || locked));
  status_->setEnabled(!(imported || (locked && older)));
  reference_->setReadOnly(imported || (locked && older));
  description_->setReadOnly(imported || (locked && older));

  // textEdited comes from typing and not from setText, so this handler needs no loading_ test.
  // ReadControls goes first because UpdateSheetCaption shows the member name, not the field.
  connect(name_, &QLineEdit::textEdited, this, [this] {
    ReadControls();
    UpdateSheetCaption();
    SetModified(true);
  });
  // textChanged also fires for setPlainText, so without the loading_ test merely showing the page
  // would mark it as modified.
  for (QPlainTextEdit *edit : {reference_, description_})
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
      if (!loading_) SetModified(true);
    });
  // activated is sent for a choice by the user, not when SelectByText sets the entry from code.
  for (QComboBox *combo : {access_, status_})
    connect(combo, &QComboBox::activated, this, [this] { SetModified(true); });
  oid_->onChange = [this] {
    if (!loading_) SetModified(true);
  };
  connect(syntaxButton_, &QPushButton::clicked, this, [this] { (void)EditSyntaxDialog(); });
  connect(defvalButton_, &QPushButton::clicked, this, [this] { (void)EditDefvalDialog(); });
  LoadControls();
}

// Copies the members into the controls, with loading_ set so that this does not count as an edit.
// Before OnInitDialog there is nothing to fill and it returns at once.
void CTableViewColumnPP::LoadControls() {
  if (name_ == nullptr) return;
  loading_ = true;
  name_->setText(name);
  syntax_->setText(syntax);
  defvalEdit_->setText(defval);
  // The two read-only fields show the start of a text too wide for them, as
  // setText leaves the cursor, and the view, at its end.
  syntax_->setCursorPosition(0);
  defvalEdit_->setCursorPosition(0);
  SelectByText(access_, access);
  SelectByText(status_, status);
  oid_->SetInputData(subId, 0, true);
  // A text that is already shown is left alone, since setPlainText would throw away its undo
  // history and move the cursor to the start.
  if (reference_->toPlainText() != reference) reference_->setPlainText(reference);
  if (description_->toPlainText() != description) description_->setPlainText(description);
  loading_ = false;
}

// The reverse of LoadControls. Syntax and DEFVAL are left out because their fields are read-only
// and only the two dialogs change those members.
void CTableViewColumnPP::ReadControls() {
  if (name_ == nullptr) return;
  name = name_->text();
  // With no entry selected the index is -1, and the former keyword is kept rather than replaced by
  // an empty one.
  if (access_->currentIndex() >= 0) access = access_->currentText();
  if (status_->currentIndex() >= 0) status = status_->currentText();
  subId = ArcDigits(oid_);
  reference = reference_->toPlainText();
  description = description_->toPlainText();
}

// Values that the column list changed while the page was hidden reach the controls here;
// OnKillActive takes the controls' values back into the members. Neither of the two ever refuses
// the change of page.
bool CTableViewColumnPP::OnSetActive() {
  LoadControls();
  return true;
}

bool CTableViewColumnPP::OnKillActive() {
  ReadControls();
  return true;
}

void CTableViewColumnPP::UpdateSheetCaption() {
  if (Sheet() != nullptr) Sheet()->SetPageNodeText(this, name);
}

// The page is brought up first because a control on a hidden page cannot take the focus. A null
// control, as before the page has its controls, only brings up the page.
void CTableViewColumnPP::ShowAndFocus(QWidget *control) {
  if (Sheet() != nullptr) (void)Sheet()->SetActivePage(Sheet()->GetPageIndex(this));
  if (control != nullptr) control->setFocus();
}

// Runs the installed syntax dialog on the working copy and returns true only if a new syntax was
// taken. The column itself is not touched; ApplyToColumn writes it.
bool CTableViewColumnPP::EditSyntaxDialog() {
  if (!EditorDialogs().editSyntax || !working) return false;
  // From the column list the page's controls may be behind its values.
  if (Sheet() != nullptr && Sheet()->GetActivePage() == this) ReadControls();
  // Stays -1 unless the dialog names a choice. A result counts only if the dialog returns true,
  // sets a position and hands over a syntax.
  int position = -1;
  std::unique_ptr<CSyntax> built;
  if (!EditorDialogs().editSyntax(*working, &position, &built) || position == -1 || !built) return false;
  // Another type or refinement kind makes the old DEFVAL meaningless.
  if (built->GetBaseType() != working->GetBaseType() || built->GetKind() != working->GetKind()) defval.clear();
  // Replaced only after the comparison above, which needs the old syntax. For example, an OCTET
  // STRING going from range 0..16 to 0..32 has the same base type and kind and keeps its DEFVAL,
  // while a change to Integer32 empties it.
  working = std::make_unique<CSyntax>();
  (void)built->CopyTo(*working);
  syntax = QString::fromStdString(working->TypeName());
  // LoadControls suppresses the change signals, so the page has to be marked as modified
  // explicitly afterwards.
  LoadControls();
  SetModified(true);
  return true;
}

// The dialog gets copies of the text, type and empty flag, so a cancelled dialog leaves all three
// members as they were. The working syntax goes along, so the DEFVAL is edited against the type
// chosen on this page, applied or not.
bool CTableViewColumnPP::EditDefvalDialog() {
  if (!EditorDialogs().editDefval || !working) return false;
  if (Sheet() != nullptr && Sheet()->GetActivePage() == this) ReadControls();
  std::string text = defval.toStdString();
  int type = defvalType, empty = defvalEmpty;
  if (!EditorDialogs().editDefval(*working, &text, &type, &empty)) return false;
  defval = QString::fromStdString(text);
  defvalType = type;
  defvalEmpty = empty;
  LoadControls();
  SetModified(true);
  return true;
}

// Writes the page's values to its component. The order matters: settle which side holds the newest
// values, compare them, keep the old revision, then write. On a refused name or arc it shows the
// page with the focus on that field and returns false.
bool CTableViewColumnPP::ApplyToColumn() {
  // A page that was left keeps its last focused child as its focus widget;
  // only the page shown can hold the focus, so a hidden page takes the
  // values the column list gave it since.
  if (name_ != nullptr && isVisible() && isAncestorOf(focusWidget()))
    ReadControls();
  else
    LoadControls();
  forms::FormHost &host = owner_.Host();
  forms::FormModel model(host, item_, forms::kFormOtLeaf);
  model.PickComponent();
  auto *column = dynamic_cast<CObjectTypeComponent *>(owner_.GetTree().Tree().GetTreeItemComponent(item_));
  if (column == nullptr) return false;
  // An older module's 8-bit texts keep their own form where they fit.
  const std::string defvalBytes = kx::qt::ModuleBytes(defval, column->GetDefVal());
  // Worked out before anything is written, because the component's present text serves as the
  // pattern for the new bytes.
  const std::string descriptionBytes = kx::qt::ModuleBytes(description, column->GetDescription());
  const std::string referenceBytes = kx::qt::ModuleBytes(reference, column->GetReference());
  // KeywordNumber gets the column's own number as its fallback, so a keyword that the version's
  // list does not know counts as no change.
  const bool changes =
      name.toStdString() != column->GetName() || SyntaxDiffers(working.get(), column->GetSyntax()) ||
      column->IsDefValDifferent(defvalBytes.c_str(), defvalType, defvalEmpty) ||
      descriptionBytes != Text(column->GetDescription()) || referenceBytes != Text(column->GetReference()) ||
      KeywordNumber(AccessKeywords(owner_.SmiVersion()), access, column->GetAccess()) !=
          column->GetAccess() ||
      KeywordNumber(StatusKeywords(owner_.SmiVersion()), status, column->GetStatus()) != column->GetStatus();
  // A locked column keeps its state for the earlier revision first.
  if (changes) (void)model.SaveRevisionBeforeEdit(*column);
  if (!model.RenameComponent(*column, name.toStdString(), item_)) {
    ShowAndFocus(name_);
    return false;
  }
  // The column gets a copy of its own and the page keeps working, so the dialogs and a later apply
  // still have a syntax to start from.
  if (working) (void)column->SetSyntax(working->CopyToNew());
  (void)column->SetDefVal(defvalBytes.c_str(), defvalType, defvalEmpty);
  column->SetAccess(KeywordNumber(AccessKeywords(owner_.SmiVersion()), access, column->GetAccess()));
  column->SetStatus(KeywordNumber(StatusKeywords(owner_.SmiVersion()), status, column->GetStatus()));
  uint32_t arc = 0;
  // ParseArc stands first, so text that is no unsigned 32-bit number, such as 4294967296, never
  // reaches the tree.
  if (!ParseArc(subId, &arc) || !model.ChangeLastSubId(arc)) {
    ShowAndFocus(oid_);
    return false;
  }
  // A new arc can leave the column under another item, so both the item and the component pointer
  // are fetched again before the texts are written.
  item_ = model.Item();
  column = dynamic_cast<CObjectTypeComponent *>(owner_.GetTree().Tree().GetTreeItemComponent(item_));
  (void)column->SetDescription(descriptionBytes.c_str());
  (void)column->SetReference(referenceBytes.c_str());
  return true;
}

// --- Table page ----------------------------------------------------------------

CTableViewTablePP::CTableViewTablePP(CTableViewTableEditPP &owner)
    : PropertyPage(QStringLiteral("Table Edit::Table")), owner_(owner) {}

// Only the access, the OID mask and the two texts come from the component here. Name, status and
// arc are shared with the editor's first page through owner_, and OnSetActive fills them in.
void CTableViewTablePP::OnInitDialog() {
  const int version = owner_.SmiVersion();
  const ComponentTree &tree = owner_.GetTree().Tree();
  const auto *table = dynamic_cast<const CObjectTypeComponent *>(tree.GetTreeItemComponent(owner_.EditedItem()));
  auto *grid = new QGridLayout(this);
  name_ = new QLineEdit(this);
  accessLabel_ = new QLabel(AccessLabelOf(version), this);
  access_ = new QLineEdit(this);
  access_->setReadOnly(true);
  status_ = new QComboBox(this);
  oid_ = new forms::COXMaskedEdit(nullptr, this);
  reference_ = TextEdit(this);
  description_ = TextEdit(this);
  reference_->setMaximumHeight(60);
  AddTablePageSpellKey(this, reference_, description_);
  int r = 0;
  grid->addWidget(new QLabel(QStringLiteral("Name:"), this), r, 0);
  grid->addWidget(name_, r++, 1);
  grid->addWidget(accessLabel_, r, 0);
  grid->addWidget(access_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Status:"), this), r, 0);
  grid->addWidget(status_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("OID:"), this), r, 0);
  grid->addWidget(oid_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Reference:"), this), r, 0);
  grid->addWidget(reference_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Description:"), this), r, 0, Qt::AlignTop);
  grid->addWidget(description_, r, 1);
  grid->setRowStretch(r, 1);
  setMinimumSize(323, 295);
  FillCombo(status_, StatusKeywords(version));
  if (table != nullptr) {
    access_->setText(KeywordName(AccessKeywords(version), table->GetAccess()));
    oid_->SetMask(MaskOf(table->GetOidString()));
    // OnApply writes these members back to the table, so they must hold the table's texts before
    // it runs; OnKillActive renews them from the fields.
    reference_text_ = M(table->GetReference());
    description_text_ = M(table->GetDescription());
    // The same rule as on the column page: an import fixes everything, a revision number fixes
    // name and OID, and an older revision on show fixes status and texts too.
    const bool imported = table->IsImported();
    const bool locked = table->GetRevisionNumber() != 0;
    const bool older = ShowsOlderRevision(tree);
    name_->setReadOnly(imported || locked);
    oid_->setEnabled(!(imported || locked));
    status_->setEnabled(!(imported || (locked && older)));
    reference_->setReadOnly(imported || (locked && older));
    description_->setReadOnly(imported || (locked && older));
  }
  connect(name_, &QLineEdit::textEdited, this, [this] { SetModified(true); });
  connect(status_, &QComboBox::activated, this, [this] { SetModified(true); });
  for (QPlainTextEdit *edit : {reference_, description_})
    connect(edit, &QPlainTextEdit::textChanged, this, [this] {
      if (!loading_) SetModified(true);
    });
  oid_->onChange = [this] {
    if (!loading_) SetModified(true);
  };
}

// Takes name, status and arc from owner_, so what was typed on the first page shows here. loading_
// keeps the OID and text signals from marking the page as modified.
bool CTableViewTablePP::OnSetActive() {
  loading_ = true;
  name_->setText(owner_.nameText);
  SelectByText(status_, owner_.statusText);
  oid_->SetInputData(owner_.arcText, 0, true);
  if (reference_->toPlainText() != reference_text_) reference_->setPlainText(reference_text_);
  if (description_->toPlainText() != description_text_) description_->setPlainText(description_text_);
  loading_ = false;
  return true;
}

// Hands the shared values back to owner_ and then has it reload its own controls, which would
// otherwise still show the values from before this page was opened.
bool CTableViewTablePP::OnKillActive() {
  owner_.nameText = name_->text();
  if (status_->currentIndex() >= 0) owner_.statusText = status_->currentText();
  owner_.arcText = ArcDigits(oid_);
  reference_text_ = reference_->toPlainText();
  description_text_ = description_->toPlainText();
  owner_.LoadControls();
  return true;
}

// Writes just the two texts; name, status and arc are left in owner_. If the item is no object
// type there is nothing to write, and true lets the apply go on.
bool CTableViewTablePP::OnApply() {
  auto *table =
      dynamic_cast<CObjectTypeComponent *>(owner_.GetTree().Tree().GetTreeItemComponent(owner_.EditedItem()));
  if (table == nullptr) return true;
  const std::string description = kx::qt::ModuleBytes(description_text_, table->GetDescription());
  const std::string reference = kx::qt::ModuleBytes(reference_text_, table->GetReference());
  // The earlier revision is saved only for a real difference in the bytes, and before the setters
  // below overwrite the texts it has to keep.
  if (description != Text(table->GetDescription()) || reference != Text(table->GetReference())) {
    forms::FormModel model(owner_.Host(), owner_.EditedItem(), forms::kFormOtLeaf);
    (void)model.SaveRevisionBeforeEdit(*table);
  }
  (void)table->SetDescription(description.c_str());
  (void)table->SetReference(reference.c_str());
  return true;
}

// --- Entry page ----------------------------------------------------------------

CTableViewEntryPP::CTableViewEntryPP(CTableViewTableEditPP &owner)
    : PropertyPage(QStringLiteral("Table Edit::Entry")), owner_(owner) {}

// Only the reference and description can be edited here. The other four fields are read-only and
// stay empty until OnSetActive fills them.
void CTableViewEntryPP::OnInitDialog() {
  auto *grid = new QGridLayout(this);
  name_ = new QLineEdit(this);
  accessLabel_ = new QLabel(AccessLabelOf(owner_.SmiVersion()), this);
  access_ = new QLineEdit(this);
  status_ = new QLineEdit(this);
  oid_ = new QLineEdit(this);
  for (QLineEdit *edit : {name_, access_, status_, oid_}) edit->setReadOnly(true);
  reference_ = TextEdit(this);
  description_ = TextEdit(this);
  reference_->setMaximumHeight(60);
  AddTablePageSpellKey(this, reference_, description_);
  int r = 0;
  grid->addWidget(new QLabel(QStringLiteral("Name:"), this), r, 0);
  grid->addWidget(name_, r++, 1);
  grid->addWidget(accessLabel_, r, 0);
  grid->addWidget(access_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Status:"), this), r, 0);
  grid->addWidget(status_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("OID:"), this), r, 0);
  grid->addWidget(oid_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Reference:"), this), r, 0);
  grid->addWidget(reference_, r++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Description:"), this), r, 0, Qt::AlignTop);
  grid->addWidget(description_, r, 1);
  grid->setRowStretch(r, 1);
  setMinimumSize(323, 295);
  const ComponentTree &tree = owner_.GetTree().Tree();
  // The texts are put in before the signals are connected below, so this first filling does not
  // mark the page as modified and no loading_ flag is needed.
  if (const auto *row = dynamic_cast<const CObjectTypeComponent *>(tree.GetTreeItemComponent(owner_.RowItem()))) {
    reference_->setPlainText(M(row->GetReference()));
    description_->setPlainText(M(row->GetDescription()));
    // The row follows the lock rules of the table's texts.
    const bool readOnly = row->IsImported() || (row->GetRevisionNumber() != 0 && ShowsOlderRevision(tree));
    reference_->setReadOnly(readOnly);
    description_->setReadOnly(readOnly);
  }
  for (QPlainTextEdit *edit : {reference_, description_})
    connect(edit, &QPlainTextEdit::textChanged, this, [this] { SetModified(true); });
}

// Reads the row afresh each time, so an apply that turned fooTable into barTable shows here as
// barEntry. The two texts are not reloaded, which keeps edits that are not applied yet.
bool CTableViewEntryPP::OnSetActive() {
  const int version = owner_.SmiVersion();
  const auto *row =
      dynamic_cast<const CObjectTypeComponent *>(owner_.GetTree().Tree().GetTreeItemComponent(owner_.RowItem()));
  if (row == nullptr) return true;
  name_->setText(QString::fromStdString(row->GetName()));
  access_->setText(KeywordName(AccessKeywords(version), row->GetAccess()));
  status_->setText(KeywordName(StatusKeywords(version), row->GetStatus()));
  oid_->setText(Q(row->GetOidString()));
  return true;
}

// Takes the texts straight from the fields, not from members as the Table page does, so
// OnInitDialog must have run before.
bool CTableViewEntryPP::OnApply() {
  auto *row = dynamic_cast<CObjectTypeComponent *>(owner_.GetTree().Tree().GetTreeItemComponent(owner_.RowItem()));
  if (row == nullptr) return true;
  const std::string reference = kx::qt::ModuleBytes(reference_->toPlainText(), row->GetReference());
  const std::string description = kx::qt::ModuleBytes(description_->toPlainText(), row->GetDescription());
  if (reference != Text(row->GetReference()) || description != Text(row->GetDescription())) {
    forms::FormModel model(owner_.Host(), owner_.RowItem(), forms::kFormOtLeaf);
    (void)model.SaveRevisionBeforeEdit(*row);
  }
  (void)row->SetReference(reference.c_str());
  (void)row->SetDescription(description.c_str());
  return true;
}

}  // namespace forge::tableedit
