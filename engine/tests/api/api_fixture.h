// A started engine with one open session, for tests of the exported interface.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conduit/conduit.h"

class StartedEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    session_ = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE, 1, 0x400);
    ASSERT_NE(session_, 0u);
  }
  void TearDown() override {
    SnmpClose(session_);
    SnmpCleanup();
  }

  HSNMP_SESSION session_ = 0;
};

// An identifier descriptor over a vector the test owns.
inline smiOID OidOf(std::vector<smiUINT32> &arcs) {
  return smiOID{static_cast<smiUINT32>(arcs.size()), arcs.data()};
}

inline std::vector<smiUINT32> ArcsOf(const smiOID &oid) {
  return std::vector<smiUINT32>(oid.ptr, oid.ptr + oid.len);
}

inline smiOCTETS OctetsOf(std::string &text) {
  return smiOCTETS{static_cast<smiUINT32>(text.size()), reinterpret_cast<smiLPBYTE>(text.data())};
}
