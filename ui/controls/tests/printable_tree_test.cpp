// The printable tree view: the visible rows in screen order cut into pages
// between rows, pages that start inside a sub-tree, the page after the last,
// images with overlays, failed image conversions, a tree that changed after
// the pages were cut, PDF output; and the module version helpers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <cctype>

#include "kxdocview/PrintPreview.h"
#include "kxqt/DpiModel.h"
#include "kxui/ModuleVersion.h"
#include "kxui/PrintableTreeView.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

using namespace kx::ui;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;
using kx::qt::TreeItemData;

// Records the rows it prints, page by page, and can fail image conversions.
class RecordingPrinter : public CTreePrinter {
 public:
  using CTreePrinter::CTreePrinter;
  void DrawDetails(QPainter &, TreeItem item, const QRect &) override {
    if (rows.empty()) rows.emplace_back();
    rows.back().push_back(Model()->Item(item)->text);
  }
  bool ImageToDIB(int image, int overlay, QImage *out) override {
    if (failConversions) return false;
    return CTreePrinter::ImageToDIB(image, overlay, out);
  }
  std::vector<std::vector<QString>> rows;
  bool failConversions = false;
};

// A 16 x 16 picture of one colour, with a 4 x 4 corner of another.
QImage Square(QColor color, QColor corner = QColor()) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(corner.isValid() ? Qt::transparent : color);
  if (corner.isValid()) {
    QPainter p(&image);
    p.fillRect(0, 0, 4, 4, corner);
  }
  return image;
}

// Alpha (expanded): a1, a2 (collapsed: a2x), a3 (expanded: a3x);
// Beta (collapsed: b1); Gamma.
struct Fixture {
  Fixture() {
    view.resize(300, 300);
    view.GetImageList().Add(Square(Qt::green));
    view.GetImageList().Add(Square(Qt::red, Qt::red));  // overlay picture 1
    view.GetImageList().SetOverlayImage(1, 1);
    auto printer = std::make_unique<RecordingPrinter>(view.GetTreeCtrl());
    printer->SetImageList(&view.GetImageList());
    printer->SetMessageSink([this](const QString &text) { messages.push_back(text); });
    recorder = printer.get();
    view.SetPrinter(std::move(printer));
    alpha = Add(kTreeRoot, "Alpha");
    Add(alpha, "a1");
    TreeItem a2 = Add(alpha, "a2");
    Add(a2, "a2x");
    TreeItem a3 = Add(alpha, "a3");
    Add(a3, "a3x");
    beta = Add(kTreeRoot, "Beta");
    Add(beta, "b1");
    gamma = Add(kTreeRoot, "Gamma");
    view.GetTreeCtrl().Expand(alpha);
    view.GetTreeCtrl().Expand(a3);
  }
  TreeItem Add(TreeItem parent, const char *text) {
    TreeItemData data;
    data.text = text;
    data.image = 0;
    return view.GetModel().AppendItem(parent, data);
  }
  int RowHeight() const { return recorder->RowHeight(); }
  int ScreenDpi() { return kx::qt::LogicalScreenDpi(&view, Qt::Vertical); }

  // Runs a job on an image whose printable area is `rows` rows high, at the
  // screen's resolution (one tree pixel is one image pixel), printing pages
  // from `first` until the view ends the job. The last page is left in
  // `page`; the job's highest page in `maxPage`.
  void Run(int rows, int first = 1, const std::function<void(int)> &beforePage = {}) {
    recorder->rows.clear();
    page = QImage(300, rows * RowHeight(), QImage::Format_RGB32);
    QPainter painter(&page);
    kx::qt::PrintInfo info;
    info.resolution = ScreenDpi();
    info.drawRect = QRectF(0, 0, page.width(), page.height());
    view.OnBeginPrinting(painter, info);
    for (int n = first; n < 50; ++n) {
      info.currentPage = n;
      info.continuePrinting = true;
      view.OnPrepareDC(painter, &info);
      if (!info.continuePrinting) break;
      if (beforePage) beforePage(n);
      page.fill(Qt::white);
      recorder->rows.emplace_back();
      painter.save();
      view.OnPrint(painter, info);
      painter.restore();
    }
    maxPage = info.maxPage;
    view.OnEndPrinting(painter, info);
  }
  // The colour at the middle of the image of the row `row` of the page.
  QColor ImagePixel(TreeItem item, int row) const {
    QRect text = recorder->TextRect(item, row * RowHeight());
    return page.pixelColor(text.left() - 16 + 8, text.top() + RowHeight() / 2);
  }
  QColor CornerPixel(TreeItem item, int row) const {
    QRect text = recorder->TextRect(item, row * RowHeight());
    int y = text.top() + (RowHeight() - 16) / 2;
    return page.pixelColor(text.left() - 16 + 1, y + 1);
  }

