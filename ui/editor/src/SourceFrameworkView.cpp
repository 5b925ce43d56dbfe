// The framework source view: the editor as the content of a document/view
// view, its edit and bookmark commands, the wheel, error messages, and the
// splitter that scrolls a row of panes together.
#include "editor/SourceFrameworkView.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cerrno>

#include "SourceFrameworkViewPane.h"
#include "editor/SourceFindDialog.h"
#include "editor/SourceSplitterWnd.h"
#include "kxdocview/ChildFrame.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/MessageBox.h"

namespace kx::editor {

// Pairs two objects to make the text editor the content of a document/view view: the view itself,
// and a pane widget inside it that receives paint, mouse, wheel and drag events. The pane hands
// its token, drawing, caret and command hooks to the view, whose defaults call back into the
// pane's CSourceView code. Drag state lives in the view, and the pane reads it while it paints and
// tracks the mouse. The edit commands are mapped on construction, while bookmark commands exist
// only after MapBookmarkCommands is given their ids.
KXDV_WINDOW_CLASS(CSourceViewMfc);

// ---------------------------------------------------------------------------
// The pane: the editor inside the view

CSourceViewMfc::Pane::Pane(CSourceViewMfc &owner) : CSourceViewWidget(&owner), owner_(owner) {
  SetHost(&owner);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

// This hook and the ones after it ask the view first, so the view decides and falls back on the
// pane's own base code only in its default.
const CSourceTokenInfo *CSourceViewMfc::Pane::GetTokenInfo(int kind) {
  return owner_.GetTokenInfo(kind);
}

CSourceTokenInfo *CSourceViewMfc::Pane::GetDefaultTokenInfo() {
  return owner_.GetDefaultTokenInfo();
}

void CSourceViewMfc::Pane::BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state) {
  owner_.BeginDraw(line, clip, painter, state);
}

void CSourceViewMfc::Pane::DrawLineMark(SourceDrawState &state) {
  owner_.DrawLineMark(state);
}

void CSourceViewMfc::Pane::SetCaretPosition(SourcePos pos) {
  owner_.SetCaretPosition(pos);
}

int CSourceViewMfc::Pane::DoCommand(int kind) {
  return owner_.DoCommand(kind);
}

void CSourceViewMfc::Pane::paintEvent(QPaintEvent *event) {
  CSourceViewWidget::paintEvent(event);
  // The drop caret: an inverted bar over the text.
  SourcePos drop = owner_.dropCaret_;
  // A negative position marks that no drop point has been set yet.
  if (!owner_.dropCaretShown_ || drop.col < 0 || drop.line < 0) return;
  QPoint pixel = DisplayPosToPixel(CharToDisplayPos(drop));
  // A drop point scrolled out to the left would otherwise be painted over the margin.
  if (pixel.x() < TextAreaLeft()) return;
  QPainter painter(viewport());
  // Inverting what is already painted keeps the bar visible on light and dark backgrounds alike.
  // Its width is a quarter of a character held between 1 and 2 pixels: 8-pixel characters give 2,
  // and 3-pixel ones give 0, raised to 1.
  painter.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter.fillRect(QRect(pixel, QSize(std::min(std::max(CharWidth() / 4, 1), 2), LineHeight())), Qt::black);
}

void CSourceViewMfc::Pane::mousePressEvent(QMouseEvent *event) {
  // A press that StartDrag takes must not reach the base class, which would treat it as an
  // ordinary click while the selection is still needed for the drag.
  if (event->button() == Qt::LeftButton && owner_.StartDrag(event->position().toPoint())) return;
  CSourceViewWidget::mousePressEvent(event);
}

void CSourceViewMfc::Pane::mouseMoveEvent(QMouseEvent *event) {
  // While a press waits to become a drag, moves inside dragRect_ are swallowed, so they do not
  // extend the selection. The first move outside it runs the whole drag loop before returning.
  if (owner_.dragPending_) {
    if (!owner_.dragRect_.contains(event->position().toPoint())) owner_.RunDragLoop();
    return;
  }
  CSourceViewWidget::mouseMoveEvent(event);
}

void CSourceViewMfc::Pane::mouseReleaseEvent(QMouseEvent *event) {
  if (owner_.dragPending_ && event->button() == Qt::LeftButton) {
    // The button came up before the drag began, so this was a plain click: with no effect,
    // FinishDrag sets the caret at the release point.
    owner_.FinishDrag(DROPEFFECT_NONE, event->position().toPoint());
    return;
  }
  CSourceViewWidget::mouseReleaseEvent(event);
}

void CSourceViewMfc::Pane::wheelEvent(QWheelEvent *event) {
  event->accept();
  // Inside a splitter the wheel goes to the splitter, so that its panes scroll together. The
  // search climbs from the view's parent and ends at the top-level window, which is itself still
  // tested.
  for (QWidget *w = owner_.parentWidget(); w; w = w->parentWidget()) {
    if (auto *splitter = dynamic_cast<CSourceSplitterWnd *>(w)) {
      splitter->OnMouseWheel(event->angleDelta().y());
      return;
    }
    if (w->isWindow()) break;
  }
  owner_.OnMouseWheel(event->angleDelta().y());
}

uint32_t CSourceViewMfc::Pane::KeyState(Qt::KeyboardModifiers modifiers) {
  // The left button is reported as held whatever the event says, since only the modifiers are
  // passed in.
  uint32_t state = MK_LBUTTON;
  if (modifiers & Qt::ControlModifier) state |= MK_CONTROL;
  if (modifiers & Qt::ShiftModifier) state |= MK_SHIFT;
  return state;
}

void CSourceViewMfc::Pane::dragEnterEvent(QDragEnterEvent *event) {
  owner_.OnDragEnter(event->mimeData(), KeyState(event->modifiers()), event->position().toPoint());
  // OnDragEnter has already run OnDragOver once to place the drop caret; this second call is made
  // for the effect it returns.
  int effect =
      owner_.OnDragOver(event->mimeData(), KeyState(event->modifiers()), event->position().toPoint());
  event->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
  // Accepted even when the effect is none: Qt sends move events only to a widget that accepted the
  // enter event, and a later move may reach a valid spot.
  event->accept();
}

void CSourceViewMfc::Pane::dragMoveEvent(QDragMoveEvent *event) {
  int effect =
      owner_.OnDragOver(event->mimeData(), KeyState(event->modifiers()), event->position().toPoint());
  // No effect means there is no document, or the pointer is over the very text being dragged.
  if (effect == DROPEFFECT_NONE) {
    event->ignore();
    return;
  }
  event->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
  event->accept();
}

void CSourceViewMfc::Pane::dragLeaveEvent(QDragLeaveEvent *) {
  owner_.OnDragLeave();
}

void CSourceViewMfc::Pane::dropEvent(QDropEvent *event) {
  // The effect is taken afresh from the Control key at the moment of the drop, not from the last
  // move event.
  int effect = (event->modifiers() & Qt::ControlModifier) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  if (owner_.OnDrop(event->mimeData(), effect, event->position().toPoint())) {
    event->setDropAction(effect == DROPEFFECT_COPY ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
  } else {
    event->ignore();
  }
}

// ---------------------------------------------------------------------------
// The view

CSourceViewMfc::CSourceViewMfc(QWidget *parent) : kx::docview::View(parent), pane_(new Pane(*this)) {
  // A pane of a splitter may be made smaller than its scroll bars.
  pane_->setMinimumSize(1, 1);
  SetContent(pane_);
  EnablePrintCommands();
  MapEditCommands();
}

// The order matters: closing a visible dialog calls back into OnFindReplaceMessage, which sets the
// focus to pane_, so the pane must still exist then.
CSourceViewMfc::~CSourceViewMfc() {
  // A find dialog of this view goes first, giving the frame its input back.
  if (CSourceFindDialog *dialog = CSourceEditorState::Current().Find().dialog;
      dialog && dialog->parentWidget() == this)
    dialog->close();
  delete dragData_;
  // The pane leaves the document's editors before the view goes.
  delete pane_;
}

CSourceViewWidget &CSourceViewMfc::Editor() const {
  return *pane_;
}

// Null when the view has no document or one of another type, so callers test the result before
// using it.
CSourceDocMfc *CSourceViewMfc::GetSourceDoc() const {
  return dynamic_cast<CSourceDocMfc *>(GetDocument());
}

void CSourceViewMfc::OnInitialUpdate() {
  // The document is attached only when it differs from the pane's current one, so repeated updates
  // do not attach it again.
  if (CSourceDocMfc *doc = GetSourceDoc(); doc && pane_->GetSourceDoc() != doc) pane_->SetDocument(doc);
  pane_->RecalcMetrics();
  pane_->viewport()->update();
}

void CSourceViewMfc::OnUpdate(kx::docview::View *, LPARAM, QObject *) {
  // The document's own changes reach the editor as source hints; a plain
  // update recomputes the metrics and repaints.
  if (CSourceDocMfc *doc = GetSourceDoc(); doc && pane_->GetSourceDoc() != doc) pane_->SetDocument(doc);
  pane_->ApplyHint(nullptr);
}

const CSourceTokenInfo *CSourceViewMfc::GetTokenInfo(int kind) {
  // The qualified call bypasses virtual dispatch. An unqualified one would land in the pane's
  // override, which calls this method again, without end. The same holds for the other defaults
  // below.
  return pane_->CSourceView::GetTokenInfo(kind);
}

void CSourceViewMfc::BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state) {
  pane_->CSourceView::BeginDraw(line, clip, painter, state);
}

void CSourceViewMfc::DrawLineMark(SourceDrawState &state) {
  pane_->CSourceView::DrawLineMark(state);
}

void CSourceViewMfc::SetCaretPosition(SourcePos pos) {
  pane_->CSourceView::SetCaretPosition(pos);
}

int CSourceViewMfc::DoCommand(int kind) {
  return pane_->CSourceView::DoCommand(kind);
}

CSourceTokenInfo *CSourceViewMfc::GetDefaultTokenInfo() {
  return pane_->CSourceView::GetDefaultTokenInfo();
}

void CSourceViewMfc::ReportError(int operation, int docError, int viewError) {
  // errno is read here, so nothing that could change it should run between the failure and this
  // call.
  ShowMessageText(FormatSourceViewError(operation, docError, viewError, errno), true);
}

void CSourceViewMfc::ShowViewError(const std::string &, int operation, int docError, int viewError) {
  ReportError(operation, docError, viewError);
}

void CSourceViewMfc::ShowMessageText(const std::string &text, bool error) {
  // A user interface set through SetSourceUi takes precedence; the message box is the fallback
  // without one.
  if (ISourceUi *ui = GetSourceUi()) {
    if (error)
      ui->ShowError(text.c_str());
    else
      ui->ShowMessage(text.c_str());
    return;
  }
  kx::qt::MessageBox(this, QString::fromStdString(text), QGuiApplication::applicationDisplayName(),
                     kx::qt::MB_OK | (error ? kx::qt::MB_ICONERROR : kx::qt::MB_ICONWARNING));
}

// ---------------------------------------------------------------------------
// Scrolling

void CSourceViewMfc::OnMouseWheel(int delta) {
  // Fine-grained wheels send parts of a notch, which add up here until they make 120. Three deltas
  // of 50 give totals of 50, 100 and 150: the third yields one step and leaves 30. Division
  // truncates toward zero, so -150 gives one step the other way and leaves -30.
  wheelRemainder_ += delta;
  const int steps = wheelRemainder_ / 120;
  wheelRemainder_ -= steps * 120;
  if (!steps) return;
  SourcePos scroll;
  pane_->GetScrollPosition(scroll);
  pane_->ScrollTo(SourcePos(scroll.col, scroll.line - 3 * steps));
}

// ---------------------------------------------------------------------------
// Commands

void CSourceViewMfc::MapEditCommands() {
  using kx::qt::CommandUi;
  OnCommand(kx::docview::ID_EDIT_COPY, [this] { (void)pane_->Copy(); });
  OnUpdateCommand(kx::docview::ID_EDIT_COPY, [this](CommandUi &ui) { ui.Enable(pane_->HasSelection()); });
  OnCommand(kx::docview::ID_EDIT_CUT, [this] { pane_->Cut(); });
  OnUpdateCommand(kx::docview::ID_EDIT_CUT, [this](CommandUi &ui) { ui.Enable(pane_->HasSelection()); });
  OnCommand(kx::docview::ID_EDIT_PASTE, [this] { pane_->Paste(); });
  OnUpdateCommand(kx::docview::ID_EDIT_PASTE, [](CommandUi &ui) {
    // The clipboard and its data are both tested, as either pointer may be null.
    const QMimeData *mime = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    ui.Enable(mime && mime->hasText());
  });
  OnCommand(kx::docview::ID_EDIT_SELECT_ALL, [this] { pane_->OnEditSelectAll(); });
  OnCommand(kx::docview::ID_EDIT_FIND, [this] { OpenFindDialog(true); });
  OnCommand(kx::docview::ID_EDIT_REPLACE, [this] { OpenFindDialog(false); });
}

void CSourceViewMfc::MapBookmarkCommands(int toggle, int next, int previous, int clear) {
  OnCommand(toggle, [this] { OnToggleBookmark(); });
  OnCommand(next, [this] { OnNextBookmark(); });
  OnCommand(previous, [this] { OnPrevBookmark(); });
  OnCommand(clear, [this] { OnClearBookmarks(); });
  // Toggle is left out, because it must work in a document that has no bookmarks yet.
  for (int id : {next, previous, clear})
    OnUpdateCommand(id, [this](kx::qt::CommandUi &ui) { ui.Enable(OnUpdateBookmarkCommand()); });
}

void CSourceViewMfc::OnToggleBookmark() {
  if (CSourceDocMfc *doc = GetSourceDoc()) doc->ToggleBookmark(pane_->Caret().line);
}

void CSourceViewMfc::OnNextBookmark() {
  CSourceDocMfc *doc = GetSourceDoc();
  if (!doc) return;
  int line = doc->NextBookmark(pane_->Caret().line);
  // A result equal to the caret's own line means there is nowhere else to go, and the caret keeps
  // its column. Otherwise it moves to column 0 of the bookmarked line.
  if (line != pane_->Caret().line) pane_->MoveCaretTo(SourcePos(0, line), 0);
}

void CSourceViewMfc::OnPrevBookmark() {
  CSourceDocMfc *doc = GetSourceDoc();
  if (!doc) return;
  int line = doc->PrevBookmark(pane_->Caret().line);
  if (line != pane_->Caret().line) pane_->MoveCaretTo(SourcePos(0, line), 0);
}

void CSourceViewMfc::OnClearBookmarks() {
  if (CSourceDocMfc *doc = GetSourceDoc()) doc->ClearBookmarks();
}

bool CSourceViewMfc::OnUpdateBookmarkCommand() const {
  CSourceDocMfc *doc = GetSourceDoc();
  return doc && doc->HasBookmarks();
}

}  // namespace kx::editor
