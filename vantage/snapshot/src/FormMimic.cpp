// The simulator window: settings, runs, messages, status bar and commands.
#include "snapshotgui/FormMimic.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>

#include "common/LayoutHistory.h"
#include "kxqt/Colors.h"
#include "kxqt/FileDialogs.h"
#include "kxqt/MessageBox.h"
#include "kxqt/MessagePump.h"
#include "kxqt/StatusPanels.h"
#include "query/AgentProfile.h"
#include "querygui/SecureBar.h"
#include "security/UsmUser.h"
#include "snapshotgui/FormAgentSnapshotFileEditor.h"
#include "snmpvalues/TimeStamps.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxHeartMachine.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/Semaph.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/ListTreeClipboard.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// The text of one runner message and the runner that posted it.
struct TMimicMessagePayload : kx::qt::PostedPayload {
  uint64_t runner = 0;
  std::string text;
  bool last = false;
};

// Status images of the project's status list: unavailable, down, idle, up.
constexpr int kStatusImageIndex[4] = {4, 1, 2, 3};

bool FileExists(const std::string &path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

void LocalAddresses(std::vector<std::string> &ipv4, std::vector<std::string> &ipv6) {
  ifaddrs *list = nullptr;
  if (getifaddrs(&list) != 0) return;
  for (ifaddrs *a = list; a; a = a->ifa_next) {
    if (!a->ifa_addr || (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6)) continue;
    const bool v4 = a->ifa_addr->sa_family == AF_INET;
    char text[NI_MAXHOST] = {0};
    if (getnameinfo(a->ifa_addr, v4 ? sizeof(sockaddr_in) : sizeof(sockaddr_in6), text, sizeof text, nullptr,
                    0, NI_NUMERICHOST) != 0)
      continue;
    auto &out = v4 ? ipv4 : ipv6;
    if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
  }
  freeifaddrs(list);
}

constexpr const char *kColumns[kMimicStatisticsColumns] = {
    "Name",       "Value",           "Delta",          "Average/s",
    "Peak Delta", "Peak Delta Time", "Peak Average/s", "Peak Average/s Time"};

}  // namespace

