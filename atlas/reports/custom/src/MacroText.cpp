// The template grammar of custom reports.
#include "MacroText.h"

#include <algorithm>

namespace atlas::macrotext {

namespace {

// A "$" of an inserted value (a database text naming "$DEFVAL" or "$TAB",
// say) stands as this byte until ReplaceSpecialChars, so the macros
// replaced after it and the special characters leave the value as it is.
constexpr char kInsertedDollar = '\x1A';

}  // namespace

bool ReplaceMacro(std::string &text, std::string_view macro, const MacroValueFn &value) {
  bool found = false;
  for (size_t at = text.find(macro); at != std::string::npos; at = text.find(macro, at)) {
    found = true;
    const size_t after = at + macro.size();
    MacroValue v = value(text, after);
    std::replace(v.text.begin(), v.text.end(), '$', kInsertedDollar);
    text.replace(at, macro.size() + v.consumed, v.text);
    at += v.text.size();
  }
  return found;
}

size_t TextMacroSuffix(std::string_view text, size_t after, bool &oneLine) {
  oneLine = false;
  const std::string_view rest = text.substr(std::min(after, text.size()));
  if (rest.substr(0, 9) == "[$NOCRLF]") {
    oneLine = true;
    return 9;
  }
  return rest.substr(0, 2) == "[]" ? 2 : 0;
}

ListForm ReadListForm(std::string_view text, size_t after, Suffixes suffixes) {
  ListForm form;
  const std::string_view rest = text.substr(std::min(after, text.size()));
  int index = 0;
  for (std::string_view suffix : suffixes) {
    if (rest.substr(0, suffix.size()) == suffix) {
      form.suffix = index;
      form.consumed = suffix.size();
      break;
    }
    ++index;
  }
  const OptionGroup group = ReadOptionGroup(text, after + form.consumed);
  form.consumed += group.length;
  form.options = group.options;
  return form;
}

void ReplaceSpecialChars(std::string &text) {
  ReplaceMacro(text, "$TAB", [](const std::string &, size_t) { return MacroValue{"\t", 0}; });
  // An option group that was not read ("[$CRLF]" behind another group)
  // stays as written.
  for (size_t at = text.find("$CRLF"); at != std::string::npos; at = text.find("$CRLF", at)) {
    if (at > 0 && text[at - 1] == '[' && text.compare(at + 5, 1, "]") == 0) {
      at += 5;
      continue;
    }
    text.replace(at, 5, "\r\n");
    at += 2;
  }
  std::replace(text.begin(), text.end(), kInsertedDollar, '$');
}

}  // namespace atlas::macrotext
