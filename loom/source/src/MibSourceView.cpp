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
#include "loomsource/MibSourceDoc.h"
#include "loomsource/SourceWindowHost.h"

namespace loom {

using kx::editor::SourceDrawState;
using kx::editor::SourcePos;

namespace {

// The system colour index of scroll bars, painted in the margin.
constexpr COLORREF kScrollBarColour = 0x80000000u | 0;

}  // namespace

// ---------------------------------------------------------------------------
// Frame

bool CMibSourceFrame::OnCreateClient(kx::docview::CreateContext &context) {
  splitter_ = new kx::editor::CSourceSplitterWnd(this);
  if (!splitter_->CreateStatic(1, 1) ||
      !splitter_->CreateView(0, 0, QString::fromLatin1(CMibSourceView::kRuntimeClassName), QSize(600, 400),
                             &context))
    return false;
  setWidget(splitter_);
  SetActiveView(SourceView());
  return true;
}

CMibSourceView *CMibSourceFrame::SourceView() const {
  return splitter_ ? dynamic_cast<CMibSourceView *>(splitter_->GetPane(0, 0)) : nullptr;
}

// ---------------------------------------------------------------------------
// View

CMibSourceView::CMibSourceView(QWidget *parent) : CSourceViewMfc(parent) {
  Editor().SetMarginWidth(kMarginChars);
  Editor().installEventFilter(this);
  Editor().viewport()->installEventFilter(this);
  MapBookmarkCommands();

  OnCommand(ID_MIB_FIND_NEXT, [this] {
    if (kx::editor::CSourceEditorState::Current().Find().findText[0])
      OnEditFindNext();
    else
      OpenFindDialog(true);
  });
  for (int id : {kx::docview::ID_EDIT_FIND, int(ID_MIB_FIND_NEXT), kx::docview::ID_EDIT_REPLACE})
    OnUpdateCommand(id, [](kx::qt::CommandUi &ui) { ui.Enable(true); });
  OnCommand(ID_MIB_GOTO_LINE, [this] {
    QString text;
    kx::qt::InputBoxSpec spec{QStringLiteral("Go To Line"), QString(), QStringLiteral("&Line number:")};
    if (kx::qt::InputBox(this, spec, text)) GoToLineNumber(text.trimmed().toInt());
  });
  OnCommand(ID_MIB_COMMENT_OUT, [this] { CommentOut(); });
  OnUpdateCommand(ID_MIB_COMMENT_OUT, [this](kx::qt::CommandUi &ui) { ui.Enable(Editor().HasSelection()); });
  OnCommand(ID_MIB_CLEAR_MARKERS, [this] {
    ClearAllMarkers();
    markedLine_ = -1;
  });
  OnUpdateCommand(ID_MIB_CLEAR_MARKERS, [this](kx::qt::CommandUi &ui) { ui.Enable(markedLine_ >= 0); });
  OnCommand(ID_MIB_SYNTAX_COLORING, [this] {
    if (CMibSourceDoc *doc = GetMibDoc()) doc->SetColoring(!doc->Coloring());
  });
  OnUpdateCommand(ID_MIB_SYNTAX_COLORING, [this](kx::qt::CommandUi &ui) {
    ui.Enable(GetMibDoc() != nullptr);
    ui.SetCheck(GetMibDoc() && GetMibDoc()->Coloring());
  });
}

CMibSourceDoc *CMibSourceView::GetMibDoc() const {
  return dynamic_cast<CMibSourceDoc *>(GetDocument());
}

ISourceWindowHost *CMibSourceView::Host() const {
  kx::docview::ChildFrame *frame = GetParentFrame();
  return frame ? dynamic_cast<ISourceWindowHost *>(frame->GetMDIFrame()) : nullptr;
}

void CMibSourceView::OnInitialUpdate() {
  CSourceViewMfc::OnInitialUpdate();
  updatesEnabled_ = true;
  if (CMibSourceDoc *doc = GetMibDoc()) doc->RememberFileTime();
}

void CMibSourceView::OnUpdate(kx::docview::View *sender, LPARAM hint, QObject *hintObject) {
  if (updatesEnabled_) CSourceViewMfc::OnUpdate(sender, hint, hintObject);
}

void CMibSourceView::OnActivateView(bool activate, kx::docview::View *activated,
                                    kx::docview::View *deactivated) {
  if (hasFocus_) ShowCaretInStatus(activate);
  CSourceViewMfc::OnActivateView(activate, activated, deactivated);
}

void CMibSourceView::ShowCaretInStatus(bool show) {
  if (ISourceWindowHost *host = Host()) {
    const SourcePos caret = Editor().Caret();
    host->ShowCaretPosition(caret.line + 1, caret.col + 1, show);
  }
}

void CMibSourceView::BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state) {
  state.margin = QBrush(kx::qt::ColorFromRef(kScrollBarColour));
  CSourceViewMfc::BeginDraw(line, clip, painter, state);
}

QPolygon CMibSourceView::ErrorArrow(int marginPixels, int y) {
  const int x0 = static_cast<int>(marginPixels * 0.2);
  const int s = marginPixels * 3 / 5;
  const int xm = x0 + s / 2;
  const int xt = x0 + s;
  return QPolygon({QPoint(x0, y - 2), QPoint(xm, y - 2), QPoint(xm, y - 6), QPoint(xt, y), QPoint(xm, y + 6),
                   QPoint(xm, y + 2), QPoint(x0, y + 2)});
}

