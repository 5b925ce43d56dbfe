// The SNMP statistics window: the counter list, the four graphs, the
// refresh timer and interval, copy, and its layout in the settings.
#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>

#include "common/LayoutHistory.h"
#include "common/RegistryIniFile.h"
#include "kxqt/Colors.h"
#include "main/SnmpStatistics.h"
#include "main/SnmpStatisticsData.h"
#include "preferences/PreferencesDlg.h"
#include "vantagecontrols/KxHeartMachine.h"
#include "vantagegui/ListTreeClipboard.h"

namespace {

// Draws a table of SNMP counters and four graphs from one TSnmpStatisticsData, which the dialog
// refers to but does not own. Showing the window builds the columns, names the graph series and
// restarts the statistics; hiding it stops the timer and stores the layout. On a timer tick the
// data object takes a sample first, then the list and the graphs read that same sample through
// GetData(). nFRefreshInterval, in seconds, is shared by the spin box, the timer and the settings.
constexpr char kLayout[] = "Layouts\\SnmpStatistics";
constexpr char kPreferences[] = "Preferences\\SnmpStatistics";

// The graphs and their series, in the order the window shows them.
struct TGraphDefinition {
  const char *caption;
  // The position of a name is also its series number in the graph: snmpOutTraps is number 5 of
  // Requests. The text must equal a counter name in the data object, or the series gets no samples
  // after its starting zero.
  std::vector<const char *> series;
  bool valueInHint;
};

// The table is built on the first call and then shared by reference. Callers index it side by side
// with graphs_, so both must keep the same length and order.
const std::array<TGraphDefinition, 4> &GraphDefinitions() {
  static const std::array<TGraphDefinition, 4> graphs = {{
      {"Octets", {"snmpInPduOctets", "snmpOutPduOctets"}, false},
      {"Packets", {"snmpInPackets", "snmpOutPackets"}, true},
      {"Objects", {"snmpInPduOIDs", "snmpOutPduOIDs"}, true},
      {"Requests",
       {"snmpOutGetRequests", "snmpOutGetNextRequests", "snmpOutGetBulkRequests", "snmpOutSetRequests",
        "snmpInGetResponses", "snmpOutTraps", "snmpInTraps", "snmpOutInforms", "snmpInInforms",
        "snmpOutReports", "snmpInReports"},
       true},
  }};
  return graphs;
}

// The time passes through whole milliseconds since 1970, the form Qt accepts, and comes out as
// local time.
QString TimeText(std::chrono::system_clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms), QLocale::ShortFormat);
}

// A rate as a fixed-point number: the locale's decimal point, one decimal
// and no digit grouping, so it reads like the counts beside it.
QString Fixed(double value) {
  QLocale locale;
  // The option is added to those the locale already has, so its other settings stay. With a US
  // locale 1234.56 becomes 1234.6 and not 1,234.6.
  locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
  return locale.toString(value, 'f', 1);
}

}  // namespace

// BuildControls() has to run before the settings are applied: setting the spin box fires a handler
// that uses the timer, and the timer must exist by then.
TSnmpStatisticsDlg::TSnmpStatisticsDlg(TSnmpStatisticsData &data, TPreferencesDlg &preferences,
                                       std::function<void()> toMain, QWidget *owner)
    : QWidget(owner, Qt::Window), data_(data), preferences_(preferences), toMain_(std::move(toMain)) {
  setObjectName(QStringLiteral("SnmpStatisticsDlg"));
  setWindowTitle(QStringLiteral("SNMP Statistics"));
  setAttribute(Qt::WA_DeleteOnClose);
  BuildControls();
  TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  int32_t top = 20, left = 20, height = 520, width = 760;
  ReadFormLayout("SnmpStatistics", &top, &left, &height, &width);
  setGeometry(left, top, width, height);
  // A width of 0 stands for "none kept" and makes RebuildColumns() work one out from the caption.
  for (size_t i = 0; i < SnmpStatisticsListViewColumnsWidth.size(); ++i)
    SnmpStatisticsListViewColumnsWidth[i] = ini.ReadInteger(kLayout, "Col" + std::to_string(i), 0);
  nFRefreshInterval = ini.ReadInteger(kPreferences, "RefreshInterval", 10);
  // An interval of 0 would let the timer fire without pause, so anything below 1 falls back to 10
  // seconds.
  if (nFRefreshInterval < 1) nFRefreshInterval = 10;
  // The spin box limits the value to its range and its signal writes the result back to
  // nFRefreshInterval: a stored 40000 ends up as 32767 in both places.
  UpDownPollingInterval->setValue(nFRefreshInterval);
  setMinimumHeight(150);
}

