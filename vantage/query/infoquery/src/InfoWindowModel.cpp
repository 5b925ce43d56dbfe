// The info window's runs, status texts, polling, results and log.
#include "infoquery/InfoWindowModel.h"

#include <filesystem>

#include "common/ValueRendering.h"
#include "infoquery/QuerySetFiles.h"
#include "mibnode/SnmpValueToText.h"
#include "snmpvalues/TimeStamps.h"

namespace {

// Positions in panels_. The numbers skip 0 and 3, so panels_ needs at least seven slots.
constexpr int kCountdownPanel = 1, kAddressPanel = 2, kPortPanel = 4, kCounterPanel = 5, kStatusPanel = 6;

}  // namespace

TInfoWindowModel::TInfoWindowModel(int selfIndex) : selfIndex_(selfIndex) {
  hwnd_ = KxCreateWindow(&TInfoWindowModel::WindowProc, "TInfoForm");
  // WindowProc is a static function and finds its model through this slot. Until it is set,
  // messages of the query range are only taken and released.
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TInfoWindowModel::~TInfoWindowModel() {
  // The query goes first because it posts to hwnd_. The user data is cleared before the window is
  // destroyed, so a message arriving in between cannot reach a half-destroyed model.
  CancelPending();
  ClearShown();
  ClearQueryEntryList(querySet_);
  (void)log_.Close();
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  // Messages still queued for the window are freed with it.
  DestroyWindow(hwnd_);
}

LRESULT TInfoWindowModel::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *model = reinterpret_cast<TInfoWindowModel *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  // The range test relies on the sent message having the lowest number and the secure bar message
  // the highest, with the others between them.
  if (message < kInfoQuerySentMessage || message > kInfoQuerySecureBarMessage) return 0;
  if (model) {
    model->OnMessage(message, wParam, lParam);
  } else {
    (void)kx::qt::TakePayload(hwnd, message, lParam);
  }
  return 0;
}

// Appends the saved default set to whatever querySet_ already holds, and falls back to the
// built-in standard entries when the file cannot be loaded.
void TInfoWindowModel::AddStandardInfo(const std::string &infoFolder) {
  const std::string path = infoFolder.empty() ? "default.mqsx" : infoFolder + "/default.mqsx";
  TQueryEntryList loaded;
  if (LoadQueryListXml(path, loaded)) {
    querySet_.insert(querySet_.end(), loaded.begin(), loaded.end());
    return;
  }
  // A failed load may have added some entries already. They are released so that the fallback is
  // not mixed with half a file.
  ClearQueryEntryList(loaded);
  (void)AddStandardQueryEntries(querySet_);
}

void TInfoWindowModel::SetRootNode(const std::string &root) {
  // A throwaway query with no window and run number 0 serves only to expand the root into entries.
  TSnmpInfoQuery scratch(nullptr, 0);
  scratch.SetRootNode(root);
  querySet_.insert(querySet_.end(), scratch.FQuerySetList.begin(), scratch.FQuerySetList.end());
  // The entries now belong to querySet_. Emptying the scratch list keeps the same pointers from
  // having two owners when the scratch query is destroyed.
  scratch.FQuerySetList.clear();
}

void TInfoWindowModel::SetRootNodeForTableWithSelectedInstances(const std::string &root,
                                                                const std::string &prefix,
                                                                const TStringList &instances) {
  TSnmpInfoQuery scratch(nullptr, 0);
  scratch.SetRootNodeForTableWithSelectedInstances(root, prefix, instances);
  querySet_.insert(querySet_.end(), scratch.FQuerySetList.begin(), scratch.FQuerySetList.end());
  // As in SetRootNode, ownership has passed to querySet_, so the scratch query must not keep the
  // pointers.
  scratch.FQuerySetList.clear();
}

// Adds to the set rather than replacing it, then queries everything again. The root is entered as
// "0" with the whole-tree kind, other nodes as a subtree of their own identifier.
void TInfoWindowModel::DropTreeNode(const std::string &oidText, bool isRoot) {
  CancelPending();
  (void)AddQueryEntryFromText(querySet_, isRoot ? "0" : oidText, "", isRoot ? kQueryTree : kQuerySubtree, "",
                              nullptr);
  Run();
}

void TInfoWindowModel::ReplaceQuerySet(const TQueryEntryList &set) {
  CancelPending();
  TQueryEntryList copy;
  (void)CopyQueryEntryList(copy, set);
  // The copy is complete before the old entries are released, so passing the model's own set in
  // works too.
  ClearQueryEntryList(querySet_);
  querySet_.swap(copy);
  Run();
}

