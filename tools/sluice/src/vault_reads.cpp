// Reading values from the MIB database library into sized work buffers.
#include "vault_reads.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "text_buffer.h"

namespace sluice {

void TextBuffer::AppendF(const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = VPrintf(format, args);
  va_end(args);
  Append(text);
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

// One read into a cleared buffer; the text is whatever the buffer holds
// up to its first terminator (never past its end).
BOOL ReadInto(Target target, int item, std::vector<char> *buffer) {
  std::fill(buffer->begin(), buffer->end(), '\0');
  DWORD length = static_cast<DWORD>(buffer->size());
  if (target.element) return VltGetListElementString(target.element, item, &length, buffer->data());
  if (target.node) return VltGetNodeString(target.node, item, &length, buffer->data());
  return FALSE;
}

std::string TextOf(const std::vector<char> &buffer) {
  return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

}  // namespace

bool ReadString(Target target, int item, size_t size, std::string *text) {
  std::vector<char> buffer(size);
  if (!ReadInto(target, item, &buffer)) return false;
  *text = TextOf(buffer);
  return true;
}

std::string ReadStringAsLeft(Target target, int item, size_t size) {
  std::vector<char> buffer(size);
  (void)ReadInto(target, item, &buffer);
  return TextOf(buffer);
}

bool ReadInt(Target target, int item, LONG *value) {
  if (target.element) return VltGetListElementInt(target.element, item, value);
  if (target.node) return VltGetNodeInt(target.node, item, value);
  return false;
}

bool ReadModuleString(const char *module, int item, std::string *text) {
  std::vector<char> buffer(1024, '\0');
  DWORD length = static_cast<DWORD>(buffer.size());
  if (!VltGetModuleString(module, item, &length, buffer.data())) return false;
  *text = TextOf(buffer);
  return true;
}

}  // namespace sluice
