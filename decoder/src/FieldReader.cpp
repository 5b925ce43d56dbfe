// Field readers over the BER items of an SNMP message.
#include "FieldReader.h"

#include <vector>

#include "BerPrimitives.h"

namespace sieve {
namespace {

// Turns single BER items into display elements while moving a read position through the message.
// EnterItem checks the tag, adds the tag and length elements and fills an ItemHeader; a reader
// then confirms that the content ends within the given end, decodes it, adds the value element and
// lets FinishField step past the item. A reader that fails leaves the position on the item's tag
// and the status at kDecodeMalformed, but elements already added stay in the decoder. The limit
// here admits 127 sub-identifiers of five octets, 635 in total.
constexpr size_t kMaxOidContent = 640;

}  // namespace

bool FieldReader::EnterItem(size_t position, size_t end, uint8_t tag, bool showObjectType, ItemHeader &item) {
  status_ = kDecodeOk;
  // The bound is tested first, so a position at end fails without reading an octet.
  if (position >= end || message_[position] != tag) return Fail();
  // These are added before the length is read, so an item with an unusable length still shows its
  // tag.
  decoder_.AddTagElements(Pos(position), tag, showObjectType);
  BerLength length;
  // A length with its top bit set, such as FF FF FF FF, reads as -1; it must be refused before the
  // conversion to size_t below turns it into a huge count.
  if (!ReadBerLength(message_, position + 1, end, length) || length.length < 0) return Fail();
  decoder_.AddLengthElement(Pos(position + 1), length.length, length.fieldSize, false);
  item.tagPosition = position;
  item.lengthPosition = position + 1;
  // With the tag at 10 and a one-octet length field, the length is at 11 and the content starts at
  // 12. Whether the content fits is left to the caller.
  item.contentPosition = position + 1 + length.fieldSize;
  item.length = static_cast<size_t>(length.length);
  return true;
}

// Stops at the first content octet instead of moving past the item, so the caller can read the
// items nested inside.
bool FieldReader::ReadHeader(size_t &position, size_t end, uint8_t tag, size_t &contentLength) {
  ItemHeader item;
  if (!EnterItem(position, end, tag, false, item)) return false;
  decoder_.AddSeparator(Pos(item.lengthPosition), false);
  position = item.contentPosition;
  contentLength = item.length;
  return true;
}

bool FieldReader::ReadSequenceHeader(size_t &position, size_t end, size_t &contentLength) {
  return ReadHeader(position, end, 0x30, contentLength);
}

bool FieldReader::ReadOctetStringHeader(size_t &position, size_t end, size_t &contentLength) {
  return ReadHeader(position, end, 0x04, contentLength);
}

// Relies on ContentFits having passed, which keeps the sum at or below end. Content at 12 with
// length 3 moves the position to 15.
bool FieldReader::FinishField(size_t &position, const ItemHeader &item) {
  size_t after = item.contentPosition + item.length;
  decoder_.AddSeparator(Pos(after), false);
  position = after;
  return true;
}

bool FieldReader::ReadIntegerField(size_t &position, size_t end, std::string_view label, int kind) {
  ItemHeader item;
  if (!EnterItem(position, end, 0x02, kind == kBindingValueField, item)) return false;
  // Must precede decoding, which reads item.length octets from the message.
  if (!ContentFits(item, end)) return Fail();
  // INTEGER is signed: a negative request ID or Integer32 is a valid value.
  int64_t value = DecodeBerSignedInteger(message_ + item.contentPosition, item.length);
  uint32_t at = Pos(item.contentPosition);
  uint32_t n = static_cast<uint32_t>(item.length);
  switch (kind) {
    case kErrorStatusField:
      decoder_.AddErrorStatusElement(at, value, n);
      break;
    case kGenericTrapField:
      decoder_.AddGenericTrapElement(at, value, n, label);
      break;
    case kSecurityModelField:
      decoder_.AddSecurityModelElement(at, value, n, label);
      break;
    case kOctetsUnitField:
      decoder_.AddIntegerElement(at, value, n, label, "(octets)");
      break;
    case kSecondsUnitField:
      decoder_.AddIntegerElement(at, value, n, label, "(seconds)");
      break;
    // Plain and binding values carry no annotation; for a binding value the kind has already done
    // its work in EnterItem.
    default:
      decoder_.AddIntegerElement(at, value, n, label, {});
      break;
  }
  return FinishField(position, item);
}

bool FieldReader::ReadUnsigned32Field(size_t &position, size_t end, uint8_t tag, std::string_view label,
                                      int kind) {
  ItemHeader item;
  if (!EnterItem(position, end, tag, kind == kBindingValueField, item)) return false;
  if (!ContentFits(item, end)) return Fail();
  // Five octets are enough for a full 32-bit value with a leading zero: 00 FF FF FF FF gives
  // 4294967295.
  uint32_t value = DecodeBerInteger32(message_ + item.contentPosition, item.length);
  decoder_.AddUnsigned32Element(Pos(item.contentPosition), value, static_cast<uint32_t>(item.length), label,
                                {});
  return FinishField(position, item);
}

bool FieldReader::ReadCounter64Field(size_t &position, size_t end, std::string_view label) {
  ItemHeader item;
  if (!EnterItem(position, end, 0x46, true, item)) return false;
  if (!ContentFits(item, end)) return Fail();
  // Unsigned decoding keeps counters above the signed 64-bit range positive.
  uint64_t value = DecodeBerInteger64(message_ + item.contentPosition, item.length);
  decoder_.AddUnsigned64Element(Pos(item.contentPosition), value, static_cast<uint32_t>(item.length), label,
                                {});
  return FinishField(position, item);
}

bool FieldReader::ReadOctetStringField(size_t &position, size_t end, uint8_t tag, std::string_view label,
                                       int kind) {
  ItemHeader item;
  if (!EnterItem(position, end, tag, kind == kBindingValueField, item)) return false;
  if (!ContentFits(item, end)) return Fail();
  const uint8_t *content = message_ + item.contentPosition;
  uint32_t at = Pos(item.contentPosition);
  // Tested before the kinds, because AddOctetsElements would add no element for zero octets.
  if (item.length == 0) {
    decoder_.AddElement(at, 0, label, "<none>", {});
  } else if (kind == kMessageFlagsField && item.length == 1) {
    if (content[0] > 7) {
      // Not a flags octet: show the field again from its tag as plain octets.
      position = item.tagPosition;
      // Ends after one extra call, since kPlainField cannot reach this branch again. The inner
      // call also finishes the field and moves the position.
      return ReadOctetStringField(position, end, tag, label, kPlainField);
    }
    decoder_.AddMessageFlagsElement(at, content[0], label);
  } else if (kind == kIpAddressField) {
    (void)decoder_.AddIpAddressElement(at, content, item.length, label);
  } else {
    decoder_.AddOctetsElements(at, content, item.length, label);
  }
  return FinishField(position, item);
}

bool FieldReader::ReadOidField(size_t &position, size_t end, std::string_view label, int kind) {
  ItemHeader item;
  if (!EnterItem(position, end, 0x06, kind == kBindingValueField, item)) return false;
  // The size limit comes before the decoder builds its arc list.
  if (!ContentFits(item, end) || item.length > kMaxOidContent) return Fail();
  std::vector<uint32_t> arcs;
  if (!DecodeBerOid(message_ + item.contentPosition, item.length, arcs)) return Fail();
  decoder_.AddOidElement(Pos(item.contentPosition), static_cast<uint32_t>(item.length), arcs, label);
  return FinishField(position, item);
}

bool FieldReader::ReadEmptyValueField(size_t &position, size_t end, uint8_t tag, std::string_view label) {
  ItemHeader item;
  if (!EnterItem(position, end, tag, true, item)) return false;
  if (!ContentFits(item, end)) return Fail();
  decoder_.AddElement(Pos(item.contentPosition), 0, label, "<none>", {});
  return FinishField(position, item);
}

}  // namespace sieve
