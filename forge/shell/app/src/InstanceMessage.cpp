// The second start's record: kind and file name in the framework archive's form.
#include "forgeshell/InstanceMessage.h"

#include <string_view>

#include "kxdocview/Archive.h"

namespace forge::shell {

// Turns a kind and a file name into bytes and back; decoding reads the fields in the order
// encoding wrote them, so the two functions must change together.
std::string EncodeInstanceMessage(int32_t kind, const std::string &file) {
  kx::docview::ArchiveWriter out;
  out.I32(kind);
  out.String(file);
  return out.Take();
}

bool DecodeInstanceMessage(const void *data, size_t size, int32_t *kind, std::string *file) {
  if (data == nullptr) return false;
  try {
    kx::docview::ArchiveReader in(std::string_view(static_cast<const char *>(data), size));
    const int32_t readKind = in.I32();
    std::string readFile = in.String();
    // A kind of 3 or one leftover byte rejects the message before either output is assigned.
    if (readKind < 0 || readKind > 2 || in.Left() != 0) return false;
    *kind = readKind;
    *file = std::move(readFile);
    return true;
  } catch (const kx::docview::ArchiveError &) {
    return false;
  }
}

}  // namespace forge::shell
