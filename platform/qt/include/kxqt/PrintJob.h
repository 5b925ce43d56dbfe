// Print jobs: one page loop that prints to a printer, to the print preview
// widget and to PDF.
//
// A window that prints implements PrintJobClient. The job calls it in the
// order the windows expect: prepare (page range, print dialog), begin the
// document, then for each page prepare the device (the client may end the
// job here by clearing continuePrinting) and print the page, and finally end
// the document. The painter's coordinates are device pixels with the origin
// at the top left of the printable area; PrintInfo::drawRect is that area.
#pragma once

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

#include "kxqt/Export.h"

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QPrintPreviewWidget;
class QWidget;

namespace kx::qt {

// What a job knows about itself while it runs.
struct PrintInfo {
  // The highest page of a document whose length is not known beforehand:
  // such a document prints its first page and goes on only while the
  // client keeps continuePrinting set.
  static constexpr int kUnknownPageCount = 0xFFFF;

  QString documentName;
  int minPage = 1;
  int maxPage = kUnknownPageCount;
  // The range to print; 0 means from minPage, respectively to maxPage. The
  // print dialog sets it when the user chooses pages.
  int fromPage = 0;
  int toPage = 0;
  int currentPage = 0;
  bool continuePrinting = true;
  bool preview = false;  // the pages go to the print preview
  bool direct = false;   // print without asking (no print dialog)
  QRectF drawRect;       // printable area of the page, in device pixels
  int resolution = 0;    // device pixels per inch
  int pagesPrinted = 0;
  // The print dialog offers to print only the selection, and whether it was chosen.
  bool selectionEnabled = false;
  bool printSelection = false;
};

class PrintJob;

class KXQT_API PrintJobClient {
 public:
  virtual ~PrintJobClient();
  // Sets the page range and document name and may show the print dialog
  // (PrintJob::ShowPrintDialog). False cancels the job.
  virtual bool OnPreparePrinting(PrintJob &job);
  // Once before the first page.
  virtual void OnBeginPrinting(QPainter &painter, PrintInfo &info);
  // Before each page; continuePrinting is preset (true while the page is
  // within a known page count, or for the first page of an unknown count).
  virtual void OnPrepareDevice(QPainter &painter, PrintInfo &info);
  // Draws page info.currentPage.
  virtual void OnPrint(QPainter &painter, PrintInfo &info) = 0;
  // Once after the last page, also when no page was printed.
  virtual void OnEndPrinting(QPainter &painter, PrintInfo &info);
};

class KXQT_API PrintJob {
 public:
  enum class Target { kPrinter, kPreview, kPdf };

  // The job paints on device, which outlives the job. For kPrinter the
  // device is a QPrinter; dialogParent owns the print dialog.
  PrintJob(PrintJobClient &client, QPagedPaintDevice &device, Target target, QWidget *dialogParent = nullptr);
  PrintJob(const PrintJob &) = delete;
  PrintJob &operator=(const PrintJob &) = delete;

  PrintInfo &Info() { return info_; }
  // The device the job paints on (its page layout and resolution).
  QPagedPaintDevice &Device() { return device_; }

  // The print dialog of a printer job: true when the job goes on. Direct
  // jobs, previews and PDF files do not ask and go on. The chosen range
  // lands in Info().
  [[nodiscard]] bool ShowPrintDialog();

  // Runs the job: prepare, begin, the pages, end. False when the client or
  // the user cancelled it or the device could not be opened.
  [[nodiscard]] bool Run();

 private:
  void PrintPages(QPainter &painter);

  PrintJobClient &client_;
  QPagedPaintDevice &device_;
  Target target_;
  QWidget *dialogParent_;
  PrintInfo info_;
};

// Prints to the printer; with dialogParent null the job is direct (no dialog).
KXQT_API bool PrintToPrinter(PrintJobClient &client, QPrinter &printer, QWidget *dialogParent);
// Writes the document as a PDF file with the page layout.
KXQT_API bool PrintToPdf(PrintJobClient &client, const QString &path, const QPageLayout &layout);
// Makes the preview widget draw its pages through the client whenever it
// asks for them. The client must outlive the widget.
KXQT_API void ConnectPreview(QPrintPreviewWidget &preview, PrintJobClient &client);

// The font for text drawn on pages: laid out without shaping where its
// script needs none, so no ligature stands for its letters ("fi" stays two
// characters) and text copied out of a PDF is the text the window showed.
KXQT_API QFont PrintFont(QFont font);

// Paper size codes of a printer's device mode (1 Letter, 9 A4, ...) and
// orientation codes (1 portrait, 2 landscape).
constexpr int kOrientationPortrait = 1;
constexpr int kOrientationLandscape = 2;
// An invalid QPageSize for a code that names no paper size.
KXQT_API QPageSize PageSizeFromPaperCode(int code);
// 0 for a page size without a code.
KXQT_API int PaperCodeFromPageSize(const QPageSize &size);
KXQT_API QPageLayout::Orientation OrientationFromCode(int code);
KXQT_API int OrientationCode(QPageLayout::Orientation orientation);

}  // namespace kx::qt
