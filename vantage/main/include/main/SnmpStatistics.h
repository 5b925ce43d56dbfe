// TSnmpStatisticsDlg: the "Statistics..." window: the seventeen traffic
// counters of the program's SNMP engine in a list (value, delta, average
// per second, peaks) and four scrolling activity graphs, refreshed by a
// timer while the window is shown. The counters are TSnmpStatisticsData's.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QMenu;
class QSpinBox;
class QStatusBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class TKxHeartMachine;
class TPreferencesDlg;
class TSnmpStatisticsData;

class TSnmpStatisticsDlg : public QWidget {
 public:
  // The data object and the settings store outlive the window; toMain
  // brings the main window to the front.
  TSnmpStatisticsDlg(TSnmpStatisticsData &data, TPreferencesDlg &preferences, std::function<void()> toMain,
                     QWidget *owner);
  ~TSnmpStatisticsDlg() override;

  void TimerSnmpStatisticsTimer();
  void SpeedButtonRefreshClick();
  void SpeedButtonResetClick();
  void SpeedButtonResetGraphsClick();
  void SpeedButtonGotoMainClick();
  // False (and nothing changes) for an interval below 1.
  bool UpDownPollingIntervalChangingEx(int seconds);
  void PopupMenuSimulatorCopyClick();
  [[nodiscard]] int RefreshInterval() const { return nFRefreshInterval; }
  [[nodiscard]] QTreeWidget *List() const { return ListViewSnmpStatistics; }
  [[nodiscard]] QTimer *Timer() const { return TimerSnmpStatistics; }
  [[nodiscard]] QCheckBox *RefreshBox() const { return CheckBoxRefresh; }
  [[nodiscard]] std::string StatusText() const;
  [[nodiscard]] TKxHeartMachine *Graph(int index) const { return graphs_[static_cast<size_t>(index)]; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void BuildControls();
  void FormShow();
  void FormHide();
  void Restart(bool resetBase);
  // Starts the refresh timer while "Refresh every" is checked.
  void StartRefreshTimer();
  void RebuildColumns();
  void UpdateList();

  TSnmpStatisticsData &data_;
  TPreferencesDlg &preferences_;
  std::function<void()> toMain_;
  int nFRefreshInterval = 10;
  std::array<int, 8> SnmpStatisticsListViewColumnsWidth{};
  QTreeWidget *ListViewSnmpStatistics = nullptr;
  QTimer *TimerSnmpStatistics = nullptr;
  QSpinBox *UpDownPollingInterval = nullptr;
  QCheckBox *CheckBoxRefresh = nullptr;
  QStatusBar *StatusBar1 = nullptr;
  QMenu *PopupMenuStatistics = nullptr;
  std::array<TKxHeartMachine *, 4> graphs_{};
};
