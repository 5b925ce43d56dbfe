// Private: parsing, enumerating and editing the lines of an INI file.
#include "ini_document.h"

namespace kx::qt::ini {
namespace {

// Splits the bytes of an INI file into classified lines, then answers queries and edits by walking
// them. Parse fills lines_, and Serialize joins each line's text and ending again, so a line that
// no edit replaced goes back byte for byte. Lookups inside a section and the edits go through
// ForEachInSection, which treats repeated headers of one name as a single section. Section and key
// arguments are compared as given, so callers trim them first. New lines come from MakeLine, which
// classifies them at once, so a later query on the same document finds them.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Malformed UTF-8 becomes U+FFFD in the decoded name or value; Line::text still holds the raw
// bytes.
QString Decode(std::string_view bytes) {
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// A value enclosed in a pair of the same quote characters reads without them.
std::string_view Unquote(std::string_view value) {
  // The length check keeps a lone quote, which is its own front and back, from counting as a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// A line that fits no form stays kOther. "[]" and "=v" have empty names, so they end up there, and
// "[]" does not end the section above it.
void Classify(Line &line, std::string_view text) {
  std::string_view t = Trim(text);
  line.kind = Line::Kind::kOther;
  if (t.empty()) {
    line.kind = Line::Kind::kBlank;
  } else if (t.front() == ';') {
    line.kind = Line::Kind::kComment;
  } else if (t.front() == '[') {
    // A header whose "]" was lost still names its section.
    size_t close = t.rfind(']');
    // The last "]" ends the name: in "[Core]" it stands at index 5, so 4 characters from index 1
    // give "Core". Text after it is ignored.
    std::string_view name =
        Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    if (!name.empty()) {
      line.kind = Line::Kind::kSection;
      line.name = Decode(name);
    }
  } else if (size_t equals = t.find('='); equals != std::string_view::npos) {
    // The first "=" splits the line, so "a=b=c" has the key "a" and the value "b=c".
    std::string_view key = Trim(t.substr(0, equals));
    if (!key.empty()) {
      line.kind = Line::Kind::kEntry;
      line.name = Decode(key);
      // Trimming comes before unquoting, so blanks inside the quotes survive.
      line.value = Decode(Unquote(Trim(t.substr(equals + 1))));
    }
  }
}

void AddUnique(QStringList &names, const QString &name) {
  for (const QString &known : names) {
    if (SameName(known, name)) return;
  }
  names.append(name);
}

}  // namespace

bool SameName(const QString &a, const QString &b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

Document Document::Parse(std::string_view bytes) {
  Document document;
  bool newlineKnown = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    Line line;
    if (end == std::string_view::npos) {
      line.text = bytes.substr(pos);
      pos = bytes.size();
    } else {
      // substr stops at the end of the bytes, so a final "\r" counts as a line end of one byte.
      size_t endLength = bytes.substr(end, 2) == "\r\n" ? 2 : 1;
      line.text = bytes.substr(pos, end - pos);
      line.ending = bytes.substr(end, endLength);
      pos = end + endLength;
      // The first line end found sets the style for new lines, even if later lines differ.
      if (!newlineKnown) document.newline_ = line.ending;
      newlineKnown = true;
    }
    // Classify must not see a byte order mark, or a header on the first line would not begin with
    // "[". line.text keeps the mark for Serialize.
    std::string_view text = line.text;
    if (document.lines_.empty() && text.substr(0, kUtf8Bom.size()) == kUtf8Bom)
      text.remove_prefix(kUtf8Bom.size());
    Classify(line, text);
    document.lines_.push_back(std::move(line));
  }
  return document;
}

std::string Document::Serialize() const {
  std::string bytes;
  for (const Line &line : lines_) {
    bytes += line.text;
    bytes += line.ending;
  }
  return bytes;
}

template <typename Fn>
void Document::ForEachInSection(const QString &section, Fn fn) const {
  bool inside = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // Decided anew at each header, so the walk resumes when the name comes up again. Lines before
    // the first header belong to no section.
    if (lines_[i].kind == Line::Kind::kSection) inside = SameName(lines_[i].name, section);
    if (inside && !fn(i, lines_[i])) return;
  }
}

template <typename Predicate>
bool Document::RemoveInSection(const QString &section, Predicate doomed) {
  // Lines are marked first and moved afterwards, so doomed sees the list undisturbed.
  std::vector<bool> remove(lines_.size(), false);
  bool any = false;
  ForEachInSection(section, [&](size_t i, const Line &line) {
    remove[i] = doomed(line);
    any = any || remove[i];
    return true;
  });
  size_t kept = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (remove[i]) continue;
    // Moving a string onto itself may leave it with unspecified contents, hence the test.
    if (kept != i) lines_[kept] = std::move(lines_[i]);
    ++kept;
  }
  lines_.resize(kept);
  return any;
}

QStringList Document::SectionNames() const {
  QStringList names;
  for (const Line &line : lines_) {
    if (line.kind == Line::Kind::kSection) AddUnique(names, line.name);
  }
  return names;
}

bool Document::HasSection(const QString &section) const {
  bool found = false;
  ForEachInSection(section, [&](size_t, const Line &) {
    found = true;
    return false;
  });
  return found;
}

QStringList Document::KeyNames(const QString &section) const {
  QStringList names;
  ForEachInSection(section, [&](size_t, const Line &line) {
    if (line.kind == Line::Kind::kEntry) AddUnique(names, line.name);
    return true;
  });
  return names;
}

std::optional<QString> Document::Value(const QString &section, const QString &key) const {
  std::optional<QString> value;
  ForEachInSection(section, [&](size_t, const Line &line) {
    if (line.kind == Line::Kind::kEntry && SameName(line.name, key)) value = line.value;
    // An entry with an empty value also ends the search: "e=" yields an empty string, not nullopt.
    return !value.has_value();
  });
  return value;
}

Line Document::MakeLine(std::string text) const {
  Line line;
  line.text = std::move(text);
  line.ending = newline_;
  Classify(line, line.text);
  return line;
}

// Inserts a line; a last line without its line end gets one first, so that
// the new line never runs into it.
void Document::Insert(size_t index, Line line) {
  if (index == lines_.size() && !lines_.empty() && lines_.back().ending.empty())
    lines_.back().ending = newline_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
}

// Changes the first matching entry in any occurrence of the section, else adds the key to the
// first occurrence, else appends a new section. With "[A]", "x=1", a blank line and "[B]", setting
// z in A finds the header at 0 and lastContent at 1, so the entry goes in at 2, before the blank
// line.
bool Document::Set(const QString &section, const QString &key, const QString &value) {
  std::optional<size_t> entry;
  std::optional<size_t> header;  // the first occurrence of the section takes new keys
  size_t lastContent = 0;        // its last line that is not blank
  bool firstDone = false;
  ForEachInSection(section, [&](size_t i, const Line &line) {
    if (line.kind == Line::Kind::kSection) {
      firstDone = header.has_value();
      if (!firstDone) header = i;
    } else if (line.kind == Line::Kind::kEntry && SameName(line.name, key)) {
      entry = i;
      return false;
    }
    if (!firstDone && line.kind != Line::Kind::kBlank) lastContent = i;
    return true;
  });
  if (entry.has_value()) {
    Line &line = lines_[*entry];
    // The key keeps the file's spelling, while blanks around "=" and quotes around the old value
    // go.
    std::string text = line.name.toStdString() + "=" + value.toStdString();
    if (text == line.text) return false;
    // MakeLine assigns newline_, so the line's own end is put back, including an empty one on the
    // last line.
    std::string ending = line.ending;
    line = MakeLine(std::move(text));
    line.ending = std::move(ending);
    return true;
  }
  std::string entryText = key.toStdString() + "=" + value.toStdString();
  if (header.has_value()) {
    Insert(lastContent + 1, MakeLine(std::move(entryText)));
    return true;
  }
  if (!lines_.empty() && lines_.back().kind != Line::Kind::kBlank) Insert(lines_.size(), MakeLine(""));
  Insert(lines_.size(), MakeLine("[" + section.toStdString() + "]"));
  Insert(lines_.size(), MakeLine(std::move(entryText)));
  return true;
}

// Unlike Set, this affects each duplicate of the key, in repeated sections too.
bool Document::Delete(const QString &section, const QString &key) {
  return RemoveInSection(
      section, [&](const Line &line) { return line.kind == Line::Kind::kEntry && SameName(line.name, key); });
}

bool Document::Erase(const QString &section) {
  return RemoveInSection(section, [](const Line &) { return true; });
}

}  // namespace kx::qt::ini
