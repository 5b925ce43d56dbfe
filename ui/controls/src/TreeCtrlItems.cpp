// The tree control's item store: handles checked against the set of live
// nodes, sibling chains, the display-order chain of shown items, and the
// item operations with their notifications.
#include <QScrollBar>

#include "kxui/TreeCtrl.h"
#include "kxui/TreeNotify.h"

namespace kx::ui {

CKXTreeNode::CKXTreeNode() = default;

CKXTreeNode::~CKXTreeNode() {
  signature = 0;
}

LRESULT CKXTreeCtrl::Notify(int code, kx::docview::NotifyHeader &header) {
  // Without a parent widget nothing is sent and the answer is 0. SelectItem and Expand read an
  // answer of 1 as a refusal, so a parentless control lets their changes through.
  if (parentWidget() == nullptr) return 0;
  return kx::docview::SendNotify(this, code, header);
}

LRESULT CKXTreeCtrl::NotifyTree(int code, UINT action, HTREEITEM oldItem, HTREEITEM newItem) {
  NMTREEVIEW record;
  record.action = action;
  record.itemOld = oldItem;
  record.itemNew = newItem;
  // State and data are copied just for a live new item. A null or unknown handle is still passed
  // on in itemNew, but it is not dereferenced here.
  if (IsItem(newItem)) {
    record.stateNew = newItem->state;
    record.paramNew = static_cast<LPARAM>(newItem->data);
  }
  return Notify(code, record);
}

// Looks the pointer value up in live_ without touching what it points to, so a handle whose node
// has been deleted can be tested without reading freed memory. InsertItem adds to the set and
// DestroyNode removes from it.
bool CKXTreeCtrl::IsItem(HTREEITEM item) const {
  return item != nullptr && live_.count(item) != 0;
}

CKXTreeNode *CKXTreeCtrl::Valid(HTREEITEM item) const {
  return IsItem(item) ? item : nullptr;
}

HTREEITEM CKXTreeCtrl::GetParentItem(HTREEITEM item) const {
  return Valid(item) ? item->parent : nullptr;
}
HTREEITEM CKXTreeCtrl::GetChildItem(HTREEITEM item) const {
  return Valid(item) ? item->firstChild : nullptr;
}
HTREEITEM CKXTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
  return Valid(item) ? item->nextSibling : nullptr;
}
HTREEITEM CKXTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
  return Valid(item) ? item->prevSibling : nullptr;
}
// The IsShown test has to come before the link is read: nodes under a collapsed ancestor keep
// whatever display links they had, and these may lead to rows that have moved or gone.
HTREEITEM CKXTreeCtrl::GetNextVisibleItem(HTREEITEM item) const {
  return Valid(item) && IsShown(item) ? item->nextShown : nullptr;
}
HTREEITEM CKXTreeCtrl::GetPrevVisibleItem(HTREEITEM item) const {
  return Valid(item) && IsShown(item) ? item->prevShown : nullptr;
}
BOOL CKXTreeCtrl::ItemHasChildren(HTREEITEM item) const {
  return Valid(item) && item->firstChild ? 1 : 0;
}

DWORD_PTR CKXTreeCtrl::GetItemData(HTREEITEM item) const {
  return Valid(item) ? item->data : 0;
}

BOOL CKXTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  if (!Valid(item)) return 0;
  item->data = data;
  return 1;
}

QString CKXTreeCtrl::GetItemText(HTREEITEM item) const {
  return Valid(item) ? item->text : QString();
}

BOOL CKXTreeCtrl::SetItemText(HTREEITEM item, const QString &text, int column) {
  if (!Valid(item) || column < 0 || column > 0xFFFF) return 0;
  // The extent is compared before the new text is stored, because the question is whether the old
  // row was one of the widest.
  if (column == 0) {
    // A widest row that changes its text may no longer be one of them.
    if (RowExtent(item) >= contentWidth_) widestRows_ = 0;
    item->text = text;
  } else if (text.isEmpty()) {
    // An empty text drops the cell instead of storing it. GetCellText answers an empty string for
    // a missing cell, so callers see no difference.
    item->cells.erase(static_cast<WORD>(column));
  } else {
    auto &cell = item->cells[static_cast<WORD>(column)];
    if (!cell) cell = std::make_unique<CKXSubTreeNode>();
    cell->text = text;
  }
  if (!locked_) update();
  return 1;
}

