// INI files read and written as Windows' private-profile functions do.
//
// Sections ("[name]") and keys ("key=value") compare without regard to
// letter case; names and values are trimmed of blanks, and a value enclosed
// in a pair of matching quotes reads without them. Lines starting with ";"
// are comments. Every read sees the file as it is on disk (it is read again
// when it changed), and every write replaces the file at once: a temporary
// file beside it, renamed over it.
//
// A damaged file reads what it can: lines that are neither a section, a
// key, a comment nor blank, lines before the first section, bytes that are
// not UTF-8 and a last line without its line end are kept byte for byte,
// and a write changes only the lines it is about. A file that exists but
// cannot be read is never replaced.
//
// One object is used by one thread at a time.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "kxqt/Export.h"

namespace kx::qt {

class KXQT_API IniFile {
 public:
  explicit IniFile(QString path);
  ~IniFile();
  IniFile(const IniFile &) = delete;
  IniFile &operator=(const IniFile &) = delete;

  const QString &Path() const;

  // Section names in file order, each once (as first spelt in the file).
  QStringList SectionNames() const;
  bool SectionExists(const QString &section) const;
  // Key names of the section in file order, each once; a section that
  // appears more than once contributes every occurrence's keys.
  QStringList KeyNames(const QString &section) const;

  // The value of the key's first occurrence, or fallback when there is none.
  QString ReadString(const QString &section, const QString &key, const QString &fallback = {}) const;
  // The value as a decimal (or 0x hexadecimal) integer; fallback when the
  // key is missing or its value is not a number in the int range.
  int ReadInteger(const QString &section, const QString &key, int fallback) const;

  // Sets the key (its first occurrence, else a new line at the end of the
  // section, else a new section at the end of the file). False when the
  // file could not be written, or when a name or the value would change the
  // file's structure: a line break in any of them, an empty or "=" holding
  // key, a key starting with "[" or ";", an empty section name.
  [[nodiscard]] bool WriteString(const QString &section, const QString &key, const QString &value);
  // Removes every occurrence of the key in the section; true also when there was none.
  [[nodiscard]] bool DeleteKey(const QString &section, const QString &key);
  // Removes every occurrence of the section with its lines; true also when there was none.
  [[nodiscard]] bool EraseSection(const QString &section);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kx::qt
