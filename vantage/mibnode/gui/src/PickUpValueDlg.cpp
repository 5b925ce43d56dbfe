#include "mibnodegui/PickUpValueDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "MibNodeGlyphs.h"
#include "common/MibNodeHelpers.h"
#include "common/StringList.h"
#include "common/ValueRendering.h"
#include "mibnode/MibNodeTools.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "vantagegui/VantageImages.h"

namespace {

int EntryNumber(const TStringList &list, int i) {
  return static_cast<int>(reinterpret_cast<intptr_t>(list.Objects(i)));
}

}  // namespace

TPickUpValueDlgBase::TPickUpValueDlgBase(QWidget *owner, const char *caption, const char *formName)
    : QDialog(owner) {
  setObjectName(formName);
  setWindowTitle(caption);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  auto *toolbar = new QWidget(this);
  auto *bar = new QHBoxLayout(toolbar);
  bar->setContentsMargins(4, 2, 4, 2);
  SpeedButtonMibNodeInfo = new QToolButton(toolbar);
  SpeedButtonMibNodeInfo->setToolTip("Show MIB Node Info");
  SpeedButtonMibNodeInfo->setAutoRaise(true);
  SpeedButtonMibNodeInfo->setFixedSize(25, 25);
  ApplyMibNodeGlyph(SpeedButtonMibNodeInfo, TGlyphList::Actions, aiNodeProperties);
  connect(SpeedButtonMibNodeInfo, &QToolButton::clicked, this, [this] { SpeedButtonMibNodeInfoClick(); });
  LabelCaption = new QLabel(toolbar);
  bar->addWidget(SpeedButtonMibNodeInfo);
  bar->addWidget(LabelCaption, 1);
  layout->addWidget(toolbar);
  OKBtn = new QPushButton("OK", this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TPickUpValueDlgBase::FinishLayout(QWidget *list, int clientHeight) {
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  auto *middle = new QHBoxLayout;
  middle->setContentsMargins(8, 0, 8, 0);
  middle->addWidget(list);
  layout->addLayout(middle, 1);
  auto *buttons = new QHBoxLayout;
  buttons->setContentsMargins(8, 0, 8, 0);
  buttons->addStretch(1);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  layout->addLayout(buttons);
  setMinimumWidth(384);
  resize(384, clientHeight);
}

void TPickUpValueDlgBase::SetCaptionOid(const std::string &sCaptionOid) {
  hVltNode node = FindNearestMibNodeForText(sCaptionOid);
  if (!node) return;
  std::string name, caption = windowTitle().toStdString();
  if (ReadNodeText(node, VLT_ITEM_NAME, 2048, &name)) caption += " " + name;
  TEngineOid oid, nodeOid;
  if (oid.Parse(sCaptionOid) && nodeOid.FromNode(node))
    for (smiUINT32 i = nodeOid.oid.len; i < oid.oid.len; ++i) caption += "." + std::to_string(oid.oid.ptr[i]);
  setWindowTitle(QString::fromStdString(caption));
}

void TPickUpValueDlgBase::FillNamedNumbers(std::vector<std::pair<std::string, int>> *entries) {
  hFVltInfoNode = nullptr;
  LabelCaption->clear();
  TStringList list;
  int syntax = 5;
  bool isInteger = false, isConvention = false;
  hVltNode defining = nullptr;
  (void)GetNamedNumbers(FHVltNode, list, &syntax, &isInteger, &defining, &isConvention);
  nSyntax = static_cast<uint32_t>(syntax);
  bSigned = syntax == 2;
  for (int i = 0; i < list.Count(); ++i) entries->emplace_back(list[i], EntryNumber(list, i));
  if (defining) {
    LabelCaption->setText(
        QString::fromStdString("Values from: " + MibNodeName(defining) +
                               (isConvention ? " (Textual convention)" : " (Type assignment)")));
    hFVltInfoNode = defining;
  } else {
    LabelCaption->setText(QString::fromStdString("Values from: " + MibNodeName(FHVltNode)));
    hFVltInfoNode = FHVltNode;
  }
}

void TPickUpValueDlgBase::SpeedButtonMibNodeInfoClick() {
  TFormNodeInfo *info = FormNodeInfo();
  if (!hFVltInfoNode || !info) return;
  info->SetCaption(MibNodeName(hFVltInfoNode));
  info->show();
  info->SetNodeInfoHandle(hFVltInfoNode);
}

// ---- the value picker ---------------------------------------------------------

TPickUpValueDlg::TPickUpValueDlg(QWidget *owner)
    : TPickUpValueDlgBase(owner, "Select Value For", "PickUpValueDlg") {
  ComboBoxPickUpValue = new QComboBox(this);
  ComboBoxPickUpValue->setEditable(false);
  FinishLayout(ComboBoxPickUpValue, 78 + 40);
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
}

void TPickUpValueDlg::SetCurrentValue(const std::string &value) {
  uint32_t number = 0;
  if (!NamedNumberOfText(value, &number)) return;
  nFCurrentValue = number;
  bFHasCurrentValue = true;
}

void TPickUpValueDlg::showEvent(QShowEvent *event) {
  FormShow();
  QDialog::showEvent(event);
}

void TPickUpValueDlg::FormShow() {
  std::vector<std::pair<std::string, int>> entries;
  ComboBoxPickUpValue->clear();
  FillNamedNumbers(&entries);
  for (const auto &[label, number] : entries)
    ComboBoxPickUpValue->addItem(QString::fromStdString(label), number);
  if (entries.empty()) return;
  ComboBoxPickUpValue->setCurrentIndex(0);
  for (size_t i = 0; bFHasCurrentValue && i < entries.size(); ++i)
    if (static_cast<uint32_t>(entries[i].second) == nFCurrentValue) {
      ComboBoxPickUpValue->setCurrentIndex(static_cast<int>(i));
      break;
    }
}

void TPickUpValueDlg::OKBtnClick() {
  sValue.clear();
  const int i = ComboBoxPickUpValue->currentIndex();
  if (i < 0) return;
  nValue = static_cast<uint32_t>(ComboBoxPickUpValue->itemData(i).toInt());
  sValue = NamedNumberValueText(nValue, bSigned);
}

// ---- the BITS picker ------------------------------------------------------------

TPickUpValueBitsDlg::TPickUpValueBitsDlg(QWidget *owner)
    : TPickUpValueDlgBase(owner, "Select Bits Value For", "PickUpValueBitsDlg") {
  CheckListBoxPickUpValue = new QListWidget(this);
  FinishLayout(CheckListBoxPickUpValue, 179 + 40);
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    OKBtnClick();
    accept();
  });
}