QString CKXTreeCtrl::GetCellText(HTREEITEM item, int column) const {
  if (!Valid(item)) return {};
  if (column == 0) return item->text;
  auto it = item->cells.find(static_cast<WORD>(column));
  return it == item->cells.end() ? QString() : it->second->text;
}

UINT CKXTreeCtrl::GetItemState(HTREEITEM item) const {
  return Valid(item) ? item->state : 0;
}

// Bits inside the mask come from state, the others stay. With an old state of 0x60, state 0x02 and
// mask 0x22 the result is 0x02 | 0x40 = 0x42: 0x20 is cleared because the mask names it and state
// does not. Just the bits change here; selected_ and the display chain are kept by SelectItem and
// the expand functions.
BOOL CKXTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
  if (!Valid(item)) return 0;
  item->state = (state & mask) | (item->state & ~mask);
  if (!locked_) update();
  return 1;
}

DWORD CKXTreeCtrl::GetItemMark(HTREEITEM item) const {
  return Valid(item) ? item->mark : 0;
}

BOOL CKXTreeCtrl::SetItemMark(HTREEITEM item, DWORD mark) {
  if (!Valid(item)) return 0;
  item->mark = mark;
  // Setting bit 1 passes down the whole subtree, since each child is marked with 1 and so cascades
  // in turn; a child's other mark bits are overwritten. Clearing the bit does not cascade. The
  // recursion goes as deep as the tree.
  if ((mark & 1) && (ctrlStyle_ & KXTVS_CASCADEMARKS)) {
    for (CKXTreeNode *child = item->firstChild; child; child = child->nextSibling) SetItemMark(child, 1);
  }
  return 1;
}

int CKXTreeCtrl::GetItemLevel(HTREEITEM item) const {
  return Valid(item) ? static_cast<int>(item->level) : -1;
}

// Walks at most one page of rows from the top item, so an item scrolled out of view or hidden in a
// collapsed branch gives 0 and leaves rect unwritten.
BOOL CKXTreeCtrl::GetItemRect(HTREEITEM item, QRect *rect, BOOL label) const {
  if (!Valid(item) || rect == nullptr) return 0;
  int rows = GetVisibleRowCount();
  CKXTreeNode *node = top_;
  for (int i = 0; node && i < rows; ++i, node = node->nextShown) {
    if (node == item) {
      *rect = label ? node->labelRect : node->rowRect;
      return 1;
    }
  }
  return 0;
}

// Shown means that all ancestors are expanded. The node's own expanded bit plays no part, nor does
// the scroll position, and a top-level node is shown in any case.
bool CKXTreeCtrl::IsShown(const CKXTreeNode *node) const {
  for (const CKXTreeNode *p = node->parent; p; p = p->parent)
    if (!p->Expanded()) return false;
  return true;
}

// Gives the last row of the node's shown subtree, which is the row just above its next sibling. A
// collapsed or childless node is its own last row.
CKXTreeNode *CKXTreeCtrl::LastShownOf(CKXTreeNode *node) {
  while (node->Expanded() && node->lastChild) node = node->lastChild;
  return node;
}

// Climbs until a level has a next sibling. If A holds B as its last child, B holds C, and D
// follows A, the answer for C, B and A alike is D. Null means that the subtree reaches the end of
// the tree.
CKXTreeNode *CKXTreeCtrl::AfterSubtree(CKXTreeNode *node) {
  for (CKXTreeNode *n = node; n; n = n->parent)
    if (n->nextSibling) return n->nextSibling;
  return nullptr;
}

// Puts a new node into the display chain. It must already be in the sibling chain with its level
// set, because its neighbours are found through siblings and ShiftTopIndex compares levels.
void CKXTreeCtrl::LinkShown(CKXTreeNode *node) {
  // A node that has become root_ has no row above it. It also becomes the top item and is offered
  // as the selection, which the SELCHANGING handler may refuse.
  if (node == root_) {
    CKXTreeNode *former = node->nextSibling;
    node->prevShown = nullptr;
    node->nextShown = former;
    if (former) former->prevShown = node;
    ++shown_;
    ForgetTopIndex();
    top_ = node;
    SelectItem(node);
    return;
  }
  CKXTreeNode *parent = node->parent;
  // Under a collapsed ancestor the node stays out of the chain; RelinkExpanded picks it up when
  // the branch opens.
  if (parent && !IsShown(node)) return;
  // Here pred cannot be null: a top-level node other than root_ has a previous sibling, and a
  // first child falls back to its parent.
  CKXTreeNode *pred = node->prevSibling ? LastShownOf(node->prevSibling) : parent;
  CKXTreeNode *succ = pred->nextShown;
  pred->nextShown = node;
  node->prevShown = pred;
  node->nextShown = succ;
  if (succ) succ->prevShown = node;
  ++shown_;
  ShiftTopIndex(node, true, 1);
}

