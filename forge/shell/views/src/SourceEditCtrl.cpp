// Forge's source editor classes.
#include "forgeviews/SourceEditCtrl.h"

#include <QFocusEvent>
#include <QMenu>
#include <cstring>
#include <string>

#include "editor/SourceEditorState.h"
#include "editor/SourceViewWidget.h"
#include "kxdocview/CommandIds.h"

namespace forge::views {

using kx::editor::IsLexAlpha;
using kx::editor::IsLexDigit;
using kx::editor::IsLexSpace;
using kx::editor::STATE_COMMENT;
using kx::editor::STATE_STRING;

// Splits source text into coloured tokens, holds it in read-only documents and shows it in views.
// The lexer works line by line and carries an open string to the next line in its state. One lexer
// instance is shared through GetForgeLexer, and LoadForgeReservedWords fills its word table, so
// words are recognised as reserved only after that call. The docked classes add searching and pass
// Save on to one callback shared by all docked documents, while CreateForgeSrcView builds a plain
// view with its document.
const char *const kForgeReservedWordList =
    "OF END SMI BITS FROM SIZE BEGIN GROUP OCTET UNITS INDEX MODULE ACCESS STATUS STRING SYNTAX OBJECT DEFVAL "
    "INTEGER OBJECTS IMPLIED IMPORTS AUGMENTS SUPPORTS REVISION SEQUENCE INCLUDES TRAP-TYPE VARIABLES VARIATION "
    "REFERENCE ENTERPRISE IDENTIFIER MAX-ACCESS MIN-ACCESS OBJECT-TYPE DEFINITIONS DESCRIPTION CONTACT-INFO "
    "DISPLAY-HINT OBJECT-GROUP LAST-UPDATED WRITE-SYNTAX ORGANIZATION NOTIFICATIONS PRODUCT-RELEASE "
    "MODULE-IDENTITY OBJECT-IDENTITY MANDATORY-GROUPS CREATION-REQUIRES NOTIFICATION-TYPE MODULE-COMPLIANCE "
    "NOTIFICATION-GROUP AGENT-CAPABILITIES TEXTUAL-CONVENTION";

namespace {

// The hyphen belongs to words, so OBJECT-TYPE is a single token.
bool IsWordStart(char c) { return IsLexAlpha(c) || c == '_' || c == '-'; }
// A digit may continue a word but not begin one.
bool IsWordPart(char c) { return IsLexAlpha(c) || IsLexDigit(c) || c == '_' || c == '-'; }

bool &WordsLoaded() {
  static bool loaded = false;
  return loaded;
}

}  // namespace

CSourceEditCtrlLex::CSourceEditCtrlLex() {
  options = 0x1F;
  quoteChar = '"';
  lineCommentStart = "--";
}

// Each call takes one token from the cursor and moves past it. With the reserved words loaded,
// "SIZE (1..4)" gives a reserved word, a space, "(", the integer 1, two single dots, the integer 4
// and ")". The tests run in a fixed order, since one character can fit several of them.
int CSourceEditCtrlLex::NextToken(int &start, int &length) {
  using namespace kx::editor;
  const char *begin = cursor_;
  if (AtEnd()) return Token(begin, TOKEN_END, start, length);
  // Inside a string, or at the quote that opens one: up to and including
  // the closing quote, or to the end of the line (the string goes on).
  const bool open = (state & STATE_STRING) != 0;
  // The state is looked at before the character, because a line that continues a string may begin
  // with anything.
  if (open || *cursor_ == '"') {
    if (!open) {
      ++cursor_;
      state |= STATE_STRING;
    }
    const char *close = static_cast<const char *>(memchr(cursor_, '"', static_cast<size_t>(lineEnd_ - cursor_)));
    // After the line DESCRIPTION "first the state stays set, and a next line second" is string
    // text up to and including its quote. A doubled quote ends one string and starts another, so
    // "a""b" gives two string tokens.
    if (close != nullptr) {
      cursor_ = close + 1;
      state &= ~STATE_STRING;
    } else {
      cursor_ = lineEnd_;
    }
    return Token(begin, TOKEN_STRING, start, length);
  }
  // This comes after the string test, so that dashes inside a string stay text, and before the
  // word test, since a hyphen can also start a word.
  if (StartsWith(lineCommentStart)) {
    cursor_ = lineEnd_;
    return Token(begin, TOKEN_COMMENT, start, length);
  }
  const char c = *cursor_;
  if (IsLexSpace(c)) {
    while (!AtEnd() && IsLexSpace(*cursor_)) ++cursor_;
    return Token(begin, TOKEN_SPACE, start, length);
  }
  if (IsWordStart(c)) {
    while (!AtEnd() && IsWordPart(*cursor_)) ++cursor_;
    // The whole run is looked up, so OBJECT-TYPE is tested as one word and not as OBJECT.
    const int kind = IsReservedWord(begin, static_cast<int>(cursor_ - begin)) ? TOKEN_RESERVED : TOKEN_IDENTIFIER;
    return Token(begin, kind, start, length);
  }
  // Only digits are taken: 12ab gives the integer 12 and then the word ab.
  if (IsLexDigit(c)) {
    while (!AtEnd() && IsLexDigit(*cursor_)) ++cursor_;
    return Token(begin, TOKEN_INTEGER, start, length);
  }
  // With the option on, '0A'H gives a character token '0A' and then the word H. Without a closing
  // quote the rest of the line becomes one plain token.
  if (c == '\'' && (options & LEX_CHARLITERALS) != 0) {
    ++cursor_;
    if (AtEnd()) return Token(begin, TOKEN_OTHER, start, length);
    const char *close = static_cast<const char *>(memchr(cursor_, '\'', static_cast<size_t>(lineEnd_ - cursor_)));
    cursor_ = close != nullptr ? close + 1 : lineEnd_;
    return Token(begin, close != nullptr ? TOKEN_CHAR : TOKEN_OTHER, start, length);
  }
  // Moving by the character's length keeps one of several bytes in a single token.
  cursor_ += CharLength(cursor_);
  return Token(begin, TOKEN_OTHER, start, length);
}

int CSourceEditCtrlLex::EndLine() {
  // A string goes on over the line's end; a comment never does.
  state &= static_cast<uint16_t>(~STATE_COMMENT);
  return StoreState();
}

int CSourceEditCtrlLex::IsReservedWord(const char *word, int length) { return reservedWords.Lookup(word, length, 1); }

// The lexer is made at the first call and shared by all callers, its word table and its state
// included.
CSourceEditCtrlLex &GetForgeLexer() {
  static CSourceEditCtrlLex lexer;
  return lexer;
}

// Only the first complete load counts. Later calls return true without looking at their list, even
// a null one; before that, null gives false.
bool LoadForgeReservedWords(const char *list) {
  if (WordsLoaded()) return true;
  if (list == nullptr) return false;
  CSourceEditCtrlLex &lexer = GetForgeLexer();
  const char *p = list;
  while (*p != '\0') {
    while (*p != '\0' && IsLexSpace(*p)) ++p;
    const char *word = p;
    while (*p != '\0' && !IsLexSpace(*p)) ++p;
    // Blanks at the end of the list leave nothing after them, and stopping here avoids adding an
    // empty word.
    if (p == word) break;
    const std::string text(word, static_cast<size_t>(p - word));
    // A word of 255 characters passes and one of 256 ends the load. The words before it stay in
    // the table, and as the flag is not set, a later call reads its list from the start.
    if (text.size() > 255) return false;
    lexer.reservedWords.AddWord(text.c_str());
  }
  WordsLoaded() = true;
  return true;
}

void CSourceEditCtrlDoc::SetReadOnlyText(const std::string &text) {
  // The flag is lifted for the document's own edits and set again once the text is in place, so
  // calling this again replaces the text.
  readOnly = 0;
  ResetContents();
  // The editor keeps lines without their ends. The carriage returns go in
  // one pass: erasing them one at a time moved the rest of the text for
  // every line, which froze the window for seconds on a large module.
  std::string lines;
  lines.reserve(text.size());
  for (char c : text)
    if (c != '\r') lines.push_back(c);
  InsertText(kx::editor::SourcePos(0, 0), lines.c_str());
  // Loading is not an edit: Undo must not lead back to the empty document, and nothing should
  // count as modified.
  ClearUndo();
  SetModifiedFlag(0);
  readOnly = 1;
  // The lines are lexed before the views are told to update, so that they paint from the new
  // tokens. The second argument is the last line's index, hence the count less one.
  RelexLines(0, GetLineCount() - 1);
  UpdateAllViews(static_cast<kx::editor::ISourceDocView *>(nullptr), 0, nullptr);
}

namespace {
// One callback serves all docked documents. As a local static it is created at first use,
// whichever of setting and saving comes first.
std::function<void()> &SaveActive() {
  static std::function<void()> save;
  return save;
}
}  // namespace

void CSourceEditCtrlDocDocked::SetSaveActiveDocument(std::function<void()> save) { SaveActive() = std::move(save); }

// Returns 1 with or without a callback. The callback returns nothing, so the result does not tell
// whether anything was saved.
int CSourceEditCtrlDocDocked::DoSave() {
  if (SaveActive()) SaveActive()();
  return 1;
}

// The file name is ignored, because the save goes to the active document through the callback.
bool CSourceEditCtrlDocDocked::OnSaveDocument(const char *) { return DoSave() != 0; }

CSourceEditCtrlView::CSourceEditCtrlView(QWidget *parent)
    : kx::editor::CMibSourceViewBase(parent, 0, ID_FORGE_FIND_NEXT) {
  // Copy (only with a selection) and Select All are the editor's own.
}

// Null if there is no document or it is of another class.
CSourceEditCtrlDoc *CSourceEditCtrlView::GetEditDoc() const { return dynamic_cast<CSourceEditCtrlDoc *>(GetDocument()); }

void CSourceEditCtrlView::OnInitialUpdate() {
  kx::editor::CMibSourceViewBase::OnInitialUpdate();
  initialized_ = true;
}

void CSourceEditCtrlView::ReportError(int operation, int docError, int viewError) {
  // Read-only errors are dropped silently, whether the document or the view raised them; other
  // errors go to the base class.
  if (docError == kx::editor::SRCERR_READ_ONLY || viewError == kx::editor::SRCERR_READ_ONLY) return;
  kx::editor::CMibSourceViewBase::ReportError(operation, docError, viewError);
}

bool CSourceEditCtrlView::HasSelection() const { return Editor().HasSelection(); }

QMenu *CSourceEditCtrlView::CreateContextMenu() {
  auto *menu = new QMenu(this);
  menu->addAction(QStringLiteral("Select &All\tCtrl+A"), [this] { Editor().OnEditSelectAll(); });
  QAction *copy = menu->addAction(QStringLiteral("&Copy\tCtrl+C"), [this] { (void)Editor().Copy(); });
  // The state is taken once, as the menu is built, so a menu should be created afresh each time it
  // is shown.
  copy->setEnabled(HasSelection());
  return menu;
}

CSourceEditCtrlViewDocked::CSourceEditCtrlViewDocked(QWidget *parent) : CSourceEditCtrlView(parent) {
  for (int id : {kx::docview::ID_EDIT_CUT, kx::docview::ID_EDIT_PASTE, int(ID_FORGE_EXPAND_TREE),
                 int(ID_FORGE_COLLAPSE_TREE)})
    OnUpdateCommand(id, [](kx::qt::CommandUi &ui) { ui.Enable(false); });
  OnCommand(kx::docview::ID_EDIT_CUT, [] {});
  OnCommand(kx::docview::ID_EDIT_PASTE, [] {});
  // Save in the preview saves the module document being edited.
  OnCommand(kx::docview::ID_FILE_SAVE, [this] {
    // DoSave uses only the shared callback and nothing of the document, so a temporary one serves
    // as well when the view has no docked document.
    if (auto *doc = dynamic_cast<CSourceEditCtrlDocDocked *>(GetDocument()))
      doc->DoSave();
    else
      CSourceEditCtrlDocDocked().DoSave();
  });
  // Save is enabled at all times, since it concerns the module being edited and not the text in
  // this view.
  OnUpdateCommand(kx::docview::ID_FILE_SAVE, [](kx::qt::CommandUi &ui) { ui.Enable(true); });
}

void CSourceEditCtrlViewDocked::OnInitialUpdate() {
  // Repeated calls do nothing, so the base class's setup runs once per view.
  if (initializedOnce_) return;
  initializedOnce_ = true;
  CSourceEditCtrlView::OnInitialUpdate();
}

QMenu *CSourceEditCtrlViewDocked::CreateContextMenu() {
  menuShown_ = true;
  auto *menu = new QMenu(this);
  menu->addAction(QStringLiteral("Select &All\tCtrl+A"), [this] { Editor().OnEditSelectAll(); });
  QAction *copy = menu->addAction(QStringLiteral("&Copy\tCtrl+C"), [this] { (void)Editor().Copy(); });
  copy->setEnabled(HasSelection());
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Find...\tCtrl+F"), [this] { OpenFindDialog(true); });
  menu->addAction(QStringLiteral("Find &Next\tF3"), [this] {
    // Find Next needs a text to look for; while none has been entered, the dialog opens instead.
    if (kx::editor::CSourceEditorState::Current().Find().findText[0])
      OnEditFindNext();
    else
      OpenFindDialog(true);
  });
  return menu;
}

CSourceEditCtrlView *CreateForgeSrcView(QWidget *parent) {
  auto *view = new CSourceEditCtrlView(parent);
  view->setObjectName(QStringLiteral("ForgeSrcView"));
  // The document goes with its last view (the framework's rule).
  auto *doc = new CSourceEditCtrlDoc;
  // The document must be attached before the view is returned: CSourceDlg uses GetEditDoc right
  // away without testing for null.
  doc->AddView(static_cast<kx::docview::View *>(view));
  return view;
}

}  // namespace forge::views
