// forgetool open: a file opened the way the forge program opens it, then
// saved as a Forge document, without any window. The file's class decides
// the road as in the program: a Forge document (".frgx" or the binary
// ".frg"), a compiled database (" kX " at its start) or MIB source, which
// anvil compiles in repair mode into a temporary database that is imported.
// The messages the program would show in boxes go to stderr as
// "caption: text" and take their first answer.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ForgeTool.h"
#include "conduit/conduit.h"
#include "datafolders/common_data_path.h"
#include "datafolders/data_file.h"
#include "datafolders/lock_file.h"
#include "forgefiles/LegacyDocument.h"
#include "forgefiles/ModuleImport.h"
#include "forgefiles/XmlDocument.h"
#include "forgeimport/CompilerCommand.h"
#include "forgeimport/CompilerProcess.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ForgeDocument.h"
#include "platform/ascii_case.h"
#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/sync.h"
#include "platform/thread.h"
#include "vault/vault.h"

namespace forge {

namespace {

// The copy-data endpoint of the running Forge, on which this run listens too
// (the compiler sends its records there); the record kinds it carries.
constexpr const char *kOpenInstanceClass = "Korinex Forge Class";
constexpr ULONG_PTR kOpenCompilerRecord = 2;
// Forge's profile and the compiler front end's settings in it.
constexpr const char *kOpenRecentFiles = "Software\\Korinex\\Forge\\1.5\\Recent File List";
constexpr int kOpenRecentFileCount = 4;
constexpr const char *kOpenCompilerSettings = "Software\\Korinex\\Anvil\\7.0\\Settings";
// The longest document file that is read into memory.
constexpr size_t kOpenMaxDocumentBytes = 256u << 20;

// Message boxes of the road: printed with their caption, answered with the
// first button.
class DefaultAnswers : public ForgeQuestions {
 public:
  int Ask(const Question &question) override {
    std::fprintf(stderr, "%s: %s\n", question.caption.c_str(), question.text.c_str());
    switch (question.buttons) {
      case QuestionButtons::kYesNo:
      case QuestionButtons::kYesNoCancel:
        return kAnswerYes;
      default:
        return kAnswerOk;
    }
  }
};

DefaultAnswers gOpenAnswers;

void TellOpen(const std::string &text, const char *caption) {
  (void)gOpenAnswers.Ask(Question{text, caption, QuestionIcon::kError, QuestionButtons::kOk});
}

std::string AbsolutePath(const std::string &path) {
  std::error_code ignored;
  return std::filesystem::absolute(path, ignored).lexically_normal().string();
}

std::string FileNameOf(const std::string &path) {
  return std::filesystem::path(path).filename().string();
}

// A value of Forge's profile in the registry store: the bytes of a value of
// the given kind; false when missing or of another kind.
bool QueryValue(const char *keyPath, const char *name, DWORD kind, std::string *bytes) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0, size = 0;
  bool found = false;
  if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == kind) {
    bytes->assign(size, '\0');
    found = RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<BYTE *>(bytes->data()), &size) ==
            ERROR_SUCCESS;
    if (found) bytes->resize(size);
  }
  RegCloseKey(key);
  return found;
}

// A text (REG_SZ, without its end) or a number (REG_DWORD, or text that
// reads as one); fallback when missing.
bool QueryText(const char *keyPath, const char *name, std::string *text) {
  if (!QueryValue(keyPath, name, REG_SZ, text)) return false;
  while (!text->empty() && text->back() == '\0') text->pop_back();
  return true;
}

std::string ProfileText(const char *keyPath, const char *name, const std::string &fallback = {}) {
  std::string text;
  return QueryText(keyPath, name, &text) ? text : fallback;
}

int ProfileNumber(const char *keyPath, const char *name, int fallback) {
  std::string bytes;
  if (QueryValue(keyPath, name, REG_DWORD, &bytes) && bytes.size() == sizeof(DWORD)) {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    return static_cast<int32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24));
  }
  // A number written as text reads as that number.
  if (QueryText(keyPath, name, &bytes)) {
    const size_t first = bytes.find_first_not_of(" \t\r\n\f\v");
    const size_t last = bytes.find_last_not_of(" \t\r\n\f\v");
    if (first != std::string::npos) {
      const std::string trimmed = bytes.substr(first, last - first + 1);
      char *end = nullptr;
      errno = 0;
      const long value = std::strtol(trimmed.c_str(), &end, 10);
      if (*end == '\0' && errno == 0 && value >= INT_MIN && value <= INT_MAX) return static_cast<int>(value);
    }
  }
  return fallback;
}

