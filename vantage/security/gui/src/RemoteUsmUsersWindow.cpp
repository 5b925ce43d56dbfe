// The remote USM user manager window.
#include "securitygui/RemoteUsmUsersWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "AgentToolBar.h"
#include "SetBindings.h"
#include "common/MibNodeHelpers.h"
#include "common/MonitorTracing.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/ImageList.h"
#include "kxqt/StatusPanels.h"
#include "mibnode/SnmpValueToText.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "querygui/SecureBar.h"
#include "security/AgentVacm.h"
#include "security/UsmKeyChange.h"
#include "security/UsmUser.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/UsmUsersDialog.h"
#include "snmpvalues/TimeStamps.h"
#include "vantagecontrols/Semaph.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Shows an SNMP agent's USM user table and lets the user clone, enable, disable, delete or re-key
// its users. A walk reads the table request by request into rows_, and the list is built from
// there; each row operation is one SET, followed by a new walk. After a changed authentication key
// a GET under that key comes between the two. Walk, SET and check each have a pending pointer, and
// an answer from a query that is not the pending one is ignored. SetAgentUsmUsersState turns the
// controls off while one of them runs.
constexpr int32_t kNoSuchName = 2;
// The end of the agent's data arrives in two ways: SNMPv1 answers with the error status
// noSuchName, later versions put this syntax into a binding. The walk takes both as a normal end.
constexpr smiUINT32 kEndOfMibView = 0x82;
// snmpEngineID.0: what the check of a changed key reads.
constexpr char kSnmpEngineIdInstance[] = "1.3.6.1.6.3.10.2.1.1.0";

// Frees the parsed OID at the end of the scope. Copying is disabled, because two holders of one
// pointer would free it twice.
struct OidHolder {
  smiOID oid{0, nullptr};
  explicit OidHolder(const std::string &text) { (void)SnmpStrToOid(text.c_str(), &oid); }
  ~OidHolder() { FreeOid(&oid); }
  OidHolder(const OidHolder &) = delete;
  OidHolder &operator=(const OidHolder &) = delete;
};

// GETNEXT, GETBULK and GET requests carry a name only, so their bindings hold this null value.
smiVALUE NullValue() {
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_NULL;
  return value;
}

// Gives the first binding's name for the status panel, cut to limit characters, or an empty text
// if there is none. The OID and value from SnmpGetVb belong to the caller and are freed after the
// text is made.
std::string FirstOidText(HSNMP_VBL vbl, size_t limit) {
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (!vbl || SnmpGetVb(vbl, 1, &oid, &value) != SNMPAPI_SUCCESS) return {};
  std::string text = OidToText(oid).substr(0, limit);
  FreeOidAndValue(&oid, &value);
  return text;
}

constexpr char kLayoutSection[] = "Layouts\\AgentUsmUsers";
constexpr char kPreferencesSection[] = "Preferences\\AgentUsmUsers";

// The sort direction of every user manager: 1 sorts ascending.
int gSortDirection = 1;

// The list's comparison: "No." as numbers, the other columns as texts
// without regard to case, each ascending when the direction is 1.
bool SortsBefore(const QTreeWidgetItem *a, const QTreeWidgetItem *b, int column, int direction) {
  // The result is first computed for descending order and turned round for direction 1. For rows 2
  // and 10 in column 0 it is 10 - 2 = 8, then -8, so 2 comes first. As texts, "10" would come
  // before "2". Equal cells give 0 and so false in both directions, as a strict ordering requires.
  int result = 0;
  if (column == 0)
    result = b->text(0).toInt() - a->text(0).toInt();
  else
    result = -QString::compare(a->text(column), b->text(column), Qt::CaseInsensitive);
  if (direction == 1) result = -result;
  return result < 0;
}

// The row's security name as the agent holds it: the octets of
// usmUserSecurityName, else the user name that ends the index. The list shows
// a name that is not printable in hex; the key check and the selection after
// a refresh need the octets themselves.
std::string RowSecurityName(const agentusm::TAgentUserDescriptor &row) {
  const TKeptVarBind *name = row.Column(uucSecurityName);
  if (name && IsOctetSyntax(name->value.syntax) && name->value.value.string.ptr)
    return std::string(reinterpret_cast<const char *>(name->value.value.string.ptr),
                       name->value.value.string.len);
  const auto &i = row.oidInstance;
  const size_t n = i.empty() ? 0 : i[0];
  std::string text;
  // The index is the engine ID's length n, its n octets, the name's length and the name. With n =
  // 5 the engine ID fills places 1 to 5, the name's length is at 6 and the name starts at 7, which
  // is n + 2. An index too short for that gives an empty name.
  if (i.size() < n + 2) return text;
  for (size_t k = n + 2; k < i.size(); ++k) text.push_back(char(i[k] & 0xFF));
  return text;
}

// The selected user's name as the list shows it.
QString ShownSecurityName(const QTreeWidget *list) {
  const QTreeWidgetItem *item = list->currentItem();
  return item ? item->text(1) : QString();
}

// Gives the failure sentence for an operation; EndCommit puts the cause behind it. An operation
// without a case gets the general sentence.
QString OperationName(int operation) {
  switch (operation) {
    case uuoClone:
      return "Failed to clone the user!";
    case uuoDelete:
      return "Failed to delete the user!";
    case uuoEnable:
      return "Failed to enable the user!";
    case uuoDisable:
      return "Failed to disable the user!";
    case uuoAuthKeyChange:
      return "Failed to change the authentication password!";
    case uuoPrivKeyChange:
      return "Failed to change the privacy password!";
    default:
      return "Failed to change the user!";
  }
}

}  // namespace

