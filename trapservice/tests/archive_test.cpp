// The archive and the frames Beacon writes and reads.
#include <gtest/gtest.h>

#include <cstring>

#include "archive/trap_packets.h"
#include "testsupport/temp_env.h"
#include "testsupport/trap_frames.h"

namespace beacon {
namespace {

TEST(Archive, ResponseFrameIs21Bytes) {
  CResponsePacket response;
  response.id = 7;
  response.result = -1;
  std::vector<uint8_t> frame;
  ASSERT_TRUE(StorePacket(response, &frame));
  // The first eight bytes precede the body, and the 13 in the fifth counts what follows them: 21 -
  // 8 = 13. The id 7 and the result -1 close the frame as little-endian 32-bit values, so -1
  // becomes four 0xFF bytes.
  const std::vector<uint8_t> expected = {0xAC, 0xBF, 0x68, 0x54, 13, 0, 0,    0,    1,    1,   0,
                                         0,    0,    7,    0,    0,  0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(frame, expected);
}

TEST(Archive, GrowsInSteps) {
  CKxFile file;
  CKxArchive archive(file, CKxArchive::kStore);
  std::vector<uint8_t> big(1000, 0x5A);
  archive.WriteUInt32(1).WriteOctets(big.data(), 1000);
  // 4 bytes for the integer, 4 for the length in front of the octets and 1000 octets make 1008.
  EXPECT_EQ(file.Size(), 1008u);
  std::vector<uint8_t> bytes = file.Detach();
  // The capacity has to exceed the 1008 bytes stored, which a buffer grown to the exact size would
  // not guarantee.
  EXPECT_GE(bytes.capacity(), 1024u);
  EXPECT_EQ(file.Size(), 0u);
}

TEST(Archive, ValuesByTheirSyntax) {
  CKxFile file;
  CKxArchive archive(file, CKxArchive::kStore);
  smiVALUE counter64{};
  counter64.syntax = SNMP_SYNTAX_CNTR64;
  counter64.value.hNumber = {0x01020304, 0x05060708};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  smiVALUE unknown{};
  unknown.syntax = 99;
  archive.WriteValue(counter64).WriteValue(null).WriteValue(unknown);
  // The 64-bit counter is its syntax 70, then the high and the low half, each little-endian. The
  // null is its syntax 5 and one zero byte. The unknown syntax 99 is written without any value
  // after it.
  const std::vector<uint8_t> expected = {70, 0, 0, 0, 4, 3, 2, 1, 8, 7, 6, 5, 5, 0, 0, 0, 0, 99, 0, 0, 0};
  EXPECT_EQ(file.Detach(), expected);
}

TEST(Archive, ReadsAreBoundsChecked) {
  // Octet string whose length runs past the end; text without its zero byte.
  const uint8_t longOctets[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a'};
  CKxFile octetsFile(longOctets, sizeof longOctets);
  CKxArchive octets(octetsFile, CKxArchive::kLoad);
  // Added to the 4 bytes already read, this length wraps to 3 in 32-bit arithmetic, so a bounds
  // check built on such a sum would accept it.
  EXPECT_THROW((void)octets.ReadOctets(), CKXOutOfBounds);

  const uint8_t text[] = {'a', 'b', 'c'};
  CKxFile textFile(text, sizeof text);
  CKxArchive texts(textFile, CKxArchive::kLoad);
  EXPECT_THROW((void)texts.ReadText(), CKXOutOfBounds);

  const uint8_t three[] = {1, 2, 3};
  CKxFile shortFile(three, sizeof three);
  CKxArchive shortArchive(shortFile, CKxArchive::kLoad);
  EXPECT_THROW((void)shortArchive.ReadUInt32(), CKXOutOfBounds);
  // The failed four-byte read consumed nothing: the next byte is still the first one.
  EXPECT_EQ(shortArchive.ReadByte(), 1);
  EXPECT_EQ(shortArchive.PeekByte(), 2);
}

TEST(Archive, SessionPacketReadsAsFarAsItGoes) {
  // kind, version, id 9, then the operation is missing.
  const uint8_t body[] = {2, 1, 0, 0, 0, 9, 0, 0, 0};
  CKxFile file(body, sizeof body);
  CKxArchive archive(file, CKxArchive::kLoad);
  CTrapSessionPacket packet;
  EXPECT_FALSE(LoadPacket(packet, archive));
  // The id was read before the data ran out and stays in the packet although the load reports
  // failure.
  EXPECT_EQ(packet.id, 9u);
}

TEST(Archive, NotificationFrameIsByteExact) {
  kxtest::TempEnvironment env;
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  HSNMP_SESSION session = SnmpOpenEx(SNMPAPI_NOTIFY_THREAD | SNMPAPI_OPEN_NONE, 1, 0x400);
  ASSERT_NE(session, 0u);
  auto entity = [&](const char *address, uint32_t port) {
    // The mode is a library-wide setting that decides how the address string is read and which
    // SNMP version the entity gets, so it must be set before the conversion.
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V2);
    HSNMP_ENTITY e = SnmpStrToEntity(session, address);
    SnmpSetTranslateMode(SNMPAPI_UNTRANSLATED_V1);
    EXPECT_EQ(SnmpSetPort(e, port), SNMPAPI_SUCCESS);
    return e;
  };
  std::string community = kxtest::kTrapCommunity;
  // The descriptor only points into the string, which must therefore outlive the call that makes
  // the context.
  smiOCTETS text{static_cast<smiUINT32>(community.size()), reinterpret_cast<smiLPBYTE>(community.data())};

  CTrapPacket packet;
  packet.source = entity(kxtest::kTrapSourceAddress, kxtest::kTrapSourcePort);
  packet.destination = entity(kxtest::kTrapDestinationAddress, kxtest::kTrapDestinationPort);
  packet.context = SnmpStrToContext(session, &text);
  packet.pdu = kxtest::CreateTrapPdu(session);
  ASSERT_NE(packet.pdu, 0u);
  std::vector<uint8_t> frame;
  EXPECT_TRUE(StorePacket(packet, &frame));
  EXPECT_EQ(frame, kxtest::kV2cTrapFrame);
  EXPECT_EQ(packet.snmpVersion, 2u);

  // Closing the session also releases the entities, context and PDU created under it.
  SnmpClose(session);
  SnmpCleanup();
}

}  // namespace
}  // namespace beacon