// An opened Forge document goes first in Forge's list of recent files, as
// when the program opens it.
void AddToRecentFiles(const std::string &path) {
  std::vector<std::string> entries;
  for (int i = 0; i < kOpenRecentFileCount; ++i) {
    const std::string entry = ProfileText(kOpenRecentFiles, ("File" + std::to_string(i + 1)).c_str());
    if (!entry.empty() && std::find(entries.begin(), entries.end(), entry) == entries.end())
      entries.push_back(entry);
  }
  const std::string absolute = AbsolutePath(path);
  entries.erase(std::remove(entries.begin(), entries.end(), absolute), entries.end());
  entries.insert(entries.begin(), absolute);
  if (entries.size() > static_cast<size_t>(kOpenRecentFileCount)) entries.resize(kOpenRecentFileCount);
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kOpenRecentFiles, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  for (int i = 0; i < kOpenRecentFileCount; ++i) {
    const std::string name = "File" + std::to_string(i + 1);
    if (i < static_cast<int>(entries.size()))
      (void)RegSetValueEx(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(entries[i].c_str()),
                          static_cast<DWORD>(entries[i].size() + 1));
    else
      (void)RegDeleteValue(key, name.c_str());
  }
  RegCloseKey(key);
}

enum OpenFileClass { kOpenUnreadable, kOpenSource, kOpenCompiled, kOpenLegacy, kOpenXml };

// The class of a file by its name and first bytes: ".frgx" (any case) is an
// XML document; the binary document's header, " kX " (a compiled database),
// anything else (a file shorter than the header too) SMI source.
OpenFileClass ClassifyOpenFile(const std::string &path) {
  // Opened without waiting (a named pipe with no writer would hold the open
  // for ever); only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    TellOpen("Unable to open " + path + ".", "Error.");
    return kOpenUnreadable;
  }
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext.size() == 5 && kx::AsciiCaseCompare(ext.c_str(), ".frgx") == 0) {
    ::close(fd);
    return kOpenXml;
  }
  const std::string header = kLegacyHeaderText;
  const size_t length = std::max<size_t>(header.size(), 4);
  std::string start(length, '\0');
  size_t got = 0;
  while (got < length) {
    const ssize_t n = ::read(fd, start.data() + got, length - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got < length) return kOpenSource;
  if (start.compare(0, header.size(), header) == 0) return kOpenLegacy;
  if (start.compare(0, 4, " kX ") == 0) return kOpenCompiled;
  return kOpenSource;
}

// A compiled database's module as a new document; null (with the message
// told) when it cannot be loaded or imported. The broken-module record goes
// to the document.
std::unique_ptr<CForgeDoc> OpenCompiledModule(const std::string &path, std::unique_ptr<CBrokenMibInfo> broken) {
  // The program's progress window names the file as the import starts.
  std::fprintf(stderr, "Progress: Importing %s...\n", FileNameOf(path).c_str());
  const std::string loadName = "SmiFile:" + AbsolutePath(path);
  const bool loadedHere = VltLoadModule(loadName.c_str()) != FALSE;
  if (!loadedHere && VltGetLastError() != VLT_ERR_ALREADY_LOADED) {
    TellOpen("Could not load Vault database file '" + path + "'.", "Error");
    return nullptr;
  }
  auto doc = std::make_unique<CForgeDoc>(&gOpenAnswers);
  doc->GetTreeView()->CreateFixedFolders();
  doc->SetBrokenInfo(std::move(broken));
  ModuleImporter importer(*doc);
  if (!importer.ImportModule(loadName)) doc.reset();
  if (doc) doc->SetModifiedFlag(false);
  if (loadedHere) (void)VltUnloadModule(loadName.c_str());
  return doc;
}

// What an interrupted run leaves to clean up: the compiler's process group,
// which does not see the terminal's Ctrl-C, and the temporary database.
// The handler ends the compiler, waits for it, removes the database and
// ends the run by the same signal.
volatile sig_atomic_t gInterruptChild = 0;
volatile sig_atomic_t gInterruptHasDatabase = 0;
char gInterruptDatabase[PATH_MAX + 1];

