// What the Forge benchmarks share: folders of their own, a generated SMIv2
// module of 20,000 objects, timing a program run against a peer's.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "peer_compare.h"
#include "testsupport/run_program.h"

namespace kxbench {

// A new folder from the mkdtemp template with the program's shared, machine,
// configuration and data folders inside and the environment pointing there,
// removed with everything in it when the benchmark ends; empty when it cannot
// be made.
inline std::filesystem::path MakeForgeBenchFolders(std::string pattern) {
  if (mkdtemp(pattern.data()) == nullptr) return {};
  std::filesystem::path root = pattern;
  static std::vector<std::filesystem::path> made;
  if (made.empty())
    std::atexit([] {
      std::error_code ignored;
      for (const std::filesystem::path &folder : made) std::filesystem::remove_all(folder, ignored);
    });
  made.push_back(root);
  for (const char *var : {"KORINEX_SHARED_DIR", "KORINEX_MACHINE_DIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
    std::filesystem::create_directories(root / var);
    setenv(var, (root / var).c_str(), 1);
  }
  return root;
}

// The wall time of one run of a program.
inline double SecondsOf(const std::vector<std::string> &args) {
  auto start = std::chrono::steady_clock::now();
  (void)kxtest::RunProgram(args);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One run of a program as one item for ComparePerItem (its wall and CPU
// time); no item when it exited with a status above highestStatus or did
// not exit normally.
inline ItemRun ProgramRun(const std::vector<std::string> &args, int highestStatus = 0) {
  const ProcessCost cost = RunProcess(args);
  return {cost.exitCode >= 0 && cost.exitCode <= highestStatus ? 1 : 0, cost.wall, cost.cpu};
}

// A peer's run with its start-up taken off: the run of args less a run of
// startArgs that does no work (at least a microsecond is left).
inline ItemRun ProgramRunLessStart(const std::vector<std::string> &args, const std::vector<std::string> &startArgs) {
  ItemRun run = ProgramRun(args);
  const ItemRun start = ProgramRun(startArgs);
  if (start.items <= 0) run.items = 0;
  run.wall = std::max(run.wall - start.wall, 1e-6);
  run.cpu = std::max(run.cpu - start.cpu, 1e-6);
  return run;
}

// The counter within_budget: 1 when the median ratio of time stays at or
// below budget.
inline void ReportBudget(benchmark::State &state, const PairedRatio &time, double budget) {
  state.counters["within_budget"] = time.Pairs() > 0 && time.Ratio().median <= budget ? 1 : 0;
}

inline double MedianOf(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

constexpr int kLargeForgeObjects = 20000;

// 100 branches; each an OBJECT IDENTIFIER holding 150 scalars, a table of
// one row with 45 columns and an OBJECT-GROUP of its scalars and columns;
// with a MODULE-COMPLIANCE requiring every group when asked.
inline std::string LargeForgeModule(bool withCompliance) {
  std::string m =
      "BENCH-FORGE-MIB DEFINITIONS ::= BEGIN\nIMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises "
      "FROM "
      "SNMPv2-SMI OBJECT-GROUP, MODULE-COMPLIANCE FROM SNMPv2-CONF;\n"
      "benchForge MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"bench\" CONTACT-INFO "
      "\"bench\" "
      "DESCRIPTION \"Generated.\" ::= { enterprises 32473 901 }\n"
      "benchGroups OBJECT IDENTIFIER ::= { benchForge 1000 }\n";
  const std::string scalar =
      " OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION \"A value.\"";
  std::string groups;
  int made = 0;
  for (int b = 1; made < kLargeForgeObjects; ++b) {
    std::string branch = "benchBranch" + std::to_string(b), members;
    m += branch + " OBJECT IDENTIFIER ::= { benchForge " + std::to_string(b) + " }\n";
    ++made;
    for (int i = 1; i <= 150; ++i, ++made) {
      std::string name = "benchScalar" + std::to_string(b) + "x" + std::to_string(i);
      m += name + scalar + " ::= { " + branch + " " + std::to_string(i) + " }\n";
      members += (members.empty() ? "" : ", ") + name;
    }
    std::string table = "benchTable" + std::to_string(b), entry = "benchEntry" + std::to_string(b);
    std::string type = "BenchEntry" + std::to_string(b), sequence;
    m += table + " OBJECT-TYPE SYNTAX SEQUENCE OF " + type +
         " MAX-ACCESS not-accessible STATUS current DESCRIPTION \"A table.\" ::= { " + branch + " 200 }\n";
    m += entry + " OBJECT-TYPE SYNTAX " + type +
         " MAX-ACCESS not-accessible STATUS current DESCRIPTION \"A row.\"" + " INDEX { benchColumn" +
         std::to_string(b) + "x1 } ::= { " + table + " 1 }\n";
    made += 2;
    for (int c = 1; c <= 45; ++c, ++made) {
      std::string name = "benchColumn" + std::to_string(b) + "x" + std::to_string(c);
      m += name + scalar + " ::= { " + entry + " " + std::to_string(c) + " }\n";
      sequence += (sequence.empty() ? "" : ", ") + name + " Integer32";
      members += ", " + name;
    }
    m += type + " ::= SEQUENCE { " + sequence + " }\n";
    m += "benchGroup" + std::to_string(b) + " OBJECT-GROUP OBJECTS { " + members +
         " } STATUS current DESCRIPTION \"A group.\" ::= { benchGroups " + std::to_string(b) + " }\n";
    groups += (groups.empty() ? "" : ", ") + std::string("benchGroup") + std::to_string(b);
    ++made;
  }
  if (withCompliance) {
    m += "benchCompliance MODULE-COMPLIANCE STATUS current DESCRIPTION \"All groups.\" MODULE "
         "MANDATORY-GROUPS { " +
         groups + " } ::= { benchGroups 0 }\n";
  }
  return m + "END\n";
}

}  // namespace kxbench