TSnmpStatisticsDlg::~TSnmpStatisticsDlg() = default;

// The widgets get this window as parent, directly or through a layout, so Qt frees them with it.
// The timer is created here but left stopped until FormShow().
void TSnmpStatisticsDlg::BuildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  // Buttons are appended to the bar as they are made, so the order of the calls is the order on
  // screen. That is why "Main Window" is created only after the stretch.
  auto button = [&](const QString &text, void (TSnmpStatisticsDlg::*run)()) {
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(b, &QToolButton::clicked, this, [this, run] { (this->*run)(); });
    bar->addWidget(b);
    return b;
  };
  button(QStringLiteral("Refresh"), &TSnmpStatisticsDlg::SpeedButtonRefreshClick);
  button(QStringLiteral("Restart"), &TSnmpStatisticsDlg::SpeedButtonResetClick);
  button(QStringLiteral("Reset All Graphs"), &TSnmpStatisticsDlg::SpeedButtonResetGraphsClick);
  CheckBoxRefresh = new QCheckBox(QStringLiteral("&Refresh every"), this);
  // The box is checked before its signal is connected; the other way round the handler would call
  // StartRefreshTimer() while no timer exists yet.
  CheckBoxRefresh->setChecked(true);
  bar->addWidget(CheckBoxRefresh);
  // Unchecked, the list and the charts hold still; Refresh still reads once.
  connect(CheckBoxRefresh, &QCheckBox::toggled, this, [this](bool on) {
    if (on)
      StartRefreshTimer();
    else
      TimerSnmpStatistics->stop();
  });
  UpDownPollingInterval = new QSpinBox(this);
  // The upper limit also keeps the product in milliseconds within an int: 32767 * 1000 is
  // 32,767,000.
  UpDownPollingInterval->setRange(1, 32767);
  UpDownPollingInterval->setSuffix(QStringLiteral(" sec."));
  connect(UpDownPollingInterval, &QSpinBox::valueChanged, this,
          [this](int value) { (void)UpDownPollingIntervalChangingEx(value); });
  bar->addWidget(UpDownPollingInterval);
  bar->addStretch(1);
  button(QStringLiteral("Main Window"), &TSnmpStatisticsDlg::SpeedButtonGotoMainClick);
  layout->addLayout(bar);

  ListViewSnmpStatistics = new QTreeWidget(this);
  ListViewSnmpStatistics->setObjectName(QStringLiteral("ListViewSnmpStatistics"));
  ListViewSnmpStatistics->setRootIsDecorated(false);
  ListViewSnmpStatistics->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListViewSnmpStatistics->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewSnmpStatistics->setAlternatingRowColors(preferences_.bUseAlternateLineColorInLists());
  ListViewSnmpStatistics->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(ListViewSnmpStatistics, 3);
  PopupMenuStatistics = new QMenu(this);
  connect(PopupMenuStatistics->addAction(QStringLiteral("&Copy")), &QAction::triggered, this,
          [this] { PopupMenuSimulatorCopyClick(); });
  connect(ListViewSnmpStatistics, &QWidget::customContextMenuRequested, this, [this](const QPoint &p) {
    // A scroll area reports the click in viewport coordinates, so the viewport and not the tree
    // does the mapping; otherwise the menu would be off by the header's height.
    PopupMenuStatistics->popup(ListViewSnmpStatistics->viewport()->mapToGlobal(p));
  });

  auto *graphs = new QHBoxLayout;
  for (size_t i = 0; i < graphs_.size(); ++i) {
    const TGraphDefinition &def = GraphDefinitions()[i];
    auto *box = new QVBoxLayout;
    box->addWidget(new QLabel(QString::fromUtf8(def.caption), this));
    auto *g = new TKxHeartMachine(this);
    g->SetColorBackground(0x000000);
    g->SetColorGrid(0x008000);
    g->SetShowGrid(true);
    g->SetHGridCount(4);
    g->SetHGridTickCount(10);
    g->SetMin(0);
    g->SetMax(10);
    g->SetHTickCount(100);
    g->AppendValueToHint = def.valueInHint;
    g->setMinimumHeight(70);
    box->addWidget(g, 1);
    graphs->addLayout(box);
    graphs_[i] = g;
  }
  layout->addLayout(graphs, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  layout->addWidget(StatusBar1);
  TimerSnmpStatistics = new QTimer(this);
  TimerSnmpStatistics->stop();
  connect(TimerSnmpStatistics, &QTimer::timeout, this, [this] { TimerSnmpStatisticsTimer(); });
}

