// The item store of a component tree.
#include "forgemodel/TreeItems.h"

#include <algorithm>

namespace forge {

namespace {
const std::string kNoText;
}

TreeItems::~TreeItems() = default;

TreeItems::Item *TreeItems::Find(ItemId item) {
  if (item == kNoItem || item > items_.size()) return nullptr;
  Item &slot = items_[item - 1];
  return slot.alive ? &slot : nullptr;
}

const TreeItems::Item *TreeItems::Find(ItemId item) const {
  return const_cast<TreeItems *>(this)->Find(item);
}

ItemId TreeItems::GetParent(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->parent : kNoItem;
}
ItemId TreeItems::GetFirstChild(ItemId item) const {
  const Item *i = item == kNoItem ? &top_ : Find(item);
  return i ? i->firstChild : kNoItem;
}
ItemId TreeItems::GetLastChild(ItemId item) const {
  const Item *i = item == kNoItem ? &top_ : Find(item);
  return i ? i->lastChild : kNoItem;
}
ItemId TreeItems::GetNextSibling(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->next : kNoItem;
}
ItemId TreeItems::GetPrevSibling(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->prev : kNoItem;
}

int TreeItems::GetChildCount(ItemId item) const {
  int count = 0;
  for (ItemId c = GetFirstChild(item); c != kNoItem; c = GetNextSibling(c)) ++count;
  return count;
}

const std::string &TreeItems::GetText(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->text : kNoText;
}

CComponentNode *TreeItems::GetTreeItemComponent(ItemId item) const {
  const Item *i = Find(item);
  return i && IsValidComponent(i->component.get()) ? i->component.get() : nullptr;
}

int TreeItems::GetImage(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->image : -1;
}
int TreeItems::GetSelectedImage(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->selectedImage : -1;
}
int TreeItems::GetOverlay(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->overlay : 0;
}
bool TreeItems::IsExpanded(ItemId item) const {
  const Item *i = Find(item);
  return i && i->expanded;
}

void TreeItems::SetExpanded(ItemId item, bool expanded) {
  Item *i = Find(item);
  if (i == nullptr || i->expanded == expanded) return;
  i->expanded = expanded;
  Notify(&TreeObserver::ItemChanged, item);
}

ItemId TreeItems::GetNextTreeItemPreorder(ItemId item, bool skipChildren) const {
  const Item *i = Find(item);
  if (i == nullptr) return kNoItem;
  if (!skipChildren && i->firstChild != kNoItem) return i->firstChild;
  for (const Item *at = i; at != nullptr; at = Find(at->parent)) {
    if (at->next != kNoItem) return at->next;
  }
  return kNoItem;
}

int TreeItems::GetItemDepth(ItemId item) const {
  const Item *i = Find(item);
  return i ? i->depth : 0;
}

bool TreeItems::IsInSubtree(ItemId item, ItemId ancestor) const {
  if (item == ancestor) return item != kNoItem;
  const Item *at = Find(item);
  const Item *top = Find(ancestor);
  if (at == nullptr || top == nullptr || at->depth < top->depth) return false;
  // Near the ancestor the parent chain is short; deep below it (a walk over
  // a deep subtree asks at every item) the preorder numbers answer at once.
  constexpr int kShortClimb = 32;
  if (at->depth - top->depth <= kShortClimb) {
    ItemId id = item;
    for (int steps = at->depth - top->depth; steps > 0; --steps) id = Find(id)->parent;
    return id == ancestor;
  }
  NumberItems();
  const auto &inner = order_[item - 1], &outer = order_[ancestor - 1];
  return outer.first <= inner.first && inner.second <= outer.second;
}

void TreeItems::NumberItems() const {
  if (numbered_ == shape_) return;
  order_.assign(items_.size(), {0, 0});
  uint32_t clock = 0;
  // Depth first without recursion: an item is entered, then its children, then left.
  std::vector<std::pair<ItemId, bool>> pending;
  for (ItemId c = top_.lastChild; c != kNoItem; c = items_[c - 1].prev) pending.emplace_back(c, false);
  while (!pending.empty()) {
    auto [id, leaving] = pending.back();
    pending.pop_back();
    if (leaving) {
      order_[id - 1].second = clock++;
      continue;
    }
    order_[id - 1].first = clock++;
    pending.emplace_back(id, true);
    for (ItemId c = items_[id - 1].lastChild; c != kNoItem; c = items_[c - 1].prev) pending.emplace_back(c, false);
  }
  numbered_ = shape_;
}

void TreeItems::RemoveObserver(TreeObserver *observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void TreeItems::Notify(void (TreeObserver::*what)(ItemId), ItemId item) {
  for (TreeObserver *observer : observers_) (observer->*what)(item);
}

ItemId TreeItems::InsertItem(ItemId parent, ItemId after, const std::string &text,
                             std::unique_ptr<CComponentNode> component, int image, int selectedImage,
                             int overlay) {
  if (parent != kNoItem && Find(parent) == nullptr) return kNoItem;
  if (after != kInsertFirst && after != kInsertLast &&
      (Find(after) == nullptr || Find(after)->parent != parent))
    return kNoItem;
  items_.emplace_back();
  ItemId id = items_.size();
  Item &item = items_.back();
  item.alive = true;
  item.parent = parent;
  item.text = text;
  item.component = std::move(component);
  item.image = image;
  item.selectedImage = selectedImage;
  item.overlay = overlay;
  item.depth = parent == kNoItem ? 0 : Find(parent)->depth + 1;
  Item &owner = Slot(parent);
  ItemId prev = after == kInsertFirst ? kNoItem : after == kInsertLast ? owner.lastChild : after;
  ItemId next = prev == kNoItem ? owner.firstChild : Slot(prev).next;
  item.prev = prev;
  item.next = next;
  if (prev == kNoItem)
    owner.firstChild = id;
  else
    Slot(prev).next = id;
  if (next == kNoItem)
    owner.lastChild = id;
  else
    Slot(next).prev = id;
  ++count_;
  ++shape_;
  Notify(&TreeObserver::ItemInserted, id);
  return id;
}

void TreeItems::Unlink(ItemId id) {
  Item &item = Slot(id);
  Item &owner = Slot(item.parent);
  if (item.prev == kNoItem)
    owner.firstChild = item.next;
  else
    Slot(item.prev).next = item.next;
  if (item.next == kNoItem)
    owner.lastChild = item.prev;
  else
    Slot(item.next).prev = item.prev;
}

void TreeItems::DeleteItem(ItemId id) {
  if (Find(id) == nullptr) return;
  Notify(&TreeObserver::ItemRemoving, id);
  Unlink(id);
  ++shape_;
  // The subtree, depth first, without recursion.
  std::vector<ItemId> pending{id};
  while (!pending.empty()) {
    ItemId at = pending.back();
    pending.pop_back();
    Item &item = items_[at - 1];
    for (ItemId c = item.firstChild; c != kNoItem; c = items_[c - 1].next) pending.push_back(c);
    item = Item();
    --count_;
  }
}

void TreeItems::SetText(ItemId item, const std::string &text) {
  if (Item *i = Find(item)) {
    i->text = text;
    Notify(&TreeObserver::ItemChanged, item);
  }
}

void TreeItems::SetImages(ItemId item, int image, int selectedImage) {
  if (Item *i = Find(item)) {
    i->image = image;
    i->selectedImage = selectedImage;
    Notify(&TreeObserver::ItemChanged, item);
  }
}

void TreeItems::SetOverlay(ItemId item, int overlay) {
  if (Item *i = Find(item)) {
    i->overlay = overlay;
    Notify(&TreeObserver::ItemChanged, item);
  }
}

std::unique_ptr<CComponentNode> TreeItems::SwapItemComponent(ItemId item,
                                                             std::unique_ptr<CComponentNode> component) {
  Item *i = Find(item);
  if (i == nullptr) return component;
  std::swap(i->component, component);
  Notify(&TreeObserver::ItemChanged, item);
  return component;
}

}  // namespace forge
