// The MIB query dialog and the run it drives.
#include "atlasqueryui/MibQueryDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdlib>

#include "atlascommon/ExportFiles.h"
#include "atlascommon/ShellServices.h"
#include "atlasfilter/Filter.h"
#include "atlasquery/QueryRun.h"
#include "atlasqueryui/MibQueryResultsView.h"
#include "atlasqueryui/MibQuerySelectDlgs.h"
#include "atlasqueryui/QueryHost.h"
#include "atlasqueryui/QueryTables.h"
#include "atlassettings/AtlasSettings.h"
#include "kxdocview/Application.h"
#include "kxdocview/Notify.h"
#include "kxqt/IconSet.h"
#include "kxqt/MessageBox.h"
#include "kxqt/QtText.h"
#include "kxui/ProgressDlg.h"

namespace atlas {

namespace {

// Builds the dialog's controls, keeps them in step with the selected filter and runs the finished
// query on the calling thread. Rows of the filter list hold plain pointers to filters that query_
// owns, so rows go before the container does, and a replaced filter needs its row's pointer
// rewritten. ShowFilter copies a filter into the controls and ApplyTo copies them back; modified_
// marks edits not yet copied back and keeps the query button off. loading_ mutes the combo box
// handlers while code fills the boxes. running_ turns the editing commands away while a run lets
// events through.
constexpr char kFilterFilter[] = "Filter files (*.aqx)|*.aqx|All Files (*.*)|*.*|";
// Item data slot with the address of the row's filter, kept as an integer; the row does not own
// the filter.
constexpr int kFilterRole = Qt::UserRole;

using kx::qt::Q;

// The size hint follows the fixed minimum length of 18 characters instead of the entries, so
// refilling a box with longer labels does not widen the dialog.
QComboBox *Combo(QWidget *parent, int id) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QStringLiteral("Combo%1").arg(id));
  kx::docview::SetControlId(box, id);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(18);
  return box;
}

QPushButton *Button(QWidget *parent, int id, const QString &text) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(QStringLiteral("Button%1").arg(id));
  kx::docview::SetControlId(button, id);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would press the
  // one with the focus. Turned off here so that Enter goes to the query button, which turns it on
  // again.
  button->setAutoDefault(false);
  return button;
}

// Filling changes the current index and so emits currentIndexChanged. Callers that do not want the
// handlers to run set loading_ first. With no choices the box ends up empty with index -1.
void Fill(QComboBox *box, const std::vector<QueryChoice> &choices) {
  box->clear();
  for (const QueryChoice &choice : choices) box->addItem(Q(choice.label), static_cast<qlonglong>(choice.data));
  if (box->count() > 0) box->setCurrentIndex(0);
}

// A box without a current entry gives 0. The item type's -1 would wrap to a large unsigned number
// here, so that box is read through currentData instead.
uint32_t CodeOf(const QComboBox *box) {
  return box->currentIndex() < 0 ? 0u : static_cast<uint32_t>(box->currentData().toLongLong());
}

// Data the box does not offer selects the first entry, or nothing in an empty box. A later ApplyTo
// then stores the entry shown, not the one asked for.
void SelectData(QComboBox *box, qlonglong data) {
  const int index = box->findData(data);
  box->setCurrentIndex(index < 0 ? (box->count() > 0 ? 0 : -1) : index);
}

// The label editor of the filter list: the new name goes to the dialog,
// after the editor has closed, which accepts or refuses it.
class FilterNameDelegate : public QStyledItemDelegate {
 public:
  FilterNameDelegate(CMibQueryDlg *dialog, QObject *parent) : QStyledItemDelegate(parent), dialog_(dialog) {}
  // Writes nothing to the model: the row keeps its old text until EndLabelEdit has accepted the
  // new name.
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) return;
    const QString text = line->text();
    const int row = index.row();
    if (text == index.data().toString() && text.isEmpty()) return;
    // The call is put off to the next turn of the event loop because EndLabelEdit may show a
    // message box and reopen the editor, which must not happen while this editor is still closing.
    // The row travels as a number and is looked up again then, so a row deleted in between is
    // simply not found.
    QPointer<CMibQueryDlg> dialog(dialog_);
    QTimer::singleShot(0, dialog_, [dialog, row, text] {
      if (dialog) (void)dialog->EndLabelEdit(row, text);
    });
  }

 private:
  CMibQueryDlg *dialog_;
};

}  // namespace

CMibQueryDlg::CMibQueryDlg(QWidget *parent) : CMibQueryDlgBase(parent) {
  setObjectName(QStringLiteral("CMibQueryDlg"));
  setWindowTitle(QStringLiteral("MIB Query"));
  setModal(false);
  // The four hooks set here are the default ways to ask the user. They can be replaced, and their
  // callers check for an empty one.
  messageBox = [this](const QString &text, unsigned style) {
    return kx::qt::MessageBox(this, text, windowTitle(), style);
  };
  chooseFile = [this](const kx::qt::FileDialogRequest &request) {
    const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(this, request);
    return result.ok && !result.files.isEmpty() ? result.files.first() : QString();
  };
  runModulesDialog = [](CMibQueryMibModulesDlg &dialog) { return dialog.exec(); };
  runValuesDialog = [](CMibQueryFixedIntDlg &dialog) { return dialog.exec(); };
  // Has to come before the Enable calls below, because the base class finds its controls by the
  // ids registered in here.
  BuildControls();
  (void)LoadImageList();

  // The starting state: nothing to edit, nothing to run.
  Fill(operator_, OperatorChoices());
  operator_->setEnabled(false);
  valuesButton_->setEnabled(false);
  // Without this, filling the item type box would run OnItemTypeChanged and mark a filter as
  // edited before there is one.
  loading_ = true;
  Fill(itemType_, ItemTypeChoices());
  FillSearchIn(-1);
  loading_ = false;
  EnableFilterButtons(false, false, false);
  EnableQueryControls(false, false, false);
  // Hides the value controls and disables the property boxes, the same state as when no filter is
  // selected.
  SetValueKindUI(kValueNone);
  expression_->setEnabled(false);
  apply_->setEnabled(false);
  cancelEdit_->setEnabled(false);
  queryButton_->setEnabled(false);
  // BuildControls has checked the registered modules, so this disables the module list button.
  // There is no query yet whose scope could be set.
  ApplyScopeState();
}

CMibQueryDlg::~CMibQueryDlg() = default;

