// The framework archive's byte encoding, shared by every stored form that
// uses it (compare sessions, query filter files, report schemes, the
// single-instance hand-over): little-endian integers, length-prefixed
// strings and the class tags written before objects.
//
// Strings: a one-byte length below 0xFF; else 0xFF and a 16-bit length below
// 0xFFFE; else 0xFF 0xFFFF and a 32-bit length. 0xFF 0xFFFE first marks a
// UTF-16 string whose length in units follows in the same form. Strings are
// written as UTF-8 and read back as UTF-8 either way.
//
// The reader never reads past its bytes: every length and count is checked
// against what is left before anything is allocated, and a short or bad
// input throws ArchiveError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kx::docview {

class ArchiveError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ArchiveWriter {
 public:
  ArchiveWriter() = default;
  explicit ArchiveWriter(std::string prefix) : out_(std::move(prefix)) {}

  void Bytes(const void *data, size_t size);
  void U8(uint8_t value);
  void U16(uint16_t value);
  void U32(uint32_t value);
  void U64(uint64_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  // A narrow (UTF-8) string with its length prefix.
  void String(std::string_view text);
  // An element count: 16 bits below 0xFFFF, else 0xFFFF and 32 bits.
  void Count(uint64_t count);
  // The tag before an object of CLASSNAME: the class in full (0xFFFF, schema,
  // name length, name) the first time, then 0x8000 | the class's index. Each
  // object also takes an index, as the reader counts them.
  void ClassTag(std::string_view className, uint16_t schema);

  const std::string &Out() const { return out_; }
  std::string &Out() { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
  std::map<std::string, uint32_t, std::less<>> classes_;
  uint32_t nextIndex_ = 1;
};

class ArchiveReader {
 public:
  explicit ArchiveReader(std::string_view bytes, size_t position = 0);
  // The reader keeps a view of the bytes: they must outlive it.
  ArchiveReader(std::string &&, size_t = 0) = delete;

  size_t Left() const { return bytes_.size() - position_; }
  size_t Position() const { return position_; }

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  uint64_t U64();
  int32_t I32() { return static_cast<int32_t>(U32()); }
  // COUNT bytes, which must all be present.
  std::string_view Take(uint64_t count);
  void Skip(uint64_t count) { Take(count); }
  // A string in either form, as UTF-8.
  std::string String();
  // An element count as Count writes it (0xFFFF 0xFFFFFFFF adds 64 bits).
  uint64_t Count();
  // COUNT when COUNT items of at least MINBYTES each fit in what is left.
  uint64_t Checked(uint64_t count, size_t minBytes) const;
  // Reads an object's class tag and gives the class name; SCHEMA receives a
  // new class's schema (0 for a reference). Throws for an unknown reference
  // or a tag that names no class.
  std::string ClassTag(uint16_t *schema = nullptr);

 private:
  void Need(uint64_t count) const;
  uint64_t Length();
  std::string_view bytes_;
  size_t position_;
  std::map<uint32_t, std::string> classes_;
  uint32_t nextIndex_ = 1;
};

}  // namespace kx::docview