// Sets up the window without asking the agent anything; the first walk starts in showEvent. The
// profile is copied into ap, and the given address replaces the one it brought.
TFormRemoteUsmUsers::TFormRemoteUsmUsers(const TAgentProfile &profile, const std::string &agentAddress,
                                         QWidget *parent)
    : QWidget(parent, Qt::Window) {
  setObjectName("FormRemoteUsmUsers");
  setWindowTitle("Manage Agent SNMPv3 Users");
  (void)ap.Copy(profile);
  ap.sFAgentAddress = agentAddress;
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 0);
  const TAgentToolBar tools = BuildAgentToolBar(this, bar, 220);
  SpeedButtonRefresh = tools.refresh;
  SpeedButtonAbort = tools.abort;
  ComboBoxRSnmpAgent = tools.agentBox;
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(agentAddress.empty() ? "0.0.0.0" : agentAddress));
  SpeedButtonSnmpPreferences = tools.preferences;
  SpeedButtonSessions = tools.sessions;
  SpeedButtonGotoMain = tools.gotoMain;
  layout->addLayout(bar);
  // The handlers capture this window. They use the panels and row actions created further down, so
  // they can run usefully only once the constructor is through.
  Agent = BindToolBarAgent(this, tools,
                           {[this] { AgentAddressChanged(); }, [this] { AgentAddressChanging(); },
                            [this](const void *sender) { AgentPropertiesChanged(sender); }});
  connect(SpeedButtonRefresh, &QToolButton::clicked, this, [this] { SpeedButtonRefreshClick(); });
  connect(SpeedButtonAbort, &QToolButton::clicked, this, [this] { SpeedButtonAbortClick(); });
  connect(SpeedButtonGotoMain, &QToolButton::clicked, this, [this] {
    if (OnGotoMain) OnGotoMain();
  });

  ListViewAgentUsers_ = new QTreeWidget(this);
  ListViewAgentUsers_->setObjectName("ListViewAgentUsers");
  ListViewAgentUsers_->setRootIsDecorated(false);
  ListViewAgentUsers_->setAlternatingRowColors(true);
  ListViewAgentUsers_->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewAgentUsers_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewAgentUsers_->setHeaderLabels(
      {"No.", "User security name", "Authentication protocol", "Privacy protocol", "Storage", "Status"});
  const int widths[] = {35, 200, 130, 130, 110, 110};
  for (int i = 0; i < 6; ++i) ListViewAgentUsers_->setColumnWidth(i, widths[i]);
  // The widget's own sorting stays off, because it would compare "No." as text and move rows while
  // they are added. Header clicks go to SortRows instead.
  ListViewAgentUsers_->setSortingEnabled(false);
  ListViewAgentUsers_->header()->setSectionsClickable(true);
  connect(ListViewAgentUsers_->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { ListViewAgentUsersColumnClick(column); });
  layout->addWidget(ListViewAgentUsers_, 1);

  PopupMenu_ = new QMenu(this);
  // Every row command is also put into rowActions_, and through that list SetAgentUsmUsersState
  // disables them together. A command added without this helper would stay enabled during a query.
  auto add = [this](const char *text, void (TFormRemoteUsmUsers::*handler)()) {
    QAction *a = PopupMenu_->addAction(text, this, [this, handler] { (this->*handler)(); });
    rowActions_.push_back(a);
    return a;
  };
  add("Clone User...", &TFormRemoteUsmUsers::ActionCloneUserExecute)->setToolTip("Clone USM User");
  PopupMenu_->addSeparator();
  add("Enable User", &TFormRemoteUsmUsers::ActionEnableUserExecute);
  add("Disable User", &TFormRemoteUsmUsers::ActionDisableUserExecute);
  PopupMenu_->addSeparator();
  add("Change Authentication Password...", &TFormRemoteUsmUsers::ActionSetAuthPasswordExecute);
  add("Change Privacy Password...", &TFormRemoteUsmUsers::ActionSetPrivPasswordExecute);
  PopupMenu_->addSeparator();
  add("Delete User", &TFormRemoteUsmUsers::ActionDeleteUserExecute)->setIcon(UsersImages().Icon(uiDelete));
  ListViewAgentUsers_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ListViewAgentUsers_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenu_->popup(ListViewAgentUsers_->viewport()->mapToGlobal(p)); });

  // Panel 0 the status light, 1 the row count, 2 the protocol and security
  // indicator, 3 the message.
  status_ = new kx::qt::StatusPanels(this);
  status_->SetPanels({ScaleForDpi(56), ScaleForDpi(35), ScaleForDpi(90), -1});
  light_ = std::make_unique<TSemaphore>(status_);
  light_->SetSemaphoreState(SEM_IDLE);
  secure_ = std::make_unique<TSecureBar>(status_);
  (void)secure_->ApplyDpiScalingStyle();
  secure_->SetBackgroundColor(palette().color(QPalette::Window));
  status_->SetPanelDrawer(0, [this](QPainter &p, const QRect &r) { light_->Update(p, r); });
  status_->SetPanelDrawer(2, [this](QPainter &p, const QRect &r) { secure_->SecurityUpdate(p, r); });
  layout->addWidget(status_);
  resize(642, 374);
  // Comes last, since it touches the tool buttons, the agent, the row actions, the light and the
  // status panels, which must all exist by then.
  SetAgentUsmUsersState(AUUS_IDLE);
}

// The callbacks of a running query capture this window, so the queries have to be cancelled before
// it goes away.
TFormRemoteUsmUsers::~TFormRemoteUsmUsers() {
  FreeQuery(PendingQuery);
  FreeQuery(PendingSetCommitQuery);
  FreeQuery(PendingVerifyQuery);
}

// A panel number outside 0..3 gives an empty text.
QString TFormRemoteUsmUsers::PanelText(int panel) const {
  return panel >= 0 && panel < 4 ? status_->PanelText(panel) : QString();
}

