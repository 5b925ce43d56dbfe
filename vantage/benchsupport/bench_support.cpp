// The folders, the corpus, the engine, the snmpd and snmpbulkwalk of the
// query windows' benchmarks.
#include "bench_support.h"

#include <filesystem>
#include <string>
#include <thread>

#include "conduit/conduit.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace kxbench {

void UseOwnFolders(const std::string &base) {
  for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                               "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR"}) {
    const std::string path = base + "/" + variable;
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    setenv(variable, path.c_str(), 1);
  }
}

std::string CompileCorpus(const std::string &base) {
  const std::filesystem::path folder = base;
  (void)kxtest::CopyMibCorpus(folder / "src");
  const std::string anvil =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "anvil").string();
  return kxtest::CompileWithAnvil(anvil, folder / "src", folder / "out");
}

int LoadRegisteredModules() {
  int loaded = 0;
  char name[256];
  // Index 0 reads the registrations afresh; the modules count from 1.
  if (!VltEnumRegisteredModule(0, name, sizeof name)) return 0;
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) loaded += VltLoadModule(name) ? 1 : 0;
  return loaded;
}

EngineThreadScope::EngineThreadScope() {
  (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  (void)QuillInit();
  SnmpQueryUnitInit();
  thread_ = new TSnmpEngineThread(true);
  EngineThread = thread_;
}

EngineThreadScope::~EngineThreadScope() {
  (void)thread_->Stop();
  EngineThread = nullptr;
  delete thread_;
  SnmpQueryUnitDone();
  QuillCleanup();
  SnmpCleanup();
}

kxtest::Snmpd &TheAgent() {
  static kxtest::Snmpd agent;
  static const bool started = agent.Start();
  (void)started;
  return agent;
}

bool RequireAgent(benchmark::State &state) {
  if (TheAgent().Port() != 0 && TheAgent().Error().empty()) return true;
  state.SkipWithError("snmpd did not start");
  return false;
}

bool StartTrapService(kx::Process &beacon) {
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  const std::string dir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  if (!beacon.Start(dir + "/beacon", {"c"}, {})) return false;
  // Ready once its address is in the machine's settings.
  for (int i = 0; i < 200; ++i) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      DWORD size = 0;
      const bool found =
          RegQueryValueEx(key, "kxtrapd ipc port", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
      RegCloseKey(key);
      if (found) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int StartMimic(kx::Process &mimic) {
  return kxtest::StartMimicSample(mimic);
}

ItemRun NetSnmpBulkWalkOfTheAgent() {
  return NetSnmpBulkWalk(TheAgent().Udp4(), ".1");
}

bool CompareWithSnmpBulkWalk(benchmark::State &state, const std::string &name,
                             const std::function<int64_t()> &walk) {
  if (!RequireAgent(state)) return false;
  PairedRatio time(name + " beside snmpbulkwalk, time per varbind", "us", 1e6);
  PairedRatio cpu(name + " beside snmpbulkwalk, CPU per varbind", "us", 1e6);
  return ComparePerItem(
      state, time, cpu, [&] { return TimeOwnRun(walk); }, [] { return NetSnmpBulkWalkOfTheAgent(); });
}

}  // namespace kxbench
