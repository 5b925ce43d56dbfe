// The primitive layer of the trap-service frames, shared by the engine and
// the trap service: the archive exceptions, the memory file, the archive of
// the primitive forms (little-endian u32, byte, text, octets, object
// identifier, value) and the bodies of the header, id, response and session
// frames. Each side adds its own object forms on top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "conduit/conduit.h"

namespace kxframes {

// The syntax classes of values, by the form their value takes.
[[nodiscard]] bool IsOctetSyntax(uint32_t syntax);   // 4, 64, 68, 69
[[nodiscard]] bool IsNumberSyntax(uint32_t syntax);  // 2, 65, 66, 67
[[nodiscard]] bool IsEmptySyntax(uint32_t syntax);   // 5, 128, 129, 130

// The failure of an archive operation; catchers learn that the operation
// failed, the text is for diagnostics only.
class CKXException {
 public:
  explicit CKXException(std::string text) : text_(std::move(text)) {}
  virtual ~CKXException() = default;
  [[nodiscard]] const std::string &Text() const { return text_; }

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

// A memory file: a block that grows in steps of 512 bytes while written, a
// fixed, bounds-checked block while read. A reading file may own its block or
// only point at the caller's bytes.
class CKxFile {
 public:
  static constexpr uint32_t kGrowStep = 512;

  // A file to write into.
  CKxFile();
  // A file to read over bytes it does not own (valid while they live).
  CKxFile(const uint8_t *data, size_t size);
  // A file to read over bytes it owns.
  explicit CKxFile(std::vector<uint8_t> owned);
  // A file to read over size bytes at buffer whose first 4 bytes hold the
  // count of bytes that follow. A count that claims more bytes than the
  // buffer holds leaves nothing to read. When ownsBuffer is set, the buffer
  // (from malloc) is freed with the file.
  CKxFile(uint8_t *buffer, size_t size, bool ownsBuffer);
  CKxFile(const CKxFile &) = delete;
  CKxFile &operator=(const CKxFile &) = delete;
  ~CKxFile();

  [[nodiscard]] bool Writing() const { return writing_; }

  // Store side. Appends size bytes (CKXOutOfMemory when the block cannot
  // grow; CKXException when the file is not for writing).
  void Write(const void *data, size_t size);
  [[nodiscard]] size_t Size() const { return writing_ ? block_.size() : size_; }
  [[nodiscard]] size_t Allocated() const { return block_.capacity(); }
  [[nodiscard]] uint8_t *WrittenData() { return block_.data(); }
  [[nodiscard]] const uint8_t *WrittenData() const { return block_.data(); }
  // Hands the written block over; the file is empty afterwards.
  [[nodiscard]] std::vector<uint8_t> Detach();

  // Load side. Points at the next size bytes and skips them
  // (CKXOutOfBounds when fewer are left).
  [[nodiscard]] const uint8_t *Take(size_t size);
  // Copies size bytes out (CKXOutOfBounds when fewer are left).
  void Read(void *bytes, size_t size);
  [[nodiscard]] size_t Remaining() const { return size_ - position_; }
  [[nodiscard]] const uint8_t *Cursor() const { return data_ + position_; }

  // Keeps an aligned copy of sub-identifiers for as long as the file lives.
  [[nodiscard]] smiUINT32 *KeepArcs(std::vector<smiUINT32> arcs);

 private:
  bool writing_;
  std::vector<uint8_t> block_;  // written bytes, or the owned bytes to read
  uint8_t *mallocBlock_ = nullptr;
  const uint8_t *data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
  std::deque<std::vector<smiUINT32>> arcs_;
};

// Reads or writes the primitive frame fields in one direction. Every
// operation throws a CKXException when it fails.
class CKxArchiveBase {
 public:
  enum Direction : uint32_t { kLoad = 0, kStore = 1 };

  CKxArchiveBase(CKxFile *file, Direction direction) : direction_(direction), file_(file) {}
  virtual ~CKxArchiveBase() = default;

  [[nodiscard]] bool IsStoring() const { return direction_ == kStore; }

  CKxArchiveBase &WriteUInt32(uint32_t value);
  CKxArchiveBase &WriteByte(uint8_t value);
  CKxArchiveBase &WriteText(std::string_view text);
  // A null text is written as an empty one.
  CKxArchiveBase &WriteText(const char *text);
  CKxArchiveBase &WriteOctets(const void *data, uint32_t length);
  CKxArchiveBase &WriteOctets(const smiOCTETS &octets);
  CKxArchiveBase &WriteOid(const smiOID &oid);
  CKxArchiveBase &WriteValue(const smiVALUE &value);

  [[nodiscard]] uint32_t ReadUInt32();
  [[nodiscard]] uint8_t ReadByte();
  // Up to the zero byte, which must lie inside the block; the text stays in
  // the file's block (valid while the file lives).
  [[nodiscard]] std::string_view ReadText();
  // Copies the text and its zero byte into buffer (CKXOutOfBounds when the
  // zero is missing or the text does not fit in size bytes).
  void ReadText(char *buffer, size_t size);
  // The bytes stay in the file's block (valid while the file lives).
  [[nodiscard]] std::string_view ReadOctets();
  void ReadOctets(smiOCTETS *octets);
  // The sub-identifiers point to a copy that the file keeps.
  void ReadOid(smiOID *oid);
  void ReadValue(smiVALUE *value);
  // The next byte without consuming it; throws when there is none.
  [[nodiscard]] uint8_t PeekByte() const;

 protected:
  Direction direction_;
  CKxFile *file_;
};

constexpr uint32_t kFrameMagic = 0x5468BFACu;
// Bytes before the kind: magic and length.
constexpr size_t kFrameHeaderSize = 8;

// The frame bodies that both sides read and write alike. Storing writes the
// fields given; loading fills them.
// Header: magic and a length placeholder, kind and version when storing;
// kind and version when loading (the receiver took magic and length).
void SerializeFrameHeader(CKxArchiveBase &archive, uint8_t *kind, uint32_t *version);
// The request id that follows the header of the id frames.
void SerializeRequestId(CKxArchiveBase &archive, uint32_t *requestId);
// The result of a response frame (after the request id).
void SerializeResponseResult(CKxArchiveBase &archive, int32_t *result);
// The operation and session id of a session frame (after the request id).
void SerializeSessionFields(CKxArchiveBase &archive, uint8_t *operation, uint32_t *sessionId);

// Sets bytes 4 to 7 of a written frame to the count of bytes after the
// first 8; false when fewer than 8 bytes were written.
[[nodiscard]] bool SetFrameLength(CKxFile &file);

}  // namespace kxframes
