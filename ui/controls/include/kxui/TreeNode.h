// The items of the tree control: the node a handle names, the cells of its
// further columns, and the reserved handles that name positions.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <map>
#include <memory>

#include "kxui/Export.h"
#include "kxui/TreeCtrlConstants.h"
#include "platform/types.h"

namespace kx::ui {

class CKXTreeNode;
using HTREEITEM = CKXTreeNode *;

// The reserved handles that name positions.
inline HTREEITEM TviRoot() {
  return reinterpret_cast<HTREEITEM>(-static_cast<INT_PTR>(0x10000));
}
inline HTREEITEM TviFirst() {
  return reinterpret_cast<HTREEITEM>(-static_cast<INT_PTR>(0xFFFF));
}
inline HTREEITEM TviLast() {
  return reinterpret_cast<HTREEITEM>(-static_cast<INT_PTR>(0xFFFE));
}

// One non-empty cell of a further column.
class KXUI_API CKXSubTreeNode {
 public:
  QString text;
  QRect rect;
  QSize extent;
};

// One item. Nodes belong to their control; callers hold handles only.
class KXUI_API CKXTreeNode {
 public:
  static constexpr DWORD kSignature = 0x53083;
  CKXTreeNode();
  virtual ~CKXTreeNode();
  CKXTreeNode(const CKXTreeNode &) = delete;
  CKXTreeNode &operator=(const CKXTreeNode &) = delete;

  DWORD signature = kSignature;
  CKXTreeNode *parent = nullptr;
  CKXTreeNode *firstChild = nullptr;
  CKXTreeNode *nextSibling = nullptr;
  CKXTreeNode *prevSibling = nullptr;
  CKXTreeNode *lastChild = nullptr;
  CKXTreeNode *nextShown = nullptr;
  CKXTreeNode *prevShown = nullptr;
  DWORD level = 0;
  DWORD_PTR data = 0;
  QString text;
  std::map<WORD, std::unique_ptr<CKXSubTreeNode>> cells;
  int image = 0;
  int selectedImage = 0;
  DWORD mark = 0;
  DWORD state = 0;
  QRect rowRect;
  QRect labelRect;
  QSize textExtent;

  bool Expanded() const { return (state & TVIS_EXPANDED) != 0; }
  bool Placeholder() const { return (mark & 1) != 0; }
};

}  // namespace kx::ui
