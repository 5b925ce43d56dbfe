// The binary bindings file: little-endian header, records and trailer.
#include <cstring>

#include "common/StaticFunctions.h"
#include "multi/MultiBindingsFiles.h"

namespace {

// Turns a list of variable bindings into one byte string and back. WriteMvbBytes emits a header, a
// record for each binding and a trailer. ReadMvbBytes checks the header first, then passes one
// cursor through the records; a record moves it past its own bytes, so the trailer is expected
// wherever the last record ended. The reader's offsets are simply the positions that the writer's
// sequence of Put32 calls produces, so the two sides must change together.
constexpr char kSignature[] = "VantageBindingsFile";
constexpr size_t kSignatureSize = 28;

void Put32(std::string &out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t Get32(std::string_view bytes, size_t at) {
  uint32_t v = 0;
  // The cast to uint8_t keeps bytes of 0x80 and above from being sign-extended into the higher
  // bits where char is signed.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

bool IsNumberSyntax(uint32_t s) {
  return s == SNMP_SYNTAX_INT || s == SNMP_SYNTAX_CNTR32 || s == SNMP_SYNTAX_GAUGE32 ||
         s == SNMP_SYNTAX_TIMETICKS;
}

bool IsKnownSyntax(uint32_t s) {
  switch (s) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_OCTETS:
    case SNMP_SYNTAX_NULL:
    case SNMP_SYNTAX_OID:
    case SNMP_SYNTAX_IPADDR:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
    case SNMP_SYNTAX_OPAQUE:
    case SNMP_SYNTAX_NSAPADDR:
    case SNMP_SYNTAX_CNTR64:
    case SNMP_SYNTAX_NOSUCHOBJECT:
    case SNMP_SYNTAX_NOSUCHINSTANCE:
    case SNMP_SYNTAX_ENDOFMIBVIEW:
      return true;
    default:
      return false;
  }
}

// The element count and data size of a value's data block.
void ValueData(const smiVALUE &v, uint32_t *count, std::string *data) {
  *count = 0;
  data->clear();
  if (IsOctetSyntax(v.syntax)) {
    *count = v.value.string.len;
    // With length zero the pointer is not touched, so it may be null.
    if (v.value.string.len)
      data->assign(reinterpret_cast<const char *>(v.value.string.ptr), v.value.string.len);
  } else if (v.syntax == SNMP_SYNTAX_OID) {
    *count = v.value.oid.len;
    // An OID of three arcs gives a count of 3 but 12 bytes of data; for octets the two numbers are
    // equal.
    for (smiUINT32 i = 0; i < v.value.oid.len; ++i) Put32(*data, v.value.oid.ptr[i]);
  }
}

void WriteRecord(std::string &out, const TVarBind &b) {
  const smiOID &oid = b.Oid();
  const smiVALUE &v = b.Value();
  uint32_t count = 0;
  std::string data;
  ValueData(v, &count, &data);
  Put32(out, kMvbStartMark);
  Put32(out, oid.len);
  Put32(out, oid.len * 4);
  Put32(out, v.syntax);
  Put32(out, v.syntax);
  Put32(out, 0);
  // These two words land at offsets 24 and 28 of the record. They hold the number itself, the high
  // and low half of a 64-bit counter, or a repeat of the element count. An integer of -1 goes
  // through uNumber and is written as FF FF FF FF.
  if (IsNumberSyntax(v.syntax)) {
    Put32(out, v.value.uNumber);
    Put32(out, 0);
  } else if (v.syntax == SNMP_SYNTAX_CNTR64) {
    Put32(out, v.value.hNumber.hipart);
    Put32(out, v.value.hNumber.lopart);
  } else {
    Put32(out, count);
    Put32(out, 0);
  }
  Put32(out, 0);
  Put32(out, 0);
  Put32(out, count);
  Put32(out, static_cast<uint32_t>(data.size()));
  Put32(out, kMvbEndMark);
  Put32(out, 0);
  // The arcs come straight after the 56 fixed bytes and the value's data after them; ReadRecord
  // consumes them in this order.
  for (smiUINT32 i = 0; i < oid.len; ++i) Put32(out, oid.ptr[i]);
  out += data;
}

// A reader over the bytes that never steps past their end.
struct TCursor {
  std::string_view bytes;
  size_t at = 0;
  // Subtracting from the size instead of adding to at avoids overflow for a large n. It relies on
  // at never exceeding the size, so check Has before advancing at.
  [[nodiscard]] bool Has(size_t n) const { return n <= bytes.size() - at; }
};

bool ReadValue(TCursor &c, uint32_t syntax, uint32_t number, uint32_t low, uint32_t count, uint32_t size,
               smiVALUE *v) {
  *v = smiVALUE{};
  v->syntax = syntax;
  if (IsNumberSyntax(syntax)) {
    // Numbers live in the fixed part, so a record that also announces a data block contradicts
    // itself and is refused.
    if (count != 0 || size != 0) return false;
    v->value.uNumber = number;
    return true;
  }
  if (syntax == SNMP_SYNTAX_CNTR64) {
    if (count != 0 || size != 0) return false;
    v->value.hNumber.hipart = number;
    v->value.hNumber.lopart = low;
    return true;
  }
  const bool octets = IsOctetSyntax(syntax);
  if (!octets && syntax != SNMP_SYNTAX_OID) return count == 0 && size == 0;
  // The product is taken in 64 bits: an OID count of 0x40000001 would wrap to 4 in 32 bits and
  // match a size of 4, and the copy loop would then run far past the block.
  const uint64_t expected = octets ? count : uint64_t{count} * 4;
  if (size != expected || size >= kMvbMaxDataSize || !c.Has(size)) return false;
  if (size == 0) return true;
  // The descriptor in v is filled in only once this block exists, so a failed read leaves v
  // without memory of its own.
  void *memory = KxSnmpAllocateDescriptorMemory(size);
  if (!memory) return false;
  if (octets) {
    std::memcpy(memory, c.bytes.data() + c.at, size);
    v->value.string = smiOCTETS{count, static_cast<smiBYTE *>(memory)};
  } else {
    auto *arcs = static_cast<smiUINT32 *>(memory);
    for (uint32_t i = 0; i < count; ++i) arcs[i] = Get32(c.bytes, c.at + 4 * i);
    v->value.oid = smiOID{count, arcs};
  }
  c.at += size;
  return true;
}

bool ReadRecord(TCursor &c, TVarBind *binding) {
  if (!c.Has(kMvbRecordSize)) return false;
  const std::string_view r = c.bytes.substr(c.at, kMvbRecordSize);
  if (Get32(r, 0) != kMvbStartMark || Get32(r, 48) != kMvbEndMark) return false;
  const uint32_t arcs = Get32(r, 4), oidSize = Get32(r, 8), syntax = Get32(r, 12);
  const uint32_t count = Get32(r, 40), size = Get32(r, 44);
  // The same 64-bit comparison as for OID values guards the arc count, before anything is
  // allocated or the cursor moves.
  if (uint64_t{arcs} * 4 != oidSize || oidSize >= kMvbMaxDataSize || !IsKnownSyntax(syntax)) return false;
  c.at += kMvbRecordSize;
  if (!c.Has(oidSize)) return false;
  smiOID oid{0, nullptr};
  if (arcs > 0) {
    auto *p = static_cast<smiUINT32 *>(KxSnmpAllocateDescriptorMemory(oidSize));
    if (!p) return false;
    for (uint32_t i = 0; i < arcs; ++i) p[i] = Get32(c.bytes, c.at + 4 * i);
    oid = smiOID{arcs, p};
  }
  c.at += oidSize;
  smiVALUE value{};
  if (!ReadValue(c, syntax, Get32(r, 24), Get32(r, 28), count, size, &value)) {
    // The name's arcs were allocated before the value was read, so they have to be released when
    // the value is refused.
    FreeOidAndValue(&oid, &value);
    return false;
  }
  // From here the binding holds both memory blocks; nothing in this function frees them after a
  // successful read.
  binding->Adopt(oid, value);
  return true;
}

}  // namespace

std::string WriteMvbBytes(const TVarBindList &bindings, uint32_t errorIndex, uint32_t errorStatus) {
  std::string out;
  Put32(out, kMvbStartMark);
  Put32(out, 1);
  std::string signature(kSignatureSize, '\0');
  // Copies the 19 characters without the terminator; the other 9 bytes of the field stay zero from
  // the constructor.
  std::memcpy(signature.data(), kSignature, sizeof kSignature - 1);
  out += signature;
  Put32(out, static_cast<uint32_t>(bindings.size()));
  Put32(out, errorIndex);
  Put32(out, errorStatus);
  Put32(out, kMvbEndMark);
  for (const TVarBind &b : bindings) WriteRecord(out, b);
  Put32(out, kMvbStartMark);
  Put32(out, 1);
  Put32(out, kMvbEndMark);
  return out;
}

TMvbReadResult ReadMvbBytes(std::string_view bytes) {
  TMvbReadResult result;
  auto fail = [&result](TMvbReadError e) {
    result.error = e;
    result.bindings.clear();
    // The lambda holds result by reference, so without the move a plain return would copy it.
    return std::move(result);
  };
  if (bytes.size() < kMvbHeaderSize || Get32(bytes, 0) != kMvbStartMark || Get32(bytes, 48) != kMvbEndMark)
    return fail(TMvbReadError::Corrupted);
  if (Get32(bytes, 4) != 1) return fail(TMvbReadError::BadVersion);
  const std::string_view signature = bytes.substr(8, kSignatureSize);
  // The comparison covers 20 bytes, the text and its terminating zero, so a longer name that
  // merely begins with the signature is refused. The last 8 bytes of the field are not compared.
  if (signature.substr(0, sizeof kSignature) != std::string_view(kSignature, sizeof kSignature))
    return fail(TMvbReadError::BadSignature);
  const uint32_t count = Get32(bytes, 36);
  // Every record takes at least its fixed part: a count the file cannot
  // hold is refused before anything is read.
  if (uint64_t{count} * kMvbRecordSize > bytes.size() - kMvbHeaderSize) return fail(TMvbReadError::Corrupted);
  result.errorIndex = Get32(bytes, 40);
  result.errorStatus = Get32(bytes, 44);
  TCursor c{bytes, kMvbHeaderSize};
  // The count has already been bounded by the file size, so a forged number cannot force a huge
  // reservation.
  result.bindings.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    TVarBind binding;
    if (!ReadRecord(c, &binding)) return fail(TMvbReadError::Corrupted);
    result.bindings.push_back(std::move(binding));
  }
  // The records may have used up the bytes, so the trailer's length is checked before its marks
  // are read.
  if (!c.Has(kMvbTrailerSize)) return fail(TMvbReadError::Corrupted);
  if (Get32(bytes, c.at) != kMvbStartMark || Get32(bytes, c.at + 8) != kMvbEndMark)
    return fail(TMvbReadError::Corrupted);
  if (Get32(bytes, c.at + 4) != 1) return fail(TMvbReadError::BadVersion);
  return result;
}

std::string MvbReadErrorText(TMvbReadError error, const std::string &fileName) {
  switch (error) {
    case TMvbReadError::None:
      return {};
    case TMvbReadError::ReadError:
      return "Error reading file " + fileName + ".";
    case TMvbReadError::Corrupted:
      return "File " + fileName + " is corrupted.";
    case TMvbReadError::BadVersion:
      return "Bad file version " + fileName + ".";
    case TMvbReadError::BadSignature:
      return "Bad file signature " + fileName + ".";
  }
  // Reached only for a value outside the enumerators, since the cases above all return.
  return {};
}
