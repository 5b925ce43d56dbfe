// The Node Preview bar.
#include "forgeshell/PreviewBar.h"

#include <QKeyEvent>

#include "editor/SourceViewWidget.h"
#include "forgemodel/ForgeDocument.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeView.h"
#include "kxdocview/Application.h"
#include "forgeviews/LogListCtrl.h"
#include "forgeviews/SourceEditCtrl.h"
#include "forgewriter/SmiWriter.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxui/FlatTabCtrl.h"

namespace forge::shell {

CPreviewBar::CPreviewBar() = default;

CPreviewBar::~CPreviewBar() { views::CSourceEditCtrlDocDocked::SetSaveActiveDocument({}); }

BOOL CPreviewBar::CreateBar(kx::docview::MdiFrame *frame, QSize size) {
  if (!CKXSCBar::Create(QStringLiteral("Node Preview"), frame, size, TRUE, kNodePreviewBarId,
                        Qt::BottomDockWidgetArea))
    return FALSE;
  (void)views::LoadForgeReservedWords();
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS);
  // The preview's document goes with its last view, the view with the bar.
  auto *doc = new views::CSourceEditCtrlDocDocked;
  doc->SetColouring(1);
  preview_ = new views::CSourceEditCtrlViewDocked;
  preview_->setObjectName(QStringLiteral("NodePreview"));
  doc->AddView(static_cast<kx::docview::View *>(preview_));
  preview_->OnInitialUpdate();
  doc->SetReadOnlyText({});
  tabs_->AddTab(QStringLiteral("SMI Node Preview"), preview_, TRUE);
  report_ = new views::CLogListCtrl;
  // Navigation from a message: the tree view of the log's document selects
  // the item, marks the related one and takes the focus.
  report_->SetNavigator([frame](const ComponentTree *tree, ItemId item, ItemId related) {
    for (kx::docview::Document *doc : frame->App().AllDocuments())
      for (kx::docview::View *v : doc->Views()) {
        auto *view = dynamic_cast<ForgeView *>(v);
        if (view == nullptr || view->Editor() == nullptr || &view->Editor()->Tree() != tree) continue;
        view->ShowReportItems(item, related);
        return;
      }
  });
  tabs_->AddTab(QStringLiteral("SMI Consistency Report"), report_, FALSE);
  SetChild(tabs_);
  // Save in the preview saves the active module document.
  views::CSourceEditCtrlDocDocked::SetSaveActiveDocument([frame] {
    if (kx::docview::Document *active = frame->GetActiveDocument(); active != nullptr) (void)active->DoFileSave();
  });
  return TRUE;
}

QString CPreviewBar::PreviewText() const {
  QString text;
  if (preview_ == nullptr || preview_->GetEditDoc() == nullptr) return text;
  views::CSourceEditCtrlDoc *doc = preview_->GetEditDoc();
  for (int line = 0; line < doc->GetLineCount(); ++line) {
    if (line > 0) text += QLatin1Char('\n');
    text += QString::fromUtf8(doc->GetLine(line), doc->GetLineLength(line));
  }
  return text;
}

bool CPreviewBar::ShowNodePreview(ItemId item, const CComponentNode *component, CForgeDoc *document) {
  if (item == kNoItem || component == nullptr || document == nullptr || preview_ == nullptr ||
      preview_->GetEditDoc() == nullptr)
    return false;
  SmiWriter writer(*document, document->Options(), false);
  preview_->GetEditDoc()->SetReadOnlyText(writer.NodePreview(item, *component));
  preview_->Editor().MoveCaretTo(kx::editor::SourcePos(0, 0), 1);
  return true;
}

void CPreviewBar::ClearNodePreview() {
  if (preview_ != nullptr && preview_->GetEditDoc() != nullptr) preview_->GetEditDoc()->SetReadOnlyText({});
}

void CPreviewBar::SetLogData(const MessageLog *log) {
  if (report_ != nullptr) report_->SetLog(log);
}

void CPreviewBar::SelectPage(int index) {
  if (tabs_ != nullptr && (index == 0 || index == 1)) tabs_->SetActiveTab(index);
}

bool CPreviewBar::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  if (preview_ != nullptr && preview_->HasSourceFocus() && preview_->OnCmdMsg(id, code, ui)) return true;
  if (report_ != nullptr && kx::docview::HasCommandFocus(report_) && report_->OnCmdMsg(id, code, ui))
    return true;
  return CKXSCBar::OnCmdMsg(id, code, ui);
}

void CPreviewBar::keyPressEvent(QKeyEvent *event) {
  // Escape neither closes nor hides the bar.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  CKXSCBar::keyPressEvent(event);
}

}  // namespace forge::shell
