// Small builders shared by the clause dialogs: a labelled read-only field
// with its "..." button and an optional small "Remove" button, the OK and
// Cancel row, and the ACCESS keyword drop-down.
#pragma once

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "forgeconformance/ClauseContext.h"

namespace forge::conformance::detail {

struct FieldRow {
  QLabel *label = nullptr;
  QLineEdit *edit = nullptr;
  QPushButton *dots = nullptr;
  QPushButton *remove = nullptr;
};

inline QPushButton *DotsButton(QWidget *parent) {
  auto *button = new QPushButton(QStringLiteral("..."), parent);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
  return button;
}

inline QPushButton *SmallRemoveButton(QWidget *parent) {
  auto *button = new QPushButton(parent);
  button->setIcon(RemoveIcon());
  button->setToolTip(QStringLiteral("Remove"));
  button->setAccessibleName(QStringLiteral("Remove"));
  button->setFixedWidth(button->sizeHint().height() + 4);
  return button;
}

// A read-only field on row `row` of a four-column grid (label, field, "...", "Remove").
inline FieldRow AddFieldRow(QGridLayout *grid, int row, const QString &label, bool withRemove,
                            QWidget *parent) {
  FieldRow r;
  r.label = new QLabel(label, parent);
  r.edit = new QLineEdit(parent);
  r.edit->setReadOnly(true);
  r.label->setBuddy(r.edit);
  r.dots = DotsButton(parent);
  grid->addWidget(r.label, row, 0);
  grid->addWidget(r.edit, row, 1);
  grid->addWidget(r.dots, row, 2);
  if (withRemove) {
    r.remove = SmallRemoveButton(parent);
    grid->addWidget(r.remove, row, 3);
  }
  return r;
}

inline QDialogButtonBox *OkCancel(QDialog *dialog) {
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return box;
}

// The keywords, already in name order, each with its ACCESS number.
inline void FillAccess(QComboBox *combo, const std::vector<std::pair<const char *, int>> &sorted,
                       int selected) {
  for (const auto &[name, number] : sorted) combo->addItem(QString::fromLatin1(name), number);
  combo->setCurrentIndex(combo->findData(selected));
}

inline int SelectedAccess(const QComboBox *combo) {
  return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

// The list, its label above, and Add, Edit and Remove beside it.
inline QHBoxLayout *ListWithButtons(QWidget *parent, const QString &label, QTreeWidget *list,
                                    QPushButton *add, QPushButton *edit, QPushButton *remove) {
  auto *left = new QVBoxLayout;
  auto *caption = new QLabel(label, parent);
  caption->setBuddy(list);
  left->addWidget(caption);
  left->addWidget(list, 1);
  auto *buttons = new QVBoxLayout;
  buttons->addSpacing(caption->sizeHint().height());
  buttons->addWidget(add);
  buttons->addWidget(edit);
  buttons->addWidget(remove);
  buttons->addStretch(1);
  auto *row = new QHBoxLayout;
  row->addLayout(left, 1);
  row->addLayout(buttons);
  return row;
}

inline QString Q(const char *text) {
  return text != nullptr ? QString::fromUtf8(text) : QString();
}

// A read-only field too narrow for its text shows the text's start, where
// a SYNTAX or a list of names begins; the line edit's own setText leaves the
// cursor at the end and shows the tail.
inline void ShowFromStart(QLineEdit *edit, const QString &text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}

}  // namespace forge::conformance::detail
