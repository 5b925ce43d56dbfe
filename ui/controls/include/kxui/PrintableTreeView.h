// The printable tree view: a document view over the plain tree view that
// prints, and shows in print preview, the part of its tree that is visible
// on screen through its tree printer (kxui/TreePrinter.h).
#pragma once

#include <QWidget>
#include <memory>

#include "kxdocview/View.h"
#include "kxqt/ImageList.h"
#include "kxqt/PrintJob.h"
#include "kxqt/TreeModel.h"
#include "kxui/Export.h"
#include "kxui/TreePrinter.h"

namespace kx::ui {

// The view: a tree view filling it, with the print commands bound to its
// print loop. A derived view fills GetImageList() and the model.
class KXUI_API CPrintableTreeView : public kx::docview::View {
 public:
  explicit CPrintableTreeView(QWidget *parent = nullptr);
  ~CPrintableTreeView() override;

  kx::qt::TreeView &GetTreeCtrl() const { return *tree_; }
  kx::qt::TreeModel &GetModel() const { return *model_; }
  kx::qt::ImageList &GetImageList() { return images_; }
  CTreePrinter &Printer() const { return *printer_; }
  // Replaces the printing mechanism (a derived printer with row details).
  void SetPrinter(std::unique_ptr<CTreePrinter> printer);

  bool OnPreparePrinting(kx::qt::PrintJob &job) override;
  void OnBeginPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnPrepareDC(QPainter &painter, kx::qt::PrintInfo *info) override;
  void OnPrint(QPainter &painter, kx::qt::PrintInfo &info) override;
  void OnEndPrinting(QPainter &painter, kx::qt::PrintInfo &info) override;

 private:
  kx::qt::TreeModel *model_;
  kx::qt::TreeView *tree_;
  kx::qt::ImageList images_;
  std::unique_ptr<CTreePrinter> printer_;
};

}  // namespace kx::ui