const TSemaphore &TFormRemoteUsmUsers::StatusLight() const {
  return *light_;
}

const TSecureBar &TFormRemoteUsmUsers::SecurityIndicator() const {
  return *secure_;
}

void TFormRemoteUsmUsers::SetPanel(int panel, const QString &text) {
  status_->SetPanelText(panel, text);
}

// Redraws the indicator from ap, so it must be called after each change to the profile's version,
// transport or security settings.
void TFormRemoteUsmUsers::ShowProfileSecurity() {
  secure_->SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport, ap.dwFSecurityModel,
                             ap.dwFSecurityLevel, status_);
}

void TFormRemoteUsmUsers::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Loads only when idle. After a finished walk the state is ready or error, so hiding and showing
  // the window keeps the list; an abort, which closing also does, returns it to idle and the next
  // show reads the table again.
  if (AgentUsmUsersState != AUUS_IDLE || PendingQuery) return;
  ReadSettings();
  // The list opens unsorted, whatever was stored.
  nSortedColumn = -1;
  std::fill(sortMarks_.begin(), sortMarks_.end(), false);
  ListViewAgentUsers_->header()->setSortIndicatorShown(false);
  ComboBoxRSnmpAgent->setEditText(
      QString::fromStdString(ap.sFAgentAddress.empty() ? "0.0.0.0" : ap.sFAgentAddress));
  (void)Agent->Copy(ap);
  // Records the address just put into the box as the agent's previous one, after Copy has brought
  // the profile over.
  Agent->sFPrevAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  ShowProfileSecurity();
  StartUsmUserTableWalk();
}

void TFormRemoteUsmUsers::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, for example when the window is minimized, and
  // does not save the layout.
  if (!event->spontaneous()) WriteSettings();
}

void TFormRemoteUsmUsers::ReadSettings() {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  const QRect g = geometry();
  const int left = settings.ReadInteger(kLayoutSection, "Left", 20);
  const int top = settings.ReadInteger(kLayoutSection, "Top", 20);
  const int width = settings.ReadInteger(kLayoutSection, "Width", g.width());
  const int height = settings.ReadInteger(kLayoutSection, "Height", g.height());
  // Without stored values the window opens at 20, 20 in its present size. A stored size is raised
  // to the minimum width and to a height of 150, so a tiny saved window stays usable.
  setGeometry(left, top, std::max(width, minimumWidth()), std::max(height, 150));
  // A saved position is the user's: the placement rules keep it, also over the owner's menu bar.
  SetUserPlaced(*this,
                settings.ValueExists(kLayoutSection, "Left") && settings.ValueExists(kLayoutSection, "Top"));
  bInitialColumnSortDirection = settings.ReadInteger(kPreferencesSection, "InitialSortDirection", 0) != 0;
  nInitialColumnSorted = settings.ReadInteger(kPreferencesSection, "InitialColumnSorted", 0);
}

void TFormRemoteUsmUsers::WriteSettings() {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  const QRect g = geometry();
  (void)settings.WriteInteger(kLayoutSection, "Left", g.x());
  (void)settings.WriteInteger(kLayoutSection, "Top", g.y());
  (void)settings.WriteInteger(kLayoutSection, "Width", g.width());
  (void)settings.WriteInteger(kLayoutSection, "Height", g.height());
  // The direction is stored inverted: an ascending column writes 0, a descending one or an
  // unsorted list writes 1. Column 2 sorted ascending is thus saved as direction 0 and column 2.
  const bool sorted = nSortedColumn >= 0 && nSortedColumn < int(sortMarks_.size());
  (void)settings.WriteInteger(kPreferencesSection, "InitialSortDirection",
                              sorted && sortMarks_[size_t(nSortedColumn)] ? 0 : 1);
  (void)settings.WriteInteger(kPreferencesSection, "InitialColumnSorted", sorted ? nSortedColumn : 0);
}

void TFormRemoteUsmUsers::ListViewAgentUsersColumnClick(int column) {
  if (column < 0 || column >= int(sortMarks_.size())) return;
  // The first click on a column sorts ascending, the second descending, and so on in turn.
  // Clearing all marks first means that a column clicked after another one starts ascending again.
  const bool mark = !sortMarks_[size_t(column)];
  std::fill(sortMarks_.begin(), sortMarks_.end(), false);
  sortMarks_[size_t(column)] = mark;
  nSortedColumn = column;
  gSortDirection = mark ? 1 : 0;
  SortRows();
}