TFormMimic::TFormMimic(QWidget *owner, TMimicWindowServices services, TMimicDisplayPreferences preferences)
    : QWidget(owner, Qt::Window), services_(std::move(services)), preferences_(preferences) {
  setWindowTitle(QStringLiteral("Mimic"));
  RegisterVantageImages();
  (void)LoadImageListFromResource(actionImages_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(statusImages_, "STATUS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(securityImages_, "SECURITY_IMAGE_LIST_MODERN", 0x808080);
  setWindowIcon(VantageWindowIcon("MICON_MIMIC_MODERN"));
  if (!services_.showTaskDialog)
    services_.showTaskDialog = [](const kx::qt::TaskDialogSpec &spec, QWidget *parent) {
      return kx::qt::ShowTaskDialog(spec, parent).button;
    };
  if (!services_.localAddresses) services_.localAddresses = &LocalAddresses;
  if (!services_.editSnapshotFile) services_.editSnapshotFile = &EditSnapshotFile;
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  BuildToolBar(layout);
  BuildSnapshotRow(layout);
  memo_ = new QPlainTextEdit(this);
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo_->setFont(kx::qt::SystemFont(kx::qt::SystemFontKind::Fixed));
  memo_->setVisible(false);
  layout->addWidget(memo_, 1);
  BuildGraphs(layout);
  BuildList(layout);
  BuildStatusBar(layout);
  hwnd_ = KxCreateWindow(&TFormMimic::WindowProc, "TFormMimic");
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  resize(760, 520);
  SetSimulatorState(MCS_IDLE);
}

TFormMimic::~TFormMimic() {
  // Runners post to the window's handle until they end: end them first.
  for (auto &slot : runners_) slot.runner->Stop();
  runners_.clear();
  current_ = nullptr;
  // The list and the status bar call back into members that go before them.
  delete list_;
  delete statusBar_;
  SetWindowLongPtr(hwnd_, GWLP_USERDATA, 0);
  DestroyWindow(hwnd_);
}

// ---- construction ----------------------------------------------------------

void TFormMimic::BuildToolBar(QVBoxLayout *layout) {
  auto *bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 0);
  bar->setSpacing(2);
  start_ = ToolButton(this, QStringLiteral("Start"), actionImages_, aiSimulatorStart);
  stop_ = ToolButton(this, QStringLiteral("Stop"), actionImages_, aiSimulatorStop);
  restart_ = ToolButton(this, QStringLiteral("Restart"), actionImages_, aiSimulatorRefresh);
  report_ = ToolButton(this, QStringLiteral("Status Report"), actionImages_, aiStatus);
  reset_ = ToolButton(this, QStringLiteral("Reset All Graphs"), actionImages_, aiClear);
  properties_ =
      ToolButton(this, QStringLiteral("SNMP Protocol Preferences"), actionImages_, aiProtocolPreferences);
  contact_ = ToolButton(this, QStringLiteral("Main Form Contact"), actionImages_, aiContact);
  contactCombo_ = new QToolButton(this);
  contactCombo_->setToolTip(QStringLiteral("Main Form Contact"));
  contactCombo_->setArrowType(Qt::DownArrow);
  contactCombo_->setAutoRaise(true);
  contactCombo_->setFixedWidth(14);
  gotoMain_ = ToolButton(this, QStringLiteral("Go to Korinex Vantage"), actionImages_, aiGoToMain);
  binding_ = new QComboBox(this);
  binding_->setToolTip(QStringLiteral("Binding Interface"));
  binding_->setMinimumContentsLength(16);
  binding_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  port_ = new QComboBox(this);
  port_->setEditable(true);
  port_->setCompleter(nullptr);
  port_->setToolTip(QStringLiteral("Port"));
  port_->setEditText(QStringLiteral("1161"));
  port_->setMinimumContentsLength(6);
  port_->installEventFilter(this);
  port_->lineEdit()->installEventFilter(this);
  intervalPanel_ = new QWidget(this);
  auto *panel = new QHBoxLayout(intervalPanel_);
  panel->setContentsMargins(6, 0, 6, 0);
  panel->addWidget(new QLabel(QStringLiteral("Refresh every"), intervalPanel_));
  interval_ = new QSpinBox(intervalPanel_);
  interval_->setRange(1, 32767);
  interval_->setValue(10);
  panel->addWidget(interval_);
  panel->addWidget(new QLabel(QStringLiteral("seconds"), intervalPanel_));
  for (QWidget *w :
       std::initializer_list<QWidget *>{start_, stop_, restart_, report_, reset_, binding_, port_,
                                        properties_, intervalPanel_, contact_, contactCombo_})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(gotoMain_);
  layout->addLayout(bar);

  connect(start_, &QToolButton::clicked, this, [this] { SpeedButtonStartClick(); });
  connect(stop_, &QToolButton::clicked, this, [this] { SpeedButtonStopClick(); });
  connect(restart_, &QToolButton::clicked, this, [this] { SpeedButtonRestartClick(); });
  connect(report_, &QToolButton::clicked, this, [this] { SpeedButtonReportClick(); });
  connect(reset_, &QToolButton::clicked, this, [this] { SpeedButtonResetClick(); });
  connect(properties_, &QToolButton::clicked, this, [this] { SpeedButtonPropertiesClick(); });
  connect(contact_, &QToolButton::clicked, this, [this] { SpeedButtonContactClick(); });
  contactMenu_ = new QMenu(this);
  connect(contactMenu_, &QMenu::aboutToShow, this, [this] { PopupMenuMainFormContactPopup(); });
  connect(contactCombo_, &QToolButton::clicked, this, [this] {
    PopupMenuMainFormContactPopup();
    contactMenu_->popup(contact_->mapToGlobal(QPoint(0, contact_->height())));
  });
  gotoMain_->setEnabled(static_cast<bool>(services_.gotoMainWindow));
  connect(gotoMain_, &QToolButton::clicked, this, [this] {
    if (services_.gotoMainWindow) services_.gotoMainWindow();
  });
}

void TFormMimic::BuildSnapshotRow(QVBoxLayout *layout) {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(4, 0, 4, 0);
  snapshotLabel_ = new QLabel(QStringLiteral("Agent snapshot file:"), this);
  snapshot_ = new QLineEdit(this);
  load_ = ToolButton(this, QStringLiteral("Load"), actionImages_, aiLoad);
  edit_ = ToolButton(this, QStringLiteral("Edit Agent Snapshot"), actionImages_, aiEdit);
  row->addWidget(snapshotLabel_);
  row->addWidget(snapshot_, 1);
  row->addSpacing(10);
  row->addWidget(load_);
  row->addWidget(edit_);
  layout->addLayout(row);
  edit_->setEnabled(static_cast<bool>(services_.editSnapshotFile));
  connect(load_, &QToolButton::clicked, this, [this] { SpeedButtonLoadFromFileClick(); });
  connect(edit_, &QToolButton::clicked, this, [this] { SpeedButtonEditClick(); });
}

void TFormMimic::BuildGraphs(QVBoxLayout *layout) {
  auto *row = new QHBoxLayout;
  row->setContentsMargins(4, 0, 4, 0);
  for (int g = 0; g < kMimicGraphs; ++g) {
    auto *graph = new TKxHeartMachine(this);
    graph->SetColorBackground(0);
    graph->SetColorGrid(0x008000);
    graph->SetHGridCount(4);
    graph->SetHGridTickCount(10);
    graph->SetMin(0);
    graph->SetMax(10);
    graph->SetHTickCount(100);
    graph->AppendValueToHint = g != mgOctets;
    graph->setMinimumHeight(70);
    graphs_[static_cast<size_t>(g)] = graph;
    row->addWidget(graph, 1);
  }
  layout->addLayout(row);
}

void TFormMimic::BuildList(QVBoxLayout *layout) {
  list_ = new TKxListView(this);
  std::vector<kx::qt::ListColumn> columns;
  for (const char *c : kColumns) columns.push_back({QString::fromLatin1(c), 80});
  list_->Model().SetColumns(std::move(columns));
  list_->Model().SetImageList(&actionImages_);
  list_->Model().SetTextCallback([this](int row, int column) {
    const auto &rows = display_.Rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size() || column < 0 || column >= kMimicStatisticsColumns)
      return QString();
    return Q(rows[static_cast<size_t>(row)].cells[static_cast<size_t>(column)]);
  });
  list_->Model().SetImageCallback([this](int row) {
    const auto &rows = display_.Rows();
    return row >= 0 && static_cast<size_t>(row) < rows.size() ? rows[static_cast<size_t>(row)].image : -1;
  });
  list_->Model().SetColorCallback([this](int row, int) {
    kx::qt::CellColors colors;
    const auto &rows = display_.Rows();
    if (row < 0 || static_cast<size_t>(row) >= rows.size()) return colors;
    const int mark = rows[static_cast<size_t>(row)].mark;
    if (mark == kMimicMarkOutgoing && preferences_.colorOutgoing)
      colors.text = kx::qt::ColorFromRef(preferences_.colorOutgoingMessages);
    if (mark == kMimicMarkIncoming && preferences_.colorIncoming)
      colors.text = kx::qt::ColorFromRef(preferences_.colorIncomingMessages);
    return colors;
  });
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->SetUseAlternateLineColoring(preferences_.useAlternateLineColor);
  list_->SetAlternateLineColor(preferences_.alternateLineColor);
  list_->SetThemesShowSortedColumnGrayed(false);
  listMenu_ = new QMenu(this);
  QAction *copy = listMenu_->addAction(QStringLiteral("&Copy"));
  connect(listMenu_, &QMenu::aboutToShow, this,
          [this, copy] { copy->setIcon(preferences_.menuImages ? actionImages_.Icon(aiCopy) : QIcon()); });
  connect(copy, &QAction::triggered, this, [this] { CopyListViewToClipboard(list_, false); });
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &pos) { listMenu_->popup(list_->viewport()->mapToGlobal(pos)); });
  layout->addWidget(list_, 2);
}

