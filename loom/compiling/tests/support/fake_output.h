// The long output of the fake compiler, made the same way by the compiler
// (which writes it) and by the tests (which expect it): numbered lines,
// every third one written to standard error, then the end mark.
#pragma once

#include <cstdio>
#include <string>

namespace fakecompiler {

// Calls piece(text, toStandardError) for each write, at least bytes in all.
template <class Piece>
void ForEachPiece(size_t bytes, Piece piece) {
  size_t written = 0;
  for (unsigned line = 0; written < bytes; ++line) {
    char text[96];
    int n = std::snprintf(text, sizeof text, "%s(%u) : Info 0 : line %u of a long output, %s\n",
                          line % 3 == 2 ? "stderr" : "stdout", line, line, "padding-padding");
    piece(std::string(text, static_cast<size_t>(n)), line % 3 == 2);
    written += static_cast<size_t>(n);
  }
  piece(std::string("\n\nFinished."), false);
}

inline std::string Expected(size_t bytes) {
  std::string all;
  ForEachPiece(bytes, [&all](const std::string &text, bool) { all += text; });
  return all;
}

}  // namespace fakecompiler
