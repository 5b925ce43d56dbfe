// Lexes the lines of a test document into "kind:text" tokens.
#pragma once

#include <string>
#include <vector>

#include "editor/SourceLex.h"
#include "editortest/MibTestDoc.h"

namespace editortest {

using namespace kx::editor;

// The tokens of one line, "kind:text" separated by blanks, and EndLine's answer.
inline std::string LexLine(CSourceDoc &doc, CSourceLex &lexer, int line, int *changed = nullptr) {
  std::string out;
  lexer.BeginLine(&doc, line);
  const char *text = doc.GetLine(line);
  int start = 0;
  int length = 0;
  for (int guard = 0; guard < 4096; ++guard) {
    int kind = lexer.NextToken(start, length);
    if (kind == 0) break;
    if (!out.empty()) out += ' ';
    out += std::to_string(kind) + ":" + std::string(text + start, static_cast<size_t>(length));
  }
  int result = lexer.EndLine();
  if (changed) *changed = result;
  return out;
}

// Every line of a text lexed in order (each line after the one before).
inline std::vector<std::string> LexText(MibTestDoc &doc, CSourceLex &lexer, const std::string &text) {
  doc.SetLexer(&lexer);
  doc.SetText(text);
  std::vector<std::string> lines;
  for (int i = 0; i < doc.GetLineCount(); ++i) lines.push_back(LexLine(doc, lexer, i));
  return lines;
}

}  // namespace editortest
