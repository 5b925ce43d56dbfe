// The manager's value rendering over the real-module corpus and the
// rendering fixture (compiled by anvil into a temporary shared folder):
//   BM_RenderBindings   SnmpValueToText over 1,000,000 bindings: a walk of
//                       snmpd (system, interfaces, addresses, engine, USM,
//                       VACM, module modes, load floats) and the fixture's
//                       values, repeated, with 100,000 InetAddress lines
//                       recorded; aim: under 5 s on one core;
//   BM_OidToNameText    100,000 OIDs (the corpus's objects with instance
//                       suffixes) named in process, against snmptranslate -Ob
//                       with the same modules on the same list, the two
//                       taking turns in the same run; snmptranslate's start-up
//                       and MIB loading (a run with one OID, next to each
//                       batch of names) is left out. The counter ratio
//                       is the median over the pairs of our time per name
//                       divided by snmptranslate's (above 1: slower), with
//                       ratio_q1 and ratio_q3 its quartiles.
//
//   bench_value_rendering [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/MibServices.h"
#include "common/StaticFunctions.h"
#include "common/StaticTypes.h"
#include "common/ValueRendering.h"
#include "corpus_support.h"
#include "fixture_values.h"
#include "mibnode/InetAddressTypeData.h"
#include "mibnode/SnmpValueToText.h"
#include "peer_compare.h"
#include "quill/quill.h"
#include "testsupport/peers.h"
#include "testsupport/source_tree.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kRenderedBindings = 1000000;
constexpr size_t kInetAddressLines = 100000;
constexpr size_t kNamedOids = 100000;
constexpr size_t kTranslateBatch = 10000;

// One binding in engine memory.
struct TBinding {
  smiOID oid{0, nullptr};
  smiVALUE value{};
};

struct Setup {
  fs::path root;
  std::vector<TBinding> bindings;
  std::vector<std::vector<smiUINT32>> oids;  // the OIDs to name
  std::vector<std::string> oidTexts;
  std::string error;
};

Setup g;
TInetAddressTypeData *gTable = nullptr;

class TBenchMainWindow : public IMibMainWindow {
 public:
  TInetAddressTypeData *InetAddressTypeData() override { return gTable; }
};
TBenchMainWindow gMainWindow;

std::vector<uint8_t> HexBytes(const std::string &text) {
  std::vector<uint8_t> bytes;
  std::istringstream in(text);
  std::string byte;
  while (in >> byte) bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
  return bytes;
}

bool SetOid(const std::string &text, smiOID *oid) {
  return SnmpStrToOid(text.c_str() + (text[0] == '.' ? 1 : 0), oid) == SNMPAPI_SUCCESS;
}

bool SetOctets(smiUINT32 syntax, const std::vector<uint8_t> &bytes, smiVALUE *value) {
  value->syntax = syntax;
  value->value.string = {0, nullptr};
  if (bytes.empty()) return true;
  auto *memory = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(static_cast<smiUINT32>(bytes.size())));
  if (!memory) return false;
  std::memcpy(memory, bytes.data(), bytes.size());
  value->value.string = {static_cast<smiUINT32>(bytes.size()), memory};
  return true;
}

