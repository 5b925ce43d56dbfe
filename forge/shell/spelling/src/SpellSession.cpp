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
    // A word given to Change All is replaced wherever it comes again, in
    // this text and in the later ones of the run.
    const std::string *replacement = engine_.ReplacementOf(Word());
    if (!replacement) return;
    const std::string with = *replacement;
    text_.replace(current_->begin, current_->end - current_->begin, with);
    changed_ = true;
    offset = current_->begin + with.size();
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
  engine_.ChangeAlways(Word(), replacement);
  Change(replacement);
}

void SpellSession::Add() {
  if (!current_) return;
  engine_.AddWord(Word());
  FindFrom(current_->end);
}

}  // namespace forge::spelling
