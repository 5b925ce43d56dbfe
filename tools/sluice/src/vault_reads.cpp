// Reading values from the MIB database library into sized work buffers.
#include "vault_reads.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "text_buffer.h"

namespace sluice {

void TextBuffer::Append(std::string_view text) {
  const size_t used = text_.size();
  if (text.empty() || used + 1 >= size_) return;
  const size_t room = size_ - 1 - used;
  text_.append(text.data(), text.size() < room ? text.size() : room);
}

void TextBuffer::AppendInt(long long value, size_t width) {
  char digits[24];
  char *const end = digits + sizeof digits;
  char *at = end;
  unsigned long long magnitude =
      value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (value < 0) *--at = '-';
  while (static_cast<size_t>(end - at) < width && at > digits) *--at = ' ';
  Append(std::string_view(at, static_cast<size_t>(end - at)));
}

void TextBuffer::AppendF(const char *format, ...) {
  // Most pieces are short: format on the stack, and on the heap only when needed.
  char small[256];
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(small, sizeof small, format, copy);
  va_end(copy);
  if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
    Append(std::string_view(small, static_cast<size_t>(length)));
  } else if (length > 0) {
    Append(VPrintf(format, args));
  }
  va_end(args);
}

std::string VPrintf(const char *format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  std::string text(static_cast<size_t>(length) + 1, '\0');
  vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(length));
  return text;
}

std::string Printf(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VPrintf(format, args);
  va_end(args);
  return text;
}

namespace {

// The one work buffer of every read: the program reads one value at a time
// on one thread, so the buffer grows to the largest size asked for instead
// of a cleared buffer being made for each read.
char *WorkBuffer(size_t size) {
  static std::vector<char> buffer;
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

// One read into a work buffer of SIZE bytes that starts empty: the library
// terminates what it writes, so the text is whatever the buffer holds up to
// its first terminator (never past SIZE).
BOOL ReadOnce(Target target, int item, char *buffer, size_t size) {
  buffer[0] = '\0';
  DWORD length = static_cast<DWORD>(size);
  if (target.element) return VltGetListElementString(target.element, item, &length, buffer);
  if (target.node) return VltGetNodeString(target.node, item, &length, buffer);
  return FALSE;
}

// Most texts are short, and the library clears all of the buffer it is given
// past the text: a read first offers a small part of the work buffer, and
// only when the text did not fit offers all SIZE bytes. Whatever comes back
// is what one read of SIZE bytes gives.
constexpr size_t kFirstOffer = 256;

// Failures the library decides before it looks at the buffer's size (no
// such item, a bad node or element): a larger offer fails the same way and
// writes nothing either.
bool FailsWhateverTheSize(DWORD code) {
  return code == VLT_ERR_NO_INFORMATION || code == VLT_ERR_ELEMENT_NO_INFO || code == VLT_ERR_BAD_NODE ||
         code == VLT_ERR_BAD_ELEMENT;
}

BOOL ReadInto(Target target, int item, char *buffer, size_t size) {
  if (size > kFirstOffer) {
    if (ReadOnce(target, item, buffer, kFirstOffer)) return TRUE;
    if (FailsWhateverTheSize(VltGetLastError())) {
      buffer[0] = '\0';
      return FALSE;
    }
  }
  return ReadOnce(target, item, buffer, size);
}

// A read of SIZE bytes, and when the text is longer, one more read of the
// length the library asks for: a text is shown whole, however long. BUFFER
// and SIZE are the work buffer and the size of the read that succeeded.
BOOL ReadWhole(Target target, int item, char **buffer, size_t *size) {
  *buffer = WorkBuffer(*size);
  if (ReadInto(target, item, *buffer, *size)) return TRUE;
  if (VltGetLastError() != VLT_ERR_TRUNCATED) return FALSE;
  DWORD needed = 0;
  if (target.element)
    (void)VltGetListElementString(target.element, item, &needed, nullptr);
  else if (target.node)
    (void)VltGetNodeString(target.node, item, &needed, nullptr);
  if (needed <= *size) return FALSE;
  *size = needed;
  *buffer = WorkBuffer(*size);
  return ReadOnce(target, item, *buffer, *size);
}

std::string TextOf(const char *buffer, size_t size) {
  return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

bool ReadString(Target target, int item, size_t size, std::string *text) {
  char *buffer = nullptr;
  if (!ReadWhole(target, item, &buffer, &size)) return false;
  *text = TextOf(buffer, size);
  return true;
}

bool ReadStringInPlace(Target target, int item, size_t size, std::string_view *text) {
  char *buffer = nullptr;
  if (!ReadWhole(target, item, &buffer, &size)) return false;
  *text = std::string_view(buffer, strnlen(buffer, size));
  return true;
}

std::string ReadStringAsLeft(Target target, int item, size_t size) {
  char *buffer = WorkBuffer(size);
  (void)ReadInto(target, item, buffer, size);
  return TextOf(buffer, size);
}

bool ReadInt(Target target, int item, LONG *value) {
  if (target.element) return VltGetListElementInt(target.element, item, value);
  if (target.node) return VltGetNodeInt(target.node, item, value);
  return false;
}

bool ReadModuleString(const char *module, int item, std::string *text) {
  constexpr size_t kSize = 1024;
  char *buffer = WorkBuffer(kSize);
  buffer[0] = '\0';
  DWORD length = static_cast<DWORD>(kSize);
  if (!VltGetModuleString(module, item, &length, buffer)) return false;
  *text = TextOf(buffer, kSize);
  return true;
}

}  // namespace sluice
