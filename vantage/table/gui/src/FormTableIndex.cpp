// "Choose Table Index(es)" and its worker thread.
#include "tablegui/FormTableIndex.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>

#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/StatusPanels.h"
#include "mibnode/SnmpValueToText.h"
#include "platform/messages.h"
#include "platform/thread.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "querygui/SecureBar.h"
#include "tablegui/LiveSearchView.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/VantageImages.h"

namespace {

// Thread messages without a window inside this range are handed by the worker's loop to
// DispatchQueryNotification. Others without a window are dropped, except kRtiStopMessage, which
// ends the loop.
constexpr UINT kQueryThreadMessageFirst = 2024;
constexpr UINT kQueryThreadMessageLast = 63512;
constexpr char kIndexLayoutName[] = "Table Index";
constexpr char kTableIndexPreferencesSection[] = "Preferences\\Table Index";
// Widths before DPI scaling, one per list column in the order No, Instance, Name, Syntax, Value.
// ReadRegIni falls back to them, so the array must keep the same length as the column list.
constexpr int kDesignedWidths[] = {40, 100, 100, 50, 100};
// Filter bits 1 to 4 are the searchable list columns, so the search options start at 5. A new
// searchable column would need these bits moved.
constexpr int kIndexSearchCaseBit = 5, kIndexSearchWholeWordBit = 6;
constexpr int kIndexImageUseSelected = 0, kIndexImageRefresh = 11, kIndexImagePreferences = 34, kIndexImageProfiles = 63;

}  // namespace

// ---- handover ---------------------------------------------------------------

bool TBlockingHandover::Call(std::function<void()> fn) {
  // Runs fn on the thread that calls Serve and blocks the caller until it has run. True means fn
  // ran; false means the handover was cancelled and fn will not run, so the caller may then
  // release whatever fn refers to.
  std::unique_lock lock(mutex_);
  if (cancelled_) return false;
  const uint64_t ticket = ++next_;
  queue_.emplace_back(std::move(fn), ticket);
  // The mutex is held here and is not recursive, so OnQueued must not call Serve directly. The
  // form's hook posts a queued call instead.
  if (OnQueued) OnQueued();
  // A cancelled caller still waits while its own function is running, because that function may
  // use the caller's stack. With ticket 3 waiting and served_ at 2, Cancel releases it if running_
  // is 0; if running_ is 3 it stays until served_ becomes 3 and then returns true.
  done_.wait(lock, [&] { return served_ >= ticket || (cancelled_ && running_ != ticket); });
  return served_ >= ticket;
}

// Drains the queue in ticket order on the calling thread. Ticket order is what lets one counter,
// served_, answer for every earlier ticket as well.
void TBlockingHandover::Serve() {
  std::unique_lock lock(mutex_);
  while (!queue_.empty()) {
    auto [fn, ticket] = std::move(queue_.front());
    queue_.pop_front();
    running_ = ticket;
    // The function runs unlocked so that Cancel and further calls can take the mutex meanwhile.
    // running_ was set before the unlock, so a Cancel arriving now knows which caller must keep
    // waiting.
    lock.unlock();
    fn();
    lock.lock();
    served_ = ticket;
    running_ = 0;
    done_.notify_all();
  }
}

// Cancelling is permanent: cancelled_ is not reset, and later calls return false at once. A new
// walk therefore needs a new handover object.
void TBlockingHandover::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  queue_.clear();
  done_.notify_all();
}

// ---- worker -----------------------------------------------------------------

TThreadRetreiveTableIndexes::TThreadRetreiveTableIndexes(
    hVltNode start, std::shared_ptr<TBlockingHandover> handover, std::function<void(const Found &)> addIndex,
    std::function<void(const std::string &)> reportStatus, std::function<void(int, int)> notify)
    : FStartMibNode(start),
      handover_(std::move(handover)),
      addIndex_(std::move(addIndex)),
      reportStatus_(std::move(reportStatus)),
      notify_(std::move(notify)) {}

// The thread uses members of this object, so it has to be stopped and joined before they are
// destroyed. Repeating both after an explicit stop does no harm, since Join checks joinable.
TThreadRetreiveTableIndexes::~TThreadRetreiveTableIndexes() {
  DestroyThread();
  Join();
}

void TThreadRetreiveTableIndexes::Start() {
  thread_ = std::thread([this] { Execute(); });
}

