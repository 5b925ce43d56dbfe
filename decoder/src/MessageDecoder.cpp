// Message layouts of SNMPv1 (RFC 1157), SNMPv2c (RFC 1901, RFC 3416) and
// SNMPv3 (RFC 3412 with USM parameters, RFC 3414).
#include "MessageDecoder.h"

#include "BerPrimitives.h"
#include "SnmpNames.h"

namespace sieve {
namespace {

// Follows a message from its outer SEQUENCE through the version to either the community layout or
// the version 3 layout; unless the version 3 data is encrypted, both go on to DecodePdu and the
// variable bindings. Steps take a position and the end of the outer SEQUENCE, and a false return
// unwinds the walk at once. The cause is kept as the status in the shared FieldReader, from which
// Walk takes its result. Elements added before a failure remain in the decoder, so the caller can
// still show a partial decode.
constexpr std::string_view kTitle = "**************  Simple Network Management Protocol  **************";

// The layout of the fixed fields ahead of the variable bindings; kNone marks a tag that the
// version does not allow.
enum class PduForm { kNone, kOrdinary, kBulk, kTrap };

// Version is the number on the wire: 0 for SNMPv1, 1 for SNMPv2c and 3 for SNMPv3. The old trap
// tag 0xA4 is accepted just for version 0, so with version 1 it falls through to kNone, while 0xA5
// gives kBulk there and kNone for version 0.
PduForm PduFormFor(int64_t version, uint8_t tag) {
  if (tag >= 0xA0 && tag <= 0xA3) return PduForm::kOrdinary;
  if (version == 0) return tag == 0xA4 ? PduForm::kTrap : PduForm::kNone;
  if (tag == 0xA5) return PduForm::kBulk;
  if (tag == 0xA6 || tag == 0xA7) return PduForm::kOrdinary;
  // Report PDUs belong to the SNMPv3 exchange, so version 1 refuses this tag.
  if (tag == 0xA8 && version == 3) return PduForm::kOrdinary;
  return PduForm::kNone;
}

// Walks one message. It keeps the message pointer and a reference to the decoder through its
// reader, so both must outlive it.
class MessageWalker {
 public:
  MessageWalker(PacketDecoder &decoder, const uint8_t *message) : reader_(decoder, message) {}

  int Walk(size_t length);

 private:
  PacketDecoder &Decoder() { return reader_.Decoder(); }
  // Stores the status in the reader, because Walk reports reader_.Status() when a step returns
  // false.
  bool Fail() {
    reader_.SetStatus(kDecodeMalformed);
    return false;
  }
  bool ReadVersion(size_t &position, size_t end, int64_t &version);
  bool DecodeCommunityBody(size_t position, size_t end, int64_t version);
  bool DecodeV3Body(size_t position, size_t end);
  bool ReadSecurityParameters(size_t &position, size_t end);
  bool DecodeEncryptedData(size_t resume, size_t end);
  bool DecodePdu(size_t position, size_t end, int64_t version, bool showPduType);
  bool DecodeVarBindList(size_t position, size_t end);
  bool ReadValue(size_t &position, size_t end);

