// Positions, change notices and search records shared by the source document,
// its undo operations and its views.
#pragma once

#include <compare>
#include <cstdint>

#include "editor/Export.h"

namespace kx::editor {

// A text position: byte column and 0-based line. As one 64-bit value the line
// is the upper half and the column the lower half.
struct KXUI_API SourcePos {
  int32_t col = 0;
  int32_t line = 0;

  constexpr SourcePos() = default;
  constexpr SourcePos(int32_t column, int32_t lineNumber) : col(column), line(lineNumber) {}

  [[nodiscard]] static constexpr SourcePos FromPacked(int64_t v) {
    return SourcePos(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu)),
                     static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32)));
  }
  [[nodiscard]] constexpr int64_t Packed() const {
    return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(line)) << 32) |
                                static_cast<uint32_t>(col));
  }

  friend constexpr bool operator==(const SourcePos &a, const SourcePos &b) = default;
  friend constexpr std::strong_ordering operator<=>(const SourcePos &a, const SourcePos &b) {
    if (auto c = a.line <=> b.line; c != 0) return c;
    return a.col <=> b.col;
  }
};

// Flags of a change notice: what the views redraw and how they move their positions.
inline constexpr uint32_t HINT_LINECOUNT = 0x01;  // the line count changed: recompute the scroll sizes
inline constexpr uint32_t HINT_REDRAW =
    0x02;  // redraw firstLine..lastLine (with HINT_LINECOUNT to the bottom)
inline constexpr uint32_t HINT_REDRAWALL = 0x04;  // redraw everything and scroll to the last line
inline constexpr uint32_t HINT_CARET = 0x08;      // the focused view moves its caret to caret
inline constexpr uint32_t HINT_SELECT = 0x10;     // select from caret to rangeEnd
inline constexpr uint32_t HINT_REPAINT = 0x20;    // repaint everything (bookmarks changed)
inline constexpr uint32_t HINT_INSERTED = 0x40;   // rangeStart..rangeEnd was inserted
inline constexpr uint32_t HINT_DELETED = 0x80;    // rangeStart..rangeEnd was deleted

// The record a document hands to all its views (hint value 1) after a change.
struct KXUI_API SourceUpdateHint {
  uint32_t flags = 0;
  int32_t firstLine = 0;
  int32_t lastLine = 0;
  SourcePos caret;
  SourcePos rangeStart;
  SourcePos rangeEnd;

  // Every field but rangeStart becomes 0; a sender that sets a flag reading
  // rangeStart fills it.
  void Clear() {
    flags = 0;
    firstLine = lastLine = 0;
    caret = rangeEnd = SourcePos();
  }
};

// The search record of CSourceDoc::Find.
struct KXUI_API SourceFindSpec {
  const char *pattern = nullptr;
  int patternLength = 0;
  SourcePos start;
  int backward = 0;
  int matchCase = 0;
  int wholeWord = 0;
};

// Codes of CSourceDoc::lastError.
enum SourceDocError : int {
  SRCERR_NONE = 0,
  SRCERR_OPEN = 1,          // the file could not be opened
  SRCERR_STREAM = 2,        // no text stream could be made on it
  SRCERR_WRAP_REFUSED = 3,  // the user refused to have long lines wrapped
  SRCERR_WRAPPED = 4,       // long lines were wrapped; the document is loaded
  SRCERR_LINE_LENGTH = 5,   // the edit would exceed the line length limit
  SRCERR_NOT_FOUND = 6,     // the pattern was not found
  SRCERR_READ_ONLY = 7,     // the document is read-only
};

// The 16-bit flag word of a line.
inline constexpr uint16_t LINEFLAG_STATE_MASK = 0x00FF;  // lexer state at the end of the line
inline constexpr uint16_t LINEFLAG_BOOKMARK = 0x8000;

// Undo and Redo command numbers of the framework.
enum : uint32_t {
  ID_EDIT_UNDO = 57643,
  ID_EDIT_REDO = 57644,
};

}  // namespace kx::editor
