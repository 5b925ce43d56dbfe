// The Node Preview bar: the SMI text of the component selected in the
// active document's tree, read-only, on its "SMI Node Preview" page.
#pragma once

#include "forgemodel/TreeItems.h"
#include "kxui/SizingBar.h"

class QPlainTextEdit;

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace forge {
class CComponentNode;
class CForgeDoc;
}  // namespace forge

namespace forge::shell {

class CPreviewBar : public kx::ui::CKXSCBar {
 public:
  CPreviewBar();
  BOOL CreateBar(kx::docview::MdiFrame *frame, QSize size);
  QPlainTextEdit *Preview() const { return preview_; }
  // Shows the component's preview text, written by its document's SMI
  // writer; false (and nothing changes) when something is missing.
  bool ShowNodePreview(ItemId item, const CComponentNode *component, CForgeDoc *document);
  void ClearNodePreview();

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  kx::ui::CKXFlatTabCtrl *tabs_ = nullptr;
  QPlainTextEdit *preview_ = nullptr;
};

}  // namespace forge::shell
