// Print jobs: the page loop's order and its stops, a 3-page document through
// a printer, the preview widget and PDF (checked with poppler and qpdf), and
// the paper codes.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kxqt/PrintJob.h"
#include "offscreen_app.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using kx::qt::PrintInfo;
using kx::qt::PrintJob;

// The document draws this line and ExpectThreePageDocument looks for it, so both sides build it
// here and cannot drift apart.
std::string Header(int page, int pages) {
  return "Korinex print test, page " + std::to_string(page) + " of " + std::to_string(pages);
}

// A document of known length that draws a header and a body on each page and
// records what the job asked of it.
class TestDocument : public kx::qt::PrintJobClient {
 public:
  // A count of 0 stands for a document whose length is not known beforehand: OnPreparePrinting
  // then leaves maxPage alone.
  explicit TestDocument(int pages) : pages_(pages) {}

  bool OnPreparePrinting(PrintJob &job) override {
    log.push_back("prepare");
    job.Info().documentName = "Korinex print test";
    if (pages_ > 0) job.Info().maxPage = pages_;
    // A test's own hook takes the place of the dialog. Its result goes straight back to Run, where
    // false ends the job before a painter is opened.
    if (prepare) return prepare(job);
    return job.ShowPrintDialog();
  }
  void OnBeginPrinting(QPainter &, PrintInfo &info) override {
    log.push_back(std::string("begin") + (info.preview ? " preview" : ""));
    drawRect = info.drawRect;
  }
  void OnPrepareDevice(QPainter &, PrintInfo &info) override {
    log.push_back("device " + std::to_string(info.currentPage));
    // Without a hook, continuePrinting stays as the page loop set it just before this call.
    if (prepareDevice) prepareDevice(info);
  }
  void OnPrint(QPainter &painter, PrintInfo &info) override {
    log.push_back("print " + std::to_string(info.currentPage));
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    painter.setFont(font);
    // With an unknown length the current page number serves as the total as well, so page 1 is
    // headed "page 1 of 1".
    int pages = pages_ > 0 ? pages_ : info.currentPage;
    painter.drawText(info.drawRect, Qt::AlignTop | Qt::AlignHCenter,
                     QString::fromStdString(Header(info.currentPage, pages)));
    // One and a half line heights: a height of 20 puts the rule at 30 and the body text at 60,
    // clear of the header. The rule's position is counted from 0, which is where Run puts the top
    // of drawRect.
    int rule = painter.fontMetrics().height() * 3 / 2;
    painter.drawLine(QPointF(info.drawRect.left(), rule), QPointF(info.drawRect.right(), rule));
    painter.drawText(info.drawRect.adjusted(0, 2 * rule, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QStringLiteral("Body text of page %1.").arg(info.currentPage));
  }
  void OnEndPrinting(QPainter &, PrintInfo &info) override {
    log.push_back("end " + std::to_string(info.pagesPrinted));
  }

  std::vector<std::string> log;
  // Both hooks may stay empty; they are tested before each call.
  std::function<bool(PrintJob &)> prepare;
  std::function<void(PrintInfo &)> prepareDevice;
  QRectF drawRect;

 private:
  int pages_;
};

class PrintJobTest : public ::testing::Test {
 protected:
  // Qt needs its application object before a widget is made, so this runs ahead of every test
  // body.
  void SetUp() override { kx::qt::testing::OffscreenApp(); }

  std::string Pdf() const { return env_.Path("out.pdf").string(); }

