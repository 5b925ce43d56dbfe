// The report list and the list controls: rows of a message log, copying,
// navigation, the context menu's selection rule, highlight modes, the
// empty-list message and title tips.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "forge_files_test_util.h"
#include "forgechecks/MessageLog.h"
#include "forgemodel/ForgeDocument.h"
#include "forgeviews/ListCtrls.h"
#include "forgeviews/LogListCtrl.h"
#include "kxui/ToolTipCtrl.h"

namespace forge::views {
namespace {

// A log as the check leaves it: the tree, the run, then the messages.
void StartLog(MessageLog &log, const ComponentTree *tree, uint64_t run) {
  log.Clear();
  log.Append(0, nullptr, reinterpret_cast<uintptr_t>(tree), kNoItem);
  log.Append(0, nullptr, run, kNoItem);
}

class ReportList : public testing::Test {
 protected:
  void SetUp() override {
    const ItemId root = doc_.GetTreeView()->GetRootItem();
    forgetest::Add<CComponentNode>(doc_, root, kKindOidNode, "dup", &first_);
    forgetest::Add<CComponentNode>(doc_, root, kKindOidNode, "other", &second_);
    StartLog(log_, doc_.GetTreeView(), 1001);
    log_.Append(1, "An information", kNoItem, kNoItem);
    log_.Append(2, "A warning", second_, kNoItem);
    log_.Append(3, "Two nodes with the same name", second_, first_);
    list_.resize(500, 200);
    list_.show();
  }
  CForgeDoc doc_;
  ItemId first_ = kNoItem, second_ = kNoItem;
  MessageLog log_;
  CLogListCtrl list_;
};

TEST_F(ReportList, RowsOfTheLogAndTheirCopies) {
  MessageLog empty;
  StartLog(empty, doc_.GetTreeView(), 1000);
  list_.SetLog(&empty);
  EXPECT_EQ(list_.topLevelItemCount(), 0);
  EXPECT_EQ(list_.CopyText(true), "No messages.\n");
  list_.Copy(true);
  EXPECT_EQ(QApplication::clipboard()->text(), "No messages.\n");

  list_.SetLog(&log_);
  list_.SetLog(&log_);  // the same run again adds nothing
  ASSERT_EQ(list_.topLevelItemCount(), 3);
  EXPECT_EQ(list_.headerItem()->text(0), "Type");
  EXPECT_EQ(list_.headerItem()->text(1), "Message");
  EXPECT_EQ(list_.topLevelItem(0)->text(0), "INFO");
  EXPECT_EQ(list_.topLevelItem(1)->text(0), "WARNING");
  EXPECT_EQ(list_.topLevelItem(2)->text(0), "ERROR");
  EXPECT_EQ(list_.topLevelItem(2)->text(1), "Two nodes with the same name");
  // "ERROR" in dark red, every other cell in the default colour.
  QColor colour;
  EXPECT_TRUE(list_.GetCellTextColor(2, 0, &colour));
  EXPECT_EQ(colour, QColor(200, 0, 0));
  EXPECT_FALSE(list_.GetCellTextColor(2, 1, &colour));
  EXPECT_FALSE(list_.GetCellTextColor(1, 0, &colour));

  EXPECT_EQ(list_.CopyText(true), "INFO:\t\tAn information\r\nWARNING:\tA warning\r\nERROR:\t\tTwo nodes with the same name\r\n");
  list_.topLevelItem(1)->setSelected(true);
  list_.Copy(false);
  const QMimeData *mime = QApplication::clipboard()->mimeData();
  ASSERT_NE(mime, nullptr);
  EXPECT_EQ(mime->text(), "WARNING:\tA warning\r\n");
  // None handed over: the list empties.
  list_.SetLog(nullptr);
  EXPECT_EQ(list_.topLevelItemCount(), 0);
  EXPECT_EQ(list_.Tree(), nullptr);
}

// Switching to another document's log (or to another run) shows only its
// rows, and a row leads into that document's tree.
TEST_F(ReportList, AnotherLogReplacesTheRowsShown) {
  CForgeDoc otherDoc;
  ItemId otherNode = kNoItem;
  forgetest::Add<CComponentNode>(otherDoc, otherDoc.GetTreeView()->GetRootItem(), kKindOidNode, "lone",
                                 &otherNode);
  MessageLog other;
  StartLog(other, otherDoc.GetTreeView(), 1001);  // the same tick count as log_
  other.Append(2, "The other document's warning", otherNode, kNoItem);

  list_.SetLog(&log_);
  ASSERT_EQ(list_.topLevelItemCount(), 3);
  list_.SetLog(&other);
  ASSERT_EQ(list_.topLevelItemCount(), 1);
  EXPECT_EQ(list_.topLevelItem(0)->text(1), "The other document's warning");
  EXPECT_EQ(list_.Tree(), otherDoc.GetTreeView());
  list_.SetLog(&log_);
  ASSERT_EQ(list_.topLevelItemCount(), 3);
  EXPECT_EQ(list_.topLevelItem(0)->text(1), "An information");
  EXPECT_EQ(list_.Tree(), doc_.GetTreeView());
  // A new run of the same document replaces its rows too.
  StartLog(log_, doc_.GetTreeView(), 1002);
  log_.Append(1, "Checked again", kNoItem, kNoItem);
  list_.SetLog(&log_);
  ASSERT_EQ(list_.topLevelItemCount(), 1);
  EXPECT_EQ(list_.topLevelItem(0)->text(1), "Checked again");
}

// A long log comes a batch per turn of the event loop: the rows end up
// complete and in order, Copy All and Select All take every message at any
// time, and a log withdrawn while its rows are coming adds no more of them
// (it may be gone by then).
TEST_F(ReportList, ALongLogIsListedInTurnsAndCanBeWithdrawnMeanwhile) {
  const int count = static_cast<int>(CLogListCtrl::kRowsPerTurn) * 3 + 7;
  auto big = std::make_unique<MessageLog>();
  StartLog(*big, doc_.GetTreeView(), 2001);
  std::string all;
  for (int i = 0; i < count; ++i) {
    const std::string text = "Message " + std::to_string(i);
    big->Append(1 + i % 3, text.c_str(), second_, kNoItem);
    all += std::string(i % 3 == 0 ? "INFO:\t\t" : i % 3 == 1 ? "WARNING:\t" : "ERROR:\t\t") + text + "\r\n";
  }
  list_.SetLog(big.get());
  EXPECT_GT(list_.topLevelItemCount(), 0);
  EXPECT_EQ(list_.CopyText(true), all);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !list_.Filling(); }, 10000));
  ASSERT_EQ(list_.topLevelItemCount(), count);
  for (int row : {0, count / 2, count - 1})
    EXPECT_EQ(list_.topLevelItem(row)->text(1).toStdString(), "Message " + std::to_string(row));

  // Select All while rows are still to come selects them all.
  list_.SetLog(nullptr);
  StartLog(*big, doc_.GetTreeView(), 2002);
  for (int i = 0; i < count; ++i) big->Append(2, "A warning", second_, kNoItem);
  list_.SetLog(big.get());
  ASSERT_TRUE(list_.Filling());
  list_.SelectAllRows();
  EXPECT_FALSE(list_.Filling());
  EXPECT_EQ(list_.selectedItems().size(), count);

  // Withdrawn and freed mid-way: nothing more comes.
  list_.SetLog(nullptr);
  StartLog(*big, doc_.GetTreeView(), 2003);
  for (int i = 0; i < count; ++i) big->Append(3, "An error", second_, kNoItem);
  list_.SetLog(big.get());
  ASSERT_TRUE(list_.Filling());
  list_.SetLog(nullptr);
  big.reset();
  QTest::qWait(50);
  EXPECT_EQ(list_.topLevelItemCount(), 0);
  EXPECT_FALSE(list_.Filling());
}

