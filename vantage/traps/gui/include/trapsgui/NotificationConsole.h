// TNotificationConsole: Vantage's notification console window. A toolbar
// (clear, acknowledge, pause, monitor, properties, load, save, report, go
// to the main window), a strip of closable tabs ("Current" and one per
// loaded file, shown while files are open), the virtual list of the
// selected tab's notifications with its live search, the details tree of
// the selected notification and a status bar of statistics. The rules live
// in TNotificationConsoleCore; this class binds the widgets to it.
#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kxqt/OwnerDataList.h"
#include "traps/NotificationConsoleCore.h"
#include "traps/NotifyDetails.h"

class QAction;
class QCheckBox;
class QMenu;
class QPoint;
class QLabel;
class QSplitter;
class QTabBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TButtonedEdit;
class TFormGeneralReport;
class TKxListView;
class TLiveSearch;

// The eleven list columns in their absolute order.
inline constexpr int kNotifyColumnCount = 11;
[[nodiscard]] const char *NotifyColumnCaption(int absoluteColumn);

// A row's text colour (invalid: the list's own) and picture (-1: none; an
// index into the MIB tree pictures).
[[nodiscard]] QColor RowTextColor(const TSnmpMessage &message, const TDinvaleSettings &settings);
[[nodiscard]] int RowPicture(const TSnmpMessage &message);

struct TNotifyColumns {
  std::array<bool, kNotifyColumnCount> shown{true,  false, true, true, true, true,
                                             false, false, true, true, true};
  std::array<int, kNotifyColumnCount> widths{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50};
  // The absolute column of a visible one; 11 when beyond the shown ones.
  [[nodiscard]] int AbsoluteColumn(int visibleColumn) const;
  [[nodiscard]] int VisibleCount() const;
};

// A question with command links; the answer is the link's id (100, 101 ...)
// or 2 for Cancel. Tests answer it themselves.
struct TNotifyQuestion {
  std::string title, instruction, content;
  std::vector<std::string> links;  // "caption\nnote"
};

class TNotificationConsole : public QWidget {
 public:
  // startReception false: the window without an engine session (files,
  // tests of the widgets).
  TNotificationConsole(TDinvaleSettings settings, TNotificationConsoleHost host, bool startReception,
                       QWidget *parent = nullptr);
  ~TNotificationConsole() override;

  [[nodiscard]] TNotificationConsoleCore &Core() { return *core_; }
  [[nodiscard]] TNotifyColumns &Columns() { return columns_; }

  // ---- widgets (tests and screens) ----
  [[nodiscard]] QTabBar *Tabs() const { return tabs_; }
  [[nodiscard]] TKxListView *List() const { return list_; }
  [[nodiscard]] QTreeWidget *Details() const { return details_; }
  [[nodiscard]] QCheckBox *Pause() const { return pause_; }
  [[nodiscard]] TButtonedEdit *SearchEdit() const { return searchEdit_; }
  [[nodiscard]] QLabel *SearchStatus() const { return searchStatus_; }
  [[nodiscard]] TLiveSearch *LiveSearch() const { return liveSearch_; }
  [[nodiscard]] QLabel *StatusPanel(int n) const { return statusPanels_[static_cast<size_t>(n)]; }
  // The k-th picture and count of panel 2 or 3.
  [[nodiscard]] QLabel *StatusCountIcon(int panel, int k) const {
    return countIcons_[static_cast<size_t>(panel - 2)][static_cast<size_t>(k)];
  }
  [[nodiscard]] QLabel *StatusCount(int panel, int k) const {
    return countTexts_[static_cast<size_t>(panel - 2)][static_cast<size_t>(k)];
  }
  [[nodiscard]] QToolButton *Button(const QString &hint) const;

  // ---- the selected tab ----
  [[nodiscard]] int SelectedTab() const;
  [[nodiscard]] TSnmpMessageList *SelectedList();
  // The message behind a list row and its index in the tab's list.
  [[nodiscard]] TSnmpMessage *RowMessage(int row, int *listIndex = nullptr);
  [[nodiscard]] QString CellText(int row, int visibleColumn);

  // ---- commands ----
  void ClearNotifications();
  void AcknowledgeAllNotifications();
  void DeleteSelected();
  [[nodiscard]] std::string CopyRows(bool selectedOnly);
  [[nodiscard]] std::string CopyDetails(bool displayedOnly) const;
  void SetPaused(bool paused);
  // The preferences' "Disable notifications" changed: reception and the
  // pause box follow it (a low-memory pause stays as it is).
  void ApplyDisableNotifications(bool disabled);
  void ColumnClick(int visibleColumn);
  // Loads a file into a tab of its own; false after "Error loading file ...".
  bool LoadFile(const std::string &fileName);
  // Saves to a name the save dialog gave (filterIndex: the chosen filter).
  void SaveToFile(std::string fileName, int filterIndex);
  void CloseTab(int index);
  void SelectTab(int index);
  // The properties dialog's result applied.
  void ApplyProperties(bool detailsPanel, const std::array<bool, kNotifyColumnCount> &shown);
  void ShowProperties();
  void ShowReport();
  // The status report of the selected tab, filled and not yet shown.
  [[nodiscard]] std::unique_ptr<TFormGeneralReport> CreateStatusReport();
  // The 500 ms refresh and the 1 s beeper, also called by tests.
  void UpdateTimerTick();
  void RebuildDetails();
  void RecreateHeader(bool updateWidths);
  void UpdateStatusBar();

