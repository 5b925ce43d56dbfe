// Loading a 100,000-object agent snapshot into Mimic's object store, from
// the XML document (".asfx") and from the binary file (".asf"): the time of
// one load, and (from a child process that loads once) the memory the
// process holds after the load ("held_MiB") and at its peak ("peak_MiB"),
// both above what it held before.
//
//   bench_snapshot_load [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ObjectStore.h"
#include "quill/quill.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"

namespace {

constexpr int kObjects = 100000;

// A value of each syntax a walk records, in turn: texts, hexadecimal
// octets, numbers, counters, addresses and OIDs.
ObjectValue SampleValue(int i) {
  ObjectValue v;
  switch (i % 8) {
    case 0:
      v.syntax = SNMP_SYNTAX_OCTETS;
      for (char c : "interface " + std::to_string(i) + " of the lab router") v.bytes.push_back(c);
      break;
    case 1:
      v.syntax = SNMP_SYNTAX_OCTETS;  // a hardware address: written as hexadecimal
      v.bytes = {0x00,
                 0x1b,
                 0x21,
                 static_cast<uint8_t>(i >> 16),
                 static_cast<uint8_t>(i >> 8),
                 static_cast<uint8_t>(i)};
      break;
    case 2:
      v.syntax = SNMP_SYNTAX_INT;
      v.number = static_cast<uint32_t>(i % 7);
      break;
    case 3:
      v.syntax = SNMP_SYNTAX_CNTR32;
      v.number = static_cast<uint32_t>(i) * 2654435761u;
      break;
    case 4:
      v.syntax = SNMP_SYNTAX_GAUGE32;
      v.number = 1000000000;
      break;
    case 5:
      v.syntax = SNMP_SYNTAX_IPADDR;
      v.bytes = {10, static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)};
      break;
    case 6:
      v.syntax = SNMP_SYNTAX_CNTR64;
      v.number = static_cast<uint32_t>(i);
      v.high = 7;
      break;
    default:
      v.syntax = SNMP_SYNTAX_OID;
      v.ids = {1, 3, 6, 1, 4, 1, 9, 1, static_cast<uint32_t>(i % 1000)};
  }
  return v;
}

struct Files {
  std::filesystem::path dir;
  std::string asfx, asf;
  bool ok = false;
};

// Both files of the same 100,000 objects: a table of 22 columns, as an
// interface table walk records it.
Files &SnapshotFiles() {
  static Files *files = [] {
    auto *f = new Files;
    f->dir = std::filesystem::temp_directory_path() / ("bench_snapshot." + std::to_string(getpid()));
    std::filesystem::create_directories(f->dir);
    f->asfx = (f->dir / "big.asfx").string();
    f->asf = (f->dir / "big.asf").string();
    TAgentSnapshotSide side;
    side.agentAddress = "192.0.2.1";
    for (int i = 0; i < kObjects; ++i) {
      const std::string text =
          "1.3.6.1.2.1.2.2.1." + std::to_string(1 + i / (kObjects / 22 + 1)) + "." + std::to_string(1 + i);
      smiOID oid{0, nullptr};
      smiVALUE value{};
      if (!TextToOid(text, &oid) || !ToSmiValue(SampleValue(i), &value) ||
          !AddDataSideNode(side.list, &oid, &value))
        return f;
    }
    f->ok = SaveAgentSnapshotXml(f->asfx, side) && SaveFileBinary(f->asf, side).ok;
    return f;
  }();
  return *files;
}

// The process's resident and peak memory in KiB.
void ReadMemory(long *resident, long *peak) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) *resident = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) *peak = std::atol(line.c_str() + 6);
  }
}

// Run as "bench_snapshot_load --load FILE": loads the file once and prints
// the memory held after the load and at the peak, above what the process
// held before, in KiB.
int LoadOnce(const std::string &file) {
  long before = 0, ignored = 0, after = 0, peak = 0;
  ReadMemory(&before, &ignored);
  CEmbeddedSubAgentBase base;
  if (!base.LoadAgentSnapshot(file).ok || base.Count() != static_cast<size_t>(kObjects)) return 1;
  ReadMemory(&after, &peak);
  printf("%ld %ld\n", after - before, peak - before);
  return 0;
}

// The same in a process of its own, so that nothing loaded before counts.
bool MeasureMemory(const std::string &file, double *held, double *peak) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  FILE *child = popen(("'" + self + "' --load '" + file + "'").c_str(), "r");
  if (!child) return false;
  long k[2] = {0, 0};
  const bool read = fscanf(child, "%ld %ld", &k[0], &k[1]) == 2;
  const bool ok = pclose(child) == 0 && read;
  *held = static_cast<double>(k[0]) / 1024;
  *peak = static_cast<double>(k[1]) / 1024;
  return ok;
}

void Load(benchmark::State &state, bool xml) {
  Files &files = SnapshotFiles();
  if (!files.ok) {
    state.SkipWithError("the snapshot files could not be written");
    return;
  }
  const std::string &file = xml ? files.asfx : files.asf;
  for (auto _ : state) {
    CEmbeddedSubAgentBase base;
    if (!base.LoadAgentSnapshot(file).ok || base.Count() != static_cast<size_t>(kObjects)) {
      state.SkipWithError("the snapshot did not load");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
  double held = 0, peak = 0;
  if (MeasureMemory(file, &held, &peak)) {
    state.counters["held_MiB"] = held;
    state.counters["peak_MiB"] = peak;
  }
}

void BM_LoadAsfx100k(benchmark::State &state) {
  Load(state, true);
}
void BM_LoadAsf100k(benchmark::State &state) {
  Load(state, false);
}

BENCHMARK(BM_LoadAsfx100k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAsf100k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr);
  QuillInit();
  if (argc == 3 && strcmp(argv[1], "--load") == 0) return LoadOnce(argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(SnapshotFiles().dir, ec);
  QuillCleanup();
  SnmpCleanup();
  return 0;
}
