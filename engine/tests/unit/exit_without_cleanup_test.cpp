// A program that returns from main without SnmpCleanup after each kind of
// work (walks over UDP, TCP and SNMPv3, secure connections over TLS and
// DTLS, done or still in their handshake, one that is refused, a listening
// entity, a trap registration, a monitor hook) ends normally: the library's unload, which runs after the
// process's exit handlers, finds every process-wide object it releases
// still there and releases each only once. Each case runs the client
// program in a process of its own, bound to libconduit.so like any
// application, with the peer that the case needs.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_trap_service.h"
#include "platform/process.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "tls_certs.h"

namespace {

struct ClientResult {
  int exitCode = -1;
  std::string errors;
};

ClientResult RunClient(const std::vector<std::string> &args) {
  ClientResult result;
  const std::string program = kxtest::TestHelper("engine_exit_client");
  if (access(program.c_str(), X_OK) != 0) {
    result.errors = "engine_exit_client is missing";
    return result;
  }
  kx::Process p;
  kx::ProcessOptions o;
  o.pipeStdout = o.pipeStderr = true;
  if (!p.Start(program, args, o)) return result;
  std::string out;
  if (!p.Communicate("", &out, &result.errors, 60000)) {
    p.Kill(SIGKILL);
    result.errors += "\n(killed after 60 s)";
    return result;
  }
  result.exitCode = p.ExitCode();
  return result;
}

// A TLS or DTLS test server that completes handshakes and says nothing;
// returned once it accepts (it prints ACCEPT then).
std::unique_ptr<kx::Process> StartTlsServer(bool datagram, int port) {
  const auto &c = tlstest::Certificates();
  std::vector<std::string> args = {
      "s_server", "-accept",           "127.0.0.1:" + std::to_string(port), "-cert", c.File("server.crt"),
      "-key",     c.File("server.key")};
  if (datagram) args.push_back("-dtls");
  auto server = std::make_unique<kx::Process>();
  kx::ProcessOptions o;
  o.pipeStdin = o.pipeStdout = o.pipeStderr = true;  // stdin held open keeps it serving
  if (!server->Start(kxtest::FindTool("openssl"), args, o)) return nullptr;
  std::string printed;
  for (int waited = 0; printed.find("ACCEPT") == std::string::npos; waited += 50) {
    if (waited > 20000) return nullptr;
    pollfd fd{server->StdoutFd(), POLLIN, 0};
    if (poll(&fd, 1, 50) != 1) continue;
    char chunk[256];
    ssize_t n = read(server->StdoutFd(), chunk, sizeof chunk);
    if (n <= 0) return nullptr;
    printed.append(chunk, static_cast<size_t>(n));
  }
  return server;
}

class ExitWithoutCleanup : public ::testing::TestWithParam<const char *> {
 protected:
  void Expect(const std::vector<std::string> &args) {
    ClientResult r = RunClient(args);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    EXPECT_EQ(r.errors.find("Sanitizer"), std::string::npos) << r.errors;
    EXPECT_EQ(r.errors.find("runtime error"), std::string::npos) << r.errors;
  }
  kxtest::TempEnvironment env_;
};

TEST_P(ExitWithoutCleanup, EndsNormally) {
  std::string what = GetParam();
  std::string port = std::to_string(kxtest::FreeLoopbackPort());
  if (what == "udp" || what == "tcp" || what == "v3") {
    KXTEST_REQUIRE_TOOL("snmpd");
    kxtest::Snmpd agent;
    ASSERT_TRUE(agent.Start()) << agent.Error();
    Expect({what, std::to_string(agent.Port())});
  } else if (what.find("tls") != std::string::npos) {
    KXTEST_REQUIRE_TOOL("openssl");
    ASSERT_TRUE(tlstest::Certificates().ok) << tlstest::Certificates().error;
    std::unique_ptr<kx::Process> server;
    if (what != "tls-refused") {
      server = StartTlsServer(what.rfind("dtls", 0) == 0, std::stoi(port));
      ASSERT_TRUE(server);
    }
    Expect({what, port, tlstest::Certificates().dir.string()});
  } else if (what == "register") {
    traptest::FakeTrapService service;
    Expect({what});
  } else {
    Expect({what, port});
  }
}

INSTANTIATE_TEST_SUITE_P(Work, ExitWithoutCleanup,
                         ::testing::Values("udp", "tcp", "v3", "tls", "tls-at-once", "tls-refused", "dtls",
                                           "dtls-at-once", "listen", "register", "monitor"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                           std::string name = info.param;
                           for (char &c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
