// The shared module group view: the tree of the groups file, its commands,
// its menus and the drag of a group.
#include "kxui/ModuleGroupViewBase.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QStyledItemDelegate>

#include "kxqt/BranchLines.h"
#include "kxqt/IconSet.h"
#include "kxui/CommandMenu.h"
#include "kxui/DragObject.h"

namespace kx::ui {

namespace {

// The theme's icon, else the style's; looked up when the tree first paints
// or measures an item, not while a window that has not shown the tree yet
// starts.
QIcon ThemeOrStyleIcon(QWidget *view, const QString &themeName, QStyle::StandardPixmap fallback) {
  return kx::qt::DeferredIcon([view = QPointer<QWidget>(view), themeName, fallback] {
    QStyle *style = view ? view->style() : QApplication::style();
    return QIcon::fromTheme(themeName, style->standardIcon(fallback));
  });
}
QIcon GroupIcon(QWidget *view) {
  return ThemeOrStyleIcon(view, QStringLiteral("folder"), QStyle::SP_DirIcon);
}
QIcon ModuleItemIcon(QWidget *view) {
  return ThemeOrStyleIcon(view, QStringLiteral("text-x-generic"), QStyle::SP_FileIcon);
}

// The label editor: a finished edit asks the view, which changes the label
// itself when it takes the new name.
class LabelDelegate : public QStyledItemDelegate {
 public:
  explicit LabelDelegate(CModuleGroupViewBase *view) : QStyledItemDelegate(view), view_(view) {}
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
    const QString text = editor->property("text").toString();
    QTreeWidgetItem *item = view_->topLevelItem(index.row());
    if (item && !index.parent().isValid()) (void)view_->RenameItem(item, text);
  }

 private:
  CModuleGroupViewBase *view_;
};

}  // namespace

CModuleGroupViewBase::CModuleGroupViewBase(ModuleGroupViewSetup setup,
                                           std::unique_ptr<kx::CListOfModuleGroups> groups, QWidget *parent)
    : QTreeWidget(parent), setup_(std::move(setup)), groups_(std::move(groups)) {
  setObjectName(QStringLiteral("CModuleGroupView"));
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::EditKeyPressed);
  setItemDelegate(new LabelDelegate(this));
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragOnly);
  if (!groups_) groups_ = std::make_unique<kx::CListOfModuleGroups>();
  (void)groups_->Load();
  FillTree();
  MapCommands();
}

CModuleGroupViewBase::~CModuleGroupViewBase() = default;

void CModuleGroupViewBase::SetBranchLines(bool on) {
  if (branchLines_ == on) return;
  branchLines_ = on;
  viewport()->update();
}

void CModuleGroupViewBase::drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const {
  QTreeWidget::drawBranches(painter, rect, index);
  if (branchLines_) kx::qt::DrawBranchLines(*this, *painter, rect, index);
}

void CModuleGroupViewBase::FillTree() {
  clear();
  const QIcon group = GroupIcon(this), module = ModuleItemIcon(this);
  for (const auto &g : groups_->Groups()) {
    auto *item = new QTreeWidgetItem(this, {QString::fromStdString(g->Name())});
    item->setIcon(0, group);
    item->setData(0, Qt::UserRole, kGroupImage);
    item->setData(0, kDragSerialRole, QVariant::fromValue<qulonglong>(++dragSerial_));
    item->setData(0, kStoredNameRole, QByteArray::fromStdString(g->Name()));
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    for (const std::string &m : g->Modules()) {
      auto *child = new QTreeWidgetItem(item, {QString::fromStdString(m)});
      child->setIcon(0, module);
      child->setData(0, Qt::UserRole, kModuleImage);
      child->setData(0, kStoredNameRole, QByteArray::fromStdString(m));
      child->setFlags((child->flags() & ~Qt::ItemIsEditable) & ~Qt::ItemIsDragEnabled);
    }
  }
}

void CModuleGroupViewBase::Refresh() {
  groups_->Clear();
  (void)groups_->Load();
  FillTree();
}

QTreeWidgetItem *CModuleGroupViewBase::SelectedItem() const {
  const QList<QTreeWidgetItem *> items = selectedItems();
  return items.isEmpty() ? nullptr : items.front();
}

bool CModuleGroupViewBase::CanOpenNewWindow() const {
  return SelectedItem() != nullptr;
}

