// TGraphForm ("Performance Graph"): the performance graph window. Its
// polling thread polls one object instance of one agent per series; a
// one-second timer takes each series' latest value once per polling
// interval into the strip chart, rescales the Y axis and refreshes the
// legend under the chart (one row per series with its line, light, agent,
// transport, protocol, syntax and status). Series come from MIB nodes
// (the main window's graph command), from the series dialog, and from graph
// files; they are edited, sorted, reset and deleted from the toolbar, the
// legend's menu and the chart.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/GraphFifo.h"
#include "graph/GraphFiles.h"
#include "graph/GraphLineDescriptor.h"
#include "kxqt/Colors.h"
#include "kxqt/ImageList.h"
#include "kxqt/TaskDialog.h"

class QAction;
class QCheckBox;
class QDialog;
class QLineEdit;
class QMenu;
class QPainter;
class QRect;
class QSplitter;
class QTimer;
class QToolButton;
class TAgentProfile;
class TFormGeneralReport;
class TFormGraphProperties;
class TKxDynChart3;
class TSemaphore;
class TThreadSnmpEngine;
class TUpDown;
namespace kx::qt {
class OwnerDataListModel;
class OwnerDataListView;
class StatusPanels;
}  // namespace kx::qt

enum TPerformanceGraphState { PGS_IDLE, PGS_WORKING, PGS_PAUSED, PGS_ERROR };

// What the window asks of the main window; empty members do nothing.
struct TGraphFormServices {
  // The table-instance window for a table column: false unless closed with
  // OK; the chosen instances otherwise (none: instance "0").
  std::function<bool(QWidget *owner, const std::string &rootOid, const TAgentProfile &profile,
                     std::vector<std::string> *instances)>
      selectTableInstances;
  // "Go to Korinex Vantage".
  std::function<void()> gotoMainWindow;
};

// The state's status text ("Ready.", "Polling.", "Paused.", "Error.").
[[nodiscard]] const char *GraphStateText(TPerformanceGraphState state);
// The caption: "Performance Graph", " - " + the file name or else the first
// series' title, and " *" when modified.
[[nodiscard]] std::string GraphCaption(const std::string &fileName, const std::string &firstTitle,
                                       bool modified);
// The legend's "Transport" text of a profile ("IPv4/UDP", "IPv6/TCP/TLS", ...).
[[nodiscard]] std::string GraphTransportText(const TAgentProfile &profile);
// A message of the window: its instruction, icon and common buttons, titled
// "Performance Graph".
[[nodiscard]] kx::qt::TaskDialogSpec GraphMessageSpec(const QString &instruction, kx::qt::TaskIcon icon,
                                                      unsigned buttons, const QString &content = {});
// A series' line sample in box: the line in its colour and shape for width
// 1, else a bar of its (scaled) width, centred vertically.
void DrawGraphLineSample(QPainter &painter, const QRect &box, COLORREF color, int shape, int width);
// The graph log report of a series: caption, columns and one row per sample.
void FillGraphLogReport(TFormGeneralReport &report, const TGraphLineDescriptor &series);
// True for a syntax text that cannot be plotted ("octets", "oid", ...).
[[nodiscard]] bool IsGraphInvalidSyntax(const std::string &syntaxText);

class TGraphForm : public QWidget {
 public:
  static constexpr int kColumnCount = 10;
  static constexpr int kMaxSampled = 1001;
  static constexpr int kMaxCharted = 1000;

  explicit TGraphForm(QWidget *parent = nullptr, TGraphFormServices services = {});
  ~TGraphForm() override;
  TGraphForm(const TGraphForm &) = delete;
  TGraphForm &operator=(const TGraphForm &) = delete;

  // Replaceable for tests: task dialogs (result: the button id), modal
  // dialogs (the series dialog, the table log), the tick count in ms.
  std::function<int(const kx::qt::TaskDialogSpec &spec)> RunTaskDialog;
  std::function<int(QDialog &dialog)> ExecDialog;
  std::function<uint32_t()> TickCount;

  // The agent profile the main window gives; new series start from a copy.
  [[nodiscard]] TAgentProfile &AgentProfile() { return *ap; }

