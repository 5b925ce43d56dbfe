// What the snapshot window tests share: the engine, the query unit and the
// message pump; the system-group modules compiled by anvil and loaded; snmpd
// with a stable view of the system group (without sysUpTime.0); mimic
// processes on snapshot files; dialogs answered by the test; and net-snmp's
// walks to compare with.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/QueryMainWindow.h"
#include "common/RegistryIniFile.h"
#include "common/StaticFunctions.h"
#include "conduit/conduit.h"
#include "kxqt/MessagePump.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "snapshotgui/SnapshotServices.h"
#include "testsupport/peers.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vantagecontrols/SearchDlg.h"
#include "vantagegui/TaskMessages.h"
#include "vault/vault.h"

extern char **environ;

namespace snaptest {

namespace fs = std::filesystem;

inline void Pump(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (auto *pump = kx::qt::MessagePump::Instance()) pump->Pump(10);
  }
}

// A snapshot file's load shows its progress window now.
inline bool LoadProgressShown() {
  for (QWidget *w : QApplication::topLevelWidgets())
    if (auto *progress = dynamic_cast<TSearchDlg *>(w); progress && progress->isVisible())
      return progress->LabelDialog->text().startsWith("Loading file ");
  return false;
}

inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    Pump(10);
  }
  return true;
}

// snmpd serving the system group without sysUpTime.0, shared by the program
// and stopped when it ends.
class SystemAgent {
 public:
  static kxtest::Snmpd *Get() {
    static std::unique_ptr<kxtest::Snmpd> agent = []() -> std::unique_ptr<kxtest::Snmpd> {
      if (kxtest::FindTool("snmpd").empty()) return nullptr;
      kxtest::SnmpdOptions options;
      options.viewSubtrees = {".1.3.6.1.2.1.1"};
      options.extraConfig = {"view kxview excluded .1.3.6.1.2.1.1.3"};
      auto a = std::make_unique<kxtest::Snmpd>(options);
      if (!a->Start()) return nullptr;
      return a;
    }();
    return agent.get();
  }
};

#define REQUIRE_SYSTEM_AGENT()                                                   \
  do {                                                                           \
    if (!kxtest::RequireTool("snmpd")) return;                                   \
    ASSERT_NE(::snaptest::SystemAgent::Get(), nullptr) << "snmpd did not start"; \
  } while (0)

// One mimic process on a snapshot file, on loopback.
class Mimic {
 public:
  Mimic(const fs::path &dir, const std::string &snapshot)
      : out_(dir / ("mimic" + std::to_string(++count_) + ".out")) {
    port_ = kxtest::FreeLoopbackPort();
    std::vector<std::string> args = {(kxtest::BinaryDir() / "mimic").string(), "-p" + std::to_string(port_),
                                     "-u3600", snapshot};
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[0]);
    stdin_ = fds[1];
  }
  ~Mimic() {
    if (stdin_ >= 0) close(stdin_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool WaitReady() {
    return PumpUntil(
        [&] {
          std::ifstream in(out_);
          std::stringstream ss;
          ss << in.rdbuf();
          return ss.str().find("Press 'x' to exit.") != std::string::npos;
        },
        15000);
  }
  int Port() const { return port_; }
  std::string Target() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  fs::path out_;
  pid_t pid_ = -1;
  int stdin_ = -1;
  int port_ = 0;
  static inline int count_ = 0;
};

// The engine, Quill, the query unit, the system-group modules, and the
// dialogs of the snapshot windows answered by the test.
class SnapshotTest : public ::testing::Test {
 public:
  // A profile for an agent on loopback.
  static void Loopback(TAgentProfile &ap, int port, TSnmpProtocolVersion version, bool bulk = true) {
    ap.sFAgentAddress = "127.0.0.1";
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    ap.dwFSnmpProtocolVersion = version;
    ap.sFCommunity = "public";
    ap.dwFTimeout = 2;
    ap.dwFRetransmits = 1;
    ap.bFUseGetBulk = bulk;
    ap.dwFMaxRepetitions = 5;
  }

 protected:
  void SetUp() override {
    // One set of folders for the program, where the modules are compiled
    // once; each test gets a fresh folder of its own and fresh settings.
    static unsigned count = 0;
    env_.base = Shared().Path("case" + std::to_string(++count));
    fs::create_directories(env_.base);
    const auto ini = TRegistryIniFile::VantageSettings();
    for (const char *section : {"Layouts", "Preferences", "HistoryLists"}) (void)ini.EraseSection(section);
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    // One pump for the program, shared with the simulator window's tests.
    static kx::qt::MessagePump *pump = kx::qt::MessagePump::Instance() ? nullptr : new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
    SetQueryMainWindow(&window_);
    LoadSystemModules();
    auto &services = SnapshotWindowServices();
    services = {};
    services.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
      dialogs.push_back(spec.mainInstruction.isEmpty() ? spec.content.toStdString()
                                                       : spec.mainInstruction.toStdString());
      const int answer = answers.empty() ? kx::qt::IDCANCEL : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return answer;
    };
    SnapshotPreferences() = {};
    SetFileDialogRunner([this](TFileDialogComponent &dialog, QWidget *, bool) {
      if (files.empty()) return false;
      dialog.FileName = QString::fromStdString(files.front());
      files.erase(files.begin());
      return true;
    });
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    SnapshotWindowServices() = {};
    SetQueryMainWindow(nullptr);
    SnmpQueryUnitDone();
    VltUnloadAllModules();
    QuillCleanup();
    SnmpCleanup();
  }

  static kxtest::TempEnvironment &Shared() {
    static std::unique_ptr<kxtest::TempEnvironment> shared = [] {
      auto env = std::make_unique<kxtest::TempEnvironment>();
      const auto folders = kxtest::MibCorpusFolders();
      fs::create_directories(env->Path("src"));
      for (const char *name : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"})
        for (const std::string &folder : folders)
          for (const char *ext : {"", ".mib", ".txt"})
            if (fs::exists(fs::path(folder) / (std::string(name) + ext)))
              fs::copy_file(fs::path(folder) / (std::string(name) + ext),
                            env->Path("src") / (std::string(name) + ".txt"), fs::copy_options::skip_existing);
      if (!folders.empty())
        (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env->Path("src"),
                                       env->Path("out"));
      return env;
    }();
    return *shared;
  }

  static void LoadSystemModules() {
    for (const char *name : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"})
      (void)VltLoadModule(name);
  }

  // The test's own folder.
  struct Folder {
    fs::path base;
    fs::path Path(const std::string &name) const { return name.empty() ? base : base / name; }
  } env_;
  IQueryMainWindow window_;
  std::vector<std::string> dialogs;
  std::vector<int> answers;
  std::vector<std::string> files;
};

// "OID TYPE value" lines of net-snmp's walk (-On -Ox -Ot -Oe), the empty
// last line and "No more variables" left out.
inline std::vector<std::string> NetSnmpWalk(const std::vector<std::string> &args) {
  std::string out;
  (void)kxtest::RunCommand(args, 30000, &out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] == '.' && l.find("No more variables") == std::string::npos)
      lines.push_back(l.substr(1));
  return lines;
}

inline std::string ReadText(const fs::path &path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace snaptest
