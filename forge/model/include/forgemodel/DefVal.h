// A DEFVAL clause as the user typed it: the value text without delimiters,
// how it is written (DefValType), and whether it is present but empty.
#pragma once

#include <string>

#include "forgemodel/ComponentKinds.h"
#include "forgemodel/Text.h"

namespace forge {

class DefVal {
 public:
  // 0 and no change for a null text.
  int Set(const char *text, int type, int empty) {
    if (text == nullptr) return 0;
    text_ = text;
    type_ = type;
    empty_ = empty;
    return 1;
  }
  const char *GetText() const { return TextOrNull(text_); }
  int GetType() const { return type_; }
  int GetEmpty() const { return empty_; }
  void ClearText() { text_.clear(); }
  // 0 when all three equal this DEFVAL's (a null text equals an empty one).
  int IsDifferent(const char *text, int type, int empty) const {
    return SameText(text_, text) && type == type_ && empty == empty_ ? 0 : 1;
  }
  int IsDifferent(const DefVal &other) const {
    return IsDifferent(other.text_.c_str(), other.type_, other.empty_);
  }

 private:
  std::string text_;
  int type_ = kDefValNone;
  int empty_ = 0;
};

}  // namespace forge
