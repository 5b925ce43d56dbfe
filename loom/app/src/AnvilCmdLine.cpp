// Loom's command line.
#include "loomapp/AnvilCmdLine.h"

#include <cstdlib>

namespace loom {

void SplitFileAndLine(const QString &text, QString *file, int *line) {
  const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
  if (comma < 0) {
    *file = text;
    *line = 0;
    return;
  }
  *file = text.left(comma);
  const QByteArray number = text.mid(comma + 1).toLocal8Bit();
  *line = static_cast<int>(std::strtol(number.constData(), nullptr, 10));
}

void CAnvilCmdLineInfo::ParseParam(const QString &param, bool flag, bool last) {
  if (flag) {
    if (param.startsWith(QLatin1Char('c')))
      mode = kModeCompile;
    else if (param.startsWith(QLatin1Char('v')))
      mode = kModeView;
    else if (param.startsWith(QLatin1Char('e')))
      mode = kModeEdit;
    return;
  }
  QString file;
  int number = 0;
  SplitFileAndLine(param, &file, &number);
  // Only the first file argument counts, its line with it.
  if (fileName.isEmpty()) line = number;
  CommandLineInfo::ParseParam(file, false, last);
  // The start always runs File New, which serves the mode.
  shellCommand = FileNew;
}

}  // namespace loom
