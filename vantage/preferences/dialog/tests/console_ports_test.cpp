// Page "Ports" over a real notification console on high ports, with the
// trap service started by the test: an added port is bound and receives
// net-snmp's snmptrap; a port another socket holds is refused and stays
// "Down" after Cancel.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QPushButton>
#include <QTreeWidget>
#include <chrono>
#include <thread>

#include "ConsoleSupport.h"
#include "PrefDialogTestSupport.h"
#include "common/StaticTypes.h"
#include "platform/process.h"
#include "prefdialog/FormPreferences.h"
#include "testsupport/peers.h"

namespace {

// Runs the Ports page against a live console and a separate trap service process. One helper asks
// the registry whether the service has published its port, the other looks for a UDP port in the
// output of ss. The test waits for the service before it opens the SNMP library and the console,
// then adds a free port, adds a taken one, and deletes the first. Console and form live in an
// inner block, so they are gone before the library is closed and the service stopped.
bool ServicePublished() {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP", 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  // With no data buffer the query reports just the length, and a published port must be exactly
  // two bytes long.
  DWORD size = 0;
  const bool found =
      RegQueryValueEx(key, "kxtrapd ipc port", nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found && size == 2;
}

bool UdpBound(int port) {
  std::string out;
  if (kxtest::RunCommand({kxtest::FindTool("ss"), "-Hulpn"}, 10000, &out) != 0) return false;
  // The colon and the trailing space enclose the number, so looking for 500 does not match :5000.
  // A failed run of ss also gives false.
  return out.find(":" + std::to_string(port) + " ") != std::string::npos;
}

TEST(ConsolePorts, AddedPortsAreBoundAndReceiveAndOccupiedOnesStayDown) {
  ASSERT_TRUE(kxtest::RequireTool("snmptrap"));
  ASSERT_TRUE(kxtest::RequireTool("ss"));
  kxtest::TempEnvironment temp;
  const int servicePort = kxtest::FreeLoopbackPort();
  setenv("KORINEX_TRAP_PORT", std::to_string(servicePort).c_str(), 1);
  kx::Process beacon;
  ASSERT_TRUE(beacon.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}, {}));
  // Up to 200 polls 50 ms apart, about ten seconds, ending as soon as the port is published.
  for (int i = 0; i < 200 && !ServicePublished(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(ServicePublished());
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  InitGlobalParameters();
  {
    TTestConsole console(static_cast<uint32_t>(kxtest::FreeLoopbackPort()),
                         static_cast<uint32_t>(kxtest::FreeLoopbackPort()));
    ASSERT_TRUE(console.Registered());

    preftest::TTestEnvironment environment;
    TPreferencesDlg store(environment);
    std::optional<std::pair<int64_t, int>> pick;
    TNotificationPortsHost base;
    // The lambda reads pick by reference at each call, so the value assigned before a click is the
    // user's choice for that click.
    base.pickPort = [&](int64_t, int) { return pick; };
    base.isTransportAvailable = [](int) { return true; };
    TPreferencesDialogServices services;
    services.ports = console.Ports(base);
    TFormPreferences form(store, services);
    form.show();
    form.SelectPage("Ports");
    QTreeWidget *list = form.PortList();

    const int added = kxtest::FreeLoopbackPort();
    pick = std::make_pair(added, 1);
    form.Button("ButtonDinvalePortAdd")->click();
    EXPECT_TRUE(environment.messages.empty());
    // Two default rows plus the new one, which therefore has index 2.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(2)->text(2), "Ready");
    EXPECT_TRUE(UdpBound(added));
    ASSERT_EQ(kxtest::RunCommand({kxtest::FindTool("snmptrap"), "-v2c", "-c", "public",
                                  "127.0.0.1:" + std::to_string(added), "", "1.3.6.1.6.3.1.1.5.1"},
                                 15000),
              0);
    // UDP gives the sender no receipt, so the exit code of snmptrap does not show arrival. This
    // wait also pumps the messages through which the console takes the trap in.
    const bool received = console.WaitForCount(1, 10000);
    EXPECT_TRUE(received);

    // A port another socket holds.
    const int taken = kxtest::FreeLoopbackPort();
    const int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(taken));
    // Holding the port on all local IPv4 addresses makes the console's bind collide whichever of
    // them it uses.
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    pick = std::make_pair(taken, 1);
    form.Button("ButtonDinvalePortAdd")->click();
    ASSERT_EQ(environment.messages.size(), 1u);
    EXPECT_EQ(environment.messages[0].second, "Port is occupied.");
    // The refused port still gets a row, so the user can see its state.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(3)->text(2), "Down");
    form.CancelBtnClick();
    form.show();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->topLevelItem(3)->text(2), "Down");
    close(holder);

    // Deleting lets the added port go.
    form.SelectPage("Ports");
    // Row 2 is the port added first, the one the console really holds.
    list->setCurrentItem(list->topLevelItem(2));
    form.Button("ButtonDinvalePortDelete")->click();
    EXPECT_FALSE(UdpBound(added));
  }
  SnmpCleanup();
  beacon.Kill(SIGTERM);
  (void)beacon.Wait(10000);
  unsetenv("KORINEX_TRAP_PORT");
}

}  // namespace
