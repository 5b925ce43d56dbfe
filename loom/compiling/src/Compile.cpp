// The compile jobs: argument vectors, steps, reading the output and the
// decisions after each run.
#include "loomcompiling/Compile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "platform/clock.h"

namespace loom {
namespace {

constexpr std::string_view kDatabaseExtension = ".smidb";
constexpr int kUnknownModuleError = 25;
constexpr int kFoundModuleInfo = 1;
constexpr int kFoundImportInfo = 2;
constexpr int kUpToDateInfo = 3;

std::string Formatted(const char *format, const std::string &text) {
  std::string out;
  for (const char *p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += text;
      ++p;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

// A database the compiler reports as saved counts only when it is a file
// directly in the run's temporary folder with a plain name: a name with
// quotes, line breaks or folders in it (from a module's own text) cannot
// make the front end record, and later copy, another file.
bool IsRunDatabase(const std::string &path, const std::string &folder) {
  if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0)
    return false;
  const std::string_view name = std::string_view(path).substr(folder.size());
  if (name.size() <= kDatabaseExtension.size() || !name.ends_with(kDatabaseExtension)) return false;
  if (name.front() == '.') return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32 || c == '/' || c == '"' || c == 127) return false;
  }
  return true;
}

// The forms in which the compiler prints a file it was given: as given, and
// resolved (links followed, "." and ".." folded).
std::vector<std::string> PrintedForms(const std::string &file) {
  std::vector<std::string> forms = {file};
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(file, ec);
  if (!ec && resolved.string() != file) forms.push_back(resolved.string());
  return forms;
}

// The compiler's output names the file it was given before its messages,
// in every line about it. A double quote in that path (a character of a
// file name here) would pair with the quotes around the module names
// behind it, and a word of the path such as "Error" or "Info" would read as
// a message of its own: the scan would find no module, or fail, and the
// file would silently not be compiled. The text that the jobs read has the
// file's paths replaced by a plain word: the longer forms first, so that a
// relative name is not replaced inside its resolved path before that path
// is; a name that could be a module's (letters, digits and hyphens only) is
// kept, as the module names the jobs read are such words too.
std::string WithTheFileBlanked(std::string text, std::vector<std::string> paths) {
  constexpr std::string_view kPlain = "_";
  std::sort(paths.begin(), paths.end(),
            [](const std::string &a, const std::string &b) { return a.size() > b.size(); });
  auto moduleLike = [](const std::string &path) {
    return std::all_of(path.begin(), path.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    });
  };
  for (const std::string &path : paths) {
    if (path.empty() || moduleLike(path)) continue;
    for (size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + kPlain.size()))
      text.replace(at, path.size(), kPlain);
  }
  return text;
}

// Sets the parser on the compiler's output of a run on file.
bool ReadOutputOf(COutputParser &parser, const std::string &output, const std::string &file) {
  return parser.SetText(WithTheFileBlanked(output, PrintedForms(file)), true);
}

