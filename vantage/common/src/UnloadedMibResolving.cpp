// The search through registered but unloaded modules for an OID's definition.
#include "common/UnloadedMibResolving.h"

#include <cctype>

#include "common/MibServices.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "platform/ascii_case.h"
#include "platform/text.h"

namespace {

IMibResolvingUi *gUi = nullptr;

// Set while a search processes messages: no second search starts meanwhile.
bool gSearching = false;

// Bits of the match word of a module search.
constexpr DWORD kMatchLengthMask = 0xFFFF;
constexpr DWORD kMatchTableRule = 1u << 30;
constexpr DWORD kMatchOwnNode = 1u << 31;
// The match status of a module that has the OID.
constexpr DWORD kStatusNotFound = 2;

IMibResolvingUi &DefaultUi() {
  static IMibResolvingUi ui;
  return ui;
}

std::string Lower(const std::string &text) {
  std::string lower = text;
  for (char &c : lower) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return lower;
}

// Compares over maxLength sub-identifiers (0: all); false when the engine refuses.
bool Compare(const smiOID &a, const smiOID &b, smiUINT32 maxLength, int *result) {
  smiINT compared = 0;
  if (SnmpOidCompare(&a, &b, maxLength, &compared) != SNMPAPI_SUCCESS) return false;
  *result = compared;
  return true;
}

class TSearchGuard {
 public:
  TSearchGuard() { gSearching = true; }
  ~TSearchGuard() { gSearching = false; }
  TSearchGuard(const TSearchGuard &) = delete;
  TSearchGuard &operator=(const TSearchGuard &) = delete;
};

// What the walk over the modules found.
struct TSearchResult {
  DWORD best = 0;
  DWORD status = kStatusNotFound;
  bool resolved = false;
  bool missingRegistration = false;
  std::vector<std::string> bestPartial;
  std::vector<std::string> toLoad;
};

}  // namespace

int IMibResolvingUi::ShowPrompt(QWidget *, const std::string &, const std::string &, bool *) {
  return lprClosed;
}
void IMibResolvingUi::ShowProgress(QWidget *, const std::string &, int) {}
void IMibResolvingUi::SetProgress(int) {}
void IMibResolvingUi::SetProgressCaption(const std::string &) {}
void IMibResolvingUi::CloseProgress() {}
void IMibResolvingUi::ProcessMessages() {}

void SetMibResolvingUi(IMibResolvingUi *ui) {
  gUi = ui;
}

IMibResolvingUi &MibResolvingUi() {
  return gUi ? *gUi : DefaultUi();
}

std::string LookupPromptMessage(const std::string &oidText) {
  return "OID " + oidText.substr(0, kOidTextCapacity) +
         " cannot be resolved through loaded MIB modules.\r\n\r\n"
         "Select [Yes] to search and load MIB that can resolve the OID. \r\n"
         "Select [No] to skip resolving this OID. \r\n"
         "Select [No To All] to skip resolving OIDs in the current walk. \r\n"
         "Select [Yes To All] to resolve all OIDs in the current walk. ";
}

bool IsOidResolvedByLoadedModules(const smiOID &oid) {
  if (!oid.ptr || oid.len == 0) return false;
  // A scalar's instance: the node without the 0. (A row instance whose index
  // ends in 0 is found by the row below.)
  if (oid.ptr[oid.len - 1] == 0 && MapOidPrefixToNode(oid, oid.len - 1) != nullptr) return true;
  for (smiUINT32 n = oid.len; n > 0; --n) {
    hVltNode node = MapOidPrefixToNode(oid, n);
    if (!node) continue;
    if (n == oid.len) return true;
    LONG row = 0;
    if (!VltGetNodeInt(node, VLT_ITEM_ROW, &row)) return false;
    if (row == 1) return true;
  }
  return false;
}

void TUnloadedMibResolving::Clear() {
  for (smiOID &oid : FList) FreeOid(&oid);
  FList.clear();
  for (auto &[name, range] : FModuleRootOids) {
    FreeOid(&range.root);
    FreeOid(&range.last);
  }
  FModuleRootOids.clear();
}

void TUnloadedMibResolving::ResetWalk() {
  bFSkipDialogForThisWalk = false;
  bFSkipResolvingForThisWalk = false;
}

bool TUnloadedMibResolving::IsStopped() const {
  if (bFStopped) return true;
  const TUnloadedMibResolving *main = MibMainWindow().UMibRes();
  return main && main != this && main->bFStopped;
}

