// The main window's "Ping" page: the host box with its history, the three
// buttons, the output box and the settings; the runs are TPingRunner's.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "main/PingCore.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class IHistoryComboBox;
class TQtComboBoxHistory;

class TPingPage : public QWidget {
 public:
  // What the page needs from the main window.
  struct Window {
    std::function<void(const std::string &)> status;   // first status panel, repainted at once
    std::function<IHistoryComboBox *()> agentHistory;  // the agent address box's history
    std::function<std::string()> source6;              // IPv6 binding preference
    std::function<QMenu *()> popup;                    // the output's pop-up menu
  };
  // The echo layers are opened by the caller (null: not allowed).
  TPingPage(Window window, std::unique_ptr<IIcmpEcho> icmp, std::unique_ptr<IIcmpEcho> icmp6,
            QWidget *parent = nullptr);
  ~TPingPage() override;

  void PingWriteLn(const std::string &text);
  void PingWrite(const std::string &text);
  void ButtonStartPingClick();
  void ButtonTraceRouteClick();
  void ButtonStopPingClick();
  void EditPingHostEnter();
  void EditPingHostExit();
  void EditPingResultsCopyExecute();
  void EditPingResultsSelectAllExecute();
  void EditPingResultsSelectAllAndCopyExecute();
  void EditPingResultsClearExecute();
  [[nodiscard]] std::string ResultsText() const;
  [[nodiscard]] bool Running() const { return runner_->Running(); }
  // The pause step of the runs (tests shorten it).
  void SetSleepForTesting(std::function<void(int)> sleep) { sleep_ = std::move(sleep); }

  QGroupBox *ICMPIPAddressBox = nullptr;
  QComboBox *EditPingHost = nullptr;
  QPushButton *ButtonStartPing = nullptr;
  QPushButton *ButtonStopPing = nullptr;
  QPushButton *ButtonTraceRoute = nullptr;
  QGroupBox *PingResultsBox = nullptr;
  QPlainTextEdit *MemoPingResults = nullptr;
  bool linesWritten_ = false;  // the memo's first line was written
  QGroupBox *PingSettingsBox = nullptr;
  QLineEdit *EditPingBytes = nullptr;
  QLineEdit *EditPingRequests = nullptr;
  QLineEdit *EditPingTimeout = nullptr;
  QCheckBox *CheckBoxPingDontFragment = nullptr;
  QCheckBox *CheckBoxPingResolveAddress = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void BuildControls();
  void TrimOutput();
  [[nodiscard]] TPingSettings Settings() const;

  Window window_;
  std::unique_ptr<TPingRunner> runner_;
  std::unique_ptr<TQtComboBoxHistory> hostHistory_;
  std::function<void(int)> sleep_;
};
