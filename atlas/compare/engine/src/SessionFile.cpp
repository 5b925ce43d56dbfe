// The compare session file.
#include "atlascompare/SessionFile.h"

#include <cstring>

#include "kxdocview/Archive.h"

namespace atlas {

namespace {
// Writes and reads a compare session as a 128-byte header, then for the left and right side in
// turn a name and a 32-bit file flag. Writer and reader must keep the same order.
constexpr size_t kHeaderSize = 128;
constexpr std::string_view kSmiFile = "SmiFile:";

}  // namespace

std::string WriteCompareSession(const std::string &leftLoadName, const std::string &rightLoadName) {
  std::string header(kHeaderSize, '\0');
  std::memcpy(header.data(), kSessionHeaderText, sizeof kSessionHeaderText - 1);
  header[26] = 1;
  kx::docview::ArchiveWriter out(std::move(header));
  for (const std::string *name : {&leftLoadName, &rightLoadName}) {
    bool file = name->compare(0, kSmiFile.size(), kSmiFile) == 0;
    // "SmiFile:/a.smidb" is stored as "/a.smidb" with flag 1; a name without the prefix is stored
    // whole with flag 0.
    out.String(file ? std::string_view(*name).substr(kSmiFile.size()) : std::string_view(*name));
    out.I32(file ? 1 : 0);
  }
  return out.Take();
}

SessionReadResult ReadCompareSession(std::string_view bytes, CompareSession &session) {
  // The size test comes first so that byte 26 exists; a bare 128-byte header also fails here.
  if (bytes.size() <= kHeaderSize || bytes.substr(0, 26) != std::string_view(kSessionHeaderText) ||
      static_cast<uint8_t>(bytes[26]) != 1)
    return SessionReadResult::BadHeader;
  kx::docview::ArchiveReader reader(bytes, kHeaderSize);
  // Filled locally, so a cut-off body leaves the caller's session unchanged.
  CompareSession read;
  try {
    read.left = reader.String();
    read.leftIsFile = reader.I32();
    read.right = reader.String();
    read.rightIsFile = reader.I32();
  } catch (const kx::docview::ArchiveError &) {
    return SessionReadResult::Truncated;
  }
  session = std::move(read);
  return SessionReadResult::Ok;
}

}  // namespace atlas
