// The tree model: nodes in one vector, children as slot lists, handles with
// generations.
#include "kxqt/TreeModel.h"

#include <algorithm>

namespace kx::qt {
namespace {

constexpr quint32 kRootSlot = 0;

}  // namespace

TreeModel::TreeModel(QObject *parent) : QAbstractItemModel(parent) {
  nodes_.emplace_back();
  nodes_[kRootSlot].alive = true;
}

TreeModel::~TreeModel() = default;

TreeModel::BulkUpdate::BulkUpdate(TreeModel &model) : model_(model) {
  if (model_.bulk_++ == 0) model_.beginResetModel();
}

TreeModel::BulkUpdate::~BulkUpdate() {
  if (--model_.bulk_ == 0) model_.endResetModel();
}

quint32 TreeModel::SlotOf(TreeItem item) const {
  if (item == kTreeNone || item == kTreeRoot || item == kTreeFirst || item == kTreeLast) return kRootSlot;
  quint64 slot = (item & 0xFFFFFFFFu) - 1;
  quint32 generation = static_cast<quint32>(item >> 32);
  if (slot == kRootSlot || slot >= nodes_.size()) return kRootSlot;
  const Node &node = nodes_[slot];
  return node.alive && node.generation == generation ? static_cast<quint32>(slot) : kRootSlot;
}

TreeItem TreeModel::HandleOf(quint32 slot) const {
  if (slot == kRootSlot) return kTreeNone;
  return (static_cast<TreeItem>(nodes_[slot].generation) << 32) | (static_cast<TreeItem>(slot) + 1);
}

bool TreeModel::IsValid(TreeItem item) const {
  return SlotOf(item) != kRootSlot;
}

quint32 TreeModel::NewSlot() {
  if (!free_.empty()) {
    quint32 slot = free_.back();
    free_.pop_back();
    return slot;
  }
  nodes_.emplace_back();
  return static_cast<quint32>(nodes_.size() - 1);
}

void TreeModel::Renumber(Node &parent, size_t from) {
  for (size_t i = from; i < parent.children.size(); ++i)
    nodes_[parent.children[i]].row = static_cast<quint32>(i);
}

TreeItem TreeModel::InsertItem(TreeItem parent, TreeItem insertAfter, const TreeItemData &item) {
  quint32 parentSlot = SlotOf(parent);
  if (parent != kTreeRoot && parentSlot == kRootSlot) return kTreeNone;
  size_t position;
  const auto &siblings = nodes_[parentSlot].children;
  if (insertAfter == kTreeLast || insertAfter == kTreeNone) {
    position = siblings.size();
  } else if (insertAfter == kTreeFirst) {
    position = 0;
  } else {
    quint32 after = SlotOf(insertAfter);
    if (after == kRootSlot || nodes_[after].parent != parentSlot) return kTreeNone;
    position = nodes_[after].row + 1;
  }
  if (!bulk_)
    beginInsertRows(IndexOf(HandleOf(parentSlot)), static_cast<int>(position), static_cast<int>(position));
  quint32 slot = NewSlot();
  Node &node = nodes_[slot];
  node.item = item;
  node.parent = parentSlot;
  node.alive = true;
  node.children.clear();
  auto &children = nodes_[parentSlot].children;
  children.insert(children.begin() + static_cast<std::ptrdiff_t>(position), slot);
  Renumber(nodes_[parentSlot], position);
  ++count_;
  if (!bulk_) endInsertRows();
  return HandleOf(slot);
}

void TreeModel::FreeSubtree(quint32 slot) {
  // Iterative, so that a deep chain does not exhaust the stack.
  std::vector<quint32> stack{slot};
  while (!stack.empty()) {
    quint32 s = stack.back();
    stack.pop_back();
    Node &node = nodes_[s];
    stack.insert(stack.end(), node.children.begin(), node.children.end());
    node.children = {};
    node.item = {};
    node.alive = false;
    ++node.generation;
    free_.push_back(s);
    --count_;
  }
}

bool TreeModel::DeleteItem(TreeItem item) {
  quint32 slot = SlotOf(item);
  if (slot == kRootSlot) return false;
  quint32 parentSlot = nodes_[slot].parent;
  int row = static_cast<int>(nodes_[slot].row);
  if (!bulk_) beginRemoveRows(IndexOf(HandleOf(parentSlot)), row, row);
  auto &children = nodes_[parentSlot].children;
  children.erase(children.begin() + row);
  Renumber(nodes_[parentSlot], static_cast<size_t>(row));
  FreeSubtree(slot);
  if (!bulk_) endRemoveRows();
  return true;
}

void TreeModel::DeleteAllItems() {
  BulkUpdate bulk(*this);
  for (quint32 child : std::vector<quint32>(nodes_[kRootSlot].children)) FreeSubtree(child);
  nodes_[kRootSlot].children.clear();
  // Nothing refers to the old slots any more: start afresh, keeping the
  // generations so that old handles stay invalid.
  free_.clear();
  for (quint32 s = static_cast<quint32>(nodes_.size()) - 1; s > kRootSlot; --s) free_.push_back(s);
}

TreeItem TreeModel::Parent(TreeItem item) const {
  quint32 slot = SlotOf(item);
  return slot == kRootSlot ? kTreeNone : HandleOf(nodes_[slot].parent);
}

TreeItem TreeModel::FirstChild(TreeItem item) const {
  quint32 slot = SlotOf(item);
  if (slot == kRootSlot && item != kTreeRoot) return kTreeNone;
  const auto &children = nodes_[slot].children;
  return children.empty() ? kTreeNone : HandleOf(children.front());
}

TreeItem TreeModel::NextSibling(TreeItem item) const {
  quint32 slot = SlotOf(item);
  if (slot == kRootSlot) return kTreeNone;
  const auto &siblings = nodes_[nodes_[slot].parent].children;
  size_t next = nodes_[slot].row + 1;
  return next < siblings.size() ? HandleOf(siblings[next]) : kTreeNone;
}

TreeItem TreeModel::PrevSibling(TreeItem item) const {
  quint32 slot = SlotOf(item);
  if (slot == kRootSlot || nodes_[slot].row == 0) return kTreeNone;
  return HandleOf(nodes_[nodes_[slot].parent].children[nodes_[slot].row - 1]);
}

int TreeModel::ChildCount(TreeItem item) const {
  quint32 slot = SlotOf(item);
  if (slot == kRootSlot && item != kTreeRoot) return 0;
  return static_cast<int>(nodes_[slot].children.size());
}

const TreeItemData *TreeModel::Item(TreeItem item) const {
  quint32 slot = SlotOf(item);
  return slot == kRootSlot ? nullptr : &nodes_[slot].item;
}

bool TreeModel::Change(TreeItem item, const std::function<void(TreeItemData &)> &change,
                       const QList<int> &roles) {
  quint32 slot = SlotOf(item);
  if (slot == kRootSlot) return false;
  change(nodes_[slot].item);
  if (!bulk_) {
    QModelIndex index = IndexOf(item);
    Q_EMIT dataChanged(index, index, roles);
  }
  return true;
}

bool TreeModel::SetText(TreeItem item, const QString &text) {
  return Change(item, [&](TreeItemData &d) { d.text = text; }, {Qt::DisplayRole});
}
bool TreeModel::SetDataWord(TreeItem item, quint32 data) {
  return Change(item, [&](TreeItemData &d) { d.data = data; }, {DataWordRole});
}
bool TreeModel::SetImages(TreeItem item, int image, int selectedImage) {
  return Change(item,
                [&](TreeItemData &d) {
                  d.image = image;
                  d.selectedImage = selectedImage;
                },
                {ImageRole, SelectedImageRole});
}
bool TreeModel::SetOverlay(TreeItem item, int overlay) {
  return Change(item, [&](TreeItemData &d) { d.overlay = overlay; }, {OverlayRole});
}
bool TreeModel::SetStateImage(TreeItem item, int stateImage) {
  return Change(item, [&](TreeItemData &d) { d.stateImage = stateImage; }, {StateImageRole});
}
bool TreeModel::SetTextColor(TreeItem item, const QColor &color) {
  return Change(item, [&](TreeItemData &d) { d.textColor = color; }, {Qt::ForegroundRole});
}
bool TreeModel::SetBold(TreeItem item, bool bold) {
  return Change(item, [&](TreeItemData &d) { d.bold = bold; }, {Qt::FontRole});
}

QModelIndex TreeModel::IndexOf(TreeItem item) const {
  quint32 slot = SlotOf(item);
  if (slot == kRootSlot) return {};
  return createIndex(static_cast<int>(nodes_[slot].row), 0, static_cast<quintptr>(slot));
}

TreeItem TreeModel::ItemOf(const QModelIndex &index) const {
  if (!index.isValid() || index.model() != this) return kTreeNone;
  auto slot = static_cast<quint32>(index.internalId());
  if (slot >= nodes_.size() || !nodes_[slot].alive) return kTreeNone;
  return HandleOf(slot);
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex &parent) const {
  if (column != 0 || row < 0) return {};
  quint32 parentSlot = parent.isValid() ? static_cast<quint32>(parent.internalId()) : kRootSlot;
  if (parentSlot >= nodes_.size()) return {};
  const auto &children = nodes_[parentSlot].children;
  if (static_cast<size_t>(row) >= children.size()) return {};
  return createIndex(row, 0, static_cast<quintptr>(children[static_cast<size_t>(row)]));
}

QModelIndex TreeModel::parent(const QModelIndex &child) const {
  if (!child.isValid()) return {};
  auto slot = static_cast<quint32>(child.internalId());
  if (slot >= nodes_.size()) return {};
  quint32 parentSlot = nodes_[slot].parent;
  if (parentSlot == kRootSlot) return {};
  return createIndex(static_cast<int>(nodes_[parentSlot].row), 0, static_cast<quintptr>(parentSlot));
}

int TreeModel::rowCount(const QModelIndex &parent) const {
  if (parent.column() > 0) return 0;
  quint32 slot = parent.isValid() ? static_cast<quint32>(parent.internalId()) : kRootSlot;
  return slot < nodes_.size() ? static_cast<int>(nodes_[slot].children.size()) : 0;
}

int TreeModel::columnCount(const QModelIndex &) const {
  return 1;
}

bool TreeModel::hasChildren(const QModelIndex &parent) const {
  return rowCount(parent) > 0;
}

QVariant TreeModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid()) return {};
  auto slot = static_cast<quint32>(index.internalId());
  if (slot >= nodes_.size() || !nodes_[slot].alive) return {};
  const TreeItemData &d = nodes_[slot].item;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return d.text;
    case Qt::ForegroundRole:
      return d.textColor.isValid() ? QVariant(d.textColor) : QVariant();
    case Qt::FontRole: {
      if (!d.bold) return {};
      QFont font;
      font.setBold(true);
      return font;
    }
    case ImageRole:
      return d.image;
    case SelectedImageRole:
      return d.selectedImage < 0 ? d.image : d.selectedImage;
    case OverlayRole:
      return d.overlay;
    case StateImageRole:
      return d.stateImage;
    case DataWordRole:
      return d.data;
    case HandleRole:
      return HandleOf(slot);
    default:
      return {};
  }
}

Qt::ItemFlags TreeModel::flags(const QModelIndex &index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

}  // namespace kx::qt
