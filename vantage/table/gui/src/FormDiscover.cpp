// The discovery window.
#include "tablegui/FormDiscover.h"

#include <strings.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>
#include <numeric>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "kxqt/StatusPanels.h"
#include "platform/ascii_case.h"
#include "querygui/Agent.h"
#include "querygui/ComboHistory.h"
#include "querygui/SecureBar.h"
#include "snmpvalues/TimeStamps.h"
#include "table/DiscoveryRules.h"
#include "tablegui/LiveSearchView.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/VantageImages.h"

namespace {

constexpr int kImageStart = 57, kImageRefresh = 11, kImageClear = 35, kImageAbort = 2, kImagePreferences = 34;
// The go-to-main picture of the shared button images, as the other tool
// windows show it.
constexpr int kButtonImageGoto = 7;
const char *const kColumnCaptions[] = {"No",
                                       "System Name",
                                       "System Address",
                                       "Port",
                                       "Transport",
                                       "Protocol",
                                       "Security Model",
                                       "Community",
                                       "Security User Name",
                                       "Up Time",
                                       "Contact Person",
                                       "System Location",
                                       "System Description",
                                       "Order Discovered"};

constexpr int kColumns = 14;
// The status bar follows a run at most this often (milliseconds).
constexpr int kStatusIntervalMs = 250;
constexpr int kStoredWidths = 12;
constexpr char kLayoutName[] = "Discovery";
// The size of a first start (96-DPI pixels).
constexpr int kFirstWidth = 900, kFirstHeight = 420;
constexpr char kPreferencesSection[] = "Preferences\\Discovery";
constexpr char kStartHistorySection[] = "HistoryLists\\Start Discovery";
constexpr char kStopHistorySection[] = "HistoryLists\\Stop Discovery";

// The live search's columns: caption, registry value, filter bit, and the
// list column it searches.
struct TSearchColumn {
  const char *caption;
  const char *registryName;
  int bit;
  int column;
};
constexpr TSearchColumn kSearchColumns[] = {
    {"System Name", "LiveSearch_02_SysName", 1, 1},
    {"System Address", "LiveSearch_03_AgentAddress", 2, 2},
    {"Port", "LiveSearch_04_AgentPort", 7, 3},
    {"Transport", "LiveSearch_04a_Transport", 8, 4},
    {"Protocol", "LiveSearch_05_Protocol", 5, 5},
    {"Security Model", "LiveSearch_05a_SecurityModel", 6, 6},
    {"Community", "LiveSearch_06_Community", 3, 7},
    {"Security User Name", "LiveSearch_07_SecurityUserName", 4, 8},
    {"System UpTime", "LiveSearch_08_SysUpTime", 9, 9},
    {"Contact Person", "LiveSearch_09_SysContact", 10, 10},
    {"System Location", "LiveSearch_10_SysLocation", 11, 11},
    {"System Description", "LiveSearch_11_SysDescription", 12, 12},
    {"Order Discovered", "LiveSearch_12_OrderDiscovered", 13, 13},
};
constexpr int kSearchCaseBit = 14, kSearchWholeWordBit = 15;

// The default of an address box: the local address with its last number
// replaced (the address itself when it has no dot).
std::string LocalNetworkAddress(const std::string &local, int last) {
  const size_t dot = local.rfind('.');
  return dot == std::string::npos ? local : local.substr(0, dot + 1) + std::to_string(last);
}

// The time of a log entry in the program's date and time formats, as its
// other time texts: short date, two blanks, long time with the milliseconds
// before the AM/PM designator (else at the end).
QString LogTimeText(const QDateTime &time) {
  if (!time.isValid()) return {};
  const QDateTime local = time.toLocalTime();
  const double dateTime = UnixToDateTime(local.toSecsSinceEpoch() + local.offsetFromUtc()) +
                          local.time().msec() / 86400000.0;
  return QString::fromStdString(DateToText(dateTime)) + QStringLiteral("  ") +
         QString::fromStdString(TimeToTextMs(dateTime));
}

// The log report's picture of each entry status.
constexpr int kLogStatusImages[] = {-1, 3, 2, 0, 6, 8, 7, 1};

QComboBox *AddressBox(QWidget *parent, const QString &hint, const QString &text) {
  auto *box = new QComboBox(parent);
  box->setEditable(true);
  box->setCompleter(nullptr);
  box->setToolTip(hint);
  box->setEditText(text);
  box->setMinimumWidth(120);
  return box;
}

// Enter and a double click in an address box: the first box hands on to the
// second, the second starts a run. The filter sits on the box and on its
// line edit, which takes the mouse and, with the focus, the keys.
class TAddressBoxKeys : public QObject {
 public:
  TAddressBoxKeys(QComboBox *box, std::function<void()> act) : QObject(box), act_(std::move(act)) {
    box->installEventFilter(this);
    if (box->lineEdit()) box->lineEdit()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    } else if (event->type() != QEvent::MouseButtonDblClick) {
      return false;
    }
    act_();
    return true;
  }

 private:
  std::function<void()> act_;
};

}  // namespace

