// The SNMPv1 trap parameters dialog.
#include "multigui/SnmpTrapProtocolPreferencesDlg.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

#include "multi/DialogRules.h"
#include "multigui/MultiWindowsSupport.h"
#include "query/AgentProfile.h"

std::vector<std::string> LocalIpv4Addresses() {
  std::vector<std::string> out;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) != 0) return out;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo *found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0) return out;
  for (addrinfo *a = found; a; a = a->ai_next) {
    char text[INET_ADDRSTRLEN] = {};
    const auto *in = reinterpret_cast<const sockaddr_in *>(a->ai_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) {
      if (std::find(out.begin(), out.end(), text) == out.end()) out.emplace_back(text);
    }
  }
  freeaddrinfo(found);
  return out;
}

namespace {}  // namespace

TSnmpTrapProtocolPreferencesDlg::TSnmpTrapProtocolPreferencesDlg(QWidget *parent) : QDialog(parent) {
  setWindowTitle("SNMPv1 Trap Protocol Parameters");
  auto *grid = new QGridLayout(this);
  EditEnterpriseOid = new QLineEdit(this);
  SpeedButtonSelectOid = ToolButton(this, "Select OID from MIB Tree", QStyle::SP_FileDialogContentsView);
  EditAgentAddress = new QLineEdit(this);
  SpeedButtonSelectAgentAddress = ToolButton(this, "Select Local Address", QStyle::SP_FileDialogContentsView);
  PopupMenuLocalAddresses = new QMenu(this);
  ComboBoxTrapType = new QComboBox(this);
  LabelSpecificTrap = new QLabel("Specific trap", this);
  EditSpecificTrap = new QLineEdit(this);
  SpeedButtonSelectTrap = ToolButton(this, "Select OID from MIB Tree", QStyle::SP_FileDialogContentsView);
  CheckBoxTimeStamp = new QCheckBox("Time stamp", this);
  CheckBoxTimeStamp->setChecked(true);
  EditTimeStamp = new QLineEdit(this);
  SpeedButtonRefreshTimeStamp = ToolButton(this, "Refresh Time Stamp", QStyle::SP_BrowserReload);
  LabelTimeStamp = new QLabel(this);
  grid->addWidget(new QLabel("Enterprise OID", this), 0, 0);
  grid->addWidget(EditEnterpriseOid, 0, 1);
  grid->addWidget(SpeedButtonSelectOid, 0, 2);
  grid->addWidget(new QLabel("Agent address", this), 1, 0);
  grid->addWidget(EditAgentAddress, 1, 1);
  grid->addWidget(SpeedButtonSelectAgentAddress, 1, 2);
  grid->addWidget(new QLabel("Trap type", this), 2, 0);
  grid->addWidget(ComboBoxTrapType, 2, 1);
  grid->addWidget(LabelSpecificTrap, 3, 0);
  grid->addWidget(EditSpecificTrap, 3, 1);
  grid->addWidget(SpeedButtonSelectTrap, 3, 2);
  grid->addWidget(CheckBoxTimeStamp, 4, 0);
  grid->addWidget(EditTimeStamp, 4, 1);
  grid->addWidget(SpeedButtonRefreshTimeStamp, 4, 2);
  grid->addWidget(LabelTimeStamp, 5, 1);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 6, 0, 1, 3);
  EditEnterpriseOid->setMinimumWidth(260);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ComboBoxTrapType, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index < 0) {
      ComboBoxTrapType->setCurrentIndex(0);
      return;
    }
    nGenericTrap = ComboBoxTrapType->itemData(index).toInt();
    // Only the specific trap's controls follow the type: what was typed in
    // the other boxes stays (they are read at OK, not before).
    EnableSpecific();
  });
  connect(CheckBoxTimeStamp, &QCheckBox::clicked, this, [this] { TimeStampClicked(); });
  connect(EditTimeStamp, &QLineEdit::textChanged, this, [this](const QString &t) {
    // "Automatic" is a choice, not a time stamp to check.
    LabelTimeStamp->setText(
        CheckBoxTimeStamp->isChecked() ? QString::fromStdString(TimeStampLabel(t.toStdString())) : QString());
  });
  connect(SpeedButtonRefreshTimeStamp, &QToolButton::clicked, this, [this] { RefreshTimeStamp(); });
  connect(SpeedButtonSelectAgentAddress, &QToolButton::clicked, this, [this] {
    FillLocalAddresses();
    PopupMenuLocalAddresses->popup(
        SpeedButtonSelectAgentAddress->mapToGlobal(QPoint(SpeedButtonSelectAgentAddress->width(), 0)));
  });
  // The selection dialog asks no agent here: index discovery is off.
  auto select = [this](QLineEdit *edit, TOidPick pick) {
    QString chosen;
    if (PickOidFromMibTree(this, TAgentProfile(), edit->text(), pick, &chosen)) edit->setText(chosen);
  };
  connect(SpeedButtonSelectOid, &QToolButton::clicked, this,
          [=, this] { select(EditEnterpriseOid, TOidPick::Enterprise); });
  connect(SpeedButtonSelectTrap, &QToolButton::clicked, this,
          [=, this] { select(EditSpecificTrap, TOidPick::TrapNumber); });
}

