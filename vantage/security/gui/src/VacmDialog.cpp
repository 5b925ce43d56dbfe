// The VACM wizard window.
#include "securitygui/VacmDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSizeGrip>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "AgentToolBar.h"
#include "SetBindings.h"
#include "common/MonitorTracing.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "infoquery/SnmpInfoQuery.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"

namespace {

constexpr char kLayoutSection[] = "Layouts\\Vacm";

LRESULT VacmWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *form = reinterpret_cast<TFormRemoteVacm *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (form) form->HandleMessage(message, wParam, lParam);
  return 0;
}

// An agent's report as it travels to the window: its first binding.
struct TVacmReport : kx::qt::PostedPayload {
  std::string text;
};

QTreeWidget *NewList(QWidget *parent, const QStringList &captions) {
  auto *list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setAlternatingRowColors(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setMouseTracking(true);
  list->setHeaderLabels(captions);
  list->header()->setStretchLastSection(false);
  return list;
}

// Each column as wide as its caption with "AAAAAAA", widened to its cells with "AAA".
void SizeColumns(QTreeWidget *list) {
  const QFontMetrics fm(list->font());
  for (int c = 0; c < list->columnCount(); ++c) {
    int width = fm.horizontalAdvance(list->headerItem()->text(c) + "AAAAAAA");
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      width = std::max(width, fm.horizontalAdvance(list->topLevelItem(r)->text(c) + "AAA"));
    list->setColumnWidth(c, width);
  }
}

const QStringList &PageColumns(TVacmTabSheets page) {
  static const QStringList kUsers = {
      "No.", "User security name", "Authentication protocol", "Privacy protocol", "Storage", "Status"};
  static const QStringList kFamilies = {"No.", "Name", "OID", "Mask", "Type", "Storage", "Status"};
  static const QStringList kAccess = {
      "No.",       "Group name", "Context prefix", "Security model", "Security level", "Context match",
      "Read view", "Write view", "Notify view",    "Storage",        "Status"};
  static const QStringList kGroups = {"No.",        "Security model", "Security name",
                                      "Group name", "Storage",        "Status"};
  switch (page) {
    case tvsUsmUsers:
      return kUsers;
    case tvsViewTreeFamily:
      return kFamilies;
    case tvsAccess:
      return kAccess;
    default:
      return kGroups;
  }
}

TVacmTable TableOf(TVacmTabSheets page) {
  return page == tvsViewTreeFamily ? vtTreeFamily : page == tvsAccess ? vtAccess : vtSecurityToGroup;
}

const char *EntryOidOf(TVacmTabSheets page) {
  switch (page) {
    case tvsUsmUsers:
      return kUsmUserEntryOid;
    case tvsViewTreeFamily:
      return kVacmViewTreeFamilyEntryOid;
    case tvsAccess:
      return kVacmAccessEntryOid;
    default:
      return kVacmSecurityToGroupEntryOid;
  }
}

std::vector<BYTE> ValueOctets(const TKeptVarBind *kept) {
  if (!kept || !IsOctetSyntax(kept->value.syntax) || !kept->value.value.string.ptr) return {};
  const smiOCTETS &s = kept->value.value.string;
  return std::vector<BYTE>(s.ptr, s.ptr + s.len);
}

}  // namespace

// The info query of one table page; an agent's report carries its first
// binding to the window, so that the window can tell it from the time
// synchronisation of SNMPv3, which posts the same message without one.
class TVacmInfoQuery : public TSnmpInfoQuery {
 public:
  using TSnmpInfoQuery::TSnmpInfoQuery;
  void OnQueryReportBindings(HSNMP_VBL vbl) override { report_ = FirstBindingText(vbl); }
  bool OnQueryProtocolReport() override {
    auto payload = std::make_unique<TVacmReport>();
    payload->text = report_;
    (void)kx::qt::PostPayload(m_hWnd, kInfoQueryReportMessage, static_cast<WPARAM>(m_nId),
                              std::move(payload));
    return true;
  }