TFormDiscover::TFormDiscover(QWidget *owner, TDiscoverWindowServices services)
    : QWidget(owner, Qt::Window), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Remote SNMP Agent Discovery"));
  RegisterVantageImages();
  (void)LoadImageListFromResource(actionImages_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(rowImages_, "MIB_IMAGE_LIST_MODERN", 0x008080);
  setWindowIcon(VantageWindowIcon("MICON_DISCOVER_MODERN"));
  if (!services_.showTaskDialog)
    services_.showTaskDialog = [](const kx::qt::TaskDialogSpec &spec, QWidget *parent) {
      return kx::qt::ShowTaskDialog(spec, parent).button;
    };
  if (!services_.execDialog) services_.execDialog = [](QDialog &dialog) { return dialog.exec(); };
  if (!services_.printDialog)
    services_.printDialog = [](QPrinter &printer, QWidget *parent) {
      QPrintDialog dialog(&printer, parent);
      return dialog.exec() == QDialog::Accepted;
    };
  engine_ = std::make_unique<TDiscoveryEngine>(this);
  // The engine's changes update the buttons and the status bar at once; the
  // list follows once a second (TimerUpdateTimer).
  engine_->OnChanged = [this] { EngineChanged(); };
  statusTimer_ = new QTimer(this);
  statusTimer_->setSingleShot(true);
  statusTimer_->setInterval(kStatusIntervalMs);
  connect(statusTimer_, &QTimer::timeout, this, [this] { UpdateStatusPanel(); });
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto *bar = toolBar_ = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(2, 2, 2, 2);
  start_ = ToolButton(bar, QStringLiteral("Start Remote SNMP Agent Discovery"), actionImages_, kImageStart);
  refresh_ = ToolButton(bar, QStringLiteral("Refresh"), actionImages_, kImageRefresh);
  clear_ = ToolButton(bar, QStringLiteral("Clear Discovery Results"), actionImages_, kImageClear);
  abort_ = ToolButton(bar, QStringLiteral("Abort"), actionImages_, kImageAbort);
  first_ = AddressBox(bar, QStringLiteral("First Address to Discover"), QStringLiteral("0.0.0.1"));
  last_ = AddressBox(bar, QStringLiteral("Last Address to Discover"), QStringLiteral("0.0.0.254"));
  prefs_ = ToolButton(bar, QStringLiteral("SNMP Protocol Preferences"), actionImages_, kImagePreferences);
  fast_ = new QCheckBox(QStringLiteral("Fast discovery"), bar);
  fast_->setChecked(true);
  report_ = ToolButton(bar, QStringLiteral("Discovery log"), actionImages_, aiLog);
  print_ = ToolButton(bar, QStringLiteral("Print..."), actionImages_, aiPrint);
  kx::qt::ImageList buttonImages;
  (void)LoadImageListFromResource(buttonImages, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  gotoMain_ = ToolButton(bar, QStringLiteral("Go to Korinex Vantage"), buttonImages, kButtonImageGoto);
  for (QWidget *w : std::initializer_list<QWidget *>{start_, refresh_, clear_, abort_, first_, last_, prefs_,
                                                     report_, print_})
    row->addWidget(w);
  row->addStretch(1);
  row->addWidget(gotoMain_);
  layout->addWidget(bar);
  list_ = new TKxListView(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ApplyListPreferences(*list_);
  // The list is painted again at every refresh during a run, its texts mostly unchanged.
  list_->SetCachedTextCells(true);
  std::vector<kx::qt::ListColumn> columns;
  for (const char *c : kColumnCaptions)
    columns.push_back({QString::fromLatin1(c), c == kColumnCaptions[0] ? 40 : 110});
  list_->Model().SetColumns(columns);
  list_->SetListModel(&list_->Model());
  list_->Model().SetTextCallback([this](int r, int c) { return CellText(r, c); });
  // The "No" cell shows whether the agent is the local host or a remote one.
  list_->Model().SetImageList(&rowImages_);
  list_->Model().SetImageCallback([this](int r) {
    const TDiscoverDescriptor *d = GetDiscoveryDescriptorFromItemIndependentAndSafe(r);
    return d ? d->nFImageIndex : -1;
  });
  list_->SetOnColumnClick([this](TKxListView *, int column) { SortBy(column); });
  BuildPopupMenu();
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    const QModelIndex at = list_->indexAt(p);
    PopupMenuDiscoveryPopup(at.isValid() ? at.row() : -1);
    popup_->popup(list_->viewport()->mapToGlobal(p));
  });
  connect(list_, &QAbstractItemView::doubleClicked, this, [this] { DiscoverListViewDblClick(); });
  auto *searchPanel = new QWidget(this);
  auto *searchRow = new QHBoxLayout(searchPanel);
  searchRow->setContentsMargins(2, 0, 2, 2);
  searchRow->addWidget(fast_);
  searchRow->addStretch(1);
  searchStatus_ = new QLabel(searchPanel);
  searchStatus_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  searchRow->addWidget(searchStatus_);
  searchEdit_ = new TButtonedEdit(searchPanel);
  searchEdit_->setFixedWidth(160);
  searchRow->addWidget(searchEdit_);
  layout->addWidget(searchPanel);
  layout->addWidget(list_, 1);
  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->SetPanels({ScaleForDpi(93), ScaleForDpi(90), ScaleForDpi(250), -1});
  statusBar_->SetPanelDrawer(1, [this](QPainter &p, const QRect &r) {
    if (secureBar_) secureBar_->SecurityUpdate(statusBar_, p, r);
  });
  layout->addWidget(statusBar_);
  // The progress of a run covers status panel 0.
  progress_ = new QProgressBar(statusBar_);
  progress_->setRange(0, 80);
  progress_->setTextVisible(false);
  progress_->hide();
  timerUpdate_ = new QTimer(this);
  timerUpdate_->setInterval(1000);
  connect(timerUpdate_, &QTimer::timeout, this, [this] { TimerUpdateTimer(); });
  Agent = std::make_unique<TAgent>(this);
  Agent->SetPreferencesSpeedButton(prefs_);
  Agent->OnAgentPropertiesChanged = [this](const void *) { AgentPropertiesChanged(); };
  connect(start_, &QToolButton::clicked, this, [this] { SpeedButtonStartDiscoverClick(); });
  connect(abort_, &QToolButton::clicked, this, [this] { SpeedButtonCancelDiscoverClick(); });
  connect(clear_, &QToolButton::clicked, this, [this] { SpeedButtonClearDiscoverListViewClick(); });
  connect(refresh_, &QToolButton::clicked, this, [this] {
    abort_->setEnabled(false);
    UpdateStatusPanel();
    SpeedButtonClearDiscoverListViewClick();
    SpeedButtonStartDiscoverClick();
  });
  connect(report_, &QToolButton::clicked, this, [this] { SpeedButtonReportClick(); });
  connect(print_, &QToolButton::clicked, this, [this] { SpeedButtonPrintPreviewClick(); });
  connect(gotoMain_, &QToolButton::clicked, this, [this] {
    if (services_.gotoMainWindow) services_.gotoMainWindow();
  });
  new TAddressBoxKeys(first_, [this] {
    last_->setFocus(Qt::TabFocusReason);
    if (last_->lineEdit()) last_->lineEdit()->selectAll();
  });
  new TAddressBoxKeys(last_, [this] {
    if (start_->isEnabled()) SpeedButtonStartDiscoverClick();
  });
  firstHistory_ = std::make_unique<TQtComboBoxHistory>(first_);
  lastHistory_ = std::make_unique<TQtComboBoxHistory>(last_);
  InitializeDiscoverLiveSearch();
  resize(ScaleForDpi(kFirstWidth), ScaleForDpi(kFirstHeight));
  UpdateStatusPanel();
  UpdateDiscoverResults(false, false);
}