// A line of "snmpwalk -On -Ox -Ot -Oe" as a binding; false for other lines.
bool ParseLine(const std::string &line, TBinding *b) {
  const size_t eq = line.find(" = ");
  if (eq == std::string::npos || line[0] != '.') return false;
  if (!SetOid(line.substr(0, eq), &b->oid)) return false;
  const std::string v = line.substr(eq + 3);
  auto after = [&](const char *prefix) { return v.substr(std::strlen(prefix)); };
  if (v.rfind("INTEGER: ", 0) == 0) {
    b->value.syntax = SNMP_SYNTAX_INT;
    b->value.value.sNumber = std::stoi(after("INTEGER: "));
  } else if (v.rfind("Hex-STRING: ", 0) == 0) {
    SetOctets(SNMP_SYNTAX_OCTETS, HexBytes(after("Hex-STRING: ")), &b->value);
  } else if (v == "\"\"") {
    SetOctets(SNMP_SYNTAX_OCTETS, {}, &b->value);
  } else if (v.rfind("OID: ", 0) == 0) {
    b->value.syntax = SNMP_SYNTAX_OID;
    if (!SetOid(after("OID: "), &b->value.value.oid)) return false;
  } else if (v.rfind("Counter32: ", 0) == 0 || v.rfind("Gauge32: ", 0) == 0) {
    b->value.syntax = v[0] == 'C' ? SNMP_SYNTAX_CNTR32 : SNMP_SYNTAX_GAUGE32;
    b->value.value.uNumber = static_cast<smiUINT32>(std::stoul(v.substr(v.find(' ') + 1)));
  } else if (v.rfind("Counter64: ", 0) == 0) {
    const uint64_t n = std::stoull(after("Counter64: "));
    b->value.syntax = SNMP_SYNTAX_CNTR64;
    b->value.value.hNumber = {static_cast<smiUINT32>(n >> 32), static_cast<smiUINT32>(n)};
  } else if (v.rfind("IpAddress: ", 0) == 0) {
    std::vector<uint8_t> bytes;
    std::istringstream in(after("IpAddress: "));
    std::string part;
    while (std::getline(in, part, '.')) bytes.push_back(static_cast<uint8_t>(std::stoul(part)));
    SetOctets(SNMP_SYNTAX_IPADDR, bytes, &b->value);
  } else if (v.rfind("Opaque: Float: ", 0) == 0) {
    const float f = std::stof(after("Opaque: Float: "));
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    SetOctets(SNMP_SYNTAX_OPAQUE,
              {0x9F, 0x78, 0x04, uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits)},
              &b->value);
  } else if (!v.empty() && std::isdigit(static_cast<unsigned char>(v[0]))) {
    b->value.syntax = SNMP_SYNTAX_TIMETICKS;
    b->value.value.uNumber = static_cast<smiUINT32>(std::stoul(v));
  } else {
    return false;
  }
  return true;
}

// snmptranslate naming every OID in batches (the command line holds ten
// thousand at a time), less its start-up and loading: the time of a run
// with one OID is taken off each batch's.
kxbench::ItemRun TranslateNames() {
  const std::vector<std::string> base = {
      kxtest::FindTool("snmptranslate"), "-M", (g.root / "src").string(), "-m", "ALL", "-Ob"};
  kxbench::ItemRun names;
  for (size_t first = 0; first < g.oidTexts.size(); first += kTranslateBatch) {
    std::vector<std::string> one = base, args = base;
    one.push_back(g.oidTexts[first]);
    for (size_t i = first; i < std::min(g.oidTexts.size(), first + kTranslateBatch); ++i)
      args.push_back(g.oidTexts[i]);
    const kxbench::ProcessCost load = kxbench::RunProcess(one), batch = kxbench::RunProcess(args);
    if (!load.ok || !batch.ok) return {};
    names.items += static_cast<int64_t>(args.size() - base.size());
    names.wall += std::max(batch.wall - load.wall, 0.0);
    names.cpu += std::max(batch.cpu - load.cpu, 0.0);
  }
  return names;
}