// Works in four steps: create the controls, register them by id, lay them out, connect them. A new
// control that the base class is to enable must also go into the id table, or it cannot be found
// there.
void CMibQueryDlg::BuildControls() {
  auto *filtersLabel = new QLabel(QStringLiteral("&Filters:"), this);
  filters_ = new QTreeWidget(this);
  filters_->setObjectName(QStringLiteral("FilterList"));
  kx::docview::SetControlId(filters_, kFilterListId);
  filters_->setHeaderLabels({QStringLiteral("Filters")});
  filters_->setRootIsDecorated(false);
  filters_->setSelectionMode(QAbstractItemView::SingleSelection);
  filters_->setSelectionBehavior(QAbstractItemView::SelectRows);
  filters_->setAllColumnsShowFocus(true);
  // The edit key opens the name editor but a double click does not. The Rename button calls
  // editItem, which does not depend on the triggers; both ways need the ItemIsEditable flag that
  // OnAdd and OnLoad set on their rows.
  filters_->setEditTriggers(QAbstractItemView::EditKeyPressed);
  // A view does not take ownership of its delegate, so the list is also given as its parent, which
  // deletes it.
  filters_->setItemDelegate(new FilterNameDelegate(this, filters_));
  filters_->header()->setStretchLastSection(true);
  filters_->setIconSize(QSize(16, 16));
  filtersLabel->setBuddy(filters_);
  auto *add = Button(this, kAddId, QStringLiteral("&Add"));
  auto *rename = Button(this, kRenameId, QStringLiteral("Re&name"));
  auto *remove = Button(this, kRemoveFilterId, QStringLiteral("&Remove"));

  itemType_ = Combo(this, kItemTypeId);
  searchIn_ = Combo(this, kSearchInId);
  for (int i = 0; i < 3; ++i) details_[i] = Combo(this, kDetails1Id + i);
  operator_ = Combo(this, kOperatorId);
  operator_->setMinimumContentsLength(2);
  operator_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  value_ = new QLineEdit(this);
  value_->setObjectName(QStringLiteral("ValueEdit"));
  kx::docview::SetControlId(value_, kValueEditId);
  matchCase_ = new QCheckBox(QStringLiteral("&Match case"), this);
  matchCase_->setObjectName(QStringLiteral("MatchCase"));
  kx::docview::SetControlId(matchCase_, kMatchCaseId);
  wholeWord_ = new QCheckBox(QStringLiteral("Match &whole word"), this);
  wholeWord_->setObjectName(QStringLiteral("WholeWord"));
  kx::docview::SetControlId(wholeWord_, kWholeWordId);
  valueList_ = new QListWidget(this);
  valueList_->setObjectName(QStringLiteral("ValueList"));
  kx::docview::SetControlId(valueList_, kValueListId);
  // Room for about three lines of text plus the frame; longer selections scroll.
  valueList_->setFixedHeight(3 * fontMetrics().height() + 8);
  valuesButton_ = Button(this, kValuesButtonId, QStringLiteral("..."));
  valuesButton_->setFixedWidth(valuesButton_->sizeHint().height() + 6);
  apply_ = Button(this, kApplyId, QStringLiteral("Appl&y"));
  cancelEdit_ = Button(this, kCancelEditId, QStringLiteral("Cancel"));

  auto *expressionLabel = new QLabel(QStringLiteral("E&xpression:"), this);
  expression_ = new QLineEdit(this);
  expression_->setObjectName(QStringLiteral("Expression"));
  kx::docview::SetControlId(expression_, kExpressionId);
  expressionLabel->setBuddy(expression_);
  queryButton_ = Button(this, kQueryId, QStringLiteral("&Query"));
  // Enter in the dialog starts the query, as long as the button is enabled. This undoes the
  // auto-default setting that Button() switched off.
  queryButton_->setDefault(true);
  queryButton_->setAutoDefault(true);

  auto *scopeBox = new QGroupBox(QStringLiteral("Search in"), this);
  registered_ = new QRadioButton(QStringLiteral("&Registered modules"), scopeBox);
  registered_->setObjectName(QStringLiteral("Registered"));
  kx::docview::SetControlId(registered_, kRegisteredId);
  custom_ = new QRadioButton(QStringLiteral("&Custom modules"), scopeBox);
  custom_->setObjectName(QStringLiteral("Custom"));
  kx::docview::SetControlId(custom_, kCustomId);
  modulesButton_ = Button(scopeBox, kModulesButtonId, QStringLiteral("..."));
  // Copies the width fixed for the values button above, so that button has to be created first.
  modulesButton_->setFixedWidth(valuesButton_->width());
  auto *scopeGroup = new QButtonGroup(this);
  scopeGroup->addButton(registered_, 0);
  scopeGroup->addButton(custom_, 1);
  // One of the two must be checked from the start, since EnsureQuery and ApplyScopeState read the
  // scope from this button.
  registered_->setChecked(true);
  secondPage_ = new QCheckBox(QStringLiteral("Output to MIB Query &2"), this);
  secondPage_->setObjectName(QStringLiteral("SecondPage"));
  kx::docview::SetControlId(secondPage_, kSecondPageId);
  auto *clear = Button(this, kClearId, QStringLiteral("Clea&r"));
  auto *load = Button(this, kLoadId, QStringLiteral("&Load..."));
  auto *save = Button(this, kSaveId, QStringLiteral("&Save..."));
  auto *close = Button(this, kCloseId, QStringLiteral("&Close"));

  for (auto [id, control] : std::initializer_list<std::pair<int, QWidget *>>{
           {kFilterListId, filters_},     {kAddId, add},
           {kRenameId, rename},           {kRemoveFilterId, remove},
           {kItemTypeId, itemType_},      {kSearchInId, searchIn_},
           {kDetails1Id, details_[0]},    {kDetails2Id, details_[1]},
           {kDetails3Id, details_[2]},    {kOperatorId, operator_},
           {kValueEditId, value_},        {kMatchCaseId, matchCase_},
           {kWholeWordId, wholeWord_},    {kValueListId, valueList_},
           {kValuesButtonId, valuesButton_}, {kApplyId, apply_},
           {kCancelEditId, cancelEdit_},  {kExpressionId, expression_},
           {kQueryId, queryButton_},      {kRegisteredId, registered_},
           {kCustomId, custom_},          {kModulesButtonId, modulesButton_},
           {kSecondPageId, secondPage_},  {kClearId, clear},
           {kLoadId, load},               {kSaveId, save},
           {kCloseId, close}})
    SetControl(id, control);

  // Left: the filters.
  auto *left = new QVBoxLayout;
  left->addWidget(filtersLabel);
  left->addWidget(filters_, 1);
  auto *filterButtons = new QHBoxLayout;
  filterButtons->addWidget(add);
  filterButtons->addWidget(rename);
  filterButtons->addWidget(remove);
  left->addLayout(filterButtons);

  // Right: the selected filter's condition.
  auto *properties = new QGridLayout;
  int row = 0;
  // Adds one label and its control and moves ROW on. ROW is captured by reference, so the rows
  // added by hand further down continue where the last call stopped.
  auto label = [&](const QString &text, QWidget *buddy) {
    auto *l = new QLabel(text, this);
    l->setBuddy(buddy);
    properties->addWidget(l, row, 0);
    properties->addWidget(buddy, row, 1);
    ++row;
  };
  label(QStringLiteral("&Item type:"), itemType_);
  label(QStringLiteral("Search in:"), searchIn_);
  label(QStringLiteral("Search details &1:"), details_[0]);
  label(QStringLiteral("Search details &2:"), details_[1]);
  label(QStringLiteral("Search details &3:"), details_[2]);
  // The value edit, the value list and the operator share one place.
  auto *valueRow = new QHBoxLayout;
  valueRow->setContentsMargins(0, 0, 0, 0);
  valueRow->addWidget(operator_);
  valueRow->addWidget(value_, 1);
  valueRow->addWidget(valueList_, 1);
  valueRow->addWidget(valuesButton_, 0, Qt::AlignTop);
  auto *valueLabel = new QLabel(QStringLiteral("Searc&h for:"), this);
  valueLabel->setBuddy(value_);
  properties->addWidget(valueLabel, row, 0, Qt::AlignTop | Qt::AlignLeft);
  properties->addLayout(valueRow, row, 1);
  ++row;
  auto *checks = new QHBoxLayout;
  checks->addWidget(matchCase_);
  checks->addWidget(wholeWord_);
  checks->addStretch(1);
  properties->addLayout(checks, row++, 1);
  auto *applyRow = new QHBoxLayout;
  applyRow->addStretch(1);
  applyRow->addWidget(apply_);
  applyRow->addWidget(cancelEdit_);
  properties->addLayout(applyRow, row++, 1);
  // ROW now points one past the last used row: five labelled rows, the value row, the check boxes
  // and the buttons take 0 to 7, and row 8 takes the spare height. The controls therefore stay
  // together at the top.
  properties->setRowStretch(row, 1);
  properties->setColumnStretch(1, 1);

  auto *top = new QHBoxLayout;
  top->addLayout(left, 2);
  top->addLayout(properties, 3);

  auto *expressionRow = new QHBoxLayout;
  expressionRow->addWidget(expressionLabel);
  expressionRow->addWidget(expression_, 1);
  expressionRow->addWidget(queryButton_);

  auto *scopeLayout = new QHBoxLayout(scopeBox);
  scopeLayout->addWidget(registered_);
  scopeLayout->addWidget(custom_);
  scopeLayout->addWidget(modulesButton_);
  scopeLayout->addStretch(1);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(scopeBox, 1);
  bottom->addWidget(secondPage_);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(clear);
  buttons->addWidget(load);
  buttons->addWidget(save);
  buttons->addStretch(1);
  buttons->addWidget(close);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(expressionRow);
  layout->addLayout(bottom);
  layout->addLayout(buttons);
  resize(640, 460);

  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(rename, &QPushButton::clicked, this, [this] { OnRename(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(apply_, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(cancelEdit_, &QPushButton::clicked, this, [this] { OnCancelEdit(); });
  connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
  connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
  connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
  connect(close, &QPushButton::clicked, this, [this] { reject(); });
  connect(queryButton_, &QPushButton::clicked, this, [this] { OnQuery(); });
  connect(valuesButton_, &QPushButton::clicked, this, [this] { OnValues(); });
  connect(valueList_, &QListWidget::itemDoubleClicked, this, [this] { OnValues(); });
  connect(modulesButton_, &QPushButton::clicked, this, [this] { OnModules(); });
  // The clicked signal comes from the user and not from setChecked, so code that sets the radio
  // buttons has to call ApplyScopeState itself, as RefreshControls does.
  connect(registered_, &QRadioButton::clicked, this, [this] { ApplyScopeState(); });
  connect(custom_, &QRadioButton::clicked, this, [this] { ApplyScopeState(); });
  connect(filters_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) { OnCurrentFilterChanged(current, previous); });
  // Refilling a box emits this signal too. The check of loading_ is what keeps ShowFilter and the
  // Fill methods from being taken for edits by the user.
  connect(itemType_, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) OnItemTypeChanged();
  });
  connect(searchIn_, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) OnSearchInChanged();
  });
  for (int i = 0; i < 3; ++i)
    connect(details_[i], &QComboBox::currentIndexChanged, this, [this, i] {
      if (!loading_) OnDetailsChanged(i);
    });
  connect(operator_, &QComboBox::currentIndexChanged, this, [this] {
    if (!loading_) SetModified(true, true);
  });
  // textEdited reports typing but not setText, so ShowFilter can load a text without marking the
  // filter as modified. The clicked signals of the two check boxes below behave the same way.
  connect(value_, &QLineEdit::textEdited, this, [this] { SetModified(true, true); });
  connect(matchCase_, &QCheckBox::clicked, this, [this] { SetModified(true, true); });
  connect(wholeWord_, &QCheckBox::clicked, this, [this] { SetModified(true, true); });
  connect(expression_, &QLineEdit::textEdited, this, [this](const QString &text) { OnExpressionEdited(text); });
}

