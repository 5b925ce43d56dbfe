// How a window's list follows its live search.
#include "tablegui/LiveSearchView.h"

#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"

void BindLiveSearchToList(TLiveSearch &search, TKxListView &list, std::function<void()> clear,
                          std::function<void()> update, const QString &items) {
  search.OnActivateSearch = [&list, clear](TLiveSearch *) {
    clear();
    list.Model().SetRowCount(0);
  };
  search.OnResetSearch = [update](TLiveSearch *) { update(); };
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
