// TFormMimicProtocolPreferences: the modal dialog "Mimic Protocol
// Preferences": which SNMP versions the simulated agent answers, the read
// community of SNMPv1 and SNMPv2c, the three SNMPv3 users, and, for
// information, the engine identifiers and the engine boots of the next run.
// The simulator window hands it copies of its settings and takes them back
// after OK; the dialog reads and writes no stored value.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TKxCheckGroupBox;
class TUsmUser;

// The user dialogs the edit and load buttons open; each changes the user
// it is given and answers true on OK. Unset, the buttons are disabled.
struct TMimicUserDialogs {
  std::function<bool(QWidget *parent, TUsmUser &user)> editUser;
  std::function<bool(QWidget *parent, TUsmUser &user)> loadUser;
};

class TFormMimicProtocolPreferences : public QDialog {
 public:
  explicit TFormMimicProtocolPreferences(QWidget *owner = nullptr, TMimicUserDialogs dialogs = {});
  ~TFormMimicProtocolPreferences() override;

  // Settings, filled before the dialog shows and read back after OK.
  bool bFProtocolEnabledSnmpv1 = true;
  bool bFProtocolEnabledSnmpv2c = true;
  bool bFProtocolEnabledSnmpv3 = false;
  bool bFProtocolCommunityFilterSnmpv1 = false;
  bool bFProtocolCommunityFilterSnmpv2c = false;
  std::string sFProtocolReadCommunitySnmpv1 = "public";
  std::string sFProtocolReadCommunitySnmpv2c = "public";
  std::array<bool, 3> bFProtocolProfileFilterSnmpv3{false, false, false};
  std::array<std::unique_ptr<TUsmUser>, 3> users;
  uint32_t nFEngineBoots = 0;
  int32_t nFEngineIdPort = 0;
  std::string sFEngineIdBinding;  // the binding address the simulator gets

  void SettingsToControls();
  void ControlsToSettings();
  // The identifier text a label shows for a transport kind (1 IPv4, 3 IPv6).
  [[nodiscard]] std::string FormatEngineId(int transport) const;
  void EditUsmUser(int profile);
  void LoadUsmUser(int profile);

  // Controls the tests drive.
  [[nodiscard]] TKxCheckGroupBox *GroupSnmpv1() const { return groupV1_; }
  [[nodiscard]] TKxCheckGroupBox *GroupSnmpv2c() const { return groupV2c_; }
  [[nodiscard]] TKxCheckGroupBox *GroupSnmpv3() const { return groupV3_; }
  [[nodiscard]] QCheckBox *CheckBoxSnmpv1Community() const { return communityCheckV1_; }
  [[nodiscard]] QCheckBox *CheckBoxSnmpv2cCommunity() const { return communityCheckV2c_; }
  [[nodiscard]] QComboBox *ComboBoxSnmpv1Community() const { return communityV1_; }
  [[nodiscard]] QComboBox *ComboBoxSnmpv2cCommunity() const { return communityV2c_; }
  [[nodiscard]] QCheckBox *CheckBoxProfile(int i) const { return profileChecks_[static_cast<size_t>(i)]; }
  [[nodiscard]] QLabel *LabelProfile(int i) const { return profileLabels_[static_cast<size_t>(i)]; }
  [[nodiscard]] QPushButton *ButtonEdit(int i) const { return editButtons_[static_cast<size_t>(i)]; }
  [[nodiscard]] QPushButton *ButtonLoad(int i) const { return loadButtons_[static_cast<size_t>(i)]; }
  [[nodiscard]] QLabel *LabelEngineIdIp() const { return engineIdIp_; }
  [[nodiscard]] QLabel *LabelEngineIdIp6() const { return engineIdIp6_; }
  [[nodiscard]] QLabel *LabelEngineBoots() const { return engineBoots_; }
  [[nodiscard]] QPushButton *OKBtn() const { return ok_; }
  [[nodiscard]] QPushButton *CancelBtn() const { return cancel_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QWidget *BuildVersionBox(int version);
  QWidget *BuildSnmpv3Box();
  QWidget *BuildEngineBox();
  void CommunityClick(int version);
  void ShowProfileName(int profile);

  TMimicUserDialogs dialogs_;
  TKxCheckGroupBox *groupV1_ = nullptr, *groupV2c_ = nullptr, *groupV3_ = nullptr;
  QCheckBox *communityCheckV1_ = nullptr, *communityCheckV2c_ = nullptr;
  QComboBox *communityV1_ = nullptr, *communityV2c_ = nullptr;
  std::array<QCheckBox *, 3> profileChecks_{};
  std::array<QLabel *, 3> profileLabels_{};
  std::array<QPushButton *, 3> editButtons_{};
  std::array<QPushButton *, 3> loadButtons_{};
  QLabel *engineIdIp_ = nullptr, *engineIdIp6_ = nullptr, *engineBoots_ = nullptr;
  QPushButton *ok_ = nullptr, *cancel_ = nullptr;
};
