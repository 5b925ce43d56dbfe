// The application profile: integer, string and binary values by section and
// entry in the platform's registry store
// (HKEY_CURRENT_USER\Software\<maker>\<program>\<section>), and the list of
// recently used files kept in it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "kxdocview/Export.h"
#include "platform/registry.h"

namespace kx::docview {

class KXDV_API Profile {
 public:
  // Values live under root\keyPath\<section>.
  Profile(HKEY root, QString keyPath);

  const QString &KeyPath() const { return keyPath_; }

  // An empty entry name stands for the section key's default value.
  int GetInt(const QString &section, const QString &entry, int fallback) const;
  bool WriteInt(const QString &section, const QString &entry, int value) const;
  QString GetString(const QString &section, const QString &entry, const QString &fallback = {}) const;
  bool WriteString(const QString &section, const QString &entry, const QString &value) const;
  std::optional<QByteArray> GetBinary(const QString &section, const QString &entry) const;
  bool WriteBinary(const QString &section, const QString &entry, const QByteArray &bytes) const;
  // Removes an entry; true also when there was none.
  bool DeleteEntry(const QString &section, const QString &entry) const;
  // Removes a section with all its entries; true also when there was none.
  bool DeleteSection(const QString &section) const;
  bool SectionExists(const QString &section) const;

 private:
  QString SectionPath(const QString &section) const;

  HKEY root_;
  QString keyPath_;
};

// The recent-file list: at most a fixed number of paths, the last used first,
// kept in the profile section "Recent File List" as "File1", "File2", ...
class KXDV_API RecentFileList {
 public:
  static constexpr int kMaxEntries = 16;

  RecentFileList(const Profile &profile, int size);

  int Size() const { return size_; }
  const QStringList &Entries() const { return entries_; }

  // Puts the path first (moving it when listed already); the oldest entry
  // drops out when the list is full.
  void Add(const QString &path);
  void Remove(int index);
  // The text a menu item shows for entry index: "&1 name" with the path
  // shortened to its file name when it lies in the current folder, a long
  // one cut to 30 characters around "...", and '&' shown as written.
  QString MenuText(int index) const;

  void ReadList();
  void WriteList() const;

 private:
  const Profile &profile_;
  int size_;
  QStringList entries_;
};

}  // namespace kx::docview
