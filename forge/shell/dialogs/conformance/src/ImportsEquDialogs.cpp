// The IMPORTS equivalences list and its row dialog.
#include "forgeconformance/ImportsEquDialogs.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "forgetree/ImportEquivalences.h"
#include "kxqt/MessageBox.h"

namespace forge::conformance {

namespace {
// Lets the user edit the table that pairs an IMPORTS item with its SMIv1 and SMIv2 modules and an
// alternate name. The list dialog works on rows_, its own copy of the table, and list_ shows one
// entry per row at the same index, so the two must change together. Adding and editing go through
// the details dialog, which stays open until its data is valid. The caller's table is replaced
// only when the list dialog is accepted with modified_ set.
QString Q(const std::string &text) {
  return QString::fromStdString(text);
}
}  // namespace

// --- Details -----------------------------------------------------------------

CImportEquEditDlg::CImportEquEditDlg(QWidget *parent) : kx::docview::CDialogBase(parent) {
  setWindowTitle(QStringLiteral("Import Equivalents Details"));
  setObjectName(QStringLiteral("CImportEquEditDlg"));
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  int row = 0;
  // Each call takes the next grid row, because row is captured by reference; the order of the
  // calls below is therefore the order on screen.
  auto field = [&](const QString &label) {
    auto *caption = new QLabel(label, this);
    auto *edit = new QLineEdit(this);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    ++row;
    return edit;
  };
  item_ = field(QStringLiteral("&Item:"));
  v1_ = field(QStringLiteral("SMIv&1 MIB:"));
  v2_ = field(QStringLiteral("SMIv&2 MIB"));
  alternate_ = field(QStringLiteral("&Alternate:"));
  layout->addLayout(grid);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(box);
  resize(360, sizeHint().height());
}

void CImportEquEditDlg::SetData(const CImportEquData &data) {
  item_->setText(Q(data.itemName));
  v1_->setText(Q(data.smiV1Module));
  v2_->setText(Q(data.smiV2Module));
  alternate_->setText(Q(data.alternateItemName));
}

// Trimming happens here, so the check in accept() and the list dialog, which calls this again
// after the dialog closes, see the same values.
CImportEquData CImportEquEditDlg::Data() const {
  CImportEquData data;
  data.itemName = item_->text().trimmed().toStdString();
  data.smiV1Module = v1_->text().trimmed().toStdString();
  data.smiV2Module = v2_->text().trimmed().toStdString();
  data.alternateItemName = alternate_->text().trimmed().toStdString();
  return data;
}

void CImportEquEditDlg::accept() {
  const CImportEquData data = Data();
  // The stored form separates the fields with semicolons: one inside a
  // field would shift every field after it when the table is read back.
  const bool semicolon =
      (data.itemName + data.smiV1Module + data.smiV2Module + data.alternateItemName).find(';') !=
      std::string::npos;
  // An item name and at least one of the two modules are required, while the alternate may stay
  // blank. "Counter" with "RFC1155-SMI" passes; "Counter" with both modules empty fails, and so
  // does "A;B" in any field. Returning without the base call keeps the dialog open with the typed
  // text.
  if (data.itemName.empty() || (data.smiV1Module.empty() && data.smiV2Module.empty()) || semicolon) {
    kx::qt::MessageBox(this, QStringLiteral("Invalid data"), QStringLiteral("Forge"),
                       kx::qt::MB_OK | kx::qt::MB_ICONERROR);
    return;
  }
  CDialogBase::accept();
}

// --- The list ------------------------------------------------------------------

CImportsEquDlg::CImportsEquDlg(ImportEquivalences &table, QWidget *parent) : kx::docview::CDialogBase(parent), table_(table) {
  setWindowTitle(QStringLiteral("Import Equivalents"));
  setObjectName(QStringLiteral("CImportsEquDlg"));
  auto *layout = new QHBoxLayout(this);
  list_ = new QTreeWidget(this);
  list_->setColumnCount(4);
  list_->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("SMIv1 MIB"), QStringLiteral("SMIv2 MIB"),
                          QStringLiteral("Alternate Item")});
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setUniformRowHeights(true);
  list_->setAlternatingRowColors(true);
  // Each column a quarter of the list's width.
  list_->header()->setSectionResizeMode(QHeaderView::Stretch);
  list_->setMinimumSize(480, 240);
  layout->addWidget(list_, 1);
  auto *buttons = new QVBoxLayout;
  add_ = new QPushButton(QStringLiteral("&Add"), this);
  edit_ = new QPushButton(QStringLiteral("&Edit"), this);
  remove_ = new QPushButton(QStringLiteral("&Remove"), this);
  default_ = new QPushButton(QStringLiteral("&Default"), this);
  auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
  connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
  buttons->addWidget(box);
  buttons->addSpacing(12);
  for (QPushButton *button : {add_, edit_, remove_, default_}) buttons->addWidget(button);
  buttons->addStretch(1);
  layout->addLayout(buttons);

  // Filled before the signals are connected, so no handler runs during construction;
  // UpdateButtons() is called by hand further down to set the first state.
  for (const CImportEquData &data : table_.Entries()) AppendRow(data);
  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
  connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
  connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(default_, &QPushButton::clicked, this, [this] { OnDefault(); });
  UpdateButtons();
  resize(620, 380);
}