// Asks the thread to end without waiting for its exit; Join does that. The flag covers code
// between messages, Cancel frees a worker blocked in Call, and the posted message wakes
// GetMessage. Leaving out Cancel could deadlock the GUI thread, which would join a worker that
// waits for that same thread to serve it.
void TThreadRetreiveTableIndexes::DestroyThread() {
  stop_ = true;
  handover_->Cancel();
  std::unique_lock lock(startMutex_);
  // A thread that has just been created may not have published its id yet, and without the id the
  // stop message could not be posted. A thread that was never started is not joinable and is not
  // waited for.
  if (thread_.joinable()) started_.wait(lock, [this] { return threadId_ != 0; });
  if (threadId_ != 0) (void)PostThreadMessage(threadId_, kRtiStopMessage, 0, 0);
}

void TThreadRetreiveTableIndexes::Join() {
  if (thread_.joinable()) thread_.join();
}

void TThreadRetreiveTableIndexes::Execute() {
  // PeekMessage makes Windows create this thread's message queue. That has to happen before
  // threadId_ is published, because PostThreadMessage fails for a thread without a queue and the
  // stop message would be lost.
  MSG msg;
  (void)PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  {
    std::lock_guard lock(startMutex_);
    threadId_ = GetCurrentThreadId();
  }
  started_.notify_all();
  Sleep(30);
  TEngineOid tableOid;
  std::string name;
  if (stop_ || !tableOid.FromNode(FStartMibNode) || !ReadNodeText(FStartMibNode, VLT_ITEM_NAME, 2048, &name))
    return;
  // The table's OID as text. InstanceAfterPrefix cuts it off each returned OID to get the instance
  // part, so an empty prefix leaves nothing to work with.
  const std::string prefix = OidToText(tableOid.oid);
  smiOID stop{0, nullptr};
  if (prefix.empty() || SnmpOidCopy(&tableOid.oid, &stop) != SNMPAPI_SUCCESS) return;
  // Empty when nothing follows the table: the walk runs to the end of the view.
  (void)MakeSubtreeStop(&stop);

  // The callbacks below capture locals of this function by reference. They stay valid because the
  // queries are driven by this function's own message loop and deleted before it returns.
  TQueryList list;
  auto *q = new TSnmpQuery(&list);
  TSnmpQuery *pending = q;
  q->SetAgentProfileData(ap);
  // GETBULK can bring many bindings in one reply and GETNEXT brings one per request. The success
  // handler loops over the bindings and so serves both.
  q->nFSnmpOperation = ap.bFUseGetBulk ? SNMP_PDU_GETBULK : SNMP_PDU_GETNEXT;
  q->MonitorHook = MonitorHook;
  // Ends the walk and reports its result, but not the thread: the loop below keeps waiting until
  // the stop message arrives. Clearing pending tells the cleanup that there is no request left to
  // cancel. The query cannot be deleted here, inside its own callback, so its destruction is
  // postponed.
  auto finish = [&](TSnmpQuery *s, int wParam, int lParam) {
    s->SetDestroyPostponed(true);
    pending = nullptr;
    notify_(wParam, lParam);
  };
  q->FOnSnmpTimeout = [&](TSnmpQuery *s) { finish(s, kRtiFailure, kRtiTimeout); };
  q->FOnSnmpError = [&](TSnmpQuery *s) { finish(s, kRtiFailure, 0); };
  q->FOnSnmpProtocolError = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                HSNMP_PDU, HSNMP_VBL, int32_t,
                                int32_t) { finish(s, kRtiFailure, kRtiProtocolError); };
  q->FOnSnmpProtocolReport = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                 HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    std::string binding;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    // A report may come without a readable binding; the message then goes out without the name and
    // value.
    if (vbl && SnmpCountVbl(vbl) >= 1 && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
      std::string n, syntax, text;
      int kind = 0;
      SnmpValueToText(oid, value, &n, &syntax, &text, &kind, false);
      binding = ": " + n + " == " + text;
      FreeOidAndValue(&oid, &value);
    }
    (void)handover_->Call([this, binding] { reportStatus_("Agent reported an error" + binding + "."); });
    // The status text was already set through the blocking handover, so kRtiReport tells
    // OnRtiNotify to leave it in place.
    finish(s, kRtiFailure, kRtiReport);
  };
  // Takes one reply, passes its instances to the form and asks for the next part from the last OID
  // read. This repeats on the same query until the end of the table, a failure or a stop.
  q->FOnSnmpSuccess = [&](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT, HSNMP_PDU,
                          HSNMP_VBL vbl) {
    const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
    // A reply without bindings counts as the end of the walk and is reported as success.
    bool over = count == 0;
    // Each binding follows the one before it (the first the OID asked for):
    // from one that goes back or stands still nothing more is taken.
    const smiUINT32 stalled = s->FirstNotIncreasing(vbl);
    // FirstNotIncreasing gives a position counted from 1, or 0 when all bindings advance. With 10
    // bindings and a stall at 4, bindings 1 to 3 are used; with 0, all 10 are.
    const smiUINT32 usable = stalled != 0 ? stalled - 1 : count;
    // The next request continues from the last binding that could be read,
    // so that one unreadable binding at the end does not stall the walk.
    TEngineOid next;
    for (smiUINT32 i = 1; i <= usable && !over && !stop_; ++i) {
      Found found{};
      if (SnmpGetVb(vbl, i, &found.oid, &found.value) != SNMPAPI_SUCCESS) continue;
      // The walk is over at the end-of-view marker or at an OID beyond stop. An empty stop has
      // length 0 and switches the second test off, leaving the marker to end the walk.
      smiINT32 cmp = 0;
      if (found.value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW ||
          (stop.len && SnmpOidCompare(&found.oid, &stop, 0, &cmp) == SNMPAPI_SUCCESS && cmp > 0)) {
        over = true;
      } else {
        found.oidText = OidToText(found.oid);
        found.instance = InstanceAfterPrefix(found.oidText, prefix);
        // Passing found by reference works because Call returns only after addIndex_ has finished
        // or been ruled out. Its OID and value are freed further down, so this call must stay
        // blocking.
        if (!found.instance.empty()) (void)handover_->Call([this, &found] { addIndex_(found); });
        // The next request needs its own copy, since found.oid is freed at the end of this pass. A
        // failed copy leaves length 0, which is tested after the loop.
        next.Reset();
        if (SnmpOidCopy(&found.oid, &next.oid) != SNMPAPI_SUCCESS) next.oid = smiOID{0, nullptr};
      }
      FreeOidAndValue(&found.oid, &found.value);
    }
    // The order of these tests matters. If binding 2 already lies past the table and binding 4
    // stalls, the table was read completely, so success comes before the stall.
    if (over) return finish(s, kRtiSuccess, 0);
    // Nothing is reported on a stop, and pending stays set so that the cleanup after the message
    // loop cancels the query.
    if (stop_) return;
    if (stalled != 0) return finish(s, kRtiFailure, kRtiStalled);
    // Not one binding could be read: there is nothing to continue from.
    if (next.oid.len == 0) return finish(s, kRtiFailure, 0);
    // The query is reused, so the old binding must go first; otherwise the next request would ask
    // for the earlier OID again along with the new one.
    s->ClearBindings();
    smiVALUE null{};
    null.syntax = SNMP_SYNTAX_NULL;
    (void)s->AddBinding(next.oid, null);
    if (!s->DoQuery(false, false)) finish(s, kRtiFailure, 0);
  };
  (void)q->SnmpInitConnection();
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  (void)q->AddBinding(tableOid.oid, null);
  if (!stop_ && !q->DoQuery(false, false)) pending = nullptr;
  while (!stop_ && GetMessage(&msg, nullptr, 0, 0)) {
    if (msg.message == kRtiStopMessage) break;
    // Messages for a window go through normal dispatch. Query notifications are posted to the
    // thread itself, have no window and would not be delivered by DispatchMessage.
    if (msg.hwnd)
      (void)DispatchMessage(&msg);
    else if (msg.message >= kQueryThreadMessageFirst && msg.message <= kQueryThreadMessageLast)
      (void)DispatchQueryNotification(list, nullptr, msg.message, msg.wParam, msg.lParam);
  }
  // Still set when the loop was left before any result was reported, so a request may be under
  // way.
  if (pending) pending->SnmpCancelQuery();
  // Iterates over a copy, so the list itself may change while its queries are deleted.
  for (TSnmpQuery *left : TQueryList(list)) delete left;
  FreeOid(&stop);
}

