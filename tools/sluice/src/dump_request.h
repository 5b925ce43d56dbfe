// The one record of a run: what the command line asked for.
#pragma once

#include <cstdio>
#include <vector>

namespace sluice {

// A global-definition list switch (-q, -l, -o, -j): listed for every loaded
// module when given without a module, else once per listed module.
struct ListRequest {
  bool requested = false;
  bool allModules = false;
  std::vector<const char *> modules;
};

struct DumpRequest {
  bool version = false;                          // -v
  bool parameters = false;                       // -p
  bool registered = false;                       // -e
  bool testOid = false;                          // -y
  bool loadAll = false;                          // -a
  bool modulesListed = false;                    // -w
  bool moduleInfo = false;                       // -i in either form
  bool infoOnLoaded = false;                     // -i without a module: report on the -w list
  bool tree = false;                             // -f
  bool fullTree = false;                         // an argument starting with "*"
  bool nodeNames = false;                        // any other argument
  std::vector<const char *> load;                // -w
  std::vector<const char *> infoList;            // -iMODULE
  std::vector<const char *> sequences;           // -s
  std::vector<const char *> traps;               // -t
  std::vector<const char *> textualConventions;  // -c
  std::vector<const char *> typeAssignments;     // -k
  ListRequest sequenceLists;                     // -q
  ListRequest trapLists;                         // -l
  ListRequest textualConventionLists;            // -o
  ListRequest typeAssignmentLists;               // -j
  std::vector<const char *> nodes;
};

// Fills REQUEST from the arguments (the texts are kept, not copied); false
// when the usage text must be shown instead: no argument, or a switch letter
// that is not one of the program's.
[[nodiscard]] bool ParseCommandLine(int argc, char **argv, DumpRequest *request);

// Prints the usage text and ends the process with exit code 0.
[[noreturn]] void PrintDumpUsage();

// Runs the whole program: banner, command line, actions, end. Returns the exit code.
int RunSluice(int argc, char **argv);

}  // namespace sluice
