// The password dialog and the binary key editor.
#include "securitygui/PasswordDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <algorithm>

#include "kxqt/KeyLocks.h"
#include "vantagegui/TaskMessages.h"

namespace {

// Lets the user enter a password twice or, where the preferences allow it, edit a binary key octet
// by octet. Both dialogs are thin: the widgets pass their texts to an Entry object, which checks
// them and holds the result. TFormPasswordDlg opens TFormPasswordKeyDlg from its key button, gives
// it the protocol and any key already loaded, and takes the key back only when that editor is
// accepted. The preferences are one object for the whole process, and the password dialog reads
// them each time it is shown.
TSecurityWindowPreferences &Preferences() {
  static TSecurityWindowPreferences preferences;
  return preferences;
}

// Trimmed, because text copied from an editor or terminal often ends in a line break that would
// otherwise count as part of the key.
std::string ClipboardText() {
  return QApplication::clipboard()->text().trimmed().toStdString();
}

}  // namespace

// Returns a reference to the shared object, so a holder sees values that are set later.
const TSecurityWindowPreferences &SecurityWindowPreferences() {
  return Preferences();
}

// Replaces all the preferences at once. A password dialog already on screen keeps its key button
// as it is until its next show.
void SetSecurityWindowPreferences(const TSecurityWindowPreferences &preferences) {
  Preferences() = preferences;
}

void ShowSecurityError(const std::string &text) {
  (void)ShowTaskMessage(QString::fromStdString(text), mtError, MsgButton(mbOK), 0, QString(), QString());
}

// ---- the key editor ----

