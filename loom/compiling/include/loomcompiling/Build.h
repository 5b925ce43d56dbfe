// CBuild: Loom's one settings-and-build object: the user settings and the
// folders computed at start, the first-run migration of the installation
// template, the additional module sources and aliases, the compiler runner
// with its collected output texts, and the compile job list.
#pragma once

#include <memory>
#include <string>

#include "loomcompiling/BuildHost.h"
#include "loomcompiling/BuildSettings.h"
#include "loomcompiling/CompilerCommand.h"
#include "loomcompiling/CompilerRunner.h"
#include "loomcompiling/ModuleSourceList.h"
#include "loomcompiling/SettingsProfile.h"

namespace loom {

class CCompileList;

// Folders and files computed at start; folders end with "/".
struct BuildPaths {
  std::string programFolder;
  std::string defaultCompilerPath;  // "anvil" beside the program
  std::string aliasesFile;          // "Aliases.txt" beside the program
  std::string temporaryFolder;      // private to this run (mode 0700)
  std::string helpCandidates[2];
  std::string manualCandidates[2];
};

// Values of the installation template that the preferences reset paths to.
enum InstallTemplateKind { kTemplateCompilerPath = 1, kTemplateHelpPath = 2, kTemplateUserManual = 3 };

class CBuild : private IRunnerClient {
 public:
  // The build the profile records at every start.
  static constexpr char kCurrentBuild[] = "Build 1010";

  explicit CBuild(IBuildHost &host, CProfile profile = CProfile());
  // Shuts the compiler down and saves the settings.
  ~CBuild() override;
  CBuild(const CBuild &) = delete;
  CBuild &operator=(const CBuild &) = delete;

  // --- Settings ---------------------------------------------------------
  // Computes the paths (programFile: the running program when empty),
  // creates the temporary folder, reads the default aliases file and applies
  // the module sources and aliases. Always true.
  bool InitPaths(const std::string &programFile = {});
  // Initialises the module registry, migrates the template, records the
  // build and reads every setting. Always true.
  bool LoadSettings();
  // Writes every setting; false when one could not be written.
  bool SaveSettings();
  // Saves only when a preferences page changed something, and clears the mark.
  // False when the settings could not be written.
  bool SaveSettingsIfChanged();
  void WriteCloseSaveDialog();
  // On the first start of this version: copies the installation template
  // (machine store) into the user's profile when its version differs.
  void MigrateSettingsFromTemplate();
  void UpdateCurrentBuild();
  // The template's value of that kind when it names an existing file, else "".
  static std::string GetInstallTemplateDefault(int kind);

  CBuildSettings settings;
  // Set by the preferences pages when a control changed.
  int settingsChanged = 0;
  // Set by the view page when it changed the help files' paths.
  bool helpPathsChanged = false;

  const BuildPaths &Paths() const { return paths_; }
  const CProfile &Profile() const { return profile_; }
  CModuleSourceList &ModuleSources() { return moduleSources_; }
  // What the start's apply of the default aliases file did not store in the
  // module registry (empty when all was stored); the main window shows it.
  const std::string &StartAliasMessage() const { return startAliasMessage_; }
  IBuildHost &Host() { return host_; }
  // Empties and removes the temporary folder (its files only, never what
  // another program put in a folder below it).
  bool RemoveTemporaryFolder();

  // --- Compiler runs ----------------------------------------------------
  // Makes the runner ready (its worker and the temporary folder); false
  // when it cannot be, and then no build can start.
  bool CreateCompilerPipes();
  // Starts one run; selector chooses the text that collects its output.
  bool StartCompilerProcess(const CompilerCommand &command, bool postOutput, int selector);
  bool StopCompiler();
  // A run is under way (its end, failure or stop has not arrived yet).
  bool IsCompilerRunning() const { return runner_.HasCurrentRun(); }
  void ClearOutputText() { outputText_.clear(); }
  void ClearCheckText() { checkText_.clear(); }
  const std::string &OutputText() const { return outputText_; }
  const std::string &CheckText() const { return checkText_; }
  const std::string &Text(int selector) const { return selector == kCheckText ? checkText_ : outputText_; }
  void ShutDownCompiler();

  CCompileList &Jobs() { return *jobs_; }

 private:
  void OnRunnerMessage(RunnerCode code, RunnerMessage &message) override;

  IBuildHost &host_;
  CProfile profile_;
  BuildPaths paths_;
  CModuleSourceList moduleSources_;
  std::string startAliasMessage_;
  std::string outputText_;
  std::string checkText_;
  int selector_ = kOutputText;
  std::unique_ptr<CCompileList> jobs_;
  CCompilerRunner runner_;
  bool shutDown_ = false;
};

}  // namespace loom
