// The four-way question box.
#include "loomapp/MessageBoxEx.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace loom {

namespace {

// Position i means the same button here, in kLabels and in buttons_, so a reorder must change both
// tables together.
constexpr int kResults[4] = {CMessageBoxEx::kYes, CMessageBoxEx::kNo, CMessageBoxEx::kYesToAll,
                             CMessageBoxEx::kNoToAll};
// The letters after the ampersands (Y, N, e, o) all differ, so each Alt shortcut reaches just one
// button.
constexpr const char *kLabels[4] = {"&Yes", "&No", "Y&es to all", "N&o to all"};

}  // namespace

CMessageBoxEx::CMessageBoxEx(const QString &caption, const QString &text, QWidget *parent)
    : QDialog(parent), question_(new QLabel(text, this)) {
  setWindowTitle(caption);
  // The question names files: a name that looks like markup is shown as
  // written.
  question_->setTextFormat(Qt::PlainText);
  question_->setWordWrap(true);
  question_->setMinimumWidth(360);
  auto *icon = new QLabel(this);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  auto *top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addWidget(question_, 1);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  for (int i = 0; i < 4; ++i) {
    buttons_[i] = new QPushButton(QString::fromLatin1(kLabels[i]), this);
    // The lambda copies this value, since i no longer exists when a click arrives; done() then
    // closes the dialog with it as the result code.
    const int result = kResults[i];
    connect(buttons_[i], &QPushButton::clicked, this, [this, result] { done(result); });
    row->addWidget(buttons_[i]);
  }
  buttons_[0]->setDefault(true);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(row);
}

// Searches kResults for the code: kNoToAll matches at i = 3 and gives buttons_[3]. The dialog
// still owns the returned button.
QPushButton *CMessageBoxEx::Button(int result) const {
  for (int i = 0; i < 4; ++i)
    if (kResults[i] == result) return buttons_[i];
  // A code outside the table ends here, so callers need to allow for null.
  return nullptr;
}

}  // namespace loom
