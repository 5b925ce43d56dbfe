#include "kxqt/OneLineEdits.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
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
    // Alt with a key that no menu or mnemonic of the window took is no
    // typing: the box would take the letter (Alt+E in a Find box beside the
    // main window made "ifIn" "ifIne", a query's expression "$Filter_0e").
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit *>(watched)) {
      const auto *key = static_cast<QKeyEvent *>(event);
      const Qt::KeyboardModifiers mods = key->modifiers();
      if ((mods & Qt::AltModifier) && !(mods & (Qt::ControlModifier | Qt::MetaModifier)) &&
          !key->text().isEmpty() && key->text().at(0).isPrint())
        return true;
    }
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
