// The owner-data list, the tree, the header and the status panels.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include "kxqt/HeaderView.h"
#include "kxqt/ImageList.h"
#include "kxqt/OwnerDataList.h"
#include "kxqt/StatusPanels.h"
#include "kxqt/TreeModel.h"

namespace {

using namespace kx::qt;

ImageList SolidImages(int count, int side = 16) {
  ImageList list(side, side);
  for (int i = 0; i < count; ++i) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(i * 360 / count, 200, 200));
    list.Add(image);
  }
  return list;
}

class ListFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.SetColumns({{"Name", 120}, {"Value", 200, Qt::AlignRight | Qt::AlignVCenter, true}});
    model_.SetTextCallback([this](int row, int column) {
      ++calls_;
      return column == 0 ? QStringLiteral("row %1").arg(rows_[static_cast<size_t>(row)])
                         : QString::number(row * 2);
    });
    model_.SetColorCallback([](int row, int column) {
      CellColors c;
      if (row == 3 && column == 1) c.text = Qt::red;
      if (row == 4) c.background = Qt::yellow;
      return c;
    });
    rows_.resize(100000);
    for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = static_cast<int>(i);
    model_.SetRowCount(static_cast<int>(rows_.size()));
    view_.SetListModel(&model_);
    view_.resize(400, 300);
  }
  std::vector<int> rows_;
  int calls_ = 0;
  OwnerDataListModel model_;
  OwnerDataListView view_;
};

TEST_F(ListFixture, AHundredThousandRowsAskOnlyForWhatIsShown) {
  view_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  QImage shot = view_.grab().toImage();
  EXPECT_EQ(model_.rowCount(), 100000);
  // A screenful of rows, not the list.
  EXPECT_GT(calls_, 0);
  EXPECT_LT(calls_, 2000);
  view_.scrollToBottom();
  calls_ = 0;
  view_.grab();
  EXPECT_LT(calls_, 2000);
  EXPECT_EQ(model_.index(99999, 0).data().toString(), "row 99999");
  EXPECT_EQ(view_.columnWidth(0), 120);
}

