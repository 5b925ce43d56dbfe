// The Table Edit page: backup and creation at the start, the index part,
// the column list and its pages, the apply of the whole table and Cancel.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <map>

#include "forgeforms/FormModel.h"
#include "forgeforms/MaskedEdit.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgeselect/IndexSelectionDlg.h"
#include "forgetableedit/TableEdit.h"
#include "kxqt/LayoutMemory.h"
#include "tableedit_internal.h"

namespace forge::tableedit {

// One instance serves the whole program and is returned by reference, so a dialog function stored
// in it is what later calls see; EditIndex looks here for selectNodes before it opens its own
// dialog.
TableEditDialogs &EditorDialogs() {
  static TableEditDialogs dialogs;
  return dialogs;
}

// Any version other than kSmiV2 gets the first table. A keyword in both tables keeps its number
// (read-only is 1, read-write is 2), so a stored value keeps its meaning; write-only (3) exists in
// the first table alone, so number 3 has no name under kSmiV2.
const Keywords &AccessKeywords(int smiVersion) {
  static const Keywords v1 = {{"not-accessible", 0}, {"read-only", 1}, {"read-write", 2}, {"write-only", 3}};
  static const Keywords v2 = {
      {"not-accessible", 0}, {"accessible-for-notify", 6}, {"read-only", 1}, {"read-write", 2}, {"read-create", 4}};
  return smiVersion == kSmiV2 ? v2 : v1;
}

// The number 0 (mandatory) has no entry in the second table and 4 (current) none in the first.
// KeywordName then gives no text, the status box shows no choice, and OnApply keeps the stored
// status.
const Keywords &StatusKeywords(int smiVersion) {
  static const Keywords v1 = {{"mandatory", 0}, {"deprecated", 1}, {"obsolete", 2}, {"optional", 3}};
  static const Keywords v2 = {{"current", 4}, {"deprecated", 1}, {"obsolete", 2}};
  return smiVersion == kSmiV2 ? v2 : v1;
}

// Accepts plain decimal digits with blanks around them and writes *arc only on success. Signs,
// inner blanks and digits of other scripts are refused.
bool ParseArc(const QString &text, uint32_t *arc) {
  const QString digits = text.trimmed();
  // Ten digits are enough for 4294967295 and keep the sum below far under the 64-bit limit.
  // Leading zeros count too, so eleven characters are refused even when the value is small.
  if (digits.isEmpty() || digits.size() > 10) return false;
  uint64_t value = 0;
  for (QChar ch : digits) {
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    value = value * 10 + static_cast<uint64_t>(ch.unicode() - '0');
  }
  // Ten digits can still exceed 32 bits: 4294967295 passes, 4294967296 is refused here instead of
  // wrapping to 0 in the cast.
  if (value > 0xFFFFFFFFull) return false;
  *arc = static_cast<uint32_t>(value);
  return true;
}

namespace detail {

QString MaskOf(const char *oidText) {
  const std::string oid = oidText != nullptr ? oidText : "";
  QString prefix;
  if (oid.size() >= 2) {
    const size_t dot = oid.rfind('.');
    if (dot != std::string::npos) prefix = QString::fromStdString(oid.substr(0, dot + 1));
  }
  QString escaped;
  for (QChar ch : prefix) {
    // A character that means something to the mask is escaped so that it stays literal; the digits
    // and dots of a numeric OID pass through unchanged.
    if (QStringLiteral("\\#A?><&,:/").contains(ch)) escaped += QLatin1Char('\\');
    escaped += ch;
  }
  return escaped + QStringLiteral("##########");
}

// The last arc as text, so an OID ending in .7 gives "7". An empty OID has no last arc to read and
// gives an empty string, which ParseArc later refuses.
QString ArcText(const CComponentNode &component) {
  return component.GetOid().Empty() ? QString() : QString::number(component.GetOid().LastArc());
}

// The match is exact and case-sensitive; a name the given version does not know yields the
// caller's fallback.
int KeywordNumber(const Keywords &keywords, const QString &name, int fallback) {
  for (const auto &[text, number] : keywords)
    if (QString::fromStdString(text) == name) return number;
  return fallback;
}

// The reverse of KeywordNumber. A number without a keyword in this version gives an empty string,
// which callers must be ready for.
QString KeywordName(const Keywords &keywords, int number) {
  for (const auto &[text, value] : keywords)
    if (value == number) return QString::fromStdString(text);
  return {};
}

void FillCombo(QComboBox *combo, const Keywords &keywords) {
  combo->clear();
  for (const auto &[text, number] : keywords) combo->addItem(QString::fromStdString(text), number);
  // Sorting changes the row order, so a row index says nothing about the keyword number. The
  // number travels as item data and selection goes by text.
  combo->model()->sort(0);
}

// Text that is not in the box gives index -1, which clears the selection rather than leaving the
// previous choice standing.
void SelectByText(QComboBox *combo, const QString &text) { combo->setCurrentIndex(combo->findText(text)); }

// Takes out the blanks of unfilled places, inner ones too: "1 2" becomes "12". ParseArc trims only
// the ends and would refuse a blank left in the middle.
QString ArcDigits(const forms::COXMaskedEdit *edit) {
  QString digits = edit->GetInputData();
  digits.remove(QLatin1Char(' '));
  return digits;
}

// The working state is the one whose shown revision equals the next revision number; any other
// shown revision counts as an older one.
bool ShowsOlderRevision(const ComponentTree &tree) {
  return tree.GetShownRevision() != tree.GetNextRevisionNumber();
}

}  // namespace detail

using namespace detail;

// Two items are tracked because they can differ. edited_ becomes the new table when the page is
// opened on another kind of node, while backedUp_ stays on that node, so that restoring it also
// takes the new table away.
CTableViewTableEditPP::CTableViewTableEditPP(forms::FormHost &host, ItemId item)
    : PropertyPage(QStringLiteral("Table Edit")), host_(host), edited_(item), backedUp_(item) {}

CTableViewTableEditPP::~CTableViewTableEditPP() {
  // The column pages leave the sheet before they go.
  if (Sheet() != nullptr)
    for (auto &page : columns_) Sheet()->RemovePage(page.get());
  columns_.clear();
}

int CTableViewTableEditPP::SmiVersion() const { return GetTree().Tree().GetSmiVersion(); }
int CTableViewTableEditPP::ShownRevision() const { return GetTree().Tree().GetShownRevision(); }
int CTableViewTableEditPP::NextRevision() const { return GetTree().Tree().GetNextRevisionNumber(); }
bool CTableViewTableEditPP::IsReadOnlyShown() const { return ShowsOlderRevision(GetTree().Tree()); }

// With nobody to answer, the result is kAnswerNo, so a yes/no question such as the status one in
// OnApply then takes its cautious branch and leaves the row and columns as they are.
int CTableViewTableEditPP::Say(const std::string &text, const char *caption, QuestionIcon icon,
                               QuestionButtons buttons) {
  ForgeQuestions *questions = GetTree().Document().Questions();
  return questions != nullptr ? questions->Ask(Question{text, caption, icon, buttons}) : kAnswerNo;
}

// The caller must cast by the code it passed: 1 gives a TreeEditor, 2 an ItemId. The second points
// at the member itself, so it follows edited_ when an apply or Cancel changes it. Other codes give
// null.
void *CTableViewTableEditPP::QuerySiblings(int code) {
  if (code == 1) return &GetTree();
  if (code == 2) return &edited_;
  return nullptr;
}

// The row counts only as the table's first child; if another kind stands first, the answer is
// kNoItem. It is looked up anew on each call because the table's item can change under the page.
ItemId CTableViewTableEditPP::RowItem() const {
  const ComponentTree &tree = GetTree().Tree();
  const ItemId row = tree.GetFirstChild(edited_);
  const CComponentNode *c = tree.GetTreeItemComponent(row);
  return c != nullptr && c->GetKind() == kKindRow ? row : kNoItem;
}

// An index outside the list, such as the -1 used for "nothing selected", gives null. Entry n
// belongs to row n of the column list, so additions and removals must keep both in step.
CTableViewColumnPP *CTableViewTableEditPP::GetColumnData(int n) const {
  return n >= 0 && n < GetColumnCount() ? columns_[static_cast<size_t>(n)].get() : nullptr;
}

views::ColumnPageData *CTableViewTableEditPP::ColumnPage(int row) { return GetColumnData(row); }

void CTableViewTableEditPP::SetModified() {
  // A name typed into the column list renames the page's node too.
  for (auto &page : columns_) page->UpdateSheetCaption();
  PropertyPage::SetModified(true);
}

// The cast relies on the list handing back a page it got from ColumnPage, which gives out entries
// of columns_. When the dialog is refused, *syntax is left untouched.
bool CTableViewTableEditPP::EditSyntax(views::ColumnPageData &page, QString *syntax) {
  auto *column = static_cast<CTableViewColumnPP *>(&page);
  if (!column->EditSyntaxDialog()) return false;
  *syntax = column->syntax;
  return true;
}

// The order matters: the backup is copied first, then a missing table and row are made, then the
// pages and controls are built from the result. A backup taken later would contain the new nodes
// and Cancel could not remove them.
void CTableViewTableEditPP::OnInitDialog() {
  // A second run would add the column pages and list rows again and replace the backup with the
  // changed state.
  if (built_) return;
  built_ = true;
  TreeEditor &editor = GetTree();
  ComponentTree &tree = editor.Tree();
  // The backup copy, before anything is made.
  scratch_ = std::make_unique<CForgeDoc>(&scratchQuestions_);
  scratch_->SetSmiVersion(tree.GetSmiVersion());
  scratchEditor_ = std::make_unique<TreeEditor>(*scratch_);
  RefreshBackup();
  // The table and row when missing; only what was made changes the
  // document (an existing table opened and left unchanged does not).
  bool made = false;
  const CComponentNode *component = tree.GetTreeItemComponent(edited_);
  if (component == nullptr || component->GetKind() != kKindTable) {
    const ItemId table = editor.InsertNewComponent(kKindTable, edited_, kDropInto);
    // Without a table there is nothing to load, but the controls are still built so that the page
    // can be shown. failed_ makes OnApply refuse.
    if (table == kNoItem) {
      failed_ = true;
      BuildControls();
      return;
    }
    edited_ = table;
    made = true;
  }
  if (RowItem() == kNoItem) {
    const ItemId row = editor.InsertNewComponent(kKindRow, edited_, kDropInto);
    if (row == kNoItem) failed_ = true;
    // A row made after columns stands last; it is moved to the front.
    else if (tree.GetFirstChild(edited_) != row) failed_ = true;
    made = made || row != kNoItem;
  }
  if (made) {
    // Marks the tree as differing from the backup, so Cancel removes what was just made even if
    // the user changes nothing else.
    touched_ = true;
    host_.MarkDocumentModified();
  }
  auto *table = dynamic_cast<CObjectTypeComponent *>(tree.GetTreeItemComponent(edited_));
  nameText = QString::fromStdString(table->GetName());
  statusText = KeywordName(StatusKeywords(SmiVersion()), table->GetStatus());
  arcText = ArcText(*table);
  const ItemId rowItem = RowItem();
  const auto *row = dynamic_cast<const CObjectTypeComponent *>(tree.GetTreeItemComponent(rowItem));
  // mode 1 stands for AUGMENTS and 0 for INDEX, matching the radio buttons and the two lists in
  // savedNames_. It must be set before FillIndexList, which stores the names under it.
  mode = row != nullptr && row->GetAugments() != 0 ? 1 : 0;
  for (ItemId child = tree.GetFirstChild(rowItem); child != kNoItem; child = tree.GetNextSibling(child)) {
    const CComponentNode *c = tree.GetTreeItemComponent(child);
    if (c != nullptr && c->GetKind() == kKindColumn) columns_.push_back(std::unique_ptr<CTableViewColumnPP>(MakeColumnPage(child)));
  }
  BuildControls();
  // Rows are added in the order of columns_, which is what lets GetColumnData turn a row number
  // into a page.
  for (auto &page : columns_) AddListRow(*page);
  FillIndexList();
  // Read-only rules.
  const bool older = IsReadOnlyShown();
  // A revision number other than 0 locks the name and the arc, as does an imported table.
  const bool tableImported = table->IsImported(), tableLocked = table->GetRevisionNumber() != 0;
  const bool rowLocked = row != nullptr && (row->IsImported() || row->GetRevisionNumber() != 0);
  name_->setReadOnly(tableImported || tableLocked);
  oid_->setEnabled(!(tableImported || tableLocked));
  // Status is looser than name and arc: a locked table may still change it while the newest state
  // is shown, but not while an older revision is.
  status_->setEnabled(!(tableImported || (tableLocked && older)));
  for (QWidget *w : {static_cast<QWidget *>(indexRadio_), static_cast<QWidget *>(augmentsRadio_),
                     static_cast<QWidget *>(indexEdit_), static_cast<QWidget *>(add_)})
    w->setEnabled(!rowLocked && row != nullptr);
  LoadControls();
  // The column pages join the sheet once the start has finished.
  QMetaObject::invokeMethod(this, [this] { AddColumnPages(); }, Qt::QueuedConnection);
}

// The caller takes ownership of the raw pointer; both callers put it straight into a unique_ptr in
// columns_.
CTableViewColumnPP *CTableViewTableEditPP::MakeColumnPage(ItemId column) {
  auto *page = new CTableViewColumnPP(*this, column,
                                      QStringLiteral("Columnar objects::") +
                                          QString::fromStdString(GetTree().Tree().GetText(column)));
  return page;
}

// The new row is the last one, so the icon and the lock are applied to index count - 1. The page
// must already be in columns_ at the same position.
void CTableViewTableEditPP::AddListRow(const CTableViewColumnPP &page) {
  columnList_->AddColumnRow(page);
  if (QTreeWidgetItem *row = columnList_->topLevelItem(columnList_->topLevelItemCount() - 1))
    row->setIcon(0, select::CIndexSelectionDlg::IconOf(select::kImageColumn, 0));
  // Every cell of an imported column is locked, its Status too.
  if (page.creationType == kCreationImported) columnList_->LockCell(columnList_->topLevelItemCount() - 1, 3);
}

// Each new page is added and activated once, and the sheet then returns to this page. Without a
// sheet nothing happens and the pages simply wait in columns_.
void CTableViewTableEditPP::AddColumnPages() {
  kx::docview::PropertySheet *sheet = Sheet();
  if (sheet == nullptr) return;
  // Pages already in the sheet (added by an earlier call) are left alone,
  // and so is the page the user is on.
  bool added = false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Painting is held back while the pages are activated in turn, so the user does not see the
  // sheet step through them.
  sheet->setUpdatesEnabled(false);
  for (auto &page : columns_) {
    if (sheet->GetPageIndex(page.get()) >= 0) continue;
    page->SetIcon(select::CIndexSelectionDlg::IconOf(select::kImageColumn, 0));
    sheet->AddPage(page.get());
    (void)sheet->SetActivePage(sheet->GetPageIndex(page.get()));
    added = true;
  }
  if (added) (void)sheet->SetActivePage(sheet->GetPageIndex(this));
  sheet->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

// The scratch document holds one copy at a time, directly under its root: the old copy is released
// before the new one is made. Clearing touched_ at the end declares the tree and the copy equal,
// so Cancel has nothing to restore until the next change.
void CTableViewTableEditPP::RefreshBackup() {
  ComponentTree &scratchTree = scratchEditor_->Tree();
  const ItemId root = scratchTree.GetRootItem();
  if (ItemId old = scratchTree.GetFirstChild(root); old != kNoItem) {
    const CComponentNode *c = scratchTree.GetTreeItemComponent(old);
    // The kind is read before ReleaseItem, since the component belongs to the item being released
    // and the placeholder update afterwards still needs it.
    const int kind = c != nullptr ? c->GetKind() : kKindOidNode;
    scratchTree.ReleaseItem(old);
    scratchTree.UpdateFolderPlaceholder(kind, false);
  }
  (void)scratchEditor_->CopySubtree(GetTree(), backedUp_, root, kInsertLast, false);
  touched_ = false;
}

void CTableViewTableEditPP::BuildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *tableBox = new QGroupBox(QStringLiteral("Table"), this);
  auto *grid = new QGridLayout(tableBox);
  name_ = new QLineEdit(tableBox);
  status_ = new QComboBox(tableBox);
  oid_ = new forms::COXMaskedEdit(nullptr, tableBox);
  grid->addWidget(new QLabel(QStringLiteral("Name:"), tableBox), 0, 0);
  grid->addWidget(name_, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Status:"), tableBox), 0, 2);
  grid->addWidget(status_, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("OID:"), tableBox), 1, 0);
  grid->addWidget(oid_, 1, 1, 1, 3);
  grid->setColumnStretch(1, 1);
  layout->addWidget(tableBox);

  auto *indexBox = new QGroupBox(this);
  auto *indexGrid = new QGridLayout(indexBox);
  indexRadio_ = new QRadioButton(QStringLiteral("&Index"), indexBox);
  augmentsRadio_ = new QRadioButton(QStringLiteral("&Augments"), indexBox);
  auto *radios = new QButtonGroup(indexBox);
  radios->addButton(indexRadio_, 0);
  radios->addButton(augmentsRadio_, 1);
  indexList_ = new QTreeWidget(indexBox);
  indexList_->setHeaderLabels({QStringLiteral("Name")});
  indexList_->setRootIsDecorated(false);
  indexList_->setMaximumHeight(90);
  indexEdit_ = new QPushButton(QStringLiteral("&Edit"), indexBox);
  indexDelete_ = new QPushButton(QStringLiteral("&Delete"), indexBox);
  indexGrid->addWidget(indexRadio_, 0, 0);
  indexGrid->addWidget(augmentsRadio_, 1, 0);
  indexGrid->addWidget(indexList_, 0, 1, 3, 1);
  indexGrid->addWidget(indexEdit_, 0, 2);
  indexGrid->addWidget(indexDelete_, 1, 2);
  indexGrid->setColumnStretch(1, 1);
  layout->addWidget(indexBox);

  auto *columnsBox = new QGroupBox(QStringLiteral("Columns"), this);
  auto *columnsLayout = new QVBoxLayout(columnsBox);
  QStringList accessNames, statusNames;
  for (const auto &[text, number] : AccessKeywords(SmiVersion())) accessNames << QString::fromStdString(text);
  for (const auto &[text, number] : StatusKeywords(SmiVersion())) statusNames << QString::fromStdString(text);
  columnList_ = new views::CColumnEditListCtrl(*this, accessNames, statusNames, columnsBox);
  columnsLayout->addWidget(columnList_, 1);
  auto *buttons = new QHBoxLayout;
  add_ = new QPushButton(QStringLiteral("Add"), columnsBox);
  edit_ = new QPushButton(QStringLiteral("Edit"), columnsBox);
  delete_ = new QPushButton(QStringLiteral("Delete"), columnsBox);
  buttons->addStretch(1);
  buttons->addWidget(add_);
  buttons->addWidget(edit_);
  buttons->addWidget(delete_);
  buttons->addStretch(1);
  columnsLayout->addLayout(buttons);
  layout->addWidget(columnsBox, 1);
  setMinimumSize(323, 295);

  FillCombo(status_, StatusKeywords(SmiVersion()));
  // textEdited and activated report user action only. Filling the controls from LoadControls
  // therefore does not mark the page as modified.
  connect(name_, &QLineEdit::textEdited, this, [this] { PropertyPage::SetModified(true); });
  connect(status_, &QComboBox::activated, this, [this] { PropertyPage::SetModified(true); });
  // The masked edit can report a change made by the program as well, so loading_ filters out those
  // that come from LoadControls.
  oid_->onChange = [this] {
    if (!loading_) PropertyPage::SetModified(true);
  };
  // clicked, unlike toggled, is not sent by setChecked. With toggled, LoadControls could run
  // SwitchMode and rewrite the row's index just by showing the page.
  connect(indexRadio_, &QRadioButton::clicked, this, [this] { SwitchMode(0); });
  connect(augmentsRadio_, &QRadioButton::clicked, this, [this] { SwitchMode(1); });
  connect(indexEdit_, &QPushButton::clicked, this, [this] { EditIndex(); });
  connect(indexDelete_, &QPushButton::clicked, this, [this] { DeleteIndex(); });
  connect(add_, &QPushButton::clicked, this, [this] { (void)AddColumn(); });
  connect(edit_, &QPushButton::clicked, this, [this] {
    // No selection becomes row -1, for which GetColumnData gives null, so the click does nothing.
    const QList<QTreeWidgetItem *> chosen = columnList_->selectedItems();
    const int row = chosen.isEmpty() ? -1 : columnList_->indexOfTopLevelItem(chosen.front());
    if (CTableViewColumnPP *page = GetColumnData(row); page != nullptr && Sheet() != nullptr)
      (void)Sheet()->SetActivePage(Sheet()->GetPageIndex(page));
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    const QList<QTreeWidgetItem *> chosen = columnList_->selectedItems();
    if (!chosen.isEmpty()) DeleteColumn(columnList_->indexOfTopLevelItem(chosen.front()));
  });
  // The viewports are watched instead of the lists because their width is the room left for the
  // columns, without frame and scroll bar.
  columnList_->viewport()->installEventFilter(this);
  indexList_->viewport()->installEventFilter(this);
  // The button states follow the lists (the sheet's idle pass).
  connect(columnList_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(columnList_, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
  connect(indexList_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

bool CTableViewTableEditPP::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize && columnList_ != nullptr && watched == columnList_->viewport()) {
    // 40, 20, 15 and 15 per cent, the Oid column the rest of a tenth.
    const int width = columnList_->viewport()->width();
    // For a viewport 400 wide the columns get 160, 80, 60 and 60, and the last 40 - 2 = 38. The
    // two spare pixels keep the total of 398 below the width, so no horizontal scroll bar is
    // needed.
    const int percents[] = {40, 20, 15, 15};
    for (int c = 0; c < 4; ++c) columnList_->setColumnWidth(c, width * percents[c] / 100);
    columnList_->setColumnWidth(4, width / 10 - 2);
  } else if (event->type() == QEvent::Resize && indexList_ != nullptr && watched == indexList_->viewport()) {
    indexList_->setColumnWidth(0, indexList_->viewport()->width() - 2);
  }
  // The event is passed on after the widths are set, so the list still handles its own resize.
  return PropertyPage::eventFilter(watched, event);
}

// The fixed part of the mask comes from the table's current OID, so it has to be set again
// whenever the table may have changed its item; LoadControls does this each time.
void CTableViewTableEditPP::SetOidMask() {
  const CComponentNode *table = GetTree().Tree().GetTreeItemComponent(edited_);
  oid_->SetMask(MaskOf(table != nullptr ? table->GetOidString() : nullptr));
}

// Copies the page's fields into the controls; ReadControls is the way back. Before BuildControls
// has run there is nothing to fill and the call returns.
void CTableViewTableEditPP::LoadControls() {
  if (name_ == nullptr) return;
  loading_ = true;
  name_->setText(nameText);
  SelectByText(status_, statusText);
  // The mask goes first, because the arc is then entered into the places the mask defines.
  SetOidMask();
  oid_->SetInputData(arcText, 0, true);
  (mode == 1 ? augmentsRadio_ : indexRadio_)->setChecked(true);
  loading_ = false;
  UpdateButtons();
}

// The typed text moves into the fields unchecked; CheckAll judges it at apply time. Before the
// controls exist, the fields keep their values.
void CTableViewTableEditPP::ReadControls() {
  if (name_ == nullptr) return;
  nameText = name_->text();
  statusText = status_->currentText();
  arcText = ArcDigits(oid_);
  mode = augmentsRadio_->isChecked() ? 1 : 0;
}

// Edit needs just a selected column, because a locked one may still be looked at. Delete also
// needs a column that is not imported and has revision number 0, the same test DeleteColumn
// repeats before it acts. Deleting an index name depends on the row's lock, not on a column's.
void CTableViewTableEditPP::UpdateButtons() {
  if (columnList_ == nullptr) return;
  const ComponentTree &tree = GetTree().Tree();
  const QList<QTreeWidgetItem *> chosen = columnList_->selectedItems();
  const int row = chosen.isEmpty() ? -1 : columnList_->indexOfTopLevelItem(chosen.front());
  CTableViewColumnPP *page = GetColumnData(row);
  edit_->setEnabled(page != nullptr);
  const CComponentNode *column = page != nullptr ? tree.GetTreeItemComponent(page->Item()) : nullptr;
  delete_->setEnabled(column != nullptr && !column->IsImported() && column->GetRevisionNumber() == 0);
  const CComponentNode *rowComponent = tree.GetTreeItemComponent(RowItem());
  indexDelete_->setEnabled(rowComponent != nullptr && !rowComponent->IsImported() &&
                           rowComponent->GetRevisionNumber() == 0 && !indexList_->selectedItems().isEmpty());
}

// Rebuilds the list from the row in the tree and, on the way, rewrites the saved names of the
// current mode. The names of the other mode are left alone, which is what lets SwitchMode bring
// them back.
void CTableViewTableEditPP::FillIndexList() {
  if (indexList_ == nullptr) return;
  const ComponentTree &tree = GetTree().Tree();
  indexList_->clear();
  std::vector<std::string> &saved = savedNames_[mode == 1 ? 1 : 0];
  saved.clear();
  const auto *row = dynamic_cast<const CObjectTypeComponent *>(tree.GetTreeItemComponent(RowItem()));
  // Without a row both the list and the saved names of this mode stay empty.
  if (row == nullptr) return;
  for (int i = 0; i < row->GetIndexCount(); ++i) {
    const std::string name = row->GetIndex(i) != nullptr ? row->GetIndex(i) : "";
    saved.push_back(name);
    auto *item = new QTreeWidgetItem(indexList_, QStringList{QString::fromStdString(name)});
    int image = select::kImageRow, overlay = 0;
    if (mode != 1) {
      image = select::kImageScalar;
      // An index name is taken as missing from the tree until the search below finds it. In
      // AUGMENTS mode no search is made and the row picture is used.
      overlay = select::kOverlayNotInTree;
      // Walks the whole tree in preorder and stops at the first node with this text. A column gets
      // the column picture, any other kind the scalar one.
      for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false))
        if (tree.GetText(at) == name) {
          const CComponentNode *c = tree.GetTreeItemComponent(at);
          image = c != nullptr && c->GetKind() == kKindColumn ? select::kImageColumn : select::kImageScalar;
          overlay = 0;
          break;
        }
    }
    item->setData(0, select::CIndexSelectionDlg::kImageRole, image);
    item->setData(0, select::CIndexSelectionDlg::kOverlayRole, overlay);
    item->setIcon(0, select::CIndexSelectionDlg::IconOf(image, overlay));
  }
  indexList_->setColumnWidth(0, indexList_->viewport()->width() - 2);
}

// Changes the row in the tree at once, not at apply; Cancel undoes it through the backup. Example:
// a row with INDEX ifIndex is switched to AUGMENTS, which empties it while savedNames_[0] keeps
// ifIndex; switching back inserts ifIndex again.
void CTableViewTableEditPP::SwitchMode(int newMode) {
  ReadControls();
  // Comes after ReadControls, which sets mode from the radio buttons; the argument has the last
  // word.
  mode = newMode;
  auto *row = dynamic_cast<CObjectTypeComponent *>(GetTree().Tree().GetTreeItemComponent(RowItem()));
  if (row == nullptr) return;
  touched_ = true;
  row->RemoveAllIndexes();
  row->SetAugments(mode);
  const std::vector<std::string> names = savedNames_[mode == 1 ? 1 : 0];
  for (const std::string &name : names) row->InsertIndex(name.c_str(), -1);
  FillIndexList();
  PropertyPage::SetModified(true);
}

// Lets the user choose the names through the selectNodes hook when one is set, otherwise through
// the selection dialog. Both start from the row's present names and hand back the chosen ones and
// the implied value.
void CTableViewTableEditPP::EditIndex() {
  ReadControls();
  auto *row = dynamic_cast<CObjectTypeComponent *>(GetTree().Tree().GetTreeItemComponent(RowItem()));
  if (row == nullptr) return;
  // A locked row still opens the dialog, for viewing; the answer is dropped below and the tree
  // stays as it was.
  const bool readOnly = row->GetRevisionNumber() != 0;
  std::vector<std::string> preselected, chosen;
  for (int i = 0; i < row->GetIndexCount(); ++i) preselected.emplace_back(row->GetIndex(i));
  int implied = row->GetImplied();
  const int selectionMode = mode == 1 ? select::kModeAugments : select::kModeIndex;
  // The implied choice is offered under kSmiV2 only; otherwise the row's own value goes in to the
  // dialog with the choice hidden.
  const int impliedShown = SmiVersion() == kSmiV2 ? 1 : 0;
  bool ok = false;
  if (EditorDialogs().selectNodes) {
    ok = EditorDialogs().selectNodes(selectionMode, readOnly, preselected, impliedShown, &implied, &chosen);
  } else {
    select::CIndexSelectionDlg dialog(GetTree().Tree(), RowItem(), readOnly, selectionMode, this);
    dialog.impliedShown = impliedShown;
    dialog.impliedValue = implied;
    for (const std::string &name : preselected) dialog.AddSelectedItem(name.c_str());
    ok = dialog.exec() == QDialog::Accepted;
    chosen = dialog.Names();
    implied = dialog.impliedValue;
  }
  if (!ok || readOnly) return;
  touched_ = true;
  // The old names are cleared first, so the result is exactly the chosen list in its chosen order,
  // not a merge of old and new.
  row->RemoveAllIndexes();
  for (const std::string &name : chosen) row->InsertIndex(name.c_str(), -1);
  row->SetImplied(implied);
  FillIndexList();
}

void CTableViewTableEditPP::DeleteIndex() {
  auto *row = dynamic_cast<CObjectTypeComponent *>(GetTree().Tree().GetTreeItemComponent(RowItem()));
  const QList<QTreeWidgetItem *> chosen = indexList_->selectedItems();
  QTreeWidgetItem *item = chosen.isEmpty() ? nullptr : chosen.front();
  if (row == nullptr || item == nullptr) return;
  touched_ = true;
  // The name is taken from the list text, which is the name FillIndexList read from the row. The
  // refill afterwards also drops it from the saved names, so a mode switch does not bring it back.
  row->RemoveIndex(item->text(0).toStdString().c_str());
  FillIndexList();
}

bool CTableViewTableEditPP::AddColumn() {
  const ItemId row = RowItem();
  // A missing row and a failed insert both end as kNoItem, so one message covers them.
  const ItemId column = row != kNoItem ? GetTree().InsertNewComponent(kKindColumn, row, kDropInto) : kNoItem;
  if (column == kNoItem) {
    // No row, no place in the tree or no free arc.
    (void)Say("Error creating node.", "Error", QuestionIcon::kError);
    return false;
  }
  touched_ = true;
  // The page enters columns_ before its list row is made, so the row already has a page behind it
  // when the list reports changes.
  columns_.push_back(std::unique_ptr<CTableViewColumnPP>(MakeColumnPage(column)));
  CTableViewColumnPP *page = columns_.back().get();
  page->SetIcon(select::CIndexSelectionDlg::IconOf(select::kImageColumn, 0));
  AddListRow(*page);
  // Without a sheet the page still stands in columns_, where AddColumnPages would pick it up
  // later.
  if (kx::docview::PropertySheet *sheet = Sheet()) {
    sheet->setUpdatesEnabled(false);
    sheet->AddPage(page);
    (void)sheet->SetActivePage(sheet->GetPageIndex(page));
    (void)sheet->SetActivePage(sheet->GetPageIndex(this));
    sheet->setUpdatesEnabled(true);
  }
  PropertyPage::SetModified(true);
  return true;
}

// Removes the column from the tree immediately; the document is marked as modified here and not at
// apply, and Cancel can still restore the column from the backup.
void CTableViewTableEditPP::DeleteColumn(int row) {
  CTableViewColumnPP *page = GetColumnData(row);
  if (page == nullptr) return;
  const CComponentNode *column = GetTree().Tree().GetTreeItemComponent(page->Item());
  if (column == nullptr || column->IsImported() || column->GetRevisionNumber() != 0) return;
  touched_ = true;
  GetTree().Tree().ReleaseItem(page->Item());
  // The page leaves the sheet before erase destroys it, so the sheet never holds a dead page.
  if (Sheet() != nullptr) Sheet()->RemovePage(page);
  // takeTopLevelItem hands the item over to the caller, who must delete it.
  delete columnList_->takeTopLevelItem(row);
  columns_.erase(columns_.begin() + row);
  host_.MarkDocumentModified();
  // Removing the list row may already have updated the buttons while columns_ still held the page.
  // This call settles them once both have the same length again.
  UpdateButtons();
}

bool CTableViewTableEditPP::OnSetActive() {
  LoadControls();
  // What was changed on a column's own page shows in its row.
  if (columnList_ != nullptr)
    for (int row = 0; row < columnList_->topLevelItemCount() && row < GetColumnCount(); ++row) {
      const CTableViewColumnPP &page = *columns_[static_cast<size_t>(row)];
      // The order is that of the list's cells, so index 3 is the status cell, the one AddListRow
      // locks and OnApply rewrites.
      const QString texts[] = {page.name, page.syntax, page.access, page.status, page.subId};
      for (int c = 0; c < 5; ++c)
        if (columnList_->topLevelItem(row)->text(c) != texts[c]) columnList_->SetCellText(row, c, texts[c]);
    }
  return true;
}

bool CTableViewTableEditPP::OnKillActive() {
  // An open cell editor is closed before the controls are read and the page goes out of sight.
  if (columnList_ != nullptr && columnList_->Editor() != nullptr) columnList_->EndEdit(false);
  ReadControls();
  return true;
}

// The page is brought to the front first, since a control on a hidden page cannot show the focus.
void CTableViewTableEditPP::FocusControl(QWidget *control) {
  if (Sheet() != nullptr) (void)Sheet()->SetActivePage(Sheet()->GetPageIndex(this));
  if (control != nullptr) control->setFocus();
}

// Every name, arc and column is checked before anything changes.
bool CTableViewTableEditPP::CheckAll(CObjectTypeComponent &table) {
  ComponentTree &tree = GetTree().Tree();
  forms::FormModel model(host_, edited_, forms::kFormOtLeaf);
  model.PickComponent();
  const std::string name = nameText.toStdString();
  // The checks stop at the first one that fails, so the second never runs on a name the first has
  // refused.
  if (!model.CheckTableName(name) || !model.ValidateName(name, edited_, false, true, tree.GetRootItem())) {
    FocusControl(name_);
    return false;
  }
  uint32_t arc = 0;
  if (!ParseArc(arcText, &arc)) {
    (void)Say("The OID arc must be a number from 0 to 4294967295.", "Error", QuestionIcon::kError);
    FocusControl(oid_);
    return false;
  }
  const ItemId parent = tree.GetParent(edited_);
  for (ItemId sibling = tree.GetFirstChild(parent); sibling != kNoItem; sibling = tree.GetNextSibling(sibling)) {
    const CComponentNode *c = tree.GetTreeItemComponent(sibling);
    // Passes over the table itself, nodes without an OID and siblings with another last arc; what
    // is left has the same last arc.
    if (sibling == edited_ || c == nullptr || c->GetOid().Empty() || c->GetOid().LastArc() != arc) continue;
    // Tree siblings may have OIDs of different length. Only with equal length does the same last
    // arc mean the same OID.
    if (table.GetOid().Count() == c->GetOid().Count()) {
      std::string oid = table.GetOidString() != nullptr ? table.GetOidString() : "";
      // Swaps the last arc for the message: 1.3.6.1.4 with arc 9 typed becomes 1.3.6.1.9.
      oid = oid.substr(0, oid.rfind('.') + 1) + std::to_string(arc);
      (void)Say("Node with OID " + oid + " is already in the tree.", "Error", QuestionIcon::kWarning);
      FocusControl(oid_);
      return false;
    }
  }
  // The typed names are not in the tree yet, so two pages with the same new name can only be
  // caught by comparing them with each other and with the table's new name.
  std::vector<std::string> names;
  // The arcs the row's children hold as the pages apply in turn, so that a
  // new arc is refused exactly when the apply would refuse it half-way: when
  // another child holds it at that point (a swap in one apply is refused; a
  // column moved onto an arc an earlier page freed is not).
  std::map<ItemId, uint32_t> heldArcs;
  // Starts with the arcs now in the tree, including children of the row that have no page here,
  // since those can hold an arc too.
  if (!columns_.empty())
    for (ItemId child = tree.GetFirstChild(tree.GetParent(columns_.front()->Item())); child != kNoItem;
         child = tree.GetNextSibling(child)) {
      const CComponentNode *c = tree.GetTreeItemComponent(child);
      if (c != nullptr && !c->GetOid().Empty()) heldArcs[child] = c->GetOid().LastArc();
    }
  for (auto &page : columns_) {
    const std::string columnName = page->name.toStdString();
    forms::FormModel columnModel(host_, page->Item(), forms::kFormOtLeaf);
    const bool nameUsedHere = std::find(names.begin(), names.end(), columnName) != names.end() || columnName == name;
    if (nameUsedHere || !columnModel.ValidateName(columnName, page->Item(), false, true, tree.GetRootItem())) {
      // The message belongs to the duplicate found here; a name refused by ValidateName gets no
      // further message from this page.
      if (nameUsedHere) (void)Say("The name '" + columnName + "' is used twice.", "Error", QuestionIcon::kError);
      page->ShowAndFocus(page->NameEdit());
      return false;
    }
    uint32_t columnArc = 0;
    if (!ParseArc(page->subId, &columnArc)) {
      (void)Say("The OID arc must be a number from 0 to 4294967295.", "Error", QuestionIcon::kError);
      page->ShowAndFocus(page->OidEdit());
      return false;
    }
    // With A on 1 and B on 2, a swap fails at A, because B still holds 2. If A moves to 3 and B
    // then to 1, both pass, because the map already has A on 3 when B is checked.
    bool held = false;
    for (const auto &[other, otherArc] : heldArcs)
      held = held || (other != page->Item() && otherArc == columnArc);
    if (held) {
      std::string oid = tree.GetTreeItemComponent(page->Item())->GetOidString();
      oid = oid.substr(0, oid.rfind('.') + 1) + std::to_string(columnArc);
      (void)Say("Node with OID " + oid + " is already in the tree.", "Error", QuestionIcon::kWarning);
      page->ShowAndFocus(page->OidEdit());
      return false;
    }
    names.push_back(columnName);
    // From here on the column counts as moved, so its old arc is free for the pages that follow.
    heldArcs[page->Item()] = columnArc;
  }
  return true;
}

// Reads the visible controls, checks everything, then changes the tree in a fixed order: table
// name, row name, status, columns and last the table's own arc, since that step can give the table
// a new item. A false return part-way leaves the earlier changes in the tree; touched_ is set by
// then, so Cancel can take them back.
bool CTableViewTableEditPP::OnApply() {
  if (failed_) {
    (void)Say("The table has no row object; it cannot be applied.", "Error", QuestionIcon::kError);
    return false;
  }
  // A hidden page is not read again; OnKillActive stored its values in the fields when the user
  // left it.
  if (isVisible() && isAncestorOf(focusWidget())) ReadControls();
  for (auto &page : columns_)
    if (page->IsInitialized() && page->isVisible()) page->ReadControls();
  ComponentTree &tree = GetTree().Tree();
  auto *table = dynamic_cast<CObjectTypeComponent *>(tree.GetTreeItemComponent(edited_));
  const ItemId rowItem = RowItem();
  auto *row = dynamic_cast<CObjectTypeComponent *>(tree.GetTreeItemComponent(rowItem));
  if (table == nullptr || row == nullptr) {
    (void)Say("The table has no row object; it cannot be applied.", "Error", QuestionIcon::kError);
    return false;
  }
  if (!CheckAll(*table)) return false;
  // Changes from here on (the backup is taken again once the apply is done).
  touched_ = true;
  forms::FormModel model(host_, edited_, forms::kFormOtLeaf);
  model.PickComponent();
  if (!model.RenameComponent(*table, nameText.toStdString(), edited_)) {
    FocusControl(name_);
    return false;
  }
  const Keywords &statuses = StatusKeywords(SmiVersion());
  // The stored status is the default. It stays when the box shows no choice, which happens when
  // the stored number has no keyword in this version; the test for empty text is needed because
  // any keyword starts with an empty string.
  int status = table->GetStatus();
  for (const auto &[text, number] : statuses)
    if (!statusText.isEmpty() && QString::fromStdString(text).startsWith(statusText)) {
      status = number;
      break;
    }
  // A copy, because the next call renames the row and the old name is needed to find the
  // references to it.
  const std::string rowBefore = row->GetName();
  GetTree().NameRowAfterTable(rowItem);
  // Rows of other tables that augment this one name its row by the new name.
  const CComponentNode *rowAfter = tree.GetTreeItemComponent(rowItem);
  bool renamed = rowAfter != nullptr && rowAfter->GetName() != rowBefore;
  if (renamed) model.RenameIndexReferences(rowBefore, rowAfter->GetName());
  // Asked only on a real change. With any answer but yes, the row and the columns keep their
  // status and the table alone takes the new one.
  if (status != table->GetStatus()) {
    const int answer = Say("You have changed the STATUS of the Table object. Would you like to change the STATUS of "
                           "the Row object and all the Columnar objects too?",
                           "Status change", QuestionIcon::kQuestion, QuestionButtons::kYesNo);
    if (answer == kAnswerYes) {
      (void)model.SaveRevisionBeforeEdit(*row);
      row->SetStatus(status);
      for (ItemId child = tree.GetFirstChild(rowItem); child != kNoItem; child = tree.GetNextSibling(child)) {
        auto *column = dynamic_cast<CObjectTypeComponent *>(tree.GetTreeItemComponent(child));
        if (column == nullptr || column->GetKind() != kKindColumn) continue;
        (void)model.SaveRevisionBeforeEdit(*column);
        column->SetStatus(status);
      }
      const QString name = KeywordName(statuses, status);
      // The pages are updated along with the tree, because ApplyToColumn runs on each of them
      // further down and they would otherwise still carry the old status.
      for (auto &page : columns_) {
        page->status = name;
        page->LoadControls();
      }
      for (int i = 0; i < columnList_->topLevelItemCount(); ++i) columnList_->SetCellText(i, 3, name);
    }
    (void)model.SaveRevisionBeforeEdit(*table);
  }
  table->SetStatus(status);
  // A column renamed now keeps its place in every INDEX that names it (the
  // rename follows it there), which the index part then shows.
  for (auto &page : columns_) {
    const CComponentNode *column = tree.GetTreeItemComponent(page->Item());
    // The name is copied before the apply, so that a rename can be noticed afterwards and the
    // index list refilled once for all the pages.
    const std::string before = column != nullptr ? column->GetName() : std::string();
    if (!page->ApplyToColumn()) return false;
    const CComponentNode *after = tree.GetTreeItemComponent(page->Item());
    renamed = renamed || (after != nullptr && after->GetName() != before);
  }
  if (renamed) FillIndexList();
  uint32_t arc = 0;
  (void)ParseArc(arcText, &arc);
  // Decided before edited_ changes. The backup follows the table only when the table itself was
  // backed up; if it was made under another node, backedUp_ stays on that node.
  const bool followTable = backedUp_ == edited_;
  if (!model.ChangeLastSubId(arc)) {
    FocusControl(oid_);
    return false;
  }
  edited_ = model.Item();
  if (followTable) backedUp_ = edited_;
  // The column pages follow their columns' items.
  const ItemId newRow = RowItem();
  for (ItemId child = tree.GetFirstChild(newRow); child != kNoItem; child = tree.GetNextSibling(child)) {
    const CComponentNode *c = tree.GetTreeItemComponent(child);
    if (c == nullptr || c->GetOid().Empty()) continue;
    // Pages find their new items by arc: the page with subId "3" takes the child whose OID ends in
    // .3. That is unambiguous because CheckAll let no two columns keep the same arc.
    for (auto &page : columns_) {
      uint32_t pageArc = 0;
      if (ParseArc(page->subId, &pageArc) && pageArc == c->GetOid().LastArc()) {
        page->BindToColumn(child);
        break;
      }
    }
  }
  if (auto *r = dynamic_cast<CObjectTypeComponent *>(tree.GetTreeItemComponent(newRow))) r->SetAugments(mode);
  nameText = QString::fromStdString(table->GetName());
  host_.MarkDocumentModified();
  // Queued, so the copy is taken after this apply has returned to the event loop. Until then
  // touched_ stays true and the old backup is still the one Cancel would use; if the page is
  // destroyed first, Qt drops the call.
  QMetaObject::invokeMethod(this, [this] { RefreshBackup(); }, Qt::QueuedConnection);
  return true;
}

// Replaces the changed subtree with the backup copy. Nothing happens when the page was never
// opened or nothing was touched since the last backup, so an unchanged tree keeps its items.
void CTableViewTableEditPP::OnCancel() {
  if (!built_ || !scratchEditor_ || !touched_) return;
  ComponentTree &tree = GetTree().Tree();
  ComponentTree &scratchTree = scratchEditor_->Tree();
  const ItemId top = scratchTree.GetFirstChild(scratchTree.GetRootItem());
  if (top == kNoItem || !tree.Exists(backedUp_)) return;
  // The column pages stay until the sheet goes; their items are gone.
  const ItemId parent = tree.GetParent(backedUp_);
  // The place is noted before the release: the copy goes in behind the former previous sibling, or
  // first under the parent when there was none.
  const ItemId previous = tree.GetPrevSibling(backedUp_);
  const CComponentNode *c = tree.GetTreeItemComponent(backedUp_);
  const int kind = c != nullptr ? c->GetKind() : kKindOidNode;
  tree.ReleaseItem(backedUp_);
  tree.UpdateFolderPlaceholder(kind, false);
  const ItemId copy =
      GetTree().CopySubtree(*scratchEditor_, top, parent, previous != kNoItem ? previous : kInsertFirst, false);
  backedUp_ = copy;
  // edited_ follows the copy even where the table had been made here and is now gone, so
  // TableEditSession::Finish has an existing node to select.
  edited_ = copy;
}

// The name the sheet's placement is kept under.
constexpr const char *kSheetPlacementName = "CTreePropSheet";

// --- The session and the command ---------------------------------------------

TableEditSession::TableEditSession(forms::FormHost &host, ItemId current, QWidget *parent) : host_(host) {
  const ComponentTree &tree = host.HostEditor()->Tree();
  // Opening on a row or a column climbs to the table above it, so a column goes by way of its row.
  // Other kinds are passed on as they are, and the edit page makes a table inside them.
  ItemId item = current;
  const CComponentNode *c = tree.GetTreeItemComponent(item);
  if (c != nullptr && c->GetKind() >= kKindTable && c->GetKind() <= kKindColumn)
    while (c != nullptr && c->GetKind() != kKindTable) {
      item = tree.GetParent(item);
      c = tree.GetTreeItemComponent(item);
    }
  // The edit page comes first because the other two pages are built on a reference to it.
  edit_ = std::make_unique<CTableViewTableEditPP>(host, item);
  table_ = std::make_unique<CTableViewTablePP>(*edit_);
  entry_ = std::make_unique<CTableViewEntryPP>(*edit_);
  sheet_ = std::make_unique<kx::docview::CTreePropSheet>(QStringLiteral("SNMP Table Edit"), parent);
  sheet_->ShowHelpButton(false);
  // The table's, the row's and the module's pictures of the tree.
  edit_->SetIcon(select::CIndexSelectionDlg::IconOf(2, 0));
  table_->SetIcon(select::CIndexSelectionDlg::IconOf(select::kImageRow, 0));
  entry_->SetIcon(select::CIndexSelectionDlg::IconOf(0, 0));
  sheet_->AddPage(edit_.get());
  sheet_->AddPage(table_.get());
  sheet_->AddPage(entry_.get());
  // The size for a first opening; it also stays when the kept placement cannot be restored.
  sheet_->resize(720, 520);
  // The placement the sheet had when it last closed.
  if (const auto &kept = select::CIndexSelectionDlg::KeptPlacements(); kept.read)
    if (std::optional<QByteArray> placement = kept.read(QString::fromLatin1(kSheetPlacementName)))
      if (sheet_->restoreGeometry(*placement)) kx::qt::MoveOntoVisibleScreen(sheet_.get());
}

// Must run while the sheet still exists, since it reads the sheet's geometry. Without a keep
// function nothing is stored.
void TableEditSession::KeepPlacement() const {
  if (const auto &kept = select::CIndexSelectionDlg::KeptPlacements(); kept.keep)
    kept.keep(QString::fromLatin1(kSheetPlacementName), sheet_->saveGeometry());
}

// The sheet goes before the pages it shows, and the edit page goes last because the other two
// refer to it.
TableEditSession::~TableEditSession() {
  sheet_.reset();
  entry_.reset();
  table_.reset();
  edit_.reset();
}

// Takes the item from the page and not the one the command started with, because an apply or
// Cancel may have changed it.
void TableEditSession::Finish() {
  ComponentTree &tree = host_.HostEditor()->Tree();
  const ItemId item = edit_->EditedItem();
  if (!tree.Exists(item)) return;
  // Preorder visits the subtree without a gap, so the first node outside it ends the walk.
  for (ItemId at = item; at != kNoItem && tree.IsInSubtree(at, item); at = tree.GetNextTreeItemPreorder(at, false))
    tree.SetExpanded(at, true);
  host_.SelectItem(item);
  host_.RepaintTree();
}

// Runs the sheet modally. Placement and tree selection follow whatever the result was, and both
// need the session, whose destructor runs only on return.
int EditTable(forms::FormHost &host, ItemId current, QWidget *parent) {
  TableEditSession session(host, current, parent);
  const int result = session.Sheet().DoModal();
  session.KeepPlacement();
  session.Finish();
  return result;
}

// Follows what the session can open: a table, row or column as it is, or a node a table can be
// dropped into, which the edit page then makes. The root and a missing component are refused.
bool CanEditTable(const TreeEditor &editor, ItemId item) {
  const ComponentTree &tree = editor.Tree();
  const CComponentNode *c = tree.GetTreeItemComponent(item);
  if (c == nullptr || item == tree.GetRootItem()) return false;
  // The range test relies on the kind numbers of table, row and column lying next to each other,
  // as does the one in TableEditSession.
  if (c->GetKind() >= kKindTable && c->GetKind() <= kKindColumn) return true;
  return tree.CanInsert(kDropInto, c, kKindTable, item) != 0;
}

}  // namespace forge::tableedit
