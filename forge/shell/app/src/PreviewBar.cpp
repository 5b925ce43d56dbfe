// The Node Preview bar.
#include "forgeshell/PreviewBar.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "forgemodel/ForgeDocument.h"
#include "forgeshell/ForgeCommands.h"
#include "forgewriter/SmiWriter.h"
#include "kxdocview/CommandIds.h"
#include "kxui/FlatTabCtrl.h"

namespace forge::shell {

CPreviewBar::CPreviewBar() = default;

BOOL CPreviewBar::CreateBar(kx::docview::MdiFrame *frame, QSize size) {
  if (!CKXSCBar::Create(QStringLiteral("Node Preview"), frame, size, TRUE, kNodePreviewBarId,
                        Qt::BottomDockWidgetArea))
    return FALSE;
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS);
  preview_ = new QPlainTextEdit;
  preview_->setObjectName(QStringLiteral("NodePreview"));
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
  preview_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  preview_->setTabStopDistance(4 * preview_->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  tabs_->AddTab(QStringLiteral("SMI Node Preview"), preview_, TRUE);
  SetChild(tabs_);
  // The preview is read-only: Copy works, Cut and Paste stay disabled.
  OnCommand(kx::docview::ID_EDIT_COPY, [this] { preview_->copy(); });
  OnUpdateCommand(kx::docview::ID_EDIT_COPY,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(preview_->textCursor().hasSelection()); });
  OnUpdateCommand(kx::docview::ID_EDIT_CUT, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
  OnUpdateCommand(kx::docview::ID_EDIT_PASTE, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
  return TRUE;
}

bool CPreviewBar::ShowNodePreview(ItemId item, const CComponentNode *component, CForgeDoc *document) {
  if (item == kNoItem || component == nullptr || document == nullptr || preview_ == nullptr) return false;
  SmiWriter writer(*document, document->Options(), false);
  const std::string text = writer.NodePreview(item, *component);
  preview_->setPlainText(QString::fromStdString(text).remove(QLatin1Char('\r')));
  return true;
}

void CPreviewBar::ClearNodePreview() {
  if (preview_ != nullptr) preview_->clear();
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
