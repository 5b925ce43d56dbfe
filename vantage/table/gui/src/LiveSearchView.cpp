// How a window's list follows its live search.
#include "tablegui/LiveSearchView.h"

#include <QItemSelectionModel>
#include <set>

#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"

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
    std::set<int> chosen;
    for (int row : list.SelectedRows())
      if (const int item = itemOfRow(row); item >= 0) chosen.insert(item);
    const int current = list.currentIndex().isValid() ? itemOfRow(list.currentIndex().row()) : -1;
    update();
    if (chosen.empty() && current < 0) return;
    QItemSelection selection;
    for (int row = 0; row < list.Model().RowCount(); ++row) {
      const int item = itemOfRow(row);
      if (item < 0) continue;
      const QModelIndex at = list.Model().index(row, 0);
      if (item == current) list.selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
      if (chosen.count(item)) selection.select(at, at);
    }
    if (!selection.isEmpty())
      list.selectionModel()->select(selection, QItemSelectionModel::Select | QItemSelectionModel::Rows);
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
