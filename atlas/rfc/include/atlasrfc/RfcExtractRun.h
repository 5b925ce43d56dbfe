// The RFC extraction run without a window: the wizard's choices, the files
// of a folder pattern, and the run that extracts every chosen RFC and saves
// each module as its own file, asking before it replaces one.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What the RFC extract wizard's pages hand to its run.
class CRFCWizardTemplate {
 public:
  virtual ~CRFCWizardTemplate() = default;
  std::vector<std::string> m_files;  // full paths, in list order
  std::string m_strDestination;
};

// Adds every file (not folder) matching PATTERN, a folder, "/" and a mask
// with the usual wildcard meaning ("*.*" matches every name, names compared
// without case), to LIST in name order; with RECURSE, then the matching files
// of every subfolder, each folder's files before its subfolders'. Linked
// folders are not descended. 1 when any file was added.
int AddFolderFiles(std::vector<std::string> &list, const std::string &pattern, bool recurse);

// The mask test of AddFolderFiles: "*" and "?" wildcards, no case, and a
// mask ending in ".*" also matches names without an extension.
bool MatchesFileMask(const std::string &name, const std::string &mask);

// The answers of the overwrite question.
enum OverwriteAnswer { kOverwriteNo = 0, kOverwriteYes = 1, kOverwriteAll = 2, kOverwriteClosed = -1 };

class CRfcExtractRun {
 public:
  // ASK puts the overwrite question (the text is the whole question) and
  // gives an OverwriteAnswer.
  using OverwriteQuestion = std::function<int(const std::string &question)>;

  CRfcExtractRun(const CRFCWizardTemplate *wizardTemplate, OverwriteQuestion ask);

  // The whole run at once: Begin, Step until every file is done, Complete.
  // 0 when there is no template, else 1.
  int RunExtraction();

  // The run in steps, for a window that keeps answering between files.
  // Begin reads the naming scheme and sets the range; Step extracts the next
  // file and saves its modules (false when none was left); Complete writes
  // the closing lines of the log.
  bool Begin();
  bool Step();
  void Complete();

  // Writes TEXT as the file PATH, asking first when one exists there; 1 when
  // written, 0 when skipped or failed (a failure is logged with its reason).
  int SaveExtractedFile(const std::string &path, const std::string &text);

  // The target path of FILENAME in the destination, with one separator.
  std::string TargetPath(const std::string &fileName) const;

  const std::string &Log() const { return log_; }
  const std::string &Status() const { return status_; }
  int Range() const { return static_cast<int>(files_.size()); }
  int Position() const { return static_cast<int>(next_); }
  int SavedCount() const { return saved_; }
  bool Done() const { return next_ >= files_.size(); }
  bool OverwriteAll() const { return overwriteAll_; }

 private:
  const CRFCWizardTemplate *template_;
  OverwriteQuestion ask_;
  std::vector<std::string> files_;
  std::string destination_;
  size_t next_ = 0;
  int scheme_ = 0;
  int saved_ = 0;
  int found_ = 0;  // modules the extractor found, saved or not
  bool overwriteAll_ = false;
  std::string log_, status_;
};
