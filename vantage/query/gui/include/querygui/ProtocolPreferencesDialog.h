// TFormSnmpProtocolPreferencesDlg: the modal dialog "SNMP Protocol
// Preferences" in which the user edits the protocol settings of one agent
// profile: version and security model, communities, timeout, retransmits,
// port, transport, Get-Bulk, the SNMPv3 user and the TLS credentials. Its
// values and rules are those of TSnmpProtocolPreferences; it reads them from
// the settings when made and writes them back when it goes.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "query/SnmpProtocolPreferences.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TAgentProfile;
class TQtComboBoxHistory;
class TUsmUser;

// The SNMPv3 dialogs the buttons open; the program installs them, and an
// empty one leaves its button without effect.
struct TProtocolSecurityDialogs {
  // "&Load user profile...": picks a stored user; true (OK) with it copied
  // into user.
  std::function<bool(QWidget *owner, TUsmUser &user)> LoadUserProfile;
  // "&Edit user...": edits the user (its profile name not editable); true
  // for OK.
  std::function<bool(QWidget *owner, TUsmUser &user)> EditUser;
  // "&Edit...": edits the TLS credentials of the agent at address and port;
  // true for OK.
  std::function<bool(QWidget *owner, const std::string &agentAddress, uint32_t agentPort,
                     TTlsLocalCredentials &tls, std::string &fingerprint, std::string &algorithm)>
      EditTsm;
};

class TFormSnmpProtocolPreferencesDlg : public QDialog {
 public:
  static void SetSecurityDialogs(TProtocolSecurityDialogs dialogs);

  // Reads the settings of "Preferences\SNMP" with the histories.
  explicit TFormSnmpProtocolPreferencesDlg(QWidget *owner = nullptr);
  // Writes the values held to the settings section, whatever the outcome.
  ~TFormSnmpProtocolPreferencesDlg() override;

  // The profile's address stays out of the settings; it names the agent
  // whose accepted fingerprint the TSM editor shows and deletes.
  bool ReadFromAgentProfile(const TAgentProfile &ap) {
    profileAgentAddress_ = ap.sFAgentAddress;
    profileAgentPort_ = ap.dwFAgentSnmpPort;
    return prefs_.ReadFromAgentProfile(ap);
  }
  bool SaveToAgentProfile(TAgentProfile &ap) const { return prefs_.SaveToAgentProfile(ap); }
  void SetbSetCommunityEnabled(bool on) { prefs_.bFSetCommunityEnabled = on; }
  // The values and their store.
  [[nodiscard]] TSnmpProtocolPreferences &Preferences() { return prefs_; }

  // OK: takes the fields over when every one is valid, else shows why and
  // stays open.
  void ApplySnmpProtocolSettings();

  // ---- controls, for the tests and pictures ----
  [[nodiscard]] QRadioButton *VersionButton(int index) const;
  [[nodiscard]] QComboBox *CommunityBox() const { return EditCommunity; }
  [[nodiscard]] QComboBox *SetCommunityBox() const { return ComboBoxSetCommunity; }
  [[nodiscard]] QComboBox *PortBox() const { return EditSnmpPort; }
  [[nodiscard]] QComboBox *TransportBox() const { return ComboBoxTransport; }
  [[nodiscard]] QLineEdit *TimeoutEdit() const { return EditTimeout; }
  [[nodiscard]] QLineEdit *RetransmitEdit() const { return EditRetransmit; }
  [[nodiscard]] QCheckBox *UseGetBulkBox() const { return CheckBoxUseGetBulk; }
  [[nodiscard]] QLineEdit *NonRepeatersEdit() const { return EditNonRepeaters; }
  [[nodiscard]] QLineEdit *MaxRepetitionsEdit() const { return EditMaxRepetitions; }
  [[nodiscard]] QLineEdit *UserNameEdit() const { return EditUserName; }
  [[nodiscard]] QLineEdit *UserLevelEdit() const { return EditUserSecurityLevel; }
  [[nodiscard]] QLineEdit *CertificateEdit() const { return EditCertificate; }
  [[nodiscard]] QLineEdit *PrivateKeyEdit() const { return EditPrivateKey; }
  [[nodiscard]] QLineEdit *CaCertificateEdit() const { return EditCaCertificate; }
  [[nodiscard]] QPushButton *EditUserButton() const { return ButtonEditUser; }
  [[nodiscard]] QPushButton *LoadUserButton() const { return ButtonLoadUser; }
  [[nodiscard]] QPushButton *EditTsmButton() const { return ButtonEditTsm; }
  [[nodiscard]] QPushButton *OkButton() const { return ButtonOk; }
  [[nodiscard]] QPushButton *CancelButton() const { return ButtonCancel; }

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void CreateControls();
  void FormShow();
  void RadioGroupSnmpProtocolVersionClick();
  void Visualize();
  void EnableDisableRetransmits();
  void ShowUser();
  void LoadUserProfileClick();
  void EditUserClick();
  void EditTsmClick();
  [[nodiscard]] int VersionIndex() const;

  TSnmpProtocolPreferences prefs_;
  std::string profileAgentAddress_;
  uint32_t profileAgentPort_ = 0;
  TComboBoxSnmpProtocolVersion dwFComboBoxSnmpProtocolVersionAndModel = CB_PV_SNMPv1;

  QButtonGroup *RadioGroupSnmpProtocolVersion = nullptr;
  QComboBox *EditCommunity = nullptr, *ComboBoxSetCommunity = nullptr, *EditSnmpPort = nullptr,
            *ComboBoxTransport = nullptr;
  QLineEdit *EditTimeout = nullptr, *EditRetransmit = nullptr, *EditNonRepeaters = nullptr,
            *EditMaxRepetitions = nullptr, *EditUserName = nullptr, *EditUserSecurityLevel = nullptr,
            *EditCertificate = nullptr, *EditPrivateKey = nullptr, *EditCaCertificate = nullptr;
  QLabel *LabelCommunity = nullptr, *LabelSetCommunity = nullptr, *LabelTimeout = nullptr,
         *LabelRetransmit = nullptr, *LabelNonRepeaters = nullptr, *LabelMaxRepetitions = nullptr;
  QCheckBox *CheckBoxUseGetBulk = nullptr;
  QGroupBox *GroupBoxGetBulk = nullptr, *GroupBoxUsm = nullptr, *GroupBoxTsm = nullptr;
  QPushButton *ButtonEditUser = nullptr, *ButtonLoadUser = nullptr, *ButtonEditTsm = nullptr,
              *ButtonOk = nullptr, *ButtonCancel = nullptr;
  std::unique_ptr<TQtComboBoxHistory> communityHistory_, setCommunityHistory_, portHistory_;
  bool shown_ = false;
};
