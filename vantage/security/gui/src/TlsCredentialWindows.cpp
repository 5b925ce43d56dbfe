// The TLS credential windows.
#include "securitygui/TlsCredentialWindows.h"

#include <sys/stat.h>

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/QueryMainWindow.h"
#include "query/TlsCredentials.h"
#include "securitygui/PasswordDialog.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/VantageForm.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

// Shows a message with the icon given by type; it serves for plain information as well as for
// errors.
void ErrorBox(const TTlsMessage &m, int type) {
  (void)ShowTaskMessageDetails(Q(m.text), type, MsgButton(mbOK), 0, Q(m.instruction), QString());
}

}  // namespace

// Copies the three credentials and the password into the settings that the windows edit. The
// formats become DWORD because a single credential type serves all three kinds. The agent address,
// port and fingerprint are not covered, so callers set them separately.
void TlsSettingsFromCredentials(const TTlsLocalCredentials &c, TTlsSettings &s) {
  s.Certificate = {c.sFTlsLocalCertificateFileName, c.sFTlsLocalCertificate,
                   static_cast<DWORD>(c.dwFTlsLocalCertificateFormat)};
  s.PrivateKey = {c.sFTlsLocalPrivateKeyFileName, c.sFTlsLocalPrivateKey,
                  static_cast<DWORD>(c.dwFTlsLocalPrivateKeyFormat)};
  s.Ca = {c.sFTlsCaCertificateFileName, c.sFTlsCaCertificate,
          static_cast<DWORD>(c.dwFTlsCaCertificateFormat)};
  s.sFTlsLocalCertificatePassword = c.sFTlsLocalCertificatePassword;
}

// The reverse of TlsSettingsFromCredentials, casting each format back to the type of its kind. The
// two must cover the same fields: one copied only in the other direction would lose its edits. The
// fingerprint is again left to the caller.
void TlsSettingsToCredentials(const TTlsSettings &s, TTlsLocalCredentials &c) {
  c.sFTlsLocalCertificateFileName = s.Certificate.fileName;
  c.sFTlsLocalCertificate = s.Certificate.content;
  c.dwFTlsLocalCertificateFormat = static_cast<TTlsCertFormat>(s.Certificate.format);
  c.sFTlsLocalPrivateKeyFileName = s.PrivateKey.fileName;
  c.sFTlsLocalPrivateKey = s.PrivateKey.content;
  c.dwFTlsLocalPrivateKeyFormat = static_cast<TTlsKeyFormat>(s.PrivateKey.format);
  c.sFTlsCaCertificateFileName = s.Ca.fileName;
  c.sFTlsCaCertificate = s.Ca.content;
  c.dwFTlsCaCertificateFormat = static_cast<TTlsCaFormat>(s.Ca.format);
  c.sFTlsLocalCertificatePassword = s.sFTlsLocalCertificatePassword;
}

// Lets the user pick a file and loads it into the three output arguments. Returns true only after
// a successful load, which callers take as the sign to refresh their controls.
bool SelectTlsCredentialFile(TTlsCredentialKind kind, std::string &fileName, std::string &content,
                             DWORD &format, QWidget *owner) {
  const TTlsCredentialTexts &t = TlsCredentialTexts(kind);
  std::string folder = ReadTlsRememberedFolder(t.loadPathValue);
  TFileDialogComponent dialog;
  dialog.Filter = t.filter;
  dialog.InitialDir = Q(folder);
  bool loaded = false;
  if (ExecuteOpenDialog(dialog, owner)) {
    const std::string path = dialog.FileName.trimmed().toStdString();
    // Set before loading, so the folder is remembered even if the file cannot be loaded. After
    // Cancel the folder read at the start is written back.
    folder = TlsFolderOf(path);
    TTlsMessage message;
    loaded = LoadTlsCredentialFile(kind, path, &fileName, &content, &format, &message);
    if (!loaded) ErrorBox(message, mtError);
  }
  WriteTlsRememberedFolder(t.loadPathValue, folder);
  return loaded;
}

