// The windows that edit SNMPv3 users and TLS credentials: the users dialog,
// the USM and TSM settings dialogs, the password and key dialogs, the
// certificate report and the agent profile dialog's SNMPv3 and TLS pages.
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <filesystem>
#include <fstream>

#include "common/StaticTypes.h"
#include "query/AgentProfile.h"
#include "quill/quill.h"
#include "screens/Gallery.h"
#include "security/UsmUser.h"
#include "securitygui/DiffieHellmanKeyGenDialog.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/SessionSecurityPages.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "securitygui/TlsCredentialWindows.h"
#include "securitygui/UsmUsersDialog.h"
#include "vantagecontrols/FormGeneralReport.h"

namespace {

// Every folder of the run inside a temporary folder: the pictures never
// touch the user's own users or settings.
void Prepare() {
  static QTemporaryDir folder;
  static bool done = false;
  if (done) return;
  done = true;
  const std::string base = folder.path().toStdString();
  screens::UsePrivateFolders(base + "/security/");
  QuillInit();
  InitGlobalParameters();
}

void SampleUser(TUsmUser &user, const char *name, const char *security, int auth, int priv) {
  user.SetUserName(name);
  user.SetUserSecurityName(security);
  user.SetUserContextName("");
  user.SetAuthProtocol(auth);
  user.SetPrivProtocol(priv);
  user.m_bytesUsmUserAuthKey.assign(auth == 2 ? 20 : 16, 0x5A);
  if (priv) user.m_bytesUsmUserPrivKey.assign(16, 0xA5);
}

// A certificate made by openssl in a temporary folder (empty when openssl
// is missing).
std::string SampleCertificate() {
  static std::string text;
  if (!text.empty()) return text;
  QTemporaryDir dir;
  const QString cert = dir.filePath("agent.pem"), key = dir.filePath("agent.key");
  QProcess::execute("openssl", {"req", "-x509", "-nodes", "-days", "365", "-newkey", "rsa:1024", "-subj",
                                "/C=SI/O=Korinex/CN=agent.example", "-keyout", key, "-out", cert});
  std::ifstream in(cert.toStdString());
  std::string line;
  while (std::getline(in, line)) text += line + "\r\n";
  return text;
}

}  // namespace

KX_SCREEN(TFormUsmUsersDlg, 600, 400) {
  Prepare();
  for (const auto &[name, security, auth, priv] :
       {std::tuple{"Core routers", "shauser", 2, 2}, std::tuple{"Lab switches", "md5user", 1, 1},
        std::tuple{"Monitoring", "monitor", 2, 0}, std::tuple{"Public kiosk", "guest", 0, 0}}) {
    TUsmUser user;
    SampleUser(user, name, security, auth, priv);
    (void)user.WriteUser(name, false);
  }
  auto dialog = std::make_unique<TFormUsmUsersDlg>();
  dialog->UpdateUsers();
  return dialog;
}

KX_SCREEN(TFormSnmpSecurityPreferencesDlg, 0, 0) {
  Prepare();
  auto dialog = std::make_unique<TFormSnmpSecurityPreferencesDlg>();
  SampleUser(*dialog->FUsmUser, "Core routers", "shauser", 2, 2);
  dialog->FUsmUser->SetUserContextEngineId("#0x80 0x00 0x1F 0x88 0x80 0x01", true);
  return dialog;
}

KX_SCREEN(TFormSnmpSecurityPreferencesTsmDlg, 0, 0) {
  Prepare();
  auto dialog = std::make_unique<TFormSnmpSecurityPreferencesTsmDlg>();
  dialog->Settings.Certificate = {"/home/ops/certs/manager.pem", SampleCertificate(), 3};
  dialog->Settings.PrivateKey = {"/home/ops/certs/manager.key", "-----BEGIN PRIVATE KEY-----\r\n", 3};
  dialog->Settings.sFTlsLocalCertificatePassword = "secret";
  dialog->Settings.sFTlsAgentFingerprint = "4A:1F:03:9C:57:E2:B0:6D:11:8A:C4:F9:30:2E:7B:55:96:D8:0C:A3";
  dialog->Settings.sFTlsAgentFingerprintAlgorithm = "SHA1";
  return dialog;
}