// Gives null for a number outside 0 to 2.
QComboBox *CMibQueryDlg::DetailsBox(int which) const {
  return which >= 0 && which < 3 ? details_[which] : nullptr;
}

// The query is created on first need and takes over the scope already chosen by the radio buttons.
// The custom module list lives in it too, so OnClear, which drops the query, also drops that list.
void CMibQueryDlg::EnsureQuery() {
  if (query_) return;
  query_ = std::make_unique<CMibQueryFilterContainer>();
  query_->scope = registered_->isChecked() ? CMibQueryFilterContainer::kRegistered : CMibQueryFilterContainer::kCustom;
}

// Null for a row that does not exist, including the -1 that indexOfTopLevelItem gives for an item
// no longer in the list. The pointer itself is not checked against query_, so whoever replaces a
// filter must update its row.
CMibQueryFilter *CMibQueryDlg::FilterOfRow(int row) const {
  QTreeWidgetItem *item = filters_->topLevelItem(row);
  return item ? reinterpret_cast<CMibQueryFilter *>(item->data(0, kFilterRole).value<quintptr>()) : nullptr;
}

// Without a hook the answer is IDOK. That is not IDYES, so a yes/no question then counts as not
// confirmed.
int CMibQueryDlg::ShowMessage(const QString &text, unsigned style) {
  return messageBox ? messageBox(text, style) : kx::qt::IDOK;
}

// ---------------------------------------------------------------------------
// Enabling

