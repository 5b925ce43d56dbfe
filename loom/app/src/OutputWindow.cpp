// The Output window and its message walk.
#include "loomapp/OutputWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "kxdocview/CommandIds.h"
#include "kxdocview/MdiFrame.h"
#include "kxqt/FindDialog.h"
#include "kxqt/MessageBox.h"
#include "kxqt/QtText.h"
#include "kxui/FlatTabCtrl.h"
#include "loomapp/LineParser.h"

namespace loom {

using kx::docview::CommandCode;

CBuildRichEdit::CBuildRichEdit(IMessageNavigator &navigator, QWidget *parent)
    : CKxEdit(parent), navigator_(navigator) {
  setReadOnly(true);
  setUndoRedoEnabled(false);
  setLineWrapMode(QTextEdit::NoWrap);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The face comes with the first show, append or clear (EnsureTextFont).

  OnCommand(ID_OUTPUT_CLEAR, [this] { Clear(); });
  OnCommand(kx::docview::ID_EDIT_SELECT_ALL, [this] { selectAll(); });
  OnUpdateCommand(kx::docview::ID_EDIT_SELECT_ALL,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(navigator_.IsReady()); });
  OnCommand(kx::docview::ID_EDIT_COPY, [this] { copy(); });
  OnUpdateCommand(kx::docview::ID_EDIT_COPY, [this](kx::qt::CommandUi &ui) {
    ui.Enable(navigator_.IsReady() && textCursor().hasSelection());
  });
  OnCommand(kx::docview::ID_EDIT_FIND, [this] { OnFind(); });
  OnUpdateCommand(kx::docview::ID_EDIT_FIND,
                  [this](kx::qt::CommandUi &ui) { ui.Enable(navigator_.IsReady()); });
  OnCommand(ID_FIND_NEXT, [this] { OnFindNext(); });
  OnUpdateCommand(ID_FIND_NEXT, [this](kx::qt::CommandUi &ui) { ui.Enable(navigator_.IsReady()); });
  OnCommand(ID_OUTPUT_CLOSE, [this] {
    if (onClose) onClose();
  });
  // What the text cannot do while it has the focus.
  for (int id : {int(ID_EXPAND), int(ID_COLLAPSE), int(ID_GOTO_LINE), kx::docview::ID_EDIT_CUT,
                 kx::docview::ID_EDIT_PASTE, kx::docview::ID_EDIT_REDO, kx::docview::ID_EDIT_REPLACE})
    OnUpdateCommand(id, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
}

CBuildRichEdit::~CBuildRichEdit() {
  if (findDialog_) {
    findDialog_->removeEventFilter(this);
    delete findDialog_.data();
  }
}

void CBuildRichEdit::EnsureTextFont() {
  if (!textFontPending_) return;
  textFontPending_ = false;
  (void)SetTextFont("MS Sans Serif", 10);
}

void CBuildRichEdit::showEvent(QShowEvent *event) {
  EnsureTextFont();
  CKxEdit::showEvent(event);
}

void CBuildRichEdit::AppendOutput(std::string_view text) {
  EnsureTextFont();
  std::string bytes = std::move(pendingBytes_);
  pendingBytes_.clear();
  bytes.reserve(bytes.size() + text.size());
  // A break of two characters ("\r\n", "\n\r") counts once, also across pieces.
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if ((c == '\n' && pendingCarriageReturn_) || (c == '\r' && pendingLineFeed_)) {
        pendingCarriageReturn_ = pendingLineFeed_ = false;
        continue;
      }
      bytes += '\n';
      pendingCarriageReturn_ = c == '\r';
      pendingLineFeed_ = c == '\n';
      continue;
    }
    pendingCarriageReturn_ = pendingLineFeed_ = false;
    bytes += c;
  }
  // The output comes in pieces of a fixed size, which may end inside a
  // character: its first bytes wait for the rest.
  size_t lead = bytes.size();
  for (size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    const auto c = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length > back) lead = bytes.size() - back;
    break;
  }
  pendingBytes_.assign(bytes, lead, std::string::npos);
  bytes.resize(lead);
  // The compiler writes UTF-8, but it echoes a module's own 8-bit bytes
  // (an unrecognised character, a Latin-1 clause) as they are: each byte
  // that is no UTF-8 reads on its own as an 8-bit character, so a UTF-8
  // file name in the same line stays the name of the file.
  const QString decoded = kx::qt::QModuleText(bytes);
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(decoded);
  QTextCursor caret = textCursor();
  caret.movePosition(QTextCursor::End);
  setTextCursor(caret);
}

