// The compiler driver: command line, usage text and the steps of one run.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datafolders/save_journal.h"
#include "options.h"
#include "parser.h"
#include "smidb_writer.h"

namespace anvil {

bool ParseCommandLine(CStartupOptions &options, int argc, const char *const *argv);
void PrintUsage();

class CAnvil {
 public:
  bool Initialize(const CStartupOptions &options);
  bool CompileStep();
  bool ScanFiles(bool withImports);
  bool SaveModules();
  bool RegisterModules();
  // After the save and registration: the run's save journal is removed, or
  // kept for the next program when a registration it committed to failed.
  void EndSave(bool registered);
  bool ReadRegistrations();
  bool PrintListings();
  void Cleanup();

  bool CompileFile(const std::string &path);
  bool ReadFileList(const std::string &path);
  bool FindFiles(const std::string &pattern, bool subfolders);
  const std::vector<std::string> &Files() const { return files_; }
  // Files of the batch that did not compile.
  int FailedFiles() const { return failedFiles_; }

 private:
  std::vector<kx::JournalRegistration> PlannedRegistrations() const;

  CStartupOptions options_;
  std::unique_ptr<CParser> parser_;
  std::vector<std::string> files_;
  std::vector<std::string> compiledFiles_;  // every file named for the run's compile
  SaveContext save_;
  bool registryOpen_ = false;
  int failedFiles_ = 0;
  std::string registryRoot_;  // the journal's folder
  kx::CSaveJournal journal_;
};

// The whole program: arguments in, exit code out (1 success, 0 failure).
int RunAnvil(int argc, const char *const *argv);

}  // namespace anvil