// Asks for a file name and writes the credential there. Returns true only if the file was written;
// having nothing to save, cancelling or a failed write gives false.
bool SaveTlsCredentialFile(TTlsCredentialKind kind, const std::string &fileName, const std::string &content,
                           DWORD format, QWidget *owner) {
  const TTlsCredentialTexts &t = TlsCredentialTexts(kind);
  std::string folder = ReadTlsRememberedFolder(t.savePathValue);
  // Tested before a file dialog opens, so the user is not asked for a name when there is nothing
  // to write.
  const TTlsMessage nothing = NothingToSaveMessage(kind, content, format);
  if (!nothing.empty()) {
    ErrorBox(nothing, mtInformation);
    return false;
  }
  bool written = false;
  for (;;) {
    TFileDialogComponent dialog;
    dialog.Filter = t.filter;
    dialog.InitialDir = Q(folder);
    // Suggests the name without its folder: "certs/agent.pem" becomes "agent.pem". Without a slash
    // find_last_of returns npos, and npos + 1 wraps to 0, so the whole name is kept.
    dialog.FileName = Q(fileName.substr(fileName.find_last_of('/') + 1));
    dialog.DefaultExt = t.defaultExtension;
    if (!ExecuteSaveDialog(dialog, owner)) break;
    const std::string path = dialog.FileName.toStdString();
    struct stat st;
    // stat returns 0 when something already exists under this path, and the user must then choose.
    if (stat(path.c_str(), &st) == 0) {
      kx::qt::TaskDialogSpec spec;
      spec.title = "Overwrite?";
      spec.icon = kx::qt::TaskIcon::Warning;
      spec.mainInstruction = "Would you like to overwrite existing file?";
      spec.content =
          "File \"" + Q(path) +
          "\" already exists. Would you like to choose different file name or overwrite existing file?";
      spec.buttons = {{100, "New\nChoose different file name."},
                      {101, "Overwrite\nOverwrite existing file."}};
      spec.commandLinks = true;
      spec.defaultButton = 100;
      spec.commonButtons = kx::qt::TaskButtonCancel;
      const int answer = kx::qt::ShowTaskDialog(spec, owner).button;
      // Opens a fresh file dialog in the same starting folder, as the new folder is taken over
      // only further down.
      if (answer == 100) continue;
      if (answer != 101) return false;
    }
    folder = TlsFolderOf(path);
    written = SaveTlsCredentialText(kind, path, content);
    break;
  }
  WriteTlsRememberedFolder(t.savePathValue, folder);
  return written;
}

// Shows the label and value pairs of TlsCredentialReport in a modal report. Each CR LF pair is
// turned into a single line feed first, so a two-line value keeps its two lines without a stray
// carriage return.
void ShowTlsCredentialReport(TTlsCredentialKind kind, const std::string &fileName, const std::string &content,
                             DWORD format, QWidget *owner) {
  TFormGeneralReportTxt report(owner);
  report.setWindowTitle(TlsCredentialTexts(kind).reportCaption);
  for (const auto &[label, value] : TlsCredentialReport(kind, fileName, content, format))
    report.AddItem(Q(label).replace("\r\n", "\n"), Q(value).replace("\r\n", "\n"), QString(), 0);
  (void)ShowModalWithParent(&report, owner, poOwnerFormCenter);
}

// Returns true only for the command link with number 100; Cancel or any other way of closing
// counts as a refusal. That link is also the default button.
bool ConfirmDeleteTaskDialog(const QString &instruction, const QString &content, const QString &button,
                             QWidget *owner) {
  kx::qt::TaskDialogSpec spec;
  spec.title = "Delete?";
  spec.icon = kx::qt::TaskIcon::Question;
  spec.mainInstruction = instruction;
  spec.content = content;
  spec.buttons = {{100, button}};
  spec.commandLinks = true;
  spec.defaultButton = 100;
  spec.commonButtons = kx::qt::TaskButtonCancel;
  return kx::qt::ShowTaskDialog(spec, owner).button == 100;
}