extern "C" void EndInterruptedOpen(int signo) {
  const pid_t child = gInterruptChild;
  if (child > 0) {
    (void)::kill(-child, SIGTERM);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (gInterruptHasDatabase != 0) (void)::unlink(gInterruptDatabase);
  (void)::signal(signo, SIG_DFL);
  (void)::raise(signo);
}

void RememberDatabase(const std::string &path) {
  gInterruptHasDatabase = 0;
  if (path.size() >= sizeof gInterruptDatabase) return;
  std::memcpy(gInterruptDatabase, path.c_str(), path.size() + 1);
  gInterruptHasDatabase = 1;
}

void ForgetDatabase() {
  gInterruptHasDatabase = 0;
}

// The handler for the run's length, for the signals that end a run from a
// terminal or a script; a signal the run was started ignoring stays ignored.
class InterruptCleanup {
 public:
  InterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = &EndInterruptedOpen;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignalCount; ++i) {
      struct sigaction old {};
      installed_[i] = ::sigaction(kSignals[i], nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
                      ::sigaction(kSignals[i], &action, &old_[i]) == 0;
    }
  }
  ~InterruptCleanup() {
    for (size_t i = 0; i < kSignalCount; ++i)
      if (installed_[i]) (void)::sigaction(kSignals[i], &old_[i], nullptr);
    gInterruptChild = 0;
    ForgetDatabase();
  }
  InterruptCleanup(const InterruptCleanup &) = delete;
  InterruptCleanup &operator=(const InterruptCleanup &) = delete;

  // The signals held back while the compiler starts, so that its process is
  // known to the handler before one can end the run.
  static sigset_t Signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signo : kSignals) sigaddset(&set, signo);
    return set;
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  static constexpr size_t kSignalCount = sizeof kSignals / sizeof kSignals[0];
  bool installed_[kSignalCount] = {};
  struct sigaction old_[kSignalCount] {};
};

// The compiler run of the source road, on this thread: the compiler's
// records come to the copy-data endpoint, whose window procedure adds them
// to the broken-module record while the run waits for the compiler's end.
class SourceCompile {
 public:
  explicit SourceCompile(std::string source) : source_(std::move(source)) {}

  // 0 when the compiler did not run or failed (the database is then gone),
  // else its exit code with the database left in Database().
  int Run();
  const std::string &Database() const { return database_; }
  std::unique_ptr<CBrokenMibInfo> TakeBroken() { return std::move(broken_); }

  // The endpoint's window hands each compiler record here.
  static void Deliver(const void *data, size_t size);

 private:
  bool ReadSettings();
  bool ReadAliases();
  bool MakeTempFileName();
  std::string CommandLineText() const;
  void Fail(const std::string &cause) const;
  void Take(const dialogs::CompilerRecord &record);

  std::string source_;
  dialogs::CompilerSettings settings_;
  std::vector<dialogs::CAliasData> aliases_;
  std::string database_;
  std::vector<std::string> arguments_;
  std::unique_ptr<CBrokenMibInfo> broken_;
  DWORD thread_ = 0;
};

SourceCompile *gRunningCompile = nullptr;

void SourceCompile::Deliver(const void *data, size_t size) {
  dialogs::CompilerRecord record;
  if (!dialogs::DecodeCompilerRecord(data, size, &record) || record.magic != CSmiTypePdu::kMagic) return;
  if (gRunningCompile != nullptr && record.threadId == gRunningCompile->thread_) gRunningCompile->Take(record);
}

void SourceCompile::Take(const dialogs::CompilerRecord &record) {
  if (!broken_) return;
  if (record.kind == CSmiTypePdu::kTypeAssignment)
    broken_->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(record.name.c_str(), record.threadId));
  else if (record.kind == CSmiTypePdu::kUnlinked)
    broken_->SetUnlinkedCount(broken_->GetUnlinkedCount() + 1);
}

bool SourceCompile::ReadSettings() {
  settings_.compilerPath = ProfileText(kOpenCompilerSettings, "Compiler Path");
  // No path: the compiler beside the program.
  if (settings_.compilerPath.empty()) settings_.compilerPath = kx::ExecutableDir() + "/anvil";
  settings_.maximumErrors = ProfileText(kOpenCompilerSettings, "Number Of Errors", "100");
  settings_.skipCompiled = ProfileNumber(kOpenCompilerSettings, "Skip Already Compiled MIBs", 0);
  settings_.reuseCommand = ProfileNumber(kOpenCompilerSettings, "Reuse CMD", 1);
  settings_.strictComments = ProfileNumber(kOpenCompilerSettings, "Use Strict ASN.1 Comments", 0);
  settings_.additionalParameters =
      settings_.reuseCommand == 1 ? ProfileText(kOpenCompilerSettings, "Additional Param") : "";
  settings_.readFromRegistry = ProfileNumber(kOpenCompilerSettings, "Read From Registry", 1);
  settings_.specifySource = ProfileNumber(kOpenCompilerSettings, "Specify Source", 1);
  return ReadAliases();
}

