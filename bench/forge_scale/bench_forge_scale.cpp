// How Forge's roads grow with the width and the depth of a document, each
// road through forgetool as a whole process (median of three runs a size):
//   wide  a generated SMIv2 module of N scalars under one node (5,000, 20,000
//         and 100,000), compiled by anvil; import is `forgetool save -v1` of
//         the compiled database, the other roads take the saved document.
//   deep  a Forge document whose items nest 1, 2, 3 ... N deep (5,000, 20,000
//         and 50,000) with one scalar at the bottom, written as a document:
//         an SMI module cannot say it (an OID has at most 128 arcs), so the
//         items carry no OID text of their own (which alone would make the
//         file grow with the square of the depth) and there is no import.
// The roads: import, opendb (`forgetool open` of the compiled database: the
// forge program's road from a database to a new document, saved), open
// (`forgetool open` of the document, which saves it again), save (`forgetool save` of the document:
// reading and writing it), export (SMI text), html, check and convert.
//
// Each benchmark prints one line per size: CPU and wall seconds and the
// ratio of CPU time to the size before; the counters cpu_s_N and wall_s_N
// hold the medians, growth_1 and growth_2 the two ratios of CPU time, and
// within_budget is 1 when both stay at or below 5 (linear growth gives 4
// and 5 for the wide sizes, 4 and 2.5 for the deep ones). The lines are
// repeated at the end.
//
//   bench_forge_scale [benchmark flags]   (--benchmark_filter=deep, ...)
//
// Figures on the development machine (a 15-core virtual machine, load 5 to
// 7 from other work), CPU seconds at 5k / 20k / 100k siblings:
//   import 0.24 / 0.65 / 3.41   opendb 0.26 / 0.71 / 3.39   open 0.38 / 1.35 / 7.09   save 0.33 / 1.29 / 6.48
//   export 0.21 / 0.74 / 3.77   html 0.22 / 0.82 / 4.02   check 0.20 / 0.72 / 3.78
//   convert 0.47 / 1.34 / 6.88
// and at 5k / 20k / 50k depth:
//   open 0.27 / 0.70 / 1.76   save 0.25 / 0.68 / 1.75   export 0.16 / 0.38 / 0.92
//   html 0.11 / 0.43 / 0.99   check 0.10 / 0.36 / 0.91  convert 0.18 / 0.66 / 1.63
// The step from 20k to 100k siblings (five times the size) took 4.5 to 4.9
// times the time on a quiet machine and 4.9 to 5.3 under that load. The work
// itself grows linearly: callgrind counts 3.10 G, 12.27 G and 61.2 G
// instructions for save at 5k, 20k and 100k (4.0 and 4.99 times), 1.61 G,
// 6.28 G and 31.2 G for import (3.9 and 4.97 times), 3.33 G and 12.6 G for
// open at 5k and 20k, and every road of both shapes 3.8 to 4.0 times from
// 5k to 20k. What grows faster than the work is the cost of
// memory: a 100k-sibling document takes about 1.1 GB while it is read or
// written (the XML library's tree of the document: 11 KB a component, 89 %
// of the heap), so more of the time goes to cache misses and page faults
// (system time 0.37 s at 20k, 1.86 s at 100k); huge pages for malloc's
// heap (glibc.malloc.hugetlb=1) halve the faults and change nothing else.
// Half of the instructions of reading and writing a document are the XML
// library's own dynamic_casts (with their type-name comparisons).
// A 50,000-deep document went through every road on a 256 KB stack, except
// convert, whose walk recursed once per level (a segmentation fault on that
// stack; it now keeps its own).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "forge_bench.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWide[] = {5000, 20000, 100000};
constexpr int kDeep[] = {5000, 20000, 50000};
constexpr double kGrowthBudget = 5.0;

std::vector<std::string> &ScaleLines() {
  static std::vector<std::string> lines;
  return lines;
}

std::string WideModuleName(int n) {
  return "BENCH-WIDE" + std::to_string(n) + "-MIB";
}

// N scalars under the MODULE-IDENTITY, numbered 1 to N.
std::string WideModule(int n) {
  std::string m =
      WideModuleName(n) +
      " DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM "
      "SNMPv2-SMI;\nbenchWide MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"bench\" "
      "CONTACT-INFO \"bench\" DESCRIPTION \"Generated.\" ::= { enterprises 32473 902 }\n";
  m.reserve(static_cast<size_t>(n) * 130);
  for (int i = 1; i <= n; ++i) {
    std::string arc = std::to_string(i);
    m += "wide" + arc +
         " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION \"A value.\" ::= { "
         "benchWide " +
         arc + " }\n";
  }
  return m + "END\n";
}

