// The correction of one text.
#include "forgespelling/SpellSession.h"

namespace forge::spelling {

SpellSession::SpellSession(SpellEngine &engine, std::string text) : engine_(engine), text_(std::move(text)) {
  FindFrom(0);
}

void SpellSession::FindFrom(size_t offset) {
  for (;;) {
    current_ = engine_.NextMisspelled(text_, offset);
    if (!current_) return;
    // A word given to Change All is replaced wherever it comes again.
    auto all = changeAll_.find(Word());
    if (all == changeAll_.end()) return;
    text_.replace(current_->begin, current_->end - current_->begin, all->second);
    changed_ = true;
    offset = current_->begin + all->second.size();
  }
}

std::string SpellSession::Word() const {
  return current_ ? text_.substr(current_->begin, current_->end - current_->begin) : std::string();
}

std::vector<std::string> SpellSession::Suggestions() const {
  return current_ ? engine_.Suggest(Word()) : std::vector<std::string>();
}

void SpellSession::Ignore() {
  if (current_) FindFrom(current_->end);
}

void SpellSession::IgnoreAll() {
  if (!current_) return;
  engine_.Ignore(Word());
  FindFrom(current_->end);
}

void SpellSession::Change(const std::string &replacement) {
  if (!current_) return;
  if (replacement != Word()) {
    text_.replace(current_->begin, current_->end - current_->begin, replacement);
    changed_ = true;
  }
  // The replacement is not checked again: the user chose it.
  FindFrom(current_->begin + replacement.size());
}

void SpellSession::ChangeAll(const std::string &replacement) {
  if (!current_) return;
  changeAll_[Word()] = replacement;
  Change(replacement);
}

void SpellSession::Add() {
  if (!current_) return;
  engine_.AddWord(Word());
  FindFrom(current_->end);
}

}  // namespace forge::spelling
