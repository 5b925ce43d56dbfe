// The document frame with its splitter.
#include "forgeshell/ForgeFrame.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTextEdit>

#include "forgeforms/DescriptionBar.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeView.h"
#include "forgeshell/MainFrame.h"
#include "forgeshell/PreviewBar.h"
#include "kxdocview/Application.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxdocview/SplitterWindow.h"

namespace forge::shell {

namespace {
constexpr const char *kPlacementName = "CForgeFrame";

}  // namespace

ForgeFrame::ForgeFrame(QWidget *parent) : ChildFrame(parent) {
  auto *next = new QShortcut(QKeySequence(Qt::Key_F6), this);
  next->setContext(Qt::WidgetWithChildrenShortcut);
  connect(next, &QShortcut::activated, this, [this] { NextPane(); });
  auto *previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
  previous->setContext(Qt::WidgetWithChildrenShortcut);
  connect(previous, &QShortcut::activated, this, [this] { NextPane(); });
}

bool ForgeFrame::OnCreateClient(kx::docview::CreateContext &context) {
  splitter_ = new kx::docview::SplitterWindow(this);
  if (!splitter_->CreateStatic(1, 2)) return false;
  view_ = dynamic_cast<ForgeView *>(CreateView(context, nullptr, QStringLiteral("CForgeView")));
  if (view_ == nullptr) return false;
  form_ = forms::CreateFormView(forms::kFormEmpty, *view_, kNoItem);
  // The form scrolls in a frame too small for it (tiled windows, say) rather
  // than squeezing its fields over each other.
  formScroll_ = new QScrollArea;  // the splitter takes it as its pane
  formScroll_->setFrameShape(QFrame::NoFrame);
  formScroll_->setWidgetResizable(true);
  formScroll_->setWidget(form_);
  form_->show();
  // The pane itself may be made as narrow as the user drags it.
  formScroll_->setMinimumSize(1, 1);
  splitter_->AttachPane(0, 0, view_);
  splitter_->AttachPane(0, 1, formScroll_);
  splitter_->SetColumnInfo(0, std::max(0, width() / 2), 0);
  splitter_->RecalcLayout();
  setWidget(splitter_);
  SetActiveView(view_);
  if (CForgeApp *app = ForgeApp()) {
    const int restored = app->RestoreWindowPlacement(this, QString::fromLatin1(kPlacementName));
    openMaximized_ = restored == 3;
    placeAtShow_ = restored == 1;
    sizeToArea_ = restored < 0;
    halveAtShow_ = restored >= 0;
  }
  return true;
}

void ForgeFrame::OnUpdateFrameTitle() {
  ChildFrame::OnUpdateFrameTitle();
  if (CMibFormBaseView *form = Form()) form->ShowDocumentPath();
}

CMibFormBaseView *ForgeFrame::Form() const {
  return dynamic_cast<CMibFormBaseView *>(form_);
}

void ForgeFrame::ShowForm(ItemId item) {
  if (splitter_ == nullptr || view_ == nullptr || view_->Editor() == nullptr) return;
  const CComponentNode *component = view_->Editor()->Tree().GetTreeItemComponent(item);
  const bool hadFocus = form_ != nullptr && form_->isAncestorOf(QApplication::focusWidget());
  QWidget *next = forms::CreateFormView(forms::FormViewOfComponent(component), *view_, item);
  // The new form takes the old one's place in the scrolled pane; the tree
  // keeps the width the user gave it.
  QWidget *old = formScroll_->takeWidget();
  formScroll_->setWidget(next);
  next->show();
  form_ = next;
  if (old != nullptr) old->deleteLater();
  if (hadFocus) form_->setFocus();
}

CForgeApp *ForgeFrame::ForgeApp() const {
  return GetMDIFrame() != nullptr ? dynamic_cast<CForgeApp *>(&GetMDIFrame()->App()) : nullptr;
}

void ForgeFrame::showEvent(QShowEvent *event) {
  ChildFrame::showEvent(event);
  // Without a remembered placement the first frame takes the free part of
  // the document area (from where the area placed it), so that the tree and
  // the form show their names whole; the tree gets half of it.
  if (sizeToArea_) {
    sizeToArea_ = false;
    if (QWidget *area = parentWidget()) {  // the document area's viewport
      const QSize free(area->width() - x(), area->height() - y());
      if (free.width() > width() || free.height() > height()) resize(free.expandedTo(size()));
      if (splitter_ != nullptr) {
        splitter_->SetColumnInfo(0, std::max(0, splitter_->width() / 2), 0);
        splitter_->RecalcLayout();
      }
    }
  }
  if (openMaximized_) {
    openMaximized_ = false;
    showMaximized();
  }
  // The document area places a frame it shows for the first time (its top
  // left corner): the place the last frame was closed at comes back over it.
  if (placeAtShow_) {
    placeAtShow_ = false;
    if (CForgeApp *app = ForgeApp())
      (void)app->RestoreWindowPlacement(this, QString::fromLatin1(kPlacementName));
  }
  // The tree takes half of the frame as it opens with a remembered placement,
  // not half of the size the frame was made in (the form would be squeezed).
  if (halveAtShow_) {
    halveAtShow_ = false;
    if (splitter_ != nullptr) {
      splitter_->SetColumnInfo(0, std::max(0, splitter_->width() / 2), 0);
      splitter_->RecalcLayout();
    }
  }
}

namespace {

// What a text box makes of one Edit command: whether it takes it, whether it
// is enabled, and doing it. Remove (Ctrl+Del) deletes up to the next word,
// as the key does in a text box: it had offered to delete the whole node.
struct TextCommand {
  bool taken = false;
  bool enabled = false;
};

template <class Box>
TextCommand RichTextCommand(Box *box, int id, bool run) {
  using namespace kx::docview;
  const bool editable = !box->isReadOnly();
  const bool selected = box->textCursor().hasSelection();
  TextCommand c{true, false};
  switch (id) {
    case ID_EDIT_CUT:
      c.enabled = editable && selected;
      if (run && c.enabled) box->cut();
      break;
    case ID_EDIT_COPY:
      c.enabled = selected;
      if (run && c.enabled) box->copy();
      break;
    case ID_EDIT_PASTE:
      c.enabled = editable && box->canPaste();
      if (run && c.enabled) box->paste();
      break;
    case ID_EDIT_SELECT_ALL:
      c.enabled = !box->document()->isEmpty();
      if (run) box->selectAll();
      break;
    case ID_EDIT_UNDO:
      c.enabled = editable && box->document()->isUndoAvailable();
      if (run && c.enabled) box->undo();
      break;
    case ID_REMOVE: {
      QTextCursor cursor = box->textCursor();
      c.enabled = editable && (selected || !cursor.atEnd());
      if (run && c.enabled) {
        if (!selected) cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        box->setTextCursor(cursor);
      }
      break;
    }
    default:
      c.taken = false;
  }
  return c;
}

TextCommand LineCommand(QLineEdit *box, int id, bool run) {
  using namespace kx::docview;
  const bool editable = !box->isReadOnly();
  const bool selected = box->hasSelectedText();
  TextCommand c{true, false};
  switch (id) {
    case ID_EDIT_CUT:
      c.enabled = editable && selected && box->echoMode() == QLineEdit::Normal;
      if (run && c.enabled) box->cut();
      break;
    case ID_EDIT_COPY:
      c.enabled = selected && box->echoMode() == QLineEdit::Normal;
      if (run && c.enabled) box->copy();
      break;
    case ID_EDIT_PASTE:
      c.enabled = editable && !QApplication::clipboard()->text().isEmpty();
      if (run && c.enabled) box->paste();
      break;
    case ID_EDIT_SELECT_ALL:
      c.enabled = !box->text().isEmpty();
      if (run) box->selectAll();
      break;
    case ID_EDIT_UNDO:
      c.enabled = editable && box->isUndoAvailable();
      if (run && c.enabled) box->undo();
      break;
    case ID_REMOVE:
      c.enabled = editable && (selected || box->cursorPosition() < box->text().size());
      if (run && c.enabled) {
        if (!selected) box->cursorWordForward(true);
        box->del();
      }
      break;
    default:
      c.taken = false;
  }
  return c;
}

}  // namespace

bool ForgeFrame::OnCmdMsg(int id, kx::docview::CommandCode code, kx::qt::CommandUi *ui) {
  // The main window's command focus: while its menu bar holds the focus
  // (menus worked with the keyboard) the edit that had it before.
  QWidget *focus = kx::docview::CommandFocusWidget();
  if (focus != nullptr && form_ != nullptr && form_->isAncestorOf(focus)) {
    const bool run = code == kx::docview::CommandCode::kExecute;
    TextCommand c;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
      c = LineCommand(line, id, run);
    else if (auto *text = qobject_cast<QTextEdit *>(focus))
      c = RichTextCommand(text, id, run);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
      c = RichTextCommand(plain, id, run);
    if (c.taken) {
      if (code == kx::docview::CommandCode::kUpdate && ui != nullptr) ui->Enable(c.enabled);
      return true;
    }
  }
  return ChildFrame::OnCmdMsg(id, code, ui);
}

void ForgeFrame::NextPane() {
  if (view_ == nullptr || form_ == nullptr) return;
  if (view_->isAncestorOf(QApplication::focusWidget()) || view_ == QApplication::focusWidget())
    form_->setFocus(Qt::TabFocusReason);
  else
    view_->Tree()->setFocus(Qt::TabFocusReason);
}

void ForgeFrame::KeepPlacement() {
  // The placement of the last document frame closed is the one the next
  // frame opens with.
  if (CForgeApp *app = ForgeApp()) app->SaveWindowPlacement(this, QString::fromLatin1(kPlacementName));
}

void ForgeFrame::LeaveMainFrame() {
  if (left_) return;
  left_ = true;
  KeepPlacement();
  // The preview and the additional properties empty with their document;
  // the next active document's view fills them again when activated.
  auto *main = dynamic_cast<CMainFrame *>(GetMDIFrame());
  if (main == nullptr) return;
  main->NodePreviewBar()->ClearNodePreview();
  if (forms::CDescriptionBar *bar = main->AdditionalBar(); bar != nullptr && !bar->isHidden()) bar->SetTabs(0);
}

void ForgeFrame::closeEvent(QCloseEvent *event) {
  LeaveMainFrame();
  ChildFrame::closeEvent(event);
  if (!event->isAccepted()) {
    left_ = false;
    if (view_ != nullptr) view_->RefreshPreviewBar();
  }
}

void ForgeFrame::hideEvent(QHideEvent *event) {
  // A document closed by File > Close, or with the others at exit, hides
  // its frames without a close event.
  kx::docview::Document *document = GetActiveDocument();
  if (!event->spontaneous() && document != nullptr && document->IsClosing()) LeaveMainFrame();
  ChildFrame::hideEvent(event);
}

}  // namespace forge::shell
