/*
 * Checks and proposes the names for a new MIB module: a module name in capitals, an optional node
 * prefix, and sample node names built from that prefix. A proposed base is cut down until it
 * passes the same check as typed module names, so both follow one rule. A separate search picks
 * the closest entry in a list of names by trying ever shorter pieces of a text.
 */
#include "forgewizards/NewModuleNames.h"

namespace forge {

namespace {

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

int FindPart(const std::vector<std::string> &names, std::string_view part) {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].find(part) != std::string::npos) return static_cast<int>(i);
  return -1;
}

}  // namespace

bool IsValidModuleName(std::string_view text) {
  if (text.empty() || !IsUpper(text[0])) return false;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (IsUpper(c) || IsDigit(c)) continue;
    // A hyphen must stand between two other characters: A-1 passes, while A- and A--B fail.
    if (c == '-' && i + 1 < text.size() && text[i - 1] != '-') continue;
    return false;
  }
  return true;
}

bool IsValidNamePrefix(std::string_view text) {
  if (text.empty()) return true;
  if (!IsLower(text[0])) return false;
  for (char c : text.substr(1))
    if (!IsLower(c) && !IsUpper(c) && !IsDigit(c)) return false;
  return true;
}

ProposedModuleName ProposeModuleName(std::string_view sourceName, bool globalRegistration,
                                     std::string_view currentPrefix) {
  std::string upper;
  for (char c : sourceName) upper += ToUpper(c);
  // Leading digits and signs are skipped: "3x Labs" goes on as "X LABS".
  size_t first = 0;
  while (first < upper.size() && !IsUpper(upper[first])) ++first;
  std::string base = upper.substr(first);
  if (base.empty()) {
    base = "COMPANY";
  } else {
    // "A&B LABS" becomes "A&B" here, and the loop below shortens it to "A". The first character is
    // already a capital, so the last one left is valid.
    base = base.substr(0, base.find_first_of("- "));
    if (base.size() > 12) base.resize(12);
    while (base.size() > 1 && !IsValidModuleName(base)) base.pop_back();
  }
  ProposedModuleName proposed;
  if (globalRegistration) {
    proposed.moduleName = base + "-GLOBAL-REG";
    for (char c : base) proposed.prefix += ToLower(c);
  } else {
    proposed.moduleName = base + "-UNTITLED-MIB";
    proposed.prefix = std::string(currentPrefix);
  }
  return proposed;
}

std::string MakeLayoutName(std::string_view prefix, std::string_view word) {
  if (!prefix.empty()) return std::string(prefix) + std::string(word);
  std::string name(word);
  if (!name.empty()) name[0] = ToLower(name[0]);
  return name;
}

std::string NameSamples(std::string_view prefix) {
  std::string text;
  for (const char *word : {"Index", "Name", "Security", "Status"}) {
    if (!text.empty()) text += '\n';
    text += MakeLayoutName(prefix, word);
  }
  return text;
}

int FindSimilarType(const std::vector<std::string> &names, std::string_view text) {
  if (text.size() == 1) {
    for (size_t i = 0; i < names.size(); ++i)
      if (!names[i].empty() && ToUpper(names[i][0]) == ToUpper(text[0])) return static_cast<int>(i);
    return -1;
  }
  // For abcd the pieces are tried in the order abcd, abc, bcd, bc, b, c. The match is
  // case-sensitive, and the first name holding the piece wins.
  while (text.size() >= 2) {
    for (std::string_view part : {text, text.substr(0, text.size() - 1), text.substr(1)})
      if (int found = FindPart(names, part); found >= 0) return found;
    text = text.substr(1, text.size() - 2);
  }
  return -1;
}

}  // namespace forge
