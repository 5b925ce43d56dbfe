// The SMI's rules for descriptors: the first broken rule of a name, and
// whether a name is that of a built-in base type.
#include <cstdio>
#include <string>

#include "forgemodel/ForgeDocument.h"

namespace forge {

namespace {

constexpr size_t kMaxNameLength = 64;

bool IsLowerLetter(char c) {
  return c >= 'a' && c <= 'z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char ToLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int CForgeDoc::CheckItemName(const char *name, std::string *message, int lowerCase, int *severity) const {
  int level = kSeverityWarning;
  std::string text;
  auto fail = [&](int failedLevel) {
    if (severity != nullptr) *severity = failedLevel;
    if (message != nullptr && !text.empty()) *message = text;
    return 0;
  };
  if (severity != nullptr) *severity = level;
  if (name == nullptr || name[0] == '\0') return fail(level);
  const std::string n(name);
  char buffer[160];

  if (IsLowerLetter(n[0]) != (lowerCase == 1)) {
    std::snprintf(buffer, sizeof buffer, "The name of the item \"%%s\" should start with a %scase letter.",
                  lowerCase == 1 ? "lower" : "upper");
    text = buffer;
    text.replace(text.find("%s"), 2, n);
    return fail(kSeverityError);
  }
  if (n.size() > kMaxNameLength) {
    std::snprintf(buffer, sizeof buffer,
                  "A name can consist of 64 characters at most. The current name contains %zu characters.",
                  n.size());
    text = buffer;
    return fail(level);
  }
  if (smiVersion_ == kSmiV2 && n.find('-') != std::string::npos) {
    text = "The SMIv2 does not allow hyphens within a name.";
    return fail(level);
  }
  if (n.find("--") != std::string::npos) {
    text = "A hyphen cannot be followed by another hyphen.";
    return fail(level);
  }
  for (size_t i = 0; i < n.size(); ++i) {
    char c = ToLower(n[i]);
    if (IsLowerLetter(c)) continue;
    if (i == 0) {
      text = "The first character must be a letter.";
      return fail(level);
    }
    if (IsDigit(c)) continue;
    if (c == '-') {
      if (i + 1 < n.size()) continue;
      text = "A hyphen cannot be the last character of a name.";
      return fail(level);
    }
    // A character beyond ASCII is named whole: all the bytes of its UTF-8 form.
    size_t end = i + 1;
    if (static_cast<unsigned char>(n[i]) >= 0xC0)
      while (end < n.size() && (static_cast<unsigned char>(n[end]) & 0xC0) == 0x80) ++end;
    const std::string shown = end > i + 1 ? n.substr(i, end - i) : std::string(1, c);
    text = "The invalid character \"" + shown + "\" found within a name.";
    return fail(level);
  }
  return 1;
}

int CForgeDoc::IsBaseSyntaxName(const char *name) const {
  if (name == nullptr) return 0;
  int position = FindTypeIndex(GetTypeList(), name);
  int builtIn = smiVersion_ == kSmiV2 ? 12 : 9;
  return position >= 0 && position < builtIn ? 1 : 0;
}

}  // namespace forge
