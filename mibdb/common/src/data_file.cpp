// Reading and writing the ini-style data files of the registration folder.
#include "datafolders/data_file.h"

#include <cctype>
#include <unordered_map>

#include "platform/ascii_case.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/text.h"

namespace kx {
namespace {

// The separators count as blanks, so trimming also strips "=" and ":" from both ends: "= a :"
// becomes "a", and a value cannot begin or end with either.
constexpr std::string_view kBlanks = " \t\n\r=:";

std::string Lowered(std::string_view name) {
  std::string out(name);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Looks at the first character only, so the line must be trimmed before.
bool IsCommentLine(const std::string &line) {
  return !line.empty() && (line[0] == ';' || line[0] == '#');
}

// Splits a trimmed key line at its first "=" or ":"; false when key or value is empty.
bool SplitKeyLine(const std::string &line, std::string *key, std::string *value) {
  // The first separator of either kind splits, later ones belong to the value: "Path=C:\x" gives
  // "Path" and "C:\x", while "a:b=c" gives "a" and "b=c".
  size_t sep = line.find_first_of("=:");
  if (sep == std::string::npos) return false;
  *key = TrimDataText(std::string_view(line).substr(0, sep));
  *value = TrimDataText(std::string_view(line).substr(sep + 1));
  return !key->empty() && !value->empty();
}

// Reads the file's text; false when the path is empty, the file cannot be
// opened or it is longer than kMaxDataFileBytes. A UTF-8 signature in front
// (text editors write one) is dropped: left in place it would hide the first
// section header, and every key under it, from the reader.
bool ReadDataText(const std::string &path, DWORD *result, std::string *text) {
  if (path.empty()) {
    if (result) *result = kDataFileNoPath;
    return false;
  }
  if (!ReadRegularFile(path, kMaxDataFileBytes, *text)) {
    // The last error left by ReadRegularFile tells an oversized file from one that cannot be
    // opened, so no other call may come between the two.
    if (result) *result = GetLastError() == ERROR_FILE_TOO_LARGE ? kDataFileTooLarge : kDataFileCannotOpen;
    return false;
  }
  constexpr std::string_view kUtf8Signature = "\xEF\xBB\xBF";
  if (std::string_view(*text).substr(0, kUtf8Signature.size()) == kUtf8Signature) {
    text->erase(0, kUtf8Signature.size());
  }
  return true;
}

// Calls `each` with every line of the text, trimmed.
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  // A last line without a line feed is still delivered, and a line feed at the very end adds no
  // empty line. The carriage return of a CRLF end goes with the trimming.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    each(TrimDataText(text.substr(start, end - start)));
    start = end + 1;
  }
}

// A name as the case-blind comparison of names sees it.
std::string FoldedName(std::string_view name) {
  std::string out(name);
  for (char &c : out) c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string TrimDataText(std::string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return std::string();
  size_t last = text.find_last_not_of(kBlanks);
  return std::string(text.substr(first, last - first + 1));
}

// NAME and VALUE may be null. They are set only for the kinds that have them: NAME for a section,
// both for a key; otherwise they keep what they held.
DataFileLine ClassifyDataFileLine(std::string_view text, std::string *name, std::string *value) {
  const std::string line = TrimDataText(text);
  if (line.empty()) return DataFileLine::Blank;
  if (IsCommentLine(line)) return DataFileLine::Comment;
  if (line[0] == '[') {
    std::string section = line.substr(1);
    // The last bracket closes the header, so a name may itself contain one: "[a]b]" names the
    // section "a]b".
    const size_t close = section.rfind(']');
    if (close == std::string::npos) return DataFileLine::Other;
    section.erase(close, 1);
    if (name) *name = std::move(section);
    return DataFileLine::Section;
  }
  std::string key, keyValue;
  if (!SplitKeyLine(line, &key, &keyValue)) return DataFileLine::Other;
  if (name) *name = std::move(key);
  if (value) *value = std::move(keyValue);
  return DataFileLine::Key;
}

// A new object starts with one unnamed section, which ToText writes without a header. This is
// where the empty line at the top of a file built from scratch comes from.
CDataFile::CDataFile() {
  sections_.push_back(std::make_unique<Section>());
}

// Name mode 1 stores names in lower case. Lookups ignore letter case in either mode, so the mode
// shows only in the names handed out and written.
std::string CDataFile::StoredName(std::string_view name) const {
  return nameMode_ == 1 ? Lowered(name) : std::string(name);
}

BOOL CDataFile::Load(const std::string &path, DWORD *result, DWORD nameMode) {
  if (result) *result = kDataFileStarted;
  nameMode_ = nameMode;
  // The old contents go before the file is read, so a failed load leaves the object empty. On
  // success RESULT stays at kDataFileStarted.
  Clear();
  std::string text;
  if (!ReadDataText(path, result, &text)) return FALSE;
  LoadText(text, nameMode);
  return TRUE;
}

void CDataFile::LoadText(std::string_view text, DWORD nameMode) {
  nameMode_ = nameMode;
  Clear();
  // Sections and keys are found by name through an index while loading, so
  // that a file of many names loads in time proportional to its length.
  struct IndexedSection {
    Section *section = nullptr;
    std::unordered_map<std::string, Key *> keys;
  };
  // Pointers to the entries stay valid while the map grows, because rehashing an unordered_map
  // does not move its elements; "current" relies on this.
  std::unordered_map<std::string, IndexedSection> index;
  // Comment lines gather here until the next section or key takes them; blank lines in between do
  // not part them from it. Comments after the last key or section are dropped.
  std::string pending;
  IndexedSection *current = nullptr;
  ForEachLine(text, [&](const std::string &line) {
    std::string name, value;
    switch (ClassifyDataFileLine(line, &name, &value)) {
      case DataFileLine::Blank:
      case DataFileLine::Other:
        return;
      case DataFileLine::Comment:
        if (!pending.empty()) pending += '\n';
        pending += line;
        return;
      case DataFileLine::Section: {
        auto [at, added] = index.try_emplace(FoldedName(name));
        if (added) {  // a section named again keeps its first comment
          sections_.push_back(std::make_unique<Section>());
          sections_.back()->name = StoredName(name);
          sections_.back()->comment = pending;
          at->second.section = sections_.back().get();
        }
        current = &at->second;
        pending.clear();
        return;
      }
      case DataFileLine::Key: {
        // A key ahead of the first section header is ignored. The comment gathered so far is kept
        // and goes to the section that follows.
        if (!current) return;
        auto [at, added] = current->keys.try_emplace(FoldedName(name));
        if (added) {  // a key named again is replaced in place
          current->section->keys.push_back(std::make_unique<Key>());
          at->second = current->section->keys.back().get();
        }
        // These run for a repeated key too, so the last line wins but keeps the first one's
        // position: "a=1" followed by "A=2" leaves a single key with the value 2.
        at->second->name = StoredName(name);
        at->second->comment = pending;
        at->second->value = value;
        pending.clear();
        return;
      }
    }
  });
}

std::string CDataFile::ToText() const {
  std::string text;
  auto writeComment = [&text](const std::string &comment) {
    size_t start = 0;
    while (start <= comment.size()) {
      size_t end = comment.find('\n', start);
      if (end == std::string::npos) end = comment.size();
      std::string line = comment.substr(start, end - start);
      // A line without a comment mark, even an empty one, gets ";" in front, so that loading the
      // text again cannot take it for a key or a section.
      if (!IsCommentLine(line)) line.insert(0, ";");
      text += line + "\r\n";
      start = end + 1;
    }
  };
  for (const auto &section : sections_) {
    if (!section->comment.empty()) writeComment(section->comment);
    if (!section->name.empty()) text += "[" + section->name + "]\r\n";
    for (const auto &key : section->keys) {
      if (!key->comment.empty()) writeComment(key->comment);
      text += key->name + "=" + key->value + "\r\n";
    }
    text += "\r\n";
  }
  return text;
}

// RESULT is written on failure only.
BOOL CDataFile::Save(const std::string &path, DWORD *result) const {
  if (path.empty() || !WriteFileAtomic(path, ToText(), kSharedFileMode)) {
    if (result) *result = kDataFileCannotOpen;
    return FALSE;
  }
  return TRUE;
}

// Returns the first match in file order. An empty name finds the unnamed section, when there is
// one.
CDataFile::Section *CDataFile::FindSection(std::string_view name) {
  for (auto &section : sections_) {
    if (EqualsNoCase(section->name, name)) return section.get();
  }
  return nullptr;
}

const CDataFile::Section *CDataFile::FindSection(std::string_view name) const {
  return const_cast<CDataFile *>(this)->FindSection(name);
}

CDataFile::Key *CDataFile::FindKey(std::string_view section, std::string_view key) {
  Section *s = FindSection(section);
  if (!s) return nullptr;
  for (auto &k : s->keys) {
    if (EqualsNoCase(k->name, key)) return k.get();
  }
  return nullptr;
}

BOOL CDataFile::AddSection(std::string_view name, std::string_view comment) {
  if (FindSection(name)) return FALSE;
  auto section = std::make_unique<Section>();
  section->name = StoredName(name);
  section->comment = std::string(comment);
  sections_.push_back(std::move(section));
  return TRUE;
}

// Adds the section at the end when it is missing. An existing key keeps its position but takes the
// new spelling, value and comment, so an empty COMMENT erases the one it had.
BOOL CDataFile::SetValue(std::string_view section, std::string_view key, std::string_view value,
                         std::string_view comment) {
  Section *s = FindSection(section);
  if (!s) {
    AddSection(section, std::string_view());
    s = FindSection(section);
  }
  Key *k = FindKey(section, key);
  if (!k) {
    s->keys.push_back(std::make_unique<Key>());
    k = s->keys.back().get();
  }
  k->name = StoredName(key);
  k->comment = std::string(comment);
  k->value = std::string(value);
  return TRUE;
}

// An empty result means a missing section, a missing key or an empty value alike.
std::string CDataFile::GetValue(std::string_view section, std::string_view key) const {
  Key *k = const_cast<CDataFile *>(this)->FindKey(section, key);
  return k ? k->value : std::string();
}

// The cursor lives in the section, so walks through two different sections may be interleaved, but
// two walks through the same one disturb each other. The object keeps ownership of the returned
// key.
const CDataFile::Key *CDataFile::GetFirstKey(std::string_view section) {
  Section *s = FindSection(section);
  if (!s) return nullptr;
  s->cursor = 0;
  return GetNextKey(section);
}

const CDataFile::Key *CDataFile::GetNextKey(std::string_view section) {
  Section *s = FindSection(section);
  if (!s || s->cursor >= s->keys.size()) return nullptr;
  return s->keys[s->cursor++].get();
}

// The walk includes the unnamed section of a new object, so an empty name does not mean the end;
// only FALSE does.
BOOL CDataFile::GetFirstSection(std::string *name) {
  sectionCursor_ = 0;
  return GetNextSection(name);
}

BOOL CDataFile::GetNextSection(std::string *name) {
  if (sectionCursor_ >= sections_.size()) return FALSE;
  if (name) *name = sections_[sectionCursor_]->name;
  ++sectionCursor_;
  return TRUE;
}

// Unlike a new object, a cleared one has no unnamed section. Every section or key pointer handed
// out before becomes invalid.
void CDataFile::Clear() {
  sections_.clear();
  sectionCursor_ = 0;
}

// Appends to LIST without clearing it, key and value in turn: "a=1" and "b=2" give a, 1, b, 2.
// Section names are lost, repeated keys all stay, and keys ahead of the first section count too.
BOOL ReadIniKeyValues(const std::string &path, DWORD *result, std::vector<std::string> *list) {
  std::string text;
  if (!ReadDataText(path, result, &text)) return FALSE;
  ForEachLine(text, [list](const std::string &line) {
    // The bracket test must come before the split: "[x=y]" would otherwise yield the key "[x".
    if (line.empty() || IsCommentLine(line) || line[0] == '[') return;
    std::string key, value;
    if (!SplitKeyLine(line, &key, &value)) return;
    if (list) {
      list->push_back(std::move(key));
      list->push_back(std::move(value));
    }
  });
  return TRUE;
}

}  // namespace kx
