// The module lists: loading and unloading through the MIB database, the
// information columns, the sorts and the keyboard search.
#include <QString>
#include <algorithm>
#include <chrono>

#include "common/MibModules.h"
#include "common/MibNodeHelpers.h"
#include "main/MibArbor.h"
#include "main/MibModuleLists.h"
#include "platform/text.h"
#include "snmpvalues/TimeStamps.h"
#include "vault/vault.h"

namespace {

// The comparison goes through QString so that letters outside ASCII fold their case too. Callers
// use only the sign of the result, as with strcmp.
int CompareNoCase(const std::string &a, const std::string &b) {
  return QString::compare(QString::fromStdString(a), QString::fromStdString(b), Qt::CaseInsensitive);
}

// The structure is cleared first, so an answer for an earlier module cannot show through, and the
// size field is set before the call. The cast relies on WCHAR being a 16-bit unit like char16_t.
bool ReadModuleInfo(const std::string &module, VltModuleInfoW *info) {
  *info = VltModuleInfoW{};
  info->dwSize = sizeof(VltModuleInfoW);
  // Kept in a named variable because the call below reads through its pointer.
  const std::u16string wide = kx::Utf8ToUtf16(module);
  return VltGetModuleInfoW(reinterpret_cast<const WCHAR *>(wide.c_str()), info) != 0;
}

// Reads a fixed-size text field. The scan ends at the first zero or at the capacity, so a field
// filled to its last unit without a terminator is not read past its end.
std::string Text(const WCHAR *text, size_t capacity) {
  size_t n = 0;
  while (n < capacity && text[n]) ++n;
  return kx::Utf16ToUtf8(std::u16string(reinterpret_cast<const char16_t *>(text), n));
}

std::vector<std::string>::iterator FindName(std::vector<std::string> &list, const std::string &name) {
  return std::find_if(list.begin(), list.end(),
                      [&](const std::string &entry) { return kx::EqualsNoCase(entry, name); });
}

// Removes every entry equal to the name apart from letter case, and does nothing when there is
// none. The name has to be a string outside the list, because remove_if moves entries about while
// the predicate still reads it.
void Erase(std::vector<std::string> &list, const std::string &name) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const std::string &entry) { return kx::EqualsNoCase(entry, name); }),
             list.end());
}

// The name a module is listed under in the list: its spelling there when the
// list holds it in another letter case.
std::string ListedName(std::vector<std::string> &registered, const std::string &name) {
  auto found = FindName(registered, name);
  return found == registered.end() ? name : *found;
}

// Takes the text as a number only when all of it is one. "2048" gives 2048, while "2048 B", an
// empty text or a value too large for the type gives 0, so such entries sort with the zeros
// instead of throwing out of a sort.
uint64_t Number(const std::string &text) {
  try {
    size_t used = 0;
    const uint64_t n = std::stoull(text, &used);
    return used == text.size() ? n : 0;
  } catch (...) {
    return 0;
  }
}

// The texts the sorts compare from the texts the columns show.
TModuleInfoTexts CompareForm(TModuleInfoTexts texts) {
  // OrderLoaded and the live search both take an empty text as "this module has no root OID".
  if (texts.rootOid == "None") texts.rootOid.clear();
  // Cuts the " B" that GetExtendedModuleInfo appends, so "2048 B" becomes "2048" and Number can
  // read it. It may run only once on a text: a second pass would turn "2048" into "20".
  texts.size = texts.size.substr(0, texts.size.size() - 2);
  return texts;
}

}  // namespace

// Fills the texts as the columns show them. On failure it returns false before touching the
// output, so the caller's old texts stay as they were.
bool GetExtendedModuleInfo(const std::string &module, TModuleInfoTexts *columns) {
  VltModuleInfoW info;
  if (!ReadModuleInfo(module, &info)) return false;
  columns->rootOid = Text(info.rootOid, 80);
  columns->nodes = std::to_string(info.linkedNodes);
  columns->size = std::to_string(info.fileSizeLow) + " B";
  columns->path = Text(info.path, 512);
  return true;
}