bool CKXTreeCtrl::ShownBefore(const CKXTreeNode *a, const CKXTreeNode *b) {
  // Up to the same level, then up to two siblings of one parent; an
  // ancestor comes before its descendants.
  const CKXTreeNode *x = a, *y = b;
  while (x->level > y->level) x = x->parent;
  if (x == y) return false;
  while (y->level > x->level) y = y->parent;
  if (x == y) return true;
  // Both are on the same level now and climb in step, so the loop ends at a common parent or with
  // both parents null at the top level.
  while (x->parent != y->parent) {
    x = x->parent;
    y = y->parent;
  }
  // Step from x both ways at once: meeting y, or an end of the chain
  // without it, tells the order. Near either end (appending, inserting
  // first) this takes a step or two however long the chain is.
  for (const CKXTreeNode *fwd = x, *back = x;;) {
    fwd = fwd->nextSibling;
    if (fwd == y) return true;
    if (!fwd) return false;
    back = back->prevSibling;
    if (back == y) return false;
    if (!back) return true;
  }
}

// Adjusts the cached index of the top item when rows at or below node come or go, which avoids
// counting from the root again. With the top item at index 40, collapsing an earlier item with 5
// shown rows gives 35. Sibling chains must still contain node, since ShownBefore walks them.
void CKXTreeCtrl::ShiftTopIndex(const CKXTreeNode *node, bool withNode, int delta) {
  // The cache counts just while topIndexOf_ names the current top item; otherwise there is no
  // index to adjust.
  if (!top_ || topIndexOf_ != top_) return ForgetTopIndex();
  if (top_ == node) {
    // Rows below the top item leave its index as it is.
    if (withNode) ForgetTopIndex();
    return;
  }
  for (const CKXTreeNode *p = top_->parent; p; p = p->parent)
    if (p == node) return ForgetTopIndex();  // the top item itself comes or goes
  if (ShownBefore(node, top_)) topIndex_ += delta;
}

HTREEITEM CKXTreeCtrl::InsertItem(const QString &text, int image, int selectedImage, DWORD_PTR data,
                                  HTREEITEM parent, HTREEITEM after) {
  CKXTreeNode *owner = nullptr;
  if (root_ == nullptr) {
    if (parent != TviRoot()) return nullptr;
  } else if (parent != TviRoot()) {
    owner = Valid(parent);
    if (!owner) return nullptr;
  }
  CKXTreeNode *anchor = nullptr;
  // An anchor must be a live child of the same parent. The checks all come before the allocation,
  // so a refused insertion leaves the tree unchanged. In an empty tree the anchor is ignored.
  if (root_ != nullptr && after != TviFirst() && after != TviLast()) {
    anchor = Valid(after);
    if (!anchor || anchor->parent != owner) return nullptr;
  }
  auto node = new CKXTreeNode;
  live_.insert(node);
  node->parent = owner;
  if (root_ == nullptr) {
    root_ = node;
    rootLast_ = node;
  } else if (after == TviFirst()) {
    CKXTreeNode *first = owner ? owner->firstChild : root_;
    node->nextSibling = first;
    if (first) first->prevSibling = node;
    if (owner) {
      owner->firstChild = node;
      if (!owner->lastChild) owner->lastChild = node;
    } else {
      root_ = node;
    }
  } else {
    CKXTreeNode *prev = anchor;
    // No anchor means insertion at the end. prev stays null when the owner has no children yet,
    // and the node then becomes its first child.
    if (!prev) prev = owner ? owner->lastChild : rootLast_;
    if (prev) {
      node->nextSibling = prev->nextSibling;
      if (prev->nextSibling) prev->nextSibling->prevSibling = node;
      prev->nextSibling = node;
      node->prevSibling = prev;
    } else if (owner) {
      owner->firstChild = node;
    }
    if (!node->nextSibling) (owner ? owner->lastChild : rootLast_) = node;
  }
  ++count_;
  // Text, data and level are filled in before LinkShown, which may select the node and so send its
  // data to the parent widget, and which orders nodes by level.
  node->text = text;
  node->image = image;
  node->selectedImage = selectedImage;
  node->data = data;
  node->level = owner ? owner->level + 1 : 0;
  LinkShown(node);
  if ((ctrlStyle_ & KXTVS_CASCADEMARKS) && owner && (owner->mark & 1)) node->mark = 1;
  if (!locked_) {
    if (IsShown(node) && !node->Placeholder()) WidenRow(node);
    Refresh();
  }
  return node;
}