void TInfoWindowModel::CancelPending() {
  if (!query_) return;
  // The destructor cancels and waits (bounded) until the engine thread let go.
  query_.reset();
}

std::string TInfoWindowModel::PortText() const {
  return std::to_string(profile_.dwFAgentSnmpPort);
}

std::string TInfoWindowModel::AgentKey() const {
  // Whose values the rows are: the agent, and the identity asked with (the
  // same agent answers another community, user or context otherwise).
  std::string key = profile_.sFAgentAddress + " " + PortText() + " " +
                    std::to_string(static_cast<int>(profile_.dwFSnmpProtocolTransport)) + " " +
                    std::to_string(static_cast<int>(profile_.dwFSnmpProtocolVersion)) + " ";
  if (profile_.dwFSnmpProtocolVersion == SPV_SNMPv3 && profile_.FUsmUser) {
    // The NUL keeps the two names apart: user "ab" with context "c" and user "a" with context "bc"
    // would otherwise give the same key.
    key += std::to_string(static_cast<int>(profile_.dwFSecurityModel)) + " " +
           std::to_string(static_cast<int>(profile_.dwFSecurityLevel)) + " " +
           profile_.FUsmUser->GetUserSecurityName() + '\0' + profile_.FUsmUser->GetUserContextName();
  } else {
    // Also used for SNMPv3 when the profile carries no user.
    key += profile_.sFCommunity;
  }
  return key;
}

// Starts one run of the whole set and returns without waiting. The outcome arrives later through
// OnMessage, except when there is nothing to query or the start fails, which are settled here.
void TInfoWindowModel::Run() {
  CancelPending();
  // Zero stops Tick from starting another run while this one is pending. EndRun sets the countdown
  // again.
  countdown_ = 0;
  panels_[kAddressPanel] = profile_.sFAgentAddress;
  panels_[kPortPanel] = PortText();
  size_t usable = 0;
  // The list holds untyped pointers, so only those AsQueryEntry accepts are counted. A set of
  // nothing but empty slots is treated like an empty set.
  for (void *p : querySet_) usable += AsQueryEntry(p) ? 1 : 0;
  if (usable == 0) {
    ClearShown();
    hasResults_ = false;
    panels_[kCountdownPanel].clear();
    panels_[kCounterPanel].clear();
    panels_[kStatusPanel] = "Nothing to do.";
    Changed();
    return;
  }
  panels_[kCountdownPanel] = "...";
  panels_[kCounterPanel] = std::to_string(runCount_);
  // A fresh query per run: it works on its own copy of the set, and the
  // messages of an earlier run (other identifier) are dropped.
  query_ = std::make_unique<TSnmpInfoQuery>(hwnd_, ++runId_);
  query_->SetAgentProfileData(profile_);
  query_->MonitorHook = MonitorHookProvider ? MonitorHookProvider() : nullptr;
  (void)CopyQueryEntryList(query_->FQuerySetList, querySet_);
  SetState(IS_WORKING);
  // A start that fails sends no completion message to wait for, so the run is closed here. EndRun
  // still arms the countdown, and polling tries again after the interval.
  if (!query_->StartQuery()) {
    query_.reset();
    panels_[kCountdownPanel].clear();
    panels_[kStatusPanel] = "Query failed.";
    SetState(IS_ERROR);
    EndRun();
  }
}

void TInfoWindowModel::Abort() {
  CancelPending();
  SetState(IS_IDLE);
  panels_[kCountdownPanel].clear();
  panels_[kStatusPanel] = "Operation aborted.";
  Changed();
}

void TInfoWindowModel::SetState(TInfoState state) {
  state_ = state;
  Changed();
}

void TInfoWindowModel::SetPolling(bool on) {
  if (on == polling_) return;
  polling_ = on;
  // Switching on runs at once, and the countdown begins only when that run ends.
  countdown_ = 0;
  if (!on) panels_[kCountdownPanel].clear();
  Changed();
  if (on) Run();
}

// Returns the value really used, after clamping. A countdown already under way keeps its old
// length, and the new interval applies from the next EndRun.
int TInfoWindowModel::SetPollingInterval(int seconds) {
  interval_ = std::clamp(seconds, kInfoMinPollingInterval, kInfoMaxPollingInterval);
  return interval_;
}

