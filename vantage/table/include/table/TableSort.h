// The sort order of the table window's rows (column arrangement): by the
// instance captions or by the cells' received values, with the other
// columns breaking ties. Rows without a value in the sort column, and
// values of another syntax, come after the others in either direction, so
// that the order is always a strict weak order.
#pragma once

#include "table/TableModel.h"

// Orders two values of the sorting table; 0 for equal. Values of different
// syntaxes order by syntax number.
int CompareCellValues(const smiVALUE &a, const smiVALUE &b);
// Dotted instance texts as OIDs.
int CompareInstanceTexts(const std::string &a, const std::string &b);
// Sorts the grid's rows by column k (0: captions; as text when
// instanceAsText, else as OIDs).
void SortTableGrid(TTableGrid &grid, int k, bool ascending, bool instanceAsText);
