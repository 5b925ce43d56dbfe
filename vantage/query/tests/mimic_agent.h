// mimic serving its built-in sample on a free loopback port, for the tests
// that need an agent answering with realistic content.
#pragma once

#include <string>

#include "platform/process.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace qtest {

// Starts mimic and waits until it answers; the port, or 0 when it did not.
inline int StartMimicSample(kx::Process &mimic) {
  const int port = kxtest::FreeLoopbackPort();
  kx::ProcessOptions options;
  options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
  if (!mimic.Start((kxtest::BinaryDir() / "mimic").string(), {"-g", "-u3600", "-p" + std::to_string(port)},
                   options))
    return 0;
  for (int i = 0; i < 200; ++i)
    if (kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2",
                            "127.0.0.1:" + std::to_string(port), ".1.3.6.1.2.1.1.3.0"},
                           5000) == 0)
      return port;
  return 0;
}

}  // namespace qtest
