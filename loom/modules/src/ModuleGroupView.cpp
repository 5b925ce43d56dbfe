// The module group view and the module bar that holds it beside the
// registered-module list.
#include "loommodules/ModuleGroupView.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QStyledItemDelegate>

#include "ViewHelpers.h"
#include "kxui/DragObject.h"
#include "kxui/FlatTabCtrl.h"
#include "loommodules/ModuleBar.h"
#include "loommodules/ModuleCommands.h"
#include "loommodules/ModuleList.h"

namespace loom {

namespace {

constexpr int kGroupImage = 3;
constexpr int kModuleImage = 0;

QIcon GroupIcon(QWidget *view) {
  return QIcon::fromTheme(QStringLiteral("folder"), view->style()->standardIcon(QStyle::SP_DirIcon));
}
QIcon ModuleItemIcon(QWidget *view) {
  return QIcon::fromTheme(QStringLiteral("text-x-generic"), view->style()->standardIcon(QStyle::SP_FileIcon));
}

// The label editor: a finished edit asks the view, which changes the label
// itself when it takes the new name.
class LabelDelegate : public QStyledItemDelegate {
 public:
  explicit LabelDelegate(CModuleGroupView *view) : QStyledItemDelegate(view), view_(view) {}
  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override {
    const QString text = editor->property("text").toString();
    QTreeWidgetItem *item = view_->topLevelItem(index.row());
    if (item && !index.parent().isValid()) (void)view_->RenameItem(item, text);
  }

 private:
  CModuleGroupView *view_;
};

}  // namespace

CModuleGroupView::CModuleGroupView(IModuleHost &host, std::unique_ptr<kx::CListOfModuleGroups> groups,
                                   QWidget *parent)
    : QTreeWidget(parent), host_(host), groups_(std::move(groups)) {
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

CModuleGroupView::~CModuleGroupView() = default;

void CModuleGroupView::FillTree() {
  clear();
  const QIcon group = GroupIcon(this), module = ModuleItemIcon(this);
  for (const auto &g : groups_->Groups()) {
    auto *item = new QTreeWidgetItem(this, {QString::fromStdString(g->Name())});
    item->setIcon(0, group);
    item->setData(0, Qt::UserRole, kGroupImage);
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled);
    for (const std::string &m : g->Modules()) {
      auto *child = new QTreeWidgetItem(item, {QString::fromStdString(m)});
      child->setIcon(0, module);
      child->setData(0, Qt::UserRole, kModuleImage);
      child->setFlags((child->flags() & ~Qt::ItemIsEditable) & ~Qt::ItemIsDragEnabled);
    }
  }
}

void CModuleGroupView::Refresh() {
  groups_->Clear();
  (void)groups_->Load();
  FillTree();
}

QTreeWidgetItem *CModuleGroupView::SelectedItem() const {
  const QList<QTreeWidgetItem *> items = selectedItems();
  return items.isEmpty() ? nullptr : items.front();
}

bool CModuleGroupView::Changed(kx::GroupChange result) {
  if (result == kx::GroupChange::Done) return true;
  if (result == kx::GroupChange::LockFailed || result == kx::GroupChange::ReadFailed ||
      result == kx::GroupChange::WriteFailed)
    host_.ShowError(QString::fromLatin1(kGroupsBusyText));
  return false;
}

void CModuleGroupView::MapCommands() {
  using kx::qt::CommandUi;
  OnCommand(ID_GROUP_NEW_MIB_WINDOW, [this] { OnNewMibWindow(); });
  OnUpdateCommand(ID_GROUP_NEW_MIB_WINDOW,
                  [this](CommandUi &ui) { ui.Enable(host_.IsReady() && SelectedItem()); });
  OnCommandRange(ID_ADD_GROUP_TO_MIB_FIRST, ID_ADD_GROUP_TO_MIB_LAST,
                 [this](int id) { OnAddToMibWindow(id - ID_ADD_GROUP_TO_MIB_FIRST); });
  OnCommand(ID_GROUP_REMOVE, [this] { OnRemoveGroup(); });
  OnCommand(ID_GROUP_REMOVE_MODULE, [this] { OnRemoveModule(); });
  OnCommand(ID_GROUP_RENAME, [this] { OnRename(); });
  OnCommand(ID_GROUP_REFRESH, [this] { Refresh(); });
  OnCommand(ID_MODULE_REFRESH, [this] { Refresh(); });
}

void CModuleGroupView::OnNewMibWindow() {
  if (QTreeWidgetItem *item = SelectedItem()) (void)host_.OpenGroupInNewWindow(item->text(0));
}

void CModuleGroupView::OnAddToMibWindow(int index) {
  QTreeWidgetItem *item = SelectedItem();
  if (item && index >= 0 && index < host_.MibWindowTitles().size())
    (void)host_.AddGroupToWindow(index, item->text(0));
}

void CModuleGroupView::OnRemoveGroup() {
  QTreeWidgetItem *item = SelectedItem();
  if (!item || item->parent()) return;
  const QString name = item->text(0);
  if (!host_.AskYesNo(QStringLiteral("This will remove %1 group. Are you sure ?").arg(name),
                      QStringLiteral("Remove")))
    return;
  if (Changed(groups_->RemoveGroup(name.toStdString()))) FillTree();
}

void CModuleGroupView::OnRemoveModule() {
  QTreeWidgetItem *item = SelectedItem();
  if (!item || !item->parent()) return;
  const QString module = item->text(0), group = item->parent()->text(0);
  const bool last = item->parent()->childCount() == 1;
  const QString question =
      last ? QStringLiteral(
                 "Because this is the last module in group, this will remove %1 group. Are you sure ?")
                 .arg(group)
           : QStringLiteral("This will remove %1 module from %2 group. Are you sure ?").arg(module, group);
  if (!host_.AskYesNo(question, QStringLiteral("Remove"))) return;
  // The list takes what the file holds now, which may include changes of
  // other programs: the tree follows it.
  if (Changed(groups_->RemoveModule(group.toStdString(), module.toStdString()))) FillTree();
}

void CModuleGroupView::OnRename() {
  QTreeWidgetItem *item = SelectedItem();
  if (item && !item->parent()) editItem(item, 0);
}

bool CModuleGroupView::RenameItem(QTreeWidgetItem *item, const QString &text) {
  if (!item || item->parent()) return false;
  const QString old = item->text(0);
  if (text.isEmpty()) return false;
  if (groups_->FindGroup(text.toStdString())) {
    host_.ShowError(QString::fromLatin1(kGroupExistsText));
    return false;
  }
  const kx::GroupChange result = groups_->RenameGroup(old.toStdString(), text.toStdString());
  if (result == kx::GroupChange::NameTaken) {
    host_.ShowError(QString::fromLatin1(kGroupExistsText));
    return false;
  }
  if (!Changed(result)) return false;
  FillTree();
  return true;
}

std::unique_ptr<QMenu> CModuleGroupView::MakeContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  auto add = [this](QMenu *into, int id, const QString &text) {
    return AddCommandItem(into, *this, id, text);
  };
  QTreeWidgetItem *item = SelectedItem();
  if (!item) {
    add(menu.get(), ID_GROUP_REFRESH, QStringLiteral("R&efresh\tF5"));
  } else if (item->parent()) {
    add(menu.get(), ID_GROUP_REMOVE_MODULE, QStringLiteral("&Remove..."));
    menu->addSeparator();
    add(menu.get(), ID_GROUP_REFRESH, QStringLiteral("R&efresh\tF5"));
  } else {
    QMenu *addGroup = menu->addMenu(QStringLiteral("&Add Group"));
    add(addGroup, ID_GROUP_NEW_MIB_WINDOW, QStringLiteral("New MIB Group"));
    const QStringList windows = host_.MibWindowTitles();
    if (!windows.isEmpty()) addGroup->addSeparator();
    for (int i = 0; i < windows.size() && i < kMostMenuWindows; ++i)
      add(addGroup, ID_ADD_GROUP_TO_MIB_FIRST + i, windows[i]);
    add(menu.get(), ID_GROUP_REMOVE, QStringLiteral("&Remove..."));
    add(menu.get(), ID_GROUP_RENAME, QStringLiteral("Re&name\tF2"));
    menu->addSeparator();
    add(menu.get(), ID_GROUP_REFRESH, QStringLiteral("R&efresh\tF5"));
  }
  return menu;
}

