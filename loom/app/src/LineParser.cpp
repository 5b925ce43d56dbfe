// Message lines of the compiler's output.
#include "loomapp/LineParser.h"

#include <QRegularExpression>
#include <cstdlib>

namespace loom {
namespace {

// The kind of a message from the word after a colon: 0 when it names none.
int KindOfWord(QString word) {
  qsizetype w = 0;
  while (w < word.size() && (word[w].isSpace() || !word[w].isLetter())) ++w;
  word = word.mid(w);
  if (word.startsWith(QLatin1String("info"), Qt::CaseInsensitive)) return kMessageInfo;
  if (word.startsWith(QLatin1String("warning"), Qt::CaseInsensitive)) return kMessageWarning;
  if (word.startsWith(QLatin1String("error"), Qt::CaseInsensitive)) return kMessageError;
  return 0;
}

}  // namespace

bool CLineParser::Parse(int kinds) {
  // The colon before the text: the first one from the end outside quotes.
  // Some texts hold a colon of their own outside quotes ("Bad value for
  // DEFVAL: ..."); when the word before a colon names no kind, the colon
  // before it is tried, so such a message still leads to its line.
  // A line the compiler cut short inside a quoted text (its lines have a
  // length limit) ends inside quotes: an odd count of quotes says so.
  bool quoted = line_.count(QLatin1Char('"')) % 2 == 1;
  qsizetype split = -1;
  qsizetype kindColon = -1;
  for (qsizetype i = line_.size() - 1; i >= 0; --i) {
    const QChar c = line_[i];
    if (c == QLatin1Char('"')) {
      quoted = !quoted;
      continue;
    }
    if (c != QLatin1Char(':') || quoted) continue;
    const qsizetype before = line_.left(i).lastIndexOf(QLatin1Char(':'));
    if (before < 0) break;
    kind = KindOfWord(line_.mid(before + 1, i - before - 1));
    if (kind != 0) {
      split = i;
      kindColon = before;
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
  if (!(kind & kinds)) return false;

  const QString head = line_.left(kindColon);
  const qsizetype open = head.lastIndexOf(QLatin1Char('('));
  const qsizetype close = head.lastIndexOf(QLatin1Char(')'));
  if (open < 0 || close < 0) return false;
  const QByteArray number = head.mid(open + 1).toLatin1();
  lineNumber = static_cast<int>(std::strtol(number.constData(), nullptr, 10));
  if (lineNumber <= 0) return false;
  QString file = head.left(open);
  qsizetype f = 0;
  while (f < file.size() && file[f].isSpace()) ++f;
  fileName = file.mid(f);
  return true;
}

}  // namespace loom