void CKXTreeCtrl::Refresh() {
  if (locked_) return;
  update();
  UpdateVScroll();
  UpdateHScroll();
}

BOOL CKXTreeCtrl::SelectItem(HTREEITEM item) {
  if (item != nullptr && !Valid(item)) return 0;
  if (item == selected_) return 1;
  CKXTreeNode *old = selected_;
  // The parent widget is asked before anything changes, so a refusal needs no undoing.
  if ((mask_ & KXTVN_MASK_SELCHANGING) && NotifyTree(TVN_SELCHANGING, 0, old, item) == 1) return 0;
  // The handler that has just run may have deleted the old item, so it is looked up again before
  // its state is written.
  if (IsItem(old)) old->state &= ~(TVIS_FOCUSED | TVIS_SELECTED);
  if (item) item->state |= TVIS_FOCUSED | TVIS_SELECTED;
  selected_ = item;
  if (mask_ & KXTVN_MASK_SELCHANGED) NotifyTree(TVN_SELCHANGED, 0, IsItem(old) ? old : nullptr, item);
  return 1;
}

void CKXTreeCtrl::RelinkCollapsed(CKXTreeNode *node) {
  // The first item after the subtree, found through the sibling chains:
  // display links inside a collapsed subtree may be stale.
  CKXTreeNode *next = AfterSubtree(node);
  node->nextShown = next;
  if (next) next->prevShown = node;
}

// Counts the rows after node that lie on a deeper level, stopping at the first that does not. For
// levels 1, 2, 3, 2, 1 starting at the first, the answer is 3. It reads the display links, so it
// tells how things stood before a relink even if the expanded bits have changed already.
int CKXTreeCtrl::ShownBelow(const CKXTreeNode *node) {
  int n = 0;
  for (const CKXTreeNode *cur = node->nextShown; cur && cur->level > node->level; cur = cur->nextShown) ++n;
  return n;
}

// Walks the subtree in display order, entering expanded items and stepping over the children of
// collapsed ones, and joins each row to the one before. The return value is the number of rows
// linked below node, without node itself.
int CKXTreeCtrl::RelinkExpanded(CKXTreeNode *node) {
  int linked = 0;
  CKXTreeNode *prev = node;
  CKXTreeNode *cur = node->firstChild;
  while (cur) {
    prev->nextShown = cur;
    cur->prevShown = prev;
    prev = cur;
    ++linked;
    if (cur->Expanded() && cur->firstChild) {
      cur = cur->firstChild;
    } else {
      CKXTreeNode *n = cur;
      cur = nullptr;
      // After a childless or collapsed row, climb to the nearest ancestor with a next sibling.
      // Stopping at node keeps the walk from running on into node's own siblings.
      while (n && n != node) {
        if (n->nextSibling) {
          cur = n->nextSibling;
          break;
        }
        n = n->parent;
      }
    }
  }
  CKXTreeNode *after = AfterSubtree(node);
  prev->nextShown = after;
  if (after) after->prevShown = prev;
  return linked;
}

