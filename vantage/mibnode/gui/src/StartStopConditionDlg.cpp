// The start/stop condition dialog bound to its instance rules.
#include "mibnodegui/StartStopConditionDlg.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "MibNodeGlyphs.h"
#include "common/LayoutHistory.h"
#include "common/MibNodeHelpers.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PromptInstanceDlg.h"
#include "query/AgentProfile.h"
#include "vantagegui/VantageImages.h"
#include "vault/vault.h"

namespace {

constexpr char kRangeLayoutName[] = "Info Query Range";

constexpr const char *kModeTexts[6] = {
    "Query object with get-request",
    "Query whole tree from start object with get-next or get-bulk",
    "Query whole subtree from start object with get-next or get-bulk",
    "Query range from start object to range object with get-next or get-bulk",
    "Query table with specific instances with get-next or get-bulk",
    "Query table with specific instances to range object with get-next or get-bulk",
};

QToolButton *Picker(QWidget *parent, const char *hint, TGlyphList list, int image) {
  auto *button = new QToolButton(parent);
  button->setToolTip(hint);
  button->setFixedSize(25, 23);
  ApplyMibNodeGlyph(button, list, image);
  return button;
}

QComboBox *OidBox(QWidget *parent) {
  auto *box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  return box;
}

bool DefaultPrompt(QWidget *owner, const std::string &caption, std::string *text) {
  TFormPromptInstanceDlg prompt(owner);
  prompt.setWindowTitle(QString::fromStdString(caption));
  prompt.sText = *text;
  if (RunMibNodeModal(&prompt, owner) != QDialog::Accepted) return false;
  *text = prompt.sText;
  return true;
}

}  // namespace

TFormStartStopConditionDlg::TFormStartStopConditionDlg(QWidget *owner)
    : QDialog(owner), ap(std::make_unique<TAgentProfile>()) {
  setObjectName("FormStartStopConditionDlg");
  setWindowTitle("Select OID To Query");
  BuildWindow();
  PromptInstance = [this](const std::string &caption, std::string *text) {
    return DefaultPrompt(this, caption, text);
  };
  int32_t top = 0, left = 0;
  ReadFormPosition(kRangeLayoutName, &top, &left, height(), width());
  move(left, top);
}

TFormStartStopConditionDlg::~TFormStartStopConditionDlg() {
  WriteFormPosition(kRangeLayoutName, y(), x());
}

