// The "Modules" tab of a MIB group window: the group's modules, their
// removal, storing them as a module group, and modules or a group dropped
// on the list.
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QTreeWidget>

#include "atlascommon/ShellServices.h"
#include "atlasdocs/GroupPane.h"
#include "atlasdocs/MibGroupDoc.h"
#include "atlasdocs/MibGroupViews.h"
#include "atlasmodules/ModuleDrag.h"
#include "datafolders/module_groups.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/MessageBox.h"
#include "kxqt/TaskDialog.h"
#include "kxui/CommandMenu.h"
#include "kxui/DragObject.h"
#include "kxui/GroupNameDlg.h"
#include "kxui/ModuleGroupViewBase.h"
#include "mibhelpers/VaultHlp.h"

namespace atlas {

namespace {

// Keeps one row per module of the group and carries out the commands, keys and drops that act on
// those rows. A row's text is the module's shown name, while its user role holds the load name
// that the loader, the document and the property pane are given. Commands are registered once with
// a handler and an enabling rule, and the context menu asks the same rules again each time it is
// built. Removal and drops go through the document. A removal then passes the new list to the
// property pane and redraws the tree. Two counters, for rows and selected rows, feed the status
// bar and must follow each change of the list.
constexpr char kModuleListSmiFile[] = "SmiFile:";
constexpr int kLoadNameRole = Qt::UserRole;

bool IsFileLoadName(const std::string &loadName) {
  return loadName.find(kModuleListSmiFile) != std::string::npos;
}

}  // namespace

// The order is part of the contract: MakeContextMenu picks entries by position. Entries 0 to 10 go
// into the main menu, 11 and 12 into the query submenu, 13 and 14 into the report submenu. An
// entry inserted in the middle would move the later ones into the wrong menu. The last field tells
// whether the command needs a selected row or just a row in the list.
const std::vector<ModuleListCommand> &ModuleListExportCommands() {
  static const std::vector<ModuleListCommand> commands = {
      {32854, "Export to &HTML", true},       {32897, "Export to &Dynamic HTML", true},
      {32903, "Export to HTML Report", true}, {32855, "Export to &XML", true},
      {32932, "Export to XML &Schema", true}, {32856, "Export to PD&F", true},
      {32857, "Export to &TXT", true},        {32858, "Export to &MOSY", true},
      {32984, "Export to &YANG", true},       {32936, "Export to Custom Report", true},
      {33001, "Export MIB Tree", true},       {32883, "&All", false},
      {32884, "&Selected", true},             {32885, "&All", false},
      {32886, "&Selected", true},
  };
  return commands;
}

CMibGroupModuleList::CMibGroupModuleList(QWidget *parent) : kx::docview::View(parent) {
  list_ = new QTreeWidget(this);
  list_->setColumnCount(1);
  list_->setHeaderLabels({QStringLiteral("Module")});
  list_->header()->setStretchLastSection(true);
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setIconSize(QSize(16, 16));
  list_->setContextMenuPolicy(Qt::DefaultContextMenu);
  list_->setAcceptDrops(true);
  list_->viewport()->setAcceptDrops(true);
  // Both objects are watched because Qt delivers keys and focus to the list itself, but context
  // menu and drag events to its viewport.
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  SetContent(list_);
  // Connected once the list is set up; from here on a selection change updates the count, the
  // status bar and the property pane.
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { OnItemChanged(); });
  MapCommands();
}

CMibGroupModuleList::~CMibGroupModuleList() {
  // Closing the window gives back every module it held.
  ReleaseAll();
}