void TSnmpStatisticsDlg::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  FormShow();
}

void TSnmpStatisticsDlg::hideEvent(QHideEvent *event) {
  FormHide();
  QWidget::hideEvent(event);
}

// Runs on every show event, so a window hidden and shown again starts its statistics afresh. The
// colours are read again here to pick up preferences changed in the meantime.
void TSnmpStatisticsDlg::FormShow() {
  kx::qt::SetAlternateRows(
      ListViewSnmpStatistics, preferences_.bUseAlternateLineColorInLists(),
      kx::qt::ColorFromRef(static_cast<COLORREF>(preferences_.nAlternateLineColorInLists())));
  RebuildColumns();
  StartRefreshTimer();
  for (size_t i = 0; i < graphs_.size(); ++i) {
    const TGraphDefinition &def = GraphDefinitions()[i];
    QStringList names;
    for (size_t s = 0; s < def.series.size(); ++s) {
      // A zero point introduces each series with its number and name before real samples arrive.
      // The timer handler uses the same numbers, so both loops must count the series alike.
      graphs_[i]->AddPoint(static_cast<int>(s), 0, QString::fromUtf8(def.series[s]));
      names << QString::fromUtf8(def.series[s]);
    }
    graphs_[i]->setToolTip(names.join(QStringLiteral("\r\n")) +
                           QStringLiteral("\r\nRight mouse click for series"));
  }
  // With false, deltas, averages and peaks go back to zero but the base stays, so the Value column
  // carries on from its earlier starting point.
  Restart(false);
}

// Closing a visible window hides it first, so this also runs on close, while the list is still
// there to be asked for its column widths.
void TSnmpStatisticsDlg::FormHide() {
  TimerSnmpStatistics->stop();
  TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  WriteFormLayout("SnmpStatistics", y(), x(), height(), width());
  for (int i = 0; i < ListViewSnmpStatistics->columnCount(); ++i)
    (void)ini.WriteInteger(kLayout, "Col" + std::to_string(i), ListViewSnmpStatistics->columnWidth(i));
  (void)ini.WriteInteger(kPreferences, "RefreshInterval", nFRefreshInterval);
}

void TSnmpStatisticsDlg::RebuildColumns() {
  QStringList captions;
  std::string name;
  // GetColumn() returns false past the last column, which ends the loop; the number of columns is
  // not repeated here.
  for (int i = 0; data_.GetColumn(i, &name); ++i) captions << QString::fromStdString(name);
  ListViewSnmpStatistics->setColumnCount(static_cast<int>(captions.size()));
  ListViewSnmpStatistics->setHeaderLabels(captions);
  // A column without a kept width is as wide as its caption, at least 80.
  for (int i = 0; i < captions.size(); ++i) {
    // The width array is indexed by column without a check, so it must be at least as long as the
    // list of captions.
    const int kept = SnmpStatisticsListViewColumnsWidth[static_cast<size_t>(i)];
    ListViewSnmpStatistics->setColumnWidth(
        i, kept > 0 ? kept : std::max(80, ListViewSnmpStatistics->header()->sectionSizeHint(i)));
  }
  // The name column gets at least 170 even if a smaller width was kept: 120 becomes 170, while 200
  // stays.
  ListViewSnmpStatistics->setColumnWidth(0, std::max(ListViewSnmpStatistics->columnWidth(0), 170));
}

// Copies the current counters into the rows without taking a sample. Existing rows are reused, so
// selection and scroll position survive a timer tick.
void TSnmpStatisticsDlg::UpdateList() {
  const QColor outColor =
      kx::qt::ColorFromRef(static_cast<COLORREF>(preferences_.nMonitorColorOutgoingMessages()));
  const QColor inColor =
      kx::qt::ColorFromRef(static_cast<COLORREF>(preferences_.nMonitorColorIncommingMessages()));
  TSnmpStatisticsData::Row row;
  for (int i = 0; data_.GetData(i, &row); ++i) {
    // An item created with the tree as parent is appended to it, so this adds just the rows that
    // are lacking, as after clear().
    while (ListViewSnmpStatistics->topLevelItemCount() <= i)
      (void)new QTreeWidgetItem(ListViewSnmpStatistics, QStringList(QString()));
    QTreeWidgetItem *item = ListViewSnmpStatistics->topLevelItem(i);
    item->setText(0, QString::fromStdString(row.name));
    item->setText(1, QString::number(row.value));
    item->setText(2, QString::number(row.delta));
    item->setText(3, Fixed(row.average));
    item->setText(4, QString::number(row.peakDelta));
    // A reset stamps the peak times with the time of the reset. The cell therefore stays blank
    // until a peak of at least 1 exists, or it would show a time at which nothing peaked.
    item->setText(5, row.peakDelta < 1 ? QString() : TimeText(row.peakDeltaTime));
    item->setText(6, Fixed(row.peakAverage));
    item->setText(7, row.peakAverage > 0 ? TimeText(row.peakAverageTime) : QString());
    const bool outColored = row.direction == 1 && preferences_.bMonitorColorOutgoingMessages();
    const bool inColored = row.direction == 2 && preferences_.bMonitorColorIncommingMessages();
    // The default colour is set explicitly as well, because a reused row would otherwise keep its
    // old colour after the preference is switched off.
    for (int c = 0; c < 8; ++c) {
      if (outColored)
        item->setForeground(c, outColor);
      else if (inColored)
        item->setForeground(c, inColor);
      else
        item->setForeground(c, palette().color(QPalette::WindowText));
    }
  }
}