 private:
  std::string report_;
};

TFormRemoteVacm::TFormRemoteVacm(const TAgentProfile &profile, QWidget *parent)
    : QWidget(parent, Qt::Window) {
  setObjectName("FormRemoteVacm");
  setWindowTitle("Manage View-based ACM");
  setAttribute(Qt::WA_DeleteOnClose, false);
  (void)ap.Copy(profile);
  hwnd_ = KxCreateWindow(&VacmWindowProc, "TFormRemoteVacm");
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  const TAgentToolBar tools = BuildAgentToolBar(this, bar, 200);
  SpeedButtonRefresh_ = tools.refresh;
  SpeedButtonAbort = tools.abort;
  ComboBoxRSnmpAgent = tools.agentBox;
  SpeedButtonSnmpPreferences = tools.preferences;
  SpeedButtonSessions = tools.sessions;
  SpeedButtonGotoMain = tools.gotoMain;
  layout->addLayout(bar);
  Agent = BindToolBarAgent(this, tools,
                           {[this] { AgentAddressChanged(); }, [this] { AgentAddressChanging(); },
                            [this](const void *sender) { AgentPropertiesChanged(sender); }});
  connect(SpeedButtonRefresh_, &QToolButton::clicked, this, [this] { SpeedButtonRefreshClick(); });
  connect(SpeedButtonAbort, &QToolButton::clicked, this, [this] { SpeedButtonAbortClick(); });
  connect(SpeedButtonGotoMain, &QToolButton::clicked, this, [this] {
    if (OnGotoMain) OnGotoMain();
  });

  PanelTabSheetCaption = new QLabel(this);
  PanelTabSheetCaption->setObjectName("PanelTabSheetCaption");
  PanelTabSheetCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  PanelTabSheetCaption->setContentsMargins(0, 6, 0, 6);
  QFont captionFont = font();
  captionFont.setBold(true);
  captionFont.setPointSizeF(captionFont.pointSizeF() + 2);
  PanelTabSheetCaption->setFont(captionFont);
  PanelTabSheetCaption->setAutoFillBackground(true);
  PanelTabSheetCaption->setBackgroundRole(QPalette::Base);
  layout->addWidget(PanelTabSheetCaption);

  VacmControl = new QStackedWidget(this);
  VacmControl->setObjectName("VacmControl");
  for (int page = tvsUsmUsers; page <= tvsSecurityToGroup; ++page) {
    TTablePage &t = tables_[size_t(page)];
    t.entryOid = EntryOidOf(TVacmTabSheets(page));
    t.list = NewList(VacmControl, PageColumns(TVacmTabSheets(page)));
    VacmControl->addWidget(t.list);
  }
  ListViewApply = NewList(VacmControl, {"No.", "Operation", "Name"});
  VacmControl->addWidget(ListViewApply);
  LabelFinish = new QLabel("VACM table modifications succesfully applied.", VacmControl);
  LabelFinish->setAlignment(Qt::AlignCenter);
  LabelFinish->setWordWrap(true);
  VacmControl->addWidget(LabelFinish);
  layout->addWidget(VacmControl, 1);

  auto *bottom = new QHBoxLayout;
  bottom->setContentsMargins(8, 8, 0, 0);
  ButtonCancel_ = new QPushButton("Cancel", this);
  ButtonBack_ = new QPushButton("Back", this);
  ButtonNext_ = new QPushButton("Next", this);
  bottom->addWidget(ButtonCancel_);
  bottom->addStretch(1);
  bottom->addWidget(ButtonBack_);
  bottom->addSpacing(10);
  bottom->addWidget(ButtonNext_);
  bottom->addSpacing(22);
  auto *grip = new QSizeGrip(this);
  bottom->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
  layout->addLayout(bottom);
  connect(ButtonCancel_, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(ButtonBack_, &QPushButton::clicked, this, [this] { ButtonBackClick(); });
  connect(ButtonNext_, &QPushButton::clicked, this, [this] { ButtonNextClick(); });

  setMinimumSize(MinWidth, MinHeight);
  resize(502, 375);
  ReadLayout();
  SetRemoteVacmState(RVS_IDLE);
}

TFormRemoteVacm::~TFormRemoteVacm() {
  for (int page = tvsUsmUsers; page <= tvsSecurityToGroup; ++page) DestroyTablePage(TVacmTabSheets(page));
  CancelApply();
  CloseProgressWindow();
  WriteLayout();
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

void TFormRemoteVacm::ReadLayout() {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  const int left = settings.ReadInteger(kLayoutSection, "Left", 20);
  const int top = settings.ReadInteger(kLayoutSection, "Top", 20);
  const int width = settings.ReadInteger(kLayoutSection, "Width", 600);
  const int height = settings.ReadInteger(kLayoutSection, "Height", 400);
  setGeometry(left, top, std::max(width, MinWidth), std::max(height, MinHeight));
  // A saved position is the user's: the placement rules keep it, also over the owner's menu bar.
  SetUserPlaced(*this,
                settings.ValueExists(kLayoutSection, "Left") && settings.ValueExists(kLayoutSection, "Top"));
}

void TFormRemoteVacm::WriteLayout() {
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  const QRect g = geometry();
  (void)settings.WriteInteger(kLayoutSection, "Left", g.x());
  (void)settings.WriteInteger(kLayoutSection, "Top", g.y());
  (void)settings.WriteInteger(kLayoutSection, "Width", g.width());
  (void)settings.WriteInteger(kLayoutSection, "Height", g.height());
}

QTreeWidget *TFormRemoteVacm::PageList(TVacmTabSheets page) const {
  if (page == tvsApply) return ListViewApply;
  return page >= tvsUsmUsers && page <= tvsSecurityToGroup ? tables_[size_t(page)].list : nullptr;
}

QString TFormRemoteVacm::CaptionText() const {
  return PanelTabSheetCaption->text();
}

void TFormRemoteVacm::FillPageTable() {
  auto table = [this](TVacmTabSheets page, const char *caption, TVacmTabSheets next, TVacmTabSheets prev,
                      const char *error) {
    TTabSheetRecord &r = FTabSheetPages[size_t(page)];
    r = TTabSheetRecord{};
    r.TabSheetName = r.TabSheetCaption = caption;
    r.TabSheet = tables_[size_t(page)].list;
    r.Next = next;
    r.Prev = prev;
    r.OnInitialize = [this, page] { InitializeTablePage(page); };
    r.OnDestroy = [this, page] { DestroyTablePage(page); };
    r.OnRefresh = [this, page] { RefreshTablePage(page); };
    r.OnLeave = [this, page, error] { return error ? LeaveTablePage(page, error) : true; };
    r.OnMsgQueryComplete = [this, page](WPARAM, LPARAM lParam) { TablePageComplete(page, lParam); };
    r.OnMsgQueryTimeout = [this](WPARAM, LPARAM) { OnTableRetrieved(true, true); };
    r.OnMsgQueryInternalError = [this](WPARAM, LPARAM) { OnTableRetrieved(true, false); };
  };
  table(tvsUsmUsers, "Select SNMPv3 USM User", tvsViewTreeFamily, tvsFirst,
        "User is not selected. Select user before proceeding to then next panel.");
  table(tvsViewTreeFamily, "Select View Tree Family", tvsAccess, tvsUsmUsers,
        "Tree family is not selected. Select tree family before proceeding to then next panel.");
  table(tvsAccess, "Select Access", tvsSecurityToGroup, tvsViewTreeFamily,
        "Access is not selected. Select access before proceeding to then next panel.");
  table(tvsSecurityToGroup, "View Security To Group Table", tvsApply, tvsAccess, nullptr);
  FTabSheetPages[tvsSecurityToGroup].OnEnter = [this] { ProposeSecurityToGroupRow(); };

  TTabSheetRecord &apply = FTabSheetPages[tvsApply];
  apply = TTabSheetRecord{};
  apply.TabSheetName = apply.TabSheetCaption = "Apply modifications";
  apply.TabSheet = ListViewApply;
  apply.Next = tvsFinish;
  apply.Prev = tvsSecurityToGroup;
  apply.OnEnter = [this] { EnterApplyPage(); };
  apply.OnLeave = [this] { return LeaveApplyPage(); };

  TTabSheetRecord &finish = FTabSheetPages[tvsFinish];
  finish = TTabSheetRecord{};
  finish.TabSheetName = finish.TabSheetCaption = "Finish";
  finish.TabSheet = LabelFinish;
  finish.OnEnter = [this] { EnterFinishPage(); };
  finish.OnLeave = [] { return true; };
  for (TVacmTabSheets page : {tvsFirst, tvsContextName, tvsLast})
    FTabSheetPages[size_t(page)] = TTabSheetRecord{};
}

void TFormRemoteVacm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (bStarted) return;
  bStarted = true;
  ComboBoxRSnmpAgent->setEditText(
      QString::fromStdString(ap.sFAgentAddress.empty() ? "0.0.0.0" : ap.sFAgentAddress));
  (void)Agent->Copy(ap);
  Agent->sFPrevAgentAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  FillPageTable();
  for (auto &r : FTabSheetPages)
    if (r.OnReadRegIni) r.OnReadRegIni();
  StartTableRetrieval();
  EnterWizardPage(tvsUsmUsers);
}

void TFormRemoteVacm::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (event->spontaneous() || !bStarted) return;
  // Hiding ends every page's work, a write still under way included;
  // showing again starts over on the first page, whose button is "Next".
  for (auto &r : FTabSheetPages)
    if (r.OnDestroy) r.OnDestroy();
  CancelApply();
  ListViewApply->clear();
  ButtonNext_->setText("Next");
  CloseProgressWindow();
  bStarted = false;
}

