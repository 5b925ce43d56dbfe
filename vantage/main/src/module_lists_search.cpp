// The live search over the module lists.
#include <QLabel>

#include "main/MibModulesSearch.h"

namespace {

// A bit past the end of the set reads as off. So does a negative one, since the cast turns it into
// a huge number.
bool Bit(const TBits &bits, int bit) {
  return static_cast<size_t>(bit) < bits.size() && bits[bit];
}

// The two option bits apply alike to every column of every list, so each search below hands on the
// whole bit set.
bool Match(const QString &pattern, const std::string &text, const TBits &bits) {
  return TLiveSearch::CompareString(pattern, QString::fromStdString(text), Bit(bits, msbMatchCase),
                                    Bit(bits, msbWholeWord));
}

}  // namespace

// Fills the filter menu. Entries with bit -1 are the headings of the groups below them and stand
// for no search bit. At first only the two name columns are switched on, so a new search looks at
// module names and leaves the groups out.
void AddMibModulesFilterItems(TLiveSearch &search) {
  struct Row {
    const char *caption, *value;
    int bit;
    bool on;
  } rows[] = {
      {"Search Columns: Loaded MIB Modules", "", -1, true},
      {"Module identity", "LiveSearch_01_LMM_ModuleIdentity", msbLoadedName, true},
      {"Root OID", "LiveSearch_02_LMM_RootOid", msbLoadedRootOid, false},
      {"Nodes", "LiveSearch_03_LMM_Nodes", msbLoadedNodes, false},
      {"Size", "LiveSearch_04_LMM_Size", msbLoadedSize, false},
      {"Path", "LiveSearch_05_LMM_Path", msbLoadedPath, false},
      {"Search Columns: MIB Modules", "", -1, true},
      {"Module identity", "LiveSearch_06_MM_ModuleIdentity", msbRegisteredName, true},
      {"Search Columns: MIB Groups", "", -1, true},
      {"Group", "LiveSearch_07_MG_GroupName", msbGroupName, false},
      {"Members", "LiveSearch_08_MG_GroupMembers", msbGroupMembers, false},
      {"Lists Appearance", "", -1, true},
      {"Show All Items If No Search Columns Are Enabled", "LiveSearch_09_OPT_DisabledSearchShowAll",
       msbShowAll, false},
      {"Search Options", "", -1, true},
      {"Match Case", "LiveSearch_10_OPT_CaseSensitive", msbMatchCase, false},
      {"Match Whole Word Only", "LiveSearch_11_OPT_WholeWordOnly", msbWholeWord, false},
  };
  for (const Row &r : rows)
    (void)search.AddFilterItem(QString::fromUtf8(r.caption), QString::fromUtf8(r.value), r.bit, r.on);
}

// Relies on the bits of the loaded list's columns being numbered in one run from name to path. A
// new column's bit has to lie inside that run to count here.
bool IsSearchEnabledForLoadedMibModules(const TBits &bits) {
  for (int bit = msbLoadedName; bit <= msbLoadedPath; ++bit)
    if (Bit(bits, bit)) return true;
  return false;
}
bool IsSearchEnabledForRegisteredMibModules(const TBits &bits) {
  return Bit(bits, msbRegisteredName);
}
bool IsSearchEnabledForRegisteredMibGroups(const TBits &bits) {
  return Bit(bits, msbGroupName) || Bit(bits, msbGroupMembers);
}
bool IsSearchOptionShowAllItemsForDisabledSearches(const TBits &bits) {
  return Bit(bits, msbShowAll);
}

// The result holds positions in the list, in rising order, not names. It is therefore valid only
// for the list as it was during the search; Index guards against later changes.
TSearchList SearchRegisteredModules(const QString &pattern, const TBits &bits,
                                    const std::vector<std::string> &registered) {
  TSearchList found;
  if (!IsSearchEnabledForRegisteredMibModules(bits)) return found;
  for (size_t i = 0; i < registered.size(); ++i)
    if (Match(pattern, registered[i], bits)) found.push_back(static_cast<intptr_t>(i));
  return found;
}

// Matches a module when any of its enabled columns matches. Without the info function, or when it
// has nothing for a module, only the name can match.
TSearchList SearchLoadedModules(const QString &pattern, const TBits &bits,
                                const std::vector<std::string> &loaded,
                                const std::function<const TModuleInfoTexts *(const std::string &)> &info) {
  TSearchList found;
  if (!IsSearchEnabledForLoadedMibModules(bits)) return found;
  for (size_t i = 0; i < loaded.size(); ++i) {
    // Initialize passes InfoTexts here, so the search sees the compared form of the texts: a size
    // reads "2048", without the " B" the column shows.
    const TModuleInfoTexts *t = info ? info(loaded[i]) : nullptr;
    bool hit = Bit(bits, msbLoadedName) && Match(pattern, loaded[i], bits);
    if (t) {
      // A module without a root OID never matches on it.
      hit = hit || (Bit(bits, msbLoadedRootOid) && !t->rootOid.empty() && Match(pattern, t->rootOid, bits));
      hit = hit || (Bit(bits, msbLoadedNodes) && Match(pattern, t->nodes, bits));
      hit = hit || (Bit(bits, msbLoadedSize) && Match(pattern, t->size, bits));
      hit = hit || (Bit(bits, msbLoadedPath) && Match(pattern, t->path, bits));
    }
    if (hit) found.push_back(static_cast<intptr_t>(i));
  }
  return found;
}