void CMibGroupModuleList::MapCommands() {
  OnCommand(ID_GROUP_REMOVE, [this] { RemoveSelected(); });
  OnUpdateCommand(ID_GROUP_REMOVE, [this](kx::qt::CommandUi &ui) { ui.Enable(SelectedCount() > 0); });
  OnCommand(ID_GROUP_STORE_SELECTED, [this] { StoreToGroup(true); });
  OnUpdateCommand(ID_GROUP_STORE_SELECTED, [this](kx::qt::CommandUi &ui) { ui.Enable(CanStore(true)); });
  OnCommand(ID_GROUP_STORE_ALL, [this] { StoreToGroup(false); });
  OnUpdateCommand(ID_GROUP_STORE_ALL, [this](kx::qt::CommandUi &ui) { ui.Enable(CanStore(false)); });
  OnCommand(ID_GROUP_SELECT_ALL, [this] { SelectAll(); });
  OnUpdateCommand(ID_GROUP_SELECT_ALL, [this](kx::qt::CommandUi &ui) { ui.Enable(ModuleCount() > 0); });
  // The export commands share one handler body. The id and the selection flag are copied into the
  // lambdas, since these run long after the loop variable has gone.
  for (const ModuleListCommand &command : ModuleListExportCommands()) {
    const int id = command.id;
    OnCommand(id, [this, id] {
      if (GroupHost().listCommand) GroupHost().listCommand(id, *this);
    });
    const bool needsSelection = command.needsSelection;
    OnUpdateCommand(id, [this, id, needsSelection](kx::qt::CommandUi &ui) {
      const GroupWindowHost &host = GroupHost();
      // A host without listCommand disables the command. A host that has it but gives no
      // availability test counts as offering it for each id.
      const bool available = host.listCommand && (!host.listCommandAvailable || host.listCommandAvailable(id));
      ui.Enable(available && (needsSelection ? SelectedCount() > 0 : ModuleCount() > 0));
    });
  }
}

void CMibGroupModuleList::OnInitialUpdate() {
  // Nothing to draw from the document: the items are the content.
}

CMibGroupChildFrame *CMibGroupModuleList::Frame() const {
  // The const_cast lets const callers look up the frame; the view itself is not changed here.
  // Callers treat a null frame as a window without panes.
  return GetGroupFrame(const_cast<CMibGroupModuleList *>(this));
}

// Null when no document is attached or when it is of another type, so callers test the result
// before using it.
CMibGroupDoc *CMibGroupModuleList::Doc() const {
  return dynamic_cast<CMibGroupDoc *>(GetDocument());
}

// Compares the shown name exactly, letter case included, and not the load name. Returns -1 when no
// row matches.
int CMibGroupModuleList::FindItem(const std::string &name) const {
  const QString text = QString::fromStdString(name);
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (list_->topLevelItem(i)->text(0) == text) return i;
  return -1;
}

// An index outside the list gives an empty string, because topLevelItem answers null for it.
std::string CMibGroupModuleList::LoadNameAt(int index) const {
  const QTreeWidgetItem *item = list_->topLevelItem(index);
  return item ? item->data(0, kLoadNameRole).toString().toStdString() : std::string();
}

std::vector<std::string> CMibGroupModuleList::LoadNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) names.push_back(LoadNameAt(i));
  return names;
}

std::vector<std::string> CMibGroupModuleList::ModuleNames(bool selectedOnly) const {
  std::vector<std::string> names;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (!selectedOnly || list_->topLevelItem(i)->isSelected())
      names.push_back(list_->topLevelItem(i)->text(0).toStdString());
  return names;
}

// Adds a row unless the shown name is already there; a duplicate counts as success and leaves the
// list and pane alone. For a batch, pass last as true with the final module only: with A, B and C,
// the pane then gets one SetModules call holding all three names instead of three calls. With last
// set and no pane to tell, the result is 0 although the row has been added.
int CMibGroupModuleList::InsertModule(const std::string &name, const std::string &loadName, bool last) {
  if (name.empty()) return 0;
  if (FindItem(name) >= 0) return 1;
  auto *item = new QTreeWidgetItem(QStringList{QString::fromStdString(name)});
  // Without a load name of its own, a module is loaded and unloaded by its shown name.
  item->setData(0, kLoadNameRole, QString::fromStdString(loadName.empty() ? name : loadName));
  // Every module of a group is loaded: the compiled module's picture.
  static const QIcon icon = kx::ui::ModuleListIcon(true, false);
  item->setIcon(0, icon);
  list_->addTopLevelItem(item);
  ++moduleCount_;
  int result = 1;
  if (last) {
    CMibGroupChildFrame *frame = Frame();
    if (IGroupPropertyPane *pane = frame ? frame->GetPropertyPane() : nullptr)
      pane->SetModules(LoadNames());
    else
      result = 0;
  }
  UpdateStatusPanes();
  return result;
}