bool TUnloadedMibResolving::IsCanceled() const {
  return bFCancelResolving && MibPreferences().LogAutoMibLookup();
}

void TUnloadedMibResolving::AddOid(const smiOID &oid) {
  smiOID copy{0, nullptr};
  if (SnmpOidCopy(&oid, &copy) == SNMPAPI_SUCCESS) FList.push_back(copy);
}

bool TUnloadedMibResolving::IsOidExcluded(const smiOID &oid) const {
  for (const smiOID &excluded : FList) {
    int result = 0;
    if (!Compare(oid, excluded, 0, &result)) continue;
    if (result == 0) return true;
    if (result < 0 || excluded.len == 0) continue;
    // Below the first OID after the exclusion's subtree means inside it;
    // with nothing after it, everything after the exclusion is inside.
    smiOID stop{0, nullptr};
    if (SnmpOidCopy(const_cast<smiOID *>(&excluded), &stop) != SNMPAPI_SUCCESS) continue;
    if (!MakeSubtreeStop(&stop)) return true;
    const bool compared = Compare(oid, stop, 0, &result);
    FreeOid(&stop);
    if (compared && result < 0) return true;
  }
  return false;
}

bool TUnloadedMibResolving::InRange(const TModuleRange &range, const smiOID &oid) const {
  if (range.root.len == 0) return false;
  int result = 0;
  if (Compare(oid, range.root, 0, &result) && result < 0) return false;
  // Instances of the module's last node lie in range too: compare over the
  // last OID's length only.
  if (range.last.len > 0 && Compare(oid, range.last, range.last.len, &result) && result > 0) return false;
  return true;
}

bool TUnloadedMibResolving::IsOidInModuleLimitsCache(const std::string &module, const smiOID &oid,
                                                     bool *inRange) {
  *inRange = true;
  const std::string key = Lower(module);
  auto cached = FModuleRootOids.find(key);
  if (cached == FModuleRootOids.end()) {
    TModuleRange range;
    if (!VltFeetchModuleRootOid(module.c_str(), &range.root, &range.last, &range.reserved)) return false;
    cached = FModuleRootOids.emplace(key, range).first;
  }
  *inRange = InRange(cached->second, oid);
  return true;
}

bool TUnloadedMibResolving::Check(const smiOID &oid, const smiVALUE &value, QWidget *owner) {
  if (gSearching || IsStopped()) return true;
  bFCancelResolving = false;
  bFCheckPending = true;
  if (MibMainWindow().HasRegisteredMibModules() && MibPreferences().LogAutoMibLookup()) {
    if (oid.len >= 1) CheckLocal(oid, owner);
    if (value.syntax == SNMP_SYNTAX_OID && value.value.oid.len >= 1) CheckLocal(value.value.oid, owner);
  }
  bFCheckPending = false;
  return true;
}

bool TUnloadedMibResolving::CheckLocal(const smiOID &oid, QWidget *owner) {
  if (gSearching || IsStopped()) return true;
  bFCancelResolving = false;
  bFCheckPending = true;
  IMibPreferences &preferences = MibPreferences();
  const bool allowed = !bFSkipResolvingForThisWalk && MibMainWindow().HasRegisteredMibModules() &&
                       (preferences.LogAutoMibLookup() || preferences.LogAutoMibLookupNotify()) &&
                       oid.len >= 2 && oid.ptr;
  // The search works on a copy without a trailing 0 (a scalar's instance).
  TEngineOid copy;
  if (allowed && SnmpOidCopy(&oid, &copy.oid) == SNMPAPI_SUCCESS) {
    if (copy.oid.len > 0 && copy.oid.ptr[copy.oid.len - 1] == 0) --copy.oid.len;
    TUnloadedMibResolving *main = MibMainWindow().UMibRes();
    const TUnloadedMibResolving &exclusions = main ? *main : *this;
    // An OID that an earlier search found in no module is not searched
    // again, so the user is not asked about it either (the prompt's Yes
    // did nothing, and each binding of it asked again).
    if (!exclusions.IsOidExcluded(copy.oid) && NeedsSearch(oid, owner)) Search(copy.oid, owner);
    // The descriptor frees the sub-identifiers, whatever length it shows.
    copy.oid.len = oid.len;
  }
  bFCheckPending = false;
  return true;
}

