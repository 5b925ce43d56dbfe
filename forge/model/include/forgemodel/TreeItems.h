// The items of a component tree: stable 64-bit ids (never reused while the
// tree lives), parent and sibling links, a text, images, an overlay, the
// expanded state and the component each item owns (placeholders own none).
// Reading is public; changing the shape is left to the component tree, which
// keeps its counters and indexes in step. Observers hear of every change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forgemodel/ComponentNode.h"

namespace forge {

using ItemId = uint64_t;
constexpr ItemId kNoItem = 0;
// Positions for "insert after": before every child, or after every child.
constexpr ItemId kInsertFirst = ~uint64_t{0};
constexpr ItemId kInsertLast = ~uint64_t{0} - 1;

class TreeObserver {
 public:
  virtual ~TreeObserver() = default;
  virtual void ItemInserted(ItemId item) = 0;
  // Before the item (and its subtree) goes.
  virtual void ItemRemoving(ItemId item) = 0;
  // Its text, images, overlay or expanded state changed.
  virtual void ItemChanged(ItemId item) = 0;
};

class TreeItems {
 public:
  TreeItems() = default;
  TreeItems(const TreeItems &) = delete;
  TreeItems &operator=(const TreeItems &) = delete;
  virtual ~TreeItems();

  bool Exists(ItemId item) const { return Find(item) != nullptr; }
  // Parent kNoItem is the top level: GetFirstChild(kNoItem) is the first top-level item.
  ItemId GetParent(ItemId item) const;
  ItemId GetFirstChild(ItemId item) const;
  ItemId GetLastChild(ItemId item) const;
  ItemId GetNextSibling(ItemId item) const;
  ItemId GetPrevSibling(ItemId item) const;
  bool HasChildren(ItemId item) const { return GetFirstChild(item) != kNoItem; }
  int GetChildCount(ItemId item) const;
  size_t GetCount() const { return count_; }

  const std::string &GetText(ItemId item) const;
  // The item's component, or null for a placeholder, an unknown item or data
  // whose signature is not intact.
  CComponentNode *GetTreeItemComponent(ItemId item) const;
  int GetImage(ItemId item) const;
  int GetSelectedImage(ItemId item) const;
  int GetOverlay(ItemId item) const;
  bool IsExpanded(ItemId item) const;
  void SetExpanded(ItemId item, bool expanded);

  // The first child unless children are skipped or there are none; else
  // the next sibling; else the next sibling of the nearest ancestor that
  // has one; kNoItem at the end.
  ItemId GetNextTreeItemPreorder(ItemId item, bool skipChildren) const;
  // The number of ancestors.
  int GetItemDepth(ItemId item) const;
  // Whether item lies in the subtree of ancestor (or is it).
  bool IsInSubtree(ItemId item, ItemId ancestor) const;

  void AddObserver(TreeObserver *observer) { observers_.push_back(observer); }
  void RemoveObserver(TreeObserver *observer);

 protected:
  // A new item under parent, after the given sibling (or kInsertFirst,
  // kInsertLast); kNoItem when parent or after is unknown.
  ItemId InsertItem(ItemId parent, ItemId after, const std::string &text,
                    std::unique_ptr<CComponentNode> component, int image, int selectedImage, int overlay = 0);
  // Puts a new component into an item and hands back the one it held.
  std::unique_ptr<CComponentNode> SwapItemComponent(ItemId item, std::unique_ptr<CComponentNode> component);
  // Removes the item and its subtree, deleting their components.
  void DeleteItem(ItemId item);
  void SetText(ItemId item, const std::string &text);
  void SetImages(ItemId item, int image, int selectedImage);
  void SetOverlay(ItemId item, int overlay);

 private:
  struct Item {
    bool alive = false;
    ItemId parent = kNoItem, firstChild = kNoItem, lastChild = kNoItem, prev = kNoItem, next = kNoItem;
    std::string text;
    std::unique_ptr<CComponentNode> component;
    int image = 0, selectedImage = 0, overlay = 0;
    int depth = 0;  // items never change parents, so it is set once
    bool expanded = false;
  };
  Item *Find(ItemId item);
  const Item *Find(ItemId item) const;
  // The top level's links live in a slot of their own.
  Item &Slot(ItemId item) { return item == kNoItem ? top_ : *Find(item); }
  void Unlink(ItemId item);
  void Notify(void (TreeObserver::*what)(ItemId), ItemId item);

  // Numbers every live item in preorder (enter and leave), so that a subtree
  // test is two comparisons until the tree's shape changes again.
  void NumberItems() const;

  std::vector<Item> items_;  // item id n lives at index n - 1
  Item top_;
  uint64_t shape_ = 0;  // changes with every insert and delete
  mutable uint64_t numbered_ = ~uint64_t{0};
  mutable std::vector<std::pair<uint32_t, uint32_t>> order_;  // per item: entered, left
  size_t count_ = 0;
  std::vector<TreeObserver *> observers_;
};

}  // namespace forge
