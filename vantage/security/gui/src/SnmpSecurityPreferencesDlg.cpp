// "SNMPv3 Security Parameters (USM)".
#include "securitygui/SnmpSecurityPreferencesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>

#include "common/ShellFolders.h"
#include "security/UsmUser.h"
#include "securitygui/PasswordDialog.h"
#include "vantagecontrols/KxCheckGroupBox.h"
#include "vantagegui/TaskMessages.h"

namespace {

// A COLORREF is laid out as 0x00BBGGRR, so this is pure blue and not red.
constexpr COLORREF kBlue = 0xFF0000;

}  // namespace

// Colours the text blue while the box is checked, both in the palette and in the control's
// alternate colour. An unchecked box takes its colour from the reference widget, since its own
// palette may still hold the blue of an earlier call.
void ApplyCheckedColour(TKxColorCheckBox *box, const QWidget *reference) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::WindowText,
                   box->isChecked() ? QColor(Qt::blue) : reference->palette().color(QPalette::WindowText));
  box->setPalette(palette);
  box->SetAlternateTextColor(box->isChecked() ? kBlue : kx::qt::kColorNone);
}

// Puts three items into the list, each with its row number as data. On a connected list this emits
// currentIndexChanged: with row 2 selected the index goes to -1 on clear and to 0 with the first
// new item, so callers must select the wanted row afterwards.
void FillProtocolList(QComboBox *box, bool authentication) {
  box->clear();
  for (int i = 0; i < 3; ++i) box->addItem(authentication ? kAuthProtocolItems[i] : kPrivProtocolItems[i], i);
}

// Shows the password dialog with the user's current key and, after OK, lets ApplyPasswordResult
// put the entry into the user. Cancel returns false and leaves the user alone.
bool ChangeUsmPassword(QWidget *owner, TUsmUser &user, bool authentication, int authProtocolIndex) {
  TFormPasswordDlg dialog(owner);
  dialog.SetCurrentKeyAsBytes(authentication ? user.m_bytesUsmUserAuthKey : user.m_bytesUsmUserPrivKey);
  // A list without a selection gives -1, which is raised to 0 here.
  dialog.SetAuthProtocol(std::max(authProtocolIndex, 0));
  dialog.SetCaption(authentication ? "Password For Authentication Protocol" : "Password For Privacy Protocol",
                    authentication);
  if (ShowModalWithParent(&dialog, owner, poOwnerFormCenter) != QDialog::Accepted) return false;
  return ApplyPasswordResult(dialog.Entry, authentication, user);
}

// Asks for a name until one is valid and either unused or confirmed for overwriting, then writes a
// copy of the user under it. Cancelling either dialog ends the function with nothing written.
void SaveUsmUserProfile(QWidget *owner, const TUsmUser &user) {
  QString name = "New user";
  for (;;) {
    // The same variable carries the name in and out, so a rejected name is offered again for
    // correction.
    if (!ShowInputTaskDialog("Create user profile", "Create new user profile", name, owner)) return;
    const std::string text = name.toStdString();
    // The name becomes a file name: checked as the profile-name box is.
    if (text.empty() || FindInvalidFileNameChar(text)) {
      (void)ShowTaskMessage("User profile \"" + name + "\" contains invalid characters.", mtInformation,
                            MsgButton(mbOK), 0, "Create user profile",
                            QString::fromStdString(UsmProfileNameCharsMessage()));
      continue;
    }
    if (!TSnmpUsm::UserExists(text, false)) break;
    kx::qt::TaskDialogSpec spec;
    spec.title = "Overwrite?";
    spec.icon = kx::qt::TaskIcon::Warning;
    spec.mainInstruction = "Would you like to overwrite existing USM user profile?";
    spec.content =
        "USM user profile \"" + name +
        "\" already exists. Would you like to choose different USM user profile or overwrite existing "
        "USM user profile?";
    spec.buttons = {{100, "New\nChoose different USM user profile name."},
                    {101, "Overwrite\nOverwrite existing USM user profile."}};
    spec.commandLinks = true;
    spec.defaultButton = 100;
    spec.commonButtons = kx::qt::TaskButtonCancel;
    const int answer = kx::qt::ShowTaskDialog(spec, owner).button;
    // 101 goes on to overwrite, 100 returns to the name prompt, and any other answer, such as
    // Cancel, gives up.
    if (answer == 101) break;
    if (answer != 100) return;
  }
  // Only the copy takes the new profile name, so the caller's user keeps its own.
  TUsmUser copy;
  copy.Copy(user);
  const std::string text = name.toStdString();
  copy.SetUserName(text);
  if (copy.WriteUser(text, false))
    (void)ShowTaskMessage("New user profile \"" + name + "\" succesfully created.", mtInformation,
                          MsgButton(mbOK), 0, QString(), QString());
  else
    (void)ShowTaskMessage("Failed to create USM user profile \"" + name + "\".", mtError, MsgButton(mbOK), 0,
                          QString(), QString());
}