void TInfoWindowModel::EndRun() {
  // The next run counts from the end of this one.
  countdown_ = polling_ ? interval_ : 0;
  if (polling_) panels_[kCountdownPanel] = std::to_string(countdown_);
  Changed();
}

// Counts one step per call. With an interval of 3 the panel shows 2, 1, 0, and the third call
// starts the run. While a run is pending the countdown is 0, so runs started from here do not
// overlap.
void TInfoWindowModel::Tick() {
  if (!polling_ || countdown_ <= 0) return;
  --countdown_;
  panels_[kCountdownPanel] = std::to_string(countdown_);
  Changed();
  if (countdown_ == 0) Run();
}

void TInfoWindowModel::ClearShown() {
  // FreeResponseList releases the entries, and the clear then drops the pointers so that Row
  // cannot follow them.
  FreeResponseList(&shown_);
  shown_.clear();
}

void TInfoWindowModel::ShowResults(TResponseList &list) {
  panels_[kStatusPanel] = "Updating...";
  ClearShown();
  // The swap takes the rows out of the message payload. The payload is left with the empty list
  // and is destroyed when OnMessage returns.
  shown_.swap(list);
  hasResults_ = true;
  // Remembers whose rows these are, so a later failed run can tell whether they still fit the
  // current profile.
  shownAgent_ = AgentKey();
  // The log is written from shown_, so this has to come after the swap.
  if (logging_) WriteLog();
}

void TInfoWindowModel::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Taken before any check, so the payload is released on every way out, also for messages of an
  // earlier run.
  std::unique_ptr<kx::qt::PostedPayload> payload = kx::qt::TakePayload(hwnd_, message, lParam);
  const bool current = query_ != nullptr;
  switch (message) {
    case kInfoQuerySentMessage: {
      auto *text = dynamic_cast<TInfoQueryText *>(payload.get());
      // Progress text counts only while the run is still working. A late one must not overwrite
      // the final status.
      if (current && static_cast<int32_t>(wParam) == runId_ && state_ == IS_WORKING && text) {
        panels_[kStatusPanel] = text->text;
        Changed();
      }
      return;
    }
    case kInfoQueryCompleteMessage: {
      auto *list = dynamic_cast<TInfoQueryResponses *>(payload.get());
      if (!current || static_cast<int32_t>(wParam) != runId_ || !list) return;
      ShowResults(list->list);
      ++runCount_;
      panels_[kCountdownPanel].clear();
      panels_[kCounterPanel] = std::to_string(runCount_);
      panels_[kStatusPanel] = "Last successful poll at " + DateTimeToText(NowDateTime());
      // The run is finished before the state changes, so a handler called through OnChanged finds
      // no query pending.
      query_.reset();
      SetState(IS_READY);
      EndRun();
      return;
    }
    case kInfoQueryTimeoutMessage:
      // This message carries its run number in lParam, where the sent, complete and internal error
      // messages use wParam.
      if (!current || static_cast<int32_t>(lParam) != runId_) return;
      // A timeout removes the rows, while an internal error may leave those of the same agent
      // standing.
      ClearShown();
      hasResults_ = false;
      panels_[kCountdownPanel].clear();
      panels_[kCounterPanel] = std::to_string(runCount_);
      panels_[kStatusPanel] = "Request timed out.";
      query_.reset();
      SetState(IS_ERROR);
      EndRun();
      return;
    // The run number is checked but a missing text is accepted, so the run still ends with a
    // general message.
    case kInfoQueryInternalErrorMessage: {
      auto *text = dynamic_cast<TInfoQueryText *>(payload.get());
      if (!current || static_cast<int32_t>(wParam) != runId_) return;
      if ((text && text->nothingSent) || shownAgent_ != AgentKey()) {
        // Nothing was asked of this agent, or the rows came from another
        // agent: the rows of an earlier run are not its values.
        ClearShown();
        hasResults_ = false;
      }
      panels_[kCountdownPanel].clear();
      panels_[kStatusPanel] = text ? text->text : "Query failed.";
      query_.reset();
      SetState(IS_ERROR);
      EndRun();
      return;
    }
    case kInfoQuerySecureBarMessage:
      // The message names no run: one left from a cancelled run is shown
      // only while a run is pending, whose answers follow it.
      if (current && OnSecureBar)
        OnSecureBar(static_cast<TSnmpProtocolVersion>(wParam & 0xFF),
                    static_cast<TSnmpProtocolTransport>((lParam >> 16) & 0xFF),
                    static_cast<TSecurityLevel>(lParam & 0xFFFF));
      return;
    default:
      return;
  }
}

