// "SNMPv3 Security Parameters (USM)": the dialog that edits one SNMPv3 user
// (profile name, security name, protocols with passwords or keys, context,
// not-localized keys and Diffie-Hellman key exchange).
#pragma once

#include <QDialog>
#include <memory>

#include "security/UsmSecurityRules.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class TKxColorCheckBox;
class TUsmUser;

// Colours a colour check box blue while checked, else as reference.
void ApplyCheckedColour(TKxColorCheckBox *box, const QWidget *reference);
// Runs the password dialog for the user's authentication or privacy secret
// (the protocol handed over is the selected authentication protocol) and
// applies its result; false when nothing changed.
bool ChangeUsmPassword(QWidget *owner, TUsmUser &user, bool authentication, int authProtocolIndex);
// Asks for a name and writes a copy of the user under it in the "Usm"
// folder, with the overwrite question and the messages of the result.
void SaveUsmUserProfile(QWidget *owner, const TUsmUser &user);
// The protocol list items, each with its protocol number as data.
void FillProtocolList(QComboBox *box, bool authentication);

class TFormSnmpSecurityPreferencesDlg : public QDialog {
 public:
  explicit TFormSnmpSecurityPreferencesDlg(QWidget *owner = nullptr);
  ~TFormSnmpSecurityPreferencesDlg() override;

  std::unique_ptr<TUsmUser> FUsmUser;
  bool bUserProfileNameDisabled = false;

  // The controls' values now.
  [[nodiscard]] TUsmSecurityForm Form() const;

  [[nodiscard]] QLineEdit *EditUserName() const { return EditUserName_; }
  [[nodiscard]] QLineEdit *EditSecurityName() const { return EditSecurityName_; }
  [[nodiscard]] QLineEdit *EditContextName() const { return EditContextName_; }
  [[nodiscard]] QCheckBox *CheckBoxContextEngineId() const { return CheckBoxContextEngineId_; }
  [[nodiscard]] QLineEdit *EditContextEngineId() const { return EditContextEngineId_; }
  [[nodiscard]] QComboBox *ComboBoxAuthProtocol() const { return ComboBoxAuthProtocol_; }
  [[nodiscard]] QComboBox *ComboBoxPrivProtocol() const { return ComboBoxPrivProtocol_; }
  [[nodiscard]] QPushButton *ButtonChangeAuthPassword() const { return ButtonChangeAuthPassword_; }
  [[nodiscard]] QPushButton *ButtonChangePrivPassword() const { return ButtonChangePrivPassword_; }
  [[nodiscard]] TKxColorCheckBox *CheckBoxNotLocalized() const { return CheckBoxNotLocalized_; }
  [[nodiscard]] TKxColorCheckBox *CheckBoxDiffieHellmanUser() const { return CheckBoxDiffieHellmanUser_; }
  [[nodiscard]] QLineEdit *EditDiffieHellmanManagerRandom() const { return EditDiffieHellmanManagerRandom_; }
  [[nodiscard]] QPushButton *ButtonSaveUserProfile() const { return ButtonSaveUserProfile_; }
  [[nodiscard]] QPushButton *OKBtn() const { return OKBtn_; }
  // The text of the balloon over the profile-name box (empty when hidden).
  [[nodiscard]] QString BalloonText() const { return balloon_; }

 protected:
  // The controls are filled once, before the first showing, so that the
  // dialog takes its size from what it shows.
  void setVisible(bool visible) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Fill();
  void UpdateButtons();
  void DiffieHellmanClick();
  void OkClick();
  void SaveToProfileClick();

  bool bAllowToggleNotLocalized = false;
  bool filled_ = false;
  QString balloon_;
  QLabel *LabelUserName_;
  QLineEdit *EditUserName_;
  QFrame *BevelProfileNameSeparator_;
  QLineEdit *EditSecurityName_;
  QLineEdit *EditContextName_;
  QCheckBox *CheckBoxContextEngineId_;
  QLineEdit *EditContextEngineId_;
  QComboBox *ComboBoxAuthProtocol_;
  QPushButton *ButtonChangeAuthPassword_;
  QComboBox *ComboBoxPrivProtocol_;
  QLabel *LabelPrivProtocol_;
  QPushButton *ButtonChangePrivPassword_;
  TKxColorCheckBox *CheckBoxNotLocalized_;
  TKxColorCheckBox *CheckBoxDiffieHellmanUser_;
  QLabel *LabelDiffieHellmanManagerRandom_;
  QLineEdit *EditDiffieHellmanManagerRandom_;
  QPushButton *ButtonSaveUserProfile_;
  QPushButton *OKBtn_;
  QPushButton *CancelBtn_;
};
