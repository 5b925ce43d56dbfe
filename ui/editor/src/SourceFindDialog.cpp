// The modeless find and replace dialog: its fields and buttons, and the
// notices it gives its view.
#include "editor/SourceFindDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kx::editor {

CSourceFindDialog::CSourceFindDialog(bool findOnly, const QString &findText, const QString &replaceText,
                                     bool down, bool matchCase, bool wholeWord, QWidget *owner)
    : kx::docview::CDialogBase(owner, Qt::Dialog), findOnly_(findOnly), owner_(dynamic_cast<CSourceViewMfc *>(owner)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(findOnly ? QStringLiteral("SourceFindDialog") : QStringLiteral("SourceReplaceDialog"));
  setWindowTitle(findOnly ? tr("Find") : tr("Replace"));
  auto *grid = new QGridLayout;
  find_ = new QLineEdit(this);
  // The find state keeps 120 characters: the field holds no more, so the
  // search always uses what the field shows.
  find_->setMaxLength(SourceFindState::kMaxFindText);
  find_->setText(findText);
  find_->setMinimumWidth(220);
  auto *findLabel = new QLabel(tr("Fi&nd what:"), this);
  findLabel->setBuddy(find_);
  grid->addWidget(findLabel, 0, 0);
  grid->addWidget(find_, 0, 1);
  if (!findOnly) {
    replace_ = new QLineEdit(this);
    replace_->setMaxLength(SourceFindState::kMaxFindText);
    replace_->setText(replaceText);
    auto *replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(replace_);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(replace_, 1, 1);
  }
  wholeWord_ = new QCheckBox(tr("Match &whole word only"), this);
  wholeWord_->setChecked(wholeWord);
  matchCase_ = new QCheckBox(tr("Match &case"), this);
  matchCase_->setChecked(matchCase);
  auto *options = new QVBoxLayout;
  options->addWidget(wholeWord_);
  options->addWidget(matchCase_);
  auto *lower = new QHBoxLayout;
  lower->addLayout(options);
  if (findOnly) {
    auto *direction = new QGroupBox(tr("Direction"), this);
    up_ = new QRadioButton(tr("&Up"), direction);
    down_ = new QRadioButton(tr("&Down"), direction);
    (down ? down_ : up_)->setChecked(true);
    auto *box = new QHBoxLayout(direction);
    box->addWidget(up_);
    box->addWidget(down_);
    lower->addWidget(direction);
  }
  grid->addLayout(lower, findOnly ? 1 : 2, 0, 1, 2);
  auto *buttons = new QVBoxLayout;
  auto *next = new QPushButton(tr("&Find Next"), this);
  next->setDefault(true);
  connect(next, &QPushButton::clicked, this, [this] { PressFindNext(); });
  buttons->addWidget(next);
  if (!findOnly) {
    auto *one = new QPushButton(tr("&Replace"), this);
    auto *all = new QPushButton(tr("Replace &All"), this);
    connect(one, &QPushButton::clicked, this, [this] { PressReplace(); });
    connect(all, &QPushButton::clicked, this, [this] { PressReplaceAll(); });
    buttons->addWidget(one);
    buttons->addWidget(all);
  }
  auto *cancel = new QPushButton(tr("Cancel"), this);
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  buttons->addWidget(cancel);
  buttons->addStretch();
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  // The text offered is selected: typing a new search replaces it instead of
  // adding to it.
  find_->selectAll();
}

QString CSourceFindDialog::FindText() const {
  return find_->text();
}
QString CSourceFindDialog::ReplaceText() const {
  return replace_ ? replace_->text() : QString();
}
bool CSourceFindDialog::SearchDown() const {
  return !down_ || down_->isChecked();
}
bool CSourceFindDialog::MatchCase() const {
  return matchCase_->isChecked();
}
bool CSourceFindDialog::WholeWord() const {
  return wholeWord_->isChecked();
}
void CSourceFindDialog::SetSearchDown(bool down) {
  if (down_) (down ? down_ : up_)->setChecked(true);
}
void CSourceFindDialog::SetMatchCase(bool on) {
  matchCase_->setChecked(on);
}
void CSourceFindDialog::SetWholeWord(bool on) {
  wholeWord_->setChecked(on);
}
void CSourceFindDialog::SetFindText(const QString &text) {
  find_->setText(text);
}
void CSourceFindDialog::SetReplaceText(const QString &text) {
  if (replace_) replace_->setText(text);
}

void CSourceFindDialog::PressFindNext() {
  Notify(CSourceViewMfc::kFindNext);
}
void CSourceFindDialog::PressReplace() {
  if (!findOnly_) Notify(CSourceViewMfc::kFindReplace);
}
void CSourceFindDialog::PressReplaceAll() {
  if (!findOnly_) Notify(CSourceViewMfc::kFindReplaceAll);
}

void CSourceFindDialog::Notify(CSourceViewMfc::FindAction action) {
  if (owner_) owner_->OnFindReplaceMessage(action);
}

// Cancel, Esc and the close box all end here: the view learns that the
// dialog is gone, and the dialog hides and goes away. (Closing through the
// dialog's own close handling, which calls reject() again while the close
// is under way, would leave it on the screen.)
void CSourceFindDialog::reject() {
  if (!closing_) {
    closing_ = true;
    Notify(CSourceViewMfc::kFindClosing);
  }
  CDialogBase::reject();
  deleteLater();
}

void CSourceFindDialog::closeEvent(QCloseEvent *event) {
  if (isVisible()) reject();
  event->accept();
}

}  // namespace kx::editor
