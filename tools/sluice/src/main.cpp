// sluice: prints what the MIB database library knows of registered and
// loaded MIB modules, their nodes and global definitions.
#include "dump_request.h"

int main(int argc, char **argv) {
  return sluice::RunSluice(argc, argv);
}
