// The document core of the source editor: lines with flag words, the editing
// primitives that undo operations are built from, search, bookmarks, re-lexing,
// the undo history and plain-text loading and saving. It knows no windows: it
// tells its views what changed through SourceUpdateHint records.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "editor/Export.h"
#include "editor/SourceTypes.h"

namespace kx::editor {

class CSourceLex;
class CSourceOp;
class ISourceDocView;

class KXUI_API CSourceDoc {
 public:
  CSourceDoc();
  virtual ~CSourceDoc();
  CSourceDoc(const CSourceDoc &) = delete;
  CSourceDoc &operator=(const CSourceDoc &) = delete;

  // --- Virtual operations (storage comes from the framework template) ---
  virtual CSourceLex *GetLexer();
  virtual int GetLineCount();
  virtual const char *GetLine(int line);
  virtual int GetLineLength(int line);
  virtual void DeleteLines(int line, int count);
  virtual void InsertLine(int line);
  // Inserts count empty lines before line (at most the line count); the
  // storage can make room for them at once.
  virtual void InsertLines(int line, int count);
  virtual char *GetLineBuffer(int line, int length);
  virtual const char *ReleaseLineBuffer(int line, int length);
  virtual uint16_t GetLineFlags(int line);
  virtual void SetLineFlags(int line, uint16_t flags);
  virtual void ResetContents();
  // Runs and records an operation; the document owns it from now on.
  virtual int Execute(std::unique_ptr<CSourceOp> op);
  virtual int ConfirmWrapLongLines();
  // Lexes from first on until a line's end state stays the same at or after
  // minLast; answers the line where it stopped (the line count at the end).
  virtual int RelexLines(int first, int minLast);
  virtual int RelexFrom(int line);
  virtual void UpdateAllViews(ISourceDocView *sender, intptr_t hintValue, const SourceUpdateHint *hint);
  virtual int IsModified();
  virtual void SetModifiedFlag(int modified);

  // --- Editing primitives ---
  [[nodiscard]] int CanInsertChar(SourcePos pos, int overwrite);
  // Answers the byte that was replaced, or 0.
  char InsertChar(SourcePos pos, char ch, int overwrite);
  [[nodiscard]] int CanInsertText(SourcePos pos, const char *text);
  // Answers the position behind the inserted text.
  SourcePos InsertText(SourcePos pos, const char *text);
  [[nodiscard]] int CanDelete(SourcePos start, SourcePos end);
  void DeleteRange(SourcePos start, SourcePos end);
  // With no buffer and check set: stores the size needed (NUL included) and answers 1.
  int GetText(SourcePos start, SourcePos end, char *buffer, int &size, int check);
  // The text of a range as one string (line breaks as CR LF).
  [[nodiscard]] std::string GetTextString(SourcePos start, SourcePos end);
  [[nodiscard]] int Find(const SourceFindSpec &spec, SourcePos &pos);

  // --- Bookmarks (bit 15 of a line's flags) ---
  void ToggleBookmark(int line);
  [[nodiscard]] int NextBookmark(int line);
  [[nodiscard]] int PrevBookmark(int line);
  void ClearBookmarks();
  [[nodiscard]] int HasBookmarks() const { return bookmarkCount != 0; }
  [[nodiscard]] int IsLineFlagged(int line);

  // --- Files (file errors are thrown as CSrcFileException) ---
  int Load(const char *path);
  int Save(const char *path);
  // The document line where a line of the file as last loaded starts. A long
  // line wrapped at loading takes more than one document line, so a line
  // number the compiler reports for the file lies further down here. For a
  // file loaded without wrapping, and from the next save on, the two agree.
  [[nodiscard]] int DocumentLineOfFileLine(int fileLine) const;

