// The Set dialog: writes one value into one object instance of an agent
// with a Set request, reads the current value with a Get, picks values from
// the node's named numbers or bits, picks the OID from the MIB tree, and
// reports the outcome in its status bar and, framed by marker lines, in the
// main window's query results. One long-lived window.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "conduit/conduit.h"
#include "mibnode/MibNodeTools.h"

class QComboBox;
class QRadioButton;
class QToolButton;
class TAgent;
class TAgentProfile;
class TQtComboBoxHistory;
class TSecureBar;
class TSemaphore;
class TSnmpQuery;
namespace kx::qt {
class StatusPanels;
}

class TFormMibSet : public QWidget {
 public:
  explicit TFormMibSet(QWidget *parent = nullptr);
  ~TFormMibSet() override;

  // ---- what other windows call: SetIndex, SetAgentIp, SetMibNode, show ----
  void SetIndex(const std::string &outsideIndex) { FOutsideIndex = outsideIndex; }
  void SetAgentIp(const std::string &ipAddress);
  void SetMibNode(const std::string &mibNode);

  // ---- commands ----
  void ButtonSetClick();
  void SpeedButtonCancelSetClick();
  void SpeedButtonGetCurrentValueClick();
  void SpeedButtonPickUpValueClick();
  void SpeedButtonObjectClick();
  void SpeedButtonMibNodeInfoClick();
  void UpdateCaption();
  void UpdateEnableDisableButtons();

  [[nodiscard]] TSetSyntaxRadio GetRadioSyntax() const;
  void SetRadioSyntax(smiUINT32 code);
  void CheckRadio(TSetSyntaxRadio radio);

  // ---- parts the tests and the screens reach ----
  std::unique_ptr<TAgentProfile> ap;
  [[nodiscard]] TSetState State() const { return SetState; }
  [[nodiscard]] QComboBox *AgentBox() const { return ComboBoxRSnmpAgent; }
  [[nodiscard]] QComboBox *OidBox() const { return EditOid; }
  [[nodiscard]] QComboBox *ValueBox() const { return ComboBoxSetValue; }
  [[nodiscard]] QToolButton *PickUpValueButton() const { return SpeedButtonPickUpValue; }
  [[nodiscard]] QToolButton *SetButton() const { return SpeedButtonDoSet; }
  [[nodiscard]] QToolButton *AbortButton() const { return SpeedButtonCancelSet; }
  [[nodiscard]] QString StatusText() const;
  [[nodiscard]] TSnmpQuery *Pending() const { return PendingQuery; }
  [[nodiscard]] bool AutoRefreshSuppressed() const { return bDisableAutoRefreshOnNextShow; }
  // The automatic Get at show (the preference "Set auto refresh").
  void SetAutoRefresh(bool on) { bAutoRefresh = on; }
  [[nodiscard]] bool AutoRefresh() const { return bAutoRefresh; }

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  void BuildWindow();
  void SetMibSetState(TSetState state);
  void Status(const std::string &text);
  void CommonQuerySet();
  void CommonQueryGetRefresh();
  void QueryProcessResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status, int32_t index);
  void QueryGetRefreshProcessResponse(TSnmpQuery *q, HSNMP_VBL vbl, int32_t status);
  void QueryReport(TSnmpQuery *q, HSNMP_VBL vbl);
  void AttachEvents(TSnmpQuery *q, bool set);
  void Finish(TSnmpQuery *q);
  void CancelPending();
  void ShowReceived(TSnmpQuery *q);
  void ShowRequest(TSnmpQuery *q);
  void SaveSettings();
  void ReadRegIni();
  void WriteRegIni();
  void AgentPropertiesChanged(const void *sender);

  std::string FMibNode;
  std::string FDottedOid;
  smiUINT32 FSyntax = 0;
  bool FIsTableEntry = false;
  std::string FOutsideIndex;
  bool bDisableAutoRefreshOnNextShow = false;
  bool bAutoRefresh = true;
  TSetState SetState = SS_SET_IDLE;
  TSnmpQuery *PendingQuery = nullptr;

  std::unique_ptr<TAgent> Agent;
  std::unique_ptr<TSemaphore> VTSem;
  std::unique_ptr<TSecureBar> VTSecureBar;
  std::unique_ptr<TQtComboBoxHistory> valueHistory_, oidHistory_;
  QToolButton *SpeedButtonDoSet = nullptr;
  QToolButton *SpeedButtonCancelSet = nullptr;
  QToolButton *SpeedButtonMibNodeInfo = nullptr;
  QToolButton *SpeedButtonGotoMain = nullptr;
  QComboBox *ComboBoxRSnmpAgent = nullptr;
  QToolButton *SpeedButtonSnmpPreferences = nullptr;
  QToolButton *SpeedButtonSessions = nullptr;
  QComboBox *EditOid = nullptr;
  QToolButton *SpeedButtonObject = nullptr;
  QComboBox *ComboBoxSetValue = nullptr;
  QToolButton *SpeedButtonPickUpValue = nullptr;
  QToolButton *SpeedButtonGetCurrentValue = nullptr;
  std::array<QRadioButton *, ssrCount> radios_{};
  kx::qt::StatusPanels *StatusBar1 = nullptr;
};

// The program's Set dialog, from CreateFormMibSet (at start-up) to
// DestroyFormMibSet; null outside that time. It is built the first time it
// is asked for (a run that never sets a value never builds it), and `made`,
// when given, prepares it then.
TFormMibSet *FormMibSet();
// The Set dialog when it has been built; null before.
TFormMibSet *BuiltFormMibSet();
void CreateFormMibSet(std::function<void(TFormMibSet &)> made = nullptr);
void DestroyFormMibSet();
