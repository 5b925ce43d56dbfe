// anvil: the SMI compiler program.
#include "anvil.h"

int main(int argc, char **argv) {
  return anvil::RunAnvil(argc, argv);
}
