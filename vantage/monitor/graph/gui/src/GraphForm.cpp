// The performance graph window: layout, settings, states, caption, polling
// interval and switch, the sampling tick, the Y range, the X labels, the
// chart's interactions and the status bar.
#include "graphgui/GraphForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <ctime>

#include "common/MonitorTracing.h"
#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "graph/GraphNumbers.h"
#include "graph/GraphRange.h"
#include "graph/ThreadSnmpEngine.h"
#include "kxqt/OwnerDataList.h"
#include "kxqt/StatusPanels.h"
#include "monitor/MonitorHook.h"
#include "platform/clock.h"
#include "query/AgentProfile.h"
#include "querygui/Poll.h"
#include "snmpvalues/TimeStamps.h"
#include "vantagecontrols/KxDynChart3.h"
#include "vantagecontrols/Semaph.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// Runs the graph window from start to close. The constructor builds the controls, and showing the
// window readies the polling thread, the chart and the one-second timer. Each timer tick counts
// down the polling interval; when it runs out, the series are calculated, logged and charted, and
// the Y range is refitted. FLegendList is the shared state: its index is the legend row, and the
// tick, the caption, the mouse handling and the status bar read it. The poll switch mutes the
// thread and stops the timer together. Hiding the window drops the series and saves the settings,
// so the next show starts afresh.
constexpr char kLayoutSection[] = "Layouts\\Graph Console";
// The size of a first start (96-DPI pixels).
constexpr int kFirstWidth = 720, kFirstHeight = 480;
constexpr char kPreferencesSection[] = "Preferences\\Graph Console";
// The packet monitor's tracing switch of graph windows.
constexpr char kTracePreference[] = "MonitorTracePerformanceGraphWindows";
// "Transport" starts at its designed width, wide enough for "IPv6/UDP/DTLS".
constexpr int kColumnWidths[TGraphForm::kColumnCount] = {30, 60, 25, 200, 100, 50, 100, 100, 70, 150};
// Starting bounds for the search for the smallest and largest value of a sample: the minimum
// begins at +2^63 and the maximum at -2^63, so the first ordinary value replaces both.
constexpr double kTwoTo63 = 9223372036854775808.0;
// Graph status-light images of the light list.
constexpr int kButtonGraphLog = 10, kButtonSaveImage = 9, kButtonReset = 6, kButtonGotoMain = 7;
constexpr int kActionNew = 51, kActionEdit = 52, kActionDelete = 35, kActionCopy = 23;

// A chart that reports double clicks and mouse moves to the window.
class TGraphChart : public TKxDynChart3 {
 public:
  using TKxDynChart3::TKxDynChart3;
  // Either function may be left empty; the event is then swallowed. The overrides below do not
  // call the base class, so the chart's own handling of these two events does not run.
  std::function<void(const QPoint &)> doubleClicked, mouseMoved;

 protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override {
    if (doubleClicked) doubleClicked(event->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent *event) override {
    if (mouseMoved) mouseMoved(event->position().toPoint());
  }
};

// The parent owns the button, so callers keep only a plain pointer. The caller also places it in a
// layout and connects its click.
QToolButton *SpeedButton(QWidget *parent, const char *name, const char *hint) {
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(ScaleForDpi(25), ScaleForDpi(25));
  return button;
}

// The time of day of a date-time in the program's time format.
QString TimeText(double dateTime) {
  // Only the part after the decimal point counts, so 45000.75 gives 0.75 * 86400 = 64800 seconds,
  // shown as 18:00:00. The remainder by 86400 catches rounding up at the end of a day: 23:59:59.6
  // rounds to 86400 and becomes 00:00:00 instead of hour 24.
  const double fraction = dateTime - std::floor(dateTime);
  const auto seconds = static_cast<int>(std::lround(fraction * 86400.0)) % 86400;
  std::tm tm{};
  tm.tm_hour = seconds / 3600;
  tm.tm_min = seconds / 60 % 60;
  tm.tm_sec = seconds % 60;
  // The format comes from the program's settings at each call, so a changed time format shows in
  // labels made afterwards, while labels already stored as text keep the old one.
  std::string format = FormatSettings().LongTimeFormat;
  if (format.empty()) format = "%H:%M:%S";
  return QString::fromStdString(FormatBrokenDownTime(format, tm));
}

}  // namespace

const char *GraphStateText(TPerformanceGraphState state) {
  switch (state) {
    case PGS_IDLE:
      return "Ready.";
    case PGS_WORKING:
      return "Polling.";
    case PGS_PAUSED:
      return "Paused.";
    case PGS_ERROR:
      return "Error.";
  }
  // Reached only for a value outside the enum; the cases above cover its four states.
  return "";
}

// The buttons are bit flags joined with |, as closeEvent does for Yes, No and Cancel. The answer
// comes back from RunTaskDialog as a button id, which is a different set of values from these
// flags.
kx::qt::TaskDialogSpec GraphMessageSpec(const QString &instruction, kx::qt::TaskIcon icon, unsigned buttons,
                                        const QString &content) {
  kx::qt::TaskDialogSpec spec;
  spec.title = "Performance Graph";
  spec.mainInstruction = instruction;
  spec.content = content;
  spec.icon = icon;
  spec.commonButtons = buttons;
  return spec;
}

// The file name wins over the series title, and with neither the plain window name remains. A
// changed graph saved as "a.graph" gives "Performance Graph - a.graph *".
std::string GraphCaption(const std::string &fileName, const std::string &firstTitle, bool modified) {
  std::string caption = "Performance Graph";
  if (!fileName.empty())
    caption += " - " + fileName;
  else if (!firstTitle.empty())
    caption += " - " + firstTitle;
  if (modified) caption += " *";
  return caption;
}

