// Shift+F10 opens the focused control's context menu as the Menu key does,
// at its current item.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "kxqt/KeyboardMenus.h"

namespace {

TEST(KeyboardMenus, ShiftF10OpensTheFocusedControlsMenu) {
  kx::qt::OpenContextMenusOnShiftF10();
  QTreeWidget tree;
  tree.setContextMenuPolicy(Qt::CustomContextMenu);
  tree.setHeaderHidden(true);
  for (const char *text : {"first", "second", "third"})
    new QTreeWidgetItem(&tree, {QString::fromLatin1(text)});
  tree.setCurrentItem(tree.topLevelItem(1));
  tree.show();
  tree.activateWindow();
  tree.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tree));
  std::vector<QPoint> asked;
  QObject::connect(&tree, &QWidget::customContextMenuRequested,
                   [&](const QPoint &at) { asked.push_back(at); });
  QTest::keyClick(&tree, Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(asked.size(), 1u);
  // As the window system gives it: to the window, on to the focused control.
  QTest::keyClick(tree.windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
  ASSERT_EQ(asked.size(), 2u);
  asked.pop_back();
  EXPECT_EQ(tree.itemAt(asked[0]), tree.topLevelItem(1));
  QTest::keyClick(&tree, Qt::Key_F10);  // F10 alone is the menu bar's
  QTest::keyClick(&tree, Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_EQ(asked.size(), 1u);
}

}  // namespace