TFormPasswordKeyDlg::TFormPasswordKeyDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("TFormPasswordKeyDlg");
  auto *outer = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(3);
  // One menu serves all the boxes, so its paste action has to find its target by focus in
  // PasteCurrent.
  KeyMenu_ = new QMenu(this);
  copyAll_ = KeyMenu_->addAction("&Copy All", this, [this] { CopyAll(); });
  pasteCurrent_ = KeyMenu_->addAction("Paste C&urrent", this, [this] { PasteCurrent(); });
  pasteAll_ = KeyMenu_->addAction("&Paste All", this, [this] { PasteAll(); });
  pasteCurrent_->setEnabled(false);
  pasteAll_->setEnabled(false);
  // The clipboard may have changed since the last look, so the paste actions are judged again each
  // time the menu opens.
  connect(KeyMenu_, &QMenu::aboutToShow, this, [this] { EnableDisablePaste(); });
  for (int i = 0; i < kMaxKeyOctets; ++i) {
    auto *label = new QLabel(QString::number(i + 1), this);
    label->setAlignment(Qt::AlignHCenter);
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString("EditKey%1").arg(i + 1));
    edit->setMaxLength(2);
    // Ctrl+V and the framework's own paste bypass the key filter: the
    // validator keeps anything but hex digits out of the box, so OK never
    // reads a pasted "zz" as the octet 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,2}"), edit));
    edit->setFixedWidth(fontMetrics().horizontalAdvance("WWW") + 6);
    edit->setAlignment(Qt::AlignHCenter);
    // The tag counts from 0 and is the box's index in FKeyEdits, which eventFilter passes to
    // KeyPress; the label and the object name count from 1.
    edit->setProperty("tag", i);
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this,
            [this, edit](const QPoint &at) { KeyMenu_->exec(edit->mapToGlobal(at)); });
    // Moves on once a box is full: after "a" and "f" are typed in box 0 the caret stands at 2 and
    // box 1 gets the focus. The signal comes from user edits and not from setText, so PasteAll
    // does not move the focus from box to box. The last box of the key has nowhere to go and keeps
    // it.
    connect(edit, &QLineEdit::textEdited, this, [this, i, edit] {
      if (edit->cursorPosition() >= 2 && i < nMaxKeyLen && i + 1 < static_cast<int>(FKeyEdits.size())) {
        FKeyEdits[static_cast<size_t>(i + 1)]->setFocus();
        FKeyEdits[static_cast<size_t>(i + 1)]->setCursorPosition(0);
      }
    });
    edit->installEventFilter(this);
    grid->addWidget(label, 0, i);
    grid->addWidget(edit, 1, i);
    keyLabels_.push_back(label);
    FKeyEdits.push_back(edit);
  }
  outer->addLayout(grid);
  LabelCaption_ = new QLabel(this);
  LabelCaption_->setObjectName("LabelCaption");
  outer->addWidget(LabelCaption_);
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto *buttons = new QHBoxLayout;
  ButtonClearAll_ = new QPushButton("C&lear All", this);
  ButtonPasteAll_ = new QPushButton("&Paste All", this);
  ButtonOk_ = new QPushButton("O&K", this);
  ButtonCancel_ = new QPushButton("&Cancel", this);
  ButtonOk_->setDefault(true);
  buttons->addWidget(ButtonClearAll_);
  buttons->addWidget(ButtonPasteAll_);
  buttons->addStretch(1);
  buttons->addWidget(ButtonOk_);
  buttons->addWidget(ButtonCancel_);
  outer->addWidget(line);
  outer->addLayout(buttons);
  connect(ButtonClearAll_, &QPushButton::clicked, this, [this] { ClearAll(); });
  connect(ButtonPasteAll_, &QPushButton::clicked, this, [this] { PasteAll(); });
  connect(ButtonOk_, &QPushButton::clicked, this, [this] { Accept(); });
  connect(ButtonCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

TFormPasswordKeyDlg::~TFormPasswordKeyDlg() {
  for (QLineEdit *edit : FKeyEdits) edit->clear();
}

void TFormPasswordKeyDlg::SetCaption(const QString &sCaption, bool bPasswordForAuthentication) {
  setWindowTitle(sCaption);
  Entry.sFCaption = sCaption.toStdString();
  Entry.bFPasswordForAuthentication = bPasswordForAuthentication;
}

// Must be called before the dialog is shown, since showEvent asks Entry how many boxes to keep.
// The result is true for every protocol number.
bool TFormPasswordKeyDlg::SetAuthProtocol(int nAuthProtocol) {
  Entry.nFAuthProtocol = nAuthProtocol;
  return true;
}

void TFormPasswordKeyDlg::showEvent(QShowEvent *event) {
  // HMAC-MD5 keys have 16 octets: the last four boxes go.
  const int visible = Entry.VisibleBoxes();
  for (int i = 0; i < kMaxKeyOctets; ++i) {
    FKeyEdits[static_cast<size_t>(i)]->setVisible(i < visible);
    keyLabels_[static_cast<size_t>(i)]->setVisible(i < visible);
  }
  // The surplus boxes stay as hidden children but leave FKeyEdits, so reading, pasting and caret
  // moves no longer reach them. With 16 visible boxes nMaxKeyLen becomes 15, the index of the last
  // box, and typing there does not jump on.
  if (visible < kMaxKeyOctets) {
    for (int i = kMaxKeyOctets - 1; i >= visible; --i)
      FKeyEdits[static_cast<size_t>(i)]->removeEventFilter(this);
    FKeyEdits.resize(static_cast<size_t>(visible));
    nMaxKeyLen = visible - 1;
  }
  // A key loaded before the show appears here as box texts; this is why SetCurrentKey has to come
  // before the dialog is opened.
  const std::vector<std::string> texts = Entry.BoxTexts();
  for (size_t i = 0; i < FKeyEdits.size() && i < texts.size(); ++i)
    FKeyEdits[i]->setText(QString::fromStdString(texts[i]));
  adjustSize();
  EnableDisablePaste();
  QDialog::showEvent(event);
}

bool TFormPasswordKeyDlg::event(QEvent *e) {
  // The user may have copied a key in another program, so the paste buttons are judged again when
  // the window becomes active.
  if (e->type() == QEvent::WindowActivate) EnableDisablePaste();
  return QDialog::event(e);
}

bool TFormPasswordKeyDlg::eventFilter(QObject *watched, QEvent *e) {
  if (e->type() == QEvent::KeyPress) {
    auto *edit = qobject_cast<QLineEdit *>(watched);
    // A true result from KeyPress consumes the key before the box sees it; false lets the box
    // handle it in the normal way.
    if (edit) return KeyPress(edit, edit->property("tag").toInt(), static_cast<QKeyEvent *>(e));
  }
  return QDialog::eventFilter(watched, e);
}

// Makes the row of boxes behave like one field: arrows and Backspace cross the box borders, and
// characters that are not accepted are stopped with a hint. Returns true when the key has been
// dealt with here.
bool TFormPasswordKeyDlg::KeyPress(QLineEdit *edit, int index, QKeyEvent *key) {
  const int caret = edit->cursorPosition();
  // Yields null beyond either end of the row, so at the first and last box the crossing rules do
  // not apply and the key goes on to the code below.
  auto box = [this](int i) -> QLineEdit * {
    return i >= 0 && i < static_cast<int>(FKeyEdits.size()) ? FKeyEdits[static_cast<size_t>(i)] : nullptr;
  };
  // Right crosses over from an empty box or from behind the first digit, and lands before the
  // first digit of the next box.
  if (key->key() == Qt::Key_Right && (edit->text().isEmpty() || caret == 1) && box(index + 1)) {
    box(index + 1)->setFocus();
    box(index + 1)->setCursorPosition(0);
    return true;
  }
  // At the start of a box, Left and Backspace go back one box. Backspace also removes that box's
  // last digit: "af" becomes "a", and "a" becomes empty.
  if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Backspace) && caret == 0 && box(index - 1)) {
    QLineEdit *previous = box(index - 1);
    previous->setFocus();
    if (key->key() == Qt::Key_Backspace)
      previous->setText(previous->text().size() < 2 ? QString() : previous->text().left(1));
    previous->setCursorPosition(1);
    return true;
  }
  const QString text = key->text();
  // Editing keys, dialog keys and Ctrl shortcuts must pass before the hex test. Backspace, for
  // one, carries a control character as its text and would otherwise be refused with a beep.
  if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
      key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Return ||
      key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape || (key->modifiers() & Qt::ControlModifier))
    return false;
  if (TPasswordKeyEntry::AcceptKeyChar(text.at(0).unicode())) {
    // A good character takes back the hint that an earlier bad one left.
    LabelCaption_->clear();
    return false;
  }
  QApplication::beep();
  LabelCaption_->setStyleSheet("color: blue");
  LabelCaption_->setText("Enter values in hex format (0..9, a..f)");
  return true;
}

