// Sieve's decoding of a capture of real SNMP traffic (net-snmp v1, v2c and v3
// gets, walks, sets, traps and informs) next to tshark's full dissection
// (-V) of the same messages. Neither side pays a start-up: Sieve decodes in
// this started process, and tshark's time is that of a capture holding the
// messages kRepeats times less that of the capture itself, which takes off
// its start-up (about two seconds) and its reading of the one capture.
// Sieve decodes the same number of messages, kRepeats - 1 passes over them.
//   BM_SieveDetailed / BM_SieveCompact: Sieve's rate at either level alone;
//   BM_SieveBesideTshark: the two in turns (Sieve, tshark, Sieve, ...), the
//     median of the pairs' ratios of their times, Sieve / tshark (below 1:
//     Sieve is faster), with its spread.
//
//   bench_decoder [--capture=FILE.pcapng[.gz]] [benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "peer_compare.h"
#include "sieve/sieve.h"
#include "testsupport/source_tree.h"

namespace {

// The agent and trap receiver ports of the stored capture, dissected as SNMP.
const char *const kDecodeAs[] = {"-d", "udp.port==17261,snmp", "-d", "udp.port==17262,snmp"};
// Copies of the capture in the long capture of the comparison.
constexpr int kRepeats = 8;
constexpr int kPairs = 5;

std::string g_capture = kxtest::SourcePath("bench/decoder/data/snmp-traffic.pcapng.gz").string();
std::string g_longCapture;  // the capture kRepeats times over
std::vector<std::vector<uint8_t>> g_messages;

std::vector<std::string> TsharkArgs(const std::string &capture, std::vector<std::string> extra) {
  std::vector<std::string> args = {kxbench::FindProgram("tshark"), "-r", capture};
  args.insert(args.end(), std::begin(kDecodeAs), std::end(kDecodeAs));
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

bool LoadMessages() {
  char path[] = "/tmp/sieve-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  close(fd);
  bool ok = kxbench::RunProcess(TsharkArgs(g_capture, {"-T", "fields", "-e", "udp.payload"}), path).ok;
  std::ifstream in(path);
  std::string hex;
  while (ok && std::getline(in, hex)) {
    std::vector<uint8_t> message;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
      message.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    if (!message.empty() && message.size() <= 65535) g_messages.push_back(std::move(message));
  }
  unlink(path);
  return ok && !g_messages.empty();
}

// The capture kRepeats times over, made with mergecap; false without it.
bool MakeLongCapture() {
  const std::string mergecap = kxbench::FindProgram("mergecap");
  if (mergecap.empty()) return false;
  g_longCapture =
      (std::filesystem::temp_directory_path() / ("sieve-bench-" + std::to_string(getpid()) + ".pcapng"))
          .string();
  std::vector<std::string> args = {mergecap, "-a", "-w", g_longCapture};
  for (int i = 0; i < kRepeats; ++i) args.push_back(g_capture);
  return kxbench::RunProcess(args).ok;
}

// Decodes every message passes times at the level; the elements decoded, or
// -1 when a message did not decode.
int64_t Decode(BYTE level, int passes) {
  static std::vector<uint8_t> buffer(1 << 18);
  int64_t elements = 0;
  for (int pass = 0; pass < passes; ++pass) {
    for (const std::vector<uint8_t> &message : g_messages) {
      DecodePacketExParams p{};
      p.size = kSieveParamsSize;
      p.message = message.data();
      p.messageLength = static_cast<WORD>(message.size());
      p.output = buffer.data();
      p.outputSize = static_cast<DWORD>(buffer.size());
      p.levelOption = level;
      if (decodePacketEx(&p) != 1 || p.status != SIEVE_STATUS_COMPLETE) return -1;
      elements += p.elementCount;
      benchmark::DoNotOptimize(buffer.data());
    }
  }
  return elements;
}

void DecodeAll(benchmark::State &state, BYTE level) {
  int64_t elements = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const int64_t n = Decode(level, 1);
    if (n < 0) {
      state.SkipWithError("a captured message did not decode");
      return;
    }
    elements += n;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double messages = static_cast<double>(state.iterations() * g_messages.size());
  state.SetItemsProcessed(static_cast<int64_t>(messages));
  state.counters["messages/s"] = messages / seconds;
  state.counters["elements/msg"] = static_cast<double>(elements) / messages;
}

void BM_SieveDetailed(benchmark::State &state) {
  DecodeAll(state, 2);
}
void BM_SieveCompact(benchmark::State &state) {
  DecodeAll(state, 1);
}

// Sieve's detailed decoding of (kRepeats - 1) passes, then tshark's
// dissection of the long capture less that of the capture itself.
void BM_SieveBesideTshark(benchmark::State &state) {
  kxbench::PairedRatio time(
      "decoding " + std::to_string((kRepeats - 1) * g_messages.size()) + " messages without start-up, time",
      "ms", 1e3);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (Decode(2, kRepeats - 1) < 0) {
      state.SkipWithError("a captured message did not decode");
      return;
    }
    const double sieve = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const kxbench::ProcessCost full = kxbench::RunProcess(TsharkArgs(g_longCapture, {"-V"}));
    const kxbench::ProcessCost once = kxbench::RunProcess(TsharkArgs(g_capture, {"-V"}));
    if (!full.ok || !once.ok) {
      state.SkipWithError("tshark -r failed");
      return;
    }
    time.Add(sieve, std::max(full.wall - once.wall, 1e-6));
  }
  time.Report(state);
  const double messages = static_cast<double>((kRepeats - 1) * g_messages.size());
  state.counters["sieve_messages/s"] = messages / time.Ours().median;
  state.counters["tshark_messages/s"] = messages / time.Peer().median;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--capture=", 10) == 0) {
      g_capture = argv[i] + 10;
    } else {
      args.push_back(argv[i]);
    }
  }
  int n = static_cast<int>(args.size());
  benchmark::Initialize(&n, args.data());
  if (kxbench::FindProgram("tshark").empty() || !LoadMessages()) {
    std::fprintf(stderr, "bench_decoder: cannot read the capture %s with tshark\n", g_capture.c_str());
    return 1;
  }
  std::fprintf(stderr, "capture: %s, %zu messages\n", g_capture.c_str(), g_messages.size());
  benchmark::RegisterBenchmark("BM_SieveDetailed", BM_SieveDetailed)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("BM_SieveCompact", BM_SieveCompact)->Unit(benchmark::kMillisecond);
  if (MakeLongCapture()) {
    benchmark::RegisterBenchmark("BM_SieveBesideTshark", BM_SieveBesideTshark)
        ->Iterations(kPairs)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  } else {
    std::fprintf(stderr, "bench_decoder: mergecap could not make the long capture\n");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kxbench::PrintSummary();
  if (!g_longCapture.empty()) std::filesystem::remove(g_longCapture);
  return 0;
}