// Asks the database on each call and keeps nothing, unlike Info, which holds both forms of the
// texts per module.
bool FetchModuleInfoTexts(const std::string &module, TModuleInfoTexts *texts) {
  if (!GetExtendedModuleInfo(module, texts)) return false;
  *texts = CompareForm(*texts);
  return true;
}

// Lists the percentage texts LoadModules sends to the splash screen for this many modules, so the
// arithmetic here and there has to stay the same. Ten modules or fewer give the 100% text alone.
std::vector<std::string> SplashLoadTexts(int count) {
  std::vector<std::string> texts;
  if (count > 10) {
    int shown = 0;
    for (int i = 0; i < count; ++i) {
      const int percent = i * 100 / count;
      // A new text is due once the percentage is more than 5 above the last one shown, and is
      // rounded down to a multiple of 5. With 20 modules the percentages run 0, 5, 10: 5 is not
      // above 5, 10 is, so the texts read 10%, 20% and so on to 90%. With 100 modules 6 is the
      // first to pass and is shown as 5%.
      if (percent > shown + 5) {
        shown = percent / 5 * 5;
        texts.push_back("Loading MIB modules... (" + std::to_string(shown) + "%)");
      }
    }
  }
  texts.emplace_back("Loading MIB modules... (100%)");
  return texts;
}

TMibModuleLists::TMibModuleLists() {
  // A steady clock does not jump when the system time is set, and LoadModules uses only the
  // difference of two readings.
  clockMs = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  };
}

// The placeholder counts as one row whatever the list holds, so a row number is not by itself a
// valid index into the list.
int TMibModuleLists::RegisteredRowCount() const {
  return RegisteredPlaceholderShown() ? 1 : static_cast<int>(registered_.size());
}

// The descending order swaps the test to "greater" instead of negating "less". Negation would call
// equal names ordered both ways, which std::stable_sort does not allow. Names that differ only in
// letter case keep their present order.
void TMibModuleLists::SortByName(std::vector<std::string> &list, bool ascending) {
  std::stable_sort(list.begin(), list.end(), [ascending](const std::string &a, const std::string &b) {
    return ascending ? CompareNoCase(a, b) < 0 : CompareNoCase(a, b) > 0;
  });
}

// With refreshAll set, this object's own Refresh runs only if that hook calls it.
void TMibModuleLists::RefreshEverything(bool refresh) {
  if (refreshAll)
    refreshAll(refresh);
  else
    Refresh(refresh);
}

// Reads both lists anew from the database. The argument reaches only the enumeration of the
// modules not loaded. The sort choices go back to name, ascending, so the order the user picked is
// lost here.
void TMibModuleLists::Refresh(bool refresh) {
  TMib mib;
  TStringList loaded, registered;
  mib.EnumerateLoadedModules(loaded);
  mib.EnumerateNotLoadedModules(registered, refresh);
  loaded_.clear();
  registered_.clear();
  for (int i = 0; i < loaded.Count(); ++i) loaded_.push_back(loaded[i]);
  for (int i = 0; i < registered.Count(); ++i) registered_.push_back(registered[i]);
  loadedColumn_ = 0;
  loadedAscending_ = registeredAscending_ = true;
  SortByName(loaded_, true);
  SortByName(registered_, true);
  // The cached column texts belong to the earlier state of the modules. They go before Update, so
  // a view that asks for texts while it repaints gets fresh ones.
  info_.clear();
  Update(true);
}

// The tree is rebuilt whether or not anyone measures. The two times are written only with counters
// attached: t0 to t1 is the loading or unloading the caller did, t1 to now the rebuild.
void TMibModuleLists::Rebuild(double *loadMs, double *rebuildMs, int64_t t0, int64_t t1) {
  if (rebuildTree) rebuildTree();
  const int64_t t2 = GetTimeStamp();
  if (counters) *loadMs = ElapsedMilliseconds(t1, t0), *rebuildMs = ElapsedMilliseconds(t2, t1);
}

namespace {
// Takes the two times when no counters are attached, so the callers can write through a valid
// pointer without asking again. Nothing reads it back.
double dummy[2];
}