void CMibSourceView::DrawLineMark(SourceDrawState &state) {
  CSourceViewMfc::DrawLineMark(state);
  CMibSourceDoc *doc = GetMibDoc();
  if (state.printing || !doc || !doc->ErrorMarker(state.line)) return;
  const QColor red(255, 0, 0);
  if (!Editor().IsOptionSet(kx::editor::MarginShown)) {
    // No margin: the whole line white on red.
    state.lineOverride = 1;
    state.overrideText = QColor(255, 255, 255);
    state.overrideBack = red;
    return;
  }
  const int margin = Editor().MarginWidth() * Editor().CharWidth();
  const int y = state.y + Editor().LineHeight() / 2;
  QPainter &painter = *state.painter;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(red);
  painter.drawPolygon(ErrorArrow(margin, y), Qt::WindingFill);
  painter.restore();
}

void CMibSourceView::SetCaretPosition(SourcePos pos) {
  CSourceViewMfc::SetCaretPosition(pos);
  if (hasFocus_) ShowCaretInStatus(true);
}

int CMibSourceView::DoCommand(int kind) {
  CMibSourceDoc *doc = GetMibDoc();
  if (kind != 0 || !doc) return CSourceViewMfc::DoCommand(kind);
  // Home: the first non-blank column, or column 0 when the caret is there.
  const SourcePos caret = Editor().Caret();
  int first = 0;
  if (caret.line < doc->GetLineCount()) {
    const char *text = doc->GetLine(caret.line);
    const int length = doc->GetLineLength(caret.line);
    while (first < length && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    if (first == length) first = 0;
  }
  Editor().MoveCaretTo(SourcePos(caret.col == first ? 0 : first, caret.line), 0);
  return 1;
}

void CMibSourceView::GoToLine(int line) {
  Editor().setFocus();
  CMibSourceDoc *doc = GetMibDoc();
  const int last = doc ? std::max(doc->GetLineCount() - 1, 0) : 0;
  Editor().MoveCaretTo(SourcePos(0, std::clamp(line, 0, last)), 1);
}

void CMibSourceView::GoToLineNumber(int number) {
  GoToLine(number <= 0 ? 0 : number - 1);
}

void CMibSourceView::MarkErrorLine(int line) {
  CMibSourceDoc *doc = GetMibDoc();
  if (!doc) return;
  (void)doc->SetErrorMarker(line, 1);
  GoToLine(line);
  markedLine_ = line;
  for (kx::docview::View *view : doc->Views())
    if (auto *source = dynamic_cast<CMibSourceView *>(view)) source->Editor().viewport()->update();
}

void CMibSourceView::ClearErrorMarker() {
  CMibSourceDoc *doc = GetMibDoc();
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
  if (end.line < start.line) std::swap(start, end);
  for (int line = start.line; line < end.line; ++line) {
    if (doc->GetLineLength(line) + 2 > doc->maxLineLength) {
      kx::qt::MessageBox(this, QString::fromLatin1(kCommentTooLongText), QStringLiteral("Error"),
                         kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
      continue;
    }
    doc->Execute(std::make_unique<kx::editor::CInsertOp>(SourcePos(0, line), "--"));
  }
}

QMenu *CMibSourceView::CreateContextMenu() {
  kx::docview::ChildFrame *child = GetParentFrame();
  kx::docview::MdiFrame *frame = child ? child->GetMDIFrame() : nullptr;
  auto *menu = new QMenu(this);
  if (!frame) return menu;
  struct Item {
    int id;
    const char *text;
    bool separatorAfter;
  };
  static const Item kItems[] = {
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
  for (const Item &item : kItems) {
    menu->addAction(frame->CreateAction(item.id, QString::fromLatin1(item.text), menu));
    if (item.separatorAfter) menu->addSeparator();
  }
  return menu;
}

void CMibSourceView::ShowContextMenu(const QPoint &global) {
  QMenu *menu = CreateContextMenu();
  if (auto *frame = GetParentFrame() ? GetParentFrame()->GetMDIFrame() : nullptr) frame->UpdateCommands();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}

bool CMibSourceView::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (watched == &Editor()) {
        hasFocus_ = true;
        if (ISourceWindowHost *host = Host()) host->SetSourceIndicators();
        ShowCaretInStatus(true);
      }
      break;
    case QEvent::FocusOut:
      if (watched == &Editor()) hasFocus_ = false;
      break;
    case QEvent::ContextMenu: {
      auto *menuEvent = static_cast<QContextMenuEvent *>(event);
      // From the keyboard the menu opens at the view's top-left corner.
      const QPoint at = menuEvent->reason() == QContextMenuEvent::Keyboard
                            ? Editor().mapToGlobal(QPoint(0, 0))
                            : menuEvent->globalPos();
      ShowContextMenu(at);
      return true;
    }
    default:
      break;
  }
  return CSourceViewMfc::eventFilter(watched, event);
}

void RegisterMibSourceClasses() {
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

}  // namespace loom
