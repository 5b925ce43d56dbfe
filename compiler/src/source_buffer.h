// The character source under the scanner: one SMI source file read line by
// line, with a mark to return to and the running CRC-32 of the file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace anvil {

inline constexpr char kEndOfText = 127;  // DEL: the end-of-text mark

// What the scanner reads characters from.
class CCharSource {
 public:
  virtual ~CCharSource() = default;
  virtual char CurrentChar() const = 0;
  virtual char NextChar() = 0;
  virtual char StepBack() = 0;
  // The characters from the current one up to the end of its line (not
  // including the NUL or DEL that ends it), for scanning a run at once; a
  // source may answer an empty run, and the scanner then goes by character.
  virtual std::string_view Run() const { return {}; }
  // Moves N characters on within the run; answers the character reached.
  virtual char Skip(size_t) { return CurrentChar(); }
  // Resolves the key of a binary token into an embedded object; a source file has none.
  virtual bool ResolveBinaryKey(uint32_t) { return false; }
};

// Growable text of a token or of collected comments.
class CStringBuffer {
 public:
  CStringBuffer() = default;
  bool Append(char c) {
    text_.push_back(c);
    return true;
  }
  void Append(std::string_view run) { text_.append(run); }
  const char *Text() const { return text_.c_str(); }
  const std::string &Str() const { return text_; }
  size_t Length() const { return text_.size(); }
  bool Empty() const { return text_.empty(); }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

// The whole file is read into memory when it is opened; lines are cut from it
// as the scanner reaches them, and the checksum takes each line's bytes as
// they are consumed.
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
  bool IsOpen() const { return open_; }

  char CurrentChar() const override { return line_[pos_]; }
  char NextChar() override;
  char StepBack() override;
  std::string_view Run() const override {
    return pos_ < lineStop_ ? std::string_view(line_).substr(pos_, lineStop_ - pos_) : std::string_view();
  }
  char Skip(size_t n) override {
    pos_ += std::min(n, lineStop_ > pos_ ? lineStop_ - pos_ : 0);
    return line_[pos_];
  }
  char ReadLine();
  bool Restart();
  int32_t CurrentLine() const { return lineNumber_; }
  const std::string &Path() const { return path_; }
  uint32_t Register() {
    Sync();
    return register_;
  }

  void Mark();
  void ReturnToMark();

  // Checksum map of the run: path -> register at the end of that file.
  static void RecordChecksum(const std::string &path, uint32_t reg);
  static uint32_t GetChecksum(const std::string &path);
  // The CRC-32 of the whole text in hand, read or not yet; false when none is open.
  bool TextChecksum(uint32_t &crc) const;

 private:
  void Start(const std::string &path);
  // Brings the register up to the bytes read so far.
  void Sync();

  std::string path_;
  std::string data_;  // the file's bytes
  bool open_ = false;
  size_t next_ = 0;     // the first byte not yet read into a line
  size_t counted_ = 0;  // the bytes before this one are in the register
  bool atEnd_ = false;  // a line has met the end of the file
  std::string line_ = std::string(1, kEndOfText);
  size_t lineStop_ = 0;  // the first NUL or DEL of the line
  size_t pos_ = 0;
  int32_t lineNumber_ = 0;
  size_t lineStart_ = 0;
  bool marked_ = false;
  size_t markLineStart_ = 0;
  size_t markNext_ = 0;
  size_t markPos_ = 0;
  int32_t markLine_ = 0;
  uint32_t markRegister_ = 0;
  uint32_t register_ = 0xFFFFFFFF;
};

}  // namespace anvil
