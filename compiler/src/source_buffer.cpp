// Line reading with CR, LF and CR LF line ends, the end-of-text mark, marks
// and returns, and the running CRC-32 of the source file.
#include "source_buffer.h"

#include <array>
#include <map>

#include "messages.h"

namespace anvil {
namespace {

const std::array<uint32_t, 256> &CrcTable() {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
      t[i] = c;
    }
    return t;
  }();
  return table;
}

std::map<std::string, uint32_t> &ChecksumMap() {
  static std::map<std::string, uint32_t> map;
  return map;
}

}  // namespace

void CSourceFileBuffer::RecordChecksum(const std::string &path, uint32_t reg) {
  ChecksumMap()[path] = reg;
}

uint32_t CSourceFileBuffer::GetChecksum(const std::string &path) {
  auto it = ChecksumMap().find(path);
  return it == ChecksumMap().end() ? 0 : it->second;
}

bool CSourceFileBuffer::Open(const std::string &path) {
  Close();
  lineNumber_ = 0;
  register_ = 0xFFFFFFFF;
  offset_ = 0;
  path_ = path;
  stream_ = fopen(path.c_str(), "rb");
  if (stream_ == nullptr) {
    line_.assign(1, kEndOfText);
    pos_ = 0;
    ReportError(15, path_.c_str(), lineNumber_, nullptr, nullptr, true);
    return false;
  }
  setvbuf(stream_, nullptr, _IOFBF, 1 << 16);
  ReadLine();
  return true;
}

bool CSourceFileBuffer::OpenMemory(const void *data, size_t size, const std::string &path) {
  Close();
  lineNumber_ = 0;
  register_ = 0xFFFFFFFF;
  offset_ = 0;
  path_ = path;
  // fmemopen refuses an empty buffer; an empty text reads from the null device.
  stream_ = size ? fmemopen(const_cast<void *>(data), size, "rb") : fopen("/dev/null", "rb");
  if (stream_ == nullptr) return false;
  ReadLine();
  return true;
}

void CSourceFileBuffer::Close() {
  if (stream_) fclose(stream_);
  stream_ = nullptr;
  pushed_ = -1;
  marked_ = false;
}

int CSourceFileBuffer::GetByte() {
  if (pushed_ >= 0) {
    int c = pushed_;
    pushed_ = -1;
    return c;
  }
  if (stream_ == nullptr) return EOF;
  int c = getc_unlocked(stream_);
  if (c != EOF) ++offset_;
  return c;
}

void CSourceFileBuffer::Enter(uint8_t b) {
  register_ = (register_ >> 8) ^ CrcTable()[(register_ ^ b) & 0xFF];
}

char CSourceFileBuffer::ReadLine() {
  line_.clear();
  pos_ = 0;
  if (stream_ == nullptr) {
    line_.push_back(kEndOfText);
    return kEndOfText;
  }
  if (pushed_ < 0 && feof(stream_)) {
    line_.push_back(kEndOfText);
    RecordChecksum(path_, register_);
    return kEndOfText;
  }
  // The position is counted, not asked of the stream: a seek per line would cost more than the line.
  lineStart_ = offset_ - (pushed_ >= 0 ? 1 : 0);
  for (;;) {
    int c = GetByte();
    if (c == EOF) {
      line_.push_back(kEndOfText);
      RecordChecksum(path_, register_);
      break;
    }
    Enter(static_cast<uint8_t>(c));
    if (c == '\n') break;
    if (c == '\r') {
      int d = GetByte();
      if (d == '\n') {
        Enter('\n');
      } else if (d != EOF) {
        pushed_ = d;
      }
      break;
    }
    line_.push_back(static_cast<char>(c));
  }
  if (line_.empty() || line_.back() != kEndOfText) line_.push_back('\0');
  ++lineNumber_;
  return line_[0];
}

char CSourceFileBuffer::NextChar() {
  char c = line_[pos_];
  if (c == kEndOfText) return kEndOfText;
  if (c == '\0') return ReadLine();
  ++pos_;
  return line_[pos_];
}

char CSourceFileBuffer::StepBack() {
  if (pos_ > 0) --pos_;
  return line_[pos_];
}

bool CSourceFileBuffer::Restart() {
  if (stream_ == nullptr) return false;
  pushed_ = -1;
  if (fseek(stream_, 0, SEEK_SET) != 0) return false;
  offset_ = 0;
  register_ = 0xFFFFFFFF;
  ReadLine();
  if (line_.size() > 1024) line_.resize(1024);
  lineNumber_ = 0;
  return true;
}

void CSourceFileBuffer::Mark() {
  if (stream_ == nullptr) return;
  markLineStart_ = lineStart_;
  markPos_ = pos_;
  markLine_ = lineNumber_;
  markRegister_ = register_;
  marked_ = true;
}

void CSourceFileBuffer::ReturnToMark() {
  if (stream_ == nullptr || !marked_) return;
  lineNumber_ = markLine_ - 1;
  pushed_ = -1;
  if (fseek(stream_, markLineStart_, SEEK_SET) != 0) return;
  offset_ = markLineStart_;
  ReadLine();
  register_ = markRegister_;
  if (markPos_ < line_.size()) pos_ = markPos_;
}

}  // namespace anvil
