// Byte layout of a compiled module database (".smidb"): record kinds, field
// offsets, stored codes, the source checksum and the checked walk of a
// database's record chain. One owner for the format: its writer (the
// compiler) and its readers (the MIB database library, the dump tool and the
// windowed programs) all depend on this library, and on nothing of each other.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smidb {

// ---------------------------------------------------------------------------
// Record header: u32 magic, u32 type (kind | class << 8), u64 next offset.
inline constexpr uint32_t kMagic = 0x20586B20;  // bytes 20 6B 58 20
inline constexpr uint32_t kHeaderSize = 16;
inline constexpr uint32_t kNoString = 0xFFFFFFFF;  // string index "none"
inline constexpr uint32_t kFormatVersion = 3;

enum RecordKind : uint32_t {
  kModuleHeader = 1,
  kEnd = 2,
  kOidValue = 3,
  kObjectType = 4,
  kString = 5,
  kListElement = 6,
  kNotificationType = 7,
  kSequence = 8,
  kTrapType = 9,
  kObjectIdentity = 10,
  kObjectGroup = 11,
  kNotificationGroup = 12,
  kModuleIdentity = 13,
  kRevision = 14,
  kTextualConvention = 15,
  kModuleCompliance = 16,
  kAgentCapabilities = 17,
  kComplianceModule = 18,
  kComplianceItem = 19,
  kSupports = 20,
  kVariation = 21,
  kTypeAssignment = 22,
  kLastKind = 22,
};