// Writes to the password only after OK, so on Cancel the caller's value stays as it was.
bool AskPassword(std::string &password, QWidget *owner) {
  TFormPasswordDlg dialog(owner);
  dialog.SetCaption("Password For Certificate and Private Key", true);
  if (ShowModalWithParent(&dialog, owner, poOwnerFormCenter) != QDialog::Accepted) return false;
  password = TrimPasswordText(dialog.sPassword());
  return true;
}

// ---- the panel ----

namespace {

// The texts of one credential group. The hints follow the button order load, properties, delete,
// save, the same as kImages.
struct KindTexts {
  const char *group;
  const char *label;
  const char *hints[4];
  const char *deleteInstruction;
  const char *deleteButton;
};

// Indexed by the credential kind cast to int, so the rows must keep the order of that enumeration.
const KindTexts kKindTexts[3] = {
    {" Certificate ",
     "Certificate",
     {"Load certificate", "Certificate properties", "Delete certificate", "Save certificate"},
     "Would you like to delete the certificate?",
     "Delete\nDelete the certificate from the agent profile."},
    {" Private key  ",
     "Private key",
     {"Load private key", "Private key properties", "Delete private key", "Save private key"},
     "Would you like to delete the private key?",
     "Delete\nDelete the private key from the agent profile."},
    {" Certification Authority  ",
     "Certificate",
     {"Load CA certificate", "CA certificate properties", "Delete CA certificate", "Save CA certificate"},
     "Would you like to delete the CA certificate?",
     "Delete\nDelete the CA certificate from the agent profile."},
};

// Load, properties, delete and save: pictures of the main window's action list.
const int kImages[4] = {aiLoad, aiNodeProperties, aiDelete, aiSave};

struct ButtonImages {
  ButtonImages() {
    RegisterVantageImages();
    (void)LoadImageListFromResource(enabled, QStringLiteral("ACTIONS_IMAGE_LIST_MODERN"), 0);
    (void)LoadImageListFromResource(disabled, QStringLiteral("ACTIONS_IMAGE_LIST_MODERN_DISABLED"), 0);
  }
  kx::qt::ImageList enabled, disabled;
};

QToolButton *ImageButton(QWidget *parent, int kind, const char *hint) {
  // Built at the first call, when a button is being made and the application is running, and
  // shared by the buttons made later. A global object would load the images before the application
  // starts.
  static const ButtonImages images;
  auto *b = new QToolButton(parent);
  ApplySpeedButtonGlyph(images.enabled, kImages[kind], images.disabled, kImages[kind], b, 0);
  b->setToolTip(hint);
  b->setAutoRaise(true);
  return b;
}

QLineEdit *ReadOnlyBox(QWidget *parent) {
  auto *e = new QLineEdit(parent);
  e->setReadOnly(true);
  return e;
}

}  // namespace