void TFormMimic::BuildStatusBar(QVBoxLayout *layout) {
  statusBar_ = new kx::qt::StatusPanels(this);
  statusBar_->setProperty(kDoubleBufferedProperty, true);
  statusBar_->SetPanels({56, 40, 100, 35, 90, -1});
  semaphore_ = new TSemaphore(this);
  semaphore_->SetSemaphoreState(SEM_IDLE);
  secureBar_ = std::make_unique<TSecureBar>(statusBar_);
  secureBar_->ApplyDpiScalingStyle();
  statusBar_->SetPanelDrawer(0,
                             [this](QPainter &p, const QRect &r) { semaphore_->Update(statusBar_, p, r); });
  statusBar_->SetPanelDrawer(2, [this](QPainter &p, const QRect &r) { DrawTransportPanel(p, r); });
  statusBar_->SetPanelDrawer(
      4, [this](QPainter &p, const QRect &r) { secureBar_->SecurityUpdate(statusBar_, p, r); });
  layout->addWidget(statusBar_);
}

// ---- message handling ------------------------------------------------------

LRESULT TFormMimic::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto *form = reinterpret_cast<TFormMimic *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (message != kMimicWindowMessage) return 0;
  std::unique_ptr<kx::qt::PostedPayload> payload = kx::qt::TakePayload(hwnd, message, lParam);
  auto *typed = dynamic_cast<TMimicMessagePayload *>(payload.get());
  if (form && typed)
    form->OnMimicMessage(static_cast<uint32_t>(wParam), typed->text, typed->runner, typed->last);
  return 0;
}