void CKXTreeCtrl::AfterExpand(CKXTreeNode *node, UINT action, bool notify) {
  bool shown = IsShown(node);
  if (shown && (action == TVE_COLLAPSE || action == TVE_EXPAND)) {
    // The old rows are taken off the count for expansion too. Expanding an item that is already
    // open therefore removes and adds the same number, and shown_ comes out unchanged.
    const int below = ShownBelow(node);
    shown_ -= below;
    ShiftTopIndex(node, false, -below);
  }
  if (action == TVE_COLLAPSE) {
    // The rows going out of view are counted while their links still hold.
    const int widest = shown && !locked_ ? WidestRowsIn(node->nextShown, AfterSubtree(node)) : 0;
    if (shown) RelinkCollapsed(node);
    // A top item inside the collapsed subtree gives way to the item.
    if (top_ && !IsShown(top_)) top_ = node;
    // A selected direct child hands the selection to the collapsed item. This goes through
    // SelectItem, so the usual notifications are sent.
    if (selected_ && selected_->parent == node) SelectItem(node);
    NarrowBy(widest);
  } else if (action == TVE_EXPAND) {
    if (shown) {
      const int linked = RelinkExpanded(node);
      shown_ += linked;
      ShiftTopIndex(node, false, linked);
    }
    if (!locked_ && shown) {
      if (RowExtent(node) > contentWidth_) WidenRow(node);
      WidenRows(node->nextShown, AfterSubtree(node));
    }
  }
  if (notify && (mask_ & KXTVN_MASK_ITEMEXPANDED)) NotifyTree(TVN_ITEMEXPANDED, action, node, node);
  Refresh();
}

BOOL CKXTreeCtrl::Expand(HTREEITEM item, UINT action) {
  CKXTreeNode *node = Valid(item);
  if (!node || !node->firstChild) return 0;
  if ((mask_ & KXTVN_MASK_ITEMEXPANDING) && NotifyTree(TVN_ITEMEXPANDING, action, node, node) == 1) return 0;
  // The bit has to change before AfterExpand runs: on a collapse, its test whether the top item is
  // still shown depends on it.
  if (action == TVE_COLLAPSE) node->state &= ~TVIS_EXPANDED;
  if (action == TVE_EXPAND) node->state |= TVIS_EXPANDED;
  AfterExpand(node, action, true);
  return 1;
}

BOOL CKXTreeCtrl::ExpandSubtree(HTREEITEM item, UINT action) {
  CKXTreeNode *node = Valid(item);
  if (!node || !node->firstChild) return 0;
  if (action == TVE_EXPAND) {
    ExpandAllBelow(node);
    return 1;
  }
  // Pre-order walk of the subtree without recursion.
  for (CKXTreeNode *cur = node; cur;) {
    if (action == TVE_COLLAPSE) cur->state &= ~TVIS_EXPANDED;
    if (cur->firstChild) {
      cur = cur->firstChild;
      continue;
    }
    while (cur != node && !cur->nextSibling) cur = cur->parent;
    cur = cur == node ? nullptr : cur->nextSibling;
  }
  // The item notifications for expansion are left out for a whole subtree. Clearing the bits first
  // does no harm to the row count, which AfterExpand takes from links and levels.
  AfterExpand(node, action, false);
  return 1;
}

void CKXTreeCtrl::ExpandAllBelow(CKXTreeNode *node) {
  // With everything expanded, pre-order is display order: one walk marks
  // the items, links them for display and measures them.
  const bool shown = IsShown(node);
  if (shown) {
    const int below = ShownBelow(node);
    shown_ -= below;
    ShiftTopIndex(node, false, -below);
  }
  const bool measure = shown && !locked_;
  // The rows shown below it so far are linked again in the walk: they
  // count against the widest rows first and are counted again as linked.
  const int gone = measure ? WidestRowsIn(node->nextShown, AfterSubtree(node)) : 0;
  widestRows_ -= gone;
  if (measure && RowExtent(node) > contentWidth_) WidenRow(node);
  int linked = 0;
  CKXTreeNode *prev = node;
  for (CKXTreeNode *cur = node; cur;) {
    // Leaves get the bit as well, so a child inserted under one later is shown at once.
    cur->state |= TVIS_EXPANDED;
    if (cur != node && shown) {
      prev->nextShown = cur;
      cur->prevShown = prev;
      prev = cur;
      ++linked;
      if (measure) WidenRow(cur);
    }
    if (cur->firstChild) {
      cur = cur->firstChild;
      continue;
    }
    while (cur != node && !cur->nextSibling) cur = cur->parent;
    cur = cur == node ? nullptr : cur->nextSibling;
  }
  if (shown) {
    CKXTreeNode *after = AfterSubtree(node);
    prev->nextShown = after;
    if (after) after->prevShown = prev;
    shown_ += linked;
    ShiftTopIndex(node, false, linked);
  }
  if (gone > 0 && widestRows_ <= 0) Remeasure();
  Refresh();
}

