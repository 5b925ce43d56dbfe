// The agent profile dialog's SNMPv3 and TLS/DTLS pages.
#include "securitygui/SessionSecurityPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/QueryMainWindow.h"
#include "query/AgentProfile.h"
#include "security/TlsPublicKeysDatabase.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "securitygui/TlsCredentialWindows.h"
#include "securitygui/UsmUsersDialog.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "vantagegui/TaskMessages.h"

// ---- "SNMPv3 Properties" ----

TSessionSnmpV3Page::TSessionSnmpV3Page(QWidget *parent) : QWidget(parent) {
  setObjectName("SessionSnmpV3Page");
  auto *outer = new QVBoxLayout(this);
  auto *group = new QGroupBox(" Select user ", this);
  auto *grid = new QGridLayout(group);
  int row = 0;
  EditSecurityUserName_ = new QLineEdit(group);
  grid->addWidget(new QLabel("Security user name", group), row, 0);
  grid->addWidget(EditSecurityUserName_, row++, 1, 1, 2);
  ComboBoxAuthProtocol_ = new QComboBox(group);
  ButtonChangeAuthPassword_ = new QPushButton("Change Password...", group);
  grid->addWidget(new QLabel("Authentication protocol", group), row, 0);
  grid->addWidget(ComboBoxAuthProtocol_, row, 1);
  grid->addWidget(ButtonChangeAuthPassword_, row++, 2);
  ComboBoxPrivProtocol_ = new QComboBox(group);
  ButtonChangePrivPassword_ = new QPushButton("Change Password...", group);
  LabelPrivProtocol_ = new QLabel("Privacy protocol", group);
  grid->addWidget(LabelPrivProtocol_, row, 0);
  grid->addWidget(ComboBoxPrivProtocol_, row, 1);
  grid->addWidget(ButtonChangePrivPassword_, row++, 2);
  EditContextName_ = new QLineEdit(group);
  grid->addWidget(new QLabel("Context name", group), row, 0);
  grid->addWidget(EditContextName_, row++, 1, 1, 2);
  CheckBoxContextEngineId_ = new QCheckBox("Context engine ID", group);
  EditContextEngineId_ = new QLineEdit(group);
  grid->addWidget(CheckBoxContextEngineId_, row, 0);
  grid->addWidget(EditContextEngineId_, row++, 1, 1, 2);
  CheckBoxNotLocalized_ = new TKxColorCheckBox("Do not localize Authentication and Privacy keys", group);
  grid->addWidget(CheckBoxNotLocalized_, row++, 0, 1, 3);
  grid->setColumnStretch(1, 1);
  outer->addWidget(group);
  GroupDiffieHellman_ = new TKxCheckGroupBox("Diffie-Hellman key exchange ", this);
  auto *dh = new QHBoxLayout(GroupDiffieHellman_);
  LabelManagerRandom_ = new QLabel("Manager Random", GroupDiffieHellman_);
  EditManagerRandom_ = new QLineEdit(GroupDiffieHellman_);
  dh->addWidget(LabelManagerRandom_);
  dh->addWidget(EditManagerRandom_, 1);
  GroupDiffieHellman_->SetChecked(false);
  GroupDiffieHellman_->Loaded();
  outer->addWidget(GroupDiffieHellman_);
  auto *buttons = new QHBoxLayout;
  ButtonLoadProfile_ = new QPushButton("Load user profile...", this);
  ButtonSaveProfile_ = new QPushButton("Save user profile...", this);
  buttons->addWidget(ButtonLoadProfile_);
  buttons->addWidget(ButtonSaveProfile_);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  outer->addStretch(1);
  // The lists are filled before their signals are connected, so this first filling does not reach
  // ProtocolChanged.
  FillProtocolList(ComboBoxAuthProtocol_, true);
  FillProtocolList(ComboBoxPrivProtocol_, false);
  connect(ComboBoxAuthProtocol_, &QComboBox::currentIndexChanged, this, [this] { ProtocolChanged(true); });
  connect(ComboBoxPrivProtocol_, &QComboBox::currentIndexChanged, this, [this] { ProtocolChanged(false); });
  connect(ButtonChangeAuthPassword_, &QPushButton::clicked, this, [this] { ChangePassword(true); });
  connect(ButtonChangePrivPassword_, &QPushButton::clicked, this, [this] { ChangePassword(false); });
  connect(CheckBoxContextEngineId_, &QCheckBox::toggled, this,
          [this](bool on) { EditContextEngineId_->setEnabled(on); });
  connect(CheckBoxNotLocalized_, &QCheckBox::toggled, this,
          [this] { ApplyCheckedColour(CheckBoxNotLocalized_, LabelPrivProtocol_); });
  GroupDiffieHellman_->OnCheckBoxClick = [this](TKxCheckGroupBox *) { DiffieHellmanState(); };
  connect(ButtonLoadProfile_, &QPushButton::clicked, this, [this] { LoadUserProfile(); });
  connect(ButtonSaveProfile_, &QPushButton::clicked, this, [this] { SaveUserProfile(); });
}