void TFormMimic::ForgetRunner(uint64_t runner) {
  auto it = std::find_if(runners_.begin(), runners_.end(),
                         [runner](const TRunnerSlot &s) { return s.id == runner; });
  if (it == runners_.end()) return;
  // The runner has posted its last message: its thread is ending.
  it->runner->Join();
  if (current_ == it->runner.get()) current_ = nullptr;
  runners_.erase(it);
}

void TFormMimic::OnMimicMessage(uint32_t code, const std::string &text, uint64_t runner, bool last) {
  if (last) ForgetRunner(runner);
  switch (code) {
    case kMimicCouldNotStart:
      display_.SetMessagePanelText(text.empty() ? "Mimic could not start!"
                                                : "Mimic could not start! [" + text + "]");
      SetSimulatorState(MCS_ERROR);
      break;
    case kMimicStarted:
      display_.SetMessagePanelText("Mimic started.");
      SetSimulatorState(MCS_WORKING);
      break;
    case kMimicOutput:
      SetSimulatorState(MCS_READY);
      if (!text.empty()) HandleOutput(text);
      break;
    case kMimicEnded:
      display_.SetMessagePanelText("Mimic process terminated! [" + text + "]");
      SetSimulatorState(MCS_ERROR);
      break;
    case kMimicStopped:
      display_.SetMessagePanelText("Mimic stopped!");
      SetSimulatorState(MCS_IDLE);
      if (bRestartRequested) {
        bRestartRequested = false;
        SpeedButtonStartClick();
      }
      break;
    default:
      return;
  }
  statusBar_->SetPanelText(5, Q(display_.MessagePanelText()));
}

void TFormMimic::HandleOutput(const std::string &text) {
  TMimicStatisticsReassembly::TResult result = reassembly_.Add(text);
  if (result.showGathered && memo_->isVisible()) memo_->setPlainText(QString::fromUtf8(result.gathered));
  for (const std::string &doc : result.documents) ApplyDocument(doc);
}

void TFormMimic::ApplyDocument(const std::string &xml) {
  TMimicStatisticsDocument doc;
  if (!ParseMimicStatisticsDocument(xml, doc)) return;
  for (const TMimicGraphPoint &p : display_.Apply(doc))
    graphs_[p.graph]->AddPoint(p.series, p.point, Q(p.name));
  if (display_.IndicatorSet())
    secureBar_->SetAllAndUpdate(display_.IndicatorVersion(), display_.IndicatorLevel(), statusBar_);
  if (doc.parts < kMimicPartStatistics) return;
  RefreshList();
  const QString address = Q(display_.AddressPanelText());
  statusBar_->SetPanelText(1, address);
  const int width = statusBar_->fontMetrics().horizontalAdvance(address);
  statusBar_->SetPanelWidth(1, width > 40 ? width + 10 : 40);
  statusBar_->SetPanelText(3, Q(display_.NumberPanelText()));
  statusBar_->SetPanelText(5, Q(display_.MessagePanelText()));
}

void TFormMimic::RefreshList() {
  const int rows = static_cast<int>(display_.Rows().size());
  if (list_->Model().RowCount() != rows)
    list_->Model().GrowRowCount(rows);
  else if (rows > 0)
    list_->Model().RefreshRows(0, rows - 1);
}

// ---- state -----------------------------------------------------------------

void TFormMimic::SetSimulatorState(TMimicState state) {
  bool running;
  switch (state) {
    case MCS_IDLE:
    case MCS_ERROR:
      running = false;
      semaphore_->SetSemaphoreState(state == MCS_IDLE ? SEM_IDLE : SEM_ERROR);
      display_.Fields().ResetForIdle();
      break;
    case MCS_WORKING:
    case MCS_READY:
      running = true;
      semaphore_->SetSemaphoreState(SEM_GO);
      break;
    default:
      return;
  }
  start_->setEnabled(!running);
  stop_->setEnabled(running);
  restart_->setEnabled(running);
  const bool canContact = running && services_.mainAgentProfile && services_.contactAgent;
  contact_->setEnabled(canContact);
  contactCombo_->setEnabled(canContact);
  for (QWidget *w : std::initializer_list<QWidget *>{binding_, port_, snapshotLabel_, snapshot_, load_,
                                                     properties_, intervalPanel_})
    w->setEnabled(!running);
  edit_->setEnabled(static_cast<bool>(services_.editSnapshotFile));
  state_ = state;
  statusBar_->repaint();
  if (OnStateChanged) OnStateChanged(state);
}

// ---- show, hide, settings --------------------------------------------------