// Shows the given module, or the selected one when the name is empty. With no row or several rows
// selected there is no single module to show, so it calls itself once with forceEmpty, which skips
// the selection test and passes an empty name to the pane. Two selected rows therefore end in
// ShowModule with an empty string.
void CMibGroupModuleList::ShowSelectedModule(const std::string &loadName, bool forceEmpty) {
  CMibGroupChildFrame *frame = Frame();
  IGroupPropertyPane *pane = frame ? frame->GetPropertyPane() : nullptr;
  // A hidden pane is not filled, which saves building a page nobody sees.
  if (!pane || !frame->IsPaneShown()) return;
  std::string shown = loadName;
  if (shown.empty() && !forceEmpty) {
    const QList<QTreeWidgetItem *> selected = list_->selectedItems();
    if (selected.size() != 1) {
      ShowSelectedModule({}, true);
      return;
    }
    shown = selected.front()->data(0, kLoadNameRole).toString().toStdString();
  }
  pane->ShowModule(forceEmpty ? std::string() : shown);
}

// Writes the stored counters, not a fresh count, so callers update moduleCount_ and selectedCount_
// first. With 12 rows and 3 selected the panes read "Modules: 12" and "Selected: 3".
void CMibGroupModuleList::UpdateStatusPanes() {
  if (ShellServices *shell = Shell())
    (void)shell->SetStatusIndicators(
        {"Modules: " + std::to_string(moduleCount_), "Selected: " + std::to_string(selectedCount_)});
}

void CMibGroupModuleList::UpdateSelectedPane() {
  // The shell sets the list's panes as one set.
  UpdateStatusPanes();
}

void CMibGroupModuleList::OnItemChanged() {
  // Must come before the status update, which reads this counter.
  selectedCount_ = static_cast<int>(list_->selectedItems().size());
  UpdateSelectedPane();
  ShowSelectedModule();
}

void CMibGroupModuleList::focusInEvent(QFocusEvent *event) {
  kx::docview::View::focusInEvent(event);
  UpdateStatusPanes();
}

void CMibGroupModuleList::RedrawTree() {
  CMibGroupChildFrame *frame = Frame();
  if (CMibGroupTreeView *tree = frame ? frame->GetTreeView() : nullptr) (void)tree->UpdateTv();
}

// Takes the selected rows out of the document and the list, then brings the counters, pane, status
// bar and tree up to date once at the end. Without a document nothing is removed, so the list and
// the document stay in step.
void CMibGroupModuleList::RemoveSelected() {
  CMibGroupDoc *document = Doc();
  if (!document) return;
  // The index moves on only past a row that stays, because a deleted row pulls the next one into
  // its place. With A and B selected out of A, B, C: A goes at 0, B is now at 0 and goes too, then
  // C at 0 is kept and the index becomes 1, which ends the loop.
  for (int i = 0; i < list_->topLevelItemCount();) {
    QTreeWidgetItem *item = list_->topLevelItem(i);
    if (!item->isSelected()) {
      ++i;
      continue;
    }
    std::string text = item->data(0, kLoadNameRole).toString().toStdString();
    const bool isFile = IsFileLoadName(text);
    // The document takes the bare file name together with the isFile flag. sizeof counts the
    // closing null character, so 9 - 1 = 8 characters are cut and "SmiFile:abc" becomes "abc".
    if (isFile) text.erase(0, sizeof kModuleListSmiFile - 1);
    (void)document->RemoveModule(text, false, isFile);
    // Deleting the item also takes it out of the list. Its load name was copied above, so nothing
    // reads the item afterwards.
    delete item;
    --moduleCount_;
  }
  selectedCount_ = static_cast<int>(list_->selectedItems().size());
  CMibGroupChildFrame *frame = Frame();
  if (IGroupPropertyPane *pane = frame ? frame->GetPropertyPane() : nullptr) pane->SetModules(LoadNames());
  UpdateStatusPanes();
  RedrawTree();
}

// One module loaded from a database file among the rows in question is enough to refuse the whole
// store. With two rows selected, one of them a "SmiFile:" row, the answer is false; with only the
// other selected it is true.
bool CMibGroupModuleList::CanStore(bool selectedOnly) const {
  // Storing a selection needs at least one selected row, while storing all is allowed for an empty
  // list as well.
  bool any = !selectedOnly;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *item = list_->topLevelItem(i);
    if (selectedOnly && !item->isSelected()) continue;
    any = true;
    if (IsFileLoadName(item->data(0, kLoadNameRole).toString().toStdString())) return false;
  }
  return any;
}

