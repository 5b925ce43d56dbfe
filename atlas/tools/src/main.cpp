// atlas-inspect: Atlas's headless tool. The first argument names the
// subcommand; each subcommand lives in a file of its own.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "atlastools/InspectCommands.h"
#include "mibhelpers/VaultHlp.h"

int RunDependsCommand(int argc, char **argv);

namespace {

// depends MODULE|FILE.smidb: the dependency tree as its window shows it.
int RunDepends(const atlasinspect::Arguments &args, std::ostream &, std::ostream &) {
  std::vector<char *> argv{const_cast<char *>("depends")};
  for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
  return RunDependsCommand(static_cast<int>(argv.size()), argv.data());
}

struct Subcommand {
  const char *name;
  int (*run)(const atlasinspect::Arguments &, std::ostream &, std::ostream &);
  const char *usage;
};

constexpr Subcommand kSubcommands[] = {
    {"pages", atlasinspect::RunPages, "pages MODULE|FILE.smidb... [-- NAME|OID...]"},
    {"depends", RunDepends, "depends MODULE|FILE.smidb"},
};

int Usage(std::ostream &err) {
  err << "usage:\n";
  for (const Subcommand &command : kSubcommands) err << "  atlas-inspect " << command.usage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) return Usage(std::cerr);
  for (const Subcommand &command : kSubcommands) {
    if (std::strcmp(argv[1], command.name) != 0) continue;
    const atlasinspect::Arguments args(argv + 2, argv + argc);
    int code = command.run(args, std::cout, std::cerr);
    std::cout.flush();
    // Output that did not all reach its file (a full disk, a closed pipe)
    // is no success.
    if ((!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) && code != 2) {
      std::cerr << "atlas-inspect: the output could not be written\n";
      code = 3;
    }
    CVaultHlp::Instance().UnloadAll();
    return code;
  }
  std::cerr << "atlas-inspect: unknown command \"" << argv[1] << "\"\n";
  return Usage(std::cerr);
}