bool Prepare() {
  char templ[] = "/tmp/kx-bench-render-XXXXXX";
  if (!mkdtemp(templ)) return false;
  g.root = templ;
  for (const char *var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "KORINEX_SHARED_DIR",
                          "KORINEX_MACHINE_DIR", "XDG_RUNTIME_DIR", "HOME"}) {
    fs::create_directories(g.root / var);
    fs::permissions(g.root / var, fs::perms::owner_all);
    setenv(var, (g.root / var).c_str(), 1);
  }
  const fs::path exe = fs::read_symlink("/proc/self/exe").parent_path();
  if (kxtest::CopyMibCorpus(g.root / "src") == 0) {
    g.error = "the MIB corpus is not installed";
    return false;
  }
  fs::copy_file(kxtest::SourcePath("vantage/common/tests/mib/KX-RENDER-TEST-MIB.txt"),
                g.root / "src/KX-RENDER-TEST-MIB.txt");
  kxtest::CompileWithAnvil((exe / "anvil").string(), g.root / "src", g.root / "out");
  if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS || !QuillInit())
    return false;
  InitGlobalParameters();
  for (const std::string &m : mibtest::kRenderModules) {
    if (!VltLoadModule(m.c_str())) {
      g.error = "cannot load " + m;
      return false;
    }
  }

  // The agent's values.
  kxtest::SnmpdOptions options;
  options.extraConfig = mibtest::kFixtureOverrides;
  kxtest::Snmpd snmpd(options);
  if (!snmpd.Start()) {
    g.error = snmpd.Error();
    return false;
  }
  for (const std::string &subtree : mibtest::kRenderSubtrees) {
    std::string out;
    kxtest::RunCommand(
        {"snmpwalk", "-v2c", "-c", "public", "-On", "-Ox", "-Ot", "-Oe", snmpd.Udp4(), subtree}, 20000, &out);
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      TBinding b;
      if (ParseLine(line, &b)) {
        g.bindings.push_back(b);
      } else {
        FreeOidAndValue(&b.oid, &b.value);
      }
    }
  }
  if (g.bindings.size() < 100) {
    g.error = "the walk gave " + std::to_string(g.bindings.size()) + " bindings";
    return false;
  }

  // The OIDs to name: the corpus's objects with instance suffixes.
  std::map<std::string, corpus::Typedef> types;
  std::vector<corpus::SmiNode> nodes;
  for (const auto &entry : fs::directory_iterator(g.root / "src")) {
    std::string xml = kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "xml", entry.path().string()},
                                         {"SMIPATH=" + (g.root / "src").string()})
                          .text;
    const size_t at = xml.find("<module name=\"");
    if (at == std::string::npos) continue;
    corpus::ParseXml(xml, xml.substr(at + 14, xml.find('"', at + 14) - at - 14), &types, &nodes);
  }
  if (nodes.empty()) {
    g.error = "smidump listed no definitions";
    return false;
  }
  for (size_t i = 0; g.oidTexts.size() < kNamedOids; ++i) {
    const corpus::SmiNode &node = nodes[i % nodes.size()];
    std::string text = node.oid + "." + std::to_string(i % 97) + "." + std::to_string(i % 13);
    smiOID oid{0, nullptr};
    if (!SetOid(text, &oid)) continue;
    g.oids.emplace_back(oid.ptr, oid.ptr + oid.len);
    FreeOid(&oid);
    g.oidTexts.push_back(text);
  }
  // 100,000 recorded InetAddress lines, the fixture's rows among them.
  static TInetAddressTypeData table;
  for (size_t i = 0; i < kInetAddressLines; ++i)
    table.Add("1.3.6.1.4.1.32473.99.1.20.1.3." + std::to_string(1000 + i), static_cast<int>(i % 2 + 1));
  gTable = &table;
  SetMibMainWindow(&gMainWindow);
  return true;
}

bool Ready(benchmark::State &state) {
  static const bool ok = Prepare();
  if (!ok) state.SkipWithError(("setup failed: " + g.error).c_str());
  return ok;
}

void BM_RenderBindings(benchmark::State &state) {
  if (!Ready(state)) return;
  std::string name, syntax, value;
  int kind = 0;
  size_t bytes = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < kRenderedBindings; ++i) {
      const TBinding &b = g.bindings[i % g.bindings.size()];
      SnmpValueToText(b.oid, b.value, &name, &syntax, &value, &kind, true);
      bytes += name.size() + syntax.size() + value.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["bindings"] = static_cast<double>(kRenderedBindings);
  state.counters["distinct"] = static_cast<double>(g.bindings.size());
  state.counters["inet_lines"] = static_cast<double>(gTable->Count());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRenderedBindings));
}
BENCHMARK(BM_RenderBindings)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_OidToNameText(benchmark::State &state) {
  if (!Ready(state)) return;
  std::string text;
  size_t exact = 0;
  kxbench::PairedRatio time("OidToNameText beside snmptranslate -Ob, time per name", "us", 1e6);
  kxbench::PairedRatio cpu("OidToNameText beside snmptranslate -Ob, CPU per name", "us", 1e6);
  (void)kxbench::ComparePerItem(
      state, time, cpu,
      [&] {
        return kxbench::TimeOwnRun([&] {
          for (const std::vector<smiUINT32> &o : g.oids) {
            const smiOID oid{static_cast<smiUINT32>(o.size()), const_cast<smiUINT32 *>(o.data())};
            bool whole = false;
            (void)OidToNameText(&text, oid, false, &whole);
            exact += whole;
          }
          return static_cast<int64_t>(g.oids.size());
        });
      },
      [] { return TranslateNames(); });
  benchmark::DoNotOptimize(exact);
  state.counters["oids"] = static_cast<double>(g.oids.size());
}
BENCHMARK(BM_OidToNameText)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(kxbench::Pairs(5));

}  // namespace

int main(int argc, char **argv) {
  return kxbench::RunWithSummary(argc, argv);
}