void TFormRemoteVacm::CancelApply() {
  if (!PendingApplyQuery) return;
  PendingApplyQuery->SnmpCancelQuery();
  if (PendingApplyQuery->bInCallback)
    PendingApplyQuery->SetDestroyPostponed(true);
  else
    delete PendingApplyQuery;
  PendingApplyQuery = nullptr;
}

void TFormRemoteVacm::closeEvent(QCloseEvent *event) {
  QWidget::closeEvent(event);
  if (OnClosed) OnClosed(this);
}

void TFormRemoteVacm::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && OnActivated) OnActivated(this);
}

void TFormRemoteVacm::SetRemoteVacmState(TRemoteVacmState state) {
  const bool working = state == RVS_WORKING;
  SpeedButtonRefresh_->setEnabled(!working);
  Agent->SetEnabled(!working);
  ButtonCancel_->setEnabled(!working);
  ButtonNext_->setEnabled(!working);
  ButtonBack_->setEnabled(!working);
  SpeedButtonAbort->setEnabled(working);
  if (!working) {
    const TTabSheetRecord &r = FTabSheetPages[size_t(FActiveTabSheetPage)];
    if (r.Next == tvsFirst && FActiveTabSheetPage != tvsFinish) ButtonNext_->setEnabled(false);
    if (r.Prev == tvsFirst) ButtonBack_->setEnabled(false);
  }
  RemoteVacmState = state;
}

