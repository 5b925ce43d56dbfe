// A program that ends without SnmpCleanup, with a session and an open
// endpoint still there, exits cleanly: the unload of the library closes
// them while the engine's tables still exist.
#include <gtest/gtest.h>

#include <cstdlib>

#include "conduit/conduit.h"
#include "manager.h"
#include "testsupport/peers.h"

TEST(EngineExit, ProgramEndingWithoutCleanupExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr) != SNMPAPI_SUCCESS) std::exit(3);
        auto *manager = new nettest::Manager(nettest::Notice::kThread);  // deliberately never freed
        HSNMP_ENTITY listener =
            manager->Entity("127.0.0.1", static_cast<uint16_t>(kxtest::FreeLoopbackPort()), 2);
        if (SnmpListen(listener, SNMPAPI_ON) != SNMPAPI_SUCCESS) std::exit(4);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}
