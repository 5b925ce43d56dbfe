// The print state of a view: the shared tree printer (page cutting, rows,
// lines, buttons and images), which calls back for the node details.
#pragma once

#include "arbor/arbor.h"
#include "kxui/TreePrinter.h"

struct CArborView::PrintState : public kx::ui::CTreePrinter {
  explicit PrintState(CArborView &view);

 protected:
  void DrawDetails(QPainter &painter, kx::qt::TreeItem item, const QRect &textRect) override;

 private:
  CArborView &view_;
};