// Asks for a group name until the user settles on one or gives up. The group file is read again on
// each round, so the names offered and the search for an existing group use its current content.
void CMibGroupModuleList::StoreToGroup(bool selectedOnly) {
  if (!CanStore(selectedOnly)) return;
  for (;;) {
    kx::CListOfModuleGroups groups;
    (void)groups.Load();
    QStringList names;
    for (const auto &group : groups.Groups()) names << QString::fromStdString(group->Name());
    kx::ui::CGroupNameDlg dialog(QStringLiteral("Group"), names, this);
    if (dialog.exec() != QDialog::Accepted || dialog.Name().isEmpty()) return;
    const std::string name = dialog.Name().toStdString();
    std::string target = name;
    const kx::CModuleGroup *found = groups.FindGroup(name);
    // A name that is not UTF-8 in the file is offered as it shows.
    if (!found) found = kx::ui::FindGroupShownAs(groups, dialog.Name(), Qt::CaseInsensitive);
    if (found) {
      const int answer = kx::qt::MessageBox(this, QString::fromLatin1(kReplaceGroupText).arg(dialog.Name()),
                                            QStringLiteral("Warning"),
                                            kx::qt::MB_YESNOCANCEL | kx::qt::MB_ICONWARNING);
      // No returns to the name dialog, whereas Cancel or closing the question ends the command
      // without storing.
      if (answer == kx::qt::IDNO) continue;
      if (answer != kx::qt::IDYES) return;
      // The group may have been found by a spelling that differs from the typed one, so the
      // replacement goes to the name as it is stored. Otherwise a second group could appear beside
      // the first.
      target = found->Name();
    }
    // Modules loaded from database files are never stored.
    std::vector<std::string> modules;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *item = list_->topLevelItem(i);
      if (selectedOnly && !item->isSelected()) continue;
      if (!IsFileLoadName(item->data(0, kLoadNameRole).toString().toStdString()))
        modules.push_back(item->text(0).toStdString());
    }
    const kx::GroupChange change = groups.ReplaceGroup(target, modules);
    if (change != kx::GroupChange::Done)
      (void)kx::qt::MessageBox(this,
                               QStringLiteral("The module group %1 could not be stored in %2.")
                                   .arg(dialog.Name(), QString::fromStdString(groups.Path())),
                               QStringLiteral("Warning"), kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
    // Runs after a failed store too, once the warning has been closed.
    if (GroupHost().groupsChanged) GroupHost().groupsChanged();
    return;
  }
}

void CMibGroupModuleList::SelectAll() {
  list_->selectAll();
}

// Unloads each row's module by its load name. The rows stay in the list, so this belongs at the
// end of the view's life: a second call would unload the same names again. The destructor can
// still read the list because Qt deletes child widgets later, in the base class.
void CMibGroupModuleList::ReleaseAll() {
  if (!list_) return;
  CVaultHlp &loader = CVaultHlp::Instance();
  for (int i = 0; i < list_->topLevelItemCount(); ++i) (void)loader.UnloadModule(LoadNameAt(i));
}

std::unique_ptr<QMenu> CMibGroupModuleList::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  CMibGroupChildFrame *frame = Frame();
  // Adds one entry whose enabled state comes from the command's own update rule, so menu and
  // command agree. A command that gives no answer is shown disabled. The state is taken when the
  // menu is built, which is why a new menu is made for each request.
  const auto add = [this](QMenu *into, int id, const QString &text) {
    QAction *action = into->addAction(text);
    kx::qt::CommandUi ui(id);
    kx::docview::UpdateRouted(*this, id, ui);
    action->setEnabled(ui.Enabled().value_or(false));
    connect(action, &QAction::triggered, this, [this, id] { (void)OnCmdMsg(id, kx::docview::CommandCode::kExecute, nullptr); });
    return action;
  };
  (void)add(menu.get(), ID_GROUP_REMOVE, QStringLiteral("&Remove"));
  menu->addSeparator();
  (void)add(menu.get(), ID_GROUP_STORE_SELECTED, QStringLiteral("&Store Selected To Group"));
  (void)add(menu.get(), ID_GROUP_STORE_ALL, QStringLiteral("S&tore All To Group"));
  menu->addSeparator();
  const std::vector<ModuleListCommand> &commands = ModuleListExportCommands();
  for (size_t i = 0; i < 11; ++i) (void)add(menu.get(), commands[i].id, QString::fromLatin1(commands[i].text));
  menu->addSeparator();
  QMenu *query = menu->addMenu(QStringLiteral("MIB Query"));
  (void)add(query, commands[11].id, QString::fromLatin1(commands[11].text));
  (void)add(query, commands[12].id, QString::fromLatin1(commands[12].text));
  QMenu *wizard = menu->addMenu(QStringLiteral("Report Wizard"));
  (void)add(wizard, commands[13].id, QString::fromLatin1(commands[13].text));
  (void)add(wizard, commands[14].id, QString::fromLatin1(commands[14].text));
  menu->addSeparator();
  (void)add(menu.get(), ID_GROUP_SELECT_ALL, QStringLiteral("Select &All"));
  menu->addSeparator();
  QAction *pane = menu->addAction(QStringLiteral("&MIB Node Properties"));
  pane->setCheckable(true);
  pane->setChecked(frame && frame->IsPaneShown());
  pane->setEnabled(frame != nullptr);
  // The frame is the connection's context object, so Qt drops the connection if the frame is
  // destroyed first.
  if (frame) connect(pane, &QAction::triggered, frame, [frame] { frame->TogglePropertyPane(); });
  return menu;
}