TFormDiscover::~TFormDiscover() {
  engine_->OnChanged = nullptr;
  // The search and the list call back into this window: they go first.
  delete search_;
  search_ = nullptr;
  delete list_;
  list_ = nullptr;
}

void TFormDiscover::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  ReadRegIni();
  secureBar_ = std::make_unique<TSecureBar>(statusBar_);
  (void)secureBar_->ApplyDpiScalingStyle();
  secureBar_->SetBackgroundColor(palette().color(QPalette::Window));
  Agent->Copy(engine_->ap);
  const TAgentProfile &ap = engine_->ap;
  secureBar_->SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport, ap.dwFSecurityModel,
                                ap.dwFSecurityLevel, statusBar_);
  // The go-to-main button keeps the start button's distance from the right
  // edge (the layout's margins) but stays right of the print button; the
  // window is never narrower than that.
  toolBar_->layout()->activate();
  SpeedButtonGotoMainLeftLimit = print_->geometry().right() + 1 + ScaleForDpi(4);
  MinWidth = SpeedButtonGotoMainLeftLimit + ScaleForDpi(11) + gotoMain_->width();
  setMinimumSize(MinWidth, ScaleForDpi(150));
  if (width() < MinWidth) resize(MinWidth, height());
  UpdateStatusPanel();
  if (!engine_->Pending()) statusBar_->SetPanelText(3, QStringLiteral("Ready."));
  timerUpdate_->start();
}

void TFormDiscover::hideEvent(QHideEvent *event) {
  timerUpdate_->stop();
  secureBar_.reset();
  WriteRegIni();
  QWidget::hideEvent(event);
}

void TFormDiscover::closeEvent(QCloseEvent *event) {
  SpeedButtonCancelDiscoverClick();
  QWidget::closeEvent(event);
}

void TFormDiscover::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  PlaceProgressBar();
}

void TFormDiscover::StartFromAgent(const TAgentProfile &profile) {
  if (engine_->Pending()) return;
  (void)engine_->ap.Copy(profile);
  engine_->ap.sFAgentAddress = profile.sFAgentAddress;
  engine_->ap.dwFAgentSnmpPort = profile.dwFAgentSnmpPort;
  agentInUse_ = profile.sFAgentAddress;
}

void TFormDiscover::AgentPropertiesChanged() {
  engine_->ap.Copy(*Agent);
  const TAgentProfile &ap = engine_->ap;
  if (secureBar_)
    secureBar_->SetAllAndUpdateEx(ap.dwFSnmpProtocolVersion, ap.dwFSnmpProtocolTransport, ap.dwFSecurityModel,
                                  ap.dwFSecurityLevel, statusBar_);
}

void TFormDiscover::TimerUpdateTimer() {
  const int count = static_cast<int>(engine_->DiscoverList().size());
  if (count == nLastUpdateItemsCounter) return;
  UpdateDiscoverResults(search_ && search_->IsSearchActive(), true);
  nLastUpdateItemsCounter = count;
}

void TFormDiscover::ReadRegIni() {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string layout = LayoutKeyPath(kLayoutName);
  // The first size shows the tool bar, the range and a screenful of agents.
  ReadFormPlacement(
      *this, ini, layout,
      QRect(ScaleForDpi(20), ScaleForDpi(20), ScaleForDpi(kFirstWidth), ScaleForDpi(kFirstHeight)),
      QSize(ScaleForDpi(150), ScaleForDpi(150)));
  // A zero among the stored widths resets all twelve to caption + "AAA".
  int widths[kStoredWidths];
  bool anyZero = false;
  for (int c = 0; c < kStoredWidths; ++c) {
    widths[c] = ini.ReadInteger(kPreferencesSection, "C" + std::to_string(c), 0);
    anyZero = anyZero || widths[c] <= 0;
  }
  const QFontMetrics metrics(list_->font());
  for (int c = 0; c < kStoredWidths; ++c)
    list_->setColumnWidth(c, anyZero ? metrics.horizontalAdvance(QString::fromLatin1(kColumnCaptions[c]) +
                                                                 QStringLiteral("AAA"))
                                     : widths[c]);
  fast_->setChecked(ini.ReadInteger(kPreferencesSection, "FastDiscovery", 1) != 0);
  engine_->bFFastDiscovery = fast_->isChecked();
  if (search_) (void)search_->ReadRegIni(kPreferencesSection);
  std::string local = services_.localAddress ? services_.localAddress() : engine_->prefs.sLocalAddress;
  if (!agentInUse_.empty() && IsDiscoveryAddress(agentInUse_)) local = agentInUse_;
  ReadComboHistory(ini, kStartHistorySection, "StartIP_", *firstHistory_, LocalNetworkAddress(local, 1));
  ReadComboHistory(ini, kStopHistorySection, "StopIP_", *lastHistory_, LocalNetworkAddress(local, 254));
  settingsRead_ = true;
}

void TFormDiscover::WriteRegIni() {
  // Nothing was read yet: the stored settings stay as they are.
  if (!settingsRead_) return;
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  const std::string layout = LayoutKeyPath(kLayoutName);
  WriteFormPlacement(*this, ini, layout);
  for (int c = 0; c < kStoredWidths; ++c)
    (void)ini.WriteInteger(kPreferencesSection, "C" + std::to_string(c), list_->columnWidth(c));
  (void)ini.WriteInteger(kPreferencesSection, "FastDiscovery", fast_->isChecked() ? 1 : 0);
  if (search_) (void)search_->WriteRegIni(kPreferencesSection);
  AddComboHistoryItem(*firstHistory_, firstHistory_->Text());
  AddComboHistoryItem(*lastHistory_, lastHistory_->Text());
  WriteComboHistory(ini, kStartHistorySection, "StartIP_", *firstHistory_, true);
  WriteComboHistory(ini, kStopHistorySection, "StopIP_", *lastHistory_, true);
}

