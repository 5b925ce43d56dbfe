// Printing a source view to PDF through the framework's print loop, read
// back with pdftotext and pdfinfo: line numbers, wrapped rows and wrap
// marks, lines cut by page breaks, selections, page ranges, form feeds,
// the number column and the margins.
#include <QPageLayout>
#include <QPdfWriter>
#include <QRegularExpression>
#include <filesystem>
#include <sstream>

#include "framework_fixture.h"

using namespace kx::editor;

namespace editortest {
namespace {

// The page loop's calls, handed to the view (as the framework's own client does).
class Client : public kx::qt::PrintJobClient {
 public:
  // The view is held by reference, so it must outlive the client. The tests build both in one
  // scope around a single print job.
  explicit Client(CSourceViewMfc &view) : view_(view) {}
  bool OnPreparePrinting(kx::qt::PrintJob &job) override { return view_.OnPreparePrinting(job); }
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override {
    view_.OnBeginPrinting(painter, info);
    // Copied only after the view's own handler has returned, so it holds the last page as the view
    // left it in info. It stays 0 if the job never begins printing.
    pages = info.maxPage;
  }
  void OnPrepareDevice(QPainter &painter, kx::qt::PrintInfo &info) override {
    view_.OnPrepareDC(painter, &info);
  }
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override { view_.OnPrint(painter, info); }
  void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) override {
    view_.OnEndPrinting(painter, info);
  }
  int pages = 0;

 private:
  CSourceViewMfc &view_;
};

QPageLayout Layout(double marginInches = 0.25) {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                     QMarginsF(marginInches * 72, marginInches * 72, marginInches * 72, marginInches * 72),
                     QPageLayout::Point);
}

// Hands on just the text of the run. A tool that fails is noticed by the callers through missing
// pages or a page count of -1, not here.
std::string Tool(const std::vector<std::string> &args) {
  return kxtest::RunProgram(args).text;
}

// The pages of a PDF as text, one string per page.
std::vector<std::string> Pages(const std::string &pdf) {
  // The -layout switch keeps what stands side by side on the page in one text row, so a line
  // number and its source text can be compared as one string. The final "-" sends the text to
  // standard output.
  std::string text = Tool({"/usr/bin/pdftotext", "-layout", pdf, "-"});
  std::vector<std::string> pages;
  std::string page;
  for (char c : text) {
    // pdftotext closes each page with a form feed, so "A\fB\f" gives the two pages "A" and "B".
    if (c == '\f') {
      pages.push_back(page);
      page.clear();
    } else {
      page += c;
    }
  }
  // Takes up text that no form feed closed, and adds no empty page when the output ended with one.
  if (!page.empty()) pages.push_back(page);
  return pages;
}

