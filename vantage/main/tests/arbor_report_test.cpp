// The MIB tree report: its rows and times, the copied text, the printed
// pages and an empty list.
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "main/ArborReport.h"
#include "mib_test_support.h"
#include "testsupport/run_program.h"
#include "vantagecontrols/FormPrintPreview.h"

namespace {

TEST(ArborReportTest, TimesReadInMillisecondsOrSeconds) {
  const std::string sep = UserNumberFormat().DecimalSeparator;
  struct Case {
    double ms;
    std::string text;
  } cases[] = {{1000, "1000" + sep + "00 ms"},
               {1500, "1" + sep + "50 s"},
               {0.5, "0" + sep + "50 ms"},
               {1000.004, "1" + sep + "00 s"},
               {62345.678, "62" + sep + "35 s"}};
  for (const Case &c : cases) EXPECT_EQ(FormatArborReportTime(c.ms), c.text) << c.ms;
}

TEST(ArborReportTest, RowsEndWithTheLoadedModules) {
  TArborViewNodesCunters c;
  c.nFAllNodes = 12;
  c.nFNodesObjectTypeTable = 3;
  c.doubleFLastInitAllTime = 1500;
  std::vector<TArborReportRow> rows = ArborReportRows(c, 12, {});
  EXPECT_EQ(rows.back().caption, "Loaded modules:");
  EXPECT_EQ(rows[0].caption, "All nodes in MIB tree");
  EXPECT_EQ(rows[0].value, "12");
  EXPECT_EQ(rows[4].caption, "Object Types - Tables");
  EXPECT_EQ(rows[4].value, "3");
  rows = ArborReportRows(c, 12, {"A-MIB", "B-MIB"});
  EXPECT_EQ(rows.back().caption, "2");
  EXPECT_EQ(rows.back().value, "B-MIB");

  TFormArborReport report(rows);
  report.MenuItemCopyClick();
  const QString text = QApplication::clipboard()->text();
  EXPECT_TRUE(text.contains("Last Initialize time")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString(FormatArborReportTime(1500))));
  EXPECT_TRUE(text.contains("B-MIB"));
}

TEST(ArborReportTest, PrintedReportHasItsHeaderAndCaptionsOnTheFirstPageOnly) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  std::vector<std::string> modules;
  for (int i = 0; i < 150; ++i) modules.push_back("MODULE-" + std::to_string(1000 + i) + "-MIB");
  TFormArborReport report(ArborReportRows(TArborViewNodesCunters(), 2, modules));
  const std::unique_ptr<TFormPrintPreview> preview = report.MakePreview(nullptr);
  ASSERT_GT(preview->PrintPreview()->TotalPages(), 1);
  QTemporaryDir dir;
  const QString file = dir.filePath("report.pdf");
  ASSERT_TRUE(preview->PrintPreview()->SaveAsPDF(file));
  std::string text;
  ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-layout", file.toStdString(), "-"}, 30000, &text), 0);
  EXPECT_NE(text.find("MIB Tree Report"), std::string::npos);
  const size_t secondPage = text.find('\f');
  ASSERT_NE(secondPage, std::string::npos);
  EXPECT_LT(text.find("Comment"), secondPage);
  EXPECT_EQ(text.find("Comment", secondPage), std::string::npos);
  EXPECT_NE(text.find("MODULE-1149-MIB"), std::string::npos);
}

TEST(ArborReportTest, AnEmptyListIsNothingToDo) {
  TFormArborReport report({});
  std::vector<QString> said;
  report.messageRunner = [&](const QString &t) { said.push_back(t); };
  report.SpeedButtonPrintPreviewClick();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Nothing to do.");
}

// The report opens with the size and column widths the last one left.
TEST(ArborReportTest, KeepsItsSizeAndColumnWidths) {
  {
    TFormArborReport first({});
    EXPECT_EQ(first.List()->columnWidth(0), 200);
    first.resize(520, 610);
    first.List()->setColumnWidth(0, 180);
    first.List()->setColumnWidth(2, 90);
  }
  TFormArborReport second({});
  EXPECT_EQ(second.size(), QSize(520, 610));
  EXPECT_EQ(second.List()->columnWidth(0), 180);
  EXPECT_EQ(second.List()->columnWidth(1), 150);
  EXPECT_EQ(second.List()->columnWidth(2), 90);
}

}  // namespace
