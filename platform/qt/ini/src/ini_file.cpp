// INI files with private-profile semantics: every call reads the file,
// every write replaces it atomically.
#include "kxqt/IniFile.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>
#include <limits>
#include <optional>

#include "ini_document.h"
#include "platform/folders.h"

namespace kx::qt {
namespace {

constexpr mode_t kNewFileMode = 0644;

bool HasLineBreak(const QString &text) {
  return text.contains(u'\r') || text.contains(u'\n');
}

// Names and values that would change the file's structure are refused.
bool WritableNames(const QString &section, const QString &key) {
  if (section.isEmpty() || HasLineBreak(section)) return false;
  if (key.isEmpty() || HasLineBreak(key) || key.contains(u'=')) return false;
  return !key.startsWith(u'[') && !key.startsWith(u';');
}

// Names compare trimmed of blanks, as they are read from the file.
QString Trimmed(const QString &name) {
  qsizetype begin = 0, end = name.size();
  while (begin < end && (name[begin] == u' ' || name[begin] == u'\t')) ++begin;
  while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t')) --end;
  return name.mid(begin, end - begin);
}

std::optional<int> ParseInteger(const QString &text) {
  QString digits = text;
  bool negative = digits.startsWith(u'-');
  if (negative || digits.startsWith(u'+')) digits.remove(0, 1);
  int base = 10;
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    digits.remove(0, 2);
    base = 16;
  }
  if (digits.isEmpty() || !digits[0].isLetterOrNumber()) return std::nullopt;
  bool ok = false;
  qlonglong value = digits.toLongLong(&ok, base);
  if (!ok) return std::nullopt;
  if (negative) value = -value;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

// The file is read again for every call: it is small, and another program
// may have replaced it since (file times are too coarse to tell reliably).
struct IniFile::Impl {
  enum class Load { kRead, kMissing, kUnreadable };

  explicit Impl(QString p) : path(std::move(p)), nativePath(QFile::encodeName(path).toStdString()) {}

  Load Read(ini::Document &document, mode_t &mode) const {
    document = {};
    struct stat st;
    if (stat(nativePath.c_str(), &st) != 0) return errno == ENOENT ? Load::kMissing : Load::kUnreadable;
    std::string bytes;
    if (!S_ISREG(st.st_mode) || !kx::ReadFileBytes(nativePath, bytes)) return Load::kUnreadable;
    mode = st.st_mode & 07777;
    document = ini::Document::Parse(bytes);
    return Load::kRead;
  }

  ini::Document Current() const {
    ini::Document document;
    mode_t mode = 0;
    Read(document, mode);
    return document;
  }

  // Applies an edit to the file as it is now and replaces the file when the
  // edit changed something. A file that exists but cannot be read is left alone.
  template <typename Edit>
  bool Change(Edit edit) {
    ini::Document document;
    mode_t mode = kNewFileMode;
    if (Read(document, mode) == Load::kUnreadable) return false;
    if (!edit(document)) return true;
    return kx::WriteFileAtomic(nativePath, document.Serialize(), mode);
  }

  QString path;
  std::string nativePath;
};

IniFile::IniFile(QString path) : impl_(std::make_unique<Impl>(std::move(path))) {}
IniFile::~IniFile() = default;

const QString &IniFile::Path() const {
  return impl_->path;
}

QStringList IniFile::SectionNames() const {
  return impl_->Current().SectionNames();
}

bool IniFile::SectionExists(const QString &section) const {
  return impl_->Current().HasSection(Trimmed(section));
}

QStringList IniFile::KeyNames(const QString &section) const {
  return impl_->Current().KeyNames(Trimmed(section));
}

QString IniFile::ReadString(const QString &section, const QString &key, const QString &fallback) const {
  return impl_->Current().Value(Trimmed(section), Trimmed(key)).value_or(fallback);
}

int IniFile::ReadInteger(const QString &section, const QString &key, int fallback) const {
  std::optional<QString> value = impl_->Current().Value(Trimmed(section), Trimmed(key));
  if (!value.has_value()) return fallback;
  return ParseInteger(*value).value_or(fallback);
}

bool IniFile::WriteString(const QString &section, const QString &key, const QString &value) {
  QString s = Trimmed(section), k = Trimmed(key);
  if (!WritableNames(s, k) || HasLineBreak(value)) return false;
  return impl_->Change([&](ini::Document &document) { return document.Set(s, k, value); });
}

bool IniFile::DeleteKey(const QString &section, const QString &key) {
  QString s = Trimmed(section), k = Trimmed(key);
  return impl_->Change([&](ini::Document &document) { return document.Delete(s, k); });
}

bool IniFile::EraseSection(const QString &section) {
  QString s = Trimmed(section);
  return impl_->Change([&](ini::Document &document) { return document.Erase(s); });
}

}  // namespace kx::qt