// Takes the items out of the list, sorts them and puts them back, which keeps the items themselves
// and the row index stored in each. An unsorted list is put in ascending "No." order.
void TFormRemoteUsmUsers::SortRows() {
  QTreeWidgetItem *current = ListViewAgentUsers_->currentItem();
  std::vector<QTreeWidgetItem *> items;
  while (ListViewAgentUsers_->topLevelItemCount() > 0)
    items.push_back(ListViewAgentUsers_->takeTopLevelItem(0));
  const int column = nSortedColumn < 0 ? 0 : nSortedColumn;
  const int direction = nSortedColumn < 0 ? 1 : gSortDirection;
  // A stable sort keeps rows with equal texts in their former order, so users with the same
  // protocol do not change places at random.
  std::stable_sort(items.begin(), items.end(), [&](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
    return SortsBefore(a, b, column, direction);
  });
  for (QTreeWidgetItem *item : items) ListViewAgentUsers_->addTopLevelItem(item);
  // Taking the items out loses the current row, so the one remembered at the start is selected
  // again.
  if (current) ListViewAgentUsers_->setCurrentItem(current);
  QHeaderView *header = ListViewAgentUsers_->header();
  header->setSortIndicatorShown(nSortedColumn >= 0);
  if (nSortedColumn >= 0)
    header->setSortIndicator(nSortedColumn, direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TFormRemoteUsmUsers::closeEvent(QCloseEvent *event) {
  // Running queries are stopped first, while the window still exists. OnClosed is called last,
  // after the base class has handled the event.
  SpeedButtonAbortClick();
  QWidget::closeEvent(event);
  if (OnClosed) OnClosed(this);
}

// The one place that changes the state, so controls, light and state agree. Working, commit and
// verify count as busy: then Abort is the button that works, while Refresh, the agent controls and
// the row commands wait.
void TFormRemoteUsmUsers::SetAgentUsmUsersState(TAgentUsmUsersState state) {
  const bool busy = state == AUUS_WORKING || state == AUUS_EDIT_COMMIT || state == AUUS_VERIFY;
  SpeedButtonRefresh->setEnabled(!busy);
  SpeedButtonAbort->setEnabled(busy);
  Agent->SetEnabled(!busy);
  // The row operations wait while a walk or a SET runs, so that every SET's
  // answer is shown and followed by its own refresh.
  for (QAction *a : rowActions_) a->setEnabled(!busy);
  // Indexed by the state's number, so the entries must stay in the order of TAgentUsmUsersState.
  static const TSemaphoreState kLights[] = {SEM_IDLE,  SEM_WORKING, SEM_GO,
                                            SEM_ERROR, SEM_WORKING, SEM_WORKING};
  light_->SetSemaphoreState(kLights[state]);
  status_->update(status_->PanelRect(0));
  AgentUsmUsersState = state;
}

// Creates a query with the window's profile and the shared progress text, for the walk and for
// SETs. The caller adds result handlers and bindings, stores it as pending and deletes it if it
// cannot be sent.
TSnmpQuery *TFormRemoteUsmUsers::NewQuery(UINT operation) {
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(ap);
  // The address comes from the box, so the request goes to the agent the user sees there and not
  // to one left in ap.
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().trimmed().toStdString();
  q->nFSnmpOperation = operation;
  q->MonitorHook = TracedMonitorHook("MonitorTraceAgentUsmUsersWindows");
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    // The wording depends on which pending pointer holds the query, so the caller must set that
    // pointer before DoQuery.
    const bool commit = s == PendingSetCommitQuery;
    const std::string oid = FirstOidText(vbl, commit ? 1408 : 100);
    const QString word = commit ? "Comitting " : "Query ";
    SetPanel(3, oid.empty() ? word + "..." : word + QString::fromStdString(oid) + " ...");
  };
  return q;
}

// The member is emptied before the cancel, so a callback that arrives during it no longer finds
// its query pending. An object without the expected signature is left alone.
void TFormRemoteUsmUsers::FreeQuery(TSnmpQuery *&query) {
  TSnmpQuery *q = query;
  query = nullptr;
  if (!q || q->nSignature != kSnmpQuerySignature) return;
  q->SnmpCancelQuery();
  // A query inside its own callback is still in use further up the call stack; it is marked for
  // later destruction, as deleting it here would pull it away from under that code.
  if (q->bInCallback)
    q->SetDestroyPostponed(true);
  else
    delete q;
}

void TFormRemoteUsmUsers::StartUsmUserTableWalk() {
  // Rows and list are emptied together, because each list item refers to its row by index.
  rows_.Clear();
  ListViewAgentUsers_->clear();
  // SNMPv1 has no GETBULK, so the profile's wish for it counts only with later versions.
  const UINT operation =
      ap.dwFSnmpProtocolVersion != SPV_SNMPv1 && ap.bFUseGetBulk ? SNMP_PDU_GETBULK : SNMP_PDU_GETNEXT;
  TSnmpQuery *q = NewQuery(operation);
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { ProcessUsmUserTableResponse(s, vbl, 0, 0); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { ProcessUsmUserTableResponse(s, vbl, status, index); };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { EndWalk(s, AUUS_ERROR, "Timeout."); };
  q->FOnSnmpError = [this](TSnmpQuery *s) { EndWalk(s, AUUS_ERROR, "Query error."); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    // A report from a query that was replaced or aborted must not rebuild the list, so it is only
    // marked for destruction.
    if (s != PendingQuery) return s->SetDestroyPostponed(true);
    (void)BuildUsmUserList();
    EndWalk(s, AUUS_ERROR, "Agent reported an error: " + QString::fromStdString(FirstBindingText(vbl)) + ".");
  };
  (void)q->SnmpInitConnection();
  OidHolder start(kUsmUserTableOid);
  (void)q->AddBinding(start.oid, NullValue());
  SetAgentUsmUsersState(AUUS_WORKING);
  PendingQuery = q;
  // DoQuery may already have ended the walk through a callback, which clears PendingQuery and
  // hands the query over for later destruction. Deleting it then would free it twice, so the
  // pointer is compared first.
  if (!q->DoQuery(false, false) && PendingQuery == q) {
    PendingQuery = nullptr;
    delete q;
    SetPanel(3, "Query error.");
    SetAgentUsmUsersState(AUUS_ERROR);
  }
}

// The single end of a walk, good or bad. Even a stale query is marked for destruction, but panel
// and state change only for the pending one.
void TFormRemoteUsmUsers::EndWalk(TSnmpQuery *query, TAgentUsmUsersState state, const QString &text) {
  query->SetDestroyPostponed(true);
  if (query != PendingQuery) return;
  PendingQuery = nullptr;
  SetPanel(3, text);
  SetAgentUsmUsersState(state);
}

void TFormRemoteUsmUsers::ProcessUsmUserTableResponse(TSnmpQuery *query, HSNMP_VBL vbl, int32_t errorStatus,
                                                      int32_t errorIndex) {
  // Keeps the bindings of one answer and then either asks for more or ends the walk. On an error
  // the rows read so far are still shown.
  if (query != PendingQuery) return query->SetDestroyPostponed(true);
  const OidHolder stop(kUsmUserTableStopOid);
  const smiUINT32 count = vbl ? SnmpCountVbl(vbl) : 0;
  // An agent whose answer does not move on would keep the walk going for
  // ever: the bindings from the first one that goes back are not kept.
  const smiUINT32 stalled = errorStatus == 0 ? query->FirstNotIncreasing(vbl) : 0;
  // Bindings count from 1. If the fourth of ten goes back, stalled is 4 and the first three are
  // kept; i then cannot reach count, so no further request is sent.
  const smiUINT32 usable = stalled != 0 ? stalled - 1 : count;
  bool ended = count == 0;
  for (smiUINT32 i = 1; i <= usable && !ended; ++i) {
    // The bindings before the error index are still good: with index 3, the first two are kept.
    // From the index on, noSuchName is the end of the data and any other status is an error.
    if (errorStatus != 0 && int32_t(i) >= errorIndex) {
      if (errorStatus == kNoSuchName) {
        ended = true;
        break;
      }
      (void)BuildUsmUserList();
      return EndWalk(
          query, AUUS_ERROR,
          "Snmp protocol error: " + QString::fromStdString(SnmpErrorStatusText(errorStatus)) + ".");
    }
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) {
      ended = true;
      break;
    }
    smiINT beyond = 0;
    // A name past the stop OID belongs to whatever follows the user table. GETBULK in particular
    // can run beyond the table within one answer.
    if (value.syntax == kEndOfMibView ||
        (SnmpOidCompare(&oid, &stop.oid, 0, &beyond) == SNMPAPI_SUCCESS && beyond > 0)) {
      FreeOidAndValue(&oid, &value);
      ended = true;
      break;
    }
    // The row collection gets the binding here, so the code below reads the last one afresh and
    // does not go on using oid and value.
    rows_.Keep(&oid, &value);
    // An error status whose index lies past the bindings ends the walk
    // below: the same request would only bring the same answer again.
    if (i == count && errorStatus == 0) {
      // Next request from the last binding kept.
      smiOID last{0, nullptr};
      smiVALUE lastValue{};
      (void)SnmpGetVb(vbl, i, &last, &lastValue);
      (void)query->ClearBindings();
      (void)query->AddBinding(last, NullValue());
      // This second copy from SnmpGetVb is ours; it has served its purpose once the next request's
      // binding is added.
      FreeOidAndValue(&last, &lastValue);
      if (!query->DoQuery(false, false)) return EndWalk(query, AUUS_ERROR, "Query error.");
      return;
    }
  }
  // A repeating agent is reported as an error even though its good rows are listed, so the user
  // does not take the list for complete.
  if (stalled != 0) {
    (void)BuildUsmUserList();
    return EndWalk(query, AUUS_ERROR, "The agent returned an OID that does not increase.");
  }
  if (errorStatus != 0 && errorStatus != kNoSuchName) {
    // An error status whose index lies outside the bindings.
    (void)BuildUsmUserList();
    return EndWalk(query, AUUS_ERROR,
                   "Snmp protocol error: " + QString::fromStdString(SnmpErrorStatusText(errorStatus)) + ".");
  }
  (void)BuildUsmUserList();
  EndWalk(query, AUUS_READY,
          "Last successful poll at " + QString::fromStdString(DateTimeToText(NowDateTime())));
}

// Turns the collected bindings into rows and fills the list from them. Returns false, with an
// empty list, when they make up no row.
bool TFormRemoteUsmUsers::BuildUsmUserList() {
  ListViewAgentUsers_->clear();
  if (!rows_.Build()) {
    SetPanel(1, {});
    SetPanel(3, "No USM Users.");
    return false;
  }
  int number = 0;
  for (const auto &row : rows_.Rows()) {
    QStringList cells = {QString::number(++number)};
    for (const std::string &cell : UsmUserCells(*row)) cells << QString::fromStdString(cell);
    auto *item = new QTreeWidgetItem(ListViewAgentUsers_, cells);
    // The item keeps its row's index: "No." 1 stores 0. After sorting, an item's position no
    // longer matches rows_, so the lookup goes through this number.
    item->setData(0, Qt::UserRole, number - 1);
  }
  for (int i = 0; i < 6; ++i) ListViewAgentUsers_->resizeColumnToContents(i);
  // The user remembered from before the refresh is selected if still present. Otherwise, as after
  // a deletion, the first row is taken.
  if (sSelectAgentUserAfterRefresh.empty() || !SelectUser(sSelectAgentUserAfterRefresh))
    if (ListViewAgentUsers_->topLevelItemCount() > 0)
      ListViewAgentUsers_->setCurrentItem(ListViewAgentUsers_->topLevelItem(0));
  SortRows();
  SetPanel(1, QString::number(ListViewAgentUsers_->topLevelItemCount()));
  return true;
}

// Compares the raw name octets and not the cell text, which may be a hex form. Returns false and
// leaves the selection alone if no row matches.
bool TFormRemoteUsmUsers::SelectUser(const std::string &securityName) {
  for (int i = 0; i < ListViewAgentUsers_->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = ListViewAgentUsers_->topLevelItem(i);
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index >= 0 && size_t(index) < rows_.Rows().size() &&
        RowSecurityName(*rows_.Rows()[size_t(index)]) == securityName) {
      ListViewAgentUsers_->setCurrentItem(item);
      return true;
    }
  }
  return false;
}

