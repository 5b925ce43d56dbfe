// atlas-inspect: prints what Atlas's windows would show, for scripts and
// checks without a display. The first argument names the command.
#include <cstdio>
#include <cstring>

int RunDependsCommand(int argc, char **argv);

int main(int argc, char **argv) {
  if (argc >= 2 && std::strcmp(argv[1], "depends") == 0) return RunDependsCommand(argc - 1, argv + 1);
  std::fprintf(stderr, "usage: atlas-inspect depends MODULE|FILE.smidb\n");
  return 2;
}
