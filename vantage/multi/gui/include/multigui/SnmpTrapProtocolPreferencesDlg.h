// The SNMPv1 trap parameters dialog: enterprise OID, agent address, generic
// and specific trap and the time stamp (a number or automatic). Callers set
// the six values, show it modally and take them back after OK.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;

// The local host's IPv4 addresses (host name looked up), in the order found.
std::vector<std::string> LocalIpv4Addresses();

class TSnmpTrapProtocolPreferencesDlg : public QDialog {
 public:
  explicit TSnmpTrapProtocolPreferencesDlg(QWidget *parent = nullptr);

  int32_t nGenericTrap = 0;
  int32_t nSpecificTrap = 0;
  std::string sAgentAddress;
  std::string sEnterpriseOid;
  uint32_t dwTimeStamp = 0;
  bool bAutoTimeStamp = false;

  // Fills the controls from the values (run at show).
  void Visualize();
  // The OK check: false (dialog stays) with the message in *message.
  bool Accept(std::string *message);
  void RefreshTimeStamp();
  void TimeStampClicked();
  void FillLocalAddresses();

  QLineEdit *EditEnterpriseOid;
  QLineEdit *EditAgentAddress;
  QComboBox *ComboBoxTrapType;
  QLineEdit *EditSpecificTrap;
  QCheckBox *CheckBoxTimeStamp;
  QLineEdit *EditTimeStamp;
  QLabel *LabelTimeStamp;
  QLabel *LabelSpecificTrap;
  QToolButton *SpeedButtonSelectOid;
  QToolButton *SpeedButtonSelectAgentAddress;
  QToolButton *SpeedButtonSelectTrap;
  QToolButton *SpeedButtonRefreshTimeStamp;
  QMenu *PopupMenuLocalAddresses;

 protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

 private:
  void EnableSpecific();
};