// The module of a database file: its name without folder and last extension.
std::string ModuleNameOf(const std::string &path) {
  std::string name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

IBuildHost &CCompile::Host() {
  return build_.Host();
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

bool CCompile::AddFile(std::string_view path) {
  std::lock_guard lock(filesMutex_);
  files_.emplace_back(path);
  return true;
}

const std::string *CCompile::NextFile() {
  std::lock_guard lock(filesMutex_);
  if (fileIndex_ + 1 >= static_cast<int>(files_.size())) {
    fileIndex_ = static_cast<int>(files_.size());
    return nullptr;
  }
  return &files_[static_cast<size_t>(++fileIndex_)];
}

std::optional<std::string> CCompile::FileAt(int i) const {
  std::lock_guard lock(filesMutex_);
  if (i < 0 || static_cast<size_t>(i) >= files_.size()) return std::nullopt;
  return files_[static_cast<size_t>(i)];
}

bool CCompile::HasFile(std::string_view path) const {
  std::lock_guard lock(filesMutex_);
  for (const std::string &file : files_) {
    if (file == path) return true;
  }
  return false;
}

int CCompile::FilesLeft() const {
  std::lock_guard lock(filesMutex_);
  const int size = static_cast<int>(files_.size());
  return fileIndex_ + 1 >= size ? 0 : size - fileIndex_ - 1;
}

int CCompile::FileCount() const {
  std::lock_guard lock(filesMutex_);
  return static_cast<int>(files_.size());
}

void CCompile::ClearFiles() {
  std::lock_guard lock(filesMutex_);
  files_.clear();
  fileIndex_ = -1;
}

// ---------------------------------------------------------------------------
// Command lines
// ---------------------------------------------------------------------------

CompilerCommand CCompile::BaseCommandLine(bool keepInformation) {
  const CBuildSettings &s = build_.settings;
  CompilerCommand command;
  command.program = s.compilerPath;
  command.longNames = s.useLongNames == 1;
  auto &args = command.args;
  args.push_back("-e" + s.numberOfErrors);
  if (s.readFromRegistry == 1) args.push_back("-rr");
  if (s.specifySource == 1) {
    for (const auto &entry : build_.ModuleSources().Entries()) {
      if (entry->isAlias) {
        args.push_back("-A" + entry->name + ":" + entry->aliasTarget);
      } else {
        args.push_back("-M" + entry->name + ":" + entry->sourcePath);
      }
    }
  }
  if (registerSource_ == 1) args.push_back(sourceOverwrite_ == 1 ? "-rso" : "-rsn");
  if (registerDatabase_ == 1) args.push_back(databaseOverwrite_ == 1 ? "-rdo" : "-rdn");
  if (s.skipAlreadyCompiled == 1) args.push_back("-n");
  if (s.strictComments == 1) args.push_back("-oc");
  for (std::string &extra : SplitArguments(s.additionalParam)) args.push_back(std::move(extra));
  const bool suppressInfo = s.suppressInfo == 1 && !keepInformation;
  const bool suppressWarnings = s.suppressWarnings == 1;
  if (suppressInfo || suppressWarnings) {
    args.push_back("-pe");
    if (!suppressInfo) args.push_back("-pi");
    if (!suppressWarnings) args.push_back("-pw");
  }
  return command;
}

CompilerCommand CFileCompile::BuildCommandLine() {
  CompilerCommand command = BaseCommandLine(false);
  command.args.push_back(currentFile_);
  return command;
}

CompilerCommand CModuleCompile::BuildCommandLine() {
  CompilerCommand command = BaseCommandLine(false);
  command.args.push_back(currentFile_);
  return command;
}

CompilerCommand CBatchCompile::BuildCommandLine() {
  CompilerCommand command = BaseCommandLine(false);
  command.args.push_back(currentFile_);
  if (batch_) {
    command.args.push_back(stopOnFailure_ ? "-bs" : "-b");
    if (includeSubfolders_) command.args.push_back("-i");
    if (listFile_) command.args.push_back("-f");
    command.args.push_back("-p14536");
  }
  return command;
}

CompilerCommand CCheckSourceCompile::BuildCommandLine() {
  CompilerCommand command = BaseCommandLine(true);
  command.args.push_back(currentFile_);
  return command;
}

CompilerCommand CScanSourceCompile::BuildCommandLine() {
  CompilerCommand command = BaseCommandLine(false);
  command.args.push_back(currentFile_);
  command.args.push_back("-lc");
  if (includeSubfolders_) command.args.push_back("-i");
  return command;
}

// ---------------------------------------------------------------------------
// Steps
// ---------------------------------------------------------------------------

bool CCompile::RunStep(const Step &step, const std::vector<std::string> &extra) {
  Host().SetStatusText(Formatted(step.status, currentFile_));
  if (step.registerSource >= 0) registerSource_ = step.registerSource;
  if (step.sourceOverwrite >= 0) sourceOverwrite_ = step.sourceOverwrite;
  if (step.registerDatabase >= 0) registerDatabase_ = step.registerDatabase;
  if (step.postOutput >= 0) postOutput_ = step.postOutput;
  if (step.selector >= 0) selector_ = step.selector;
  operation_ = step.operation;
  command_ = BuildCommandLine();
  command_.args.insert(command_.args.end(), extra.begin(), extra.end());
  return Launch();
}

bool CCompile::Launch() {
  if (selector_ == kCheckText) {
    build_.ClearCheckText();
  } else {
    build_.ClearOutputText();
  }
  return build_.StartCompilerProcess(command_, postOutput_ == 1, selector_);
}

bool CCompile::ImportScan() {
  return RunStep({"Scanning %s ...", 1, 0, 0, 1, kOutputText, kOperationScan}, {"-li"});
}

bool CCompile::CompileAndSave() {
  const std::string &folder = build_.Paths().temporaryFolder;
  replacingDatabases_ = true;
  if (folder.empty()) {
    // Nowhere to save to: the step cannot run.
    Host().SetStatusText(Formatted("Compiling %s ...", currentFile_));
    operation_ = kOperationCompile;
    command_ = {};
    return build_.StartCompilerProcess(command_, true, kOutputText);
  }
  const std::string save = (build_.settings.compileImported == 1 ? "-sa" : "-sc") + folder;
  return RunStep({"Compiling %s ...", 1, 1, 0, 1, kOutputText, kOperationCompile}, {save});
}

bool CCompile::Compile() {
  replacingDatabases_ = false;
  return RunStep({"Compiling %s ...", -1, -1, -1, -1, -1, kOperationCompile}, {});
}

bool CCheckSourceCompile::Scan() {
  return RunStep({"Checking file %s ...", 0, 0, 0, 0, kCheckText, kOperationScan}, {"-lc"});
}

bool CScanSourceCompile::Scan() {
  return RunStep({"Scanning %s ...", -1, -1, 0, 1, kOutputText, kOperationScan}, {});
}

void CScanSourceCompile::SetRegistration(bool registerSource, bool overwrite) {
  registerSource_ = registerSource ? 1 : 0;
  sourceOverwrite_ = overwrite ? 1 : 0;
}

bool CCompile::StartNextFile() {
  const std::string *file = NextFile();
  if (!file) return false;
  currentFile_ = *file;
  if (build_.settings.runScan == 1) {
    Scan();
  } else {
    Compile();
  }
  return true;
}

bool CModuleCompile::StartNextFile() {
  const std::string *file = NextFile();
  if (!file) return false;
  currentFile_ = *file;
  if (build_.settings.runScan == 1 || scanOnly_) {
    Scan();
  } else {
    Compile();
  }
  return true;
}

bool CBatchCompile::StartNextFile() {
  if (!batch_) return CFileCompile::StartNextFile();
  const std::string *file = NextFile();
  if (!file) return false;
  currentFile_ = *file;
  Compile();
  return true;
}

bool CCheckSourceCompile::StartNextFile() {
  const std::string *file = NextFile();
  if (!file) return false;
  currentFile_ = *file;
  Scan();
  return true;
}

bool CScanSourceCompile::StartNextFile() {
  const std::string *file = NextFile();
  if (!file) return false;
  currentFile_ = *file;
  Scan();
  return true;
}

void CBatchCompile::SetBatchOptions(bool batch, bool includeSubfolders, bool stopOnFailure, bool listFile) {
  batch_ = batch;
  includeSubfolders_ = includeSubfolders;
  stopOnFailure_ = stopOnFailure;
  listFile_ = listFile;
}

bool CBatchCompile::Prepare() {
  produced_.Clear();
  results_ = {};
  return true;
}

namespace {

// The compiler's warning that a file holds no module: such a file compiled
// nothing and the compiler fails it, though its output mask hides the
// failure line and no error follows.
bool NamesNoModuleIn(std::string_view line, std::string_view file) {
  return !file.empty() && line.size() > file.size() && line.starts_with(file) && line[file.size()] == '(' &&
         line.find(") : Warning 22 : ", file.size()) != std::string_view::npos;
}

}  // namespace

CBatchCompile::FileResults CBatchCompile::CountFileResults(std::string_view output) {
  FileResults results;
  // Files an error message named: one that failed while another imported
  // it is only named when its own turn comes, the compiler knowing it failed.
  // The import may have read the module's registered copy of the source:
  // the same file name in another folder counts as the same module.
  std::set<std::string_view> errored, erroredNames;
  auto fileName = [](std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
  };
  // A file presumed failed by an earlier error of its name that then saves
  // or compiles its module in its own turn was another file of that name.
  // Its saves count only once the compiler has read it in that turn (a
  // message names it): in a batch the saves of all files follow the last
  // file's turn, and a module that already failed is skipped silently.
  bool inFile = false, failed = false, presumed = false, readInTurn = false;
  std::string_view current;
  // The files being read in this turn, the file of the turn first and each
  // import after its importer: an error in one fails every file below it,
  // for a module whose import failed fails too. The batch's output mask
  // hides the lines that say so, and in their own turns those modules are
  // skipped without a word. A file joins the chain only right after its
  // importer's "Importing" line: without those lines (information
  // suppressed) a warning of an import read to its end makes no importer.
  std::vector<std::string_view> chain;
  bool importing = false;
  auto endFile = [&] {
    if (inFile && (failed || presumed)) ++results.failed;
  };
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = output.size();
    std::string_view line = output.substr(start, end - start);
    start = end + 1;
    std::string_view lineFile;
    if (const size_t mark = line.find(") : "); mark != std::string_view::npos) {
      const size_t open = line.rfind('(', mark);
      if (open != std::string_view::npos) lineFile = line.substr(0, open);
    }
    if (inFile && !lineFile.empty()) {
      const auto at = std::find(chain.begin(), chain.end(), lineFile);
      const bool known = at != chain.end();
      if (known) {
        chain.erase(at + 1, chain.end());
      } else if (importing) {
        chain.push_back(lineFile);
      }
      importing = (known || importing) && line.find(") : Info 0 : Importing \"") != std::string_view::npos;
    }
    const size_t error = line.find(") : Error ");
    if (error != std::string_view::npos && !lineFile.empty()) {
      errored.insert(lineFile);
      erroredNames.insert(fileName(lineFile));
      if (inFile) {
        for (std::string_view importer : chain) {
          errored.insert(importer);
          erroredNames.insert(fileName(importer));
        }
      }
    }
    if (line.rfind("Compiling \"", 0) == 0) {
      endFile();
      inFile = true;
      const std::string_view name = line.substr(11, line.size() > 13 ? line.size() - 13 : 0);
      chain.assign(1, name);
      importing = false;
      failed = false;
      presumed = line.ends_with("\".") && (errored.count(name) > 0 || erroredNames.count(fileName(name)) > 0);
      current = name;
      readInTurn = false;
      ++results.compiled;
    } else if (inFile && (error != std::string_view::npos || line == "Compilation failed." ||
                          NamesNoModuleIn(line, current))) {
      failed = true;
    } else if (inFile && (line == "Compiled OK." || (readInTurn && line.rfind("Saving \"", 0) == 0))) {
      presumed = false;
    } else if (inFile && !current.empty() && line.size() > current.size() && line.starts_with(current) &&
               line[current.size()] == '(') {
      readInTurn = true;
    }
  }
  endFile();
  return results;
}

bool CCheckSourceCompile::Prepare() {
  found_.Clear();
  return true;
}

std::string CBatchCompile::WriteListFile(const std::string &folder, const std::vector<std::string> &paths) {
  std::string text;
  for (const std::string &path : paths) text += path + "\r\n";
  for (uint64_t tick = kx::MonotonicMs(), tries = 0; tries < 100; ++tick, ++tries) {
    char name[64];
    std::snprintf(name, sizeof name, "Batch_%u.tmp", static_cast<unsigned>(tick));
    const std::string path = folder + name;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return {};
    }
    size_t written = 0;
    while (written < text.size()) {
      ssize_t n = write(fd, text.data() + written, text.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(fd);
    if (written == text.size()) return path;
    unlink(path.c_str());
    return {};
  }
  return {};
}

// ---------------------------------------------------------------------------
// The end of a run
// ---------------------------------------------------------------------------

void CCompile::OnProcessEnd(int exitCode) {
  bool next = false;
  if (operation_ == kOperationCompile) {
    next = OnCompileDone(exitCode, true);
  } else if (operation_ == kOperationScan) {
    next = OnScanDone(exitCode, true);
  } else {
    return;
  }
  if (next && !StartNextFile()) Finish();
}

int CCompile::ScanOutcome(bool goOn) {
  Host().SetStatusText("Ready");
  return goOn ? HandleScanResult() : kScanFailed;
}

bool CCompile::OnScanDone(int, bool goOn) {
  ScanOutcome(goOn);
  return true;
}

bool CCompile::OnCompileDone(int, bool goOn) {
  Host().SetStatusText("Ready");
  if (std::exchange(replacingDatabases_, false)) build_.Jobs().RemoveDatabasesOfSource(currentFile_);
  return goOn && CollectOutputDatabases();
}

bool CFileCompile::OnScanDone(int, bool goOn) {
  found_.Clear();
  const int result = ScanOutcome(goOn);
  CountScan(result);
  // Their databases are about to be written again.
  for (int i = 0; i < found_.GetCount(); ++i)
    Host().RemoveModuleFromMibWindows(found_.GetAt(i)->Name(), false);
  switch (result) {
    case kScanOk:
      Compile();
      return false;
    case kScanSkip:
    case kScanUpToDate:
      return true;
    case kScanRescan:
      Scan();
      return false;
    default:
      Finish();
      return false;
  }
}

bool CModuleCompile::OnScanDone(int, bool goOn) {
  found_.Clear();
  const int result = ScanOutcome(goOn);
  if (!scanOnly_) {
    for (int i = 0; i < found_.GetCount(); ++i)
      Host().RemoveModuleFromMibWindows(found_.GetAt(i)->Name(), false);
  }
  switch (result) {
    case kScanOk:
      if (scanOnly_) return true;
      Compile();
      return false;
    case kScanCancel:
      Finish();
      return false;
    case kScanRescan:
      Scan();
      return false;
    default:
      return true;
  }
}

bool CFileCompile::OnCompileDone(int exitCode, bool goOn) {
  produced_.Clear();
  if (CCompile::OnCompileDone(exitCode, goOn)) Host().RefreshModuleList();
  if (showResults_ && produced_.GetCount() > 0) ShowResults();
  return true;
}

bool CModuleCompile::OnCompileDone(int exitCode, bool goOn) {
  produced_.Clear();
  CCompile::OnCompileDone(exitCode, goOn);
  return true;
}

void CBatchCompile::CountScan(int result) {
  // A file whose scan failed, or whose missing import was skipped, is not
  // compiled: it counts as a module that failed (before a failed scan ends
  // the job and its count is shown).
  if (result == kScanFailed || result == kScanSkip) {
    ++results_.compiled;
    ++results_.failed;
  }
}

bool CBatchCompile::OnCompileDone(int exitCode, bool goOn) {
  const FileResults run = CountFileResults(build_.OutputText());
  results_.compiled += run.compiled;
  results_.failed += run.failed;
  CCompile::OnCompileDone(exitCode, goOn);
  return true;
}

void CCompile::ShowResults() {
  if (!Host().OpenMibTreeWindow()) return;
  for (int i = 0; i < produced_.GetCount(); ++i) {
    const COutputDatabase *db = produced_.GetAt(i);
    if (!Host().AddModuleToMibWindow(db->Name(), db->Path().value_or(""))) return;
  }
}

bool CCompile::CollectOutputDatabases() {
  if (!ReadOutputOf(parser_, build_.OutputText(), currentFile_)) return false;
  const std::string &folder = build_.Paths().temporaryFolder;
  for (;;) {
    const CToken &saving = parser_.NextToken();
    if (saving.kind == kTokenEnd) return true;
    if (saving.kind != kKeywordSaving || !saving.lineStart) continue;
    const CToken &path = parser_.NextToken();
    if (path.kind == kTokenEnd) return true;
    if (path.kind != kTokenString || !IsRunDatabase(path.value, folder)) continue;
    const std::string file = path.value;
    const std::string name = ModuleNameOf(file);
    if (parser_.NextToken().kind != kKeywordSaved) {
      Host().ShowMessage(Formatted("Cannot save temporary file %s.\nPlease see the ouput window.", name),
                         "Error", MessageIcon::kError);
      return false;
    }
    produced_.Add(name, file);
    build_.Jobs().Databases().Add(name, file, currentFile_);
  }
}

int CCompile::HandleScanResult() {
  const std::string &output = build_.Text(selector_);
  if (output.empty()) return kScanFailed;
  (void)ReadOutputOf(parser_, output, currentFile_);
  // The next string token, the module name of a message.
  auto nextString = [this](std::string &out) {
    for (;;) {
      const CToken &token = parser_.NextToken();
      if (token.kind == kTokenEnd) return false;
      if (token.kind == kTokenString) {
        out = token.value;
        return true;
      }
    }
  };
  int result = kScanOk;
  // The modules the scanned files import (the compiler's "Found import module").
  std::set<std::string> imported;
  for (;;) {
    const CToken &token = parser_.NextToken();
    if (token.kind == kTokenEnd) return result;
    if (token.kind == kTokenError) {
      result = kScanFailed;
      const CToken &number = parser_.NextToken();
      if (number.kind == kTokenEnd) return result;
      if (number.kind != kTokenNumber || number.number != kUnknownModuleError) continue;
      std::string module;
      if (!nextString(module)) return result;
      // A module the additional sources know is no error of the file.
      if (build_.ModuleSources().FindEntry(module)) {
        result = kScanOk;
        continue;
      }
      MissingModuleAnswer answer = Host().AskMissingModule(module);
      if (answer.choice == MissingModuleAnswer::kCancel) return kScanCancel;
      if (answer.choice == MissingModuleAnswer::kSkip) return kScanSkip;
      auto entry = std::make_unique<CModuleSourceEntry>();
      entry->name = module;
      if (answer.aliased) {
        entry->isAlias = true;
        entry->aliasTarget = answer.alias;
      } else {
        std::error_code ec;
        entry->sourcePath = std::filesystem::absolute(answer.sourcePath, ec).lexically_normal().string();
      }
      build_.ModuleSources().AddEntry(std::move(entry));
      build_.settings.specifySource = 1;
      result = kScanRescan;
    } else if (token.kind == kKeywordInfo) {
      const CToken &number = parser_.NextToken();
      if (number.kind == kTokenEnd) return result;
      if (number.kind != kTokenNumber) continue;
      if (number.number != kFoundModuleInfo && number.number != kFoundImportInfo &&
          number.number != kUpToDateInfo)
        continue;
      std::string module;
      if (!nextString(module)) return result;
      if (number.number == kFoundImportInfo) {
        imported.insert(module);
      } else if (number.number == kUpToDateInfo) {
        // The scan follows the imports: an import already compiled is
        // skipped, the file itself still needs its compile.
        if (!imported.count(module)) return kScanUpToDate;
      } else {
        found_.Add(module);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// The end of a job
// ---------------------------------------------------------------------------

void CCompile::Finish() {
  if (build_.settings.displaySaveDialog == 1 && produced_.GetCount() > 0) Host().SaveMibs();
  build_.Jobs().NextJob();
}

void CFileCompile::Finish() {
  Host().RefreshMibWindows(true);
  Host().RefreshModuleList();
  CCompile::Finish();
}

void CModuleCompile::Finish() {
  Host().RefreshModuleList();
  Host().RefreshMibWindows(true);
  CCompile::Finish();
}

void CBatchCompile::Finish() {
  // The compiler's output gives the failures file by file; the batch's count
  // closes the output.
  Host().AppendOutput("\r\n" + std::to_string(results_.failed) + " of " + std::to_string(results_.compiled) +
                      " MIB modules failed to compile.\r\n");
  // A failed or cancelled scan ends the job early: the count above covers
  // only the files it reached.
  if (const int left = batch_ ? 0 : FilesLeft(); left > 0)
    Host().AppendOutput("Batch compilation stopped: " + std::to_string(left) + " of " +
                        std::to_string(FileCount()) + " files were not compiled.\r\n");
  if (showResults_ && produced_.GetCount() > 0) ShowResults();
  Host().RefreshMibWindows(true);
  Host().RefreshModuleList();
  CCompile::Finish();
}

void CCheckSourceCompile::Finish() {
  Host().SetReady(true);
  // Last: the dialog may take the job back and end it.
  if (callback_) callback_->CheckFinished(1);
}

void CCheckSourceCompile::OnAborted() {
  if (callback_) callback_->CheckFinished(0);
}

void CScanSourceCompile::Finish() {
  Host().RefreshModuleList();
  build_.Jobs().NextJob();
}

}  // namespace loom
