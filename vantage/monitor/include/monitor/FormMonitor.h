// TFormMonitor: the packet monitor window ("Generic SNMP Trace"). It shows
// the captured packets of one monitor hook as a virtual list with running
// counts, and the selected packet as a hex dump and as the decoder's
// annotated lines; it records, pauses and clears, filters the list with a
// live search, prints and edits its options. The hook belongs to the window
// that opened this one.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "kxqt/ImageList.h"
#include "monitor/MonitorHook.h"
#include "monitor/MonitorTexts.h"
#include "monitor/MonitorViewRules.h"
#include "monitor/PacketDump.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagecontrols/QLogView.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QSplitter;
class QStatusBar;
class QTimer;
class QToolButton;
class TButtonedEdit;
class TKxListView;
class TFormPrintPreview;
class TMonitorStatusPanel;

enum TMonitorFormKind { mkUnknown, mkMainForm, mkDinvale };

// The 24 options of the live search: the 22 columns, then match case and
// whole word.
struct TMonitorHookSearchFilter {
  std::array<bool, kMonitorColumnCount> columns{};
  bool bSearchOptionCaseSensitive = false;
  bool bSearchOptionWholeWordOnly = false;
};

// How long the last refresh took in its parts: testing the new packets
// against an active live search, growing the list's rows, the status bar.
struct TMonitorRefreshTimes {
  double filterMs = 0;
  double rowsMs = 0;
  double statusMs = 0;
  int newPackets = 0;
};

// The window's view options and columns (what the options dialog edits).
struct TMonitorViewOptions {
  bool bFDisplayHexDumpWindow = true;
  bool bFDisplayDecoderWindow = true;
  bool bFDisplaySnmpV3Parameters = true;
  bool bFResolveOidsInDecoderWindow = true;
  std::array<bool, kMonitorColumnCount> bFShow{};
  bool operator==(const TMonitorViewOptions &) const = default;
};

class TFormMonitor : public QWidget, public IMonitorRecordingListener {
 public:
  explicit TFormMonitor(QWidget *parent = nullptr);
  ~TFormMonitor() override;

  // ---- set by the opener ----
  TMonitorFormKind nFMonitorFormKind = mkUnknown;
  TMonitorHook *MonitorHook = nullptr;
  void SetCaption(const QString &sCaption);
  [[nodiscard]] QString MenuCaption() const { return menuCaption_; }

  // ---- recording and refresh ----
  void NotifyChangeRecording(TMonitorHook *sender, bool bRecording) override;
  [[nodiscard]] TMonitorHook *ListenerMonitorHook() const override { return MonitorHook; }
  void UpdateVisualData();
  // Follows the packets the hook dropped from its front since the last
  // call (its live capture is bounded): the rows, the search's hits and the
  // selection move to the packets' new numbers. Returns how many went.
  int CatchUpWithDroppedPackets();
  void TimerUpdateTimer();
  [[nodiscard]] const TMonitorRefreshTimes &LastRefreshTimes() const { return refreshTimes_; }
  void SpeedButtonRecordClick();
  void SpeedButtonPauseClick();
  void SpeedButtonClearClick();
  // Capture files: "Save" writes ".vtmx" (or the old binary ".vtm"),
  // "Load" reads ".vtmx" and refuses ".vtm".
  void SpeedButtonSaveToFileClick();
  void SpeedButtonLoadFromFileClick();
  bool SaveMonitorXml(const QString &sFileName);
  bool LoadMonitorXml(const QString &sFileName);
  [[nodiscard]] QString FileName() const { return sFileName; }
  [[nodiscard]] bool IsRecording() const { return bFRecording; }
  [[nodiscard]] QString StatusPanelText(int panel) const;

  // ---- the list ----
  void RecreateHeader(bool bUpdateHeaderWidths);
  void UpdateHeaderWidths();
  [[nodiscard]] int RowCount() const;
  // The shown texts of a row in the shown columns' order.
  [[nodiscard]] QStringList RowTexts(int row) const;
  [[nodiscard]] QStringList HeaderTexts() const;
  [[nodiscard]] QColor RowTextColor(int row) const;
  void SelectRow(int row);
  void SelectRows(const std::vector<int> &rows);
  [[nodiscard]] std::vector<int> SelectedRows() const;
  [[nodiscard]] int GetAbsoluteItemIndexFromItemIndependentAndSafe(int row) const;
  void EditCopyExecute();