  CPrintableTreeView view;
  RecordingPrinter *recorder;
  std::vector<QString> messages;
  TreeItem alpha, beta, gamma;
  QImage page;
  int maxPage = 0;
};

using PrintedPages = std::vector<std::vector<QString>>;

TEST(PrintableTree, PagesHoldWholeRowsAndGoOnAfterTheSubtree) {
  struct Case {
    int rows;
    PrintedPages expected;
  } cases[] = {
      {20, {{"Alpha", "a1", "a2", "a3", "a3x", "Beta", "Gamma"}}},
      {7, {{"Alpha", "a1", "a2", "a3", "a3x", "Beta", "Gamma"}}},
      {3, {{"Alpha", "a1", "a2"}, {"a3", "a3x", "Beta"}, {"Gamma"}}},
      // The second page starts two levels down and climbs to Beta.
      {4, {{"Alpha", "a1", "a2", "a3"}, {"a3x", "Beta", "Gamma"}}},
      {1, {{"Alpha"}, {"a1"}, {"a2"}, {"a3"}, {"a3x"}, {"Beta"}, {"Gamma"}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rows);
    Fixture f;
    f.Run(c.rows);
    EXPECT_EQ(f.recorder->rows, c.expected);
    EXPECT_EQ(f.maxPage, static_cast<int>(c.expected.size())) << "the highest page is the page count";
    ASSERT_EQ(f.recorder->Pages().size(), c.expected.size());
    EXPECT_EQ(f.recorder->Pages()[0].itemCount, static_cast<int>(c.expected[0].size()));
  }
}

TEST(PrintableTree, CollapsedTopLevelItemsPrintOneRowEach) {
  Fixture f;
  f.view.GetTreeCtrl().Expand(f.alpha, false);
  f.Run(20);
  EXPECT_EQ(f.recorder->rows, (PrintedPages{{"Alpha", "Beta", "Gamma"}}));
}

// A job that starts at a page of the print dialog's range (three rows a
// page: three pages) prints from there to the last page; one that starts
// past the last page prints no page, not a run of blank ones.
TEST(PrintableTree, AJobFromAPageOfTheRangePrintsOnlyTheTreesPagesFromThere) {
  struct Case {
    int first;
    PrintedPages expected;
  } cases[] = {
      {2, {{"a3", "a3x", "Beta"}, {"Gamma"}}},
      {3, {{"Gamma"}}},
      {4, {}},
      {9, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    Fixture f;
    f.Run(3, c.first);
    EXPECT_EQ(f.recorder->rows, c.expected);
    EXPECT_EQ(f.maxPage, 3);
  }
}

TEST(PrintableTree, APageAfterTheLastDrawsNothing) {
  Fixture f;
  kx::qt::PrintInfo info;
  info.preview = true;
  info.resolution = f.ScreenDpi();
  QImage image(300, 20 * f.RowHeight(), QImage::Format_RGB32);
  image.fill(Qt::white);
  info.drawRect = QRectF(image.rect());
  QPainter painter(&image);
  f.view.OnBeginPrinting(painter, info);
  info.currentPage = 2;
  f.recorder->rows.emplace_back();
  f.view.OnPrint(painter, info);
  f.view.OnEndPrinting(painter, info);
  painter.end();
  EXPECT_EQ(f.recorder->Pages().size(), 1u);
  EXPECT_TRUE(f.recorder->rows.back().empty());
  QImage white(image.size(), QImage::Format_RGB32);
  white.fill(Qt::white);
  EXPECT_EQ(image, white);
}

TEST(PrintableTree, ImagesPrintWithTheirOverlayAndUnknownImagesAreLeftOut) {
  Fixture f;
  f.view.GetModel().SetOverlay(f.beta, 1);
  f.view.GetModel().SetImages(f.gamma, 7, 7);
  f.Run(20);
  EXPECT_EQ(f.ImagePixel(f.alpha, 0), QColor(Qt::green));
  EXPECT_EQ(f.CornerPixel(f.alpha, 0), QColor(Qt::green));
  EXPECT_EQ(f.ImagePixel(f.beta, 5), QColor(Qt::green));
  EXPECT_EQ(f.CornerPixel(f.beta, 5), QColor(Qt::red)) << "the overlay is printed over the image";
  EXPECT_EQ(f.ImagePixel(f.gamma, 6), QColor(Qt::white)) << "image 7 is not in the list";
  EXPECT_EQ(f.recorder->rows.back().back(), "Gamma");
  EXPECT_TRUE(f.messages.empty());
}

TEST(PrintableTree, AFailedConversionPrintsTextOnlyForThatJobAlone) {
  Fixture f;
  f.recorder->failConversions = true;
  f.Run(20);
  EXPECT_EQ(f.messages, (std::vector<QString>{"Converting to DIB failed with Error: 0"}));
  EXPECT_EQ(f.recorder->LastError(), 1003);
  EXPECT_EQ(f.recorder->rows.back().size(), 7u) << "the rows are still printed";
  EXPECT_EQ(f.ImagePixel(f.alpha, 0), QColor(Qt::white));
  // The next job begins without the old error and prints the images again.
  f.recorder->failConversions = false;
  f.messages.clear();
  f.Run(20);
  EXPECT_EQ(f.recorder->LastError(), 0);
  EXPECT_TRUE(f.messages.empty());
  EXPECT_EQ(f.ImagePixel(f.alpha, 0), QColor(Qt::green));
}

TEST(PrintableTree, ButtonsShowTheStateOfEachBranch) {
  Fixture f;
  f.Run(20);
  // Alpha's button (expanded) and Beta's (collapsed): the middle pixel of
  // the button is black in both; the plus adds black above the middle.
  auto button = [&](TreeItem item, int row, int dx, int dy) {
    QRect text = f.recorder->TextRect(item, row * f.RowHeight());
    return f.page.pixelColor(text.left() - 34 + 4 + dx, text.top() + f.RowHeight() / 2 - 4 + 4 + dy);
  };
  EXPECT_EQ(button(f.alpha, 0, 0, 0), QColor(Qt::black));
  EXPECT_EQ(button(f.alpha, 0, 0, -2), QColor(Qt::white)) << "minus";
  EXPECT_EQ(button(f.alpha, 0, 0, 2), QColor(Qt::white)) << "the line to a1 stops under the box";
  EXPECT_EQ(button(f.beta, 5, 0, -2), QColor(Qt::black)) << "plus";
  EXPECT_EQ(button(f.beta, 5, -4, -4), QColor(128, 128, 128)) << "frame";
}

TEST(PrintableTree, TheRowWalkStopsWhereAChangedTreeEnds) {
  Fixture f;
  // Cut three-row pages, then remove the end of the tree before page 2.
  f.Run(3, 1, [&](int page) {
    if (page == 2) {
      f.view.GetModel().DeleteItem(f.beta);
      f.view.GetModel().DeleteItem(f.gamma);
    }
  });
  ASSERT_GE(f.recorder->rows.size(), 2u);
  EXPECT_EQ(f.recorder->rows[1], (std::vector<QString>{"a3", "a3x"}));
  if (f.recorder->rows.size() > 2) {
    EXPECT_TRUE(f.recorder->rows[2].empty()) << "its first item is gone";
  }
}

TEST(PrintableTree, PdfListsTheVisibleLabelsInScreenOrderAndCutsBetweenRows) {
  KXTEST_REQUIRE_TOOL("pdftotext");
  kxtest::TempEnvironment env;
  CPrintableTreeView view;
  view.resize(300, 300);
  std::vector<QString> expected;
  for (int i = 0; i < 40; ++i) {
    TreeItemData data;
    // Letters that a font may join into a ligature ("fi"), which must copy
    // out of the PDF as the letters.
    data.text = QString("ifSpecific%1").arg(i, 2, 10, QChar('0'));
    TreeItem item = view.GetModel().AppendItem(kTreeRoot, data);
    expected.push_back(data.text);
    data.text = QString("hidden%1").arg(i);
    TreeItem child = view.GetModel().AppendItem(item, data);
    if (i % 10 == 3) {
      view.GetTreeCtrl().Expand(item);
      data.text = QString("shown%1").arg(i);
      view.GetModel().AppendItem(item, data);
      expected.push_back(QString("hidden%1").arg(i));
      expected.push_back(data.text);
    }
    (void)child;
  }
  const std::string pdf = env.Path("tree.pdf").string();
  // A6 at the screen's size holds fewer than the 48 rows.
  ASSERT_TRUE(view.PrintToPdf(
      QString::fromStdString(pdf),
      QPageLayout(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10))));
  std::string text;
  ASSERT_EQ(kxtest::RunCommand({"pdftotext", "-layout", pdf, "-"}, 30000, &text), 0);
  // Page by page, the words are exactly the visible labels in screen
  // order: no row is cut, lost or printed twice, and collapsed children
  // are not printed.
  std::vector<std::vector<std::string>> pages(1);
  std::string word;
  for (char ch : text + " ") {
    if (ch == '\f') pages.emplace_back();
    if (std::isspace(static_cast<unsigned char>(ch))) {
      if (!word.empty()) pages.back().push_back(word);
      word.clear();
    } else {
      word += ch;
    }
  }
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  ASSERT_GE(pages.size(), 2u) << text;
  std::vector<std::string> all;
  for (const auto &page : pages) {
    EXPECT_FALSE(page.empty());
    all.insert(all.end(), page.begin(), page.end());
  }
  std::vector<std::string> want;
  for (const QString &label : expected) want.push_back(label.toStdString());
  EXPECT_EQ(all, want) << text;
}

TEST(PrintableTree, PreviewShowsThePages) {
  Fixture f;
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  struct Client : kx::qt::PrintJobClient {
    explicit Client(CPrintableTreeView &v) : view(v) {}
    void OnBeginPrinting(QPainter &p, kx::qt::PrintInfo &i) override { view.OnBeginPrinting(p, i); }
    void OnPrepareDevice(QPainter &p, kx::qt::PrintInfo &i) override { view.OnPrepareDC(p, &i); }
    void OnPrint(QPainter &p, kx::qt::PrintInfo &i) override { view.OnPrint(p, i); }
    void OnEndPrinting(QPainter &p, kx::qt::PrintInfo &i) override { view.OnEndPrinting(p, i); }
    CPrintableTreeView &view;
  } client(f.view);
  kx::docview::PrintPreviewWindow preview(client, printer, "Tree");
  preview.show();
  QApplication::processEvents();
  EXPECT_EQ(preview.PageCount(), 1);
}

// ---- module version

TEST(ModuleVersion, DllGetVersionReadsTheSuiteLibrariesRecords) {
  struct Case {
    const char *library;
    BOOL result;
    DWORD major, build;
  } cases[] = {
      {"libconduit.so", 1, 8, 810},     {"libprism.so", 1, 10, 1010},
      {"libkxui.so", 0, 0, 0},           // no such export
      {"libnot-a-library.so", 0, 0, 0},  // no such file
      {"../libconduit.so", 0, 0, 0},     // never a relative path
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.library);
    DLLVERSIONINFO info{};
    EXPECT_EQ(CModuleVersion::DllGetVersion(c.library, &info), c.result);
    if (c.result) {
      EXPECT_EQ(info.cbSize, 20u);
      EXPECT_EQ(info.dwMajorVersion, c.major);
      EXPECT_EQ(info.dwBuildNumber, c.build);
      EXPECT_EQ(info.dwPlatformID, 1u);
    }
  }
  DLLVERSIONINFO info{};
  const std::string absolute = (kxtest::BinaryDir() / "libconduit.so").string();
  EXPECT_EQ(CModuleVersion::DllGetVersion(absolute.c_str(), &info), 1);
  EXPECT_EQ(CModuleVersion::DllGetVersion("libconduit.so", nullptr), 0);
}

TEST(ModuleVersion, ModulesCarryNoFileVersionRecord) {
  for (const char *module : {"libkxui.so", "libnot-loaded.so", ""}) {
    CModuleVersion version;
    EXPECT_EQ(version.GetFileVersionInfo(module), 0) << module;
    EXPECT_EQ(version.FixedInfo().dwSignature, 0u);
    EXPECT_EQ(version.FixedInfo().dwFileVersionMS, 0u);
  }
}

}  // namespace
