// One GetNext walk of a subtree through the engine as a whole process, the
// counterpart of "snmpwalk -v2c -c public 127.0.0.1:PORT ROOT" for timing.
//
//   engine_walk_once PORT ROOT
// Prints the number of bindings; exits 1 when the walk failed.
#include <cstdio>
#include <cstdlib>

#include "engine_walker.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: engine_walk_once PORT ROOT\n");
    return 2;
  }
  int64_t count;
  {
    korinex::bench::EngineWalker walker(static_cast<uint16_t>(std::atoi(argv[1])));
    count = walker.Walk(argv[2], 0);
  }
  if (count < 0) return 1;
  std::printf("%lld\n", static_cast<long long>(count));
  return 0;
}
