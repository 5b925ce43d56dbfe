// The live search over the main window's three module lists (loaded
// modules, registered modules, module groups): the option rows, how each
// list is searched, the row counts of the filtered lists and the status
// texts. TMibModulesSearch binds it to the window's live search component.
#pragma once

#include <QString>
#include <functional>
#include <vector>

#include "main/MibGroups.h"
#include "main/MibModuleLists.h"
#include "vantagecontrols/LiveSearch.h"

// Option bits.
enum TMibSearchBit : int {
  msbLoadedName = 0,
  msbLoadedRootOid = 1,
  msbLoadedNodes = 2,
  msbLoadedSize = 3,
  msbLoadedPath = 4,
  msbRegisteredName = 5,
  msbGroupName = 6,
  msbGroupMembers = 7,
  msbMatchCase = 8,
  msbWholeWord = 9,
  msbShowAll = 10,
};

// The registry section of the options.
inline constexpr char kMibSearchSection[] = "Preferences\\Vantage";

void AddMibModulesFilterItems(TLiveSearch &search);

[[nodiscard]] bool IsSearchEnabledForLoadedMibModules(const TBits &bits);
[[nodiscard]] bool IsSearchEnabledForRegisteredMibModules(const TBits &bits);
[[nodiscard]] bool IsSearchEnabledForRegisteredMibGroups(const TBits &bits);
[[nodiscard]] bool IsSearchOptionShowAllItemsForDisabledSearches(const TBits &bits);

// The searches: indexes of the matching entries in list order.
[[nodiscard]] TSearchList SearchRegisteredModules(const QString &pattern, const TBits &bits,
                                                  const std::vector<std::string> &registered);
[[nodiscard]] TSearchList SearchLoadedModules(
    const QString &pattern, const TBits &bits, const std::vector<std::string> &loaded,
    const std::function<const TModuleInfoTexts *(const std::string &)> &info);
[[nodiscard]] TSearchList SearchGroups(const QString &pattern, const TBits &bits,
                                       const std::vector<TMibGroup> &groups);

// Rows of one list view: the results when the search is active and the list
// is searched or "show all" is off, else all entries.
[[nodiscard]] int FilteredRowCount(bool searchActive, bool listSearched, bool showAll, size_t results,
                                   size_t entries);

// The balloon over the status panel ("Search Results|...|16").
[[nodiscard]] QString MibSearchBalloon(const TBits &bits, size_t loaded, size_t registered, size_t groups);

// The window's side: the live search over the lists it is given.
class TMibModulesSearch {
 public:
  TMibModulesSearch(TLiveSearch &search, TMibModuleLists &lists, std::vector<TMibGroup> &groups);

  // Called whenever the list views' counts change (and to restart).
  std::function<void()> repaintLists;

  // Adds the option rows and sets the events.
  void Initialize();
  // The row counts of the three lists (restart: re-run an active search).
  void UpdateMibModules(bool restart);
  [[nodiscard]] int LoadedRows() const { return loadedRows_; }
  [[nodiscard]] int RegisteredRows() const { return registeredRows_; }
  [[nodiscard]] int GroupRows() const { return groupRows_; }
  // The entry shown in a row (-1: none).
  [[nodiscard]] int LoadedIndex(int row) const;
  [[nodiscard]] int RegisteredIndex(int row) const;
  [[nodiscard]] int GroupIndex(int row) const;
  // Whether a list paints its empty area with stripes.
  [[nodiscard]] bool Striped(int list) const { return striped_[list]; }

 private:
  [[nodiscard]] int Index(int row, bool searched, const TSearchList &results, size_t entries) const;

  TLiveSearch &search_;
  TMibModuleLists &lists_;
  std::vector<TMibGroup> &groups_;
  int loadedRows_ = 0, registeredRows_ = 0, groupRows_ = 0;
  bool striped_[3] = {};
};
