// The printable tree view: its tree, model and images, and the print hooks
// handed to its tree printer.
#include "kxui/PrintableTreeView.h"

namespace kx::ui {

CPrintableTreeView::CPrintableTreeView(QWidget *parent)
    : View(parent), model_(new kx::qt::TreeModel(this)), tree_(new kx::qt::TreeView(this)) {
  tree_->SetTreeModel(model_);
  tree_->SetImageLists(&images_);
  // Buttons, lines and lines at the root, the selection shown always.
  tree_->setRootIsDecorated(true);
  tree_->setIndentation(kTreeLevelIndent);
  SetContent(tree_);
  printer_ = std::make_unique<CTreePrinter>(*tree_);
  printer_->SetImageList(&images_);
  EnablePrintCommands();
}

CPrintableTreeView::~CPrintableTreeView() = default;

void CPrintableTreeView::SetPrinter(std::unique_ptr<CTreePrinter> printer) {
  if (printer) printer_ = std::move(printer);
}

bool CPrintableTreeView::OnPreparePrinting(kx::qt::PrintJob &job) {
  return View::OnPreparePrinting(job);
}

void CPrintableTreeView::OnBeginPrinting(QPainter &, kx::qt::PrintInfo &) {
  printer_->BeginPrinting();
}

void CPrintableTreeView::OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) {
  View::OnPrepareDC(painter, info);
  printer_->PrepareDC(painter, info);
}

void CPrintableTreeView::OnPrint(QPainter &painter, kx::qt::PrintInfo &info) {
  printer_->Print(painter, info);
}

void CPrintableTreeView::OnEndPrinting(QPainter &, kx::qt::PrintInfo &) {
  printer_->EndPrinting();
}

}  // namespace kx::ui
