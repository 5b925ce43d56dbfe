// One walk of a subtree through the engine as a whole process, the
// counterpart of net-snmp's "snmpwalk -v2c -c public 127.0.0.1:PORT ROOT"
// (or of snmpbulkwalk, or of an SNMPv3 authPriv walk) for timing.
//
//   engine_walk_once [-v3 USER AUTHPASSWORD PRIVPASSWORD] [-CrN] PORT ROOT [callback|thread]
// -v3: SNMPv3 authPriv (SHA, AES) as USER; -CrN: GetBulk with
// max-repetitions N (GetNext without). With "callback" the walk is driven
// from the engine's callback; with "thread" the main thread waits for each
// answer's thread message (else for its callback's wake). Prints the number of bindings; exits 1 when the
// walk failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine_walker.h"

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: engine_walk_once [-v3 USER AUTHPASSWORD PRIVPASSWORD] [-CrN] PORT ROOT [callback|thread]\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  std::optional<korinex::bench::V3User> user;
  int maxRepetitions = 0;
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-v3") == 0 && i + 3 < argc) {
      user = korinex::bench::V3User{argv[i + 1], argv[i + 2], argv[i + 3]};
      i += 3;
    } else if (std::strncmp(argv[i], "-Cr", 3) == 0) {
      maxRepetitions = std::atoi(argv[i] + 3);
    } else {
      rest.emplace_back(argv[i]);
    }
  }
  const bool fromCallback = rest.size() == 3 && rest[2] == "callback";
  const bool threadMessages = rest.size() == 3 && rest[2] == "thread";
  if (rest.size() != 2 && !fromCallback && !threadMessages) return Usage();
  int64_t count = -1;
  {
    korinex::bench::EngineWalker walker(
        static_cast<uint16_t>(std::atoi(rest[0].c_str())), user ? &*user : nullptr,
        threadMessages ? korinex::bench::WalkNotify::kThreadMessage : korinex::bench::WalkNotify::kCallback);
    if (!user || walker.Discover())
      count = fromCallback ? walker.WalkFromCallback(rest[1], maxRepetitions)
                           : walker.Walk(rest[1], maxRepetitions);
  }
  if (count < 0) return 1;
  std::printf("%lld\n", static_cast<long long>(count));
  return 0;
}