  // ---- the views ----
  void DumpPacket(const TMonitorHookData *packet);
  void UpdateDecoder();
  void SpeedButtonDecodeOpenedClick(bool down);
  void ComboBoxDecodeModeChange(int index);
  void SpeedButtonFirstClick();
  void SpeedButtonPrevClick();
  void SpeedButtonNextClick();
  void SpeedButtonLastClick();
  void EnableDisableHexDumpWindow(bool bEnable);
  void EnableDisableDecoderWindow(bool bEnable);
  void EnableDisableWindows();
  void ListBoxDecodeClick(int line);
  void LogViewHexDumpDblClick();
  void MyWrite(const QString &s);
  void MyWriteLn(const QString &s);
  void MyWriteClear();
  void MyWriteClearDecode();
  [[nodiscard]] const std::vector<std::string> &HexDumpLineTexts() const { return hexTexts_; }
  [[nodiscard]] const std::vector<TDecodedLine> &DecodedLines() const { return decodedLines_; }
  [[nodiscard]] const TLineStyles &HexLineStyles(int line) const;
  // The colour of decoded line i of lines (false outside them).
  static bool ListBoxDecodeGetTextColor(const std::vector<std::string> &lines, int nItemIndex, QColor &color);
  [[nodiscard]] TPacketDumpOptions DumpOptions();
  [[nodiscard]] int DecodingMode() const { return nFDecodingMode; }
  [[nodiscard]] bool DecodingShowDecrypted() const { return bFDecodingShowDecrypted; }

  // ---- options ----
  [[nodiscard]] TMonitorViewOptions ViewOptions() const;
  void SpeedButtonPreferencesClick();
  void ReadRegIni();
  void WriteRegIni();
  [[nodiscard]] int ColumnWidth(int column) const { return nFShowWidth[static_cast<size_t>(column)]; }

  // ---- live search ----
  [[nodiscard]] TLiveSearch *LiveSearch() const { return MonitorLiveSearch; }
  bool AssignMonitorHookSearchFilterStructure(TMonitorHookSearchFilter &mhsf) const;
  bool Filter(int nIndex, const QString &sSearchPattern, const TMonitorHookSearchFilter &mhsf);
  // The same test with the pattern prepared once for many packets.
  bool Filter(int nIndex, const TLiveSearchMatcher &matcher, const TMonitorHookSearchFilter &mhsf);
  void UpdateMessages(bool bRestartSearch);
  void SelectAbsoluteItemIndexOrFirstOne(int nAbsoluteItemIndex);
  [[nodiscard]] const TLiveSearchCounters &LiveSearchCounters() const { return searchCounters_; }
  // Milliseconds of a monotonic clock (tests replace it).
  std::function<int64_t()> Clock;

  // ---- printing ----
  void SpeedButtonPrintPreviewClick();
  bool PrintPreviewListing(TFormPrintPreview &preview, const std::vector<int> &nPrintRangeList,
                           bool bFitToPage);
  bool PrintPreviewPacket(TFormPrintPreview &preview, const std::vector<int> &nPrintRangeList,
                          bool bFitToPage);

  // Runs a modal dialog (tests answer it instead); message boxes likewise.
  std::function<int(QDialog &dialog)> ExecDialog;
  std::function<int(const QString &text, UINT style)> ShowMessage;

