// The find dialog.
#include "kxqt/FindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kx::qt {

// Builds a modeless find dialog whose widgets hold the search state: the setters write into them,
// and FindText() and Options() read them back on demand. A click on the find button hands the text
// and the current options to handler_ and leaves the dialog open for the next search. Cancel only
// hides the window, so the text and choices are still there when Execute() shows it again.
FindDialog::FindDialog(QWidget *parent) : QDialog(parent) {
  setWindowTitle("Find");
  setModal(false);
  auto *grid = new QGridLayout(this);
  auto *label = new QLabel("Fi&nd what:", this);
  text_ = new QLineEdit(this);
  text_->setObjectName("findText");
  label->setBuddy(text_);
  grid->addWidget(label, 0, 0);
  grid->addWidget(text_, 0, 1, 1, 2);

  auto *checks = new QVBoxLayout;
  wholeWord_ = new QCheckBox("Match &whole word only", this);
  matchCase_ = new QCheckBox("Match &case", this);
  checks->addStretch(1);
  checks->addWidget(wholeWord_);
  checks->addWidget(matchCase_);
  grid->addLayout(checks, 1, 0, 1, 2);

  direction_ = new QGroupBox("Direction", this);
  auto *directions = new QHBoxLayout(direction_);
  up_ = new QRadioButton("&Up", direction_);
  down_ = new QRadioButton("&Down", direction_);
  down_->setChecked(true);
  directions->addWidget(up_);
  directions->addWidget(down_);
  grid->addWidget(direction_, 1, 2);

  auto *buttons = new QVBoxLayout;
  findNext_ = new QPushButton("&Find Next", this);
  findNext_->setDefault(true);
  // The field starts empty; the textChanged connection below switches the button from then on,
  // also when SetFindText() changes the text.
  findNext_->setEnabled(false);
  auto *cancel = new QPushButton("Cancel", this);
  // As an auto-default button, Cancel would take over Enter from Find Next whenever it had the
  // focus.
  cancel->setAutoDefault(false);
  buttons->addWidget(findNext_);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  grid->addLayout(buttons, 0, 3, 2, 1);

  connect(text_, &QLineEdit::textChanged, this,
          [this](const QString &t) { findNext_->setEnabled(!t.isEmpty()); });
  connect(findNext_, &QPushButton::clicked, this, [this] { FindNext(); });
  connect(cancel, &QPushButton::clicked, this, [this] { CloseDialog(); });
}

FindDialog::~FindDialog() = default;

void FindDialog::SetFindText(const QString &text) {
  text_->setText(text);
  text_->selectAll();
}

QString FindDialog::FindText() const {
  return text_->text();
}

void FindDialog::SetOptions(const FindOptions &options) {
  options_ = options;
  down_->setChecked(options.down);
  // For an upward search this line does the work: Qt refuses to uncheck the checked button of an
  // exclusive pair, so Down is cleared only when Up is checked.
  up_->setChecked(!options.down);
  matchCase_->setChecked(options.matchCase);
  wholeWord_->setChecked(options.wholeWord);
  ApplyVisibility();
}

FindOptions FindDialog::Options() const {
  // Starts from the stored options so that the hide flags, which no widget holds, come back as
  // they were set.
  FindOptions options = options_;
  options.down = down_->isChecked();
  options.matchCase = matchCase_->isChecked();
  options.wholeWord = wholeWord_->isChecked();
  return options;
}

void FindDialog::SetCaption(const QString &caption) {
  setWindowTitle(caption.isEmpty() ? QStringLiteral("Find") : caption);
}

void FindDialog::ApplyVisibility() {
  direction_->setVisible(!options_.hideUpDown);
  matchCase_->setVisible(!options_.hideMatchCase);
  wholeWord_->setVisible(!options_.hideWholeWord);
}

void FindDialog::Execute() {
  show();
  raise();
  activateWindow();
  text_->setFocus();
}

void FindDialog::CloseDialog() {
  hide();
}

void FindDialog::FindNext() {
  // The disabled button stops clicks only; this also covers a direct call with an empty field.
  if (text_->text().isEmpty()) return;
  if (handler_) handler_(text_->text(), Options());
}

}  // namespace kx::qt
