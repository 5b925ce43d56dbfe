// The compiler run: settings, argument vector, the hidden compiler process
// and the worker thread that gathers its records.
#include "forgeimport/CompilerRun.h"

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "datafolders/lock_file.h"
#include "forgeimport/CompilerProcess.h"
#include "forgeshell/ForgeDocument.h"
#include "forgetree/CompilerAliases.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessagePump.h"
#include "kxui/Folders.h"
#include "platform/command_words.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/thread.h"

namespace forge::dialogs {

namespace {

constexpr const char *kSettingsKey = "Software\\Korinex\\Anvil\\7.0";
constexpr const char *kSettingsSection = "Settings";

// The compile workers now running, by thread: records go only to them.
std::mutex gWorkersMutex;
std::set<DWORD> gWorkers;

// The compilers still running, and the temporary databases not yet handed
// to the program's window: a program that ends stops the one and removes
// the other, so that no compiler goes on alone and no database stays behind.
std::mutex gRunsMutex;
std::condition_variable gRunEnded;
std::set<pid_t> gRuns;
std::set<std::string> gTemporaries;
bool gEnding = false;

bool Ending() {
  std::lock_guard<std::mutex> hold(gRunsMutex);
  return gEnding;
}

void KeepTemporary(const std::string &path) {
  std::lock_guard<std::mutex> hold(gRunsMutex);
  gTemporaries.insert(path);
}

void ForgetTemporary(const std::string &path) {
  std::lock_guard<std::mutex> hold(gRunsMutex);
  gTemporaries.erase(path);
}

struct RecordPayload : kx::qt::PostedPayload {
  std::unique_ptr<CompilerRecord> record;
};

std::string SharedModulesFolder() {
  std::string folder;
  (void)kx::ui::CreateCommonDataPath("SMI Modules", nullptr, &folder);
  return folder;
}

void Tell(const std::string &text, const std::string &caption) {
  // The worker's boxes belong to the main window: shown on the GUI thread.
  kx::qt::CallOnGuiThread([&] { (void)shell::TellUser(text, caption, QuestionIcon::kError); });
}

}  // namespace

void RouteCompilerRecord(const void *data, size_t size) {
  auto record = std::make_unique<CompilerRecord>();
  if (!DecodeCompilerRecord(data, size, record.get()) || record->magic != CSmiTypePdu::kMagic) return;
  const DWORD thread = record->threadId;
  std::lock_guard<std::mutex> hold(gWorkersMutex);
  if (gWorkers.count(thread) == 0) return;
  auto payload = std::make_unique<RecordPayload>();
  payload->record = std::move(record);
  (void)kx::qt::PostThreadPayload(thread, kCompilerRecordMessage, 0, std::move(payload));
}

CCompilerOptions::CCompilerOptions(int mode, const std::string &sourcePath) : mode_(mode), source_(sourcePath) {}

CCompilerOptions::~CCompilerOptions() = default;

int CCompilerOptions::ReadSettings() {
  const kx::docview::Profile profile(HKEY_CURRENT_USER, QString::fromLatin1(kSettingsKey));
  const QString section = QString::fromLatin1(kSettingsSection);
  settings_.compilerPath = QFile::encodeName(profile.GetString(section, QStringLiteral("Compiler Path"))).toStdString();
  // No path: the compiler beside the program.
  if (settings_.compilerPath.empty())
    settings_.compilerPath =
        QFile::encodeName(QCoreApplication::applicationDirPath() + QStringLiteral("/anvil")).toStdString();
  settings_.maximumErrors =
      profile.GetString(section, QStringLiteral("Number Of Errors"), QStringLiteral("100")).toStdString();
  settings_.skipCompiled = profile.GetInt(section, QStringLiteral("Skip Already Compiled MIBs"), 0);
  settings_.reuseCommand = profile.GetInt(section, QStringLiteral("Reuse CMD"), 1);
  settings_.strictComments = profile.GetInt(section, QStringLiteral("Use Strict ASN.1 Comments"), 0);
  settings_.additionalParameters =
      settings_.reuseCommand == 1 ? profile.GetString(section, QStringLiteral("Additional Param")).toStdString() : "";
  settings_.readFromRegistry = profile.GetInt(section, QStringLiteral("Read From Registry"), 1);
  settings_.specifySource = profile.GetInt(section, QStringLiteral("Specify Source"), 1);
  if (!ReadAliases()) return 0;
  settingsRead_ = 1;
  return 1;
}

int CCompilerOptions::ReadAliases() {
  aliases_.clear();
  const std::string folder = SharedModulesFolder();
  if (folder.empty()) return 0;
  const std::string path = folder + "/Global Aliases/" + kAliasesFileName;
  std::vector<std::pair<std::string, std::string>> entries;
  {
    kx::CLockFile lock(folder);
    if (!lock.WaitForRead(50, 10)) return 0;
    kx::LockFileHold hold(lock);
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    std::fclose(file);
    entries = ReadCompilerAliases(path);
  }
  for (auto &[key, value] : entries) {
    if (!IsModuleName(key) || !IsModuleName(value)) {
      qWarning("compiler alias '%s:%s' skipped: not a module name", key.c_str(), value.c_str());
      continue;
    }
    aliases_.push_back({key, value});
  }
  return 1;
}

int CCompilerOptions::MakeTempFileName() {
  const QString folder = QDir::tempPath();
  if (folder.isEmpty()) return 0;
  std::string name = QFile::encodeName(folder).toStdString() + "/ForgeXXXXXX.smitm";
  const int fd = mkstemps(name.data(), 6);
  if (fd < 0) return 0;
  ::close(fd);
  database_ = name;
  return 1;
}

int CCompilerOptions::BuildCompilerCommandLine(uint32_t threadId) {
  if (settings_.compilerPath.empty()) return 0;
  if (database_.empty() && !MakeTempFileName()) return 0;
  arguments_ = BuildCompilerArguments(settings_, aliases_, mode_, threadId, source_, database_);
  return 1;
}

std::string CCompilerOptions::CommandLineText() const {
  if (arguments_.empty()) return "Empty";
  std::string line;
  for (const std::string &word : arguments_) line += (line.empty() ? "" : " ") + word;
  return line;
}

void CCompilerOptions::Fail(const std::string &cause) {
  Tell("Unable to run Korinex Anvil. Reported cause '" + cause + "'. Command line was '" + CommandLineText() + "'.",
       "Error");
}

void CCompilerOptions::HandleRecord(std::unique_ptr<CompilerRecord> record) {
  if (!record || !broken_) return;
  if (record->kind == CSmiTypePdu::kTypeAssignment)
    broken_->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(record->name.c_str(), record->threadId));
  else if (record->kind == CSmiTypePdu::kUnlinked)
    broken_->SetUnlinkedCount(broken_->GetUnlinkedCount() + 1);
}

