// Text rules of the assigned-number lists.
#include "AssignedNumbersText.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "platform/folders.h"
#include "platform/text.h"

namespace assigned_numbers {
namespace {

char LowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::optional<TListLines> ReadListLines(const std::string &path) {
  std::string bytes;
  if (!kx::ReadRegularFile(path, kMaxListFileBytes, bytes)) return std::nullopt;
  TListLines lines;
  lines.Reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1, bytes.size());
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string text = kx::IsValidUtf8(line) ? std::string(line) : Latin1ToUtf8(line);
    // A control character (tab aside) is no text a name can hold, nor one
    // the table's XML file can: a blank takes its place.
    for (char &c : text)
      if ((static_cast<unsigned char>(c) < 32 && c != '\t') || c == 0x7f) c = ' ';
    // Nor can it hold the non-characters U+FFFE and U+FFFF (EF BF BE, EF BF BF).
    for (size_t at = text.find("\xEF\xBF"); at != std::string::npos; at = text.find("\xEF\xBF", at + 1))
      if (at + 2 < text.size() && (text[at + 2] == '\xBE' || text[at + 2] == '\xBF'))
        text.replace(at, 3, " ");
    lines.Add(text);
    start = end + 1;
  }
  return lines;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = UpperChar(c);
  return out;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out) c = LowerChar(c);
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return LowerChar(x) == LowerChar(y); });
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.empty()) return true;
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char x, char y) { return LowerChar(x) == LowerChar(y); }) != text.end();
}

std::string ReplaceAllNoCase(std::string_view text, std::string_view what, std::string_view with) {
  if (what.empty()) return std::string(text);
  std::string out;
  auto from = text.begin();
  for (;;) {
    auto at = std::search(from, text.end(), what.begin(), what.end(),
                          [](char x, char y) { return LowerChar(x) == LowerChar(y); });
    out.append(from, at);
    if (at == text.end()) return out;
    out.append(with);
    from = at + static_cast<std::ptrdiff_t>(what.size());
  }
}

size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string_view FirstCharacters(std::string_view text, size_t count) {
  size_t i = 0, seen = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) break;
      ++seen;
    }
  }
  return text.substr(0, i);
}

std::string Capitalize(std::string_view word) {
  if (word.find(' ') != std::string_view::npos || CharacterCount(word) < 2) return std::string(word);
  std::string out(word);
  const size_t upperCount = (out[0] >= '0' && out[0] <= '9') ? 2 : 1;
  const size_t hyphen = out.find('-');
  for (size_t i = 0; i < out.size(); ++i) {
    if (i < upperCount || (hyphen != std::string::npos && i == hyphen + 1))
      out[i] = UpperChar(out[i]);
    else
      out[i] = LowerChar(out[i]);
  }
  return out;
}

std::vector<std::string_view> SplitAtBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  size_t start = 0;
  for (;;) {
    size_t blank = text.find(' ', start);
    words.push_back(text.substr(start, blank == std::string_view::npos ? text.npos : blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

std::optional<std::string> ApplyPhraseRules(std::span<const TPhraseRule> rules, std::string_view name) {
  for (const TPhraseRule &rule : rules) {
    if (!ContainsNoCase(name, rule.phrase)) continue;
    std::string shortName(Trim(rule.replacement ? rule.replacement : rule.phrase));
    shortName.erase(std::remove(shortName.begin(), shortName.end(), ' '), shortName.end());
    return shortName;
  }
  return std::nullopt;
}

void MergeListFile(const std::string &path, const TListMerge &merge, TObjectRBTree<TKxString> &table,
                   std::string &error, TMergeCounts &counts) {
  error.clear();
  counts = TMergeCounts();
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    error = "Error: File [" + path + "] does not exist.";
    return;
  }
  std::optional<TListLines> lines = ReadListLines(path);
  if (!lines) {
    error = "Error: File [" + path + "] could not be read.";
    return;
  }
  std::unordered_set<int64_t> keysOfThisFile;
  for (size_t i = 0; i < lines->size(); ++i) {
    std::unique_ptr<TKxString> entry = merge.makeEntry(*lines, i);
    if (!entry) continue;
    if (!keysOfThisFile.insert(merge.key(*entry)).second) {
      ++counts.duplicated;
      continue;
    }
    TKxString *held = TObjectRBTree<TKxString>::ValueOf(table.Find(entry.get()));
    if (!held) {
      table.Add(entry.release());
      ++counts.added;
    } else if (merge.replaces(*held, *entry)) {
      held->Assign(*entry);
      ++counts.modified;
    }
  }
}

}  // namespace assigned_numbers
