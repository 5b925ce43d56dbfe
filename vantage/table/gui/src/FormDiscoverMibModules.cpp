// The MIB module scan window and its preferences dialog.
#include "tablegui/FormDiscoverMibModules.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/MibNodeHelpers.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "kxqt/StatusPanels.h"
#include "mibnode/SnmpValueToText.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "querygui/SecureBar.h"
#include "table/TableModel.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/VantageImages.h"
#include "vault/vault.h"

namespace {

constexpr char kCaption[] = "Scan Agent For Implemented MIB Modules";
constexpr char kScanLayoutSection[] = "Layouts\\MibScan";
constexpr char kMibScanPreferencesSection[] = "Preferences\\MibScan";
constexpr int kScanImageStart = 57, kScanImageAbort = 2, kScanImageProtocol = 34, kScanImageProfiles = 63,
              kScanImagePreferences = 10, kScanImageClear = 6, kScanImageGoto = 7;
constexpr int kScanImageCheckAll = 55, kScanImageUncheckAll = 56, kScanImageLoad = 37, kScanImageCopy = 23,
              kScanImageProperties = 9;
// The three five-entry sequences, these keys, the default widths below and the columns set in the
// constructor, share one order. showEvent and hideEvent pair them by index, so a column that is
// added or moved has to change in all of them.
const char *const kWidthKeys[] = {"ModuleIdentityWidth", "RootOidWidth", "NodesWidth", "SizeWidth",
                                  "PathWidth"};
constexpr int kDefaultWidths[] = {170, 80, 80, 50, 80};

// The call with index 0 only tells whether there is anything to list, and its buffer is not
// stored. Names are taken from index 1 upwards until a call fails.
std::vector<std::string> EnumLoadedModules() {
  std::vector<std::string> names;
  char buffer[1024];
  if (!VltEnumLoadedModule(0, buffer, sizeof buffer)) return names;
  for (int i = 1; VltEnumLoadedModule(i, buffer, sizeof buffer); ++i) names.emplace_back(buffer);
  (void)VltEnumLoadedModule(-1, buffer, sizeof buffer);
  return names;
}

// The four information columns of a loaded module; false when the
// database has no information on it.
bool ModuleInfo(const std::string &name, TScanModuleRow *row) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  // On failure the row is left untouched, so its information columns keep what the caller put in
  // them.
  if (!VltGetModuleInfo(name.c_str(), &info)) return false;
  // strnlen stops at the size of the array, so a field that fills its array without a terminating
  // zero is not read beyond its end.
  auto text = [](const CHAR *field, size_t capacity) { return std::string(field, strnlen(field, capacity)); };
  row->rootOid = text(info.rootOid, sizeof info.rootOid);
  row->nodes = std::to_string(info.linkedNodes);
  row->size = std::to_string(info.fileSizeLow) + " B";
  row->path = text(info.path, sizeof info.path);
  return true;
}

// Progress of a loop over n modules in steps of 5 % (only above 10).
class TPercentSteps {
 public:
  explicit TPercentSteps(size_t n) : n_(n) {}
  // The percentage to show at index i, or -1 when the text stays.
  int At(size_t i) {
    if (n_ <= 10) return -1;
    const int p = static_cast<int>(i * 100 / n_);
    // The text changes only when the percentage has passed the last one shown by more than 5,
    // which keeps status bar updates rare. With n = 40, index 2 gives 5 and stays silent, index 3
    // gives 7 and shows 5, index 4 gives 10 and stays silent, index 5 gives 12 and shows 10.
    if (p <= shown_ + 5) return -1;
    shown_ = p / 5 * 5;
    return shown_;
  }

 private:
  size_t n_;
  // The last percentage returned, rounded down to a multiple of 5; 0 until the first one is shown.
  int shown_ = 0;
};

}  // namespace

// ---- the preferences dialog ----

