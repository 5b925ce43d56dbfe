// Private: the lines of an INI file in memory. Every line keeps its bytes and
// its line end, so that writing the document back gives the file unchanged
// except where an edit touched it.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::qt::ini {

struct Line {
  enum class Kind { kBlank, kComment, kSection, kEntry, kOther };
  std::string text;    // the bytes without the line end
  std::string ending;  // "\r\n", "\n", "\r", or "" for a last line without one
  Kind kind = Kind::kOther;
  QString name;   // section name or key, trimmed
  QString value;  // entry value, trimmed, without enclosing quotes
};

class Document {
 public:
  static Document Parse(std::string_view bytes);
  std::string Serialize() const;

  QStringList SectionNames() const;
  bool HasSection(const QString &section) const;
  QStringList KeyNames(const QString &section) const;
  std::optional<QString> Value(const QString &section, const QString &key) const;

  // Each returns whether the document changed.
  bool Set(const QString &section, const QString &key, const QString &value);
  bool Delete(const QString &section, const QString &key);
  bool Erase(const QString &section);

 private:
  // Calls fn(index, line) for every line that belongs to a section of that
  // name (its header included) until fn returns false.
  template <typename Fn>
  void ForEachInSection(const QString &section, Fn fn) const;
  // Removes the lines of the section's occurrences for which doomed(line)
  // holds; returns whether any was removed.
  template <typename Predicate>
  bool RemoveInSection(const QString &section, Predicate doomed);
  // The line end that new lines get: the file's own, CR LF for a new file.
  Line MakeLine(std::string text) const;
  void Insert(size_t index, Line line);

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";
};

bool SameName(const QString &a, const QString &b);

}  // namespace kx::qt::ini
