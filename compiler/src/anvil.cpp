// The compiler driver: command line, usage, compile, scan, save, register, listings.
#include "anvil.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "datafolders/common_data_path.h"
#include "datafolders/registration_folder.h"
#include "messages.h"
#include "platform/ascii_case.h"
#include "platform/folders.h"
#include "registry.h"
#include "save_step.h"

namespace anvil {
namespace {

bool IsDecimal(const char *s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!isdigit(static_cast<unsigned char>(*s))) return false;
  return true;
}

int32_t DecimalLimit(const char *digits) {
  int64_t value = 0;
  for (; *digits; ++digits) {
    value = value * 10 + (*digits - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

bool ParseOption(CStartupOptions &o, const char *arg, int32_t &shown) {
  char letter = static_cast<char>(kx::AsciiToUpper(static_cast<unsigned char>(arg[1])));
  const char *rest = arg[1] ? arg + 2 : arg + 1;
  char second = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(*rest)));
  const char *param = *rest ? rest + 1 : rest;
  switch (letter) {
    case '?':
      return false;
    case 'A':
      return CModuleList::Instance().DeclareAlias(rest);
    case 'M':
      return CModuleList::Instance().DeclareModuleSource(rest);
    case 'B':
      o.batch = true;
      if (second == 's') o.stopBatchOnFailure = true;
      return second == 0 || (second == 's' && *param == 0);
    case 'D': {
      Text name = *param ? Text(param) : Text();
      switch (second) {
        case 't':
          o.printSymbols = true, o.printSymbolsName = name;
          return true;
        case 'n':
          o.printNodes = true, o.printNodesName = name;
          return true;
        case 's':
          o.printSequences = true, o.printSequencesName = name;
          return true;
        case 'r':
          o.printTraps = true, o.printTrapsName = name;
          return true;
        default:
          return false;
      }
    }
    case 'E':
      o.inputName = o.inputName;  // the error limit lives with the messages
      if (*rest == 0) {
        Messages().errorLimit = 100;
      } else {
        // A count beyond the 32-bit limit asks for more errors than any
        // run can report: it is held at the largest limit, not wrapped to a
        // small or negative one that would stop at the first error.
        Messages().errorLimit = IsDecimal(rest) ? DecimalLimit(rest) : 0;
      }
      return true;
    case 'F':
      o.fileList = true;
      return true;
    case 'I':
      o.includeSubfolders = true;
      return true;
    case 'L':
      if (second == 'c')
        o.scan = true;
      else if (second == 'i')
        o.scan = o.scanImports = true;
      else
        return false;
      return true;
    case 'N':
      o.skipCompiled = true;
      return true;
    case 'O':
      switch (second) {
        case 'a':
          o.importSupportsModules = true;
          return true;
        case 'c':
          o.strictComments = true;
          return true;
        case 'd':
          o.noDescriptions = true;
          return true;
        case 'i':
          o.importGroupItems = true;
          return true;
        case 'k':
          o.keepComments = true;
          return true;
        case 'n':
          o.importComplianceModules = true;
          return true;
        case 's':
          o.saveSequences = true;
          return true;
        case 'u':
          o.allowUnreferencedSequences = true;
          return true;
        case 'm':
          if (!isdigit(static_cast<unsigned char>(*param))) return false;
          o.operationMode = atoi(param);
          return true;
        case 'b':
          if ((param[0] == '0') && (param[1] == 'x' || param[1] == 'X') &&
              isxdigit(static_cast<unsigned char>(param[2]))) {
            o.editorThread = static_cast<uint32_t>(strtoul(param + 2, nullptr, 16));
            o.operationMode = 2;
          }
          return true;
        default:
          return false;
      }
    case 'P': {
      const char *p = rest;
      bool letters = false;
      for (; *p; ++p) {
        char c = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(*p)));
        if (c == 'i')
          shown |= kShowInfos;
        else if (c == 'w')
          shown |= kShowWarnings;
        else if (c == 'e')
          shown |= kShowErrors;
        else if (c == 'a')
          shown = 7;
        else if (c == 'n')
          shown = 0;
        else
          break;
        letters = true;
      }
      if (letters) o.messagesShown = shown;
      if (*p == 0) return true;
      long mask = IsDecimal(p) ? atol(p) : 0;
      if (mask == 0) return false;
      SetOutputMask(static_cast<uint32_t>(mask));
      return true;
    }
    case 'R':
      if (second == 'r') return (o.readRegistrations = true);
      if (second == 'f') return (o.useRegisteredSources = true);
      if (second == 's' || second == 'd') {
        char third = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(*param)));
        if (third != 'n' && third != 'o') return false;
        if (second == 's') {
          o.registerSource = true;
          if (third == 'o') o.overwriteSource = true;
        } else {
          o.registerDatabase = true;
          if (third == 'o') o.overwriteDatabase = true;
        }
        return true;
      }
      return false;
    case 'S':
      if (second == 'c' || second == 'a') {
        o.save = true;
        if (second == 'a') o.saveAll = true;
        if (*param) {
          if (o.saveNextToSource) return false;
          o.databaseName = std::string(param);
        }
        return true;
      }
      if (second == 's') {
        // A name given before -Ss names the file next to the source; only
        // one given after it is refused (above).
        o.save = o.saveNextToSource = true;
        return *param == 0;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

bool ParseCommandLine(CStartupOptions &o, int argc, const char *const *argv) {
  if (argc < 2) return false;
  bool ok = true;
  int32_t shown = 0;
  for (int i = 1; i < argc; ++i) {
    const char *arg = argv[i];
    // A slash starts an option as on the original platform, except for an absolute path.
    bool slashOption = arg[0] == '/' && strchr(arg + 1, '/') == nullptr && access(arg, F_OK) != 0;
    if (arg[0] == '-' || slashOption) {
      if (!ParseOption(o, arg, shown)) ok = false;
    } else if (o.inputName) {
      ok = false;
    } else {
      o.inputName = std::string(arg);
    }
  }
  // Every run works on a file (or a batch's pattern or list): options alone
  // get the usage text, as no arguments do.
  return ok && o.inputName.has_value();
}

void PrintUsage() {
  static const char *const kLines[] = {
      "\nUsage: Anvil filename [options]",
      "\n\nOptions (No space between switch and parameter):",
      "\n\n -Dt[string]        Prints MIB symbols",
      "\n -Dn[string]        Prints MIB nodes",
      "\n -Ds[string]        Prints MIB sequences",
      "\n -Dr[string]        Prints SNMPv1 traps",
      "\n -Sc[string]        Saves current MIB module(s) to database",
      "\n -Ss                Saves current MIB module(s) to database (source file path)",
      "\n -Sa[string]        Saves current and imported MIB module(s) to database",
      "\n -Rsn               Saves MIB module source file path to registry",
      "\n -Rso               Saves MIB module source file path to registry (overwrite)",
      "\n -Rdn               Saves MIB module database file path to registry",
      "\n -Rdo               Saves MIB module database file path to registry (overwrite)",
      "\n -Rr                Reads MIB module(s) information from registry",
      "\n -Rf                Use registered MIB module source file paths",
      "\n -Mmodule:source    Sets MIB module source path",
      "\n -Lc                Scans file(s) for MIB module definiton",
      "\n -Li                Scans file(s) for MIB module definiton and imports",
      ("\n -B[s]              Batch compile. [s] - to stop batch compilation\n\t\t    when one MIB module "
       "failed to compile"),
      "\n -F                 Use input file name as the list for the batch compilation.",
      "\n -I                 Includes subfolders (only for scan and batch compile)",
      "\n -Amodule1:module2  Creates the alias of MIB module1 - named MIB module2",
      "\n -Enumber           Sets the number of maximum error(s) alowed",
      "\n -N                 Skips compiled MIB modules",
      "\n -Os                Saves global sequences",
      "\n -Od                Suppresses DESCRIPTION in smidb database",
      "\n -Ou                Allows unreferenced sequences",
      "\n -OmX               Sets operation mode: 'Mode X' 0-strict, 1-loose (default)",
      "\n -Oc                Strict ASN.1 for comments",
      "\n -Ok                Preserve comments",
      "\n -Oa                Import MIB Module(s) specified in SUPPORTS clause of AC",
      "\n -On                Import MIB Module(s) specified in MODULE clause of MC",
      "\n -Oi                Import all items for OBJECT-GROUP and NOTIFICATION-GROUP",
      "\n -P[iwena]          Print messages: info, warning, error, none, all (default)",
      "\n\nExamples:",
      "\nPrint all nodes: anvil rfc1213.mib -Dn",
      "\nPrint node: anvil rfc1213.mib -DnsysDescr",
      "\nPrint all symbol definitions: anvil rfc1213.mib -Dt",
  };
  for (const char *line : kLines) LogMessage(kOutUsage, "%s", line);
}

bool CAnvil::Initialize(const CStartupOptions &options) {
  if (!ModuleRegistry().Init()) {
    LogMessage(kOutError, "\nFatal error: Access to registry denied");
    return false;
  }
  registryOpen_ = true;
  if (!kx::CreateCommonDataPath(kx::kSmiModulesFolder, nullptr, &registryRoot_)) registryRoot_.clear();
  options_ = options;
  save_.options = &options_;
  parser_ = std::make_unique<CParser>();
  int status = 0;
  parser_->Init(status, nullptr);
  parser_->ApplyOptions(options_);
  if (options_.readRegistrations && !ReadRegistrations()) return false;
  // Imports compiled from their registered sources need the registrations of
  // the modules met, with or without -Rr.
  if (options_.useRegisteredSources) CModuleList::Instance().ReadRegisteredFrom(&ModuleRegistry());
  FillCharClasses();
  return true;
}

// The registrations are read as the compile meets module names (see
// CModuleList::ReadRegisteredFrom), so a compile pays for the modules it
// uses, not for every module of the installation.
bool CAnvil::ReadRegistrations() {
  LogMessage(kOutRegister, "\nReading module(s) information from registry.");
  CModuleList::Instance().ReadRegisteredFrom(&ModuleRegistry());
  LogMessage(kOutRegister, "\nRead OK.");
  LogMessage(kOutSummary, "\nDone.\n");
  return true;
}

bool CAnvil::CompileFile(const std::string &path) {
  LogMessage(kOutCompiling, "\nCompiling \"%s\".", path.c_str());
  compiledFiles_.push_back(path);
  int status = 0;
  if (!parser_->Open(path, status)) return false;
  parser_->SetTopLevel();
  parser_->PrepareForFile();
  Messages().errors = 0;
  Messages().warnings = 0;
  parser_->SetDriver(true);
  std::set<const CMibModule *> earlier;
  for (auto &[name, module] : CModuleList::Instance().All())
    if (module->compiledTopLevel) earlier.insert(module.get());
  bool ok = parser_->ParseFile(status);
  LogMessage(kOutSummary, "\n\n%d error(s), %d warning(s)", Messages().errors, Messages().warnings);
  // A file without a module (warning 22) compiled nothing.
  if (ok && Messages().errors == 0 && parser_->FoundModule()) {
    LogMessage(kOutSummary, "\nCompiled OK.");
    LogMessage(kOutSummary, "\nDone.");
    return true;
  }
  // The file's modules failed, whatever stage their errors came in: a batch
  // goes on with the next file and saves and registers none of them, and a
  // later file importing one is told it failed.
  for (auto &[name, module] : CModuleList::Instance().All()) {
    if (!module->compiledTopLevel || earlier.count(module.get()) != 0) continue;
    module->compiledTopLevel = false;
    module->loaded = false;
  }
  LogMessage(kOutSummary, "\nCompilation failed.");
  LogMessage(kOutSummary, "\nDone.");
  return false;
}

bool CAnvil::ReadFileList(const std::string &path) {
  std::ifstream in(path);
  if (!in) return false;
  // A folder opens as a stream but gives no text: it is no list, not an
  // empty one.
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return false;
  files_.clear();
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line of any length is a listed file: paths here may be far longer
    // than 1023 characters, and a file left out of the batch unnoticed
    // would let the run report success for a file it never compiled.
    if (!line.empty()) files_.push_back(line);
  }
  // A read that failed before the end is no list either.
  return !in.bad();
}

