// The spelling checker's dialogs and the calls that open them.
#include "forgespelling/SpellDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "forgespelling/Ssce.h"

namespace forge::spelling {
namespace {

// Runs the interactive side of a spelling check. SSCE_CheckCtrlDlgTmplt finds the edit, copies its
// text into a SpellSession and lets CSpellDlg step through the misspelled words. The corrected
// text goes back to the edit in one write after the dialog closes, so the edit stays unchanged
// while the user decides. The options dialog hands its values to its caller, while the dictionary
// dialog changes the shared engine at once. Both leave saving to the function that opened them.
QString Q(const std::string &s) { return QString::fromStdString(s); }

// The QPointer turns null when the widget is destroyed, so a target that was closed since is not
// followed. It is returned by reference so that SetCheckTarget can assign to it.
QPointer<QWidget> &CheckTarget() {
  static QPointer<QWidget> target;
  return target;
}

bool IsTextEdit(QWidget *w) {
  return qobject_cast<QLineEdit *>(w) != nullptr || qobject_cast<QPlainTextEdit *>(w) != nullptr ||
         qobject_cast<QTextEdit *>(w) != nullptr;
}

// The edit whose text a check of control works on.
QWidget *EditOf(QWidget *control) {
  if (control == nullptr) return nullptr;
  if (IsTextEdit(control)) return control;
  QWidget *target = CheckTarget();
  // A target left over from another window is no descendant of control and falls through to the
  // focus test.
  if (target != nullptr && control->isAncestorOf(target)) return target;
  QWidget *focus = QApplication::focusWidget();
  if (focus != nullptr && IsTextEdit(focus) && control->isAncestorOf(focus)) return focus;
  return nullptr;
}

bool IsReadOnly(QWidget *edit) {
  if (auto *line = qobject_cast<QLineEdit *>(edit)) return line->isReadOnly();
  if (auto *plain = qobject_cast<QPlainTextEdit *>(edit)) return plain->isReadOnly();
  if (auto *rich = qobject_cast<QTextEdit *>(edit)) return rich->isReadOnly();
  return false;
}

// The session counts its word positions in bytes of this UTF-8 copy, not in the edit's own
// characters.
std::string TextOf(QWidget *edit) {
  if (auto *line = qobject_cast<QLineEdit *>(edit)) return line->text().toStdString();
  if (auto *plain = qobject_cast<QPlainTextEdit *>(edit)) return plain->toPlainText().toStdString();
  if (auto *rich = qobject_cast<QTextEdit *>(edit)) return rich->toPlainText().toStdString();
  return {};
}

// Puts the corrected text in as one edit step, so that Undo takes it back.
void SetTextOf(QWidget *edit, const std::string &text) {
  const QString q = Q(text);
  if (auto *line = qobject_cast<QLineEdit *>(edit)) {
    // Inserting over a selection keeps the undo history, which QLineEdit::setText would clear.
    line->selectAll();
    line->insert(q);
  } else if (auto *plain = qobject_cast<QPlainTextEdit *>(edit)) {
    // textCursor() returns a copy: the selection made on it does not show in the edit, but the
    // insertion changes the shared document. setPlainText would drop the undo history.
    QTextCursor cursor = plain->textCursor();
    cursor.select(QTextCursor::Document);
    cursor.insertText(q);
  } else if (auto *rich = qobject_cast<QTextEdit *>(edit)) {
    QTextCursor cursor = rich->textCursor();
    cursor.select(QTextCursor::Document);
    cursor.insertText(q);
  }
}

}  // namespace

// The target is preferred to the focused edit, but a control that is itself a text edit still wins
// over it. Null clears the target.
void SetCheckTarget(QWidget *edit) { CheckTarget() = edit; }

// Builds the dialog around the caller's session, which the caller reads again after exec(). The
// session must still have a word to show: ShowWord at the end would otherwise call accept() before
// exec() has started, which does not end the later exec().
CSpellDlg::CSpellDlg(SpellSession &session, QWidget *parent) : kx::docview::CDialogBase(parent), session_(session) {
  setObjectName(QStringLiteral("CSpellDlg"));
  setWindowTitle(QStringLiteral("Check Spelling"));
  auto *grid = new QGridLayout;
  context_ = new QLabel(QStringLiteral("Not in dictionary:"));
  word_ = new QLineEdit;
  word_->setReadOnly(true);
  changeTo_ = new QLineEdit;
  suggestions_ = new QListWidget;
  suggestions_->setMinimumHeight(110);
  grid->addWidget(context_, 0, 0);
  grid->addWidget(word_, 0, 1);
  auto *changeLabel = new QLabel(QStringLiteral("C&hange to:"));
  changeLabel->setBuddy(changeTo_);
  grid->addWidget(changeLabel, 1, 0);
  grid->addWidget(changeTo_, 1, 1);
  auto *suggestLabel = new QLabel(QStringLiteral("&Suggestions:"));
  suggestLabel->setBuddy(suggestions_);
  grid->addWidget(suggestLabel, 2, 0, Qt::AlignTop);
  grid->addWidget(suggestions_, 2, 1);
  auto *buttons = new QVBoxLayout;
  const auto add = [&](const QString &text, auto handler) {
    auto *b = new QPushButton(text);
    // Without this a push button in a dialog becomes the default when it gets the focus, and Enter
    // would no longer mean Change.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, handler);
    buttons->addWidget(b);
    return b;
  };
  add(QStringLiteral("&Ignore"), [this] { Step(&SpellSession::Ignore); });
  add(QStringLiteral("I&gnore All"), [this] { Step(&SpellSession::IgnoreAll); });
  QPushButton *change = add(QStringLiteral("&Change"), [this] { StepChange(false); });
  change->setDefault(true);
  add(QStringLiteral("Change A&ll"), [this] { StepChange(true); });
  add(QStringLiteral("&Add"), [this] {
    // The flag outlives the step, so the caller saves the lexicon even when the user cancels at a
    // later word.
    lexiconChanged_ = true;
    Step(&SpellSession::Add);
  });
  buttons->addStretch();
  add(QStringLiteral("Cancel"), [this] { reject(); });
  auto *top = new QHBoxLayout(this);
  top->addLayout(grid, 1);
  top->addLayout(buttons);
  // Choosing a suggestion copies it to the edit, so StepChange needs to read only changeTo_,
  // whether the text was picked or typed.
  connect(suggestions_, &QListWidget::currentTextChanged, changeTo_, &QLineEdit::setText);
  connect(suggestions_, &QListWidget::itemDoubleClicked, this, [this] { StepChange(false); });
  resize(460, 230);
  ShowWord();
}

// Finds a button by its whole label with the mnemonic marks removed on both sides: "Change"
// matches "&Change" but not "Change A&ll". Null if no label matches.
QPushButton *CSpellDlg::Button(const QString &text) const {
  for (QPushButton *b : findChildren<QPushButton *>())
    if (b->text().remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&'))) return b;
  return nullptr;
}

// Shows the session's current word, or closes the dialog as accepted when none is left. Each
// action ends here, after the session has already moved on.
void CSpellDlg::ShowWord() {
  if (session_.Done()) {
    accept();
    return;
  }
  const QString word = Q(session_.Word());
  word_->setText(word);
  suggestions_->clear();
  for (const std::string &s : session_.Suggestions()) suggestions_->addItem(Q(s));
  // Selecting the first row fills changeTo_ through the signal connection. With no suggestions the
  // word itself is offered, and pressing Change then leaves the text as it is.
  if (suggestions_->count() > 0)
    suggestions_->setCurrentRow(0);
  else
    changeTo_->setText(word);
  changeTo_->setFocus();
  changeTo_->selectAll();
}

void CSpellDlg::Step(void (SpellSession::*action)()) {
  (session_.*action)();
  ShowWord();
}

// An empty replacement is passed on as well: it deletes the word from the text.
void CSpellDlg::StepChange(bool all) {
  const std::string replacement = changeTo_->text().toStdString();
  if (all)
    session_.ChangeAll(replacement);
  else
    session_.Change(replacement);
  ShowWord();
}

// Works on a copy of the options, so a cancel needs no undoing.
CSpellOptionsDlg::CSpellOptionsDlg(const SpellOptions &options, QWidget *parent) : kx::docview::CDialogBase(parent) {
  setObjectName(QStringLiteral("CSpellOptionsDlg"));
  setWindowTitle(QStringLiteral("Spelling Options"));
  auto *layout = new QVBoxLayout(this);
  uppercase_ = new QCheckBox(QStringLiteral("Ignore words in &capitals"));
  digits_ = new QCheckBox(QStringLiteral("Ignore words with &digits"));
  mixedCase_ = new QCheckBox(QStringLiteral("Ignore words in &mixed case"));
  uppercase_->setChecked(options.ignoreUppercase);
  digits_->setChecked(options.ignoreWithDigits);
  mixedCase_->setChecked(options.ignoreMixedCase);
  layout->addWidget(uppercase_);
  layout->addWidget(digits_);
  layout->addWidget(mixedCase_);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
}

SpellOptions CSpellOptionsDlg::Options() const {
  SpellOptions options;
  options.ignoreUppercase = uppercase_->isChecked();
  options.ignoreWithDigits = digits_->isChecked();
  options.ignoreMixedCase = mixedCase_->isChecked();
  return options;
}

// Each addition or removal reaches the engine at once. Close therefore just ends the dialog, and
// there is no cancel to take changes back.
CSpellLexDlg::CSpellLexDlg(SpellEngine &engine, QWidget *parent) : kx::docview::CDialogBase(parent), engine_(engine) {
  setObjectName(QStringLiteral("CSpellLexDlg"));
  setWindowTitle(QStringLiteral("User Dictionary"));
  auto *layout = new QGridLayout(this);
  word_ = new QLineEdit;
  list_ = new QListWidget;
  add_ = new QPushButton(QStringLiteral("&Add Word"));
  remove_ = new QPushButton(QStringLiteral("&Delete Word"));
  auto *close = new QPushButton(QStringLiteral("Close"));
  auto *wordLabel = new QLabel(QStringLiteral("&Word:"));
  wordLabel->setBuddy(word_);
  layout->addWidget(wordLabel, 0, 0);
  layout->addWidget(word_, 1, 0);
  layout->addWidget(list_, 2, 0, 3, 1);
  layout->addWidget(add_, 1, 1);
  layout->addWidget(remove_, 2, 1, Qt::AlignTop);
  layout->addWidget(close, 4, 1, Qt::AlignBottom);
  connect(add_, &QPushButton::clicked, this, [this] {
    // Outer blanks are dropped, so " foo " is added as "foo", while "foo bar" is refused and stays
    // in the edit.
    const QString word = word_->text().trimmed();
    // One word: the profile keeps the lexicon a word a line.
    if (word.isEmpty() || std::any_of(word.begin(), word.end(), [](QChar c) { return c.isSpace(); })) return;
    engine_.AddWord(word.toStdString());
    word_->clear();
    Refill();
  });
  connect(remove_, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem *item = list_->currentItem()) engine_.RemoveWord(item->text().toStdString());
    Refill();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(word_, &QLineEdit::textChanged, this, [this](const QString &t) { add_->setEnabled(!t.trimmed().isEmpty()); });
  // textChanged has not fired yet for the empty edit, so the first state is set by hand.
  add_->setEnabled(false);
  resize(360, 280);
  Refill();
}

// Rebuilds the list from the engine, in the set's byte order: "Zebra" comes before "apple". The
// selection returns to the first row.
void CSpellLexDlg::Refill() {
  list_->clear();
  for (const std::string &w : engine_.AddedWords()) list_->addItem(Q(w));
  remove_->setEnabled(list_->count() > 0);
  if (list_->count() > 0) list_->setCurrentRow(0);
}

}  // namespace forge::spelling

// Returns 1 when the options were taken over and saved, 0 on cancel.
SSCE_S16 SSCE_OptionsDlg(QWidget *parent) {
  forge::spelling::CSpellOptionsDlg dlg(forge::spelling::Engine().Options(), parent);
  if (dlg.exec() != QDialog::Accepted) return 0;
  forge::spelling::Engine().SetOptions(dlg.Options());
  forge::spelling::SaveSettings();
  return 1;
}

SSCE_S16 SSCE_EditLexDlg(QWidget *parent) {
  forge::spelling::CSpellLexDlg dlg(forge::spelling::Engine(), parent);
  dlg.exec();
  // Saved however the dialog was closed, since the engine already holds the changes.
  forge::spelling::SaveSettings();
  return 1;
}

SSCE_S16 SSCE_CheckCtrlDlgTmplt(QWidget *parent, QWidget *control, SSCE_S32, SSCE_S32, void *, int, int, int) {
  // This call also opens the dictionary on first use, so it comes before any work on the control.
  if (SSCE_GetSid() != 0) return SSCE_BAD_SESSION_ID_ERR;
  QWidget *edit = forge::spelling::EditOf(control);
  if (edit == nullptr) return SSCE_INVALID_ARG_ERR;
  // The text of an imported component or an older revision is shown read
  // only: it is not the user's to correct, not even by a Change All.
  if (forge::spelling::IsReadOnly(edit)) return 0;
  forge::spelling::SpellSession session(forge::spelling::Engine(), forge::spelling::TextOf(edit));
  if (session.Done()) {
    // Words under a "Change All" were replaced as the session opened.
    if (session.Changed()) forge::spelling::SetTextOf(edit, session.Text());
    return 0;
  }
  forge::spelling::CSpellDlg dlg(session, parent != nullptr ? parent : control);
  const bool finished = dlg.exec() == QDialog::Accepted;
  // Corrections made before a cancel stay: they were the user's choice.
  if (session.Changed() && edit != nullptr) forge::spelling::SetTextOf(edit, session.Text());
  if (dlg.LexiconChanged()) forge::spelling::SaveSettings();
  // A cancel has its own result, so a caller that goes through several texts can tell it from a
  // finished one.
  return finished ? 0 : SSCE_CANCEL_ERR;
}