void CKXTreeCtrl::DestroyNode(CKXTreeNode *node, bool *wasSelected, bool *wasTop) {
  // The notification goes out while the node is still in live_, so the handler can query the item
  // and the record carries its data.
  if (mask_ & KXTVN_MASK_DELETEITEM) NotifyTree(TVN_DELETEITEM, 0, node, node);
  if (node == selected_) *wasSelected = true;
  if (node == top_) *wasTop = true;
  // Pointers kept to this node are cleared before it is freed. For selection and top item the
  // caller is told through the flags, as it picks replacements once the whole subtree is gone.
  if (node == editItem_) editItem_ = nullptr;
  if (node == dragItem_) dragItem_ = nullptr;
  live_.erase(node);
  delete node;
  --count_;
}

void CKXTreeCtrl::DeleteChildren(CKXTreeNode *node, bool *wasSelected, bool *wasTop) {
  // Post-order without recursion: descend to a leaf, destroy it, go on.
  CKXTreeNode *cur = node->firstChild;
  while (cur) {
    if (cur->firstChild) {
      cur = cur->firstChild;
      continue;
    }
    // Both neighbours are read before the node is freed. If A holds B and E, and B holds C and D,
    // the order is C, D, B, E: once its children are gone, B looks like a leaf and is destroyed in
    // its turn.
    CKXTreeNode *next = cur->nextSibling;
    CKXTreeNode *up = cur->parent;
    DestroyNode(cur, wasSelected, wasTop);
    up->firstChild = next;
    if (next) next->prevSibling = nullptr;
    if (next) {
      cur = next;
    } else {
      up->firstChild = up->lastChild = nullptr;
      cur = up == node ? nullptr : up;
    }
  }
  node->firstChild = node->lastChild = nullptr;
}

BOOL CKXTreeCtrl::DeleteItem(HTREEITEM item) {
  CKXTreeNode *node = Valid(item);
  if (!node) return 0;
  // Next sibling, previous sibling, then parent. None of them lies in the subtree being deleted,
  // so the successor outlives it.
  CKXTreeNode *successor = node->nextSibling   ? node->nextSibling
                           : node->prevSibling ? node->prevSibling
                                               : node->parent;
  bool track = !locked_ && !bulkDelete_;
  bool wasSelected = false, wasTop = false;
  bool shown = IsShown(node);
  // Its shown rows as wide as the content, counted while their links hold.
  const int widest = track && shown ? WidestRowsIn(node, AfterSubtree(node)) : 0;
  // Unlink from display order while the subtree's links are still valid.
  if (shown) {
    const int gone = 1 + ShownBelow(node);
    shown_ -= gone;
    // Must run before the node leaves the sibling chain, because ShownBefore finds its place
    // there.
    ShiftTopIndex(node, true, -gone);
    CKXTreeNode *pred = node->prevSibling ? LastShownOf(node->prevSibling) : node->parent;
    CKXTreeNode *after = AfterSubtree(node);
    if (pred) pred->nextShown = after;
    if (after) after->prevShown = pred;
  }
  DeleteChildren(node, &wasSelected, &wasTop);
  if (node->prevSibling) node->prevSibling->nextSibling = node->nextSibling;
  if (node->nextSibling) node->nextSibling->prevSibling = node->prevSibling;
  if (node->parent) {
    if (node->parent->firstChild == node) node->parent->firstChild = node->nextSibling;
    if (node->parent->lastChild == node) node->parent->lastChild = node->prevSibling;
  } else {
    if (root_ == node) root_ = node->nextSibling;
    if (rootLast_ == node) rootLast_ = node->prevSibling;
  }
  DestroyNode(node, &wasSelected, &wasTop);
  if (wasSelected) {
    selected_ = nullptr;
    // The successor is set directly, without SelectItem, so no selection notification is sent.
    if (successor) {
      successor->state |= TVIS_SELECTED;
      selected_ = successor;
    }
  }
  if (wasTop) top_ = selected_ ? selected_ : root_;
  if (selected_ && !IsShown(selected_) && wasTop) top_ = root_;
  if (track) {
    NarrowBy(widest);
    Refresh();
  }
  return 1;
}