// Keeps the "Do not localize" box from following the Diffie-Hellman group until the page is
// entered.
void TSessionSnmpV3Page::OnInitialize() {
  bAllowToggleNotLocalized = false;
}

// Keeps a pointer to the profile, which the password and profile buttons change directly, so the
// profile must stay alive while the page is in use. The flag is set before Load because Load ends
// in DiffieHellmanState, which touches the "Do not localize" box only when the flag is on.
void TSessionSnmpV3Page::OnEnter(TAgentProfile &ap) {
  profile_ = &ap;
  bAllowToggleNotLocalized = true;
  Load();
}

// Fills the controls from the profile's user. Without a profile or a user it returns at once and
// the controls keep what they showed.
void TSessionSnmpV3Page::Load() {
  if (!profile_ || !profile_->FUsmUser) return;
  const TUsmUser &user = *profile_->FUsmUser;
  const TUsmSecurityForm form = SessionSnmpV3FormFromUser(user);
  // Refilling the lists and selecting rows emits currentIndexChanged. While this flag is set
  // ProtocolChanged leaves the keys alone; without it, just entering the page with a protocol at
  // row 1 would invalidate the user's key.
  filling_ = true;
  EditSecurityUserName_->setText(QString::fromStdString(form.securityName));
  EditContextName_->setText(QString::fromStdString(form.contextName));
  CheckBoxContextEngineId_->setChecked(form.contextEngineIdChecked);
  EditContextEngineId_->setEnabled(form.contextEngineIdChecked);
  EditContextEngineId_->setText(QString::fromStdString(form.contextEngineId));
  FillProtocolList(ComboBoxAuthProtocol_, true);
  FillProtocolList(ComboBoxPrivProtocol_, false);
  ComboBoxAuthProtocol_->setCurrentIndex(form.authIndex);
  ComboBoxPrivProtocol_->setCurrentIndex(form.privIndex);
  ButtonChangeAuthPassword_->setEnabled(form.authIndex > 0);
  ButtonChangePrivPassword_->setEnabled(form.privIndex > 0);
  CheckBoxNotLocalized_->setChecked(form.notLocalized);
  // Called directly because toggled is not emitted when setChecked leaves the state as it was.
  ApplyCheckedColour(CheckBoxNotLocalized_, LabelPrivProtocol_);
  EditManagerRandom_->setText(QString::fromStdString(form.managerRandom));
  GroupDiffieHellman_->SetChecked(form.diffieHellman);
  filling_ = false;
  // Comes last, after filling_ is off and the group is set, and decides the password buttons: with
  // authentication row 1 and Diffie-Hellman checked, the button enabled above is disabled again.
  DiffieHellmanState();
}

// Turns the password button off, then back on for a protocol picked by the user unless
// Diffie-Hellman is checked. The matching key of the profile's user is invalidated at once, not on
// leaving the page, so a new password is needed for the new protocol.
void TSessionSnmpV3Page::ProtocolChanged(bool authentication) {
  QComboBox *box = authentication ? ComboBoxAuthProtocol_ : ComboBoxPrivProtocol_;
  QPushButton *button = authentication ? ButtonChangeAuthPassword_ : ButtonChangePrivPassword_;
  button->setEnabled(false);
  // Row 0 and an empty selection (-1) end here with the button off and the key untouched.
  if (filling_ || box->currentIndex() <= 0) return;
  button->setEnabled(!GroupDiffieHellman_->Checked());
  if (!profile_ || !profile_->FUsmUser) return;
  if (authentication)
    (void)profile_->FUsmUser->InvalidateAuthKey();
  else
    (void)profile_->FUsmUser->InvalidatePrivKey();
}

