// The simulator's protocol preferences dialog.
#include "snapshotgui/FormMimicProtocolPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "security/UsmUser.h"
#include "snapshot/SimulatorEngineId.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "vantagecontrols/VantageForm.h"

// Builds the dialog once and leaves its values blank until showEvent loads them from the settings
// fields. The three box builders create the controls and wire their clicks to CommunityClick,
// EditUsmUser and LoadUsmUser. Check boxes and community texts return to the settings only through
// OK, while an accepted user dialog writes to its entry in users right away.
TFormMimicProtocolPreferences::TFormMimicProtocolPreferences(QWidget *owner, TMimicUserDialogs dialogs)
    : QDialog(owner), dialogs_(std::move(dialogs)) {
  setWindowTitle(QStringLiteral("Mimic Protocol Preferences"));
  // Every slot gets an object here because ShowProfileName, EditUsmUser and LoadUsmUser
  // dereference it without a null test.
  for (auto &user : users) user = std::make_unique<TUsmUser>();
  auto *layout = new QVBoxLayout(this);
  auto *versions = new QHBoxLayout;
  versions->addWidget(BuildVersionBox(1));
  versions->addWidget(BuildVersionBox(2));
  layout->addLayout(versions);
  layout->addWidget(BuildSnmpv3Box());
  layout->addWidget(BuildEngineBox());
  auto *buttons = new QDialogButtonBox(this);
  ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  cancel_ = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  // The settings are written before accept() closes the dialog, so a caller that sees the accepted
  // result already finds the new values in the fields.
  connect(ok_, &QPushButton::clicked, this, [this] {
    ControlsToSettings();
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(buttons);
  // Ties the dialog to its layout's size hint: the user cannot resize it, and it grows by itself
  // when a longer profile name or engine ID is set.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Defined here, where UsmUser.h is included, since deleting the users through their pointers needs
// the complete type.
TFormMimicProtocolPreferences::~TFormMimicProtocolPreferences() = default;

// Builds the box for one community-based version and stores its three widgets in that version's
// fields. The value 1 selects SNMPv1 and anything else SNMPv2c, so CommunityClick can find the
// same widgets from the number alone.
QWidget *TFormMimicProtocolPreferences::BuildVersionBox(int version) {
  auto *group =
      new TKxCheckGroupBox(version == 1 ? QStringLiteral("SNMPv1 ") : QStringLiteral("SNMPv2c "), this);
  auto *row = new QHBoxLayout(group);
  row->setContentsMargins(10, 22, 10, 10);
  auto *check = new QCheckBox(QStringLiteral("Read community"), group);
  auto *combo = new QComboBox(group);
  combo->setEditable(true);
  // An editable combo box completes typed text from its entries by default, which could alter a
  // community as it is typed. This must follow setEditable, which creates the line edit that holds
  // the completer.
  combo->setCompleter(nullptr);
  combo->setMinimumWidth(130);
  row->addWidget(check);
  row->addWidget(combo, 1);
  (version == 1 ? groupV1_ : groupV2c_) = group;
  (version == 1 ? communityCheckV1_ : communityCheckV2c_) = check;
  (version == 1 ? communityV1_ : communityV2c_) = combo;
  // clicked fires for the user's clicks but not for setChecked, so SettingsToControls has to call
  // CommunityClick itself.
  connect(check, &QCheckBox::clicked, this, [this, version] { CommunityClick(version); });
  group->OnCheckBoxClick = [this, version](TKxCheckGroupBox *) { CommunityClick(version); };
  group->Loaded();
  return group;
}

QWidget *TFormMimicProtocolPreferences::BuildSnmpv3Box() {
  groupV3_ = new TKxCheckGroupBox(QStringLiteral("SNMPv3 "), this);
  auto *grid = new QGridLayout(groupV3_);
  grid->setContentsMargins(10, 22, 10, 10);
  for (int i = 0; i < 3; ++i) {
    const size_t k = static_cast<size_t>(i);
    profileChecks_[k] = new QCheckBox(QStringLiteral("USM user %1:").arg(i + 1), groupV3_);
    profileLabels_[k] = new QLabel(QStringLiteral("None"), groupV3_);
    profileLabels_[k]->setMinimumWidth(140);
    editButtons_[k] = new QPushButton(QStringLiteral("Edit user..."), groupV3_);
    loadButtons_[k] = new QPushButton(QStringLiteral("Load user profile..."), groupV3_);
    editButtons_[k]->setEnabled(static_cast<bool>(dialogs_.editUser));
    loadButtons_[k]->setEnabled(static_cast<bool>(dialogs_.loadUser));
    grid->addWidget(profileChecks_[k], i, 0);
    grid->addWidget(profileLabels_[k], i, 1);
    grid->addWidget(editButtons_[k], i, 2);
    grid->addWidget(loadButtons_[k], i, 3);
    // The row number is captured by value, so each button keeps its own index into users, 0 to 2,
    // after the loop ends.
    connect(editButtons_[k], &QPushButton::clicked, this, [this, i] { EditUsmUser(i); });
    connect(loadButtons_[k], &QPushButton::clicked, this, [this, i] { LoadUsmUser(i); });
  }
  grid->setColumnStretch(1, 1);
  groupV3_->Loaded();
  // Buttons whose dialog is not there stay disabled whatever the box says.
  groupV3_->OnCheckBoxClick = [this](TKxCheckGroupBox *) {
    for (int i = 0; i < 3; ++i) {
      editButtons_[static_cast<size_t>(i)]->setEnabled(groupV3_->Checked() && dialogs_.editUser);
      loadButtons_[static_cast<size_t>(i)]->setEnabled(groupV3_->Checked() && dialogs_.loadUser);
    }
  };
  return groupV3_;
}

QWidget *TFormMimicProtocolPreferences::BuildEngineBox() {
  auto *box = new QWidget(this);
  auto *grid = new QGridLayout(box);
  grid->setContentsMargins(4, 4, 4, 4);
  const QString names[3] = {QStringLiteral("Security Engine ID (IPv4)"),
                            QStringLiteral("Security Engine ID (IPv6)"),
                            QStringLiteral("Engine Boots (next run)")};
  // Addresses of the label fields, so that the loop can create each label and store it in its
  // field: row 2, for example, fills engineBoots_.
  QLabel **values[3] = {&engineIdIp_, &engineIdIp6_, &engineBoots_};
  for (int i = 0; i < 3; ++i) {
    grid->addWidget(new QLabel(names[i], box), i, 0);
    *values[i] = new QLabel(box);
    (*values[i])->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(*values[i], i, 1);
  }
  grid->setColumnStretch(1, 1);
  return box;
}

// Reloads before the base class handles the event, so choices dropped with Cancel do not reappear
// when the same dialog is shown again.
void TFormMimicProtocolPreferences::showEvent(QShowEvent *event) {
  SettingsToControls();
  QDialog::showEvent(event);
}

void TFormMimicProtocolPreferences::CommunityClick(int version) {
  QCheckBox *check = version == 1 ? communityCheckV1_ : communityCheckV2c_;
  QComboBox *combo = version == 1 ? communityV1_ : communityV2c_;
  TKxCheckGroupBox *group = version == 1 ? groupV1_ : groupV2c_;
  const std::string &stored = version == 1 ? sFProtocolReadCommunitySnmpv1 : sFProtocolReadCommunitySnmpv2c;
  // Editing needs both boxes checked, but the text below follows the community box alone. With the
  // group off and the community box on, the stored community is shown greyed out.
  const bool on = check->isChecked() && group->Checked();
  combo->setEnabled(on);
  combo->setEditText(check->isChecked() ? Q(stored) : QStringLiteral("Any community"));
}

void TFormMimicProtocolPreferences::ShowProfileName(int profile) {
  const std::string name = users[static_cast<size_t>(profile)]->GetUserSecurityName();
  profileLabels_[static_cast<size_t>(profile)]->setText(name.empty() ? QStringLiteral("Empty") : Q(name));
}

// Each check state must be set before the matching click handler runs, because the handlers read
// the boxes to decide what is enabled and shown.
void TFormMimicProtocolPreferences::SettingsToControls() {
  groupV1_->SetChecked(bFProtocolEnabledSnmpv1);
  communityV1_->setEditText(Q(sFProtocolReadCommunitySnmpv1));
  communityCheckV1_->setChecked(bFProtocolCommunityFilterSnmpv1);
  CommunityClick(1);
  groupV2c_->SetChecked(bFProtocolEnabledSnmpv2c);
  communityV2c_->setEditText(Q(sFProtocolReadCommunitySnmpv2c));
  communityCheckV2c_->setChecked(bFProtocolCommunityFilterSnmpv2c);
  CommunityClick(2);
  groupV3_->SetChecked(bFProtocolEnabledSnmpv3);
  for (int i = 0; i < 3; ++i) {
    profileChecks_[static_cast<size_t>(i)]->setChecked(bFProtocolProfileFilterSnmpv3[static_cast<size_t>(i)]);
    ShowProfileName(i);
  }
  // Runs the click handler by hand so that the edit and load buttons match the box state just
  // loaded.
  if (groupV3_->OnCheckBoxClick) groupV3_->OnCheckBoxClick(groupV3_);
  engineIdIp_->setText(Q(FormatEngineId(kSimulatorEngineIdIp)));
  engineIdIp6_->setText(Q(FormatEngineId(kSimulatorEngineIdIp6)));
  // Shows the count for the coming run, one above the stored value: 4 appears as 5. The cast comes
  // first, so the addition is done in 64 bits.
  engineBoots_->setText(QString::number(static_cast<qulonglong>(nFEngineBoots) + 1));
}

void TFormMimicProtocolPreferences::ControlsToSettings() {
  bFProtocolEnabledSnmpv1 = groupV1_->Checked();
  // With the box off, the combo holds the words "Any community". Reading it then would overwrite
  // the stored community with that placeholder, so the old value is kept for the next time the
  // filter is switched on.
  if (communityCheckV1_->isChecked())
    sFProtocolReadCommunitySnmpv1 = communityV1_->currentText().toStdString();
  bFProtocolCommunityFilterSnmpv1 = communityCheckV1_->isChecked();
  bFProtocolEnabledSnmpv2c = groupV2c_->Checked();
  if (communityCheckV2c_->isChecked())
    sFProtocolReadCommunitySnmpv2c = communityV2c_->currentText().toStdString();
  bFProtocolCommunityFilterSnmpv2c = communityCheckV2c_->isChecked();
  bFProtocolEnabledSnmpv3 = groupV3_->Checked();
  for (size_t i = 0; i < 3; ++i) bFProtocolProfileFilterSnmpv3[i] = profileChecks_[i]->isChecked();
}

// Both engine IDs come from the same binding and port, and only the transport number tells them
// apart.
std::string TFormMimicProtocolPreferences::FormatEngineId(int transport) const {
  return SimulatorEngineIdText(
      SimulatorEngineId(sFEngineIdBinding, nFEngineIdPort, static_cast<uint8_t>(transport)));
}

void TFormMimicProtocolPreferences::EditUsmUser(int profile) {
  TUsmUser &user = *users[static_cast<size_t>(profile)];
  if (dialogs_.editUser) {
    // The dialog works on a copy, so a cancelled edit leaves the stored user as it was.
    TUsmUser edited;
    edited.Copy(user);
    if (dialogs_.editUser(this, edited)) {
      user.Copy(edited);
      // Set after the copy, so the marker stays whatever user name the edited object carried. The
      // label is unaffected, as it shows the security name.
      user.SetUserName(kCustomUserMarker);
    }
  }
  ShowProfileName(profile);
}

void TFormMimicProtocolPreferences::LoadUsmUser(int profile) {
  TUsmUser &user = *users[static_cast<size_t>(profile)];
  if (dialogs_.loadUser) {
    TUsmUser chosen;
    // The chosen profile replaces the whole slot only on acceptance, and unlike an edit it does
    // not get the custom marker.
    if (dialogs_.loadUser(this, chosen)) user.Copy(chosen);
  }
  ShowProfileName(profile);
}