namespace {
// Each folder is searched once, however many links lead to it: a link back
// to a folder above would otherwise search the same files again at every
// level (and two such links make the walk never end).
using FolderIds = std::set<std::pair<dev_t, ino_t>>;

// A name matches the pattern as the command line's patterns have always
// matched: a pattern ending in ".*" also takes a name with no extension at
// all, so "*.*" is every file and "IF-MIB.*" finds "IF-MIB" too (many module
// sources are files with no extension).
// Only "*" and "?" are wildcards: brackets and backslashes are characters
// of the name ("br[a]ce.mib" is that file), escaped before fnmatch sees them.
std::string WildcardsOnly(const std::string &pattern) {
  std::string out;
  for (char c : pattern) {
    if (c == '[' || c == ']' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

bool NameMatches(const std::string &given, const std::string &name) {
  const std::string pattern = WildcardsOnly(given);
  if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  if (pattern.size() < 2 || pattern.compare(pattern.size() - 2, 2, ".*") != 0) return false;
  if (name.find('.') != std::string::npos) return false;
  const std::string stem = pattern.substr(0, pattern.size() - 2);
  return fnmatch(stem.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

void FindIn(const std::string &folder, const std::string &name, bool subfolders,
            std::vector<std::string> &out, int depth, FolderIds &searched) {
  const char *path = folder.empty() ? "." : folder.c_str();
  struct stat self {};
  if (stat(path, &self) == 0 && !searched.insert({self.st_dev, self.st_ino}).second) return;
  DIR *d = opendir(path);
  if (!d) return;
  std::vector<std::string> found, dirs;
  while (dirent *e = readdir(d)) {
    std::string entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    std::string full = folder;
    if (!full.empty()) full += '/';
    full += entry;
    struct stat st {};
    if (stat(full.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      dirs.push_back(full);
    } else if (S_ISREG(st.st_mode) && NameMatches(name, entry)) {
      // Regular files only: a named pipe or a socket is no module source.
      found.push_back(full);
    }
  }
  closedir(d);
  std::sort(found.begin(), found.end());
  std::sort(dirs.begin(), dirs.end());
  for (auto &f : found) {
    std::string resolved;
    out.push_back(ResolvedPath(f, resolved) ? resolved : f);
  }
  if (subfolders && depth < 64)
    for (const auto &dir : dirs) FindIn(dir, name, true, out, depth + 1, searched);
}
}  // namespace

bool CAnvil::FindFiles(const std::string &pattern, bool subfolders) {
  size_t slash = pattern.rfind('/');
  std::string folder;
  if (slash == 0) {
    folder.assign(1, '/');
  } else if (slash != std::string::npos) {
    folder = pattern.substr(0, slash);
  }
  std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  size_t before = files_.size();
  FolderIds searched;
  FindIn(folder, name, subfolders, files_, 0, searched);
  return files_.size() > before;
}

bool CAnvil::CompileStep() {
  if (!parser_) return false;
  const std::string input = options_.inputName ? *options_.inputName : std::string();
  bool result = true;
  if (!options_.batch) {
    if (!CompileFile(input)) return false;
  } else {
    files_.clear();
    if (options_.fileList) {
      if (!ReadFileList(input)) {
        ReportError(15, nullptr, 0, input.c_str(), nullptr, true);
        return false;
      }
    } else if (!FindFiles(input, options_.includeSubfolders)) {
      ReportError(16, nullptr, 0, input.c_str(), nullptr, true);
      return false;
    }
    for (const auto &file : files_) {
      result = CompileFile(file);
      if (!result) ++failedFiles_;
      if (!result && options_.stopBatchOnFailure) return false;
      LogMessage(kOutSummary, "\n");
    }
  }
  for (auto &[name, module] : CModuleList::Instance().All()) {
    if (!module->loaded) continue;
    module->rootOid = RootOidText(*module);
    result = true;
  }
  return result;
}

bool CAnvil::ScanFiles(bool withImports) {
  if (!parser_) return false;
  parser_->SetTopLevel();
  LogMessage(kOutSummary, "\nScanning files.");
  auto failed = [] {
    LogMessage(kOutScan, "\nThere were errors while scanning. Check the output log...");
    LogMessage(kOutSummary, "\nDone.");
    return false;
  };
  const std::string input = options_.inputName ? *options_.inputName : std::string();
  files_.clear();
  if (!FindFiles(input, options_.includeSubfolders)) {
    ReportError(16, nullptr, 0, input.c_str(), nullptr, true);
    return failed();
  }
  bool anyFailed = false;
  for (const auto &file : files_) {
    LogMessage(kOutScan, "\nFile: \"%s\"", file.c_str());
    int status = 0;
    if (!parser_->Open(file, status)) {
      anyFailed = true;
      continue;
    }
    parser_->PrepareForFile();
    Messages().errors = 0;
    Messages().warnings = 0;
    if (!parser_->ScanModules(withImports, status)) {
      if (Messages().status == kErrTooManyErrors) return failed();
      anyFailed = true;
    }
    // The counters start again with each file: a file's errors fail the scan here.
    if (Messages().errors != 0) anyFailed = true;
  }
  if (anyFailed || Messages().errors != 0) return failed();
  LogMessage(kOutScan, "\nScanned OK.");
  LogMessage(kOutSummary, "\nDone.");
  return true;
}

// The databases are written into temporary files first and renamed into
// place only when all are complete, under a journal that lets the next
// program finish the save and its registration when this run is killed.
bool CAnvil::SaveModules() {
  std::vector<PendingSave> saves = PlanSaves(save_);
  std::vector<std::string> targets;
  // A database path that is a symbolic link (into a folder under version
  // control, say) is saved into the file the link names; the link stays.
  for (const PendingSave &s : saves) targets.push_back(kx::LinkTarget(s.path));
  // A run that cannot write its journal saves as before, without one.
  if (!saves.empty()) (void)journal_.Begin(registryRoot_, targets);
  WriteSaves(save_, saves, journal_, compiledFiles_);
  bool allReady = std::all_of(saves.begin(), saves.end(), [](const PendingSave &s) { return s.ready; });
  // The registrations follow only a save in which every module succeeded.
  if (journal_.Active() &&
      !journal_.Commit(allReady ? PlannedRegistrations() : std::vector<kx::JournalRegistration>()))
    journal_.End();
  return PlaceSaves(save_, saves);
}

void CAnvil::EndSave(bool registered) {
  if (registered) {
    journal_.End();
  } else {
    journal_.Keep();
  }
}

// What the registration step registers: every module with a path of this run to register.
std::vector<kx::JournalRegistration> CAnvil::PlannedRegistrations() const {
  std::vector<kx::JournalRegistration> out;
  for (auto &[name, m] : CModuleList::Instance().All()) {
    if (m->alias) continue;
    kx::JournalRegistration r;
    r.name = m->name;
    if (options_.registerSource && m->sourcePath) r.sourcePath = *m->sourcePath;
    if (options_.registerDatabase && m->databasePath) r.databasePath = *m->databasePath;
    if (r.sourcePath.empty() && r.databasePath.empty()) continue;  // nothing of this run to register for it
    if (m->rootOid) r.rootOid = *m->rootOid;
    r.replaceSource = options_.overwriteSource;
    r.replaceDatabase = options_.overwriteDatabase;
    out.push_back(std::move(r));
  }
  return out;
}

bool CAnvil::RegisterModules() {
  LogMessage(kOutRegister, "\n\nRegistering module(s) information");
  IModuleRegistry &reg = ModuleRegistry();
  auto failed = [] {
    LogMessage(kOutRegister, "\nRegistration failed.");
    LogMessage(kOutSummary, "\nDone.");
    LogMessage(kOutRegister, "\n");
    return false;
  };
  auto given = [](const std::string &text) { return text.empty() ? nullptr : text.c_str(); };
  for (const kx::JournalRegistration &r : PlannedRegistrations()) {
    if (!reg.Register(r.name, given(r.sourcePath), given(r.databasePath), given(r.rootOid), r.replaceSource,
                      r.replaceDatabase))
      return failed();
  }
  if (!reg.Write()) return failed();
  LogMessage(kOutRegister, "\nRegistered OK.");
  LogMessage(kOutSummary, "\nDone.");
  LogMessage(kOutRegister, "\n");
  return true;
}

bool CAnvil::PrintListings() {
  bool any = options_.printNodes || options_.printSymbols || options_.printSequences || options_.printTraps;
  for (auto &[name, m] : CModuleList::Instance().All()) {
    if (!m->compiledTopLevel) continue;
    if (any && m->firstComment) LogMessage(kOutListing, "\nFirst comment:\n%s\n", m->firstComment->c_str());
    auto nameOf = [](const Text &t) { return t ? t->c_str() : nullptr; };
    if (options_.printNodes) PrintTree(*m, nameOf(options_.printNodesName));
    if (options_.printSymbols) m->symbols.PrintSymbols(nameOf(options_.printSymbolsName));
    if (options_.printSequences) m->sequences.PrintSequences(nameOf(options_.printSequencesName));
    if (options_.printTraps) m->traps.PrintTraps(nameOf(options_.printTrapsName));
    if (any && m->lastComment) LogMessage(kOutListing, "\nLast comment:\n%s\n", m->lastComment->c_str());
  }
  return true;
}

void CAnvil::Cleanup() {
  journal_.End();
  if (parser_) parser_->Reset();
  parser_.reset();
  files_.clear();
  compiledFiles_.clear();
  CModuleList::Instance().DeleteAllModules();
  if (registryOpen_) ModuleRegistry().Destroy();
  registryOpen_ = false;
}

int RunAnvil(int argc, const char *const *argv) {
  CStartupOptions options;
  bool parsed = ParseCommandLine(options, argc, argv);
  LogMessage(kOutBanner, "%s", "Korinex Anvil 2016");
  LogMessage(kOutBanner, "%s", ", Version ");
  LogMessage(kOutBanner, "%s", "10.00 Build 1010");
  LogMessage(kOutBanner, "%s", " (64-bit)");
  LogMessage(kOutBanner, "%s", "\nSMI module compiler for SMIv1 and SMIv2 modules.\n");
  bool result = false;
  if (!parsed) {
    PrintUsage();
  } else {
    if (options.overwriteSource && options.useRegisteredSources) {
      LogMessage(kOutUsage, "\nWarning: Incompatible command line parameters -Rso and -Rf. Ignoring -Rf.");
      options.useRegisteredSources = false;
    }
    SetOutputMask(OutputMask() | kOutFinished);
    CAnvil driver;
    if (driver.Initialize(options)) {
      if (options.scan) {
        result = driver.ScanFiles(options.scanImports);
        if (options.registerSource || options.registerDatabase) result = driver.RegisterModules() && result;
        driver.PrintListings();
      } else {
        result = driver.CompileStep();
        if (result && options.save) result = driver.SaveModules();
        if (result) {
          if (options.registerSource || options.registerDatabase) result = driver.RegisterModules();
          driver.EndSave(result);
          driver.PrintListings();
        }
        // A batch saves and registers what compiled, and still fails when a file did not.
        if (driver.FailedFiles() != 0) result = false;
      }
    }
    driver.Cleanup();
  }
  LogMessage(kOutFinished, "\n\nFinished.");
  if (StandardOutputFailed()) {
    fputs("anvil: the output could not be written\n", stderr);
    result = false;
  }
  return result ? 1 : 0;
}

}  // namespace anvil
