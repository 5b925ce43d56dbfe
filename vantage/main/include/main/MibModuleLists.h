// The main window's two module lists (loaded modules, and registered modules
// that are not loaded), loading and unloading through the MIB database, the
// information columns of a module, the column sorts and the keyboard search.
// The list views, the tree and the progress window are reached through
// hooks so that the rules run without them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct TArborViewNodesCunters;

// The four information texts of a module.
struct TModuleInfoTexts {
  std::string rootOid, nodes, size, path;
};
// The columns "Root OID", "Nodes", "Size", "Path" as the database gives
// them (size followed by " B"); false when it knows no such module.
bool GetExtendedModuleInfo(const std::string &module, TModuleInfoTexts *columns);
// The texts the sorts compare: root OID "None" as empty, size without " B".
bool FetchModuleInfoTexts(const std::string &module, TModuleInfoTexts *texts);

// The row text of the registered list when nothing is registered or loaded.
inline constexpr char kNoCompiledModules[] = "No compiled MIB modules available. Please run Anvil.";

// The progress window of a load of several modules.
class IModuleLoadProgress {
 public:
  virtual ~IModuleLoadProgress() = default;
  virtual void Open(const std::string &title, int range, bool shown) = 0;
  virtual void Show() = 0;
  virtual void SetPosition(int position) = 0;
  virtual void SetTitle(const std::string &title) = 0;
  virtual void Close() = 0;
};

// The start-up splash texts of a load of count modules (the percentages in
// steps of 5, then 100); modules below 11 give the final text only.
[[nodiscard]] std::vector<std::string> SplashLoadTexts(int count);

class TMibModuleLists {
 public:
  TMibModuleLists();

  // ---- hooks ----
  std::function<void()> rebuildTree;
  // The list views' counts and rows changed; restart: re-run a live search.
  std::function<void(bool restart)> updateViews;
  // The owner's whole refresh (the lists, the groups and what shows them),
  // which the lists' own refreshes after an unload of every module or a
  // registration gone run in place of Refresh when it is set.
  std::function<void(bool refresh)> refreshAll;
  std::function<void(const std::string &)> splashText;
  std::function<void()> processMessages;
  // Milliseconds of a monotonic clock (tests give their own).
  std::function<int64_t()> clockMs;
  IModuleLoadProgress *progress = nullptr;
  TArborViewNodesCunters *counters = nullptr;

  [[nodiscard]] const std::vector<std::string> &Loaded() const { return loaded_; }
  [[nodiscard]] const std::vector<std::string> &Registered() const { return registered_; }
  // Rows of the registered list: its modules, or the one message row.
  [[nodiscard]] int RegisteredRowCount() const;
  [[nodiscard]] bool RegisteredPlaceholderShown() const { return registered_.empty() && loaded_.empty(); }

  // Re-reads both lists from the database (refresh: the registrations afresh).
  void Refresh(bool refresh = false);
  // refreshAll when set, else Refresh.
  void RefreshEverything(bool refresh);
  bool LoadModule(const std::string &module, bool rebuild);
  bool LoadModules(const std::vector<std::string> &modules, bool rebuild, bool showProgress, bool delayed,
                   bool splashActive);
  bool UnLoadModule(const std::string &module, bool rebuild);
  bool UnLoadModules(const std::vector<std::string> &modules, bool rebuild, bool all);
  // How many refreshes a vanished registration caused.
  [[nodiscard]] int RegistrationRefreshes() const { return registrationRefreshes_; }

  // Column sorts: loaded list columns 0..4, registered list column 0.
  void SortLoaded(int column, bool ascending);
  void SortRegistered(bool ascending);
  // Keyboard search: the first entry from start whose name starts with
  // text (letter case ignored); -1 when none.
  [[nodiscard]] static int DataFind(const std::vector<std::string> &list, const std::string &text, int start,
                                    bool wrap);
  // The information texts of a loaded module as the sorts and the search
  // compare them (fetched once).
  [[nodiscard]] const TModuleInfoTexts *InfoTexts(const std::string &module);
  // The same module's texts as its columns show them (GetExtendedModuleInfo).
  [[nodiscard]] const TModuleInfoTexts *ColumnTexts(const std::string &module);

 private:
  void OrderLoaded();
  void Update(bool restart) {
    if (updateViews) updateViews(restart);
  }
  void Messages() {
    if (processMessages) processMessages();
  }
  void Rebuild(double *loadMs, double *rebuildMs, int64_t t0, int64_t t1);
  void SortByName(std::vector<std::string> &list, bool ascending);

  // Both forms of a module's information, read with one database call.
  struct TModuleInfo {
    TModuleInfoTexts compared, shown;
  };
  [[nodiscard]] const TModuleInfo *Info(const std::string &module);

  std::vector<std::string> loaded_, registered_;
  // The lists' column sorts, kept for the modules loaded and unloaded later.
  int loadedColumn_ = 0;
  bool loadedAscending_ = true, registeredAscending_ = true;
  std::map<std::string, TModuleInfo> info_;
  int registrationRefreshes_ = 0;
};