// The shared aliases file under the registration lock; entries that are not
// module names are skipped and said so.
bool SourceCompile::ReadAliases() {
  std::string folder;
  (void)kx::CreateCommonDataPath("SMI Modules", nullptr, &folder);
  if (folder.empty()) return false;
  const std::string path = folder + "/Global Aliases/aliases.ini";
  std::vector<std::pair<std::string, std::string>> entries;
  {
    kx::CLockFile lock(folder);
    if (!lock.WaitForRead(50, 10)) return false;
    kx::LockFileHold hold(lock);
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    // The "Aliases" section in file order, as the program reads it.
    kx::CDataFile aliases;
    DWORD status = 0;
    if (aliases.Load(path, &status, 0))
      for (const kx::CDataFile::Key *key = aliases.GetFirstKey("Aliases"); key != nullptr;
           key = aliases.GetNextKey("Aliases"))
        entries.emplace_back(key->name, key->value);
  }
  for (auto &[key, value] : entries) {
    if (!dialogs::IsModuleName(key) || !dialogs::IsModuleName(value)) {
      std::fprintf(stderr, "compiler alias '%s:%s' skipped: not a module name\n", key.c_str(), value.c_str());
      continue;
    }
    aliases_.push_back({key, value});
  }
  return true;
}

// The temporary database, made exclusively in the temporary folder.
bool SourceCompile::MakeTempFileName() {
  std::string folder = "/tmp";
  if (const char *tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
    folder = std::filesystem::path(tmp).lexically_normal().string();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  }
  std::string name = folder + "/ForgeXXXXXX.smitm";
  const int fd = mkstemps(name.data(), 6);
  if (fd < 0) return false;
  ::close(fd);
  database_ = name;
  RememberDatabase(database_);
  return true;
}

std::string SourceCompile::CommandLineText() const {
  if (arguments_.empty()) return "Empty";
  std::string line;
  for (const std::string &word : arguments_) line += (line.empty() ? "" : " ") + word;
  return line;
}

void SourceCompile::Fail(const std::string &cause) const {
  TellOpen("Unable to run Korinex Anvil. Reported cause '" + cause + "'. Command line was '" + CommandLineText() +
               "'.",
           "Error");
}

int SourceCompile::Run() {
  // The queue first, so that the records sent to this thread are served.
  MSG msg;
  (void)PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  thread_ = GetCurrentThreadId();
  broken_ = std::make_unique<CBrokenMibInfo>();
  pid_t child = -1;
  if (!ReadSettings()) {
    Fail("Failed to read compiler settings");
  } else if (settings_.compilerPath.empty() || (database_.empty() && !MakeTempFileName())) {
    Fail("Failed to create CMD line");
  } else {
    arguments_ = dialogs::BuildCompilerArguments(settings_, aliases_, 0, thread_, source_, database_);
    gRunningCompile = this;
    const sigset_t held = InterruptCleanup::Signals();
    sigset_t before;
    (void)::pthread_sigmask(SIG_BLOCK, &held, &before);
    child = dialogs::SpawnHiddenCompiler(arguments_);
    if (child > 0) gInterruptChild = child;
    (void)::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (child < 0) Fail("Failed to run compiler engine");
  }
  int exitCode = 0;
  if (child > 0) {
    // Records sent to the endpoint are served inside the peek; the compiler
    // waits for each record's answer before it goes on, so every record has
    // been served once it has ended.
    exitCode = dialogs::WaitForCompilerServingMessages(
        child, [](MSG &queued) { (void)DispatchMessage(&queued); }, [] { gInterruptChild = 0; });
    if (exitCode == 0)
      TellOpen("There were some errors while compiling '" + source_ +
                   "'. Run Korinex Anvil and correct the errors. Save compiled MIB Module to Vault database and "
                   "edit the database in Forge.",
               "Compilation error");
  }
  gRunningCompile = nullptr;
  // A failed run leaves no temporary database behind.
  if (exitCode == 0 && !database_.empty()) {
    (void)::unlink(database_.c_str());
    ForgetDatabase();
    database_.clear();
  }
  return exitCode;
}