// ---- window -----------------------------------------------------------------

TFormTableIndex::TFormTableIndex(QWidget *owner, TTableIndexServices services)
    : QDialog(owner), services_(std::move(services)) {
  RegisterVantageImages();
  (void)LoadImageListFromResource(actionImages_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  setWindowIcon(VantageWindowIcon("MICON_SELECT_TABLE_INSTANCE_MODERN"));
  // A caller can supply its own dialog function through the services; the default shows the real
  // task dialog and returns the button pressed.
  if (!services_.showTaskDialog)
    services_.showTaskDialog = [](const kx::qt::TaskDialogSpec &spec, QWidget *parent) {
      return kx::qt::ShowTaskDialog(spec, parent).button;
    };
  ap_ = std::make_unique<TAgentProfile>();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  use_ = ToolButton(bar, QStringLiteral("Use Selected Instances"), actionImages_, kIndexImageUseSelected);
  refresh_ = ToolButton(bar, QStringLiteral("Refresh Instances"), actionImages_, kIndexImageRefresh);
  agentBox_ = new QComboBox(bar);
  agentBox_->setEditable(true);
  agentBox_->setCompleter(nullptr);
  agentBox_->setMinimumWidth(140);
  prefsButton_ =
      ToolButton(bar, QStringLiteral("SNMP Protocol Preferences"), actionImages_, kIndexImagePreferences);
  profiles_ = ToolButton(bar, QStringLiteral("Agent Profiles"), actionImages_, kIndexImageProfiles);
  for (QWidget *w : std::initializer_list<QWidget *>{use_, refresh_, agentBox_, prefsButton_, profiles_})
    row->addWidget(w);
  row->addStretch(1);
  searchStatus_ = new QLabel(bar);
  searchStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  row->addWidget(searchStatus_);
  searchEdit_ = new TButtonedEdit(bar);
  searchEdit_->setFixedWidth(140);
  row->addWidget(searchEdit_);
  layout->addWidget(bar);
  group_ = new QGroupBox(QStringLiteral(" Choose table(es) to monitor in Info window "), this);
  auto *inner = new QVBoxLayout(group_);
  label_ = new QLabel(QStringLiteral("<none>"), group_);
  inner->addWidget(label_);
  list_ = new TKxListView(group_);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->SetHideSelection(false);
  ApplyListPreferences(*list_);
  list_->Model().SetColumns({{QStringLiteral("No"), 40},
                             {QStringLiteral("Instance"), 100},
                             {QStringLiteral("Name"), 100},
                             {QStringLiteral("Syntax"), 50},
                             {QStringLiteral("Value"), 100}});
  list_->SetListModel(&list_->Model());
  // The list stores no cell text and asks here by view row. RowOfViewRow translates sorting and
  // search hits into a row of FIndexList, and an unknown row gives empty text. The number column
  // shows the view position, so it runs from 1 again after a sort or search.
  list_->Model().SetTextCallback([this](int r, int c) -> QString {
    const int at = RowOfViewRow(r);
    if (at < 0) return {};
    const TTableIndexRow &row = FIndexList[static_cast<size_t>(at)];
    switch (c) {
      case 0:
        return QString::number(r + 1);
      case 1:
        return Q(row.sInstance);
      case 2:
        return Q(row.sName);
      case 3:
        return Q(row.sSyntax);
      default:
        return Q(row.sValue);
    }
  });
  list_->SetOnColumnClick([this](TKxListView *, int column) { ColumnClick(column); });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { UseSelectedInstances(); });
  inner->addWidget(list_, 1);
  layout->addWidget(group_, 1);
  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->setProperty(kDoubleBufferedProperty, true);
  statusBar_->SetPanels({56, 90, -1});
  semaphore_ = new TSemaphore(this);
  secureBar_ = std::make_unique<TSecureBar>(statusBar_);
  (void)secureBar_->ApplyDpiScalingStyle();
  // Panels 0 and 1 are painted by the semaphore and the secure bar; panel 2 holds the status text
  // that SetStatus writes.
  statusBar_->SetPanelDrawer(0,
                             [this](QPainter &p, const QRect &r) { semaphore_->Update(statusBar_, p, r); });
  statusBar_->SetPanelDrawer(
      1, [this](QPainter &p, const QRect &r) { secureBar_->SecurityUpdate(statusBar_, p, r); });
  layout->addWidget(statusBar_);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(use_, &QToolButton::clicked, this, [this] { UseSelectedInstances(); });
  connect(refresh_, &QToolButton::clicked, this, [this] { RefreshInstances(); });
  Agent = std::make_unique<TAgent>(this);
  Agent->SetAgentComboBox(agentBox_);
  Agent->SetPreferencesSpeedButton(prefsButton_);
  Agent->SetSessionsSpeedButton(profiles_);
  // A changed address or profile goes into ap_ first, because StartAttempt fills the controls and
  // the worker's settings from there.
  Agent->OnAddressChanged = [this](const void *) {
    ap_->sFAgentAddress = agentBox_->currentText().toStdString();
    RefreshInstances();
  };
  Agent->OnAgentPropertiesChanged = [this](const void *) {
    ap_->Copy(*Agent);
    RefreshInstances();
  };
  resize(520, 380);
  // The search must exist before ReadRegIni, which restores its filter options as well as the
  // column widths.
  InitializeLiveSearch();
  ReadRegIni();
}

