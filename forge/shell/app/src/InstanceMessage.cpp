// The second start's record: kind and file name in the archive form.
#include "forgeshell/InstanceMessage.h"

namespace forge::shell {

namespace {

void PutLittleEndian(std::string &out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

bool GetLittleEndian(const unsigned char *data, size_t size, size_t *at, int bytes, uint32_t *value) {
  if (size - *at < static_cast<size_t>(bytes)) return false;
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(data[*at + i]) << (8 * i);
  *at += bytes;
  *value = v;
  return true;
}

}  // namespace

std::string EncodeInstanceMessage(int32_t kind, const std::string &file) {
  std::string out;
  PutLittleEndian(out, static_cast<uint32_t>(kind), 4);
  const size_t length = file.size();
  if (length < 0xFF) {
    PutLittleEndian(out, length, 1);
  } else if (length < 0xFFFE) {
    PutLittleEndian(out, 0xFF, 1);
    PutLittleEndian(out, length, 2);
  } else {
    PutLittleEndian(out, 0xFF, 1);
    PutLittleEndian(out, 0xFFFF, 2);
    PutLittleEndian(out, length, 4);
  }
  out += file;
  return out;
}

bool DecodeInstanceMessage(const void *data, size_t size, int32_t *kind, std::string *file) {
  if (data == nullptr) return false;
  const auto *bytes = static_cast<const unsigned char *>(data);
  size_t at = 0;
  uint32_t rawKind = 0, length = 0;
  if (!GetLittleEndian(bytes, size, &at, 4, &rawKind) || !GetLittleEndian(bytes, size, &at, 1, &length))
    return false;
  if (length == 0xFF) {
    if (!GetLittleEndian(bytes, size, &at, 2, &length)) return false;
    // 0xFFFE marks a wide-character string, which no start sends.
    if (length == 0xFFFE) return false;
    if (length == 0xFFFF && !GetLittleEndian(bytes, size, &at, 4, &length)) return false;
  }
  const auto signedKind = static_cast<int32_t>(rawKind);
  if (signedKind < 0 || signedKind > 2 || size - at != length) return false;
  *kind = signedKind;
  file->assign(reinterpret_cast<const char *>(bytes + at), length);
  return true;
}

}  // namespace forge::shell