void TFormMimic::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  ReadRegIni();
  memo_->setVisible(settings_.bFShowSimulatorOutputWindow);
  SetSimulatorState(MCS_IDLE);
  FillBindingInterfaces(settings_.run.sFAgentBindingInterface);
  ResetGraphs();
}

void TFormMimic::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  if (!shown_ || event->spontaneous()) return;
  shown_ = false;
  SpeedButtonStopClick();
  // A restart that was asked for and its ending runner go too.
  bRestartRequested = false;
  for (auto &slot : runners_) slot.runner->Stop();
  runners_.clear();
  current_ = nullptr;
  WriteRegIni();
}

void TFormMimic::ReadRegIni() {
  int32_t top = 20, left = 20, height = this->height(), width = this->width();
  ReadFormLayout("Mimic", &top, &left, &height, &width);
  // A saved position is the user's: the owner's placement rules keep it.
  SetUserPlaced(*this, FormPositionSaved("Mimic"));
  // Top and Left are the frame's, as they were written.
  move(left, top);
  resize(width, height);
  settings_.ReadRegIni();
  interval_->setValue(settings_.run.nFRefreshInterval);
  snapshot_->setText(Q(settings_.run.sFAgentSnapshotFile));
  port_->clear();
  for (int i = 0; i < settings_.portHistory.Count(); ++i) port_->addItem(Q(settings_.portHistory.Item(i)));
  port_->setEditText(QString::number(settings_.run.nFAgentBindingPort));
  for (int c = 0; c < kMimicStatisticsColumns; ++c)
    list_->setColumnWidth(c, settings_.columnWidths[static_cast<size_t>(c)]);
}

void TFormMimic::WriteRegIni() {
  WriteFormLayout("Mimic", y(), x(), height(), width());
  settings_.run.sFAgentSnapshotFile = snapshot_->text().toStdString();
  settings_.run.nFRefreshInterval = interval_->value();
  for (int c = 0; c < kMimicStatisticsColumns; ++c)
    settings_.columnWidths[static_cast<size_t>(c)] = list_->columnWidth(c);
  settings_.WriteRegIni();
}

void TFormMimic::FillBindingInterfaces(const std::string &selected) {
  binding_->clear();
  binding_->addItem(QString::fromLatin1(kMimicBindingLoopback));
  binding_->addItem(QString::fromLatin1(kMimicBindingAny));
  binding_->setItemData(1, QStringLiteral("Every IPv4 interface"), Qt::ToolTipRole);
  std::vector<std::string> ipv4, ipv6;
  services_.localAddresses(ipv4, ipv6);
  if (!ipv4.empty()) {
    binding_->addItem(QStringLiteral("127.0.0.1"));
    for (const auto &a : ipv4)
      if (a != "127.0.0.1") binding_->addItem(Q(a));
  }
  if (!ipv6.empty()) {
    binding_->addItem(QStringLiteral("::1"));
    binding_->addItem(QStringLiteral("::"));
    binding_->setItemData(binding_->count() - 1, QStringLiteral("Every IPv6 interface"), Qt::ToolTipRole);
    for (const auto &a : ipv6)
      if (a != "::1") binding_->addItem(Q(a));
  }
  const int index = binding_->findText(Q(selected), Qt::MatchExactly);
  binding_->setCurrentIndex(selected.empty() || index < 0 ? 0 : index);
}

void TFormMimic::ResetGraphs() {
  for (int g = 0; g < kMimicGraphs; ++g) {
    TKxHeartMachine *graph = graphs_[static_cast<size_t>(g)];
    graph->ClearGraph();
    graph->setToolTip(Q(MimicGraphHint(static_cast<TMimicGraph>(g))).replace(QStringLiteral("\r\n"), "\n"));
    const std::vector<std::string> series = MimicGraphSeries(static_cast<TMimicGraph>(g));
    for (size_t s = 0; s < series.size(); ++s) graph->AddPoint(static_cast<int>(s), 0, Q(series[s]));
  }
}

// ---- commands --------------------------------------------------------------

int TFormMimic::ShowTask(const kx::qt::TaskDialogSpec &spec) {
  return services_.showTaskDialog(spec, this);
}

void TFormMimic::ShowError(const QString &instruction, const QString &text) {
  ShowTask(TaskMessageSpec(instruction, mtError, MsgButton(mbOK), QStringLiteral("Mimic"), text));
}

