// The "SNMP Protocol Preferences" window: controls bound to the protocol
// settings, their enabling rules, the histories of the three drop-down
// boxes and the SNMPv3 buttons.
#include "querygui/ProtocolPreferencesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/LayoutHistory.h"
#include "kxqt/MessageBox.h"
#include "querygui/ComboHistory.h"
#include "security/UsmUser.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/DpiScaling.h"

namespace {

// Edits one set of SNMP protocol settings held in prefs_. The constructor builds the controls and
// fills the drop-down boxes; the first show copies the rest of prefs_ into them, which leaves time
// to load a profile in between. A change of version asks prefs_ for a layout and applies it to the
// controls, while OK hands the raw texts to prefs_, which accepts them or returns an error that
// keeps the window open. The user and TSM buttons work through replaceable dialog hooks on copies,
// stored only when the hook returns true. The destructor saves the histories.
constexpr char kCaption[] = "SNMP Protocol Preferences";
// A text's position is its radio button's id and is cast to TComboBoxSnmpProtocolVersion, so the
// order here must follow that enum.
constexpr const char *kVersionTexts[] = {"SNMPv1", "SNMPv2c", "SNMPv3  USM", "SNMPv3  TSM"};

// One set of hooks shared by every instance of the window. It is created on first use, so
// SetSecurityDialogs may be called before any window exists.
TProtocolSecurityDialogs &SecurityDialogs() {
  static TProtocolSecurityDialogs dialogs;
  return dialogs;
}

// NoInsert stops Qt from adding typed text to the list by itself; entries come in through
// AddComboHistoryItem, which applies the history rules.
QComboBox *HistoryBox(QWidget *parent) {
  auto *box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  return box;
}

// The stored order is kept by inserting at 0, 1, 2 and so on. The text is set last because
// changing the items preserves whatever the box showed before.
void FillBox(TQtComboBoxHistory &box, const TComboBoxHistory &from, const std::string &text) {
  box.ClearItems();
  for (int i = 0; i < from.Count(); ++i) box.InsertItem(i, from.Item(i));
  box.SetText(text);
}

// The reverse of FillBox for the items alone: a text typed but never added to the list is not
// taken.
void TakeList(TComboBoxHistory &to, const TQtComboBoxHistory &box) {
  to.ClearItems();
  for (int i = 0; i < box.Count(); ++i) to.InsertItem(i, box.Item(i));
}

std::string S(const QString &text) {
  return text.toStdString();
}

void Enable(bool on, std::initializer_list<QWidget *> widgets) {
  for (QWidget *w : widgets) w->setEnabled(on);
}

}  // namespace

// The hooks are looked up at each click, so a new set also reaches windows that are already open.
void TFormSnmpProtocolPreferencesDlg::SetSecurityDialogs(TProtocolSecurityDialogs dialogs) {
  SecurityDialogs() = std::move(dialogs);
}

TFormSnmpProtocolPreferencesDlg::TFormSnmpProtocolPreferencesDlg(QWidget *owner) : QDialog(owner) {
  setWindowTitle(kCaption);
  CreateControls();
  // Scaling follows CreateControls so that the controls exist when the form is scaled.
  ScaleFormToScreenDpi(this, false);
}

// Runs after OK and Cancel alike, so addresses of neither outcome matter to the lists: what was
// added to them is kept. The lists must be taken before the write, and here, while the child boxes
// still exist; QWidget's own destructor deletes them later.
TFormSnmpProtocolPreferencesDlg::~TFormSnmpProtocolPreferencesDlg() {
  TakeList(prefs_.CommunityHistory, *communityHistory_);
  TakeList(prefs_.SetCommunityHistory, *setCommunityHistory_);
  TakeList(prefs_.SnmpPortHistory, *portHistory_);
  prefs_.WriteRegIniSnmpProtocolSettings();
}

QRadioButton *TFormSnmpProtocolPreferencesDlg::VersionButton(int index) const {
  // The cast holds because CreateControls puts nothing but radio buttons in the group. An index
  // outside 0 to 3 gives null.
  return static_cast<QRadioButton *>(RadioGroupSnmpProtocolVersion->button(index));
}