void CBuildRichEdit::Clear() {
  EnsureTextFont();
  clear();
  pendingCarriageReturn_ = pendingLineFeed_ = false;
  pendingBytes_.clear();
  setFocus();
}

int CBuildRichEdit::LineCount() const {
  return document()->blockCount();
}

QString CBuildRichEdit::LineText(int line) const {
  return document()->findBlockByNumber(line).text().left(1024);
}

void CBuildRichEdit::SelectLine(int line) {
  const QTextBlock block = document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

int CBuildRichEdit::OpenMessageLine(const QString &text, int kinds) {
  CLineParser parser(text);
  if (!parser.Parse(kinds)) {
    navigator_.PostBuildStatus(QStringLiteral("No message"), 0);
    return 0;
  }
  const int opened = navigator_.OpenMessageSource(parser.fileName, parser.lineNumber) == 1 ? 1 : 2;
  // Status colours: information green (3), warning yellow (2), error red (1).
  // A message whose file is gone still shows what it says rather than the
  // "No message" of the lines before it.
  const int colour = parser.kind == kMessageError ? 1 : parser.kind == kMessageWarning ? 2 : 3;
  navigator_.PostBuildStatus(parser.messageText, colour);
  return opened;
}

void CBuildRichEdit::GoToMessage(bool forward, int kinds) {
  const int count = LineCount();
  const int step = forward ? 1 : -1;
  // Every line once, from the one after the current message line, wrapping
  // past either end (so a message on the first line is reached too).
  int line = currentLine_ + step;
  for (int looked = 0; looked < count; ++looked, line += step) {
    if (line >= count) line = 0;
    if (line < 0) line = count - 1;
    const int result = OpenMessageLine(LineText(line), kinds);
    if (result == 1) {
      SelectLine(line);
      currentLine_ = line;
      return;
    }
    if (result == 2) {
      // The walk stops here; the next one goes on past this message.
      currentLine_ = line;
      return;
    }
  }
  QTextCursor cursor(document());
  setTextCursor(cursor);
  navigator_.Beep();
}

void CBuildRichEdit::mouseDoubleClickEvent(QMouseEvent *event) {
  CKxEdit::mouseDoubleClickEvent(event);
  const QTextCursor clicked = cursorForPosition(event->position().toPoint());
  const int line = clicked.blockNumber();
  if (OpenMessageLine(LineText(line), kMessageAll) == 1) {
    SelectLine(line);
    currentLine_ = line;
    return;
  }
  setTextCursor(clicked);
  navigator_.Beep();
}

void CBuildRichEdit::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    if (onClose) onClose();
    return;
  }
  CKxEdit::keyPressEvent(event);
}

QMenu *CBuildRichEdit::CreateContextMenu() {
  auto *menu = new QMenu(this);
  if (!makeAction) return menu;
  struct Item {
    int id;
    const char *text;
  };
  static const Item kItems[] = {{kx::docview::ID_EDIT_FIND, "&Find..."},
                                {ID_FIND_NEXT, "Find &Next"},
                                {kx::docview::ID_EDIT_COPY, "&Copy"},
                                {ID_OUTPUT_CLEAR, "C&lear"},
                                {kx::docview::ID_EDIT_SELECT_ALL, "&Select All"},
                                {ID_OUTPUT_CLOSE, "Clos&e"}};
  for (const Item &item : kItems) menu->addAction(makeAction(item.id, QString::fromLatin1(item.text), menu));
  return menu;
}