  FieldReader reader_;
};

// Needs a non-null message and a length of at least 1, which DecodeMessage checks; the first octet
// is read without another test.
int MessageWalker::Walk(size_t length) {
  const uint8_t *message = reader_.Message();
  PacketDecoder &decoder = Decoder();
  // The title and its blank line come before any check, so they are in the list even when the
  // message is refused, and count as two elements there.
  if (decoder.TitleOption()) {
    decoder.AddElement(0, 0, kTitle, {}, {});
    decoder.AddElement(0, 0, {}, {}, {});
  }
  if (message[0] != 0x30) return kDecodeMalformed;
  if (decoder.Detailed()) decoder.AddTagElements(0, message[0], false);
  BerLength outer;
  if (!ReadBerLength(message, 1, length, outer) || outer.length < 0) return kDecodeMalformed;
  // Forced, so the total length is shown at the compact level too.
  decoder.AddLengthElement(1, outer.length, outer.fieldSize, true);
  decoder.AddSeparator(1, false);
  size_t position = 1 + outer.fieldSize;
  // ReadBerLength accepts only length octets that lie before length, so position cannot exceed it
  // and the subtraction cannot wrap. Octets after the SEQUENCE are allowed and ignored.
  if (static_cast<size_t>(outer.length) > length - position) return kDecodeMalformed;
  // Everything below is bounded by the end of the message SEQUENCE.
  size_t end = position + static_cast<size_t>(outer.length);
  int64_t version = 0;
  if (!ReadVersion(position, end, version)) return reader_.Status();
  // The smallest remainder each version needs after its version field.
  if (static_cast<size_t>(version) > end - position) return kDecodeMalformed;
  // ReadVersion has already refused versions without a name, so those other than 3 share the
  // community layout.
  bool ok = version == 3 ? DecodeV3Body(position, end) : DecodeCommunityBody(position, end, version);
  return ok ? kDecodeOk : reader_.Status();
}

// Reads the INTEGER itself instead of using ReadIntegerField, since the number is needed to choose
// the layout and the element shows a version name in place of the number.
bool MessageWalker::ReadVersion(size_t &position, size_t end, int64_t &version) {
  ItemHeader item;
  if (!reader_.EnterItem(position, end, 0x02, false, item)) return false;
  if (item.length > end - item.contentPosition) return Fail();
  version = DecodeBerSignedInteger(reader_.Message() + item.contentPosition, item.length);
  std::string_view text = VersionText(version);
  // An unknown version stops the walk before a layout is chosen, and no Version element is added.
  if (text.empty()) return Fail();
  Decoder().AddElement(Pos(item.contentPosition), static_cast<uint32_t>(item.length), "Version", text, {});
  position = item.contentPosition + item.length;
  Decoder().AddSeparator(Pos(position), false);
  return true;
}

bool MessageWalker::DecodeCommunityBody(size_t position, size_t end, int64_t version) {
  if (!reader_.ReadOctetStringField(position, end, 0x04, "Community", kPlainField)) return false;
  return DecodePdu(position, end, version, false);
}

// The PDU: tag, length, its fixed fields by form, then the variable bindings.
bool MessageWalker::DecodePdu(size_t position, size_t end, int64_t version, bool showPduType) {
  // The tag selects the layout and so is read here directly, ahead of the bounds checks in the
  // field readers.
  if (position >= end) return Fail();
  uint8_t tag = reader_.Message()[position];
  PduForm form = PduFormFor(version, tag);
  // Refused before any element of the PDU is added.
  if (form == PduForm::kNone) return Fail();
  Decoder().AddTagElements(Pos(position), tag, showPduType);
  BerLength length;
  if (!ReadBerLength(reader_.Message(), position + 1, end, length) || length.length < 0) return Fail();
  Decoder().AddLengthElement(Pos(position + 1), length.length, length.fieldSize, false);
  // The 1 is the tag octet; the position now stands on the first fixed field.
  position += 1 + length.fieldSize;
  Decoder().AddSeparator(Pos(position), false);
  bool ok = false;
  // The chained reads depend on their order: each starts where the one before it ended, and the
  // first failure skips the rest.
  switch (form) {
    case PduForm::kTrap:
      ok = reader_.ReadOidField(position, end, "Enterprise OID", kPlainField) &&
           reader_.ReadOctetStringField(position, end, 0x40, "Agent IP", kIpAddressField) &&
           reader_.ReadIntegerField(position, end, "Generic trap", kGenericTrapField) &&
           reader_.ReadIntegerField(position, end, "Specific trap", kPlainField) &&
           reader_.ReadUnsigned32Field(position, end, 0x43, "Time stamp", kPlainField);
      break;
    // On the wire this is three INTEGERs, like the ordinary form; the second and third have other
    // meanings, so they get other labels and no error name.
    case PduForm::kBulk:
      ok = reader_.ReadIntegerField(position, end, "Request ID", kPlainField) &&
           reader_.ReadIntegerField(position, end, "Non repeaters", kPlainField) &&
           reader_.ReadIntegerField(position, end, "Max repetit.", kPlainField);
      break;
    default:
      ok = reader_.ReadIntegerField(position, end, "Request ID", kPlainField) &&
           reader_.ReadIntegerField(position, end, "Error code", kErrorStatusField) &&
           reader_.ReadIntegerField(position, end, "Error index", kPlainField);
      break;
  }
  return ok && DecodeVarBindList(position, end);
}

bool MessageWalker::DecodeV3Body(size_t position, size_t end) {
  size_t headerLength = 0;
  if (!reader_.ReadSequenceHeader(position, end, headerLength)) return false;
  // An empty header goes straight on to the security parameters.
  if (headerLength > 0 &&
      !(reader_.ReadIntegerField(position, end, "Message ID", kPlainField) &&
        reader_.ReadIntegerField(position, end, "Max size", kOctetsUnitField) &&
        reader_.ReadOctetStringField(position, end, 0x04, "Message flags", kMessageFlagsField) &&
        reader_.ReadIntegerField(position, end, "Security model", kSecurityModelField))) {
    return false;
  }
  if (!ReadSecurityParameters(position, end)) return false;
  // Kept because the scoped data may be tried in two ways, both from the same octet.
  size_t resume = position;
  // The scoped PDU is either plaintext (a SEQUENCE) or encrypted (an OCTET
  // STRING). Only a non-OCTET STRING is tried as plaintext, so ciphertext that
  // happens to begin with 0x30 is never walked as a scoped PDU.
  size_t wrapped = 0;
  // When the tag differs, this attempt adds no elements. When it succeeds, the moved position is
  // dropped and DecodeEncryptedData reads the whole field again from resume.
  if (reader_.ReadOctetStringHeader(position, end, wrapped)) return DecodeEncryptedData(resume, end);
  reader_.SetStatus(kDecodeOk);
  position = resume;
  size_t scopedLength = 0;
  // An item that is neither kind also goes to DecodeEncryptedData, where the tag check fails and
  // sets the status.
  if (!reader_.ReadSequenceHeader(position, end, scopedLength)) return DecodeEncryptedData(resume, end);
  if (!reader_.ReadOctetStringField(position, end, 0x04, "Cont. Eng. ID", kPlainField) ||
      !reader_.ReadOctetStringField(position, end, 0x04, "Context name", kPlainField)) {
    return false;
  }
  // Version 3 lets Report PDUs through, and the PDU type is shown at the compact level as well.
  return DecodePdu(position, end, 3, true);
}

// USM parameters inside the msgSecurityParameters OCTET STRING; an empty
// string (as with the transport security model) carries none.
bool MessageWalker::ReadSecurityParameters(size_t &position, size_t end) {
  size_t parametersLength = 0;
  if (!reader_.ReadOctetStringHeader(position, end, parametersLength)) return false;
  // The position already stands after the empty string: for the octets 04 00 it has moved by two,
  // onto the scoped data.
  if (parametersLength == 0) return true;
  size_t sequenceLength = 0;
  if (!reader_.ReadSequenceHeader(position, end, sequenceLength)) return false;
  if (sequenceLength == 0) return true;
  // The user-based security model fixes this order; since the tags repeat, a changed order would
  // put wrong labels on values without failing.
  return reader_.ReadOctetStringField(position, end, 0x04, "Auth. Eng. ID", kPlainField) &&
         reader_.ReadIntegerField(position, end, "Auth.Eng.Boots", kPlainField) &&
         reader_.ReadIntegerField(position, end, "Auth.Eng.Time", kSecondsUnitField) &&
         reader_.ReadOctetStringField(position, end, 0x04, "User name", kPlainField) &&
         reader_.ReadOctetStringField(position, end, 0x04, "Auth. params", kPlainField) &&
         reader_.ReadOctetStringField(position, end, 0x04, "Priv. params", kPlainField);
}

bool MessageWalker::DecodeEncryptedData(size_t resume, size_t end) {
  // The compact level drops ordinary separators, so this one is forced to set the encrypted block
  // apart.
  if (!Decoder().Detailed()) Decoder().AddSeparator(Pos(resume), true);
  size_t position = resume;
  return reader_.ReadOctetStringField(position, end, 0x04, "Encrypt. Data", kPlainField);
}

bool MessageWalker::DecodeVarBindList(size_t position, size_t end) {
  size_t listLength = 0;
  if (!reader_.ReadSequenceHeader(position, end, listLength)) return false;
  // A message without bindings is a complete decode.
  if (listLength == 0) return true;
  // The list is the last part of the message, so the loop runs to the end of the outer SEQUENCE.
  // An empty binding ends it early, with success.
  while (position < end) {
    size_t bindingLength = 0;
    if (!reader_.ReadSequenceHeader(position, end, bindingLength)) return false;
    if (bindingLength == 0) return true;
    if (!reader_.ReadOidField(position, end, "Object ID", kPlainField)) return false;
    if (!ReadValue(position, end)) return false;
  }
  return reader_.Status() == kDecodeOk;
}

bool MessageWalker::ReadValue(size_t &position, size_t end) {
  constexpr std::string_view kLabel = "Value";
  reader_.SetStatus(kDecodeOk);
  if (position >= end) return Fail();
  uint8_t tag = reader_.Message()[position];
  // The tag selects the reader, and kBindingValueField makes the object type visible at the
  // compact level.
  switch (tag) {
    case 0x02:
      return reader_.ReadIntegerField(position, end, kLabel, kBindingValueField);
    case 0x04:
    case 0x40:
    case 0x44:
    case 0x45:
      return reader_.ReadOctetStringField(position, end, tag, kLabel, kBindingValueField);
    // NULL and the three SNMPv2 exceptions (noSuchObject, noSuchInstance, endOfMibView) have no
    // value to show.
    case 0x05:
    case 0x80:
    case 0x81:
    case 0x82:
      return reader_.ReadEmptyValueField(position, end, tag, kLabel);
    case 0x06:
      return reader_.ReadOidField(position, end, kLabel, kBindingValueField);
    // Counter32, Gauge32 and TimeTicks share one unsigned 32-bit form; the object type element
    // tells them apart.
    case 0x41:
    case 0x42:
    case 0x43:
      return reader_.ReadUnsigned32Field(position, end, tag, kLabel, kBindingValueField);
    case 0x46:
      return reader_.ReadCounter64Field(position, end, kLabel);
    default:
      // The position stays on the unknown tag, where the next binding header fails.
      Decoder().AddElement(Pos(position), 0, "Syntax", "Unknown", {});
      return true;
  }
}

}  // namespace

// Guards Walk, which reads the first octet at once.
int DecodeMessage(PacketDecoder &decoder, const uint8_t *message, size_t length) {
  if (message == nullptr || length == 0) return kDecodeNoMessage;
  MessageWalker walker(decoder, message);
  return walker.Walk(length);
}

}  // namespace sieve
