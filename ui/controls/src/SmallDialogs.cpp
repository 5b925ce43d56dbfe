// The group name and line number prompts.
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

#include "kxui/Dpi.h"
#include "kxui/GotoLineDlg.h"
#include "kxui/GroupNameDlg.h"

namespace kx::ui {

namespace {

// A form of one labelled field over OK and Cancel, in the icon-title font.
void BuildOneFieldForm(QDialog *dialog, const QString &label, QWidget *field) {
  auto *layout = new QVBoxLayout(dialog);
  auto *form = new QFormLayout;
  form->addRow(label, field);
  layout->addLayout(form);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  QFont font;
  (void)SetDialogFonts(font, dialog);
  dialog->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

}  // namespace

CGroupNameDlg::CGroupNameDlg(const QString &label, const QStringList &groups, QWidget *parent)
    : CDialogBase(parent), box_(new QComboBox(this)) {
  setObjectName(QStringLiteral("CGroupNameDlg"));
  setWindowTitle(QStringLiteral("Group Name"));
  box_->setEditable(true);
  box_->setCompleter(nullptr);
  box_->setInsertPolicy(QComboBox::NoInsert);
  box_->setMinimumWidth(220);
  // Each group once, however often the list names it.
  QStringList sorted = groups;
  sorted.removeDuplicates();
  sorted.sort(Qt::CaseInsensitive);
  box_->addItems(sorted);
  box_->setCurrentIndex(-1);
  BuildOneFieldForm(this, label, box_);
}

void CGroupNameDlg::accept() {
  name_ = box_->currentText();
  CDialogBase::accept();
}

CGotoLineDlg::CGotoLineDlg(const QString &title, QWidget *parent)
    : CDialogBase(parent), edit_(new QLineEdit(this)) {
  setObjectName(QStringLiteral("CGotoLineDlg"));
  setWindowTitle(title);
  // Digits only, as a number-only edit takes them.
  edit_->setValidator(new QIntValidator(0, INT_MAX, edit_));
  BuildOneFieldForm(this, QStringLiteral("&Line number:"), edit_);
}

void CGotoLineDlg::showEvent(QShowEvent *event) {
  edit_->setText(QString::number(m_nLine));
  edit_->selectAll();
  CDialogBase::showEvent(event);
}

void CGotoLineDlg::accept() {
  // A field that holds no whole number keeps the dialog open.
  bool number = false;
  const int line = edit_->text().toInt(&number);
  if (!number) {
    QApplication::beep();
    edit_->setFocus();
    edit_->selectAll();
    return;
  }
  m_nLine = line;
  CDialogBase::accept();
}

}  // namespace kx::ui
