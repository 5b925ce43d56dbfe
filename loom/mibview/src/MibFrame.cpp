// The MIB tree window, its splitter and its module list.
#include "loommibview/MibFrame.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandTarget.h"
#include "kxdocview/View.h"
#include "kxqt/MessageBox.h"
#include "kxui/CommandMenu.h"
#include "kxui/DragObject.h"
#include "loommodules/ModuleCommands.h"
#include "loomsource/FileCrc32.h"

namespace loom {

namespace {

// The framework's first pane id, the id of the window's tab control.
constexpr int kFirstPaneId = 59648;

// AddGroup fills in the module and the group with one two-argument arg() call, so a "%2" inside a
// module name is not replaced by the group name.
constexpr char kGroupModuleFailedText[] =
    "The module %1 of the group %2 could not be added: it is not registered or its file is gone. "
    "The group's modules after it were not added.";

// A module's tab is named by its module or file name; a '&' in it is shown
// as written, not taken as the tab's shortcut mark.
QString TabCaption(const std::string &name) {
  // "a&b" becomes "a&&b". FindModuleTab compares tab texts, so it must pass its name through this
  // function too.
  return QString::fromStdString(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// ---------------------------------------------------------------------------
// Splitter

void CExtSplitterWnd::DeleteView(int row, int column) {
  // The window's own splitter has a single row, row 0, so there this call never destroys anything.
  if (row == 0 || column == 0) return;
  // The pane is detached first, so the splitter no longer holds it when it is deleted.
  if (QWidget *pane = DetachPane(row, column)) delete pane;
}

bool AttachPaneWindow(CExtSplitterWnd &splitter, QWidget *window, int row, int column) {
  // The window may arrive hidden, because Qt hides a widget that gets a new parent and
  // ShowPropertyPanel hides the tabs itself, so it is shown once it is attached. On failure it is
  // left unshown.
  window->setGeometry(0, 0, 100, 100);
  if (!splitter.AttachPane(row, column, window)) return false;
  window->show();
  return true;
}

DWORD TreePrintOptions(const TreePrintSettings &settings) {
  DWORD options = 0;
  // The syntax type chooses between two bits and counts only while syntax is on. With syntax on,
  // type 0 and oid on, the result is ARBOR_PRINT_BASE_SYNTAX | ARBOR_PRINT_OID.
  if (settings.syntax) options |= settings.syntaxType == 0 ? ARBOR_PRINT_BASE_SYNTAX : ARBOR_PRINT_SYNTAX;
  if (settings.oid) options |= ARBOR_PRINT_OID;
  if (settings.objectType) options |= ARBOR_PRINT_TYPE;
  if (settings.access) options |= ARBOR_PRINT_ACCESS;
  if (settings.status) options |= ARBOR_PRINT_STATUS;
  return options;
}

// ---------------------------------------------------------------------------
// Module list

CMibModuleList::CMibModuleList(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Sorting makes row numbers differ from the order of the frame's records, so rows and records
  // are matched by text and never by index.
  setSortingEnabled(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  connect(this, &QListWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

// Rows match their loaded-module records exactly: module names and file
// paths that differ only in letter case are two modules with two rows.
bool CMibModuleList::AddModuleRow(const QString &name, const QString &file) {
  // The text is the same key that FindLoadedModule uses: the file path when there is one, else the
  // name. A row that is already there counts as success.
  const QString text = file.isEmpty() ? name : file;
  for (int row = 0; row < count(); ++row)
    if (item(row)->text() == text) return true;
  auto *row = new QListWidgetItem(text);
  // An empty file here marks a module loaded by name. Storing to a group, removing and showing
  // properties all depend on this role, not on the look of the text.
  row->setData(Qt::UserRole, file);
  addItem(row);
  return true;
}

void CMibModuleList::RemoveModuleRow(const QString &text) {
  for (int row = 0; row < count(); ++row)
    if (item(row)->text() == text) {
      // takeItem() hands the item over to the caller, so it has to be deleted here.
      delete takeItem(row);
      break;
    }
  // Rows below the removed one have moved up, so a remembered row number could now mean another
  // module.
  current_ = -1;
}

// Looked up on each call, because the tabs that hold this list move between the splitter and the
// client widget. Null when the list is not inside a frame; callers test for it.
CMibFrame *CMibModuleList::Frame() const {
  for (QWidget *w = parentWidget(); w; w = w->parentWidget())
    if (auto *frame = dynamic_cast<CMibFrame *>(w)) return frame;
  return nullptr;
}

// Only a single selected row counts as current. With row 2 selected current_ is 2; adding row 4 to
// the selection makes it -1, and the property panel is cleared.
void CMibModuleList::OnSelectionChanged() {
  // Comes before the processSelection_ test, so Select All still updates the "Selected" count
  // while the panel is left alone.
  if (focus_) UpdateStatusPanes(false);
  if (!processSelection_) return;
  const QList<QListWidgetItem *> selected = selectedItems();
  const int now = selected.size() == 1 ? row(selected.front()) : -1;
  if (now == current_) return;
  current_ = now;
  (void)ShowCurrentModule();
}

// False means that there is no visible property panel to fill. A missing current row is not a
// failure: the panel is cleared and the result is true.
bool CMibModuleList::ShowCurrentModule() {
  CMibFrame *frame = Frame();
  CMibPropView *view = frame ? frame->GetPropertyView() : nullptr;
  if (!view) return false;
  if (current_ < 0 || current_ >= count()) {
    view->Clear();
    return true;
  }
  // A module loaded from "/a/b.smidb" is asked for as "SmiFile:/a/b.smidb", one loaded by name
  // just by its name.
  const QString file = item(current_)->data(Qt::UserRole).toString();
  view->ShowModule(
      (file.isEmpty() ? item(current_)->text() : QStringLiteral("SmiFile:") + file).toStdString());
  return true;
}

// A group is stored from the row texts, and the text of a file row is a path, not a module name;
// one such row among those considered is enough to refuse. With no rows the answer is true, so
// callers test for emptiness themselves.
bool CMibModuleList::CanStoreToGroup(bool selectedOnly) const {
  for (int row = 0; row < count(); ++row)
    if ((!selectedOnly || item(row)->isSelected()) && !item(row)->data(Qt::UserRole).toString().isEmpty())
      return false;
  return true;
}

void CMibModuleList::UpdateStatusPanes(bool all) {
  CMibFrame *frame = Frame();
  if (!frame || !frame->Host() || !frame->Host()->panes) return;
  (void)all;  // the host sets the whole pane set each time
  frame->Host()->panes({QString(), QStringLiteral("Modules:  %1").arg(count()),
                        QStringLiteral("Selected:  %1").arg(selectedItems().size())});
}

void CMibModuleList::focusInEvent(QFocusEvent *event) {
  QListWidget::focusInEvent(event);
  // While this is set, selection changes also refresh the status panes; without the focus the list
  // leaves them alone.
  focus_ = true;
  UpdateStatusPanes(true);
  (void)ShowCurrentModule();
}

void CMibModuleList::focusOutEvent(QFocusEvent *event) {
  focus_ = false;
  QListWidget::focusOutEvent(event);
}

std::vector<std::string> CMibModuleList::RowModules(bool all) const {
  std::vector<std::string> modules;
  for (int row = 0; row < count(); ++row)
    if (all || item(row)->isSelected()) modules.push_back(item(row)->text().toStdString());
  return modules;
}

void CMibModuleList::OnRemove() {
  CMibFrame *frame = Frame();
  if (!frame) return;
  // The selection is read again in every round, because a successful RemoveModule deletes the row
  // and with it the item that an older list would still point to.
  for (;;) {
    const QList<QListWidgetItem *> selected = selectedItems();
    if (selected.isEmpty()) break;
    const QListWidgetItem *first = selected.front();
    // selectedItems() promises no row order, so the topmost selected row is looked up to remove
    // modules from top to bottom.
    for (int row = 0; row < count(); ++row)
      if (item(row)->isSelected()) {
        first = item(row);
        break;
      }
    const QString file = first->data(Qt::UserRole).toString();
    const std::string key = (file.isEmpty() ? first->text() : file).toStdString();
    // A row whose removal fails would be taken again and again.
    if (!frame->RemoveModule(key, true, true, false)) break;
  }
  (void)frame->Refresh(false);
  setFocus();
  // The refresh clears and refills the list, so the current row is worked out again from whatever
  // selection is left.
  current_ = selectedItems().size() == 1 ? row(selectedItems().front()) : -1;
  UpdateStatusPanes(true);
  (void)ShowCurrentModule();
}

void CMibModuleList::OnStoreToGroup(bool all) {
  CMibFrame *frame = Frame();
  if (!frame || !frame->Host() || !frame->Host()->storeToGroup || !CanStoreToGroup(!all)) return;
  const std::vector<std::string> modules = RowModules(all);
  // CanStoreToGroup is also true for an empty selection, so the empty case is stopped here.
  if (!modules.empty()) (void)frame->Host()->storeToGroup(modules);
}

void CMibModuleList::OnProperties() {
  CMibFrame *frame = Frame();
  if (!frame || !frame->Host() || !frame->Host()->showModuleProperties) return;
  // The context menu sets current_ to the first selected row even when several are selected, so
  // the selection size is tested as well.
  if (selectedItems().size() > 1 || current_ < 0 || current_ >= count()) return;
  const std::string name = item(current_)->text().toStdString();
  const CLoadedModule *loaded = frame->FindLoadedModule(name);
  (void)frame->Host()->showModuleProperties(name, loaded ? loaded->FilePath() : std::string());
}

void CMibModuleList::OnSelectAll() {
  // The property view is not updated row by row.
  processSelection_ = false;
  selectAll();
  processSelection_ = true;
}

// With nothing selected the menu offers only the commands for the whole list and the panel switch.
// With three rows selected "Properties..." is there but disabled, since it needs exactly one.
std::unique_ptr<QMenu> CMibModuleList::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const int selected = static_cast<int>(selectedItems().size());
  // Each item with the prompt of the command it stands for.
  const auto add = [&](int id, const QString &text, bool enabled, const std::function<void()> &run) {
    QAction *action = menu->addAction(text);
    kx::ui::SetCommandPrompt(action, id);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, run);
  };
  if (selected > 0) {
    add(32919, QStringLiteral("&Remove module"), true, [this] { OnRemove(); });
    add(33032, QStringLiteral("Store S&elected To Group"), CanStoreToGroup(true),
        [this] { OnStoreToGroup(false); });
  }
  add(33033, QStringLiteral("Store &All To Group"), count() > 0 && CanStoreToGroup(false),
      [this] { OnStoreToGroup(true); });
  add(57642, QStringLiteral("&Select All"), count() > 0, [this] { OnSelectAll(); });
  if (selected > 0) add(32920, QStringLiteral("&Properties..."), selected == 1, [this] { OnProperties(); });
  menu->addSeparator();
  add(32776,
      selected > 0 ? QStringLiteral("Mib &Node Properties") : QStringLiteral("Mib &Node Properties..."), true,
      [this] {
        if (CMibFrame *frame = Frame()) {
          if (frame->IsPropertyPanelVisible())
            frame->HidePropertyPanel();
          else
            frame->ShowPropertyPanel();
        }
      });
  return menu;
}

void CMibModuleList::contextMenuEvent(QContextMenuEvent *event) {
  const QList<QListWidgetItem *> selected = selectedItems();
  // Unlike OnSelectionChanged, this takes the first selected row even if there are several.
  current_ = selected.isEmpty() ? -1 : row(selected.front());
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  // A menu opened from the keyboard appears at the top left corner of the list, not at the mouse.
  menu->exec(event->reason() == QContextMenuEvent::Keyboard ? viewport()->mapToGlobal(QPoint(0, 0))
                                                            : event->globalPos());
}

// Looks only at the kind of the data, which is enough while dragging; whether the rows or the
// group still exist is settled in Drop.
bool CMibModuleList::CanDrop(const QMimeData *data) {
  const int kind = kx::ui::CDragObject::KindOfMimeData(data);
  return kind == kDragModules || kind == kDragGroup;
}

// Works in two stages: everything dragged is first turned into names, and only if all of it
// resolves is anything added. So one stale row among five adds none of them.
int CMibModuleList::Drop(const QMimeData *data) {
  CMibFrame *frame = Frame();
  kx::ui::CDragObject drag;
  if (!frame || !drag.AttachMimeData(data)) return 0;
  const MibWindowHost *host = frame->Host();
  std::vector<std::string> modules;
  QString group;
  bool valid = host != nullptr;
  if (valid && drag.Kind() == kDragModules && host->registeredModuleAt) {
    // Every row must be in the registered-module list as it is now.
    while (const kx::ui::DragItem *dragged = drag.GetNextItem()) {
      std::string name = host->registeredModuleAt(dragged->value1);
      if (name.empty()) valid = false;
      modules.push_back(std::move(name));
    }
  } else if (valid && drag.Kind() == kDragGroup && host->groupOfDragItem) {
    // Only the first item is read for a group, as a group drag names one group.
    const kx::ui::DragItem *first = drag.GetNextItem();
    group = first ? host->groupOfDragItem(first->value1) : QString();
    valid = !group.isEmpty();
  } else {
    valid = false;
  }
  // The names are already copied into modules and group, so the drag data is not needed for the
  // adding below.
  drag.Free();
  if (!valid || (modules.empty() && group.isEmpty())) return 0;
  int result = 0;
  if (!group.isEmpty()) {
    result = frame->AddGroup(group);
  } else {
    // Stops at the first module that cannot be added. Those added before it stay, and the refresh
    // below runs in either case because AddModule itself does not touch the module list.
    for (const std::string &module : modules)
      if (!(result = frame->AddModule(module, {}, false))) break;
  }
  (void)frame->Refresh(false);
  return result;
}

void CMibModuleList::DragEnter(QDragEnterEvent *event) {
  DragMove(event);
}

void CMibModuleList::DragMove(QDragMoveEvent *event) {
  (void)kx::ui::OfferCopyForKinds(event, {kDragModules, kDragGroup});
}

void CMibModuleList::DropEvent(QDropEvent *event) {
  if (kx::ui::OfferCopyForKinds(event, {kDragModules, kDragGroup})) (void)Drop(event->mimeData());
}

// ---------------------------------------------------------------------------
// Frame

CMibFrame::CMibFrame(QWidget *parent) : kx::docview::ChildFrame(parent) {
  // Gaining the focus checks every module loaded by name, unless a check
  // is already on its way.
  connect(this, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            // Only the step from inactive to active counts, since the signal also reports changes
            // such as maximizing. checking_ keeps the check from starting itself again when it
            // activates this window.
            if (!(before & Qt::WindowActive) && (now & Qt::WindowActive) && !checkPending_ && !checking_)
              PostSourceCheck();
          });
}

CMibFrame::~CMibFrame() = default;

// Builds the window from the inside out: splitter, tabs, module list, main tree, property panel.
// False when the splitter or the tree view cannot be created.
bool CMibFrame::OnCreateClient(kx::docview::CreateContext &context) {
  client_ = new QWidget(this);
  auto *layout = new QVBoxLayout(client_);
  layout->setContentsMargins(0, 0, 0, 0);
  splitter_ = new CExtSplitterWnd(client_);
  layout->addWidget(splitter_);
  if (!splitter_->CreateStatic(1, 2, kFirstPaneId)) return false;
  tabs_ = new QTabWidget(client_);
  tabs_->setDocumentMode(true);
  tabs_->setTabPosition(QTabWidget::South);
  (void)AttachPaneWindow(*splitter_, tabs_, 0, 0);

  list_ = new CMibModuleList(tabs_);
  // Tab positions have a meaning elsewhere: 0 is the module list, 1 the main tree and 2 onwards
  // the trees of single modules. GetActiveTreeView, Refresh and FindModuleTab count on this order.
  tabs_->addTab(list_, QStringLiteral("Modules"));

  tree_ =
      dynamic_cast<CMyArbor *>(CreateView(context, tabs_, QString::fromLatin1(CMyArbor::kRuntimeClassName)));
  if (!tree_) return false;
  SetActiveView(tree_);
  (void)tree_->DisplayCompleteTree(1);
  tree_->SetCreateNewTab(createNewTab_ ? 1 : 0);
  (void)tree_->Init();
  tree_->EnableDrops();
  tabs_->addTab(tree_, QStringLiteral("MIB Tree"));
  tabs_->setCurrentIndex(0);

  props_ = new CMibPropView(client_);
  props_->onNodeProperties = [this] {
    if (IsPropertyPanelVisible())
      HidePropertyPanel();
    else
      ShowPropertyPanel();
  };
  (void)AttachPaneWindow(*splitter_, props_, 0, 1);
  setWidget(client_);
  // Connected only after the first two tabs exist, so adding them does not run the handler while
  // the window is half built.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] {
    // The tree of the active tab takes the window's commands.
    if (CMyArbor *view = GetActiveTreeView()) SetActiveView(view);
    if (IsPropertyPanelVisible()) ShowActiveProperties();
  });
  resize(800, 500);
  // Stays set until a split is made with the splitter's real width, which resizeEvent does once
  // the window is laid out.
  splitPending_ = true;
  ShowPropertyPanel();
  return true;
}

bool CMibFrame::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  // The property text gets the command first while it has the focus; a command it does not handle
  // goes on to the base class.
  if (kx::docview::CommandTarget *text = props_ ? props_->FocusedTarget() : nullptr;
      text && text->OnCmdMsg(id, code, ui))
    return true;
  return kx::docview::ChildFrame::OnCmdMsg(id, code, ui);
}

void CMibFrame::SetCreateNewTab(bool on) {
  // Remembered as well as passed on, because the setting may arrive before OnCreateClient has made
  // the tree. Tabs that are already open stay as they are.
  createNewTab_ = on;
  if (tree_) tree_->SetCreateNewTab(on ? 1 : 0);
}

// A width of 803 gives 481 and 322: the second pane takes the rest, so rounding loses no pixel.
// Without a usable width the sizes are 300 and 200, and the split stays pending.
void CMibFrame::SplitThreeFifths() {
  const int width = splitter_->isVisible() && splitter_->width() > 0 ? splitter_->width() : 0;
  splitPending_ = width == 0;
  // Before the first layout the sizes stand for the proportion.
  const int total = width ? width : 500;
  splitter_->setSizes({total * 3 / 5, total - total * 3 / 5});
}

void CMibFrame::resizeEvent(QResizeEvent *event) {
  kx::docview::ChildFrame::resizeEvent(event);
  // The first layout that gives the splitter its width splits it.
  if (splitPending_ && splitter_) {
    // The client's layout may not have run yet, so the splitter is given the client's size before
    // its width is read.
    splitter_->resize(client_->size());
    SplitThreeFifths();
  }
}

CMyArbor *CMibFrame::GetActiveTreeView() const {
  if (!tabs_ || tabs_->currentIndex() <= 0) return nullptr;
  return dynamic_cast<CMyArbor *>(tabs_->currentWidget());
}

bool CMibFrame::IsPropertyPanelVisible() const {
  // The panel counts as shown when the tabs live inside the splitter; while it is hidden they are
  // a direct child of client_. isHidden() is used because isVisible() would be false until the
  // window itself is on screen.
  return splitter_ && !splitter_->isHidden() && tabs_->parentWidget() == splitter_;
}

CMibPropView *CMibFrame::GetPropertyView() const {
  return IsPropertyPanelVisible() ? props_ : nullptr;
}

void CMibFrame::ShowPropertyPanel() {
  if (!splitter_ || IsPropertyPanelVisible()) return;
  // The current tab is remembered and set again, so that moving the tabs to another parent does
  // not change what the user sees.
  const int index = tabs_->currentIndex();
  tabs_->hide();
  client_->layout()->removeWidget(tabs_);
  (void)AttachPaneWindow(*splitter_, tabs_, 0, 0);
  tabs_->setCurrentIndex(index);
  splitter_->show();
  SplitThreeFifths();
  ShowActiveProperties();
}

void CMibFrame::HidePropertyPanel() {
  if (!IsPropertyPanelVisible()) return;
  const int index = tabs_->currentIndex();
  // The property view stays in the hidden splitter and keeps its state; only the tabs move out,
  // into the client's layout.
  splitter_->hide();
  (void)splitter_->DetachPane(0, 0);
  tabs_->setParent(client_);
  client_->layout()->addWidget(tabs_);
  tabs_->setCurrentIndex(index);
  tabs_->show();
}

void CMibFrame::ShowActiveProperties() {
  if (!IsPropertyPanelVisible()) return;
  if (tabs_->currentIndex() == 0) {
    (void)list_->ShowCurrentModule();
  } else if (CMyArbor *view = GetActiveTreeView()) {
    (void)view->SelectionChanged();
  }
}

void CMibFrame::ShowTreeItem(CMyArbor &view, kx::qt::TreeItem item) {
  if (!props_ || item == kx::qt::kTreeNone) return;
  std::vector<NodeDefinition> definitions;
  // Asked without a module first: if no module defines the item, the panel is emptied and no
  // record has to be tried.
  if (!view.MapTreeItemToVltNode(item, nullptr, 0)) {
    props_->ShowNodeDefinitions({});
    return;
  }
  const auto add = [&](const CLoadedModule &record) {
    if (record.LoadName().empty()) return;
    if (hVltNode node = view.MapTreeItemToVltNode(item, record.LoadName().c_str(), 0))
      definitions.push_back(
          {QString::fromStdString(record.FilePath().empty() ? record.Name() : record.FilePath()), node});
  };
  // The main tree holds every module, so each record is asked for its own definition of the item.
  // A module tab shows one module, so only the first one loaded there is asked.
  if (&view == tree_) {
    for (const auto &record : modules_) add(*record);
  } else {
    ARBOR_POSITION position = view.GetFirstLoadedModulePosition();
    if (position) {
      const QString first = view.GetNextLoadedModule(position);
      if (CLoadedModule *record = FindLoadedModule(first.toStdString())) add(*record);
    }
  }
  // Makes the order of the combo box, and so the definition shown first, independent of the order
  // in which modules were loaded.
  std::sort(definitions.begin(), definitions.end(),
            [](const NodeDefinition &a, const NodeDefinition &b) { return a.entry < b.entry; });
  props_->ShowNodeDefinitions(std::move(definitions));
}

void CMibFrame::SetStatus(const QString &text) const {
  if (host_ && host_->status) host_->status(text);
}

void CMibFrame::SetBranchLines(bool on) {
  branchLines_ = on;
  // The views have no meta-object of their own: they are told apart by type.
  for (QWidget *child : findChildren<QWidget *>())
    if (auto *view = dynamic_cast<CMyArbor *>(child); view && view->GetTreeCtrl())
      view->GetTreeCtrl()->SetBranchLines(on);
}

CMyArbor *CMibFrame::NewTreeView(kx::docview::Document *document) {
  auto *view = new CMyArbor(tabs_);
  // The document is attached before OnInitialUpdate, so the view already has it when it sets
  // itself up. The view is not a tab yet: the caller adds it or deletes it.
  if (document) document->AddView(view);
  view->OnInitialUpdate();
  view->SetCreateNewTab(tree_->GetCreateNewTab());
  (void)view->Init();
  view->EnableDrops();
  if (view->GetTreeCtrl()) view->GetTreeCtrl()->SetBranchLines(branchLines_);
  return view;
}

// Adds a module by name, or from a file when PATH is given. The result is 1 also when it was
// already there and 0 when it could not be added. The module list is not updated here, so callers
// finish with Refresh(false).
int CMibFrame::AddModule(const std::string &name, const std::string &path, bool select) {
  if (!tree_) return 0;
  SetStatus(QStringLiteral("Adding module %1 to tree view ...").arg(QString::fromStdString(name)));
  const char *file = path.empty() ? nullptr : path.c_str();
  // The address of this pointer is passed to the tree, which may point it at the name of the
  // module it found.
  const char *moduleName = name.c_str();
  if (tree_->GetCreateNewTab()) {
    if (FindModuleTab(path.empty() ? name : path)) return 1;
    // The module goes into its own new tree first. If that fails the view is deleted, and neither
    // the main tree nor the records have changed.
    CMyArbor *view = NewTreeView(tree_->GetDocument());
    if (!view->AddModule(&moduleName, file, 0, 1)) {
      SetStatus(QStringLiteral("Ready"));
      delete view;
      return 0;
    }
    tabs_->addTab(view, TabCaption(path.empty() ? name : path));
    // A file added without a name gets the name of the module it holds.
    const std::string resolved = moduleName ? moduleName : name;
    // Points back at the requested name for the second call, as the first may have changed it; the
    // name found is already copied into resolved.
    moduleName = name.c_str();
    (void)tree_->AddModule(&moduleName, file, 0, 0);
    if (CLoadedModule *record = AddLoadedModule(resolved, path)) record->inTree = true;
    if (select) tabs_->setCurrentIndex(tabs_->count() - 1);
    QueueSourceCheck(name);
    SetStatus(QStringLiteral("Ready"));
    return 1;
  }
  if (tree_->IsModuleLoaded(path.empty() ? name.c_str() : path.c_str())) return 1;
  const BOOL added = tree_->AddModule(&moduleName, file, 0, 1);
  if (added)
    if (CLoadedModule *record = AddLoadedModule(moduleName ? moduleName : name, path)) {
      // Tells ReloadModules that this record needs no adding.
      record->inTree = true;
      // Only modules loaded by name are compared with their source; CheckSources passes over
      // records with a file path.
      if (record->FilePath().empty()) QueueSourceCheck(name);
    }
  SetStatus(QStringLiteral("Ready"));
  return added ? 1 : 0;
}

// If the second of three modules fails, the first stays, the third is not tried and the result is
// 0. A group without modules gives 0 too, without a message.
int CMibFrame::AddGroup(const QString &group) {
  if (!host_ || !host_->groupModules) return 0;
  int result = 0;
  for (const std::string &module : host_->groupModules(group)) {
    result = AddModule(module, {}, false);
    if (result) continue;
    // The window would otherwise stay without the module, and without the
    // ones after it, with no word of why.
    (void)kx::qt::MessageBox(
        this, QString::fromLatin1(kGroupModuleFailedText).arg(QString::fromStdString(module), group),
        QStringLiteral("Warning"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    break;
  }
  return result;
}

// KEY is the file path for a module loaded from a file, else its name. Without deleteRecord the
// record stays with inTree off, so a later ReloadModules adds the module again; forgetFile counts
// only in that case.
int CMibFrame::RemoveModule(const std::string &key, bool unload, bool deleteRecord, bool forgetFile) {
  int index = -1;
  CLoadedModule *record = FindLoadedModule(key, &index);
  if (!record) return 0;
  record->inTree = false;
  const bool isFile = !record->FilePath().empty();
  if (!tree_->RemoveModule(key.c_str(), unload ? 1 : 0, 0, isFile ? 1 : 0)) return 0;
  // Has to come before the record is deleted, since its file path is read here.
  list_->RemoveModuleRow(QString::fromStdString(isFile ? record->FilePath() : key));
  if (deleteRecord) {
    (void)RemoveLoadedModule(key);
  } else if (forgetFile) {
    (void)record->Set(record->Name());
  }
  int tab = -1;
  CMyArbor *view = nullptr;
  if (tree_->GetCreateNewTab() && FindModuleTab(key, &tab, &view)) {
    // removeTab() takes the page out without destroying it, so the view is deleted separately.
    tabs_->removeTab(tab);
    delete view;
  }
  return 1;
}

int CMibFrame::ReloadModules() {
  for (size_t i = 0; i < modules_.size(); ++i) {
    CLoadedModule &record = *modules_[i];
    if (record.inTree) continue;
    if (!AddModule(record.Name(), record.FilePath(), false)) {
      // The record that failed is dropped and the loop is left at once, so the shifted indexes are
      // not used again. Records after it are not tried in this call.
      modules_.erase(modules_.begin() + static_cast<std::ptrdiff_t>(i));
      (void)Refresh(false);
      return 0;
    }
  }
  return 1;
}

int CMibFrame::Refresh(bool reload) {
  // When reloading fails, ReloadModules has already refreshed the trees and the list, so nothing
  // more is done here.
  if (reload && !ReloadModules()) return 0;
  if (tabs_ && tabs_->count() > 1) {
    SetStatus(QStringLiteral("Updating tree information ..."));
    // Starts at 1 because tab 0 is the module list, not a tree.
    for (int i = 1; i < tabs_->count(); ++i)
      if (auto *view = dynamic_cast<CMyArbor *>(tabs_->widget(i))) (void)view->UpdateTv();
    FillModuleList();
    SetStatus(QStringLiteral("Ready"));
  }
  return 1;
}

void CMibFrame::FillModuleList() {
  // Rebuilding from the records also drops the selection, which is why OnRemove reads it again
  // afterwards.
  list_->clear();
  for (const auto &record : modules_)
    (void)list_->AddModuleRow(QString::fromStdString(record->Name()),
                              QString::fromStdString(record->FilePath()));
}

void CMibFrame::ClearTreeSelections() {
  for (int i = 1; tabs_ && i < tabs_->count(); ++i)
    if (auto *view = dynamic_cast<CMyArbor *>(tabs_->widget(i)))
      view->GetTreeCtrl()->SelectItem(kx::qt::kTreeNone);
}

CLoadedModule *CMibFrame::FindLoadedModule(const std::string &name, int *index) const {
  for (size_t i = 0; i < modules_.size(); ++i) {
    const CLoadedModule &record = *modules_[i];
    // A record with a file path is found only by that path, never by its module name. So a module
    // loaded by name and the same module loaded from a file are two separate records.
    if ((record.FilePath().empty() ? record.Name() : record.FilePath()) == name) {
      if (index) *index = static_cast<int>(i);
      return modules_[i].get();
    }
  }
  if (index) *index = -1;
  return nullptr;
}

CLoadedModule *CMibFrame::AddLoadedModule(const std::string &name, const std::string &path) {
  if (name.empty() && path.empty()) return nullptr;
  // Adding the same key twice returns the existing record, which lets ReloadModules pass its own
  // records through AddModule without doubling them.
  if (CLoadedModule *found = FindLoadedModule(path.empty() ? name : path)) return found;
  auto record = std::make_unique<CLoadedModule>();
  if (!record->Set(name, path)) return nullptr;
  modules_.push_back(std::move(record));
  // The vector holds owning pointers, so this address stays valid when the vector grows, until the
  // record itself is erased.
  return modules_.back().get();
}

bool CMibFrame::RemoveLoadedModule(const std::string &name) {
  int index = -1;
  if (!FindLoadedModule(name, &index)) return false;
  modules_.erase(modules_.begin() + index);
  return true;
}

CLoadedModule *CMibFrame::GetLoadedModule(int index) const {
  if (index < 0 || index >= GetLoadedModuleCount()) return nullptr;
  return modules_[static_cast<size_t>(index)].get();
}

bool CMibFrame::FindModuleTab(const std::string &name, int *index, CMyArbor **view) const {
  // Fewer than three tabs means that there are only the two fixed ones, the list and the main
  // tree.
  if (name.empty() || !tabs_ || tabs_->count() < 3) return false;
  const QString label = TabCaption(name);
  for (int i = 2; i < tabs_->count(); ++i)
    if (tabs_->tabText(i) == label) {
      if (index) *index = i;
      if (view) *view = dynamic_cast<CMyArbor *>(tabs_->widget(i));
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// Source-change check

void CMibFrame::PostSourceCheck() {
  // Set at once, not when the queued call runs, so further requests made before then post no
  // second check.
  checkPending_ = true;
  // The window is the context of the call, so Qt drops it if the window is destroyed first.
  QMetaObject::invokeMethod(
      this, [this] { (void)CheckSources(); }, Qt::QueuedConnection);
}

void CMibFrame::QueueSourceCheck(const std::string &name) {
  // Tested before the name goes in: adding modules A, B and C in a row posts one check, which then
  // finds all three names.
  if (toCheck_.empty() && !checkPending_) PostSourceCheck();
  toCheck_.insert(name);
}

std::vector<std::string> CMibFrame::CheckSources() {
  std::vector<std::string> accepted;
  // The names are taken out first, so a module queued while a question is open belongs to the next
  // check. A moved-from set has no defined content, hence the clear() that follows.
  const std::set<std::string> wanted = std::move(toCheck_);
  toCheck_.clear();
  checkPending_ = false;
  if (!host_ || !host_->detectSourceChanges || !host_->detectSourceChanges() || !host_->sourcePathOf)
    return accepted;
  // Activating the window for the questions checks nothing again.
  checking_ = true;
  // Resets the flag on every way out of the function, an exception included.
  const struct Done {
    bool &flag;
    ~Done() { flag = false; }
  } done{checking_};
  // A mouse grab held inside this window would keep the clicks from the question box.
  if (QWidget *grabber = QWidget::mouseGrabber(); grabber && isAncestorOf(grabber)) grabber->releaseMouse();
  if (QMdiArea *area = mdiArea(); area && area->activeSubWindow() != this) area->setActiveSubWindow(this);

  bool yesToAll = false;
  QStringList unreadable;
  // The names first: a question may let events run that change the records.
  std::vector<std::string> names;
  for (const auto &record : modules_)
    if (record->FilePath().empty() && (wanted.empty() || wanted.count(record->Name())))
      names.push_back(record->Name());
  for (const std::string &name : names) {
    const std::string source = host_->sourcePathOf(name);
    LONG stored = 0;
    // Without a registered source or a stored checksum there is nothing to compare, so the module
    // is passed over silently.
    if (source.empty() || !VltGetModuleInt(name.c_str(), VLT_MODULE_CHECKSUM, &stored)) continue;
    uint32_t crc = 0;
    if (ReadFileCrc32(source, crc) != CrcRead::kOk) {
      // Neither changed nor unchanged: say so once while it stays unreadable.
      if (reportedUnreadable_.insert(source).second) unreadable << QString::fromStdString(source);
      continue;
    }
    // The source can be read again, so a later failure is reported anew.
    reportedUnreadable_.erase(source);
    // The stored value is signed and the computed one is not. The cast makes them comparable when
    // the top bit is set: a stored -1 matches 0xFFFFFFFF.
    if (crc == static_cast<uint32_t>(stored)) continue;
    // Several modules can come from one source file; once it is accepted it is not asked about or
    // listed again.
    if (std::find(accepted.begin(), accepted.end(), source) != accepted.end()) continue;
    if (host_->sourceInJobs && host_->sourceInJobs(source, crc)) continue;
    if (!yesToAll) {
      // Without a way to ask, the answer counts as No and nothing is recompiled.
      const int answer =
          host_->askSourceChanged ? host_->askSourceChanged(QString::fromStdString(source)) : kSourceNo;
      if (kx::docview::View *view = GetActiveView()) view->setFocus();
      // Ends the questions but keeps what was accepted before: Yes, then No To All still
      // recompiles the first source.
      if (answer == kSourceNoToAll) break;
      if (answer != kSourceYes && answer != kSourceYesToAll) continue;
      yesToAll = answer == kSourceYesToAll;
    }
    accepted.push_back(source);
  }
  // The warnings wait until the loop is done, so they do not come between the questions.
  if (!unreadable.isEmpty() && host_->warn)
    for (const QString &source : unreadable)
      host_->warn(QString::fromLatin1(kSourceUnreadableText).arg(source),
                  QString::fromLatin1(kSourceChangedCaption));
  if (!accepted.empty() && host_->recompile) (void)host_->recompile(accepted);
  return accepted;
}

void RegisterMibTreeClasses() {
  // A function-local static is initialized once, so later calls register nothing again.
  // OnCreateClient asks for its tree view by the same CMyArbor name that is registered here.
  static const bool registered = [] {
    kx::docview::RegisterDocumentClass(QString::fromLatin1(CMibDoc::kRuntimeClassName),
                                       [] { return std::make_unique<CMibDoc>(); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibFrame::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibFrame(parent); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMyArbor::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMyArbor(parent); });
    return true;
  }();
  (void)registered;
}

}  // namespace loom