TFormTableIndex::~TFormTableIndex() {
  // The worker's callbacks use this window, so it ends first. The settings are written next, while
  // the list and the search they are read from still exist.
  StopThread();
  WriteRegIni();
  // The search and the list call back into this window: they go first.
  delete search_;
  search_ = nullptr;
  delete list_;  // it asks this window for its rows
  list_ = nullptr;
}

void TFormTableIndex::ReadRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string layout = LayoutKeyPath(kIndexLayoutName);
  ReadFormPlacement(*this, ini, layout, QRect(QPoint(ScaleForDpi(20), ScaleForDpi(20)), size()),
                    QSize(ScaleForDpi(150), ScaleForDpi(150)));
  // A width that is not positive would hide its column: it takes the designed one.
  for (int c = 0; c < 5; ++c) {
    const int designed = ScaleForDpi(kDesignedWidths[c]);
    const int width = ini.ReadInteger(layout, "C" + std::to_string(c), designed);
    list_->setColumnWidth(c, width > 0 ? width : designed);
  }
  if (search_) (void)search_->ReadRegIni(kTableIndexPreferencesSection);
}

void TFormTableIndex::WriteRegIni() const {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string layout = LayoutKeyPath(kIndexLayoutName);
  WriteFormPlacement(*this, ini, layout);
  for (int c = 0; c < 5; ++c) (void)ini.WriteInteger(layout, "C" + std::to_string(c), list_->columnWidth(c));
  if (search_) (void)search_->WriteRegIni(kTableIndexPreferencesSection);
}

