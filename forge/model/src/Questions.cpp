// Questions answered by policy.
#include "forgemodel/Questions.h"

namespace forge {

int PolicyQuestions::Ask(const Question &question) {
  asked_.push_back(question);
  if (policy_) return policy_(question);
  switch (question.buttons) {
    case QuestionButtons::kYesNo:
    case QuestionButtons::kYesNoCancel:
      return kAnswerYes;
    default:
      return kAnswerOk;
  }
}

}  // namespace forge
