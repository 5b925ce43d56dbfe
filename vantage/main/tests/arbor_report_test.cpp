// The MIB tree report: its rows and times, the copied text, the printed
// pages and an empty list.
#include <QApplication>
#include <QClipboard>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>

#include "main/ArborReport.h"
#include "mib_test_support.h"
#include "testsupport/run_program.h"
#include "vantagecontrols/FormPrintPreview.h"

namespace {

// The unit changes strictly above 1000 ms: 1000 itself still reads "1000.00 ms", while 1000.004 is
// already divided by 1000 and reads "1.00 s". Both units round to two decimals, so 62345.678 ms
// becomes 62.345678 s and then "62.35 s".
TEST(ArborReportTest, TimesReadInMillisecondsOrSeconds) {
  // The expected texts are built with the user's own decimal separator, so the cases hold under a
  // locale that writes a comma.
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

// The module list is the tail of the rows. With no modules its heading is the last row; otherwise
// one row per module follows, with the running number from 1 as caption and the name as value.
TEST(ArborReportTest, RowsEndWithTheLoadedModules) {
  TArborViewNodesCunters c;
  c.nFAllNodes = 12;
  c.nFNodesObjectTypeTable = 3;
  c.doubleFLastInitAllTime = 1500;
  std::vector<TArborReportRow> rows = ArborReportRows(c, 12, {});
  EXPECT_EQ(rows.back().caption, "Loaded modules:");
  EXPECT_EQ(rows[0].caption, "All nodes in MIB tree");
  EXPECT_EQ(rows[0].value, "12");
  // The fixed rows are checked by position, so a row inserted before this one shifts the index.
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
  // 150 rows are enough to pass one page. The names run from MODULE-1000-MIB to MODULE-1149-MIB,
  // so finding the last one shows that the list was printed to its end.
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
  // pdftotext closes each page with a form feed, so the first one marks where page one ends.
  const size_t secondPage = text.find('\f');
  ASSERT_NE(secondPage, std::string::npos);
  // A caption missing altogether fails here too, because npos is larger than any position.
  EXPECT_LT(text.find("Comment"), secondPage);
  EXPECT_EQ(text.find("Comment", secondPage), std::string::npos);
  EXPECT_NE(text.find("MODULE-1149-MIB"), std::string::npos);
}

// The right edge of a word of a PDF's first page and the page's width, in
// points, read from the word boxes; -1 when the word is not there.
std::pair<double, double> WordRightAndPageWidth(const std::string &boxes, const std::string &word) {
  // Searches backwards from the word's text, so the nearest key found is the attribute in that
  // word's own tag. atof stops at the closing quote.
  auto number = [&](size_t at, const char *key) {
    const size_t p = boxes.rfind(key, at);
    return p == std::string::npos ? -1.0 : std::atof(boxes.c_str() + p + std::strlen(key));
  };
  // The bracket before and the tag after make this match a whole word, not part of a longer one.
  const size_t end = boxes.find(">" + word + "</word>");
  const size_t page = boxes.find("<page width=\"");
  return {end == std::string::npos ? -1.0 : number(end, "xMax=\""),
          page == std::string::npos ? -1.0 : std::atof(boxes.c_str() + page + 13)};
}

// A long module name widens the value column; the comment column (the tree's
// item count) still ends inside the print rectangle, 10 mm from the paper's
// edge, portrait or landscape.
TEST(ArborReportTest, CommentColumnStaysOnThePaperBesideLongModuleNames) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  const std::vector<std::string> modules = {"SNMPv2-MIB", "CISCO-ENHANCED-IPSEC-FLOW-MONITOR-MIB",
                                            "KX-EXAMPLE-ENTERPRISE-FLOW-MONITORING-STATISTICS-MIB"};
  TArborViewNodesCunters counters;
  counters.nFAllNodes = 4321;
  TFormArborReport report(ArborReportRows(counters, 987654321, modules));
  QTemporaryDir dir;
  // 100 tenths of a millimetre at 254 to the inch and 72 points to the inch: about 28.35 points.
  constexpr double kMarginPoints = 100 * 72 / 254.0;
  for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    const std::unique_ptr<TFormPrintPreview> preview = report.MakePreview(&printer);
    const QString file = dir.filePath(QStringLiteral("report%1.pdf").arg(orientation));
    ASSERT_TRUE(preview->PrintPreview()->SaveAsPDF(file));
    std::string boxes;
    ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-bbox", "-f", "1", "-l", "1", file.toStdString(), "-"}, 30000,
                                 &boxes),
              0);
    // The comment column's caption, the item count below it, and the longest module name, which
    // sets the width of the value column.
    for (const std::string &word : {std::string("Comment"), std::string("987654321"), modules[2]}) {
      const auto [right, width] = WordRightAndPageWidth(boxes, word);
      // Needed before the upper bound: the -1 of a word not found would pass that check unnoticed.
      ASSERT_GT(right, 0) << word << "\n" << boxes;
      // Half a point of slack is allowed on the margin.
      EXPECT_LE(right, width - kMarginPoints + 0.5) << word << " orientation " << orientation;
    }
  }
}

TEST(ArborReportTest, AnEmptyListIsNothingToDo) {
  TFormArborReport report({});
  std::vector<QString> said;
  // Takes the message text in place of a box, so the test can count what was said.
  report.messageRunner = [&](const QString &t) { said.push_back(t); };
  report.SpeedButtonPrintPreviewClick();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "Nothing to do.");
}

// The report opens with the size and column widths the last one left.
TEST(ArborReportTest, KeepsItsSizeAndColumnWidths) {
  {
    // This report is destroyed at the end of the block, before the second is built, so the second
    // can only get its layout from what was stored outside the object.
    TFormArborReport first({});
    EXPECT_EQ(first.List()->columnWidth(0), 200);
    first.resize(520, 610);
    first.List()->setColumnWidth(0, 180);
    first.List()->setColumnWidth(2, 90);
  }
  TFormArborReport second({});
  EXPECT_EQ(second.size(), QSize(520, 610));
  EXPECT_EQ(second.List()->columnWidth(0), 180);
  // Column 1 was never resized and keeps its width beside the two changed ones.
  EXPECT_EQ(second.List()->columnWidth(1), 150);
  EXPECT_EQ(second.List()->columnWidth(2), 90);
}

}  // namespace
