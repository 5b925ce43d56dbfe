// COutputParser: reads a compiler run's collected output as tokens, for the
// compile jobs that look for saved databases and scan results in it.
#pragma once

#include <string>
#include <string_view>

#include "loomcompiling/TextScanner.h"

namespace loom {

class COutputParser {
 public:
  COutputParser() { scanner_.SetBuffer(&buffer_); }
  COutputParser(const COutputParser &) = delete;
  COutputParser &operator=(const COutputParser &) = delete;

  // Starts reading text from its beginning: a copy when copy is set, else the
  // caller's text, which must then outlive the reading.
  bool SetText(std::string_view text, bool copy);
  // The next token; valid until the next call.
  CToken &NextToken() { return scanner_.NextToken(); }
  bool ReadRestOfLine(std::string &line) { return scanner_.ReadRestOfLine(line); }

 private:
  CSourceStringBuffer buffer_;
  CTextScanner scanner_;
};

}  // namespace loom