// Filter numbers 1 to 4 equal the list columns and index texts in the search handler as bit - 1;
// -1 marks a heading. If Initialize fails, search_ stays set but no handler is attached.
void TFormTableIndex::InitializeLiveSearch() {
  search_ = new TLiveSearch(this);
  if (!search_->Initialize(searchEdit_, searchStatus_)) return;
  searchEdit_->SetTextHint("Search Instances");
  search_->sSearchedItemName = "Instance";
  search_->sSearchedItemNamePlural = "Instances";
  search_->SetBalloonHintImages(&actionImages_);
  (void)search_->AddFilterItem("Search Columns", QString(), -1, true);
  (void)search_->AddFilterItem("Instance", "LiveSearch_02_Instance", 1, true);
  (void)search_->AddFilterItem("Name", "LiveSearch_03_Name", 2, true);
  (void)search_->AddFilterItem("Syntax", "LiveSearch_04_Syntax", 3, true);
  (void)search_->AddFilterItem("Value", "LiveSearch_05_Value", 4, true);
  (void)search_->AddFilterItem("Search Options", QString(), -1, true);
  (void)search_->AddFilterItem("Match Case", "LiveSearch_13_OPT_CaseSensitive", kIndexSearchCaseBit, false);
  (void)search_->AddFilterItem("Match Whole Word Only", "LiveSearch_14_OPT_WholeWordOnly",
                               kIndexSearchWholeWordBit, false);
  search_->OnLiveSearch = [this](TLiveSearch *sender, const QString &pattern, const TBits &,
                                 TSearchList &found) {
    const bool matchCase = sender->GetSearchFilterOption(kIndexSearchCaseBit);
    const bool wholeWord = sender->GetSearchFilterOption(kIndexSearchWholeWordBit);
    for (size_t i = 0; i < FIndexList.size(); ++i) {
      const TTableIndexRow &row = FIndexList[i];
      const std::string *texts[] = {&row.sInstance, &row.sName, &row.sSyntax, &row.sValue};
      for (int bit = 1; bit <= 4; ++bit)
        if (sender->GetSearchFilterOption(bit) &&
            TLiveSearch::CompareString(pattern, Q(*texts[bit - 1]), matchCase, wholeWord)) {
          // Hits are positions in FIndexList, not view rows, and the break adds a row once even if
          // several of its columns match. Positions change with a sort, so the search has to run
          // again after one.
          found.push_back(static_cast<intptr_t>(i));
          break;
        }
    }
  };
  BindLiveSearchToList(
      *search_, *list_, [this] { view_.clear(); }, [this] { UpdateView(); },
      [this](int row) { return RowOfViewRow(row); }, QStringLiteral("Instances"));
}

