// The agent profile dialog's "SNMPv3 Properties" page (the SNMPv3 user
// embedded in the profile) and "SNMPv3 TSM (TLS/DTLS) Properties" page (the
// profile's TLS credentials and the agent's accepted fingerprint), each a
// widget the dialog hosts: OnInitialize once, OnEnter loads the page from
// the profile, OnLeave writes it back.
#pragma once

#include <QWidget>

#include "security/TlsCertificates.h"
#include "security/UsmSecurityRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TAgentProfile;
class TKxCheckGroupBox;
class TKxColorCheckBox;
class TTlsCredentialsPanel;

class TSessionSnmpV3Page : public QWidget {
 public:
  explicit TSessionSnmpV3Page(QWidget *parent = nullptr);

  void OnInitialize();
  // The page works on the profile's user until OnLeave: the profile must
  // stay alive meanwhile.
  void OnEnter(TAgentProfile &ap);
  bool OnLeave(TAgentProfile &ap);

  void LoadUserProfile();
  void SaveUserProfile();
  void ChangePassword(bool authentication);

  [[nodiscard]] TUsmSecurityForm Form() const;
  [[nodiscard]] QLineEdit *EditSecurityUserName() const { return EditSecurityUserName_; }
  [[nodiscard]] QComboBox *ComboBoxAuthProtocol() const { return ComboBoxAuthProtocol_; }
  [[nodiscard]] QComboBox *ComboBoxPrivProtocol() const { return ComboBoxPrivProtocol_; }
  [[nodiscard]] QPushButton *ButtonChangeAuthPassword() const { return ButtonChangeAuthPassword_; }
  [[nodiscard]] QPushButton *ButtonChangePrivPassword() const { return ButtonChangePrivPassword_; }
  [[nodiscard]] QLineEdit *EditContextName() const { return EditContextName_; }
  [[nodiscard]] QCheckBox *CheckBoxContextEngineId() const { return CheckBoxContextEngineId_; }
  [[nodiscard]] QLineEdit *EditContextEngineId() const { return EditContextEngineId_; }
  [[nodiscard]] TKxColorCheckBox *CheckBoxNotLocalized() const { return CheckBoxNotLocalized_; }
  [[nodiscard]] TKxCheckGroupBox *GroupDiffieHellman() const { return GroupDiffieHellman_; }
  [[nodiscard]] QLineEdit *EditManagerRandom() const { return EditManagerRandom_; }
  [[nodiscard]] QPushButton *ButtonLoadProfile() const { return ButtonLoadProfile_; }
  [[nodiscard]] QPushButton *ButtonSaveProfile() const { return ButtonSaveProfile_; }

 private:
  void Load();
  void ProtocolChanged(bool authentication);
  void DiffieHellmanState();

  TAgentProfile *profile_ = nullptr;
  bool bAllowToggleNotLocalized = false;
  bool filling_ = false;
  QLineEdit *EditSecurityUserName_;
  QComboBox *ComboBoxAuthProtocol_;
  QPushButton *ButtonChangeAuthPassword_;
  QComboBox *ComboBoxPrivProtocol_;
  QLabel *LabelPrivProtocol_;
  QPushButton *ButtonChangePrivPassword_;
  QLineEdit *EditContextName_;
  QCheckBox *CheckBoxContextEngineId_;
  QLineEdit *EditContextEngineId_;
  TKxColorCheckBox *CheckBoxNotLocalized_;
  TKxCheckGroupBox *GroupDiffieHellman_;
  QLabel *LabelManagerRandom_;
  QLineEdit *EditManagerRandom_;
  QPushButton *ButtonLoadProfile_;
  QPushButton *ButtonSaveProfile_;
};

class TSessionTlsPage : public QWidget {
 public:
  explicit TSessionTlsPage(QWidget *parent = nullptr);

  void OnInitialize();
  // Deletions of a credential or the fingerprint reach the profile at once:
  // the profile must stay alive until OnLeave.
  void OnEnter(TAgentProfile &ap);
  bool OnLeave(TAgentProfile &ap);

  [[nodiscard]] TTlsCredentialsPanel *Panel() const { return panel_; }
  [[nodiscard]] const TTlsSettings &Settings() const { return settings_; }

 private:
  TAgentProfile *profile_ = nullptr;
  TTlsSettings settings_;
  TTlsCredentialsPanel *panel_;
};
