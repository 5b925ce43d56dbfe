// Drag and drop of text: a press inside the selection drags it (a stream or
// a column block); a drop inserts text at the drop caret, and a move inside
// one document is one undoable operation.
#include <QDrag>
#include <QMimeData>

#include "SourceFrameworkViewPane.h"
#include "editor/SourceOps.h"
#include "kxdocview/ChildFrame.h"

namespace kx::editor {

namespace {

// Carries a drag from the press to the final clean-up. StartDrag records the selection in the
// view, the document and the shared drag flags; RunDragLoop then blocks until the drop is over,
// and FinishDrag settles the source side. A drop into this editor runs OnDrop inside that loop,
// hence before FinishDrag. The two communicate through the document's dragDeleteOp: when it is
// set, the drop has already removed the source text, and when it is null after a move, FinishDrag
// must remove it.
int QtDragLoop(CSourceViewMfc &source, QMimeData *data) {
  auto *drag = new QDrag(&source);
  drag->setMimeData(data);
  Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  if (action == Qt::MoveAction) return DROPEFFECT_MOVE;
  if (action == Qt::CopyAction) return DROPEFFECT_COPY;
  return DROPEFFECT_NONE;
}

// The text of dropped data: the column format for a block, else the
// editor's own bytes, else the text.
bool DroppedText(const QMimeData *data, bool block, std::string &text) {
  if (!data) return false;
  QByteArray bytes;
  if (block && data->hasFormat(kSourceColumnFormat))
    bytes = data->data(kSourceColumnFormat);
  else if (data->hasFormat(kSourceBytesFormat))
    bytes = data->data(kSourceBytesFormat);
  else if (data->hasText())
    bytes = data->text().toUtf8();
  else
    return false;
  // The length is passed explicitly, so a zero byte in the data does not end the text.
  text.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

}  // namespace

bool CSourceViewMfc::IsDragSource() const {
  CSourceDocMfc *doc = GetSourceDoc();
  // The document flag is shared by its views, so a drag begun in another view of the same document
  // counts as well.
  return doc && doc->dragActive && CSourceEditorState::Current().Drag().inProgress;
}

// The caller owns the result, which is null without a document or a selection.
QMimeData *CSourceViewMfc::MakeDragData() {
  CSourceDocMfc *doc = GetSourceDoc();
  if (!doc || !pane_->HasSelection()) return nullptr;
  const bool block = pane_->ColumnMode();
  std::string text = block ? pane_->GetBlockText(pane_->SelectionStart(), pane_->SelectionEnd())
                           : doc->GetTextString(pane_->SelectionStart(), pane_->SelectionEnd());
  auto *data = new QMimeData;
  QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  // The plain text serves other programs. Bytes that are not valid UTF-8 would be lost in this
  // conversion, so the raw bytes are offered beside it, and DroppedText prefers them.
  data->setText(QString::fromUtf8(bytes));
  data->setData(kSourceBytesFormat, bytes);
  if (block) data->setData(kSourceColumnFormat, bytes);
  return data;
}

// Returns true when the press has been dealt with, even if the data could not be made; false lets
// the pane handle it as a normal click.
bool CSourceViewMfc::StartDrag(QPoint point) {
  CSourceDocMfc *doc = GetSourceDoc();
  if (!doc || !pane_->HasSelection()) return false;
  SourcePos pos = pane_->DisplayToCharPos(pane_->PixelToDisplayPos(point));
  if (!pane_->IsInSelection(pos, pane_->SelectionStart(), pane_->SelectionEnd(), pane_->ColumnMode()))
    return false;
  delete dragData_;
  dragData_ = MakeDragData();
  if (!dragData_) {
    ReportError(CSourceView::kOpCopy, 0, CSourceView::kViewErrMemory);
    return true;
  }
  // The drag begins when the pointer leaves the rows of the selection.
  SourcePos scroll;
  pane_->GetScrollPosition(scroll);
  const int height = pane_->LineHeight();
  const int top = (pane_->SelectionStart().line - scroll.line) * height;
  const int bottom = (pane_->SelectionEnd().line - scroll.line) * height;
  dragRect_ = QRect(0, top, pane_->viewport()->width(), bottom - top);
  dragPress_ = point;
  dragPending_ = true;
  SourceDragFlags &flags = CSourceEditorState::Current().Drag();
  flags.inProgress = 1;
  flags.block = pane_->ColumnMode() ? 1 : 0;
  // The range is copied into the document because the drop may happen in another of its views,
  // which has a selection of its own.
  doc->dragActive = 1;
  doc->dragBlock = flags.block;
  doc->dragStart = pane_->SelectionStart();
  doc->dragEnd = pane_->SelectionEnd();
  doc->dragDeleteOp = nullptr;
  dropDoneHere_ = false;
  return true;
}

void CSourceViewMfc::RunDragLoop() {
  if (!dragPending_) return;
  // Cleared before the loop runs, so that mouse events arriving meanwhile cannot start a second
  // one.
  dragPending_ = false;
  QMimeData *data = dragData_;
  // The data leaves the member here: FinishDrag deletes dragData_, and by then the data has been
  // freed below or belongs to the QDrag.
  dragData_ = nullptr;
  int effect = DROPEFFECT_NONE;
  if (const SourceDragLoop &loop = CSourceEditorState::Current().DragLoop()) {
    effect = loop(*this, data);
    delete data;
  } else {
    effect = QtDragLoop(*this, data);  // the drag owns the data
  }
  // The press point is passed on, so a drag that ends without effect puts the caret where it
  // began.
  FinishDrag(effect, dragPress_);
}

void CSourceViewMfc::FinishDrag(int effect, QPoint point) {
  dragPending_ = false;
  delete dragData_;
  dragData_ = nullptr;
  SourceDragFlags &flags = CSourceEditorState::Current().Drag();
  // Cleared before the document is tested, so the shared flag does not stay set when the document
  // is gone.
  flags.inProgress = 0;
  CSourceDocMfc *doc = GetSourceDoc();
  if (!doc) return;
  doc->dragActive = 0;
  // A copy matches neither branch and leaves the source text and its selection alone.
  if (effect == DROPEFFECT_MOVE) {
    if (!doc->dragDeleteOp) {
      // The text went to another document or program: it leaves this one.
      std::unique_ptr<CSourceOp> op;
      if (doc->dragBlock)
        op = std::make_unique<CColDeleteOp>(pane_, doc->dragStart, doc->dragEnd);
      else
        op = std::make_unique<CDeleteOp>(doc->dragStart, doc->dragEnd);
      // Here the deletion is an operation of its own and goes through Execute, unlike in OnDrop,
      // where it becomes part of the move.
      if (!doc->Execute(std::move(op))) ReportError(CSourceView::kOpEdit, doc->lastError, 0);
      pane_->ClearSelection();
    } else if (!dropDoneHere_) {
      // Another view of this document took the text, so the selection here no longer marks it.
      // When the drop was in this view, the selection already covers the inserted text and stays.
      pane_->ClearSelection();
    }
  } else if (effect == DROPEFFECT_NONE) {
    // A click inside the selection.
    if (kx::docview::ChildFrame *frame = GetParentFrame()) frame->ActivateFrame();
    pane_->setFocus();
    // Half a character is added so that the caret goes to the nearer edge: with 8-pixel
    // characters, a point 5 pixels into a cell is looked up at 13 minus 4, that is 9, in the next
    // cell.
    SourcePos pos = pane_->DisplayToCharPos(
        pane_->PixelToDisplayPos(QPoint(point.x() + pane_->CharWidth() / 2, point.y())));
    pane_->MoveCaretTo(pos, 0);
    pane_->CheckFixedMarginCaret();
  }
  // The pointer does not own the operation, so it must not outlast the drag.
  doc->dragDeleteOp = nullptr;
}

void CSourceViewMfc::OnDragEnter(const QMimeData *data, uint32_t keyState, QPoint point) {
  if (CSourceEditorState::Current().Drag().inProgress) {
    if (kx::docview::ChildFrame *frame = GetParentFrame()) frame->ActivateFrame();
    pane_->setFocus();
    pane_->HideCaret();
  }
  // No real position equals this one, so the OnDragOver call below sees a change and draws the
  // caret.
  dropCaret_ = SourcePos(-1, -1);
  (void)OnDragOver(data, keyState, point);
}

// Works as a toggle: a second call at the same position hides the bar again. It only flips the
// flag and requests a repaint; the pane's paintEvent does the drawing.
void CSourceViewMfc::DrawDropCaret(SourcePos position) {
  if (position.col < 0 || position.line < 0) return;
  QPoint pixel = pane_->DisplayPosToPixel(pane_->CharToDisplayPos(position));
  if (pixel.x() < pane_->TextAreaLeft()) return;
  dropCaretShown_ = !dropCaretShown_;
  pane_->viewport()->update(QRect(pixel, QSize(2, pane_->LineHeight())));
}

void CSourceViewMfc::MoveDropCaret(SourcePos position) {
  // The old bar is removed at its old position, so this has to come before dropCaret_ changes. The
  // flag is then forced off, because DrawDropCaret returns without toggling when the position lies
  // left of the text area.
  if (dropCaretShown_) DrawDropCaret(dropCaret_);
  dropCaretShown_ = false;
  dropCaret_ = position;
  DrawDropCaret(dropCaret_);
}

int CSourceViewMfc::OnDragOver(const QMimeData *, uint32_t keyState, QPoint point) {
  CSourceDocMfc *doc = GetSourceDoc();
  dropEffect_ = DROPEFFECT_NONE;
  if (!doc) return dropEffect_;
  SourcePos pos = pane_->DisplayToCharPos(pane_->PixelToDisplayPos(point));
  if (IsDragSource() && pane_->IsInSelection(pos, doc->dragStart, doc->dragEnd, doc->dragBlock != 0)) {
    // Over the dragged text itself the drop caret rests at its start, and the effect stays none.
    pos = doc->dragStart;
    if (pos != dropCaret_) MoveDropCaret(pos);
    return dropEffect_;
  }
  // At least 1, since both values are divisors below.
  const int cw = std::max(pane_->CharWidth(), 1);
  const int lh = std::max(pane_->LineHeight(), 1);
  const QSize client = pane_->viewport()->size();
  // The inner rectangle leaves a band one character wide and one line high along the edges. With
  // the text area at 20, 8-pixel characters and a width of 400, it runs from 28 to 391 inclusive.
  const QRect inner(QPoint(pane_->TextAreaLeft() + cw, lh),
                    QPoint(client.width() - cw - 1, client.height() - lh - 1));
  if (inner.contains(point)) {
    if (pos != dropCaret_) MoveDropCaret(pos);
  } else {
    // Outside the inner rectangle the view scrolls toward the pointer, the
    // further out the faster.
    int dx = 0;
    int dy = 0;
    // One column for being outside, plus one for each full character width beyond: with the left
    // edge at 28, a pointer at 10 is 18 out, giving -(18 / 8) - 1 = -3. The other three sides
    // count the same way.
    if (point.x() < inner.left()) dx = -((inner.left() - point.x()) / cw) - 1;
    if (point.x() > inner.right()) dx = (point.x() - inner.right()) / cw + 1;
    if (point.y() < inner.top()) dy = -((inner.top() - point.y()) / lh) - 1;
    if (point.y() > inner.bottom()) dy = (point.y() - inner.bottom()) / lh + 1;
    // The bar is hidden before scrolling, while its position still maps to the pixels it was drawn
    // on.
    if (dropCaretShown_) DrawDropCaret(dropCaret_);
    dropCaretShown_ = false;
    SourcePos scroll;
    pane_->GetScrollPosition(scroll);
    pane_->ScrollTo(SourcePos(scroll.col + dx, scroll.line + dy));
    pane_->viewport()->update();
    // Looked up again, because after the scroll the same pixel shows different text.
    dropCaret_ = pane_->DisplayToCharPos(pane_->PixelToDisplayPos(point));
    DrawDropCaret(dropCaret_);
  }
  dropEffect_ = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  return dropEffect_;
}

void CSourceViewMfc::OnDragLeave() {
  if (dropCaretShown_) DrawDropCaret(dropCaret_);
  dropCaretShown_ = false;
  dropEffect_ = DROPEFFECT_NONE;
  if (CSourceEditorState::Current().Drag().inProgress) pane_->ShowCaret();
}

bool CSourceViewMfc::OnDrop(const QMimeData *data, int effect, QPoint) {
  // Hides the drop bar but keeps dropCaret_, which is the insertion point used below in place of
  // the event's own point.
  OnDragLeave();
  CSourceDocMfc *doc = GetSourceDoc();
  if (!doc) return false;
  const bool source = IsDragSource();
  const SourceDragFlags flags = CSourceEditorState::Current().Drag();
  auto finish = [&](bool result) {
    if (flags.inProgress) pane_->ShowCaret();
    return result;
  };
  // Text cannot be dropped on itself, neither as a move nor as a copy.
  if (source && pane_->IsInSelection(dropCaret_, doc->dragStart, doc->dragEnd, doc->dragBlock != 0))
    return finish(false);
  if (doc->readOnly) {
    ReportError(CSourceView::kOpEdit, SRCERR_READ_ONLY, 0);
    return finish(false);
  }
  // Only a column drag begun in this editor is inserted as a block; other data goes in as a
  // stream.
  const bool block = flags.inProgress && flags.block;
  std::string text;
  if (!DroppedText(data, block, text)) {
    ReportError(CSourceView::kOpPaste, 0, CSourceView::kViewErrClipboard);
    return finish(false);
  }
  try {
    pane_->SetCaretPosition(dropCaret_);
    std::unique_ptr<CSourceOp> deleteOp;
    if (source && effect == DROPEFFECT_MOVE) {
      // The source goes first, applied directly: the move operation below
      // records it. The view counts as unfocused meanwhile, so that the
      // change notice shifts its caret (the drop point) with the text.
      if (doc->dragBlock)
        deleteOp = std::make_unique<CColDeleteOp>(pane_, doc->dragStart, doc->dragEnd);
      else
        deleteOp = std::make_unique<CDeleteOp>(doc->dragStart, doc->dragEnd);
      const int focus = pane_->FocusFlag();
      pane_->SetFocusFlag(0);
      const int done = deleteOp->Do(*doc);
      pane_->SetFocusFlag(focus);
      if (!done) {
        ReportError(CSourceView::kOpEdit, doc->lastError, 0);
        return finish(false);
      }
      doc->dragDeleteOp = deleteOp.get();
    }
    // Read after the deletion, which may have shifted the caret: moving columns 0 to 3 of a line
    // to column 10 of that line inserts at column 7.
    const SourcePos insertAt = pane_->Caret();
    std::unique_ptr<CSourceOp> move;
    CMoveOp *streamMove = nullptr;
    CColMoveOp *blockMove = nullptr;
    if (block) {
      auto op = std::make_unique<CColMoveOp>(pane_, insertAt, text.c_str());
      blockMove = op.get();
      move = std::move(op);
    } else {
      auto op = std::make_unique<CMoveOp>(insertAt, text.c_str());
      streamMove = op.get();
      move = std::move(op);
    }
    // Undo keeps the move only while the history records operations.
    const bool kept = doc->undoEnabled && doc->undoLimit > 0;
    // Execute takes the operation over. The raw pointers streamMove and blockMove are used
    // afterwards only if the history has kept it.
    if (!doc->Execute(std::move(move))) {
      const int error = doc->lastError;
      // The source text comes back: nothing is lost.
      if (deleteOp) deleteOp->Undo(*doc);
      doc->dragDeleteOp = nullptr;
      ReportError(CSourceView::kOpEdit, error, 0);
      return finish(false);
    }
    if (deleteOp && kept) {
      // The move takes the deletion over, so a single Undo reverses both. The casts hold because
      // StartDrag sets dragBlock and flags.block from the same value, so the deletion and the move
      // are of the same kind.
      if (streamMove)
        streamMove->SetDeletePart(std::unique_ptr<CDeleteOp>(static_cast<CDeleteOp *>(deleteOp.release())));
      else
        blockMove->SetDeletePart(
            std::unique_ptr<CColDeleteOp>(static_cast<CColDeleteOp *>(deleteOp.release())));
    } else if (deleteOp) {
      // Without a history the deletion stays as it is; the source view only
      // needs to know that the text moved inside the document.
      static CSourceOpList movedMarker;
      // deleteOp is destroyed when this block ends, so a static object stands in for it;
      // FinishDrag tests only that the pointer is not null.
      doc->dragDeleteOp = &movedMarker;
    }
    const SourcePos end = streamMove && kept ? streamMove->insertEnd : pane_->Caret();
    // The inserted text becomes the selection, from the insertion point to its end, ready to be
    // dragged again.
    pane_->SetAnchor(insertAt.col, insertAt.line);
    if (block) pane_->SetColumnMode(true);
    pane_->SetCaretPosition(end);
    pane_->ExtendSelection(end.col, end.line);
    dropDoneHere_ = true;
  } catch (const std::exception &) {
    ReportError(5, doc->lastError, 0);
    return finish(false);
  }
  return finish(true);
}

}  // namespace kx::editor
