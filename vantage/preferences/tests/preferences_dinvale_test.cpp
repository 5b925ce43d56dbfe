// The notification console's reception settings: default port words, the
// stored ports, the user and the engine data of the trap service, read from
// a real Beacon started by the test.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "PreferencesTestSupport.h"
#include "platform/process.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"
#include "testsupport/wait.h"

namespace {

using preftest::Stored;

constexpr char kPorts[] = "Preferences\\Dinvale\\Ports";

class DinvaleSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    smiUINT32 a, b, c, d, e;
    ASSERT_EQ(SnmpStartup(&a, &b, &c, &d, &e), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }

  std::unique_ptr<TPreferencesDlg> Run() { return std::make_unique<TPreferencesDlg>(environment_); }
  static std::string PortsPath() { return std::string(preftest::kRoot) + "\\" + kPorts; }
  static void StorePort(const std::string &name, DWORD value) {
    ASSERT_TRUE(preftest::SetDword(HKEY_CURRENT_USER, PortsPath(), name, value));
  }
  static void StoreMachine(const std::string &name, DWORD type, const std::string &bytes) {
    ASSERT_TRUE(preftest::SetValue(HKEY_LOCAL_MACHINE, preftest::kNotifications, name, type, bytes));
  }
  static std::string EngineId(const TPreferencesDlg &store) {
    const smiOCTETS &id = store.oidSnmpTrapEngineId();
    return id.len ? std::string(reinterpret_cast<const char *>(id.ptr), id.len) : std::string();
  }

  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
};

TEST_F(DinvaleSettings, AnEmptyStoreGivesTheTwoDefaultWords) {
  {
    auto store = Run();
    EXPECT_EQ(store->DinvalePorts(), (std::vector<TPortWord>{0x050000A2, 0x070000A2}));
    EXPECT_EQ(static_cast<TPortWord>(store->nDefaultPortDataIp()), 0x050000A2u);
    EXPECT_EQ(static_cast<TPortWord>(store->nDefaultPortDataIp6()), 0x070000A2u);
    // IPX is never available: its default word says so, and it is not listed.
    EXPECT_EQ(static_cast<TPortWord>(store->nDefaultPortDataIpx()), 0x0E009010u);
    EXPECT_EQ(store->dwSnmpEngineBoots(), 0u);
    EXPECT_EQ(store->oidSnmpTrapEngineId().len, 0u);
    EXPECT_FALSE(store->bDinvaleSnmpV3UserSelected());
  }
  std::vector<std::string> values;
  preftest::ListValues(HKEY_CURRENT_USER, PortsPath(), "", values);
  EXPECT_TRUE(preftest::KeyExists(HKEY_CURRENT_USER, PortsPath()));
  EXPECT_TRUE(values.empty());
}

TEST_F(DinvaleSettings, TheServicesDatabaseNamesTheDefaultPort) {
  environment_.services[{"snmptrap", "udp"}] = 1162;
  auto store = Run();
  EXPECT_EQ(store->DinvalePorts(), (std::vector<TPortWord>{0x0500048A, 0x0700048A}));
  // The standard port changes nothing; a transport that cannot be opened is marked.
  environment_.services[{"snmptrap", "udp"}] = 162;
  environment_.transports[3] = false;
  EXPECT_EQ(Run()->DinvalePorts(), (std::vector<TPortWord>{0x050000A2, 0x0F0000A2}));
}