void TSnmpTrapProtocolPreferencesDlg::FillLocalAddresses() {
  PopupMenuLocalAddresses->clear();
  for (const std::string &address : LocalIpv4Addresses()) {
    QAction *item = PopupMenuLocalAddresses->addAction(QString::fromStdString(address));
    connect(item, &QAction::triggered, this,
            [this, address] { EditAgentAddress->setText(QString::fromStdString(address)); });
  }
}

void TSnmpTrapProtocolPreferencesDlg::showEvent(QShowEvent *event) {
  if (ComboBoxTrapType->count() < 7) {
    const QSignalBlocker block(ComboBoxTrapType);
    for (int i = 0; i < 7; ++i) ComboBoxTrapType->addItem(TrapTypeEntry(i), i);
    ComboBoxTrapType->setCurrentIndex(0);
  }
  if (nGenericTrap >= 0 && nGenericTrap <= 6) {
    const QSignalBlocker block(ComboBoxTrapType);
    ComboBoxTrapType->setCurrentIndex(nGenericTrap);
  }
  Visualize();
  QDialog::showEvent(event);
}

void TSnmpTrapProtocolPreferencesDlg::Visualize() {
  EditSpecificTrap->setText(QString::number(nSpecificTrap));
  EditAgentAddress->setText(QString::fromStdString(sAgentAddress));
  EditEnterpriseOid->setText(QString::fromStdString(sEnterpriseOid));
  EditTimeStamp->setText(QString::number(dwTimeStamp));
  CheckBoxTimeStamp->setChecked(!bAutoTimeStamp);
  EnableSpecific();
  TimeStampClicked();
}

void TSnmpTrapProtocolPreferencesDlg::EnableSpecific() {
  const bool specific = nGenericTrap < 0 || nGenericTrap > 5;
  LabelSpecificTrap->setEnabled(specific);
  EditSpecificTrap->setEnabled(specific);
  SpeedButtonSelectTrap->setEnabled(specific);
}

void TSnmpTrapProtocolPreferencesDlg::TimeStampClicked() {
  const bool fixed = CheckBoxTimeStamp->isChecked();
  EditTimeStamp->setEnabled(fixed);
  SpeedButtonRefreshTimeStamp->setEnabled(fixed);
  if (fixed) {
    EditTimeStamp->setText(QString::number(dwTimeStamp));
    return;
  }
  if (EditTimeStamp->text() != "Automatic") {
    bool ok = false;
    const qulonglong typed = EditTimeStamp->text().trimmed().toULongLong(&ok);
    dwTimeStamp = ok ? static_cast<uint32_t>(typed) : 0;
  }
  EditTimeStamp->setText("Automatic");
}

void TSnmpTrapProtocolPreferencesDlg::RefreshTimeStamp() {
  EditTimeStamp->setText(QString::number(LocalUpTimeTicks()));
}

bool TSnmpTrapProtocolPreferencesDlg::Accept(std::string *message) {
  nGenericTrap = ComboBoxTrapType->currentIndex() < 0 ? 0 : ComboBoxTrapType->currentData().toInt();
  int32_t specific = 0;
  if (!ParseSpecificTrap(EditSpecificTrap->text().toStdString(), &specific, message)) return false;
  nSpecificTrap = specific;
  sAgentAddress = EditAgentAddress->text().toStdString();
  sEnterpriseOid = EditEnterpriseOid->text().toStdString();
  bAutoTimeStamp = !CheckBoxTimeStamp->isChecked();
  if (!bAutoTimeStamp) {
    uint32_t stamp = 0;
    if (!ParseTimeStamp(EditTimeStamp->text().toStdString(), &stamp, message)) return false;
    dwTimeStamp = stamp;
  }
  return true;
}

void TSnmpTrapProtocolPreferencesDlg::done(int result) {
  if (result == QDialog::Accepted) {
    std::string message;
    if (!Accept(&message)) {
      if (!message.empty()) QMessageBox::critical(this, windowTitle(), QString::fromStdString(message));
      return;
    }
  }
  PopupMenuLocalAddresses->clear();
  QDialog::done(result);
}
