// The verification trap as its receivers see it: snmptrapd (the five
// bindings in order), tshark (an SNMPv2-Trap with community "public") and an
// engine process registered with the trap service for the port.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/VerificationTrap.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "testsupport/background_program.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/tshark.h"
#include "testsupport/udp_socket.h"

namespace {

// The five bindings, as "name = value" texts of net-snmp's numeric output.
const char *const kExpectedNames[] = {".1.3.6.1.2.1.1.3.0", ".1.3.6.1.6.3.1.1.4.1.0",
                                      ".1.3.6.1.4.1.32473.78.1.2.0", ".1.3.6.1.4.1.32473.78.1.3.0",
                                      ".1.3.6.1.6.3.1.1.4.3.0"};

// Empty parts between two separators are kept, but a separator at the very end adds no empty part.
// The final newline of a program's output therefore does not count as a line.
std::vector<std::string> Split(const std::string &text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

class VerificationTrap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
  // Created before the engine starts and destroyed after its cleanup, so the engine runs wholly
  // within it.
  kxtest::TempEnvironment env_;
};

TEST_F(VerificationTrap, SnmptrapdReceivesTheFiveBindingsInOrder) {
  KXTEST_REQUIRE_TOOL("snmptrapd");
  kxtest::SnmptrapdOptions options;
  // In snmptrapd's format %P gives the community and %v the bindings, separated by tabs. The bar
  // between them is where the test cuts the line.
  options.format = "TRAP %P|%v\\n";
  kxtest::Snmptrapd trapd(options);
  // The receiver must be listening before the trap goes out, since UDP does not repeat a lost
  // datagram.
  ASSERT_TRUE(trapd.Start()) << trapd.Error();
  EXPECT_TRUE(SendVerificationTrap("127.0.0.1", trapd.Port()));
  std::string line;
  ASSERT_TRUE(trapd.WaitForLine(".1.3.6.1.4.1.32473.78.1.1.0", 10000, &line)) << line;
  EXPECT_NE(line.find("public"), std::string::npos) << line;
  const std::vector<std::string> bindings = Split(line.substr(line.find('|') + 1), '\t');
  // Fatal, because the checks below index the bindings directly.
  ASSERT_EQ(bindings.size(), 5u) << line;
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(bindings[i].rfind(std::string(kExpectedNames[i]) + " = ", 0), 0u) << bindings[i];
  EXPECT_NE(bindings[0].find("Timeticks"), std::string::npos);
  EXPECT_NE(bindings[1].find("OID: .1.3.6.1.4.1.32473.78.1.1.0"), std::string::npos);
  EXPECT_NE(bindings[2].find("\"Korinex Vantage Default Trap Port Verification Trap\""), std::string::npos);
  EXPECT_NE(bindings[3].find("\"Verification trap can be disabled in Preferences/Dinvale tab.\""),
            std::string::npos);
  EXPECT_NE(bindings[4].find("OID: .1.3.6.1.4.1.32473"), std::string::npos);
  // The search above would also accept a longer OID such as .1.3.6.1.4.1.32473.78, so the value
  // must end right after the enterprise number.
  EXPECT_EQ(bindings[4].substr(bindings[4].size() - 6), ".32473");
}

TEST_F(VerificationTrap, OnTheWireItIsAnSnmpV2TrapWithCommunityPublic) {
  KXTEST_REQUIRE_TOOL("tshark");
  // Nobody listens on the port: the trap is still handed over, and true.
  const int port = kxtest::FreeLoopbackPort();
  kxtest::TsharkCapture capture;
  // Capturing starts first; a trap sent earlier would not be seen.
  ASSERT_TRUE(capture.Start(port, 1, 10)) << capture.Error();
  EXPECT_TRUE(SendVerificationTrap("127.0.0.1", port));
  const std::string text = capture.Dissect();
  EXPECT_NE(text.find("version: v2c (1)"), std::string::npos) << text;
  EXPECT_NE(text.find("community: public"), std::string::npos) << text;
  EXPECT_NE(text.find("snmpV2-trap"), std::string::npos) << text;
  size_t at = 0;
  for (const char *name : kExpectedNames) {
    // Each search starts where the last name was found, so names in the wrong order fail. name + 1
    // skips the leading dot, which tshark does not print.
    at = text.find(std::string("Object Name: ") + (name + 1), at);
    EXPECT_NE(at, std::string::npos) << name;
    // Stops at the first missing name, because a search from npos would fail for the remaining
    // ones as well and hide the real cause.
    if (at == std::string::npos) break;
  }
}

// The standard port is the one the machine's trap endpoints use, which
// KORINEX_TRAP_PORT moves: a check of port 162 goes there.
TEST_F(VerificationTrap, TheStandardPortIsWhereTheTrapEndpointsAre) {
  kxtest::LoopbackUdpSocket receiver;
  // The receiver has a free port of its own, and the variable makes that the trap port. A trap
  // sent to 162 must then arrive here.
  setenv("KORINEX_TRAP_PORT", std::to_string(receiver.Port()).c_str(), 1);
  EXPECT_TRUE(SendVerificationTrap("127.0.0.1", 162));
  unsetenv("KORINEX_TRAP_PORT");
  // The socket was bound before the send, so the datagram waits in it and the variable is no
  // longer needed.
  EXPECT_FALSE(receiver.Receive(10000).empty());
}

// A missing key or value means the service has not announced itself yet. It is an ordinary false,
// so the caller can ask again until it appears.
bool ServicePublished() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  DWORD size = 0;
  // No data buffer is passed, so the call just reports whether the value exists and how long it
  // is. Two bytes are required, the size of a port number.
  const bool found =
      RegQueryValueEx(key, "kxtrapd ipc port", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found && size == 2;
}

TEST_F(VerificationTrap, AClientOfTheTrapServiceGetsTheSameFive) {
  // Set before beacon starts, so the service does not need the standard trap port. The listener
  // gets a separate port further down.
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  kx::Process beacon;
  ASSERT_TRUE(beacon.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}, {}));
  // Polls up to 200 times at 50 ms, about ten seconds, as the service publishes its port some time
  // after the process starts.
  for (int i = 0; i < 200 && !ServicePublished(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(ServicePublished());
  const int port = kxtest::FreeLoopbackPort();
  // An engine process registered with the trap service for the port.
  kxtest::BackgroundProgram listener("trap_listener", {"4", std::to_string(port)});
  // The listener prints this line once it is prepared; a trap sent sooner could miss its
  // registration.
  ASSERT_TRUE(listener.WaitFor("ready\n"));
  EXPECT_TRUE(SendVerificationTrap("127.0.0.1", port));
  // The output is collected while beacon still runs, because the trap reaches the listener through
  // it.
  const std::string out = listener.Finish();
  beacon.Kill(SIGTERM);
  EXPECT_TRUE(beacon.Wait(10000));
  unsetenv("KORINEX_TRAP_PORT");

  const std::string head = "trap type=167 version=2 port=" + std::to_string(port) + " community=public\n";
  const size_t at = out.find(head);
  ASSERT_NE(at, std::string::npos) << out;
  const std::vector<std::string> lines = Split(out.substr(at + head.size()), '\n');
  ASSERT_GE(lines.size(), 5u) << out;
  // The time value changes with each run, so just the start of this line is compared. The other
  // four are fixed and compared whole.
  EXPECT_EQ(lines[0].rfind("vb .1.3.6.1.2.1.1.3.0 67 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "vb .1.3.6.1.6.3.1.1.4.1.0 6 .1.3.6.1.4.1.32473.78.1.1.0");
  EXPECT_EQ(lines[2], "vb .1.3.6.1.4.1.32473.78.1.2.0 4 Korinex Vantage Default Trap Port Verification Trap");
  EXPECT_EQ(lines[3],
            "vb .1.3.6.1.4.1.32473.78.1.3.0 4 Verification trap can be disabled in Preferences/Dinvale tab.");
  EXPECT_EQ(lines[4], "vb .1.3.6.1.6.3.1.1.4.3.0 6 .1.3.6.1.4.1.32473");
  // One trap was sent and one must be counted, so a second delivery of the same trap would fail
  // here.
  EXPECT_NE(out.find("count 1\n"), std::string::npos) << out;
}

}  // namespace