// Brings the controls that depend on the Diffie-Hellman group into line with it: the manager
// random can be edited only when the group is checked, and passwords can be changed only when it
// is not and a protocol above row 0 is selected.
void TSessionSnmpV3Page::DiffieHellmanState() {
  const bool checked = GroupDiffieHellman_->Checked();
  LabelManagerRandom_->setEnabled(checked);
  EditManagerRandom_->setEnabled(checked);
  ButtonChangeAuthPassword_->setEnabled(!checked && ComboBoxAuthProtocol_->currentIndex() > 0);
  ButtonChangePrivPassword_->setEnabled(!checked && ComboBoxPrivProtocol_->currentIndex() > 0);
  // Checking the group also ticks "Do not localize". Unchecking it puts back what the user's keys
  // report, so a tick made by hand may go, while a box that is already clear stays clear.
  if (!bAllowToggleNotLocalized) return;
  if (checked && !CheckBoxNotLocalized_->isChecked())
    CheckBoxNotLocalized_->setChecked(true);
  else if (!checked && CheckBoxNotLocalized_->isChecked() && profile_ && profile_->FUsmUser)
    CheckBoxNotLocalized_->setChecked(profile_->FUsmUser->IsAuthPrivKeyNotLocalized());
}

// Reads the controls into a form and changes nothing. The item data equals the row number, as
// FillProtocolList stores it, and a list without a selection counts as row 0.
TUsmSecurityForm TSessionSnmpV3Page::Form() const {
  TUsmSecurityForm form;
  form.securityName = EditSecurityUserName_->text().toStdString();
  form.contextName = EditContextName_->text().toStdString();
  form.contextEngineIdChecked = CheckBoxContextEngineId_->isChecked();
  form.contextEngineId = EditContextEngineId_->text().toStdString();
  form.authIndex =
      ComboBoxAuthProtocol_->currentIndex() < 0 ? 0 : ComboBoxAuthProtocol_->currentData().toInt();
  form.privIndex =
      ComboBoxPrivProtocol_->currentIndex() < 0 ? 0 : ComboBoxPrivProtocol_->currentData().toInt();
  form.notLocalized = CheckBoxNotLocalized_->isChecked();
  form.diffieHellman = GroupDiffieHellman_->Checked();
  form.managerRandom = EditManagerRandom_->text().toStdString();
  return form;
}

// Writes the page into the profile and tells the session dialog whether the page may be left. When
// the keys do not fit the chosen protocols it shows the error and returns false before the form is
// applied. A profile without a user gets a new one first, since both the check and the form need
// it.
bool TSessionSnmpV3Page::OnLeave(TAgentProfile &ap) {
  bAllowToggleNotLocalized = false;
  if (!ap.FUsmUser) ap.FUsmUser = std::make_unique<TUsmUser>();
  const TUsmSecurityForm form = Form();
  std::string error;
  // A protocol changed without a new password would keep a key of the old
  // protocol's length, which the engine refuses: the page stays.
  if (!CheckUsmKeysFitProtocols(form, *ap.FUsmUser, &error)) {
    // The page stays in use after a refusal, so the flag cleared above goes back on.
    bAllowToggleNotLocalized = true;
    ShowSecurityError(error);
    return false;
  }
  ApplySessionSnmpV3Form(form, ap.sFAgentProfileName, *ap.FUsmUser);
  // Read only after the form is applied, because the level comes from the user just changed.
  ap.dwFSecurityLevel = ap.FUsmUser->GetSecurityLevel();
  return true;
}

// The new key goes straight into the profile's user. The authentication row is passed for the
// privacy password as well, because USM derives the privacy key with the authentication protocol's
// hash: with authentication row 2, both buttons pass 2.
void TSessionSnmpV3Page::ChangePassword(bool authentication) {
  if (!profile_ || !profile_->FUsmUser) return;
  (void)ChangeUsmPassword(window(), *profile_->FUsmUser, authentication,
                          ComboBoxAuthProtocol_->currentIndex());
}

// Replaces the profile's user as soon as a stored one is accepted, without waiting for the page to
// be left, and loads the page again. Entries not yet stored in the profile are overwritten.
void TSessionSnmpV3Page::LoadUserProfile() {
  if (!profile_) return;
  TFormUsmUsersDlg dialog(window());
  if (ShowModalWithParent(&dialog, window(), poOwnerFormCenter) != QDialog::Accepted) return;
  if (!profile_->FUsmUser) profile_->FUsmUser = std::make_unique<TUsmUser>();
  profile_->FUsmUser->Copy(*dialog.FUsmUser);
  Load();
}

// Stores the page in the profile through OnLeave first, so the saved user matches what is shown.
// If OnLeave refuses, it has already shown the error and nothing is saved.
void TSessionSnmpV3Page::SaveUserProfile() {
  if (!profile_) return;
  const bool left = OnLeave(*profile_);
  // OnLeave turns the flag off when it succeeds, but here the page remains open.
  bAllowToggleNotLocalized = true;
  if (!left) return;
  SaveUsmUserProfile(window(), *profile_->FUsmUser);
}

