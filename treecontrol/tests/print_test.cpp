// Printing the tree to PDF, read back with pdftotext: node details after the
// names as the print options ask, traps and placeholders without details,
// and pages cut by rows.
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <regex>

#include "arbor_fixture.h"

namespace {

using namespace arbortest;

// A view that prints through its own print loop (protected members).
class PrintView : public CArborView {
 public:
  PrintView() { EXPECT_TRUE(Create(nullptr, QRect(0, 0, 400, 600), 0)); }
};

std::string PdfText(const fs::path &pdf) {
  return kxtest::RunProgram({"/usr/bin/pdftotext", "-layout", pdf.string(), "-"}).text;
}

int PdfPages(const fs::path &pdf) {
  const std::string info = kxtest::RunProgram({"/usr/bin/pdfinfo", pdf.string()}).text;
  std::smatch m;
  return std::regex_search(info, m, std::regex("Pages:\\s+([0-9]+)")) ? std::stoi(m[1]) : -1;
}

class Printing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists("/usr/bin/pdftotext"));
    (void)view.DisplayCompleteTree(1);
    (void)view.Init();
  }
  std::string Print(DWORD options, const std::string &name, QPageSize size = QPageSize(QPageSize::A4)) {
    (void)view.SetPrintOptions(options);
    const fs::path pdf = fs::path(scratch.path().toStdString()) / name;
    EXPECT_TRUE(view.PrintToPdf(QString::fromStdString(pdf.string()),
                                QPageLayout(size, QPageLayout::Portrait, QMarginsF(10, 10, 10, 10))));
    pages = PdfPages(pdf);
    return PdfText(pdf);
  }
  void ExpandAll() { view.GetTreeCtrl()->expandAll(); }
  QTemporaryDir scratch;
  PrintView view;
  int pages = 0;
};

TEST_F(Printing, DetailsFollowTheNameAsTheOptionsAsk) {
  ASSERT_TRUE(view.AddModule("ARBOR-TEST-MIB", 0, 1));
  ASSERT_TRUE(view.AddModule("ARBOR-TRAP-MIB", 1, 1));
  ExpandAll();
  const std::string text = Print(ARBOR_PRINT_SYNTAX | ARBOR_PRINT_OID | ARBOR_PRINT_TYPE, "details.pdf");
  // A columnar object: name, then type, OID and syntax as the database gives them.
  EXPECT_TRUE(std::regex_search(
      text, std::regex(R"(arborName\s*\(OBJECT-TYPE, 1\.3\.6\.1\.4\.1\.32473\.1\.2\.1\.2, DisplayString\))")))
      << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(arborScalar\s*\(OBJECT-TYPE, [0-9.]+, ZetaLevel\))")))
      << text;
  // A trap: its name alone.
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(zetaTrap *\n)"))) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex(R"(AlphaCode\s*\(TEXTUAL-CONVENTION, )"))) << text;

  const std::string base = Print(ARBOR_PRINT_SYNTAX | ARBOR_PRINT_BASE_SYNTAX, "base.pdf");
  EXPECT_TRUE(std::regex_search(base, std::regex(R"(arborScalar\s*\(Integer32\))"))) << base;

  const std::string plain = Print(0, "plain.pdf");
  EXPECT_TRUE(std::regex_search(plain, std::regex(R"(arborName *\n)"))) << plain;
  EXPECT_EQ(plain.find('('), std::string::npos);

  const std::string more = Print(ARBOR_PRINT_ACCESS | ARBOR_PRINT_STATUS, "access.pdf");
  EXPECT_TRUE(std::regex_search(more, std::regex(R"(arborName\s*\(current, read-only\))"))) << more;
}

TEST_F(Printing, PlaceholderPrintsWithoutDetails) {
  const std::string text = Print(0x3F, "empty.pdf");
  EXPECT_NE(text.find("No modules loaded"), std::string::npos) << text;
  EXPECT_EQ(text.find('('), std::string::npos);
  EXPECT_EQ(pages, 1);
}

TEST_F(Printing, PagesAreCutByRowsAndFollowTheVisibleTree) {
  ASSERT_TRUE(view.AddModule("RFC1213-MIB", 1, 1));
  // Only the roots and their first level are visible.
  std::string collapsed = Print(0, "collapsed.pdf", QPageSize(QPageSize::A6));
  EXPECT_EQ(pages, 1) << collapsed;
  EXPECT_EQ(collapsed.find("ifIndex"), std::string::npos);
  ExpandAll();
  const std::string text = Print(0, "expanded.pdf", QPageSize(QPageSize::A6));
  EXPECT_GT(pages, 3);
  // Every row prints once, in tree order.
  const size_t system = text.find("sysDescr"), interfaces = text.find("ifIndex"),
               last = text.find("snmpEnableAuthenTraps");
  ASSERT_NE(system, std::string::npos) << text;
  ASSERT_NE(interfaces, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  EXPECT_LT(system, interfaces);
  EXPECT_LT(interfaces, last);
  EXPECT_EQ(text.find("sysDescr", system + 1), std::string::npos);
  // Page breaks (form feeds) fall between rows: no row is split.
  EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\f')), pages);
}

}  // namespace
