// The progress window: its caption before and after it shows, the bar's
// steps and the window's look.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "vantagecontrols/SearchDlg.h"

namespace {

TEST(SearchDlgTest, ProgressPercent) {
  struct Case {
    int current, max, percent;
  } cases[] = {{5, 10, 50}, {15, 10, 100}, {0, 10, 0},  {10, 10, 100},       {1, 3, 33},
               {3, 0, -1},  {3, -4, -1},   {-2, 10, 0}, {2147483647, 2, 100}};
  for (const auto &c : cases)
    EXPECT_EQ(SearchProgressPercent(c.current, c.max), c.percent) << c.current << "/" << c.max;
}

TEST(SearchDlgTest, CreatedSearching) {
  TSearchDlg dialog;
  EXPECT_EQ(dialog.sFCaption, "Searching...");
  EXPECT_EQ(dialog.nMaxModulesCount, 0);
  EXPECT_EQ(dialog.ProgressBar1->value(), 0);
  EXPECT_EQ(dialog.windowTitle(), "Search");
  EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(dialog.cursor().shape(), Qt::WaitCursor);
  EXPECT_FALSE(dialog.isModal());
}

TEST(SearchDlgTest, CaptionShowsOnceTheWindowShows) {
  TSearchDlg dialog;
  dialog.SetCaption("Searching registered MIB modules ...");
  dialog.SetCaption("Loading MIB module SNMPv2-MIB ...");
  EXPECT_EQ(dialog.LabelDialog->text(), "LabelDialog");
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_EQ(dialog.LabelDialog->text(), "Loading MIB module SNMPv2-MIB ...");
  dialog.SetCaption("Updating MIB modules ...");
  EXPECT_EQ(dialog.LabelDialog->text(), "Updating MIB modules ...");
  dialog.SetTitle("Resolving");
  EXPECT_EQ(dialog.sFTitle, "Resolving");
  EXPECT_EQ(dialog.windowTitle(), "Search");
}

TEST(SearchDlgTest, ProgressSteps) {
  TSearchDlg dialog;
  dialog.show();
  dialog.SetProgress(5);
  EXPECT_EQ(dialog.ProgressBar1->value(), 0);  // no steps: the bar stays
  dialog.nMaxModulesCount = 10;
  dialog.SetProgress(5);
  EXPECT_EQ(dialog.ProgressBar1->value(), 50);
  dialog.SetProgress(15);
  EXPECT_EQ(dialog.ProgressBar1->value(), 100);
  dialog.SetProgress(9);
  EXPECT_EQ(dialog.ProgressBar1->value(), 90);
  dialog.nMaxModulesCount = -1;
  dialog.SetProgress(1);
  EXPECT_EQ(dialog.ProgressBar1->value(), 90);
}

TEST(SearchDlgTest, CentredOnItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 100, 800, 600);
  owner.show();
  TSearchDlg dialog(&owner);
  dialog.CenterOn(&owner);
  EXPECT_LE(std::abs(dialog.frameGeometry().center().x() - owner.frameGeometry().center().x()), 1);
  EXPECT_LE(std::abs(dialog.frameGeometry().center().y() - owner.frameGeometry().center().y()), 1);
}

}  // namespace