  // --- Undo history ---
  void Undo();
  void Redo();
  void ClearUndo();
  // Undo is possible while the current position names an operation; redo
  // while it is not the last recorded one.
  [[nodiscard]] bool CanUndo() const { return currentPos_ >= firstSerial_; }
  [[nodiscard]] bool CanRedo() const { return currentPos_ < LastSerial(); }
  [[nodiscard]] int HistoryCount() const { return static_cast<int>(undoHistory_.size()); }
  // True while the history stands where the file on disk was last loaded or saved.
  [[nodiscard]] bool IsAtSavedPos() const { return currentPos_ == savedPos_; }

  // Where a position lands after text from start to end was inserted or deleted.
  [[nodiscard]] static SourcePos ShiftForInsert(SourcePos position, SourcePos start, SourcePos end);
  [[nodiscard]] static SourcePos ShiftForDelete(SourcePos position, SourcePos start, SourcePos end);

  // Sends one hint (hint value 1) to every view.
  void SendHint(const SourceUpdateHint &hint) { UpdateAllViews(nullptr, 1, &hint); }

  // --- Fields read by views and operations ---
  int dragActive = 0;
  int dragBlock = 0;
  SourcePos dragStart;
  SourcePos dragEnd;
  CSourceOp *dragDeleteOp = nullptr;
  int readOnly = 0;
  int maxLineLength = 1024;
  int bookmarkCount = 0;
  int undoLimit = 256;
  int undoEnabled = 1;
  int lastError = 0;

 private:
  // History positions are serial numbers of the operations: the state after
  // operation n. firstSerial_ - 1 is the state before the oldest kept one.
  static constexpr int64_t kUnreachable = INT64_MIN;
  [[nodiscard]] int64_t LastSerial() const {
    return firstSerial_ + static_cast<int64_t>(undoHistory_.size()) - 1;
  }
  void AddToHistory(std::unique_ptr<CSourceOp> op);
  void SetLine(int line, const char *text, int length);
  void WriteLines(FILE *stream);

  std::deque<std::unique_ptr<CSourceOp>> undoHistory_;
  // The document line of each file line after a load that wrapped lines;
  // empty when every file line is one document line.
  std::vector<int> fileLineStarts_;
  int64_t firstSerial_ = 1;
  int64_t currentPos_ = 0;
  int64_t savedPos_ = 0;
};

// A view of a source document: what UpdateAllViews reaches.
class KXUI_API ISourceDocView {
 public:
  virtual ~ISourceDocView() = default;
  // hint is null for a full refresh (metrics, fonts or colours changed).
  virtual void OnUpdate(ISourceDocView *sender, intptr_t hintValue, const SourceUpdateHint *hint) = 0;
};

// Display columns for the column-block operations: the view's tab expansion.
class KXUI_API ISourceColumnView {
 public:
  virtual ~ISourceColumnView() = default;
  virtual SourcePos CharToDisplayPos(SourcePos pos) = 0;
  virtual SourcePos DisplayToCharPos(SourcePos pos) = 0;
};

// The conversions themselves, for a given tab size. A valid multi-byte UTF-8
// character takes one display column; a tab advances to the next tab stop.
[[nodiscard]] KXUI_API SourcePos SourceCharToDisplayPos(CSourceDoc &doc, SourcePos pos, int tabSize);
[[nodiscard]] KXUI_API SourcePos SourceDisplayToCharPos(CSourceDoc &doc, SourcePos pos, int tabSize);
// Length of the character that starts at text[0] (1 for a single byte or an invalid sequence).
[[nodiscard]] KXUI_API int Utf8CharLength(const char *text, int available);
// Start of the character that the byte at column lies in.
[[nodiscard]] KXUI_API int Utf8CharStart(const char *text, int length, int column);
// Copies text out for the buffer-and-size calls (NUL-terminated). With no
// buffer and check set: stores the size needed (NUL included) and answers 1.
// With check set a buffer too small is refused; never writes more than size.
KXUI_API int CopySourceText(const std::string &text, char *buffer, int &size, int check);

}  // namespace kx::editor