// One text per box in FKeyEdits, in order and with blanks kept, so position i remains octet i.
std::vector<std::string> TFormPasswordKeyDlg::BoxTexts() const {
  std::vector<std::string> texts;
  for (QLineEdit *edit : FKeyEdits) texts.push_back(edit->text().toStdString());
  return texts;
}

void TFormPasswordKeyDlg::ClearAll() {
  // The smaller of the two counts keeps the index inside FKeyEdits, which showEvent may have
  // shortened.
  const int n = std::min<int>(Entry.ShownKeyLength(), static_cast<int>(FKeyEdits.size()));
  for (int i = 0; i < n; ++i) FKeyEdits[static_cast<size_t>(i)]->clear();
}

// The boxes are turned into the key before the dialog closes; the caller reads it from Entry after
// the modal call returns.
void TFormPasswordKeyDlg::Accept() {
  Entry.AcceptBoxes(BoxTexts());
  accept();
}

void TFormPasswordKeyDlg::CopyAll() {
  std::vector<std::string> texts = BoxTexts();
  // Cuts the list to the shown key length, so boxes past it do not reach the clipboard.
  texts.resize(static_cast<size_t>(std::min<int>(Entry.ShownKeyLength(), static_cast<int>(texts.size()))));
  QApplication::clipboard()->setText(QString::fromStdString(TPasswordKeyEntry::CopyAllText(texts)));
}

// Has three outcomes: an error text is shown and the boxes stay, an empty result changes nothing,
// and otherwise the whole row is replaced. Boxes beyond the returned texts are emptied: 10 texts
// for 16 boxes would clear the last 6, so that no old octets mix with the new key.
void TFormPasswordKeyDlg::PasteAll() {
  std::string error;
  const std::vector<std::string> boxes = Entry.PasteAll(ClipboardText(), &error);
  if (!error.empty()) {
    ShowSecurityError(error);
    return;
  }
  if (boxes.empty()) return;
  for (size_t i = 0; i < FKeyEdits.size(); ++i)
    FKeyEdits[i]->setText(i < boxes.size() ? QString::fromStdString(boxes[i]) : QString());
}