void TFormRemoteVacm::OpenProgressWindow(int maximum) {
  CloseProgressWindow();
  sd = new TSearchDlg(this);
  sd->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  sd->SetCaption("Retrieving tables...");
  sd->nMaxModulesCount = maximum;
  sd->CenterOn(this);
  sd->show();
  nCurrentRefreshCount = 0;
  nLastProgress = 0;
}

void TFormRemoteVacm::CloseProgressWindow() {
  if (!sd) return;
  sd->hide();
  sd->deleteLater();
  sd = nullptr;
  nCurrentRefreshCount = 0;
}

void TFormRemoteVacm::StartTableRetrieval() {
  int count = 0;
  for (auto &r : FTabSheetPages) {
    if (r.OnInitialize) r.OnInitialize();
    if (r.OnRefresh) ++count;
  }
  if (count > 0) OpenProgressWindow(count);
  SetRemoteVacmState(RVS_WORKING);
  for (auto &r : FTabSheetPages)
    if (r.OnRefresh) r.OnRefresh();
}

void TFormRemoteVacm::OnTableRetrieved(bool failed, bool timedOut, const QString &report) {
  if (!sd) return;
  sd->SetProgress(++nCurrentRefreshCount);
  nLastProgress = nCurrentRefreshCount;
  if (failed) {
    CloseProgressWindow();
    SetRemoteVacmState(RVS_ERROR);
    const QString text = !report.isEmpty() ? report
                         : timedOut        ? QString("Timeout occured while retrieving VACM tables.")
                                           : QString("Error retrieving VACM tables.");
    (void)ShowTaskMessage(text, mtError, MsgButton(mbOK), 0, QString(), QString());
    close();
    return;
  }
  if (nCurrentRefreshCount < sd->nMaxModulesCount) return;
  CloseProgressWindow();
  SetRemoteVacmState(RVS_READY);
}