TInfoRow TInfoWindowModel::Row(size_t index) const {
  TInfoRow row;
  if (index >= shown_.size() || !shown_[index]) {
    row.name = "???";
    return row;
  }
  const TSnmpTableEntryDescriptor &item = *shown_[index];
  int kind = 0;
  SnmpValueToText(item.m_Oid, item.m_Value, &row.name, &row.syntax, &row.value, &kind, false);
  // An entry with an error status has no usable value. The name stays, the syntax goes, and the
  // status text takes the place of the value.
  if (item.m_dwErrorStatus != 0) {
    row.syntax.clear();
    row.value = SnmpErrorStatusText(static_cast<int>(item.m_dwErrorStatus));
  }
  return row;
}

std::vector<TInfoRow> TInfoWindowModel::ShownRows() const {
  std::vector<TInfoRow> rows;
  rows.reserve(shown_.size());
  for (size_t i = 0; i < shown_.size(); ++i) rows.push_back(Row(i));
  return rows;
}

// Returns whether the wanted state was reached. Switching off counts as reached even when closing
// the file fails, which is only reported.
bool TInfoWindowModel::SetLogging(bool on) {
  if (on == logging_) return true;
  if (!on) {
    logging_ = false;
    if (!log_.Close() && OnLogError) OnLogError("Failed to close log file " + logFileName_);
    Changed();
    return true;
  }
  if (!log_.Open(logFileName_)) {
    if (OnLogError) OnLogError("Failed to open log file " + logFileName_ + " for writing.");
    Changed();
    return false;
  }
  // Set before Run, because ShowResults writes to the log only while this is true.
  logging_ = true;
  log_.SetHeaderDue(true);
  Run();
  return true;
}

// Works with logging on or off. When off, it only stores the name and prepares the folder, and the
// file is opened later by SetLogging.
void TInfoWindowModel::SwitchLogFile(const std::string &name) {
  if (name == logFileName_) return;
  const std::string previous = logFileName_;
  logFileName_ = name;
  // If the old file does not close properly, logging stops here and the new file is not opened
  // further down.
  if (logging_ && !log_.Close()) {
    logging_ = false;
    if (OnLogError) OnLogError("Failed to close previous log file " + previous);
    Changed();
  }
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  // A bare file name has no parent folder, so nothing needs to be created.
  if (!folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The result of the creation is not used, since what matters is that the folder exists now,
    // whether new or old. A failure does not end the method: Open then decides whether logging can
    // go on.
    if (!std::filesystem::is_directory(folder, ec)) {
      if (OnLogError) OnLogError("Could not create directory: " + folder.string());
    } else if (OnLogFolderChosen) {
      OnLogFolderChosen(folder.string());
    }
  }
  if (!logging_) return;
  if (!log_.Open(name)) {
    logging_ = false;
    if (OnLogError) OnLogError("Failed to open log file " + name + " for writing.");
    Changed();
    return;
  }
  log_.SetHeaderDue(false);
}

void TInfoWindowModel::WriteLog() {
  const bool ok =
      log_.WriteRun(ShownRows(), DateTimeToText(NowDateTime()), profile_.sFAgentAddress, PortText());
  if (!ok) {
    // Logging is switched off before the close, so later runs do not try the file again until
    // someone turns logging back on.
    logging_ = false;
    (void)log_.Close();
    // The file was open and written before: what failed is this write (a
    // full disk, most often), and the box says so.
    if (OnLogError) OnLogError("Failed to write log file " + logFileName_ + ".");
  }
}

std::string TInfoWindowModel::TitleText() const {
  size_t groups = 0;
  for (void *p : querySet_) groups += AsQueryEntry(p) ? 1 : 0;
  // The index counts from 0 and the title from 1, so index 0 reads "Info 1".
  std::string text = "Info " + std::to_string(selfIndex_ + 1) + "  -  " + profile_.sFAgentAddress + "  -  " +
                     std::to_string(groups) + " OID groups";
  if (logging_) text += "  -  Logfile " + logFileName_ + " (" + std::to_string(log_.RunCount()) + ")";
  return text;
}

void TInfoWindowModel::Changed() {
  // The callback is optional, and the model works the same without a view attached.
  if (OnChanged) OnChanged();
}
