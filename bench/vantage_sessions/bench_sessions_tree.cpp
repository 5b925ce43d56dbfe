// Filling the agent profiles tree: 10,000 profiles in 100 folders read with
// a warm cache (no profile file opened) and with a cold one (every file
// parsed for its name). The warm run also reports cold / warm as a ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "common/StaticTypes.h"
#include "kxqt/TreeModel.h"
#include "query/AgentProfile.h"
#include "query/SessionsCache.h"
#include "querygui/SessionsStore.h"
#include "quill/quill.h"
#include "testsupport/temp_env.h"

namespace {

constexpr int kFolders = 100;
constexpr int kProfilesPerFolder = 100;

// The profiles folder, made once per process.
struct Profiles {
  kxtest::TempEnvironment env;
  std::string root;
  std::string cacheFile;
  Profiles() {
    QuillInit();
    InitGlobalParameters();
    root = GlobalParameters.szVantageAgentProfilesPath;
    cacheFile = GlobalParameters.szVantageCachePath + "/AgentProfilesCache.xml";
    TAgentProfile ap;
    for (int f = 0; f < kFolders; ++f) {
      const std::string folder = root + "/Folder " + std::to_string(f);
      std::filesystem::create_directories(folder);
      for (int p = 0; p < kProfilesPerFolder; ++p) {
        ap.sFAgentProfileName = "agent " + std::to_string(f) + "-" + std::to_string(p);
        ap.sFAgentAddress = "192.0.2." + std::to_string(p + 1);
        (void)ap.SaveAgentProfileXml3(folder + "/" + ap.sFAgentProfileName + ".apfx");
      }
    }
  }
};

Profiles &Folder() {
  static Profiles profiles;
  return profiles;
}

double FillOnce(TSessionsCache &cache) {
  kx::qt::TreeModel model;
  TSessionsStore store(model, cache, Folder().root);
  const auto start = std::chrono::steady_clock::now();
  store.FillTree();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (model.Count() != 1 + kFolders * (kProfilesPerFolder + 1)) return -1;
  store.ClearTree(true);
  return seconds;
}

void BM_FillTreeColdCache(benchmark::State &state) {
  Folder();
  for (auto _ : state) {
    TSessionsCache cache("");
    if (FillOnce(cache) < 0) state.SkipWithError("the tree is incomplete");
  }
}
BENCHMARK(BM_FillTreeColdCache)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FillTreeWarmCache(benchmark::State &state) {
  Folder();
  TSessionsCache cold("");
  const double coldSeconds = FillOnce(cold);
  TSessionsCache warm("");
  (void)FillOnce(warm);
  double total = 0;
  for (auto _ : state) total += FillOnce(warm);
  state.counters["cold_over_warm"] = coldSeconds / (total / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FillTreeWarmCache)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
