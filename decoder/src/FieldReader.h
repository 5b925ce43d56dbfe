// Field readers: each checks one BER item of an expected kind at a read
// position, appends the elements that describe it and moves past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "PacketDecoder.h"

namespace sieve {

// Status of a walk over a message.
enum DecodeStatus : int {
  kDecodeOk = 0,
  kDecodeNoMessage = 4,  // no message, or an empty one
  kDecodeMalformed = 5,  // an item is missing, misplaced, too long or unsupported
};

// How a field's value is labelled and annotated.
enum FieldKind : int {
  kPlainField = 0,
  kErrorStatusField = 1,    // label "Error code", error-status name
  kIpAddressField = 2,      // four octets in dotted decimal
  kGenericTrapField = 3,    // generic-trap name
  kOctetsUnitField = 4,     // "(octets)"
  kSecurityModelField = 5,  // security-model name
  kSecondsUnitField = 6,    // "(seconds)"
  kMessageFlagsField = 7,   // SNMPv3 message flags
  kBindingValueField = 8,   // variable-binding value: type shown at the compact level too
};

// The tag and length of an item that a reader has entered.
struct ItemHeader {
  size_t tagPosition = 0;
  size_t lengthPosition = 0;
  size_t contentPosition = 0;
  size_t length = 0;
};

class FieldReader {
 public:
  FieldReader(PacketDecoder &decoder, const uint8_t *message) : decoder_(decoder), message_(message) {}

  [[nodiscard]] PacketDecoder &Decoder() { return decoder_; }
  [[nodiscard]] const uint8_t *Message() const { return message_; }
  [[nodiscard]] int Status() const { return status_; }
  void SetStatus(int status) { status_ = status; }

  // Each reader sets the status to 0 when it starts and returns whether it is still 0.
  bool ReadSequenceHeader(size_t &position, size_t end, size_t &contentLength);
  bool ReadOctetStringHeader(size_t &position, size_t end, size_t &contentLength);
  bool ReadIntegerField(size_t &position, size_t end, std::string_view label, int kind);
  bool ReadUnsigned32Field(size_t &position, size_t end, uint8_t tag, std::string_view label, int kind);
  bool ReadCounter64Field(size_t &position, size_t end, std::string_view label);
  bool ReadOctetStringField(size_t &position, size_t end, uint8_t tag, std::string_view label, int kind);
  bool ReadOidField(size_t &position, size_t end, std::string_view label, int kind);
  bool ReadEmptyValueField(size_t &position, size_t end, uint8_t tag, std::string_view label);

  // Checks the tag at position, adds its tag elements, reads and shows the
  // length. False (status 5) when the tag differs or the length is unusable.
  bool EnterItem(size_t position, size_t end, uint8_t tag, bool showObjectType, ItemHeader &item);

 private:
  bool Fail() {
    status_ = kDecodeMalformed;
    return false;
  }
  bool ContentFits(const ItemHeader &item, size_t end) const {
    return item.contentPosition <= end && item.length <= end - item.contentPosition;
  }
  bool ReadHeader(size_t &position, size_t end, uint8_t tag, size_t &contentLength);
  // Separator after the content, then the position moves there.
  bool FinishField(size_t &position, const ItemHeader &item);

  PacketDecoder &decoder_;
  const uint8_t *message_;
  int status_ = kDecodeOk;
};

}  // namespace sieve
