// The folders, the engine, the snmpd, the walk rates and snmpbulkwalk of the
// query windows' benchmarks.
#include "bench_support.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "conduit/conduit.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "query/SnmpEngineThread.h"
#include "query/SnmpQuery.h"
#include "quill/quill.h"
#include "testsupport/temp_env.h"

namespace kxbench {

// Prepares a benchmark process and measures SNMP walks in it. UseOwnFolders redirects the folder
// variables of the environment, so it goes before whatever reads them; EngineThreadScope keeps the
// engine up for as long as it lives. The walk functions share one snmpd, held by TheAgent and
// checked through RequireAgent, and MeasureWalks turns the binding counts a callback returns into
// rates.
void UseOwnFolders(const std::string &base) {
  for (const char *variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME",
                               "XDG_RUNTIME_DIR", "KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR"}) {
    const std::string path = base + "/" + variable;
    std::filesystem::create_directories(path);
    // The default option replaces the mode, so group and others lose access; a runtime directory
    // must be its owner's alone.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    setenv(variable, path.c_str(), 1);
  }
}

EngineThreadScope::EngineThreadScope() {
  (void)SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  (void)QuillInit();
  SnmpQueryUnitInit();
  thread_ = new TSnmpEngineThread(true);
  // The global is a plain pointer to this scope's thread, so two scopes must not overlap: the
  // first to end would null it for the other.
  EngineThread = thread_;
}

// Takes down in reverse order: the thread stops before its pointer is cleared and it is deleted,
// and the engine goes last.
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
  // TheAgent drops the result of Start, so a failed start shows here, as port 0 or an error text.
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
      // With no data buffer this asks only whether the value exists.
      const bool found =
          RegQueryValueEx(key, "kxtrapd ipc port", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
      RegCloseKey(key);
      if (found) return true;
    }
    // 200 tries, 50 ms apart, give beacon about 10 seconds before the caller gets false.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int StartMimic(kx::Process &mimic) {
  return kxtest::StartMimicSample(mimic);
}

double MeasureWalks(benchmark::State &state, const std::function<int64_t()> &walk) {
  int64_t bindings = 0;
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int64_t n = walk();
    if (n <= 0) {
      state.SkipWithError("walk failed");
      return 0;
    }
    bindings += n;
    if (std::getenv("KX_BENCH_VERBOSE"))
      std::fprintf(stderr, "walk: %lld bindings\n", static_cast<long long>(n));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  state.SetItemsProcessed(bindings);
  // Three walks of 5,000 bindings in 0.5 s give 30,000 per second and 5,000 per walk. The time
  // spans the whole loop, verbose printing included.
  const double rate = static_cast<double>(bindings) / seconds;
  state.counters["varbinds_per_s"] = rate;
  state.counters["varbinds_per_walk"] =
      static_cast<double>(bindings) / static_cast<double>(state.iterations());
  return rate;
}

double MeasureNetSnmpBulkWalk(benchmark::State &state) {
  if (!RequireAgent(state)) return 0;
  return MeasureWalks(state, [] {
    std::string out;
    if (kxtest::RunCommand({"snmpbulkwalk", "-v2c", "-c", "public", "-Cr10", "-On", "-Ox", "-Ot", "-Oe",
                            TheAgent().Udp4(), ".1"},
                           60000, &out) != 0)
      return int64_t{-1};
    // One binding a line that starts with its OID (long hex values go on
    // over further lines).
    int64_t lines = 0;
    for (size_t at = 0; at < out.size();) {
      if (out[at] == '.') ++lines;
      const size_t end = out.find('\n', at);
      // A last line without a newline has already been counted.
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return lines;
  });
}

}  // namespace kxbench
