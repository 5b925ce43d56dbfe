// The exported entry point: parameter record, output buffer layout, sizing
// rule and statuses, and malformed input that must be refused cleanly.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sieve/sieve.h"
#include "testsupport/ber_builder.h"
#include "testsupport/temp_env.h"

namespace {

using namespace kxber;

// Drives the exported decodePacketEx with built messages and checks the parameter record and the
// output buffer it leaves behind. Decode prepares a record and a buffer, makes the call and hands
// both back in a Call, whose accessors read single slots. The buffer holds one 13-octet slot per
// element, one spare slot, then the NUL-terminated texts the slots point to. Since those pointers
// lead into the buffer, a Call has to stay alive while its slots are read. Tests that need an
// unusual record, such as a wrong size or a null buffer, fill one in by hand.
struct Call {
  INT result = -1;
  DecodePacketExParams params{};
  std::vector<uint8_t> buffer;

  // Slots lie 13 octets apart and so are mostly unaligned; copying one out with memcpy avoids
  // reading through a misaligned pointer. A cleared slot has a null text and reads as an empty
  // string.
  std::string Text(size_t slot) const {
    SieveElementSlot s;
    std::memcpy(&s, buffer.data() + slot * sizeof s, sizeof s);
    return s.text == nullptr ? std::string() : std::string(s.text);
  }
  SieveElementSlot Slot(size_t slot) const {
    SieveElementSlot s;
    std::memcpy(&s, buffer.data() + slot * sizeof s, sizeof s);
    return s;
  }
};

// Level 1 is the compact view and 2 the detailed one. The fill octet lets a test see which parts
// of the buffer the call left alone.
Call Decode(const Bytes &message, size_t bufferSize = 65536, BYTE level = 1, BYTE title = 0,
            BYTE separators = 0, uint8_t fill = 0) {
  Call c;
  c.buffer.assign(bufferSize, fill);
  c.params.size = kSieveParamsSize;
  c.params.message = message.empty() ? nullptr : message.data();
  // The length field has 16 bits, so a message over 65535 octets would be cut by this cast.
  c.params.messageLength = static_cast<WORD>(message.size());
  c.params.outputSize = static_cast<DWORD>(bufferSize);
  c.params.output = c.buffer.data();
  c.params.levelOption = level;
  c.params.titleOption = title;
  c.params.separatorOption = separators;
  // A value that is none of the expected statuses, so a call that forgets to set the status is
  // noticed.
  c.params.status = 0xBEEF;
  c.result = decodePacketEx(&c.params);
  return c;
}

// The tests patch and compare fixed offsets in this message: the version tag is at 2, the
// community length at 6, its text at 7 and the PDU tag at 13. Changing a value's length shifts
// those that follow.
Bytes Sample() {
  return CommunityMessage(
      1, "public", 0xA2, 77,
      {VarBind("1.3.6.1.2.1.1.5.0", Str("vm")), VarBind("1.3.6.1.2.1.1.3.0", Int(151, 0x43))});
}

TEST(DecodePacketEx, EveryNameOfTheOrdinalTableResolves) {
  std::string path = (kxtest::BinaryDir() / "libsieve.so").string();
  void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  // The names are looked up at run time in the built library, so a name that is listed but not
  // exported fails here.
  for (const SieveOrdinal &entry : kSieveOrdinals) EXPECT_NE(dlsym(lib, entry.name), nullptr) << entry.name;
  EXPECT_EQ(kSieveOrdinals[0].ordinal, 100);
  dlclose(lib);
}

TEST(DecodePacketEx, RefusesAMissingOrWrongSizedRecord) {
  EXPECT_EQ(decodePacketEx(nullptr), 0);
  // The accepted size is 51, so its two neighbours and zero are tried. The record must come back
  // untouched, status included, because its layout cannot be relied on when the size is wrong.
  for (DWORD size : {50u, 52u, 0u}) {
    Bytes m = Sample();
    std::vector<uint8_t> out(4096, 0);
    DecodePacketExParams p{};
    p.size = size;
    p.message = m.data();
    p.messageLength = static_cast<WORD>(m.size());
    p.output = out.data();
    p.outputSize = 4096;
    p.status = 0xBEEF;
    EXPECT_EQ(decodePacketEx(&p), 0);
    // The unary plus makes a copy of the field; gtest takes its arguments by reference, which
    // cannot bind to a member of a packed record.
    EXPECT_EQ(+p.status, 0xBEEF);
    EXPECT_EQ(+p.outputMarker, 0u);
  }
}

TEST(DecodePacketEx, CompleteCallFillsSlotsAndBackToBackTexts) {
  Call c = Decode(Sample(), 4096, 1, 0, 0, 0xEE);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(+c.params.status, SIEVE_STATUS_COMPLETE);
  EXPECT_EQ(+c.params.outputMarker, 2u);
  const size_t n = c.params.elementCount;
  ASSERT_EQ(n, 12u);
  // The spare slot keeps what the caller put there.
  for (size_t i = 13 * n; i < 13 * (n + 1); ++i) EXPECT_EQ(c.buffer[i], 0xEE) << i;
  // The byte count starts from 13 * n and leaves out the spare slot, although the texts start
  // after it: with 12 elements the slots count 156 octets and the first text lies at 169.
  size_t expectedBytes = 13 * n;
  const char *next = reinterpret_cast<const char *>(c.buffer.data() + 13 * (n + 1));
  for (size_t i = 0; i < n; ++i) {
    SieveElementSlot s = c.Slot(i);
    EXPECT_EQ(+s.text, next) << i;
    EXPECT_EQ(s.kind, 9);
    EXPECT_EQ(s.mask, 0xFF);
    expectedBytes += std::strlen(s.text) + 1;
    next = s.text + std::strlen(s.text) + 1;
  }
  EXPECT_EQ(*next, '\0');  // the last text is followed by two NULs
  EXPECT_EQ(+c.params.bytesWritten, expectedBytes);
  EXPECT_EQ(c.Text(2), "SNMP  0007:06|FF Community      public ");
  EXPECT_EQ(+c.Slot(2).offset, 7);
  EXPECT_EQ(+c.Slot(2).octetCount, 6);
  // 151 is 0x97, whose top bit would make a single octet negative, so the value takes two octets,
  // 56 and 57.
  EXPECT_EQ(c.Text(11), "SNMP  0056:02|FF Value          151 ");
}

TEST(DecodePacketEx, BitViewsAndSeparatorsCarryTheirMasks) {
  Call c = Decode(Sample(), 8192, 2, 0, 1);
  ASSERT_EQ(c.result, 1);
  // At the detailed level slots 0 to 3 are the views of the outer tag octet. The class view covers
  // its two top bits, 0xC0, and the next one the single bit 0x20; slot 4 is the length.
  EXPECT_EQ(+c.Slot(1).mask, 0xC0);
  EXPECT_EQ(+c.Slot(2).mask, 0x20);
  EXPECT_EQ(+c.Slot(5).mask, 0x00);  // separator after the message length
  EXPECT_EQ(+c.Slot(5).octetCount, 0);
}

TEST(DecodePacketEx, NoMessageIsNotDecodable) {
  // The title is switched on, yet a call without a message still fails instead of returning a
  // title alone.
  Call empty = Decode({}, 4096, 1, 1);
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(+empty.params.status, SIEVE_STATUS_NOT_DECODABLE);
  EXPECT_EQ(+empty.params.outputMarker, 0u);
  // Here the pointer is valid and only the length is zero, which has to be refused in the same
  // way.
  Bytes m = Sample();
  DecodePacketExParams p{};
  p.size = 51;
  p.message = m.data();
  p.messageLength = 0;
  std::vector<uint8_t> out(4096);
  p.output = out.data();
  p.outputSize = 4096;
  EXPECT_EQ(decodePacketEx(&p), 0);
  EXPECT_EQ(+p.status, SIEVE_STATUS_NOT_DECODABLE);
}

TEST(DecodePacketEx, PartialWalksNeedThreeElements) {
  // The community is not an OCTET STRING.
  Bytes bad = Seq({Int(1), Int(5), Tlv(0xA0, Bytes{})});
  // The walk stops at the community. By then the compact level has two elements, which is below
  // the minimum, so the call fails.
  Call compact = Decode(bad, 4096, 1);
  EXPECT_EQ(compact.result, 0);
  EXPECT_EQ(+compact.params.status, SIEVE_STATUS_NOT_DECODABLE);
  Call detailed = Decode(bad, 4096, 2);
  EXPECT_EQ(detailed.result, 1);
  EXPECT_EQ(+detailed.params.status, SIEVE_STATUS_COMPLETE);
  EXPECT_EQ(+detailed.params.elementCount, 11);  // 4 views, length, 4 views, length, version
  // The title and its blank line count towards the minimum: 2 + 2 = 4 elements, and the same
  // message is now reported as complete.
  Call titled = Decode(bad, 4096, 1, 1);
  EXPECT_EQ(titled.result, 1);
  EXPECT_EQ(+titled.params.elementCount, 4);
  // Title and blank make only two: a first octet other than 0x30 stays undecodable.
  Call notSequence = Decode(Bytes{0x31, 0x00}, 4096, 2, 1);
  EXPECT_EQ(notSequence.result, 0);
  EXPECT_EQ(+notSequence.params.status, SIEVE_STATUS_NOT_DECODABLE);
}

TEST(DecodePacketEx, BufferTooSmallForTheSlots) {
  Call full = Decode(Sample());
  const size_t n = full.params.elementCount;
  // This is the size the call asks for when it runs short: the used slots, a reserve of 1024, and
  // each text with two octets on top.
  size_t needed = 13 * n + 1024;
  for (size_t i = 0; i < n; ++i) needed += full.Text(i).size() + 2;
  // Past the slots at least 50 octets must be left, so 49 is the largest size that still fails.
  // The result is 1 nonetheless, and a caller has to look at the status to see that no elements
  // were delivered.
  Call c = Decode(Sample(), 13 * (n + 1) + 49, 1, 0, 0, 0xEE);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(+c.params.status, SIEVE_STATUS_NO_ROOM_FOR_SLOTS);
  EXPECT_EQ(+c.params.elementCount, 0);
  EXPECT_EQ(+c.params.bytesWritten, needed);
  EXPECT_EQ(+c.params.outputMarker, 2u);
  EXPECT_EQ(c.buffer[0], 0xEE);  // nothing written
}

TEST(DecodePacketEx, BufferTooSmallForTheTexts) {
  Call full = Decode(Sample());
  const size_t n = full.params.elementCount;
  // Room for the slots only: the first text is the truncation note.
  Call c = Decode(Sample(), 13 * (n + 1) + 50);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(+c.params.status, SIEVE_STATUS_NO_ROOM_FOR_TEXT);
  EXPECT_EQ(+c.params.elementCount, 1);
  EXPECT_EQ(c.Text(0), kSieveMoreText);
  EXPECT_EQ(+c.Slot(0).offset, 1);
  EXPECT_EQ(+c.Slot(1).text, nullptr);  // later slots stay cleared
  // Room for three texts: the fourth slot carries the note; the size asked
  // for is the full need, and a call with it succeeds.
  size_t three = 13 * (n + 1);
  for (size_t i = 0; i < 3; ++i) three += full.Text(i).size() + 1;
  // The fourth text itself would fit with 50 octets to spare, but that is not enough room, so its
  // slot gets the note. The element count of 4 includes the note.
  Call part = Decode(Sample(), three + full.Text(3).size() + 50);
  ASSERT_EQ(part.result, 1);
  EXPECT_EQ(+part.params.status, SIEVE_STATUS_NO_ROOM_FOR_TEXT);
  EXPECT_EQ(+part.params.elementCount, 4);
  EXPECT_EQ(part.Text(2), full.Text(2));
  EXPECT_EQ(part.Text(3), kSieveMoreText);
  // After a shortfall bytesWritten holds the size to ask for, so passing it straight back as the
  // buffer size has to succeed.
  Call retry = Decode(Sample(), part.params.bytesWritten);
  EXPECT_EQ(+retry.params.status, SIEVE_STATUS_COMPLETE);
  EXPECT_EQ(+retry.params.elementCount, n);
  // A null buffer holds nothing.
  Bytes m = Sample();
  DecodePacketExParams p{};
  p.size = 51;
  p.message = m.data();
  p.messageLength = static_cast<WORD>(m.size());
  // A large size is claimed on purpose: with a null output pointer it must not count as room.
  p.outputSize = 100000;
  EXPECT_EQ(decodePacketEx(&p), 1);
  EXPECT_EQ(+p.status, SIEVE_STATUS_NO_ROOM_FOR_SLOTS);
}

// A full-size message of tiny bindings makes more elements than the 16-bit
// element count can tell: the list is cut at the last countable slot, which
// carries the truncation note, instead of reporting a wrapped count as complete.
TEST(DecodePacketEx, MoreElementsThanTheCountHoldsAreCutWithTheNote) {
  Bytes list;
  // An empty identifier and a NULL make a binding of 6 octets, so 10000 of them take 60000 and the
  // message still fits the 16-bit length. At the detailed level each tag alone gives four views,
  // which takes the list well past 65535 elements.
  const Bytes binding = Seq({Tlv(0x06, {}), Null()});
  for (size_t i = 0; i < 10000; ++i) list.insert(list.end(), binding.begin(), binding.end());
  Bytes m =
      Tlv(0x30, Cat({Int(1), Str("public"), Tlv(0xA2, Cat({Int(1), Int(0), Int(0), Tlv(0x30, list)}))}));
  ASSERT_LE(m.size(), 0xFFFFu);
  Call c = Decode(m, 32u << 20, 2, 0, 1);
  ASSERT_EQ(c.result, 1);
  EXPECT_EQ(+c.params.status, SIEVE_STATUS_NO_ROOM_FOR_TEXT);
  EXPECT_EQ(+c.params.elementCount, 0xFFFF);
  // Slot 0xFFFE is the 65535th and last one the count can express. The slot before it still
  // carries an ordinary text and the one after it stays cleared.
  EXPECT_EQ(c.Text(0xFFFE), kSieveMoreText);
  EXPECT_NE(c.Text(0xFFFD), kSieveMoreText);
  EXPECT_EQ(+c.Slot(0xFFFF).text, nullptr);
}

struct BadInput {
  const char *name;
  Bytes message;
  INT result;  // 0: not decodable; 1: the elements decoded until the fault
};

// Wraps from the inside out, so depth is the number of sequences around the innermost integer; 0
// gives the bare integer.
Bytes Nested(size_t depth) {
  Bytes m = Int(1);
  for (size_t i = 0; i < depth; ++i) m = Tlv(0x30, m);
  return m;
}

TEST(DecodePacketEx, MalformedMessagesAreRefusedWithoutHarm) {
  Bytes good = Sample();
  Bytes truncated(good.begin(), good.begin() + 30);
  Bytes cutInValue(good.begin(), good.end() - 1);
  Bytes longLength = good;
  // The next four octets, 02 01 01 04, are now read as the length 0x02010104, about 33 million.
  longLength[1] = 0x84;  // four length octets that run past the message
  Bytes hugeInner = good;
  hugeInner[6] = 0x7F;  // community longer than the message
  Bytes negativeInner = Cat({Bytes{0x30, 0x0B}, Int(1), Bytes{0x04, 0x84, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}});
  Bytes wrongTag = good;
  wrongTag[2] = 0x04;  // version is not an INTEGER
  Bytes badPdu = good;
  // The elements before the PDU are already enough for a result, so this case expects 1 although
  // the tag is unknown.
  badPdu[13] = 0xBF;
  const BadInput cases[] = {
      {"one octet", {0x30}, 0},
      {"empty sequence", {0x30, 0x00}, 0},
      {"not a sequence", {0x02, 0x01, 0x00}, 0},
      {"truncated message", truncated, 0},
      {"truncated last value", cutInValue, 0},
      {"length past the end", longLength, 0},
      {"indefinite length", {0x30, 0x80, 0x02, 0x01, 0x01, 0x00, 0x00}, 0},
      {"community past the end", hugeInner, 0},
      {"negative inner length", negativeInner, 0},
      {"version of wrong type", wrongTag, 0},
      {"unknown PDU tag", badPdu, 1},
      {"deeply nested sequences", Tlv(0x30, Nested(5000)), 0},
      {"sequence where a binding value belongs",
       CommunityMessage(1, "public", 0xA2, 1, {Seq({Oid("1.3.6.1"), Nested(400)})}), 1},
      {"OID sub-identifier cut short",
       CommunityMessage(1, "public", 0xA2, 1, {Seq({Tlv(0x06, {0x2B, 0x81}), Null()})}), 1},
  };
  for (const BadInput &c : cases) {
    for (BYTE level : {BYTE{1}, BYTE{2}}) {
      Call compact = Decode(c.message, 65536, level);
      // The table holds results for the compact level. The detailed level lists more elements
      // before the same fault and can reach the minimum where the compact one does not, so there
      // only the match between result and status is checked.
      INT expected = level == 1 ? c.result : compact.result;
      EXPECT_EQ(compact.result, expected) << c.name;
      if (compact.result == 0) {
        EXPECT_EQ(+compact.params.status, SIEVE_STATUS_NOT_DECODABLE) << c.name;
      } else {
        EXPECT_EQ(+compact.params.status, SIEVE_STATUS_COMPLETE) << c.name;
      }
    }
  }
}

}  // namespace