// Builds three alike credential groups in a loop, then the password and fingerprint groups. No
// values are shown yet: the owner fills the settings and calls UpdateTlsControls. The panel edits
// the owner's settings in place, so they must live as long as the panel is used.
TTlsCredentialsPanel::TTlsCredentialsPanel(TTlsSettings &settings, QWidget *parent)
    : QWidget(parent), settings_(settings) {
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  for (int k = 0; k < 3; ++k) {
    const auto kind = static_cast<TTlsCredentialKind>(k);
    auto *group = new QGroupBox(kKindTexts[k].group, this);
    auto *row = new QHBoxLayout(group);
    row->addWidget(new QLabel(kKindTexts[k].label, group));
    display_[k] = ReadOnlyBox(group);
    display_[k]->setEnabled(false);
    display_[k]->setMinimumWidth(260);
    row->addWidget(display_[k], 1);
    // b picks the hint, the picture and the place in buttons_, so kLoad, kProperties, kDelete and
    // kSave must match the order of the hints and of kImages.
    for (int b = 0; b < 4; ++b) {
      buttons_[k][b] = ImageButton(group, b, kKindTexts[k].hints[b]);
      row->addWidget(buttons_[k][b]);
    }
    connect(buttons_[k][kLoad], &QToolButton::clicked, this, [this, kind] { Load(kind); });
    connect(buttons_[k][kProperties], &QToolButton::clicked, this, [this, kind] { Properties(kind); });
    connect(buttons_[k][kDelete], &QToolButton::clicked, this, [this, kind] { Delete(kind); });
    connect(buttons_[k][kSave], &QToolButton::clicked, this, [this, kind] { Save(kind); });
    outer->addWidget(group);
  }
  auto *passwordGroup = new QGroupBox(" Certificate and private key password", this);
  auto *passwordRow = new QHBoxLayout(passwordGroup);
  passwordRow->addWidget(new QLabel("Password", passwordGroup));
  password_ = ReadOnlyBox(passwordGroup);
  passwordRow->addWidget(password_, 1);
  setPassword_ = new QPushButton("Set...", passwordGroup);
  passwordRow->addWidget(setPassword_);
  deletePassword_ = ImageButton(passwordGroup, kDelete, "Delete password");
  passwordRow->addWidget(deletePassword_);
  outer->addWidget(passwordGroup);
  auto *fingerprintGroup = new QGroupBox(" SNMP agent fingerprint ", this);
  auto *grid = new QGridLayout(fingerprintGroup);
  fingerprint_ = ReadOnlyBox(fingerprintGroup);
  // Measured with the box's own font, so the width of 59 letters plus 12 pixels follows the font
  // size.
  fingerprint_->setMinimumWidth(
      QFontMetrics(fingerprint_->font()).horizontalAdvance(QString(59, QLatin1Char('D'))) + 12);
  algorithm_ = ReadOnlyBox(fingerprintGroup);
  deleteFingerprint_ = ImageButton(fingerprintGroup, kDelete, "Delete fingerprint");
  grid->addWidget(new QLabel("Fingerprint", fingerprintGroup), 0, 0);
  grid->addWidget(fingerprint_, 0, 1);
  grid->addWidget(deleteFingerprint_, 0, 2);
  grid->addWidget(new QLabel("Algorithm", fingerprintGroup), 1, 0);
  grid->addWidget(algorithm_, 1, 1);
  outer->addWidget(fingerprintGroup);
  connect(setPassword_, &QPushButton::clicked, this, [this] { SetPassword(); });
  connect(deletePassword_, &QToolButton::clicked, this, [this] { DeletePassword(); });
  connect(deleteFingerprint_, &QToolButton::clicked, this, [this] { DeleteFingerprint(); });
}

// Shows the present settings and enables the buttons that apply to them. The boxes are not bound
// to the settings, so this must be called after every change. The load buttons are not touched,
// which lets a credential be loaded even when there is none yet.
void TTlsCredentialsPanel::UpdateTlsControls() {
  // The preference for displaying the password is read at each update, so a changed preference
  // takes effect at the next one.
  const TTlsControls c =
      settings_.Controls(SecurityWindowPreferences().bPasswordTlsDisplayInAgentPreferences);
  const std::string *texts[3] = {&c.certificate, &c.privateKey, &c.ca};
  const bool enabled[3] = {c.certificateButtons, c.privateKeyButtons, c.caButtons};
  for (int k = 0; k < 3; ++k) {
    display_[k]->setText(Q(*texts[k]));
    for (int b : {kProperties, kDelete, kSave}) buttons_[k][b]->setEnabled(enabled[k]);
  }
  password_->setText(Q(c.password));
  fingerprint_->setText(Q(c.fingerprint));
  // setText leaves the cursor at the end, which would show the tail of a long fingerprint; this
  // brings its start into view.
  fingerprint_->setCursorPosition(0);
  algorithm_->setText(Q(c.fingerprintAlgorithm));
  deletePassword_->setEnabled(c.deletePassword);
  deleteFingerprint_->setEnabled(c.deleteFingerprint);
}

