// The MIB (SMI) source lexer that colours module sources, its two word tables,
// and the line record in which MIB source documents keep text and line state.
#pragma once

#include <cstdint>
#include <string>

#include "editor/Export.h"
#include "editor/SourceLex.h"

namespace kx::editor {

// Token kinds the MIB lexer adds to the library's.
enum : int {
  TOKEN_MIB_RESERVED = 32,  // a word of the reserved-word table
  TOKEN_MIB_KEYWORD = 33,   // a word of the keyword table
};

// One line of a MIB source document.
class KXUI_API CMibLine {
 public:
  CMibLine() = default;
  CMibLine(const CMibLine &other) = default;
  // Assigning copies the text and the line word; the target keeps its error marker.
  CMibLine &operator=(const CMibLine &other) {
    text = other.text;
    lineWord = other.lineWord;
    return *this;
  }
  // Moving (as the line array does when lines are inserted or deleted) moves whole records.
  CMibLine(CMibLine &&) noexcept = default;
  CMibLine &operator=(CMibLine &&) noexcept = default;

  std::string text;
  uint16_t lineWord = 0;     // bits 0-7 lexer state at the line's end, bit 15 bookmark
  uint16_t errorMarker = 0;  // non-zero on the line the build output last pointed at
};

class KXUI_API CMIBLex : public CSourceLex {
 public:
  CMIBLex();

  int NextToken(int &start, int &length) override;
  int EndLine() override;
  int IsReservedWord(const char *word, int length) override;
  virtual int IsKeyword(const char *word, int length);

  // "Use strict ASN.1 for comments": a comment ends at the next "--" on its line.
  bool strictComments = false;

  CSourceRWTable reservedWords;  // token kind 32
  CSourceRWTable keywords;       // token kind 33

 private:
  int CommentToken(const char *begin, int &start, int &length);
  int WordToken(const char *begin, int &start, int &length);
  int QuotedToken(const char *begin, int &start, int &length);
};

// The blank-separated word lists of the two tables.
KXUI_API extern const char *const kMibReservedWordList;
KXUI_API extern const char *const kMibKeywordList;

// Adds every blank-separated word of list to table; 0 when either is missing.
KXUI_API int AddWordList(const char *list, CSourceRWTable *table);
// The one MIB lexer of the process.
KXUI_API CMIBLex &GetMibLexer();
// Fills the two tables of the one lexer, once per process.
KXUI_API int LoadMibWordTables();

}  // namespace kx::editor