void TFormMimic::SpeedButtonStartClick() {
  settings_.run.nFRefreshInterval = interval_->value();
  settings_.run.sFAgentSnapshotFile = snapshot_->text().toStdString();
  const std::string portText = port_->currentText().toStdString();
  if (auto refusal = MimicStartRefusal(settings_.run.sFAgentSnapshotFile, portText)) {
    ShowError(Q(refusal->instruction), Q(refusal->text));
    return;
  }
  settings_.run.nFAgentBindingPort = MimicPortNumber(portText);
  const std::string binding = binding_->currentText().toStdString();
  settings_.run.sFAgentBindingInterface = binding == kMimicBindingLoopback ? std::string() : binding;
  settings_.IncrementEngineBoots();
  const uint64_t id = nextRunnerId_++;
  const HWND hwnd = hwnd_;
  auto runner = std::make_unique<TThreadMimic>(
      settings_.RunSettings(), [hwnd, id](uint32_t code, std::string text, bool last) {
        auto payload = std::make_unique<TMimicMessagePayload>();
        payload->runner = id;
        payload->text = std::move(text);
        payload->last = last;
        return kx::qt::PostPayload(hwnd, kMimicWindowMessage, code, std::move(payload)) != FALSE;
      });
  current_ = runner.get();
  currentId_ = id;
  runners_.push_back({id, std::move(runner)});
  memo_->clear();
  reassembly_.Clear();
  for (TKxHeartMachine *g : graphs_) g->ClearGraph();
  display_.ClearRows();
  list_->Model().SetRowCount(0);
  current_->Start();
}

void TFormMimic::SpeedButtonStopClick() {
  if (!current_) return;
  TThreadMimic *runner = current_;
  current_ = nullptr;
  runner->Stop();
  runner->Join();
  auto it = std::find_if(runners_.begin(), runners_.end(),
                         [runner](const TRunnerSlot &s) { return s.runner.get() == runner; });
  if (it != runners_.end()) runners_.erase(it);
}

void TFormMimic::SpeedButtonRestartClick() {
  if (!current_) return;
  current_->Terminate();
  current_ = nullptr;
  bRestartRequested = true;
}

void TFormMimic::SpeedButtonResetClick() {
  for (TKxHeartMachine *g : graphs_) g->ClearGraph();
}

std::vector<TMimicReportRow> TFormMimic::StatusReportRows() const {
  TMimicReportInput in;
  in.state = state_;
  in.executable = MimicExecutablePath(settings_.run.sFSimulatorExeFile);
  in.bindingInterface = settings_.run.sFAgentBindingInterface;
  in.snapshotFile = settings_.run.sFAgentSnapshotFile;
  in.ip6Installed = preferences_.ip6Installed;
  in.ip6Available = preferences_.ip6Available;
  in.now = NowDateTime();
  timespec realtime{};
  clock_gettime(CLOCK_REALTIME, &realtime);
  in.nowUnixUtc = static_cast<double>(realtime.tv_sec) + realtime.tv_nsec / 1e9;
  return MimicStatusReportRows(display_.Fields(), in);
}

std::unique_ptr<TFormGeneralReport> TFormMimic::CreateStatusReport() {
  auto report = std::make_unique<TFormGeneralReport>(this);
  report->setWindowTitle(QStringLiteral("Mimic Status Report"));
  for (const TMimicReportRow &row : StatusReportRows()) {
    const kx::qt::ImageList *images = nullptr;
    int image = -1;
    if (row.actionImage >= 0) {
      images = &actionImages_;
      image = row.actionImage;
    } else if (row.statusImage >= 0) {
      images = &statusImages_;
      image = kStatusImageIndex[row.statusImage];
    } else if (row.securityImage >= 0) {
      images = &securityImages_;
      image = row.securityImage;
    }
    report->AddItem(Q(row.name), Q(row.value), Q(row.comment), images, image);
  }
  return report;
}

void TFormMimic::SpeedButtonReportClick() {
  std::unique_ptr<TFormGeneralReport> report = CreateStatusReport();
  ShowModalWithParent(report.get(), this, poOwnerFormCenter);
}

