// The print preview window of a view's print loop.
#include "kxdocview/PrintPreview.h"

#include <QAction>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

#include "kxqt/IconSet.h"
#include "kxqt/PrintJob.h"

namespace kx::docview {

// Shows a print client's pages in a Qt preview widget, with a toolbar to print, turn pages and
// zoom. The widget and the print action share the caller's printer, which must therefore outlive
// the window. Printing ends the dialog as accepted, Close as rejected.
PrintPreviewWindow::PrintPreviewWindow(kx::qt::PrintJobClient &client, QPrinter &printer,
                                       const QString &title, QWidget *parent)
    : QDialog(parent), preview_(new QPrintPreviewWidget(&printer, this)), printer_(printer), client_(client) {
  setWindowTitle(title.isEmpty() ? QStringLiteral("Print Preview")
                                 : title + QStringLiteral(" - Print Preview"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto *bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->addAction(kx::qt::ProjectIcon(QStringLiteral("print")), QStringLiteral("&Print..."), this, [this] {
    // When PrintToPrinter returns false the preview stays open, so the user can try again or close
    // it.
    if (kx::qt::PrintToPrinter(client_, printer_, this)) accept();
  });
  // Pages count from 1, and QPrintPreviewWidget ignores a number outside the document, so stepping
  // past either end leaves the page as it is.
  bar->addAction(kx::qt::ProjectIcon(QStringLiteral("next")), QStringLiteral("&Next Page"), this,
                 [this] { preview_->setCurrentPage(preview_->currentPage() + 1); });
  bar->addAction(kx::qt::ProjectIcon(QStringLiteral("previous")), QStringLiteral("Pre&v Page"), this,
                 [this] { preview_->setCurrentPage(preview_->currentPage() - 1); });
  bar->addAction(QStringLiteral("Zoom &In"), this, [this] { preview_->zoomIn(); });
  bar->addAction(QStringLiteral("Zoom &Out"), this, [this] { preview_->zoomOut(); });
  bar->addAction(QStringLiteral("&Close"), this, [this] { reject(); });
  layout->addWidget(bar);
  layout->addWidget(preview_, 1);
  // Must come before updatePreview, which requests the painting of the pages through a signal;
  // connected later, the client would miss that first request.
  kx::qt::ConnectPreview(*preview_, client_);
  preview_->updatePreview();
  resize(800, 600);
}

PrintPreviewWindow::~PrintPreviewWindow() = default;

int PrintPreviewWindow::PageCount() const {
  return preview_->pageCount();
}

int PrintPreviewWindow::CurrentPage() const {
  return preview_->currentPage();
}

}  // namespace kx::docview