void CMibQueryDlg::SetModified(bool apply, bool cancel) {
  // Both false means the controls and the filter agree again.
  apply_->setEnabled(apply);
  cancelEdit_->setEnabled(cancel);
  if (apply || cancel) {
    modified_ = true;
    // A run uses the filters as stored in query_, so edits that are still only in the controls
    // must be applied or cancelled before it can start.
    queryButton_->setEnabled(false);
  } else {
    modified_ = false;
    // Looks at the expression field as it is now. Callers that clear, fill or enable that field
    // have to do so before calling this.
    queryButton_->setEnabled(expression_->isEnabled() && !expression_->text().isEmpty());
  }
}

void CMibQueryDlg::OnExpressionEdited(const QString &text) {
  // The expression belongs to the query and not to a filter, so typing in it does not set
  // modified_. OnSave and OnQuery copy it into the query when they need it.
  queryButton_->setEnabled(!text.isEmpty() && !modified_);
}

void CMibQueryDlg::EnablePropertyCombos(bool enable) {
  itemType_->setEnabled(enable);
  searchIn_->setEnabled(enable);
  // A details box without entries stays disabled.
  for (QComboBox *box : details_) box->setEnabled(enable && box->count() > 0);
}

void CMibQueryDlg::SetValueKindUI(int kind) {
  // OnValues reads this to tell whether a value set is being edited.
  shownKind_ = kind;
  // For a list or kValueNone all three are false and no value control shows. The two differ in the
  // last line: a list keeps the property boxes enabled, kValueNone disables them.
  const bool text = kind == kValueText, number = kind == kValueNumber, set = kind == kValueSet;
  value_->setVisible(text || number);
  value_->setEnabled(text || number);
  operator_->setVisible(number);
  operator_->setEnabled(number);
  matchCase_->setVisible(text);
  matchCase_->setEnabled(text);
  wholeWord_->setVisible(text);
  wholeWord_->setEnabled(text);
  valueList_->setVisible(set);
  valueList_->setEnabled(set);
  valuesButton_->setVisible(set);
  valuesButton_->setEnabled(set);
  // Depends on how many entries the details boxes have, so they must be filled or cleared before
  // SetValueKindUI is called.
  EnablePropertyCombos(kind != kValueNone);
}

void CMibQueryDlg::FillSearchIn(int itemType) {
  // The old value is put back rather than false, so a caller such as ShowFilter that is itself
  // loading stays muted after this returns.
  const bool was = loading_;
  loading_ = true;
  // Leaves the first attribute current without running its handler. A caller acting on a user's
  // change has to follow up with OnSearchInChanged, as OnItemTypeChanged does.
  Fill(searchIn_, SearchInChoices(itemType));
  loading_ = was;
}

// True when LISTCODE is a list with element attributes, which means the chain goes on in BOX.
// Otherwise BOX is left empty and disabled.
bool CMibQueryDlg::FillDetails(QComboBox *box, uint32_t listCode) {
  const bool was = loading_;
  loading_ = true;
  const std::vector<QueryChoice> choices = ListElementChoices(listCode);
  Fill(box, choices);
  box->setEnabled(!choices.empty());
  loading_ = was;
  return !choices.empty();
}

// A chain ends at attribute CODE: its value controls show.
void CMibQueryDlg::ShowAttribute(uint32_t code) {
  const int kind = ValueKindOf(code);
  if (kind == kValueSet) {
    candidates_ = QueryValueSet(code);
    valueCode_ = code;
    // Chosen values belong to the attribute they were picked for, so they are dropped when the
    // chain ends at a value set again. Typed text is kept when the attribute changes.
    chosen_.clear();
    valueList_->clear();
  }
  SetValueKindUI(kind);
}

void CMibQueryDlg::OnItemTypeChanged() {
  FillSearchIn(static_cast<int>(itemType_->currentData().toLongLong()));
  OnSearchInChanged();
}

void CMibQueryDlg::OnSearchInChanged() {
  const uint32_t code = CodeOf(searchIn_);
  // A list attribute continues in the first details box, and OnDetailsChanged then does the rest,
  // including SetModified. Otherwise the chain ends here and the details boxes are emptied.
  if (FillDetails(details_[0], code)) {
    OnDetailsChanged(0);
    return;
  }
  const bool was = loading_;
  loading_ = true;
  for (QComboBox *box : details_) {
    box->clear();
    box->setEnabled(false);
  }
  loading_ = was;
  ShowAttribute(code);
  SetModified(true, true);
}

void CMibQueryDlg::OnDetailsChanged(int which) {
  const uint32_t code = CodeOf(details_[which]);
  const bool was = loading_;
  loading_ = true;
  // What the later boxes offer depends on this one, so their old entries go first, even when the
  // chain turns out to end here.
  for (int later = which + 1; later < 3; ++later) details_[later]->clear();
  loading_ = was;
  // The next box starts on its first entry, which may be a list again, so the method calls itself
  // for that box. For example, a change in box 0 can fill box 1 and then box 2; the test on WHICH
  // stops it there at the latest.
  if (which + 1 < 3 && FillDetails(details_[which + 1], code)) {
    OnDetailsChanged(which + 1);
    return;
  }
  for (int later = which + 1; later < 3; ++later) details_[later]->setEnabled(false);
  ShowAttribute(code);
  SetModified(true, true);
}

// ---------------------------------------------------------------------------
// Showing and applying a filter

void CMibQueryDlg::FillValueList() {
  // A value without a name gets no row, so row numbers need not match the positions in chosen_.
  // ApplyTo makes the same test and stores just the values that have a name.
  valueList_->clear();
  for (uint32_t value : chosen_) {
    std::string name;
    if (QueryValueName(valueCode_, value, name) && !name.empty()) valueList_->addItem(Q(name));
  }
}

