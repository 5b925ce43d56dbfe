// The Diffie-Hellman key generator dialog.
#include "securitygui/DiffieHellmanKeyGenDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "common/RegistryIniFile.h"
#include "security/DiffieHellmanKeys.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Generates a Diffie-Hellman key pair and shows both halves as text in a chosen format. Showing
// the dialog fills the format list and generates a first pair; later the Generate button makes a
// new pair, while a change of format only renders the present one again. The octets are held in
// octRandom and octPublic and the memos are derived from them. The chosen format passes from the
// box to nFFormat when the dialog hides, and from there to the settings when it is destroyed.
constexpr char kPreferences[] = "Preferences\\DiffieHellmanKeyGen";

QPlainTextEdit *ValueMemo(QWidget *parent, const char *name) {
  auto *memo = new QPlainTextEdit(parent);
  memo->setObjectName(name);
  memo->setReadOnly(true);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

QGroupBox *Group(QWidget *parent, const char *caption, QWidget *child) {
  auto *group = new QGroupBox(caption, parent);
  auto *layout = new QVBoxLayout(group);
  layout->addWidget(child);
  return group;
}

// The octets are overwritten before clear(), which would only set the size to 0 and leave the old
// key bytes in the vector's memory.
void Wipe(std::vector<BYTE> &octets) {
  std::fill(octets.begin(), octets.end(), BYTE(0));
  octets.clear();
}

}  // namespace

TFormDiffieHellmanKeyGenDlg::TFormDiffieHellmanKeyGenDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("FormDiffieHellmanKeyGenDlg");
  setWindowTitle("Diffie-Hellman Key Generator");
  auto *layout = new QVBoxLayout(this);
  auto *intro = new QLabel(
      "Diffie-Hellman key generator will generate random/public key pair for Diffie-Hellman key exchange. "
      "Prime and base numbers are defaults defined in the RFC 2786. Length is 1024 bits.",
      this);
  intro->setWordWrap(true);
  intro->setFrameShape(QFrame::StyledPanel);
  intro->setMargin(6);
  layout->addWidget(intro);
  MemoRandom = ValueMemo(this, "MemoRandom");
  MemoPublic = ValueMemo(this, "MemoPublic");
  layout->addWidget(Group(this, " Manager random ", MemoRandom));
  layout->addWidget(Group(this, " Public ", MemoPublic));
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel("Format:", this));
  ComboBoxFormat = new QComboBox(this);
  ComboBoxFormat->setObjectName("ComboBoxFormat");
  ComboBoxFormat->setMinimumWidth(190);
  row->addWidget(ComboBoxFormat);
  row->addStretch(1);
  ButtonGenerate = new QPushButton("&Generate new", this);
  ButtonCopyToClipboard = new QPushButton("C&opy to clipboard", this);
  ButtonClose = new QPushButton("&Close", this);
  ButtonGenerate->setDefault(true);
  row->addWidget(ButtonGenerate);
  row->addWidget(ButtonCopyToClipboard);
  row->addWidget(ButtonClose);
  layout->addLayout(row);
  resize(493, 304);
  connect(ButtonGenerate, &QPushButton::clicked, this, [this] { ButtonGenerateClick(); });
  connect(ButtonCopyToClipboard, &QPushButton::clicked, this, [this] { ButtonCopyToClipboardClick(); });
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes from a user's choice and not from code that fills the box, so
  // showEvent can rebuild the list without rendering an old pair.
  connect(ComboBoxFormat, &QComboBox::activated, this, [this] { ComboBoxFormatChange(); });
  nFFormat = TRegistryIniFile::VantageSettings().ReadInteger(kPreferences, "Format", 1);
}

// Saves nFFormat as hideEvent left it; the combo box is not read again here.
TFormDiffieHellmanKeyGenDlg::~TFormDiffieHellmanKeyGenDlg() {
  Wipe(octRandom);
  Wipe(octPublic);
  (void)TRegistryIniFile::VantageSettings().WriteInteger(kPreferences, "Format", nFFormat);
}

void TFormDiffieHellmanKeyGenDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  ComboBoxFormat->clear();
  for (int format = 1; format <= kDhFormatCount; ++format)
    ComboBoxFormat->addItem(QString::fromStdString(DhFormatEntryText(format)), format);
  ComboBoxFormat->setMaxVisibleItems(kDhFormatCount);
  ComboBoxFormat->setCurrentIndex(0);
  // The entries are looked up by their format number and not by position. A stored number outside
  // 1..kDhFormatCount gives -1, and the first entry stays selected.
  const int index = ComboBoxFormat->findData(nFFormat);
  if (index >= 0) ComboBoxFormat->setCurrentIndex(index);
  // Comes after the list is filled, since rendering needs a selected format. Every show therefore
  // replaces the pair with a new one.
  ButtonGenerateClick();
}

// Takes the choice over into nFFormat, where the next show and the destructor read it. With
// nothing selected it falls back to format 1.
void TFormDiffieHellmanKeyGenDlg::hideEvent(QHideEvent *event) {
  const QVariant data = ComboBoxFormat->currentData();
  nFFormat = ComboBoxFormat->currentIndex() >= 0 && data.isValid() ? data.toInt() : 1;
  QDialog::hideEvent(event);
}

// Both halves are wiped before generation, so a failed run does not leave the previous pair on
// display as if it were new.
bool TFormDiffieHellmanKeyGenDlg::GenerateKeyPair() {
  Wipe(octRandom);
  Wipe(octPublic);
  return GenerateDiffieHellmanPair(&octRandom, &octPublic);
}

bool TFormDiffieHellmanKeyGenDlg::RenderKeyPair() {
  MemoRandom->clear();
  MemoPublic->clear();
  // No selection becomes 0, which the check below turns away as a format under 1.
  const int format = ComboBoxFormat->currentIndex() >= 0 ? ComboBoxFormat->currentData().toInt() : 0;
  // 1024 bits are 128 octets (1024 / 8). The memos were cleared first, so a pair of another size
  // leaves them empty.
  if (octRandom.size() != 128 || octPublic.size() != 128 || format < 1) return false;
  MemoRandom->setPlainText(QString::fromStdString(DhOctetsText(format, octRandom)));
  MemoPublic->setPlainText(QString::fromStdString(DhOctetsText(format, octPublic)));
  return true;
}

void TFormDiffieHellmanKeyGenDlg::ButtonGenerateClick() {
  (void)GenerateKeyPair();
  (void)RenderKeyPair();
}

void TFormDiffieHellmanKeyGenDlg::ComboBoxFormatChange() {
  (void)RenderKeyPair();
}

// Copies what the memos show, so the clipboard text follows the selected format; no octets are
// formatted anew.
void TFormDiffieHellmanKeyGenDlg::ButtonCopyToClipboardClick() {
  QApplication::clipboard()->setText(QString::fromStdString(
      DhClipboardText(MemoRandom->toPlainText().toStdString(), MemoPublic->toPlainText().toStdString())));
}

// Blocks until the dialog closes. The dialog lives on the stack, so its destructor wipes the
// octets and stores the format before this returns.
void ShowDiffieHellmanKeyGenerator(QWidget *owner) {
  TFormDiffieHellmanKeyGenDlg dialog(owner);
  (void)ShowModalWithParent(&dialog, owner, poOwnerFormCenter);
}
