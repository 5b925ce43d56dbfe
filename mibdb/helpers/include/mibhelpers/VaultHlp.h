// The use-counted module loader: every part of a program that shows or
// exports a compiled module loads it through here, so a module stays in the
// MIB database while anyone still uses it and leaves it at the last release.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// One module held by the loader.
class CVaultModule {
 public:
  std::string moduleName;  // as the database reports it
  std::string filePath;    // the database file, as the database reports it
  std::string loadName;    // "SmiFile:" + path, or the module name
  int useCount = 1;
  // The database held the module before this loader asked for it (someone
  // else loaded it): it is counted here but never unloaded from here.
  bool loadedElsewhere = false;

  int AddRef() { return ++useCount; }
  int Release() { return --useCount; }
};

class CVaultHlp {
 public:
  CVaultHlp() = default;
  ~CVaultHlp();
  CVaultHlp(const CVaultHlp &) = delete;
  CVaultHlp &operator=(const CVaultHlp &) = delete;

  // The process's one loader.
  static CVaultHlp &Instance();

  // Loads TEXT (a module name, or a database path when ISFILE) or shares the
  // record already held for it; null when the database refuses (its code is
  // then GetLastError()).
  CVaultModule *LoadModule(std::string_view text, bool isFile);
  // Drops one use of the module held under TEXT (its name, its file path or
  // "SmiFile:" + path); unloads it at the last use. 1 when held, else 0.
  int UnloadModule(std::string_view text);
  // The record held under TEXT and its index (-1 when none): by file path,
  // and by module name too unless ISFILE.
  CVaultModule *FindModule(std::string_view text, int *index, bool isFile);
  int GetLastError() const { return lastError_; }
  // Unloads every module this loader loaded, whatever its count; forgets all.
  int UnloadAll();
  // How many modules are held (for the program's own checks and tests).
  size_t Count();

 private:
  // EXACT, when given, tells whether the record matched with letter case.
  CVaultModule *FindLocked(std::string_view text, int *index, bool isFile, bool *exact = nullptr);

  std::mutex mutex_;  // guards modules_ and lastError_
  int lastError_ = 0;
  std::vector<std::unique_ptr<CVaultModule>> modules_;  // in order of first load
};
