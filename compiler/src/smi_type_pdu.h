// Records the compiler sends to the visual module editor in builder mode:
// the memory archive, its growable string and the two record classes.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace anvil {

class CKXException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class CKXArchiveInvalidDirection : public CKXException {
 public:
  CKXArchiveInvalidDirection() : CKXException("Invalid direction") {}
};
class CKXOutOfMemory : public CKXException {
 public:
  CKXOutOfMemory() : CKXException("Out of memory") {}
};
class CKXOutOfBounds : public CKXException {
 public:
  CKXOutOfBounds() : CKXException("Out of bounds") {}
};

class CKXString {
 public:
  static constexpr uint32_t kStep = 512;
  CKXString() = default;
  explicit CKXString(const std::string &text) { Assign(text); }
  virtual ~CKXString() = default;
  void Assign(const std::string &text);
  void Reserve(uint32_t n);
  void SetLength(int32_t n);
  void Clear();
  const char *Text() const { return buffer_.empty() ? "" : buffer_.data(); }
  uint32_t Length() const { return length_; }
  uint32_t Steps() const { return steps_; }
  char *Data() { return buffer_.data(); }

 private:
  std::vector<char> buffer_;
  uint32_t length_ = 0;
  uint32_t steps_ = 0;
};

class CKxArchive {
 public:
  enum Direction : uint32_t { kLoading = 0, kStoring = 1 };
  explicit CKxArchive(Direction direction) : direction_(direction) {}
  CKxArchive(const void *data, uint32_t size);  // a loading archive over a copy of the bytes
  virtual ~CKxArchive() = default;

  void WriteU32(uint32_t value);
  void ReadU32(uint32_t &value);
  void WriteString(const CKXString &s);
  void ReadString(CKXString &s);
  std::vector<uint8_t> Detach();
  uint32_t Position() const { return position_; }
  uint32_t Size() const { return size_; }

 private:
  void Store(const void *data, uint32_t n);
  void Load(void *data, uint32_t n);
  Direction direction_;
  std::vector<uint8_t> buffer_;
  uint32_t position_ = 0;
  uint32_t size_ = 0;
  uint32_t growth_ = 512;
};

class CSmiTypePdu {
 public:
  static constexpr uint32_t kMagic = 0xBABEFACE;
  CSmiTypePdu(uint32_t kind, uint32_t thread) : kind_(kind), thread_(thread) {}
  virtual ~CSmiTypePdu() = default;
  virtual void Serialize(CKxArchive &archive);
  virtual const char *ClassName() const { return "class CSmiTypePdu"; }
  // Delivers the record to the editor's window; nothing happens when it does not run.
  void Send();

  CKXString text;
  uint32_t magic = kMagic;
  uint32_t Kind() const { return kind_; }
  uint32_t Thread() const { return thread_; }

 private:
  uint32_t kind_;
  uint32_t thread_;
};

class CTypeAssignmentPdu : public CSmiTypePdu {
 public:
  CTypeAssignmentPdu(const std::string &name, uint32_t thread) : CSmiTypePdu(1, thread) { text.Assign(name); }
  const char *ClassName() const override { return "class CTypeAssignmentPdu"; }
};

class CUnlinkedPdu : public CSmiTypePdu {
 public:
  explicit CUnlinkedPdu(uint32_t thread) : CSmiTypePdu(2, thread) {}
  const char *ClassName() const override { return "class CUnlinkedPdu"; }
};

// Reads one record as the editor does: the class name first, then the fields.
std::unique_ptr<CSmiTypePdu> LoadSmiTypePdu(CKxArchive &archive);

}  // namespace anvil
