// The mask rules of the masked edit.
#include "forgeforms/MaskEngine.h"

#include <cctype>

#include "platform/ascii_case.h"

namespace forge::forms {

MaskEngine::MaskEngine() = default;

// A zero character selects the default. Entries copy the separator when the mask is parsed, so a
// change shows only after the next SetMask.
void MaskEngine::SetSeparators(char thousands, char time, char date) {
  thousands_ = thousands != 0 ? thousands : ',';
  time_ = time != 0 ? time : ':';
  date_ = date != 0 ? date : '/';
}

// Builds one entry per mask character, except that a backslash and the character after it make
// one. The mask 1.\A# gives four entries: three fixed and one digit. Earlier input is dropped, as
// every input position starts out holding the prompt.
void MaskEngine::SetMask(const std::string &mask) {
  entries_.clear();
  for (size_t i = 0; i < mask.size(); ++i) {
    CMaskData entry;
    const char c = mask[i];
    switch (c) {
      case ',': entry = {kMaskThousands, thousands_}; break;
      case ':': entry = {kMaskTime, time_}; break;
      case '/': entry = {kMaskDate, date_}; break;
      case '#': entry = {kMaskDigit, prompt_}; break;
      case 'A': entry = {kMaskAlnum, prompt_}; break;
      case '?': entry = {kMaskLetter, prompt_}; break;
      case '>': entry = {kMaskUpper, prompt_}; break;
      case '<': entry = {kMaskLower, prompt_}; break;
      case '&': entry = {kMaskAny, prompt_}; break;
      case '\\':
        // A backslash at the very end has nothing to escape and falls through to become a literal.
        if (i + 1 < mask.size()) {
          entry = {kMaskEscaped, mask[++i]};
          break;
        }
        [[fallthrough]];
      default: entry = {kMaskLiteral, c}; break;
    }
    entries_.push_back(entry);
  }
}

bool MaskEngine::IsInputPosition(int p) const {
  if (p < 0 || p >= Size()) return false;
  const int type = entries_[static_cast<size_t>(p)].type;
  // This range test relies on the input types lying together in the enumeration, from kMaskDigit
  // to kMaskAny.
  return type >= kMaskDigit && type <= kMaskAny;
}

bool MaskEngine::Accepts(int p, char c, char *converted) const {
  if (!IsInputPosition(p)) return false;
  // The character tests are undefined for negative values, which a plain char above 127 can have.
  const auto u = static_cast<unsigned char>(c);
  char out = c;
  bool ok = false;
  switch (entries_[static_cast<size_t>(p)].type) {
    case kMaskDigit: ok = std::isdigit(u) != 0; break;
    case kMaskAlnum: ok = std::isalnum(u) != 0; break;
    case kMaskLetter: ok = std::isalpha(u) != 0; break;
    case kMaskUpper:
      ok = std::isalpha(u) != 0;
      out = static_cast<char>(kx::AsciiToUpper(u));
      break;
    case kMaskLower:
      ok = std::isalpha(u) != 0;
      out = static_cast<char>(kx::AsciiToLower(u));
      break;
    case kMaskAny: ok = u >= 32 && u <= 126; break;
    default: break;
  }
  if (ok && converted != nullptr) *converted = out;
  return ok;
}

// Unfilled positions are left out, so offsets in this text differ from mask positions;
// DisplayOffset and MaskPosition convert between them.
std::string MaskEngine::DisplayText() const {
  std::string text;
  for (const CMaskData &entry : entries_)
    if (entry.ch != prompt_) text += entry.ch;
  return text;
}

// Prompts are kept, so the result has exactly one character per input position and InputIndex can
// index it.
std::string MaskEngine::InputData() const {
  std::string data;
  for (int p = 0; p < Size(); ++p)
    if (IsInputPosition(p)) data += entries_[static_cast<size_t>(p)].ch;
  return data;
}

// Keeps the first start input characters, appends text and refills every input position, blanking
// those left over. With the mask ##, "a42" stores 42 but returns false because a was passed over,
// while "123" stores 12 and returns true, as surplus text is not examined.
bool MaskEngine::SetInputData(const std::string &text, int start, bool keepPrompts) {
  std::string data = InputData().substr(0, static_cast<size_t>(std::max(start, 0)));
  for (char c : text)
    if (keepPrompts || c != prompt_) data += c;
  bool ok = true;
  size_t at = 0;
  for (int p = 0; p < Size(); ++p) {
    if (!IsInputPosition(p)) continue;
    CMaskData &entry = entries_[static_cast<size_t>(p)];
    if (at >= data.size()) {
      entry.ch = prompt_;
      continue;
    }
    // Rejected characters are passed over; a search that runs out of text
    // over them leaves the position as it was.
    while (at < data.size()) {
      const char c = data[at++];
      char converted = c;
      if (c == prompt_) {
        entry.ch = prompt_;
        break;
      }
      if (Accepts(p, c, &converted)) {
        entry.ch = converted;
        break;
      }
      ok = false;
    }
  }
  return ok;
}

int MaskEngine::NextInput(int p) const {
  for (int q = std::max(p, 0); q < Size(); ++q)
    if (IsInputPosition(q)) return q;
  return Size();
}

// When p is not an input position, the result is the place just behind the nearest input before
// it, where a caret can continue or delete.
int MaskEngine::PreviousInput(int p) const {
  if (IsInputPosition(p)) return p;
  for (int q = std::min(p, Size()) - 1; q >= 0; --q)
    if (IsInputPosition(q)) return q + 1;
  return NextInput(p);
}

int MaskEngine::DisplayOffset(int p) const {
  int offset = 0;
  for (int q = 0; q < p && q < Size(); ++q)
    if (entries_[static_cast<size_t>(q)].ch != prompt_) ++offset;
  return offset;
}

// With the mask 1.## and only 4 typed, position 4 has display offset 3, and offset 3 maps back to
// position 3, in front of the empty place.
int MaskEngine::MaskPosition(int offset) const {
  int p = 0, count = 0;
  while (p < Size() && count < offset) {
    if (entries_[static_cast<size_t>(p)].ch != prompt_) ++count;
    ++p;
  }
  return p;
}

int MaskEngine::InputIndex(int p) const {
  int index = 0;
  for (int q = 0; q < p && q < Size(); ++q)
    if (IsInputPosition(q)) ++index;
  return index;
}

// Removes the input in the half-open range a to b; later characters move left and are checked
// again at their new positions. The count includes empty positions, and 0 means the range held
// only fixed characters and nothing changed.
int MaskEngine::DeleteRange(int a, int b) {
  std::string kept;
  int inside = 0;
  for (int p = 0; p < Size(); ++p) {
    if (!IsInputPosition(p)) continue;
    if (p >= a && p < b)
      ++inside;
    else
      kept += entries_[static_cast<size_t>(p)].ch;
  }
  if (inside > 0) SetInputData(kept, 0, true);
  return inside;
}

MaskAction MaskEngine::Backspace(int s, int e) {
  MaskAction action{s, false, false};
  if (s != e && DeleteRange(s, e) > 0) {
    action.caret = NextInput(s);
    action.changed = true;
    return action;
  }
  if (s == 0 && s == e) return action;
  // Backwards from the caret to the nearest input position.
  for (int a = s - 1, b = e; a >= 0; --a, --b) {
    if (DeleteRange(a, b) > 0) {
      action.caret = NextInput(a);
      action.changed = true;
      return action;
    }
  }
  return action;
}

MaskAction MaskEngine::Delete(int s, int e) {
  MaskAction action{s, false, false};
  int a = s, b = s == e ? s + 1 : e;
  for (; b <= Size(); ++a, ++b) {
    if (DeleteRange(a, b) > 0) {
      action.changed = true;
      break;
    }
  }
  action.caret = NextInput(action.changed ? a : s);
  return action;
}

// Characters behind the caret shift right and must all be accepted in their new places; if one is
// not, the old input is restored whole. The extra character at the end falls off.
MaskAction MaskEngine::Insert(char c, int s) {
  const std::string old = InputData();
  const int at = NextInput(s);
  std::string data = old;
  data.insert(static_cast<size_t>(InputIndex(at)), 1, c);
  if (at >= Size() || !SetInputData(data, 0, true)) {
    SetInputData(old, 0, true);
    return {s, true, false};
  }
  return {NextInput(at + 1), false, true};
}

MaskAction MaskEngine::Type(char c, int s, int e) {
  if (s != e) {
    if (DeleteRange(s, e) == 0) return {NextInput(s), true, false};
    MaskAction action = Insert(c, s);
    // The selection is already gone at this point, so the text has changed even if the insertion
    // was refused.
    action.changed = true;
    return action;
  }
  if (!IsInputPosition(s)) return {NextInput(s), true, false};
  if (insert_) return Insert(c, s);
  char converted = c;
  if (!Accepts(s, c, &converted)) return {s, true, false};
  entries_[static_cast<size_t>(s)].ch = converted;
  return {NextInput(s + 1), false, true};
}

// Strips the mask's fixed text from the given text before filling it in, so 12:34 and 1234 both
// work for ##:##. A run that does not match at its place is left alone.
void MaskEngine::SetTextFromProgram(const std::string &text) {
  std::string rest = text;
  size_t removed = 0;
  std::string run;
  int runStart = -1;
  for (int p = 0; p < Size(); ++p) {
    if (!IsInputPosition(p)) {
      if (run.empty()) runStart = p;
      run += entries_[static_cast<size_t>(p)].ch;
      continue;
    }
    if (!run.empty()) {
      // Earlier removals have shortened the text. For ##:##:## and 12:34:56 the second colon is at
      // mask position 5, but at 4 once the first is gone.
      const size_t place = static_cast<size_t>(runStart) - removed;
      if (place >= rest.size()) break;
      if (rest.compare(place, run.size(), run) == 0) {
        rest.erase(place, run.size());
        removed += run.size();
      }
      run.clear();
    }
  }
  SetInputData(rest, 0, true);
}

}  // namespace forge::forms
