// Loading deep and wide documents through Quill's C interface.
//
// - BM_LoadChain/D: one chain of D nested elements up to the nesting limit.
//   The XML library resolves each element's namespace by walking the open
//   elements, so a single chain costs more per level the deeper it is; the
//   limit bounds that cost.
// - BM_LoadChainsBySize/N: N chains of the deepest allowed nesting below one
//   root; time per byte ("bytes_per_second") stays flat as the size grows.
// - BM_LoadWide/N: N sibling elements; time per byte stays flat.
// - BM_RefuseTooDeep/D: a chain nested past the limit is refused when the
//   parse reaches the first level too many, so the time does not grow with D
//   (80,000 levels took some 20 s to load, and writing them crashed, before
//   the limit).
//
//   bench_quill_depth [benchmark flags]
#include <benchmark/benchmark.h>

#include <string>

#include "quill/quill.h"

namespace {

std::string Chain(int levels) {
  std::string xml;
  xml.reserve(static_cast<size_t>(levels) * 7 + 1);
  for (int i = 0; i < levels; ++i) xml += "<e>";
  xml += "x";
  for (int i = 0; i < levels; ++i) xml += "</e>";
  return xml;
}

void Init() {
  static const int ready = QuillInit();
  (void)ready;
}

// Loads the text once per iteration; false (and the run marked) when the
// load did not answer as expected.
void Load(benchmark::State &state, const std::string &xml, int expected) {
  Init();
  HQUILLDOC doc = QuillCreateDocument();
  for (auto _ : state) {
    if (QuillLoadFromBufA(doc, xml.data(), static_cast<DWORD>(xml.size())) != expected) {
      state.SkipWithError("unexpected load result");
      break;
    }
  }
  QuillReleaseDocument(doc);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(xml.size()));
  state.counters["bytes"] = static_cast<double>(xml.size());
}

void BM_LoadChain(benchmark::State &state) {
  Load(state, Chain(static_cast<int>(state.range(0))), 1);
}
BENCHMARK(BM_LoadChain)->Arg(1250)->Arg(2500)->Arg(5000)->Arg(QUILL_MAX_DEPTH)->Unit(benchmark::kMillisecond);

void BM_LoadChainsBySize(benchmark::State &state) {
  const std::string chain = Chain(QUILL_MAX_DEPTH - 1);
  std::string xml = "<r>";
  for (int64_t i = 0; i < state.range(0); ++i) xml += chain;
  xml += "</r>";
  Load(state, xml, 1);
}
BENCHMARK(BM_LoadChainsBySize)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_LoadWide(benchmark::State &state) {
  std::string xml = "<r>";
  for (int64_t i = 0; i < state.range(0); ++i) xml += "<e>x</e>";
  xml += "</r>";
  Load(state, xml, 1);
}
BENCHMARK(BM_LoadWide)->Arg(100000)->Arg(200000)->Arg(400000)->Arg(800000)->Unit(benchmark::kMillisecond);

void BM_RefuseTooDeep(benchmark::State &state) {
  Load(state, Chain(static_cast<int>(state.range(0))), 0);
}
BENCHMARK(BM_RefuseTooDeep)
    ->Arg(QUILL_MAX_DEPTH + 1)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(80000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
