// The look of any tree by the preferred tree style: tree lines and hot
// tracking (the explorer theme has no counterpart here).
#pragma once

#include "common/StaticEnums.h"

class QTreeView;

// Classic: lines, no hot tracking; modern: hot tracking, no lines; modern
// with lines: lines, no hot tracking; any other value as classic.
void ApplyTreeLookStyle(QTreeView &tree, TVantageVistaTreeViewStyle style);
[[nodiscard]] bool TreeLinesShown(const QTreeView &tree);
[[nodiscard]] bool TreeHotTracking(const QTreeView &tree);
