// Beacon's binary archive: a memory file that grows while a frame is written
// and is bounds-checked while one is read, and the archive that puts the
// frame fields (numbers, octet strings, texts, OIDs, values and the engine's
// objects) into it or takes them out.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/conduit.h"

namespace beacon {

// The failure of an archive operation; the text is never shown, catchers only
// learn that the operation failed.
class CKXException {
 public:
  explicit CKXException(std::string text) : text_(std::move(text)) {}
  virtual ~CKXException() = default;
  const std::string &Text() const { return text_; }

 private:
  std::string text_;
};

class CKXOutOfMemory : public CKXException {
 public:
  CKXOutOfMemory() : CKXException("Out of memory") {}
};

class CKXOutOfBounds : public CKXException {
 public:
  CKXOutOfBounds() : CKXException("Out of bounds") {}
};

// A memory file: a growable block while written (access word 1), a fixed
// block while read (access word 0). A reading file may own its block or
// only point at the receiver's buffer.
class CKxFile {
 public:
  static constexpr uint32_t kGrowStep = 512;

  // A file to write into.
  CKxFile();
  // A file to read over bytes it does not own (valid while they live).
  CKxFile(const uint8_t *data, size_t size);
  // A file to read over bytes it owns.
  explicit CKxFile(std::vector<uint8_t> owned);
  CKxFile(const CKxFile &) = delete;
  CKxFile &operator=(const CKxFile &) = delete;

  bool Writing() const { return writing_; }
  // Store side.
  void Write(const void *data, size_t size);
  size_t Size() const { return writing_ ? block_.size() : size_; }
  uint8_t *WrittenData() { return block_.data(); }
  // Hands the written block over; the file is empty afterwards.
  std::vector<uint8_t> Detach();

  // Load side.
  const uint8_t *Take(size_t size);
  size_t Remaining() const { return size_ - position_; }
  const uint8_t *Cursor() const { return data_ + position_; }

 private:
  bool writing_;
  std::vector<uint8_t> block_;  // written bytes, or the owned bytes to read
  const uint8_t *data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
};

// Reads or writes frame fields in one direction. Every operation returns the
// archive for chaining or throws a CKXException.
class CKxArchive {
 public:
  enum Direction : uint32_t { kLoad = 0, kStore = 1 };

  CKxArchive(CKxFile &file, Direction direction) : direction_(direction), file_(&file) {}

  bool IsStoring() const { return direction_ == kStore; }
  CKxFile &File() { return *file_; }

  CKxArchive &WriteUInt32(uint32_t value);
  CKxArchive &WriteByte(uint8_t value);
  CKxArchive &WriteOctets(const void *data, uint32_t length);
  CKxArchive &WriteText(std::string_view text);
  CKxArchive &WriteOid(const smiOID &oid);
  CKxArchive &WriteValue(const smiVALUE &value);

  uint32_t ReadUInt32();
  uint8_t ReadByte();
  // The bytes stay in the file's block (valid while the file lives).
  std::string_view ReadOctets();
  // Up to and including the zero byte, which must lie inside the block.
  std::string_view ReadText();
  // The next byte without consuming it; throws when there is none.
  uint8_t PeekByte() const;

  // Engine objects (the entity, context, PDU and variable-binding forms).
  CKxArchive &WriteEntity(HSNMP_ENTITY entity);
  // A new entity in the given session; the caller owns it.
  HSNMP_ENTITY ReadEntity(HSNMP_SESSION session);
  CKxArchive &WriteContext(HSNMP_CONTEXT context, uint32_t version);
  // A new context in the given session; for SNMPv3 both engine identifiers
  // are replaced by engineId when it is not empty. The caller owns it.
  HSNMP_CONTEXT ReadContext(HSNMP_SESSION session, std::string_view engineId);
  CKxArchive &WritePdu(HSNMP_PDU pdu);
  CKxArchive &WriteVbl(HSNMP_VBL vbl);

 private:
  Direction direction_;
  CKxFile *file_;
};

// The longest address text of an entity form (the zero byte excluded).
constexpr size_t kMaxEntityText = 127;

// The engine's translate mode is process-wide: every change of it and the
// calls that depend on it run under this lock.
std::mutex &TranslateModeLock();

// A finished frame shared by every client queue it goes to; the block is
// freed when the last reference goes.
class SByteValue {
 public:
  explicit SByteValue(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  const uint8_t *Data() const { return bytes_.data(); }
  size_t Size() const { return bytes_.size(); }

 private:
  std::vector<uint8_t> bytes_;
};
using SByteValuePtr = std::shared_ptr<const SByteValue>;

}  // namespace beacon
