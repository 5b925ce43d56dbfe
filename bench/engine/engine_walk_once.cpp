// One GetNext walk of a subtree through the engine as a whole process, the
// counterpart of "snmpwalk -v2c -c public 127.0.0.1:PORT ROOT" for timing.
//
//   engine_walk_once PORT ROOT [callback]
// With "callback" the walk is driven from the engine's callback.
// Prints the number of bindings; exits 1 when the walk failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_walker.h"

int main(int argc, char **argv) {
  const bool fromCallback = argc == 4 && std::strcmp(argv[3], "callback") == 0;
  if (argc != 3 && !fromCallback) {
    std::fprintf(stderr, "usage: engine_walk_once PORT ROOT [callback]\n");
    return 2;
  }
  int64_t count;
  {
    korinex::bench::EngineWalker walker(static_cast<uint16_t>(std::atoi(argv[1])));
    count = fromCallback ? walker.WalkFromCallback(argv[2], 0) : walker.Walk(argv[2], 0);
  }
  if (count < 0) return 1;
  std::printf("%lld\n", static_cast<long long>(count));
  return 0;
}
