// The general report windows: column fitting, the live search over three
// columns, copy of an empty result, type-ahead, Escape, printing an empty
// table, and the plain-text window's offsets.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "common/RegistryIniFile.h"
#include "dialog_driver.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"

namespace {

// Tests the report window from its column arithmetic up to printed pages, and the plain-text
// variant at the end. Rows go in through AddItem; a live search then narrows what is visible, and
// DataRow() leads from a visible row back to the added one. Widths are kept in the settings, so
// each test that builds a report first sets up a temporary environment. Printing draws onto a PDF
// canvas whose text is extracted again to check order and captions.
TEST(GeneralReportRulesTest, ColumnsFitTheList) {
  // In a list 300 wide, stored widths of 200 and 150 are both cut to 100, a third of it. The last
  // column gets the rest less 22: 300 - 200 - 22 = 78, and 600 - 250 - 22 = 328 where nothing is
  // cut.
  struct Case {
    int width, name, value;
    std::array<int, 3> columns;
  } cases[] = {
      {300, 200, 150, {100, 100, 78}},
      {300, 100, 150, {100, 100, 78}},
      {600, 100, 150, {100, 150, 328}},
      {526, 100, 150, {100, 150, 254}},
  };
  for (const auto &c : cases) EXPECT_EQ(FitReportColumns(c.width, c.name, c.value), c.columns) << c.width;
}

struct ReportFixture {
  ReportFixture() {
    const auto settings = TRegistryIniFile::VantageSettings();
    settings.WriteInteger("Preferences\\GeneralReport", "NameWidth", 200);
    settings.WriteInteger("Preferences\\GeneralReport", "LeftWidth", 150);
    report.setWindowTitle(QStringLiteral("Discovery Log"));
    report.AddItem(QStringLiteral("sysDescr"), QStringLiteral("Linux router 6.1"), QStringLiteral("agent"));
    // The capital S matters: this row and the comment of the next differ only in case, which the
    // Match Case test uses to tell them apart.
    report.AddItem(QStringLiteral("SysName"), QStringLiteral("core-1"), QStringLiteral("named"));
    report.AddItem(QStringLiteral("ifNumber"), QStringLiteral("24"), QStringLiteral("interfaces of sysName"));
  }
  void Show() {
    report.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&report));
  }
  void Search(const QString &text) {
    report.SearchEdit()->setText(text);
    // Runs the search at once instead of after the typing delay, so callers can read the visible
    // rows straight away.
    report.LiveSearch()->RestartSearchNoDelay();
  }
  // Declared before the report so that the temporary environment exists when the report is built
  // and is removed only after it is destroyed.
  kxtest::TempEnvironment env;
  TFormGeneralReport report;
};

TEST(GeneralReportTest, StoredWidthsAreFittedToTheList) {
  kxtest::TempEnvironment env;
  const auto settings = TRegistryIniFile::VantageSettings();
  settings.WriteInteger("Preferences\\GeneralReport", "NameWidth", 200);
  settings.WriteInteger("Preferences\\GeneralReport", "LeftWidth", 150);
  TFormGeneralReport report;
  report.resize(300, 300);
  report.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
  // The fit uses the viewport, which can be narrower than the 300 of the window.
  const int w = report.ListViewReport()->viewport()->width();
  const auto expected = FitReportColumns(w, 200, 150);
  QHeaderView *header = report.ListViewReport()->header();
  EXPECT_EQ(header->sectionSize(0), expected[0]);
  EXPECT_EQ(header->sectionSize(1), expected[1]);
  // The last column is never set below 30, even if the fit leaves less.
  EXPECT_EQ(header->sectionSize(2), std::max(30, expected[2]));
  // Hiding stores the widths.
  header->resizeSection(0, 77);
  report.hide();
  // The default of 0 makes a value that was not stored fail the check.
  EXPECT_EQ(settings.ReadInteger("Preferences\\GeneralReport", "NameWidth", 0), 77);
}

TEST(GeneralReportTest, SearchOverThreeColumnsWithSevenOptionRows) {
  ReportFixture f;
  f.report.SetNewColumnNames(QStringLiteral("Object"), QStringLiteral("Value"), QStringLiteral("Note"));
  f.Show();
  const auto &options = f.report.LiveSearch()->FilterItems();
  ASSERT_EQ(options.size(), 7u);
  const char *captions[] = {"Search Columns",       "Object", "Value", "Note", "Search Options", "Match Case",
                            "Match Whole Word Only"};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(options[i].caption, QString::fromLatin1(captions[i])) << i;
  EXPECT_EQ(options[1].hint, QStringLiteral("LiveSearch_01_GR_Name"));
  EXPECT_EQ(f.report.ColumnCaption(0), QStringLiteral("Object"));

  struct Case {
    const char *pattern;
    std::vector<int> rows;
  } cases[] = {{"sysname", {1, 2}}, {"core", {1}}, {"agent", {0}}, {"router", {0}}, {"zz", {}}};
  // sysname finds row 1 by its name and row 2 by its comment, while core and router match in the
  // value column and agent in a comment. The search ignores case until told otherwise.
  for (const auto &c : cases) {
    f.Search(QString::fromLatin1(c.pattern));
    std::vector<int> shown;
    for (int r = 0; r < f.report.VisibleRowCount(); ++r) shown.push_back(f.report.DataRow(r));
    EXPECT_EQ(shown, c.rows) << c.pattern;
  }
  // Match Case: "sysName" only in the comment of row 2.
  f.report.LiveSearch()->SetSearchFilterOption(3, true);
  f.Search(QStringLiteral("sysName"));
  EXPECT_EQ(f.report.VisibleRowCount(), 1);
  EXPECT_EQ(f.report.DataRow(0), 2);
}