bool CModuleGroupViewBase::Changed(kx::GroupChange result) {
  if (result == kx::GroupChange::Done) return true;
  // Another program renamed or removed the group meanwhile: the tree shows
  // the groups as they are now (after the label editor, when one is open).
  if (result == kx::GroupChange::NotFound)
    QMetaObject::invokeMethod(
        this, [this] { Refresh(); }, Qt::QueuedConnection);
  if (result == kx::GroupChange::LockFailed || result == kx::GroupChange::ReadFailed)
    ShowError(setup_.busyText);
  // A write that failed is no other program's doing: the user is sent to
  // the disk, not told to wait.
  if (result == kx::GroupChange::WriteFailed)
    ShowError(setup_.writeFailedText.isEmpty() ? setup_.busyText : setup_.writeFailedText);
  return false;
}

void CModuleGroupViewBase::MapCommands() {
  using kx::qt::CommandUi;
  OnCommand(setup_.newWindow, [this] { OnNewMibWindow(); });
  OnUpdateCommand(setup_.newWindow, [this](CommandUi &ui) { ui.Enable(CanOpenNewWindow()); });
  OnCommandRange(setup_.addFirst, setup_.addLast, [this](int id) { OnAddToMibWindow(id - setup_.addFirst); });
  OnCommand(setup_.removeGroup, [this] { OnRemoveGroup(); });
  OnCommand(setup_.removeModule, [this] { OnRemoveModule(); });
  OnCommand(setup_.rename, [this] { OnRename(); });
  OnCommand(setup_.refresh, [this] { Refresh(); });
  OnCommand(setup_.mainRefresh, [this] { Refresh(); });
  // Refresh needs no selection: the main menu's (and its key) is on while
  // the view is the target.
  OnUpdateCommand(setup_.mainRefresh, [](CommandUi &ui) { ui.Enable(true); });
}

void CModuleGroupViewBase::OnNewMibWindow() {
  if (QTreeWidgetItem *item = SelectedItem()) (void)OpenGroupInNewWindow(item->text(0));
}

void CModuleGroupViewBase::OnAddToMibWindow(int index) {
  QTreeWidgetItem *item = SelectedItem();
  if (item && index >= 0 && index < GroupWindowTitles().size()) (void)AddGroupToWindow(index, item->text(0));
}

const kx::CModuleGroup *FindGroupShownAs(const kx::CListOfModuleGroups &groups, const QString &shown,
                                         Qt::CaseSensitivity sensitivity) {
  for (const auto &group : groups.Groups())
    if (QString::fromStdString(group->Name()).compare(shown, sensitivity) == 0) return group.get();
  return nullptr;
}

// The group's or module's name as the groups file holds it, while the
// label still shows that name (the item stands for the name of its label).
std::string CModuleGroupViewBase::StoredName(const QTreeWidgetItem *item) {
  const QByteArray stored = item->data(0, kStoredNameRole).toByteArray();
  if (!stored.isEmpty() && QString::fromUtf8(stored) == item->text(0)) return stored.toStdString();
  return item->text(0).toStdString();
}

void CModuleGroupViewBase::OnRemoveGroup() {
  QTreeWidgetItem *item = SelectedItem();
  if (!item || item->parent()) return;
  const QString name = item->text(0);
  if (!AskYesNo(QStringLiteral("This will remove %1 group. Are you sure ?").arg(name), QStringLiteral("Remove")))
    return;
  if (Changed(groups_->RemoveGroup(StoredName(item), setup_.exactCase))) FillTree();
}

void CModuleGroupViewBase::OnRemoveModule() {
  QTreeWidgetItem *item = SelectedItem();
  if (!item || !item->parent()) return;
  const QString module = item->text(0), group = item->parent()->text(0);
  const bool last = item->parent()->childCount() == 1;
  const QString question =
      last ? QStringLiteral(
                 "Because this is the last module in group, this will remove %1 group. Are you sure ?")
                 .arg(group)
           : QStringLiteral("This will remove %1 module from %2 group. Are you sure ?").arg(module, group);
  if (!AskYesNo(question, QStringLiteral("Remove"))) return;
  // The list takes what the file holds now, which may include changes of
  // other programs: the tree follows it.
  if (Changed(groups_->RemoveModule(StoredName(item->parent()), StoredName(item), setup_.exactCase)))
    FillTree();
}

void CModuleGroupViewBase::OnRename() {
  QTreeWidgetItem *item = SelectedItem();
  if (item && !item->parent()) editItem(item, 0);
}