// The result points into rows_ and is valid until the next Clear or Build. It is null without a
// selection or when the stored index no longer fits.
const agentusm::TAgentUserDescriptor *TFormRemoteUsmUsers::SelectedRow() const {
  QTreeWidgetItem *item = ListViewAgentUsers_->currentItem();
  if (!item) return nullptr;
  const int index = item->data(0, Qt::UserRole).toInt();
  return index >= 0 && size_t(index) < rows_.Rows().size() ? rows_.Rows()[size_t(index)].get() : nullptr;
}

std::string TFormRemoteUsmUsers::SelectedSecurityName() const {
  const agentusm::TAgentUserDescriptor *row = SelectedRow();
  return row ? RowSecurityName(*row) : std::string();
}

// Tells the user itself when nothing is selected, so callers just return on false.
bool TFormRemoteUsmUsers::NeedSelection() const {
  if (SelectedRow()) return true;
  (void)ShowTaskMessage("No USM user selected!", mtInformation, MsgButton(mbOK), 0, QString(), QString());
  return false;
}

void TFormRemoteUsmUsers::SpeedButtonRefreshClick() {
  // AgentAddressChanged calls this directly, where a disabled button would not stop it, hence the
  // check.
  if (!SpeedButtonRefresh->isEnabled()) return;
  // The name must be read before the walk starts, because that empties the list and the rows.
  sSelectAgentUserAfterRefresh = SelectedSecurityName();
  SetPanel(1, {});
  StartUsmUserTableWalk();
}

