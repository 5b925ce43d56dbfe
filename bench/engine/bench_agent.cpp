#include "bench_agent.h"

#include "testsupport/temp_env.h"

namespace korinex::bench {

namespace {
kxtest::TempEnvironment *gEnvironment = nullptr;
kxtest::Snmpd *gAgent = nullptr;
bool gTried = false;
}  // namespace

kxtest::Snmpd *BenchAgent() {
  if (!gTried) {
    gTried = true;
    gEnvironment = new kxtest::TempEnvironment();
    auto *agent = new kxtest::Snmpd();
    if (agent->Start())
      gAgent = agent;
    else
      delete agent;
  }
  return gAgent;
}

void ReleaseBenchAgent() {
  // The agent goes first: it works in the environment's folder.
  delete gAgent;
  gAgent = nullptr;
  delete gEnvironment;
  gEnvironment = nullptr;
}

}  // namespace korinex::bench