// All rows, or with an active search its hits, in row-list order.
void TFormTableIndex::UpdateView() {
  view_.clear();
  if (search_ && search_->IsSearchActive()) {
    for (intptr_t hit : search_->SearchList())
      if (hit >= 0 && hit < static_cast<intptr_t>(FIndexList.size())) view_.push_back(static_cast<int>(hit));
  } else {
    for (size_t i = 0; i < FIndexList.size(); ++i) view_.push_back(static_cast<int>(i));
    list_->SetLiveSearchEmptyStripes(false);
  }
  list_->Model().SetRowCount(static_cast<int>(view_.size()));
}

// Turns a row on screen into a position in FIndexList, or -1. With view_ holding 4 and 7, view row
// 1 gives 7 and view row 2 gives -1. The second check covers a view that is older than the list.
int TFormTableIndex::RowOfViewRow(int viewRow) const {
  if (viewRow < 0 || viewRow >= static_cast<int>(view_.size())) return -1;
  const int row = view_[static_cast<size_t>(viewRow)];
  return row < static_cast<int>(FIndexList.size()) ? row : -1;
}

void TFormTableIndex::SetRootOid(const std::string &sRootOid) {
  FTableIndexRootOid = sRootOid;
  // Dropping the old root text makes the caption fall back to the name of the new root's node.
  FTableIndexRoot.clear();
}

void TFormTableIndex::SetMultiSelection(bool on) {
  multi_ = on;
  list_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QString TFormTableIndex::StatusText() const {
  return statusBar_->PanelText(2);
}
int TFormTableIndex::LightState() const {
  return semaphore_->SemaphoreState();
}
QString TFormTableIndex::LabelText() const {
  return label_->text();
}
void TFormTableIndex::SetStatus(const QString &text) {
  statusBar_->SetPanelText(2, text);
}

// Sets the caption and looks up the column to walk. It returns false when no index column is
// found, and StartAttempt then starts no thread.
bool TFormTableIndex::InitializeDialog() {
  const QString base =
      multi_ ? QStringLiteral("Select Table Instance(s)") : QStringLiteral("Select Table Instance");
  hVltNode root = FindMibNodeForOidText(FTableIndexRootOid);
  // Without a root text the root node's name follows the caption.
  const std::string rootText =
      !FTableIndexRoot.empty() ? FTableIndexRoot : (root ? MibNodeName(root) : std::string());
  setWindowTitle(rootText.empty() ? base : base + " - " + Q(rootText));
  label_->setText(QStringLiteral("<none>"));
  // Set before the lookup so that it remains on screen when the lookup fails; on success
  // StartAttempt replaces it.
  SetStatus(QStringLiteral("Table not in the OID path"));
  if (!FindIndexColumn(FTableIndexRootOid, ap_->sFAgentAddress, &column_)) return false;
  label_->setText(Q(column_.sLabel));
  FIndexPrefix = column_.sIndexPrefix;
  return true;
}

void TFormTableIndex::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for example when a minimized window is
  // restored. They must not discard the list and start a new walk.
  if (!event->spontaneous()) StartAttempt();
}

void TFormTableIndex::hideEvent(QHideEvent *event) {
  QDialog::hideEvent(event);
  if (!event->spontaneous()) {
    StopThread();
    Timer1->stop();
  }
}

// Does nothing without a worker. It returns after the thread has ended, so no worker code runs
// past this point, though notifications already queued to the window can still arrive.
void TFormTableIndex::StopThread() {
  if (!rti_) return;
  rti_->DestroyThread();
  rti_->Join();
  rti_.reset();
}

