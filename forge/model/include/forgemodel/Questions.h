// The one road of the model's questions and messages to the user: a text,
// a caption, an icon and the buttons go out, the button pressed comes back.
// Windows show them; tests and the console tool answer by policy.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace forge {

enum class QuestionIcon { kNone, kInformation, kWarning, kError, kQuestion };
enum class QuestionButtons { kOk, kOkCancel, kYesNo, kYesNoCancel };
// The answers keep the numbers of the message-box results.
enum QuestionAnswer : int { kAnswerOk = 1, kAnswerCancel = 2, kAnswerYes = 6, kAnswerNo = 7 };

struct Question {
  std::string text;
  std::string caption;
  QuestionIcon icon = QuestionIcon::kNone;
  QuestionButtons buttons = QuestionButtons::kOk;
};

class ForgeQuestions {
 public:
  virtual ~ForgeQuestions() = default;
  virtual int Ask(const Question &question) = 0;
};

// Answers by a policy and keeps every question asked. Without a policy of
// its own it answers OK, Yes or (for OK/Cancel) OK.
class PolicyQuestions : public ForgeQuestions {
 public:
  using Policy = std::function<int(const Question &)>;
  PolicyQuestions() = default;
  explicit PolicyQuestions(Policy policy) : policy_(std::move(policy)) {}
  int Ask(const Question &question) override;
  void SetPolicy(Policy policy) { policy_ = std::move(policy); }
  const std::vector<Question> &Asked() const { return asked_; }
  void Forget() { asked_.clear(); }

 private:
  Policy policy_;
  std::vector<Question> asked_;
};

// A policy that answers every question with one button.
inline PolicyQuestions::Policy AlwaysAnswer(int answer) {
  return [answer](const Question &) { return answer; };
}

}  // namespace forge
