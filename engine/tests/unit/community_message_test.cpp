// SNMPv1 and SNMPv2c messages on the wire: known encodings, every value
// type, the size limit, and malformed input of every kind.
#include "core/community_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using conduit::CommunityMessage;
using conduit::WireValue;

// A v2c GetRequest, request-id 1, community "public", for sysDescr.0.
const std::vector<uint8_t> kGetSysDescr = {0x30, 0x26, 0x02, 0x01, 0x01, 0x04, 0x06, 'p',  'u',  'b',
                                           'l',  'i',  'c',  0xa0, 0x19, 0x02, 0x01, 0x01, 0x02, 0x01,
                                           0x00, 0x02, 0x01, 0x00, 0x30, 0x0e, 0x30, 0x0c, 0x06, 0x08,
                                           0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x05, 0x00};

// Builds the record whose encoding is kGetSysDescr, so the two must change together. The version
// is the number on the wire, where 1 means SNMPv2c. The default WireValue leaves as NULL (05 00),
// and second and third, left unset here, must leave as 0.
CommunityMessage GetSysDescr() {
  CommunityMessage m;
  m.version = 1;
  m.community = {'p', 'u', 'b', 'l', 'i', 'c'};
  m.pduType = 0xA0;
  m.requestId = 1;
  m.varbinds.push_back({{1, 3, 6, 1, 2, 1, 1, 1, 0}, WireValue{}});
  return m;
}

TEST(CommunityMessage, EncodesAndDecodesAKnownGet) {
  std::vector<uint8_t> out;
  int32_t code = -1;
  ASSERT_TRUE(conduit::EncodeCommunityMessage(GetSysDescr(), 1472, &out, &code));
  EXPECT_EQ(out, kGetSysDescr);
  CommunityMessage m;
  // The fourth argument is the version the caller expects; a message of another version is
  // refused, as the "wrong version" case below shows.
  ASSERT_TRUE(conduit::DecodeCommunityMessage(out.data(), out.size(), 1, &m, &code));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(m.requestId, 1);
  ASSERT_EQ(m.varbinds.size(), 1u);
  EXPECT_EQ(m.varbinds[0].name, (std::vector<uint32_t>{1, 3, 6, 1, 2, 1, 1, 1, 0}));
  int32_t version = -1;
  size_t header = 0;
  ASSERT_TRUE(conduit::ReadMessageVersion(out.data(), out.size(), &version, &header, &code));
  EXPECT_EQ(version, 1);
  // The header ends after two octets for the outer sequence and three for the version INTEGER, so
  // 5 is the offset of the community.
  EXPECT_EQ(header, 5u);
}

