// The windows behind the TLS credential buttons (load, save, show, delete,
// password) and "SNMPv3 Security Parameters (TSM)", the dialog that edits
// an agent profile's TLS credentials and the agent's accepted fingerprint.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "security/TlsCertificates.h"

class QLineEdit;
class QPushButton;
class QToolButton;
class TTlsPublicKeysDatabase;
struct TTlsLocalCredentials;

// The three credentials and the password between a profile and the page.
void TlsSettingsFromCredentials(const TTlsLocalCredentials &credentials, TTlsSettings &settings);
void TlsSettingsToCredentials(const TTlsSettings &settings, TTlsLocalCredentials &credentials);

// Loading: true when the three values were replaced by the chosen file.
bool SelectTlsCredentialFile(TTlsCredentialKind kind, std::string &fileName, std::string &content,
                             DWORD &format, QWidget *owner);
// Saving: true when a file was written.
bool SaveTlsCredentialFile(TTlsCredentialKind kind, const std::string &fileName, const std::string &content,
                           DWORD format, QWidget *owner);
void ShowTlsCredentialReport(TTlsCredentialKind kind, const std::string &fileName, const std::string &content,
                             DWORD format, QWidget *owner);
// "Delete?" with one command link; true only for that link.
bool ConfirmDeleteTaskDialog(const QString &instruction, const QString &content, const QString &button,
                             QWidget *owner);
// The password of certificate and key, trimmed; true when confirmed.
bool AskPassword(std::string &password, QWidget *owner);

// The five groups of credential buttons and boxes, shared by the TSM
// settings dialog and the agent profile dialog's TLS/DTLS page.
class TTlsCredentialsPanel : public QWidget {
 public:
  // database: where "Delete fingerprint" removes the agent's entry.
  TTlsCredentialsPanel(TTlsSettings &settings, QWidget *parent);

  void UpdateTlsControls();
  // Runs a button's action (as a click).
  void Load(TTlsCredentialKind kind);
  void Save(TTlsCredentialKind kind);
  void Properties(TTlsCredentialKind kind);
  void Delete(TTlsCredentialKind kind);
  void SetPassword();
  void DeletePassword();
  void DeleteFingerprint();

  [[nodiscard]] QLineEdit *Display(TTlsCredentialKind kind) const { return display_[static_cast<int>(kind)]; }
  [[nodiscard]] QToolButton *Button(TTlsCredentialKind kind, int which) const {
    return buttons_[static_cast<int>(kind)][which];
  }
  [[nodiscard]] QLineEdit *EditPassword() const { return password_; }
  [[nodiscard]] QLineEdit *EditFingerprint() const { return fingerprint_; }
  [[nodiscard]] QLineEdit *EditFingerprintAlgorithm() const { return algorithm_; }
  [[nodiscard]] QToolButton *DeletePasswordButton() const { return deletePassword_; }
  [[nodiscard]] QToolButton *DeleteFingerprintButton() const { return deleteFingerprint_; }
  // Called after a credential or the fingerprint was deleted.
  std::function<void(TTlsCredentialKind)> OnCredentialDeleted;
  std::function<void()> OnFingerprintDeleted;

  enum { kLoad = 0, kProperties = 1, kDelete = 2, kSave = 3 };

 private:
  TTlsSettings &settings_;
  QLineEdit *display_[3];
  QToolButton *buttons_[3][4];
  QLineEdit *password_;
  QPushButton *setPassword_;
  QToolButton *deletePassword_;
  QLineEdit *fingerprint_;
  QLineEdit *algorithm_;
  QToolButton *deleteFingerprint_;
};

class TFormSnmpSecurityPreferencesTsmDlg : public QDialog {
 public:
  explicit TFormSnmpSecurityPreferencesTsmDlg(QWidget *owner = nullptr);

  // The agent address and port, the credentials, the password and the
  // fingerprint: set before showing, read after OK.
  TTlsSettings Settings;
  [[nodiscard]] TTlsCredentialsPanel *Panel() const { return panel_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  TTlsCredentialsPanel *panel_;
};
