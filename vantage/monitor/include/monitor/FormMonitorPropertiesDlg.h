// TFormMonitorPropertiesDlg ("Generic SNMP Trace Preferences"): edits a copy
// of the monitor window's view options and list columns. It touches neither
// the registry nor the window; the window takes the options back on OK.
#pragma once

#include <QDialog>
#include <array>

#include "monitor/FormMonitor.h"

class QCheckBox;
class QPushButton;

class TFormMonitorPropertiesDlg : public QDialog {
 public:
  explicit TFormMonitorPropertiesDlg(QWidget *owner = nullptr);

  // The members: set before showing, read after OK.
  TMonitorViewOptions Options;

  void ButtonOkClick();
  void ButtonDefaultClick();
  void CenterOn(QWidget *owner);

  QCheckBox *CheckBoxDisplayHexDumpWindow = nullptr;
  QCheckBox *CheckBoxDisplayDecoderWindow = nullptr;
  QCheckBox *CheckBoxDisplaySnmpv3Parameters = nullptr;
  QCheckBox *CheckBoxDisplayResolveOids = nullptr;
  std::array<QCheckBox *, kMonitorColumnCount> CheckBoxShow{};
  QPushButton *ButtonOk = nullptr;
  QPushButton *ButtonCancel = nullptr;
  QPushButton *ButtonDefault = nullptr;

 protected:
  // FormShow: every check box from its member.
  void showEvent(QShowEvent *event) override;
};
