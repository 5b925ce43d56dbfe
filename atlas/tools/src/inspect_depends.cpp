// atlas-inspect depends MODULE|FILE.smidb: the dependency tree of a compiled
// module as the dependency window's tree shows it, then its all-modules list.
#include <cstdio>
#include <string>

#include "atlascommon/Dependence.h"
#include "mibhelpers/VaultHlp.h"

namespace {

bool EndsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// 0 printed, 1 the root does not load (its tree, the root marked, is still
// printed) or is a file that is no compiled database (only "Invalid file
// type." on standard error, as the window shows nothing then), 2 bad
// arguments.
int RunDependsCommand(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: atlas-inspect depends MODULE|FILE.smidb\n");
    return 2;
  }
  const std::string input = argv[1];
  const bool isFile = EndsWith(input, ".smidb") || input.find('/') != std::string::npos;
  atlas::CDependence root;
  atlas::DependenceWalk walk;
  walk.reportInvalidFile = [] { std::fprintf(stderr, "Invalid file type.\n"); };
  const bool shown = root.LoadDependencies(input, isFile, walk);
  if (shown) std::fputs(atlas::DependenceText(root).c_str(), stdout);
  (void)CVaultHlp::Instance().UnloadAll();
  if (shown && root.failed) {
    std::fprintf(stderr, "atlas-inspect: module \"%s\" does not load (%d)\n", input.c_str(), root.errorCode);
    return 1;
  }
  return shown ? 0 : 1;
}
