// The dump tool's run: banner, command line, the actions in their fixed
// order, timed module loads, and the end line.
#include <malloc.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "dump_request.h"
#include "load_report.h"
#include "module_reports.h"
#include "node_formatters.h"
#include "node_report.h"
#include "platform/whole_write.h"
#include "vault/vault.h"

namespace sluice {

namespace {

constexpr char kOwnerNotice[] = "Copyright (c) Korinex. All rights reserved.";

// The program's version text (at most 79 characters), recorded in the
// program when it is built; false when there is none.
bool ReadOwnFileVersion(char (&version)[80]) {
  const char *text = SLUICE_FILE_VERSION;
  if (!text || !*text) return false;
  snprintf(version, sizeof version, "%s", text);
  return true;
}

// The performance counter: nanoseconds of the monotonic clock (the load
// totals count in its ticks).
constexpr int64_t kCounterFrequency = 1000000000;
int64_t ReadCounter() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kCounterFrequency + now.tv_nsec;
}

const char *TrueFalse(bool value) {
  return value ? "TRUE" : "FALSE";
}

void PrintParameters(const DumpRequest &r) {
  printf("\nDisplay Vault version information: %s", TrueFalse(r.version));
  printf("\nOutput whole tree: %s", TrueFalse(r.tree));
  printf("\nDisplay all registered modules: %s", TrueFalse(r.registered));
  printf("\nLoad all registered modules: %s", TrueFalse(r.loadAll));
  printf("\nDisplay parameters: %s", TrueFalse(r.parameters));
}

void PrintVersionInformation() {
  printf("\n\nVault version information:\n");
  VltVendorInfo info{};
  info.dwSize = 428;
  if (!VltGetVendorInfo(&info)) {
    printf("\nFailed.\n");
    return;
  }
  auto field = [](const char *text, size_t size) { return std::string(text, strnlen(text, size)); };
  printf("\n  Vault version: %d.%d (Build %d)", static_cast<int>(info.major), static_cast<int>(info.minor),
         static_cast<int>(info.build));
  printf("\n  Vault spec: %s", field(info.description, sizeof info.description).c_str());
  printf("\n  Vendor name: %s", field(info.company, sizeof info.company).c_str());
  printf("\n  Vendor OID: %s", field(info.enterpriseOid, sizeof info.enterpriseOid).c_str());
  printf("\n  Vendor IANA enterprise number: %d", static_cast<int>(info.enterprise));
  printf("\n  Vendor WEB: %s", field(info.web, sizeof info.web).c_str());
  printf("\n  Vendor E-Mail: %s", field(info.email, sizeof info.email).c_str());
}

// Loads one module and prints its load line; adds the measured time of a
// successful load to TOTAL.
bool LoadModuleTimed(const char *name, LoadTotal *total) {
  printf("%s ... ", name);
  int64_t frequency = kCounterFrequency;
  int64_t start = ReadCounter();
  BOOL loaded = VltLoadModule(name);
  int64_t end = ReadCounter();
  ForgetFullPaths();
  printf("%s ", loaded ? "OK" : "FAILED");
  if (!loaded) {
    printf("%s", LoadFailureText(name, VltGetLastError()).c_str());
    return false;
  }
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (VltGetModuleInfo(name, &info)) printf("--- %d nodes. ", static_cast<int>(info.linkedNodes));
  printf("(%d ms)", static_cast<int>((end - start) / (frequency / 1000)));
  total->Add(end - start);
  return true;
}

void LoadAllRegisteredModules() {
  char name[1024] = "";
  (void)VltEnumRegisteredModule(0, name, 1023);
  LoadTotal total;
  for (int index = 1; VltEnumRegisteredModule(index, name, 1023); ++index) {
    printf("\n%d: ", index);
    (void)LoadModuleTimed(name, &total);
  }
  (void)VltEnumRegisteredModule(-1, name, 1023);
  printf("\nTotal load time: %lld ms.", total.Milliseconds());
}

void LoadListedModules(const DumpRequest &r) {
  printf("\n\nLoading module%s:\n", r.load.size() == 1 ? "" : "s");
  LoadTotal total;
  int number = 0;
  for (const char *name : r.load) {
    printf("\n%d: ", ++number);
    (void)LoadModuleTimed(name, &total);
  }
  printf("\nTotal load time: %lld ms.", total.Milliseconds());
}

void RunLists(const ListRequest &list, void (*report)(const char *)) {
  if (!list.requested) return;
  if (list.allModules) {
    report(nullptr);
    return;
  }
  for (const char *module : list.modules) report(module);
}

void RunActions(const DumpRequest &r) {
  if (r.parameters) {
    printf("\n\nParameters:\n");
    PrintParameters(r);
  }
  if (r.version) PrintVersionInformation();
  if (r.registered) ListRegisteredModules();
  if (r.testOid) ListModulesContainingTestOid();
  if (r.loadAll) {
    printf("\n\nLoading all registered modules:\n");
    LoadAllRegisteredModules();
  } else if (r.modulesListed) {
    LoadListedModules(r);
  }
  if (r.moduleInfo) PrintModuleInformation(r.infoOnLoaded ? r.load : r.infoList);
  RunLists(r.sequenceLists, ListSequences);
  if (!r.sequences.empty()) PrintSequences(r.sequences);
  RunLists(r.trapLists, ListTraps);
  RunLists(r.textualConventionLists, ListTextualConventions);
  RunLists(r.typeAssignmentLists, ListTypeAssignments);
  if (!r.traps.empty()) PrintTraps(r.traps);
  if (!r.textualConventions.empty()) PrintTextualConventions(r.textualConventions);
  if (!r.typeAssignments.empty()) PrintTypeAssignments(r.typeAssignments);
  if (r.tree) {
    printf("\n\nMIB Tree:\n");
    PrintTree();
  }
  if (r.fullTree) {
    printf("\n\nMIB Tree Info:\n");
    PrintTreeInfo();
  } else {
    for (const char *name : r.nodes) {
      // "\n\nNode info for NAME:\n", without a format to parse per name.
      fputs("\n\nNode info for ", stdout);
      fputs(name, stdout);
      fputs(":\n", stdout);
      (void)PrintNodeInfo(name);
    }
  }
}

// Fresh memory costs a page fault per page, and on some systems a fault
// costs far more than filling the page: the heap a run is going to need
// (the loaded modules' nodes and tree, some hundred bytes per node reported)
// is taken at the start and its pages made present in one call. It stays
// with the heap, not given back to the system while the run lasts.
void PrepareHeap(const DumpRequest &r) {
#ifdef MADV_POPULATE_WRITE
  constexpr size_t kLargest = size_t{16} << 20;
  size_t bytes = (r.loadAll || r.modulesListed ? size_t{4} << 20 : size_t{1} << 20) + 384 * r.nodes.size();
  bytes = std::min(bytes, kLargest);
  // Taken from the heap itself rather than as a mapping of its own, and
  // kept there when freed.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(2 * kLargest)) == 0) return;
  if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kLargest)) == 0) return;
  void *block = std::malloc(bytes);
  if (!block) return;
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + page - 1) & ~(page - 1);
  const uintptr_t last = (start + bytes) & ~(page - 1);
  if (page != 0 && last > first)
    (void)madvise(reinterpret_cast<void *>(first), last - first, MADV_POPULATE_WRITE);
  std::free(block);
