// Starts the engine once for the whole test program: the model converts
// and copies OIDs through it, as Forge does after the tree control started it.
#include <gtest/gtest.h>

#include "conduit/conduit.h"

namespace {

class EngineEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    smiUINT32 major = 0, minor = 0, level = 0, translate = 0, retransmit = 0;
    ASSERT_EQ(SnmpStartup(&major, &minor, &level, &translate, &retransmit), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
};

const testing::Environment *const kEngine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