void TFormPasswordKeyDlg::PasteCurrent() {
  const std::string text = ClipboardText();
  if (!TPasswordKeyEntry::VerifyClipboardForPasteCurrent(text)) return;
  for (QLineEdit *edit : FKeyEdits)
    if (edit->hasFocus() || edit == focusWidget()) {
      edit->setText(QString::fromStdString(TPasswordKeyEntry::PasteCurrentText(text)));
      return;
    }
}

// Decides which paste commands make sense for the present clipboard. The whole-key test depends on
// the entry's protocol, the single-octet test does not. Passing a null error pointer means that a
// clipboard without a key just disables the commands and brings up no message.
void TFormPasswordKeyDlg::EnableDisablePaste() {
  const QString raw = QApplication::clipboard()->text();
  const bool hasText = !raw.isEmpty();
  const std::string text = raw.trimmed().toStdString();
  const bool all = hasText && Entry.VerifyClipboardKey(text, nullptr);
  const bool current = hasText && TPasswordKeyEntry::VerifyClipboardForPasteCurrent(text);
  ButtonPasteAll_->setEnabled(all);
  pasteAll_->setEnabled(all);
  pasteCurrent_->setEnabled(current);
  copyAll_->setEnabled(true);
}

// ---- the password dialog ----

TFormPasswordDlg::TFormPasswordDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("TFormPasswordDlg");
  setWindowTitle("Password");
  auto *outer = new QHBoxLayout(this);
  auto *grid = new QGridLayout;
  EditPassword_ = new QLineEdit(this);
  EditPassword_->setObjectName("EditPassword");
  EditPasswordConfirmation_ = new QLineEdit(this);
  EditPasswordConfirmation_->setObjectName("EditPasswordConfirmation");
  for (QLineEdit *edit : {EditPassword_, EditPasswordConfirmation_}) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(220);
    // This signal also follows changes made by code, so a caller that clears a filled field runs
    // TextChanged too.
    connect(edit, &QLineEdit::textChanged, this, [this] { TextChanged(); });
  }
  ButtonKey_ = new QPushButton("Edit Key", this);
  CheckBoxHideTyping_ = new QCheckBox("Hide typing", this);
  CheckBoxHideTyping_->setChecked(true);
  LabelKeySource_ = new QLabel(this);
  LabelCapsLock_ = new QLabel(this);
  grid->addWidget(new QLabel("Password", this), 0, 0);
  grid->addWidget(EditPassword_, 1, 0);
  grid->addWidget(new QLabel("Password confirmation", this), 2, 0);
  grid->addWidget(EditPasswordConfirmation_, 3, 0);
  grid->addWidget(ButtonKey_, 3, 1);
  grid->addWidget(CheckBoxHideTyping_, 4, 0);
  grid->addWidget(LabelKeySource_, 5, 0, 1, 2);
  grid->addWidget(LabelCapsLock_, 6, 0, 1, 2);
  grid->setRowStretch(7, 1);
  outer->addLayout(grid, 1);
  auto *buttons = new QVBoxLayout;
  ButtonOk_ = new QPushButton("OK", this);
  ButtonCancel_ = new QPushButton("Cancel", this);
  ButtonOk_->setDefault(true);
  buttons->addWidget(ButtonOk_);
  buttons->addWidget(ButtonCancel_);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  // Hiding or showing applies to both fields together and changes only the display, not the text.
  connect(CheckBoxHideTyping_, &QCheckBox::toggled, this, [this](bool hide) {
    for (QLineEdit *edit : {EditPassword_, EditPasswordConfirmation_})
      edit->setEchoMode(hide ? QLineEdit::Password : QLineEdit::Normal);
  });
  connect(ButtonKey_, &QPushButton::clicked, this, [this] { ButtonKeyClick(); });
  connect(ButtonOk_, &QPushButton::clicked, this, [this] { Accept(); });
  connect(ButtonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  // A key released in any control may be Caps Lock itself.
  for (QWidget *control :
       std::initializer_list<QWidget *>{EditPassword_, EditPasswordConfirmation_, CheckBoxHideTyping_,
                                        ButtonKey_, ButtonOk_, ButtonCancel_})
    control->installEventFilter(this);
}