// The file is read straight into settings_. The owner's profile or credentials get it later, when
// the page is left or the dialog is accepted.
void TTlsCredentialsPanel::Load(TTlsCredentialKind kind) {
  TTlsCredential &c = settings_.Credential(kind);
  if (SelectTlsCredentialFile(kind, c.fileName, c.content, c.format, window())) UpdateTlsControls();
}

void TTlsCredentialsPanel::Save(TTlsCredentialKind kind) {
  const TTlsCredential &c = settings_.Credential(kind);
  if (SaveTlsCredentialFile(kind, c.fileName, c.content, c.format, window())) UpdateTlsControls();
}

void TTlsCredentialsPanel::Properties(TTlsCredentialKind kind) {
  const TTlsCredential &c = settings_.Credential(kind);
  ShowTlsCredentialReport(kind, c.fileName, c.content, c.format, window());
}

// After confirmation the settings are cleared before OnCredentialDeleted runs, because the session
// page's callback reads the credential back from them to update the profile. The controls are
// refreshed last, from the cleared settings.
void TTlsCredentialsPanel::Delete(TTlsCredentialKind kind) {
  const KindTexts &t = kKindTexts[static_cast<int>(kind)];
  if (!ConfirmDeleteTaskDialog(t.deleteInstruction, QString(), t.deleteButton, window())) return;
  display_[static_cast<int>(kind)]->clear();
  settings_.Credential(kind).Clear();
  // The callback is optional: the session page sets it, while the TSM dialog does not and passes
  // its settings back after OK.
  if (OnCredentialDeleted) OnCredentialDeleted(kind);
  UpdateTlsControls();
}

void TTlsCredentialsPanel::SetPassword() {
  if (AskPassword(settings_.sFTlsLocalCertificatePassword, window())) UpdateTlsControls();
}

void TTlsCredentialsPanel::DeletePassword() {
  if (!ConfirmDeleteTaskDialog("Would you like to delete the Certificate and Private key password?",
                               QString(), "Delete\nDelete the Certificate and Private key password.",
                               window()))
    return;
  password_->clear();
  // clear alone sets the length to zero and may leave the characters in the buffer, so they are
  // overwritten first.
  std::fill(settings_.sFTlsLocalCertificatePassword.begin(), settings_.sFTlsLocalCertificatePassword.end(),
            '\0');
  settings_.sFTlsLocalCertificatePassword.clear();
  UpdateTlsControls();
}

void TTlsCredentialsPanel::DeleteFingerprint() {
  if (!ConfirmDeleteTaskDialog("Would you like to delete the fingerprint?", QString(),
                               "Delete\nDelete the fingerprint from the agent profile.", window()))
    return;
  // The database goes along because an entry left there would be found by the session page's next
  // OnEnter and written into the profile again.
  settings_.DeleteFingerprint(QueryMainWindow().TlsPublicKeysDatabase());
  if (OnFingerprintDeleted) OnFingerprintDeleted();
  UpdateTlsControls();
}

// ---- "SNMPv3 Security Parameters (TSM)" ----

TFormSnmpSecurityPreferencesTsmDlg::TFormSnmpSecurityPreferencesTsmDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("TFormSnmpSecurityPreferencesTsmDlg");
  setWindowTitle("SNMPv3 Security Parameters (TSM)");
  auto *outer = new QVBoxLayout(this);
  // The panel edits Settings in place. They are still unfilled here, as callers set them between
  // construction and showing.
  panel_ = new TTlsCredentialsPanel(Settings, this);
  outer->addWidget(panel_);
  auto *buttons = new QHBoxLayout;
  auto *ok = new QPushButton("OK", this);
  auto *cancel = new QPushButton("Cancel", this);
  ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  // OK only closes the dialog, since the edits are already in Settings; callers copy them out
  // after acceptance, so Cancel leaves the caller's credentials unchanged.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Refreshes the panel whenever the dialog is shown, because Settings were filled after the panel
// was built and the panel does not notice such changes itself.
void TFormSnmpSecurityPreferencesTsmDlg::showEvent(QShowEvent *event) {
  panel_->UpdateTlsControls();
  QDialog::showEvent(event);
}