TEST(GeneralReportTest, HeadingRowsSpanTheColumnsAlsoInSearchResults) {
  ReportFixture f;
  f.report.AddItem(QStringLiteral("Transport status"), QString(), QString());
  f.report.AddItem(QStringLiteral("IPv4"), QStringLiteral("Up"), QString());
  f.Show();
  const TKxListView *list = f.report.ListViewReport();
  EXPECT_FALSE(list->isFirstColumnSpanned(0, {}));
  // An item with neither value nor comment is a heading and spans the columns; a value alone, as
  // in row 4, is enough to prevent that.
  EXPECT_TRUE(list->isFirstColumnSpanned(3, {}));
  EXPECT_FALSE(list->isFirstColumnSpanned(4, {}));
  // The heading found alone moves to the first row, and so does its span.
  f.Search(QStringLiteral("transport"));
  ASSERT_EQ(f.report.VisibleRowCount(), 1);
  EXPECT_TRUE(list->isFirstColumnSpanned(0, {}));
  f.Search(QStringLiteral("ipv4"));
  ASSERT_EQ(f.report.VisibleRowCount(), 1);
  // The span belongs to the visible row, so it has to be cleared when an ordinary item takes the
  // heading's place.
  EXPECT_FALSE(list->isFirstColumnSpanned(0, {}));
}

TEST(GeneralReportTest, NoMatchShowsStripesAndCopiesOnlyTheCaptions) {
  ReportFixture f;
  f.Show();
  f.Search(QStringLiteral("nothing-like-this"));
  EXPECT_EQ(f.report.VisibleRowCount(), 0);
  EXPECT_TRUE(f.report.ListViewReport()->bLiveSearchEmptyStripes());
  EXPECT_EQ(f.report.PanelSearchStatus()->text(), QStringLiteral("No results"));
  f.report.MenuItemCopyClick();
  const QStringList lines =
      QApplication::clipboard()->text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Name")));
  EXPECT_TRUE(lines[1].trimmed().remove(QLatin1Char('-')).remove(QLatin1Char(' ')).isEmpty())
      << lines[1].toStdString();
}

TEST(GeneralReportTest, TypeAheadIgnoresAsciiCase) {
  ReportFixture f;
  f.Show();
  struct Case {
    const char *text;
    // The row is the first whose name starts with the text: SYS stops at sysDescr, while sysn goes
    // on to SysName. Empty text gives row 0 and no match gives -1.
    int row;
  } cases[] = {{"SYS", 0}, {"sysn", 1}, {"IFN", 2}, {"x", -1}, {"", 0}};
  for (const auto &c : cases)
    EXPECT_EQ(f.report.FindVisibleRow(QString::fromLatin1(c.text)), c.row) << c.text;
  f.report.ListViewReport()->setFocus();
  QTest::keyClicks(f.report.ListViewReport(), QStringLiteral("IF"));
  EXPECT_EQ(f.report.ListViewReport()->currentIndex().row(), 2);
}

TEST(GeneralReportTest, EscapeClearsTheSearchThenCloses) {
  ReportFixture f;
  f.Show();
  f.report.SearchEdit()->setFocus();
  f.Search(QStringLiteral("core"));
  ASSERT_EQ(f.report.VisibleRowCount(), 1);
  // The first Escape only empties the search, and the three rows are back without another call to
  // Search(). The window closes on an Escape in the list.
  QTest::keyClick(f.report.SearchEdit(), Qt::Key_Escape);
  EXPECT_TRUE(f.report.SearchEdit()->text().isEmpty());
  EXPECT_TRUE(f.report.isVisible());
  EXPECT_EQ(f.report.VisibleRowCount(), 3);
  f.report.ListViewReport()->setFocus();
  QTest::keyClick(f.report.ListViewReport(), Qt::Key_Escape);
  EXPECT_FALSE(f.report.isVisible());
}