void TFormRemoteVacm::InitializeTablePage(TVacmTabSheets page) {
  TTablePage &t = tables_[size_t(page)];
  t.chosen = nullptr;
  t.query = std::make_unique<TVacmInfoQuery>(hwnd_, int32_t(page));
  if (page == tvsUsmUsers)
    t.users = std::make_unique<TAgentUsmUserRows>();
  else
    t.vacm = std::make_unique<TAgentVacmRows>(TableOf(page));
}

void TFormRemoteVacm::RefreshTablePage(TVacmTabSheets page) {
  TTablePage &t = tables_[size_t(page)];
  if (!t.query) return;
  t.chosen = page == tvsSecurityToGroup ? t.chosen : nullptr;
  t.list->clear();
  if (t.users) t.users->Clear();
  if (t.vacm) t.vacm->Clear();
  (void)ClearQueryEntryList(t.query->FQuerySetList);
  (void)AddQueryEntryFromText(t.query->FQuerySetList, t.entryOid, "", kQuerySubtree, "", nullptr);
  ap.sFAgentAddress = ComboBoxRSnmpAgent->currentText().trimmed().toStdString();
  t.query->SetAgentProfileData(ap);
  t.query->sFRemoteAddress = ap.sFAgentAddress;
  t.query->MonitorHook = TracedMonitorHook("MonitorTraceAgentVacmWindows");
  if (!t.query->StartQuery()) OnTableRetrieved(true, false);
}

void TFormRemoteVacm::DestroyTablePage(TVacmTabSheets page) {
  TTablePage &t = tables_[size_t(page)];
  t.query.reset();  // cancels a running read and waits for the engine thread
  t.chosen = nullptr;
  if (t.list) t.list->clear();
  t.users.reset();
  t.vacm.reset();
}

void TFormRemoteVacm::TablePageComplete(TVacmTabSheets page, LPARAM lParam) {
  TTablePage &t = tables_[size_t(page)];
  auto payload = kx::qt::TakePayload(hwnd_, kInfoQueryCompleteMessage, lParam);
  auto *results = dynamic_cast<TInfoQueryResponses *>(payload.get());
  if (results && (t.users || t.vacm)) {
    // The rows point into the bindings, which the page keeps.
    for (PSnmpTableEntryDescriptor item : results->list) {
      if (!item) continue;
      if (t.users)
        t.users->Keep(&item->m_Oid, &item->m_Value);
      else
        t.vacm->Keep(&item->m_Oid, &item->m_Value);
    }
  }
  BuildList(page);
  OnTableRetrieved(false, false);
}

