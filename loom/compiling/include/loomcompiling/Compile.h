// Compile jobs: each holds a list of files, builds the compiler's argument
// vector for every step (scan, compile and save, check, folder scan), starts
// the run and, when it has ended, reads the collected output and decides
// what comes next. CCompile is the common part; five kinds derive from it.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loomcompiling/BuildHost.h"
#include "loomcompiling/CompilerCommand.h"
#include "loomcompiling/OutputDatabases.h"
#include "loomcompiling/OutputParser.h"

namespace loom {

class CBuild;

// What a scan's output means for the file (the result of HandleScanResult).
enum ScanResult : int {
  kScanFailed = 0,    // an error other than a known unknown module
  kScanOk = 1,        // go on and compile
  kScanCancel = 2,    // the user cancelled the missing-module question
  kScanSkip = 3,      // the user skipped the file
  kScanUpToDate = 4,  // the database is newer than the source
  kScanRescan = 6,    // the user named a missing module's source or alias
};

// The step a run belongs to.
enum CompileOperation : int { kOperationNone = 0, kOperationCompile = 1, kOperationScan = 2 };

class CCompile {
 public:
  explicit CCompile(CBuild &build) : build_(build) {}
  virtual ~CCompile() = default;
  CCompile(const CCompile &) = delete;
  CCompile &operator=(const CCompile &) = delete;

  // --- Files ------------------------------------------------------------
  bool AddFile(std::string_view path);
  // Advances to the next file; null past the end.
  const std::string *NextFile();
  std::optional<std::string> FileAt(int i) const;
  bool HasFile(std::string_view path) const;
  int FileCount() const;
  void ClearFiles();

  const std::string &CurrentFile() const { return currentFile_; }
  const CompilerCommand &CommandLine() const { return command_; }
  int Operation() const { return operation_; }
  // Names of the modules the last scan found ("Found module").
  const CListOfOutputDatabases &FoundModules() const { return found_; }
  // The databases this job's compile runs saved.
  const CListOfOutputDatabases &ProducedDatabases() const { return produced_; }

  // --- Steps ------------------------------------------------------------
  virtual bool Prepare() { return true; }
  // Offers the produced databases for saving, then the job list goes on.
  virtual void Finish();
  // Starts the step of the next file; false when there is none.
  virtual bool StartNextFile();
  // The run ended after "Finished.": the step's completion decides.
  void OnProcessEnd(int exitCode);
  // Starts the job's command line; false when the compiler could not start.
  bool Launch();
  // The argument vector of the current step: the options every step shares.
  virtual CompilerCommand BuildCommandLine() { return BaseCommandLine(false); }
  virtual bool OnStopped() { return true; }
  // The run could not start, failed or was stopped: the job ends there.
  virtual void OnAborted() {}
  // Completion of a scan and of a compile run; true: go to the next file.
  virtual bool OnScanDone(int exitCode, bool goOn);
  virtual bool OnCompileDone(int exitCode, bool goOn);
  virtual bool Scan() { return ImportScan(); }
  virtual bool Compile();
  // Reads the saved databases from the output text into the job's and the
  // job list's records; false when a save did not succeed.
  bool CollectOutputDatabases();
  // Reads the scan's output (ScanResult), asking the host about modules the
  // compiler did not know.
  int HandleScanResult();

 protected:
  // The shared options; keepInformation: information messages are asked for
  // whatever the settings say (the check needs them).
  CompilerCommand BaseCommandLine(bool keepInformation);
  // Status text, the step's registration flags, output and operation, the
  // argument vector with the step's own switches, then the run.
  struct Step {
    const char *status;
    int registerSource, sourceOverwrite, registerDatabase;
    int postOutput, selector, operation;
  };
  bool RunStep(const Step &step, const std::vector<std::string> &extra);
  // The import scan ("-li") and the compile that saves into the temporary folder.
  bool ImportScan();
  bool CompileAndSave();
  // Status "Ready" and the scan's result.
  int ScanOutcome(bool goOn);
  // Opens a MIB tree window with the produced databases.
  void ShowResults();
  IBuildHost &Host();