// The PDU alone is the message's tail after version and community, and reads
// back to the same record; the record's own version and community play no
// part, the version given does (a v1 GetBulk leaves as GetNext).
TEST(CommunityMessage, PduAloneIsTheMessageTail) {
  struct Case {
    int32_t version;
    uint32_t pduType;
    uint32_t wirePduType;
  };
  // Only the last case changes its tag: SNMPv1 has no GetBulk, so 0xA5 leaves as 0xA1. The same
  // type under version 1 keeps 0xA5.
  const Case cases[] = {{1, 0xA0, 0xA0}, {1, 0xA5, 0xA5}, {1, 0xA7, 0xA7}, {0, 0xA0, 0xA0}, {0, 0xA5, 0xA1}};
  for (const Case &c : cases) {
    CommunityMessage m = GetSysDescr();
    m.version = c.version;
    m.pduType = c.pduType;
    m.second = 2;
    m.third = 9;
    std::vector<uint8_t> whole, pdu;
    int32_t code = -1;
    ASSERT_TRUE(conduit::EncodeCommunityMessage(m, 1472, &whole, &code));
    CommunityMessage other = m;
    // Swaps 0 and 1, so that the record disagrees with the version given. Were the record's
    // version used, the two 0xA5 cases would leave with each other's tag.
    other.version = 1 - c.version;
    other.community = {'x'};
    ASSERT_TRUE(conduit::EncodePdu(other, c.version, 1472, &pdu, &code)) << c.pduType;
    // Keeps the subtraction from whole.end() below inside the buffer; without it a PDU that is too
    // long would move the iterator before the start.
    ASSERT_LT(pdu.size(), whole.size());
    EXPECT_TRUE(std::equal(pdu.begin(), pdu.end(), whole.end() - static_cast<std::ptrdiff_t>(pdu.size())));
    EXPECT_EQ(pdu[0], c.wirePduType);
    CommunityMessage fromPdu, fromWhole;
    ASSERT_TRUE(conduit::DecodePdu(pdu.data(), pdu.size(), c.version, &fromPdu, &code));
    ASSERT_TRUE(conduit::DecodeCommunityMessage(whole.data(), whole.size(), c.version, &fromWhole, &code));
    fromWhole.community.clear();
    // A PDU carries no version on the wire, so the decoder has to take this from its argument.
    EXPECT_EQ(fromPdu.version, c.version);
    EXPECT_EQ(fromPdu.pduType, fromWhole.pduType);
    EXPECT_EQ(fromPdu.second, fromWhole.second);
    EXPECT_EQ(fromPdu.third, fromWhole.third);
    EXPECT_EQ(fromPdu.varbinds, fromWhole.varbinds);
  }
  // A v1 PDU cannot be an InformRequest; a PDU cut short is refused.
  CommunityMessage inform = GetSysDescr();
  inform.pduType = 0xA6;
  std::vector<uint8_t> pdu;
  int32_t code = 0;
  EXPECT_FALSE(conduit::EncodePdu(inform, 0, 1472, &pdu, &code));
  EXPECT_EQ(code, conduit::kCodePduType);
  ASSERT_TRUE(conduit::EncodePdu(GetSysDescr(), 1, 1472, &pdu, &code));
  CommunityMessage back;
  // The PDU's own length now claims one octet more than is passed. The refusal must also leave no
  // half-read bindings in the record.
  EXPECT_FALSE(conduit::DecodePdu(pdu.data(), pdu.size() - 1, 1, &back, &code));
  EXPECT_NE(code, 0);
  EXPECT_TRUE(back.varbinds.empty());
}

TEST(CommunityMessage, EveryValueTypeRoundTrips) {
  CommunityMessage m = GetSysDescr();
  // A Response is the PDU in which an agent returns the exception values, tags 128 to 130 below.
  m.pduType = 0xA2;
  m.varbinds.clear();
  // Each value gives its tag in decimal, its number, its octets and its identifier. The numbers
  // sit at the edges of their types: both ends of INTEGER, the largest Counter32, and 128, the
  // first Gauge32 whose top bit is set in a single octet. The largest Counter64 is held as -1,
  // since the number field is signed.
  std::vector<WireValue> values = {
      {2, 0, {}, {}},
      {2, -1, {}, {}},
      {2, 2147483647, {}, {}},
      {2, -2147483648LL, {}, {}},
      {4, 0, {0, 1, 0xff}, {}},
      {4, 0, {}, {}},
      {5, 0, {}, {}},
      {6, 0, {}, {1, 3, 6, 1, 4, 1, 4294967295u, 0}},
      {64, 0, {127, 0, 0, 1}, {}},
      {65, 4294967295LL, {}, {}},
      {66, 128, {}, {}},
      {67, 123456, {}, {}},
      {68, 0, {0x9f, 0x78, 0x04}, {}},
      {70, static_cast<int64_t>(0xffffffffffffffffULL), {}, {}},
      {128, 0, {}, {}},
      {129, 0, {}, {}},
      {130, 0, {}, {}},
  };
  // The index becomes the last arc, so no two names are equal and a value that came back under
  // another name would fail the comparison.
  for (size_t i = 0; i < values.size(); ++i)
    m.varbinds.push_back({{1, 3, 6, 1, 9, static_cast<uint32_t>(i)}, values[i]});
  std::vector<uint8_t> out;
  int32_t code;
  // 65507 is the largest UDP payload over IPv4: 65535 less 20 octets of IP header and 8 of UDP
  // header.
  ASSERT_TRUE(conduit::EncodeCommunityMessage(m, 65507, &out, &code));
  CommunityMessage back;
  ASSERT_TRUE(conduit::DecodeCommunityMessage(out.data(), out.size(), 1, &back, &code));
  EXPECT_EQ(back.varbinds, m.varbinds);
}