bool CMibGroupModuleList::CanDrop(const QMimeData *data) {
  const int kind = kx::ui::CDragObject::KindOfMimeData(data);
  return kind == kDragKindModules || kind == kDragKindGroup;
}

// Returns 1 or the document's result on success, and 0 for a foreign kind of data, a missing
// document or a failed addition.
int CMibGroupModuleList::Drop(const QMimeData *data) {
  CMibGroupDoc *document = Doc();
  if (!document) return 0;
  const int kind = kx::ui::CDragObject::KindOfMimeData(data);
  int result = 0;
  if (kind == kDragKindModules) {
    // The names come only from live blocks of this process's drag data.
    const std::vector<std::string> modules = ModuleNamesFromDrag(data);
    // An empty drag counts as a failure. Modules are added in order and the first refusal ends the
    // loop: of A, B, C with B refused, A has been added, C is not tried and the result is 0.
    result = modules.empty() ? 0 : 1;
    for (const std::string &module : modules)
      if (!document->AddModule(module, false, false)) {
        result = 0;
        break;
      }
    if (result) (void)document->RefreshModules();
    // The data and its name blocks are freed also after a failed module:
    // nothing else holds them.
    FreeModuleDragData(kx::ui::CDragObject::HandleFromMimeData(data));
  } else if (kind == kDragKindGroup) {
    kx::ui::CDragObject drag;
    if (!drag.AttachMimeData(data)) return 0;
    const GroupWindowHost &host = GroupHost();
    const kx::ui::DragItem *first = drag.GetNextItem();
    // Only the first drag item is read. The host turns its value into a group name; without an
    // item or that hook the name stays empty and nothing is added.
    const std::string group = first && host.groupOfDragItem ? host.groupOfDragItem(first->value1) : std::string();
    result = group.empty() ? 0 : document->AddGroup(group);
    if (result) (void)document->RefreshModules();
    // Reached after a failed AddGroup as well, so the attached drag data is released either way.
    drag.Free();
  } else {
    return 0;
  }
  if (ShellServices *shell = Shell()) shell->SetStatusText("Ready");
  return result;
}

// Returning true stops an event here, so the tree widget's own handling does not run as well; what
// is not handled goes on to the base view.
bool CMibGroupModuleList::eventFilter(QObject *watched, QEvent *event) {
  if (watched == list_ && event->type() == QEvent::FocusIn) UpdateStatusPanes();
  if (watched == list_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    RemoveSelected();
    return true;
  }
  if (watched == list_->viewport()) {
    switch (event->type()) {
      case QEvent::ContextMenu: {
        auto *context = static_cast<QContextMenuEvent *>(event);
        std::unique_ptr<QMenu> menu = MakeContextMenu();
        // exec waits until the menu closes, so the menu can be owned by this block. A request from
        // the keyboard has no useful mouse position and opens at the viewport's top left corner.
        menu->exec(context->reason() == QContextMenuEvent::Keyboard ? list_->viewport()->mapToGlobal(QPoint(0, 0))
                                                                    : context->globalPos());
        return true;
      }
      case QEvent::DragEnter:
      case QEvent::DragMove:
        (void)kx::ui::OfferCopyForKinds(static_cast<QDragMoveEvent *>(event), {kDragKindModules, kDragKindGroup});
        return true;
      case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // Data of another kind is refused and never reaches Drop, yet the event is still consumed
        // so that the tree widget does not try to insert it.
        if (kx::ui::OfferCopyForKinds(drop, {kDragKindModules, kDragKindGroup})) (void)Drop(drop->mimeData());
        return true;
      }
      default:
        break;
    }
  }
  return kx::docview::View::eventFilter(watched, event);
}

}  // namespace atlas