  CBuild &build_;
  int registerSource_ = 0;
  int registerDatabase_ = 0;
  int sourceOverwrite_ = 0;
  int databaseOverwrite_ = 0;
  int postOutput_ = 1;
  int selector_ = 0;
  CListOfOutputDatabases found_;
  CListOfOutputDatabases produced_;
  std::string currentFile_;
  // The compile that saves runs: once it has ended, the databases recorded
  // for the current file give way to what it saved (a stopped run leaves the
  // earlier ones, whose files it did not replace).
  bool replacingDatabases_ = false;
  CompilerCommand command_;
  int operation_ = kOperationNone;
  COutputParser parser_;

  // The files after the current one that the job has not started.
  [[nodiscard]] int FilesLeft() const;

 private:
  mutable std::mutex filesMutex_;
  std::vector<std::string> files_;
  int fileIndex_ = -1;
};

// Compiles chosen source files, each scanned first when "Run Scan" is on.
class CFileCompile : public CCompile {
 public:
  using CCompile::CCompile;
  void SetShowResults(bool show) { showResults_ = show; }
  void Finish() override;
  CompilerCommand BuildCommandLine() override;
  bool OnScanDone(int exitCode, bool goOn) override;
  bool OnCompileDone(int exitCode, bool goOn) override;
  bool Compile() override { return CompileAndSave(); }

 protected:
  bool showResults_ = true;
  // Told each file's scan outcome before it is acted on.
  virtual void CountScan(int /*result*/) {}
};

// Compiles or only scans the sources of registered modules.
class CModuleCompile : public CCompile {
 public:
  using CCompile::CCompile;
  void SetScanOnly(bool scanOnly) { scanOnly_ = scanOnly; }
  void Finish() override;
  bool StartNextFile() override;
  CompilerCommand BuildCommandLine() override;
  bool OnScanDone(int exitCode, bool goOn) override;
  bool OnCompileDone(int exitCode, bool goOn) override;
  bool Compile() override { return CompileAndSave(); }

 private:
  bool scanOnly_ = false;
};

// Lets the compiler work through a pattern or a list file in one run (batch
// flag set), or compiles matching files one by one like a file job.
class CBatchCompile : public CFileCompile {
 public:
  using CFileCompile::CFileCompile;
  void SetBatchOptions(bool batch, bool includeSubfolders, bool stopOnFailure, bool listFile);
  bool Prepare() override;
  void Finish() override;
  bool StartNextFile() override;
  CompilerCommand BuildCommandLine() override;
  bool OnCompileDone(int exitCode, bool goOn) override;

  // Writes a list file for a batch job: a new file "Batch_N.tmp" created
  // exclusively in folder, one path a line, each line ended by "\r\n".
  // Returns its path, empty when it could not be written.
  static std::string WriteListFile(const std::string &folder, const std::vector<std::string> &paths);

  // What one compiler run reports of its files: every "Compiling" line
  // starts a file, which failed when an error message or "Compilation
  // failed." follows before the next one.
  struct FileResults {
    int compiled = 0;
    int failed = 0;
  };
  static FileResults CountFileResults(std::string_view output);
  // The files of this job's runs so far.
  [[nodiscard]] const FileResults &Results() const { return results_; }

 private:
  void CountScan(int result) override;
  FileResults results_;
  bool batch_ = false;
  bool includeSubfolders_ = false;
  bool stopOnFailure_ = false;
  bool listFile_ = false;
};

// Finds out, without showing anything, which modules a source defines, for
// a dialog that is told when the check has ended.
class CCheckSourceCompile : public CCompile {
 public:
  using CCompile::CCompile;
  void SetCallback(CCallbackDialog *dialog) { callback_ = dialog; }
  bool Prepare() override;
  void Finish() override;
  bool StartNextFile() override;
  CompilerCommand BuildCommandLine() override;
  void OnAborted() override;
  bool Scan() override;

 private:
  CCallbackDialog *callback_ = nullptr;
};

// Scans a folder for module definitions and registers their sources.
class CScanSourceCompile : public CCompile {
 public:
  using CCompile::CCompile;
  void SetIncludeSubfolders(bool include) { includeSubfolders_ = include; }
  // Whether the scan registers the sources it finds, overwriting or not.
  void SetRegistration(bool registerSource, bool overwrite);
  void Finish() override;
  bool StartNextFile() override;
  CompilerCommand BuildCommandLine() override;
  bool Scan() override;

 private:
  bool includeSubfolders_ = false;
};

}  // namespace loom