// Cancels whichever query is running, then drops rows and list. The idle state it leaves makes the
// next show read the table again.
void TFormRemoteUsmUsers::SpeedButtonAbortClick() {
  FreeQuery(PendingQuery);
  FreeQuery(PendingSetCommitQuery);
  FreeQuery(PendingVerifyQuery);
  rows_.Clear();
  ListViewAgentUsers_->clear();
  sSelectAgentUserAfterRefresh.clear();
  SetPanel(3, "Operation aborted.");
  SetAgentUsmUsersState(AUUS_IDLE);
}

QAbstractButton *TFormRemoteUsmUsers::PreferencesButton() const {
  return SpeedButtonSnmpPreferences;
}

QAbstractButton *TFormRemoteUsmUsers::SessionsButton() const {
  return SpeedButtonSessions;
}

// A confirmed address: the window reads that agent's table.
void TFormRemoteUsmUsers::AgentAddressChanged() {
  // Recorded before the refresh: AgentAddressChanging compares the box with this value to tell a
  // real change from an unchanged text.
  ap.sFAgentAddress = ComboBoxRSnmpAgent->currentText().trimmed().toStdString();
  SpeedButtonRefreshClick();
}

// The address is being edited: whatever runs for the old agent stops.
void TFormRemoteUsmUsers::AgentAddressChanging() {
  // Editing that ends up at the same address does not disturb the list or a running query.
  if (ComboBoxRSnmpAgent->currentText().trimmed().toStdString() == ap.sFAgentAddress) return;
  SpeedButtonAbortClick();
  SetPanel(3, {});
}

// The protocol preferences or a chosen agent profile changed the agent; a
// profile also brings its address, which the window then reads.
void TFormRemoteUsmUsers::AgentPropertiesChanged(const void *sender) {
  (void)ap.Copy(*Agent);
  const bool fromProfiles = sender == SpeedButtonSessions;
  // The box must get the profile's address first, because AgentAddressChanged and each query read
  // the address from there.
  if (fromProfiles) ComboBoxRSnmpAgent->setEditText(QString::fromStdString(Agent->sFAgentAddress));
  ShowProfileSecurity();
  AgentAddressChanging();
  if (fromProfiles) AgentAddressChanged();
}

void TFormRemoteUsmUsers::ActionCloneUserExecute() {
  if (!NeedSelection()) return;
  QString name = "New user";
  // Cancelling the dialog ends here, before anything is sent.
  if (!ShowInputTaskDialog("Clone user",
                           "Clone new user from user \"" + ShownSecurityName(ListViewAgentUsers_) + "\"",
                           name, this))
    return;
  (void)CommitUsmUserChange(uuoClone, name.toStdString(), {});
}

void TFormRemoteUsmUsers::ActionEnableUserExecute() {
  if (NeedSelection()) (void)CommitUsmUserChange(uuoEnable, {}, {});
}

void TFormRemoteUsmUsers::ActionDisableUserExecute() {
  if (NeedSelection()) (void)CommitUsmUserChange(uuoDisable, {}, {});
}

void TFormRemoteUsmUsers::ActionDeleteUserExecute() {
  if (!NeedSelection()) return;
  const int answer =
      ShowTaskMessage("Are you sure you want to delete \"" + ShownSecurityName(ListViewAgentUsers_) +
                          "\" user from remote SNMP agent?",
                      mtConfirmation, MsgButton(mbYes) | MsgButton(mbNo), 0, QString(), QString());
  // Only an explicit Yes deletes; a dismissed box deletes nothing.
  if (answer == mrYes) (void)CommitUsmUserChange(uuoDelete, {}, {});
}

void TFormRemoteUsmUsers::ActionSetAuthPasswordExecute() {
  if (NeedSelection()) ChangeUserPassword(kKeyChangeAuth);
}

void TFormRemoteUsmUsers::ActionSetPrivPasswordExecute() {
  if (NeedSelection()) ChangeUserPassword(kKeyChangePriv);
}

