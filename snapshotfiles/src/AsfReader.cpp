// The checked ".asf" reader.
#include "snapshot/AsfReader.h"

#include <cstring>
#include <vector>

#include "snapshot/SnapshotValues.h"
#include "snmpvalues/EngineValues.h"

namespace {

// Reads a snapshot file held in memory from front to back: one header, then the records, then the
// trailer. The three read methods share the cursor pos_, which Take moves, so they must be called
// in file order, with ReadRecord called once for each record the header counts. Every block
// carries a mark at its start and another further on, and both are checked before its other fields
// are used.
constexpr char kAsfSignature[] = "VantageSnapshotFile";
constexpr size_t kAsfAddressBytes = 26;

DWORD Get32(const unsigned char *p) {
  // Only the top byte needs the cast: 0x80 or more shifted by 24 would not fit a signed int. Bytes
  // 78 56 34 12 give 0x12345678.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24);
}

double GetDouble(const unsigned char *p) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(p[i]) << (8 * i);
  double d;
  memcpy(&d, &bits, 8);
  return d;
}

TSnapshotFileResult Failed(std::string message) {
  TSnapshotFileResult r;
  r.kind = TSnapshotFileResult::Error;
  r.message = std::move(message);
  return r;
}

TSnapshotFileResult Sound() {
  TSnapshotFileResult r;
  r.ok = true;
  return r;
}

bool MarksSound(const unsigned char *block, size_t endMarkAt) {
  // The block must hold at least endMarkAt + 4 bytes.
  return Get32(block) == kAsfMagic && Get32(block + endMarkAt) == kAsfEndMark;
}

}  // namespace

const unsigned char *TAsfReader::Take(size_t n) {
  // Compares with what is left instead of adding n to pos_, so a huge n cannot wrap; on failure
  // the cursor stays put.
  if (bytes_.size() - pos_ < n) return nullptr;
  const auto *p = reinterpret_cast<const unsigned char *>(bytes_.data()) + pos_;
  pos_ += n;
  return p;
}

TSnapshotFileResult TAsfReader::ReadHeader(const std::string &name, TAsfHeader &header) {
  const unsigned char *block = Take(kAsfHeaderSize);
  if (!block) return Failed("Error reading file " + name + ".");
  if (!MarksSound(block, 348)) return Failed("File " + name + " is corrupted.");
  if (Get32(block + 4) != 1) return Failed("Bad file version " + name + ".");
  // sizeof counts the closing zero, so a longer text that merely starts with the signature is
  // refused.
  if (memcmp(block + 8, kAsfSignature, sizeof kAsfSignature) != 0)
    return Failed("Bad file signature " + name + ".");
  const char *address = reinterpret_cast<const char *>(block + 56);
  // The address may fill its field without a closing zero.
  header.agentAddress.assign(address, strnlen(address, kAsfAddressBytes));
  header.count = Get32(block + 36);
  header.startTime = GetDouble(block + 40);
  header.endTime = GetDouble(block + 48);
  return Sound();
}

bool TAsfReader::ReadRecord(smiOID &oid, smiVALUE &value) {
  oid = {0, nullptr};
  value = smiVALUE{};
  const unsigned char *block = Take(kAsfRecordSize);
  if (!block || !MarksSound(block, 64)) return false;
  // Counts are widened before they are multiplied: 4 x a 32-bit count never wraps.
  const uint64_t n = Get32(block + 4), oidBytes = Get32(block + 8);
  const DWORD syntax = Get32(block + 12);
  const uint64_t elements = Get32(block + 40), bytes = Get32(block + 44);
  // A maxPart_ of 0 means no limit; otherwise each part must be smaller than it.
  if (maxPart_ && (oidBytes >= maxPart_ || bytes >= maxPart_)) return false;
  const bool isOid = syntax == SNMP_SYNTAX_OID;
  const bool octets = IsOctetSyntax(syntax);
  // A count of 0x40000001 with 4 bytes fails here; in 32 bits 4 * n would have wrapped to 4.
  if (oidBytes != 4 * n) return false;
  if ((isOid && bytes != 4 * elements) || (octets && bytes != elements) || (!isOid && !octets && bytes != 0))
    return false;
  const unsigned char *ids = Take(oidBytes);
  if (oidBytes && !ids) return false;
  const unsigned char *payload = Take(bytes);
  if (bytes && !payload) return false;
  // Sized only after Take has shown that many bytes exist, so a false count cannot cause a huge
  // allocation.
  std::vector<smiUINT32> sub(n);
  for (uint64_t i = 0; i < n; ++i) sub[i] = Get32(ids + 4 * i);
  std::vector<smiUINT32> valueIds;
  smiOID read{static_cast<smiUINT32>(n), n ? sub.data() : nullptr};
  smiVALUE readValue{};
  readValue.syntax = syntax;
  switch (syntax) {
    case SNMP_SYNTAX_INT:
    case SNMP_SYNTAX_CNTR32:
    case SNMP_SYNTAX_GAUGE32:
    case SNMP_SYNTAX_TIMETICKS:
      readValue.value.uNumber = Get32(block + 24);
      break;
    case SNMP_SYNTAX_CNTR64:
      readValue.value.hNumber = {Get32(block + 24), Get32(block + 28)};
      break;
    default:
      if (isOid) {
        valueIds.resize(elements);
        for (uint64_t i = 0; i < elements; ++i) valueIds[i] = Get32(payload + 4 * i);
        readValue.value.oid = {static_cast<smiUINT32>(elements), elements ? valueIds.data() : nullptr};
      } else if (octets) {
        readValue.value.string = {static_cast<smiUINT32>(elements),
                                  elements ? const_cast<unsigned char *>(payload) : nullptr};
      }
      break;
  }
  // A binding whose memory cannot be had is dropped; the file stays in step.
  if (n == 0 || SnmpOidCopy(&read, &oid) != SNMPAPI_SUCCESS) return oid = {0, nullptr}, true;
  // The caller gets both parts or neither: true with an empty OID means a dropped record, false a
  // record that could not be read.
  if (!SnmpValueCopy(&readValue, &value)) {
    FreeOidAndValue(&oid, nullptr);
    return oid = {0, nullptr}, value = smiVALUE{}, true;
  }
  return true;
}

TSnapshotFileResult TAsfReader::ReadTrailer(const std::string &name) {
  const unsigned char *block = Take(kAsfTrailerSize);
  if (!block) return Failed("Error reading file " + name + ".");
  if (!MarksSound(block, 24)) return Failed("File " + name + " is corrupted.");
  if (Get32(block + 4) != 1) return Failed("Bad file version " + name + ".");
  return Sound();
}
