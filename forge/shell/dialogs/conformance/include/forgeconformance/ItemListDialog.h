// The list dialogs of the capabilities and compliance clauses: a list of
// item copies that the dialog owns, with Add, Edit and Remove. Edit works
// on exactly one selected entry, Remove on every selected one (and not
// while read-only); Cancel frees every copy.
#pragma once

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <vector>

#include "forgeconformance/ClauseContext.h"
#include "kxdocview/DialogBase.h"

namespace forge::conformance {

// Keeps two parallel sequences, the rows of a flat tree widget and a vector of owned items, where
// row i shows items_[i]. AppendEntry, SetEntry, OnRemove and TakeEntries change both sides
// together, and derived dialogs must go through them, because adding or removing a row directly on
// list_ would pair texts with the wrong items. Selection changes drive UpdateButtons, while the
// derived class supplies OnAdd and OnEdit. TakeEntries hands the items to the caller; whatever is
// still in the vector is freed with the dialog.
template <class Item>
class ItemListDialog : public kx::docview::CDialogBase {
 public:
  QTreeWidget *List() const { return list_; }
  QPushButton *AddButton() const { return add_; }
  QPushButton *EditButton() const { return edit_; }
  QPushButton *RemoveButton() const { return remove_; }
  bool ReadOnly() const { return readOnly_; }
  int EntryCount() const { return static_cast<int>(items_.size()); }
  // The pointer is borrowed: SetEntry or OnRemove on that row frees the item behind it. A row
  // outside the list, such as the -1 of SelectedRow, gives null.
  Item *EntryItem(int row) const {
    return row >= 0 && row < EntryCount() ? items_[static_cast<size_t>(row)].get() : nullptr;
  }
  QString EntryText(int row) const {
    QTreeWidgetItem *entry = list_->topLevelItem(row);
    return entry != nullptr ? entry->text(0) : QString();
  }
  // IDOK (1) or IDCANCEL (2).
  int DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

 protected:
  ItemListDialog(const ClauseContext &context, bool readOnly, QWidget *parent)
      : kx::docview::CDialogBase(parent), context_(context), readOnly_(readOnly) {
    list_ = new QTreeWidget(this);
    list_->setColumnCount(1);
    list_->setHeaderLabels({QStringLiteral("Module identifier")});
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setUniformRowHeights(true);
    list_->header()->setStretchLastSection(true);
    add_ = new QPushButton(QStringLiteral("&Add..."), this);
    edit_ = new QPushButton(QStringLiteral("&Edit..."), this);
    remove_ = new QPushButton(QStringLiteral("&Remove"), this);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
      // A double click follows the Edit button's state, so it does nothing while several rows are
      // selected.
      if (edit_->isEnabled()) OnEdit();
    });
    // The lambda makes the virtual call at click time, when the derived object exists, so its
    // override runs although the connection is made in the base constructor.
    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(edit_, &QPushButton::clicked, this, [this] { OnEdit(); });
    connect(remove_, &QPushButton::clicked, this, [this] { OnRemove(); });
    // Depends on the mode alone, so it is set once here and UpdateButtons leaves it as it is.
    add_->setEnabled(!readOnly_);
    edit_->setEnabled(false);
    remove_->setEnabled(false);
  }

  virtual void OnAdd() = 0;
  virtual void OnEdit() = 0;

  void AppendEntry(std::unique_ptr<Item> item, const QString &text, const QIcon &icon) {
    // Leaving before the row is made keeps the rows and items_ at the same length.
    if (!item) return;
    auto *entry = new QTreeWidgetItem(list_, {text});
    entry->setIcon(0, icon);
    items_.push_back(std::move(item));
  }
  // The row of the one selected entry; -1 unless exactly one is selected.
  int SelectedRow() const {
    const QList<QTreeWidgetItem *> selected = list_->selectedItems();
    return selected.size() == 1 ? list_->indexOfTopLevelItem(selected.front()) : -1;
  }
  void SetEntry(int row, std::unique_ptr<Item> item, const QString &text, const QIcon &icon) {
    QTreeWidgetItem *entry = list_->topLevelItem(row);
    if (entry == nullptr || !item) return;
    entry->setText(0, text);
    entry->setIcon(0, icon);
    items_[static_cast<size_t>(row)] = std::move(item);
  }
  void SetEntryText(int row, const QString &text) {
    if (QTreeWidgetItem *entry = list_->topLevelItem(row)) entry->setText(0, text);
  }
  // The entries' items in list order; the list is left empty.
  std::vector<std::unique_ptr<Item>> TakeEntries() {
    // Clearing the rows along with the items leaves no row without an item behind it.
    list_->clear();
    return std::exchange(items_, {});
  }
  void OnRemove() {
    if (readOnly_) return;
    std::vector<int> rows;
    for (QTreeWidgetItem *entry : list_->selectedItems()) rows.push_back(list_->indexOfTopLevelItem(entry));
    // Sorting through reverse iterators gives descending order. With rows 1 and 3 selected, 3 goes
    // first and 1 still names the same entry; in ascending order, removing 1 would shift the old
    // row 3 to 2.
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
      if (row < 0 || row >= EntryCount()) continue;
      // takeTopLevelItem passes ownership of the entry to the caller, hence the delete.
      delete list_->takeTopLevelItem(row);
      items_.erase(items_.begin() + row);
    }
    UpdateButtons();
  }
  void UpdateButtons() {
    const int selected = static_cast<int>(list_->selectedItems().size());
    // Edit stays available while read-only, so a clause can still be opened for viewing.
    edit_->setEnabled(selected == 1);
    remove_->setEnabled(selected >= 1 && !readOnly_);
  }

  const ClauseContext context_;
  const bool readOnly_;
  QTreeWidget *list_;
  QPushButton *add_, *edit_, *remove_;

 private:
  std::vector<std::unique_ptr<Item>> items_;
};

}  // namespace forge::conformance