void TFormDiscover::InitializeDiscoverLiveSearch() {
  search_ = new TLiveSearch(this);
  if (!search_->Initialize(searchEdit_, searchStatus_)) return;
  searchEdit_->SetTextHint("Search Discovered Devices");
  search_->sSearchedItemName = "Agent";
  search_->sSearchedItemNamePlural = "Agents";
  search_->SetBalloonHintImages(&actionImages_);
  (void)search_->AddFilterItem("Search Columns", QString(), -1, true);
  for (const TSearchColumn &c : kSearchColumns)
    (void)search_->AddFilterItem(QString::fromLatin1(c.caption), QString::fromLatin1(c.registryName), c.bit,
                                 true);
  (void)search_->AddFilterItem("Search Options", QString(), -1, true);
  (void)search_->AddFilterItem("Match Case", "LiveSearch_13_OPT_CaseSensitive", kSearchCaseBit, false);
  (void)search_->AddFilterItem("Match Whole Word Only", "LiveSearch_14_OPT_WholeWordOnly",
                               kSearchWholeWordBit, false);
  search_->OnLiveSearch = [this](TLiveSearch *sender, const QString &pattern, const TBits &,
                                 TSearchList &found) {
    const bool matchCase = sender->GetSearchFilterOption(kSearchCaseBit);
    const bool wholeWord = sender->GetSearchFilterOption(kSearchWholeWordBit);
    const auto &agents = engine_->DiscoverList();
    for (int position : order_) {
      const TDiscoverDescriptor &d = *agents[static_cast<size_t>(position)];
      for (const TSearchColumn &c : kSearchColumns)
        if (sender->GetSearchFilterOption(c.bit) &&
            TLiveSearch::CompareString(pattern, EntryText(d, c.column), matchCase, wholeWord)) {
          found.push_back(position);
          break;
        }
    }
  };
  BindLiveSearchToList(
      *search_, *list_, [this] { view_.clear(); }, [this] { UpdateView(); },
      [this](int row) { return GetAbsoluteItemIndexFromItemIndependentAndSafe(row); },
      QStringLiteral("Agents"));
}

// The rows the view shows: every entry in sorted order, or with an active
// search its hits in that order.
void TFormDiscover::UpdateView() {
  view_ = order_;
  if (search_ && search_->IsSearchActive()) {
    const TSearchList &hits = search_->SearchList();
    std::vector<bool> hit(engine_->DiscoverList().size(), false);
    for (intptr_t h : hits)
      if (h >= 0 && h < static_cast<intptr_t>(hit.size())) hit[static_cast<size_t>(h)] = true;
    std::erase_if(view_, [&hit](int position) { return !hit[static_cast<size_t>(position)]; });
  } else {
    list_->SetLiveSearchEmptyStripes(false);
  }
  list_->Model().SetRowCount(static_cast<int>(view_.size()));
  // The new rows are laid out now: a layout left to the next paint would ask
  // for a second paint of the whole list.
  if (list_->isVisible()) list_->doItemsLayout();
}

QString TFormDiscover::PanelText(int panel) const {
  return statusBar_->PanelText(panel);
}

void TFormDiscover::SpeedButtonStartDiscoverClick() {
  engine_->bFFastDiscovery = fast_->isChecked();
  const bool started = engine_->Start(first_->currentText().toStdString(), last_->currentText().toStdString());
  if (started) countsShown_ = true;
  if (!started && engine_->MaxQueries() == 0) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QStringLiteral("Discovery");
    spec.mainInstruction = QStringLiteral("Nothing to do!");
    spec.content = QStringLiteral("To start discover Start IP Address and End IP Address must be in range.");
    spec.commonButtons = kx::qt::TaskButtonOk;
    spec.icon = kx::qt::TaskIcon::Information;
    (void)services_.showTaskDialog(spec, this);
  }
  UpdateStatusPanel();
}

void TFormDiscover::SpeedButtonCancelDiscoverClick() {
  engine_->Cancel();
  UpdateStatusPanel();
}

void TFormDiscover::SpeedButtonClearDiscoverListViewClick() {
  engine_->Clear();
  countsShown_ = false;
  nLastUpdateItemsCounter = -1;
  UpdateDiscoverResults(false, false);
  statusBar_->SetPanelText(2, QString());
  statusBar_->SetPanelText(3, QStringLiteral("Ready."));
}

void TFormDiscover::EngineChanged() {
  // A run's start and end and every change outside a run show at once; the
  // changes during a run (each answer, each batch of queries) are shown
  // together a moment later.
  if (!engine_->Pending() || !statusRunning_ || !isVisible()) {
    UpdateStatusPanel();
    return;
  }
  if (!statusTimer_->isActive()) statusTimer_->start();
}

void TFormDiscover::UpdateStatusPanel() {
  statusTimer_->stop();
  const bool running = statusRunning_ = engine_->Pending();
  for (QWidget *w : std::initializer_list<QWidget *>{start_, refresh_, clear_, first_, last_, prefs_})
    w->setEnabled(!running);
  abort_->setEnabled(running);
  // A panel is painted again only when its text changed.
  auto panel = [this](int index, const QString &text) {
    if (statusBar_->PanelText(index) != text) statusBar_->SetPanelText(index, text);
  };
  if (running) {
    // A range of more than 2^31 addresses does not fit the bar's int range:
    // both ends are halved, else the cast maximum is negative and the bar
    // shows busy instead of the progress.
    const uint32_t most = std::max<uint32_t>(1, engine_->MaxQueries());
    const uint32_t done = std::min(engine_->QueriesCounter(), most);
    const int shift = most > static_cast<uint32_t>(std::numeric_limits<int>::max()) ? 1 : 0;
    progress_->setRange(0, static_cast<int>(most >> shift));
    progress_->setValue(static_cast<int>(done >> shift));
    panel(0, QString());
  } else {
    progress_->setValue(0);
    panel(0, QStringLiteral("Ready."));
  }
  // The counters of the run stay when it ends: the answers that came last
  // (a run ends at once after its last answer) are counted in them.
  if (running || countsShown_)
    panel(2, QString("New: %1 /  Total discovered: %2")
                 .arg(engine_->DiscoveredNodesCounter())
                 .arg(engine_->DiscoverList().size()));
  if (progress_->isVisible() != running) {
    progress_->setVisible(running);
    PlaceProgressBar();
  }
  panel(3, Q(engine_->StatusText()));
}

