// vantage: the SNMP manager's main program.
#include "main/VantageProgram.h"

int main(int argc, char **argv) {
  return RunVantage(argc, argv);
}
