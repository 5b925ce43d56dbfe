// The character source under the scanner: one SMI source file read line by
// line, with a mark to return to and the running CRC-32 of the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace anvil {

inline constexpr char kEndOfText = 127;  // DEL: the end-of-text mark

// What the scanner reads characters from.
class CCharSource {
 public:
  virtual ~CCharSource() = default;
  virtual char CurrentChar() const = 0;
  virtual char NextChar() = 0;
  virtual char StepBack() = 0;
  // Resolves the key of a binary token into an embedded object; a source file has none.
  virtual bool ResolveBinaryKey(uint32_t) { return false; }
};

// Growable text of a token or of collected comments.
class CStringBuffer {
 public:
  CStringBuffer() { text_.reserve(10240); }
  bool Append(char c) {
    text_.push_back(c);
    return true;
  }
  const char *Text() const { return text_.c_str(); }
  const std::string &Str() const { return text_; }
  size_t Length() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

class CSourceFileBuffer : public CCharSource {
 public:
  CSourceFileBuffer() { line_.reserve(1024); }
  ~CSourceFileBuffer() override { Close(); }
  CSourceFileBuffer(const CSourceFileBuffer &) = delete;
  CSourceFileBuffer &operator=(const CSourceFileBuffer &) = delete;

  // Opens a file; error 15 is reported when it cannot be opened.
  bool Open(const std::string &path);
  // Reads from memory instead of a file (the path is only used in messages and the checksum map).
  bool OpenMemory(const void *data, size_t size, const std::string &path);
  void Close();
  bool IsOpen() const { return stream_ != nullptr; }

  char CurrentChar() const override { return line_[pos_]; }
  char NextChar() override;
  char StepBack() override;
  char ReadLine();
  bool Restart();
  int32_t CurrentLine() const { return lineNumber_; }
  const std::string &Path() const { return path_; }
  uint32_t Register() const { return register_; }

  void Mark();
  void ReturnToMark();

  // Checksum map of the run: path -> register at the end of that file.
  static void RecordChecksum(const std::string &path, uint32_t reg);
  static uint32_t GetChecksum(const std::string &path);

 private:
  int GetByte();
  void Enter(uint8_t b);

  std::string path_;
  std::string line_ = std::string(1, kEndOfText);
  size_t pos_ = 0;
  int pushed_ = -1;
  int32_t lineNumber_ = 0;
  FILE *stream_ = nullptr;
  long offset_ = 0;  // bytes read from the stream so far
  long lineStart_ = 0;
  bool marked_ = false;
  long markLineStart_ = 0;
  size_t markPos_ = 0;
  int32_t markLine_ = 0;
  uint32_t markRegister_ = 0;
  uint32_t register_ = 0xFFFFFFFF;
};

}  // namespace anvil