// Record class (layout version) that the writer produces for each kind.
inline constexpr uint32_t kRecordClass[kLastKind + 1] = {0, 3, 1, 2, 3, 1, 3, 3, 2, 2, 2, 2,
                                                         2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
// Size of the fixed part (header included) of each kind, in the current class.
inline constexpr uint32_t kFixedSize[kLastKind + 1] = {0,   184, 16, 64,  112, 32, 48, 112, 32, 80, 112, 112,
                                                       112, 96,  48, 112, 112, 88, 40, 104, 40, 88, 88};

constexpr uint32_t RecordType(uint32_t kind) {
  return (kRecordClass[kind] << 8) | kind;
}
constexpr uint32_t KindOf(uint32_t type) {
  return type & 0xFF;
}
constexpr uint32_t ClassOf(uint32_t type) {
  return (type >> 8) & 0xFF;
}

// ---------------------------------------------------------------------------
// Field offsets. A text slot at offset o holds u32 offset (from the record's
// start) at o and u32 length including the terminating zero at o + 4. The OID
// slot holds offset, byte length and sub-identifier count at 24, 28 and 32.
namespace hdr {
inline constexpr uint32_t kMagic = 0, kType = 4, kNext = 8;
}
inline constexpr uint32_t kOidSlot = 24;

namespace module_header {
inline constexpr uint32_t kVersion = 16, kCreated = 20, kBanner = 24, kModuleName = 32, kRootOid = 40,
                          kFlags = 48, kFill55 = 52, kSource1 = 56, kSource2 = 64, kChecksum = 72,
                          kFirstComment = 76, kLastComment = 84, kMinusOne = 92, kLastOid = 96, kFillAA = 104;
// Bit 1: the descriptions were left out (-Od); bit 2: the global SEQUENCE
// definitions were written (-Os); bit 4 or bit 5: the module is written in
// SMIv1 or in SMIv2 (neither when the compiler could not tell). Bit 0 is no
// part of the file: the library sets it in its module information to mark a
// loaded module.
inline constexpr uint32_t kFlagNoDescriptions = 0x02, kFlagSequences = 0x04, kFlagSmiV1 = 0x10,
                          kFlagSmiV2 = 0x20;
inline constexpr uint32_t kFill55Value = 0x55555555, kFillAAValue = 0xAAAAAAAA;
}  // namespace module_header

namespace string_rec {
inline constexpr uint32_t kIndex = 16, kText = 20;
}

namespace oid_value {
inline constexpr uint32_t kName = 16, kDescription = 36, kModule = 44, kLine = 48, kComment = 52;
}

// OBJECT-TYPE, NOTIFICATION-TYPE, OBJECT-IDENTITY, OBJECT-GROUP,
// NOTIFICATION-GROUP and MODULE-COMPLIANCE share this 112-byte layout.
namespace object {
inline constexpr uint32_t kName = 16, kDescription = 36, kSyntax = 44, kAccess = 52, kStatus = 60,
                          kModule = 68, kBaseName = 72, kSyntaxName = 76, kTableMarker = 80, kReference = 84,
                          kUnits = 92, kLine = 100, kComment = 104;
inline constexpr uint32_t kMarkerOther = 0, kMarkerTable = 1, kMarkerRow = 2;
}  // namespace object

namespace module_identity {
inline constexpr uint32_t kName = 16, kDescription = 36, kReference = 44, kLastUpdated = 52,
                          kOrganization = 60, kContactInfo = 68, kModule = 76, kLine = 80, kComment = 84;
}

namespace revision {
inline constexpr uint32_t kDate = 16, kDescription = 24, kListCode = 32, kElementKind = 36, kLine = 40;
}

namespace trap_type {
inline constexpr uint32_t kName = 16, kDescription = 36, kReference = 44, kEnterprise = 52, kNumber = 56,
                          kModule = 60, kLine = 64, kComment = 68;
}

namespace textual_convention {
inline constexpr uint32_t kName = 16, kDescription = 36, kReference = 44, kDisplayHint = 52, kSyntax = 60,
                          kAccess = 68, kStatus = 76, kModule = 84, kBaseName = 88, kSyntaxName = 92,
                          kLine = 96, kComment = 100;
}

namespace type_assignment {
inline constexpr uint32_t kName = 16, kSyntax = 36, kAccess = 44, kStatus = 52, kModule = 60, kBaseName = 64,
                          kSyntaxName = 68, kLine = 72, kComment = 76;
}

namespace agent_capabilities {
inline constexpr uint32_t kName = 16, kDescription = 36, kReference = 44, kProductRelease = 52, kStatus = 60,
                          kModule = 68, kLine = 72, kComment = 76;
}

// MODULE clause of a MODULE-COMPLIANCE and SUPPORTS clause of an AGENT-CAPABILITIES.
namespace clause_module {
inline constexpr uint32_t kName = 16, kListCode = 24, kElementKind = 28, kLine = 32;
}

namespace compliance_item {
inline constexpr uint32_t kDescription = 16, kGroup = 24, kObject = 32, kListCode = 40, kElementKind = 44,
                          kMarker = 48, kSyntax = 52, kBaseName = 60, kSyntaxName = 64, kWriteSyntax = 68,
                          kWriteBaseName = 76, kWriteSyntaxName = 80, kMinAccess = 84, kLine = 96;
inline constexpr uint32_t kMarkerGroup = 39, kMarkerObject = 40;
}  // namespace compliance_item

namespace variation {
inline constexpr uint32_t kName = 16, kDescription = 24, kListCode = 32, kElementKind = 36, kSyntax = 40,
                          kBaseName = 48, kSyntaxName = 52, kWriteSyntax = 56, kWriteBaseName = 64,
                          kWriteSyntaxName = 68, kAccess = 72, kLine = 84;
}

namespace sequence {
inline constexpr uint32_t kName = 20, kLine = 28;
}

namespace list_element {
inline constexpr uint32_t kListCode = 16, kElementKind = 20, kFirst = 24, kSecond = 28, kString = 32,
                          kFlag = 36, kLine = 40;
}

// ---------------------------------------------------------------------------
// List codes and element kinds.
enum ListCode : uint32_t {
  kListRevisions = 8,
  kListRanges = 12,
  kListNamedNumbers = 13,
  kListIndex = 21,
  kListAugments = 22,
  kListDefVal = 23,
  kListObjects = 24,
  kListComplianceModules = 28,
  kListSupports = 30,
  kListMandatoryGroups = 37,
  kListComplianceItems = 38,
  kListWriteRanges = 42,
  kListWriteNamedNumbers = 43,
  kListIncludes = 46,
  kListVariables = 47,
  kListCreationRequires = 49,
  kListSequenceMembers = 52,
  kListNotifications = 55,
  kListVariations = 58,
};

enum ElementKind : uint32_t {
  kElemRevision = 20,
  kElemIndex = 21,
  kElemRange = 22,
  kElemNamedNumber = 23,
  kElemObject = 24,
  kElemComplianceModule = 25,
  kElemComplianceItem = 26,
  kElemSupports = 27,
  kElemVariation = 28,
  kElemSequenceMember = 29,
  kElemVariable = 30,
  kElemNotification = 31,
  kElemAugments = 32,
  kElemDefVal = 33,
  kElemMandatoryGroup = 34,
  kElemInclude = 35,
  kElemCreationRequires = 36,
};

// ---------------------------------------------------------------------------
// Stored codes.
enum StatusCode : uint32_t {
  kStatusNone = 0,
  kStatusMandatory = 1,
  kStatusOptional = 2,
  kStatusObsolete = 3,
  kStatusDeprecated = 4,
  kStatusCurrent = 5,
};

enum AccessCode : uint32_t {
  kAccessNone = 0,
  kAccessReadOnly = 1,
  kAccessReadWrite = 2,
  kAccessWriteOnly = 3,
  kAccessNotAccessible = 4,
  kAccessReadCreate = 5,
  kAccessNotImplemented = 6,
  kAccessForNotify = 7,
};

enum SyntaxCode : uint32_t {
  kSyntaxNone = 0,
  kSyntaxInteger = 2,      // INTEGER, Integer32
  kSyntaxOctetString = 4,  // OCTET STRING, BITS
  kSyntaxOther = 5,
  kSyntaxOid = 6,
  // SEQUENCE and SEQUENCE OF: every conceptual table and row carries it,
  // whatever name its SYNTAX gives the row type.
  kSyntaxSequence = 48,
  kSyntaxIpAddress = 64,
  kSyntaxCounter = 65,
  kSyntaxGauge = 66,  // Gauge, Gauge32, Unsigned32, UInteger32
  kSyntaxTimeTicks = 67,
  kSyntaxOpaque = 68,
  kSyntaxNsapAddress = 69,
  kSyntaxCounter64 = 70,
};

enum DefValKind : uint32_t {
  kDefValOther = 0,
  kDefValBinary = 1,
  kDefValHex = 2,
  kDefValString = 3,
  kDefValOid = 4,
  kDefValNumber = 5,
  kDefValName = 6,
};

// ---------------------------------------------------------------------------
// Little-endian access.
inline void PutU32(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutU64(uint8_t *p, uint64_t v) {
  PutU32(p, static_cast<uint32_t>(v));
  PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline uint32_t GetU32(const uint8_t *p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint64_t GetU64(const uint8_t *p) {
  return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}

// Standard CRC-32 (zlib's) of a whole source file; every module of the file
// stores it in its module header.
inline uint32_t SourceChecksum(const void *data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  const auto *bytes = static_cast<const Bytef *>(data);
  while (size > 0) {
    uInt chunk = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
    crc = crc32(crc, bytes, chunk);
    bytes += chunk;
    size -= chunk;
  }
  return static_cast<uint32_t>(crc);
}

// ---------------------------------------------------------------------------
// Builds one record: the fixed part (zeroed, header filled in by Finish) and
// the variable part, texts and OID arrays appended in the order they are set.
class RecordBuilder {
 public:
  explicit RecordBuilder(uint32_t kind) : kind_(kind), bytes_(kFixedSize[kind], 0) {}

  void SetU32(uint32_t offset, uint32_t value) { PutU32(bytes_.data() + offset, value); }
  void SetI32(uint32_t offset, int32_t value) { SetU32(offset, static_cast<uint32_t>(value)); }

  // Appends a text with its terminating zero; an absent text stays offset 0, length 0.
  void SetText(uint32_t slot, const std::optional<std::string> &text) {
    if (text) SetText(slot, std::string_view(*text));
  }
  void SetText(uint32_t slot, const std::string &text) { SetText(slot, std::string_view(text)); }
  void SetText(uint32_t slot, const char *text) { SetText(slot, std::string_view(text)); }
  void SetText(uint32_t slot, std::string_view text) {
    SetU32(slot, static_cast<uint32_t>(bytes_.size()));
    SetU32(slot + 4, static_cast<uint32_t>(text.size() + 1));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    bytes_.push_back(0);
  }
  void SetOid(const std::vector<uint32_t> &oid) {
    SetU32(kOidSlot, static_cast<uint32_t>(bytes_.size()));
    SetU32(kOidSlot + 4, static_cast<uint32_t>(oid.size() * 4));
    SetU32(kOidSlot + 8, static_cast<uint32_t>(oid.size()));
    for (uint32_t arc : oid) {
      uint8_t b[4];
      PutU32(b, arc);
      bytes_.insert(bytes_.end(), b, b + 4);
    }
  }

  uint32_t Size() const { return static_cast<uint32_t>(bytes_.size()); }

  // Fills the header; next is the file offset of the following record (0 for the end record).
  const std::vector<uint8_t> &Finish(uint64_t next) {
    PutU32(bytes_.data() + hdr::kMagic, kMagic);
    PutU32(bytes_.data() + hdr::kType, RecordType(kind_));
    PutU64(bytes_.data() + hdr::kNext, next);
    return bytes_;
  }

 private:
  uint32_t kind_;
  std::vector<uint8_t> bytes_;
};

// ---------------------------------------------------------------------------
// A checked view of one record inside a mapped file. Valid() is true only when
// the header, the fixed part of the record's kind and the next offset lie
// inside the file; Text() and Oid() check their own bounds before use.
class RecordView {
 public:
  RecordView(const uint8_t *file, uint64_t fileSize, uint64_t offset)
      : file_(file), size_(fileSize), at_(offset) {
    if (file == nullptr || offset > fileSize || fileSize - offset < kHeaderSize) return;
    const uint8_t *p = file + offset;
    if (GetU32(p + hdr::kMagic) != kMagic) return;
    type_ = GetU32(p + hdr::kType);
    next_ = GetU64(p + hdr::kNext);
    uint32_t kind = KindOf(type_);
    fixed_ = (kind >= 1 && kind <= kLastKind) ? kFixedSize[kind] : kHeaderSize;
    if (fileSize - offset < fixed_) return;
    if (next_ != 0 && (next_ <= offset || next_ > fileSize)) return;
    valid_ = true;
  }

  bool Valid() const { return valid_; }
  uint32_t Type() const { return type_; }
  uint32_t Kind() const { return KindOf(type_); }
  uint32_t Class() const { return ClassOf(type_); }
  uint64_t Next() const { return next_; }
  uint64_t Offset() const { return at_; }
  // Bytes of the record that may be read: up to the next record, or to the end of the file.
  uint64_t Extent() const { return (next_ != 0 ? next_ : size_) - at_; }

  uint32_t U32(uint32_t offset) const {
    return (valid_ && offset + 4 <= fixed_) ? GetU32(file_ + at_ + offset) : 0;
  }
  int32_t I32(uint32_t offset) const { return static_cast<int32_t>(U32(offset)); }

  // The text of a slot without its terminating zero; none when absent or out of bounds.
  std::optional<std::string_view> Text(uint32_t slot) const {
    uint32_t off = U32(slot), len = U32(slot + 4);
    if (off == 0 || len == 0) return std::nullopt;
    if (static_cast<uint64_t>(off) + len > size_ - at_) return std::nullopt;
    const char *p = reinterpret_cast<const char *>(file_ + at_ + off);
    if (p[len - 1] != '\0') return std::nullopt;
    return std::string_view(p, len - 1);
  }

  // The OID array in place: its sub-identifier count and the address of its
  // little-endian, possibly unaligned sub-identifiers; false when its fields
  // disagree or it lies outside the file.
  bool OidInPlace(const uint8_t **arcs, uint32_t *count) const {
    *arcs = nullptr;
    *count = 0;
    uint32_t off = U32(kOidSlot), bytes = U32(kOidSlot + 4), n = U32(kOidSlot + 8);
    if (n == 0 && bytes == 0) return true;
    if (static_cast<uint64_t>(n) * 4 != bytes) return false;
    if (static_cast<uint64_t>(off) + bytes > size_ - at_) return false;
    *arcs = file_ + at_ + off;
    *count = n;
    return true;
  }

  // The OID array copied out; false when its fields disagree or it lies outside the file.
  bool Oid(std::vector<uint32_t> &out) const {
    out.clear();
    const uint8_t *arcs;
    uint32_t count;
    if (!OidInPlace(&arcs, &count)) return false;
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) out.push_back(GetU32(arcs + 4 * i));
    return true;
  }

 private:
  const uint8_t *file_;
  uint64_t size_;
  uint64_t at_;
  uint32_t type_ = 0;
  uint64_t next_ = 0;
  uint32_t fixed_ = 0;
  bool valid_ = false;
};

// ---------------------------------------------------------------------------
// The record classes a reader accepts for each kind: the writer's current
// class and the older ones that earlier writers produced.
[[nodiscard]] bool ClassAccepted(uint32_t kind, uint32_t cls);
// Kinds whose records carry an OID (the definitions that sit in the OID tree).
[[nodiscard]] bool CarriesOid(uint32_t kind);
// The name of a record kind, for messages ("OBJECT-TYPE"); "unknown" outside 1-22.
[[nodiscard]] const char *KindName(uint32_t kind);

// Why a database's record chain cannot be read: the record and what is wrong with it.
struct ChainFault {
  uint64_t offset = 0;  // file offset of the record at fault
  uint32_t number = 0;  // its place in the chain, the first record being 1
  uint32_t kind = 0;    // its kind, 0 when its header could not be read
  std::string what;     // what is wrong, in words
};

// Text of a fault: "record 12 at offset 4096 (OBJECT-TYPE): <what>".
[[nodiscard]] std::string Describe(const ChainFault &fault);

// Walks a database's record chain from offset 0 and hands out each record
// only after checking it: header and magic, a known kind in an accepted
// class, the fixed part inside the file, a next offset that lies after the
// record and inside the file, every text the kind carries inside the file
// and zero-terminated, a consistent OID array, a readable format version.
// Next offsets only grow, so a hostile file cannot make the walk loop.
class ChainReader {
 public:
  ChainReader(const uint8_t *file, uint64_t size) : file_(file), size_(size) {}

  // The next record; false at the end of the chain or at a fault (Fault()).
  [[nodiscard]] bool Next(RecordView *record);
  // True once the record whose next offset is 0 was handed out.
  [[nodiscard]] bool Complete() const { return done_ && !fault_; }
  [[nodiscard]] const std::optional<ChainFault> &Fault() const { return fault_; }

 private:
  bool Fail(uint32_t kind, std::string what);

  const uint8_t *file_;
  uint64_t size_;
  uint64_t offset_ = 0;
  uint32_t number_ = 0;
  bool done_ = false;
  std::optional<ChainFault> fault_;
};

// Checks a whole database file: none when its chain reads to its end, else
// the first fault (also for a file that cannot be opened or is too short).
[[nodiscard]] std::optional<ChainFault> CheckDatabaseFile(const std::string &path);

}  // namespace smidb
