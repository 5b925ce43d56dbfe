// The one-text input dialog.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "main/SimpleTextInputDlg.h"

TSimpleTextInputDlg::TSimpleTextInputDlg(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SimpleTextInputDlg"));
  auto *layout = new QVBoxLayout(this);
  ComboBoxText_ = new QComboBox(this);
  ComboBoxText_->setObjectName(QStringLiteral("ComboBoxText"));
  ComboBoxText_->setEditable(true);
  ComboBoxText_->setCompleter(nullptr);
  ComboBoxText_->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxText_->setMinimumWidth(300);
  layout->addWidget(ComboBoxText_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TSimpleTextInputDlg::showEvent(QShowEvent *event) {
  setWindowTitle(QString::fromStdString(sCaption));
  ComboBoxText_->clear();
  for (const std::string &choice : sComboEditText) ComboBoxText_->addItem(QString::fromStdString(choice));
  ComboBoxText_->setEditText(QString::fromStdString(sEditText));
  ComboBoxText_->lineEdit()->selectAll();
  ComboBoxText_->setFocus();
  QDialog::showEvent(event);
}

void TSimpleTextInputDlg::done(int result) {
  if (result == QDialog::Accepted) sEditText = ComboBoxText_->currentText().toStdString();
  QDialog::done(result);
}
