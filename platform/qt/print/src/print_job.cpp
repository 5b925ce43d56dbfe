// The page loop of a print job and its three targets: a printer, the print
// preview widget and a PDF file.

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <algorithm>

#include "kxqt/PrintJob.h"
#include "platform/folders.h"

namespace kx::qt {

PrintJobClient::~PrintJobClient() = default;

bool PrintJobClient::OnPreparePrinting(PrintJob &job) {
  return job.ShowPrintDialog();
}
void PrintJobClient::OnBeginPrinting(QPainter &, PrintInfo &) {}
void PrintJobClient::OnPrepareDevice(QPainter &, PrintInfo &) {}
void PrintJobClient::OnEndPrinting(QPainter &, PrintInfo &) {}

PrintJob::PrintJob(PrintJobClient &client, QPagedPaintDevice &device, Target target, QWidget *dialogParent)
    : client_(client), device_(device), target_(target), dialogParent_(dialogParent) {
  info_.preview = target == Target::kPreview;
}

bool PrintJob::ShowPrintDialog() {
  auto *printer = dynamic_cast<QPrinter *>(&device_);
  if (target_ != Target::kPrinter || info_.direct || printer == nullptr) return true;
  QPrintDialog dialog(printer, dialogParent_);
  dialog.setMinMax(info_.minPage, info_.maxPage);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, info_.selectionEnabled);
  printer->setPrintRange(info_.selectionEnabled && info_.printSelection ? QPrinter::Selection
                                                                        : QPrinter::AllPages);
  if (dialog.exec() != QDialog::Accepted) return false;
  info_.printSelection = printer->printRange() == QPrinter::Selection;
  if (printer->printRange() == QPrinter::PageRange) {
    info_.fromPage = printer->fromPage();
    info_.toPage = printer->toPage();
  }
  return true;
}

bool PrintJob::Run() {
  if (!client_.OnPreparePrinting(*this)) return false;
  if (auto *printer = dynamic_cast<QPrinter *>(&device_)) printer->setDocName(info_.documentName);
  if (auto *pdf = dynamic_cast<QPdfWriter *>(&device_)) pdf->setTitle(info_.documentName);
  QPainter painter;
  if (!painter.begin(&device_)) return false;
  info_.resolution = device_.logicalDpiX();
  info_.drawRect = QRectF(0, 0, device_.width(), device_.height());
  info_.pagesPrinted = 0;
  client_.OnBeginPrinting(painter, info_);
  PrintPages(painter);
  client_.OnEndPrinting(painter, info_);
  return painter.end();
}

void PrintJob::PrintPages(QPainter &painter) {
  int first = info_.fromPage > 0 ? info_.fromPage : info_.minPage;
  int last = info_.toPage > 0 ? info_.toPage : info_.maxPage;
  // A range asked for in the print dialog may go past the pages the client
  // found; those pages do not exist and are not printed.
  last = std::min({last, info_.maxPage, static_cast<int>(PrintInfo::kUnknownPageCount)});
  for (int page = first; page <= last; ++page) {
    info_.currentPage = page;
    info_.continuePrinting = info_.maxPage != PrintInfo::kUnknownPageCount || page == first;
    client_.OnPrepareDevice(painter, info_);
    if (!info_.continuePrinting) break;
    // The device starts with a page; each further one is asked for.
    if (info_.pagesPrinted > 0 && !device_.newPage()) break;
    painter.save();
    client_.OnPrint(painter, info_);
    painter.restore();
    ++info_.pagesPrinted;
  }
}

QFont PrintFont(QFont font) {
  // Unhinted, as the page draws it: what is measured for a line is what it takes.
  font.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::PreferNoShaping |
                                                          QFont::PreferNoHinting));
  return font;
}

bool PrintToPrinter(PrintJobClient &client, QPrinter &printer, QWidget *dialogParent) {
  PrintJob job(client, printer, PrintJob::Target::kPrinter, dialogParent);
  job.Info().direct = dialogParent == nullptr;
  return job.Run();
}

bool PrintToPdf(PrintJobClient &client, const QString &path, const QPageLayout &layout) {
  // The writer reports no failed write, so the document is made in memory and
  // then written whole or not at all: a full disk leaves an old file as it
  // was and gives false.
  QBuffer bytes;
  if (!bytes.open(QIODevice::WriteOnly)) return false;
  {
    QPdfWriter writer(&bytes);
    if (!writer.setPageLayout(layout)) return false;
    PrintJob job(client, writer, PrintJob::Target::kPdf);
    // A range without a page of the document gives no file, not a blank page.
    if (!job.Run() || job.Info().pagesPrinted == 0) return false;
  }
  const QByteArray &pdf = bytes.data();
  // A file that is replaced keeps its permissions (a private temporary stays private).
  const std::string file = path.toStdString();
  return kx::WriteFileAtomic(file, std::string_view(pdf.constData(), static_cast<size_t>(pdf.size())),
                             kx::ReplacedFileMode(file));
}

void ConnectPreview(QPrintPreviewWidget &preview, PrintJobClient &client) {
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, &preview, [&client](QPrinter *printer) {
    PrintJob job(client, *printer, PrintJob::Target::kPreview);
    (void)job.Run();  // a cancelled preview simply shows no pages
  });
}

QPageSize PageSizeFromPaperCode(int code) {
  QPageSize::PageSizeId id = QPageSize::id(code);
  return id == QPageSize::Custom ? QPageSize() : QPageSize(id);
}

int PaperCodeFromPageSize(const QPageSize &size) {
  return size.isValid() ? size.windowsId() : 0;
}

QPageLayout::Orientation OrientationFromCode(int code) {
  return code == kOrientationLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

int OrientationCode(QPageLayout::Orientation orientation) {
  return orientation == QPageLayout::Landscape ? kOrientationLandscape : kOrientationPortrait;
}

}  // namespace kx::qt