void CImportsEquDlg::AppendRow(const CImportEquData &data) {
  // The data and an empty entry are both added before ShowRow() runs, so it finds them at the same
  // index: with 3 rows present the new one is index 3 in both lists.
  rows_.push_back(data);
  new QTreeWidgetItem(list_);
  ShowRow(static_cast<int>(rows_.size()) - 1);
}

void CImportsEquDlg::ShowRow(int row) {
  QTreeWidgetItem *entry = list_->topLevelItem(row);
  // Only the entry is tested; the access to rows_ relies on both lists having the same length.
  if (entry == nullptr) return;
  const CImportEquData &data = rows_[static_cast<size_t>(row)];
  entry->setText(0, Q(data.itemName));
  entry->setText(1, Q(data.smiV1Module));
  entry->setText(2, Q(data.smiV2Module));
  entry->setText(3, Q(data.alternateItemName));
}

void CImportsEquDlg::UpdateButtons() {
  const int selected = static_cast<int>(list_->selectedItems().size());
  add_->setEnabled(true);
  edit_->setEnabled(selected == 1);
  remove_->setEnabled(selected >= 1);
}

void CImportsEquDlg::OnAdd() {
  CImportEquEditDlg details(this);
  if (details.DoModal() != 1) return;
  AppendRow(details.Data());
  modified_ = true;
}

void CImportsEquDlg::OnEdit() {
  const QList<QTreeWidgetItem *> selected = list_->selectedItems();
  // A double click arrives here without passing through the Edit button's enabled state, so the
  // selection is checked again.
  if (selected.size() != 1) return;
  const int row = list_->indexOfTopLevelItem(selected.front());
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  CImportEquEditDlg details(this);
  details.SetData(rows_[static_cast<size_t>(row)]);
  if (details.DoModal() != 1) return;
  // The index is still right, since the modal details dialog keeps the user from changing the list
  // meanwhile.
  rows_[static_cast<size_t>(row)] = details.Data();
  ShowRow(row);
  modified_ = true;
}

void CImportsEquDlg::OnRemove() {
  std::vector<int> rows;
  for (QTreeWidgetItem *entry : list_->selectedItems()) rows.push_back(list_->indexOfTopLevelItem(entry));
  // Highest index first, because removing a row shifts the ones after it. Taking 1 and then 3 out
  // of five rows would remove the original row 4 in place of row 3.
  std::sort(rows.rbegin(), rows.rend());
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(rows_.size())) continue;
    // takeTopLevelItem() only detaches the entry and leaves the caller to delete it.
    delete list_->takeTopLevelItem(row);
    rows_.erase(rows_.begin() + row);
    modified_ = true;
  }
  UpdateButtons();
}

void CImportsEquDlg::OnDefault() {
  // This empties the working copy only; the caller's table keeps its rows until OK.
  list_->clear();
  rows_.clear();
  for (const CImportEquData &data : ImportEquivalences::BuiltIn()) AppendRow(data);
  modified_ = true;
  // Called directly, so that Edit and Remove are updated without relying on a selection signal
  // from clear().
  UpdateButtons();
}

void CImportsEquDlg::accept() {
  // The frame's table changes only here; Cancel leaves it as it was.
  if (modified_) table_.SetEntries(rows_);
  CDialogBase::accept();
}

}  // namespace forge::conformance