TSearchList SearchGroups(const QString &pattern, const TBits &bits, const std::vector<TMibGroup> &groups) {
  TSearchList found;
  if (!IsSearchEnabledForRegisteredMibGroups(bits)) return found;
  for (size_t i = 0; i < groups.size(); ++i)
    if ((Bit(bits, msbGroupName) && Match(pattern, groups[i].name, bits)) ||
        (Bit(bits, msbGroupMembers) && Match(pattern, groups[i].MembersText(), bits)))
      found.push_back(static_cast<intptr_t>(i));
  return found;
}

// Decides between the number of hits and the whole list. Take 40 entries, 3 hits and an active
// search: a searched list shows 3 rows. A list with none of its columns enabled shows all 40 with
// the show-all option; without it, it shows its result count, which is 0 because its search
// returned nothing.
int FilteredRowCount(bool searchActive, bool listSearched, bool showAll, size_t results, size_t entries) {
  if (searchActive && (listSearched || !showAll)) return static_cast<int>(results);
  return static_cast<int>(entries);
}

// A list with no enabled column says that its search is disabled, so that it is not mistaken for
// one that was searched and had 0 hits.
QString MibSearchBalloon(const TBits &bits, size_t loaded, size_t registered, size_t groups) {
  auto count = [](bool searched, size_t n) {
    return searched ? QString::number(n) : QStringLiteral("Search is disabled");
  };
  return QStringLiteral("Search Results|Loaded MIB Modules: ") +
         count(IsSearchEnabledForLoadedMibModules(bits), loaded) + QStringLiteral("\r\nMIB Modules: ") +
         count(IsSearchEnabledForRegisteredMibModules(bits), registered) +
         QStringLiteral("\r\nMIB Groups: ") + count(IsSearchEnabledForRegisteredMibGroups(bits), groups) +
         QStringLiteral("\r\n|16");
}

// ---- binding -------------------------------------------------------------------

TMibModulesSearch::TMibModulesSearch(TLiveSearch &search, TMibModuleLists &lists,
                                     std::vector<TMibGroup> &groups)
    : search_(search), lists_(lists), groups_(groups) {}

// Ties the three searches to the lists: the first result list is the registered modules, the
// second the loaded modules, the third the groups. The handlers hold this object's pointer and
// read the lists at the time they run, so the object has to live as long as the search may call
// them.
void TMibModulesSearch::Initialize() {
  search_.sSearchedItemName = QStringLiteral("Module");
  search_.sSearchedItemNamePlural = QStringLiteral("Modules");
  AddMibModulesFilterItems(search_);
  search_.OnLiveSearch1 = [this](TLiveSearch *, const QString &p, const TBits &b, TSearchList &l) {
    l = SearchRegisteredModules(p, b, lists_.Registered());
  };
  search_.OnLiveSearch2 = [this](TLiveSearch *, const QString &p, const TBits &b, TSearchList &l) {
    l = SearchLoadedModules(p, b, lists_.Loaded(),
                            [this](const std::string &m) { return lists_.InfoTexts(m); });
  };
  search_.OnLiveSearch3 = [this](TLiveSearch *, const QString &p, const TBits &b, TSearchList &l) {
    l = SearchGroups(p, b, groups_);
  };
  search_.OnActivateSearch = [this](TLiveSearch *) {
    // The lists go empty at once; their rows return when the search finishes and the counts are
    // taken again.
    loadedRows_ = registeredRows_ = groupRows_ = 0;
    if (repaintLists) repaintLists();
  };
  search_.OnResetSearch = [this](TLiveSearch *) { UpdateMibModules(false); };
  search_.OnFinishSearch = [this](TLiveSearch *) {
    // Passes false because a restart from here would make each finished search start the next one.
    UpdateMibModules(false);
    // Set after UpdateMibModules, which clears the flag of a list that is not filtered. The
    // indexes follow the order loaded, registered, groups, while the result lists are numbered
    // with the registered modules first, hence the crossed 2 and 1.
    striped_[0] = search_.SearchList2().empty();
    striped_[1] = search_.SearchList1().empty();
    striped_[2] = search_.SearchList3().empty();
    // UpdateMibModules has repainted already, but before the flags above were set.
    if (repaintLists) repaintLists();
  };
  search_.OnVerifySearchOptions = [this](TLiveSearch *) {
    const TBits &b = search_.SearchFilter();
    if (!IsSearchEnabledForLoadedMibModules(b) && !IsSearchEnabledForRegisteredMibModules(b) &&
        !IsSearchEnabledForRegisteredMibGroups(b))
      (void)search_.UpdateSearchStatus(-3, QStringLiteral("Search is disabled"));
  };
  search_.OnUpdateSearchStatus = [this](TLiveSearch *, int results, const QString &, QString &balloon,
                                        const TSearchList &, const TSearchList &registered,
                                        const TSearchList &loaded, const TSearchList &groups,
                                        bool &useDefault) {
    // A negative number is a state, such as the -3 for a disabled search, and not a count of hits,
    // so the balloon text is left alone.
    if (results < 0) return;
    const TBits &b = search_.SearchFilter();
    if (results == 0 && !IsSearchEnabledForLoadedMibModules(b) &&
        !IsSearchEnabledForRegisteredMibModules(b) && !IsSearchEnabledForRegisteredMibGroups(b)) {
      useDefault = false;
      (void)search_.UpdateSearchStatus(-3, QStringLiteral("Search is disabled"));
    }
    balloon = MibSearchBalloon(b, loaded.size(), registered.size(), groups.size());
  };
}

