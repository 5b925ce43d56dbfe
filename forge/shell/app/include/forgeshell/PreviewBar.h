// The Node Preview bar: the SMI text of the component selected in the
// active document's tree, read-only and coloured, on its "SMI Node Preview"
// page, and the messages of the last consistency check on its "SMI
// Consistency Report" page.
#pragma once

#include <QString>

#include "forgemodel/TreeItems.h"
#include "kxui/SizingBar.h"

namespace kx::ui {
class CKXFlatTabCtrl;
}

namespace forge {
class CComponentNode;
class CForgeDoc;
class MessageLog;
}  // namespace forge

namespace forge::views {
class CLogListCtrl;
class CSourceEditCtrlViewDocked;
}  // namespace forge::views

namespace forge::shell {

class CPreviewBar : public kx::ui::CKXSCBar {
 public:
  CPreviewBar();
  ~CPreviewBar() override;
  BOOL CreateBar(kx::docview::MdiFrame *frame, QSize size);
  views::CSourceEditCtrlViewDocked *Preview() const { return preview_; }
  views::CLogListCtrl *ReportList() const { return report_; }
  // The preview's text, lines joined by "\n".
  QString PreviewText() const;
  // Shows the component's preview text, written by its document's SMI
  // writer; false (and nothing changes) when something is missing.
  bool ShowNodePreview(ItemId item, const CComponentNode *component, CForgeDoc *document);
  void ClearNodePreview();
  // Hands a message log (or none) to the report list.
  void SetLogData(const MessageLog *log);
  // Page 0 the node preview, 1 the consistency report.
  void SelectPage(int index);

  // The preview first, then the report list, while it has the focus.
  bool OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) override;

 protected:
  void keyPressEvent(QKeyEvent *event) override;

 private:
  kx::ui::CKXFlatTabCtrl *tabs_ = nullptr;
  views::CSourceEditCtrlViewDocked *preview_ = nullptr;
  views::CLogListCtrl *report_ = nullptr;
};

}  // namespace forge::shell