TEST_F(ReportList, EnterNavigatesAndPressesNoDefaultButton) {
  QDialog frame;
  auto *layout = new QVBoxLayout(&frame);
  auto *list = new CLogListCtrl;
  auto *ok = new QPushButton(QStringLiteral("OK"));
  ok->setDefault(true);
  layout->addWidget(list);
  layout->addWidget(ok);
  int pressed = 0;
  QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
  std::vector<std::pair<ItemId, ItemId>> visits;
  list->SetNavigator([&](const ComponentTree *tree, ItemId item, ItemId related) {
    EXPECT_EQ(tree, doc_.GetTreeView());
    visits.emplace_back(item, related);
  });
  frame.show();
  list->SetLog(&log_);
  list->setFocus();
  list->topLevelItem(2)->setSelected(true);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(pressed, 0);
  ASSERT_EQ(visits.size(), 1u);
  // The item of the duplicate and the earlier one of the same name.
  EXPECT_EQ(visits[0], std::make_pair(second_, first_));
  // A double click on a row navigates too.
  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  const QPoint at = list->visualItemRect(list->topLevelItem(1)).center();
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  ASSERT_EQ(visits.size(), 2u);
  EXPECT_EQ(visits[1], std::make_pair(second_, ItemId(kNoItem)));
}

