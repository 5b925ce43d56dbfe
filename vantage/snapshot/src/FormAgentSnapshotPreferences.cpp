// The snapshot preferences dialog.
#include "snapshotgui/FormAgentSnapshotPreferences.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/ValueRendering.h"
#include "kxqt/ImageList.h"
#include "snapshot/SnapshotValues.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/TaskMessages.h"
#include "vantagegui/VantageImages.h"

namespace {

const QString kStartCaption = QStringLiteral(" Start OID ");
const QString kStopCaption = QStringLiteral(" Stop OID ");
// The select-OID picture of the shared button images, as the Set dialog shows it.
constexpr int kButtonImageSelectOid = 13;

}  // namespace

QString TFormAgentSnapshotPreferencesDlg::GroupCaption(const QString &base, const QString &oidText) {
  smiOID oid{0, nullptr};
  if (!TextToOid(oidText.toStdString(), &oid) || oid.len == 0) {
    if (oid.ptr) SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
    return base;
  }
  std::string name;
  (void)OidToNameText(&name, oid, false);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  return name.empty() ? base
                      : base + QStringLiteral("- ") + QString::fromStdString(name) + QStringLiteral(" ");
}

TFormAgentSnapshotPreferencesDlg::TFormAgentSnapshotPreferencesDlg(QWidget *owner) : QDialog(owner) {
  setWindowTitle(QStringLiteral("Agent Snapshot Preferences"));
  RegisterVantageImages();
  kx::qt::ImageList buttons(16, 16);
  (void)LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080);
  auto *layout = new QVBoxLayout(this);
  const bool canPick = static_cast<bool>(SnapshotWindowServices().selectOid);
  auto pickButton = [&](QLineEdit *edit) {
    auto *button = new QToolButton(this);
    button->setToolTip(QStringLiteral("Select OID from MIB Tree"));
    button->setIcon(buttons.Icon(kButtonImageSelectOid));
    button->setEnabled(canPick);
    connect(button, &QToolButton::clicked, this, [this, edit] { PickOid(edit); });
    return button;
  };
  start_ = new QGroupBox(kStartCaption, this);
  start_->setCheckable(true);
  auto *startLayout = new QHBoxLayout(start_);
  startLayout->addWidget(new QLabel(QStringLiteral("OID"), start_));
  startEdit_ = new QLineEdit(QStringLiteral("1"), start_);
  startLayout->addWidget(startEdit_, 1);
  startPick_ = pickButton(startEdit_);
  startLayout->addWidget(startPick_);
  layout->addWidget(start_);
  stop_ = new QGroupBox(kStopCaption, this);
  stop_->setCheckable(true);
  auto *stopLayout = new QGridLayout(stop_);
  const char *captions[] = {"Until No-Such or End-Of-MIB-View", "Sub-tree", "OID"};
  for (int i = 0; i < 3; ++i) {
    radios_[i] = new QRadioButton(QString::fromLatin1(captions[i]), stop_);
    stopLayout->addWidget(radios_[i], i, 0);
    connect(radios_[i], &QRadioButton::clicked, this, [this, i] { StopKind(static_cast<TStopOidType>(i)); });
  }
  stopEdit_ = new QLineEdit(QStringLiteral("1.3.6.1.2.1.1.7"), stop_);
  stopLayout->addWidget(stopEdit_, 2, 1);
  stopPick_ = pickButton(stopEdit_);
  stopLayout->addWidget(stopPick_, 2, 2);
  stopLayout->setColumnStretch(1, 1);
  layout->addWidget(stop_);
  connect(startEdit_, &QLineEdit::textChanged, this, [this] { RefreshCaptions(); });
  connect(stopEdit_, &QLineEdit::textChanged, this, [this] { RefreshCaptions(); });
  connect(stop_, &QGroupBox::clicked, this, [this](bool checked) {
    if (checked) StopKind(localType_);
  });
  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  layout->addWidget(line);
  auto *box = new QDialogButtonBox(this);
  ok_ = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  cancel_ = box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(box);
  resize(420, sizeHint().height());
}

void TFormAgentSnapshotPreferencesDlg::FormShow() {
  start_->setChecked(range.bFUseStartOid);
  startEdit_->setText(QString::fromStdString(range.sFStartOid));
  stop_->setChecked(range.bFUseStopOid);
  stopEdit_->setText(QString::fromStdString(range.sFStopOid));
  localType_ = range.nFStopOidType;
  radios_[0]->setChecked(true);
  if (localType_ >= sotEndOfMibView && localType_ <= sotOid) {
    radios_[localType_]->setChecked(true);
    StopKind(localType_);
  }
  RefreshCaptions();
}

void TFormAgentSnapshotPreferencesDlg::StopKind(TStopOidType type) {
  localType_ = type;
  const bool oid = type == sotOid;
  stopEdit_->setEnabled(oid && stop_->isChecked());
  stopPick_->setEnabled(oid && stop_->isChecked() && SnapshotWindowServices().selectOid);
  RefreshCaptions();
}

void TFormAgentSnapshotPreferencesDlg::RefreshCaptions() {
  start_->setTitle(GroupCaption(kStartCaption, startEdit_->text()));
  stop_->setTitle(localType_ == sotOid ? GroupCaption(kStopCaption, stopEdit_->text()) : kStopCaption);
}

void TFormAgentSnapshotPreferencesDlg::PickOid(QLineEdit *edit) {
  auto &select = SnapshotWindowServices().selectOid;
  if (!select) return;
  std::string oid = edit->text().toStdString();
  if (select(this, ap, oid)) edit->setText(QString::fromStdString(oid));
}

void TFormAgentSnapshotPreferencesDlg::OKBtnClick() {
  range.bFUseStartOid = start_->isChecked();
  range.sFStartOid = startEdit_->text().toStdString();
  range.bFUseStopOid = stop_->isChecked();
  range.sFStopOid = stopEdit_->text().toStdString();
  range.nFStopOidType = localType_;
}

bool RunSnapshotPreferences(QWidget *parent, const TAgentProfile &ap, TWalkRange &range) {
  TFormAgentSnapshotPreferencesDlg dialog(parent);
  dialog.ap.Copy(ap);
  dialog.range = range;
  dialog.FormShow();
  if (ShowModalWithParent(&dialog, parent, poOwnerFormCenter) != QDialog::Accepted) return false;
  range = dialog.range;
  return true;
}
