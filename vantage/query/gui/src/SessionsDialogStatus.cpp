// Agent status polling in the agent profiles window: one status query per
// profile on the engine thread (a GetNext or GetBulk of sysUpTime), at most
// seven per tick, the outcome shown as the item's state image.
#include <QAction>
#include <QTimer>

#include "common/QueryEntries.h"
#include "common/QueryMainWindow.h"
#include "infoquery/SnmpInfoQuery.h"
#include "querygui/AgentStatus.h"
#include "querygui/SessionsDialog.h"

using kx::qt::kTreeNone;
using kx::qt::TreeItem;

namespace {

constexpr char kSysUpTime[] = "1.3.6.1.2.1.1.3";
// No status recorded for this long (days): the next tick starts a full pass.
constexpr double kFullPassAge = 0.007;
constexpr UINT kStatusEndedMessage = 1128;

// A status query that also reports an engine failure, so that a query
// never ends without a final word to the window.
class TAgentStatusQuery : public TSnmpInfoQuery {
 public:
  using TSnmpInfoQuery::TSnmpInfoQuery;
  // Freed while its start may still wait on the engine thread (Refresh
  // Status, a closing window): the cancel runs while the object is whole.
  ~TAgentStatusQuery() override {
    if (bFHandedToEngine) CancelQuery();
  }
  bool OnQueryInternalError() override {
    PostMessage(m_hWnd, kStatusEndedMessage, 0, m_nId);
    return true;
  }
};

}  // namespace

void TFormSessionsDlg::StartStatusPolling() {
  if (bFRetrieveAgentStatusAtShow) {
    TimerContactAgents->start();
    return;
  }
  TimerContactAgents->stop();
  for (TreeItem item : Store().TreeOrder()) {
    const TSessionDescriptor *d = Store().Descriptor(item);
    if (d && d->nNodeType == sntProfile) Store().Model().SetStateImage(item, 0);
  }
}

void TFormSessionsDlg::FreeStatusQueries() {
  SnmpInfoQueryList.clear();
  PendingIdList.clear();
}

void TFormSessionsDlg::ActionRefreshStatusExecute() {
  TimerContactAgents->stop();
  if (!bFContactAgents || !SessionsPreferences().RetrieveAgentStatusAtShow()) return;
  FreeStatusQueries();
  ClearAgentStatusCache();
  for (TreeItem item : Store().TreeOrder()) {
    const TSessionDescriptor *d = Store().Descriptor(item);
    if (d && d->nNodeType == sntProfile) Store().Model().SetStateImage(item, asContacting);
  }
  contactTag_ = 0;
  TimerContactAgents->setInterval(10);
  TimerContactAgents->start();
}

void TFormSessionsDlg::ActionRefreshStatusSingleExecute() {
  const TreeItem selected = Selected();
  const TSessionDescriptor *d = Store().Descriptor(selected);
  if (!d) return;
  auto mark = [this](TreeItem item) {
    const TSessionDescriptor *p = Store().Descriptor(item);
    if (!p || p->nNodeType != sntProfile) return;
    Store().Model().SetStateImage(item, asContacting);
    ForgetAgentStatus(p->sFileOrDirPath);
    // A question still running was put with the settings the profile had
    // before (an address or port since mended): its outcome would stand for
    // the new settings, so it is dropped and the next tick asks again.
    auto pending = PendingIdList.find(p->sFileOrDirPath);
    if (pending != PendingIdList.end()) {
      SnmpInfoQueryList.erase(pending->second);
      PendingIdList.erase(pending);
    }
  };
  if (d->nNodeType == sntProfile) {
    mark(selected);
    return;
  }
  const std::vector<TreeItem> order = Store().TreeOrder();
  auto at = std::find(order.begin(), order.end(), selected);
  const int depth = Store().Depth(selected);
  for (++at; at != order.end() && Store().Depth(*at) > depth; ++at) mark(*at);
}