LRESULT OpenInstanceWindowProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  if (message != WM_COPYDATA) return 0;
  const auto *copy = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
  if (copy == nullptr || copy->lpData == nullptr || copy->cbData == 0) return 1;
  // A later start's command line is acknowledged and left: this run opens
  // one file only.
  if (copy->dwData == kOpenCompilerRecord) SourceCompile::Deliver(copy->lpData, copy->cbData);
  return 1;
}

// Is a Forge of this user listening on its endpoint? Only the listener
// answers; an empty record of an unknown kind changes nothing there, and
// one that does not answer in time is still a running Forge.
bool ForgeRunning() {
  LRESULT result = 0;
  return KxCopyDataSend(kOpenInstanceClass, 0, "", 0, &result) != FALSE || GetLastError() != ERROR_FILE_NOT_FOUND;
}

// The open road by the file's class; null when nothing opened (the reason
// told, or left to the caller's line).
std::unique_ptr<CForgeDoc> OpenByClass(const std::string &path, std::string *error) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) {
    TellOpen(path + " was not found.", "File not found.");
    return nullptr;
  }
  switch (ClassifyOpenFile(path)) {
    case kOpenSource: {
      // The whole path: a name that begins with "-" would reach the compiler as a switch.
      SourceCompile compile(AbsolutePath(path));
      if (compile.Run() == 0 || compile.Database().empty()) {
        *error = "cannot compile '" + path + "'";
        return nullptr;
      }
      std::unique_ptr<CForgeDoc> doc = OpenCompiledModule(compile.Database(), compile.TakeBroken());
      (void)::unlink(compile.Database().c_str());
      ForgetDatabase();
      return doc;
    }
    case kOpenCompiled:
      return OpenCompiledModule(path, nullptr);
    case kOpenLegacy: {
      auto doc = std::make_unique<CForgeDoc>(&gOpenAnswers);
      doc->GetTreeView()->CreateFixedFolders();
      std::string message;
      if (!LoadLegacyDocument(*doc, path, &message)) {
        if (!message.empty()) TellOpen(message, "Error");
        return nullptr;
      }
      doc->SetModifiedFlag(false);
      return doc;
    }
    case kOpenXml: {
      auto doc = std::make_unique<CForgeDoc>(&gOpenAnswers);
      std::string bytes;
      if (!kx::ReadRegularFile(path, kOpenMaxDocumentBytes, bytes) || !ReadDocumentXmlBytes(*doc, bytes)) {
        TellOpen("Unable to open the file " + path + ".", "Forge");
        return nullptr;
      }
      doc->SetModifiedFlag(false);
      AddToRecentFiles(path);
      return doc;
    }
    default:
      return nullptr;
  }
}

}  // namespace

int RunForgeOpen(const std::string &input, const std::string &output, std::string *error) {
  if (ForgeRunning()) {
    *error = "Forge is running; close it before running forgetool open";
    return 1;
  }
  if (OutputIsTheInput(input, output, error)) return 1;
  if (DocumentOutputIsLegacy(output, error)) return 1;
  smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
  if (SnmpStartup(&major, &minor, &level, &translate, &retransmit) != SNMPAPI_SUCCESS) {
    *error = "the SNMP engine cannot start";
    return 1;
  }
  // The compiler's records come to this process while it listens.
  HWND window = KxCreateWindow(&OpenInstanceWindowProc, kOpenInstanceClass);
  const bool listening = window != nullptr && KxCopyDataListen(kOpenInstanceClass, window) != FALSE;
  int code = 1;
  {
    InterruptCleanup interrupted;
    std::unique_ptr<CForgeDoc> doc = OpenByClass(input, error);
    if (listening) (void)KxCopyDataStopListening(kOpenInstanceClass);
    if (window != nullptr) DestroyWindow(window);
    if (!doc) {
      if (error->empty()) *error = "cannot open '" + input + "'";
    } else if (!SaveDocumentXml(*doc, output)) {
      *error = "cannot save '" + output + "'";
    } else {
      const CBrokenMibInfo *broken = doc->GetBrokenInfo();
      std::printf("broken types: %d, unlinked nodes: %d\n", broken != nullptr ? broken->GetRecordCount() : 0,
                  broken != nullptr ? static_cast<int>(broken->GetUnlinkedCount()) : 0);
      // The counts are the run's result: lost, the run has failed.
      if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        *error = "the output could not be written";
      else
        code = 0;
    }
  }
  VltUnloadAllModules();
  SnmpCleanup();
  return code;
}

}  // namespace forge
