// The print preview of the Qt adapter, showing a three-page report drawn
// through the same page loop that prints and writes PDF files.
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QVBoxLayout>

#include "kxqt/PrintJob.h"
#include "screens/Gallery.h"

namespace {

// A small report: a header line and a few result lines per page.
class SampleReport : public kx::qt::PrintJobClient {
 public:
  bool OnPreparePrinting(kx::qt::PrintJob &job) override {
    job.Info().documentName = "Walk of 127.0.0.1";
    // Three pages must match the "of 3" written in the header by OnPrint.
    job.Info().maxPage = 3;
    return true;
  }

  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override {
    const QRectF area = info.drawRect;
    // A line is a fifth of an inch at the device's resolution, so the layout scales with it: at
    // 100 dots per inch a line is 20 pixels and the font 12, at 300 they are 60 and 36.
    const double line = info.resolution / 5.0;
    QFont font("DejaVu Sans");
    font.setPixelSize(static_cast<int>(line * 0.6));
    font.setBold(true);
    painter.setFont(font);
    // The point given to drawText is the baseline, so the text starts one line down to stay inside
    // the page.
    painter.drawText(QPointF(area.left(), area.top() + line),
                     QString("Walk of 127.0.0.1 - page %1 of 3").arg(info.currentPage));
    painter.drawLine(QPointF(area.left(), area.top() + line * 1.3),
                     QPointF(area.right(), area.top() + line * 1.3));
    font.setBold(false);
    painter.setFont(font);
    const char *names[] = {"sysDescr.0", "sysObjectID.0", "sysUpTime.0",  "sysContact.0",
                           "sysName.0",  "sysLocation.0", "sysServices.0"};
    double y = area.top() + line * 2.5;
    for (const char *name : names) {
      // The page number is appended to make the pages differ: page 2 shows sysDescr.0.2.
      painter.drawText(QPointF(area.left(), y), QString("%1.%2").arg(name).arg(info.currentPage));
      painter.drawText(QPointF(area.left() + area.width() / 2, y), "OCTET STRING");
      y += line;
    }
  }
};

class PreviewWindow : public QWidget {
 public:
  PreviewWindow() : printer_(QPrinter::ScreenResolution) {
    printer_.setPageSize(QPageSize(QPageSize::A4));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *preview = new QPrintPreviewWidget(&printer_, this);
    // Connected before updatePreview(), which asks for the pages to be painted; without a listener
    // the preview would have nothing to show.
    kx::qt::ConnectPreview(*preview, report_);
    preview->setViewMode(QPrintPreviewWidget::AllPagesView);
    layout->addWidget(preview);
    preview->updatePreview();
    preview->fitInView();
  }

 private:
  SampleReport report_;
  QPrinter printer_;
};

}  // namespace

KX_SCREEN(PrintPreview, 900, 600) {
  return std::make_unique<PreviewWindow>();
}