// Recounts the rows of all three lists from the current filter and results. It has to run after
// the module lists change, or the views keep the old row numbers.
void TMibModulesSearch::UpdateMibModules(bool restart) {
  const TBits &b = search_.SearchFilter();
  const bool active = search_.IsSearchActive();
  const bool showAll = IsSearchOptionShowAllItemsForDisabledSearches(b);
  registeredRows_ = FilteredRowCount(active, IsSearchEnabledForRegisteredMibModules(b), showAll,
                                     search_.SearchList1().size(), lists_.Registered().size());
  if (!(active && (IsSearchEnabledForRegisteredMibModules(b) || !showAll))) {
    // An unfiltered registered list may show its placeholder, which RegisteredRowCount counts as a
    // row and the plain list size does not.
    registeredRows_ = lists_.RegisteredRowCount();
    striped_[1] = false;
  }
  loadedRows_ = FilteredRowCount(active, IsSearchEnabledForLoadedMibModules(b), showAll,
                                 search_.SearchList2().size(), lists_.Loaded().size());
  if (!(active && (IsSearchEnabledForLoadedMibModules(b) || !showAll))) striped_[0] = false;
  groupRows_ = FilteredRowCount(active, IsSearchEnabledForRegisteredMibGroups(b), showAll,
                                search_.SearchList3().size(), groups_.size());
  if (!(active && (IsSearchEnabledForRegisteredMibGroups(b) || !showAll))) striped_[2] = false;
  if (repaintLists) repaintLists();
  // The results point into the lists by position, so after a change of the lists an active search
  // has to run again to be right.
  if (restart && active) (void)search_.RestartSearchNoDelay();
}

// Turns a row of the view into a position in the list, or -1. It must choose between filtered and
// unfiltered by the same rule as FilteredRowCount, or rows and entries drift apart. With results 4
// and 9, row 1 gives 9; once the list has shrunk to 8 entries, the same row gives -1.
int TMibModulesSearch::Index(int row, bool searched, const TSearchList &results, size_t entries) const {
  const bool filtered = search_.IsSearchActive() &&
                        (searched || !IsSearchOptionShowAllItemsForDisabledSearches(search_.SearchFilter()));
  // Results of a search over an earlier state of the list may point past
  // its end until the search has run again: they show no entry.
  if (filtered)
    return row >= 0 && static_cast<size_t>(row) < results.size() && results[row] >= 0 &&
                   static_cast<size_t>(results[row]) < entries
               ? static_cast<int>(results[row])
               : -1;
  // Unfiltered, a row is its own position. In an empty list even row 0 gives -1, so a placeholder
  // row leads to no entry.
  return row >= 0 && static_cast<size_t>(row) < entries ? row : -1;
}

// The three functions from here on must pair each list with the result list Initialize fills for
// it; here that is the second one.
int TMibModulesSearch::LoadedIndex(int row) const {
  return Index(row, IsSearchEnabledForLoadedMibModules(search_.SearchFilter()), search_.SearchList2(),
               lists_.Loaded().size());
}
int TMibModulesSearch::RegisteredIndex(int row) const {
  return Index(row, IsSearchEnabledForRegisteredMibModules(search_.SearchFilter()), search_.SearchList1(),
               lists_.Registered().size());
}
int TMibModulesSearch::GroupIndex(int row) const {
  return Index(row, IsSearchEnabledForRegisteredMibGroups(search_.SearchFilter()), search_.SearchList3(),
               groups_.size());
}