TEST_F(ListFixture, CellColoursAndAlignmentComeFromTheOwner) {
  EXPECT_EQ(model_.index(3, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
  EXPECT_FALSE(model_.index(3, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(model_.index(4, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(model_.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
  EXPECT_EQ(model_.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Value");
}

TEST_F(ListFixture, SortIndicatorAndColumnClicksBelongToTheOwner) {
  int clicked = -1;
  view_.SetColumnClickHandler([&](int column) { clicked = column; });
  view_.SetSortIndicator(1, Qt::DescendingOrder);
  EXPECT_TRUE(view_.header()->isSortIndicatorShown());
  EXPECT_EQ(view_.header()->sortIndicatorSection(), 1);
  EXPECT_EQ(view_.header()->sortIndicatorOrder(), Qt::DescendingOrder);
  view_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  int x = view_.header()->sectionViewportPosition(0) + 10;
  QTest::mouseClick(view_.header()->viewport(), Qt::LeftButton, {}, QPoint(x, 5));
  EXPECT_EQ(clicked, 0);
  // The model itself never sorts: row 0 is still row 0.
  EXPECT_EQ(model_.index(0, 0).data().toString(), "row 0");
  view_.SetSortIndicator(-1, Qt::AscendingOrder);
  EXPECT_FALSE(view_.header()->isSortIndicatorShown());
}

TEST(OwnerDataListTest, StripesContinueBelowTheLastRow) {
  OwnerDataListModel model;
  model.SetColumns({{"Name", 200}});
  model.SetTextCallback([](int row, int) { return QString::number(row); });
  model.SetRowCount(2);
  OwnerDataListView view;
  view.SetListModel(&model);
  const QColor stripe(0xE0, 0xF0, 0xFF);
  view.SetAlternateRowColor(stripe);
  view.resize(300, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QImage shot = view.viewport()->grab().toImage();
  int rowHeight = view.visualRect(model.index(0, 0)).height();
  ASSERT_GT(rowHeight, 0);
  // Rows 1 and 3 (the first empty odd row) carry the stripe; row 2 does not.
  auto colourAt = [&](int row) { return QColor(shot.pixel(10, row * rowHeight + rowHeight / 2)); };
  EXPECT_EQ(colourAt(1), stripe);
  EXPECT_NE(colourAt(2), stripe);
  EXPECT_EQ(colourAt(3), stripe);
  EXPECT_EQ(colourAt(5), stripe);
  view.SetStripedEmptyArea(false);
  shot = view.viewport()->grab().toImage();
  EXPECT_NE(colourAt(3), stripe);
}

TEST(OwnerDataListTest, InPlaceEditAndDragReorderGoThroughTheOwner) {
  std::vector<QString> names{"a", "b", "c", "d"};
  OwnerDataListModel model;
  model.SetColumns({{"Name", 100, Qt::AlignLeft, true}, {"Fixed", 100}});
  model.SetTextCallback([&](int row, int) { return names[static_cast<size_t>(row)]; });
  model.SetEditCallback([&](int row, int, const QString &text) {
    names[static_cast<size_t>(row)] = text;
    return true;
  });
  model.SetMoveCallback([&](const std::vector<int> &rows, int destination) {
    std::vector<QString> moved, rest;
    for (size_t i = 0; i < names.size(); ++i) {
      bool isMoved = std::find(rows.begin(), rows.end(), static_cast<int>(i)) != rows.end();
      (isMoved ? moved : rest).push_back(names[i]);
    }
    int before = 0;
    for (int r : rows) before += r < destination ? 1 : 0;
    rest.insert(rest.begin() + (destination - before), moved.begin(), moved.end());
    names = rest;
    return true;
  });
  model.SetRowCount(4);
  EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
  EXPECT_TRUE(model.setData(model.index(1, 0), "B", Qt::EditRole));
  EXPECT_EQ(names[1], "B");
  std::unique_ptr<QMimeData> mime(model.mimeData({model.index(0, 0), model.index(0, 1), model.index(2, 0)}));
  EXPECT_TRUE(model.dropMimeData(mime.get(), Qt::MoveAction, 4, 0, {}));
  EXPECT_EQ(names, (std::vector<QString>{"B", "d", "a", "c"}));
  // Damaged drag data is refused.
  QMimeData bad;
  bad.setData(model.mimeTypes().first(), QByteArray("\x00\x00\x00\x05\x00", 5));
  EXPECT_FALSE(model.dropMimeData(&bad, Qt::MoveAction, 0, 0, {}));
}

TEST(OwnerDataListTest, MultiSelectReportsRowsInOrder) {
  OwnerDataListModel model;
  model.SetColumns({{"Name", 100}});
  model.SetTextCallback([](int row, int) { return QString::number(row); });
  model.SetRowCount(10);
  OwnerDataListView view;
  view.SetListModel(&model);
  view.selectionModel()->select(model.index(7, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{2, 7}));
}

// A one-column owner-data list showing the names of `shown`, "a" to "e" at
// first; Show puts other names in their place.
struct NamedRows {
  NamedRows() {
    model.SetColumns({{"Name", 100}});
    model.SetTextCallback([this](int row, int) { return shown[static_cast<size_t>(row)]; });
    model.SetRowCount(static_cast<int>(shown.size()));
    view.SetListModel(&model);
  }
  void Show(std::vector<QString> names) {
    shown = std::move(names);
    model.SetRowCount(static_cast<int>(shown.size()));
  }
  std::vector<QString> shown = {"a", "b", "c", "d", "e"};
  OwnerDataListModel model;
  OwnerDataListView view;
};

// The owner's items shown in a new order, a subset (a search's hits) and
// all again: each reset drops the view's selection, and the kept keys put
// it back on the same items, the current one with it. Items a search hides
// stay chosen; items gone from the whole list are forgotten.
TEST(OwnerDataListTest, KeptSelectionFollowsTheItemsOverResets) {
  NamedRows rows;
  auto &[shown, model, view] = rows;
  view.setSelectionMode(QAbstractItemView::ExtendedSelection);
  KeptSelection<QString> kept(view, [&shown](int row) -> std::optional<QString> {
    const QString &name = shown[static_cast<size_t>(row)];
    if (name == "-") return std::nullopt;
    return name;
  });
  auto show = [&](std::vector<QString> names) { rows.Show(std::move(names)); };
  auto selected = [&] {
    std::vector<QString> out;
    for (int row : view.SelectedRows()) out.push_back(shown[static_cast<size_t>(row)]);
    return out;
  };
  view.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  view.selectionModel()->setCurrentIndex(model.index(3, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ASSERT_EQ(kept.Keys(), (std::vector<QString>{"b", "d"}));

  show({"e", "-", "d", "c", "b", "a"});
  EXPECT_TRUE(view.SelectedRows().empty());
  EXPECT_TRUE(kept.Restore(true));
  EXPECT_EQ(selected(), (std::vector<QString>{"d", "b"}));
  EXPECT_EQ(view.currentIndex().row(), 2);

  // Hits without the kept items: nothing selected, both stay chosen.
  show({"a", "c"});
  EXPECT_FALSE(kept.Restore(false));
  EXPECT_TRUE(view.SelectedRows().empty());
  // A hit with one of them: the other, hidden, stays chosen too.
  show({"b", "c"});
  EXPECT_TRUE(kept.Restore(false));
  EXPECT_EQ(selected(), std::vector<QString>{"b"});
  EXPECT_EQ(view.currentIndex().row(), 0);
  show({"a", "b", "c", "d", "e"});
  EXPECT_TRUE(kept.Restore(true));
  EXPECT_EQ(selected(), (std::vector<QString>{"b", "d"}));

  // d gone from the whole list: forgotten, not selected when it comes back.
  show({"a", "b", "c"});
  EXPECT_TRUE(kept.Restore(true));
  show({"a", "b", "c", "d"});
  EXPECT_TRUE(kept.Restore(true));
  EXPECT_EQ(selected(), std::vector<QString>{"b"});
  // The user's own choice replaces the kept one.
  view.selectionModel()->select(model.index(0, 0),
                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(kept.Keys(), std::vector<QString>{"a"});

  kept.Forget();
  show({"a", "b"});
  EXPECT_FALSE(kept.Restore(true));
  EXPECT_TRUE(view.SelectedRows().empty());
}

// Every row chosen, then the list in reverse order: the rows chosen again
// are one range, not one range per row (each test of a row against the
// selection goes through every range: a range per row made painting and
// reading 30,000 chosen rows take seconds). Runs apart stay apart.
TEST(OwnerDataListTest, ChosenRowsSelectedAgainAsOneRangePerRun) {
  std::vector<int> shown(3000);
  for (size_t i = 0; i < shown.size(); ++i) shown[i] = static_cast<int>(i);
  OwnerDataListModel model;
  model.SetColumns({{"Name", 100}, {"Value", 100}});
  model.SetTextCallback([&shown](int row, int) { return QString::number(shown[static_cast<size_t>(row)]); });
  model.SetRowCount(static_cast<int>(shown.size()));
  OwnerDataListView view;
  view.SetListModel(&model);
  const ChosenKeys<int>::KeyOfRow keyOfRow = [&shown](int row) -> std::optional<int> {
    if (shown[static_cast<size_t>(row)] < 0) return std::nullopt;
    return shown[static_cast<size_t>(row)];
  };
  view.selectAll();
  const ChosenKeys<int> chosen = ChosenKeys<int>::Take(view, keyOfRow);
  ASSERT_EQ(chosen.selected.size(), shown.size());

  std::reverse(shown.begin(), shown.end());
  model.SetRowCount(static_cast<int>(shown.size()));
  ASSERT_TRUE(chosen.SelectAgain(view, keyOfRow));
  EXPECT_EQ(view.selectionModel()->selection().size(), 1);
  EXPECT_EQ(view.SelectedRows().size(), shown.size());

  // A row without an item and a row of an item not chosen split the run.
  shown[10] = -1;
  shown[20] = 5000;
  model.SetRowCount(static_cast<int>(shown.size()));
  ASSERT_TRUE(chosen.SelectAgain(view, keyOfRow));
  EXPECT_EQ(view.selectionModel()->selection().size(), 3);
  EXPECT_EQ(view.SelectedRows().size(), shown.size() - 2);
}

// The selected rows read from the selection's ranges are the rows whose
// every column is selected: whole-row ranges that overlap or were split by
// a deselection, and single cells that make up a row only together.
TEST(OwnerDataListTest, SelectedRowsAreTheRowsWithEveryColumnSelected) {
  OwnerDataListModel model;
  model.SetColumns({{"Name", 100}, {"Value", 100}, {"Type", 100}});
  model.SetRowCount(40);
  OwnerDataListView view;
  view.SetListModel(&model);
  QItemSelectionModel *selection = view.selectionModel();
  const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
  selection->select(QItemSelection(model.index(2, 0), model.index(9, 0)), rows);
  selection->select(QItemSelection(model.index(6, 0), model.index(12, 0)), rows);
  selection->select(QItemSelection(model.index(4, 0), model.index(5, 0)),
                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  // Row 20 cell by cell; row 21 with one cell missing.
  for (int column = 0; column < 3; ++column)
    selection->select(model.index(20, column), QItemSelectionModel::Select);
  selection->select(model.index(21, 0), QItemSelectionModel::Select);
  selection->select(model.index(21, 2), QItemSelectionModel::Select);
  std::vector<int> expected;
  for (const QModelIndex &index : selection->selectedRows()) expected.push_back(index.row());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, (std::vector<int>{2, 3, 6, 7, 8, 9, 10, 11, 12, 20}));
  EXPECT_EQ(view.SelectedRows(), expected);
}

// A search hides the current item; its row goes to the first selected hit.
// A click there that only narrows the selection leaves that row current
// (no change of the current row is signalled): the list shown whole again
// has the clicked item current, not the one hidden before, so that Shift
// extends the selection from where the user clicked.
TEST(OwnerDataListTest, KeptSelectionTakesTheCurrentRowTheUserClicked) {
  NamedRows rows;
  auto &[shown, model, view] = rows;
  view.resize(200, 300);
  view.show();
  KeptSelection<QString> kept(
      view, [&shown](int row) -> std::optional<QString> { return shown[static_cast<size_t>(row)]; });
  auto show = [&](std::vector<QString> names) { rows.Show(std::move(names)); };
  auto click = [&](int row, Qt::KeyboardModifiers modifiers) {
    QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
                      view.visualRect(model.index(row, 0)).center());
  };
  click(1, Qt::NoModifier);
  click(2, Qt::ControlModifier);
  click(4, Qt::ControlModifier);
  ASSERT_EQ(view.currentIndex().row(), 4);

  show({"a", "b", "c"});
  ASSERT_TRUE(kept.Restore(false));
  ASSERT_EQ(view.currentIndex().row(), 1) << "the current item hidden: the first selected row";
  click(1, Qt::NoModifier);
  ASSERT_EQ(view.SelectedRows(), std::vector<int>{1});

  show({"a", "b", "c", "d", "e"});
  ASSERT_TRUE(kept.Restore(true));
  EXPECT_EQ(view.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(view.currentIndex().row(), 1);
  click(3, Qt::ShiftModifier);
  EXPECT_EQ(view.SelectedRows(), (std::vector<int>{1, 2, 3}));
}

TEST(TreeModelTest, HandlesNavigationAndDataWords) {
  TreeModel model;
  TreeItem root = model.AppendItem(kTreeRoot, {"MIB Tree", 0xFFFFFFFF, 18, 19});
  TreeItem iso = model.AppendItem(root, {"iso", 1, 0, 1});
  TreeItem org = model.AppendItem(iso, {"org", 3, 0, 1});
  TreeItem first = model.InsertItem(root, kTreeFirst, {"ccitt", 0});
  TreeItem middle = model.InsertItem(root, first, {"joint", 2});
  EXPECT_EQ(model.Count(), 5);
  EXPECT_EQ(model.FirstChild(kTreeRoot), root);
  EXPECT_EQ(model.FirstChild(root), first);
  EXPECT_EQ(model.NextSibling(first), middle);
  EXPECT_EQ(model.NextSibling(middle), iso);
  EXPECT_EQ(model.PrevSibling(iso), middle);
  EXPECT_EQ(model.Parent(org), iso);
  EXPECT_EQ(model.Parent(root), kTreeNone);
  EXPECT_EQ(model.Item(org)->data, 3u);
  EXPECT_EQ(model.IndexOf(iso).row(), 2);
  EXPECT_EQ(model.ItemOf(model.IndexOf(org)), org);
  EXPECT_EQ(model.IndexOf(org).data(TreeModel::SelectedImageRole).toInt(), 1);
  // Deleting a subtree invalidates its handles for good.
  EXPECT_TRUE(model.DeleteItem(iso));
  EXPECT_FALSE(model.IsValid(org));
  EXPECT_EQ(model.Item(org), nullptr);
  EXPECT_EQ(model.Count(), 3);
  TreeItem reused = model.AppendItem(root, {"again"});
  EXPECT_NE(reused, org);
  EXPECT_NE(reused, iso);
  EXPECT_FALSE(model.IsValid(org));
  EXPECT_EQ(model.InsertItem(org, kTreeLast, {"x"}), kTreeNone);
  EXPECT_EQ(model.InsertItem(root, org, {"x"}), kTreeNone);
}

TEST(TreeModelTest, ItemChangesReachTheModelRoles) {
  TreeModel model;
  TreeItem a = model.AppendItem(kTreeRoot, {"a"});
  EXPECT_TRUE(model.SetTextColor(a, Qt::blue));
  EXPECT_TRUE(model.SetOverlay(a, 3));
  EXPECT_TRUE(model.SetImages(a, 6, 7));
  EXPECT_TRUE(model.SetStateImage(a, 2));
  EXPECT_TRUE(model.SetDataWord(a, 42));
  QModelIndex index = model.IndexOf(a);
  EXPECT_EQ(index.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
  EXPECT_EQ(index.data(TreeModel::OverlayRole).toInt(), 3);
  EXPECT_EQ(index.data(TreeModel::ImageRole).toInt(), 6);
  EXPECT_EQ(index.data(TreeModel::SelectedImageRole).toInt(), 7);
  EXPECT_EQ(index.data(TreeModel::StateImageRole).toInt(), 2);
  EXPECT_EQ(index.data(TreeModel::DataWordRole).toUInt(), 42u);
  model.DeleteAllItems();
  EXPECT_EQ(model.Count(), 0);
  EXPECT_FALSE(model.SetText(a, "gone"));
}

TEST(TreeModelTest, AHundredThousandNodesInBulk) {
  TreeModel model;
  {
    TreeModel::BulkUpdate bulk(model);
    for (int i = 0; i < 100; ++i) {
      TreeItem parent =
          model.AppendItem(kTreeRoot, {QStringLiteral("node %1").arg(i), static_cast<quint32>(i)});
      for (int j = 0; j < 999; ++j)
        model.AppendItem(parent, {QStringLiteral("leaf %1").arg(j), static_cast<quint32>(j)});
    }
  }
  EXPECT_EQ(model.Count(), 100000);
  EXPECT_EQ(model.rowCount(), 100);
  EXPECT_EQ(model.rowCount(model.index(57, 0)), 999);
  EXPECT_EQ(model.index(998, 0, model.index(57, 0)).data().toString(), "leaf 998");
}

class TreeViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    images_ = SolidImages(20);
    images_.SetOverlayImage(15, 3);
    states_ = SolidImages(3);
    parent_ = model_.AppendItem(kTreeRoot, {"parent", 0, 0, 1});
    child_ = model_.AppendItem(parent_, {"child with a long label", 1, 4, 5});
    view_.SetTreeModel(&model_);
    view_.SetImageLists(&images_, &states_);
    model_.SetStateImage(child_, 1);
    view_.resize(300, 200);
    view_.Expand(parent_);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_));
  }
  ImageList images_, states_;
  TreeModel model_;
  TreeView view_;
  TreeItem parent_ = kTreeNone, child_ = kTreeNone;
};

TEST_F(TreeViewFixture, HitTestNamesThePartsOfAnItem) {
  QRect rect = view_.visualRect(model_.IndexOf(child_));
  int y = rect.center().y();
  struct Case {
    int x;
    unsigned flags;
  } cases[] = {
      {rect.left() + 2 + 8, TVHT_ONITEMSTATEICON},
      {rect.left() + 1 + 16 + 2 + 8, TVHT_ONITEMICON},
      {rect.left() + 1 + 16 + 2 + 16 + 2 + 10, TVHT_ONITEMLABEL},
      {rect.left() - 3, TVHT_ONITEMINDENT},
      {view_.viewport()->width() - 3, TVHT_ONITEMRIGHT},
  };
  for (const auto &c : cases) {
    TreeHit hit = view_.HitTest(QPoint(c.x, y));
    EXPECT_EQ(hit.item, child_) << c.x;
    EXPECT_EQ(hit.flags, c.flags) << c.x;
  }
  QRect parentRect = view_.visualRect(model_.IndexOf(parent_));
  TreeHit button =
      view_.HitTest(QPoint(parentRect.left() - view_.indentation() / 2, parentRect.center().y()));
  EXPECT_EQ(button.item, parent_);
  EXPECT_EQ(button.flags, TVHT_ONITEMBUTTON);
  EXPECT_EQ(view_.HitTest(QPoint(10, -5)).flags, TVHT_ABOVE);
  EXPECT_EQ(view_.HitTest(QPoint(10, view_.viewport()->height() - 2)).item, kTreeNone);
}

TEST_F(TreeViewFixture, ImagesOverlayAndColourArePainted) {
  model_.SetTextColor(child_, QColor(Qt::red));
  model_.SetOverlay(child_, 3);
  QImage shot = view_.viewport()->grab().toImage();
  QRect rect = view_.visualRect(model_.IndexOf(child_));
  int imageLeft = rect.left() + 1 + 16 + 2;
  int top = rect.top() + (rect.height() - 16) / 2;
  // The overlay (image 15) is drawn over image 4.
  EXPECT_EQ(QColor(shot.pixel(imageLeft + 8, top + 8)), images_.Image(15).pixelColor(8, 8));
  EXPECT_EQ(QColor(shot.pixel(rect.left() + 1 + 8, top + 8)), states_.Image(1).pixelColor(8, 8));
  bool redText = false;
  for (int x = imageLeft + 18; x < rect.right() && !redText; ++x)
    for (int yy = rect.top(); yy <= rect.bottom() && !redText; ++yy) {
      QColor c = shot.pixelColor(x, yy);
      redText = c.red() > 150 && c.green() < 100 && c.blue() < 100;
    }
  EXPECT_TRUE(redText);
  model_.SetOverlay(child_, 0);
  view_.SelectItem(child_);
  EXPECT_EQ(view_.CurrentItem(), child_);
  shot = view_.viewport()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(imageLeft + 2, top + 2)), images_.Image(5).pixelColor(2, 2));
}

TEST_F(TreeViewFixture, TheLabelEditorLeavesTheImagesInSight) {
  const QModelIndex index = model_.IndexOf(child_);
  QStyleOptionViewItem option;
  option.initFrom(view_.viewport());
  option.rect = view_.visualRect(index);
  option.widget = &view_;
  QLineEdit editor(view_.viewport());
  view_.itemDelegate(index)->updateEditorGeometry(&editor, option, index);
  EXPECT_EQ(editor.geometry().left(), option.rect.left() + 1 + 16 + 2 + 16 + 2)
      << "after state image and image";
  EXPECT_EQ(editor.geometry().right(), option.rect.right());
  EXPECT_EQ(editor.geometry().top(), option.rect.top());
}

TEST_F(TreeViewFixture, VisibilityFollowsExpansion) {
  EXPECT_TRUE(view_.IsVisibleItem(child_));
  view_.Expand(parent_, false);
  EXPECT_FALSE(view_.IsExpanded(parent_));
  EXPECT_FALSE(view_.IsVisibleItem(child_));
  EXPECT_TRUE(view_.IsVisibleItem(parent_));
}

// Branch lines: a leaf's column gets its dotted joint (down from the row
// above and across to the item) only when they are on; the expand
// indicator of an item with children is left free.
TEST_F(TreeViewFixture, BranchLinesJoinItemsToTheirParents) {
  const TreeItem second = model_.AppendItem(parent_, {"second child", 1, 4, 5});
  // Compared as 8-bit pixels: the palette's shade may carry finer components.
  const QRgb line = view_.palette().color(QPalette::Mid).rgb();
  const auto linePixels = [&](TreeItem item, bool vertical) {
    const QImage shot = view_.viewport()->grab().toImage();
    const QRect rect = view_.visualRect(model_.IndexOf(item));
    const int centre = rect.left() - view_.indentation() / 2;
    int count = 0;
    if (vertical) {
      for (int y = rect.top(); y <= rect.bottom(); ++y) count += shot.pixel(centre, y) == line;
    } else {
      for (int x = centre + 1; x < rect.left(); ++x) count += shot.pixel(x, rect.top() + rect.height() / 2) == line;
    }
    return count;
  };
  EXPECT_FALSE(view_.BranchLines());
  EXPECT_EQ(linePixels(child_, true), 0);
  view_.SetBranchLines(true);
  EXPECT_GT(linePixels(child_, true), 3);
  EXPECT_GT(linePixels(second, true), 1);
  EXPECT_GT(linePixels(child_, false), 1);
  // The parent's indicator sits on its own joint: nothing is drawn across it.
  const QImage shot = view_.viewport()->grab().toImage();
  const QRect parentRect = view_.visualRect(model_.IndexOf(parent_));
  const QPoint joint(parentRect.left() - view_.indentation() / 2, parentRect.center().y());
  EXPECT_NE(shot.pixel(joint), line);
  view_.SetBranchLines(false);
  EXPECT_EQ(linePixels(child_, true), 0);
}

// Section sizes of the header measured in its own font, against the
// toolkit's header (which measures in a bold copy) on the same model.
TEST(HeaderViewTest, SectionsAreMeasuredInTheFontTheyArePaintedIn) {
  QStandardItemModel rows(0, 3);
  rows.setHorizontalHeaderLabels(
      {QStringLiteral("Registered module name"), QStringLiteral("Path"), QString()});
  rows.setHeaderData(1, Qt::Horizontal, QSize(77, 19), Qt::SizeHintRole);
  QTreeView plain, ours;
  plain.setModel(&rows);
  HeaderView *header = HeaderView::InstallOn(ours);
  ours.setModel(&rows);
  ASSERT_EQ(ours.header(), header);
  QHeaderView *toolkits = plain.header();

  // Set up as a tree view's own header.
  EXPECT_EQ(header->sectionsMovable(), toolkits->sectionsMovable());
  EXPECT_EQ(header->stretchLastSection(), toolkits->stretchLastSection());
  EXPECT_EQ(header->defaultAlignment(), toolkits->defaultAlignment());
  EXPECT_EQ(header->orientation(), Qt::Horizontal);

  for (bool indicator : {false, true}) {
    SCOPED_TRACE(indicator ? "sort indicator shown" : "no sort indicator");
    header->setSortIndicatorShown(indicator);
    toolkits->setSortIndicatorShown(indicator);
    const QString label = rows.headerData(0, Qt::Horizontal).toString();
    // The text fits in its own font, and takes no more room than the bold
    // measure; the height is the toolkit's.
    EXPECT_GE(header->sectionSizeHint(0), header->fontMetrics().horizontalAdvance(label));
    EXPECT_LE(header->sectionSizeHint(0), toolkits->sectionSizeHint(0));
    QFont bold = header->font();
    bold.setBold(true);
    if (QFontMetrics(bold).horizontalAdvance(label) > header->fontMetrics().horizontalAdvance(label))
      EXPECT_LT(header->sectionSizeHint(0), toolkits->sectionSizeHint(0));
    EXPECT_EQ(header->sizeHint().height(), toolkits->sizeHint().height());
    // A size the model gives is taken as it stands; an empty title too.
    EXPECT_EQ(header->sectionSizeHint(1), 77);
    EXPECT_EQ(header->sectionSizeHint(2), toolkits->sectionSizeHint(2));
  }

  // A header that highlights its sections paints the selected ones bold:
  // measured as the toolkit's.
  header->setHighlightSections(true);
  toolkits->setHighlightSections(true);
  EXPECT_EQ(header->sectionSizeHint(0), toolkits->sectionSizeHint(0));
}

TEST(StatusPanelsTest, FixedWidthsStretchAndOwnerDrawing) {
  StatusPanels bar;
  bar.SetPanels({200, 55, -1, 25});
  bar.resize(400, 22);
  bar.SetPanelText(0, "Ready");
  bool drawn = false;
  QRect drawnRect;
  bar.SetPanelDrawer(3, [&](QPainter &painter, const QRect &rect) {
    drawn = true;
    drawnRect = rect;
    painter.fillRect(rect, Qt::green);
  });
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QImage shot = bar.grab().toImage();
  EXPECT_TRUE(drawn);
  EXPECT_EQ(bar.PanelRect(3), drawnRect);
  EXPECT_EQ(bar.PanelRect(0).width(), 200 - 2);
  EXPECT_EQ(bar.PanelRect(1).width(), 55 - 2);
  // The stretching panel takes what the others leave.
  EXPECT_EQ(bar.PanelRect(2).width(), 400 - (200 + 55 + 25 + 3 * 2) - 2);
  EXPECT_EQ(QColor(shot.pixel(drawnRect.center())), QColor(Qt::green));
  EXPECT_EQ(bar.PanelAt(QPoint(210, 5)), 1);
  int clicked = -1;
  bar.SetPanelClickHandler([&](int panel) { clicked = panel; });
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.PanelRect(3).center());
  EXPECT_EQ(clicked, 3);
  EXPECT_EQ(bar.PanelText(0), "Ready");
}

}  // namespace