// Element 0 holds the item type, element 1 the "Search in" attribute, and elements 2 to 4 the
// three details boxes. ApplyTo writes by the same layout.
void CMibQueryDlg::ShowFilter(const CMibQueryFilter &filter) {
  const bool was = loading_;
  loading_ = true;
  const CMibQueryFilterData *first = filter.Element(0);
  const int itemType = first ? first->itemType : -1;
  SelectData(itemType_, itemType < 0 ? -1 : itemType);
  // Has to follow the item type, which decides which attributes are offered, and come before the
  // searched attribute is selected below.
  FillSearchIn(static_cast<int>(itemType_->currentData().toLongLong()));

  // The first element that is not a list carries the value.
  int kind = kValueNone;
  // Starts at 1 because element 0 carries just the item type. With the kinds list, list, text in
  // elements 1 to 3, the first two are skipped and the text comes from element 3.
  for (int i = 1; i < filter.ElementCount(); ++i) {
    const CMibQueryFilterData *element = filter.Element(i);
    if (element->valueKind == kValueList) continue;
    kind = element->valueKind;
    if (kind == kValueText) {
      value_->setText(Q(element->text));
      matchCase_->setChecked(element->matchCase == 1);
      wholeWord_->setChecked(element->wholeWord == 1);
    } else if (kind == kValueNumber) {
      value_->setText(Q(element->text));
      SelectData(operator_, element->op);
    } else if (kind == kValueSet) {
      valueCode_ = element->attribute;
      // The candidates are looked up by attribute; the filter itself stores just the chosen
      // values.
      candidates_ = QueryValueSet(valueCode_);
      chosen_ = element->values;
      FillValueList();
    }
    break;
  }

  const CMibQueryFilterData *searched = filter.Element(1);
  if (searched) SelectData(searchIn_, searched->attribute);
  uint32_t previous = searched ? searched->attribute : 0;
  bool filled = searched != nullptr;
  for (int k = 0; k < 3; ++k) {
    QComboBox *box = details_[k];
    // Each box is filled from the attribute selected in the box before it. Once one is not a list,
    // FILLED turns false and the remaining boxes are emptied.
    if (filled && FillDetails(box, previous)) {
      // Box 0 shows element 2, box 1 element 3 and box 2 element 4. When the filter has no such
      // element, the first entry stays selected.
      const CMibQueryFilterData *next = filter.Element(k + 2);
      if (next) SelectData(box, next->attribute);
      // Taken from the box and not from the element, because SelectData may have fallen back to
      // the first entry. The next box then fits what is shown.
      previous = CodeOf(box);
    } else {
      filled = false;
      box->clear();
      box->setEnabled(false);
    }
  }
  if (kind == kValueNone && searched) {
    // A chain that ends in a list (a file gave fewer elements): the
    // controls of the last box's attribute, so the filter can be edited.
    uint32_t last = CodeOf(searchIn_);
    // The last box that is enabled and has an entry decides, since the chain is filled from left
    // to right without gaps.
    for (QComboBox *box : details_)
      if (box->isEnabled() && box->currentIndex() >= 0) last = CodeOf(box);
    kind = ValueKindOf(last);
    if (kind == kValueSet) {
      valueCode_ = last;
      candidates_ = QueryValueSet(last);
      chosen_.clear();
      valueList_->clear();
    }
  }
  // Comes after the boxes are filled, because it enables the details boxes by their number of
  // entries.
  SetValueKindUI(kind);
  loading_ = was;
}

void CMibQueryDlg::ApplyTo(CMibQueryFilter &filter) {
  if (CMibQueryFilterData *first = filter.Element(0))
    first->itemType = static_cast<int32_t>(itemType_->currentData().toLongLong());
  // Covers positions 1 to 4. If kElements grows beyond 5, this table needs more boxes, or the
  // index below runs past its end.
  QComboBox *boxes[] = {searchIn_, details_[0], details_[1], details_[2]};
  for (int position = 1; position < CMibQueryFilter::kElements; ++position) {
    CMibQueryFilterData *element = filter.Element(position);
    QComboBox *box = boxes[position - 1];
    // An empty box ends the chain.
    if (!element || box->currentIndex() < 0) break;
    element->attribute = CodeOf(box);
    element->valueKind = ValueKindOf(element->attribute);
    switch (element->valueKind) {
      case kValueText:
        element->text = value_->text().toStdString();
        element->matchCase = matchCase_->isChecked() ? 1 : 0;
        element->wholeWord = wholeWord_->isChecked() ? 1 : 0;
        // The first attribute that is not a list carries the value and ends the walk. Elements
        // behind it keep what they held, and ShowFilter likewise stops reading values at the first
        // one that is not a list.
        return;
      case kValueNumber:
        element->text = value_->text().toStdString();
        // The number is kept twice: as typed, which ShowFilter puts back into the edit, and as the
        // value worked out from that text.
        element->values = {QueryNumberValue(element->text)};
        element->op = static_cast<int32_t>(operator_->currentData().toLongLong());
        return;
      case kValueSet: {
        element->values.clear();
        for (uint32_t value : chosen_) {
          std::string name;
          if (QueryValueName(valueCode_, value, name) && !name.empty()) element->values.push_back(value);
        }
        return;
      }
      case kValueList:
        // A list element stores just its attribute and kind; the value belongs to an element
        // further along the chain.
        continue;
      default:
        return;
    }
  }
}

void CMibQueryDlg::OnApply() {
  modified_ = false;
  QTreeWidgetItem *item = filters_->currentItem();
  // Without a selected row nothing is stored and just the buttons are reset.
  if (CMibQueryFilter *filter = item ? FilterOfRow(filters_->indexOfTopLevelItem(item)) : nullptr) {
    // The row shows the filter's name; a name whose bytes a file gave in
    // another encoding stays as the container knows it.
    if (!filter->GetName() || QString::fromUtf8(filter->GetName()) != item->text(0))
      (void)filter->SetName(item->text(0).toStdString().c_str());
    ApplyTo(*filter);
  }
  // Comes after the filter is written, and enables the query button again when there is an
  // expression.
  SetModified(false, false);
}

void CMibQueryDlg::OnCancelEdit() {
  modified_ = false;
  QTreeWidgetItem *item = filters_->currentItem();
  // Edits stay in the controls until they are applied, so the filter still has its old values and
  // showing it again undoes them.
  if (CMibQueryFilter *filter = item ? FilterOfRow(filters_->indexOfTopLevelItem(item)) : nullptr) ShowFilter(*filter);
  SetModified(false, false);
}

void CMibQueryDlg::OnCurrentFilterChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous) {
  // The controls still show the previous filter at this point, so the question and ApplyTo must
  // come before anything below reloads them. An item no longer in the list has index -1 and is not
  // asked about.
  if (previous && modified_ && filters_->indexOfTopLevelItem(previous) >= 0) {
    const int answer = ShowMessage(QStringLiteral("Apply filter data changes?"), kx::qt::MB_YESNO | kx::qt::MB_ICONQUESTION);
    if (answer == kx::qt::IDYES) {
      if (CMibQueryFilter *filter = FilterOfRow(filters_->indexOfTopLevelItem(previous))) ApplyTo(*filter);
    }
    // After No the edits are simply forgotten; the newly selected filter overwrites the controls.
    SetModified(false, false);
  }
  modified_ = false;
  SetValueKindUI(kValueNone);
  if (!current) {
    EnableFilterButtons(false, false, false);
    EnableQueryControls(false, false, false);
    return;
  }
  EnableFilterButtons(true, true, true);
  if (CMibQueryFilter *filter = FilterOfRow(filters_->indexOfTopLevelItem(current))) ShowFilter(*filter);
}

// ---------------------------------------------------------------------------
// The filter list

int CMibQueryDlg::NameTaken(const QString &name) const {
  // The comparison is exact, so names that differ in case count as different. The result is the
  // row that has the name, or -1.
  for (int i = 0; i < filters_->topLevelItemCount(); ++i)
    if (filters_->topLevelItem(i)->text(0) == name) return i;
  return -1;
}