std::string DeepNode(int indent, const std::string &name, const std::string &module, const std::string &oid,
                     int kind, int formView, int creation, int subId, const std::string &inner = "") {
  return "  <component_node comment_above=\"\" comment_below=\"\" creation_type=\"" +
         std::to_string(creation) + "\" flags=\"0\" form_view=\"" + std::to_string(formView) +
         "\" indent=\"" + std::to_string(indent) + "\" key=\"0\" module_name=\"" + module + "\" name=\"" +
         name + "\" no_of_childs=\"" + std::to_string(subId) + "\" oid=\"" + oid + "\" type=\"" +
         std::to_string(kind) + "\">\n    <revisions revision_count=\"0\" start_revision_number=\"0\"/>\n" +
         inner + "  </component_node>\n\n";
}

// The document forgetool saves for a module with d1 under its
// MODULE-IDENTITY, d2 under d1 and so on to dN, and a scalar under dN.
std::string DeepDocument(int n) {
  const std::string module = "BENCH-DEEP-MIB", smi = "SNMPv2-SMI";
  std::string d =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n<forge_doc "
      "converted_to_smiv2=\"false\" "
      "name_prefix=\"\" version=\"8\">\n\n";
  d += DeepNode(0, "", module, "", 1, 1, 0, -1, "    <mib_tree_componenet smi_version=\"1\"/>\n");
  const char *chain[][3] = {{"iso", "1", "1"},
                            {"org", "1.3", "3"},
                            {"dod", "1.3.6", "6"},
                            {"internet", "1.3.6.1", "1"},
                            {"private", "1.3.6.1.4", "4"},
                            {"enterprises", "1.3.6.1.4.1", "1"}};
  int indent = 1;
  for (const auto &link : chain) d += DeepNode(indent++, link[0], smi, link[1], 5, 2, 1, std::atoi(link[2]));
  d += DeepNode(indent++, "enterprisesx32473", module, "1.3.6.1.4.1.32473", 5, 2, 0, 32473);
  d += DeepNode(indent++, "benchDeep", module, "1.3.6.1.4.1.32473.902", 12, 6, 0, 902,
                "    <module_identity_componenet contact_info=\"bench\" description=\"Generated.\" "
                "last_modified=\"2026-01-01\" organization=\"bench\"/>\n");
  for (int i = 1; i <= n; ++i) {
    std::string name = "d";
    name += std::to_string(i);
    d += DeepNode(indent++, name, module, "", 5, 2, 0, 1);
  }
  d += DeepNode(indent, "leaf", module, "", 6, 3, 0, 2,
                "    <object_type_component access=\"1\" augments=\"0\" defval=\"\" defval_empty=\"0\" "
                "defval_type=\"-1\" description=\"A value.\" implied=\"0\" reference=\"\" status=\"4\" "
                "units=\"\">\n      <read_syntax syntax_id=\"1\" syntax_string=\"Integer32\" type=\"0\"/>\n"
                "    </object_type_component>\n");
  return d +
         "  <syntaxes/>\n\n  <revision_control last_revision_number=\"0\" modified_after_revision=\"0\"/>\n\n"
         "</forge_doc>\n";
}

struct Setup {
  fs::path root, bin;
  bool ok = false;
  // The compiled database of each wide size; the document of each size.
  std::map<int, fs::path> wideDb, wideDoc, deepDoc;
};

