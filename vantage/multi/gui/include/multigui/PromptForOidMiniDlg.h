// The OID and value dialog: one variable binding (OID, syntax, value) typed
// or fetched from the agent with "Get Current Value"; OK checks and converts
// the input into an engine OID and value that the dialog owns.
#pragma once

#include <QDialog>
#include <memory>
#include <set>
#include <string>

#include "conduit/conduit.h"
#include "multi/DialogRules.h"
#include "querygui/Agent.h"

class QComboBox;
class QRadioButton;
class QToolButton;
class TSnmpQuery;
class TToolStatusBar;
class TMonitorHook;
class TQtComboBoxHistory;

enum TFomState { FOM_IDLE, FOM_WORKING, FOM_READY, FOM_ERROR };

class TPromptForOidMiniDialog : public QDialog {
 public:
  explicit TPromptForOidMiniDialog(QWidget *parent = nullptr);
  ~TPromptForOidMiniDialog() override;

  // Copies the caller's profile; call before showing.
  void SetAgentProfile(const TAgentProfile &profile);
  void SetOidValue(const smiOID *oid, const smiVALUE *value);
  // Valid after OK until the dialog is destroyed; the caller copies them.
  void GetOidValue(smiOID **oid, smiVALUE **value);
  TMonitorHook *hMonitorHook = nullptr;

  void SetRadioSyntax(smiUINT32 syntax);
  [[nodiscard]] smiUINT32 GetRadioSyntax() const;
  void UpdateCaption();
  // "Select From Value List" is offered for an object with named numbers,
  // and the caption then names the value's number.
  void UpdateEnableDisableButtons();
  // The picker of the object's named numbers or bits; its value into the box.
  void SpeedButtonPickUpValueClick();
  bool PrepareForOk();
  void CommonQueryGetRefresh();
  void SetFomState(TFomState state);
  [[nodiscard]] TFomState FomState() const { return FomState_; }
  [[nodiscard]] QString StatusText() const;
  // Outstanding current-value queries (cancelled when the dialog goes).
  [[nodiscard]] size_t OutstandingQueries() const { return queries_.size(); }

  TAgent Agent;
  QComboBox *ComboBoxOid;
  QComboBox *ComboBoxValue;
  QComboBox *ComboBoxRSnmpAgent;
  QToolButton *SpeedButtonGetCurrentValue;
  QToolButton *SpeedButtonPickUpValue;
  QRadioButton *RadioButtons[kSyntaxButtonCount];
  TToolStatusBar *StatusBar1;

 protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

 private:
  void EndQuery(TSnmpQuery *q);
  void RadioSyntaxClick();
  // The OID and value histories: read when the dialog is made, written
  // when it goes.
  void ReadRegIni();
  void WriteRegIni() const;

  std::string sFOid, sFValue;
  smiUINT32 nFSyntax = 0;
  smiOID m_NewOid{0, nullptr};
  smiVALUE m_NewValue{};
  TFomState FomState_ = FOM_IDLE;
  std::set<TSnmpQuery *> queries_;
  std::unique_ptr<TQtComboBoxHistory> oidHistory_, valueHistory_;
};