BOOL CKXTreeCtrl::DeleteAllItems() {
  bulkDelete_ = true;
  // With nothing selected, DeleteItem does not choose a successor for one item after another.
  // bulkDelete_ likewise holds back the measuring and repainting until the end.
  selected_ = nullptr;
  while (root_) DeleteItem(root_);
  bulkDelete_ = false;
  shown_ = 0;
  ForgetTopIndex();
  top_ = nullptr;
  selected_ = nullptr;
  contentWidth_ = 0;
  widestRows_ = 0;
  if (!locked_) Refresh();
  return 1;
}

BOOL CKXTreeCtrl::SetFirstVisibleItem(HTREEITEM item, BOOL select) {
  CKXTreeNode *node = Valid(item);
  if (!node || !IsShown(node)) return 0;
  // The cached index needs no reset here: topIndexOf_ still names the former top item, so
  // GetTopIndex counts again if the top has changed.
  top_ = node;
  if (select) SelectItem(node);
  return 1;
}

BOOL CKXTreeCtrl::SetTopIndex(int index) {
  // Walk from the top item when its index is known, else from the root.
  CKXTreeNode *node = root_;
  int at = 0;
  // From a top item at 50, index 53 takes 3 steps instead of 53. Index 0 starts at the root and
  // takes none. An index beyond the last row ends with a null node and leaves top_ where it was.
  if (top_ && index > 0) {
    at = GetTopIndex();
    node = top_;
  }
  index = std::max(index, 0);
  while (node && at < index) {
    node = node->nextShown;
    ++at;
  }
  while (node && at > index) {
    node = node->prevShown;
    --at;
  }
  if (node) {
    top_ = node;
    topIndex_ = index;
    topIndexOf_ = node;
  }
  if (mask_ & KXTVN_MASK_TOPINDEX) NotifyTree(KXTVN_TOPINDEX, static_cast<UINT>(index), nullptr, top_);
  return 1;
}

int CKXTreeCtrl::GetShownCount() const {
  return shown_;
}

int CKXTreeCtrl::GetTopIndex() const {
  if (topIndexOf_ == top_ && top_) return topIndex_;
  int n = 0;
  for (CKXTreeNode *node = top_; node && node != root_; node = node->prevShown) ++n;
  topIndex_ = n;
  topIndexOf_ = top_;
  return n;
}

BOOL CKXTreeCtrl::EnsureVisible(HTREEITEM item) {
  CKXTreeNode *node = Valid(item);
  if (!node) return 0;
  // Works from the nearest ancestor outwards. Expanding one that is itself hidden just sets its
  // bit; the rows are linked when the outermost collapsed ancestor opens.
  for (CKXTreeNode *p = node->parent; p; p = p->parent)
    if (!p->Expanded()) Expand(p, TVE_EXPAND);
  if (!IsShown(node)) return 0;  // an ancestor's expansion was vetoed
  CKXTreeNode *oldTop = top_;
  if (!top_) return 1;
  // Look for the item both ways from the top item at once, so that the
  // steps taken are those to the item: an item just above the top (the Up
  // key on the top row) is not first looked for down to the last row.
  int d = 0;
  bool below = false, above = false;
  for (CKXTreeNode *fwd = top_, *back = top_; fwd || back; ++d) {
    if (fwd == node) {
      below = true;
      break;
    }
    if (back == node) {
      above = true;
      break;
    }
    if (fwd) fwd = fwd->nextShown;
    if (back) back = back->prevShown;
  }
  if (below) {
    int r = GetVisibleRowCount();
    if (d <= r - 1) return 1;
    // Scrolls down just far enough to make the item the last full row. At distance 12 with 10 rows
    // the top moves 3 steps, which leaves the item at distance 9.
    for (int i = 0; i < d - r + 1 && top_->nextShown; ++i) top_ = top_->nextShown;
  } else {
    top_ = above ? node : root_;
  }
  if (top_ != oldTop && (mask_ & KXTVN_MASK_ENSUREVISIBLE)) NotifyTree(KXTVN_ENSUREVISIBLE, 0, nullptr, top_);
  return 1;
}

}  // namespace kx::ui