  // pdfinfo's "Pages:" and "Page size:" lines and each page's text.
  struct PdfFacts {
    // Stays -1 when pdfinfo fails, which no expected page count can match.
    int pages = -1;
    std::string pageSize;
    std::vector<std::string> pageTexts;
  };
  // Reads the file back through the poppler tools. On a pdfinfo failure it returns the untouched
  // facts, so the caller's page count check fails instead of this helper.
  PdfFacts Inspect(const std::string &path) const {
    PdfFacts facts;
    std::string out;
    if (kxtest::RunCommand({"pdfinfo", path}, 20000, &out) != 0) return facts;
    // Cuts the output into lines. A last line without a line break runs to the end of the text,
    // and pos then equals out.size(), which ends the loop.
    for (size_t pos = 0; pos < out.size();) {
      size_t end = out.find('\n', pos);
      std::string line = out.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? out.size() : end + 1;
      // Takes what follows the label and its padding: "Pages:     3" gives "3". A line with
      // nothing but blanks after the label gives an empty string.
      auto value = [&](const std::string &name) {
        size_t start = line.find_first_not_of(' ', name.size());
        return line.substr(start == std::string::npos ? line.size() : start);
      };
      if (line.starts_with("Pages:")) facts.pages = std::stoi(value("Pages:"));
      if (line.starts_with("Page size:")) facts.pageSize = value("Page size:");
    }
    for (int page = 1; page <= facts.pages; ++page) {
      std::string text;
      std::string n = std::to_string(page);
      // First and last page are the same number, so each text belongs to exactly one page, and a
      // page printed in the wrong place shows up.
      kxtest::RunCommand({"pdftotext", "-f", n, "-l", n, path, "-"}, 20000, &text);
      facts.pageTexts.push_back(text);
    }
    return facts;
  }

  void ExpectThreePageDocument(const std::string &path, const std::string &pageSize) const {
    KXTEST_REQUIRE_TOOL("pdfinfo");
    KXTEST_REQUIRE_TOOL("pdftotext");
    KXTEST_REQUIRE_TOOL("qpdf");
    EXPECT_EQ(kxtest::RunCommand({"qpdf", "--check", path}, 20000), 0) << "qpdf finds the file damaged";
    PdfFacts facts = Inspect(path);
    EXPECT_EQ(facts.pages, 3);
    // A substring is enough, as pdfinfo puts the measures and the paper name on the same line.
    EXPECT_NE(facts.pageSize.find(pageSize), std::string::npos) << facts.pageSize;
    // This has to be an ASSERT: the loop below indexes pageTexts for pages 1 to 3.
    ASSERT_EQ(facts.pageTexts.size(), 3u);
    for (int page = 1; page <= 3; ++page) {
      SCOPED_TRACE(page);
      const std::string &text = facts.pageTexts[static_cast<size_t>(page - 1)];
      EXPECT_NE(text.find(Header(page, 3)), std::string::npos) << text;
      EXPECT_NE(text.find("Body text of page " + std::to_string(page) + "."), std::string::npos) << text;
    }
  }

  kxtest::TempEnvironment env_;
};

// The log of a full run over three pages. The device is prepared before each page is printed, and
// the number after "end" is the count of printed pages.
const std::vector<std::string> kThreePages = {"prepare", "begin",    "device 1", "print 1", "device 2",
                                              "print 2", "device 3", "print 3",  "end 3"};

TEST_F(PrintJobTest, ThreePagesToPdf) {
  TestDocument document(3);
  QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                     QPageLayout::Millimeter);
  // The document's preparation calls ShowPrintDialog, which returns true at once for a PDF target,
  // so no dialog blocks the test.
  ASSERT_TRUE(kx::qt::PrintToPdf(document, QString::fromStdString(Pdf()), layout));
  EXPECT_EQ(document.log, kThreePages);
  // The printable area: A4 less 10 mm each side, at the writer's resolution.
  EXPECT_NEAR(document.drawRect.width() / 1200.0 * 25.4, 190, 0.5);
  // A4 is 297 mm high, less 20 mm of margins gives 277 mm, or about 13087 units at 1200 per inch.
  // The tolerance takes up rounding to whole units.
  EXPECT_NEAR(document.drawRect.height() / 1200.0 * 25.4, 277, 0.5);
  ExpectThreePageDocument(Pdf(), "A4");
}

