// CBuild: paths, settings, migration and the runner's messages.
#include "loomcompiling/Build.h"

#include <stdlib.h>
#include <string.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "loomcompiling/CompileList.h"
#include "platform/exit_cleanup.h"
#include "platform/folders.h"
#include "prism/prism.h"
#include "roster/roster.h"

namespace loom {
namespace {

namespace fs = std::filesystem;

// Ties the host, the profile, the compile jobs and the compiler runner together. InitPaths derives
// the paths beside the program and applies the module aliases; LoadSettings takes its fallbacks
// from those paths, so it has to run after InitPaths. A run goes through CreateCompilerPipes and
// StartCompilerProcess, and its messages return through OnRunnerMessage, which passes text to the
// host and the outcome to the jobs. ShutDownCompiler ends the runner and saves the settings before
// the destructor removes the temporary folder.
constexpr char kCurrentBuildSection[] = "Current Build";
constexpr char kCurrentVersionSection[] = "Current Version";
constexpr char kProfileParent[] = "Software\\Korinex\\Anvil";
constexpr char kTemplateKey[] = "Software\\Korinex\\InstallTemplate\\Anvil";
// Lies below kTemplateKey as kProfileKey lies below kProfileParent, so copying the template over
// the parent puts these values where the user's profile reads them.
constexpr char kTemplateProfileKey[] = "Software\\Korinex\\InstallTemplate\\Anvil\\7.0";
// The template's values are read as the installer wrote them, at most this long.
constexpr size_t kLongestTemplateVersion = 127;
// A longer value is turned away whole, not cut to this length.
constexpr size_t kLongestTemplatePath = 259;

constexpr char kLaunchFailed[] = "Error while trying to run compiler engine !\n";

// A folder's path followed by a relative part, with "." and ".." folded.
std::string Appended(const std::string &folder, const char *relative) {
  // Folding is done on the text alone, so the file need not exist: "/opt/anvil/bin/" with
  // "../doc/Anvil.pdf" gives "/opt/anvil/doc/Anvil.pdf".
  return (fs::path(folder) / relative).lexically_normal().string();
}

std::string RunningProgram() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

// A private folder for this run's databases and list files.
std::string MakeTemporaryFolder() {
  // mkdtemp writes the final name over the six X's, so it needs the string's own writable
  // characters.
  std::string pattern = kx::TempDir() + "/Anvil-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  // The compiler reports each saved database under its resolved folder
  // (links followed, "//" and "." folded): the run's folder is kept in that
  // form too, or no database it saves would be recognised as the run's.
  std::error_code ec;
  const fs::path resolved = fs::canonical(pattern, ec);
  if (!ec) pattern = resolved.string();
  // Removed also when the toolkit ends the program (its display gone).
  kx::RemoveAtExit(pattern);
  // The closing slash lets callers append file names directly; RemoveTemporaryFolder takes it off
  // again to match the name registered just above.
  return pattern + "/";
}

// The error code keeps an unreadable path from throwing: it counts as no file, as do a folder and
// an empty path.
bool IsFile(const std::string &path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// A signal of 0 means the compiler exited by itself, so only then is the exit code reported.
std::string RunFailureText(const RunnerMessage &message) {
  char text[160];
  if (message.signal != 0) {
    std::snprintf(text, sizeof text, "\n\nThe compiler was ended by signal %d (%s) before it finished.\n",
                  message.signal, strsignal(message.signal));
  } else {
    std::snprintf(text, sizeof text, "\n\nThe compiler ended with exit code %d before it finished.\n",
                  message.exitCode);
  }
  return text;
}

}  // namespace

CBuild::CBuild(IBuildHost &host, CProfile profile)
    : host_(host),
      profile_(std::move(profile)),
      jobs_(std::make_unique<CCompileList>(*this)),
      runner_(*this) {}

CBuild::~CBuild() {
  // The runner has to end before the folder goes, because a run writes its databases there.
  ShutDownCompiler();
  // The run's private folder goes with the run, whoever made the build.
  (void)RemoveTemporaryFolder();
}

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

bool CBuild::InitPaths(const std::string &programFile) {
  const fs::path program = programFile.empty() ? RunningProgram() : programFile;
  paths_.programFolder = program.parent_path().string() + "/";
  paths_.defaultCompilerPath = paths_.programFolder + "anvil";
  // A compiler path already set to an existing file is kept, and Load later prefers it to the
  // default when the profile has none.
  if (!IsFile(settings.compilerPath)) settings.compilerPath = paths_.defaultCompilerPath;
  paths_.aliasesFile = paths_.programFolder + "Aliases.txt";
  // A second call keeps the folder of the first, which may already hold databases.
  if (paths_.temporaryFolder.empty()) paths_.temporaryFolder = MakeTemporaryFolder();
  paths_.helpCandidates[0] = Appended(paths_.programFolder, "../doc/Loom/index.html");
  paths_.helpCandidates[1] = Appended(paths_.programFolder, "../../doc/Loom/index.html");
  paths_.manualCandidates[0] = Appended(paths_.programFolder, "../doc/Anvil.pdf");
  paths_.manualCandidates[1] = Appended(paths_.programFolder, "../../doc/Anvil.pdf");
  // The aliases are registered now, so the registry must be open already
  // (a second initialisation later does nothing).
  (void)PrismMibInit();
  std::ifstream aliases(paths_.aliasesFile);
  if (aliases) (void)moduleSources_.ReadAliasFile(aliases);
  // Runs even without an aliases file; the message is kept in startAliasMessage_ and is empty when
  // everything was stored.
  startAliasMessage_ = AliasApplyMessage(moduleSources_.ApplyChanges());
  return true;
}

bool CBuild::LoadSettings() {
  (void)PrismMibInit();
  // Must come before UpdateCurrentBuild, which writes the section whose presence makes the
  // migration return at once. Loading comes last so that it reads the values just copied.
  MigrateSettingsFromTemplate();
  UpdateCurrentBuild();
  settings.Load(profile_, paths_.defaultCompilerPath, paths_.helpCandidates[0], paths_.manualCandidates[0]);
  return true;
}

bool CBuild::SaveSettings() {
  if (helpPathsChanged) {
    host_.LocateHelpFiles();
    helpPathsChanged = false;
  }
  const bool written = settings.Save(profile_);
  // The host is told even when writing failed, so that the interface follows the settings held in
  // memory.
  host_.SettingsApplied(settings.userManualFile, settings.printLineNumbers != 0);
  return written;
}

bool CBuild::SaveSettingsIfChanged() {
  if (settingsChanged != 1) return true;
  if (!SaveSettings()) return false;  // still changed: the exit tries again
  settingsChanged = 0;
  return true;
}

// CBuildSettings::Save passes over this entry, so its value is stored here on its own.
void CBuild::WriteCloseSaveDialog() {
  (void)profile_.WriteInt(kSettingsSection, "Close save dialog", settings.closeSaveDialog);
}

void CBuild::MigrateSettingsFromTemplate() {
  if (profile_.SectionExists(kCurrentBuildSection)) return;
  const CProfile machine(HKEY_LOCAL_MACHINE, kTemplateKey);
  // The empty entry name reads the default value of the "Current Version" key itself.
  std::optional<std::string> version = machine.GetString(kCurrentVersionSection, "");
  if (!version || version->size() > kLongestTemplateVersion) return;
  // The fallback text makes a user without a recorded version differ from the template, so the
  // copy goes ahead.
  if (profile_.GetString(kCurrentVersionSection, "", "Not available") == *version) return;
  // The template is copied over what the user has: other versions' keys and
  // values the template lacks stay.
  int result = 0;
  const int copied = CopyRegistryFolder(HKEY_CURRENT_USER, kProfileParent, HKEY_LOCAL_MACHINE, kTemplateKey,
                                        PRISM_REQUEST_COPY, &result);
  // The return value and the error bit in result are both tested; either one alone marks the copy
  // as failed.
  if (!copied || (result & PRISM_COPY_ERROR)) {
    char text[96];
    std::snprintf(text, sizeof text, "Errors while copying registry template. Error code: %d", result);
    host_.ShowMessage(text, "Error", MessageIcon::kWarning);
    return;
  }
  (void)profile_.WriteString(kCurrentVersionSection, "", *version);
}

void CBuild::UpdateCurrentBuild() {
  // A missing value is an empty optional, which equals no string, so it is written as well as an
  // outdated one.
  if (profile_.GetString(kCurrentBuildSection, "") == std::string(kCurrentBuild)) return;
  (void)profile_.WriteString(kCurrentBuildSection, "", kCurrentBuild);
}

// Gives a path only when the template names a file that exists now; an unknown kind, a missing
// value or an overlong one gives an empty string.
std::string CBuild::GetInstallTemplateDefault(int kind) {
  const char *name = nullptr;
  switch (kind) {
    case kTemplateCompilerPath:
      name = "Compiler Path";
      break;
    case kTemplateHelpPath:
      name = "Help Path";
      break;
    case kTemplateUserManual:
      name = "User manual file";
      break;
    default:
      return {};
  }
  std::optional<std::string> path =
      CProfile(HKEY_LOCAL_MACHINE, kTemplateProfileKey).GetString(kSettingsSection, name);
  if (!path || path->size() > kLongestTemplatePath || !IsFile(*path)) return {};
  return *path;
}

bool CBuild::RemoveTemporaryFolder() {
  if (paths_.temporaryFolder.empty()) return true;
  std::error_code ec;
  // Only the folder's direct files and links are deleted. A subfolder stays, which makes the
  // removal of the folder itself fail; the path is then kept, so a later call can try again.
  for (const auto &entry : fs::directory_iterator(paths_.temporaryFolder, ec)) {
    std::error_code entryError;
    // Links are tested first because is_regular_file follows them and would miss a dangling one;
    // fs::remove deletes the link, not its target.
    if (entry.is_symlink(entryError) || entry.is_regular_file(entryError))
      fs::remove(entry.path(), entryError);
  }
  const bool removed = fs::remove(paths_.temporaryFolder, ec) && !ec;
  if (removed) {
    // The parent of "/tmp/Anvil-ab12cd/" is "/tmp/Anvil-ab12cd", the spelling given to
    // RemoveAtExit.
    kx::ForgetAtExit(fs::path(paths_.temporaryFolder).parent_path().string());
    paths_.temporaryFolder.clear();
  }
  return removed;
}

// ---------------------------------------------------------------------------
// Compiler runs
// ---------------------------------------------------------------------------

bool CBuild::CreateCompilerPipes() {
  std::error_code ec;
  // The folder can vanish while the program runs, for instance when temporary files are cleaned
  // up; a new one under another name then takes its place.
  if (paths_.temporaryFolder.empty() || !fs::is_directory(paths_.temporaryFolder, ec))
    paths_.temporaryFolder = MakeTemporaryFolder();
  if (paths_.temporaryFolder.empty()) return false;
  return runner_.Prepare();
}

bool CBuild::StartCompilerProcess(const CompilerCommand &command, bool postOutput, int selector) {
  // Kept for the end of the run, when OnRunnerMessage decides by it which of the two texts
  // receives the output.
  selector_ = selector;
  return runner_.Start(command, postOutput, settings.displayCmd == 1);
}

// True does not mean that the run has ended: the jobs learn that from the kRunnerStopped message.
bool CBuild::StopCompiler() {
  runner_.Stop();
  return true;
}

void CBuild::ShutDownCompiler() {
  // The destructor calls this again after an explicit shutdown; the flag keeps the settings from
  // being saved twice. Saving uses the host, so the host must still exist at the first call.
  if (shutDown_) return;
  shutDown_ = true;
  runner_.ShutDown();
  SaveSettings();
}

void CBuild::OnRunnerMessage(RunnerCode code, RunnerMessage &message) {
  switch (code) {
    case kRunnerText:
      host_.AppendOutput(message.text);
      break;
    case kRunnerEnded:
      (selector_ == kCheckText ? checkText_ : outputText_) = std::move(message.text);
      // The output is stored first, so that the jobs find this run's text and not the previous
      // one's.
      jobs_->OnProcessEnd(message.exitCode);
      break;
    case kRunnerNoStart:
      host_.AppendOutput(kLaunchFailed);
      jobs_->OnLaunchFailed();
      break;
    // Neither stored text is replaced here, so both still hold what earlier runs left.
    case kRunnerStopped:
      jobs_->OnStopped(message.exitCode);
      break;
    case kRunnerFailed:
      (selector_ == kCheckText ? checkText_ : outputText_) = std::move(message.text);
      // The failure line goes to the host only; the stored text stays exactly what the compiler
      // printed.
      host_.AppendOutput(RunFailureText(message));
      jobs_->OnRunFailed();
      break;
  }
}

}  // namespace loom