// Resets the window and starts one discovery walk with the settings in ap_. The list is emptied
// before the lookup, so a failed lookup does not leave instances of an earlier table on screen.
void TFormTableIndex::StartAttempt() {
  agentBox_->setEditText(Q(ap_->sFAgentAddress));
  Agent->Copy(*ap_);
  semaphore_->SetSemaphoreState(SEM_IDLE);
  SetStatus({});
  FIndexPrefix.clear();
  FIndexList.Clear();
  view_.clear();
  list_->Model().SetRowCount(0);
  if (!InitializeDialog()) {
    semaphore_->SetSemaphoreState(SEM_ERROR);
    return;
  }
  SetStatus(QStringLiteral("Running table index discovery thread..."));
  StopThread();
  // The number goes into the notification of this walk. A result of attempt 3 delivered when
  // attempt_ is 4 is ignored by OnRtiNotify.
  const uint64_t attempt = ++attempt_;
  finished_ = false;
  // Each attempt gets its own handover, because the one cancelled by StopThread refuses all
  // further calls.
  handover_ = std::make_shared<TBlockingHandover>();
  // The hook is stored inside the handover itself. A shared pointer captured there would keep the
  // object alive for good, and the weak one also lets a late queued call find nothing and return.
  std::weak_ptr<TBlockingHandover> weak = handover_;
  handover_->OnQueued = [this, weak] {
    QMetaObject::invokeMethod(
        this,
        [weak] {
          if (auto h = weak.lock()) h->Serve();
        },
        Qt::QueuedConnection);
  };
  // The first two callbacks reach the GUI thread through the handover, so they may touch widgets.
  // The third is called directly on the worker, so it just posts to the window and does not block.
  rti_ = std::make_unique<TThreadRetreiveTableIndexes>(
      column_.hColumn, handover_, [this](const TThreadRetreiveTableIndexes::Found &f) { AddIndex(f); },
      [this](const std::string &text) { SetStatus(Q(text)); },
      [this, attempt](int wParam, int lParam) {
        QMetaObject::invokeMethod(
            this, [this, wParam, lParam, attempt] { OnRtiNotify(wParam, lParam, attempt); },
            Qt::QueuedConnection);
      });
  rti_->ap.Copy(*ap_);
  rti_->ap.sFAgentAddress = ap_->sFAgentAddress;
  rti_->MonitorHook = bTraceMonitor && services_.monitorHook ? services_.monitorHook() : nullptr;
  secureBar_->SetAllAndUpdateEx(ap_->dwFSnmpProtocolVersion, ap_->dwFSnmpProtocolTransport,
                                ap_->dwFSecurityModel, ap_->dwFSecurityLevel, statusBar_);
  FTimeout = IndexCountdownTicks(ap_->dwFRetransmits, ap_->dwFTimeout);
  Timer1->start();
  semaphore_->SetSemaphoreState(SEM_WORKING);
  SetStatus(QStringLiteral("Index discovery running..."));
  FIndexes.clear();
  FFirstSelectedIndex.clear();
  // Started last: the worker reads ap and MonitorHook without a lock, so they must be complete
  // before the thread exists.
  rti_->Start();
}

void TFormTableIndex::RefreshInstances() {
  StopThread();
  StartAttempt();
}

void TFormTableIndex::AddIndex(const TThreadRetreiveTableIndexes::Found &found) {
  TTableIndexRow row;
  row.sInstance = found.instance;
  int kind = 0;
  SnmpValueToText(found.oid, found.value, &row.sName, &row.sSyntax, &row.sValue, &kind, true);
  // A row the list does not accept leaves the view untouched. An accepted one is taken to be the
  // last, which is why its position is the size minus one.
  if (!FIndexList.Add(std::move(row))) return;
  // While a search is active the new row waits for the search's next run.
  if (search_ && search_->IsSearchActive()) return;
  view_.push_back(static_cast<int>(FIndexList.size()) - 1);
  list_->Model().GrowRowCount(static_cast<int>(view_.size()));
}