// ---- "SNMPv3 TSM (TLS/DTLS) Properties" ----

TSessionTlsPage::TSessionTlsPage(QWidget *parent) : QWidget(parent) {
  setObjectName("SessionTlsPage");
  auto *outer = new QVBoxLayout(this);
  // The panel works on this page's settings_, a working copy of the profile's TLS data, so the
  // page must refresh the panel whenever it changes settings_ itself.
  panel_ = new TTlsCredentialsPanel(settings_, this);
  outer->addWidget(panel_);
  outer->addStretch(1);
  // Deletions reach the profile at once.
  panel_->OnCredentialDeleted = [this](TTlsCredentialKind kind) {
    if (!profile_) return;
    // The panel clears the credential before it calls this, so the lines below copy the cleared
    // state into the profile. Loaded files and a changed or deleted password have no such callback
    // and reach the profile in OnLeave.
    const TTlsCredential &c = settings_.Credential(kind);
    if (kind == TTlsCredentialKind::Certificate) {
      profile_->sFTlsLocalCertificateFileName = c.fileName;
      profile_->sFTlsLocalCertificate = c.content;
      profile_->dwFTlsLocalCertificateFormat = static_cast<TTlsCertFormat>(c.format);
    } else if (kind == TTlsCredentialKind::PrivateKey) {
      profile_->sFTlsLocalPrivateKeyFileName = c.fileName;
      profile_->sFTlsLocalPrivateKey = c.content;
      profile_->dwFTlsLocalPrivateKeyFormat = static_cast<TTlsKeyFormat>(c.format);
    } else {
      profile_->sFTlsCaCertificateFileName = c.fileName;
      profile_->sFTlsCaCertificate = c.content;
      profile_->dwFTlsCaCertificateFormat = static_cast<TTlsCaFormat>(c.format);
    }
  };
  panel_->OnFingerprintDeleted = [this] {
    if (!profile_) return;
    profile_->sFTlsAgentFingerprint.clear();
    profile_->sFTlsAgentFingerprintAlgorithm.clear();
  };
}

// Empties the working copy so that nothing of an earlier profile is shown. The agent address and
// port are left alone, since OnEnter sets them.
void TSessionTlsPage::OnInitialize() {
  settings_.Certificate.Clear();
  settings_.PrivateKey.Clear();
  settings_.Ca.Clear();
  settings_.sFTlsLocalCertificatePassword.clear();
  settings_.sFTlsAgentFingerprint.clear();
  settings_.sFTlsAgentFingerprintAlgorithm.clear();
  panel_->UpdateTlsControls();
}

// Copies the profile into the working copy. If the profile has no fingerprint, one saved for the
// same agent address and port is looked up and taken over.
void TSessionTlsPage::OnEnter(TAgentProfile &ap) {
  profile_ = &ap;
  settings_.sFAgentAddress = ap.sFAgentAddress;
  settings_.dwFAgentSnmpPort = ap.dwFAgentSnmpPort;
  TlsSettingsFromCredentials(ap, settings_);
  settings_.sFTlsAgentFingerprint = ap.sFTlsAgentFingerprint;
  settings_.sFTlsAgentFingerprintAlgorithm = ap.sFTlsAgentFingerprintAlgorithm;
  if (settings_.sFTlsAgentFingerprint.empty()) {
    // Without a database the fingerprint just stays empty.
    if (TTlsPublicKeysDatabase *db = QueryMainWindow().TlsPublicKeysDatabase()) {
      std::string algorithm;
      // Only a fingerprint kept in the database's file: one accepted for
      // this run would be saved with the profile.
      const std::string fingerprint =
          db->FindSavedFingerprint(ap.sFAgentAddress, static_cast<int32_t>(ap.dwFAgentSnmpPort), algorithm);
      if (!fingerprint.empty()) {
        // Goes into the profile as well as the working copy, because OnLeave does not copy the
        // fingerprint back.
        settings_.sFTlsAgentFingerprint = ap.sFTlsAgentFingerprint = fingerprint;
        settings_.sFTlsAgentFingerprintAlgorithm = ap.sFTlsAgentFingerprintAlgorithm = algorithm;
      }
    }
  }
  panel_->UpdateTlsControls();
}

// Never holds the page back. Only the credentials and the password are copied; the fingerprint
// fields were already kept up to date by OnEnter and the panel's deletion callback.
bool TSessionTlsPage::OnLeave(TAgentProfile &ap) {
  TlsSettingsToCredentials(settings_, ap);
  return true;
}
