// Ini-style data files of the module registration folder, and the sectioned
// text files of the windowed programs (module groups, aliases): sections in
// file order, each with keys, read with the folder's trimming and comment
// rules and written with CRLF line ends. Texts are UTF-8 whatever the user's
// locale; a save replaces the file through a temporary file beside it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace kx {

// Load and Save result codes.
inline constexpr DWORD kDataFileNoPath = 0;
inline constexpr DWORD kDataFileCannotOpen = 1;
inline constexpr DWORD kDataFileTooLarge = 2;
inline constexpr DWORD kDataFileStarted = 3;

// The longest data file that is read. Registration files hold four short
// keys, and the aliases file one short line per alias, so real files stay far
// below this; a longer file is refused rather than read into memory.
inline constexpr size_t kMaxDataFileBytes = 4u << 20;

// Removes blanks, line ends and the separators "=" and ":" from both ends.
[[nodiscard]] std::string TrimDataText(std::string_view text);

// What one line of a data file is to CDataFile::Load, the line trimmed first:
// nothing, a comment (";" or "#"), a section line (its name into *name), a
// key line (key and value, neither empty, into *name and *value) or a line
// that Load passes over.
enum class DataFileLine { Blank, Comment, Section, Key, Other };
[[nodiscard]] DataFileLine ClassifyDataFileLine(std::string_view line, std::string *name = nullptr,
                                                std::string *value = nullptr);

class CDataFile {
 public:
  struct Key {
    std::string name;
    std::string value;
    std::string comment;
  };
  struct Section {
    std::string name;
    std::string comment;
    std::vector<std::unique_ptr<Key>> keys;
    size_t cursor = 0;
  };

  // A new file holds one section with an empty name (it writes as one blank line).
  CDataFile();

  // Replaces the content by the parsed file. In name mode 1 section and key
  // names are lowered. Returns FALSE (and leaves no section) when the path is
  // empty, the file cannot be opened or it is longer than kMaxDataFileBytes;
  // *result then holds the reason (and the last error is ERROR_FILE_TOO_LARGE
  // for a file too long).
  BOOL Load(const std::string &path, DWORD *result, DWORD nameMode = 0);
  // Replaces the content by the parsed text, as Load does with a file's.
  void LoadText(std::string_view text, DWORD nameMode = 0);
  // Writes the whole content beside the file and renames it over the old one.
  // Returns FALSE (with *result 1) when the file could not be written.
  BOOL Save(const std::string &path, DWORD *result) const;

  [[nodiscard]] Section *FindSection(std::string_view name);
  [[nodiscard]] const Section *FindSection(std::string_view name) const;
  [[nodiscard]] Key *FindKey(std::string_view section, std::string_view key);
  // FALSE when a section of that name exists already.
  BOOL AddSection(std::string_view name, std::string_view comment = {});
  BOOL SetValue(std::string_view section, std::string_view key, std::string_view value,
                std::string_view comment = {});
  // The value, or an empty text when the section or key is missing.
  [[nodiscard]] std::string GetValue(std::string_view section, std::string_view key) const;
  // Walk the keys of one section; null when the section is missing or the keys are exhausted.
  [[nodiscard]] const Key *GetFirstKey(std::string_view section);
  [[nodiscard]] const Key *GetNextKey(std::string_view section);
  // Walk the sections in order: FALSE when there is none (more), else the
  // name is copied out. The section walk and each section's key walk have
  // cursors of their own, so keys can be walked inside a walk of sections.
  BOOL GetFirstSection(std::string *name);
  BOOL GetNextSection(std::string *name);
  void Clear();

  [[nodiscard]] const std::vector<std::unique_ptr<Section>> &Sections() const { return sections_; }
  [[nodiscard]] std::string ToText() const;

 private:
  [[nodiscard]] std::string StoredName(std::string_view name) const;

  std::vector<std::unique_ptr<Section>> sections_;
  size_t sectionCursor_ = 0;
  DWORD nameMode_ = 0;
};

// Reads every "key = value" line of a file, whatever section it stands in,
// and appends key and value to *list in file order. Returns FALSE (with
// *result 0 for an empty path, 1 for a file that cannot be opened, 2 for one
// longer than kMaxDataFileBytes).
BOOL ReadIniKeyValues(const std::string &path, DWORD *result, std::vector<std::string> *list);

}  // namespace kx