void TPickUpValueBitsDlg::SetCurrentValue(const std::string &value) {
  nFCurrentValue = BitsOctetsOfText(value);
}

void TPickUpValueBitsDlg::showEvent(QShowEvent *event) {
  FormShow();
  QDialog::showEvent(event);
}

void TPickUpValueBitsDlg::FormShow() {
  std::vector<std::pair<std::string, int>> entries;
  CheckListBoxPickUpValue->clear();
  FillNamedNumbers(&entries);
  for (const auto &[label, bit] : entries) {
    auto *item = new QListWidgetItem(QString::fromStdString(label), CheckListBoxPickUpValue);
    item->setData(Qt::UserRole, bit);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  if (!entries.empty()) CheckListBoxPickUpValue->setCurrentRow(0);
  // Each set bit checks the first entry of its number.
  for (size_t i = 0; i < nFCurrentValue.size() * 8; ++i) {
    if (!OctetBitIsSet(nFCurrentValue, static_cast<int>(i))) continue;
    for (int row = 0; row < CheckListBoxPickUpValue->count(); ++row) {
      QListWidgetItem *item = CheckListBoxPickUpValue->item(row);
      if (item->data(Qt::UserRole).toInt() == static_cast<int>(i)) {
        item->setCheckState(Qt::Checked);
        break;
      }
    }
  }
}

void TPickUpValueBitsDlg::OKBtnClick() {
  sValue.clear();
  if (CheckListBoxPickUpValue->count() == 0) return;
  std::vector<int> named, checked;
  for (int row = 0; row < CheckListBoxPickUpValue->count(); ++row) {
    QListWidgetItem *item = CheckListBoxPickUpValue->item(row);
    const int bit = item->data(Qt::UserRole).toInt();
    named.push_back(bit);
    if (item->checkState() == Qt::Checked) checked.push_back(bit);
  }
  sValue = BitsValueText(named, checked);
}

bool PickUpValue(QWidget *parent, const std::string &oidText, hVltNode node, hVltNode bitsNode,
                 const std::string &current, std::string *value, uint32_t *syntax) {
  std::unique_ptr<TPickUpValueDlgBase> picker;
  if (bitsNode) {
    auto bits = std::make_unique<TPickUpValueBitsDlg>(parent);
    bits->SetCurrentValue(current);
    picker = std::move(bits);
  } else {
    auto numbers = std::make_unique<TPickUpValueDlg>(parent);
    numbers->SetCurrentValue(current);
    picker = std::move(numbers);
  }
  picker->SetCaptionOid(oidText);
  picker->SetNode(bitsNode ? bitsNode : node);
  if (RunMibNodeModal(picker.get(), parent) != QDialog::Accepted) return false;
  *value = picker->sValue;
  *syntax = picker->nSyntax;
  return true;
}