// The order matters. The semaphore, the thread, the tool bar, the legend, the status bar and the
// menu must all exist before SetPerformanceGraphState and ReadRegIni run, because these write to
// them directly and, through the interval edit's signals, also reach the thread.
TGraphForm::TGraphForm(QWidget *parent, TGraphFormServices services)
    : QWidget(parent, Qt::Window), services_(std::move(services)) {
  setObjectName("GraphForm");
  setWindowTitle("Performance Graph");
  resize(ScaleForDpi(kFirstWidth), ScaleForDpi(kFirstHeight));
  // These three functions are set before anything can call them, and a caller may replace them
  // once the window is built. The defaults capture this, so they must not outlive the window.
  RunTaskDialog = [this](const kx::qt::TaskDialogSpec &spec) {
    return kx::qt::ShowTaskDialog(spec, this).button;
  };
  // The series and report dialogs show centred on the graph window.
  ExecDialog = [this](QDialog &dialog) { return ShowModalWithParent(&dialog, this, poOwnerFormCenter); };
  // Cutting the count to 32 bits makes it wrap after about 49.7 days. Timer1Timer allows for that
  // by subtracting unsigned values.
  TickCount = [] { return static_cast<uint32_t>(GetTickCount()); };
  RegisterVantageImages();
  (void)LoadImageListFromResource(ImageListLights, "STATUS_LIGHTS_IMAGE_LIST_MODERN", 0x008080);
  (void)LoadImageListFromResource(ImageListSecurity, "SECURITY_IMAGE_LIST_MODERN", 0x008080);
  (void)LoadImageListFromResource(imageListActions_, "ACTIONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(imageListActionsDisabled_, "ACTIONS_IMAGE_LIST_MODERN_DISABLED", 0x808080);
  (void)LoadImageListFromResource(imageListButtons_, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  (void)LoadImageListFromResource(imageListButtonsDisabled_, "BUTTONS_IMAGE_LIST_MODERN_DISABLED", 0x808080);
  ap = std::make_unique<TAgentProfile>();
  Agent = std::make_unique<TAgentProfile>();
  VTSem = std::make_unique<TSemaphore>(this);
  tse = std::make_unique<TThreadSnmpEngine>(nullptr, 1156);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  BuildToolbar();
  layout->addWidget(PanelToolBar);
  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setChildrenCollapsible(false);
  auto *chart = new TGraphChart(Splitter1);
  chart->setObjectName("Chart2");
  // Without mouse tracking Qt reports moves only while a button is held, and the status bar could
  // not follow the pointer over the lines.
  chart->setMouseTracking(true);
  chart->setMinimumHeight(ScaleForDpi(50));
  chart->doubleClicked = [this](const QPoint &p) { (void)ChartDoubleClick(p); };
  chart->mouseMoved = [this](const QPoint &p) { ChartMouseMove(p); };
  // This policy makes the chart emit customContextMenuRequested, which opens GraphMenu further
  // down, instead of handling the right click itself.
  chart->setContextMenuPolicy(Qt::CustomContextMenu);
  Chart2 = chart;
  BuildLegend(Splitter1);
  // Extra height goes to the chart when the window grows; the legend keeps the height the user
  // gave it.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  layout->addWidget(Splitter1, 1);
  BuildStatusBar();
  layout->addWidget(StatusBar1);
  BuildMenu();
  connect(Chart2, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { GraphMenu->popup(Chart2->mapToGlobal(p)); });
  // The chart asks for each label while it draws its X axis. XAxisLabel also stores times as it
  // answers, so these calls are part of how the axis gets its texts.
  Chart2->OnGetTickLabelX = [this](double v, double lo, double, QString &label) {
    label = XAxisLabel(v, lo);
  };

  Timer1 = new QTimer(this);
  // The timer always ticks once a second. The polling interval is counted in ticks by
  // nFPollingDownCounter, so a new interval needs no change to the timer.
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TGraphForm::Timer1Timer);

  SetPerformanceGraphState(PGS_IDLE);
  Chart2->SetGridX(true);
  Chart2->SetGridY(true);
  ReadRegIni();
  // Brings a saved interval into range after ReadRegIni has put it into the edit: 9000 becomes
  // 7200, and text that is no positive number becomes 1.
  EditPollingIntervalExit();
  // There is no series yet, so nothing can be saved, edited, deleted or reported.
  SpeedButtonGraphSave->setEnabled(false);
  SpeedButtonEdit->setEnabled(false);
  SpeedButtonDelete->setEnabled(false);
  SpeedButtonReport->setEnabled(false);
  ApplyVisualStyle();
}

// The order here cannot be left to the members' own destruction. tse is declared after series_ and
// would be destroyed first, while the series still need the thread. FLegendList holds plain
// pointers into series_, so it is emptied before them.
TGraphForm::~TGraphForm() {
  Timer1->stop();
  UnhookThreadSession();
  FLegendList.clear();
  // The series leave the thread before it stops; then the thread goes.
  series_.clear();
  if (tse) (void)tse->Stop();
}

void TGraphForm::BuildToolbar() {
  PanelToolBar = new QWidget(this);
  PanelToolBar->setObjectName("PanelToolBar");
  auto *row = new QHBoxLayout(PanelToolBar);
  row->setContentsMargins(4, 2, 4, 2);
  row->setSpacing(1);
  SpeedButtonGraphLoad = SpeedButton(PanelToolBar, "SpeedButtonGraphLoad", "Load Graph From File");
  SpeedButtonGraphSave = SpeedButton(PanelToolBar, "SpeedButtonGraphSave", "Save Graph To File");
  SpeedButtonNew = SpeedButton(PanelToolBar, "SpeedButtonNew", "New Graph");
  SpeedButtonEdit = SpeedButton(PanelToolBar, "SpeedButtonEdit", "Edit Graph");
  SpeedButtonDelete = SpeedButton(PanelToolBar, "SpeedButtonDelete", "Delete Graph");
  SpeedButtonReport = SpeedButton(PanelToolBar, "SpeedButtonReport", "Graph Log");
  SpeedButtonPrint = SpeedButton(PanelToolBar, "SpeedButtonPrint", "Print Graph");
  SpeedButtonCopy = SpeedButton(PanelToolBar, "SpeedButtonCopy", "Copy Graph Image To Clipboard");
  SpeedButtonSaveGraph = SpeedButton(PanelToolBar, "SpeedButtonSaveGraph", "Save Graph Image To File");
  SpeedButtonReset = SpeedButton(PanelToolBar, "SpeedButtonReset", "Reset All Graphs");
  // Printing the chart has no action: the button stays disabled.
  SpeedButtonPrint->setEnabled(false);
  for (QToolButton *b :
       {SpeedButtonGraphLoad, SpeedButtonGraphSave, SpeedButtonNew, SpeedButtonEdit, SpeedButtonDelete,
        SpeedButtonReport, SpeedButtonPrint, SpeedButtonCopy, SpeedButtonSaveGraph, SpeedButtonReset})
    row->addWidget(b);
  connect(SpeedButtonGraphLoad, &QToolButton::clicked, this, &TGraphForm::SpeedButtonGraphLoadClick);
  connect(SpeedButtonGraphSave, &QToolButton::clicked, this, &TGraphForm::SpeedButtonGraphSaveClick);
  connect(SpeedButtonNew, &QToolButton::clicked, this, &TGraphForm::New1Click);
  connect(SpeedButtonEdit, &QToolButton::clicked, this, &TGraphForm::Edit1Click);
  connect(SpeedButtonDelete, &QToolButton::clicked, this, &TGraphForm::Delete1Click);
  connect(SpeedButtonReport, &QToolButton::clicked, this, &TGraphForm::SpeedButtonReportClick);
  connect(SpeedButtonCopy, &QToolButton::clicked, this, &TGraphForm::SpeedButtonCopyClick);
  connect(SpeedButtonSaveGraph, &QToolButton::clicked, this, &TGraphForm::SpeedButtonSaveGraphClick);
  connect(SpeedButtonReset, &QToolButton::clicked, this, &TGraphForm::SpeedButtonResetClick);

  auto *poll = new QWidget(PanelToolBar);
  poll->setObjectName("PanelPodlogaPollEvery");
  auto *pollRow = new QHBoxLayout(poll);
  pollRow->setContentsMargins(ScaleForDpi(8), 0, 0, 0);
  pollRow->setSpacing(ScaleForDpi(4));
  CheckBoxPoll = new QCheckBox("&Poll every", poll);
  CheckBoxPoll->setObjectName("CheckBoxPoll");
  CheckBoxPoll->setChecked(true);
  EditPollingInterval = new QLineEdit(poll);
  EditPollingInterval->setObjectName("EditPollingInterval");
  // The validator allows more than the up-down control's upper limit, so a larger number can be
  // typed. EditPollingIntervalExit brings it back when the edit is left.
  EditPollingInterval->setValidator(new QIntValidator(0, 999999, EditPollingInterval));
  EditPollingInterval->setFixedWidth(ScaleForDpi(44));
  UpDownPollingInterval = new TUpDown(poll);
  UpDownPollingInterval->setObjectName("UpDownPollingInterval");
  UpDownPollingInterval->SetBuddy(EditPollingInterval);
  UpDownPollingInterval->SetRange(1, kGraphMaxPollingInterval);
  pollRow->addWidget(CheckBoxPoll);
  pollRow->addWidget(EditPollingInterval);
  pollRow->addWidget(UpDownPollingInterval);
  pollRow->addWidget(new QLabel("seconds", poll));
  row->addWidget(poll);
  row->addStretch(1);
  SpeedButtonGotoMain = SpeedButton(PanelToolBar, "SpeedButtonGotoMain", "Go to Korinex Vantage");
  row->addWidget(SpeedButtonGotoMain);
  // The service may be empty, in which case the button does nothing.
  connect(SpeedButtonGotoMain, &QToolButton::clicked, this, [this] {
    if (services_.gotoMainWindow) services_.gotoMainWindow();
  });
  // Qt emits clicked only for the user's action and not for setChecked. Code that changes the box
  // must therefore call CheckBoxPollClick itself, as ReadRegIni and EditPollingIntervalExit do.
  connect(CheckBoxPoll, &QCheckBox::clicked, this, &TGraphForm::CheckBoxPollClick);
  // textChanged, unlike clicked, is also emitted for setText. Each write to the edit from code
  // that alters the text therefore sets the interval as well.
  connect(EditPollingInterval, &QLineEdit::textChanged, this, &TGraphForm::EditPollingIntervalChange);
  connect(EditPollingInterval, &QLineEdit::editingFinished, this, &TGraphForm::EditPollingIntervalExit);
}

void TGraphForm::BuildMenu() {
  GraphMenu = new QMenu(this);
  auto add = [this](const char *text, void (TGraphForm::*handler)()) {
    QAction *a = GraphMenu->addAction(text);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  NewGraph = add("&New Graph...", &TGraphForm::New1Click);
  EditGraph = add("&Edit Graph...", &TGraphForm::Edit1Click);
  DeleteGraph = add("&Delete Graph", &TGraphForm::Delete1Click);
  ResetGraph = add("&Reset Graph", &TGraphForm::ResetGraphClick);
  // The action exists and is connected but has no visible entry in the menu.
  ResetGraph->setVisible(false);
  GraphMenu->addSeparator();
  GraphLogPopupMenuEntry = add("Graph Log", &TGraphForm::SpeedButtonReportClick);
  GraphMenu->addSeparator();
  ToolbarGraph = add("View &Toolbar", &TGraphForm::ToggleToolbar);
  LegendGraph = add("View &Legend", &TGraphForm::ToggleLegend);
  StatusBarGraph = add("View &Status Line", &TGraphForm::ToggleStatusBar);
  // A checkable action flips its mark before it emits triggered, so the toggle handlers read the
  // new state from isChecked.
  for (QAction *a : {ToolbarGraph, LegendGraph, StatusBarGraph}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  GraphMenu->addSeparator();
  FixYAxisLowerMargin = add("&Fix Y Axis Lower Margin To 0", &TGraphForm::ToggleFixYAxisZero);
  FixYAxisLowerMargin10Percent =
      add("Fix &Y Axis Lower Margin To -10%", &TGraphForm::ToggleFixYAxisMinusTenPercent);
  FixYAxisLowerMargin->setCheckable(true);
  FixYAxisLowerMargin10Percent->setCheckable(true);
  // The entries are enabled or disabled just before the menu opens, so they fit the legend's state
  // at that moment.
  connect(GraphMenu, &QMenu::aboutToShow, this, &TGraphForm::EnableDisableToolbarButtons);
}

void TGraphForm::BuildStatusBar() {
  StatusBar1 = new kx::qt::StatusPanels(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->SetPanels({ScaleForDpi(56), ScaleForDpi(200), -1});
  StatusBar1->SetPanelDrawer(0,
                             [this](QPainter &painter, const QRect &rect) { VTSem->Update(painter, rect); });
  StatusBar1->SetPanelDrawer(1,
                             [this](QPainter &painter, const QRect &rect) { DrawLinePanel(painter, rect); });
}

void TGraphForm::ApplyVisualStyle() {
  // One index serves both the normal and the disabled list, so the two must keep their images in
  // the same order.
  auto glyph = [](QToolButton *b, const kx::qt::ImageList &list, const kx::qt::ImageList &disabled,
                  int index) { ApplySpeedButtonGlyph(list, index, disabled, index, b, clNone); };
  glyph(SpeedButtonGraphLoad, imageListActions_, imageListActionsDisabled_, aiLoad);
  glyph(SpeedButtonGraphSave, imageListActions_, imageListActionsDisabled_, aiSave);
  glyph(SpeedButtonNew, imageListActions_, imageListActionsDisabled_, kActionNew);
  glyph(SpeedButtonEdit, imageListActions_, imageListActionsDisabled_, kActionEdit);
  glyph(SpeedButtonDelete, imageListActions_, imageListActionsDisabled_, kActionDelete);
  glyph(SpeedButtonPrint, imageListActions_, imageListActionsDisabled_, aiPrint);
  glyph(SpeedButtonCopy, imageListActions_, imageListActionsDisabled_, kActionCopy);
  glyph(SpeedButtonReport, imageListButtons_, imageListButtonsDisabled_, kButtonGraphLog);
  glyph(SpeedButtonSaveGraph, imageListButtons_, imageListButtonsDisabled_, kButtonSaveImage);
  glyph(SpeedButtonReset, imageListButtons_, imageListButtonsDisabled_, kButtonReset);
  glyph(SpeedButtonGotoMain, imageListButtons_, imageListButtonsDisabled_, kButtonGotoMain);
  // An index beyond the list leaves the entry without an icon. That also covers a list that failed
  // to load, since the constructor ignores the load results.
  auto icon = [this](QAction *a, int index) {
    if (index < imageListActions_.Count()) a->setIcon(imageListActions_.Icon(index));
  };
  icon(NewGraph, kActionNew);
  icon(EditGraph, kActionEdit);
  icon(DeleteGraph, kActionDelete);
  if (kButtonGraphLog < imageListButtons_.Count())
    GraphLogPopupMenuEntry->setIcon(imageListButtons_.Icon(kButtonGraphLog));
  setWindowIcon(VantageWindowIcon("MICON_GRAPH"));
}

// ---- settings ----------------------------------------------------------------

void TGraphForm::ReadRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  const int top = ini.ReadInteger(kLayoutSection, "Top", ScaleForDpi(20));
  const int left = ini.ReadInteger(kLayoutSection, "Left", ScaleForDpi(20));
  // The first size shows the whole tool bar, the chart and a few legend rows.
  const int width = ini.ReadInteger(kLayoutSection, "Width", ScaleForDpi(kFirstWidth));
  const int height = ini.ReadInteger(kLayoutSection, "Height", ScaleForDpi(kFirstHeight));
  setGeometry(left, top, width, height);
  // A saved position is the user's: the placement rules keep it, also over the owner's menu bar.
  SetUserPlaced(*this, ini.ValueExists(kLayoutSection, "Left") && ini.ValueExists(kLayoutSection, "Top"));
  // setChecked does not emit triggered, so the toggle handlers do not run here and the panel must
  // be shown or hidden along with its menu mark.
  auto visibility = [&](const char *key, QAction *item, QWidget *panel) {
    const bool on = ini.ReadInteger(kLayoutSection, key, 1) != 0;
    item->setChecked(on);
    panel->setVisible(on);
  };
  visibility("ToolBar", ToolbarGraph, PanelToolBar);
  visibility("Legend", LegendGraph, PanelLegend);
  visibility("StatusBar", StatusBarGraph, StatusBar1);
  const int legendHeight =
      std::max(ini.ReadInteger(kLayoutSection, "LegendHeight", ScaleForDpi(50)), ScaleForDpi(50));
  // Both parts keep at least 50 scaled pixels. At 96 DPI a first start splits the height of 480
  // into 430 for the chart and 50 for the legend.
  Splitter1->setSizes({std::max(height - legendHeight, ScaleForDpi(50)), legendHeight});
  for (int c = 0; c < kColumnCount; ++c) {
    // A width that is not positive would hide its column: it takes the default.
    const int def = ScaleForDpi(kColumnWidths[c]);
    const int width = ini.ReadInteger(kLayoutSection, "C" + std::to_string(c), def);
    ListViewLegend->setColumnWidth(c, width > 0 ? width : def);
  }
  // Writing the text already runs EditPollingIntervalChange if it differs from the old text. The
  // lines below still set the interval and the up-down position, because that handler ignores text
  // that is not a positive number.
  EditPollingInterval->setText(
      QString::fromStdString(ini.ReadString(kPreferencesSection, "Polling Interval", "5")));
  const int interval = GraphPollingInterval(EditPollingInterval->text().toStdString());
  if (EditPollingInterval->text().toInt() <= 0) EditPollingInterval->setText("1");
  nFPollingInterval = interval;
  UpDownPollingInterval->SetPosition(interval);
  CheckBoxPoll->setChecked(ini.ReadInteger(kPreferencesSection, "Poll", 1) != 0);
  // Applies the saved switch to the thread and the state text. The timer is not started yet, since
  // bGraphCreated is still false; FormShow does that.
  CheckBoxPollClick();
  FixYAxisLowerMargin->setChecked(ini.ReadInteger(kPreferencesSection, "FixYAxisZero", 0) != 0);
  FixYAxisLowerMargin10Percent->setChecked(
      ini.ReadInteger(kPreferencesSection, "FixYAxisMinusTenPercent", 0) != 0);
  // The two lower margins exclude each other. If the settings hold both, the margin at 0 wins.
  if (FixYAxisLowerMargin->isChecked()) FixYAxisLowerMargin10Percent->setChecked(false);
}

void TGraphForm::WriteRegIni() {
  const auto ini = TRegistryIniFile::VantageSettings();
  // geometry() leaves out the window frame, just as setGeometry in ReadRegIni expects. With pos()
  // the window would shift by the frame's size from one run to the next.
  ini.WriteInteger(kLayoutSection, "Top", geometry().top());
  ini.WriteInteger(kLayoutSection, "Left", geometry().left());
  ini.WriteInteger(kLayoutSection, "Width", width());
  ini.WriteInteger(kLayoutSection, "Height", height());
  // The menu marks are saved and not the panels' visibility: this runs from hideEvent, when the
  // children of the hidden window all report themselves as not visible.
  ini.WriteInteger(kLayoutSection, "ToolBar", ToolbarGraph->isChecked() ? 1 : 0);
  ini.WriteInteger(kLayoutSection, "Legend", LegendGraph->isChecked() ? 1 : 0);
  ini.WriteInteger(kLayoutSection, "StatusBar", StatusBarGraph->isChecked() ? 1 : 0);
  ini.WriteInteger(kLayoutSection, "LegendHeight", PanelLegend->height());
  for (int c = 0; c < kColumnCount; ++c)
    ini.WriteInteger(kLayoutSection, "C" + std::to_string(c), ListViewLegend->columnWidth(c));
  ini.WriteString(kPreferencesSection, "Polling Interval", EditPollingInterval->text().toStdString());
  ini.WriteInteger(kPreferencesSection, "Poll", CheckBoxPoll->isChecked() ? 1 : 0);
  ini.WriteInteger(kPreferencesSection, "FixYAxisZero", FixYAxisLowerMargin->isChecked() ? 1 : 0);
  ini.WriteInteger(kPreferencesSection, "FixYAxisMinusTenPercent",
                   FixYAxisLowerMargin10Percent->isChecked() ? 1 : 0);
}

// ---- showing, closing --------------------------------------------------------

void TGraphForm::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as restoring a minimised window, and must
  // not start the graph anew.
  if (!event->spontaneous()) FormShow();
}

void TGraphForm::FormShow() {
  // Does nothing while the graph is running. hideEvent clears the flag, so the set-up runs once
  // for each time the window is opened.
  if (bGraphCreated) return;
  MarkModified(bFModified);
  SetPerformanceGraphState(PGS_IDLE);
  (void)Agent->Copy(*ap);
  // With 0 the first tick counts down to -1 and passes at once, instead of waiting a whole
  // interval.
  nFPollingDownCounter = 0;
  HookThreadSession();
  (void)tse->UpdatePollingInterval(GraphPollingPeriodsForSeconds(nFPollingInterval));
  tse->SetMute(!CheckBoxPoll->isChecked());
  dwFLastRun = 0;
  // The timer is started directly, as bGraphCreated is set only further down and CheckBoxPollClick
  // would not start it before then.
  if (CheckBoxPoll->isChecked()) Timer1->start();
  dwFXAxisStartTimeReference = NowDateTime();
  bFXAxisTimeReferenceMustBeInitialized = true;
  for (QString &label : sFXAxisTickLabels) label.clear();
  Chart2->SetBkgndColor(0x80000005);
  Chart2->SetFrameBackgndColor(16119285);
  Chart2->SetGridColor(0);
  Chart2->SetGridX(true);
  Chart2->SetGridY(true);
  Chart2->SetDefaultLocator(true);
  Chart2->SetLocatorColor(0x000000FF);
  Chart2->SetTickCountX(10);
  Chart2->SetTickCountY(10);
  Chart2->WriteScaleTypeY(6);
  Chart2->WriteScaleTypeX(255);
  ResetChart();
  bGraphCreated = true;
  // No line is under the pointer yet. The last index of -2 is a value FindNearestSeries never
  // returns, so the first mouse move always repaints the status bar.
  nFStatusPanelgraphLineIndex = -1;
  nFLastStatusPanelgraphLineIndex = -2;
  doubleFStatusPanelgraphPointValue = 0;
  doubleFLastStatusPanelgraphPointValue = 0;
}

void TGraphForm::ResetChart() {
  // The origin is marked first: the chart repaints as it is emptied, and
  // its labels must already be the new ones (the old times would stay on
  // the axis until the next sample).
  bFXAxisTimeReferenceMustBeInitialized = true;
  Chart2->ResetData();
  (void)GraphFifo.Empty();
  // The X range of 0 to 100 matches the 101 slots of sFXAxisTickLabels, one for each whole
  // position with both ends included.
  Chart2->SetRangeX(0, 100);
  Chart2->SetRangeY(0, 100);
}

void TGraphForm::closeEvent(QCloseEvent *event) {
  // An empty graph closes without a question even when marked as modified. "No" falls through to
  // accept, and the series are then dropped in hideEvent.
  if (bFModified && !FLegendList.empty()) {
    const int answer = RunTaskDialog(
        GraphMessageSpec("Save graph changes?", kx::qt::TaskIcon::Question,
                         kx::qt::TaskButtonYes | kx::qt::TaskButtonNo | kx::qt::TaskButtonCancel));
    if (answer == kx::qt::IDCANCEL) {
      event->ignore();
      return;
    }
    // A save that did not happen (cancelled, failed) keeps the window.
    if (answer == kx::qt::IDYES && !GraphSave()) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

void TGraphForm::hideEvent(QHideEvent *event) {
  QWidget::hideEvent(event);
  // Minimising also hides the window, but as a spontaneous event, and polling goes on. Only a real
  // hide ends the graph.
  if (event->spontaneous() || !bGraphCreated) return;
  DeleteAllSeries();
  Timer1->stop();
  bGraphCreated = false;
  WriteRegIni();
  if (testAttribute(Qt::WA_DeleteOnClose)) return;
}

void TGraphForm::HookThreadSession() {
  // Can be called repeatedly: a session already added to the same hook is not added twice. When
  // the tracing switch is off, the session is taken out instead.
  TMonitorHook *hook = QueryMainWindow().MonitorHook();
  if (!tse || !hook || !hook->VerifySignature()) return;
  const HSNMP_SESSION session = tse->hHookSnmpSession();
  if (!session) {
    // The thread opens its session as it starts; look again soon.
    if (!tse->Finished()) QTimer::singleShot(50, this, [this] { HookThreadSession(); });
    return;
  }
  if (TracedMonitorHook(kTracePreference)) {
    if (hookedMonitor_ == hook && hookedSession_ == session) return;
    // The hook and session are remembered only if adding succeeded, so UnhookThreadSession never
    // removes a session that was not added.
    if (hook->AddSession(session)) {
      hookedMonitor_ = hook;
      hookedSession_ = session;
    }
  } else {
    (void)hook->RemoveSession(session);
    if (hookedMonitor_ == hook) hookedMonitor_ = nullptr;
  }
}

void TGraphForm::UnhookThreadSession() {
  // The main window's hook may be gone or replaced by now.
  TMonitorHook *hook = QueryMainWindow().MonitorHook();
  // The remembered pointer is only compared, never followed. The session is removed through the
  // main window's current hook, and only if that is still the one it was added to.
  if (hookedMonitor_ && hook == hookedMonitor_ && hook->VerifySignature() && hookedSession_)
    (void)hook->RemoveSession(hookedSession_);
  hookedMonitor_ = nullptr;
  hookedSession_ = 0;
}

// ---- states and caption ------------------------------------------------------

void TGraphForm::SetPerformanceGraphState(TPerformanceGraphState state) {
  // Indexed by the enum's value, so the order must follow TPerformanceGraphState: idle, working,
  // paused, error. A new state needs an entry here and a text in GraphStateText.
  static const TSemaphoreState kLights[] = {SEM_IDLE, SEM_GO, SEM_GO_WORKING, SEM_STOP};
  VTSem->SetSemaphoreState(kLights[state]);
  StatusBar1->SetPanelText(2, GraphStateText(state));
  FPerformanceGraphState = state;
  StatusBar1->update();
}

// A caption passed in is not stored; the next MarkModified composes the usual one again. The title
// used without a file name is that of the first legend row.
void TGraphForm::SetCaption(const std::string &sCaption) {
  const std::string caption =
      !sCaption.empty()
          ? sCaption
          : GraphCaption(sFFileName,
                         FLegendList.empty() ? std::string() : FLegendList.front()->sGraphLineTitle,
                         bFModified);
  setWindowTitle(QString::fromStdString(caption));
}

void TGraphForm::MarkModified(bool modified) {
  bFModified = modified;
  SetCaption();
}

// Unlike CheckBoxPollClick, which shows "Polling." whenever the switch is on, this shows "Ready."
// while there are no series.
void TGraphForm::ShowDropState() {
  if (!CheckBoxPoll->isChecked())
    SetPerformanceGraphState(PGS_PAUSED);
  else
    SetPerformanceGraphState(FLegendList.empty() ? PGS_IDLE : PGS_WORKING);
}

// ---- polling interval and switch ---------------------------------------------

void TGraphForm::EditPollingIntervalChange() {
  bool ok = false;
  const int value = EditPollingInterval->text().toInt(&ok);
  // Runs at each keystroke, so typing 60 applies 6 and then 60. Empty text, 0 or a bad number
  // keeps the previous interval.
  if (!ok || value <= 0) return;
  nFPollingInterval = value;
  (void)tse->UpdatePollingInterval(GraphPollingPeriodsForSeconds(nFPollingInterval));
  if (value <= UpDownPollingInterval->Max() && value != UpDownPollingInterval->Position())
    UpDownPollingInterval->SetPosition(value);
}

void TGraphForm::EditPollingIntervalExit() {
  bool ok = false;
  int value = EditPollingInterval->text().toInt(&ok);
  if (!ok) value = -1;
  if (value <= 0) {
    value = 1;
    EditPollingInterval->setText("1");
  }
  nFPollingInterval = value;
  // Switching the box over and back runs CheckBoxPollClick twice and ends in the user's setting.
  // This restarts a running timer and sets the countdown to 2, so a new interval takes effect soon
  // instead of after the rest of the old one.
  CheckBoxPoll->setChecked(!CheckBoxPoll->isChecked());
  CheckBoxPollClick();
  if (value < UpDownPollingInterval->Min())
    EditPollingInterval->setText(QString::number(UpDownPollingInterval->Min()));
  else if (value > kGraphMaxPollingInterval)
    EditPollingInterval->setText(QString::number(kGraphMaxPollingInterval));
  CheckBoxPoll->setChecked(!CheckBoxPoll->isChecked());
  CheckBoxPollClick();
}

void TGraphForm::CheckBoxPollClick() {
  const bool on = CheckBoxPoll->isChecked();
  tse->SetMute(!on);
  if (on) {
    if (bGraphCreated) Timer1->start();
    SetPerformanceGraphState(PGS_WORKING);
  } else {
    Timer1->stop();
    for (TGraphLineDescriptor *gld : FLegendList) {
      gld->SetPollingState(PS_DISABLED);
      // The previous state is set as well, so the next sample does not take the switch-off for a
      // change and repaint the legend for it.
      gld->PrevPollingState = PS_DISABLED;
    }
    UpdateLegend();
    SetPerformanceGraphState(PGS_PAUSED);
  }
  // The first tick lowers this to 1 and returns, and the second samples. That leaves the thread
  // about a second or two to poll before its values are read.
  nFPollingDownCounter = 2;
}

// ---- sampling ----------------------------------------------------------------

void TGraphForm::Timer1Timer() {
  // With an interval of 10 the counter starts at 10, nine ticks return, and the tenth reaches 0
  // and takes the sample.
  if (--nFPollingDownCounter > 0) return;
  nFPollingDownCounter = nFPollingInterval;
  if (FLegendList.empty()) return;
  const double now = NowDateTime();
  const uint32_t tick = TickCount();
  // Zero in dwFLastRun means no earlier sample. The unsigned difference stays right when the tick
  // count wraps: from 4294967291 to 5 it is 10.
  const uint32_t elapsed = dwFLastRun != 0 ? tick - dwFLastRun : 0;
  // A true tick of 0 is stored as 1, so it is not mistaken for "no earlier sample".
  dwFLastRun = tick == 0 ? 1 : tick;
  double minimum = kTwoTo63, maximum = -kTwoTo63;
  // The chart receives the values by position. Sorting a copy by the order of adding gives each
  // series the same place however the legend is sorted, and leaves the legend's own order alone.
  std::vector<TGraphLineDescriptor *> ordered = FLegendList;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const TGraphLineDescriptor *a, const TGraphLineDescriptor *b) {
                     return a->nOrderAdded() < b->nOrderAdded();
                   });
  if (ordered.size() > static_cast<size_t>(kMaxSampled)) ordered.resize(kMaxSampled);
  std::vector<double> values(ordered.size(), 0.0);
  bool repaint = false;
  for (size_t i = 0; i < ordered.size(); ++i) {
    TGraphLineDescriptor *gld = ordered[i];
    double value = 0;
    int64_t actual = 0;
    uint32_t syntax = 0;
    (void)gld->CalculateValues(value, actual, syntax, static_cast<uint32_t>(nFPollingInterval) * 1000u);
    (void)gld->AddLog(now, value, actual, syntax != 2);
    // The log above gets the unscaled value and the chart the scaled one: 250 with a scale of 0.1
    // is logged as 250 and drawn at 25. A series still in its first run is drawn as 0.
    values[i] = gld->bFirstRun ? 0.0 : value * gld->doubleGraphPropertyScale;
    minimum = std::min(minimum, values[i]);
    maximum = std::max(maximum, values[i]);
    const TPollingState state = gld->PollingState();
    if (state != gld->PrevPollingState) {
      gld->PrevPollingState = state;
      repaint = true;
    }
    if (gld->bUpdateStatusLegend()) {
      gld->SetbUpdateStatusLegend(false);
      repaint = true;
    }
  }
  // Without a running graph the values are still calculated and logged, but neither the chart nor
  // the legend is touched.
  if (!bGraphCreated) return;
  // The first sample after the window is shown has no elapsed time and is not charted; drawing
  // starts with the second.
  if (!ordered.empty() && elapsed != 0) {
    const int charted = std::min(static_cast<int>(ordered.size()), kMaxCharted);
    (void)Chart2->AddData(values.data(), charted, 1.0);
    (void)GraphFifo.Insert(minimum, maximum);
    // The Y range is built from the minima and maxima that GraphFifo holds and not from this
    // sample alone, so the axis does not jump with each new value.
    double lo = 0, hi = 0;
    (void)GraphFifo.GetMinMax(lo, hi);
    const TGraphYRange range = GraphYRange(lo, hi, bFixYAxisZero(), bFixYAxisMinusTenPercent());
    Chart2->WriteScaleTypeY(hi > 10000 ? 6 : 0);
    Chart2->SetRangeY(range.lo, range.hi);
  }
  UpdateLegendEdits();
  // The number fields are refreshed with each sample, the legend rows only when a state or status
  // changed and the legend is switched on.
  if (repaint && LegendGraph->isChecked()) UpdateLegend();
}

bool TGraphForm::bFixYAxisZero() const {
  return FixYAxisLowerMargin->isChecked();
}
bool TGraphForm::bFixYAxisMinusTenPercent() const {
  return FixYAxisLowerMargin10Percent->isChecked();
}

void TGraphForm::SpeedButtonResetClick() {
  ResetChart();
  for (QLineEdit *e : {EditLast, EditAverage, EditMin, EditMax}) e->setText(" ");
  for (TGraphLineDescriptor *gld : FLegendList) (void)gld->InitializeValues();
  // The next sample comes a full interval after the reset.
  nFPollingDownCounter = nFPollingInterval;
}

// Restarts the values of the selected series only; the chart and its time axis stay as they are.
void TGraphForm::ResetGraphClick() {
  const int item = SelectedItem();
  if (item < 0) return;
  (void)FLegendList[static_cast<size_t>(item)]->InitializeValues();
  UpdateLegendEdits();
}

void TGraphForm::SpeedButtonCopyClick() {
  (void)Chart2->CopyToClipboard();
}

// ---- views ---------------------------------------------------------------------

void TGraphForm::ToggleToolbar() {
  PanelToolBar->setVisible(ToolbarGraph->isChecked());
}
void TGraphForm::ToggleLegend() {
  PanelLegend->setVisible(LegendGraph->isChecked());
  EnableDisableToolbarButtons();
}
void TGraphForm::ToggleStatusBar() {
  StatusBar1->setVisible(StatusBarGraph->isChecked());
}
void TGraphForm::ToggleFixYAxisZero() {
  // Clearing the other mark does not emit triggered, so the two handlers do not call each other.
  // Both may be off, and the range is then formed without a fixed lower margin.
  if (FixYAxisLowerMargin->isChecked()) FixYAxisLowerMargin10Percent->setChecked(false);
}
void TGraphForm::ToggleFixYAxisMinusTenPercent() {
  if (FixYAxisLowerMargin10Percent->isChecked()) FixYAxisLowerMargin->setChecked(false);
}

// ---- X labels, chart interactions, status bar --------------------------------

QString TGraphForm::XAxisLabel(double val, double fMinRange) {
  // Without series the axis shows time spans from zero instead of clock times: position 60 at an
  // interval of 10 seconds is 600 seconds, shown as 00:10:00 in the default format.
  if (FLegendList.empty()) {
    const double seconds = std::trunc(val) * nFPollingInterval;
    return TimeText(seconds / 86400.0);
  }
  const double now = NowDateTime();
  if (bFXAxisTimeReferenceMustBeInitialized) {
    for (QString &label : sFXAxisTickLabels) label.clear();
    dwFXAxisStartTimeReference = now;
    sFXAxisTickLabels[0] = TimeText(now);
    bFXAxisTimeReferenceMustBeInitialized = false;
  }
  // The slot at the chart's current position takes the present time, so each label keeps the
  // moment the drawing passed it. Slots not reached yet stay empty. At position 100 the text is
  // copied to slot 0, where the next pass begins.
  const int p = Chart2->GetLocatorXAxisTickPosition();
  if (p >= 0 && p <= 100) {
    sFXAxisTickLabels[static_cast<size_t>(p)] = TimeText(now);
    if (p == 100) sFXAxisTickLabels[0] = sFXAxisTickLabels[100];
  }
  // Slots count from the left edge of the range: with a lower end of 100, value 130 reads slot 30.
  const double index = std::trunc(val - fMinRange);
  if (index < 0 || index > 100) return "ERR";
  return sFXAxisTickLabels[static_cast<size_t>(index)];
}

int TGraphForm::FindNearestSeries(const QPoint &point, double *value) {
  // A line counts within 20 pixels above or below the point.
  int id = -1, offset = 20;
  double x = 0, y = 0;
  *value = 0;
  if (!Chart2->GetNearestDataDesc(point.x(), point.y(), id, offset, x, y) || id < 0) return -1;
  // The chart answers with a series' nPropertyId, while callers need the legend row. The two
  // differ once rows are sorted or deleted, hence the search. An id with no row counts as no hit.
  for (size_t i = 0; i < FLegendList.size(); ++i)
    if (FLegendList[i]->nPropertyId == id) {
      *value = y;
      return static_cast<int>(i);
    }
  return -1;
}

bool TGraphForm::ChartDoubleClick(const QPoint &point) {
  double value = 0;
  const int index = FindNearestSeries(point, &value);
  if (index < 0) return false;
  // Edit1Click takes no argument, so the series that was hit must be selected in the legend first.
  SelectItem(index);
  Edit1Click();
  return true;
}

void TGraphForm::ChartMouseMove(const QPoint &point) {
  nFStatusPanelgraphLineIndex = FindNearestSeries(point, &doubleFStatusPanelgraphPointValue);
  // Mouse moves arrive in quick succession; the status bar is repainted only when the line or its
  // value has changed.
  if (nFStatusPanelgraphLineIndex == nFLastStatusPanelgraphLineIndex &&
      doubleFStatusPanelgraphPointValue == doubleFLastStatusPanelgraphPointValue)
    return;
  nFLastStatusPanelgraphLineIndex = nFStatusPanelgraphLineIndex;
  doubleFLastStatusPanelgraphPointValue = doubleFStatusPanelgraphPointValue;
  StatusBar1->update();
}

void TGraphForm::DrawLinePanel(QPainter &painter, const QRect &rect) {
  // The index dates from the last mouse move, and series may have been deleted since, so it is
  // checked against the list at each paint.
  if (nFStatusPanelgraphLineIndex < 0 || nFStatusPanelgraphLineIndex >= static_cast<int>(FLegendList.size()))
    return;
  const TGraphLineDescriptor &gld = *FLegendList[static_cast<size_t>(nFStatusPanelgraphLineIndex)];
  // The line sample takes the first 70 scaled pixels of the panel, less a small margin, and the
  // value's text starts at 75, so they do not overlap.
  DrawGraphLineSample(painter, QRect(rect.left() + 2, rect.top() + 2, ScaleForDpi(70) - 4, rect.height() - 4),
                      gld.nColor, gld.nShape, gld.nWidth);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(
      QRect(rect.left() + ScaleForDpi(75), rect.top(), rect.width() - ScaleForDpi(75), rect.height()),
      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
      QString::number(RoundHalfEven(doubleFStatusPanelgraphPointValue)));
}
