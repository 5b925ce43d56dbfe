// The compiler driver: command line, usage text and the steps of one run.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
  CStartupOptions options_;
  std::unique_ptr<CParser> parser_;
  std::vector<std::string> files_;
  SaveContext save_;
  bool registryOpen_ = false;
  int failedFiles_ = 0;
};

// The whole program: arguments in, exit code out (1 success, 0 failure).
int RunAnvil(int argc, const char *const *argv);

}  // namespace anvil