TEST_F(DinvaleSettings, StoredPortsAreReadByPrefixAndWrittenByTheirIndex) {
  StorePort("PortIp_2", 1162);
  StorePort("PortIp6_3", 2162);
  StorePort("PortIpx_4", 3162);        // IPX ports are not kept
  StorePort("PortIp_", 4162);          // nothing after the underscore
  StorePort("PortIpX_5", 5162);        // a letter after the prefix
  StorePort("PortIp_anything", 6162);  // any text after the underscore
  StorePort("PortIp_7", 0);            // zeros are skipped
  StorePort("PortIp_8", 0x400004A3);   // the disabled bit stays
  StorePort("PortIp_9", 70000);        // not a port
  StorePort("PortIp_10", 0x130004A4);  // status and transport bits do not pass
  ASSERT_TRUE(
      preftest::SetValue(HKEY_CURRENT_USER, PortsPath(), "PortIp_11", REG_SZ, std::string("7162\0", 5)));
  {
    auto store = Run();
    EXPECT_EQ(store->DinvalePorts(),
              (std::vector<TPortWord>{0x050000A2, 0x070000A2, 0x0100048A, 0x01001812, 0x410004A3, 0x010004A4,
                                      0x01001BFA, 0x03000872}));
  }
  std::vector<std::string> values;
  preftest::ListValues(HKEY_CURRENT_USER, PortsPath(), "", values);
  EXPECT_EQ(values, (std::vector<std::string>{"|PortIp_2", "|PortIp_3", "|PortIp_4", "|PortIp_5", "|PortIp_6",
                                              "|PortIp6_7"}));
  EXPECT_EQ(Stored(kPorts, "PortIp_2")->Dword(), 1162u);
  EXPECT_EQ(Stored(kPorts, "PortIp_4")->Dword(), 1187u);
  EXPECT_EQ(Stored(kPorts, "PortIp_4")->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(Stored(kPorts, "PortIp6_7")->Dword(), 2162u);
  // The next run reads them back in the same order (without the disabled bit).
  EXPECT_EQ(Run()->DinvalePorts(), (std::vector<TPortWord>{0x050000A2, 0x070000A2, 0x0100048A, 0x01001812,
                                                           0x010004A3, 0x010004A4, 0x01001BFA, 0x03000872}));
}

TEST_F(DinvaleSettings, PortsChangedDuringTheRunAreWrittenAtExit) {
  {
    auto store = Run();
    store->DinvalePorts().push_back(0x0100048A);
    store->DinvalePorts().push_back(0x03000872);
    store->DinvalePorts().push_back(0x0000048A);  // no transport: not written
    store->WriteRegIniDinvalePorts();             // writing keeps the list
    EXPECT_EQ(store->DinvalePorts().size(), 5u);
  }
  EXPECT_EQ(Stored(kPorts, "PortIp_2")->Dword(), 1162u);
  EXPECT_EQ(Stored(kPorts, "PortIp6_3")->Dword(), 2162u);
  EXPECT_FALSE(Stored(kPorts, "PortIp_4"));
}

TEST_F(DinvaleSettings, EngineDataOfTheTrapServiceAreReadNeverWritten) {
  StoreMachine("EngineBoots", REG_DWORD, std::string("\x05\x00\x00\x00", 4));
  StoreMachine("EngineIdUsed", REG_BINARY, std::string("\x01\x02\x03\x04\x05", 5));
  {
    auto store = Run();
    EXPECT_EQ(store->dwSnmpEngineBoots(), 5u);
    EXPECT_EQ(EngineId(*store), std::string("\x01\x02\x03\x04\x05", 5));
    store->ReReadDinvaleEngineBoots();
    EXPECT_EQ(store->dwSnmpEngineBoots(), 4u);
    // A stored 0 is no boot count: it re-reads as 0, not as 4294967295.
    StoreMachine("EngineBoots", REG_DWORD, std::string(4, '\0'));
    store->ReReadDinvaleEngineBoots();
    EXPECT_EQ(store->dwSnmpEngineBoots(), 0u);
  }
  {
    // The service started after the settings were read: its engine ID
    // comes with the boots; a missing one leaves the ID as it was.
    StoreMachine("EngineIdUsed", REG_BINARY, std::string());
    auto store = Run();
    EXPECT_EQ(store->oidSnmpTrapEngineId().len, 0u);
    StoreMachine("EngineIdUsed", REG_BINARY, std::string("\x80\x00\x7e\xd9\x01", 5));
    store->ReReadDinvaleEngineBoots();
    EXPECT_EQ(EngineId(*store), std::string("\x80\x00\x7e\xd9\x01", 5));
    StoreMachine("EngineIdUsed", REG_BINARY, std::string());
    store->ReReadDinvaleEngineBoots();
    EXPECT_EQ(EngineId(*store), std::string("\x80\x00\x7e\xd9\x01", 5));
  }
  {
    // The ID alone, as a trap about to be sent reads it: the boots stay.
    StoreMachine("EngineIdUsed", REG_BINARY, std::string());
    StoreMachine("EngineBoots", REG_DWORD, std::string("\x07\x00\x00\x00", 4));
    auto store = Run();
    EXPECT_EQ(store->oidSnmpTrapEngineId().len, 0u);
    StoreMachine("EngineIdUsed", REG_BINARY, std::string("\x80\x00\x7e\xd9\x02", 5));
    StoreMachine("EngineBoots", REG_DWORD, std::string("\x09\x00\x00\x00", 4));
    store->ReReadDinvaleEngineId();
    EXPECT_EQ(EngineId(*store), std::string("\x80\x00\x7e\xd9\x02", 5));
    EXPECT_EQ(store->dwSnmpEngineBoots(), 7u);
    StoreMachine("EngineBoots", REG_DWORD, std::string(4, '\0'));
  }
  EXPECT_EQ(preftest::GetValue(HKEY_LOCAL_MACHINE, preftest::kNotifications, "EngineBoots")->Dword(), 0u);
  EXPECT_FALSE(Stored("Preferences\\Dinvale", "EngineBoots"));
}

TEST_F(DinvaleSettings, EngineDataOfAnotherKindOrSizeAreIgnored) {
  const std::tuple<DWORD, std::string, DWORD, std::string, uint32_t, size_t> cases[] = {
      {REG_SZ, std::string("5\0", 2), REG_BINARY, std::string(1024, 'x'), 0, 0},
      {REG_BINARY, std::string(4, '\x05'), REG_DWORD, std::string(4, '\x01'), 0, 0},
      {REG_DWORD, std::string("\x09\x00\x00\x00", 4), REG_BINARY, std::string(1023, 'y'), 9, 1023},
      {REG_DWORD, std::string("\x09\x00\x00\x00", 4), REG_BINARY, std::string(), 9, 0},
  };
  for (const auto &[bootsType, boots, idType, id, expectedBoots, expectedLength] : cases) {
    StoreMachine("EngineBoots", bootsType, boots);
    StoreMachine("EngineIdUsed", idType, id);
    auto store = Run();
    EXPECT_EQ(store->dwSnmpEngineBoots(), expectedBoots);
    EXPECT_EQ(store->oidSnmpTrapEngineId().len, expectedLength);
  }
}

TEST_F(DinvaleSettings, TheNotificationUserIsReadFromItsProfile) {
  ASSERT_TRUE(preftest::SetText("Preferences\\Dinvale", "UserProfileName", "trapper"));
  EXPECT_FALSE(Run()->bDinvaleSnmpV3UserSelected());
  environment_.userProfiles = {"trapper"};
  auto store = Run();
  EXPECT_TRUE(store->bDinvaleSnmpV3UserSelected());
  ASSERT_NE(store->DinvaleUsmUser(), nullptr);
  EXPECT_EQ(store->DinvaleUsmUser()->GetUserName(), "trapper");
  store->WriteRegIniDinvaleUsers();  // writing keeps the user
  EXPECT_NE(store->DinvaleUsmUser(), nullptr);
  store->SetsDinvaleUserProfileName("other");
  store.reset();
  EXPECT_EQ(Stored("Preferences\\Dinvale", "UserProfileName")->Text(), "other");
}

// The trap service, started by the test, stores its boot counter and engine
// ID; the settings read what it wrote.
TEST_F(DinvaleSettings, TheGroupReadsWhatARealBeaconWrote) {
  setenv("KORINEX_TRAP_PORT", std::to_string(kxtest::FreeLoopbackPort()).c_str(), 1);
  kx::Process beacon;
  ASSERT_TRUE(beacon.Start((kxtest::BinaryDir() / "beacon").string(), {"c"}, {}));
  ASSERT_TRUE(kxtest::WaitFor(
      [] {
        auto id = preftest::GetValue(HKEY_LOCAL_MACHINE, preftest::kNotifications, "EngineIdUsed");
        return id && id->type == REG_BINARY && !id->bytes.empty();
      },
      20000, 50))
      << "the trap service wrote no engine data";
  beacon.Kill(SIGTERM);
  EXPECT_TRUE(beacon.Wait(10000));
  auto boots = preftest::GetValue(HKEY_LOCAL_MACHINE, preftest::kNotifications, "EngineBoots");
  auto id = preftest::GetValue(HKEY_LOCAL_MACHINE, preftest::kNotifications, "EngineIdUsed");
  ASSERT_TRUE(boots && id);
  ASSERT_EQ(boots->type, static_cast<DWORD>(REG_DWORD));
  ASSERT_GT(boots->Dword(), 0u);

  auto store = Run();
  EXPECT_EQ(store->dwSnmpEngineBoots(), boots->Dword());
  EXPECT_EQ(EngineId(*store), id->bytes);
  store->ReReadDinvaleEngineBoots();
  EXPECT_EQ(store->dwSnmpEngineBoots(), boots->Dword() - 1);
}

}  // namespace