void TFormStartStopConditionDlg::BuildWindow() {
  auto *layout = new QVBoxLayout(this);
  auto *oids = new QGridLayout;
  oids->addWidget(new QLabel("Start OID", this), 0, 0);
  ComboBoxRootOid = OidBox(this);
  oids->addWidget(ComboBoxRootOid, 0, 1);
  SpeedButtonObject = Picker(this, "Select OID from MIB Tree", TGlyphList::Buttons, 13);
  oids->addWidget(SpeedButtonObject, 0, 2);
  LabelRange = new QLabel("Range OID", this);
  oids->addWidget(LabelRange, 1, 0);
  ComboBoxRangeOid = OidBox(this);
  oids->addWidget(ComboBoxRangeOid, 1, 1);
  SpeedButtonRange = Picker(this, "Select OID from MIB Tree", TGlyphList::Buttons, 13);
  oids->addWidget(SpeedButtonRange, 1, 2);
  oids->setColumnStretch(1, 1);
  layout->addLayout(oids);

  auto *modes = new QGroupBox(" Query operation mode ", this);
  auto *modeLayout = new QVBoxLayout(modes);
  for (int i = 0; i < 6; ++i) {
    radios_[i] = new QRadioButton(kModeTexts[i], modes);
    modeLayout->addWidget(radios_[i]);
    connect(radios_[i], &QRadioButton::clicked, this, [this] { RadioGroupModeClick(); });
  }
  layout->addWidget(modes);

  auto *instances = new QGridLayout;
  LabelInstances = new QLabel("Instances", this);
  instances->addWidget(LabelInstances, 0, 0);
  SpeedButtonIndexDiscovery = Picker(this, "Automatic Index Discovery", TGlyphList::Actions, 53);
  instances->addWidget(SpeedButtonIndexDiscovery, 0, 2, Qt::AlignRight);
  ListViewIndexes = new QListWidget(this);
  ListViewIndexes->setObjectName("ListViewIndexes");
  ListViewIndexes->installEventFilter(this);
  // The mouse's pop-up requests reach the list's viewport, the keyboard's
  // the list itself.
  ListViewIndexes->viewport()->installEventFilter(this);
  instances->addWidget(ListViewIndexes, 1, 0, 3, 2);
  ButtonAdd = new QPushButton("&Add...", this);
  ButtonEdit = new QPushButton("&Edit...", this);
  ButtonDelete = new QPushButton("&Delete", this);
  instances->addWidget(ButtonAdd, 1, 2);
  instances->addWidget(ButtonEdit, 2, 2);
  instances->addWidget(ButtonDelete, 3, 2);
  layout->addLayout(instances, 1);

  auto *buttons = new QDialogButtonBox(this);
  auto *ok = buttons->addButton("O&K", QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    ApplyInternalData();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(ButtonAdd, &QPushButton::clicked, this, [this] { ButtonAddEdit(true); });
  connect(ButtonEdit, &QPushButton::clicked, this, [this] { ButtonAddEdit(false); });
  connect(ButtonDelete, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
  connect(SpeedButtonIndexDiscovery, &QToolButton::clicked, this,
          [this] { SpeedButtonIndexDiscoveryClick(); });
  connect(SpeedButtonObject, &QToolButton::clicked, this, [this] { SpeedButtonObjectClick(); });
  connect(SpeedButtonRange, &QToolButton::clicked, this, [this] { SpeedButtonRangeClick(); });
  connect(ListViewIndexes, &QListWidget::currentRowChanged, this, [this](int row) {
    rows_.Select(row);
    Enable();
  });
  connect(ListViewIndexes, &QListWidget::itemDoubleClicked, this, [this] { ButtonAddEdit(false); });
  BuildPopup();
  resize(470, 420);
}

void TFormStartStopConditionDlg::BuildPopup() {
  PopupMenuStartStopConditionIndex = new QMenu(this);
  PopupMenuStartStopConditionIndex->setObjectName("PopupMenuStartStopConditionIndex");
  MenuAdd = PopupMenuStartStopConditionIndex->addAction("&Add");
  PopupMenuStartStopConditionIndex->addSeparator();
  MenuDelete = PopupMenuStartStopConditionIndex->addAction("&Delete");
  PopupMenuStartStopConditionIndex->addSeparator();
  MenuEdit = PopupMenuStartStopConditionIndex->addAction("&Edit");
  connect(MenuAdd, &QAction::triggered, this, [this] { ButtonAddEdit(true); });
  connect(MenuDelete, &QAction::triggered, this, [this] { ButtonDeleteClick(); });
  connect(MenuEdit, &QAction::triggered, this, [this] { ButtonAddEdit(false); });
}

void TFormStartStopConditionDlg::ListViewIndexesContextPopup(const QPoint &at, bool byMouse) {
  bool rowsCommands = ButtonEdit->isEnabled();
  if (byMouse) {
    if (QListWidgetItem *item = ListViewIndexes->itemAt(at)) {
      ListViewIndexes->setCurrentItem(item);
      RadioGroupModeClick();
      rowsCommands = ButtonEdit->isEnabled();
    } else {
      rowsCommands = false;
    }
  }
  MenuAdd->setEnabled(true);
  MenuDelete->setEnabled(rowsCommands);
  MenuEdit->setEnabled(rowsCommands);
  PopupMenuStartStopConditionIndex->popup(ListViewIndexes->viewport()->mapToGlobal(at));
}

void TFormStartStopConditionDlg::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  UpdateVisualData();
}

bool TFormStartStopConditionDlg::eventFilter(QObject *watched, QEvent *event) {
  if ((watched == ListViewIndexes || watched == ListViewIndexes->viewport()) &&
      event->type() == QEvent::ContextMenu) {
    auto *menu = static_cast<QContextMenuEvent *>(event);
    const bool byMouse = menu->reason() == QContextMenuEvent::Mouse;
    QPoint at = menu->pos();
    if (watched == ListViewIndexes) at = ListViewIndexes->viewport()->mapFrom(ListViewIndexes, at);
    ListViewIndexesContextPopup(at, byMouse);
    return true;
  }
  if (watched == ListViewIndexes && event->type() == QEvent::KeyPress && ConditionInstancesEnabled(nFMode)) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Insert || key == Qt::Key_Space) {
      ButtonAddEdit(key == Qt::Key_Insert);
      return true;
    }
    if (key == Qt::Key_Delete) {
      ButtonDeleteClick();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormStartStopConditionDlg::UpdateVisualData() {
  if (nFMode >= 1 && nFMode <= 6) radios_[nFMode - 1]->setChecked(true);
  ComboBoxRootOid->setEditText(QString::fromStdString(sFStartOid));
  rangeAtShow_ = ConditionRangeEnabled(nFMode);
  ComboBoxRangeOid->setEditText(rangeAtShow_ ? QString::fromStdString(sFRangeOid) : QString());
  ShowRows();
  Enable();
}

void TFormStartStopConditionDlg::RadioGroupModeClick() {
  nFMode = 3;
  for (int i = 0; i < 6; ++i)
    if (radios_[i]->isChecked()) nFMode = static_cast<DWORD>(i + 1);
  Enable();
}

void TFormStartStopConditionDlg::Enable() {
  const bool range = ConditionRangeEnabled(nFMode);
  const bool instances = ConditionInstancesEnabled(nFMode);
  for (QWidget *w : std::initializer_list<QWidget *>{LabelRange, ComboBoxRangeOid, SpeedButtonRange})
    w->setEnabled(range);
  for (QWidget *w : std::initializer_list<QWidget *>{LabelInstances, ListViewIndexes, ButtonAdd})
    w->setEnabled(instances);
  // Discovery needs the program's table index window.
  SpeedButtonIndexDiscovery->setEnabled(instances && TableInstancesRunner() != nullptr);
  ButtonEdit->setEnabled(instances && rows_.CanEdit());
  ButtonDelete->setEnabled(instances && rows_.CanEdit());
}

void TFormStartStopConditionDlg::ShowRows() {
  const QSignalBlocker block(ListViewIndexes);
  ListViewIndexes->clear();
  for (const std::string &row : rows_.Rows()) ListViewIndexes->addItem(QString::fromStdString(row));
  ListViewIndexes->setCurrentRow(rows_.Selected());
}

void TFormStartStopConditionDlg::ApplyInternalData() {
  RadioGroupModeClick();
  sFStartOid = ComboBoxRootOid->currentText().toStdString();
  sFRangeOid = ConditionRangeEnabled(nFMode) ? ComboBoxRangeOid->currentText().toStdString() : std::string();
}

void TFormStartStopConditionDlg::ButtonAddEdit(bool add) {
  std::string text;
  if (!add && rows_.Selected() >= 0) text = rows_.Rows()[static_cast<size_t>(rows_.Selected())];
  if (!PromptInstance || !PromptInstance(add ? "Add New Instance" : "Edit Instance", &text)) return;
  if (add)
    rows_.Add(text);
  else
    rows_.Edit(text);
  ShowRows();
  Enable();
}

void TFormStartStopConditionDlg::ButtonDeleteClick() {
  rows_.DeleteSelected();
  ShowRows();
  Enable();
}

void TFormStartStopConditionDlg::SpeedButtonIndexDiscoveryClick() {
  const std::string start = ComboBoxRootOid->currentText().toStdString();
  hVltNode node = FindMibNodeForOidText(start);
  if (!node) {
    ShowMibNodeMessage(
        this,
        "\"" + start +
            "\" can not be mapped to a valid name with currenlty loaded MIB modules. You should "
            "load the SMI module that includes this Object Identifier.",
        "Error", TMibNodeMessage::Error);
    return;
  }
  if (!IsTableNode(node) && !IsTableEntryNode(node) && !IsTableColumnNode(node)) {
    ShowMibNodeMessage(
        this,
        "\"" + start +
            "\" is not a valid table, entry or table-entry-leaf node. Correct the Start Object to "
            "table, entry or table-entry-leaf Object Identifier.",
        "Error", TMibNodeMessage::Error);
    return;
  }
  const TTableInstancesRunner &runner = TableInstancesRunner();
  std::vector<std::string> chosen;
  if (!runner || !runner(start, *ap, " Select Table Instance(s) ", this, &chosen)) return;
  for (const std::string &instance : chosen) rows_.Add(instance);
  ShowRows();
  Enable();
}

void TFormStartStopConditionDlg::SpeedButtonObjectClick() {
  PickOid(ComboBoxRootOid);
}

void TFormStartStopConditionDlg::SpeedButtonRangeClick() {
  PickOid(ComboBoxRangeOid);
}

void TFormStartStopConditionDlg::PickOid(QComboBox *box) {
  TOidSelectDlg dialog(this);
  (void)dialog.ap->Copy(*ap);
  dialog.sOid = box->currentText().toStdString();
  if (RunMibNodeModal(&dialog, this) != QDialog::Accepted) return;
  box->setEditText(QString::fromStdString(dialog.sOid + (dialog.sIndex.empty() ? "" : "." + dialog.sIndex)));
}