  // ---- window ----
  void ReadRegIni();
  void WriteRegIni();
  void FormShow();
  void SetPerformanceGraphState(TPerformanceGraphState state);
  [[nodiscard]] TPerformanceGraphState PerformanceGraphState() const { return FPerformanceGraphState; }
  void SetCaption(const std::string &sCaption = {});
  void MarkModified(bool modified);
  [[nodiscard]] bool bModified() const { return bFModified; }
  [[nodiscard]] const std::string &sFileName() const { return sFFileName; }
  // Leaving the interval edit: the text applied within 1..7200.
  void EditPollingIntervalExit();
  void CheckBoxPollClick();
  [[nodiscard]] int nPollingInterval() const { return nFPollingInterval; }
  [[nodiscard]] int nPollingDownCounter() const { return nFPollingDownCounter; }
  // The sampling tick (also run by the one-second timer).
  void Timer1Timer();
  void SpeedButtonResetClick();
  void ResetGraphClick();
  void SpeedButtonCopyClick();
  void ToggleToolbar();
  void ToggleLegend();
  void ToggleStatusBar();
  void ToggleFixYAxisZero();
  void ToggleFixYAxisMinusTenPercent();
  [[nodiscard]] bool bFixYAxisZero() const;
  [[nodiscard]] bool bFixYAxisMinusTenPercent() const;
  // The X axis label of a chart value.
  [[nodiscard]] QString XAxisLabel(double val, double fMinRange);
  // Double click on the chart at a point of the chart: edits the series
  // whose line passes within 20 pixels.
  bool ChartDoubleClick(const QPoint &point);

  // ---- legend and series ----
  // Drops a MIB node (by its OID text; nodeText is the tree node's text the
  // refusal names, the OID when empty) as the main window's graph command
  // does: one series per instance. Drags of the main window's MIB tree onto
  // the legend or the chart end here.
  void ListViewLegendDragDrop(const std::string &nodeOid, const QString &nodeText = {});
  // Adds a series for an instance OID already chosen (object node and
  // instance found in the MIB); the calculation is asked as for a drop.
  void AddSeriesForInstanceOids(const std::vector<std::string> &oids);
  bool NewEditPreferences(bool bNewOperation, int item);
  void New1Click();
  void Edit1Click();
  void Delete1Click();
  void DeleteAllSeries();
  bool ApplyChangesLoad(std::unique_ptr<TGraphLineDescriptor> gld);
  void UpdateLegendEdits();
  void UpdateLegend();
  void ListViewLegendColumnClick(int column);
  void SortColumnIndex(int column);
  void EnableDisableToolbarButtons();
  [[nodiscard]] int GetNextPropertyId();
  [[nodiscard]] COLORREF GetNextNewColor() const;
  [[nodiscard]] int SelectedItem() const;
  void SelectItem(int item);
  [[nodiscard]] const std::vector<TGraphLineDescriptor *> &LegendList() const { return FLegendList; }
  [[nodiscard]] QString LegendCellText(int row, int column) const;
  // Red status cells (agent down or a syntax that cannot be plotted).
  [[nodiscard]] bool LegendCellRed(int row, int column) const;
  // The light image of a row (0 red, 1 yellow, 2 green, 3 off).
  [[nodiscard]] int LegendLightImage(int row) const;
  [[nodiscard]] int nSortedColumn() const { return nFListViewLegendColumnSorted; }
  [[nodiscard]] bool bSortAscending() const { return bFListViewLegendSortDirection; }

  // ---- files, picture, report ----
  void SpeedButtonGraphSaveClick();
  bool GraphSave();
  void SpeedButtonGraphLoadClick();
  bool GraphLoad();
  void SpeedButtonSaveGraphClick();
  void SpeedButtonReportClick();