void TFormDiscover::PlaceProgressBar() {
  // Over panel 0: one pixel up and left of its inner rectangle, its size.
  if (progress_->isVisible()) progress_->setGeometry(statusBar_->PanelRect(0).translated(-1, -1));
}

bool TFormDiscover::SyncOrder() {
  const size_t count = engine_->DiscoverList().size();
  if (order_.size() == count) return false;
  order_.resize(count);
  std::iota(order_.begin(), order_.end(), 0);
  return true;
}

void TFormDiscover::UpdateDiscoverResults(bool bRestartSearch, bool bRestartSort) {
  // The view shows rows by position: the selected and current agents are
  // taken by their place in the list and selected again wherever a sort or
  // new agents put them, so that the row commands act on the agents chosen.
  const auto positionOfRow =
      ItemKeys([this](int row) { return GetAbsoluteItemIndexFromItemIndependentAndSafe(row); });
  const auto chosen = kx::qt::ChosenKeys<int>::Take(*list_, positionOfRow);
  // A grown list starts in discovery order: it is sorted again by the
  // marked column whatever the caller asked.
  const bool changed = SyncOrder();
  if ((bRestartSort || changed) && sorted_ >= 0) SortColumnIndex(sorted_);
  if (engine_->DiscoverList().empty()) {
    nFLeftSideCompareAbsoluteIndex = nFRightSideCompareAbsoluteIndex = -1;
    compareTo_->setVisible(false);
    MibNodeRClick = -1;
  }
  if (bRestartSearch && search_ && search_->IsSearchActive()) (void)search_->RestartSearchNoDelay();
  UpdateView();
  (void)chosen.SelectAgain(*list_, positionOfRow);
  list_->viewport()->update();
}

QString TFormDiscover::CellText(int row, int column) const {
  const TDiscoverDescriptor *d = GetDiscoveryDescriptorFromItemIndependentAndSafe(row);
  if (!d) return {};
  return column == 0 ? QString::number(row + 1) : EntryText(*d, column);
}

QString TFormDiscover::EntryText(const TDiscoverDescriptor &d, int column) const {
  switch (column) {
    case 1:
      return Q(d.sys.sysName);
    case 2:
      return Q(d.profile.sFAgentAddress);
    case 3:
      return QString::number(d.profile.dwFAgentSnmpPort);
    case 4:
      return Q(d.sFAgentTransport);
    case 5:
      return Q(d.profile.sSnmpProtocolVersion());
    case 6:
      return Q(d.profile.sSecurityModel());
    case 7:
      return Q(d.profile.sFCommunity);
    case 8:
      return Q(d.sSecurityUserName());
    case 9:
      return Q(d.sys.sysUpTime);
    case 10:
      return Q(d.sys.sysContact);
    case 11:
      return Q(d.sys.sysLocation);
    case 12:
      return Q(d.sys.sysDescr);
    default:
      return QString::number(d.nFNo + 1);
  }
}

void TFormDiscover::SortBy(int column) {
  (void)SyncOrder();
  ascending_ = column == sorted_ ? !ascending_ : true;
  sorted_ = column;
  list_->SetSortDirection(ascending_);
  list_->SetColumnSorted(column);
  SortColumnIndex(column);
  UpdateDiscoverResults(true, false);
}

void TFormDiscover::SortColumnIndex(int column) {
  // "No" sorts by discovery order, ascending in both directions, and leaves
  // no mark: the next click sorts ascending again, the refresh does not.
  const bool ascending = column == 0 || ascending_;
  const auto &agents = engine_->DiscoverList();
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    const TDiscoverDescriptor &x = *agents[static_cast<size_t>(a)], &y = *agents[static_cast<size_t>(b)];
    int c = 0;
    if (column == 0 || column == 13)
      c = (x.nFNo > y.nFNo) - (x.nFNo < y.nFNo);
    else if (column == 3)
      c = (x.profile.dwFAgentSnmpPort > y.profile.dwFAgentSnmpPort) -
          (x.profile.dwFAgentSnmpPort < y.profile.dwFAgentSnmpPort);
    else if (column == 2)
      c = CompareDiscoveryAddresses(x.profile.sFAgentAddress, y.profile.sFAgentAddress);
    else if (column == 9)
      c = (x.sys.sysUpTimeTicks > y.sys.sysUpTimeTicks) - (x.sys.sysUpTimeTicks < y.sys.sysUpTimeTicks);
    if (c == 0 && column != 0 && column != 13 && column != 2 && column != 3 && column != 9) {
      // Text columns compare without regard to case.
      auto text = [&](const TDiscoverDescriptor &d) -> std::string {
        switch (column) {
          case 1:
            return d.sys.sysName;
          case 2:
            return d.profile.sFAgentAddress;
          case 4:
            return d.sFAgentTransport;
          case 5:
            return d.profile.sSnmpProtocolVersion();
          case 6:
            return d.profile.sSecurityModel();
          case 7:
            return d.profile.sFCommunity;
          case 8:
            return d.sSecurityUserName();
          case 10:
            return d.sys.sysContact;
          case 11:
            return d.sys.sysLocation;
          default:
            return d.sys.sysDescr;
        }
      };
      const int t = kx::AsciiCaseCompare(text(x).c_str(), text(y).c_str());
      c = (t > 0) - (t < 0);
    }
    if (c == 0 && column != 0 && column != 2 && column != 13) {
      const int t = kx::AsciiCaseCompare(x.sys.sysName.c_str(), y.sys.sysName.c_str());
      c = (t > 0) - (t < 0);
    }
    return ascending ? c < 0 : c > 0;
  });
  if (column == 0) {
    sorted_ = -1;
    ascending_ = true;
    list_->SetColumnSorted(-1);
  }
}