void TFormSnmpProtocolPreferencesDlg::CreateControls() {
  auto *top = new QVBoxLayout(this);
  // Holds the window at its layout's size hint, so the user cannot resize it.
  top->setSizeConstraint(QLayout::SetFixedSize);

  auto *versions = new QGroupBox(" SNMP protocol version ", this);
  auto *versionRow = new QHBoxLayout(versions);
  RadioGroupSnmpProtocolVersion = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto *radio = new QRadioButton(kVersionTexts[i], versions);
    // The explicit id makes checkedId return 0 to 3; Qt would otherwise hand out negative ids of
    // its own.
    RadioGroupSnmpProtocolVersion->addButton(radio, i);
    versionRow->addWidget(radio);
  }
  top->addWidget(versions);

  auto *general = new QGroupBox(" General ", this);
  auto *g = new QGridLayout(general);
  LabelCommunity = new QLabel("Read community", general);
  EditCommunity = HistoryBox(general);
  LabelTimeout = new QLabel("Timeout [s]", general);
  EditTimeout = new QLineEdit(general);
  LabelRetransmit = new QLabel("Retransmits", general);
  EditRetransmit = new QLineEdit(general);
  auto *labelPort = new QLabel("Port number", general);
  EditSnmpPort = HistoryBox(general);
  LabelSetCommunity = new QLabel("Set community", general);
  ComboBoxSetCommunity = HistoryBox(general);
  auto *labelTransport = new QLabel("Transport", general);
  ComboBoxTransport = new QComboBox(general);
  g->addWidget(LabelCommunity, 0, 0);
  g->addWidget(EditCommunity, 0, 1);
  g->addWidget(LabelTimeout, 0, 2);
  g->addWidget(EditTimeout, 0, 3);
  g->addWidget(LabelSetCommunity, 1, 0);
  g->addWidget(ComboBoxSetCommunity, 1, 1);
  g->addWidget(LabelRetransmit, 1, 2);
  g->addWidget(EditRetransmit, 1, 3);
  g->addWidget(labelPort, 2, 0);
  g->addWidget(EditSnmpPort, 2, 1);
  g->addWidget(labelTransport, 2, 2);
  g->addWidget(ComboBoxTransport, 2, 3);
  g->setColumnStretch(1, 1);
  // Tab goes down the left column, then down the right one.
  QWidget::setTabOrder(EditCommunity, ComboBoxSetCommunity);
  QWidget::setTabOrder(ComboBoxSetCommunity, EditSnmpPort);
  QWidget::setTabOrder(EditSnmpPort, EditTimeout);
  QWidget::setTabOrder(EditTimeout, EditRetransmit);
  QWidget::setTabOrder(EditRetransmit, ComboBoxTransport);
  top->addWidget(general);

  GroupBoxGetBulk = new QGroupBox(" Get-Bulk settings ", this);
  auto *b = new QGridLayout(GroupBoxGetBulk);
  CheckBoxUseGetBulk = new QCheckBox("Use Get-Bulk", GroupBoxGetBulk);
  LabelNonRepeaters = new QLabel("Non repeaters", GroupBoxGetBulk);
  EditNonRepeaters = new QLineEdit(GroupBoxGetBulk);
  LabelMaxRepetitions = new QLabel("Max repetitions", GroupBoxGetBulk);
  EditMaxRepetitions = new QLineEdit(GroupBoxGetBulk);
  b->addWidget(CheckBoxUseGetBulk, 0, 0);
  b->addWidget(LabelNonRepeaters, 0, 1);
  b->addWidget(EditNonRepeaters, 0, 2);
  b->addWidget(LabelMaxRepetitions, 0, 3);
  b->addWidget(EditMaxRepetitions, 0, 4);
  top->addWidget(GroupBoxGetBulk);

  GroupBoxUsm = new QGroupBox(" SNMPv3 USM security ", this);
  auto *u = new QGridLayout(GroupBoxUsm);
  EditUserName = new QLineEdit(GroupBoxUsm);
  EditUserName->setReadOnly(true);
  EditUserSecurityLevel = new QLineEdit(GroupBoxUsm);
  EditUserSecurityLevel->setReadOnly(true);
  ButtonEditUser = new QPushButton("&Edit user...", GroupBoxUsm);
  ButtonLoadUser = new QPushButton("&Load user profile...", GroupBoxUsm);
  u->addWidget(new QLabel("User security name", GroupBoxUsm), 0, 0);
  u->addWidget(EditUserName, 0, 1);
  u->addWidget(ButtonEditUser, 0, 2);
  u->addWidget(new QLabel("Security level", GroupBoxUsm), 1, 0);
  u->addWidget(EditUserSecurityLevel, 1, 1);
  u->addWidget(ButtonLoadUser, 1, 2);
  u->setColumnStretch(1, 1);
  top->addWidget(GroupBoxUsm);

  GroupBoxTsm = new QGroupBox(" SNMPv3 TSM security ", this);
  auto *t = new QGridLayout(GroupBoxTsm);
  EditCertificate = new QLineEdit(GroupBoxTsm);
  EditPrivateKey = new QLineEdit(GroupBoxTsm);
  EditCaCertificate = new QLineEdit(GroupBoxTsm);
  ButtonEditTsm = new QPushButton("&Edit...", GroupBoxTsm);
  t->addWidget(new QLabel("Certificate", GroupBoxTsm), 0, 0);
  t->addWidget(EditCertificate, 0, 1);
  t->addWidget(ButtonEditTsm, 0, 2);
  t->addWidget(new QLabel("Private key", GroupBoxTsm), 1, 0);
  t->addWidget(EditPrivateKey, 1, 1);
  t->addWidget(new QLabel("CA certificate", GroupBoxTsm), 2, 0);
  t->addWidget(EditCaCertificate, 2, 1);
  t->setColumnStretch(1, 1);
  for (QLineEdit *e : {EditCertificate, EditPrivateKey, EditCaCertificate}) e->setMinimumWidth(260);
  top->addWidget(GroupBoxTsm);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonOk = new QPushButton("OK", this);
  // Enter in a plain line edit presses OK through this default; the drop-down boxes discard the
  // key in eventFilter.
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton("Cancel", this);
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  top->addLayout(buttons);

  // The positions carry meaning: index 1 is TCP in FormShow and EnableDisableRetransmits. Later
  // layouts may change the texts but not the order.
  ComboBoxTransport->addItems({"UDP", "TCP"});
  // The history wrappers must exist before the event filters are installed, since eventFilter
  // dereferences them.
  communityHistory_ = std::make_unique<TQtComboBoxHistory>(EditCommunity);
  setCommunityHistory_ = std::make_unique<TQtComboBoxHistory>(ComboBoxSetCommunity);
  portHistory_ = std::make_unique<TQtComboBoxHistory>(EditSnmpPort);
  // The boxes show what was read from the settings until a profile is read.
  FillBox(*communityHistory_, prefs_.CommunityHistory, prefs_.sFCommunity);
  FillBox(*setCommunityHistory_, prefs_.SetCommunityHistory, prefs_.sFSetCommunity);
  FillBox(*portHistory_, prefs_.SnmpPortHistory, std::to_string(prefs_.dwFSnmpPort));
  for (QComboBox *box : {EditCommunity, ComboBoxSetCommunity, EditSnmpPort, ComboBoxTransport}) {
    box->installEventFilter(this);
    // The transport box is not editable and so has no line edit.
    if (box->lineEdit()) box->lineEdit()->installEventFilter(this);
  }

  // idClicked comes from user clicks and not from setChecked, which is why FormShow calls the
  // handler itself.
  connect(RadioGroupSnmpProtocolVersion, &QButtonGroup::idClicked, this,
          [this] { RadioGroupSnmpProtocolVersionClick(); });
  // currentIndexChanged also fires for changes made in code, hence the signal blockers wherever
  // the transport box is set.
  connect(ComboBoxTransport, &QComboBox::currentIndexChanged, this, [this] { EnableDisableRetransmits(); });
  connect(CheckBoxUseGetBulk, &QCheckBox::clicked, this, [this] {
    Enable(CheckBoxUseGetBulk->isChecked() && CheckBoxUseGetBulk->isEnabled(),
           {EditNonRepeaters, EditMaxRepetitions, LabelNonRepeaters, LabelMaxRepetitions});
  });
  connect(ButtonLoadUser, &QPushButton::clicked, this, [this] { LoadUserProfileClick(); });
  connect(ButtonEditUser, &QPushButton::clicked, this, [this] { EditUserClick(); });
  connect(ButtonEditTsm, &QPushButton::clicked, this, [this] { EditTsmClick(); });
  connect(ButtonOk, &QPushButton::clicked, this, [this] { ApplySnmpProtocolSettings(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

// Serves the four drop-down boxes and their line edits. For a line edit the box is found as its
// parent, so both lead to the same history. Opening the list is not leaving, but switching to
// another window is.
bool TFormSnmpProtocolPreferencesDlg::eventFilter(QObject *watched, QEvent *event) {
  QComboBox *box = qobject_cast<QComboBox *>(watched);
  if (!box) box = qobject_cast<QComboBox *>(watched->parent());
  if (!box) return QDialog::eventFilter(watched, event);
  const bool leave = event->type() == QEvent::FocusOut &&
                     static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
  if (leave || event->type() == QEvent::MouseButtonDblClick) {
    // The transport box records the port typed beside it.
    if (box == EditCommunity) AddComboHistoryItem(*communityHistory_, S(box->currentText()));
    if (box == ComboBoxSetCommunity) AddComboHistoryItem(*setCommunityHistory_, S(box->currentText()));
    if (box == EditSnmpPort || box == ComboBoxTransport)
      AddComboHistoryItem(*portHistory_, S(EditSnmpPort->currentText()));
  }
  // Passed on, Enter would reach the dialog and press the default OK button.
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;  // Enter is discarded here
  }
  return QDialog::eventFilter(watched, event);
}

void TFormSnmpProtocolPreferencesDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // A window can be shown more than once, for instance after being hidden; filling the controls
  // again would overwrite what the user has typed.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TFormSnmpProtocolPreferencesDlg::FormShow() {
  for (QLineEdit *e :
       {EditUserName, EditUserSecurityLevel, EditCertificate, EditPrivateKey, EditCaCertificate})
    e->setReadOnly(true);
  dwFComboBoxSnmpProtocolVersionAndModel = prefs_.VersionChoice();
  // The id comes straight from prefs_, so VersionChoice must stay within the ids given in
  // CreateControls.
  RadioGroupSnmpProtocolVersion->button(dwFComboBoxSnmpProtocolVersionAndModel)->setChecked(true);
  {
    // Without the hold, setting the index would run EnableDisableRetransmits in the middle of the
    // filling.
    const QSignalBlocker hold(ComboBoxTransport);
    ComboBoxTransport->setCurrentIndex(prefs_.dwFSnmpProtocolTransport == tpTcp ? 1 : 0);
  }
  communityHistory_->SetText(prefs_.sFCommunity);
  setCommunityHistory_->SetText(prefs_.sFSetCommunity);
  portHistory_->SetText(std::to_string(prefs_.dwFSnmpPort));
  EditTimeout->setText(QString::number(prefs_.dwFTimeout));
  EditRetransmit->setText(QString::number(prefs_.dwFRetransmits));
  EditNonRepeaters->setText(QString::number(prefs_.dwFNonRepeaters));
  EditMaxRepetitions->setText(QString::number(prefs_.dwFMaxRepetitions));
  CheckBoxUseGetBulk->setChecked(prefs_.bFUseGetBulk);
  RadioGroupSnmpProtocolVersionClick();
  EditUserName->setEnabled(false);
  EditUserSecurityLevel->setEnabled(false);
  ShowUser();
  // The layout depends on whether EditUserName is empty, and ShowUser has just changed that, so
  // the pass is repeated to get the state of "Edit user..." right.
  RadioGroupSnmpProtocolVersionClick();
  EnableDisableRetransmits();
  Visualize();
}

int TFormSnmpProtocolPreferencesDlg::VersionIndex() const {
  // Gives -1 when no button is checked.
  return RadioGroupSnmpProtocolVersion->checkedId();
}

// The user's name and level, shown for SNMPv3 with the user-based model.
void TFormSnmpProtocolPreferencesDlg::ShowUser() {
  EditUserName->clear();
  EditUserSecurityLevel->clear();
  // Goes by the version stored in prefs_, whereas the load and edit handlers go by the radio
  // button checked at that moment.
  if (prefs_.dwFSnmpProtocolVersion == SPV_SNMPv3 && prefs_.dwFSecurityModel != smTsm) {
    EditUserName->setText(Q(prefs_.FUsmUser->GetUserSecurityName()));
    EditUserSecurityLevel->setText(Q(prefs_.FUsmUser->GetSecurityLevelString()));
  }
}

// Brings the window in line with the checked version: first the transport texts, which can differ
// by version, then the enabling of everything else through Visualize.
void TFormSnmpProtocolPreferencesDlg::RadioGroupSnmpProtocolVersionClick() {
  const int index = VersionIndex();
  // With nothing checked the index is -1 and the last valid choice is kept.
  if (index >= 0) dwFComboBoxSnmpProtocolVersionAndModel = static_cast<TComboBoxSnmpProtocolVersion>(index);
  // Only the two transport texts of this layout are used, so fixed values do for the Get-Bulk and
  // empty-user arguments; Visualize asks again with the real ones.
  const TSnmpProtocolLayout l = prefs_.Visualize(index, ComboBoxTransport->currentIndex(), false, true);
  const int transport = ComboBoxTransport->currentIndex();
  // Keeps the renaming and the restored index from triggering EnableDisableRetransmits.
  const QSignalBlocker hold(ComboBoxTransport);
  if (ComboBoxTransport->itemText(0) != Q(l.transportUdpText))
    ComboBoxTransport->setItemText(0, Q(l.transportUdpText));
  if (ComboBoxTransport->itemText(1) != Q(l.transportTcpText))
    ComboBoxTransport->setItemText(1, Q(l.transportTcpText));
  ComboBoxTransport->setCurrentIndex(transport);
  Visualize();
}

// Applies the layout that prefs_ works out from the current version, transport, Get-Bulk box and
// user name. It must run again after any of these changes.
void TFormSnmpProtocolPreferencesDlg::Visualize() {
  const TSnmpProtocolLayout l =
      prefs_.Visualize(VersionIndex(), ComboBoxTransport->currentIndex(), CheckBoxUseGetBulk->isChecked(),
                       EditUserName->text().isEmpty());
  // The disabled edit later reaches prefs_ as timeoutEnabled false, which tells an unused timeout
  // from one the user left blank. This method does not enable it again.
  if (!l.timeoutEnabled) {
    EditTimeout->clear();
    Enable(false, {EditTimeout, LabelTimeout});
  }
  if (prefs_.dwFRetransmits == kSnmpValueNotUsed) {
    EditRetransmit->clear();
    Enable(false, {EditRetransmit, LabelRetransmit});
  }
  // Disabling a group disables its children, but enabling it does not revive children that were
  // disabled one by one, so the edits inside get their own state below.
  GroupBoxGetBulk->setEnabled(l.getBulkGroupEnabled);
  CheckBoxUseGetBulk->setEnabled(l.getBulkGroupEnabled);
  Enable(l.getBulkEditsEnabled,
         {EditNonRepeaters, EditMaxRepetitions, LabelNonRepeaters, LabelMaxRepetitions});
  Enable(true, {EditSnmpPort, ComboBoxTransport});
  Enable(l.communityEnabled, {EditCommunity, LabelCommunity});
  Enable(l.setCommunityEnabled, {ComboBoxSetCommunity, LabelSetCommunity});
  // The whole USM group is live for the USM choice, the two user edits
  // included (the show disabled them one by one, which the group alone
  // would not undo), so the way to a user, "Load user profile...", shows.
  GroupBoxUsm->setEnabled(l.usmEnabled);
  Enable(l.usmEnabled, {EditUserName, EditUserSecurityLevel, ButtonLoadUser});
  // The layout is told whether a user name is shown, so this follows the name edit as well as the
  // version.
  ButtonEditUser->setEnabled(l.editUserEnabled);
  GroupBoxTsm->setEnabled(l.tsmEnabled);
  // These texts come from prefs_ through the layout and the edits are read-only, so
  // ApplySnmpProtocolSettings does not collect them.
  EditCertificate->setText(Q(l.certificateText));
  EditPrivateKey->setText(Q(l.privateKeyText));
  EditCaCertificate->setText(Q(l.caCertificateText));
}

void TFormSnmpProtocolPreferencesDlg::EnableDisableRetransmits() {
  // kSnmpValueNotUsed marks retransmits as not applicable; it must not appear in the edit as a
  // number, whatever the transport.
  if (prefs_.dwFRetransmits == kSnmpValueNotUsed) {
    Enable(false, {EditRetransmit, LabelRetransmit});
    return;
  }
  const bool on = ComboBoxTransport->currentIndex() != 1;
  Enable(on, {EditRetransmit, LabelRetransmit});
  // Coming back from TCP shows the stored number, not the typed one: with 3 stored and 5 typed,
  // choosing TCP empties the edit and UDP then shows 3.
  if (on)
    EditRetransmit->setText(QString::number(prefs_.dwFRetransmits));
  else
    EditRetransmit->clear();
}

void TFormSnmpProtocolPreferencesDlg::ApplySnmpProtocolSettings() {
  // The result stays Rejected until prefs_ has accepted the input.
  setResult(QDialog::Rejected);
  TSnmpProtocolInput in;
  in.versionIndex = VersionIndex();
  in.transportIndex = ComboBoxTransport->currentIndex();
  in.community = S(EditCommunity->currentText());
  in.setCommunity = S(ComboBoxSetCommunity->currentText());
  in.timeoutEnabled = EditTimeout->isEnabled();
  in.timeout = S(EditTimeout->text());
  // TCP leaves this edit empty and disabled, and the flag lets prefs_ tell that from a missing
  // number.
  in.retransmitsEnabled = EditRetransmit->isEnabled();
  in.retransmits = S(EditRetransmit->text());
  in.port = S(EditSnmpPort->currentText());
  in.useGetBulk = CheckBoxUseGetBulk->isChecked();
  in.nonRepeaters = S(EditNonRepeaters->text());
  in.maxRepetitions = S(EditMaxRepetitions->text());
  std::string error;
  // The texts go over unconverted and are judged in prefs_. On failure the window stays open with
  // the user's input intact.
  if (!prefs_.ApplySnmpProtocolSettings(in, &error)) {
    kx::qt::MessageBox(this, Q(error), kCaption, kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  // Closes the window and ends the modal call with acceptance, after which TAgent copies the
  // settings back to its profile.
  done(QDialog::Accepted);
}

void TFormSnmpProtocolPreferencesDlg::LoadUserProfileClick() {
  const auto &load = SecurityDialogs().LoadUserProfile;
  if (load) {
    // The hook fills a separate user, so giving up in its window leaves the current one untouched.
    TUsmUser user;
    user.Clear();
    if (load(this, user)) {
      prefs_.FUsmUser->Copy(user);
      EditUserName->clear();
      EditUserSecurityLevel->clear();
      // The new user is stored for any version, but the name is shown only while USM is chosen.
      if (VersionIndex() == CB_PV_SNMPv3_USM) {
        EditUserName->setText(Q(prefs_.FUsmUser->GetUserSecurityName()));
        EditUserSecurityLevel->setText(Q(prefs_.FUsmUser->GetSecurityLevelString()));
      }
    }
  }
  // Runs even when no hook is set or the load was given up, so the button always matches the name
  // shown: no name, nothing to edit.
  ButtonEditUser->setEnabled(!EditUserName->text().isEmpty());
}

void TFormSnmpProtocolPreferencesDlg::EditUserClick() {
  const auto &edit = SecurityDialogs().EditUser;
  if (!edit) return;
  TUsmUser user;
  // Editing starts from the current user but on a copy, which is stored only if the hook returns
  // true.
  user.Copy(*prefs_.FUsmUser);
  if (!edit(this, user)) return;
  prefs_.FUsmUser->Copy(user);
  // Set after Copy so that this fixed name holds whatever user was copied in.
  prefs_.FUsmUser->SetUserName("KorinexVantageCustomUser");
  EditUserName->clear();
  EditUserSecurityLevel->clear();
  if (VersionIndex() == CB_PV_SNMPv3_USM) {
    EditUserName->setText(Q(prefs_.FUsmUser->GetUserSecurityName()));
    EditUserSecurityLevel->setText(Q(prefs_.FUsmUser->GetSecurityLevelString()));
  }
  EditSnmpPort->setEnabled(true);
}

void TFormSnmpProtocolPreferencesDlg::EditTsmClick() {
  const auto &edit = SecurityDialogs().EditTsm;
  if (!edit) return;
  // Takes just the credentials part of prefs_. With the fingerprint and its algorithm it forms the
  // working set that the hook may change freely.
  TTlsLocalCredentials tls = prefs_;
  std::string fingerprint = prefs_.sFTlsAgentFingerprint;
  std::string algorithm = prefs_.sFTlsAgentFingerprintAlgorithm;
  // The agent of the profile: its entry in the TLS public-key database is
  // the one "Delete fingerprint" removes.
  const bool profile = !profileAgentAddress_.empty();
  // Address and port switch together: both come from the profile when it has an address, otherwise
  // both from prefs_, so the pair never mixes two agents.
  if (!edit(this, profile ? profileAgentAddress_ : prefs_.sFAgentAddress,
            profile ? profileAgentPort_ : prefs_.dwFSnmpPort, tls, fingerprint, algorithm))
    return;
  prefs_.CopyTlsLocalCredentials(tls);
  prefs_.sFTlsAgentFingerprint = fingerprint;
  prefs_.sFTlsAgentFingerprintAlgorithm = algorithm;
  // Refreshes the three certificate edits, whose texts come from the values just stored.
  Visualize();
}