// Returns true whatever the outcome; a caller who needs to know whether the module came in has to
// look at the lists.
bool TMibModuleLists::LoadModule(const std::string &module, bool rebuild) {
  const int64_t t0 = GetTimeStamp();
  bool refreshAfter = false;
  // A module is in one of the two lists: one loaded already (named in another
  // letter case, say) is not loaded a second time.
  if (FindName(loaded_, module) != loaded_.end()) {
  } else if (const std::string listed = ListedName(registered_, module); VltLoadModule(listed.c_str())) {
    // Loaded under its registered name, which the database then unloads it by.
    loaded_.push_back(listed);
    // The new name was appended at the end, so the chosen column order has to be restored before
    // the views are told.
    OrderLoaded();
    Update(true);
    if (FindName(registered_, module) != registered_.end()) {
      Erase(registered_, module);
      Update(true);
    }
  } else {
    // The error is read straight after the failed load, before another database call can replace
    // it.
    refreshAfter = VltGetLastError() == VLT_ERR_NOT_REGISTERED;
  }
  const int64_t t1 = GetTimeStamp();
  Messages();
  double *load = counters ? &counters->doubleFLastLoadTimeMs : &dummy[0];
  double *init = counters ? &counters->doubleFLastLoadInitializeArborViewTimeMs : &dummy[1];
  if (rebuild)
    Rebuild(load, init, t0, t1);
  else
    *load = ElapsedMilliseconds(t1, t0);
  // The refresh runs after the times are taken and so does not count as load time. Both lists are
  // read again because the registered list named a module the database does not know.
  if (refreshAfter) {
    ++registrationRefreshes_;
    RefreshEverything(true);
  }
  return true;
}

// Works in three steps: load every module, then move the loaded names from one list to the other,
// then refresh and rebuild once for the whole batch. The lists stay unchanged during the first
// step.
bool TMibModuleLists::LoadModules(const std::vector<std::string> &names, bool rebuild, bool showProgress,
                                  bool delayed, bool splashActive) {
  // A copy: the names may be this object's own registered list, which the
  // loaded modules leave as they go.
  const std::vector<std::string> modules = names;
  const int64_t t0 = GetTimeStamp();
  const int64_t start = clockMs();
  const int count = static_cast<int>(modules.size());
  // A delayed window is opened hidden and appears only when loading takes over a second.
  IModuleLoadProgress *window = (showProgress || delayed) ? progress : nullptr;
  bool shown = window && !delayed;
  if (window) window->Open("Loading registered MIB modules ...", count - 1, shown);
  if (splashActive && splashText) splashText("Loading MIB modules...");
  std::vector<bool> loadedOk(modules.size(), false);
  bool refreshAfter = false;
  int lastShown = 0;
  for (int i = 0; i < count; ++i) {
    // The time is looked at between modules only, so one slow module can hold the window back
    // longer.
    if (window && !shown && clockMs() - start > 1000) {
      window->Show();
      shown = true;
    }
    const std::string name = ListedName(registered_, modules[static_cast<size_t>(i)]);
    // Loaded already, or earlier in this list in another letter case: not loaded again.
    const bool before = FindName(loaded_, name) != loaded_.end() ||
                        std::any_of(modules.begin(), modules.begin() + i, [&](const std::string &earlier) {
                          return kx::EqualsNoCase(earlier, name);
                        });
    // The flag is kept per position for the second loop. The loaded list does not grow during this
    // loop, which is why the check above also has to scan the earlier names of the batch.
    loadedOk[static_cast<size_t>(i)] = !before && VltLoadModule(name.c_str()) != 0;
    if (!loadedOk[static_cast<size_t>(i)] && VltGetLastError() == VLT_ERR_NOT_REGISTERED) refreshAfter = true;
    if (shown) window->SetPosition(i);
    if (splashActive && splashText && count > 10) {
      const int percent = i * 100 / count;
      if (percent > lastShown + 5) {
        lastShown = percent / 5 * 5;
        splashText("Loading MIB modules... (" + std::to_string(lastShown) + "%)");
      }
    }
    // Messages are handled for the first module and then for every tenth, which keeps the window
    // alive without paying for it at each module.
    if (i % 10 == 0) Messages();
  }
  if (shown) window->SetPosition(count - 1);
  if (splashActive && splashText) splashText("Loading MIB modules... (100%)");
  for (size_t i = 0; i < modules.size(); ++i) {
    if (!loadedOk[i]) continue;
    if (FindName(loaded_, modules[i]) == loaded_.end())
      loaded_.push_back(ListedName(registered_, modules[i]));
    // Comes after the append above, which still looks up the registered spelling in this list.
    Erase(registered_, modules[i]);
  }
  OrderLoaded();
  Update(true);
  // Unlike in LoadModule, the refresh lies before t1 and so counts as load time.
  if (refreshAfter) {
    ++registrationRefreshes_;
    RefreshEverything(true);
  }
  const int64_t t1 = GetTimeStamp();
  Messages();
  if (rebuild) {
    if (window) window->SetTitle("Updating MIB tree ...");
    if (rebuildTree) rebuildTree();
  }
  if (window) window->Close();
  const int64_t t2 = GetTimeStamp();
  if (counters) {
    counters->doubleFLastLoadTimeMs = ElapsedMilliseconds(t1, t0);
    counters->doubleFLastLoadInitializeArborViewTimeMs = ElapsedMilliseconds(t2, t1);
  }
  return true;
}

