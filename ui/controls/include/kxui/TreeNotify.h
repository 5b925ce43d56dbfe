// The notification records the tree control sends its parent: a selection,
// expansion or drag; a label edit; the colours of a row or cell.
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

#include "kxdocview/Notify.h"
#include "kxui/Export.h"
#include "kxui/TreeNode.h"
#include "platform/types.h"

namespace kx::ui {

// The tree-view notification record: action, old and new item, drag point.
struct KXUI_API NMTREEVIEW : kx::docview::NotifyHeader {
  UINT action = 0;
  HTREEITEM itemOld = nullptr;
  HTREEITEM itemNew = nullptr;
  UINT stateNew = 0;
  LPARAM paramNew = 0;
  QPoint ptDrag;
};

// The label-edit record.
struct KXUI_API NMTVDISPINFO : kx::docview::NotifyHeader {
  HTREEITEM hItem = nullptr;
  UINT state = 0;
  LPARAM lParam = 0;
  QString text;
  bool hasText = false;
  int iImage = 0;  // the column
};

// Colours of one row or cell, which the parent may change; also the
// record of KXTVN_COLUMNWIDTH (column, old and new width).
struct KXUI_API NMKXTREEITEM : kx::docview::NotifyHeader {
  HTREEITEM hItem = nullptr;
  BOOL selected = FALSE;
  int column = 0;
  QColor text, background, selectedText, selectedBackground;
  int oldWidth = 0;
  int newWidth = 0;
};

}  // namespace kx::ui
