/*
 * Two modal settings dialogs that keep their results in their own fields: a caller fills the
 * fields, calls ShowFlags or ShowValues to copy them into the widgets, and reads them back once
 * the dialog is accepted. The constructors only build widgets and connect buttons, so without that
 * call the boxes start unchecked and the transport list empty. Fields are written only in the two
 * OkClick methods; Cancel leaves them as they were.
 */
#include "trapsgui/NotifyDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/ValueRendering.h"

namespace {

// The boxes in the order the dialog shows them, with their absolute column.
struct BoxSpec {
  const char *caption;
  int column;
};
// Array order sets the place on screen, while the number sets the slot in boxes_ and shown. Each
// number from 0 to 10 must occur once, since the loops over boxes_ dereference every slot.
constexpr BoxSpec kBoxes[] = {{"No.", 0},
                              {"Date", 1},
                              {"Time", 2},
                              {"SNMP version", 4},
                              {"SNMP packet type", 5},
                              {"Source address", 6},
                              {"Source port", 7},
                              {"Destination address", 8},
                              {"Destination port", 9},
                              {"Transport layer", 10},
                              {"Notification", 3}};

}  // namespace

TFormNotifyPropertiesDlg::TFormNotifyPropertiesDlg(QWidget *owner) : QDialog(owner) {
  setWindowTitle("Notification Console Properties");
  setObjectName("TFormNotifyPropertiesDlg");
  auto *layout = new QVBoxLayout(this);
  auto *options = new QGroupBox(" Options ", this);
  auto *optionsLayout = new QVBoxLayout(options);
  details_ = new QCheckBox("Show details panel", options);
  optionsLayout->addWidget(details_);
  layout->addWidget(options);
  auto *columns = new QGroupBox(" Columns that will appear on the Notification Console ", this);
  auto *grid = new QGridLayout(columns);
  int i = 0;
  for (const BoxSpec &spec : kBoxes) {
    auto *box = new QCheckBox(spec.caption, columns);
    boxes_[static_cast<size_t>(spec.column)] = box;
    // Fills downwards, six boxes to a grid column: "Destination address" (i = 6) starts the second
    // one, and "Notification" (i = 10) lands at row 4, column 1, though its slot is 3.
    grid->addWidget(box, i % 6, i / 6);
    ++i;
  }
  layout->addWidget(columns);
  auto *buttons = new QHBoxLayout;
  auto *def = new QPushButton("&Default", this);
  auto *ok = new QPushButton("O&K", this);
  auto *cancel = new QPushButton("&Cancel", this);
  ok->setDefault(true);
  buttons->addWidget(def);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(def, &QPushButton::clicked, this, [this] { DefaultClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormNotifyPropertiesDlg::ShowFlags() {
  details_->setChecked(bFDisplayDetailsPanel);
  for (size_t c = 0; c < boxes_.size(); ++c) boxes_[c]->setChecked(shown[c]);
}

// Touches the check boxes only; shown and bFDisplayDetailsPanel keep their values until OkClick,
// so Cancel still undoes it. The two lists together must cover every column, or a box would keep
// its earlier state.
void TFormNotifyPropertiesDlg::DefaultClick() {
  details_->setChecked(true);
  for (int c : {0, 2, 3, 4, 5, 8, 9, 10}) boxes_[static_cast<size_t>(c)]->setChecked(true);
  for (int c : {1, 6, 7}) boxes_[static_cast<size_t>(c)]->setChecked(false);
}

void TFormNotifyPropertiesDlg::OkClick() {
  bFDisplayDetailsPanel = details_->isChecked();
  for (size_t c = 0; c < boxes_.size(); ++c) shown[c] = boxes_[c]->isChecked();
  accept();
}

TPickUpPortTransportDialog::TPickUpPortTransportDialog(QWidget *owner, bool ipv6Available)
    : QDialog(owner), ipv6_(ipv6Available) {
  setWindowTitle("Select SNMP Agent Port And Transport");
  setObjectName("TPickUpPortTransportDialog");
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  edit_ = new QLineEdit(this);
  combo_ = new QComboBox(this);
  form->addRow("Port", edit_);
  form->addRow("Transport", combo_);
  layout->addLayout(form);
  auto *buttons = new QDialogButtonBox(this);
  QPushButton *ok = buttons->addButton("OK", QDialogButtonBox::AcceptRole);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  layout->addWidget(buttons);
  // Acceptance hangs on the result of OkClick, so a port that can't be read keeps the dialog open
  // for correction. The button box's accepted signal is left unconnected, as it would close the
  // dialog regardless.
  connect(ok, &QPushButton::clicked, this, [this] {
    if (OkClick()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void TPickUpPortTransportDialog::ShowValues() {
  // Port 0 stands for no port and shows as an empty box.
  edit_->setText(nFPort ? QString::number(nFPort) : QString());
  // Emptied first so that a repeated call doesn't add the entries twice.
  combo_->clear();
  combo_->addItem("IP/UDP", 1);
  if (ipv6_) combo_->addItem("IPv6/UDP", 3);
  combo_->setCurrentIndex(0);
  // Index 1 exists only when IPv6 is offered; any other transport value, such as 2, shows as
  // IP/UDP.
  if (nFTransport == 3 && ipv6_) combo_->setCurrentIndex(1);
}

bool TPickUpPortTransportDialog::OkClick() {
  const QString text = edit_->text();
  // An empty port is accepted and leaves both nFPort and nFTransport unchanged.
  if (text.isEmpty()) return true;
  uint32_t value = 0;
  if (!TextToUInt32(&value, text.toStdString(), "Invalid port value", true)) {
    // A set showError replaces the modal message box, which lets a caller take the text without
    // blocking.
    if (showError)
      showError("Invalid port value");
    else
      QMessageBox::critical(this, windowTitle(), "Invalid port value");
    return false;
  }
  nFPort = value;
  nFTransport = combo_->currentData().toInt();
  return true;
}