// The limit is exclusive: the 40 octets of the known message are refused with a limit of 40, code
// 109, and pass with 41. A caller that wants to allow n octets has to give n + 1.
TEST(CommunityMessage, SizeLimitIsReachedAtTheMaximum) {
  std::vector<uint8_t> out;
  int32_t code;
  size_t size = kGetSysDescr.size();
  EXPECT_FALSE(conduit::EncodeCommunityMessage(GetSysDescr(), static_cast<uint32_t>(size), &out, &code));
  EXPECT_EQ(code, 109);
  EXPECT_TRUE(conduit::EncodeCommunityMessage(GetSysDescr(), static_cast<uint32_t>(size + 1), &out, &code));
}

TEST(CommunityMessage, V1GetBulkLeavesAsGetNextAndIsRefusedOnArrival) {
  CommunityMessage m = GetSysDescr();
  m.version = 0;
  m.pduType = 0xA5;
  // Values other than 0, so that the zeros read back below prove something. In a GetNext these two
  // places are error status and error index, and the GetBulk counts must not turn up there.
  m.second = 3;
  m.third = 25;
  std::vector<uint8_t> out;
  int32_t code;
  ASSERT_TRUE(conduit::EncodeCommunityMessage(m, 1472, &out, &code));
  CommunityMessage back;
  ASSERT_TRUE(conduit::DecodeCommunityMessage(out.data(), out.size(), 0, &back, &code));
  EXPECT_EQ(back.pduType, 0xA1u);
  EXPECT_EQ(back.second, 0);
  EXPECT_EQ(back.third, 0);
  std::vector<uint8_t> bulk = kGetSysDescr;
  bulk[4] = 0x00;  // version 1 -> SNMPv1
  // Octet 13 is the PDU tag. The lengths stay right, so the type is the only reason left for the
  // refusal.
  bulk[13] = 0xA5;
  EXPECT_FALSE(conduit::DecodeCommunityMessage(bulk.data(), bulk.size(), 0, &back, &code));
  EXPECT_EQ(code, 99);
  // The earlier decode filled this record with "public". A refused message clears it, so nothing
  // of the previous one can be taken for the new.
  EXPECT_TRUE(back.community.empty());
  // The record still has version 0, and InformRequest, unlike GetBulk, has no SNMPv1 type to leave
  // as.
  m.pduType = 0xA6;
  EXPECT_FALSE(conduit::EncodeCommunityMessage(m, 1472, &out, &code));
  EXPECT_EQ(code, 10);
}

// A Trap-PDU has its own layout: enterprise, agent address, generic and specific trap and
// time-stamp stand where other PDUs have request id, status and index.
TEST(CommunityMessage, V1TrapFieldsAreRead) {
  CommunityMessage t;
  t.version = 0;
  t.community = {'x'};
  t.pduType = 0xA4;
  t.enterprise = {1, 3, 6, 1, 4, 1, 9};
  t.agentAddress = {10, 1, 2, 3};
  // Generic trap 6 is enterpriseSpecific, the value with which the specific number carries the
  // meaning.
  t.genericTrap = 6;
  t.specificTrap = 17;
  t.timeStamp = 4242;
  t.varbinds.push_back({{1, 3, 6, 1, 2, 1, 1, 5, 0}, WireValue{4, 0, {'h'}, {}}});
  std::vector<uint8_t> out;
  int32_t code;
  ASSERT_TRUE(conduit::EncodeCommunityMessage(t, 1472, &out, &code));
  CommunityMessage back;
  ASSERT_TRUE(conduit::DecodeCommunityMessage(out.data(), out.size(), 0, &back, &code));
  // Decoding succeeds and still sets a code other than 0, to mark the trap layout. Callers must
  // judge success by the return value and not by the code.
  EXPECT_EQ(code, conduit::kCodeV1Trap);
  EXPECT_EQ(back.enterprise, t.enterprise);
  EXPECT_EQ(back.agentAddress, t.agentAddress);
  EXPECT_EQ(back.genericTrap, 6);
  EXPECT_EQ(back.specificTrap, 17);
  EXPECT_EQ(back.timeStamp, 4242u);
  EXPECT_EQ(back.varbinds, t.varbinds);
}