// A PDF that cannot be written whole (here a file-size limit, as a full
// disk) gives false and leaves the file it was to replace as it was.
TEST_F(PrintJobTest, AFailedPdfWriteKeepsTheOldFile) {
  const std::string old = "%PDF- an older document";
  {
    std::ofstream out(Pdf(), std::ios::binary);
    out << old;
  }
  // The old text has 23 characters and fits below the limit of 64; a three-page PDF does not. The
  // job runs in a child, so the limit does not hold for the checks that follow.
  const int printed = kxtest::InChildWithFileSizeLimit(64, [&] {
    TestDocument document(3);
    QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
    return kx::qt::PrintToPdf(document, QString::fromStdString(Pdf()), layout) ? 1 : 0;
  });
  EXPECT_EQ(printed, 0);
  std::ifstream in(Pdf(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
}

TEST_F(PrintJobTest, ThreePagesToAPrinterWithAPaperCode) {
  TestDocument document(3);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(Pdf()));
  ASSERT_TRUE(printer.setPageSize(kx::qt::PageSizeFromPaperCode(1)));  // Letter
  // Letter is 612 x 792 points upright, so landscape must come out as the "792 x 612 pts" checked
  // at the end.
  printer.setPageOrientation(kx::qt::OrientationFromCode(kx::qt::kOrientationLandscape));
  // A null parent makes the job direct, and ShowPrintDialog then returns true without opening a
  // dialog.
  ASSERT_TRUE(kx::qt::PrintToPrinter(document, printer, nullptr));
  EXPECT_EQ(document.log, kThreePages);
  EXPECT_EQ(printer.docName().toStdString(), "Korinex print test");
  ExpectThreePageDocument(Pdf(), "792 x 612 pts");
}

TEST_F(PrintJobTest, ThreePagesInThePreview) {
  TestDocument document(3);
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewWidget preview(&printer);
  kx::qt::ConnectPreview(preview, document);
  preview.resize(800, 600);
  // The preview is painted within this call, so the page count and the log can be checked right
  // after it. The log also shows that the job ran once.
  preview.updatePreview();
  EXPECT_EQ(preview.pageCount(), 3);
  std::vector<std::string> expected = kThreePages;
  // Entry 1 is "begin"; the document adds the suffix when info.preview is set, which the
  // constructor does for the preview target.
  expected[1] = "begin preview";
  EXPECT_EQ(document.log, expected);
}

TEST_F(PrintJobTest, ThePrintDialogAsksBeforePrinting) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "cancelled");
    TestDocument document(3);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(Pdf()));
    // A parent that is not null turns direct off, and that is what brings up the dialog.
    QWidget owner;
    bool shown = false;
    // The dialog's exec() blocks in its own event loop, so the answer has to be queued before
    // printing starts. The timer fires inside that loop, once the dialog is the active modal
    // widget.
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
      shown = dialog != nullptr;
      if (dialog == nullptr) return;
      if (accept) {
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    EXPECT_EQ(kx::qt::PrintToPrinter(document, printer, &owner), accept);
    EXPECT_TRUE(shown);
    // After a cancel Run returns before the painter begins, so neither "begin" nor "end" is
    // logged.
    EXPECT_EQ(document.log, accept ? kThreePages : std::vector<std::string>{"prepare"});
  }
}

