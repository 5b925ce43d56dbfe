// Find and replace in a framework source view: the search start, the
// selection of a match, replacing one match or all, and keeping the dialog
// off the match.
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "SourceFrameworkViewPane.h"
#include "editor/SourceFindDialog.h"
#include "editor/SourceOps.h"

namespace kx::editor {

// ---------------------------------------------------------------------------
namespace {

// At most kMaxFindText bytes of a UTF-8 text, cut before a character rather
// than inside it: half a character would search for (and replace) bytes
// that no whole character of the text is.
int WholeCharactersLength(const char *text, int size) {
  int length = std::min(size, SourceFindState::kMaxFindText);
  while (length > 0 && length < size && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return length;
}

}  // namespace

// The view's part

std::string CSourceViewMfc::GetInitialFindText() {
  CSourceDocMfc *doc = GetSourceDoc();
  const SourceFindState &state = CSourceEditorState::Current().Find();
  if (doc && pane_->HasSelection() && pane_->SelectionStart().line == pane_->SelectionEnd().line) {
    std::string text = doc->GetTextString(pane_->SelectionStart(), pane_->SelectionEnd());
    // A selection that ends past its line's end holds the line break too,
    // which no search can match: the text before it is offered.
    text.erase(std::min(text.find_first_of("\r\n"), text.size()));
    if (!text.empty())
      return text.substr(0, WholeCharactersLength(text.data(), static_cast<int>(text.size())));
  }
  return state.findText;
}

void CSourceViewMfc::OpenFindDialog(bool findOnly) {
  SourceFindState &state = CSourceEditorState::Current().Find();
  if (state.dialog) {
    if ((state.findOnly != 0) == findOnly) {
      state.dialog->show();
      state.dialog->raise();
      state.dialog->activateWindow();
      return;
    }
    state.dialog->close();
  }
  const std::string offered = GetInitialFindText();
  // The dialog shows every option of the last search, whole word included,
  // as Find Next without the dialog goes on using them.
  auto *dialog =
      new CSourceFindDialog(findOnly, QString::fromUtf8(offered), QString::fromUtf8(state.replaceText),
                            !state.backward, state.matchCase != 0, state.wholeWord != 0, this);
  // The dialog acts modally toward the frame.
  window()->setEnabled(false);
  dialog->setEnabled(true);
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  state.dialog = dialog;
  state.findOnly = findOnly ? 1 : 0;
  state.firstAction = 1;
}

void CSourceViewMfc::ShowNotFound(const char *text) {
  ShowMessageText(notFoundText + text + "'", false);
}

void CSourceViewMfc::OnFindReplaceMessage(FindAction action) {
  SourceFindState &state = CSourceEditorState::Current().Find();
  CSourceFindDialog *dialog = state.dialog;
  if (action == kFindClosing) {
    window()->setEnabled(true);
    state.dialog = nullptr;
    pane_->setFocus();
    return;
  }
  CSourceDocMfc *doc = GetSourceDoc();
  if (!dialog || !doc) return;
  const QByteArray typed = dialog->FindText().toUtf8();
  const int findLength = WholeCharactersLength(typed.constData(), static_cast<int>(typed.size()));
  std::memset(state.findText, 0, sizeof state.findText);
  std::memcpy(state.findText, typed.constData(), static_cast<size_t>(findLength));
  state.pattern = state.findText;
  state.patternLength = findLength;
  state.backward = dialog->SearchDown() ? 0 : 1;
  state.matchCase = dialog->MatchCase() ? 1 : 0;
  state.wholeWord = dialog->WholeWord() ? 1 : 0;
  // The replace text is kept as the find text is: the next Replace dialog
  // offers it again instead of an empty field that would replace with nothing.
  if (!dialog->IsFindOnly()) {
    const QByteArray replace = dialog->ReplaceText().toUtf8();
    const int length = WholeCharactersLength(replace.constData(), static_cast<int>(replace.size()));
    std::memset(state.replaceText, 0, sizeof state.replaceText);
    std::memcpy(state.replaceText, replace.constData(), static_cast<size_t>(length));
  }
  const bool selection = pane_->HasSelection();
  const bool firstAction = state.firstAction != 0;
  state.firstAction = 0;
  SourcePos found;
  switch (action) {
    case kFindNext:
      state.start = !selection       ? pane_->Caret()
                    : state.backward ? pane_->SelectionStart()
                                     : pane_->SelectionEnd();
      if (FindNext(state, state.findText, found))
        PlaceFindDialog(state.findText, found, dialog);
      else
        ShowNotFound(state.findText);
      break;
    case kFindReplace: {
      // An empty find text has no match to replace (as Replace All finds
      // none): it would only insert the replace text again on every press.
      if (state.patternLength <= 0) {
        ShowNotFound(state.findText);
        break;
      }
      state.start = selection ? pane_->SelectionStart() : pane_->Caret();
      if (!FindNext(state, state.findText, found)) {
        ShowNotFound(state.findText);
        break;
      }
      if (selection && found == state.start) {
        // The selection was the match: it is replaced, and the next match selected.
        const std::string replacement = dialog->ReplaceText().toUtf8().toStdString();
        auto op = std::make_unique<CInsertOp>(found, replacement.c_str());
        op->SetReplaceRange(SourcePos(found.col + state.patternLength, found.line));
        if (!doc->Execute(std::move(op))) {
          ReportError(CSourceView::kOpEdit, doc->lastError, 0);
          break;
        }
        // The search goes on behind the replacement, which ends on a later
        // line when it holds line breaks (it found its own text there next).
        state.start = found;
        for (size_t i = 0; i < replacement.size(); ++i) {
          if (replacement[i] != '\r' && replacement[i] != '\n') {
            ++state.start.col;
            continue;
          }
          if (replacement[i] == '\r' && i + 1 < replacement.size() && replacement[i + 1] == '\n') ++i;
          state.start = SourcePos(0, state.start.line + 1);
        }
        if (!FindNext(state, state.findText, found)) {
          ShowNotFound(state.findText);
          break;
        }
      }
      PlaceFindDialog(state.findText, found, dialog);
      break;
    }
    case kFindReplaceAll: {
      const std::string replacement = dialog->ReplaceText().toUtf8().toStdString();
      const bool inSelection = firstAction && selection;
      auto op = std::make_unique<CFindAndReplaceOp>(inSelection ? pane_->SelectionStart() : SourcePos(0, 0),
                                                    inSelection ? pane_->SelectionEnd() : SourcePos(-1, -1),
                                                    state.findText, replacement.c_str());
      op->spec.matchCase = state.matchCase;
      op->spec.wholeWord = state.wholeWord;
      if (!doc->Execute(std::move(op))) {
        if (doc->lastError == SRCERR_NOT_FOUND)
          ShowNotFound(state.findText);
        else
          ReportError(CSourceView::kOpEdit, doc->lastError, 0);
      }
      break;
    }
    case kFindClosing:
      break;
  }
}

bool CSourceViewMfc::AskWrapSearch(const char *) {
  return false;
}

bool CSourceViewMfc::FindNext(SourceFindSpec &spec, const char *text, SourcePos &found) {
  CSourceDocMfc *doc = GetSourceDoc();
  if (!doc) return false;
  bool searched = true;
  if (spec.backward) {
    if (spec.start.col > 0) {
      --spec.start.col;
    } else if (spec.start.line > 0) {
      --spec.start.line;
      spec.start.col = doc->GetLineLength(spec.start.line);
    } else {
      searched = false;  // nothing lies before line 0, column 0
    }
  }
  SourcePos match;
  bool ok = searched && doc->Find(spec, match);
  if (!ok && AskWrapSearch(text)) {
    const int last = std::max(doc->GetLineCount() - 1, 0);
    spec.start = spec.backward ? SourcePos(doc->GetLineLength(last), last) : SourcePos(0, 0);
    ok = doc->Find(spec, match);
  }
  if (!ok) {
    pane_->ClearSelection();
    pane_->viewport()->update();
    return false;
  }
  const SourcePos end(match.col + spec.patternLength, match.line);
  pane_->SetAnchor(match.col, match.line);
  pane_->ExtendSelection(end.col, end.line);
  pane_->SetCaretPosition(end);
  pane_->ScrollToCaret();
  pane_->viewport()->update();
  found = match;
  return true;
}

void CSourceViewMfc::OnEditFindNext() {
  SourceFindState &state = CSourceEditorState::Current().Find();
  const bool selection = pane_->HasSelection();
  state.pattern = state.findText;
  state.patternLength = static_cast<int>(std::strlen(state.findText));
  state.start = !selection       ? pane_->Caret()
                : state.backward ? pane_->SelectionStart()
                                 : pane_->SelectionEnd();
  SourcePos found;
  if (FindNext(state, state.findText, found)) {
    PlaceFindDialog(state.findText, found, state.dialog);
  } else {
    ShowNotFound(state.findText);
    pane_->setFocus();
  }
}

void CSourceViewMfc::PlaceFindDialog(const char *text, SourcePos position, QWidget *dialog) {
  const int cw = std::max(pane_->CharWidth(), 1);
  const int lh = std::max(pane_->LineHeight(), 1);
  const QSize client = pane_->viewport()->size();
  const int length = static_cast<int>(std::strlen(text));
  const int v = client.height() / lh;
  const int w = client.width() / cw;
  SourcePos scroll;
  pane_->GetScrollPosition(scroll);
  const SourcePos match = pane_->CharToDisplayPos(position);
  int top = scroll.line;
  int column = scroll.col;
  bool needed = false;
  if (match.line <= scroll.line) {
    top = std::max(0, match.line - 1);
    needed = true;
  } else if (match.line >= scroll.line + v) {
    top = std::max(0, match.line - v + 2);
    needed = true;
  }
  if (match.col < scroll.col) {
    column = std::max(0, scroll.col - 2);
    needed = true;
  } else if (match.col + length > scroll.col + w) {
    column = std::max(0, scroll.col + w - length - 2);
    needed = true;
  }
  if (needed) pane_->ScrollTo(SourcePos(column, top));
  if (!dialog) return;
  pane_->GetScrollPosition(scroll);
  const int margin = pane_->IsOptionSet(MarginShown) ? pane_->MarginWidth() * cw : 0;
  QRect rect(margin + (match.col - scroll.col) * cw, (match.line - scroll.line) * lh, length * cw, lh);
  rect.moveTopLeft(pane_->viewport()->mapToGlobal(rect.topLeft()));
  QRect frame = dialog->frameGeometry();
  if (!frame.intersects(rect)) return;
  const QScreen *screen = dialog->screen();
  const int screenHeight = screen ? screen->geometry().height() : 0;
  if (screenHeight - (rect.bottom() + 1) < rect.top())
    frame.moveBottom(rect.top() - 20 - 1);
  else
    frame.moveTop(rect.bottom() + 1 + 20);
  if (frame.top() < 0) frame.moveTop(0);
  dialog->move(frame.topLeft());
}

}  // namespace kx::editor