TEST(CommunityMessage, MalformedMessagesAreRefused) {
  struct Case {
    const char *what;
    // Offset into kGetSysDescr: 0 is the outer tag, 13 the PDU tag, 28 the name's tag and 38 the
    // value's tag.
    size_t at;
    // Written over the octets from that offset on, not inserted, so the message keeps its 40
    // octets.
    std::vector<uint8_t> replace;
  } cases[] = {
      {"version in two octets", 2, {0x02, 0x02, 0x00, 0x01}},
      {"wrong version", 4, {0x03}},
      {"outer tag", 0, {0x31}},
      {"outer length past the end", 1, {0x7f}},
      {"indefinite length", 1, {0x80}},
      {"community not a string", 5, {0x02}},
      {"pdu type outside the range", 13, {0xb0}},
      {"request id not an integer", 15, {0x04}},
      {"varbind not a sequence", 26, {0x31}},
      {"name not an identifier", 28, {0x04}},
      {"unknown value tag", 38, {0x99}},
      {"identifier arc never ends", 37, {0x80}},
  };
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes = kGetSysDescr;
    std::copy(c.replace.begin(), c.replace.end(), bytes.begin() + static_cast<long>(c.at));
    CommunityMessage m;
    int32_t code = 0;
    EXPECT_FALSE(conduit::DecodeCommunityMessage(bytes.data(), bytes.size(), 1, &m, &code)) << c.what;
    EXPECT_NE(code, 0) << c.what;
    // Holds for the late failures too: with octet 37 set to 0x80 the name has been read up to its
    // last arc, which then promises a further octet that its length does not allow.
    EXPECT_TRUE(m.varbinds.empty()) << c.what;
  }
}