TFormSnmpSecurityPreferencesDlg::TFormSnmpSecurityPreferencesDlg(QWidget *owner)
    : QDialog(owner), FUsmUser(std::make_unique<TUsmUser>()) {
  setObjectName("TFormSnmpSecurityPreferencesDlg");
  setWindowTitle("SNMPv3 Security Parameters (USM)");
  auto *outer = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  int row = 0;
  LabelUserName_ = new QLabel("User profile name", this);
  EditUserName_ = new QLineEdit(this);
  // Key presses in the name box pass through eventFilter first, which stops characters that a
  // profile name may not hold.
  EditUserName_->installEventFilter(this);
  grid->addWidget(LabelUserName_, row, 0);
  grid->addWidget(EditUserName_, row++, 1, 1, 2);
  BevelProfileNameSeparator_ = new QFrame(this);
  BevelProfileNameSeparator_->setFrameShape(QFrame::HLine);
  BevelProfileNameSeparator_->setFrameShadow(QFrame::Sunken);
  grid->addWidget(BevelProfileNameSeparator_, row++, 0, 1, 3);
  EditSecurityName_ = new QLineEdit(this);
  grid->addWidget(new QLabel("Security user name", this), row, 0);
  grid->addWidget(EditSecurityName_, row++, 1, 1, 2);
  EditContextName_ = new QLineEdit(this);
  grid->addWidget(new QLabel("Context name", this), row, 0);
  grid->addWidget(EditContextName_, row++, 1, 1, 2);
  CheckBoxContextEngineId_ = new QCheckBox("Context engine ID", this);
  EditContextEngineId_ = new QLineEdit(this);
  grid->addWidget(CheckBoxContextEngineId_, row, 0);
  grid->addWidget(EditContextEngineId_, row++, 1, 1, 2);
  ComboBoxAuthProtocol_ = new QComboBox(this);
  ButtonChangeAuthPassword_ = new QPushButton("Change Password...", this);
  grid->addWidget(new QLabel("Authentication protocol", this), row, 0);
  grid->addWidget(ComboBoxAuthProtocol_, row, 1);
  grid->addWidget(ButtonChangeAuthPassword_, row++, 2);
  ComboBoxPrivProtocol_ = new QComboBox(this);
  ButtonChangePrivPassword_ = new QPushButton("Change Password...", this);
  LabelPrivProtocol_ = new QLabel("Privacy protocol", this);
  grid->addWidget(LabelPrivProtocol_, row, 0);
  grid->addWidget(ComboBoxPrivProtocol_, row, 1);
  grid->addWidget(ButtonChangePrivPassword_, row++, 2);
  CheckBoxNotLocalized_ = new TKxColorCheckBox("Do not localize Authentication and Privacy keys", this);
  grid->addWidget(CheckBoxNotLocalized_, row++, 0, 1, 3);
  CheckBoxDiffieHellmanUser_ = new TKxColorCheckBox("Diffie-Hellman key exchange", this);
  grid->addWidget(CheckBoxDiffieHellmanUser_, row++, 0, 1, 3);
  LabelDiffieHellmanManagerRandom_ = new QLabel("Manager Random", this);
  EditDiffieHellmanManagerRandom_ = new QLineEdit(this);
  grid->addWidget(LabelDiffieHellmanManagerRandom_, row, 0);
  grid->addWidget(EditDiffieHellmanManagerRandom_, row++, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(1, 200);
  outer->addLayout(grid);
  auto *buttons = new QHBoxLayout;
  ButtonSaveUserProfile_ = new QPushButton("&Save to profile...", this);
  OKBtn_ = new QPushButton("OK", this);
  CancelBtn_ = new QPushButton("Cancel", this);
  OKBtn_->setDefault(true);
  buttons->addWidget(ButtonSaveUserProfile_);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn_);
  buttons->addWidget(CancelBtn_);
  outer->addLayout(buttons);
  // This signal comes from selections made in code too, so the buttons are also updated while Fill
  // sets the lists.
  for (QComboBox *box : {ComboBoxAuthProtocol_, ComboBoxPrivProtocol_})
    connect(box, &QComboBox::currentIndexChanged, this, [this] { UpdateButtons(); });
  // clicked is emitted for the user's clicks but not for setChecked, so Fill has to set the edit's
  // state itself.
  connect(CheckBoxContextEngineId_, &QCheckBox::clicked, this,
          [this](bool on) { EditContextEngineId_->setEnabled(on); });
  connect(CheckBoxNotLocalized_, &QCheckBox::toggled, this,
          [this] { ApplyCheckedColour(CheckBoxNotLocalized_, LabelPrivProtocol_); });
  connect(CheckBoxDiffieHellmanUser_, &QCheckBox::clicked, this, [this] { DiffieHellmanClick(); });
  connect(ButtonChangeAuthPassword_, &QPushButton::clicked, this,
          [this] { ChangeUsmPassword(this, *FUsmUser, true, ComboBoxAuthProtocol_->currentIndex()); });
  connect(ButtonChangePrivPassword_, &QPushButton::clicked, this,
          [this] { ChangeUsmPassword(this, *FUsmUser, false, ComboBoxAuthProtocol_->currentIndex()); });
  connect(ButtonSaveUserProfile_, &QPushButton::clicked, this, [this] { SaveToProfileClick(); });
  connect(OKBtn_, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(CancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
}

TFormSnmpSecurityPreferencesDlg::~TFormSnmpSecurityPreferencesDlg() = default;

// Fills the dialog just before it is first shown, which lets callers set FUsmUser and
// bUserProfileNameDisabled after construction. Later calls only show or hide the dialog, so
// entries already made are not overwritten.
void TFormSnmpSecurityPreferencesDlg::setVisible(bool visible) {
  if (!visible || filled_) {
    QDialog::setVisible(visible);
    return;
  }
  filled_ = true;
  if (bUserProfileNameDisabled) {
    for (QWidget *w :
         std::initializer_list<QWidget *>{EditUserName_, LabelUserName_, BevelProfileNameSeparator_}) {
      w->setEnabled(false);
      w->hide();
    }
  }
  // Fill ends in DiffieHellmanClick, which with this flag on copies the Diffie-Hellman box to the
  // "Do not localize" box. A user with keys not localized and no Diffie-Hellman would lose the
  // tick just by opening the dialog, so the flag is on only after filling.
  bAllowToggleNotLocalized = false;
  Fill();
  bAllowToggleNotLocalized = true;
  // The layout is worked out again here so that adjustSize fits the dialog to the rows still
  // visible when the name row has been hidden.
  layout()->activate();
  adjustSize();
  QDialog::setVisible(visible);
}

// Shows FUsmUser through a form. The lists are refilled before their rows are selected, because
// refilling resets the selection.
void TFormSnmpSecurityPreferencesDlg::Fill() {
  const TUsmSecurityForm form = UsmSecurityFormFromUser(*FUsmUser);
  EditUserName_->setText(QString::fromStdString(form.userName));
  EditSecurityName_->setText(QString::fromStdString(form.securityName));
  EditContextName_->setText(QString::fromStdString(form.contextName));
  CheckBoxContextEngineId_->setChecked(form.contextEngineIdChecked);
  EditContextEngineId_->setEnabled(form.contextEngineIdEditEnabled);
  EditContextEngineId_->setText(QString::fromStdString(form.contextEngineId));
  FillProtocolList(ComboBoxAuthProtocol_, true);
  FillProtocolList(ComboBoxPrivProtocol_, false);
  ComboBoxAuthProtocol_->setCurrentIndex(form.authIndex);
  ComboBoxPrivProtocol_->setCurrentIndex(form.privIndex);
  CheckBoxNotLocalized_->setChecked(form.notLocalized);
  ApplyCheckedColour(CheckBoxNotLocalized_, LabelPrivProtocol_);
  EditDiffieHellmanManagerRandom_->setText(QString::fromStdString(form.managerRandom));
  CheckBoxDiffieHellmanUser_->setChecked(form.diffieHellman);
  // setChecked does not emit clicked, so the handler is called here to set the colour and the
  // buttons.
  DiffieHellmanClick();
}

// Reads the controls into a form without changing FUsmUser. A list without a selection gives -1,
// which keeps it apart from row 0; the session page's form uses 0 for both.
TUsmSecurityForm TFormSnmpSecurityPreferencesDlg::Form() const {
  TUsmSecurityForm form;
  form.userName = EditUserName_->text().toStdString();
  form.securityName = EditSecurityName_->text().toStdString();
  form.contextName = EditContextName_->text().toStdString();
  form.contextEngineIdChecked = CheckBoxContextEngineId_->isChecked();
  form.contextEngineIdEditEnabled = EditContextEngineId_->isEnabled();
  form.contextEngineId = EditContextEngineId_->text().toStdString();
  form.authIndex =
      ComboBoxAuthProtocol_->currentIndex() < 0 ? -1 : ComboBoxAuthProtocol_->currentData().toInt();
  form.privIndex =
      ComboBoxPrivProtocol_->currentIndex() < 0 ? -1 : ComboBoxPrivProtocol_->currentData().toInt();
  form.notLocalized = CheckBoxNotLocalized_->isChecked();
  form.diffieHellman = CheckBoxDiffieHellmanUser_->isChecked();
  form.managerRandom = EditDiffieHellmanManagerRandom_->text().toStdString();
  return form;
}

// Lets UsmSecurityButtons decide from the present state of all controls, so a handler need not
// know which button depends on what. Calls made in the middle of Fill see a partly filled dialog;
// the one at its end sees the final state and settles the buttons.
void TFormSnmpSecurityPreferencesDlg::UpdateButtons() {
  const TUsmSecurityButtons b = UsmSecurityButtons(Form());
  ButtonChangeAuthPassword_->setEnabled(b.changeAuthPassword);
  ButtonChangePrivPassword_->setEnabled(b.changePrivPassword);
  EditDiffieHellmanManagerRandom_->setEnabled(b.managerRandom);
  LabelDiffieHellmanManagerRandom_->setEnabled(b.managerRandom);
}

// Makes the "Do not localize" box follow the Diffie-Hellman box both ways: unchecking
// Diffie-Hellman also removes a tick that was set by hand. The user can still change the box
// afterwards, as it stays enabled.
void TFormSnmpSecurityPreferencesDlg::DiffieHellmanClick() {
  if (bAllowToggleNotLocalized) CheckBoxNotLocalized_->setChecked(CheckBoxDiffieHellmanUser_->isChecked());
  ApplyCheckedColour(CheckBoxDiffieHellmanUser_, LabelPrivProtocol_);
  UpdateButtons();
}

// Swallows a key press in the name box whose text holds a character not allowed in a profile name,
// and shows the reason below the box for up to 10 seconds. Other events go on to QDialog.
bool TFormSnmpSecurityPreferencesDlg::eventFilter(QObject *watched, QEvent *event) {
  if (watched == EditUserName_ && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent *>(event)->text();
    // Keys such as the arrows produce no text and pass through.
    if (!text.isEmpty() && FindInvalidFileNameChar(text.toStdString())) {
      balloon_ = QString::fromStdString(UsmProfileNameCharsMessage());
      QToolTip::showText(EditUserName_->mapToGlobal(QPoint(0, EditUserName_->height())), balloon_,
                         EditUserName_, QRect(), 10000);
      return true;
    }
    // A non-empty balloon_ means that a tip was shown, so the next accepted key takes it down.
    if (!balloon_.isEmpty()) {
      balloon_.clear();
      QToolTip::hideText();
    }
  }
  return QDialog::eventFilter(watched, event);
}

// The user the page shows is saved: its boxes and lists go into a copy,
// checked as OK checks them. Without them a security name or protocol
// chosen here was not saved, and a password given for a protocol chosen
// here gave no key, while the save was reported as done.
void TFormSnmpSecurityPreferencesDlg::SaveToProfileClick() {
  const TUsmSecurityForm form = Form();
  std::string error;
  // The name box is left out of the check (false), because SaveUsmUserProfile asks for a name of
  // its own. The keys are checked only if the form passes, so a single error is shown.
  if (!CheckUsmSecurityForm(form, false, &error) || !CheckUsmKeysFitProtocols(form, *FUsmUser, &error)) {
    ShowSecurityError(error);
    return;
  }
  // Works on a copy, so saving a profile does not put the page's entries into the user that the
  // dialog returns.
  TUsmUser shown;
  (void)shown.Copy(*FUsmUser);
  ApplyUsmSecurityForm(form, shown, false);
  SaveUsmUserProfile(this, shown);
}

// Applies the form to FUsmUser and closes the dialog only when both checks pass; otherwise the
// error is shown and the entries stay for correction. The form must be applied before accept,
// since callers read FUsmUser once the dialog is accepted.
void TFormSnmpSecurityPreferencesDlg::OkClick() {
  const TUsmSecurityForm form = Form();
  std::string error;
  // The profile name is checked only when its row is in use: with bUserProfileNameDisabled set,
  // the argument is false.
  if (!CheckUsmSecurityForm(form, !bUserProfileNameDisabled, &error) ||
      !CheckUsmKeysFitProtocols(form, *FUsmUser, &error)) {
    ShowSecurityError(error);
    return;
  }
  ApplyUsmSecurityForm(form, *FUsmUser, true);
  accept();
}