void TFormDiscover::AddToAgentProfiles() {
  std::vector<int> rows;
  for (int r : SelectedRows()) rows.push_back(GetAbsoluteItemIndexFromItemIndependentAndSafe(r));
  const std::string folder = services_.agentProfilesFolder ? services_.agentProfilesFolder() : std::string();
  std::string name;
  const int saved = folder.empty() ? 0 : engine_->AddToAgentProfiles(rows, folder, &name);
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Korinex Vantage - Discovery");
  spec.commonButtons = kx::qt::TaskButtonOk;
  if (saved == 0) {
    spec.icon = kx::qt::TaskIcon::Error;
    spec.mainInstruction = QStringLiteral("Vantage Agent Profiles not imported.");
    spec.content = QStringLiteral("Failed to import Vantage Agent Profiles from Discovery.");
  } else {
    spec.icon = kx::qt::TaskIcon::Information;
    spec.mainInstruction = QStringLiteral("Vantage Agent Profiles imported.");
    spec.content =
        QString(
            "%1 Vantage Agent Profile%2 imported from Discovery to SNMP Agent Profiles folder\n\nSNMP "
            "Agent Profiles/%3.")
            .arg(saved)
            .arg(saved == 1 ? "" : "s")
            .arg(Q(name));
  }
  (void)services_.showTaskDialog(spec, this);
}

void TFormDiscover::SpeedButtonReportClick() {
  TFormGeneralReport report(this);
  report.setWindowTitle(QStringLiteral("Discovery Log"));
  report.SetNewColumnNames(QStringLiteral("Time"), QStringLiteral("Log Message"),
                           QStringLiteral("Extended Information"));
  kx::qt::ImageList statusImages(16, 16);
  (void)LoadImageListFromResource(statusImages, "STATUS_CENTER_IMAGE_LIST_MODERN", 32896);
  const auto &log = engine_->Log();
  if (log.empty()) report.AddItem(QStringLiteral("No log entries."), QString(), QString());
  for (const TDiscoveryLogEntry &entry : log) {
    const int status = entry.status >= 0 && entry.status < 8 ? entry.status : 0;
    report.AddItem(LogTimeText(entry.time), Q(entry.message), Q(entry.comment), &statusImages,
                   kLogStatusImages[status]);
  }
  (void)services_.execDialog(report);
}

void TFormDiscover::SpeedButtonPrintPreviewClick() {
  if (view_.empty()) {
    kx::qt::TaskDialogSpec spec;
    spec.title = QStringLiteral("Discovery");
    spec.mainInstruction = QStringLiteral("Nothing to do.");
    spec.commonButtons = kx::qt::TaskButtonOk;
    spec.icon = kx::qt::TaskIcon::Information;
    (void)services_.showTaskDialog(spec, this);
    return;
  }
  QPrinter printer;
  if (!services_.printDialog(printer, this)) return;
  TFormPrintPreview form(this);
  TPrintPreview *preview = form.PrintPreview();
  preview->TakePrinter(printer);
  preview->UsePrinterOptions(preview->Printer().pageLayout());
  preview->SetZoom(100);
  preview->Title = QStringLiteral("Korinex Vantage Agent Discovery Report");
  form.sHeaderLeft = QStringLiteral("Korinex Vantage");
  form.sHeaderRight = QStringLiteral("Discover Agents Report");
  form.sFooterLeft.clear();
  form.sFooterRight.clear();
  QFont font = list_->font();
  font.setPointSizeF(preview->font().pointSizeF());
  form.HeaderFont = form.FooterFont = form.PageFont = font;
  form.bPrintHeader = form.bPrintHeaderSeparatorLine = true;
  form.bPrintFooter = form.bPrintFooterSeparatorLine = true;
  form.bPrintLogoImage = true;
  form.bPrintSeparatorRectangle = false;
  preview->BeginDoc();
  PrintPreviewReport(form);
  preview->EndDoc();
  (void)services_.execDialog(form);
}

void TFormDiscover::PrintPreviewReport(TFormPrintPreview &form) {
  TPrintPreview *preview = form.PrintPreview();
  QPainter &canvas = preview->Canvas();
  constexpr int kPrinted = 9;
  // The community is masked here as in the log.
  auto text = [this](int row, int column) {
    if (column != 7) return CellText(row, column);
    const TDiscoverDescriptor *d = GetDiscoveryDescriptorFromItemIndependentAndSafe(row);
    return d ? Q(MaskedCommunity(d->profile.sFCommunity)) : QString();
  };
  const int rows = static_cast<int>(view_.size());
  const int left = 200, right = preview->PaperWidth() - 200;
  // Each column as wide as its widest text or caption and a gap; a table
  // wider than the page is printed in a font made smaller to fit.
  int widths[kPrinted];
  // The row picture is a square as high as the text, so rows stay apart.
  auto measure = [&](const QFontMetrics &metrics) {
    const int s = metrics.height();
    int total = 0;
    for (int c = 0; c < kPrinted; ++c) {
      int widest = metrics.horizontalAdvance(QString::fromLatin1(kColumnCaptions[c]));
      for (int r = 0; r < rows; ++r) widest = std::max(widest, metrics.horizontalAdvance(text(r, c)));
      widths[c] = widest + (c == 0 ? s * 150 / 100 : 0) + metrics.horizontalAdvance(QStringLiteral("XX"));
      total += widths[c];
    }
    return total;
  };
  QFont font = form.PageFont;
  const int total = measure(canvas.fontMetrics());
  if (total > right - left) {
    font.setPointSizeF(std::max(4.0, font.pointSizeF() * (right - left) / total * 0.98));
    TPrintPreview::SetCanvasFont(canvas, font);
    (void)measure(canvas.fontMetrics());
  }
  const QFontMetrics metrics = canvas.fontMetrics();
  const int h = metrics.height();
  const int s = h;
  // The table starts below the page's logo.
  const int top = std::max(200, 102 + VantagePrintLogo().height() + h / 2);
  const int bottom = preview->PaperHeight() - 200;
  const int gap = metrics.horizontalAdvance(QStringLiteral("X"));
  auto draw = [&canvas, &metrics, gap](int x, int y, int width, const QString &t) {
    canvas.drawText(x, y + metrics.ascent(), metrics.elidedText(t, Qt::ElideRight, std::max(0, width - gap)));
  };
  int x = left;
  for (int c = 0; c < kPrinted; ++c) {
    draw(x, top, widths[c], QString::fromLatin1(kColumnCaptions[c]));
    x += widths[c];
  }
  int y = top + h * 3 / 2;
  for (int r = 0; r < rows; ++r) {
    y += h;
    if (y + h > bottom) {
      preview->NewPage();
      TPrintPreview::SetCanvasFont(canvas, font);
      y = top + h;
    }
    x = left;
    // The row's own picture, as the list shows it: the local host or a remote agent.
    const TDiscoverDescriptor *d = GetDiscoveryDescriptorFromItemIndependentAndSafe(r);
    if (d && d->nFImageIndex >= 0 && d->nFImageIndex < rowImages_.Count())
      canvas.drawImage(QRect(x, y, s, s), rowImages_.Image(d->nFImageIndex));
    draw(x + s * 150 / 100, y, widths[0] - s * 150 / 100, text(r, 0));
    x += widths[0];
    for (int c = 1; c < kPrinted; ++c) {
      draw(x, y, widths[c], text(r, c));
      x += widths[c];
    }
  }
}

