// How a window's list follows its live search.
#include "tablegui/LiveSearchView.h"

#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"

kx::qt::ChosenKeys<int>::KeyOfRow ItemKeys(std::function<int(int row)> itemOfRow) {
  return [itemOfRow = std::move(itemOfRow)](int row) -> std::optional<int> {
    const int item = itemOfRow(row);
    if (item < 0) return std::nullopt;
    return item;
  };
}

void BindLiveSearchToList(TLiveSearch &search, TKxListView &list, std::function<void()> clear,
                          std::function<void()> update, std::function<int(int row)> itemOfRow,
                          const QString &items) {
  search.OnActivateSearch = [&list, clear](TLiveSearch *) {
    clear();
    list.Model().SetRowCount(0);
  };
  // Showing all rows again resets the list, which drops the view's
  // selection: the items chosen are taken by the rows shown before and
  // selected again at their rows now, so that the row commands act on them.
  search.OnResetSearch = [&list, update, itemOfRow](TLiveSearch *) {
    const auto keyOfRow = ItemKeys(itemOfRow);
    const auto chosen = kx::qt::ChosenKeys<int>::Take(list, keyOfRow);
    update();
    (void)chosen.SelectAgain(list, keyOfRow);
  };
  search.OnFinishSearch = [&list, update](TLiveSearch *sender) {
    update();
    list.SetLiveSearchEmptyStripes(sender->SearchList().empty());
  };
  search.OnUpdateSearchStatus = [items](TLiveSearch *, int results, const QString &, QString &balloon,
                                        const TSearchList &, const TSearchList &, const TSearchList &,
                                        const TSearchList &, bool &) {
    if (results > 0) balloon = QStringLiteral("Search Results|") + items + QStringLiteral("|39");
  };
}
