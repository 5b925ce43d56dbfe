// The memory file, the primitive archive forms and the safe entry points.
#include "traps/kx_archive.h"

#include <cstdlib>
#include <cstring>

#include "core/ber.h"

namespace conduit {

namespace {

uint32_t LoadLittleEndian(const uint8_t *bytes) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
}

void StoreLittleEndian(uint8_t *bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

CKxFile::CKxFile() : mode_(1), owns_(true) {}

CKxFile::CKxFile(uint8_t *buffer, size_t size, bool ownsBuffer)
    : mode_(0), start_(buffer), owns_(ownsBuffer) {
  end_ = cursor_ = buffer;
  if (buffer == nullptr || size < 4) return;
  uint32_t length = LoadLittleEndian(buffer);
  cursor_ = buffer + 4;
  end_ = length <= size - 4 ? cursor_ + length : cursor_;
}

CKxFile::~CKxFile() {
  if (owns_) std::free(start_);
  start_ = end_ = cursor_ = nullptr;
}

uint8_t *CKxFile::Detach() {
  uint8_t *buffer = start_;
  start_ = end_ = cursor_ = nullptr;
  return buffer;
}

void CKxFile::Grow(size_t n) {
  size_t used = Used();
  if (start_ != nullptr && n <= Remaining()) return;
  size_t size = kGrowStep * ((used + n) / kGrowStep + 1);
  auto *buffer = static_cast<uint8_t *>(std::realloc(start_, size));
  if (buffer == nullptr) throw CKXOutOfMemory();
  start_ = buffer;
  end_ = buffer + size;
  cursor_ = buffer + used;
}

void CKxFile::Write(const void *bytes, size_t n) {
  Grow(n);
  if (n != 0) std::memcpy(cursor_, bytes, n);
  cursor_ += n;
}

const uint8_t *CKxFile::Take(size_t n) {
  if (n > Remaining()) throw CKXOutOfBounds();
  const uint8_t *bytes = cursor_;
  cursor_ += n;
  return bytes;
}

void CKxFile::Read(void *bytes, size_t n) {
  const uint8_t *source = Take(n);
  if (n != 0) std::memcpy(bytes, source, n);
}

smiUINT32 *CKxFile::KeepArcs(std::vector<smiUINT32> arcs) {
  arcs_.push_back(std::move(arcs));
  return arcs_.back().data();
}

CKxArchive &CKxArchive::WriteUInt32(uint32_t value) {
  uint8_t bytes[4];
  StoreLittleEndian(bytes, value);
  file_->Write(bytes, 4);
  return *this;
}

CKxArchive &CKxArchive::WriteByte(uint8_t value) {
  file_->Write(&value, 1);
  return *this;
}

CKxArchive &CKxArchive::WriteText(const char *text) {
  if (text == nullptr) text = "";
  file_->Write(text, std::strlen(text) + 1);
  return *this;
}

CKxArchive &CKxArchive::WriteOctets(const smiOCTETS &octets) {
  uint32_t length = octets.ptr != nullptr ? octets.len : 0;
  WriteUInt32(length);
  file_->Write(octets.ptr, length);
  return *this;
}

CKxArchive &CKxArchive::WriteOid(const smiOID &oid) {
  uint32_t count = oid.ptr != nullptr ? oid.len : 0;
  WriteUInt32(count);
  for (uint32_t i = 0; i < count; ++i) WriteUInt32(oid.ptr[i]);
  return *this;
}

CKxArchive &CKxArchive::WriteValue(const smiVALUE &value) {
  WriteUInt32(value.syntax);
  if (IsNumberSyntax(value.syntax)) {
    WriteUInt32(value.value.uNumber);
  } else if (IsOctetSyntax(value.syntax)) {
    WriteOctets(value.value.string);
  } else if (value.syntax == SNMP_SYNTAX_OID) {
    WriteOid(value.value.oid);
  } else if (value.syntax == SNMP_SYNTAX_CNTR64) {
    WriteUInt32(value.value.hNumber.hipart);
    WriteUInt32(value.value.hNumber.lopart);
  } else if (IsEmptySyntax(value.syntax)) {
    WriteByte(0);
  }
  return *this;
}

uint32_t CKxArchive::ReadUInt32() {
  return LoadLittleEndian(file_->Take(4));
}

uint8_t CKxArchive::ReadByte() {
  return *file_->Take(1);
}

void CKxArchive::ReadText(char *buffer, size_t size) {
  size_t remaining = file_->Remaining();
  if (remaining == 0) throw CKXOutOfBounds();
  const uint8_t *start = file_->Take(0);
  const void *nul = std::memchr(start, '\0', remaining);
  if (nul == nullptr) throw CKXOutOfBounds();
  size_t length = static_cast<size_t>(static_cast<const uint8_t *>(nul) - start) + 1;
  if (length > size) throw CKXOutOfBounds();
  file_->Read(buffer, length);
}

void CKxArchive::ReadOctets(smiOCTETS *octets) {
  uint32_t length = ReadUInt32();
  const uint8_t *bytes = file_->Take(length);
  octets->len = length;
  octets->ptr = const_cast<uint8_t *>(bytes);
}

void CKxArchive::ReadOid(smiOID *oid) {
  uint32_t count = ReadUInt32();
  if (count > file_->Remaining() / 4) throw CKXOutOfBounds();
  std::vector<smiUINT32> arcs(count);
  for (uint32_t i = 0; i < count; ++i) arcs[i] = ReadUInt32();
  oid->len = count;
  oid->ptr = count != 0 ? file_->KeepArcs(std::move(arcs)) : nullptr;
}

void CKxArchive::ReadValue(smiVALUE *value) {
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

bool StoreSafely(CKxSerializable &object, CKxArchive &archive) {
  try {
    object.Serialize(archive);
  } catch (const CKXException &) {
    return false;
  }
  CKxFile *file = archive.File();
  if (file->Used() < 8) return false;
  StoreLittleEndian(file->Data() + 4, static_cast<uint32_t>(file->Used() - 8));
  return true;
}

bool LoadSafely(CKxSerializable &object, CKxArchive &archive) {
  try {
    object.Serialize(archive);
  } catch (const CKXException &) {
    return false;
  }
  return true;
}

}  // namespace conduit