// ---- the pop-up menu and the hand-over ------------------------------------------

void TFormDiscover::BuildPopupMenu() {
  popup_ = new QMenu(this);
  auto item = [this](const QString &caption, void (TFormDiscover::*handler)()) {
    QAction *action = popup_->addAction(caption);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return action;
  };
  item(QStringLiteral("Standard Info &Window"), &TFormDiscover::DiscoverListViewDblClick);
  item(QStringLiteral("Cont&act"), &TFormDiscover::DiscoveryContactClick);
  item(QStringLiteral("Query Whole MIB &Tree"), &TFormDiscover::QueryWholeMibTreeClick);
  popup_->addSeparator();
  item(QStringLiteral("S&can Agent For MIBs"), &TFormDiscover::DiscoveryScanAgentForMibsClick);
  item(QStringLiteral("Agent Snapshot"), &TFormDiscover::PopupMenuItemAgentSnapshotClick);
  popup_->addSeparator();
  item(QStringLiteral("Select Left Side To Compare"), &TFormDiscover::PopupMenuItemLeftSideCompareClick);
  compareTo_ = item(QStringLiteral("Compare To"), &TFormDiscover::PopupMenuItemCompareToClick);
  compareTo_->setVisible(false);
  compareTwo_ =
      item(QStringLiteral("Compare Two Agents"), &TFormDiscover::PopupMenuItemCompareTwoAgentsClick);
  popup_->addSeparator();
  item(QStringLiteral("Add To Agent Profiles"), &TFormDiscover::AddToAgentProfiles);
  popup_->addSeparator();
  item(QStringLiteral("Trace &Route"), &TFormDiscover::TraceRoute1Click);
  item(QStringLiteral("IP To &History List"), &TFormDiscover::IPToClipboard1Click)
      ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
  popup_->addSeparator();
  QAction *copy = popup_->addAction(QStringLiteral("&Copy"));
  copy->setShortcut(QKeySequence::Copy);
  connect(copy, &QAction::triggered, this, [this] { CopyListViewToClipboard(list_, false); });
  // The menu's keys work in the list as well, not only while the menu is open
  // (the list's own Ctrl+C would copy one cell).
  const auto listKey = [this](const QKeySequence &key, std::function<void()> run) {
    auto *action = new QAction(list_);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, std::move(run));
    list_->addAction(action);
  };
  listKey(QKeySequence::Copy, [this] { CopyListViewToClipboard(list_, false); });
  listKey(QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { IPToClipboard1Click(); });
}

QAction *TFormDiscover::MenuItem(const QString &caption) const {
  for (QAction *action : popup_->actions())
    if (action->text() == caption) return action;
  return nullptr;
}

int TFormDiscover::GetAbsoluteItemIndexFromItemIndependentAndSafe(int row) const {
  if (row < 0 || row >= static_cast<int>(view_.size())) return -1;
  const int position = view_[static_cast<size_t>(row)];
  return position < static_cast<int>(engine_->DiscoverList().size()) ? position : -1;
}

const TDiscoverDescriptor *TFormDiscover::GetDiscoveryDescriptorFromItemIndependentAndSafe(int row) const {
  const int position = GetAbsoluteItemIndexFromItemIndependentAndSafe(row);
  return position < 0 ? nullptr : engine_->DiscoverList()[static_cast<size_t>(position)].get();
}

std::vector<int> TFormDiscover::SelectedRows() const {
  std::vector<int> rows = list_->SelectedRows();
  std::sort(rows.begin(), rows.end());
  return rows;
}

void TFormDiscover::PopupMenuDiscoveryPopup(int row) {
  const std::vector<int> selected = SelectedRows();
  compareTwo_->setVisible(selected.size() == 2);
  if (selected.size() == 2) {
    const TDiscoverDescriptor *first = GetDiscoveryDescriptorFromItemIndependentAndSafe(selected[0]);
    const TDiscoverDescriptor *second = GetDiscoveryDescriptorFromItemIndependentAndSafe(selected[1]);
    compareTwo_->setText(
        QStringLiteral("Compare \"%1\" to \"%2\"")
            .arg(first ? Q(first->sys.sysName) : QString(), second ? Q(second->sys.sysName) : QString()));
  }
  MibNodeRClick = GetAbsoluteItemIndexFromItemIndependentAndSafe(row) >= 0 ? row : -1;
  // The row gets the focus; the selection stays as it is.
  if (MibNodeRClick >= 0)
    list_->selectionModel()->setCurrentIndex(list_->model()->index(MibNodeRClick, 0),
                                             QItemSelectionModel::NoUpdate);
  for (const char *caption : {"Cont&act", "Standard Info &Window", "IP To &History List"})
    if (QAction *action = MenuItem(QString::fromLatin1(caption))) action->setEnabled(MibNodeRClick >= 0);
}