CompileOutcome CCompilerOptions::Run() {
  CompileOutcome outcome;
  outcome.mode = mode_;
  // The queue first, so that records can be posted once the thread is known.
  MSG msg;
  (void)PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  const DWORD thread = GetCurrentThreadId();
  broken_ = std::make_unique<CBrokenMibInfo>();
  pid_t child = -1;
  if (!settingsRead_ && !ReadSettings()) {
    Fail("Failed to read compiler settings");
  } else if (!BuildCompilerCommandLine(thread)) {
    Fail("Failed to create CMD line");
  } else {
    // The toolkit ends the program with exit() when its display goes away,
    // past the program's own end: the compilers are stopped and their
    // databases removed on that road too.
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit([] { CCompilerOptions::EndRunningCompiles(); }); });
    KeepTemporary(database_);
    child = SpawnHiddenCompiler(arguments_, [&] {
      std::lock_guard<std::mutex> hold(gWorkersMutex);
      if (mode_ == 0) gWorkers.insert(thread);
    });
    if (child < 0) {
      Fail("Failed to run compiler engine");
    } else {
      std::lock_guard<std::mutex> hold(gRunsMutex);
      gRuns.insert(child);
      // The program began to end while the compiler started.
      if (gEnding) (void)::kill(-child, SIGTERM);
    }
  }
  int exitCode = 0;
  if (child > 0) {
    const auto serve = [this](MSG &queued) {
      auto payload = kx::qt::TakePayloadAs<RecordPayload>(queued);
      if (queued.message == kCompilerRecordMessage && payload) HandleRecord(std::move(payload->record));
    };
    exitCode = WaitForCompilerServingMessages(child, serve, [&] {
      std::lock_guard<std::mutex> hold(gWorkersMutex);
      gWorkers.erase(thread);
    });
    // A compiler stopped because the program ends tells nobody.
    if (exitCode == 0 && !Ending())
      Tell("There were some errors while compiling '" + source_ +
               "'. Run Korinex Anvil and correct the errors. Save compiled MIB Module to Vault database and edit "
               "the database in Forge.",
           "Compilation error");
  }
  {
    std::lock_guard<std::mutex> hold(gWorkersMutex);
    gWorkers.erase(thread);
  }
  // A failed run leaves no temporary database behind.
  if (exitCode == 0 && !database_.empty()) {
    (void)::unlink(database_.c_str());
    ForgetTemporary(database_);
    database_.clear();
  }
  if (child > 0) {
    std::lock_guard<std::mutex> hold(gRunsMutex);
    gRuns.erase(child);
    gRunEnded.notify_all();
  }
  outcome.exitCode = exitCode;
  outcome.database = QFile::decodeName(QByteArray::fromStdString(database_));
  outcome.broken = std::move(broken_);
  return outcome;
}

void CCompilerOptions::EndRunningCompiles() {
  std::unique_lock<std::mutex> hold(gRunsMutex);
  gEnding = true;
  // Each compiler runs in a process group of its own.
  for (pid_t child : gRuns) (void)::kill(-child, SIGTERM);
  // Their workers see them end and leave; one that does not end is ended.
  if (!gRunEnded.wait_for(hold, std::chrono::seconds(5), [] { return gRuns.empty(); }))
    for (pid_t child : gRuns) (void)::kill(-child, SIGKILL);
  for (const std::string &path : gTemporaries) (void)::unlink(path.c_str());
  gTemporaries.clear();
}

bool CCompilerOptions::Start(int mode, const QString &sourcePath, Done done) {
  auto options = std::make_unique<CCompilerOptions>(mode, QFile::encodeName(sourcePath).toStdString());
  try {
    std::thread worker([options = std::move(options), done = std::move(done)]() mutable {
      auto outcome = std::make_shared<CompileOutcome>(options->Run());
      options.reset();
      QCoreApplication *app = QCoreApplication::instance();
      if (app == nullptr) return;
      QMetaObject::invokeMethod(
          app,
          [outcome, done]() mutable {
            ForgetTemporary(QFile::encodeName(outcome->database).toStdString());
            done(std::move(*outcome));
          },
          Qt::QueuedConnection);
    });
    worker.detach();
  } catch (const std::system_error &) {
    return false;
  }
  return true;
}

}  // namespace forge::dialogs
