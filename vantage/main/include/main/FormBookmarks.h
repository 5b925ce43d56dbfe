// TFormBookmarks: the Bookmarks dialog: every bookmark with its module and
// OID, ghosted when it cannot be located in the MIB tree; going to one,
// renaming, deleting and sorting them.
#pragma once

#include <QDialog>
#include <functional>

#include "kxqt/TreeModel.h"

class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBookmarksData;
class TMibArbor;

class TFormBookmarks : public QDialog {
 public:
  // goTo selects a located tree item in the main window (and its page).
  TFormBookmarks(TBookmarksData &data, TMibArbor &tree, std::function<void(kx::qt::TreeItem)> goTo,
                 QWidget *parent = nullptr);
  // Size and column widths are kept for the next dialog.
  ~TFormBookmarks() override;

  // Messages go through this runner (the tests answer them).
  std::function<void(const QString &text)> messageRunner;

  void Visualize();
  // Goes to the item's bookmark; closes when asked and it was located.
  void VisualSelectBookmark(QTreeWidgetItem *item, bool close);
  void ButtonSelectClick();
  void ActionNextBookmarkExecute();
  void ActionPrevBookmarkExecute();
  void ActionDeleteBookmarkExecute();
  void ActionDeleteAllBookmarksExecute();
  void ListViewBookmarksColumnClick(int column);
  // The end of editing a name.
  void Rename(int index, const QString &name);

  [[nodiscard]] QTreeWidget *List() const { return ListViewBookmarks; }
  [[nodiscard]] bool Ghosted(int row) const;
  [[nodiscard]] int SelectedRow() const;
  void SelectRow(int row);

 private:
  void Step(int direction);

  TBookmarksData &data_;
  TMibArbor &tree_;
  std::function<void(kx::qt::TreeItem)> goTo_;
  QTreeWidget *ListViewBookmarks = nullptr;
  QPushButton *ButtonSelect = nullptr;
  QPushButton *ButtonCancel = nullptr;
  int sortColumn_ = -1;
  bool sortAscending_ = false;
  bool filling_ = false;
};