void CMibQueryDlg::OnAdd() {
  if (running_) return;
  EnsureQuery();
  QString name;
  // Tries numbers from the counter upwards. After loading three filters the counter is 3; if a row
  // is already called Filter_3, the new one becomes Filter_4 and the counter moves on to 5.
  int number = nameCounter_;
  for (;; ++number) {
    name = QStringLiteral("Filter_%1").arg(number);
    if (NameTaken(name) < 0) break;
  }
  nameCounter_ = number + 1;
  auto filter = std::make_unique<CMibQueryFilter>();
  (void)filter->SetName(name.toStdString().c_str());
  CMibQueryFilter *raw = filter.get();
  // The container takes ownership when it accepts the filter, so the unique_ptr lets go just after
  // that. A refused filter is deleted on return and no row is made.
  if (!query_->AddFilter(raw)) return;
  (void)filter.release();
  auto *item = new QTreeWidgetItem(filters_, {name});
  item->setData(0, kFilterRole, QVariant::fromValue(reinterpret_cast<quintptr>(raw)));
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setIcon(0, ImageList().Count() > 0 ? ImageList().Icon(0) : kx::qt::ProjectIcon(QStringLiteral("magnifier")));
  // Runs OnCurrentFilterChanged, which may ask about unapplied edits of the previous filter and
  // read them from the controls. It must therefore come before the controls are reset below, and
  // after the row has its filter pointer.
  filters_->setCurrentItem(item);

  // A new filter: any construct, "Name", empty text, so it matches every
  // named node.
  const bool was = loading_;
  loading_ = true;
  itemType_->setCurrentIndex(0);
  FillSearchIn(-1);
  value_->clear();
  matchCase_->setChecked(false);
  wholeWord_->setChecked(false);
  for (QComboBox *box : details_) {
    box->clear();
    box->setEnabled(false);
  }
  loading_ = was;
  SetValueKindUI(kValueText);
  const QString reference = QStringLiteral("$") + name;
  // The new filter is joined to the existing expression with "&": the first one gives "$Filter_0",
  // the second makes it "$Filter_0 & $Filter_1".
  expression_->setText(expression_->text().isEmpty() ? reference : expression_->text() + QStringLiteral(" & ") + reference);
  expression_->setEnabled(true);
  chosen_.clear();
  valueList_->clear();
  // Stores the reset controls in the new filter. The expression has to be filled and enabled by
  // now, because the query button is switched on from it.
  OnApply();
}

void CMibQueryDlg::OnRename() {
  if (running_) return;
  QTreeWidgetItem *item = filters_->currentItem();
  // Just opens the editor. The typed name comes back through FilterNameDelegate and EndLabelEdit.
  if (item) filters_->editItem(item, 0);
}