void TFormMimic::SpeedButtonPropertiesClick() {
  TFormMimicProtocolPreferences dialog(this, services_.userDialogs);
  TMimicRunSettings &r = settings_.run;
  dialog.bFProtocolEnabledSnmpv1 = r.bFProtocolEnabledSnmpv1;
  dialog.bFProtocolEnabledSnmpv2c = r.bFProtocolEnabledSnmpv2c;
  dialog.bFProtocolEnabledSnmpv3 = r.bFProtocolEnabledSnmpv3;
  dialog.bFProtocolCommunityFilterSnmpv1 = r.bFProtocolCommunityFilterSnmpv1;
  dialog.bFProtocolCommunityFilterSnmpv2c = r.bFProtocolCommunityFilterSnmpv2c;
  dialog.sFProtocolReadCommunitySnmpv1 = r.sFProtocolReadCommunitySnmpv1;
  dialog.sFProtocolReadCommunitySnmpv2c = r.sFProtocolReadCommunitySnmpv2c;
  dialog.bFProtocolProfileFilterSnmpv3 = r.bFProtocolProfileFilterSnmpv3;
  for (size_t i = 0; i < 3; ++i) dialog.users[i]->Copy(*settings_.users[i]);
  dialog.nFEngineBoots = r.nFEngineBoots;
  dialog.nFEngineIdPort = std::max(0, MimicPortNumber(port_->currentText().toStdString()));
  const std::string binding = binding_->currentText().toStdString();
  dialog.sFEngineIdBinding = MimicBindingAddress(binding);
  if (ShowModalWithParent(&dialog, this, poOwnerFormCenter) != QDialog::Accepted) return;
  r.bFProtocolEnabledSnmpv1 = dialog.bFProtocolEnabledSnmpv1;
  r.bFProtocolEnabledSnmpv2c = dialog.bFProtocolEnabledSnmpv2c;
  r.bFProtocolEnabledSnmpv3 = dialog.bFProtocolEnabledSnmpv3;
  r.bFProtocolCommunityFilterSnmpv1 = dialog.bFProtocolCommunityFilterSnmpv1;
  r.bFProtocolCommunityFilterSnmpv2c = dialog.bFProtocolCommunityFilterSnmpv2c;
  r.sFProtocolReadCommunitySnmpv1 = dialog.sFProtocolReadCommunitySnmpv1;
  r.sFProtocolReadCommunitySnmpv2c = dialog.sFProtocolReadCommunitySnmpv2c;
  r.bFProtocolProfileFilterSnmpv3 = dialog.bFProtocolProfileFilterSnmpv3;
  for (size_t i = 0; i < 3; ++i) settings_.users[i]->Copy(*dialog.users[i]);
}

void TFormMimic::SpeedButtonLoadFromFileClick() {
  TFileDialogComponent dialog;
  dialog.FileName = snapshot_->text();
  dialog.DefaultExt = QStringLiteral("asfx");
  dialog.Filter = QStringLiteral("Agent Snapshot File XML (*.asfx)|*.asfx|All Files (*.*)|*.*");
  dialog.Options = kx::qt::OFN_FILEMUSTEXIST | kx::qt::OFN_PATHMUSTEXIST;
  if (!ExecuteOpenDialog(dialog, this)) return;
  settings_.run.sFAgentSnapshotFile = dialog.FileName.toStdString();
  snapshot_->setText(dialog.FileName);
}