const Setup &Prepare() {
  static Setup s = [] {
    Setup s;
    s.root = kxbench::MakeForgeBenchFolders("/tmp/bench-forge-scale-XXXXXX");
    if (s.root.empty()) return s;
    // forgetool open runs the forge program's road, which wants a runtime folder.
    const fs::path runtime = s.root / "XDG_RUNTIME_DIR";
    fs::create_directories(runtime);
    chmod(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    s.bin = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path src = s.root / "src", db = s.root / "db";
    fs::create_directories(src);
    const std::vector<std::string> folders = kxtest::MibCorpusFolders();
    if (folders.empty()) return s;
    for (const char *imported : {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"}) {
      std::error_code error;
      fs::copy_file(fs::path(folders[0]) / imported, src / imported, error);
    }
    for (int n : kWide) std::ofstream(src / (WideModuleName(n) + ".mib")) << WideModule(n);
    (void)kxtest::CompileWithAnvil((s.bin / "anvil").string(), src, db);
    s.ok = true;
    for (int n : kWide) {
      s.wideDb[n] = db / (WideModuleName(n) + ".smidb");
      s.wideDoc[n] = s.root / ("wide" + std::to_string(n) + ".frgx");
      s.ok = s.ok && fs::exists(s.wideDb[n]) &&
             kxtest::RunProgram(
                 {(s.bin / "forgetool").string(), "save", "-v1", s.wideDb[n].string(), s.wideDoc[n].string()})
                     .exitCode == 0;
    }
    for (int n : kDeep) {
      s.deepDoc[n] = s.root / ("deep" + std::to_string(n) + ".frgx");
      std::ofstream(s.deepDoc[n]) << DeepDocument(n);
    }
    return s;
  }();
  return s;
}

// The forgetool command line of a road for one input; empty for a road the
// shape does not have.
std::vector<std::string> RoadCommand(const Setup &s, const std::string &road, bool wide, int n) {
  const std::string tool = (s.bin / "forgetool").string();
  const std::string doc = (wide ? s.wideDoc.at(n) : s.deepDoc.at(n)).string();
  const std::string out = (s.root / ("out-" + road)).string();
  if (road == "import") {
    if (!wide) return {};
    return {tool, "save", "-v1", s.wideDb.at(n).string(), out + ".frgx"};
  }
  if (road == "opendb") {
    if (!wide) return {};
    return {tool, "open", s.wideDb.at(n).string(), out + ".frgx"};
  }
  if (road == "open") return {tool, "open", doc, out + ".frgx"};
  if (road == "save") return {tool, "save", doc, out + ".frgx"};
  if (road == "export" || road == "html") return {tool, road, "-o", "Run Anvil=0", doc, out + ".txt"};
  if (road == "check") return {tool, "check", doc};
  if (road == "convert") return {tool, "convert", doc, out + ".frgx"};
  return {};
}

void BM_Scale(benchmark::State &state, const std::string &road, bool wide) {
  const Setup &s = Prepare();
  if (!s.ok) return state.SkipWithError("the generated modules did not compile or import");
  const int *sizes = wide ? kWide : kDeep;
  // check exits 1 when it has messages (the generated scalars are in no group).
  const int highest = road == "check" ? 1 : 0;
  for (auto _ : state) {
    double total = 0, before = 0;
    std::vector<double> growth;
    for (int k = 0; k < 3; ++k) {
      const int n = sizes[k];
      const std::vector<std::string> command = RoadCommand(s, road, wide, n);
      std::vector<double> cpu, wall;
      for (int run = 0; run < 3; ++run) {
        const kxbench::ProcessCost cost = kxbench::RunProcess(command);
        if (cost.exitCode < 0 || cost.exitCode > highest)
          return state.SkipWithError((road + " failed at " + std::to_string(n)).c_str());
        cpu.push_back(cost.cpu);
        wall.push_back(cost.wall);
        total += cost.wall;
      }
      const double c = kxbench::MedianOf(cpu), w = kxbench::MedianOf(wall);
      state.counters["cpu_s_" + std::to_string(n)] = c;
      state.counters["wall_s_" + std::to_string(n)] = w;
      char line[200];
      if (k == 0) {
        std::snprintf(line, sizeof line, "%-7s %s %6d: cpu %7.3f s, wall %7.3f s", road.c_str(),
                      wide ? "wide" : "deep", n, c, w);
      } else {
        growth.push_back(c / before);
        std::snprintf(line, sizeof line, "%-7s %s %6d: cpu %7.3f s, wall %7.3f s, %4.2fx the size before",
                      road.c_str(), wide ? "wide" : "deep", n, c, w, c / before);
      }
      before = c;
      std::fprintf(stderr, "%s\n", line);
      ScaleLines().push_back(line);
    }
    state.counters["growth_1"] = growth[0];
    state.counters["growth_2"] = growth[1];
    state.counters["within_budget"] = growth[0] <= kGrowthBudget && growth[1] <= kGrowthBudget ? 1 : 0;
    state.SetIterationTime(total);
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  for (bool wide : {true, false}) {
    for (const char *road : {"import", "opendb", "open", "save", "export", "html", "check", "convert"}) {
      if (!wide && (std::string(road) == "import" || std::string(road) == "opendb")) continue;
      const std::string name = std::string("BM_Scale/") + (wide ? "wide/" : "deep/") + road;
      benchmark::RegisterBenchmark(
          name.c_str(),
          [road = std::string(road), wide](benchmark::State &state) { BM_Scale(state, road, wide); })
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kSecond);
    }
  }
  return true;
}();

}  // namespace

int main(int argc, char **argv) {
  const int status = kxbench::RunWithSummary(argc, argv);
  for (const std::string &line : ScaleLines()) std::printf("%s\n", line.c_str());
  return status;
}