TEST_F(ReportList, ARightClickOnEmptySpaceSelectsNothing) {
  list_.SetLog(&log_);
  const QPoint empty(20, list_.viewport()->height() - 5);
  ASSERT_EQ(list_.itemAt(empty), nullptr);
  QTest::mousePress(list_.viewport(), Qt::RightButton, {}, empty);
  EXPECT_TRUE(list_.selectedItems().isEmpty());
  std::unique_ptr<QMenu> menu(list_.CreateContextMenu());
  EXPECT_FALSE(menu->actions()[1]->isEnabled());  // Copy
  EXPECT_TRUE(menu->actions()[2]->isEnabled());   // Copy All
  // A row selected before stays selected; a right press on a row selects it.
  list_.topLevelItem(0)->setSelected(true);
  QTest::mousePress(list_.viewport(), Qt::RightButton, {}, empty);
  EXPECT_EQ(list_.selectedItems().size(), 1);
  QTest::mousePress(list_.viewport(), Qt::RightButton, {}, list_.visualItemRect(list_.topLevelItem(2)).center());
  ASSERT_EQ(list_.selectedItems().size(), 1);
  EXPECT_EQ(list_.selectedItems()[0], list_.topLevelItem(2));
}

// The colour of the viewport's pixel at a point.
QColor PixelAt(QWidget *viewport, QPoint at) { return viewport->grab().toImage().pixelColor(at); }

TEST(RowList, HighlightModesLabelAndFullWidth) {
  CKXRowListCtrl list;
  list.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
  list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("ab"), QStringLiteral("value")}));
  list.setColumnWidth(0, 150);
  list.setColumnWidth(1, 100);
  list.header()->setStretchLastSection(false);
  list.resize(400, 120);
  list.show();
  list.topLevelItem(0)->setSelected(true);
  ASSERT_FALSE(list.HasListFocus());
  const QColor face = list.palette().color(QPalette::Button), base = list.palette().color(QPalette::Base);
  const QRect row = list.visualItemRect(list.topLevelItem(0));
  const int y = row.center().y();
  EXPECT_EQ(list.SetHighlightMode(0), 1);
  // Mode 0, no focus: only the label, in the button-face colour.
  const QRect label = list.HighlightRect(0);
  EXPECT_LT(label.width(), 60);
  EXPECT_EQ(PixelAt(list.viewport(), QPoint(label.left() + 1, y)), face);
  EXPECT_EQ(PixelAt(list.viewport(), QPoint(200, y)), base);
  EXPECT_EQ(PixelAt(list.viewport(), QPoint(380, y)), base);
  // Mode 2: out to the right edge of the window.
  EXPECT_EQ(list.SetHighlightMode(2), 0);
  EXPECT_EQ(list.HighlightRect(0).right(), list.viewport()->width() - 1);
  EXPECT_EQ(PixelAt(list.viewport(), QPoint(200, y + 2)), face);
  EXPECT_EQ(PixelAt(list.viewport(), QPoint(list.viewport()->width() - 2, y + 2)), face);
  // Larger values are ignored.
  EXPECT_EQ(list.SetHighlightMode(7), 2);
  EXPECT_EQ(list.HighlightMode(), 2);
}