TFormDiscoverMibModulesPreferencesDlg::TFormDiscoverMibModulesPreferencesDlg(QWidget *owner)
    : QDialog(owner) {
  setWindowTitle(QStringLiteral("Preferences"));
  auto *layout = new QVBoxLayout(this);
  all_ = new QCheckBox(QStringLiteral("Scan for all MIB modules that resolve OID"), this);
  layout->addWidget(all_);
  auto *buttons = new QHBoxLayout;
  auto *def = new QPushButton(QStringLiteral("&Default"), this);
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  ok->setDefault(true);
  buttons->addWidget(def);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(def, &QPushButton::clicked, this, [this] { SetDefault(); });
  connect(ok, &QPushButton::clicked, this, [this] { Accept(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The check box means the opposite of the flag: checked is "all modules", while the flag is "only
// the first". The box is filled here and not in the constructor, so the caller can set the flag
// between construction and exec().
void TFormDiscoverMibModulesPreferencesDlg::showEvent(QShowEvent *event) {
  all_->setChecked(!bFOnlyFirstModuleThatResolvesTheOid);
  QDialog::showEvent(event);
}

// Changes the box only; the flag follows when OK runs Accept, so Default followed by Cancel
// changes nothing.
void TFormDiscoverMibModulesPreferencesDlg::SetDefault() {
  all_->setChecked(true);
}

// The flag has to be written before accept() ends exec(), because the caller reads it right after
// that. Cancel goes to reject() and leaves the flag as it was.
void TFormDiscoverMibModulesPreferencesDlg::Accept() {
  bFOnlyFirstModuleThatResolvesTheOid = !all_->isChecked();
  accept();
}

// ---- the scan window ----

TFormDiscoverMibModules::TFormDiscoverMibModules(QWidget *owner, TMibScanServices services)
    : QWidget(owner, Qt::Window), services_(std::move(services)) {
  RegisterVantageImages();
  (void)LoadImageListFromResource(actionImages_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  kx::qt::ImageList buttonImages;
  (void)LoadImageListFromResource(buttonImages, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  setWindowIcon(VantageWindowIcon("MICON_SCAN_MIB_MODULES_MODERN"));
  // Services the caller left empty get a default that works on the main window or shows a real
  // dialog. registeredModules, loadedModules and showTaskDialog are later called without a test
  // and rely on this block. Services without a default here, such as saveMibGroup or
  // windowDestroyed, are tested at the place of the call.
  if (!services_.showTaskDialog)
    services_.showTaskDialog = [](const kx::qt::TaskDialogSpec &spec, QWidget *parent) {
      return kx::qt::ShowTaskDialog(spec, parent).button;
    };
  if (!services_.registeredModules)
    services_.registeredModules = [] { return QueryMainWindow().RegisteredMibModules(); };
  if (!services_.loadedModules) services_.loadedModules = [] { return QueryMainWindow().LoadedMibModules(); };
  if (!services_.loadModules)
    services_.loadModules = [](const std::vector<std::string> &m) { QueryMainWindow().LoadModules(m); };
  if (!services_.unloadAllModules)
    services_.unloadAllModules = [] {
      IQueryMainWindow &main = QueryMainWindow();
      main.UnLoadModules(main.LoadedMibModules());
    };
  if (!services_.monitorHook) services_.monitorHook = [] { return QueryMainWindow().MonitorHook(); };
  // The profile has to exist before the agent callbacks below are set and before UpdateScanCaption
  // at the end, since both read its address.
  ap_ = std::make_unique<TAgentProfile>();

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  start_ = ToolButton(bar, QStringLiteral("Start Scanning Agent For Implemented MIB Modules"), actionImages_,
                      kScanImageStart);
  abort_ = ToolButton(bar, QStringLiteral("Abort"), actionImages_, kScanImageAbort);
  clear_ = ToolButton(bar, QStringLiteral("Clear Scanning Results"), buttonImages, kScanImageClear);
  prefs_ = ToolButton(bar, QStringLiteral("Preferences"), actionImages_, kScanImagePreferences);
  agentBox_ = new QComboBox(bar);
  agentBox_->setEditable(true);
  // An editable combo box completes typed text by default. Without the completer the text stays
  // exactly what was typed, and that text is used as the scan address.
  agentBox_->setCompleter(nullptr);
  agentBox_->setMinimumWidth(140);
  protocolPrefs_ =
      ToolButton(bar, QStringLiteral("SNMP Protocol Preferences"), actionImages_, kScanImageProtocol);
  profiles_ = ToolButton(bar, QStringLiteral("Agent Profiles"), actionImages_, kScanImageProfiles);
  gotoMain_ = ToolButton(bar, QStringLiteral("Go to Korinex Vantage"), buttonImages, kScanImageGoto);
  for (QWidget *w :
       std::initializer_list<QWidget *>{start_, abort_, clear_, prefs_, agentBox_, protocolPrefs_, profiles_})
    row->addWidget(w);
  row->addStretch(1);
  row->addWidget(gotoMain_);
  layout->addWidget(bar);

  list_ = new TKxListView(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->SetHideSelection(false);
  ApplyListPreferences(*list_);
  list_->Model().SetColumns({{QStringLiteral("Module Identity"), kDefaultWidths[0]},
                             {QStringLiteral("Root OID"), kDefaultWidths[1]},
                             {QStringLiteral("Nodes"), kDefaultWidths[2]},
                             {QStringLiteral("Size"), kDefaultWidths[3]},
                             {QStringLiteral("Path"), kDefaultWidths[4]}});
  list_->SetListModel(&list_->Model());
  // The list stores no texts; it asks for them by row and column, and modules_ is the only source.
  // The range check is needed because rows and row count change one after the other:
  // SpeedButtonClearClick empties modules_ before it sets the count to 0.
  list_->Model().SetTextCallback([this](int r, int c) -> QString {
    const auto &rows = modules_.Rows();
    if (r < 0 || r >= static_cast<int>(rows.size())) return {};
    const TScanModuleRow &m = rows[static_cast<size_t>(r)];
    const std::string *texts[] = {&m.name, &m.rootOid, &m.nodes, &m.size, &m.path};
    return c >= 0 && c < 5 ? Q(*texts[c]) : QString();
  });
  // The first callback answers 1 for checked, 0 for unchecked and -1 for a row that modules_ does
  // not have. The second one toggles the mark in modules_, where CheckedNames later finds it.
  list_->Model().SetCheckCallbacks(
      [this](int r) {
        const auto &rows = modules_.Rows();
        return r >= 0 && r < static_cast<int>(rows.size()) ? (rows[static_cast<size_t>(r)].checked ? 1 : 0)
                                                           : -1;
      },
      [this](int r) { modules_.ToggleChecked(r); });
  list_->SetOnColumnClick([this](TKxListView *, int column) { ColumnClick(column); });
  // When the service says that the properties follow the selection, each change of selection
  // passes the row on with bringToFront false. The menu entry passes true.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (list_ && services_.propertiesFollowSelection && services_.propertiesFollowSelection())
      ShowProperties(false);
  });
  layout->addWidget(list_, 1);

  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->setProperty(kDoubleBufferedProperty, true);
  // Panel 0 is drawn by the semaphore, panel 1 by the security bar, panel 2 holds the number of
  // rows and panel 3 the status text. SetStatus, ShowRowCount and the drawers below use these
  // indices directly.
  statusBar_->SetPanels({56, 90, 60, -1});
  semaphore_ = new TSemaphore(this);
  secureBar_ = std::make_unique<TSecureBar>(statusBar_);
  (void)secureBar_->ApplyDpiScalingStyle();
  statusBar_->SetPanelDrawer(0,
                             [this](QPainter &p, const QRect &r) { semaphore_->Update(statusBar_, p, r); });
  statusBar_->SetPanelDrawer(
      1, [this](QPainter &p, const QRect &r) { secureBar_->SecurityUpdate(statusBar_, p, r); });
  layout->addWidget(statusBar_);
  BuildPopupMenu();

  Agent = std::make_unique<TAgent>(this);
  Agent->SetAgentComboBox(agentBox_);
  Agent->SetPreferencesSpeedButton(protocolPrefs_);
  Agent->SetSessionsSpeedButton(profiles_);
  Agent->OnAddressChanging = [this](const void *) { AddressChanging(); };
  // Only here is the text of the box taken over into the profile. Until then AddressChanging sees
  // a difference between the two and treats the address as being edited.
  Agent->OnAddressChanged = [this](const void *) {
    ap_->sFAgentAddress = agentBox_->currentText().toStdString();
    UpdateScanCaption();
  };
  // Two buttons report through this callback. Protocol preferences only update the profile and the
  // security panel; a choice from the agent profiles also sets a new address and starts a scan at
  // once.
  Agent->OnAgentPropertiesChanged = [this](const void *sender) {
    ap_->Copy(*Agent);
    const bool fromProfiles = sender == profiles_;
    if (fromProfiles) agentBox_->setEditText(Q(Agent->sFAgentAddress));
    secureBar_->SetAllAndUpdateEx(ap_->dwFSnmpProtocolVersion, ap_->dwFSnmpProtocolTransport,
                                  ap_->dwFSecurityModel, ap_->dwFSecurityLevel, statusBar_);
    AddressChanging();
    if (!fromProfiles) return;
    ap_->sFAgentAddress = agentBox_->currentText().toStdString();
    UpdateScanCaption();
    // The old rows go first, so the modules of the former agent do not mix with those of the new
    // one.
    SpeedButtonClearClick();
    SpeedButtonStartClick();
  };
  connect(start_, &QToolButton::clicked, this, [this] { SpeedButtonStartClick(); });
  connect(abort_, &QToolButton::clicked, this, [this] { SpeedButtonAbortClick(); });
  connect(clear_, &QToolButton::clicked, this, [this] { SpeedButtonClearClick(); });
  connect(prefs_, &QToolButton::clicked, this, [this] { SpeedButtonPreferencesClick(); });
  connect(gotoMain_, &QToolButton::clicked, this, [this] {
    if (services_.gotoMainWindow) services_.gotoMainWindow();
  });
  resize(560, 360);
  setMinimumSize(360, 150);
  // Has to stay behind the creation of the buttons, the status bar and the semaphore, all of which
  // it uses.
  SetDiscoveryState(DMM_IDLE);
  UpdateScanCaption();
}

// The query goes first so that no answer reaches a window that is being taken apart. Unloading
// comes next, while the status bar it writes to still exists. windowDestroyed is called last, when
// the scan modules and the list are gone.
TFormDiscoverMibModules::~TFormDiscoverMibModules() {
  FreePendingQuery();
  UnloadScanModules();
  // The list asks this window for its rows: it goes first.
  delete list_;
  list_ = nullptr;
  if (services_.windowDestroyed) services_.windowDestroyed(this);
}

void TFormDiscoverMibModules::BuildPopupMenu() {
  popup_ = new QMenu(this);
  // An image index below 0 adds the entry without an icon, as for the MIB group entry.
  auto add = [this](const QString &text, int image, auto fn) {
    QAction *a = image >= 0 ? popup_->addAction(actionImages_.Icon(image), text) : popup_->addAction(text);
    connect(a, &QAction::triggered, this, fn);
    return a;
  };
  add(QStringLiteral("Ch&eck All"), kScanImageCheckAll, [this] { CheckAll(true); });
  add(QStringLiteral("&Uncheck All"), kScanImageUncheckAll, [this] { CheckAll(false); });
  popup_->addSeparator();
  QAction *load =
      add(QStringLiteral("&Load Checked Modules..."), kScanImageLoad, [this] { LoadCheckedModules(); });
  QAction *save = add(QStringLiteral("&Save MIB Group..."), -1, [this] { SaveMibGroup(); });
  popup_->addSeparator();
  QAction *copy = add(QStringLiteral("&Copy"), kScanImageCopy, [this] { CopyToClipboard(); });
  copy->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
  // The key copies the list without the menu open too (the list's own would
  // copy one cell).
  copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  list_->addAction(copy);
  popup_->addSeparator();
  QAction *properties =
      add(QStringLiteral("&Properties"), kScanImageProperties, [this] { ShowProperties(true); });
  // The entries are enabled anew each time the menu opens, so check marks and selection need no
  // handler of their own for this. Loading and saving need at least one checked row, properties
  // exactly one selected row.
  connect(popup_, &QMenu::aboutToShow, this, [this, load, save, properties] {
    const bool checked = !CheckedNames().empty();
    load->setEnabled(checked);
    save->setEnabled(checked);
    properties->setEnabled(list_->selectionModel()->selectedRows().size() == 1);
  });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { popup_->popup(list_->viewport()->mapToGlobal(p)); });
}

QString TFormDiscoverMibModules::PanelText(int panel) const {
  return statusBar_->PanelText(panel);
}

void TFormDiscoverMibModules::SetStatus(const QString &text) {
  statusBar_->SetPanelText(3, text);
}

void TFormDiscoverMibModules::ShowRowCount() {
  statusBar_->SetPanelText(2, QString::number(modules_.Rows().size()));
}

// The one place that ties the state to the light and the buttons. The table is indexed by the
// value of the state, so its order has to match the enumerators. Clear is left enabled while
// working, which is why SpeedButtonClearClick has to cope with a running scan.
void TFormDiscoverMibModules::SetDiscoveryState(TMibDiscoveryState state) {
  MibDiscoveryState = state;
  static const TSemaphoreState lights[] = {SEM_IDLE, SEM_WORKING, SEM_GO, SEM_ERROR};
  semaphore_->SetSemaphoreState(lights[state]);
  const bool working = state == DMM_WORKING;
  start_->setEnabled(!working);
  abort_->setEnabled(working);
  prefs_->setEnabled(!working);
  for (QWidget *w : std::initializer_list<QWidget *>{agentBox_, protocolPrefs_, profiles_})
    w->setEnabled(!working);
  statusBar_->update();
}

// An empty address falls back to the one in the profile. Emptying the box therefore shows the
// profile's address in the caption again, not a bare dash.
void TFormDiscoverMibModules::UpdateScanCaption(const std::string &address) {
  setWindowTitle(Q(std::string(kCaption) + " - " + (address.empty() ? ap_->sFAgentAddress : address)));
}

// Works in two phases: first the registered modules are loaded here in a loop, then StartScanQuery
// sends the first request and returns. From there on the walk is driven by the query's callbacks,
// which end in ScanEnded.
void TFormDiscoverMibModules::SpeedButtonStartClick() {
  if (MibDiscoveryState == DMM_WORKING) return;
  SetStatus(QStringLiteral("Loading all registered MIB modules. This may take some time..."));
  // Override cursors form a stack, so each one set needs one restore. The loop is left by break
  // and not by return so that the restore behind it is reached in either case.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::vector<std::string> registered = services_.registeredModules();
  TPercentSteps steps(registered.size());
  // Marks the window as working until this method returns. SpeedButtonClearClick asks for this
  // mark, because during the load there is no PendingQuery yet that would show a scan is under
  // way.
  TFormWorkLifetime::TScope scope(lifetime_);
  for (size_t i = 0; i < registered.size(); ++i) {
    // Keeps the window painting and lets a close or a click through. Handlers can therefore run
    // between two modules, and the state of the window has to be looked at again after this call.
    QApplication::processEvents();
    // Closed meanwhile: the load ends here, what it loaded is unloaded, and
    // no scan starts for the closed window.
    if (lifetime_.Closed()) break;
    // Only a module this call loaded is unloaded at the end; one loaded
    // before, or one that cannot be loaded, stays as it is.
    if (VltLoadModule(registered[i].c_str())) sModules.push_back(registered[i]);
    if (const int p = steps.At(i); p >= 0)
      SetStatus(QString("Loading all registered MIB modules. This may take some time... (%1 %)").arg(p));
  }
  QApplication::restoreOverrideCursor();
  if (lifetime_.Closed()) {
    UnloadScanModules();
    SetDiscoveryState(DMM_IDLE);
    return;
  }
  // Taken after the load so that it holds the modules loaded just now as well as those loaded
  // earlier. AddModulesOfOid goes through this list for each OID.
  sAllModules = EnumLoadedModules();
  SetStatus(QStringLiteral("Querying ..."));
  // False means that no query became pending, so there is none to hand to ScanEnded, but the
  // modules loaded above still have to be unloaded.
  if (!StartScanQuery()) ScanEnded(nullptr, DMM_ERROR, QStringLiteral("Query error."));
}

// Sets up one query with all its callbacks and the first binding, then sends it. Returns false
// only when the start OID cannot be built; a request that fails to go out has already been ended
// by ScanEnded and returns true, so the caller does not end it a second time.
bool TFormDiscoverMibModules::StartScanQuery() {
  FreePendingQuery();
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*ap_);
  // The address comes from the box and not from the profile, as a typed address may not have been
  // taken over yet.
  q->sFRemoteAddress = agentBox_->currentText().toStdString();
  // SNMPv1 has no GETBULK, so the profile's setting counts only for the later versions; otherwise
  // the walk goes on with GETNEXT.
  const bool bulk = ap_->dwFSnmpProtocolVersion != SPV_SNMPv1 && ap_->bFUseGetBulk;
  q->nFSnmpOperation = bulk ? SNMP_PDU_GETBULK : SNMP_PDU_GETNEXT;
  auto failed = [this](TSnmpQuery *s, const char *text) {
    // A query that is no longer the pending one has no say in the window: it is only marked for
    // destruction, and the state and status of the current scan stay as they are.
    if (s != PendingQuery) {
      s->SetDestroyPostponed(true);
      return;
    }
    ScanEnded(s, DMM_ERROR, QString::fromLatin1(text));
  };
  q->FOnSnmpTimeout = [failed](TSnmpQuery *s) { failed(s, "Timeout."); };
  // An undeliverable request is shown as a timeout too.
  q->FOnSnmpUndeliverable = q->FOnSnmpTimeout;
  q->FOnSnmpError = [failed](TSnmpQuery *s) { failed(s, "Query error."); };
  // Success is passed on with status 0 and index 0, so one method handles both plain answers and
  // answers with a protocol error.
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL vbl) { ProcessScanResponse(s, vbl, 0, 0); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL vbl, int32_t status,
                                   int32_t index) { ProcessScanResponse(s, vbl, status, index); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
    if (s != PendingQuery) {
      s->SetDestroyPostponed(true);
      return;
    }
    secureBar_->SetAllAndUpdateEx(s->nFRcvSnmpProtocolVersion, s->nFRcvTransportDomain, s->nFRcvSecurityLevel,
                                  statusBar_);
    ReportText(vbl);
    // ReportText has just put its message into panel 3. It is read back here as an argument,
    // before ScanEnded unloads the modules and overwrites the panel, and ScanEnded writes it again
    // at the end.
    ScanEnded(s, DMM_ERROR, PanelText(3));
  };
  // Shows the OID being asked for, cut to 100 characters to fit the panel. When no binding can be
  // read the text is just "Query ...".
  q->FOnSnmpAfterSendMsg = [this](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                  HSNMP_PDU, HSNMP_VBL vbl) {
    std::string first;
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (vbl && SnmpCountVbl(vbl) >= 1 && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
      first = OidToText(oid);
      FreeOidAndValue(&oid, &value);
    }
    SetStatus(Q(first.empty() ? "Query ..." : "Query " + first.substr(0, 100) + " ..."));
  };
  if (services_.monitorHook) q->MonitorHook = services_.monitorHook();
  (void)q->SnmpInitConnection();
  smiOID start{0, nullptr};
  // GETNEXT and GETBULK return what follows the given name, so starting at 0 asks for the first
  // instance the agent has.
  if (SnmpStrToOid("0", &start) != SNMPAPI_SUCCESS) {
    // The query is not yet in PendingQuery, so nothing else would free it.
    delete q;
    return false;
  }
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  (void)q->AddBinding(start, null);
  FreeOid(&start);
  SetDiscoveryState(DMM_WORKING);
  secureBar_->SetAllAndUpdateEx(q->nFSnmpProtocolVersion, q->nFSnmpProtocolTransport, q->dwFSecurityModel,
                                q->dwFSecurityLevel, statusBar_);
  // Set before the request is sent, because the callbacks compare their query with this pointer
  // and drop an answer that does not match.
  PendingQuery = q;
  if (!q->DoQuery(false, false)) {
    ScanEnded(q, DMM_ERROR, QStringLiteral("Query error."));
    return true;
  }
  return true;
}

// One step of the walk: adds the modules of the returned OIDs, lets ScanWalkStep decide, and then
// either ends the scan or sends the next request. That answer comes back here, so the walk is a
// chain of calls and not a loop.
void TFormDiscoverMibModules::ProcessScanResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status,
                                                  int32_t index) {
  if (q != PendingQuery) {
    q->SetDestroyPostponed(true);
    return;
  }
  secureBar_->SetAllAndUpdateEx(q->nFRcvSnmpProtocolVersion, q->nFRcvTransportDomain, q->nFRcvSecurityLevel,
                                statusBar_);
  const int count = vbl ? SnmpCountVbl(vbl) : 0;
  std::vector<std::string> oids;
  std::vector<bool> ends;
  for (int i = 1; i <= count; ++i) {
    smiOID oid{0, nullptr};
    smiVALUE value{};
    // An unreadable binding still takes its place in both vectors, with an empty OID. Entry i - 1
    // has to belong to binding i, since the error index counts bindings from 1.
    if (SnmpGetVb(vbl, i, &oid, &value) != SNMPAPI_SUCCESS) {
      oids.emplace_back();
      ends.push_back(false);
      continue;
    }
    const bool end = value.syntax == SNMP_SYNTAX_ENDOFMIBVIEW;
    // Only the bindings before an error index or the end of the view name
    // instances of the agent.
    const bool before = (status == 0 || i < index) && !end;
    // Once a binding has reported the end of the view, later ones in the same answer are skipped
    // too, whatever their own syntax. If binding 2 is an end, binding 3 adds no module.
    bool earlierEnd = false;
    for (bool e : ends) earlierEnd = earlierEnd || e;
    if (before && !earlierEnd) AddModulesOfOid(oid);
    oids.push_back(OidToText(oid));
    ends.push_back(end);
    FreeOidAndValue(&oid, &value);
  }
  // The OID this answer belongs to, read from the query's own bindings. This has to happen before
  // ClearBindings below throws them away. It stays empty when it cannot be read.
  std::string requested;
  smiOID asked{0, nullptr};
  smiVALUE askedValue{};
  HSNMP_VBL sent = q->GetBindingsHandle();
  if (sent && SnmpCountVbl(sent) >= 1 && SnmpGetVb(sent, 1, &asked, &askedValue) == SNMPAPI_SUCCESS) {
    requested = OidToText(asked);
    FreeOidAndValue(&asked, &askedValue);
  }
  std::string next, error;
  switch (ScanWalkStep(oids, ends, status, index, requested, &next, &error)) {
    case TScanStep::Finished:
      ScanEnded(q, DMM_READY, QStringLiteral("Ready."));
      return;
    case TScanStep::Error:
      ScanEnded(q, DMM_ERROR, Q(error));
      return;
    case TScanStep::Continue:
      break;
  }
  // The same query object goes on with a new binding. Its callbacks, its profile data and
  // PendingQuery stay valid, so only the OID has to be exchanged.
  smiOID oid{0, nullptr};
  if (SnmpStrToOid(next.c_str(), &oid) != SNMPAPI_SUCCESS) {
    ScanEnded(q, DMM_ERROR, QStringLiteral("Query error."));
    return;
  }
  (void)q->ClearBindings();
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  (void)q->AddBinding(oid, null);
  FreeOid(&oid);
  if (!q->DoQuery(false, false)) ScanEnded(q, DMM_ERROR, QStringLiteral("Query error."));
}

// Finds the tree node for an instance OID and adds the module the node names. Unless only the
// first module is wanted, each module in sAllModules that contains the node is added as well. An
// OID without a node adds nothing.
void TFormDiscoverMibModules::AddModulesOfOid(const smiOID &oid) {
  hVltNode node = FindModuleNodeForOid(oid);
  if (!node) return;
  std::string module;
  if (ReadNodeText(node, VLT_ITEM_MODULE, 2048, &module)) AddFoundModule(module);
  if (bFOnlyFirstModuleThatResolvesTheOid) return;
  for (const std::string &name : sAllModules) {
    const char *names[] = {name.c_str()};
    if (VltIsNodeInModuleEx(node, names, 1, 1)) AddFoundModule(name);
  }
}

// Called over and over with the same names during a walk; when Add refuses the row, the list stays
// as it is. A module without information in the database is still listed, by name alone.
void TFormDiscoverMibModules::AddFoundModule(const std::string &name) {
  TScanModuleRow row;
  row.name = name;
  (void)ModuleInfo(name, &row);
  if (!modules_.Add(std::move(row))) return;
  // Once a column has been clicked, new rows are sorted in at once. That can move rows already on
  // show, so the whole viewport is repainted and not just the new row.
  if (sortedColumn_ >= 0) modules_.Resort();
  list_->Model().SetRowCount(static_cast<int>(modules_.Rows().size()));
  list_->viewport()->update();
  ShowRowCount();
}

// The common end of a scan, whether it succeeded or failed. The query is only marked for
// destruction, since this usually runs inside one of its callbacks. PendingQuery is cleared before
// the unload, which lets events run, and the final text is set after it, because the unload writes
// its own messages.
void TFormDiscoverMibModules::ScanEnded(TSnmpQuery *q, TMibDiscoveryState state, const QString &text) {
  if (q) q->SetDestroyPostponed(true);
  PendingQuery = nullptr;
  UnloadScanModules();
  SetStatus(text);
  ShowRowCount();
  SetDiscoveryState(state);
}

// Builds a text such as "Agent reported an error: name == value." from the first binding. Without
// a readable binding only the first part and the full stop remain.
void TFormDiscoverMibModules::ReportText(HSNMP_VBL vbl) {
  std::string text = "Agent reported an error";
  smiOID oid{0, nullptr};
  smiVALUE value{};
  if (vbl && SnmpCountVbl(vbl) >= 1 && SnmpGetVb(vbl, 1, &oid, &value) == SNMPAPI_SUCCESS) {
    std::string name;
    (void)OidToNameText(&name, oid, false);
    text += ": " + name + " == " + RenderCellValue(oid, value, false);
    FreeOidAndValue(&oid, &value);
  }
  SetStatus(Q(text + "."));
}

void TFormDiscoverMibModules::UnloadScanModules() {
  // With nothing to unload there is no message and no refresh of the module lists.
  if (sModules.empty()) return;
  SetStatus(QStringLiteral("Unloading MIB modules. This may take some time..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A close during the unload frees the window once it is done.
  TFormWorkLifetime::TScope scope(lifetime_);
  TPercentSteps steps(sModules.size());
  // The names move to a local list and sModules is empty before the loop starts. The loop lets
  // events run, and a handler that gets here again then returns at once instead of unloading the
  // same modules twice.
  const std::vector<std::string> names = std::move(sModules);
  sModules.clear();
  for (size_t i = 0; i < names.size(); ++i) {
    QApplication::processEvents();
    (void)UnloadMibModule(names[i]);
    if (const int p = steps.At(i); p >= 0)
      SetStatus(QString("Unloading MIB modules. This may take some time... (%1 %)").arg(p));
  }
  QApplication::restoreOverrideCursor();
  // This snapshot named the modules just unloaded too, so it no longer holds; the next start takes
  // a new one.
  sAllModules.clear();
  SetStatus(QStringLiteral("Updating MIB modules..."));
  if (services_.refreshModuleLists) services_.refreshModuleLists();
}

// Cancels and deletes at once, whereas ScanEnded postpones the destruction. Callbacks of the query
// therefore end through ScanEnded and do not come here for their own query.
void TFormDiscoverMibModules::FreePendingQuery() {
  if (PendingQuery && PendingQuery->nSignature == kSnmpQuerySignature) {
    PendingQuery->SnmpCancelQuery();
    delete PendingQuery;
  }
  PendingQuery = nullptr;
}

// Ends a scan from outside the query's callbacks. The rows found so far stay in the list. The text
// and the idle state come after the unload, which would otherwise overwrite the text.
void TFormDiscoverMibModules::SpeedButtonAbortClick() {
  FreePendingQuery();
  UnloadScanModules();
  SetStatus(QStringLiteral("Operation aborted."));
  SetDiscoveryState(DMM_IDLE);
}

// Runs while the address is being edited. Text equal to the profile's address counts as no change,
// so putting that address into the box does not stop a scan. The profile itself is updated only in
// OnAddressChanged.
void TFormDiscoverMibModules::AddressChanging() {
  const std::string typed = agentBox_->currentText().toStdString();
  if (typed == ap_->sFAgentAddress) return;
  if (PendingQuery) SpeedButtonAbortClick();
  // Also removes the "Operation aborted." that the abort above has just written.
  SetStatus({});
  UpdateScanCaption(typed);
}

// During a scan this empties the list but does not stop the walk, and modules found from then on
// fill it again. The count panel is blanked and does not show 0.
void TFormDiscoverMibModules::SpeedButtonClearClick() {
  statusBar_->SetPanelText(2, QString());
  modules_.Clear();
  list_->Model().SetRowCount(0);
  // A scan in flight keeps its modules until it ends, also while it is still
  // loading them (the load lets messages run, a click among them).
  if (!PendingQuery && !lifetime_.Working()) {
    sModules.clear();
    sAllModules.clear();
  }
}

// The dialog works on its own copy of the flag, so Cancel leaves the setting alone. The new value
// is written to the settings when the window is hidden.
void TFormDiscoverMibModules::SpeedButtonPreferencesClick() {
  TFormDiscoverMibModulesPreferencesDlg dialog(this);
  dialog.bFOnlyFirstModuleThatResolvesTheOid = bFOnlyFirstModuleThatResolvesTheOid;
  if (dialog.exec() == QDialog::Accepted)
    bFOnlyFirstModuleThatResolvesTheOid = dialog.bFOnlyFirstModuleThatResolvesTheOid;
}

// The sorting is done in modules_, and the direction is read back from it for the header mark.
// sortedColumn_ is kept so that AddFoundModule sorts later finds the same way.
void TFormDiscoverMibModules::ColumnClick(int column) {
  modules_.ColumnClick(column);
  sortedColumn_ = column;
  list_->SetSortDirection(modules_.Ascending(column));
  list_->SetColumnSorted(column);
  list_->viewport()->update();
}

void TFormDiscoverMibModules::CheckAll(bool checked) {
  modules_.SetAllChecked(checked);
  list_->viewport()->update();
}

// The names come in the order in which the list shows its rows.
std::vector<std::string> TFormDiscoverMibModules::CheckedNames() const {
  std::vector<std::string> names;
  for (const TScanModuleRow &row : modules_.Rows())
    if (row.checked) names.push_back(row.name);
  return names;
}

// Gives -1 for no selection as well as for several selected rows.
int TFormDiscoverMibModules::SelectedRow() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  return rows.size() == 1 ? rows.front().row() : -1;
}

void TFormDiscoverMibModules::LoadCheckedModules() {
  if (!services_.loadedModules().empty()) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QString::fromLatin1(kCaption);
    spec.mainInstruction = QStringLiteral("Do you wish to unload modules that are currently loaded?");
    spec.commonButtons = kx::qt::TaskButtonYes | kx::qt::TaskButtonNo | kx::qt::TaskButtonCancel;
    spec.icon = kx::qt::TaskIcon::Question;
    const int answer = services_.showTaskDialog(spec, this);
    // Cancel, or any answer but Yes and No, leaves before anything is changed. Yes unloads first;
    // No loads the checked modules in addition to those already there.
    if (answer != kx::qt::IDYES && answer != kx::qt::IDNO) return;
    if (answer == kx::qt::IDYES) {
      SetStatus(QStringLiteral("Unloading modules..."));
      if (services_.unloadAllModules) services_.unloadAllModules();
    }
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SetStatus(QStringLiteral("Loading modules..."));
  const std::vector<std::string> names = CheckedNames();
  if (services_.loadModules) services_.loadModules(names);
  QApplication::restoreOverrideCursor();
  SetStatus(QStringLiteral("Ready."));
}

void TFormDiscoverMibModules::SaveMibGroup() {
  const std::vector<std::string> names = CheckedNames();
  // The menu disables this entry when nothing is checked. The test here keeps an empty list from
  // reaching saveMibGroup on any other way in.
  if (names.empty()) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QString::fromLatin1(kCaption);
    spec.mainInstruction = QStringLiteral(
        "No modules checked. To create a group from loaded modules at least one module should be checked.");
    spec.commonButtons = kx::qt::TaskButtonOk;
    spec.icon = kx::qt::TaskIcon::Error;
    (void)services_.showTaskDialog(spec, this);
    return;
  }
  if (services_.saveMibGroup) services_.saveMibGroup(names);
}

void TFormDiscoverMibModules::CopyToClipboard() {
  CopyListViewToClipboard(list_, false);
}

void TFormDiscoverMibModules::ShowProperties(bool bringToFront) {
  const int row = SelectedRow();
  // SelectedRow gives -1 unless exactly one row is selected, so the selection handler can call
  // this on each change without testing first.
  if (row < 0 || row >= static_cast<int>(modules_.Rows().size()) || !services_.showModuleProperties) return;
  services_.showModuleProperties(modules_.Rows()[static_cast<size_t>(row)].name, bringToFront);
}

// Layout and preferences are read each time the window is shown, the counterpart of hideEvent. The
// profile has to be filled before that, since the address box, the agent, the caption and the
// security panel are all set from it here.
void TFormDiscoverMibModules::showEvent(QShowEvent *event) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ReadFormPlacement(*this, ini, kScanLayoutSection, QRect(QPoint(ScaleForDpi(20), ScaleForDpi(20)), size()),
                    minimumSize());
  for (int c = 0; c < 5; ++c)
    list_->setColumnWidth(c, std::max(8, ini.ReadInteger(kScanLayoutSection, kWidthKeys[c], kDefaultWidths[c])));
  // Without a stored value all resolving modules are listed, the same choice the Default button of
  // the preferences makes.
  bFOnlyFirstModuleThatResolvesTheOid =
      ini.ReadInteger(kMibScanPreferencesSection, "DisplayOnlyFirstModule", 0) != 0;
  SetDiscoveryState(DMM_IDLE);
  agentBox_->setEditText(Q(ap_->sFAgentAddress));
  Agent->Copy(*ap_);
  UpdateScanCaption();
  secureBar_->SetAllAndUpdateEx(ap_->dwFSnmpProtocolVersion, ap_->dwFSnmpProtocolTransport,
                                ap_->dwFSecurityModel, ap_->dwFSecurityLevel, statusBar_);
  statusBar_->SetPanelText(2, QString());
  QWidget::showEvent(event);
}