void TFormDiscover::HandOver(const std::vector<int> &positions, const std::function<void()> &action) {
  if (!action) return;
  DiscoverFormStartInfoFormPending = true;
  for (int position : positions) {
    nHandOverRow = position;
    action();
  }
  DiscoverFormStartInfoFormPending = false;
  DiscoverFormStartInfoFormWholeArbor = false;
  nHandOverRow = -1;
}

bool TFormDiscover::SetCompareParameters(TAgentProfile &left, TAgentProfile &right) const {
  if (!engine_->SetSnmpParameters(nFLeftSideCompareAbsoluteIndex, left)) return false;
  return engine_->SetSnmpParameters(nFRightSideCompareAbsoluteIndex, right);
}

void TFormDiscover::DiscoverListViewDblClick() {
  const std::vector<int> rows = SelectedRows();
  const TDiscoverDescriptor *first =
      rows.empty() ? nullptr : GetDiscoveryDescriptorFromItemIndependentAndSafe(rows[0]);
  if (!first) return;
  if (services_.addAgentAddressHistory) services_.addAgentAddressHistory(first->profile.sFAgentAddress);
  std::vector<int> positions;
  for (int r : rows) positions.push_back(GetAbsoluteItemIndexFromItemIndependentAndSafe(r));
  const bool wholeTree = DiscoverFormStartInfoFormWholeArbor;
  HandOver(positions, services_.openInfoWindow);
  if ((wholeTree || positions.size() > 1) && services_.cascadeWindows) services_.cascadeWindows();
}

void TFormDiscover::QueryWholeMibTreeClick() {
  if (SelectedRows().empty()) return;
  DiscoverFormStartInfoFormWholeArbor = true;
  DiscoverListViewDblClick();
  DiscoverFormStartInfoFormWholeArbor = false;
}

void TFormDiscover::DiscoveryContactClick() {
  const std::vector<int> rows = SelectedRows();
  const TDiscoverDescriptor *d =
      rows.empty() ? nullptr : GetDiscoveryDescriptorFromItemIndependentAndSafe(rows[0]);
  if (!d) return;
  if (services_.addAgentAddressHistory) services_.addAgentAddressHistory(d->profile.sFAgentAddress);
  if (services_.contactAgent) services_.contactAgent(d->profile);
}

void TFormDiscover::DiscoveryScanAgentForMibsClick() {
  std::vector<int> positions;
  for (int r : SelectedRows()) positions.push_back(GetAbsoluteItemIndexFromItemIndependentAndSafe(r));
  HandOver(positions, services_.openScanWindow);
}

void TFormDiscover::PopupMenuItemAgentSnapshotClick() {
  std::vector<int> positions;
  for (int r : SelectedRows()) positions.push_back(GetAbsoluteItemIndexFromItemIndependentAndSafe(r));
  HandOver(positions, services_.openSnapshotWindow);
}

void TFormDiscover::PopupMenuItemLeftSideCompareClick() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty() || MibNodeRClick < 0) {
    nFLeftSideCompareAbsoluteIndex = nFRightSideCompareAbsoluteIndex = -1;
    compareTo_->setVisible(false);
    return;
  }
  nFLeftSideCompareAbsoluteIndex = GetAbsoluteItemIndexFromItemIndependentAndSafe(MibNodeRClick);
  const TDiscoverDescriptor *d = GetDiscoveryDescriptorFromItemIndependentAndSafe(MibNodeRClick);
  const bool selected = std::find(rows.begin(), rows.end(), MibNodeRClick) != rows.end();
  compareTo_->setVisible(d && selected);
  if (d && selected) compareTo_->setText(QStringLiteral("Compare To \"%1\"").arg(Q(d->sys.sysName)));
}

void TFormDiscover::PopupMenuItemCompareToClick() {
  const int count = static_cast<int>(engine_->DiscoverList().size());
  if (SelectedRows().empty() || nFLeftSideCompareAbsoluteIndex < 0 || nFLeftSideCompareAbsoluteIndex >= count)
    return;
  nFRightSideCompareAbsoluteIndex = GetAbsoluteItemIndexFromItemIndependentAndSafe(MibNodeRClick);
  if (nFRightSideCompareAbsoluteIndex < 0) return;
  HandOver({nFRightSideCompareAbsoluteIndex}, services_.openCompareWindow);
}

void TFormDiscover::PopupMenuItemCompareTwoAgentsClick() {
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 2) return;
  nFLeftSideCompareAbsoluteIndex = GetAbsoluteItemIndexFromItemIndependentAndSafe(rows[0]);
  nFRightSideCompareAbsoluteIndex = GetAbsoluteItemIndexFromItemIndependentAndSafe(rows[1]);
  if (nFLeftSideCompareAbsoluteIndex < 0 || nFRightSideCompareAbsoluteIndex < 0) return;
  HandOver({nFRightSideCompareAbsoluteIndex}, services_.openCompareWindow);
}

void TFormDiscover::TraceRoute1Click() {
  const std::vector<int> rows = SelectedRows();
  const TDiscoverDescriptor *d =
      rows.empty() ? nullptr : GetDiscoveryDescriptorFromItemIndependentAndSafe(rows[0]);
  if (!d) return;
  if (services_.addAgentAddressHistory) services_.addAgentAddressHistory(d->profile.sFAgentAddress);
  if (services_.traceRoute) services_.traceRoute(d->profile.sFAgentAddress);
}

void TFormDiscover::IPToClipboard1Click() {
  const std::vector<int> rows = SelectedRows();
  const TDiscoverDescriptor *d =
      rows.empty() ? nullptr : GetDiscoveryDescriptorFromItemIndependentAndSafe(rows[0]);
  if (d && services_.addAgentAddressHistory) services_.addAgentAddressHistory(d->profile.sFAgentAddress);
}
