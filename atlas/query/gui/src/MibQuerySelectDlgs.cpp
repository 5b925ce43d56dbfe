// The custom-module and value selection dialogs of the query.
#include "atlasqueryui/MibQuerySelectDlgs.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "atlascommon/ShellServices.h"
#include "atlasquery/QueryFilter.h"
#include "kxdocview/Notify.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/IconSet.h"
#include "kxqt/QtText.h"

namespace atlas {

namespace {

// Entries of the module list that name a database file start with this prefix, and the others are
// plain module names. The constructor strips it for display and accept puts it back, so both must
// use the same text.
constexpr char kFilePrefix[] = "SmiFile:";
// The role under which a row keeps its number: in the module lists 1 marks a file and 0 a module,
// and in the value lists it holds the value itself.
constexpr int kDataRole = Qt::UserRole;

using kx::qt::Q;

// Builds one of the three one-column lists. Extended selection lets the add and remove handlers
// move several rows at once, and the id serves both as control id and in the object name, such as
// "List" plus the number.
QTreeWidget *MakeList(QWidget *parent, int id, const QString &column) {
  auto *list = new QTreeWidget(parent);
  kx::docview::SetControlId(list, id);
  list->setObjectName(QStringLiteral("List%1").arg(id));
  list->setHeaderLabels({column});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setAllColumnsShowFocus(true);
  list->header()->setStretchLastSection(true);
  list->setIconSize(QSize(16, 16));
  return list;
}

// Constructing the item with LIST as its parent appends it at the end and gives LIST ownership, so
// the pointer is not kept here.
void AddRow(QTreeWidget *list, const QString &text, int data, const QIcon &icon) {
  auto *item = new QTreeWidgetItem(list, {text});
  item->setData(0, kDataRole, data);
  item->setIcon(0, icon);
}

QPushButton *SelectButton(QWidget *parent, int id, const QString &text) {
  auto *button = new QPushButton(text, parent);
  kx::docview::SetControlId(button, id);
  button->setObjectName(QStringLiteral("Button%1").arg(id));
  return button;
}

// The selected rows of LIST from the top.
std::vector<QTreeWidgetItem *> SelectedFromTop(QTreeWidget *list) {
  // The rows are gathered before the caller touches them, because OnAdd and OnRemove delete rows
  // while they walk the result. Deleting during the index walk would shift the rows still to be
  // visited.
  std::vector<QTreeWidgetItem *> rows;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->isSelected()) rows.push_back(list->topLevelItem(i));
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------
// Modules

CMibQueryMibModulesDlg::CMibQueryMibModulesDlg(std::vector<std::string> &modules, QWidget *parent)
    : kx::docview::CDialogBase(parent), list_(modules) {
  // The dialog works on rows alone: the lists are filled from the shell and from list_, the
  // handlers move rows between them, and accept writes the right-hand list back. list_ refers to
  // the caller's vector, so the vector must outlive the dialog and stays as it was unless accept
  // runs.
  setObjectName(QStringLiteral("CMibQueryMibModulesDlg"));
  setWindowTitle(QStringLiteral("Select MIB Modules to include in MIB Query"));
  const QIcon moduleIcon = kx::qt::ProjectIcon(QStringLiteral("module"));
  const QIcon groupIcon = kx::qt::ProjectIcon(QStringLiteral("group"));

  auto *sourceLabel = new QLabel(QStringLiteral("&Registered MIB Modules:"), this);
  tabs_ = new QTabBar(this);
  kx::docview::SetControlId(tabs_, kTabsId);
  tabs_->addTab(QStringLiteral("MIB Modules"));
  tabs_->addTab(QStringLiteral("MIB Groups"));
  tabs_->setExpanding(false);
  modules_ = MakeList(this, kModulesId, QStringLiteral("MIB Module"));
  groups_ = MakeList(this, kGroupsId, QStringLiteral("Group"));
  auto *chosenLabel = new QLabel(QStringLiteral("&Search in:"), this);
  chosen_ = MakeList(this, kChosenId, QStringLiteral("MIB Module"));
  sourceLabel->setBuddy(modules_);
  chosenLabel->setBuddy(chosen_);
  auto *add = SelectButton(this, kAddId, QStringLiteral("&>>"));
  auto *remove = SelectButton(this, kRemoveId, QStringLiteral("&<<"));
  auto *addFile = SelectButton(this, kAddFileId, QStringLiteral("&Add File"));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  // Page 0 must be the modules and page 1 the groups, because the tab handler below passes the tab
  // index on as the page index.
  auto *sources = new QStackedWidget(this);
  sources->addWidget(modules_);
  sources->addWidget(groups_);
  auto *left = new QVBoxLayout;
  left->addWidget(sourceLabel);
  left->addWidget(tabs_);
  left->addWidget(sources, 1);
  auto *middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(add);
  middle->addWidget(remove);
  middle->addSpacing(12);
  middle->addWidget(addFile);
  middle->addStretch(1);
  auto *right = new QVBoxLayout;
  right->addWidget(chosenLabel);
  // The right column has no tab bar, so a gap of the same height keeps the two lists level.
  right->addSpacing(tabs_->sizeHint().height());
  right->addWidget(chosen_, 1);
  auto *lists = new QHBoxLayout;
  lists->addLayout(left, 1);
  lists->addLayout(middle);
  lists->addLayout(right, 1);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addWidget(buttons);
  // Room for a database file's full path.
  chosen_->setMinimumWidth(340);
  // The left side is at least 220 wide, or as wide as the tab bar asks for, so that both tab
  // titles fit.
  sources->setMinimumWidth(std::max(220, tabs_->sizeHint().width()));
  resize(700, 340);

  // Registered modules with a database that are not chosen yet.
  if (ShellServices *shell = Shell()) {
    // Without a shell both source lists stay empty, yet the chosen entries below are still shown
    // and can be removed.
    for (const RegisteredModule &module : shell->RegisteredModules()) {
      if (module.databasePath.empty()) continue;
      // The whole name must match, so a chosen "IF-MIB" hides that module but leaves "IF-MIB-EXT"
      // on offer.
      if (std::find(list_.begin(), list_.end(), module.name) != list_.end()) continue;
      AddRow(modules_, Q(module.name), 0, moduleIcon);
    }
    for (const std::string &group : shell->GroupNames()) AddRow(groups_, Q(group), 0, groupIcon);
  }
  for (const std::string &entry : list_) {
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix and not for the text somewhere inside a path.
    const bool isFile = entry.rfind(kFilePrefix, 0) == 0;
    // sizeof counts the closing null, hence the minus one: 9 - 1 = 8 characters are cut, and
    // "SmiFile:/data/a.smidb" is shown as "/data/a.smidb". The number 1 on the row is then the
    // sole sign that it is a file.
    AddRow(chosen_, Q(isFile ? entry.substr(sizeof kFilePrefix - 1) : entry), isFile ? 1 : 0, moduleIcon);
  }

  // The stack page changes first and OnTabChanged then sets the visibility of the two lists to
  // match. An index other than 1 falls back to the modules, as it does in OnTabChanged.
  connect(tabs_, &QTabBar::currentChanged, this, [this, sources](int index) {
    sources->setCurrentIndex(index == 1 ? 1 : 0);
    OnTabChanged(index);
  });
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(addFile, &QPushButton::clicked, this, [this] { OnAddFile(); });
  // A double click runs the same handler as the button, which moves the whole selection and not
  // just the row under the mouse.
  connect(modules_, &QTreeWidget::itemDoubleClicked, this, [this] { OnAdd(); });
  connect(groups_, &QTreeWidget::itemDoubleClicked, this, [this] { OnAdd(); });
  connect(chosen_, &QTreeWidget::itemDoubleClicked, this, [this] { OnRemove(); });
  // accept is virtual, so this connection reaches the override below, which writes the list before
  // the dialog closes.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // The file choice sits in a replaceable member so that a caller can supply paths without a file
  // dialog. It has to be replaced after construction, since this assignment sets the default.
  chooseFiles = [this] {
    kx::qt::FileDialogRequest request;
    request.filter = QStringLiteral("SMI Database files (*.SMIDB)|*.smidb|All Files (*.*)|*.*||");
    request.flags = kx::qt::OFN_ALLOWMULTISELECT | kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_HIDEREADONLY;
    const kx::qt::FileDialogResult result = kx::qt::RunFileDialog(this, request);
    QStringList paths;
    // A cancelled dialog gives an empty list, so OnAddFile adds nothing. Chosen files become
    // absolute, cleaned paths, so that an entry does not depend on the current directory later on.
    if (result.ok)
      for (const QString &file : result.files) paths << QDir::cleanPath(QDir::current().absoluteFilePath(file));
    return paths;
  };
  // The tabs were added before the signal was connected, so the starting state with the modules
  // shown is set by hand.
  OnTabChanged(0);
}

CMibQueryMibModulesDlg::~CMibQueryMibModulesDlg() = default;

void CMibQueryMibModulesDlg::OnTabChanged(int index) {
  modules_->setVisible(index != 1);
  groups_->setVisible(index == 1);
}

// Moves rows from the source list of the current tab to the chosen list. On the groups tab the
// group rows themselves stay, and the modules they name are moved.
void CMibQueryMibModulesDlg::OnAdd() {
  const QIcon moduleIcon = kx::qt::ProjectIcon(QStringLiteral("module"));
  if (tabs_->currentIndex() == 1) {
    ShellServices *shell = Shell();
    if (!shell) return;
    for (QTreeWidgetItem *group : SelectedFromTop(groups_)) {
      for (const std::string &name : shell->GroupModules(group->text(0).toStdString())) {
        // Only modules still offered: exact names, never a prefix.
        for (int i = 0; i < modules_->topLevelItemCount(); ++i) {
          if (modules_->topLevelItem(i)->text(0) != Q(name)) continue;
          // takeTopLevelItem only detaches the row, so it must be deleted here. The new row is
          // built from NAME and not from the deleted row, and the loop is left at once because its
          // indexes no longer fit the list.
          delete modules_->takeTopLevelItem(i);
          AddRow(chosen_, Q(name), 0, moduleIcon);
          break;
        }
      }
    }
    return;
  }
  for (QTreeWidgetItem *row : SelectedFromTop(modules_)) {
    // The text is read from the row before the next line deletes it, so these two lines cannot be
    // swapped.
    AddRow(chosen_, row->text(0), 0, moduleIcon);
    delete modules_->takeTopLevelItem(modules_->indexOfTopLevelItem(row));
  }
}

// Takes the selected rows out of the chosen list. Modules go back to the end of the source list,
// not to their former place, whichever tab is shown.
void CMibQueryMibModulesDlg::OnRemove() {
  const QIcon moduleIcon = kx::qt::ProjectIcon(QStringLiteral("module"));
  for (QTreeWidgetItem *row : SelectedFromTop(chosen_)) {
    // Rows marked as files are dropped, as they were never offered on the left and can be added
    // again through the file dialog.
    if (row->data(0, kDataRole).toInt() == 0) AddRow(modules_, row->text(0), 0, moduleIcon);
    delete chosen_->takeTopLevelItem(chosen_->indexOfTopLevelItem(row));
  }
}

void CMibQueryMibModulesDlg::OnAddFile() {
  const QIcon moduleIcon = kx::qt::ProjectIcon(QStringLiteral("module"));
  // An unset chooseFiles counts as nothing chosen, since calling an empty std::function would
  // throw.
  const QStringList paths = chooseFiles ? chooseFiles() : QStringList();
  for (const QString &path : paths) AddRow(chosen_, path, 1, moduleIcon);
}

void CMibQueryMibModulesDlg::accept() {
  // The caller's vector is rebuilt from the rows in their shown order. A row "/data/x/one.smidb"
  // marked 1 becomes "SmiFile:/data/x/one.smidb", while "TCP-MIB" marked 0 is stored unchanged.
  list_.clear();
  for (int i = 0; i < chosen_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = chosen_->topLevelItem(i);
    const std::string text = row->text(0).toStdString();
    list_.push_back(row->data(0, kDataRole).toInt() == 1 ? kFilePrefix + text : text);
  }
  CDialogBase::accept();
}

// ---------------------------------------------------------------------------
// Values

namespace {

// A value that has no name under this attribute code gets no row. Since accept reads the rows,
// such a value is in neither result afterwards.
void AddValue(QListWidget *list, uint32_t code, uint32_t value) {
  std::string name;
  if (!QueryValueName(code, value, name) || name.empty()) return;
  auto *item = new QListWidgetItem(Q(name), list);
  item->setData(kDataRole, static_cast<qulonglong>(value));
}

std::vector<uint32_t> ValuesOf(const QListWidget *list) {
  std::vector<uint32_t> values;
  for (int i = 0; i < list->count(); ++i)
    values.push_back(static_cast<uint32_t>(list->item(i)->data(kDataRole).toULongLong()));
  return values;
}

// Moves the current row to the end of the other list, so the selected values keep the order in
// which they were chosen. The row number is -1 when nothing is current, and then nothing moves.
void MoveCurrent(QListWidget *from, QListWidget *to) {
  const int row = from->currentRow();
  if (row < 0) return;
  // takeItem hands ownership over and addItem passes it to the other list, so the item keeps its
  // text and its stored value and is not deleted here.
  QListWidgetItem *item = from->takeItem(row);
  to->addItem(item);
}

}  // namespace

CMibQueryFixedIntDlg::CMibQueryFixedIntDlg(uint32_t code, std::vector<uint32_t> candidates,
                                           std::vector<uint32_t> selected, QWidget *parent)
    : kx::docview::CDialogBase(parent),
      code_(code),
      candidates_(std::move(candidates)),
      selection_(std::move(selected)) {
  // CODE tells which attribute the numbers belong to and so how they are named. The dialog keeps
  // its own copies of both vectors, which only accept rewrites, so after a cancel they still hold
  // what was passed in.
  setObjectName(QStringLiteral("CMibQueryFixedIntDlg"));
  setWindowTitle(QStringLiteral("Value selection"));
  auto *availableLabel = new QLabel(QStringLiteral("Available"), this);
  auto *selectedLabel = new QLabel(QStringLiteral("Selected"), this);
  available_ = new QListWidget(this);
  selected_ = new QListWidget(this);
  kx::docview::SetControlId(available_, kAvailableId);
  kx::docview::SetControlId(selected_, kSelectedId);
  available_->setObjectName(QStringLiteral("Available"));
  selected_->setObjectName(QStringLiteral("Selected"));
  auto *add = SelectButton(this, kAddId, QStringLiteral("&>>"));
  auto *remove = SelectButton(this, kRemoveId, QStringLiteral("&<<"));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

  auto *grid = new QGridLayout;
  grid->addWidget(availableLabel, 0, 0);
  grid->addWidget(selectedLabel, 0, 2);
  grid->addWidget(available_, 1, 0);
  auto *middle = new QVBoxLayout;
  middle->addStretch(1);
  middle->addWidget(add);
  middle->addWidget(remove);
  middle->addStretch(1);
  grid->addLayout(middle, 1, 1);
  grid->addWidget(selected_, 1, 2);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid, 1);
  layout->addWidget(buttons);
  resize(400, 260);

  // Callers may pass the full set of values as candidates: those already selected are left out
  // here, so that a value does not stand in both lists.
  for (uint32_t value : candidates_)
    if (std::find(selection_.begin(), selection_.end(), value) == selection_.end()) AddValue(available_, code_, value);
  for (uint32_t value : selection_) AddValue(selected_, code_, value);

  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(available_, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
  connect(selected_, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CMibQueryFixedIntDlg::~CMibQueryFixedIntDlg() = default;

void CMibQueryFixedIntDlg::OnAdd() {
  MoveCurrent(available_, selected_);
}

void CMibQueryFixedIntDlg::OnRemove() {
  MoveCurrent(selected_, available_);
}

void CMibQueryFixedIntDlg::accept() {
  // Both results come from the rows, in shown order. Afterwards the candidates are just the values
  // left on the left side, no longer the full set passed in.
  candidates_ = ValuesOf(available_);
  selection_ = ValuesOf(selected_);
  CDialogBase::accept();
}

}  // namespace atlas