  // Controls the tests reach.
  QToolButton *SpeedButtonLoadFromFile = nullptr;
  QToolButton *SpeedButtonSaveToFile = nullptr;
  QToolButton *SpeedButtonPrintPreview = nullptr;
  QToolButton *SpeedButtonRecord = nullptr;
  QToolButton *SpeedButtonPause = nullptr;
  QToolButton *SpeedButtonClear = nullptr;
  QToolButton *SpeedButtonPreferences = nullptr;
  QToolButton *SpeedButtonDecodeOpened = nullptr;
  QToolButton *SpeedButtonFirst = nullptr;
  QToolButton *SpeedButtonPrev = nullptr;
  QToolButton *SpeedButtonNext = nullptr;
  QToolButton *SpeedButtonLast = nullptr;
  QToolButton *SpeedButtonGotoMain = nullptr;
  QComboBox *ComboBoxDecodeMode = nullptr;
  TButtonedEdit *SearchEdit = nullptr;
  QLabel *PanelSearchStatus = nullptr;
  TKxListView *ListViewMonitor = nullptr;
  TLogView *LogViewHexDump = nullptr;
  QListWidget *ListBoxDecode = nullptr;
  QSplitter *Splitter = nullptr;
  QWidget *PanelUpper = nullptr;
  QStatusBar *StatusBar1 = nullptr;
  QTimer *TimerUpdate = nullptr;
  QMenu *PopupMenuList = nullptr;
  QMenu *PopupMenuHexDump = nullptr;
  QMenu *PopupMenuDecode = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  // Ctrl+Home and Ctrl+End in the packet list select the first and the
  // last packet (as Home and End do), so that the dumps follow.
  bool eventFilter(QObject *watched, QEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void BuildToolbar(QWidget *bar);
  void BuildViews();
  void BuildStatusBar();
  void InitializeMonitorLiveSearch();
  void ApplyVisualStyle();
  void ListViewMonitorSelectItem();
  void Navigate(TNavigate move);
  void FillDecodedView(const std::vector<TDecodedLine> &lines);
  void RefreshStatusBar();
  const TMonitorColumnTexts *TextsOfRow(int row) const;
  // The text of a row in its shown column (0: the first shown).
  QString CellText(int row, int shownColumn) const;
  void OnLiveSearch(const QString &pattern, TSearchList &list);
  void OnLiveSearchActivateSearch();
  void OnLiveSearchResetSearch();
  void OnLiveSearchFinishedSearch();
  void ApplyViewOptions(const TMonitorViewOptions &options);
  QString RowNumberText(int row, int packet) const;
  // Sets the list's row count without taking the selection change as the user's.
  void SetRows(int rows);
  // The columns grow to show the texts of the rows from first to end (the
  // last few of them); a column the user sized keeps its width.
  void WidenColumnsToRows(int first, int end);

  QString menuCaption_;
  int nFDecodingMode = 1;
  bool bFDecodingShowDecrypted = false;
  bool bFRecording = false;
  QString sFLoadPath;
  QString sFileName;
  bool SaveMonitorBinary(const QString &name);
  int nFMonitorCounterSnmpAll = 0;
  std::array<int, 12> nFMonitorCounters{};
  TLiveSearch *MonitorLiveSearch = nullptr;
  TLiveSearchCounters searchCounters_;
  int nFLastSelectedAbsoluteItemIndex = -1;
  int nFLastUpdateVisualDataCount = 0;
  // The packets an active search's hits cover: the search covers those
  // there were when it ran, each refresh the ones that arrived since.
  int nFSearchedCount = 0;
  // The hook's dropped count as the window's numbers last followed it.
  const TMonitorHook *droppedHook_ = nullptr;
  uint64_t nFDroppedSeen = 0;
  // The hook's clear count as the window's numbers last followed it.
  uint64_t nFClearsSeen = 0;
  TMonitorRefreshTimes refreshTimes_;
  std::string filterText_;
  bool bFDisplayHexDumpWindow = true;
  bool bFDisplayDecoderWindow = true;
  bool bFDisplaySnmpV3Parameters = true;
  bool bFResolveOidsInDecoderWindow = true;
  std::array<bool, kMonitorColumnCount> bFShow{};
  std::array<int, kMonitorColumnCount> nFShowWidth{};
  int nFStartListViewMonitorHeight = 5000;
  int nFStartLogViewHexDumpHeight = 5000;
  int nFStartListBoxDecodeHeight = 5000;
  int nFirstVisibleLineHexDump = -1;
  int nFirstVisibleLineDecode = -1;
  bool bFirstVisibleLineClear = true;
  QString sStartCaption;
  QString statusPanel0_;
  std::vector<int> shownColumns_;
  // The columns (by their number) whose width the user chose in this run.
  std::array<bool, kMonitorColumnCount> userSized_{};
  bool sizingColumns_ = false;  // the window sizes the columns itself
  // The hex dump's lines and their colouring; the pending line.
  std::vector<std::string> hexTexts_;
  std::vector<TLineStyles> hexStyles_;
  QString sLogViewHexDumpLineText;
  std::vector<TDecodedLine> decodedLines_;
  std::vector<std::string> decodedTexts_;
  // The column texts of the row last asked for.
  mutable int cachedPacket_ = -1;
  mutable TMonitorColumnTexts cachedTexts_;
  kx::qt::ImageList imageListActions_, imageListActionsDisabled_, imageListButtons_,
      imageListButtonsDisabled_, imageListProtocol_, imageListDecoderLock_;
  std::array<TMonitorStatusPanel *, 4> statusPanels_{};
  bool shownOnce_ = false;
  bool settingRows_ = false;
};
