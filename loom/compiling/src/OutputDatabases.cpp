// Output database records and their list.
#include "loomcompiling/OutputDatabases.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace loom {

// The setters tell a missing text from an empty one: a missing one returns false and leaves the
// old value, an empty one is stored.
bool COutputDatabase::SetName(std::optional<std::string_view> text) {
  if (!text) return false;
  name_.assign(*text);
  return true;
}

// Once set, a path can be replaced here but not taken away again.
bool COutputDatabase::SetPath(std::optional<std::string_view> text) {
  if (!text) return false;
  path_.emplace(*text);
  return true;
}

bool COutputDatabase::SetSource(std::optional<std::string_view> text) {
  if (!text) return false;
  source_.emplace(*text);
  return true;
}

// Names stay unique in the list. After Add("a") without a path, Add("a", "x") fills the path in
// and returns true; a third call for "a" returns false, because the path is kept.
bool CListOfOutputDatabases::Add(std::optional<std::string_view> name, std::optional<std::string_view> path,
                                 std::optional<std::string_view> source) {
  if (!name) return false;
  if (COutputDatabase *record = FindByName(*name)) {
    // Happens even when the call then returns false: adding a known name again marks its record as
    // not saved.
    record->saved = false;
    if (record->Path()) return false;
    return record->SetPath(path);
  }
  auto record = std::make_unique<COutputDatabase>();
  record->SetName(name);
  if (path) record->SetPath(path);
  if (source) record->SetSource(source);
  records_.push_back(std::move(record));
  return true;
}

// Destroys the record, so pointers to it from the find methods or GetAt are no longer valid.
bool CListOfOutputDatabases::Remove(std::string_view name) {
  int index = -1;
  if (!FindByName(name, &index)) return false;
  records_.erase(records_.begin() + index);
  return true;
}

// Compares names exactly, with case. The index is optional and becomes -1 when nothing matches.
COutputDatabase *CListOfOutputDatabases::FindByName(std::string_view name, int *index) const {
  for (size_t i = 0; i < records_.size(); ++i) {
    if (records_[i]->Name() == name) {
      if (index) *index = static_cast<int>(i);
      return records_[i].get();
    }
  }
  if (index) *index = -1;
  return nullptr;
}

// Several records can share a source; passing the last index plus one as first finds the next of
// them.
COutputDatabase *CListOfOutputDatabases::FindBySource(std::optional<std::string_view> path, int *index,
                                                      int first) const {
  if (index) *index = -1;
  if (!path) return nullptr;
  // Both sides are brought to canonical form, so different spellings of one path match.
  const std::string wanted = CanonicalSourcePath(*path);
  for (size_t i = first < 0 ? 0 : static_cast<size_t>(first); i < records_.size(); ++i) {
    const auto &source = records_[i]->Source();
    // A record without a source matches no path.
    if (source && CanonicalSourcePath(*source) == wanted) {
      if (index) *index = static_cast<int>(i);
      return records_[i].get();
    }
  }
  return nullptr;
}

bool CListOfOutputDatabases::SetSaved(std::string_view name, bool saved) {
  COutputDatabase *record = FindByName(name);
  if (!record) return false;
  record->saved = saved;
  return true;
}

// Removes each record with this source, while Remove takes a single one by name.
void CListOfOutputDatabases::RemoveBySource(std::string_view path) {
  const std::string wanted = CanonicalSourcePath(path);
  std::erase_if(records_, [&](const std::unique_ptr<COutputDatabase> &record) {
    return record->Source() && CanonicalSourcePath(*record->Source()) == wanted;
  });
}

// The list keeps ownership; an index out of range gives null, on which GetName and GetPath rely.
COutputDatabase *CListOfOutputDatabases::GetAt(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= records_.size()) return nullptr;
  return records_[static_cast<size_t>(i)].get();
}

std::optional<std::string> CListOfOutputDatabases::GetName(int i) const {
  const COutputDatabase *record = GetAt(i);
  if (!record) return std::nullopt;
  return record->Name();
}

std::optional<std::string> CListOfOutputDatabases::GetPath(int i) const {
  const COutputDatabase *record = GetAt(i);
  if (!record) return std::nullopt;
  // A record without a path gives the same empty result as a bad index.
  return record->Path();
}

// Does not fail: each step that reports an error falls back on the form before it.
std::string CanonicalSourcePath(std::string_view path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path p{std::string(path)};
  fs::path absolute = fs::absolute(p, ec);
  if (ec) absolute = p;
  // Works for files that do not exist: links are resolved for the part that does, and the rest is
  // tidied as text, so "/src/a/../b" becomes "/src/b" if there is no "a".
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  if (ec) canonical = absolute.lexically_normal();
  return canonical.string();
}

std::optional<uint32_t> StoredSourceChecksum(const std::string &path) {
  // Record header (u32 magic, u32 kind and class, u64 next), then the module
  // header's fields; the checksum is the u32 at offset 72, little-endian.
  constexpr uint32_t kMagic = 0x20586B20, kModuleHeaderKind = 1;
  constexpr size_t kChecksumOffset = 72;
  unsigned char bytes[kChecksumOffset + 4];
  std::ifstream file(path, std::ios::binary);
  // A file shorter than these 76 bytes gives no checksum.
  if (!file.read(reinterpret_cast<char *>(bytes), sizeof bytes)) return std::nullopt;
  const auto u32 = [&bytes](size_t at) {
    // Put together byte by byte, so the host's byte order does not matter: 78 56 34 12 gives
    // 0x12345678. The casts keep the shifts out of signed int.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  // Only the low byte of the second field is the kind.
  if (u32(0) != kMagic || (u32(4) & 0xFF) != kModuleHeaderKind) return std::nullopt;
  return u32(kChecksumOffset);
}

}  // namespace loom
