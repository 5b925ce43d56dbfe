// The red-black tree over untyped items.
#include "common/RBTree.h"

#include <functional>

namespace {

void FreeSubtree(TRBTreeBase::TRBNode *node) {
  while (node) {
    FreeSubtree(node->left);
    TRBTreeBase::TRBNode *right = node->right;
    delete node;
    node = right;
  }
}

bool IsBlack(const TRBTreeBase::TRBNode *node) {
  return node == nullptr || node->NodeColor == rbBlackNode;
}

TRBTreeBase::TRBNode *LeftmostBelow(TRBTreeBase::TRBNode *node) {
  while (node && node->left) node = node->left;
  return node;
}

TRBTreeBase::TRBNode *RightmostBelow(TRBTreeBase::TRBNode *node) {
  while (node && node->right) node = node->right;
  return node;
}

}  // namespace

TRBTreeBase::TRBTreeBase(TCompareItems compare) : FComparer(std::move(compare)) {}

TRBTreeBase::~TRBTreeBase() {
  // The typed trees clear (with notifications) in their own destructors;
  // whatever is left is freed quietly.
  FreeSubtree(root);
}

int TRBTreeBase::CompareByReference(const void *left, const void *right) {
  std::less<const void *> less;
  return less(left, right) ? -1 : less(right, left) ? 1 : 0;
}

TRBTreeBase::TRBNode *TRBTreeBase::FindItem(const void *key) const {
  TRBNode *node = root;
  while (node) {
    const int c = FComparer(node->Value, key);
    if (c == 0) return node;
    node = c < 0 ? node->right : node->left;
  }
  return nullptr;
}

TRBTreeBase::TRBNode *TRBTreeBase::AddItem(void *key, bool &alreadyExisted) {
  TRBNode *parent = nullptr;
  int side = 0;
  for (TRBNode *node = root; node;) {
    side = FComparer(key, node->Value);
    if (side == 0) {
      alreadyExisted = true;
      return node;
    }
    parent = node;
    node = side < 0 ? node->left : node->right;
  }
  auto *z = new TRBNode;
  z->Value = key;
  z->parent = parent;
  if (!parent)
    root = z;
  else if (side < 0)
    parent->left = z;
  else
    parent->right = z;
  if (!leftmost || FComparer(key, leftmost->Value) < 0) leftmost = z;
  if (!rightmost || FComparer(rightmost->Value, key) < 0) rightmost = z;
  InsertFixup(z);
  alreadyExisted = false;
  ++FCount;
  NotifyItem(key, cnAdded);
  return z;
}

void TRBTreeBase::RotateLeft(TRBNode *x) {
  TRBNode *y = x->right;
  x->right = y->left;
  if (y->left) y->left->parent = x;
  y->parent = x->parent;
  if (!x->parent)
    root = y;
  else if (x == x->parent->left)
    x->parent->left = y;
  else
    x->parent->right = y;
  y->left = x;
  x->parent = y;
}

void TRBTreeBase::RotateRight(TRBNode *x) {
  TRBNode *y = x->left;
  x->left = y->right;
  if (y->right) y->right->parent = x;
  y->parent = x->parent;
  if (!x->parent)
    root = y;
  else if (x == x->parent->right)
    x->parent->right = y;
  else
    x->parent->left = y;
  y->right = x;
  x->parent = y;
}

void TRBTreeBase::InsertFixup(TRBNode *z) {
  while (z->parent && z->parent->NodeColor == rbRedNode) {
    TRBNode *grand = z->parent->parent;
    const bool parentIsLeft = z->parent == grand->left;
    TRBNode *uncle = parentIsLeft ? grand->right : grand->left;
    if (!IsBlack(uncle)) {
      z->parent->NodeColor = rbBlackNode;
      uncle->NodeColor = rbBlackNode;
      grand->NodeColor = rbRedNode;
      z = grand;
      continue;
    }
    if (parentIsLeft) {
      if (z == z->parent->right) {
        z = z->parent;
        RotateLeft(z);
      }
      z->parent->NodeColor = rbBlackNode;
      grand->NodeColor = rbRedNode;
      RotateRight(grand);
    } else {
      if (z == z->parent->left) {
        z = z->parent;
        RotateRight(z);
      }
      z->parent->NodeColor = rbBlackNode;
      grand->NodeColor = rbRedNode;
      RotateLeft(grand);
    }
  }
  root->NodeColor = rbBlackNode;
}