// Sends one change for the selected user. True means that the SET went out, not that the agent
// took it; the outcome arrives in ProcessCommitResponse or EndCommit. False means that nothing is
// under way.
bool TFormRemoteUsmUsers::CommitUsmUserChange(int operation, const std::string &newName,
                                              const std::vector<BYTE> &keyChange) {
  const agentusm::TAgentUserDescriptor *row = SelectedRow();
  // Operations wait while a walk, a SET or a key check runs.
  if (!row || PendingSetCommitQuery || PendingQuery || PendingVerifyQuery) return false;
  const std::vector<TUsmCommitBinding> bindings = UsmCommitBindings(operation, *row, newName, keyChange);
  // No bindings means that there is nothing to send for this operation on this row.
  if (bindings.empty()) return false;
  // After a clone the new user is to be selected, after other operations the same user again. The
  // name is kept apart until the commit succeeds.
  sRetainSelectionUserName = newName.empty() ? SelectedSecurityName() : newName;
  nCommitOperation = operation;
  TSnmpQuery *q = NewQuery(SNMP_PDU_SET);
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL) { ProcessCommitResponse(s, 0); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL, int32_t status,
                                   int32_t) { ProcessCommitResponse(s, status); };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { EndCommit(s, "Commit timed out.", "Commit timed out."); };
  q->FOnSnmpError = [this](TSnmpQuery *s) { EndCommit(s, "User cloning error.", "Query error."); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    const QString binding = QString::fromStdString(FirstBindingText(vbl));
    EndCommit(s, "Get error: " + binding, "Agent reported an error: " + binding + ".");
  };
  (void)q->SnmpInitConnection();
  UseSetCommunity(*q, ap);
  AddSetBindings(*q, bindings);
  SetAgentUsmUsersState(AUUS_EDIT_COMMIT);
  // Set before DoQuery, as both the progress text and the answer handlers recognize the SET by
  // this pointer. The same comparison guards the delete against a query already ended in a
  // callback.
  PendingSetCommitQuery = q;
  if (!q->DoQuery(false, false) && PendingSetCommitQuery == q) {
    PendingSetCommitQuery = nullptr;
    delete q;
    SetPanel(3, "Query error.");
    SetAgentUsmUsersState(AUUS_ERROR);
    return false;
  }
  return true;
}

// The end of a SET that failed in any way: refused, reported, timed out or not sent on. The key
// kept for the check is dropped, since there is no new key to prove.
void TFormRemoteUsmUsers::EndCommit(TSnmpQuery *query, const QString &text, const QString &detail) {
  query->SetDestroyPostponed(true);
  if (query != PendingSetCommitQuery) return;
  PendingSetCommitQuery = nullptr;
  verify_ = {};
  // Read before the new walk empties the rows. It is the selected user, not the name kept for
  // success, because a failed clone has made no new user.
  const std::string selected = SelectedSecurityName();
  SetPanel(3, text);
  SetAgentUsmUsersState(AUUS_ERROR);
  // The box names the operation that failed; the table is then read again,
  // so that the list shows what the agent has after the refused change.
  (void)ShowTaskMessage(OperationName(nCommitOperation) + " " + detail, mtError, MsgButton(mbOK), 0,
                        QString(), QString());
  StartUsmUserTableWalk();
  sSelectAgentUserAfterRefresh = selected;
}

// An answer with status 0 completes the change; any other status goes to EndCommit with its name.
void TFormRemoteUsmUsers::ProcessCommitResponse(TSnmpQuery *query, int32_t errorStatus) {
  if (query != PendingSetCommitQuery) return query->SetDestroyPostponed(true);
  if (errorStatus != 0) {
    const QString status = QString::fromStdString(SnmpErrorStatusText(errorStatus));
    return EndCommit(query, "Error: " + status, "Error: " + status + ".");
  }
  query->SetDestroyPostponed(true);
  // Cleared before the next step, so the check or the new walk starts with no SET pending.
  PendingSetCommitQuery = nullptr;
  // A changed authentication key is read back once under the new key before
  // anything reports success.
  if (nCommitOperation == uuoAuthKeyChange && StartKeyVerification()) return;
  verify_ = {};
  SetAgentUsmUsersState(AUUS_READY);
  StartUsmUserTableWalk();
  sSelectAgentUserAfterRefresh = sRetainSelectionUserName;
}

// Sends a GET signed with the new key. True means that EndVerification takes over from here, or
// has already done so. False means that no check is under way, and the caller goes on without one.
bool TFormRemoteUsmUsers::StartKeyVerification() {
  // ChangeUserPassword stores a key only when the changed user can be asked; without one there is
  // nothing to check.
  if (verify_.authKey.empty()) return false;
  TAgentProfile checkProfile;
  (void)checkProfile.Copy(ap);
  checkProfile.dwFSnmpProtocolVersion = SPV_SNMPv3;
  checkProfile.dwFSecurityModel = smUsm;
  // Authentication without privacy is enough: the digest alone depends on the new key, and the
  // user's privacy key is not known here.
  checkProfile.dwFSecurityLevel = slAuth;
  // The check speaks as the changed user alone: nothing of the
  // administrator's user (keys entered already localized, a Diffie-Hellman
  // ignition, a context) applies to it.
  checkProfile.FUsmUser->Clear();
  checkProfile.FUsmUser->SetUserSecurityName(verify_.securityName);
  checkProfile.FUsmUser->SetUserName(verify_.securityName);
  checkProfile.FUsmUser->SetAuthProtocol(verify_.authProtocol);
  checkProfile.FUsmUser->SetPrivProtocol(0);
  checkProfile.FUsmUser->m_bytesUsmUserAuthKey = verify_.authKey;
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(checkProfile);
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().trimmed().toStdString();
  q->nFSnmpOperation = SNMP_PDU_GET;
  // Any answer proves the key; a report (a wrong digest) or silence does not.
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL) { EndVerification(s, true, {}); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL, int32_t, int32_t) { EndVerification(s, true, {}); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    EndVerification(s, false, QString::fromStdString(FirstBindingText(vbl)));
  };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { EndVerification(s, false, "Timeout."); };
  q->FOnSnmpError = [this](TSnmpQuery *s) { EndVerification(s, false, "Query error."); };
  (void)q->SnmpInitConnection();
  OidHolder oid(kSnmpEngineIdInstance);
  (void)q->AddBinding(oid.oid, NullValue());
  SetAgentUsmUsersState(AUUS_VERIFY);
  PendingVerifyQuery = q;
  SetPanel(3, "Checking the new key ...");
  // If a callback has already ended the check, the pointers differ and the result is true, as
  // EndVerification has then started the refresh itself.
  if (!q->DoQuery(false, false) && PendingVerifyQuery == q) {
    PendingVerifyQuery = nullptr;
    delete q;
    return false;
  }
  return true;
}