bool TUnloadedMibResolving::NeedsSearch(const smiOID &oid, QWidget *owner) {
  if (IsOidResolvedByLoadedModules(oid)) return false;
  IMibPreferences &preferences = MibPreferences();
  if (!preferences.LogAutoMibLookupNotify() || bFSkipDialogForThisWalk) return true;
  bool prompt = preferences.LogAutoMibLookupNotify();
  int answer = lprClosed;
  {
    // The prompt's modal loop processes messages: no check starts meanwhile.
    TSearchGuard guard;
    ++nFModalRuns;
    answer =
        MibResolvingUi().ShowPrompt(owner, kLookupPromptTitle, LookupPromptMessage(OidToText(oid)), &prompt);
  }
  preferences.SetLogAutoMibLookupNotify(prompt);
  switch (answer) {
    case lprYes:
      return true;
    case lprYesToAll:
      SkipDialogForThisWalk();
      return true;
    case lprNoToAll:
      SkipDialogForThisWalk();
      SkipResolvingForThisWalk();
      return false;
    default:
      return false;
  }
}

void TUnloadedMibResolving::Search(const smiOID &oid, QWidget *owner) {
  TSearchGuard guard;
  ++nFModalRuns;
  IMibMainWindow &mainWindow = MibMainWindow();
  IMibPreferences &preferences = MibPreferences();
  IMibResolvingUi &ui = MibResolvingUi();
  TStringList modules = mainWindow.RegisteredMibModules();
  ui.ShowProgress(owner, kSearchingCaption, modules.Count() - 1);
  TSearchResult found;
  for (int i = 0; i < modules.Count(); ++i) {
    if (SearchEnds()) break;
    if (i == 0 && mainWindow.RegisteredMibModulesPlaceholderShown()) continue;
    ui.SetProgress(i);
    ui.ProcessMessages();
    if (SearchEnds()) break;
    const std::string &module = modules[i];
    bool inRange = true;
    if (IsOidInModuleLimitsCache(module, oid, &inRange) && !inRange) continue;
    DWORD status = kStatusNotFound, match = 0;
    if (!VltFeetchModuleOid(module.c_str(), 3, &oid, &status, &match)) {
      if (VltGetLastError() == VLT_ERR_NOT_REGISTERED) found.missingRegistration = true;
      continue;
    }
    const DWORD m = match & kMatchLengthMask;
    if (m > found.best) {
      found.best = m;
      found.bestPartial.clear();
      if (match & kMatchTableRule) status = 1;
    }
    if (m == found.best && (match & kMatchOwnNode)) found.bestPartial.push_back(module);
    if ((match & kMatchOwnNode) && status != kStatusNotFound) {
      found.resolved = true;
      found.toLoad.push_back(module);
      if (preferences.LogAutoMibLookupLoadFirstOnly()) break;
    }
  }
  ui.SetProgress(modules.Count() - 1);
  bool load = true;
  if (!found.resolved) {
    // Excluded: the subtree below the deepest node a module had on the
    // OID's way, or, when a whole search found no module with any (every one
    // out of range), the OID itself, so that the next walk does not search
    // it again.
    TEngineOid excluded;
    if ((found.best > 0 || !SearchEnds()) && SnmpOidCopy(&oid, &excluded.oid) == SNMPAPI_SUCCESS) {
      const smiUINT32 length = excluded.oid.len;
      if (found.best > 0 && length > found.best + 1) excluded.oid.len = found.best + 1;
      TUnloadedMibResolving *main = mainWindow.UMibRes();
      (main ? main : this)->AddOid(excluded.oid);
      excluded.oid.len = length;
    }
    load = preferences.LogAutoMibLookupLoadPartlyResolved() && !found.bestPartial.empty();
    if (load) found.toLoad = found.bestPartial;
  }
  if (load) {
    for (const std::string &module : found.toLoad) {
      ui.ProcessMessages();
      if (SearchEnds()) break;
      ui.SetProgressCaption("Loading MIB module " + module + " ...");
      if (mainWindow.LoadModule(module, true)) {
        mainWindow.MyCWrite2("[Loaded: ", TResultsRole::NormalText);
        mainWindow.MyCWrite2(module, TResultsRole::Module);
        mainWindow.MyCWrite2("] ", TResultsRole::NormalText);
      }
    }
    ui.SetProgressCaption(kUpdatingCaption);
  }
  ui.CloseProgress();
  // A program that ends does not read the registrations again.
  if (found.missingRegistration && !IsStopped()) {
    Clear();
    mainWindow.SpeedButtonRefreshLoadedModulesClick();
  }
}