void TFormTableIndex::OnRtiNotify(int wParam, int lParam, uint64_t attempt) {
  // finished_ also covers the current attempt: after the time limit has closed it, a notification
  // still in the event queue must not overwrite the cut-off message.
  if (attempt != attempt_ || finished_) return;  // a late result of an earlier attempt
  if (handover_) handover_->Serve();
  finished_ = true;
  Timer1->stop();
  // AddIndex kept new rows out of the view during an active search, so the search runs again over
  // the complete list.
  if (search_ && search_->IsSearchActive()) (void)search_->RestartSearchNoDelay();
  if (wParam == kRtiSuccess) {
    SetStatus(Q(FIndexList.FoundText()));
    semaphore_->SetSemaphoreState(SEM_GO);
    return;
  }
  // Each failure code sets its own text, except kRtiReport, whose message from the agent is
  // already displayed.
  if (lParam == kRtiProtocolError)
    SetStatus(QStringLiteral("Index discovery canceled. Snmp protocol error occured."));
  else if (lParam == kRtiTimeout)
    SetStatus(QStringLiteral("Index discovery canceled. Timeout."));
  else if (lParam == kRtiStalled)
    SetStatus(QStringLiteral("Index discovery canceled. The agent returned an OID that does not increase."));
  else if (lParam != kRtiReport)
    SetStatus(QStringLiteral("Index discovery failed."));
  semaphore_->SetSemaphoreState(SEM_ERROR);
}

// Ticks once a second and limits the whole walk, not a single request. With FTimeout at 3 the
// ticks leave 2, 1, 0 and -1, so the fourth one cuts the walk off.
void TFormTableIndex::Timer1Timer() {
  if (handover_) handover_->Serve();
  if (--FTimeout >= 0) return;
  Timer1->stop();
  SetStatus(QStringLiteral("Canceling operation."));
  // The worker has to be gone before FoundText is read below, so that the reported result matches
  // the final list.
  StopThread();
  finished_ = true;
  // The walk did not end by itself: what it found is listed, but reported as cut off.
  SetStatus(QStringLiteral("Index discovery cut off after the time limit. ") + Q(FIndexList.FoundText()));
  semaphore_->SetSemaphoreState(SEM_ERROR);
}

void TFormTableIndex::ColumnClick(int column) {
  // The view shows rows by position: the chosen instances are taken by text
  // and selected again where the sort puts them, so that "Use Selected
  // Instances" hands over what the user chose.
  const kx::qt::ChosenKeys<std::string>::KeyOfRow instanceOfRow =
      [this](int r) -> std::optional<std::string> {
    const int row = RowOfViewRow(r);
    if (row < 0) return std::nullopt;
    return FIndexList[static_cast<size_t>(row)].sInstance;
  };
  const auto chosen = kx::qt::ChosenKeys<std::string>::Take(*list_, instanceOfRow);
  const int marked = FIndexList.ColumnClick(column);
  // The direction is read after ColumnClick, which may have changed it.
  list_->SetSortDirection(FIndexList.Ascending());
  list_->SetColumnSorted(marked);
  // The hits are rows of the list: a sort runs the search again.
  if (search_ && search_->IsSearchActive()) (void)search_->RestartSearchNoDelay();
  // Refreshes the view from the sorted list. The selection is restored after this, since
  // instanceOfRow looks up instances through the new view.
  UpdateView();
  (void)chosen.SelectAgain(*list_, instanceOfRow);
}

// Stores the chosen instances for the caller and closes the dialog. Selected view rows are
// translated into list rows first, because a search or sort makes the two differ. Without a usable
// selection the dialog stays open after the message.
void TFormTableIndex::UseSelectedInstances() {
  std::vector<int> rows;
  for (int r : list_->SelectedRows())
    if (RowOfViewRow(r) >= 0) rows.push_back(RowOfViewRow(r));
  FIndexes = FIndexList.Chosen(rows);
  FFirstSelectedIndex = FIndexes.empty() ? std::string() : FIndexes.front();
  if (FIndexes.empty()) {
    kx::qt::TaskDialogSpec spec;
    spec.title = windowTitle();
    spec.mainInstruction = QStringLiteral("Please select one or more instances.");
    spec.commonButtons = kx::qt::TaskButtonOk;
    spec.icon = kx::qt::TaskIcon::Error;
    (void)services_.showTaskDialog(spec, this);
    return;
  }
  // Accepting hides the dialog, and hideEvent then stops a walk that is still running. FIndexes
  // and FFirstSelectedIndex keep their values until the next attempt clears them.
  accept();
}
