// The command line of the dump tool and its usage text.
#include "dump_request.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"

namespace sluice {

namespace {

// An empty parameter asks for the whole list, anything else adds one module, so "-q" sets
// allModules and "-qRMON-MIB" appends "RMON-MIB". Repeated switches accumulate in the same record,
// and once allModules is set RunLists makes a single call with null and ignores the named modules.
void AddListRequest(ListRequest &list, const char *parameter) {
  list.requested = true;
  if (*parameter == '\0')
    list.allModules = true;
  else
    list.modules.push_back(parameter);
}

// One switch; false for a letter that is not a switch.
bool ParseSwitch(const char *argument, DumpRequest *r) {
  char letter = static_cast<char>(kx::AsciiToLower(static_cast<unsigned char>(argument[1])));
  // For a lone "-" the parameter stays on the terminating null instead of stepping past it; the
  // letter is then null too and falls to the default case. For "-wRMON-MIB" it points at
  // "RMON-MIB" inside the argument.
  const char *parameter = argument[1] ? argument + 2 : argument + 1;
  // The cases only record what was asked. RunActions fixes the order of work, so "-f -wRMON-MIB"
  // still loads the module before printing the tree.
  switch (letter) {
    case 'v':
      r->version = true;
      break;
    case 'p':
      r->parameters = true;
      break;
    case 'e':
      r->registered = true;
      break;
    case 'y':
      r->testOid = true;
      break;
    case 'a':
      // Takes precedence over -w when both are given: RunActions then loads the registered modules
      // and does not walk the -w list for loading.
      r->loadAll = true;
      break;
    case 'f':
      r->tree = true;
      break;
    case 'w':
      r->load.push_back(parameter);
      r->modulesListed = true;
      break;
    case 'i':
      // A bare "-i" makes RunActions report on the -w list, and names given through other -i
      // switches are then not used.
      if (strlen(argument) == 2)
        r->infoOnLoaded = true;
      else
        r->infoList.push_back(parameter);
      r->moduleInfo = true;
      break;
    case 's':
      r->sequences.push_back(parameter);
      break;
    case 't':
      r->traps.push_back(parameter);
      break;
    case 'c':
      r->textualConventions.push_back(parameter);
      break;
    case 'k':
      r->typeAssignments.push_back(parameter);
      break;
    case 'q':
      AddListRequest(r->sequenceLists, parameter);
      break;
    case 'l':
      AddListRequest(r->trapLists, parameter);
      break;
    case 'o':
      AddListRequest(r->textualConventionLists, parameter);
      break;
    case 'j':
      AddListRequest(r->typeAssignmentLists, parameter);
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace

bool ParseCommandLine(int argc, char **argv, DumpRequest *request) {
  if (argc < 2) return false;
  for (int i = 1; i < argc; ++i) {
    const char *argument = argv[i];
    if (argument[0] == '-' || argument[0] == '/') {
      // Stops at the first unknown switch with the request partly filled; RunSluice answers false
      // with PrintDumpUsage, which does not return, so a partial request is not run.
      if (!ParseSwitch(argument, request)) return false;
    } else if (argument[0] == '*') {
      // Only the first character counts, and the full tree report replaces the per-node reports
      // for names in nodes.
      request->fullTree = true;
    } else {
      request->nodes.push_back(argument);
      request->nodeNames = true;
    }
  }
  return true;
}

void PrintDumpUsage() {
  static const char *const kUsage[] = {
      "\n",
      "\nUsage: sluice [-e] [-w(module)] [-a] [-f] [-s(sequence)]",
      "\n               [-q[module]] [-l[module]] [-t[module.](trap)] OID",
      "\n",
      "\nOptions (No space between switch and parameter):",
      "\n",
      "\n   -v              Print Vault version information.",
      "\n   -p              Print parameters.",
      "\n   -e              Show registered modules.",
      "\n   -w module_id    Load module.",
      "\n   -a              Load all registered modules.",
      "\n   -i module_id    Print module info.",
      "\n   -f              Print MIB tree.",
      "\n   -s sequence     Print sequence.",
      "\n   -q [module]     List sequences.",
      "\n   -t trap         Print trap.",
      "\n   -l [module]     List traps.",
      "\n   -c textual_conv Print textual convention.",
      "\n   -o [module]     List textual conventions.",
      "\n   -k type_assign  Print type assignment.",
      "\n   -j [module]     List type assignments.",
      "\n",
      "\nExamples: \n",
      "\nShow registered modules: sluice -e",
      "\nPrint tree: sluice -f -wRFC1213-MIB -wRMON-MIB",
      "\nPrint tree: sluice -f -a",
      "\nPrint OID info: sluice -wRFC1155-SMI -wRFC1213-MIB sysUpTime",
      "\nPrint OID info: sluice -wRFC1155-SMI -wRFC1213-MIB RFC1213-MIB.sysUpTime",
      "\nPrint OID info: sluice -wRFC1213-MIB 1.3.6.1.2.1.1.3 sysDescr",
      "\nPrint tree OID info: sluice -wRFC1213-MIB *",
      "\nPrint tree OID info: sluice -a *",
      "\n",
      "\nUse 'sluice > file' or 'sluice | more' when output is larger than screen.",
      "\n",
  };
  for (const char *line : kUsage) printf("%s", line);
  fflush(stdout);
  // Ends the process from inside RunSluice, so no action, SnmpCleanup call or "Finished." line
  // follows the usage text.
  exit(0);
}

}  // namespace sluice