bool TMibModuleLists::UnLoadModule(const std::string &module, bool rebuild) {
  const int64_t t0 = GetTimeStamp();
  // Unloaded by the name it was loaded under.
  if (UnloadMibModule(ListedName(loaded_, module))) {
    // The registered list takes over the spelling the module was loaded under, so this has to
    // happen before the name leaves the loaded list.
    if (FindName(registered_, module) == registered_.end()) {
      auto listed = FindName(loaded_, module);
      registered_.push_back(listed != loaded_.end() ? *listed : module);
    }
    SortByName(registered_, registeredAscending_);
    Update(true);
    Erase(loaded_, module);
    info_.erase(module);
    Update(true);
  }
  const int64_t t1 = GetTimeStamp();
  Messages();
  double *unload = counters ? &counters->doubleFLastUnLoadTimeMs : &dummy[0];
  double *init = counters ? &counters->doubleFLastUnLoadInitializeArborViewTimeMs : &dummy[1];
  if (rebuild)
    Rebuild(unload, init, t0, t1);
  else
    *unload = ElapsedMilliseconds(t1, t0);
  return true;
}

// With "all" the names are ignored and both lists are read back from the database, which also
// resets their sort order. Otherwise each name is moved by hand, and one whose unload fails stays
// in the loaded list.
bool TMibModuleLists::UnLoadModules(const std::vector<std::string> &names, bool rebuild, bool all) {
  // A copy: the names may be this object's own loaded list.
  const std::vector<std::string> modules = all ? std::vector<std::string>{} : names;
  const int64_t t0 = GetTimeStamp();
  if (all) {
    (void)UnloadAllMibModules();
    RefreshEverything(false);
  } else {
    for (size_t i = 0; i < modules.size(); ++i) {
      if (UnloadMibModule(ListedName(loaded_, modules[i]))) {
        if (FindName(registered_, modules[i]) == registered_.end()) {
          auto listed = FindName(loaded_, modules[i]);
          registered_.push_back(listed != loaded_.end() ? *listed : modules[i]);
        }
        Erase(loaded_, modules[i]);
        info_.erase(modules[i]);
      }
      if (i % 10 == 0) Messages();
    }
    // Names were appended during the loop; sorting once here puts the whole batch in its place.
    SortByName(registered_, registeredAscending_);
  }
  Update(true);
  const int64_t t1 = GetTimeStamp();
  Messages();
  double *unload = counters ? &counters->doubleFLastUnLoadTimeMs : &dummy[0];
  double *init = counters ? &counters->doubleFLastUnLoadInitializeArborViewTimeMs : &dummy[1];
  if (rebuild)
    Rebuild(unload, init, t0, t1);
  else
    *unload = ElapsedMilliseconds(t1, t0);
  return true;
}

