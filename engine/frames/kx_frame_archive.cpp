// The memory file, the primitive archive forms and the shared frame bodies.
#include "kx_frame_archive.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace kxframes {

namespace {

// Assembles the number byte by byte, so neither alignment nor host byte order matters: 2C 01 00 00
// gives 300. Each byte is widened to unsigned before its shift.
uint32_t LoadLittleEndian(const uint8_t *bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void StoreLittleEndian(uint8_t *bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

// WriteValue and ReadValue both choose the frame form through these syntax classes, so moving a
// syntax to another class changes the frame layout.
bool IsNumberSyntax(uint32_t syntax) {
  return syntax == SNMP_SYNTAX_INT || syntax == SNMP_SYNTAX_CNTR32 || syntax == SNMP_SYNTAX_GAUGE32 ||
         syntax == SNMP_SYNTAX_TIMETICKS;
}

bool IsOctetSyntax(uint32_t syntax) {
  return syntax == SNMP_SYNTAX_OCTETS || syntax == SNMP_SYNTAX_IPADDR || syntax == SNMP_SYNTAX_OPAQUE ||
         syntax == SNMP_SYNTAX_NSAPADDR;
}

bool IsEmptySyntax(uint32_t syntax) {
  return syntax == SNMP_SYNTAX_NULL || syntax == SNMP_SYNTAX_NOSUCHOBJECT ||
         syntax == SNMP_SYNTAX_NOSUCHINSTANCE || syntax == SNMP_SYNTAX_ENDOFMIBVIEW;
}

CKxFile::CKxFile() : writing_(true) {}

CKxFile::CKxFile(const uint8_t *data, size_t size) : writing_(false), data_(data), size_(size) {}

CKxFile::CKxFile(std::vector<uint8_t> owned) : writing_(false), block_(std::move(owned)) {
  // The pointer comes from block_ after the move, since owned no longer holds the bytes.
  data_ = block_.data();
  size_ = block_.size();
}

// With a size of 10, a count of 6 makes six bytes readable and a count of 7 makes none. Bytes
// beyond a smaller count are ignored.
CKxFile::CKxFile(uint8_t *buffer, size_t size, bool ownsBuffer)
    : writing_(false), mallocBlock_(ownsBuffer ? buffer : nullptr), data_(buffer) {
  // An owned buffer is already recorded in mallocBlock_, so it is freed even on this early return.
  // The check also keeps size - 4 below from wrapping.
  if (buffer == nullptr || size < 4) return;
  uint32_t length = LoadLittleEndian(buffer);
  data_ = buffer + 4;
  size_ = length <= size - 4 ? length : 0;
}

CKxFile::~CKxFile() {
  std::free(mallocBlock_);
}

void CKxFile::Write(const void *data, size_t size) {
  if (!writing_) throw CKXException("file not open for writing");
  if (block_.size() + size > block_.capacity() || block_.capacity() == 0) {
    // Rounds up to the next multiple of 512 above the needed size: 520 bytes reserve 1024, and
    // exactly 512 also reserve 1024.
    size_t wanted = kGrowStep * ((block_.size() + size) / kGrowStep + 1);
    try {
      block_.reserve(wanted);
    } catch (const std::bad_alloc &) {
      // Translated so that callers catching CKXException see this failure as well.
      throw CKXOutOfMemory();
    }
  }
  const auto *bytes = static_cast<const uint8_t *>(data);
  if (size != 0) block_.insert(block_.end(), bytes, bytes + size);
}

std::vector<uint8_t> CKxFile::Detach() {
  std::vector<uint8_t> out = std::move(block_);
  // A moved-from vector has unspecified content, so it is cleared explicitly. A writing file can
  // then start a new block.
  block_.clear();
  data_ = nullptr;
  size_ = position_ = 0;
  return out;
}

const uint8_t *CKxFile::Take(size_t size) {
  // Comparing with the bytes left avoids the overflow that position_ + size could have. At
  // position 8 of 10, a request for 3 throws and the position stays put.
  if (writing_ || size > size_ - position_) throw CKXOutOfBounds();
  const uint8_t *at = data_ + position_;
  position_ += size;
  return at;
}

void CKxFile::Read(void *bytes, size_t size) {
  const uint8_t *source = Take(size);
  if (size != 0) std::memcpy(bytes, source, size);
}

smiUINT32 *CKxFile::KeepArcs(std::vector<smiUINT32> arcs) {
  // Growing a deque at its end leaves existing elements in place, so arc pointers handed out
  // earlier stay valid.
  arcs_.push_back(std::move(arcs));
  return arcs_.back().data();
}

CKxArchiveBase &CKxArchiveBase::WriteUInt32(uint32_t value) {
  uint8_t bytes[4];
  StoreLittleEndian(bytes, value);
  file_->Write(bytes, 4);
  return *this;
}

CKxArchiveBase &CKxArchiveBase::WriteByte(uint8_t value) {
  file_->Write(&value, 1);
  return *this;
}

// The zero byte is the only end mark, so a text must not contain one: ReadText would stop there
// and take the rest as the next field.
CKxArchiveBase &CKxArchiveBase::WriteText(std::string_view text) {
  file_->Write(text.data(), text.size());
  return WriteByte(0);
}

CKxArchiveBase &CKxArchiveBase::WriteText(const char *text) {
  return WriteText(std::string_view(text != nullptr ? text : ""));
}

CKxArchiveBase &CKxArchiveBase::WriteOctets(const void *data, uint32_t length) {
  WriteUInt32(length);
  if (length > 0) file_->Write(data, length);
  return *this;
}

CKxArchiveBase &CKxArchiveBase::WriteOctets(const smiOCTETS &octets) {
  // A null pointer is stored as length 0, whatever len says, so the prefix matches the bytes
  // written.
  return WriteOctets(octets.ptr, octets.ptr != nullptr ? octets.len : 0);
}

// Stores the arc count and then four bytes per arc, so three arcs take 16 bytes.
CKxArchiveBase &CKxArchiveBase::WriteOid(const smiOID &oid) {
  uint32_t count = oid.ptr != nullptr ? oid.len : 0;
  WriteUInt32(count);
  for (uint32_t i = 0; i < count; ++i) WriteUInt32(oid.ptr[i]);
  return *this;
}

// The syntax comes first because ReadValue picks the form of the rest from it. Both methods must
// keep the same branches and field order, or each later field is misread. An unlisted syntax is
// stored with no content.
CKxArchiveBase &CKxArchiveBase::WriteValue(const smiVALUE &value) {
  WriteUInt32(value.syntax);
  if (IsNumberSyntax(value.syntax)) {
    WriteUInt32(value.value.uNumber);
  } else if (IsOctetSyntax(value.syntax)) {
    WriteOctets(value.value.string);
  } else if (value.syntax == SNMP_SYNTAX_OID) {
    WriteOid(value.value.oid);
  } else if (value.syntax == SNMP_SYNTAX_CNTR64) {
    // The high half goes first, although each half is itself little-endian.
    WriteUInt32(value.value.hNumber.hipart);
    WriteUInt32(value.value.hNumber.lopart);
  } else if (IsEmptySyntax(value.syntax)) {
    WriteByte(0);
  }
  return *this;
}

uint32_t CKxArchiveBase::ReadUInt32() {
  return LoadLittleEndian(file_->Take(4));
}

uint8_t CKxArchiveBase::ReadByte() {
  return *file_->Take(1);
}

std::string_view CKxArchiveBase::ReadText() {
  if (file_->Writing() || file_->Remaining() == 0) throw CKXOutOfBounds();
  // The start is kept before Take moves the cursor. For "ab" and its zero byte, the view has
  // length 2 and the cursor advances by 3.
  const uint8_t *start = file_->Cursor();
  const void *zero = std::memchr(start, 0, file_->Remaining());
  if (zero == nullptr) throw CKXOutOfBounds();
  size_t length = static_cast<size_t>(static_cast<const uint8_t *>(zero) - start);
  (void)file_->Take(length + 1);
  return {reinterpret_cast<const char *>(start), length};
}

void CKxArchiveBase::ReadText(char *buffer, size_t size) {
  std::string_view text = ReadText();
  // The size must cover the zero byte: "abc" needs 4. A text that does not fit has already been
  // consumed when this throws.
  if (text.size() + 1 > size) throw CKXOutOfBounds();
  // Copying one byte past the view is valid because ReadText leaves the zero byte right behind it
  // in the block.
  std::memcpy(buffer, text.data(), text.size() + 1);
}

std::string_view CKxArchiveBase::ReadOctets() {
  uint32_t length = ReadUInt32();
  // Take checks the claimed length against the bytes left before the view is formed.
  const uint8_t *bytes = file_->Take(length);
  return {reinterpret_cast<const char *>(bytes), length};
}

void CKxArchiveBase::ReadOctets(smiOCTETS *octets) {
  std::string_view bytes = ReadOctets();
  octets->len = static_cast<smiUINT32>(bytes.size());
  // The pointer leads into the file's block, so the caller must neither free it nor use it after
  // the file is gone.
  octets->ptr = reinterpret_cast<smiLPBYTE>(const_cast<char *>(bytes.data()));
}

void CKxArchiveBase::ReadOid(smiOID *oid) {
  uint32_t count = ReadUInt32();
  // Checked before the vector is allocated, so a huge count cannot cause a huge allocation.
  // Dividing avoids overflow: 20 bytes left allow at most 5 arcs.
  if (count > file_->Remaining() / 4) throw CKXOutOfBounds();
  std::vector<smiUINT32> arcs(count);
  for (uint32_t i = 0; i < count; ++i) arcs[i] = ReadUInt32();
  oid->len = count;
  oid->ptr = count != 0 ? file_->KeepArcs(std::move(arcs)) : nullptr;
}

// Octets and arcs in the result belong to the file, so a value that must outlive it has to be
// copied.
void CKxArchiveBase::ReadValue(smiVALUE *value) {
  *value = smiVALUE{};
  value->syntax = ReadUInt32();
  if (IsNumberSyntax(value->syntax)) {
    value->value.uNumber = ReadUInt32();
  } else if (IsOctetSyntax(value->syntax)) {
    ReadOctets(&value->value.string);
  } else if (value->syntax == SNMP_SYNTAX_OID) {
    ReadOid(&value->value.oid);
  } else if (value->syntax == SNMP_SYNTAX_CNTR64) {
    value->value.hNumber.hipart = ReadUInt32();
    value->value.hNumber.lopart = ReadUInt32();
  } else if (IsEmptySyntax(value->syntax)) {
    (void)ReadByte();
  }
}

uint8_t CKxArchiveBase::PeekByte() const {
  if (file_->Writing() || file_->Remaining() == 0) throw CKXOutOfBounds();
  return *file_->Cursor();
}

void SerializeFrameHeader(CKxArchiveBase &archive, uint8_t *kind, uint32_t *version) {
  if (archive.IsStoring()) {
    // Writes 13 bytes, with 0 standing in for the length until SetFrameLength runs. Loading starts
    // at the kind, so the reading file must begin after magic and length.
    archive.WriteUInt32(kFrameMagic).WriteUInt32(0).WriteByte(*kind).WriteUInt32(*version);
    return;
  }
  *kind = archive.ReadByte();
  *version = archive.ReadUInt32();
}

void SerializeRequestId(CKxArchiveBase &archive, uint32_t *requestId) {
  if (archive.IsStoring())
    archive.WriteUInt32(*requestId);
  else
    *requestId = archive.ReadUInt32();
}

void SerializeResponseResult(CKxArchiveBase &archive, int32_t *result) {
  // The result travels as its 32-bit pattern: -1 is stored as FF FF FF FF and loads as -1 again.
  if (archive.IsStoring())
    archive.WriteUInt32(static_cast<uint32_t>(*result));
  else
    *result = static_cast<int32_t>(archive.ReadUInt32());
}

void SerializeSessionFields(CKxArchiveBase &archive, uint8_t *operation, uint32_t *sessionId) {
  if (archive.IsStoring()) {
    archive.WriteByte(*operation).WriteUInt32(*sessionId);
    return;
  }
  *operation = archive.ReadByte();
  *sessionId = archive.ReadUInt32();
}

// Call this after the last write and before Detach, which empties the block. A frame holding just
// the 13-byte header gets length 5.
bool SetFrameLength(CKxFile &file) {
  if (!file.Writing() || file.Size() < kFrameHeaderSize) return false;
  StoreLittleEndian(file.WrittenData() + 4, static_cast<uint32_t>(file.Size() - kFrameHeaderSize));
  return true;
}

}  // namespace kxframes
