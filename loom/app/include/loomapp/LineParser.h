// CLineParser: reads one line of the compiler's output as a message that
// names a source file and line: "file(line) : kind number : text".
#pragma once

#include <QString>

namespace loom {

enum MessageKind : int { kMessageInfo = 1, kMessageWarning = 2, kMessageError = 4, kMessageAll = 7 };

class CLineParser {
 public:
  explicit CLineParser(QString line = {}) : line_(std::move(line)) {}
  virtual ~CLineParser() = default;

  // True when the line is a message of one of the wanted kinds (a mask of
  // MessageKind) with a file and a line above 0.
  bool Parse(int kinds);

  QString fileName;
  QString messageText;
  int lineNumber = 0;
  int kind = 0;

 private:
  QString line_;
};

}  // namespace loom
