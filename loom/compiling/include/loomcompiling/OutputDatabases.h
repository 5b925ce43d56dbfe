// The front end's records of the databases compile runs wrote into the
// temporary folder: module name, file, source and whether it was saved since.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loom {

class COutputDatabase {
 public:
  bool SetName(std::optional<std::string_view> text);
  bool SetPath(std::optional<std::string_view> text);
  bool SetSource(std::optional<std::string_view> text);

  const std::string &Name() const { return name_; }
  const std::optional<std::string> &Path() const { return path_; }
  const std::optional<std::string> &Source() const { return source_; }
  bool saved = false;

 private:
  std::string name_;
  std::optional<std::string> path_;
  std::optional<std::string> source_;
};

// Records in the order added; a name is never added twice.
class CListOfOutputDatabases {
 public:
  // A name already present keeps its record: a path is set only when the
  // record has none (false otherwise), and the record shows as not saved
  // again. A new name gets a new record.
  bool Add(std::optional<std::string_view> name, std::optional<std::string_view> path = std::nullopt,
           std::optional<std::string_view> source = std::nullopt);
  bool Remove(std::string_view name);
  void Clear() { records_.clear(); }
  // The first record of that exact name and its index (-1 when none).
  COutputDatabase *FindByName(std::string_view name, int *index = nullptr) const;
  // From index first on, the first record whose source names the same file
  // as path: both are compared in their canonical form, so another spelling
  // of the path (a symbolic link, "./", "..") finds it.
  COutputDatabase *FindBySource(std::optional<std::string_view> path, int *index = nullptr,
                                int first = 0) const;
  bool SetSaved(std::string_view name, bool saved);
  // Deletes every record whose source names the same file as path.
  void RemoveBySource(std::string_view path);

  int GetCount() const { return static_cast<int>(records_.size()); }
  COutputDatabase *GetAt(int i) const;
  std::optional<std::string> GetName(int i) const;
  std::optional<std::string> GetPath(int i) const;

 private:
  std::vector<std::unique_ptr<COutputDatabase>> records_;
};

// The canonical form of a file path by which sources are compared: symbolic
// links resolved where the file exists, "." and ".." folded in any case.
std::string CanonicalSourcePath(std::string_view path);

// The source checksum (CRC-32 of the source file) that the compiled database
// at path keeps in its module header; none when the file cannot be read or
// does not begin with a module header.
std::optional<uint32_t> StoredSourceChecksum(const std::string &path);

}  // namespace loom
