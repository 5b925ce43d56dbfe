// vantage: the SNMP manager's main program.
#include "main/VantageProgram.h"
#include "platform/process.h"

int main(int argc, char **argv) {
  kx::FailWritesPastTheFileSizeLimit();
  return RunVantage(argc, argv);
}
