// The engine started for one test (its descriptors are allocated from the
// engine's heap), in a fresh set of folders.
#pragma once

#include <gtest/gtest.h>

#include "conduit/conduit.h"
#include "testsupport/temp_env.h"

struct EngineRunning {
  EngineRunning() { EXPECT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS); }
  ~EngineRunning() { SnmpCleanup(); }
  EngineRunning(const EngineRunning &) = delete;
  EngineRunning &operator=(const EngineRunning &) = delete;
  kxtest::TempEnvironment env;
};