// True when the filter was renamed. A refused name leaves the row, the filter and the expression
// unchanged.
bool CMibQueryDlg::EndLabelEdit(int row, const QString &text) {
  QTreeWidgetItem *item = filters_->topLevelItem(row);
  if (!item || text.isEmpty() || running_) return false;
  // The row still has its old text, so the editor opens with the old name again and not with the
  // refused one.
  auto again = [this, item] {
    filters_->setCurrentItem(item);
    filters_->editItem(item, 0);
  };
  // The expression names the filter as "$" and the name: a name it cannot
  // read back whole is not valid.
  if (!atlas::IsFilterName(text.toStdString())) {
    ShowMessage(QStringLiteral("Cannot rename filter: a filter name you specified is not valid. Specify a valid "
                               "filter name."),
                kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    again();
    return false;
  }
  if (NameTaken(text) >= 0) {
    ShowMessage(QStringLiteral("Cannot rename filter: a filter with a name you specified already exists. Specify "
                               "a different filter name."),
                kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    again();
    return false;
  }
  CMibQueryFilter *filter = FilterOfRow(row);
  if (!filter || !filter->GetName() || !query_) return false;
  // The container knows the filter by its own name, whose bytes a file may
  // give in another encoding than the row shows; the expression text is
  // shown as the row is.
  const std::string ownName = filter->GetName();
  const std::string oldName = item->text(0).toStdString();
  // The container finds filters by name, so a rename replaces the filter by a clone under the new
  // name. The clone copies the stored condition; edits still in the controls stay there unapplied.
  std::unique_ptr<CMibQueryFilter> clone = filter->Clone();
  (void)clone->SetName(text.toStdString().c_str());
  if (!query_->RemoveFilter(ownName.c_str(), 0)) return false;
  CMibQueryFilter *raw = clone.get();
  if (!query_->AddFilter(raw)) return false;
  (void)clone.release();
  // The row still points to the removed filter, so it must get the clone's address before anything
  // calls FilterOfRow again.
  item->setData(0, kFilterRole, QVariant::fromValue(reinterpret_cast<quintptr>(raw)));
  item->setText(0, text);
  // Keeps the expression in step with the row: after renaming Filter_0 to Names, "$Filter_0 &
  // $Filter_1" reads "$Names & $Filter_1".
  expression_->setText(Q(RenameReferences(expression_->text().toStdString(), oldName, text.toStdString())));
  return true;
}

void CMibQueryDlg::OnRemove() {
  if (running_) return;
  QTreeWidgetItem *item = filters_->currentItem();
  if (!item || !query_) return;
  const QString name = item->text(0);
  CMibQueryFilter *filter = FilterOfRow(filters_->indexOfTopLevelItem(item));
  // The user is asked before anything changes. An answer of 0 leaves the filter, the row and
  // pending edits as they were.
  if (!filter || !filter->GetName() || !ConfirmFilterRemoval(name)) return;
  // By the filter's own name: a file may give its bytes in another encoding
  // than the row shows.
  const std::string ownName = filter->GetName();
  if (!query_->RemoveFilter(ownName.c_str(), 0)) return;
  // Must be cleared before the row is deleted. Deleting it changes the current item, and
  // OnCurrentFilterChanged would otherwise ask to apply edits to a filter already taken out of the
  // container.
  modified_ = false;
  // Takes the row out of the list, which selects a neighbour if there is one and shows its filter.
  delete item;
  if (filters_->topLevelItemCount() == 0) {
    expression_->setEnabled(false);
    queryButton_->setEnabled(false);
    SetValueKindUI(kValueNone);
    EnableFilterButtons(false, false, false);
  }
  // With no rows left the expression is disabled above, so this call keeps the query button off as
  // well.
  SetModified(false, false);
}

void CMibQueryDlg::OnClear() {
  if (running_) return;
  modified_ = false;
  // Keeps OnCurrentFilterChanged from running while the rows disappear, so pending edits are
  // dropped without a question. What that handler would have reset is done by hand below.
  filters_->blockSignals(true);
  filters_->clear();
  filters_->blockSignals(false);
  // Comes after the rows are gone, because they point into this container.
  query_.reset();
  nameCounter_ = 0;
  expression_->clear();
  value_->clear();
  chosen_.clear();
  valueList_->clear();
  SetValueKindUI(kValueNone);
  EnableFilterButtons(false, false, false);
  // Without a query this goes back to the registered modules.
  RefreshControls();
  SetModified(false, false);
  expression_->setEnabled(false);
  queryButton_->setEnabled(false);
}

void CMibQueryDlg::RefreshControls() {
  // Copies the query's scope to the radio buttons, the opposite direction of ApplyScopeState. A
  // checked button of an exclusive group cannot be unchecked directly, so for a custom scope it is
  // the next line, checking the other button, that clears this one. ApplyScopeState must therefore
  // come after both.
  registered_->setChecked(!query_ || query_->scope == CMibQueryFilterContainer::kRegistered);
  custom_->setChecked(query_ && query_->scope == CMibQueryFilterContainer::kCustom);
  ApplyScopeState();
}

void CMibQueryDlg::ApplyScopeState() {
  // Copies the radio buttons to the query, if there is one. The module list button is of use for
  // custom modules alone.
  modulesButton_->setEnabled(!registered_->isChecked());
  if (query_)
    query_->scope = registered_->isChecked() ? CMibQueryFilterContainer::kRegistered : CMibQueryFilterContainer::kCustom;
}

void CMibQueryDlg::UseRegisteredModules() {
  registered_->setChecked(true);
  // Set before RefreshControls, which reads the scope from the query and would otherwise switch
  // the buttons back to custom.
  if (query_) query_->scope = CMibQueryFilterContainer::kRegistered;
  RefreshControls();
}

// Returns 0 and changes nothing for an empty list, otherwise 1. The given modules replace the
// earlier custom list and are not added to it.
int CMibQueryDlg::UseListedModules(const std::vector<std::string> &modules) {
  if (modules.empty()) return 0;
  EnsureQuery();
  query_->modules = modules;
  query_->scope = CMibQueryFilterContainer::kCustom;
  RefreshControls();
  return 1;
}

// ---------------------------------------------------------------------------
// The selection dialogs

void CMibQueryDlg::OnValues() {
  if (shownKind_ != kValueSet || running_) return;
  // With no rows in the value list the dialog starts without a selection, whatever chosen_ still
  // holds.
  CMibQueryFixedIntDlg dialog(valueCode_, candidates_, valueList_->count() > 0 ? chosen_ : std::vector<uint32_t>{},
                              this);
  if (!runValuesDialog || runValuesDialog(dialog) != QDialog::Accepted) return;
  chosen_ = dialog.Selection();
  FillValueList();
  // The new selection is just in the dialog so far; it reaches the filter with Apply.
  SetModified(true, true);
}

void CMibQueryDlg::OnModules() {
  if (running_) return;
  // The module dialog works on the query's own list by reference, so a query must exist first. Its
  // OK rewrites that list directly, without Apply, and the result code is not needed here.
  EnsureQuery();
  CMibQueryMibModulesDlg dialog(query_->modules, this);
  if (runModulesDialog) (void)runModulesDialog(dialog);
}

// ---------------------------------------------------------------------------
// The filter file

QString CMibQueryDlg::FilterFolder() const {
  auto *app = kx::docview::Application::Instance();
  QString folder = app ? ReadSetting(app->GetProfile(), settings::kQueryFilterPath) : QString();
  // Nothing stored yet: the user's documents, not the program's folder.
  return folder.isEmpty() ? QString::fromStdString(atlas::UserStartFolder()) : folder;
}

void CMibQueryDlg::OnSave() {
  if (running_ || !query_ || filters_->topLevelItemCount() == 0) return;
  // The expression and the scope are kept in the controls while editing, so they are copied into
  // the query before it is written. Filter edits that were not applied do not get into the file.
  query_->expression = expression_->text().toStdString();
  ApplyScopeState();
  kx::qt::FileDialogRequest request;
  request.save = true;
  request.initialDir = FilterFolder();
  request.filter = QString::fromLatin1(kFilterFilter);
  request.defaultExt = QStringLiteral("aqx");
  request.flags = kx::qt::OFN_HIDEREADONLY | kx::qt::OFN_OVERWRITEPROMPT;
  QString path = chooseFile ? chooseFile(request) : QString();
  if (path.isEmpty()) return;
  // "nodes" becomes "nodes.aqx", while a name that has an extension, such as "nodes.txt", is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".aqx");
  std::string message;
  if (!SaveFilterFile(*query_, path.toStdString(), message)) {
    ShowMessage(Q(message), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  // The folder is remembered after a successful save; a cancelled or failed one leaves the setting
  // alone.
  if (auto *app = kx::docview::Application::Instance())
    (void)WriteSetting(app->GetProfile(), settings::kQueryFilterPath, QFileInfo(path).absolutePath());
}

void CMibQueryDlg::OnLoad() {
  if (running_) return;
  kx::qt::FileDialogRequest request;
  request.initialDir = FilterFolder();
  request.filter = QString::fromLatin1(kFilterFilter);
  request.flags = kx::qt::OFN_HIDEREADONLY;
  QString path = chooseFile ? chooseFile(request) : QString();
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".aqx");
  if (!QFileInfo(path).isFile()) {
    ShowMessage(QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.").arg(path),
                kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  // The file goes into a new query; the old one stays until all was read.
  std::string message;
  std::unique_ptr<CMibQueryFilterContainer> loaded = LoadFilterFile(path.toStdString(), message);
  if (!loaded) {
    ShowMessage(Q(message), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  if (auto *app = kx::docview::Application::Instance())
    (void)WriteSetting(app->GetProfile(), settings::kQueryFilterPath, QFileInfo(path).absolutePath());
  modified_ = false;
  // The old rows go without notifying OnCurrentFilterChanged, since the old query and its pending
  // edits are being dropped.
  filters_->blockSignals(true);
  filters_->clear();
  filters_->blockSignals(false);
  // Destroys the old query, which must wait until no row points into it.
  query_ = std::move(loaded);
  const QIcon icon = ImageList().Count() > 0 ? ImageList().Icon(0) : kx::qt::ProjectIcon(QStringLiteral("magnifier"));
  QTreeWidgetItem *last = nullptr;
  for (CMibQueryFilter *filter : query_->Filters()) {
    // Bytes that are not valid UTF-8 show as replacement characters, so the row's text can differ
    // from the filter's own name. This is why removing and renaming go by GetName and not by the
    // row.
    last = new QTreeWidgetItem(filters_, {QString::fromUtf8(filter->GetName())});
    last->setData(0, kFilterRole, QVariant::fromValue(reinterpret_cast<quintptr>(filter)));
    last->setFlags(last->flags() | Qt::ItemIsEditable);
    last->setIcon(0, icon);
  }
  // New names start at the number of loaded filters; OnAdd skips those already taken.
  nameCounter_ = filters_->topLevelItemCount();
  expression_->setText(Q(query_->expression));
  RefreshControls();
  // Has to be settled before SetModified below, which derives the query button from this field.
  expression_->setEnabled(filters_->topLevelItemCount() > 0);
  if (last) {
    // Selecting the row makes OnCurrentFilterChanged show the filter and enable the buttons. An
    // empty file selects nothing, so the other branch resets them by hand.
    filters_->setCurrentItem(last);
  } else {
    SetValueKindUI(kValueNone);
    EnableFilterButtons(false, false, false);
  }
  SetModified(false, false);
}

// ---------------------------------------------------------------------------
// Closing

void CMibQueryDlg::reject() {
  // Closing waits for a run to end.
  if (running_) return;
  // The dialog is hidden and not ended, so its filters and expression are still there when it is
  // shown again.
  hide();
}

void CMibQueryDlg::closeEvent(QCloseEvent *event) {
  // A run handles events inside OnQuery, so a close request can arrive while that method is still
  // working with this dialog.
  if (running_) {
    event->ignore();
    return;
  }
  CMibQueryDlgBase::closeEvent(event);
}

// ---------------------------------------------------------------------------
// The run

namespace {

// The run's progress on the dialog's progress window; each step lets the
// event loop take what is pending.
class ProgressHooks : public QueryRunHooks {
 public:
  ProgressHooks(kx::ui::CProgressDlg &progress, const std::function<void(const QString &, int)> &observer)
      : progress_(progress), observer_(observer) {}
  // A range of 0 or less becomes 0 to 0, which a progress bar shows as busy, without a percentage.
  void SetRange(int range) override { progress_.Progress()->setRange(0, range > 0 ? range : 0); }
  // A null TEXT moves the position and leaves the shown text as it is; the observer then gets an
  // empty string.
  void SetProgress(const char *text, int position) override {
    if (text) {
      text_ = QString::fromLatin1(text);
      // Unloading can no longer be cancelled.
      if (text_ == QLatin1String(kQueryUnloading)) progress_.ShowCancelButton(0);
      progress_.SetText(text_);
    }
    progress_.Progress()->setValue(position);
    if (observer_) observer_(text ? text_ : QString(), position);
  }
  // Takes everything that is pending, not a single event. This is how a click on Cancel and
  // repaints get through during the run, and why the dialog's commands test running_.
  void PumpOneEvent() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  bool Cancelled() override { return progress_.IsCancelled(); }

 private:
  kx::ui::CProgressDlg &progress_;
  // Kept by reference, so the function must outlive the hooks; OnQuery passes the dialog's own
  // onProgress.
  const std::function<void(const QString &, int)> &observer_;
  QString text_;
};

}  // namespace

void CMibQueryDlg::OnQuery() {
  if (running_) return;
  MibQueryHost &host = QueryHost();
  QWidget *mainWindow = host.mainWindow ? host.mainWindow() : nullptr;
  if (!mainWindow) return;
  EnsureQuery();
  query_->expression = expression_->text().toStdString();
  ApplyScopeState();
  // The expression is parsed before a results page is fetched or emptied, so after a mistake the
  // old results stay.
  if (query_->GetFilterCount() == 0 || !query_->SetExpression(query_->expression.c_str())) {
    ShowMessage(QStringLiteral("Error in expression!"), kx::qt::MB_OK);
    return;
  }
  CMibQueryResultsView *view = host.resultsPage ? host.resultsPage(secondPage_->isChecked() ? 2 : 1) : nullptr;
  if (!view) return;

  // Set after the last early return, so no way out of this method leaves the dialog blocked.
  running_ = true;
  // The keyboard comes back here after the run when it was here before it:
  // the progress window belongs to the main window, which takes the
  // activation when the progress goes, and Escape, Enter and the dialog's
  // hot keys went to the main window.
  const bool hadKeyboard = isActiveWindow();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The page is emptied first, so the no-results text never paints over
  // old rows.
  view->DeleteResults();
  view->ShowFoundCount();

  kx::ui::CProgressDlg &progress = Progress();
  // Setting a parent hides a window and resets its flags, so it is done just when the parent
  // differs. Qt::Dialog keeps the progress a window of its own instead of a child drawn inside the
  // main window.
  if (progress.parentWidget() != mainWindow) progress.setParent(mainWindow, Qt::Dialog);
  progress.setWindowModality(Qt::WindowModal);
  // Shows the bar as busy until the run reports its real range through the hooks.
  progress.Progress()->setRange(0, 0);
  progress.show();
  // Done after show(), when the window has its laid out size; the offset puts centre on centre.
  progress.move(mainWindow->geometry().center() - progress.rect().center());
  // In front of the query dialog, also when the dialog was brought to the
  // front since the last run: a window shown again keeps its old place in
  // the stack, and the progress came back under the dialog, its Cancel out
  // of reach.
  progress.raise();
  progress.activateWindow();
  progress.Progress()->setValue(0);
  progress.ShowCancelButton(1);

  std::vector<RegisteredModule> registered;
  // Without shell services the run gets an empty list of registered modules.
  if (ShellServices *shell = Shell()) registered = shell->RegisteredModules();
  ProgressHooks hooks(progress, onProgress);
  // Returns when the run has ended or was cancelled. In between, events are handled through the
  // hooks on this same thread.
  QueryRunResult result = RunQuery(*query_, registered, hooks);

  progress.ShowCancelButton(0);
  progress.hide();
  // After the event loop has run on: the hiding hands the activation to
  // the progress window's owner first.
  if (hadKeyboard)
    QTimer::singleShot(0, this, [this] {
      // The dialog may have been hidden before this delayed call runs, and must not be brought to
      // the front then.
      if (!isVisible()) return;
      raise();
      activateWindow();
    });
  // A cancelled run counts as incomplete, so an empty list from it does not show the no-results
  // text.
  view->SetResults(std::move(result.rows), !result.cancelled);
  QApplication::restoreOverrideCursor();
  // Cleared before the messages below, which wait for the user, so the dialog accepts commands
  // again once the results are shown.
  running_ = false;
  // Just the rows were moved out of the result above; the error texts are still there.
  for (const std::string &error : result.loadErrors) ShowMessage(Q(error), kx::qt::MB_OK | kx::qt::MB_ICONERROR);
  if (onRunEnded) onRunEnded();
}

}  // namespace atlas