KX_SCREEN(TFormPasswordDlg, 0, 0) {
  TSecurityWindowPreferences preferences;
  preferences.bEnableAuthPrivKeyEditing = true;
  SetSecurityWindowPreferences(preferences);
  auto dialog = std::make_unique<TFormPasswordDlg>();
  dialog->SetCaption("Password For Authentication Protocol", true);
  return dialog;
}

KX_SCREEN(TFormPasswordKeyDlg, 0, 0) {
  auto dialog = std::make_unique<TFormPasswordKeyDlg>();
  std::vector<BYTE> key(20);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<BYTE>(0x11 * (i % 15) + 3);
  dialog->SetCurrentKey(key.data(), 20);
  dialog->SetAuthProtocol(2);
  dialog->SetCaption("Binary Key For Authentication Protocol", true);
  return dialog;
}

KX_SCREEN(TFormGeneralReportTxt_Certificate, 640, 560) {
  Prepare();
  auto report = std::make_unique<TFormGeneralReportTxt>();
  report->setWindowTitle("Certificate Properties");
  for (const auto &[label, value] : TlsCredentialReport(
           TTlsCredentialKind::Certificate, "/home/ops/certs/manager.pem", SampleCertificate(), 3))
    report->AddItem(QString::fromStdString(label).replace("\r\n", "\n"),
                    QString::fromStdString(value).replace("\r\n", "\n"), QString(), 0);
  return report;
}

KX_SCREEN(TSessionSnmpV3Page, 520, 420) {
  Prepare();
  struct Page : QWidget {
    TAgentProfile profile;
    TSessionSnmpV3Page *page;
  };
  auto window = std::make_unique<Page>();
  window->profile.sFAgentProfileName = "Core router";
  SampleUser(*window->profile.FUsmUser, "", "shauser", 2, 2);
  window->profile.FUsmUser->SetUserContextEngineId("#0x80 0x00 0x1F 0x88 0x80 0x01", true);
  auto *layout = new QVBoxLayout(window.get());
  window->page = new TSessionSnmpV3Page(window.get());
  layout->addWidget(window->page);
  window->page->OnInitialize();
  window->page->OnEnter(window->profile);
  return window;
}

KX_SCREEN(TSessionTlsPage, 520, 420) {
  Prepare();
  struct Page : QWidget {
    TAgentProfile profile;
    TSessionTlsPage *page;
  };
  auto window = std::make_unique<Page>();
  window->profile.sFTlsLocalCertificateFileName = "/home/ops/certs/manager.pem";
  window->profile.sFTlsLocalCertificate = SampleCertificate();
  window->profile.dwFTlsLocalCertificateFormat = tcfPemBuffer;
  window->profile.sFTlsCaCertificateFileName = "/home/ops/certs/ca.pem";
  window->profile.sFTlsCaCertificate = SampleCertificate();
  window->profile.dwFTlsCaCertificateFormat = tcafPemBuffer;
  window->profile.sFTlsAgentFingerprint = "4A:1F:03:9C:57:E2:B0:6D:11:8A:C4:F9:30:2E:7B:55:96:D8:0C:A3";
  window->profile.sFTlsAgentFingerprintAlgorithm = "SHA1";
  auto *layout = new QVBoxLayout(window.get());
  window->page = new TSessionTlsPage(window.get());
  layout->addWidget(window->page);
  window->page->OnInitialize();
  window->page->OnEnter(window->profile);
  return window;
}

KX_SCREEN(TFormDiffieHellmanKeyGenDlg, 493, 304) {
  Prepare();
  auto dialog = std::make_unique<TFormDiffieHellmanKeyGenDlg>();
  dialog->show();
  return dialog;
}