// The sample has to come first: the list and the graphs below only read what CalculateStatistics()
// stored, and so they show the same figures.
void TSnmpStatisticsDlg::TimerSnmpStatisticsTimer() {
  (void)data_.CalculateStatistics();
  UpdateList();
  TSnmpStatisticsData::Row row;
  for (int i = 0; data_.GetData(i, &row); ++i)
    for (size_t g = 0; g < graphs_.size(); ++g) {
      const auto &series = GraphDefinitions()[g].series;
      // Rows and series are matched by name, since the counters are ordered differently from the
      // graphs. The delta has 64 bits but the graph gets 32, so it is clamped: 3,000,000,000 is
      // plotted as 2,147,483,647 instead of wrapping to a negative value.
      for (size_t s = 0; s < series.size(); ++s)
        if (row.name == series[s])
          graphs_[g]->AddPoint(static_cast<int>(s),
                               static_cast<int32_t>(std::clamp<int64_t>(row.delta, INT32_MIN, INT32_MAX)),
                               QString::fromUtf8(series[s]));
    }
  StatusBar1->showMessage(QStringLiteral("Last updated: ") +
                          QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat) +
                          QStringLiteral(", Interval: ") + QString::number(data_.Interval()) +
                          QStringLiteral(" sec."));
}

std::string TSnmpStatisticsDlg::StatusText() const {
  return StatusBar1->currentMessage().toStdString();
}

// The counters are reset before the redraw, so the refreshed list shows the zeroed deltas and
// peaks at once. With resetBase true the Value column starts from zero too.
void TSnmpStatisticsDlg::Restart(bool resetBase) {
  (void)data_.ResetStatistics(resetBase);
  SpeedButtonResetGraphsClick();
  SpeedButtonRefreshClick();
}

// Rebuilds the columns and rows from the counters as last sampled. Stopping and starting the timer
// gives the next tick a full interval from now, unless the check box is off, in which case it
// stays stopped.
void TSnmpStatisticsDlg::SpeedButtonRefreshClick() {
  TimerSnmpStatistics->stop();
  RebuildColumns();
  ListViewSnmpStatistics->clear();
  UpdateList();
  StartRefreshTimer();
}

// Starting a running timer restarts its countdown, so callers need not stop it first. The check
// box is tested here so that no caller can start the timer against the user's choice.
void TSnmpStatisticsDlg::StartRefreshTimer() {
  if (CheckBoxRefresh->isChecked()) TimerSnmpStatistics->start(nFRefreshInterval * 1000);
}

void TSnmpStatisticsDlg::SpeedButtonResetClick() {
  Restart(true);
}

void TSnmpStatisticsDlg::SpeedButtonResetGraphsClick() {
  for (TKxHeartMachine *g : graphs_) (void)g->ClearGraph();
}

void TSnmpStatisticsDlg::SpeedButtonGotoMainClick() {
  if (toMain_) toMain_();
}

bool TSnmpStatisticsDlg::UpDownPollingIntervalChangingEx(int seconds) {
  if (seconds < 1) return false;
  nFRefreshInterval = seconds;
  // Only a running timer takes the new interval at once. A stopped one must not be started by a
  // change of the number; it picks the value up in StartRefreshTimer().
  if (TimerSnmpStatistics->isActive()) TimerSnmpStatistics->start(nFRefreshInterval * 1000);
  return true;
}

void TSnmpStatisticsDlg::PopupMenuSimulatorCopyClick() {
  CopyListViewToClipboard(ListViewSnmpStatistics, false);
}
