// TUnloadedMibResolving: when an agent answers with an OID (or an OID value)
// that no loaded module describes, searches the registered modules that are
// not loaded for the ones defining it and loads them, asking the user first
// when the preferences say so. The main window owns one resolver (whose
// exclusions every resolver shares), the agent snapshot window another.
// Everything runs on the user-interface thread; the search keeps the windows
// alive by processing pending messages between modules.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/MibNodeHelpers.h"
#include "conduit/conduit.h"

class QWidget;

// Results of the prompt.
enum TLookupPromptResult : int {
  lprClosed = 0,
  lprYes = 6,
  lprNo = 7,
  lprNoToAll = 13,
  lprYesToAll = 14,
};

// The windows of the search: the prompt (TNotifyMessageDlg) and the
// progress window (TSearchDlg), and the message pump between modules. The
// program installs its windowed form; the default asks nothing (the prompt
// counts as closed) and shows nothing.
class IMibResolvingUi {
 public:
  virtual ~IMibResolvingUi() = default;
  // Shows the prompt modally, centred on owner, with the check box "Prompt
  // before searching" set from *promptBeforeSearching; afterwards that holds
  // the box's state. Returns the button's result or lprClosed.
  virtual int ShowPrompt(QWidget *owner, const std::string &title, const std::string &message,
                         bool *promptBeforeSearching);
  // The progress window owned by owner, centred on it, with steps 0..maxIndex.
  virtual void ShowProgress(QWidget *owner, const std::string &caption, int maxIndex);
  virtual void SetProgress(int index);
  virtual void SetProgressCaption(const std::string &caption);
  virtual void CloseProgress();
  // Processes the pending window messages.
  virtual void ProcessMessages();
};

// The interface in force; null restores the default.
void SetMibResolvingUi(IMibResolvingUi *ui);
IMibResolvingUi &MibResolvingUi();

// The texts of the prompt and the progress window.
inline constexpr char kLookupPromptTitle[] = "Search compiled MIB modules to resolve OID";
inline constexpr char kSearchingCaption[] = "Searching registered MIB modules ...";
inline constexpr char kUpdatingCaption[] = "Updating MIB modules ...";
// The prompt's message for an OID text.
std::string LookupPromptMessage(const std::string &oidText);

class TUnloadedMibResolving {
 public:
  TUnloadedMibResolving() { ResetWalk(); }
  ~TUnloadedMibResolving() { Clear(); }
  TUnloadedMibResolving(const TUnloadedMibResolving &) = delete;
  TUnloadedMibResolving &operator=(const TUnloadedMibResolving &) = delete;

  // Forgets every exclusion and every cached module range.
  void Clear();
  // A walk starts: the prompt and the search are allowed again.
  void ResetWalk();
  void SkipDialogForThisWalk() { bFSkipDialogForThisWalk = true; }
  void SkipResolvingForThisWalk() { bFSkipResolvingForThisWalk = true; }
  // The stop buttons of the windows.
  void CancelResolving() { bFCancelResolving = true; }
  // The owner closes for good (the main window: the program ends): a running
  // search ends at its next module, loads nothing more, and no later check
  // searches again. The main window's stop holds for every resolver.
  void Stop() { bFStopped = true; }
  [[nodiscard]] bool IsStopped() const;
  // True when the user stopped the search (and automatic lookup is on).
  [[nodiscard]] bool IsCanceled() const;
  [[nodiscard]] bool IsCheckPending() const { return bFCheckPending; }
  // How many prompts and searches ran (each processes messages, and a search
  // may load modules): a caller that holds looked-up nodes across checks
  // drops them when this moved.
  [[nodiscard]] uint64_t ModalRuns() const { return nFModalRuns; }

  // Excludes the OID and its subtree from further searches.
  void AddOid(const smiOID &oid);
  [[nodiscard]] bool IsOidExcluded(const smiOID &oid) const;
  [[nodiscard]] int ExclusionCount() const { return static_cast<int>(FList.size()); }
  // True when the module's OID range is cached (or could be fetched);
  // *inRange tells whether the OID can lie in the module.
  bool IsOidInModuleLimitsCache(const std::string &module, const smiOID &oid, bool *inRange);

  // Resolves a received binding's OID and, for an OBJECT IDENTIFIER value,
  // the value's OID; always true. A check that arrives while a search
  // processes messages returns at once.
  bool Check(const smiOID &oid, const smiVALUE &value, QWidget *owner);
  // Resolves one OID; true.
  bool CheckLocal(const smiOID &oid, QWidget *owner);

  // The walk flags, for the windows and tests.
  [[nodiscard]] bool SkipDialogForThisWalkSet() const { return bFSkipDialogForThisWalk; }
  [[nodiscard]] bool SkipResolvingForThisWalkSet() const { return bFSkipResolvingForThisWalk; }

 private:
  struct TModuleRange {
    smiOID root{0, nullptr};
    smiOID last{0, nullptr};
    DWORD reserved = 0;
  };
  // The steps of CheckLocal after the quick exits; the OID is resolved
  // already or the user declined when they answer false.
  bool NeedsSearch(const smiOID &oid, QWidget *owner);
  void Search(const smiOID &oid, QWidget *owner);
  bool InRange(const TModuleRange &range, const smiOID &oid) const;
  // The search ends: cancelled by the user or stopped by a close.
  [[nodiscard]] bool SearchEnds() const { return bFCancelResolving || IsStopped(); }

  std::vector<smiOID> FList;
  std::unordered_map<std::string, TModuleRange> FModuleRootOids;
  bool bFSkipDialogForThisWalk = false;
  bool bFSkipResolvingForThisWalk = false;
  bool bFCancelResolving = false;
  bool bFStopped = false;
  bool bFCheckPending = false;
  uint64_t nFModalRuns = 0;
};

// True when the OID is resolved by the loaded modules: a scalar instance
// whose object is known, or an OID whose longest known prefix is the whole
// OID or a table row.
bool IsOidResolvedByLoadedModules(const smiOID &oid);
