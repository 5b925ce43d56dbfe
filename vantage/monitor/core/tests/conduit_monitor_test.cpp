// The binding of the engine's monitor operations and of the decoder: every
// forwarder answers 0 or null until the interface is bound, the decoder is
// loaded once from beside the program, and a library without its export
// leaves the decoder unloaded but held.
#include <gtest/gtest.h>

#include <cstring>

#include "monitor/ConduitMonitor.h"
#include "testsupport/temp_env.h"

namespace {

class ConduitMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)UnloadProtocolDecoder();
    FinalizeConduitMonitor();
    SetProtocolDecoderFileName(nullptr);
  }
  void TearDown() override {
    (void)UnloadProtocolDecoder();
    FinalizeConduitMonitor();
    SetProtocolDecoderFileName(nullptr);
  }
  kxtest::TempEnvironment env_;
};

// Every forwarder's answer while nothing is bound.
void ExpectAllForwardersRefuse() {
  EXPECT_EQ(CreateMonitorHook(1, 0, 1155, 0), nullptr);
  EXPECT_EQ(DestroyMonitorHook(reinterpret_cast<HMONITORHOOK>(1)), 0);
  EXPECT_EQ(AddMonitoredSession(reinterpret_cast<HMONITORHOOK>(1), 0), 0);
  EXPECT_EQ(RemoveMonitoredSession(reinterpret_cast<HMONITORHOOK>(1), 0), 0);
  EXPECT_EQ(SetMonitorPaused(reinterpret_cast<HMONITORHOOK>(1), 1), 0);
  smiUINT32 u = 0;
  smiINT32 i = 0;
  smiBYTE b = 0;
  smiOCTETS o{};
  smiOID oid{};
  EXPECT_EQ(GetMonitorPacketEx(reinterpret_cast<HMONITORHOOK>(1), &u, &o, &o, &o, &u, &u, &o, &u, &u, &u, &u,
                               &u, &o, &i, &o, &i, &u, &u, &u, &u, &u, &u, &o, &o, &o, &o, &o, &u, &o, &o, &u,
                               &o, &o, &b, &b, &u, &u, &u, &u, &u, &u, &u, &u, &u, &oid, &o, &u, &u, &o),
            0);
  DecodePacketExParams params{};
  params.size = kSieveParamsSize;
  EXPECT_FALSE(DecodePacket(&params));
}

TEST_F(ConduitMonitorTest, ForwardersRefuseBeforeAndAfterAFailedBind) {
  ExpectAllForwardersRefuse();
  // The engine is not started: KxSnmpMonitor fails and nothing is bound.
  EXPECT_FALSE(BindMonitorInterface());
  ExpectAllForwardersRefuse();
}

TEST_F(ConduitMonitorTest, BoundForwardersReachTheEngine) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  ASSERT_TRUE(BindMonitorInterface());
  ASSERT_TRUE(BindMonitorInterface());  // a second bind fills the same slots
  HMONITORHOOK hook = CreateMonitorHook(KXSNMP_MONITOR_WINDOW, 0, 1155, 0);
  ASSERT_NE(hook, nullptr);
  EXPECT_EQ(SetMonitorPaused(hook, 0x100), 1);  // only the low byte: resume
  EXPECT_EQ(DestroyMonitorHook(hook), 1);
  FinalizeConduitMonitor();
  ExpectAllForwardersRefuse();
  SnmpCleanup();
}

TEST_F(ConduitMonitorTest, DecoderLoadsOnceFromBesideTheProgram) {
  ASSERT_TRUE(LoadProtocolDecoder());
  EXPECT_TRUE(IsProtocolDecoderLoaded());
  HMODULE first = ProtocolDecoderLibrary();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(LoadProtocolDecoder());
  EXPECT_EQ(ProtocolDecoderLibrary(), first);
  // A real call: a two-byte NULL is not an SNMP message.
  const BYTE junk[] = {0x05, 0x00};
  std::vector<BYTE> out(4096);
  DecodePacketExParams params{};
  params.size = kSieveParamsSize;
  params.message = junk;
  params.messageLength = sizeof junk;
  params.outputSize = static_cast<DWORD>(out.size());
  params.output = out.data();
  params.levelOption = 1;
  EXPECT_FALSE(DecodePacket(&params));
  EXPECT_TRUE(UnloadProtocolDecoder());
  EXPECT_FALSE(IsProtocolDecoderLoaded());
  EXPECT_EQ(ProtocolDecoderLibrary(), nullptr);
  EXPECT_FALSE(DecodePacket(&params));
}

TEST_F(ConduitMonitorTest, LibraryWithoutTheExportStaysLoadedButUnbound) {
  const std::string stub = kxtest::TestHelper("libsieve_without_export.so");
  SetProtocolDecoderFileName(stub.c_str());
  EXPECT_FALSE(LoadProtocolDecoder());
  EXPECT_FALSE(IsProtocolDecoderLoaded());
  EXPECT_NE(ProtocolDecoderLibrary(), nullptr);
  DecodePacketExParams params{};
  params.size = kSieveParamsSize;
  EXPECT_FALSE(DecodePacket(&params));
}

TEST_F(ConduitMonitorTest, DecoderIsFoundOnlyBesideTheProgram) {
  // Neither a missing name nor a relative path with a folder (the current
  // folder) is ever loaded.
  for (const char *name : {"libsieve_missing.so", "./libsieve.so", "../bin/libsieve.so"}) {
    SetProtocolDecoderFileName(name);
    EXPECT_FALSE(LoadProtocolDecoder()) << name;
    EXPECT_EQ(ProtocolDecoderLibrary(), nullptr) << name;
  }
}

}  // namespace