void TFormMimic::SpeedButtonEditClick() {
  const std::string path = snapshot_->text().toStdString();
  settings_.run.sFAgentSnapshotFile = path;
  if (!FileExists(path)) {
    ShowTask(kx::qt::MessageBoxSpec(Q("Agent snapshot file \"" + path + "\" does not exist!"),
                                    QStringLiteral("Mimic"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
    return;
  }
  if (!services_.editSnapshotFile || !services_.editSnapshotFile(this, path) || state_ != MCS_READY) return;
  kx::qt::TaskDialogSpec spec;
  spec.title = QStringLiteral("Restart Mimic?");
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction = QStringLiteral("Mimic configuration file has been changed.");
  spec.content =
      Q("Mimic configuration file " + path + " has been changed. Would you like to restart Mimic?");
  spec.commonButtons = kx::qt::TaskButtonCancel;
  spec.commandLinks = true;
  spec.buttons = kx::qt::CommandLinks(
      {QStringLiteral("Restart\nRestart Mimic."), QStringLiteral("Keep\nKeep running existing Mimic.")},
      {100, 101});
  spec.defaultButton = 100;
  if (ShowTask(spec) == 100) SpeedButtonRestartClick();
}

void TFormMimic::PopupMenuMainFormContactPopup() {
  contactMenu_->clear();
  for (const TMimicContactItem &item : settings_.ContactItems()) {
    QAction *action = contactMenu_->addAction(actionImages_.Icon(aiUseSelectedInstances), Q(item.caption));
    action->setEnabled(item.enabled);
    const int tag = item.tag;
    connect(action, &QAction::triggered, this, [this, tag] { ContactSimulatedAgent(tag); });
  }
}

void TFormMimic::SpeedButtonContactClick() {
  const int kind = settings_.DefaultContactKind();
  if (kind < 0) {
    ShowTask(TaskMessageSpec(QStringLiteral("SNMP protocol not enabled!"), mtError, MsgButton(mbOK),
                             QStringLiteral("Mimic"),
                             QStringLiteral("SNMP protocol is not enabled in Mimic Protocol Preferences!")));
    return;
  }
  if (kind > 0) ContactSimulatedAgent(kind);
}

void TFormMimic::ContactSimulatedAgent(int kind) {
  if (!services_.mainAgentProfile || !services_.contactAgent) return;
  TAgentProfile *profile = services_.mainAgentProfile();
  if (!profile) return;
  const std::string address = settings_.FillContactProfile(kind, *profile);
  services_.contactAgent(address);
}

void TFormMimic::ComboBoxPortExit() {
  const std::string text = port_->currentText().toStdString();
  if (auto refusal = MimicPortExitRefusal(text)) {
    port_->setEditText(QString::number(settings_.run.nFAgentBindingPort));
    ShowTask(
        kx::qt::MessageBoxSpec(Q(*refusal), QStringLiteral("Mimic"), kx::qt::MB_OK | kx::qt::MB_ICONERROR));
    return;
  }
  settings_.run.nFAgentBindingPort = MimicPortNumber(text);
  AddComboHistoryItem(settings_.portHistory, text);
  port_->blockSignals(true);
  port_->clear();
  for (int i = 0; i < settings_.portHistory.Count(); ++i) port_->addItem(Q(settings_.portHistory.Item(i)));
  port_->setEditText(Q(text));
  port_->blockSignals(false);
}

bool TFormMimic::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == port_ || watched == port_->lineEdit()) && port_->isEnabled()) {
    // The editable box takes the focus for its line edit and hands the
    // focus events on to it past any filter: leaving the box is seen on the
    // box. Its own drop-down list taking the focus is no leaving, and nor is
    // another window (a message box, another program) becoming active: the
    // box keeps the focus of this window and is checked when it is left.
    if (event->type() == QEvent::FocusOut && watched == port_) {
      const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) ComboBoxPortExit();
    }
    if (event->type() == QEvent::KeyPress) {
      const auto *key = static_cast<QKeyEvent *>(event);
      const QString t = key->text();
      const bool digit = t.size() == 1 && t[0].isDigit();
      // The box's own editing commands (select all, copy, cut, paste, undo)
      // stay the box's: what they leave is checked when the box is left.
      if (key->matches(QKeySequence::SelectAll) || key->matches(QKeySequence::Copy) ||
          key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Paste) ||
          key->matches(QKeySequence::Undo))
        return QWidget::eventFilter(watched, event);
      const bool editing = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left ||
                           key->key() == Qt::Key_Right || key->key() == Qt::Key_Tab ||
                           key->key() == Qt::Key_Delete || key->key() == Qt::Key_Home ||
                           key->key() == Qt::Key_End || t.isEmpty();
      if (!digit && !editing) {
        QApplication::beep();
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ---- status bar ------------------------------------------------------------

QString TFormMimic::PanelText(int panel) const {
  return statusBar_->PanelText(panel);
}

int TFormMimic::PanelWidth(int panel) const {
  return statusBar_->PanelWidth(panel);
}

void TFormMimic::DrawTransportPanel(QPainter &painter, const QRect &rect) {
  DrawStatusBarPanelBackground(statusBar_, painter, rect, false);
  const TMimicStatusFields &f = display_.Fields();
  int x = rect.left() + 5;
  const char *names[3] = {"IPv4", "IPv6", "IPX"};
  const bool shown[3] = {true, preferences_.ip6Installed, preferences_.ipxInstalled};
  for (int t = 0; t < 3; ++t) {
    if (!shown[t]) continue;
    const TMimicStatusImage image = MimicTransportImage(
        t, state_, f.bFTransportStatus[static_cast<size_t>(t)], preferences_.ip6Available);
    const QRect imageRect(x, rect.top(), 16, rect.height());
    DrawStatusBarPanelImage(painter, imageRect, kStatusImageIndex[image], statusImages_);
    x += 16 + 2;
    const QString name = QString::fromLatin1(names[t]);
    const int width = painter.fontMetrics().horizontalAdvance(name);
    DrawStatusBarPanelText(painter, statusBar_, QRect(x, rect.top(), width + 2, rect.height()), name,
                           tfLeft | tfVerticalCenter | tfSingleLine, kDefaultTextColor);
    x += width + 5;
  }
  const int wanted = x - rect.left() + 5;
  if (statusBar_->PanelWidth(2) != wanted) {
    QMetaObject::invokeMethod(
        statusBar_, [bar = statusBar_, wanted] { bar->SetPanelWidth(2, wanted); }, Qt::QueuedConnection);
  }
}