const TSnmpInfoQuery *TFormSessionsDlg::StatusQueryFor(const std::string &path) const {
  auto pending = PendingIdList.find(path);
  if (pending == PendingIdList.end()) return nullptr;
  auto query = SnmpInfoQueryList.find(pending->second);
  return query == SnmpInfoQueryList.end() ? nullptr : query->second.query.get();
}

void TFormSessionsDlg::NoteQueryEndedWithoutAnswer(int32_t id) {
  auto it = SnmpInfoQueryList.find(id);
  if (it != SnmpInfoQueryList.end()) it->second.endedWithoutAnswer = true;
}

void TFormSessionsDlg::ContactNextAgents() {
  // Queries that ended without a final message count as no answer now.
  std::vector<int32_t> ended;
  for (const auto &[id, q] : SnmpInfoQueryList)
    if (q.endedWithoutAnswer) ended.push_back(id);
  for (int32_t id : ended) StatusFinal(id, asNoAnswer);

  if (AgentStatusNow() > LastAgentStatusTime() + kFullPassAge) {
    TimerContactAgents->setInterval(200);
    bFullContactCacheUpdate = true;
    contactTag_ = 0;
  }
  const std::vector<TreeItem> order = Store().TreeOrder();
  const int count = static_cast<int>(order.size());
  if (contactTag_ >= count - 1) {
    contactTag_ = 0;
    TimerContactAgents->setInterval(1000);
    bFullContactCacheUpdate = false;
    return;
  }
  const int start = contactTag_;
  for (int b = contactTag_; b < count; ++b) {
    contactTag_ = b + 1;
    const TreeItem item = order[static_cast<size_t>(b)];
    const int state = Store().Model().Item(item)->stateImage;
    if (!bFullContactCacheUpdate && state > 0 && state != asContacting) continue;
    const TSessionDescriptor *d = Store().Descriptor(item);
    if (d && d->nNodeType == sntProfile && !PendingIdList.count(d->sFileOrDirPath)) {
      // A fresh profile per item: a profile that does not load is contacted
      // with the settings of a new profile.
      TAgentProfile ap;
      (void)ap.LoadAgentProfileXml3(d->sFileOrDirPath);
      const int32_t id = nextQueryId_++;
      auto query = std::make_unique<TAgentStatusQuery>(hwnd_, id);
      query->sTagString = d->sFileOrDirPath;
      query->SetAgentProfileData(ap);
      if (TMonitorHook *hook = QueryMainWindow().MonitorHook();
          hook && SessionsPreferences().MonitorTraceAgentProfilesWindows())
        query->MonitorHook = hook;
      (void)AddQueryEntryFromText(query->FQuerySetList, kSysUpTime, kSysUpTime, kQueryRange, "", nullptr);
      TSnmpInfoQuery *raw = query.get();
      PendingIdList[d->sFileOrDirPath] = id;
      SnmpInfoQueryList[id] = StatusQuery{std::move(query), d->sFileOrDirPath, false};
      if (!raw->StartQuery()) SnmpInfoQueryList[id].endedWithoutAnswer = true;
    }
    if (b > start + 5) break;
  }
}

void TFormSessionsDlg::StatusFinal(int32_t id, int value) {
  auto it = SnmpInfoQueryList.find(id);
  if (it == SnmpInfoQueryList.end()) return;
  const std::string path = it->second.path;
  SetAgentStatus(path, value);
  PendingIdList.erase(path);
  SnmpInfoQueryList.erase(it);
}

void TFormSessionsDlg::SetAgentStatus(const std::string &path, int value) {
  for (TreeItem item : Store().TreeOrder()) {
    const TSessionDescriptor *d = Store().Descriptor(item);
    if (d && d->nNodeType == sntProfile && d->sFileOrDirPath == path) {
      Store().Model().SetStateImage(item, value > 0 ? value : 0);
      RecordAgentStatus(path, value);
      return;
    }
  }
}