// One tag, one length octet, then the content: Tlv(0x02, {0x05}) gives 02 01 05. The content must
// stay below 128 octets, since a length octet with its top bit set announces the long form.
std::vector<uint8_t> Tlv(uint8_t tag, std::vector<uint8_t> content) {
  std::vector<uint8_t> out = {tag, static_cast<uint8_t>(content.size())};  // short lengths only
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

// Joins finished elements, so that a constructed type can be written as Tlv around Cat and the
// lengths follow from the content.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Values as agents send them outside the strict encoding (unsigned values
// with the zero pad left out or octets too many, an unsigned number sent as
// an INTEGER, a padded sub-identifier) and an identifier of no octets: the
// message is read, not dropped, which would end a walk in a time-out.
TEST(CommunityMessage, UnpaddedUnsignedValuesAndEmptyIdentifiersAreRead) {
  const std::vector<uint8_t> name = Tlv(0x06, {0x2b, 0x06, 0x01, 0x02, 0x01, 0x01, 0x03, 0x00});
  // For a 32-bit type five octets keep the last four, so 01 00 00 00 05 reads as 5, while a
  // Counter32 of six octets or a Counter64 of ten reads as 0. Unsigned types are not
  // sign-extended: a Gauge32 of ff is 255. An identifier of no octets becomes the single arc 0,
  // and leading 0x80 octets add only zero bits to an arc.
  const struct {
    const char *what;
    std::vector<uint8_t> value;
    int64_t number;
    std::vector<uint32_t> oid;
  } cases[] = {
      {"TimeTicks of four octets, top bit set", Tlv(0x43, {0x9a, 0x7e, 0xc8, 0x00}), 0x9a7ec800, {}},
      {"Counter32 of four octets, all ones", Tlv(0x41, {0xff, 0xff, 0xff, 0xff}), 0xffffffff, {}},
      {"Gauge32 of one octet, top bit set", Tlv(0x42, {0xff}), 0xff, {}},
      {"Counter32 of five octets, first not 0", Tlv(0x41, {0x01, 0x00, 0x00, 0x00, 0x05}), 5, {}},
      {"Counter32 padded", Tlv(0x41, {0x00, 0x80, 0x00, 0x00, 0x00}), 0x80000000, {}},
      {"Counter32 of six octets", Tlv(0x41, {0, 0, 0, 0, 0, 7}), 0, {}},
      {"Counter64 of eight octets, top bit set",
       Tlv(0x46, {0x80, 0, 0, 0, 0, 0, 0, 1}),
       static_cast<int64_t>(0x8000000000000001ull),
       {}},
      {"identifier of no octets", Tlv(0x06, {}), 0, {0}},
      {"identifier with a padded sub-identifier",
       Tlv(0x06, {0x2b, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
       0,
       {1, 3, 1}},
      {"INTEGER of five octets above 32 bits", Tlv(0x02, {0x00, 0xff, 0xff, 0xff, 0xff}), -1, {}},
      {"Counter64 of ten octets", Tlv(0x46, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}), 0, {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // An SNMPv2 trap with request id 5 and one binding. The inner sequence is itself the content
    // of the binding list, so no Cat is needed between the two.
    const std::vector<uint8_t> pdu = Tlv(0xa7, Cat({Tlv(0x02, {0x05}), Tlv(0x02, {0x00}), Tlv(0x02, {0x00}),
                                                    Tlv(0x30, Tlv(0x30, Cat({name, c.value})))}));
    const std::vector<uint8_t> message = Tlv(0x30, Cat({Tlv(0x02, {0x01}), Tlv(0x04, {'p'}), pdu}));
    CommunityMessage m;
    int32_t code = 0;
    ASSERT_TRUE(conduit::DecodeCommunityMessage(message.data(), message.size(), 1, &m, &code));
    ASSERT_EQ(m.varbinds.size(), 1u);
    EXPECT_EQ(m.varbinds[0].value.number, c.number);
    EXPECT_EQ(m.varbinds[0].value.oid, c.oid);
  }
  // An SNMPv1 trap's time-stamp of a device up for more than 248 days.
  const std::vector<uint8_t> trap =
      Tlv(0x30, Cat({Tlv(0x02, {0x00}), Tlv(0x04, {'p'}),
                     Tlv(0xa4, Cat({Tlv(0x06, {0x2b, 0x06, 0x01}), Tlv(0x40, {10, 1, 2, 3}), Tlv(0x02, {6}),
                                    Tlv(0x02, {1}), Tlv(0x43, {0x9a, 0x7e, 0xc8, 0x00}), Tlv(0x30, {})}))}));
  CommunityMessage t;
  int32_t code = 0;
  ASSERT_TRUE(conduit::DecodeCommunityMessage(trap.data(), trap.size(), 0, &t, &code));
  // 0x9a7ec800 is 2592000000 hundredths of a second, or 300 days. The top bit is set from 2^31
  // hundredths on, about 248.5 days.
  EXPECT_EQ(t.timeStamp, 0x9a7ec800u);
}

// The numbers of a Trap-PDU and a request as agents write them: a number of
// 32 bits unsigned in five octets keeps its last four (an enterprise trap
// numbered 2^31 or more is delivered, not dropped as malformed), negative
// numbers are read as sent.
TEST(CommunityMessage, PduNumbersOfFiveOctetsAreRead) {
  const struct {
    const char *what;
    std::vector<uint8_t> generic, specific;
    // The fields are signed, so a number of 2^31 or more shows as negative: 00 80 00 00 00 gives
    // the smallest int32_t. Unlike the unsigned types above, a short INTEGER is sign-extended, and
    // fb reads as -5.
    int32_t genericTrap, specificTrap;
  } traps[] = {
      {"specific of five octets", {6}, {0x00, 0xff, 0xff, 0xff, 0xff}, 6, -1},
      {"specific 2^31 padded", {6}, {0x00, 0x80, 0x00, 0x00, 0x00}, 6, std::numeric_limits<int32_t>::min()},
      {"generic of five octets", {0x00, 0x00, 0x00, 0x00, 0x03}, {0}, 3, 0},
      {"negative specific", {6}, {0xfb}, 6, -5},
  };
  for (const auto &c : traps) {
    SCOPED_TRACE(c.what);
    const std::vector<uint8_t> trap =
        Tlv(0x30,
            Cat({Tlv(0x02, {0x00}), Tlv(0x04, {'p'}),
                 Tlv(0xa4, Cat({Tlv(0x06, {0x2b, 0x06, 0x01}), Tlv(0x40, {10, 1, 2, 3}), Tlv(0x02, c.generic),
                                Tlv(0x02, c.specific), Tlv(0x43, {0x01}), Tlv(0x30, {})}))}));
    CommunityMessage t;
    int32_t code = 0;
    ASSERT_TRUE(conduit::DecodeCommunityMessage(trap.data(), trap.size(), 0, &t, &code));
    EXPECT_EQ(t.genericTrap, c.genericTrap);
    EXPECT_EQ(t.specificTrap, c.specificTrap);
  }
  // The binding list is empty, which the decoder accepts.
  const std::vector<uint8_t> get =
      Tlv(0x30, Cat({Tlv(0x02, {0x01}), Tlv(0x04, {'p'}),
                     Tlv(0xa0, Cat({Tlv(0x02, {0x00, 0xf0, 0x00, 0x00, 0x01}), Tlv(0x02, {0x00}),
                                    Tlv(0x02, {0x00}), Tlv(0x30, {})}))}));
  CommunityMessage m;
  int32_t code = 0;
  ASSERT_TRUE(conduit::DecodeCommunityMessage(get.data(), get.size(), 1, &m, &code));
  // Held as -268435455; the cast back to unsigned restores the 32 bits that were sent.
  EXPECT_EQ(static_cast<uint32_t>(m.requestId), 0xf0000001u);
}

TEST(CommunityMessage, EveryTruncationIsRefused) {
  // Begins with no octets at all. The outer length asks for 38 octets after the first two, so any
  // n below 40 falls short.
  for (size_t n = 0; n < kGetSysDescr.size(); ++n) {
    CommunityMessage m;
    int32_t code = 0;
    EXPECT_FALSE(conduit::DecodeCommunityMessage(kGetSysDescr.data(), n, 1, &m, &code)) << n;
  }
  std::vector<uint8_t> longer = kGetSysDescr;
  longer.push_back(0x00);  // octets after the message are ignored
  CommunityMessage m;
  int32_t code;
  EXPECT_TRUE(conduit::DecodeCommunityMessage(longer.data(), longer.size(), 1, &m, &code));
}

TEST(CommunityMessage, ReadMessageVersionChecksTheHeader) {
  int32_t version, code;
  size_t header;
  // Five octets are enough, as only the header is read. Version 2 is passed on without judgement,
  // and refusing it is left to the caller.
  std::vector<uint8_t> v2 = {0x30, 0x03, 0x02, 0x01, 0x02};
  ASSERT_TRUE(conduit::ReadMessageVersion(v2.data(), v2.size(), &version, &header, &code));
  EXPECT_EQ(version, 2);
  // In turn: an outer tag that is no sequence, a version that is no INTEGER, a version of -1, and
  // lengths that reach past the end.
  for (auto bad : {std::vector<uint8_t>{0x31, 0x03, 0x02, 0x01, 0x00},
                   std::vector<uint8_t>{0x30, 0x03, 0x04, 0x01, 0x00},
                   std::vector<uint8_t>{0x30, 0x03, 0x02, 0x01, 0xff},
                   std::vector<uint8_t>{0x30, 0x05, 0x02, 0x03, 0x00}}) {
    EXPECT_FALSE(conduit::ReadMessageVersion(bad.data(), bad.size(), &version, &header, &code));
    EXPECT_EQ(code, 8);
  }
}

}  // namespace