// Gives the module's texts from the cache, asking the database the first time. A failure is not
// cached, so a later call asks again. The pointer leads into the cache and ends with the entry, at
// an unload or a refresh.
const TMibModuleLists::TModuleInfo *TMibModuleLists::Info(const std::string &module) {
  auto it = info_.find(module);
  if (it == info_.end()) {
    TModuleInfo info;
    if (!GetExtendedModuleInfo(module, &info.shown)) return nullptr;
    info.compared = CompareForm(info.shown);
    it = info_.emplace(module, std::move(info)).first;
  }
  return &it->second;
}

const TModuleInfoTexts *TMibModuleLists::InfoTexts(const std::string &module) {
  const TModuleInfo *info = Info(module);
  return info ? &info->compared : nullptr;
}

const TModuleInfoTexts *TMibModuleLists::ColumnTexts(const std::string &module) {
  const TModuleInfo *info = Info(module);
  return info ? &info->shown : nullptr;
}

void TMibModuleLists::SortLoaded(int column, bool ascending) {
  loadedColumn_ = column;
  loadedAscending_ = ascending;
  OrderLoaded();
  Update(true);
}

// The loaded list in the order its column sort chose (name order at first
// and after a refresh): a module loaded later takes its place in it.
void TMibModuleLists::OrderLoaded() {
  const int column = loadedColumn_;
  const bool ascending = loadedAscending_;
  if (column == 0) {
    SortByName(loaded_, ascending);
  } else if (column >= 1 && column <= 4) {
    // Fills the cache before sorting, so the comparisons need not stop to fetch texts.
    for (const std::string &m : loaded_) (void)InfoTexts(m);
    auto compare = [&](const std::string &a, const std::string &b) -> int {
      const TModuleInfoTexts *x = InfoTexts(a), *y = InfoTexts(b);
      // A module without information ranks below one that has it, and two without are equal. This
      // keeps the order consistent, as the sort requires.
      if (!x || !y) return x ? 1 : y ? -1 : 0;
      switch (column) {
        case 1: {
          int r = 0;
          const bool okA = !x->rootOid.empty(), okB = !y->rootOid.empty();
          // A module without a root OID comes first in ascending order.
          if (okA != okB) return okA ? 1 : -1;
          if (okA) (void)CompareRelativeOidTexts(x->rootOid, y->rootOid, 0, &r);
          return r;
        }
        case 2: {
          // Compared as numbers: 9 comes before 10, where a text comparison would put "10" first.
          const uint64_t p = Number(x->nodes), q = Number(y->nodes);
          return p < q ? -1 : p > q ? 1 : 0;
        }
        case 3: {
          const uint64_t p = Number(x->size), q = Number(y->size);
          return p < q ? -1 : p > q ? 1 : 0;
        }
        default:
          return CompareNoCase(x->path, y->path);
      }
    };
    std::stable_sort(loaded_.begin(), loaded_.end(), [&](const std::string &a, const std::string &b) {
      const int r = compare(a, b);
      return ascending ? r < 0 : r > 0;
    });
  }
}

void TMibModuleLists::SortRegistered(bool ascending) {
  registeredAscending_ = ascending;
  SortByName(registered_, ascending);
  Update(true);
}

// Finds the first entry beginning with the text, whatever its letter case, testing the start row
// itself first. With BRIDGE-MIB, IF-MIB and IP-MIB, a search for "b" from row 1 tries rows 1 and
// 2, then returns 0 with wrapping and -1 without.
int TMibModuleLists::DataFind(const std::vector<std::string> &list, const std::string &text, int start,
                              bool wrap) {
  const int count = static_cast<int>(list.size());
  if (count == 0) return -1;
  const QString wanted = QString::fromStdString(text).toUpper();
  int i = std::clamp(start, 0, count - 1);
  // The step count ends a wrapped search after one full round.
  for (int steps = 0; steps < count; ++steps) {
    if (QString::fromStdString(list[static_cast<size_t>(i)]).toUpper().startsWith(wanted)) return i;
    if (++i == count) {
      if (!wrap) return -1;
      i = 0;
    }
  }
  return -1;
}
