// The binary archive of the trap-service frames: a growing memory file, an
// archive that writes and reads the primitive forms (little-endian u32,
// byte, text, octets, object identifier, value) and the object forms of
// entities, contexts, PDUs and variable-binding lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "conduit/conduit.h"

namespace conduit {

class CSnmpEntity;
class CSnmpContext;
class CSnmpPdu;
class CSnmpVbl;

class CKXException {
 public:
  explicit CKXException(const char *text) : text_(text) {}
  virtual ~CKXException() = default;
  [[nodiscard]] const char *Text() const { return text_; }

 private:
  const char *text_;
};

class CKXOutOfMemory : public CKXException {
 public:
  CKXOutOfMemory() : CKXException("Out of memory") {}
};

class CKXOutOfBounds : public CKXException {
 public:
  CKXOutOfBounds() : CKXException("Out of bounds") {}
};

// A memory file. A file for writing starts empty and grows in steps of 512
// bytes; a file for reading wraps a buffer whose first 4 bytes hold the
// count of bytes that follow.
class CKxFile {
 public:
  static constexpr uint32_t kGrowStep = 512;

  // An empty file for writing; it owns the buffer it grows.
  CKxFile();
  // A file for reading over size bytes at buffer. A length prefix that
  // claims more bytes than the buffer holds leaves nothing to read. When
  // ownsBuffer is set, the buffer (from malloc) is freed with the file.
  CKxFile(uint8_t *buffer, size_t size, bool ownsBuffer);
  CKxFile(const CKxFile &) = delete;
  CKxFile &operator=(const CKxFile &) = delete;
  ~CKxFile();

  [[nodiscard]] bool Writing() const { return mode_ == 1; }
  // Appends n bytes, growing the buffer (CKXOutOfMemory when it cannot).
  void Write(const void *bytes, size_t n);
  // Copies n bytes out (CKXOutOfBounds when fewer are left).
  void Read(void *bytes, size_t n);
  // Points at the next n bytes and skips them (CKXOutOfBounds when fewer are left).
  [[nodiscard]] const uint8_t *Take(size_t n);
  // Bytes left to read before end.
  [[nodiscard]] size_t Remaining() const { return static_cast<size_t>(end_ - cursor_); }

  [[nodiscard]] uint8_t *Data() const { return start_; }
  [[nodiscard]] size_t Used() const { return static_cast<size_t>(cursor_ - start_); }
  [[nodiscard]] size_t Allocated() const { return static_cast<size_t>(end_ - start_); }
  // Hands the written buffer (from malloc) to the caller, who frees it.
  [[nodiscard]] uint8_t *Detach();

  // Keeps an aligned copy of sub-identifiers for as long as the file lives.
  [[nodiscard]] smiUINT32 *KeepArcs(std::vector<smiUINT32> arcs);

 private:
  void Grow(size_t n);

  uint32_t mode_;
  uint8_t *start_ = nullptr;
  uint8_t *end_ = nullptr;
  uint8_t *cursor_ = nullptr;
  bool owns_;
  std::deque<std::vector<smiUINT32>> arcs_;
};

class CKxArchive {
 public:
  enum Mode : uint32_t { kLoad = 0, kStore = 1 };
  CKxArchive(CKxFile *file, Mode mode) : mode_(mode), file_(file) {}
  virtual ~CKxArchive() = default;

  [[nodiscard]] bool IsStoring() const { return mode_ == kStore; }
  [[nodiscard]] CKxFile *File() const { return file_; }

  CKxArchive &WriteUInt32(uint32_t value);
  CKxArchive &WriteByte(uint8_t value);
  CKxArchive &WriteText(const char *text);
  CKxArchive &WriteOctets(const smiOCTETS &octets);
  CKxArchive &WriteOid(const smiOID &oid);
  CKxArchive &WriteValue(const smiVALUE &value);

  [[nodiscard]] uint32_t ReadUInt32();
  [[nodiscard]] uint8_t ReadByte();
  // Copies the text and its NUL into buffer (CKXOutOfBounds when the NUL is
  // missing or the text does not fit in size bytes).
  void ReadText(char *buffer, size_t size);
  // Octets point into the file's buffer; identifiers point to a copy that the
  // file keeps. Both are valid while the file lives.
  void ReadOctets(smiOCTETS *octets);
  void ReadOid(smiOID *oid);
  void ReadValue(smiVALUE *value);

  // Object forms.
  void WriteVbl(CSnmpVbl *list);
  void WritePdu(CSnmpPdu *pdu);
  void ReadVbl(CSnmpVbl *list);
  void ReadPdu(CSnmpPdu *pdu, CSnmpVbl *list);
  void ReadEntity(CSnmpEntity *entity);
  void ReadContext(CSnmpContext *context);

 private:
  Mode mode_;
  CKxFile *file_;
};

// An object that writes itself into a storing archive and reads itself from
// a loading one.
class CKxSerialize {
 public:
  virtual ~CKxSerialize() = default;
};

class CKxSerializable {
 public:
  CKxSerializable(uint8_t kind) : kind(kind) {}
  virtual ~CKxSerializable() = default;
  virtual void Serialize(CKxArchive &archive) = 0;

  uint32_t version = 1;
  uint8_t kind;
};

// Stores the object; on success bytes 4 to 7 receive the count of bytes
// that follow the first 8. False when an archive exception escapes.
[[nodiscard]] bool StoreSafely(CKxSerializable &object, CKxArchive &archive);
// Loads the object; false when an archive exception escapes.
[[nodiscard]] bool LoadSafely(CKxSerializable &object, CKxArchive &archive);

// Stores an entity into a storing archive, or re-creates it in the session
// from a loading one (handle out).
void CloneEntityIntoSession(CKxArchive &archive, HSNMP_ENTITY *entity, HSNMP_SESSION session);
// Stores a context (with the protocol version it concerns) or re-creates it
// in the session; when loading, the two engine identifiers given replace
// those of the archive.
void StoreOrCloneContext(CKxArchive &archive, HSNMP_CONTEXT *context, uint32_t *version,
                         HSNMP_SESSION session, const smiOCTETS *contextEngineId,
                         const smiOCTETS *securityEngineId);

}  // namespace conduit
