// The desktop's default application for a file extension.
#include "forgeshell/ManualViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

namespace forge::shell {
namespace {

// The values of one group of a freedesktop key file (mimeapps.list,
// mimeinfo.cache, a desktop entry) under the key; empty when absent.
QString ManualKeyFileValue(const QString &path, const QString &group, const QString &key) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&file);
  bool inGroup = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    if (line.startsWith(QLatin1Char('['))) {
      inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
      continue;
    }
    if (!inGroup) continue;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
  }
  return {};
}

QStringList ManualDesktopIds(const QString &value) {
  QStringList ids;
  for (const QString &id : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) ids << id.trimmed();
  return ids;
}

// The desktop entries named for a MIME type, in the order of precedence:
// the defaults and then the added associations of every mimeapps.list
// (configuration folders before data folders), then the applications'
// cache of what each entry declares it opens.
QStringList ManualCandidateEntries(const QString &mime) {
  QStringList lists;
  for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
    lists << folder + QStringLiteral("/mimeapps.list");
  const QStringList applications = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
  for (const QString &folder : applications) lists << folder + QStringLiteral("/mimeapps.list");
  QStringList ids;
  for (const char *group : {"Default Applications", "Added Associations"})
    for (const QString &list : lists)
      ids << ManualDesktopIds(ManualKeyFileValue(list, QString::fromLatin1(group), mime));
  for (const QString &folder : applications)
    ids << ManualDesktopIds(
        ManualKeyFileValue(folder + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"), mime));
  ids.removeDuplicates();
  return ids;
}

// The desktop entry file of an id ("org.example.Viewer.desktop"); a "-" in
// the id may stand for a sub-folder.
QString ManualDesktopEntryPath(const QString &id) {
  for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
    const QString direct = folder + QLatin1Char('/') + id;
    if (QFileInfo(direct).isFile()) return direct;
    QString nested = id;
    nested.replace(QLatin1Char('-'), QLatin1Char('/'));
    if (QFileInfo(folder + QLatin1Char('/') + nested).isFile()) return folder + QLatin1Char('/') + nested;
  }
  return {};
}

}  // namespace

std::optional<DesktopViewer> FindFileAssociation(const QString &extension) {
  QString suffix = extension;
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  if (suffix.isEmpty()) return std::nullopt;
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + suffix, QMimeDatabase::MatchExtension);
  if (!type.isValid() || type.isDefault()) return std::nullopt;
  for (const QString &id : ManualCandidateEntries(type.name())) {
    const QString entry = ManualDesktopEntryPath(id);
    if (entry.isEmpty()) continue;
    const QString exec = ManualKeyFileValue(entry, QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    QStringList words = QProcess::splitCommand(exec);
    if (words.isEmpty()) continue;
    QString program = words.front();
    if (!QFileInfo(program).isAbsolute()) program = QStandardPaths::findExecutable(program);
    if (program.isEmpty() || !QFileInfo(program).isFile() || !QFileInfo(program).isExecutable()) continue;
    return DesktopViewer{QFileInfo(program).absoluteFilePath(), words};
  }
  return std::nullopt;
}

QStringList ViewerArguments(const DesktopViewer &viewer, const QString &file, const QString &topic) {
  QUrl url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
  if (!topic.isEmpty()) url.setFragment(QStringLiteral("nameddest=") + topic);
  QStringList arguments;
  bool placed = false;
  for (qsizetype i = 1; i < viewer.exec.size(); ++i) {
    const QString &word = viewer.exec[i];
    if (word == QLatin1String("%u") || word == QLatin1String("%U")) {
      arguments << url.toString(QUrl::FullyEncoded);
      placed = true;
    } else if (word == QLatin1String("%f") || word == QLatin1String("%F")) {
      arguments << file;
      placed = true;
    } else if (word.size() == 2 && word.startsWith(QLatin1Char('%'))) {
      continue;  // %i, %c, %k and the deprecated codes name nothing here
    } else {
      QString plain = word;
      arguments << plain.replace(QStringLiteral("%%"), QStringLiteral("%"));
    }
  }
  if (!placed) arguments << file;
  return arguments;
}

}  // namespace forge::shell
