// Messages of the clause dialogs.
#include "forgeclauses/ClauseView.h"

#include <QMessageBox>

#include "forgetree/TreeEditor.h"

namespace forge::clauses {

int Say(const ClauseView *view, QWidget *parent, const std::string &text, const char *caption, QuestionIcon icon,
        QuestionButtons buttons) {
  const Question question{text, caption, icon, buttons};
  if (view != nullptr && view->editor != nullptr)
    if (ForgeQuestions *questions = view->editor->Document().Questions()) return questions->Ask(question);
  QMessageBox box(parent);
  box.setWindowTitle(QString::fromUtf8(caption));
  // The texts carry typed clause values and names: a text that looks like
  // markup is shown as written.
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  switch (icon) {
    case QuestionIcon::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    case QuestionIcon::kWarning:
      box.setIcon(QMessageBox::Warning);
      break;
    case QuestionIcon::kError:
      box.setIcon(QMessageBox::Critical);
      break;
    case QuestionIcon::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case QuestionIcon::kNone:
      break;
  }
  if (buttons == QuestionButtons::kYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? kAnswerYes : kAnswerNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  (void)box.exec();
  return kAnswerOk;
}

}  // namespace forge::clauses