void CBuildRichEdit::contextMenuEvent(QContextMenuEvent *event) {
  setFocus();
  QMenu *menu = CreateContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const QPoint at =
      event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(0, 0)) : event->globalPos();
  if (auto *frame = dynamic_cast<kx::docview::MdiFrame *>(window())) frame->UpdateCommands();
  menu->popup(at);
}

void CBuildRichEdit::OnFind() {
  if (findDialog_) {
    findDialog_->Execute();
    return;
  }
  auto *dialog = new kx::qt::FindDialog(this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  kx::qt::FindOptions options;
  options.matchCase = matchCase_;
  options.wholeWord = wholeWord_;
  options.hideUpDown = true;
  dialog->SetOptions(options);
  dialog->SetFindText(searchText_);
  dialog->SetFindHandler([this](const QString &text, const kx::qt::FindOptions &chosen) {
    searchText_ = text;
    matchCase_ = chosen.matchCase;
    wholeWord_ = chosen.wholeWord;
    (void)SearchNext();
  });
  // The main window waits while the dialog is open; the dialog stays usable.
  dialog->setWindowModality(Qt::WindowModal);
  // However it goes (Cancel only hides it), a closed dialog is done with and
  // the text gets the focus back.
  dialog->installEventFilter(this);
  findDialog_ = dialog;
  dialog->Execute();
}

bool CBuildRichEdit::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Hide && findDialog_ && watched == findDialog_.data()) {
    findDialog_->removeEventFilter(this);
    findDialog_->deleteLater();
    findDialog_ = nullptr;
    // Once the dialog has let the main window go.
    QMetaObject::invokeMethod(
        this,
        [this] {
          window()->activateWindow();
          setFocus();
        },
        Qt::QueuedConnection);
  }
  return CKxEdit::eventFilter(watched, event);
}

void CBuildRichEdit::OnFindNext() {
  if (searchText_.isEmpty()) {
    OnFind();
    return;
  }
  (void)SearchNext();
}

bool CBuildRichEdit::SearchNext() {
  QTextDocument::FindFlags flags;
  if (matchCase_) flags |= QTextDocument::FindCaseSensitively;
  if (wholeWord_) flags |= QTextDocument::FindWholeWords;
  // From the end of the selection, or from the caret.
  const QTextCursor found = document()->find(searchText_, textCursor().selectionEnd(), flags);
  if (!found.isNull()) {
    setTextCursor(found);
    setFocus();
    return true;
  }
  // The find dialog waits, disabled, while the box is up; the box belongs to
  // the main window so that it is not disabled with the dialog.
  if (findDialog_) findDialog_->setEnabled(false);
  kx::qt::MessageBox(window(), QStringLiteral("Cannot find '%1'").arg(searchText_), QStringLiteral("Error"),
                     kx::qt::MB_OK | kx::qt::MB_ICONWARNING);
  if (findDialog_) {
    findDialog_->setEnabled(true);
    findDialog_->activateWindow();
  }
  setFocus();
  return false;
}

// ---------------------------------------------------------------------------

COutputBar::COutputBar(IMessageNavigator &navigator, QWidget *parent) : CKXSCBar(parent) {
  tabs_ = new kx::ui::CKXFlatTabCtrl(this, kx::ui::FTS_ARROWS);
  edit_ = new CBuildRichEdit(navigator);
  edit_->setObjectName(QStringLiteral("AnvilLog"));
  tabs_->AddTab(QStringLiteral("Anvil Log"), edit_, FALSE);
  tabs_->SetActiveTab(0);
  SetChild(tabs_);
}

bool COutputBar::OnCmdMsg(int id, CommandCode code, kx::qt::CommandUi *ui) {
  if (kx::docview::HasCommandFocus(edit_) && edit_->OnCmdMsg(id, code, ui)) return true;
  return CKXSCBar::OnCmdMsg(id, code, ui);
}

}  // namespace loom
