// Loom's command line: the switches c (compile), v (view a compiled
// database) and e (edit a source), of which only the first letter counts,
// and one file argument, optionally followed by "," and a line number.
#pragma once

#include <QString>

#include "kxdocview/CommandLine.h"

namespace loom {

enum StartMode : int { kModeNone = 0, kModeCompile = 1, kModeView = 2, kModeEdit = 3 };

class CAnvilCmdLineInfo : public kx::docview::CommandLineInfo {
 public:
  // A switch sets the mode by its first letter (lower case only; others are
  // ignored); a plain argument is split at its last comma into the file and
  // the line (the C library's decimal conversion: no digits give 0).
  void ParseParam(const QString &param, bool flag, bool last) override;

  int mode = kModeNone;
  int line = 0;
};

// Splits "file,line" at the last comma; without a comma the whole text is
// the file and the line 0.
void SplitFileAndLine(const QString &text, QString *file, int *line);

}  // namespace loom
