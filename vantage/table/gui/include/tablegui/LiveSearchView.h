// How a window's list follows its live search.
#pragma once

#include <QString>
#include <functional>

#include "kxqt/OwnerDataList.h"

class TKxListView;
class TLiveSearch;

// Starting a search empties the list (clear forgets the window's rows
// shown); resetting or finishing it shows the rows again (update); a
// finished search without hits stripes the empty list; a search with hits
// shows the balloon hint "Search Results|" + items + "|39". itemOfRow
// gives the window's item a row shows (-1 for none), read before update
// rebuilds the rows: the items selected when the search is reset (the box
// cleared, a hit chosen) stay selected among all rows.
void BindLiveSearchToList(TLiveSearch &search, TKxListView &list, std::function<void()> clear,
                          std::function<void()> update, std::function<int(int row)> itemOfRow,
                          const QString &items);

// The keys of the rows' items for kx::qt::ChosenKeys, from a window's item
// of a row (-1 for none).
[[nodiscard]] kx::qt::ChosenKeys<int>::KeyOfRow ItemKeys(std::function<int(int row)> itemOfRow);
