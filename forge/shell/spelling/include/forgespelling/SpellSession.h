// The correction of one text: the walk from word to word to correct and
// what each button of the correction dialog does to the text. No window.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "forgespelling/SpellEngine.h"

namespace forge::spelling {

class SpellSession {
 public:
  SpellSession(SpellEngine &engine, std::string text);

  // The word to correct now; none when the text is done.
  bool Done() const { return !current_.has_value(); }
  std::string Word() const;
  size_t WordOffset() const { return current_ ? current_->begin : text_.size(); }
  std::vector<std::string> Suggestions() const;
  const std::string &Text() const { return text_; }
  bool Changed() const { return changed_; }

  void Ignore();
  void IgnoreAll();
  // Replaces this occurrence (Change) or this and every later one of the
  // same word, in this text and the run's later texts (Change All), with
  // the replacement.
  void Change(const std::string &replacement);
  void ChangeAll(const std::string &replacement);
  // Adds the word to the user's lexicon.
  void Add();

 private:
  void FindFrom(size_t offset);

  SpellEngine &engine_;
  std::string text_;
  std::optional<WordSpan> current_;
  bool changed_ = false;
};

}  // namespace forge::spelling
