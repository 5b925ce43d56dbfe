// The print preview of a view: the pages of its print loop in a window with
// Print, Next Page, Prev Page, Zoom In, Zoom Out and Close.
#pragma once

#include <QDialog>
#include <memory>

#include "kxdocview/Export.h"

class QPrinter;
class QPrintPreviewWidget;

namespace kx::qt {
class PrintJobClient;
}

namespace kx::docview {

class KXDV_API PrintPreviewWindow : public QDialog {
 public:
  // client draws the pages and outlives the window.
  PrintPreviewWindow(kx::qt::PrintJobClient &client, QPrinter &printer, const QString &title,
                     QWidget *parent = nullptr);
  ~PrintPreviewWindow() override;

  QPrintPreviewWidget *Preview() const { return preview_; }
  int PageCount() const;
  int CurrentPage() const;

 private:
  QPrintPreviewWidget *preview_;
  QPrinter &printer_;
  kx::qt::PrintJobClient &client_;
};

}  // namespace kx::docview
