// What a compare document holds apart from its windows: the two modules it
// keeps loaded through the shared loader, the last comparison's result and
// counters, the show-details mode, and the session file's save and open.
#pragma once

#include <string>

#include "atlascompare/Compare.h"
#include "atlascompare/SessionFile.h"

namespace atlas {

class CompareDocumentCore {
 public:
  CompareDocumentCore() = default;
  ~CompareDocumentCore();
  CompareDocumentCore(const CompareDocumentCore &) = delete;
  CompareDocumentCore &operator=(const CompareDocumentCore &) = delete;

  // Loads the left module and, only when that worked, the right one; then
  // compares without an ignore list. False (ERROR holding the message) when a
  // side could not be loaded.
  bool SetModules(const std::string &left, bool leftIsFile, const std::string &right, bool rightIsFile,
                  std::string &error);
  // Releases the side's module and loads NAME in its place.
  bool LoadLeftModule(const std::string &name, bool isFile, std::string &error);
  bool LoadRightModule(const std::string &name, bool isFile, std::string &error);
  bool RunCompare(const IgnoreList *ignore);
  // Releases both modules.
  void Close();

  const std::string &LeftName() const { return left_; }
  const std::string &RightName() const { return right_; }
  std::string Title() const { return CompareTitle(left_, right_); }
  const CompareResult &Result() const { return result_; }
  CCompare &Comparer() { return compare_; }
  int GetMismatchCount() const { return result_.mismatches; }
  int GetMatchCount() const { return result_.matches; }
  int GetOrphanCount() const { return result_.orphans; }
  void ResetCounts() { result_.mismatches = result_.matches = result_.orphans = 0; }
  int GetShowDetailsMode() const { return mode_; }
  void SetShowDetailsMode(int mode) { mode_ = mode; }

  // The session file's bytes for the current modules.
  std::string SessionBytes() const { return WriteCompareSession(left_, right_); }
  // Writes the session to PATH; false and ERROR when the file cannot be written.
  bool Save(const std::string &path, std::string &error) const;
  // Reads a session from PATH and loads its modules; false and ERROR
  // ("Incorrect Mib Compare file." for a damaged file) otherwise.
  bool Open(const std::string &path, std::string &error);

  // The message shown when NAME cannot be loaded, with the database's text
  // for CODE.
  static std::string LoadErrorMessage(const std::string &name, int code);

 private:
  bool LoadSide(std::string &held, const std::string &name, bool isFile, std::string &error);

  std::string left_, right_;
  CCompare compare_;
  CompareResult result_;
  int mode_ = DETAILS_ALL;
};

}  // namespace atlas