// Both outcomes lead to a new walk with the same user selected. A failed check first shows the
// error light and a message, which must be closed before the walk starts.
void TFormRemoteUsmUsers::EndVerification(TSnmpQuery *query, bool ok, const QString &detail) {
  query->SetDestroyPostponed(true);
  if (query != PendingVerifyQuery) return;
  PendingVerifyQuery = nullptr;
  verify_ = {};
  if (!ok) {
    SetPanel(3, "The new key does not work.");
    SetAgentUsmUsersState(AUUS_ERROR);
    (void)ShowTaskMessage(
        "The agent does not accept the new key: the old password was probably wrong. " + detail, mtError,
        MsgButton(mbOK), 0, QString(), QString());
  } else {
    SetAgentUsmUsersState(AUUS_READY);
  }
  StartUsmUserTableWalk();
  sSelectAgentUserAfterRefresh = sRetainSelectionUserName;
}

namespace {

// The key the password dialog gives: a password or a hex dump becomes the
// unlocalized key; a binary key is taken as the unlocalized key itself.
bool DialogKey(const TFormPasswordDlg &dialog, int protocol, std::vector<BYTE> *key) {
  switch (dialog.nPasswordType()) {
    case ksBinarykey:
      // An empty key is refused, so the key change is not computed from nothing.
      return dialog.GetCurrentKeyAsBytes(key) && !key->empty();
    case ksHexPassword: {
      // Room for up to 1024 octets; the size is passed along as the limit. The buffer is then cut
      // to the real length, so that no trailing zeros enter the key.
      std::vector<BYTE> octets(1024);
      int length = 0;
      if (!dialog.GetHexPassword(octets.data(), &length, int(octets.size())) || length <= 0) return false;
      octets.resize(size_t(length));
      const bool ok = PasswordToUnlocalizedKey(protocol, octets, key);
      std::fill(octets.begin(), octets.end(), BYTE(0));
      return ok;
    }
    default: {
      // The password's octets are used as typed, in the UTF-8 form that the dialog stored.
      const std::string &text = dialog.sPassword();
      return PasswordToUnlocalizedKey(protocol, std::vector<BYTE>(text.begin(), text.end()), key);
    }
  }
}

}  // namespace

// Asks for the old and the new password, computes the key change value from both and sends it.
// Cancelling either dialog, or an entry that gives no key, ends it with nothing sent.
void TFormRemoteUsmUsers::ChangeUserPassword(int kind) {
  const agentusm::TAgentUserDescriptor *row = SelectedRow();
  const TKeptVarBind *auth = row ? row->Column(uucAuthProtocol) : nullptr;
  int protocol = 0;
  // The row's authentication protocol sets the hash for both kinds, since USM derives the privacy
  // key with it as well. A row without a recognized protocol cannot be changed.
  if (!auth || auth->value.syntax != SNMP_SYNTAX_OID ||
      !AuthProtocolFromOid(auth->value.value.oid, &protocol))
    return;
  const QString word = kind == kKeyChangeAuth ? "Authentication" : "Privacy";
  // Index 0 is the old key and 1 the new one, in the order of the captions and of the arguments to
  // ComputeKeyChangeValue.
  std::vector<BYTE> keys[2];
  const char *const kCaptions[] = {"Old Password For ", "New Password For "};
  for (int i = 0; i < 2; ++i) {
    TFormPasswordDlg dialog(this);
    (void)dialog.SetAuthProtocol(protocol);
    dialog.SetCaption(kCaptions[i] + word + " Protocol", kind == kKeyChangeAuth);
    dialog.EditPassword()->clear();
    dialog.EditPasswordConfirmation()->clear();
    if (ShowModalWithParent(&dialog, this, poOwnerFormCenter) != QDialog::Accepted) return;
    if (!DialogKey(dialog, protocol, &keys[i])) return;
  }
  smiOCTETS value{0, nullptr};
  // The row's engine ID goes in because USM keys are localized: the same password gives a
  // different key on each agent.
  if (!ComputeKeyChangeValue(kind, protocol, keys[0], keys[1], row->octetsEngineId, &value)) return;
  // Copied into a vector for the commit, so the descriptor can be overwritten and released at
  // once.
  const std::vector<BYTE> keyChange(value.ptr, value.ptr + value.len);
  std::fill(value.ptr, value.ptr + value.len, BYTE(0));
  SnmpFreeDescriptor(SNMP_SYNTAX_OCTETS, &value);
  // Only an active user can answer the check (the agent knows no other).
  const TKeptVarBind *status = row->Column(uucStatus);
  // Row status 1 is active. The new key is stored before the SET is sent, because
  // ProcessCommitResponse looks for it when the answer comes; a SET that does not start drops it
  // again.
  if (kind == kKeyChangeAuth && status && status->value.value.sNumber == 1)
    verify_ = {SelectedSecurityName(), protocol, keys[1]};
  if (!CommitUsmUserChange(kind == kKeyChangeAuth ? uuoAuthKeyChange : uuoPrivKeyChange, {}, keyChange))
    verify_ = {};
  // The working copies of both keys are overwritten as soon as the SET has its value.
  for (auto &key : keys) std::fill(key.begin(), key.end(), BYTE(0));
}
