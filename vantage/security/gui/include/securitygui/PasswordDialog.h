// The password dialog (a password typed twice, plain or as a "#" hex dump,
// or a binary key through "Edit Key") and its binary key editor, one box
// per key octet with copy and paste of the whole key.
#pragma once

#include <QDialog>
#include <vector>

#include "security/PasswordRules.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The preferences the security windows read, with a fresh installation's
// values until the settings store hands its own over.
struct TSecurityWindowPreferences {
  bool bEnableAuthPrivKeyEditing = false;
  bool bPasswordTlsDisplayInAgentPreferences = false;
};
[[nodiscard]] const TSecurityWindowPreferences &SecurityWindowPreferences();
void SetSecurityWindowPreferences(const TSecurityWindowPreferences &preferences);

class TFormPasswordKeyDlg : public QDialog {
 public:
  explicit TFormPasswordKeyDlg(QWidget *owner = nullptr);
  ~TFormPasswordKeyDlg() override;

  void SetCaption(const QString &sCaption, bool bPasswordForAuthentication);
  bool SetAuthProtocol(int nAuthProtocol);
  bool SetCurrentKey(const BYTE *key, int nKeyLen) { return Entry.Key.SetCurrentKey(key, nKeyLen); }
  bool GetCurrentKey(BYTE *dest, int *nKeyLen, int nMaxKeyBufLen) const {
    return Entry.Key.GetCurrentKey(dest, nKeyLen, nMaxKeyBufLen);
  }

  [[nodiscard]] const std::vector<QLineEdit *> &KeyEdits() const { return FKeyEdits; }
  [[nodiscard]] QLabel *LabelCaption() const { return LabelCaption_; }
  [[nodiscard]] QPushButton *ButtonPasteAll() const { return ButtonPasteAll_; }
  [[nodiscard]] QPushButton *ButtonClearAll() const { return ButtonClearAll_; }
  [[nodiscard]] QPushButton *ButtonOk() const { return ButtonOk_; }
  // The context menu of the boxes: "&Copy All", "Paste C&urrent", "&Paste All".
  [[nodiscard]] QMenu *KeyMenu() const { return KeyMenu_; }
  void CopyAll();
  void PasteAll();
  void PasteCurrent();
  void EnableDisablePaste();

  TPasswordKeyEntry Entry;

 protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void Accept();
  void ClearAll();
  std::vector<std::string> BoxTexts() const;
  bool KeyPress(QLineEdit *edit, int index, class QKeyEvent *key);

  std::vector<QLineEdit *> FKeyEdits;
  std::vector<QLabel *> keyLabels_;
  QLabel *LabelCaption_;
  QPushButton *ButtonClearAll_;
  QPushButton *ButtonPasteAll_;
  QPushButton *ButtonOk_;
  QPushButton *ButtonCancel_;
  QMenu *KeyMenu_;
  QAction *copyAll_, *pasteCurrent_, *pasteAll_;
  int nMaxKeyLen = 19;
};

class TFormPasswordDlg : public QDialog {
 public:
  explicit TFormPasswordDlg(QWidget *owner = nullptr);
  ~TFormPasswordDlg() override;

  void SetCaption(const QString &sCaption, bool bPasswordForAuthentication);
  bool SetAuthProtocol(int nAuthProtocol);
  bool SetCurrentKey(const BYTE *key, int nKeyLen) { return Entry.Key.SetCurrentKey(key, nKeyLen); }
  bool SetCurrentKeyAsBytes(const std::vector<BYTE> &bytes) { return Entry.Key.SetCurrentKeyAsBytes(bytes); }
  bool GetCurrentKeyAsBytes(std::vector<BYTE> *bytes) const { return Entry.Key.GetCurrentKeyAsBytes(bytes); }
  bool GetHexPassword(BYTE *dest, int *len, int max) const { return Entry.GetHexPassword(dest, len, max); }
  [[nodiscard]] const std::string &sPassword() const { return Entry.sPassword(); }
  [[nodiscard]] TKeySource nPasswordType() const { return Entry.nPasswordType(); }

  [[nodiscard]] QLineEdit *EditPassword() const { return EditPassword_; }
  [[nodiscard]] QLineEdit *EditPasswordConfirmation() const { return EditPasswordConfirmation_; }
  [[nodiscard]] QCheckBox *CheckBoxHideTyping() const { return CheckBoxHideTyping_; }
  [[nodiscard]] QLabel *LabelKeySource() const { return LabelKeySource_; }
  // "Note: Caps Lock is active. Passwords are case-sensitive." while Caps
  // Lock is on; followed on showing, activation and every key release.
  [[nodiscard]] QLabel *LabelCapsLock() const { return LabelCapsLock_; }
  [[nodiscard]] QPushButton *ButtonKey() const { return ButtonKey_; }
  [[nodiscard]] QPushButton *ButtonOk() const { return ButtonOk_; }
  void ButtonKeyClick();

  TPasswordEntry Entry;

 protected:
  void showEvent(QShowEvent *event) override;
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void Accept();
  void TextChanged();
  void UpdateCapsLockNote();

  QLineEdit *EditPassword_;
  QLineEdit *EditPasswordConfirmation_;
  QPushButton *ButtonKey_;
  QCheckBox *CheckBoxHideTyping_;
  QLabel *LabelKeySource_;
  QLabel *LabelCapsLock_;
  QPushButton *ButtonOk_;
  QPushButton *ButtonCancel_;
};

// The framework's error message box.
void ShowSecurityError(const std::string &text);