void TFormDiscoverMibModules::closeEvent(QCloseEvent *event) {
  // Noted before the base class handles the close, so that a load loop waiting further up the
  // stack finds Closed() set when its processEvents returns.
  lifetime_.Closing();
  QWidget::closeEvent(event);
}

void TFormDiscoverMibModules::hideEvent(QHideEvent *event) {
  // A hidden window does not go on scanning. While modules are still being loaded there is no
  // pending query; a close at that time is noticed by the loop in SpeedButtonStartClick.
  if (PendingQuery) SpeedButtonAbortClick();
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  WriteFormPlacement(*this, ini, kScanLayoutSection);
  for (int c = 0; c < 5; ++c) (void)ini.WriteInteger(kScanLayoutSection, kWidthKeys[c], list_->columnWidth(c));
  (void)ini.WriteInteger(kMibScanPreferencesSection, "DisplayOnlyFirstModule", bFOnlyFirstModuleThatResolvesTheOid);
  QWidget::hideEvent(event);
}

// The window deletes itself when it is closed, so the returned pointer is good only until then;
// the windowDestroyed service reports the end.
TFormDiscoverMibModules *OpenMibScanWindow(QWidget *owner, const TAgentProfile &profile,
                                           const std::string &address, TMibScanServices services) {
  auto *window = new TFormDiscoverMibModules(owner, std::move(services));
  window->setAttribute(Qt::WA_DeleteOnClose);
  (void)window->AgentProfile().Copy(profile);
  // Set after the copy so that the given address wins over the one in the profile, and before
  // show(), because showEvent fills the box from it.
  window->AgentProfile().sFAgentAddress = address;
  window->show();
  return window;
}
