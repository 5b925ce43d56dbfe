#include "mibnodegui/PromptInstanceDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "common/StringList.h"
#include "mibnode/MibNodeTools.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "querygui/ComboHistory.h"

namespace {

constexpr char kSection[] = "HistoryLists\\PromptInstance";
constexpr char kPrefix[] = "PromptInstanceHistory_";

}  // namespace

TFormPromptInstanceDlg::TFormPromptInstanceDlg(QWidget *owner) : QDialog(owner) {
  setObjectName("FormPromptInstanceDlg");
  setWindowTitle("Instance To Query");
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  ComboBoxPromptInstance = new QComboBox(this);
  ComboBoxPromptInstance->setEditable(true);
  ComboBoxPromptInstance->setCompleter(nullptr);
  ComboBoxPromptInstance->setInsertPolicy(QComboBox::NoInsert);
  top->addWidget(ComboBoxPromptInstance, 1);
  auto *buttons = new QVBoxLayout;
  OKBtn = new QPushButton("OK", this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton("Cancel", this);
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch(1);
  top->addLayout(buttons);
  layout->addLayout(top);
  GroupBoxIndexes = new QGroupBox(" Index(es) ", this);
  auto *groupLayout = new QVBoxLayout(GroupBoxIndexes);
  ListViewIndexes = new QTreeWidget(GroupBoxIndexes);
  ListViewIndexes->setRootIsDecorated(false);
  ListViewIndexes->setHeaderLabels({"Object", "Syntax", "Base Syntax"});
  ListViewIndexes->setColumnWidth(0, 120);
  ListViewIndexes->setColumnWidth(1, 75);
  ListViewIndexes->setColumnWidth(2, 75);
  ListViewIndexes->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListViewIndexes->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListViewIndexes->setContextMenuPolicy(Qt::CustomContextMenu);
  groupLayout->addWidget(ListViewIndexes);
  layout->addWidget(GroupBoxIndexes, 1);
  PopupMenuPromptInstance = new QMenu(this);
  QAction *properties = PopupMenuPromptInstance->addAction("&Properties...");
  properties->setToolTip("MIB Node Properties");
  connect(properties, &QAction::triggered, this, [this] { PopupMenuPropertiesClick(); });
  connect(ListViewIndexes, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
    PopupMenuPromptInstance->popup(ListViewIndexes->viewport()->mapToGlobal(at));
  });
  connect(OKBtn, &QPushButton::clicked, this, [this] { (void)OKBtnClick(); });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ComboBoxPromptInstance->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { ComboBoxPromptInstanceExit(); });
  setMinimumWidth(384);
  resize(384, 210);
  history_ = std::make_unique<TQtComboBoxHistory>(ComboBoxPromptInstance);
  ReadRegIni();
}

TFormPromptInstanceDlg::~TFormPromptInstanceDlg() {
  WriteRegIni();
}

void TFormPromptInstanceDlg::ReadRegIni() {
  ReadComboHistory(TRegistryIniFile::VantageSettings(), kSection, kPrefix, *history_, "1");
}

void TFormPromptInstanceDlg::WriteRegIni() {
  WriteComboHistory(TRegistryIniFile::VantageSettings(), kSection, kPrefix, *history_, true);
}

void TFormPromptInstanceDlg::showEvent(QShowEvent *event) {
  FormShow();
  QDialog::showEvent(event);
}

void TFormPromptInstanceDlg::FormShow() {
  if (!sText.empty()) ComboBoxPromptInstance->setEditText(QString::fromStdString(sText));
  const bool indexes = bShowIndexes && hVltTableEntryNode;
  GroupBoxIndexes->setVisible(indexes);
  if (!indexes) {
    setFixedHeight(OKBtn->sizeHint().height() + CancelBtn->sizeHint().height() + 30);
    return;
  }
  ShowIndexes();
}

void TFormPromptInstanceDlg::ShowIndexes() {
  ListViewIndexes->clear();
  TStringList list;
  int implied = -1;
  (void)GetTableIndexNodes(hVltTableEntryNode, list, &implied);
  const std::string row = MibNodeName(hVltTableEntryNode);
  if (list.Count() == 1) GroupBoxIndexes->setTitle(QString::fromStdString(" Index of " + row + " "));
  if (list.Count() > 1) GroupBoxIndexes->setTitle(QString::fromStdString(" Indexes of " + row + " "));
  for (int i = 0; i < list.Count(); ++i) {
    auto node = static_cast<hVltNode>(list.Objects(i));
    std::string syntax, base;
    if (!ReadNodeText(node, VLT_ITEM_SYNTAX, 1024, &syntax)) syntax.clear();
    if (!ReadNodeText(node, VLT_ITEM_BASE_SYNTAX, 1024, &base)) base.clear();
    const std::string name = list[i] + (i + 1 == implied ? " (Implied)" : "");
    auto *item = new QTreeWidgetItem(
        ListViewIndexes,
        {QString::fromStdString(name), QString::fromStdString(syntax), QString::fromStdString(base)});
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  }
  if (list.Count() == 0)
    new QTreeWidgetItem(ListViewIndexes, {QString::fromStdString("No indexes for " + row)});
}

bool TFormPromptInstanceDlg::OKBtnClick() {
  const std::string text = ComboBoxPromptInstance->currentText().toStdString();
  if (!IsValidInstanceText(text)) {
    ShowMibNodeMessage(this, kInvalidInstanceMessage, "Error", TMibNodeMessage::Error);
    return false;
  }
  sText = text;
  ComboBoxPromptInstanceExit();
  accept();
  return true;
}

void TFormPromptInstanceDlg::ComboBoxPromptInstanceExit() {
  AddComboHistoryItem(*history_, ComboBoxPromptInstance->currentText().toStdString());
}

void TFormPromptInstanceDlg::PopupMenuPropertiesClick() {
  QTreeWidgetItem *item = ListViewIndexes->currentItem();
  TFormNodeInfo *info = FormNodeInfo();
  if (!item || !info) return;
  auto node = reinterpret_cast<hVltNode>(item->data(0, Qt::UserRole).value<quintptr>());
  info->SetCaption(item->text(0).toStdString());
  if (!info->isVisible() || info->BringToFront()) info->show();
  info->SetNodeInfoHandle(node);
  if (info->BringToFront()) info->raise();
  info->show();
}
