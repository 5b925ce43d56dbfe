// The shared MIB source document, frame and view.
#include "editor/MibSourceWindow.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMenu>
#include <algorithm>
#include <cctype>

#include "editor/SourceEditorState.h"
#include "editor/SourceTokenInfo.h"
#include "editor/SourceViewWidget.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/Colors.h"
#include "kxqt/Commands.h"

namespace kx::editor {

// ---------------------------------------------------------------------------
// Document

CMibSourceDocBase::CMibSourceDocBase() {
  (void)LoadMibWordTables();
  // Called from this constructor because virtual calls made while a base class is under
  // construction do not reach this class's overrides. It leaves the new document with one empty
  // line.
  ResetContents();
}

CSourceLex &CMibSourceDocBase::Lexer() {
  return GetMibLexer();
}

CSourceLex *CMibSourceDocBase::GetLexer() {
  // Without colouring there is no lexer, and RelexLines then returns at once.
  return coloring_ ? &Lexer() : nullptr;
}

uint16_t CMibSourceDocBase::GetLineFlags(int line) {
  CMibLine *record = Existing(line);
  return record ? record->lineWord : 0;
}

// Flags for a line that does not exist are dropped, just as GetLineFlags reads them as 0.
void CMibSourceDocBase::SetLineFlags(int line, uint16_t flags) {
  if (CMibLine *record = Existing(line)) record->lineWord = flags;
}

void CMibSourceDocBase::SetColoring(bool on) {
  if (coloring_ == on) return;
  // The flag changes before the lexing pass because GetLexer depends on it. Passing the last line
  // as the lower bound stops RelexLines from ending early at a line whose state did not change.
  coloring_ = on;
  RelexLines(0, GetLineCount() - 1);
  // A refresh without a hint makes every editor measure and paint again.
  UpdateAllViews(static_cast<ISourceDocView *>(nullptr), 0, nullptr);
}

// Lexes every line again even though the colouring setting is the same, then has the views
// repaint. With colouring off only the repaint remains.
void CMibSourceDocBase::Recolor() {
  if (coloring_) RelexLines(0, GetLineCount() - 1);
  UpdateAllViews(static_cast<ISourceDocView *>(nullptr), 0, nullptr);
}

// ---------------------------------------------------------------------------
// Frame

CMibSourceFrameBase::CMibSourceFrameBase(QString viewClass, QWidget *parent)
    : kx::docview::ChildFrame(parent), viewClass_(std::move(viewClass)) {}

bool CMibSourceFrameBase::OnCreateClient(kx::docview::CreateContext &context) {
  // The frame is the splitter's parent and so deletes it, also when creating the view fails and
  // the function returns false.
  splitter_ = new CSourceSplitterWnd(this);
  if (!splitter_->CreateStatic(1, 1) || !splitter_->CreateView(0, 0, viewClass_, QSize(600, 400), &context))
    return false;
  setWidget(splitter_);
  SetActiveView(FirstView());
  return true;
}

// Null until OnCreateClient has made the splitter, and also when the pane holds another kind of
// view.
CSourceViewMfc *CMibSourceFrameBase::FirstView() const {
  return splitter_ ? dynamic_cast<CSourceViewMfc *>(splitter_->GetPane(0, 0)) : nullptr;
}

// ---------------------------------------------------------------------------
// View

CMibSourceViewBase::CMibSourceViewBase(QWidget *parent, int marginChars, int findNext) : CSourceViewMfc(parent) {
  Editor().SetMarginWidth(marginChars);
  // Both widgets are watched because Qt sends focus events to the editor itself but mouse context
  // menu events to its viewport.
  Editor().installEventFilter(this);
  Editor().viewport()->installEventFilter(this);
  OnCommand(findNext, [this] {
    // The search text is kept in the editor state shared by the program. Find Next repeats that
    // search, or opens the Find dialog while the text is still empty.
    if (CSourceEditorState::Current().Find().findText[0])
      OnEditFindNext();
    else
      OpenFindDialog(true);
  });
  for (int id : {kx::docview::ID_EDIT_FIND, findNext})
    OnUpdateCommand(id, [](kx::qt::CommandUi &ui) { ui.Enable(true); });
  // The status bar's "OVR" shows while typing overwrites.
  OnUpdateCommand(kx::docview::ID_INDICATOR_OVR,
                  [](kx::qt::CommandUi &ui) { ui.Enable(CSourceEditorState::Current().OverwriteMode()); });
}

CMibSourceDocBase *CMibSourceViewBase::GetMibSourceDoc() const {
  return dynamic_cast<CMibSourceDocBase *>(GetDocument());
}

void CMibSourceViewBase::OnInitialUpdate() {
  // The screen fonts behind the bold and italic token styles are made once
  // for the program, at 10 points for the screen's horizontal resolution,
  // before the first metrics are taken from them.
  constexpr int kEditorPointSize = 10;
  if (!GetLibraryFont(STYLE_NORMAL, false)) CreateEditorFonts(kEditorPointSize, Editor().logicalDpiX());
  CSourceViewMfc::OnInitialUpdate();
  // Set last, so that updates arriving during the initial update are dropped by OnUpdate and the
  // view does not measure itself before it is ready.
  updatesEnabled_ = true;
}

void CMibSourceViewBase::OnUpdate(kx::docview::View *sender, LPARAM hint, QObject *hintObject) {
  if (updatesEnabled_) CSourceViewMfc::OnUpdate(sender, hint, hintObject);
}

// Handles kind 0, the move to the start of the line; other kinds, or a view without a MIB
// document, go to the base class.
int CMibSourceViewBase::DoCommand(int kind) {
  CMibSourceDocBase *doc = GetMibSourceDoc();
  if (kind != 0 || !doc) return CSourceViewMfc::DoCommand(kind);
  const SourcePos caret = Editor().Caret();
  int first = 0;
  if (caret.line < doc->GetLineCount()) {
    const char *text = doc->GetLine(caret.line);
    const int length = doc->GetLineLength(caret.line);
    while (first < length && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    // A line of nothing but white space has no first character to go to, so its target is column
    // 0.
    if (first == length) first = 0;
  }
  // Switches between the first character that is not white space and column 0. In a line indented
  // by 4, a caret at 9 goes to 4, from 4 to 0, and from 0 back to 4.
  Editor().MoveCaretTo(SourcePos(caret.col == first ? 0 : first, caret.line), 0);
  return 1;
}

void CMibSourceViewBase::BeginDraw(int line, const QRect &clip, QPainter &painter, SourceDrawState &state) {
  // The system colour index of scroll bars.
  constexpr COLORREF kScrollBarColour = 0x80000000u | 0;
  state.margin = QBrush(kx::qt::ColorFromRef(kScrollBarColour));
  CSourceViewMfc::BeginDraw(line, clip, painter, state);
}

void CMibSourceViewBase::GoToLine(int line) {
  Editor().setFocus();
  CMibSourceDocBase *doc = GetMibSourceDoc();
  // The last line is kept at 0 or more because std::clamp requires the upper bound not to lie
  // below the lower one.
  const int last = doc ? std::max(doc->GetLineCount() - 1, 0) : 0;
  Editor().MoveCaretTo(SourcePos(0, std::clamp(line, 0, last)), 1);
}

void CMibSourceViewBase::GoToFileLine(int fileLine) {
  CMibSourceDocBase *doc = GetMibSourceDoc();
  // The translation from file lines to document lines is used only while the document is at its
  // saved position. Otherwise the number is passed on as it is.
  GoToLine(doc && doc->IsAtSavedPos() ? doc->DocumentLineOfFileLine(fileLine) : fileLine);
}

void CMibSourceViewBase::GoToLineNumber(int number) {
  GoToLine(number <= 0 ? 0 : number - 1);
}

// Does nothing here; eventFilter calls it each time the editor gains or loses the focus, after
// hasFocus_ has been updated.
void CMibSourceViewBase::OnSourceFocus(bool) {}

// Returns a menu in every case, an empty one when the view is not inside a main frame, so the
// caller needs no null test. The view is its parent.
QMenu *CMibSourceViewBase::CreateFrameCommandMenu(std::span<const FrameMenuItem> items) {
  kx::docview::ChildFrame *child = GetParentFrame();
  kx::docview::MdiFrame *frame = child ? child->GetMDIFrame() : nullptr;
  auto *menu = new QMenu(this);
  if (!frame) return menu;
  for (const FrameMenuItem &item : items) {
    QAction *action = frame->CreateAction(item.id, QString::fromLatin1(item.text), menu);
    if (item.checkable) action->setCheckable(true);
    menu->addAction(action);
    if (item.separatorAfter) menu->addSeparator();
  }
  return menu;
}

void CMibSourceViewBase::ShowContextMenu(const QPoint &global) {
  QMenu *menu = CreateContextMenu();
  // The commands are updated before the menu opens so that its entries show their current enabled
  // and checked states.
  if (auto *frame = GetParentFrame() ? GetParentFrame()->GetMDIFrame() : nullptr) frame->UpdateCommands();
  // popup() returns while the menu is still open, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(global);
}

bool CMibSourceViewBase::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
    case QEvent::FocusIn:
      if (watched == &Editor()) {
        hasFocus_ = true;
        OnSourceFocus(true);
      }
      break;
    case QEvent::FocusOut:
      // Another window taking the activation (a Find or Go To dialog, a
      // menu) leaves the editor its window's focus: the caret stays shown.
      if (watched == &Editor() &&
          static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason &&
          static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // Clearing the flag comes before the call, so an override of OnSourceFocus already sees
        // the new state.
        hasFocus_ = false;
        OnSourceFocus(false);
      }
      break;
    case QEvent::ContextMenu: {
      auto *menuEvent = static_cast<QContextMenuEvent *>(event);
      // From the keyboard the menu opens at the view's top-left corner.
      const QPoint at = menuEvent->reason() == QContextMenuEvent::Keyboard ? Editor().mapToGlobal(QPoint(0, 0))
                                                                            : menuEvent->globalPos();
      ShowContextMenu(at);
      // Returning true ends the handling here, so the editor does not open a menu of its own as
      // well. Focus events are only observed and go on to the base class below.
      return true;
    }
    default:
      break;
  }
  return CSourceViewMfc::eventFilter(watched, event);
}

}  // namespace kx::editor
