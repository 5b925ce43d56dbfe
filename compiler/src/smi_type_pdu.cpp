// Serialisation of builder records and their delivery with WM_COPYDATA.
#include "smi_type_pdu.h"

#include <cstring>

#include "parser.h"
#include "platform/messages.h"

namespace anvil {

// Capacity moves in whole 512-byte steps, and callers count the terminator in n: 511 gives 1 step
// (512 bytes), 512 gives 2 (1024). A smaller n shrinks the buffer as well, dropping what lies past
// the new size.
void CKXString::Reserve(uint32_t n) {
  uint32_t steps = n / kStep + 1;
  if (steps == steps_) return;
  try {
    buffer_.resize(static_cast<size_t>(steps) * kStep, 0);
  } catch (const std::bad_alloc &) {
    throw CKXOutOfMemory();
  }
  // Set after the resize, so a failed allocation leaves the old step count matching the old
  // buffer.
  steps_ = steps;
}

void CKXString::Assign(const std::string &text) {
  length_ = static_cast<uint32_t>(text.size());
  Reserve(length_ + 1);
  std::fill(buffer_.begin(), buffer_.begin() + length_ + 1, 0);
  memcpy(buffer_.data(), text.data(), text.size());
}

// A negative n measures the text up to its first zero byte, for use after a caller wrote through
// Data().
void CKXString::SetLength(int32_t n) {
  if (n < 0) {
    length_ = buffer_.empty() ? 0 : static_cast<uint32_t>(strnlen(buffer_.data(), buffer_.size()));
  } else {
    Reserve(static_cast<uint32_t>(n) + 1);
    length_ = static_cast<uint32_t>(n);
    buffer_[length_] = 0;
  }
}

void CKXString::Clear() {
  buffer_.clear();
  length_ = 0;
  steps_ = 0;
}

CKxArchive::CKxArchive(const void *data, uint32_t size) : direction_(kLoading) {
  const auto *bytes = static_cast<const uint8_t *>(data);
  buffer_.assign(bytes, bytes + size);
  size_ = size;
}

void CKxArchive::Store(const void *data, uint32_t n) {
  if (direction_ != kStoring) throw CKXArchiveInvalidDirection();
  // The sum is made in 64 bits so that a wrap past 4 GB is caught here instead of passing as a
  // small offset.
  uint64_t end = static_cast<uint64_t>(position_) + n;
  if (end > 0xFFFFFFFFull) throw CKXOutOfMemory();
  // Grows by 512 bytes at a time: at position 510 a 4-byte write ends at 514 and takes the buffer
  // from 512 to 1024.
  while (end > size_) {
    size_ += growth_;
    try {
      buffer_.resize(size_);
    } catch (const std::bad_alloc &) {
      throw CKXOutOfMemory();
    }
  }
  if (n) memcpy(buffer_.data() + position_, data, n);
  position_ = static_cast<uint32_t>(end);
}

void CKxArchive::Load(void *data, uint32_t n) {
  if (direction_ != kLoading) throw CKXArchiveInvalidDirection();
  if (static_cast<uint64_t>(position_) + n > size_) throw CKXOutOfBounds();
  if (n) memcpy(data, buffer_.data() + position_, n);
  position_ += n;
}

void CKxArchive::WriteU32(uint32_t value) {
  // Byte order is little-endian whatever the host: 0xBABEFACE goes out as CE FA BE BA.
  uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Store(b, 4);
}

void CKxArchive::ReadU32(uint32_t &value) {
  uint8_t b[4];
  Load(b, 4);
  value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void CKxArchive::WriteString(const CKXString &s) {
  WriteU32(s.Length());
  if (s.Length() > 0) Store(s.Text(), s.Length());
}

void CKxArchive::ReadString(CKXString &s) {
  uint32_t length = 0;
  ReadU32(length);
  if (length == 0) {
    s.Clear();
    return;
  }
  // The stored count is checked against the bytes left before Reserve, so a bad count throws
  // without a large allocation.
  if (static_cast<uint64_t>(position_) + length > size_) throw CKXOutOfBounds();
  s.Reserve(length + 1);
  Load(s.Data(), length);
  s.SetLength(static_cast<int32_t>(length));
}

std::vector<uint8_t> CKxArchive::Detach() {
  // Cuts off the unused tail of the last growth step; position_ is the number of bytes written.
  std::vector<uint8_t> out(buffer_.begin(), buffer_.begin() + position_);
  buffer_.clear();
  position_ = size_ = 0;
  return out;
}

void CSmiTypePdu::Serialize(CKxArchive &archive) {
  // ClassName is virtual, so the record opens with the derived class's name; LoadSmiTypePdu
  // depends on this field order.
  CKXString className{std::string(ClassName())};
  archive.WriteString(className);
  archive.WriteU32(kind_);
  archive.WriteString(text);
  archive.WriteU32(thread_);
  archive.WriteU32(magic);
}

std::unique_ptr<CSmiTypePdu> LoadSmiTypePdu(CKxArchive &archive) {
  CKXString className;
  archive.ReadString(className);
  uint32_t kind = 0, thread = 0, magic = 0;
  archive.ReadU32(kind);
  CKXString text;
  archive.ReadString(text);
  archive.ReadU32(thread);
  archive.ReadU32(magic);
  std::unique_ptr<CSmiTypePdu> pdu;
  if (std::string(className.Text()) == "class CTypeAssignmentPdu") {
    pdu = std::make_unique<CTypeAssignmentPdu>(text.Text(), thread);
  } else if (std::string(className.Text()) == "class CUnlinkedPdu") {
    pdu = std::make_unique<CUnlinkedPdu>(thread);
  } else {
    return nullptr;
  }
  // The constructor put kMagic here; the value read from the archive replaces it.
  pdu->magic = magic;
  return pdu;
}

void CSmiTypePdu::Send() {
  CKxArchive archive(CKxArchive::kStoring);
  Serialize(archive);
  std::vector<uint8_t> bytes = archive.Detach();
  // The editor's main window is found by its window class; no editor: nothing is sent.
  KxCopyDataSend("Korinex Forge Class", 2, bytes.data(), static_cast<DWORD>(bytes.size()));
}

void SendTypeAssignmentRecord(const std::string &name, uint32_t thread) {
  CTypeAssignmentPdu pdu(name, thread);
  pdu.Send();
}

void SendUnlinkedRecord(uint32_t thread) {
  CUnlinkedPdu pdu(thread);
  pdu.Send();
}

}  // namespace anvil
