// The MIB source window: frame and view.
#include "loomsource/MibSourceView.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <QPainter>
#include <cctype>

#include "editor/SourceOps.h"
#include "kxdocview/ClassRegistry.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/Colors.h"
#include "kxqt/MessageBox.h"
#include "kxui/GotoLineDlg.h"
#include "loomsource/MibSourceDoc.h"
#include "loomsource/SourceWindowHost.h"
#include "loomsource/TokenColors.h"

namespace loom {

using kx::editor::SourceDrawState;
using kx::editor::SourcePos;

namespace {

}  // namespace

// ---------------------------------------------------------------------------
// Frame

CMibSourceFrame::CMibSourceFrame(QWidget *parent)
    : CMibSourceFrameBase(QString::fromLatin1(CMibSourceView::kRuntimeClassName), parent) {}

// Null when the first view is missing or is of another class.
CMibSourceView *CMibSourceFrame::SourceView() const {
  return dynamic_cast<CMibSourceView *>(FirstView());
}

// ---------------------------------------------------------------------------
// View

CMibSourceView::CMibSourceView(QWidget *parent) : CMibSourceViewBase(parent, kMarginChars, ID_MIB_FIND_NEXT) {
  MapBookmarkCommands();
  // Replace is enabled without any condition.
  OnUpdateCommand(kx::docview::ID_EDIT_REPLACE, [](kx::qt::CommandUi &ui) { ui.Enable(true); });
  OnCommand(ID_MIB_GOTO_LINE, [this] {
    kx::ui::CGotoLineDlg dialog(QStringLiteral("Goto"), this);
    // The number is read only after the dialog was accepted; cancelling leaves the caret where it
    // is.
    if (dialog.exec() == QDialog::Accepted) GoToLineNumber(dialog.m_nLine);
  });
  OnCommand(ID_MIB_COMMENT_OUT, [this] { CommentOut(); });
  OnUpdateCommand(ID_MIB_COMMENT_OUT, [this](kx::qt::CommandUi &ui) { ui.Enable(Editor().HasSelection()); });
  OnCommand(ID_MIB_CLEAR_MARKERS, [this] {
    ClearAllMarkers();
    // ClearAllMarkers leaves the remembered line alone. Setting it to -1 here is what disables the
    // command again in the handler below.
    markedLine_ = -1;
  });
  OnUpdateCommand(ID_MIB_CLEAR_MARKERS, [this](kx::qt::CommandUi &ui) { ui.Enable(markedLine_ >= 0); });
  OnCommand(ID_MIB_SYNTAX_COLORING, [this] {
    // The switch belongs to the document, so it is read and changed there and the view keeps no
    // copy.
    if (CMibSourceDoc *doc = GetMibDoc()) doc->SetColoring(!doc->Coloring());
  });
  OnUpdateCommand(ID_MIB_SYNTAX_COLORING, [this](kx::qt::CommandUi &ui) {
    ui.Enable(GetMibDoc() != nullptr);
    ui.SetCheck(GetMibDoc() && GetMibDoc()->Coloring());
  });
}

// Null without a document or with one of another class, so callers test the result before using
// it.
CMibSourceDoc *CMibSourceView::GetMibDoc() const {
  return dynamic_cast<CMibSourceDoc *>(GetDocument());
}

// The MDI frame is found through the parent frame and then asked whether it implements the
// interface. A view outside a main frame, as in a window of its own, gets null, and its status bar
// calls are skipped.
ISourceWindowHost *CMibSourceView::Host() const {
  kx::docview::ChildFrame *frame = GetParentFrame();
  return frame ? dynamic_cast<ISourceWindowHost *>(frame->GetMDIFrame()) : nullptr;
}

void CMibSourceView::OnInitialUpdate() {
  CMibSourceViewBase::OnInitialUpdate();
  // Takes the time of the file as it was opened; a later change by another program is recognised
  // against this value.
  if (CMibSourceDoc *doc = GetMibDoc()) doc->RememberFileTime();
}

void CMibSourceView::OnActivateView(bool activate, kx::docview::View *activated,
                                    kx::docview::View *deactivated) {
  // Only the view with the focus may write to the pane, so activating another view does not
  // overwrite its position. Deactivation passes false, which empties the pane.
  if (HasSourceFocus()) ShowCaretInStatus(activate);
  CMibSourceViewBase::OnActivateView(activate, activated, deactivated);
}

void CMibSourceView::ShowCaretInStatus(bool show) {
  if (ISourceWindowHost *host = Host()) {
    const SourcePos caret = Editor().Caret();
    host->ShowCaretPosition(caret.line + 1, caret.col + 1, show);
  }
}

// The shaft starts a fifth into the margin, and the arrow is three fifths of the margin long, half
// of it head. For a margin of 24 pixels x0 is 4, s is 14, xm is 11 and the tip xt is 18. The shaft
// reaches 2 pixels above and below y, the head 6.
QPolygon CMibSourceView::ErrorArrow(int marginPixels, int y) {
  const int x0 = static_cast<int>(marginPixels * 0.2);
  const int s = marginPixels * 3 / 5;
  const int xm = x0 + s / 2;
  const int xt = x0 + s;
  return QPolygon({QPoint(x0, y - 2), QPoint(xm, y - 2), QPoint(xm, y - 6), QPoint(xt, y), QPoint(xm, y + 6),
                   QPoint(xm, y + 2), QPoint(x0, y + 2)});
}

void CMibSourceView::DrawLineMark(SourceDrawState &state) {
  // The base class draws its own marks first, so the arrow lies on top of them.
  CMibSourceViewBase::DrawLineMark(state);
  CMibSourceDoc *doc = GetMibDoc();
  // Error markers are for the screen only and are left out in print.
  if (state.printing || !doc || !doc->ErrorMarker(state.line)) return;
  const QColor red(255, 0, 0);
  if (!Editor().IsOptionSet(kx::editor::MarginShown)) {
    // No margin: the whole line white on red.
    state.lineOverride = 1;
    state.overrideText = QColor(255, 255, 255);
    state.overrideBack = red;
    return;
  }
  // MarginWidth() counts characters, while ErrorArrow needs pixels.
  const int margin = Editor().MarginWidth() * Editor().CharWidth();
  const int y = state.y + Editor().LineHeight() / 2;
  QPainter &painter = *state.painter;
  // The painter is shared with the rest of the line's drawing, so its pen and brush are put back
  // afterwards.
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(red);
  painter.drawPolygon(ErrorArrow(margin, y), Qt::WindingFill);
  painter.restore();
}

void CMibSourceView::SetCaretPosition(SourcePos pos) {
  // The base class moves the caret first, because ShowCaretInStatus reads the position back from
  // the editor.
  CMibSourceViewBase::SetCaretPosition(pos);
  if (HasSourceFocus()) ShowCaretInStatus(true);
}

// Does not clear a line marked earlier. A caller that wants a single arrow calls ClearErrorMarker
// first, while markedLine_ still names the old line.
void CMibSourceView::MarkErrorLine(int line) {
  CMibSourceDoc *doc = GetMibDoc();
  if (!doc) return;
  (void)doc->SetErrorMarker(line, 1);
  GoToLine(line);
  markedLine_ = line;
  // The marker is stored in the document, so each source view of that document is repainted and
  // not just this one.
  for (kx::docview::View *view : doc->Views())
    if (auto *source = dynamic_cast<CMibSourceView *>(view)) source->Editor().viewport()->update();
}

void CMibSourceView::ClearErrorMarker() {
  CMibSourceDoc *doc = GetMibDoc();
  // A value below 0 means that no line is remembered. The line stays remembered after clearing, so
  // the command that clears all markers remains enabled.
  if (!doc || markedLine_ < 0) return;
  (void)doc->SetErrorMarker(markedLine_, 0);
  Editor().viewport()->update();
}

void CMibSourceView::ClearAllMarkers() {
  if (CMibSourceDoc *doc = GetMibDoc()) doc->ClearErrorMarkers();
  Editor().viewport()->update();
}

void CMibSourceView::CommentOut() {
  CMibSourceDoc *doc = GetMibDoc();
  if (!doc || !Editor().HasSelection()) return;
  SourcePos start = Editor().SelectionStart();
  SourcePos end = Editor().SelectionEnd();
  // Puts the upper line first, since the loop below only counts upwards.
  if (end.line < start.line) std::swap(start, end);
  for (int line = start.line; line < end.line; ++line) {
    // The 2 is the length of the inserted "--". With a limit of 100, a line of 98 characters still
    // fits and one of 99 is refused.
    if (doc->GetLineLength(line) + 2 > doc->maxLineLength) {
      kx::qt::MessageBox(this, QString::fromLatin1(kCommentTooLongText), QStringLiteral("Error"),
                         kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
      // Only this line is left out. The loop goes on with the next one, so there is one message
      // for each line that is too long.
      continue;
    }
    // The insertion goes through the document's Execute as an operation of its own, which is what
    // makes each line a separate undo step. SourcePos takes the column first.
    doc->Execute(std::make_unique<kx::editor::CInsertOp>(SourcePos(0, line), "--"));
  }
}

QMenu *CMibSourceView::CreateContextMenu() {
  // The entries name commands by id, so an id used here must be one the frame has an action for.
  // An ampersand marks the letter that selects the entry.
  static const FrameMenuItem kItems[] = {
      {ID_MIB_COMPILE_ACTIVE, "C&ompile", true},
      {kx::docview::ID_EDIT_FIND, "&Find...", false},
      {ID_MIB_FIND_NEXT, "Find &Next", false},
      {kx::docview::ID_EDIT_REPLACE, "R&eplace...", true},
      {kx::docview::ID_EDIT_UNDO, "&Undo", false},
      {kx::docview::ID_EDIT_REDO, "&Redo", true},
      {kx::docview::ID_EDIT_SELECT_ALL, "&Select All", false},
      {kx::docview::ID_EDIT_CUT, "Cu&t", false},
      {kx::docview::ID_EDIT_COPY, "&Copy", false},
      {kx::docview::ID_EDIT_PASTE, "&Paste", true},
      {ID_MIB_COMMENT_OUT, "Co&mment Out", true},
      {ID_MIB_CLEAR_MARKERS, "Clear All Mar&kers", true},
      {ID_MIB_SYNTAX_COLORING, "SM&I Syntax Coloring", false},
  };
  return CreateFrameCommandMenu(kItems);
}

void CMibSourceView::OnSourceFocus(bool gained) {
  // Losing the focus changes nothing here; the pane is emptied in OnActivateView.
  if (!gained) return;
  // The panes are set up before the caret position is written into one of them.
  if (ISourceWindowHost *host = Host()) host->SetSourceIndicators();
  ShowCaretInStatus(true);
}

void RegisterMibSourceClasses() {
  // A static initialiser runs once, so calling this again registers nothing twice. It must have
  // run before a frame is created, because CMibSourceFrame names its view class by string.
  static const bool registered = [] {
    kx::docview::RegisterDocumentClass(QString::fromLatin1(CMibSourceDoc::kRuntimeClassName),
                                       [] { return std::make_unique<CMibSourceDoc>(); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibSourceFrame::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibSourceFrame(parent); });
    kx::docview::RegisterWindowClass(QString::fromLatin1(CMibSourceView::kRuntimeClassName),
                                     [](QWidget *parent) { return new CMibSourceView(parent); });
    return true;
  }();
  (void)registered;
}

const kx::editor::CSourceTokenInfo *CMibSourceView::GetTokenInfo(int kind) {
  // The program's table comes first, and a kind it has no record for falls back to the base class.
  // The table is shared, so a changed colour applies to every source view at its next drawing.
  if (const kx::editor::CSourceTokenInfo *record = AppTokenColors().table.Find(kind)) return record;
  return CMibSourceViewBase::GetTokenInfo(kind);
}

kx::editor::CSourceTokenInfo *CMibSourceView::GetDefaultTokenInfo() {
  // Record 0 of the shared table is the default for text. The pointer leads into the table itself,
  // so writing through it changes all views.
  if (kx::editor::CSourceTokenInfo *record = AppTokenColors().table.Find(0)) return record;
  return CMibSourceViewBase::GetDefaultTokenInfo();
}

}  // namespace loom