TFormPasswordDlg::~TFormPasswordDlg() {
  EditPassword_->clear();
  EditPasswordConfirmation_->clear();
}

void TFormPasswordDlg::SetCaption(const QString &sCaption, bool bPasswordForAuthentication) {
  setWindowTitle(sCaption);
  Entry.sFCaption = sCaption.toStdString();
  Entry.bFPasswordForAuthentication = bPasswordForAuthentication;
}

// The protocol is kept in Entry and passed on to the key editor when that is opened. The result is
// true for every number.
bool TFormPasswordDlg::SetAuthProtocol(int nAuthProtocol) {
  Entry.nFAuthProtocol = nAuthProtocol;
  return true;
}

// An empty text takes the note away again, so this can be called on any event without tracking the
// earlier state.
void TFormPasswordDlg::UpdateCapsLockNote() {
  LabelCapsLock_->setText(kx::qt::CapsLockOn()
                              ? QStringLiteral("Note: Caps Lock is active. Passwords are case-sensitive.")
                              : QString());
}

bool TFormPasswordDlg::event(QEvent *event) {
  // Activation counts too, since Caps Lock may have been switched while another window had the
  // keyboard.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::KeyRelease) UpdateCapsLockNote();
  return QDialog::event(event);
}

// Needed besides event() because a key press goes to the focused control first. It only looks on:
// the event continues to the control.
bool TFormPasswordDlg::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyRelease) UpdateCapsLockNote();
  return QDialog::eventFilter(watched, event);
}

void TFormPasswordDlg::showEvent(QShowEvent *event) {
  UpdateCapsLockNote();
  // Read at each show, so a changed preference takes effect the next time the dialog opens.
  const bool editing = SecurityWindowPreferences().bEnableAuthPrivKeyEditing;
  ButtonKey_->setVisible(editing);
  ButtonKey_->setEnabled(editing);
  QDialog::showEvent(event);
}

void TFormPasswordDlg::TextChanged() {
  // Both fields trigger this, but only the first one is given to Entry, which returns the text for
  // the key source label.
  LabelKeySource_->setText(QString::fromStdString(Entry.TypingChanged(EditPassword_->text().toStdString())));
}

// Opens the editor on the loaded key, if there is one. Key, protocol and caption are all set
// before the modal call, because the editor lays out and fills its boxes while it is being shown.
void TFormPasswordDlg::ButtonKeyClick() {
  TFormPasswordKeyDlg dialog(this);
  if (Entry.Key.Loaded()) {
    std::vector<BYTE> key;
    if (Entry.Key.GetCurrentKeyAsBytes(&key)) dialog.SetCurrentKey(key.data(), static_cast<int>(key.size()));
    // This local copy of the key is overwritten once the editor has been given it.
    std::fill(key.begin(), key.end(), 0);
  }
  dialog.SetAuthProtocol(Entry.nFAuthProtocol);
  dialog.SetCaption(QString::fromStdString(Entry.KeyEditorCaption()), Entry.bFPasswordForAuthentication);
  // Cancel leaves the entry and the source label as they were.
  if (ShowModalWithParent(&dialog, this, poOwnerFormCenter) != QDialog::Accepted) return;
  Entry.TakeBinaryKey(dialog.Entry.Key);
  LabelKeySource_->setText("Entered is binary key");
}

void TFormPasswordDlg::Accept() {
  std::string error;
  // Entry judges the password and its confirmation. On a refusal the message is shown and the
  // dialog stays open with both texts, so the user can correct them.
  if (!Entry.Accept(EditPassword_->text().toStdString(), EditPasswordConfirmation_->text().toStdString(),
                    &error)) {
    ShowSecurityError(error);
    return;
  }
  accept();
}