  // Controls.
  QWidget *PanelToolBar = nullptr;
  QToolButton *SpeedButtonGraphLoad = nullptr, *SpeedButtonGraphSave = nullptr, *SpeedButtonNew = nullptr,
              *SpeedButtonEdit = nullptr, *SpeedButtonDelete = nullptr, *SpeedButtonReport = nullptr,
              *SpeedButtonPrint = nullptr, *SpeedButtonCopy = nullptr, *SpeedButtonSaveGraph = nullptr,
              *SpeedButtonReset = nullptr, *SpeedButtonGotoMain = nullptr;
  QCheckBox *CheckBoxPoll = nullptr;
  QLineEdit *EditPollingInterval = nullptr;
  TUpDown *UpDownPollingInterval = nullptr;
  TKxDynChart3 *Chart2 = nullptr;
  QSplitter *Splitter1 = nullptr;
  QWidget *PanelLegend = nullptr;
  QWidget *PanelRealTimeNumbers = nullptr;
  QLineEdit *EditLast = nullptr, *EditAverage = nullptr, *EditMin = nullptr, *EditMax = nullptr;
  kx::qt::OwnerDataListView *ListViewLegend = nullptr;
  kx::qt::StatusPanels *StatusBar1 = nullptr;
  QTimer *Timer1 = nullptr;
  QMenu *GraphMenu = nullptr;
  QAction *NewGraph = nullptr, *EditGraph = nullptr, *DeleteGraph = nullptr, *ResetGraph = nullptr,
          *GraphLogPopupMenuEntry = nullptr, *ToolbarGraph = nullptr, *LegendGraph = nullptr,
          *StatusBarGraph = nullptr, *FixYAxisLowerMargin = nullptr, *FixYAxisLowerMargin10Percent = nullptr;
  [[nodiscard]] TThreadSnmpEngine &Thread() const { return *tse; }
  [[nodiscard]] const TGraphFifo &Fifo() const { return GraphFifo; }

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void BuildToolbar();
  void BuildLegend(QWidget *parent);
  void BuildMenu();
  void BuildStatusBar();
  void ApplyVisualStyle();
  void EditPollingIntervalChange();
  void DrawLinePanel(QPainter &painter, const QRect &rect);
  void ShowDropState();
  void ChartMouseMove(const QPoint &point);
  void ResetChart();
  // Adds a new series to chart, thread and legend; false (series freed)
  // when the chart refuses it.
  bool AddSeries(std::unique_ptr<TGraphLineDescriptor> gld);
  void GrowLegendForNewRow();
  [[nodiscard]] int FindNearestSeries(const QPoint &point, double *value);
  [[nodiscard]] bool AskNormalize(const std::string &name, const std::string &instance,
                                  TNormalizes *normalize);
  void AddDroppedSeries(const std::string &oid, const std::string &name,
                        const std::vector<std::string> &instances, TNormalizes normalize, int scaleIndex);
  [[nodiscard]] int ShowInformation(const QString &instruction, const QString &content);
  void ShowError(const QString &instruction);
  bool WriteGraphFile(const std::string &fileName);
  void ApplyGeneral(const TGraphFileGeneral &general);
  // The polling thread's session joins the main window's packet monitor
  // while the "Performance graph window" tracing switch is on, and leaves it
  // otherwise; tried again shortly while the thread is still opening it.
  void HookThreadSession();
  void UnhookThreadSession();

  TGraphFormServices services_;
  std::unique_ptr<TSemaphore> VTSem;
  TPerformanceGraphState FPerformanceGraphState = PGS_IDLE;
  kx::qt::ImageList ImageListLights, ImageListSecurity;
  kx::qt::ImageList imageListActions_, imageListActionsDisabled_, imageListButtons_,
      imageListButtonsDisabled_;
  kx::qt::OwnerDataListModel *legendModel_ = nullptr;
  int nFStatusPanelgraphLineIndex = -1;
  int nFLastStatusPanelgraphLineIndex = -2;
  double doubleFStatusPanelgraphPointValue = 0;
  double doubleFLastStatusPanelgraphPointValue = 0;
  std::vector<TGraphLineDescriptor *> FLegendList;
  std::vector<std::unique_ptr<TGraphLineDescriptor>> series_;
  int nFPollingDownCounter = 0;
  int nFPollingInterval = 10;
  int nFListViewLegendItemHeight = 30;
  double dwFXAxisStartTimeReference = 0;
  bool bFXAxisTimeReferenceMustBeInitialized = true;
  std::array<QString, 101> sFXAxisTickLabels;
  bool bFListViewLegendSortDirection = true;
  int nFListViewLegendColumnSorted = -1;
  std::unique_ptr<TThreadSnmpEngine> tse;
  // The packet-monitor hook the thread's session was added to, if any.
  class TMonitorHook *hookedMonitor_ = nullptr;
  HSNMP_SESSION hookedSession_ = 0;
  bool bGraphCreated = false;
  bool bFModified = false;
  std::string sFFileName;
  int nPropertyIdCounter = 0;
  TGraphFifo GraphFifo;
  uint32_t dwFLastRun = 0;
  std::unique_ptr<TAgentProfile> ap;
  std::unique_ptr<TAgentProfile> Agent;
};
