// A compiler run for Forge: the compiler starts hidden from a worker thread
// on a MIB source file and writes a temporary compiled database; in the
// opening mode it reports the type assignments it could not resolve and the
// nodes it could not link, which the worker gathers into a broken-module
// record. When the compiler ends, the main window gets the database and the
// record: a new document (mode 0) or a compiled-module window (mode 1).
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "forgeimport/CompilerCommand.h"
#include "forgemodel/BrokenMibInfo.h"

namespace forge::shell {
class CForgeApp;
}

namespace forge::dialogs {

// The thread message that carries one compiler record to a worker.
inline constexpr unsigned kCompilerRecordMessage = 1912;

// The record handler of the copy-data endpoint: a record with the right
// signature goes to the running compile worker whose thread it names;
// anything else is dropped.
void RouteCompilerRecord(const void *data, size_t size);

// What the run reports back to the main window.
struct CompileOutcome {
  int mode = 0;
  int exitCode = 0;  // the compiler's; 0 when it did not run or failed
  QString database;  // empty when none is left
  std::unique_ptr<CBrokenMibInfo> broken;
};

class CCompilerOptions {
 public:
  CCompilerOptions(int mode, const std::string &sourcePath);
  ~CCompilerOptions();
  CCompilerOptions(const CCompilerOptions &) = delete;
  CCompilerOptions &operator=(const CCompilerOptions &) = delete;

  // The settings from the profile and the aliases file; 1 on success.
  int ReadSettings();
  // The aliases of the shared aliases file under the registration lock
  // (11 tries 50 ms apart); 1 when read. Entries that are not module names
  // are skipped and logged.
  int ReadAliases();
  // Makes the temporary database exclusively ("Forge…smitm" in the
  // temporary folder); 1 on success.
  int MakeTempFileName();
  // 1 when the argument vector was built (settings read, temporary made).
  int BuildCompilerCommandLine(uint32_t threadId);

  // Runs the whole compile on a worker thread; done is called on the GUI
  // thread with the outcome. False when the thread could not start.
  using Done = std::function<void(CompileOutcome)>;
  static bool Start(int mode, const QString &sourcePath, Done done);
  // At the program's end: the compilers still running are stopped and the
  // temporary databases no window has taken are removed. Compiles started
  // afterwards are stopped as they start.
  static void EndRunningCompiles();

  CompilerSettings &Settings() { return settings_; }
  const std::vector<CAliasData> &Aliases() const { return aliases_; }
  const std::vector<std::string> &Arguments() const { return arguments_; }
  const std::string &TempFileName() const { return database_; }
  std::unique_ptr<CBrokenMibInfo> TakeBrokenInfo() { return std::move(broken_); }
  // The argument vector as one line for messages ("Empty" when none).
  std::string CommandLineText() const;

  // The worker's run: start, gather records, wait for the end; the outcome.
  CompileOutcome Run();

 private:
  void Fail(const std::string &cause);
  void HandleRecord(std::unique_ptr<CompilerRecord> record);

  int mode_;
  std::string source_;
  int settingsRead_ = 0;
  CompilerSettings settings_;
  std::vector<CAliasData> aliases_;
  std::string database_;
  std::vector<std::string> arguments_;
  std::unique_ptr<CBrokenMibInfo> broken_;
};

// Hooks the compile road into the application: source files that are
// opened or imported are compiled, compiler records are routed, and the
// results reach the main frame.
void InstallCompileRoad(forge::shell::CForgeApp &app);

}  // namespace forge::dialogs
