// A view's print loop: the order of its hooks, the page flag that ends a
// job, the mapping of screen pixels to the printer's, and the preview.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "kxdocview/PrintPreview.h"
#include "kxdocview/View.h"
#include "notes_fixture.h"

namespace {

using namespace kx::docview;

// Pages until the flag stops it: a view that does not know its length.
class RecordingView : public View {
 public:
  bool OnPreparePrinting(kx::qt::PrintJob &job) override {
    log.push_back("prepare");
    return View::OnPreparePrinting(job);
  }
  void OnBeginPrinting(QPainter &, kx::qt::PrintInfo &) override { log.push_back("begin"); }
  // Sets the flag on every call. With pages = 2, pages 1 and 2 get true and page 3 gets false,
  // which ends the loop. A null info means there is no job to steer, so nothing is logged.
  void OnPrepareDC(QPainter &, kx::qt::PrintInfo *info) override {
    if (!info) return;
    log.push_back("dc " + std::to_string(info->currentPage));
    info->continuePrinting = info->currentPage <= pages;
  }
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override {
    log.push_back("print " + std::to_string(info.currentPage));
    // Must run inside the hook, while the painter is active. The transform is copied to a member
    // so that the test can read it after the job has ended.
    MapScreenToPrinter(painter, info, 96, 96);
    mapped = painter.transform();
  }
  void OnEndPrinting(QPainter &, kx::qt::PrintInfo &) override { log.push_back("end"); }

  int pages = 2;
  std::vector<std::string> log;
  QTransform mapped;
};

TEST(ViewPrinting, HooksRunInOrderAndTheFlagEndsTheJob) {
  kxtest::TempEnvironment env;
  RecordingView view;
  const QString pdf = QString::fromStdString(env.Path("view.pdf").string());
  ASSERT_TRUE(
      view.PrintToPdf(pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())));
  // Page 3 is prepared but not printed: the flag is tested between the two hooks, so the log holds
  // one "dc" more than "print".
  EXPECT_EQ(view.log, (std::vector<std::string>{"prepare", "begin", "dc 1", "print 1", "dc 2", "print 2",
                                                "dc 3", "end"}));
  // A screen pixel at 96 dots per inch prints at its size: 1200 / 96.
  EXPECT_NEAR(view.mapped.m11(), 1200.0 / 96.0, 1e-9);
  EXPECT_NEAR(view.mapped.m22(), 1200.0 / 96.0, 1e-9);
}

TEST(ViewPrinting, ScreenToPrinterMapping) {
  struct Case {
    int device, screenX, screenY;
    // The scale is device / screen for each axis on its own: 600 / 96 = 6.25, while 300 with 120
    // by 96 gives 2.5 across and 3.125 down.
    double sx, sy;
  } cases[] = {{600, 96, 96, 6.25, 6.25}, {300, 120, 96, 2.5, 3.125}, {96, 96, 96, 1, 1}};
  for (const auto &c : cases) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    kx::qt::PrintInfo info;
    info.resolution = c.device;
    // An origin other than 0,0 shows that the corner is moved in device pixels and not scaled: at
    // 6.25 the point 0,0 still lands on 5,7.
    info.drawRect = QRectF(5, 7, 100, 100);
    View::MapScreenToPrinter(painter, info, c.screenX, c.screenY);
    EXPECT_NEAR(painter.transform().m11(), c.sx, 1e-9) << c.device;
    EXPECT_NEAR(painter.transform().m22(), c.sy, 1e-9) << c.device;
    EXPECT_EQ(painter.transform().map(QPointF(0, 0)), QPointF(5, 7)) << "from the printable area's corner";
  }
}

TEST(ViewPrinting, PreviewShowsThePagesOfTheLoop) {
  RecordingView view;
  // The view gives no page count. The preview has to find it by running the loop until page 4
  // clears the flag.
  view.pages = 3;
  QPrinter printer(QPrinter::ScreenResolution);
  // Adapts the view to the preview's client interface. The view takes the print info as a pointer,
  // so the reference is passed by address and is never null here.
  struct Client : kx::qt::PrintJobClient {
    View &view;
    explicit Client(View &v) : view(v) {}
    bool OnPreparePrinting(kx::qt::PrintJob &job) override { return view.OnPreparePrinting(job); }
    void OnPrepareDevice(QPainter &painter, kx::qt::PrintInfo &info) override {
      view.OnPrepareDC(painter, &info);
    }
    void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override { view.OnPrint(painter, info); }
  } client(view);
  PrintPreviewWindow preview(client, printer, QStringLiteral("Note1"));
  EXPECT_EQ(preview.windowTitle(), "Note1 - Print Preview");
  EXPECT_EQ(preview.PageCount(), 3);
}

}  // namespace