bool HasRed(QWidget *w) {
  const QImage image = w->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(255, 0, 0)) return true;
  return false;
}

TEST(KxList, EmptyListShowsItsMessageInRed) {
  CKxListCtrl list(QStringLiteral("There are no modules to show."));
  list.setHeaderLabels({QStringLiteral("Module")});
  list.resize(300, 150);
  list.show();
  EXPECT_TRUE(HasRed(list.viewport()));
  list.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("IF-MIB")}));
  EXPECT_FALSE(HasRed(list.viewport()));
  CKxListCtrl silent{QString()};
  silent.resize(300, 150);
  silent.show();
  EXPECT_FALSE(HasRed(silent.viewport()));
}

void MoveTo(QWidget *w, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
}

TEST(TitleTips, OnlyCutOffCellsAndClicksReachTheCell) {
  QWidget window;
  auto *list = new CToolTipListCtrl(&window);
  list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Description")});
  list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("short"), QStringLiteral("fits")}));
  const QString longText = QStringLiteral("a description far too long to fit into its narrow column");
  list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("row two"), longText}));
  list->setColumnWidth(0, 90);
  list->setColumnWidth(1, 120);
  list->resize(260, 150);
  window.resize(260, 150);
  window.show();
  list->setFocus();
  QApplication::setActiveWindow(&window);
  kx::ui::ToolTipCtrl *tip = list->TitleTip();
  const QRect fits = list->visualItemRect(list->topLevelItem(0));
  MoveTo(list->viewport(), QPoint(fits.left() + 150, fits.center().y()));
  EXPECT_FALSE(tip->isVisible());
  const QModelIndex cut = list->model()->index(1, 1);
  const QRect cell = list->visualRect(cut);
  MoveTo(list->viewport(), cell.center());
  ASSERT_TRUE(tip->isVisible());
  EXPECT_EQ(tip->Text(), longText);
  // Exactly over the cell: its left edge plus the offset, the cell's top.
  const QPoint cellTopLeft = list->viewport()->mapToGlobal(QPoint(cell.left(), cell.top() - 1));
  EXPECT_EQ(tip->geometry().left(), cellTopLeft.x() + list->TextOffset(cut));
  EXPECT_EQ(tip->geometry().top(), cellTopLeft.y());
  EXPECT_GT(tip->width(), cell.width());
  // A click on the tip reaches the cell beneath.
  ASSERT_TRUE(list->selectedItems().isEmpty());
  const QPoint onTip(5, tip->height() / 2);
  QMouseEvent press(QEvent::MouseButtonPress, onTip, tip->mapToGlobal(onTip), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tip, &press);
  EXPECT_FALSE(tip->isVisible());
  ASSERT_EQ(list->selectedItems().size(), 1);
  EXPECT_EQ(list->selectedItems()[0], list->topLevelItem(1));
  // Hiding the list hides its tip.
  MoveTo(list->viewport(), cell.center());
  ASSERT_TRUE(tip->isVisible());
  list->hide();
  EXPECT_FALSE(tip->isVisible());
}

}  // namespace
}  // namespace forge::views