void TFormRemoteVacm::BuildList(TVacmTabSheets page) {
  TTablePage &t = tables_[size_t(page)];
  t.list->clear();
  std::vector<std::vector<std::string>> cells;
  std::vector<bool> created;
  if (t.users) {
    (void)t.users->Build();
    for (const auto &row : t.users->Rows()) {
      cells.push_back(UsmUserCells(*row));
      created.push_back(false);
    }
  } else if (t.vacm) {
    t.vacm->Build();
    for (const auto &row : t.vacm->Rows()) {
      cells.push_back(VacmRowCells(t.vacm->Table(), *row));
      created.push_back(row->bCreated);
    }
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    QStringList texts = {created[i] ? QString("NEW") : QString::number(i + 1)};
    for (const std::string &cell : cells[i]) texts << QString::fromStdString(cell);
    auto *item = new QTreeWidgetItem(t.list, texts);
    item->setData(0, Qt::UserRole, int(i));
  }
  SizeColumns(t.list);
  if (!t.list->currentItem() && t.list->topLevelItemCount() > 0)
    t.list->setCurrentItem(t.list->topLevelItem(0));
}

bool TFormRemoteVacm::SelectRow(TVacmTabSheets page, int column, const QString &text) {
  QTreeWidget *list = PageList(page);
  for (int i = 0; list && i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(column) == text) {
      list->setCurrentItem(list->topLevelItem(i));
      return true;
    }
  return false;
}

bool TFormRemoteVacm::LeaveTablePage(TVacmTabSheets page, const char *error) {
  if (!bNextButtonPressed) return true;
  TTablePage &t = tables_[size_t(page)];
  QTreeWidgetItem *item = t.list->currentItem();
  const int index = item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
  const void *row = nullptr;
  if (index >= 0 && t.users && size_t(index) < t.users->Rows().size())
    row = t.users->Rows()[size_t(index)].get();
  if (index >= 0 && t.vacm && size_t(index) < t.vacm->Rows().size())
    row = t.vacm->Rows()[size_t(index)].get();
  if (!row) {
    (void)ShowTaskMessage(error, mtError, MsgButton(mbOK), 0, QString(), QString());
    return false;
  }
  t.chosen = row;
  return true;
}

std::vector<BYTE> TFormRemoteVacm::ChosenSecurityName() const {
  const auto *user = static_cast<const agentusm::TAgentUserDescriptor *>(tables_[tvsUsmUsers].chosen);
  if (!user) return {};
  std::vector<BYTE> name = ValueOctets(user->Column(uucSecurityName));
  if (!name.empty()) return name;
  // Without the column: the user name that ends the instance.
  const auto &i = user->oidInstance;
  const size_t n = i.empty() ? 0 : i[0];
  if (i.size() < n + 2) return {};
  for (size_t k = n + 2; k < i.size(); ++k) name.push_back(BYTE(i[k] & 0xFF));
  return name;
}

void TFormRemoteVacm::ProposeSecurityToGroupRow() {
  TTablePage &t = tables_[tvsSecurityToGroup];
  if (!t.vacm) return;
  const auto *access = static_cast<const agentvacm::TAgentVacmAccessDescriptor *>(tables_[tvsAccess].chosen);
  t.chosen =
      t.vacm->ProposeUsmMember(ChosenSecurityName(), access ? access->octetsGroupName : std::vector<BYTE>());
  BuildList(tvsSecurityToGroup);
}

void TFormRemoteVacm::EnterApplyPage() {
  ListViewApply->clear();
  const auto *row =
      static_cast<const agentvacm::TAgentVacmRowDescriptor *>(tables_[tvsSecurityToGroup].chosen);
  if (row) new QTreeWidgetItem(ListViewApply, {"1", "Create", QString::fromStdString(row->sDisplayName)});
  SizeColumns(ListViewApply);
  ButtonNext_->setText("Apply");
}