TEST(GeneralReportTest, PrintingAnEmptyTableSaysNothingToDo) {
  kxtest::TempEnvironment env;
  TFormGeneralReport report;
  bool printed = false;
  report.OnPrintTable = [&](TFormGeneralReport &) { printed = true; };
  report.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
  QString shown;
  // This must be set up before the click, since the message box blocks the call until it is
  // closed. The Escape inside is what lets the click return.
  kxtest::WhenModalShown([&](QWidget *box) {
    for (QLabel *label : box->findChildren<QLabel *>()) shown += label->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  report.SpeedButtonPrintPreviewClick();
  EXPECT_TRUE(shown.contains(QStringLiteral("Nothing to do."))) << shown.toStdString();
  EXPECT_FALSE(printed);
  report.AddItem(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
  report.SpeedButtonPrintPreviewClick();
  EXPECT_TRUE(printed);
}

// Pages of a PDF file in 0.1 mm, printed inside a rectangle inset 10 mm.
class PdfCanvas : public TReportPageCanvas {
 public:
  explicit PdfCanvas(const QString &file) : writer_(file) {
    // 254 dots per inch make one unit 0.1 mm, so the inset of 100 in PrintRect() is 10 mm.
    writer_.setResolution(254);
    writer_.setPageSize(QPageSize(QPageSize::A4));
    // Without page margins, width() and height() cover the whole sheet, and the inset comes from
    // PrintRect() alone.
    writer_.setPageMargins(QMarginsF(0, 0, 0, 0));
    painter_.begin(&writer_);
    // A font can be set only on an active painter, so this follows begin().
    painter_.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  }
  QPainter &Painter() override { return painter_; }
  QRect PrintRect() const override {
    return QRect(0, 0, writer_.width(), writer_.height()).adjusted(100, 100, -100, -100);
  }
  void NewPage() override {
    writer_.newPage();
    ++pages;
  }
  void End() { painter_.end(); }
  // Starts at 1 because begin() already opens the first page; NewPage() counts the others.
  int pages = 1;

 private:
  // Declared before the painter so that it is destroyed after it; a painter must not outlive its
  // device.
  QPdfWriter writer_;
  QPainter painter_;
};

TEST(GeneralReportTest, PrintedTableHasCaptionsOnPageOneAndEveryRowOnceInOrder) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  kxtest::TempEnvironment env;
  QTemporaryDir dir;
  TFormGeneralReport report;
  // Numbers are padded to three digits so that no row name is the beginning of another, as row-1
  // would be of row-10.
  for (int i = 0; i < 300; ++i)
    report.AddItem(QStringLiteral("row-%1").arg(i, 3, 10, QLatin1Char('0')),
                   QStringLiteral("value-%1").arg(i), QStringLiteral("comment-%1").arg(i));
  report.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
  const QString file = dir.filePath(QStringLiteral("table.pdf"));
  PdfCanvas canvas(file);
  report.DrawTable(canvas);
  // Ending the painter finishes the PDF, which has to happen before pdftotext reads the file.
  canvas.End();
  EXPECT_GT(canvas.pages, 3);
  std::string text;
  ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-layout", file.toStdString(), "-"}, 30000, &text), 0);
  // pdftotext ends each page with a form feed; skipping empty parts drops the piece after the last
  // one.
  const QStringList pages = QString::fromStdString(text).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
  ASSERT_EQ(pages.size(), canvas.pages);
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Name")));
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Comment")));
  for (int p = 1; p < pages.size(); ++p) EXPECT_FALSE(pages[p].contains(QStringLiteral("Name"))) << p;
  qsizetype at = 0;
  const QString all = QString::fromStdString(text);
  for (int i = 0; i < 300; ++i) {
    const QString name = QStringLiteral("row-%1").arg(i, 3, 10, QLatin1Char('0'));
    // Searching on from the previous hit proves the order, and the second search from found + 1
    // proves that the name does not occur again.
    const qsizetype found = all.indexOf(name, at);
    ASSERT_GE(found, 0) << i;
    EXPECT_EQ(all.indexOf(name, found + 1), -1) << i;
    at = found;
    const QString line = all.mid(found, all.indexOf(QLatin1Char('\n'), found) - found);
    EXPECT_TRUE(line.contains(QStringLiteral("comment-%1").arg(i))) << line.toStdString();
  }
}

TEST(GeneralReportTxtTest, OffsetBlanksInAFixedPitchFont) {
  kxtest::TempEnvironment env;
  TFormGeneralReportTxt report;
  // The last argument is the number of blanks put before the line: 4 indents the second, and -3
  // adds none. The three texts are joined without separators, so the callers supply their own
  // padding.
  report.AddItem(QStringLiteral("Subject:    "), QStringLiteral("CN=agent"), QString(), 0);
  report.AddItem(QStringLiteral("Issuer:     "), QStringLiteral("CN=ca"), QStringLiteral(" (self)"), 4);
  report.AddItem(QString(), QString(), QString(), -3);
  report.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&report));
  const QStringList lines = report.MemoReport()->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], QStringLiteral("Subject:    CN=agent"));
  EXPECT_EQ(lines[1], QStringLiteral("    Issuer:     CN=ca (self)"));
  EXPECT_TRUE(lines[2].isEmpty());
  // QFontInfo describes the font really in use, not the one asked for, so a proportional
  // substitute would fail here.
  EXPECT_TRUE(QFontInfo(report.MemoReport()->font()).fixedPitch());
  EXPECT_TRUE(report.MemoReport()->isReadOnly());
}

}  // namespace