TEST_F(PrintJobTest, PageLoopStopsWhereTheDocumentSays) {
  struct Case {
    const char *what;
    int pages;  // 0: not known beforehand
    std::function<bool(PrintJob &)> prepare;
    std::function<void(PrintInfo &)> prepareDevice;
    std::vector<std::string> log;
    // Describes what Run returns, not whether a page came out: a job that prints nothing still
    // succeeds.
    bool result = true;
  };
  // A "device" entry without its "print" marks where the loop stopped: OnPrepareDevice is called
  // first and may clear continuePrinting. With an unknown length the loop itself sets that flag
  // for the first page alone, so a document that wants more pages must set it again each time.
  const std::vector<Case> cases = {
      {"a length not known beforehand prints one page",
       0,
       nullptr,
       nullptr,
       {"prepare", "begin", "device 1", "print 1", "device 2", "end 1"}},
      {"the document keeps going while it has pages",
       0,
       nullptr,
       [](PrintInfo &info) { info.continuePrinting = info.currentPage <= 2; },
       {"prepare", "begin", "device 1", "print 1", "device 2", "print 2", "device 3", "end 2"}},
      {"the document stops a known length early",
       3,
       nullptr,
       [](PrintInfo &info) { info.continuePrinting = info.currentPage < 2; },
       {"prepare", "begin", "device 1", "print 1", "device 2", "end 1"}},
      {"a chosen range",
       3,
       [](PrintJob &job) {
         // Sets the range as an accepted dialog would. Pages 2 and 3 are printed, and "end 2"
         // counts pages rather than naming the last one.
         job.Info().fromPage = 2;
         job.Info().toPage = 3;
         return true;
       },
       nullptr,
       {"prepare", "begin", "device 2", "print 2", "device 3", "print 3", "end 2"}},
      {"page 2 of 1 prints nothing",
       1,
       [](PrintJob &job) {
         // toPage is left unset, so the last page is maxPage, 1. The loop from 2 to 1 has no turn,
         // yet begin and end are still called.
         job.Info().fromPage = 2;
         return true;
       },
       nullptr,
       {"prepare", "begin", "end 0"}},
      {"a cancelled preparation opens nothing",
       3,
       [](PrintJob &) { return false; },
       nullptr,
       {"prepare"},
       false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TestDocument document(c.pages);
    document.prepare = c.prepare;
    document.prepareDevice = c.prepareDevice;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Runs the job directly, since PrintToPdf turns a job without pages into false and would hide
    // what Run returned.
    PrintJob job(document, writer, PrintJob::Target::kPdf);
    EXPECT_EQ(job.Run(), c.result);
    EXPECT_EQ(document.log, c.log);
  }
}

TEST_F(PrintJobTest, PaperCodes) {
  struct Case {
    int code;
    QPageSize::PageSizeId id;
  };
  // Each code is taken both ways, so a size that maps back to another code fails too.
  const std::vector<Case> cases = {
      {1, QPageSize::Letter}, {5, QPageSize::Legal}, {7, QPageSize::ExecutiveStandard}, {8, QPageSize::A3},
      {9, QPageSize::A4},     {11, QPageSize::A5},   {13, QPageSize::JisB5},    {20, QPageSize::Comm10E},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.code);
    QPageSize size = kx::qt::PageSizeFromPaperCode(c.code);
    ASSERT_TRUE(size.isValid());
    EXPECT_EQ(size.id(), c.id);
    EXPECT_EQ(kx::qt::PaperCodeFromPageSize(size), c.code);
  }
  // Codes without a known size give an invalid page size, and an invalid size gives code 0.
  EXPECT_FALSE(kx::qt::PageSizeFromPaperCode(0).isValid());
  EXPECT_FALSE(kx::qt::PageSizeFromPaperCode(100000).isValid());
  EXPECT_EQ(kx::qt::PaperCodeFromPageSize(QPageSize()), 0);
  EXPECT_EQ(kx::qt::OrientationFromCode(2), QPageLayout::Landscape);
  EXPECT_EQ(kx::qt::OrientationFromCode(1), QPageLayout::Portrait);
  // Every code other than landscape falls back to portrait, unknown ones such as 7 included.
  EXPECT_EQ(kx::qt::OrientationFromCode(7), QPageLayout::Portrait);
  EXPECT_EQ(kx::qt::OrientationCode(QPageLayout::Landscape), 2);
}

}  // namespace