void CModuleGroupView::contextMenuEvent(QContextMenuEvent *event) {
  if (event->reason() == QContextMenuEvent::Mouse)
    if (QTreeWidgetItem *hit = itemAt(event->pos())) setCurrentItem(hit);
  std::unique_ptr<QMenu> menu = MakeContextMenu();
  menu->exec(event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos());
}

QString CModuleGroupView::GroupOfDragItem(uint64_t item) const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (reinterpret_cast<uint64_t>(topLevelItem(i)) == item) return topLevelItem(i)->text(0);
  return QString();
}

std::unique_ptr<QMimeData> CModuleGroupView::MakeDragData(QTreeWidgetItem *item) const {
  if (!item || item->parent()) return nullptr;
  kx::ui::CDragObject drag;
  if (!drag.Create(kDragGroup, 0, 0, nullptr)) return nullptr;
  (void)drag.AddItem(reinterpret_cast<uint64_t>(item), 0);
  return kx::ui::CDragObject::MakeMimeData(drag.Detach());
}

QPixmap CModuleGroupView::MakeDragPicture(QTreeWidgetItem *item) const {
  if (!item || item->parent()) return {};
  return DragPicture(*this, {{item->icon(0), item->text(0)}});
}

void CModuleGroupView::startDrag(Qt::DropActions) {
  QTreeWidgetItem *item = currentItem();
  std::unique_ptr<QMimeData> data = MakeDragData(item);
  if (!data) return;  // a module item starts no drag
  setCurrentItem(item);
  RunDrag(this, std::move(data), MakeDragPicture(item));
}

void CModuleGroupView::focusInEvent(QFocusEvent *event) {
  focus_ = true;
  QTreeWidget::focusInEvent(event);
}

void CModuleGroupView::focusOutEvent(QFocusEvent *event) {
  focus_ = false;
  QTreeWidget::focusOutEvent(event);
}

CModuleBar::CModuleBar(IModuleHost &host, std::unique_ptr<kx::CListOfModuleGroups> groups, QWidget *parent)
    : CKXSCBar(parent) {
  setObjectName(QStringLiteral("CModuleBar"));
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS);
  list_ = new CModuleList(host);
  groups_ = new CModuleGroupView(host, std::move(groups));
  tabs_->AddTab(QStringLiteral("MIB Modules"), list_, FALSE);
  tabs_->AddTab(QStringLiteral("MIB Groups"), groups_, FALSE);
  tabs_->SetActiveTab(0);
  SetChild(tabs_);
}

bool CModuleBar::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  if (groups_->HasFocusFlag() && groups_->OnCmdMsg(id, code, ui)) return true;
  if (list_->HasFocusFlag() && list_->OnCmdMsg(id, code, ui)) return true;
  return CKXSCBar::OnCmdMsg(id, code, ui);
}

}  // namespace loom