bool TFormRemoteVacm::LeaveApplyPage() {
  if (!bNextButtonPressed) {
    ListViewApply->clear();
    ButtonNext_->setText("Next");
    return true;
  }
  if (PendingApplyQuery) return false;
  const auto *row =
      static_cast<const agentvacm::TAgentVacmSecurityToGroupDescriptor *>(tables_[tvsSecurityToGroup].chosen);
  const std::vector<TUsmCommitBinding> bindings =
      row ? VacmCreateBindings(*row) : std::vector<TUsmCommitBinding>{};
  if (bindings.empty()) {
    (void)ShowTaskMessage("There is no modification to apply.", mtError, MsgButton(mbOK), 0, QString(),
                          QString());
    return false;
  }
  // One SET creates the row; the finish page follows only the agent's yes.
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(ap);
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().trimmed().toStdString();
  q->nFSnmpOperation = SNMP_PDU_SET;
  q->MonitorHook = TracedMonitorHook("MonitorTraceAgentVacmWindows");
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL) { EndApply(s, true, {}); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL, int32_t status, int32_t) {
    EndApply(s, false, "Error: " + QString::fromStdString(SnmpErrorStatusText(status)) + ".");
  };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    EndApply(s, false, "Agent reported an error: " + QString::fromStdString(FirstBindingText(vbl)) + ".");
  };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { EndApply(s, false, "Timeout."); };
  q->FOnSnmpError = [this](TSnmpQuery *s) { EndApply(s, false, "Query error."); };
  (void)q->SnmpInitConnection();
  UseSetCommunity(*q, ap);
  AddSetBindings(*q, bindings);
  PendingApplyQuery = q;
  SetRemoteVacmState(RVS_WORKING);
  if (!q->DoQuery(false, false) && PendingApplyQuery == q) {
    PendingApplyQuery = nullptr;
    delete q;
    SetRemoteVacmState(RVS_READY);
    (void)ShowTaskMessage("Failed to apply VACM table modifications. Query error.", mtError, MsgButton(mbOK),
                          0, QString(), QString());
  }
  return false;
}

void TFormRemoteVacm::EndApply(TSnmpQuery *query, bool ok, const QString &error) {
  query->SetDestroyPostponed(true);
  if (query != PendingApplyQuery) return;
  PendingApplyQuery = nullptr;
  SetRemoteVacmState(RVS_READY);
  if (!ok) {
    // The agent's answer is shown; the wizard stays on the apply page.
    (void)ShowTaskMessage("Failed to apply VACM table modifications. " + error, mtError, MsgButton(mbOK), 0,
                          QString(), QString());
    return;
  }
  EnterWizardPage(FTabSheetPages[tvsApply].Next);
}

void TFormRemoteVacm::EnterFinishPage() {
  ButtonNext_->setText("Finish");
  ButtonNext_->setEnabled(true);
  QFont f = LabelFinish->font();
  f.setPointSizeF(font().pointSizeF() + 2);
  LabelFinish->setFont(f);
}

void TFormRemoteVacm::EnterWizardPage(TVacmTabSheets page) {
  TTabSheetRecord &r = FTabSheetPages[size_t(page)];
  if (r.TabSheet) {
    VacmControl->setCurrentWidget(r.TabSheet);
    r.TabSheet->setFocus();
  }
  FActiveTabSheetPage = page;
  PanelTabSheetCaption->setText("   " + r.TabSheetCaption);
  if (RemoteVacmState != RVS_WORKING) {
    ButtonNext_->setEnabled(r.Next != tvsFirst);
    ButtonBack_->setEnabled(r.Prev != tvsFirst);
  }
  if (r.OnEnter) r.OnEnter();
}

void TFormRemoteVacm::ButtonNextClick() {
  if (FActiveTabSheetPage == tvsFinish) return ButtonCancelClick();
  bNextButtonPressed = true;
  TTabSheetRecord &r = FTabSheetPages[size_t(FActiveTabSheetPage)];
  if (r.OnLeave && !r.OnLeave()) return;
  if (r.Next != tvsFirst) EnterWizardPage(r.Next);
}

void TFormRemoteVacm::ButtonBackClick() {
  bNextButtonPressed = false;
  TTabSheetRecord &r = FTabSheetPages[size_t(FActiveTabSheetPage)];
  if (r.OnLeave && !r.OnLeave()) return;
  if (r.Prev != tvsFirst) EnterWizardPage(r.Prev);
}