std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Makes rows comparable whatever spacing pdftotext chose: runs of blanks and tabs become one
// blank, and those at both ends go. "  1:\t first  " becomes "1: first". Starting with blank set
// to true is what drops the leading run.
std::string Collapse(const std::string &text) {
  std::string out;
  bool blank = true;
  for (char c : text) {
    bool space = c == ' ' || c == '\t';
    if (space && blank) continue;
    out += space ? ' ' : c;
    blank = space;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

int PdfPages(const std::string &pdf) {
  std::string info = Tool({"/usr/bin/pdfinfo", pdf});
  QRegularExpressionMatch m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(info));
  // -1 can't equal a real page count, so a missing or unreadable PDF fails the comparison in the
  // caller.
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class PrintFixture : public FrameworkFixture {
 protected:
  void SetUp() override {
    FrameworkFixture::SetUp();
    // The tests find source lines by their "12:" prefix, so numbers are on from the start. The
    // option lives in the shared editor state, not in a view, and is set before a test opens its
    // text.
    CSourceEditorState::Current().SetOption(PrintLineNumbers, true);
  }
  // Prints the view to a PDF of the test folder through the view's print loop.
  std::string Print(CSourceViewMfc *view, const char *name, double margin = 0.25) {
    std::string path = env.Path(name).string();
    // A failed print is recorded but doesn't stop the test, and the path is returned all the same.
    // The caller then finds no pages in it.
    EXPECT_TRUE(view->PrintToPdf(QString::fromStdString(path), Layout(margin)));
    return path;
  }
  // Prints pages from..to with its own job; answers the page count the layout found.
  int PrintRange(CSourceViewMfc *view, const std::string &path, int from, int to) {
    Client client(*view);
    QPdfWriter writer(QString::fromStdString(path));
    EXPECT_TRUE(writer.setPageLayout(Layout()));
    kx::qt::PrintJob job(client, writer, kx::qt::PrintJob::Target::kPdf);
    // The range goes into the job before Run. The value returned at the end is the count from the
    // layout, which is not the number of pages written when the range is shorter.
    job.Info().fromPage = from;
    job.Info().toPage = to;
    EXPECT_TRUE(job.Run());
    return client.pages;
  }
  // The printed rows of all pages, header and footer left out.
  static std::vector<std::string> Body(const std::string &page) {
    std::vector<std::string> lines = Lines(page);
    std::vector<std::string> body;
    for (const std::string &line : lines)
      if (!Collapse(line).empty()) body.push_back(line);
    // Works on one page and relies on blank rows being gone already: the first filled row is then
    // the header and the last one the footer. A page with only those two gives an empty body, and
    // a single filled row is taken for the footer.
    if (body.size() >= 2) body.erase(body.begin());  // the header
    if (!body.empty()) body.pop_back();              // the footer
    return body;
  }
};

TEST_F(PrintFixture, AModulePrintsEveryLineInOrderWithPathHeadersAndPageNumbers) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  const std::string pdf = Print(view, "module.pdf");
  std::vector<std::string> pages = Pages(pdf);
  ASSERT_GE(pages.size(), 5u);
  const std::string path = doc->GetPathName().toStdString();
  // Number of the source line expected next, counted from 1, while GetLine counts from 0. It moves
  // on only when a row starts with exactly this number, so a line that is missing or out of order
  // stops it for good and the line count check after the loop fails.
  int next = 1;
  for (size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::string> lines = Lines(pages[p]);
    std::vector<std::string> filled;
    for (const std::string &line : lines)
      if (!Collapse(line).empty()) filled.push_back(Collapse(line));
    ASSERT_GE(filled.size(), 2u);
    EXPECT_EQ(filled.front(), path) << "page " << p + 1;
    EXPECT_EQ(filled.back(), std::to_string(p + 1));
    // Leaves out the first and last filled rows, which are the header and footer checked above.
    for (size_t i = 1; i + 1 < filled.size(); ++i) {
      std::string prefix = std::to_string(next) + ":";
      if (filled[i].rfind(prefix, 0) != 0) continue;  // a continued row
      std::string expected = Collapse(doc->GetLine(next - 1));
      std::string printed = Collapse(filled[i].substr(prefix.size()));
      // A longer line may go on in the next row, so its numbered row need not hold all of its
      // text. Only its number is checked then.
      if (expected.size() < 60) EXPECT_EQ(printed, expected) << "line " << next;
      ++next;
    }
  }
  EXPECT_EQ(next - 1, doc->GetLineCount());
  std::string again = env.Path("count.pdf").string();
  // Three counts have to agree: the pages pdfinfo reports, the pages pdftotext separates, and the
  // last page a second job's layout arrives at.
  int layoutPages = PrintRange(view, again, 0, 0);
  EXPECT_EQ(PdfPages(pdf), layoutPages);
  EXPECT_EQ(static_cast<int>(pages.size()), layoutPages);
}

TEST_F(PrintFixture, ALongLineContinuesUnnumberedAndTheWrapMarkTakesOneColumn) {
  const std::string longLine(400, 'x');
  SourceTestFrame *frame = OpenText("long.mib", "first\r\n" + longLine + "\r\nlast");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  auto rows = [&](const char *name) {
    // Only the first page is read, so the whole text must fit on it. Finding "3: last" at the end
    // of the body shows that it did.
    std::vector<std::string> body = Body(Pages(Print(view, name)).at(0));
    return body;
  };
  std::vector<std::string> plain = rows("plain.pdf");
  ASSERT_GE(plain.size(), 4u);
  EXPECT_EQ(Collapse(plain[0]), "1: first");
  EXPECT_EQ(Collapse(plain[1]).rfind("2: x", 0), 0u);
  EXPECT_EQ(Collapse(plain[2]).find(':'), std::string::npos) << "a continued row has no number";
  EXPECT_EQ(Collapse(plain.back()), "3: last");
  // The letter x occurs in neither "first" nor "last" nor the numbers, so the count belongs to the
  // long line alone.
  auto xs = [](const std::string &row) { return std::count(row.begin(), row.end(), 'x'); };
  const long full = xs(plain[1]);
  EXPECT_GT(full, 20);
  CSourceEditorState::Current().SetOption(PrintWrapMark, true);
  std::vector<std::string> marked = rows("marked.pdf");
  ASSERT_GE(marked.size(), 4u);
  // Same layout as before with the mark switched on: a row that held n characters of the line now
  // holds n - 1.
  EXPECT_EQ(xs(marked[1]), full - 1);
  long total = 0;
  for (const std::string &row : marked) total += xs(row);
  // The shorter rows must still add up to the whole line, with no character lost or printed twice
  // at a wrap.
  EXPECT_EQ(total, 400);
}

TEST_F(PrintFixture, ALineCutByAPageBreakGoesOnAfterThePrintedCharactersWithItsNumber) {
  // Find the rows of a page with short lines, then put a long line at its last row.
  std::string shortLines;
  // 201 lines are meant to overflow the first page, so that its body shows how many rows a page
  // takes.
  for (int i = 0; i < 200; ++i) shortLines += "s\r\n";
  SourceTestFrame *probe = OpenText("probe.mib", shortLines + "s");
  ASSERT_NE(probe, nullptr);
  const size_t rowsPerPage = Body(Pages(Print(probe->View(0), "probe.pdf")).at(0)).size();
  ASSERT_GT(rowsPerPage, 10u);
  std::string text;
  // One line fewer than a page holds. With 60 rows to a page, 59 short lines come first, the long
  // line is number 60 and starts in the last row, and "end" is number 61.
  for (size_t i = 0; i + 1 < rowsPerPage; ++i) text += "a\r\n";
  std::string longLine;
  for (int i = 0; i < 40; ++i) longLine += "word" + std::to_string(i % 10) + " ";
  text += longLine + "\r\nend";
  SourceTestFrame *frame = OpenText("cut.mib", text);
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> pages = Pages(Print(frame->View(0), "cut.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  std::vector<std::string> first = Body(pages[0]);
  std::vector<std::string> second = Body(pages[1]);
  const std::string number = std::to_string(rowsPerPage) + ":";
  ASSERT_EQ(Collapse(first.back()).rfind(number, 0), 0u);
  ASSERT_EQ(Collapse(second.front()).rfind(number, 0), 0u) << "the number is printed again";
  // Joins the line again from both pages: the rest of the last row here, then the rows of the
  // second page up to the one numbered for "end". The repeated number is cut from the first of
  // those rows.
  std::string printed = Collapse(first.back()).substr(number.size());
  for (size_t i = 0; i < second.size(); ++i) {
    std::string row = Collapse(second[i]);
    if (i == 0) row = row.substr(number.size());
    if (row.rfind(std::to_string(rowsPerPage + 1) + ":", 0) == 0) break;
    printed += row;
  }
  // Blanks are left out on both sides, because Collapse drops them at the ends of rows and a wrap
  // at a blank would otherwise look like a difference. What remains is 40 words of five
  // characters, 200 in all.
  std::string compact;
  for (char c : longLine)
    if (c != ' ') compact += c;
  printed.erase(std::remove(printed.begin(), printed.end(), ' '), printed.end());
  EXPECT_EQ(printed, compact);
}

TEST_F(PrintFixture, TheSelectionOfLinesTenToTwelvePrintsExactlyThoseLines) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  MibTestDoc *doc = Doc(view);
  view->Editor().SetAnchor(2, 9);
  view->Editor().ExtendSelection(doc->GetLineLength(11), 11);
  view->SetPrintSelection(true);
  std::vector<std::string> pages = Pages(Print(view, "selection.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> body = Body(pages[0]);
  std::vector<std::string> numbered;
  for (const std::string &row : body)
    if (Collapse(row).find(':') != std::string::npos) numbered.push_back(Collapse(row));
  ASSERT_EQ(numbered.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(numbered[i].rfind(std::to_string(10 + i) + ":", 0), 0u) << numbered[i];
}

TEST_F(PrintFixture, PagesThreeToFourAloneCarryTheTextOfTheFullPrintout) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  std::vector<std::string> full = Pages(Print(view, "full.pdf"));
  ASSERT_GE(full.size(), 4u);
  const std::string part = env.Path("part.pdf").string();
  (void)PrintRange(view, part, 3, 4);
  std::vector<std::string> pages = Pages(part);
  ASSERT_EQ(pages.size(), 2u);
  // The array counts from 0, so full[2] is page three. Whole pages are compared, footer included,
  // so the part must keep the page numbers 3 and 4 and not start again at 1.
  EXPECT_EQ(pages[0], full[2]);
  EXPECT_EQ(pages[1], full[3]);
  EXPECT_EQ(PdfPages(part), 2);
}

// Prints pages from..to through the PDF export; answers whether it wrote the file.
bool PrintRangeToPdf(CSourceViewMfc *view, const std::string &path, int from, int to) {
  class RangeClient : public Client {
   public:
    RangeClient(CSourceViewMfc &view, int from, int to) : Client(view), from_(from), to_(to) {}
    // PrintToPdf makes the job itself, so this call is where the range can be put in. It is set
    // before the view is asked, so the view prepares with the range in place.
    bool OnPreparePrinting(kx::qt::PrintJob &job) override {
      job.Info().fromPage = from_;
      job.Info().toPage = to_;
      return Client::OnPreparePrinting(job);
    }

   private:
    int from_, to_;
  } client(*view, from, to);
  return kx::qt::PrintToPdf(client, QString::fromStdString(path), Layout());
}

// A page range the document does not reach prints none of its text: not page
// one again under another number, nor a blank PDF reported as written.
TEST_F(PrintFixture, APageRangePastTheLastPagePrintsNothing) {
  SourceTestFrame *frame = OpenModule("SNMPv2-MIB.mib");
  ASSERT_NE(frame, nullptr);
  CSourceViewMfc *view = frame->View(0);
  std::vector<std::string> full = Pages(Print(view, "full.pdf"));
  ASSERT_GE(full.size(), 2u);
  const int last = static_cast<int>(full.size());
  struct Case {
    int from, to;
    size_t pages;  // pages written, 0 for no file
  };
  // With 12 pages the cases are 11 to 17, which prints pages 11 and 12, then 13 to 15, which
  // prints none. The fixed range 50 to 52 expects the module to need fewer than 50 pages.
  for (const Case &c : {Case{last - 1, last + 5, 2}, Case{last + 1, last + 3, 0}, Case{50, 52, 0}}) {
    const std::string part = env.Path("part-" + std::to_string(c.from) + ".pdf").string();
    Client client(*view);
    QPdfWriter writer(QString::fromStdString(part));
    ASSERT_TRUE(writer.setPageLayout(Layout()));
    kx::qt::PrintJob job(client, writer, kx::qt::PrintJob::Target::kPdf);
    job.Info().fromPage = c.from;
    job.Info().toPage = c.to;
    (void)job.Run();
    // Each range is printed in two ways. With the test's own writer the job's count of printed
    // pages decides. Through the export, the answer and the existence of the file must both say
    // whether anything was written.
    EXPECT_EQ(job.Info().pagesPrinted, static_cast<int>(c.pages)) << c.from << "-" << c.to;
    const std::string written = env.Path("written-" + std::to_string(c.from) + ".pdf").string();
    EXPECT_EQ(PrintRangeToPdf(view, written, c.from, c.to), c.pages > 0) << c.from;
    EXPECT_EQ(std::filesystem::exists(written), c.pages > 0) << c.from;
    if (c.pages == 0) continue;
    std::vector<std::string> pages = Pages(part);
    ASSERT_EQ(pages.size(), c.pages) << c.from;
    // Page c.from of the full printout is at index c.from - 1, so a range from page 11 is compared
    // with full[10] and full[11].
    for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i], full[c.from - 1 + i]) << c.from;
  }
}

TEST_F(PrintFixture, AFormFeedStartsAPage) {
  CSourceEditorState::Current().SetOption(FormFeedPageBreak, true);
  // The form feed is the first character of the third line, so the break falls between lines and
  // numbering goes on with 3 on the new page.
  SourceTestFrame *frame = OpenText("feed.mib", "alpha\r\nbeta\r\n\fgamma\r\ndelta");
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> pages = Pages(Print(frame->View(0), "feed.pdf"));
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_NE(pages[0].find("beta"), std::string::npos);
  EXPECT_EQ(pages[0].find("gamma"), std::string::npos);
  std::vector<std::string> second = Body(pages[1]);
  ASSERT_GE(second.size(), 2u);
  EXPECT_EQ(Collapse(second[0]), "3: gamma");
  EXPECT_EQ(Collapse(second[1]), "4: delta");
}

// An older module's 8-bit text (Latin-1) prints as its letters, as UTF-8
// does (each such byte printed as U+FFFD).
TEST_F(PrintFixture, EightBitTextPrintsAsItsLetters) {
  // One file holds both encodings: the first line has single bytes that aren't valid UTF-8, the
  // second has valid UTF-8. The literal is split before the "e" because a hex escape takes in all
  // hex digits that follow, and "\x9Fe" would be read as one character.
  SourceTestFrame *frame = OpenText("latin.mib",
                                    "R\xE9seau caf\xE9\r\nGr\xC3\xBC\xC3\x9F"
                                    "e");
  ASSERT_NE(frame, nullptr);
  std::vector<std::string> pages = Pages(Print(frame->View(0), "latin.pdf"));
  ASSERT_EQ(pages.size(), 1u);
  std::vector<std::string> body = Body(pages[0]);
  ASSERT_GE(body.size(), 2u);
  EXPECT_EQ(Collapse(body[0]), "1: R\xC3\xA9seau caf\xC3\xA9");
  EXPECT_EQ(Collapse(body[1]),
            "2: Gr\xC3\xBC\xC3\x9F"
            "e");
}

TEST_F(PrintFixture, NineLinesGiveAThreeCharacterNumberColumnTenLinesFour) {
  // Both sides of each step in digits: 9 gives three characters, 10 and 99 four, 100 five.
  for (int lines : {9, 10, 99, 100}) {
    std::string text = "l";
    for (int i = 1; i < lines; ++i) text += "\r\nl";
    SourceTestFrame *frame = OpenText("n" + std::to_string(lines) + ".mib", text);
    ASSERT_NE(frame, nullptr);
    CSourceViewMfc *view = frame->View(0);
    CreatePrintFonts(10, 1200);
    // The print fonts are created first and measured here, before the character width is read.
    view->Editor().ComputeFontMetrics(true);
    const int width = view->Editor().PrintCharWidth();
    // A width of 0 would make both sides of the comparison 0, and the check would prove nothing.
    ASSERT_GT(width, 0);
    const int digits = lines < 10 ? 1 : lines < 100 ? 2 : 3;
    EXPECT_EQ(view->GetLineNumberWidth(), width * (digits + 2)) << lines;
  }
  CSourceEditorState::Current().SetOption(PrintLineNumbers, false);
  // With numbers off the column vanishes altogether, the two extra characters included.
  EXPECT_EQ(app->Open(QString())->View(0)->GetLineNumberWidth(), 0);
}

TEST_F(PrintFixture, MarginsInsideTheUnprintableBorderRefuse) {
  SourceTestFrame *frame = OpenText("m.mib", "one\r\ntwo");
  ASSERT_NE(frame, nullptr);
  struct Case {
    double left, top, right, bottom;
    bool prints;
  };
  // Each refused case has a single side at 1.0 and the others at 0.25, so every side is shown to
  // be checked by itself.
  const Case cases[] = {
      {0.5, 0.5, 0.5, 0.5, true},     {0.75, 0.75, 0.75, 0.75, true}, {1.0, 0.25, 0.25, 0.25, false},
      {0.25, 1.0, 0.25, 0.25, false}, {0.25, 0.25, 1.0, 0.25, false}, {0.25, 0.25, 0.25, 1.0, false},
  };
  for (const Case &c : cases) {
    // Messages are cleared for each case, so that exactly one is expected from a refusal and none
    // from a printout.
    ui.messages.clear();
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(c.left * 72, c.top * 72, c.right * 72, c.bottom * 72), QPageLayout::Point);
    const QString path = QString::fromStdString(env.Path("margins.pdf").string());
    EXPECT_EQ(frame->View(0)->PrintToPdf(path, layout), c.prints) << c.left << c.top << c.right << c.bottom;
    if (c.prints) {
      EXPECT_TRUE(ui.messages.empty());
    } else {
      ASSERT_EQ(ui.messages.size(), 1u);
      EXPECT_EQ(ui.messages[0], "Invalid printing margins.");
    }
  }
}

}  // namespace
}  // namespace editortest
