// Line reading with CR, LF and CR LF line ends, the end-of-text mark, marks
// and returns, and the running CRC-32 of the source file.
#include "source_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "messages.h"

namespace anvil {
namespace {

std::map<std::string, uint32_t> &ChecksumMap() {
  static std::map<std::string, uint32_t> map;
  return map;
}

// Reads the whole file; a read that fails counts as its end.
bool ReadWholeFile(const std::string &path, std::string &data) {
  // Without waiting, and a regular file only: the open of a named pipe would
  // wait for a writer (and its read for the writer's end) for ever.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  data.clear();
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char chunk[65536];
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace

void CSourceFileBuffer::RecordChecksum(const std::string &path, uint32_t reg) {
  ChecksumMap()[path] = reg;
}

uint32_t CSourceFileBuffer::GetChecksum(const std::string &path) {
  auto it = ChecksumMap().find(path);
  return it == ChecksumMap().end() ? 0 : it->second;
}

bool CSourceFileBuffer::TextChecksum(uint32_t &crc) const {
  if (!open_) return false;
  uLong c = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB at once.
  for (size_t at = 0; at < data_.size();) {
    const size_t n = std::min<size_t>(data_.size() - at, 1u << 30);
    c = crc32(c, reinterpret_cast<const Bytef *>(data_.data() + at), static_cast<uInt>(n));
    at += n;
  }
  crc = static_cast<uint32_t>(c);
  return true;
}

void CSourceFileBuffer::Start(const std::string &path) {
  lineNumber_ = 0;
  register_ = 0xFFFFFFFF;
  next_ = 0;
  counted_ = 0;
  atEnd_ = false;
  marked_ = false;
  path_ = path;
}

bool CSourceFileBuffer::Open(const std::string &path) {
  Close();
  Start(path);
  if (!ReadWholeFile(path, data_)) {
    line_.assign(1, kEndOfText);
    pos_ = 0;
    ReportError(15, path_.c_str(), lineNumber_, nullptr, nullptr, true);
    return false;
  }
  open_ = true;
  ReadLine();
  return true;
}

bool CSourceFileBuffer::OpenMemory(const void *data, size_t size, const std::string &path) {
  Close();
  Start(path);
  data_.assign(static_cast<const char *>(data), size);
  open_ = true;
  ReadLine();
  return true;
}

void CSourceFileBuffer::Close() {
  open_ = false;
  data_.clear();
  data_.shrink_to_fit();
  next_ = 0;
  counted_ = 0;
  atEnd_ = false;
  marked_ = false;
}

// Enters the bytes read since the last time into the register (the reflected
// CRC-32 of polynomial 0xEDB88320, whose final complement zlib applies and
// takes back). The register is only looked at when marking and at the end of
// the file, so the bytes are entered in a few long runs.
void CSourceFileBuffer::Sync() {
  if (next_ <= counted_) return;
  const auto *bytes = reinterpret_cast<const Bytef *>(data_.data() + counted_);
  register_ =
      ~static_cast<uint32_t>(crc32(~register_ & 0xFFFFFFFFu, bytes, static_cast<uInt>(next_ - counted_)));
  counted_ = next_;
}

char CSourceFileBuffer::ReadLine() {
  line_.clear();
  pos_ = 0;
  lineStop_ = 0;
  if (!open_) {
    line_.push_back(kEndOfText);
    return kEndOfText;
  }
  if (atEnd_) {
    line_.push_back(kEndOfText);
    Sync();
    RecordChecksum(path_, register_);
    return kEndOfText;
  }
  lineStart_ = next_;
  const char *begin = data_.data() + next_;
  const char *end = data_.data() + data_.size();
  const char *stop = static_cast<const char *>(memchr(begin, '\n', static_cast<size_t>(end - begin)));
  if (!stop) stop = end;
  if (const void *cr = memchr(begin, '\r', static_cast<size_t>(stop - begin)))
    stop = static_cast<const char *>(cr);
  line_.assign(begin, stop);
  size_t consumed = static_cast<size_t>(stop - data_.data());
  if (stop == end) {
    next_ = consumed;
    atEnd_ = true;
    line_.push_back(kEndOfText);
    Sync();
    RecordChecksum(path_, register_);
  } else {
    ++consumed;  // the line end
    if (*stop == '\r') {
      if (consumed < data_.size() && data_[consumed] == '\n') {
        ++consumed;
      } else if (consumed == data_.size()) {
        atEnd_ = true;  // the look for a line feed met the end
      }
    }
    next_ = consumed;
    line_.push_back('\0');
  }
  // A NUL ends the line for the scanner and a DEL the text, wherever they stand.
  lineStop_ = strlen(line_.c_str());
  if (const void *del = memchr(line_.data(), kEndOfText, lineStop_))
    lineStop_ = static_cast<size_t>(static_cast<const char *>(del) - line_.data());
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
  if (!open_) return false;
  next_ = 0;
  counted_ = 0;
  atEnd_ = false;
  register_ = 0xFFFFFFFF;
  ReadLine();
  if (line_.size() > 1024) line_.resize(1024);
  lineNumber_ = 0;
  return true;
}

void CSourceFileBuffer::Mark() {
  if (!open_) return;
  Sync();
  markLineStart_ = lineStart_;
  markNext_ = next_;
  markPos_ = pos_;
  markLine_ = lineNumber_;
  markRegister_ = register_;
  marked_ = true;
}

void CSourceFileBuffer::ReturnToMark() {
  if (!open_ || !marked_) return;
  lineNumber_ = markLine_ - 1;
  next_ = markLineStart_;
  atEnd_ = false;
  // The marked line is cut again; its bytes are in the marked register already.
  register_ = markRegister_;
  counted_ = markNext_;
  ReadLine();
  if (markPos_ < line_.size()) pos_ = markPos_;
}

}  // namespace anvil
