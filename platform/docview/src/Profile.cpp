// The profile's values in the registry store and the recent-file list.
#include "kxdocview/Profile.h"

#include <QDir>
#include <QFileInfo>

#include "kxqt/LayoutMemory.h"

namespace kx::docview {

// Reads and writes typed values below one registry key, and keeps a bounded list of recent files
// on top of it. Each Profile call opens a store for its section, so no key stays open between
// calls. RecentFileList works in memory, newest file first; ReadList and WriteList move it from
// and to the profile.
Profile::Profile(HKEY root, QString keyPath) : root_(root), keyPath_(std::move(keyPath)) {}

QString Profile::SectionPath(const QString &section) const {
  // An empty section means the profile's own key: with key path "A\B", section "C" gives "A\B\C"
  // and an empty one "A\B".
  return section.isEmpty() ? keyPath_ : keyPath_ + QLatin1Char('\\') + section;
}

int Profile::GetInt(const QString &section, const QString &entry, int fallback) const {
  kx::qt::LayoutStore store(root_, SectionPath(section));
  if (auto value = store.ReadInt(entry)) return *value;
  // A number written as text reads as that number.
  if (auto text = store.ReadString(entry)) {
    bool ok = false;
    // The whole text must be a number: " 42 " gives 42, while "42px" fails and leaves the
    // fallback.
    int value = text->trimmed().toInt(&ok);
    if (ok) return value;
  }
  return fallback;
}

bool Profile::WriteInt(const QString &section, const QString &entry, int value) const {
  return kx::qt::LayoutStore(root_, SectionPath(section)).WriteInt(entry, value);
}

QString Profile::GetString(const QString &section, const QString &entry, const QString &fallback) const {
  return kx::qt::LayoutStore(root_, SectionPath(section)).ReadString(entry).value_or(fallback);
}

bool Profile::WriteString(const QString &section, const QString &entry, const QString &value) const {
  return kx::qt::LayoutStore(root_, SectionPath(section)).WriteString(entry, value);
}

std::optional<QByteArray> Profile::GetBinary(const QString &section, const QString &entry) const {
  return kx::qt::LayoutStore(root_, SectionPath(section)).ReadBinary(entry);
}

bool Profile::WriteBinary(const QString &section, const QString &entry, const QByteArray &bytes) const {
  return kx::qt::LayoutStore(root_, SectionPath(section)).WriteBinary(entry, bytes);
}

bool Profile::DeleteEntry(const QString &section, const QString &entry) const {
  return kx::qt::LayoutStore(root_, SectionPath(section)).DeleteValue(entry);
}

bool Profile::DeleteSection(const QString &section) const {
  // An empty section resolves to the profile's own key, so going on would delete the whole
  // profile.
  if (section.isEmpty()) return false;
  LONG rc = RegDeleteTree(root_, SectionPath(section).toUtf8().constData());
  // A section that does not exist counts as deleted, so repeating the call still succeeds.
  return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool Profile::SectionExists(const QString &section) const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root_, SectionPath(section).toUtf8().constData(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

namespace {
const QString kRecentSection = QStringLiteral("Recent File List");
QString RecentEntry(int index) {
  return QStringLiteral("File%1").arg(index + 1);
}

// A menu item shows at most this many characters of a path, so that one long
// name does not stretch the menu past the screen and hide its shortcuts.
constexpr int kShownPathLength = 30;

// Keeps the root and as many of the last components as fit, the folders in
// between replaced by "...": "/home/user/.../docs/notes.txt". A file name
// that alone is too long keeps its beginning and its end around "...".
QString ShortenedPath(const QString &path) {
  if (path.size() <= kShownPathLength) return path;
  const QString ellipsis = QStringLiteral("...");
  const QString root = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const QString name = path.mid(slash + 1);
  // Sizes count from the last slash. For "/home/user/projects/alpha/docs/notes.txt" (40
  // characters) the slash is at 30, so root, dots and name take 1 + 3 + 10 = 14. The loop adds
  // "/docs" (19) and "/alpha" (25), stops at "/projects" (34), and returns
  // "/.../alpha/docs/notes.txt".
  if (slash > 0 && root.size() + ellipsis.size() + path.size() - slash <= kShownPathLength) {
    qsizetype from = slash;
    for (;;) {
      const qsizetype before = path.lastIndexOf(QLatin1Char('/'), from - 1);
      if (before <= 0 || root.size() + ellipsis.size() + path.size() - before > kShownPathLength) break;
      from = before;
    }
    return root + ellipsis + path.mid(from);
  }
  if (name.size() <= kShownPathLength) return name;
  // Of the 30 characters 27 remain beside the dots: 14 from the start and 13 from the end, which
  // keeps the extension in sight.
  const qsizetype kept = kShownPathLength - ellipsis.size();
  return name.left(kept - kept / 2) + ellipsis + name.right(kept / 2);
}
}  // namespace

RecentFileList::RecentFileList(const Profile &profile, int size)
    : profile_(profile), size_(std::clamp(size, 0, kMaxEntries)) {}

void RecentFileList::Add(const QString &path) {
  if (path.isEmpty() || size_ == 0) return;
  QString absolute = QFileInfo(path).absoluteFilePath();
  // Adding a listed file again moves it to the front instead of listing it twice. Paths are made
  // absolute first, so a relative spelling matches too.
  entries_.removeAll(absolute);
  entries_.prepend(absolute);
  while (entries_.size() > size_) entries_.removeLast();
}

void RecentFileList::Remove(int index) {
  if (index >= 0 && index < entries_.size()) entries_.removeAt(index);
}

QString RecentFileList::MenuText(int index) const {
  if (index < 0 || index >= entries_.size()) return {};
  QFileInfo info(entries_[index]);
  QString shown =
      ShortenedPath(info.absolutePath() == QDir::currentPath() ? info.fileName() : entries_[index]);
  // Doubled after shortening, so that the cut cannot split a pair and the extra characters do not
  // count against the limit.
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // The path goes in last, so a "%1" inside a file name is not taken for a placeholder.
  return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

void RecentFileList::ReadList() {
  entries_.clear();
  for (int i = 0; i < size_; ++i) {
    QString path = profile_.GetString(kRecentSection, RecentEntry(i));
    // Gaps and duplicates in the stored entries are skipped, so the list in memory has neither.
    if (!path.isEmpty() && !entries_.contains(path)) entries_.append(path);
  }
}

void RecentFileList::WriteList() const {
  // Goes through all size_ slots, not just the used ones: with 2 files and size 4, File3 and File4
  // are deleted, or old names would return at the next ReadList.
  for (int i = 0; i < size_; ++i) {
    if (i < entries_.size())
      (void)profile_.WriteString(kRecentSection, RecentEntry(i), entries_[i]);
    else
      (void)profile_.DeleteEntry(kRecentSection, RecentEntry(i));
  }
}

}  // namespace kx::docview
