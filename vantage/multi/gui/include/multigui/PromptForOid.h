// The Prompt For OID window: one OID and a Get, Get Next or Get Bulk of it;
// the answer goes to the main window's query results. With "Reuse result
// OID" the last returned OID replaces the typed one, so that repeated Get
// Next presses walk the MIB one step at a time.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "query/SnmpQuery.h"
#include "querygui/Agent.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class TQtComboBoxHistory;
class TToolStatusBar;

enum TPromptForOidState { PFO_IDLE, PFO_WORKING, PFO_READY, PFO_ERROR };

class TFormPromptForOid : public QWidget {
 public:
  // The main window copies its profile into ap (with its agent box's
  // address), calls SetMibNode and shows the window.
  explicit TFormPromptForOid(QWidget *parent = nullptr);
  ~TFormPromptForOid() override;

  void SetMibNode(const std::string &MibNode);
  TAgentProfile ap;
  void CommonQueryGet(int pduType);
  void Abort();
  void SetPromptForOidState(TPromptForOidState state);
  [[nodiscard]] TPromptForOidState State() const { return PromptForOidState; }
  void UpdateCaption();
  [[nodiscard]] QString StatusText() const;
  // Place, the four options and the OID history: read at the first show,
  // written when the window goes.
  void ReadRegIni();
  void WriteRegIni() const;

  bool bFReuseResponse = false;
  bool bFCloseOnResponse = false;
  bool bFLogOnlyResponse = true;
  bool bFLogResponseMarker = true;

  TAgent Agent;
  QComboBox *ComboBoxOid;
  QComboBox *ComboBoxRSnmpAgent;
  QPushButton *BitBtnGet, *BitBtnGetNext, *BitBtnGetBulk, *BitBtnAbort, *CancelBtn;
  QCheckBox *CheckBoxReuse, *CheckBoxCloseOnResponse, *CheckBoxLogOnlyResponse, *CheckBoxLogResponseMarker;
  TToolStatusBar *StatusBar1;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void Response(HSNMP_VBL vbl, int32_t status, int32_t index);
  void Report(HSNMP_VBL vbl, int32_t status, int32_t index);
  void Synchronize(HSNMP_VBL vbl, int32_t status, int32_t index);
  void BeforeSend(HSNMP_VBL vbl);
  void Finish();

  TPromptForOidState PromptForOidState = PFO_IDLE;
  std::string sFDottedOid;
  TSnmpQuery m_sq;
  TSnmpQuery *PendingQuery = nullptr;
  std::unique_ptr<TQtComboBoxHistory> history_;
  bool shown_ = false;
};