  // ---- seams ----
  std::function<int(const TNotifyQuestion &)> ask;
  std::function<void(const std::string &)> showError;
  std::function<void(const std::string &)> showInformation;
  // The file dialog of further names of a multiple save; empty: cancelled.
  std::function<std::string()> askFileName;
  std::function<void()> gotoMainWindow;
  std::function<void()> openMonitorWindow;
  // The pause box was clicked: the preferences keep its state as "Disable
  // notifications".
  std::function<void(bool paused)> pausedChanged;
  // The node-properties window: for an OID (dotted) when it is not empty,
  // else for a name ("MODULE.SmiTrapType.name" or "SmiTrapType.name").
  std::function<void(const std::string &oid, const std::string &name)> showNodeProperties;

  // ---- pop-up menus (tests open them through these) ----
  [[nodiscard]] QMenu *ListMenu() const { return listMenu_; }
  [[nodiscard]] QMenu *DetailsMenu() const { return detailsMenu_; }
  [[nodiscard]] QMenu *TabMenu() const { return tabMenu_; }
  [[nodiscard]] QAction *MenuAction(const QMenu *menu, const QString &caption) const;
  // Sets the menus' states as opening them at that point does.
  void PrepareListMenu();
  void PrepareDetailsMenu(const QPoint &at);
  void PrepareTabMenu(int tabIndex);
  // The details commands.
  void ExpandNode(bool expand);
  void ExpandAll(bool expand);
  void NodeProperties(bool valueOid);

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  // The notification of each row, for keeping the chosen ones over resets.
  [[nodiscard]] kx::qt::ChosenKeys<const TSnmpMessage *>::KeyOfRow MessageKeys();
  void BuildWidgets();
  void BuildMenus();
  void ReadRegIni();
  void WriteRegIni();
  void KeepPanelState();
  void BindList();
  void InitializeLiveSearch();
  void OnTabChanged(int index);
  void RefreshTabCaptions();
  void UpdateVisualData();
  void UpdateNotifications(bool restartSearch, bool restartSort);
  void SortSelected(int visibleColumn);
  void FillDetails(const std::vector<TNotifyDetailsNode> &nodes);
  void SaveMvbx(const std::string &fileName);
  [[nodiscard]] std::vector<TSnmpMessage *> RowMessages(bool selectedOnly);
  [[nodiscard]] bool SearchActive() const;
  int Ask(const TNotifyQuestion &question);
  void ShowErrorText(const std::string &text);
  void ShowInformationText(const std::string &text);
  // An information task message: the seam gets instruction, a line end and
  // content.
  void ShowInformationTask(const char *title, const std::string &instruction, const std::string &content);

  std::unique_ptr<TNotificationConsoleCore> core_;
  TNotifyColumns columns_;
  bool bFDisplayDetailsPanel = true;
  std::string sFileName;
  QTabBar *tabs_ = nullptr;
  TKxListView *list_ = nullptr;
  QTreeWidget *details_ = nullptr;
  QSplitter *splitter_ = nullptr;
  QCheckBox *pause_ = nullptr;
  TButtonedEdit *searchEdit_ = nullptr;
  QLabel *searchStatus_ = nullptr;
  TLiveSearch *liveSearch_ = nullptr;
  std::array<QLabel *, 6> statusPanels_{};
  std::array<QLabel *, 2> statusIcons_{};
  // The pictures and counts of panels 2 (by version) and 3 (by kind).
  std::array<std::array<QLabel *, 3>, 2> countIcons_{}, countTexts_{};
  std::vector<QToolButton *> buttons_;
  QTimer *updateTimer_ = nullptr;
  QTimer *beeperTimer_ = nullptr;
  // The live list's selected row after its oldest notifications were
  // dropped: the same notification (-1 when it was among the dropped),
  // applied when the list view takes the new count.
  bool keepSelection_ = false;
  int keptRow_ = -1;
  // The selection was moved with its notification by a sort (set for the next UpdateVisualData).
  bool followSorted_ = false;
  // Notifications were dropped at the limit during this tick's pump.
  bool droppedThisTick_ = false;
  // A drop at the limit took hits of the live search: the rows moved.
  bool hitsMoved_ = false;
  // The notifications last selected in the list, for identity only (never
  // read through): resetting the live search resets the list, which drops
  // the view's selection without a signal. Forgotten whenever notifications
  // are freed, so that none of them can stand for a freed one.
  std::unique_ptr<kx::qt::KeptSelection<const TSnmpMessage *>> chosen_;
  QTimer *flashTimer_ = nullptr;
  QTimer *verificationTimer_ = nullptr;
  QTimer *pumpTimer_ = nullptr;
  bool changingTabs_ = false;
  int splitterPosition_ = 100;  // the list panel's width
  QMenu *listMenu_ = nullptr;
  QMenu *detailsMenu_ = nullptr;
  QMenu *tabMenu_ = nullptr;
  QTreeWidgetItem *treeNodeRClick_ = nullptr;
  int tabMenuIndex_ = -1;
};

// The console's properties dialog: the details panel and the eleven columns.
class TFormNotifyPropertiesDlg;
// The port and transport picker of the preferences' port pages.
class TPickUpPortTransportDialog;
