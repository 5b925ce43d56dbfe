// The history rules applied to a QComboBox. Inserting into an empty box
// would make the first item current and replace the typed text, so every
// change keeps the text and tells nobody.
#include "querygui/ComboHistory.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// Runs change on the box with its signals held, then puts its text back.
template <typename Change>
void KeepingText(QComboBox *box, Change change) {
  const QSignalBlocker hold(box);
  const QString text = box->currentText();
  change();
  if (box->currentText() != text) box->setEditText(text);
}

}  // namespace

std::string TQtComboBoxHistory::Text() const {
  return box_->currentText().toStdString();
}

void TQtComboBoxHistory::SetText(const std::string &text) {
  const QSignalBlocker hold(box_);
  box_->setEditText(QString::fromStdString(text));
}

int TQtComboBoxHistory::Count() const {
  return box_->count();
}

std::string TQtComboBoxHistory::Item(int index) const {
  return box_->itemText(index).toStdString();
}

void TQtComboBoxHistory::InsertItem(int index, const std::string &text) {
  KeepingText(box_, [&] { box_->insertItem(index, QString::fromStdString(text)); });
}

void TQtComboBoxHistory::DeleteItem(int index) {
  KeepingText(box_, [&] { box_->removeItem(index); });
}

void TQtComboBoxHistory::ClearItems() {
  KeepingText(box_, [&] { box_->clear(); });
}