#else
  (void)r;
#endif
}

}  // namespace

int RunSluice(int argc, char **argv) {
  // The standard stream drops a buffer whose write a signal cuts (a pipe
  // whose reader is behind): the reports go through one that goes on.
  static FILE *whole = kx::OpenWholeWriteStream(STDOUT_FILENO);
  if (whole != nullptr) {
    fflush(stdout);
    stdout = whole;
  }
  // Reports run to megabytes: write them in large blocks rather than in the
  // few kilobytes a pipe's default buffer holds.
  static char outputBuffer[1 << 16];
  setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  char version[80] = "";
  if (!ReadOwnFileVersion(version)) snprintf(version, sizeof version, "%s", "<not available>");
  printf("\nSluice Utility, Version %s %s\n%s", version, " (64-bit)", kOwnerNotice);
  std::unique_ptr<DumpRequest> request(new (std::nothrow) DumpRequest());
  if (!request) {
    printf("\nCan not allocate memory. Terminating.");
  } else {
    if (!ParseCommandLine(argc, argv, request.get())) PrintDumpUsage();
    PrepareHeap(*request);
    RunActions(*request);
  }
  (void)SnmpCleanup();
  printf("\n\nFinished.");
  // A report lost on the way (a full disk, a closed file) is no success.
  if (fflush(stdout) != 0 || ferror(stdout)) {
    fputs("sluice: the output could not be written\n", stderr);
    return 0;
  }
  return 1;
}

}  // namespace sluice
