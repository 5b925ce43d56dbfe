// The modal "Diffie-Hellman Key Generator": a manager random value and its
// public value for the USM Diffie-Hellman key change, shown in one of ten
// formats and copied to the clipboard.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/types.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;

class TFormDiffieHellmanKeyGenDlg : public QDialog {
 public:
  explicit TFormDiffieHellmanKeyGenDlg(QWidget *owner = nullptr);
  ~TFormDiffieHellmanKeyGenDlg() override;

  void ButtonGenerateClick();
  void ComboBoxFormatChange();
  void ButtonCopyToClipboardClick();

  [[nodiscard]] int Format() const { return nFFormat; }
  [[nodiscard]] const std::vector<BYTE> &RandomValue() const { return octRandom; }
  [[nodiscard]] const std::vector<BYTE> &PublicValue() const { return octPublic; }
  QComboBox *ComboBoxFormat = nullptr;
  QPlainTextEdit *MemoRandom = nullptr;
  QPlainTextEdit *MemoPublic = nullptr;
  QPushButton *ButtonGenerate = nullptr;
  QPushButton *ButtonCopyToClipboard = nullptr;
  QPushButton *ButtonClose = nullptr;

 protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

 private:
  bool GenerateKeyPair();
  bool RenderKeyPair();

  int nFFormat = 1;
  bool shownOnce_ = false;
  std::vector<BYTE> octRandom, octPublic;
};

// The main window's "Diffie-Hellman Key Generator..." command: the dialog,
// modal over the owner, released when it closes.
void ShowDiffieHellmanKeyGenerator(QWidget *owner);
