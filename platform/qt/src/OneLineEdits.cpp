#include "kxqt/OneLineEdits.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace kx::qt {

namespace {

qsizetype FirstLineBreak(const QString &text) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == QLatin1Char('\n') || text[i] == QLatin1Char('\r')) return i;
  return -1;
}

// The box's text before an insertion holds no line break (this validator
// kept it so), and the cursor stands just after the inserted text: a break
// before the cursor begins what the insertion brought beyond its first
// line, which goes, up to the cursor.
class OneLineValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString &text, int &cursor) const override {
    const qsizetype lineBreak = FirstLineBreak(text);
    if (lineBreak >= 0 && lineBreak < cursor) {
      text.remove(lineBreak, cursor - lineBreak);
      cursor = static_cast<int>(lineBreak);
    }
    return Acceptable;
  }
};

class OneLineFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Polish)
      if (auto *edit = qobject_cast<QLineEdit *>(watched)) KeepToOneLine(edit);
    return false;
  }
};

}  // namespace

void KeepToOneLine(QLineEdit *edit) {
  if (edit && !edit->validator()) edit->setValidator(new OneLineValidator(edit));
}

void KeepLineEditsToOneLine() {
  // Kept while its application lives (a test may make another one).
  static QPointer<OneLineFilter> filter;
  if (filter || !qApp) return;
  filter = new OneLineFilter(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace kx::qt
