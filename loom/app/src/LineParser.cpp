// Message lines of the compiler's output.
#include "loomapp/LineParser.h"

#include <QRegularExpression>
#include <cstdlib>

namespace loom {

bool CLineParser::Parse(int kinds) {
  // The colon before the text: the first one from the end outside quotes.
  bool quoted = false;
  qsizetype split = -1;
  for (qsizetype i = line_.size() - 1; i >= 0; --i) {
    const QChar c = line_[i];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
    } else if (c == QLatin1Char(':') && !quoted) {
      split = i;
      break;
    }
  }
  if (split < 0) return false;
  QString text = line_.mid(split + 1);
  qsizetype start = 0;
  while (start < text.size() && text[start].isSpace()) ++start;
  text = text.mid(start);
  const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
  messageText = end < 0 ? text : text.left(end);

  const QString head = line_.left(split);
  const qsizetype kindColon = head.lastIndexOf(QLatin1Char(':'));
  if (kindColon < 0) return false;
  QString word = head.mid(kindColon + 1);
  qsizetype w = 0;
  while (w < word.size() && (word[w].isSpace() || !word[w].isLetter())) ++w;
  word = word.mid(w);
  if (word.startsWith(QLatin1String("info"), Qt::CaseInsensitive))
    kind = kMessageInfo;
  else if (word.startsWith(QLatin1String("warning"), Qt::CaseInsensitive))
    kind = kMessageWarning;
  else if (word.startsWith(QLatin1String("error"), Qt::CaseInsensitive))
    kind = kMessageError;
  else
    return false;
  if (!(kind & kinds)) return false;

  const QString place = head.left(kindColon);
  const qsizetype open = place.lastIndexOf(QLatin1Char('('));
  const qsizetype close = place.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < 0) return false;
  const QByteArray number = place.mid(open + 1).toLatin1();
  lineNumber = static_cast<int>(std::strtol(number.constData(), nullptr, 10));
  if (lineNumber <= 0) return false;
  QString file = place.left(open);
  qsizetype f = 0;
  while (f < file.size() && file[f].isSpace()) ++f;
  fileName = file.mid(f);
  return true;
}

}  // namespace loom