// Takes z out of the tree by relinking (y, z's successor, takes z's place
// when z has two children), keeping every other node's item where it is.
void TRBTreeBase::Unlink(TRBNode *z) {
  if (z == leftmost) leftmost = Next(z);
  if (z == rightmost) rightmost = Prior(z);
  TRBNode *y = z;
  TRBNode *x = nullptr;
  TRBNode *xParent = nullptr;
  TRBNodeColor removedColor = y->NodeColor;
  auto replace = [this](TRBNode *old, TRBNode *with) {
    if (!old->parent)
      root = with;
    else if (old == old->parent->left)
      old->parent->left = with;
    else
      old->parent->right = with;
    if (with) with->parent = old->parent;
  };
  if (!z->left || !z->right) {
    x = z->left ? z->left : z->right;
    xParent = z->parent;
    replace(z, x);
  } else {
    y = LeftmostBelow(z->right);
    removedColor = y->NodeColor;
    x = y->right;
    if (y->parent == z) {
      xParent = y;
    } else {
      xParent = y->parent;
      replace(y, x);
      y->right = z->right;
      y->right->parent = y;
    }
    replace(z, y);
    y->left = z->left;
    y->left->parent = y;
    y->NodeColor = z->NodeColor;
  }
  if (removedColor == rbBlackNode) RemoveFixup(x, xParent);
  --FCount;
}

void TRBTreeBase::RemoveFixup(TRBNode *x, TRBNode *xParent) {
  while (x != root && IsBlack(x)) {
    if (x == xParent->left) {
      TRBNode *w = xParent->right;
      if (!IsBlack(w)) {
        w->NodeColor = rbBlackNode;
        xParent->NodeColor = rbRedNode;
        RotateLeft(xParent);
        w = xParent->right;
      }
      if (IsBlack(w->left) && IsBlack(w->right)) {
        w->NodeColor = rbRedNode;
        x = xParent;
        xParent = x->parent;
      } else {
        if (IsBlack(w->right)) {
          w->left->NodeColor = rbBlackNode;
          w->NodeColor = rbRedNode;
          RotateRight(w);
          w = xParent->right;
        }
        w->NodeColor = xParent->NodeColor;
        xParent->NodeColor = rbBlackNode;
        if (w->right) w->right->NodeColor = rbBlackNode;
        RotateLeft(xParent);
        x = root;
        xParent = nullptr;
      }
    } else {
      TRBNode *w = xParent->left;
      if (!IsBlack(w)) {
        w->NodeColor = rbBlackNode;
        xParent->NodeColor = rbRedNode;
        RotateRight(xParent);
        w = xParent->left;
      }
      if (IsBlack(w->right) && IsBlack(w->left)) {
        w->NodeColor = rbRedNode;
        x = xParent;
        xParent = x->parent;
      } else {
        if (IsBlack(w->left)) {
          w->right->NodeColor = rbBlackNode;
          w->NodeColor = rbRedNode;
          RotateLeft(w);
          w = xParent->left;
        }
        w->NodeColor = xParent->NodeColor;
        xParent->NodeColor = rbBlackNode;
        if (w->left) w->left->NodeColor = rbBlackNode;
        RotateRight(xParent);
        x = root;
        xParent = nullptr;
      }
    }
  }
  if (x) x->NodeColor = rbBlackNode;
}

void TRBTreeBase::Delete(TRBNode *node) {
  if (!node) return;
  Unlink(node);
  void *item = node->Value;
  delete node;
  NotifyItem(item, cnRemoved);
}

void *TRBTreeBase::ExtractNode(TRBNode *node) {
  if (!node) return nullptr;
  Unlink(node);
  void *item = node->Value;
  delete node;
  NotifyItem(item, cnExtracted);
  return item;
}

void TRBTreeBase::Clear() {
  // Post-order without recursion: a parent goes after both its subtrees.
  TRBNode *node = root;
  root = leftmost = rightmost = nullptr;
  while (node) {
    if (node->left) {
      node = node->left;
    } else if (node->right) {
      node = node->right;
    } else {
      TRBNode *parent = node->parent;
      if (parent) (parent->left == node ? parent->left : parent->right) = nullptr;
      void *item = node->Value;
      delete node;
      FCount = 0;
      NotifyItem(item, cnRemoved);
      node = parent;
    }
  }
}

TRBTreeBase::TRBNode *TRBTreeBase::Next(const TRBNode *node) const {
  if (!node || node == rightmost) return nullptr;
  if (node->right) return LeftmostBelow(node->right);
  const TRBNode *child = node;
  TRBNode *parent = node->parent;
  while (parent && child == parent->right) {
    child = parent;
    parent = parent->parent;
  }
  return parent;
}

TRBTreeBase::TRBNode *TRBTreeBase::Prior(const TRBNode *node) const {
  if (!node || node == leftmost) return nullptr;
  if (node->left) return RightmostBelow(node->left);
  const TRBNode *child = node;
  TRBNode *parent = node->parent;
  while (parent && child == parent->left) {
    child = parent;
    parent = parent->parent;
  }
  return parent;
}
