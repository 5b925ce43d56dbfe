// Loading every module of the real-module corpus (compiled by anvil into a
// temporary shared folder) and looking up every node by OID and by name. The
// lookup benchmarks report lookups per second as items per second. The
// comparison with snmptranslate on the same modules and names is
// bench_vault_load.
//
//   bench_vault [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus_support.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

struct Definition {
  std::string qualified;  // MODULE.name, as the library takes it
  std::vector<uint32_t> oid;
};

std::vector<std::string> g_modules;
std::vector<Definition> g_definitions;

std::string NodeText(hVltNode node, int item) {
  char buffer[512] = "";
  DWORD length = sizeof buffer;
  return VltGetNodeString(node, item, &length, buffer) ? buffer : "";
}

void LoadAll() {
  for (const std::string &name : g_modules) VltLoadModule(name.c_str());
}

// Points the suite's folders at a fresh temporary folder, compiles the corpus
// there and collects every definition of the loaded modules.
// The temporary folder, removed when the benchmarks have run (the loads of
// every benchmark read its registrations and databases).
fs::path g_root;

bool Prepare() {
  char templ[] = "/tmp/bench-vault-XXXXXX";
  if (!mkdtemp(templ)) return false;
  fs::path root = g_root = templ;
  for (const char *var : {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    fs::create_directories(root / var);
    setenv(var, (root / var).c_str(), 1);
  }
  std::string anvil = (fs::read_symlink("/proc/self/exe").parent_path() / "anvil").string();
  corpus::CompileCorpus(anvil, root / "src", root / "out");
  char name[256];
  VltEnumRegisteredModule(0, name, sizeof name);
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) g_modules.push_back(name);
  LoadAll();
  // Walk the whole tree; each node of each loaded module is one definition.
  std::vector<hVltNode> stack;
  for (hVltNode n = VltMapStrToNode(nullptr); n; n = VltFindNodeNextSibling(n)) stack.push_back(n);
  while (!stack.empty()) {
    hVltNode n = stack.back();
    stack.pop_back();
    for (hVltNode c = VltFindNodeChild(n); c; c = VltFindNodeNextSibling(c)) stack.push_back(c);
    std::string module = NodeText(n, VLT_ITEM_MODULE), nodeName = NodeText(n, VLT_ITEM_NAME);
    smiOID oid{0, nullptr};
    if (module.empty() || nodeName.empty() || !VltGetNodeOid(n, VLT_ITEM_OID, &oid)) continue;
    g_definitions.push_back({module + "." + nodeName, std::vector<uint32_t>(oid.ptr, oid.ptr + oid.len)});
    SnmpFreeDescriptor(6, &oid);
  }
  VltUnloadAllModules();
  return !g_definitions.empty();
}

void BM_LoadAndResolveAll(benchmark::State &state) {
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    LoadAll();
    for (const Definition &d : g_definitions) {
      hVltNode node = VltMapStrToNode(d.qualified.c_str());
      benchmark::DoNotOptimize(NodeText(node, VLT_ITEM_OID));
    }
    VltUnloadAllModules();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["modules"] = static_cast<double>(g_modules.size());
  state.counters["names"] = static_cast<double>(g_definitions.size());
  state.counters["ms_per_run"] = seconds * 1000 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LoadAndResolveAll)->Unit(benchmark::kMillisecond);

void BM_LookupByOid(benchmark::State &state) {
  LoadAll();
  size_t i = 0;
  for (auto _ : state) {
    Definition &d = g_definitions[i++ % g_definitions.size()];
    smiOID oid{static_cast<smiUINT32>(d.oid.size()), d.oid.data()};
    benchmark::DoNotOptimize(VltMapOidToNode(&oid));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  VltUnloadAllModules();
}
BENCHMARK(BM_LookupByOid);

void BM_LookupByName(benchmark::State &state) {
  LoadAll();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(VltMapStrToNode(g_definitions[i++ % g_definitions.size()].qualified.c_str()));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
  VltUnloadAllModules();
}
BENCHMARK(BM_LookupByName);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  bool ready = Prepare();
  if (!ready) fprintf(stderr, "bench_vault: the corpus could not be compiled and loaded\n");
  if (ready) benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_root.empty()) fs::remove_all(g_root);
  return ready ? 0 : 1;
}