void TFormRemoteVacm::ButtonCancelClick() {
  close();
}

void TFormRemoteVacm::SpeedButtonRefreshClick() {
  TTabSheetRecord &r = FTabSheetPages[size_t(FActiveTabSheetPage)];
  // The apply and finish pages have no table to read.
  if (!SpeedButtonRefresh_->isEnabled() || !r.OnRefresh) return;
  OpenProgressWindow(1);
  SetRemoteVacmState(RVS_WORKING);
  r.OnRefresh();
}

void TFormRemoteVacm::SpeedButtonAbortClick() {
  for (auto &r : FTabSheetPages)
    if (r.OnAbort) r.OnAbort();
  SpeedButtonRefresh_->setEnabled(true);
  SpeedButtonAbort->setEnabled(false);
  Agent->SetEnabled(true);
}

QAbstractButton *TFormRemoteVacm::PreferencesButton() const {
  return SpeedButtonSnmpPreferences;
}

QAbstractButton *TFormRemoteVacm::SessionsButton() const {
  return SpeedButtonSessions;
}

// A confirmed address: the shown page reads that agent's table.
void TFormRemoteVacm::AgentAddressChanged() {
  ap.sFAgentAddress = ComboBoxRSnmpAgent->currentText().trimmed().toStdString();
  SpeedButtonRefreshClick();
}

void TFormRemoteVacm::AgentAddressChanging() {
  if (ComboBoxRSnmpAgent->currentText().trimmed().toStdString() != ap.sFAgentAddress) SpeedButtonAbortClick();
}

// The protocol preferences or a chosen agent profile changed the agent; a
// profile also brings its address, which the shown page then reads.
void TFormRemoteVacm::AgentPropertiesChanged(const void *sender) {
  (void)ap.Copy(*Agent);
  const bool fromProfiles = sender == SpeedButtonSessions;
  if (fromProfiles) ComboBoxRSnmpAgent->setEditText(QString::fromStdString(Agent->sFAgentAddress));
  AgentAddressChanging();
  if (fromProfiles) AgentAddressChanged();
}

void TFormRemoteVacm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  int32_t id = 0;
  switch (message) {
    case kInfoQuerySentMessage:
    case kInfoQueryCompleteMessage:
    case kInfoQueryInternalErrorMessage:
      id = int32_t(wParam);
      break;
    case kInfoQueryTimeoutMessage:
      id = int32_t(lParam);
      break;
    case kInfoQueryReportMessage: {
      // A report ends the retrieval; a time synchronisation (no payload) does not.
      auto payload = kx::qt::TakePayload(hwnd_, message, lParam);
      auto *report = dynamic_cast<TVacmReport *>(payload.get());
      if (report && wParam >= 1 && wParam <= 4 && tables_[wParam].query)
        OnTableRetrieved(true, false,
                         "Agent reported an error: " + QString::fromStdString(report->text) + ".");
      return;
    }
    default:
      return;
  }
  if (id < 1 || id > 7) return;
  TTabSheetRecord &r = FTabSheetPages[size_t(id)];
  std::function<void(WPARAM, LPARAM)> *handler = nullptr;
  if (message == kInfoQuerySentMessage) handler = &r.OnMsgQueryOnAfterSendMsg;
  if (message == kInfoQueryCompleteMessage) handler = &r.OnMsgQueryComplete;
  if (message == kInfoQueryTimeoutMessage) handler = &r.OnMsgQueryTimeout;
  if (message == kInfoQueryInternalErrorMessage) handler = &r.OnMsgQueryInternalError;
  if (handler && *handler) (*handler)(wParam, lParam);
}

TFormRemoteVacm *ShowVacmWizard(QWidget *owner, const TAgentProfile &profile) {
  auto *window = new TFormRemoteVacm(profile, owner);
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->show();
  return window;
}