bool CModuleGroupViewBase::RenameItem(QTreeWidgetItem *item, const QString &text) {
  if (!item || item->parent()) return false;
  // A group without a name would be written without a section line and be
  // lost on the next load: the name is refused and the group keeps its own.
  if (text.isEmpty()) return false;
  const std::string oldName = StoredName(item), newName = text.toStdString();
  if (setup_.exactCase) {
    // The item stands for the group of exactly its label; a label that
    // differs in letter case from the stored name renames nothing.
    if (!groups_->FindGroup(oldName, nullptr, true)) return false;
  }
  // A name that a group has in any letter case, this group's own included.
  if (groups_->FindGroup(newName)) {
    ShowError(setup_.nameTakenText);
    return false;
  }
  const kx::GroupChange result = groups_->RenameGroup(oldName, newName, setup_.exactCase);
  if (result == kx::GroupChange::NameTaken) {
    ShowError(setup_.nameTakenText);
    return false;
  }
  if (!Changed(result)) return false;
  // The label editor still holds the item: it takes the new name now, and
  // the tree follows the file (with other programs' changes) afterwards.
  item->setText(0, text);
  QMetaObject::invokeMethod(this, [this] { FillTree(); }, Qt::QueuedConnection);
  return true;
}

std::unique_ptr<QMenu> CModuleGroupViewBase::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  auto add = [this](QMenu *into, int id, const QString &text) { return AddCommandItem(into, *this, id, text); };
  QTreeWidgetItem *item = SelectedItem();
  if (!item) {
    add(menu.get(), setup_.refresh, setup_.refreshText);
  } else if (item->parent()) {
    add(menu.get(), setup_.removeModule, setup_.removeText);
    if (setup_.refreshOnModuleMenu) {
      menu->addSeparator();
      add(menu.get(), setup_.refresh, setup_.refreshText);
    }
  } else {
    QMenu *addGroup = menu->addMenu(setup_.addGroupText);
    add(addGroup, setup_.newWindow, setup_.newWindowText);
    const QStringList windows = GroupWindowTitles();
    if (!windows.isEmpty()) addGroup->addSeparator();
    for (int i = 0; i < windows.size() && setup_.addFirst + i <= setup_.addLast; ++i)
      add(addGroup, setup_.addFirst + i, windows[i]);
    add(menu.get(), setup_.removeGroup, setup_.removeText);
    add(menu.get(), setup_.rename, setup_.renameText);
    menu->addSeparator();
    add(menu.get(), setup_.refresh, setup_.refreshText);
  }
  return menu;
}

void CModuleGroupViewBase::contextMenuEvent(QContextMenuEvent *event) {
  if (event->reason() == QContextMenuEvent::Mouse)
    if (QTreeWidgetItem *hit = itemAt(event->pos())) setCurrentItem(hit);
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  menu->exec(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos());
}

// A dragged group is named by its item's serial, not its address: an item
// made after the tree was filled again may lie where the dragged one lay,
// and a stale drag must then find nothing rather than another group.
QString CModuleGroupViewBase::GroupOfDragItem(uint64_t item) const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->data(0, kDragSerialRole).toULongLong() == item) return topLevelItem(i)->text(0);
  return QString();
}

std::unique_ptr<QMimeData> CModuleGroupViewBase::MakeDragData(QTreeWidgetItem *item) const {
  if (!item || item->parent()) return nullptr;
  CDragObject drag;
  if (!drag.Create(setup_.dragKind, 0, 0, nullptr)) return nullptr;
  (void)drag.AddItem(item->data(0, kDragSerialRole).toULongLong(), 0);
  return CDragObject::MakeMimeData(drag.Detach());
}

QPixmap CModuleGroupViewBase::MakeDragPicture(QTreeWidgetItem *item) const {
  if (!item || item->parent()) return {};
  return DragPicture(*this, {{item->icon(0), item->text(0)}});
}

void CModuleGroupViewBase::startDrag(Qt::DropActions) {
  QTreeWidgetItem *item = currentItem();
  std::unique_ptr<QMimeData> data = MakeDragData(item);
  if (!data) return;  // a module item starts no drag
  setCurrentItem(item);
  RunDrag(this, std::move(data), MakeDragPicture(item));
}

void CModuleGroupViewBase::focusInEvent(QFocusEvent *event) {
  focus_ = true;
  QTreeWidget::focusInEvent(event);
}

void CModuleGroupViewBase::focusOutEvent(QFocusEvent *event) {
  // A menu takes the keyboard for a while only: the view stays the target
  // of the commands it offers.
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::MenuBarFocusReason) focus_ = false;
  QTreeWidget::focusOutEvent(event);
}

}  // namespace kx::ui
