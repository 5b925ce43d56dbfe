// CRC-32 of files.
#include "loomsource/FileCrc32.h"

#include <array>
#include <cstdio>
#include <memory>

namespace loom {

namespace {

std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // Eight shifts, lowest bit first. For i = 128, seven shifts leave 1 and the eighth gives
    // 0xEDB88320.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

}  // namespace

uint32_t Crc32Update(uint32_t crc, const unsigned char *data, size_t size) {
  static const std::array<uint32_t, 256> table = MakeTable();
  // Undoes the inversion of the last return, so a file's blocks can be chained; size 0 gives crc
  // back unchanged.
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

CrcRead ReadFileCrc32(const std::string &path, uint32_t &crc) {
  crc = 0;
  std::unique_ptr<FILE, int (*)(FILE *)> file(fopen(path.c_str(), "rb"), &fclose);
  if (!file) return CrcRead::kCannotOpen;
  unsigned char block[4096];
  for (;;) {
    const size_t got = fread(block, 1, sizeof block, file.get());
    if (got) crc = Crc32Update(crc, block, got);
    // A short block means the end or an error, which ferror tells apart. A file of exactly 4096
    // bytes takes a second, empty read.
    if (got < sizeof block) break;
  }
  return ferror(file.get()) ? CrcRead::kReadFailed : CrcRead::kOk;
}

int FileCrc32(const std::string &path, uint32_t &crc) {
  return ReadFileCrc32(path, crc) == CrcRead::kReadFailed ? 23 : 0;
}

}  // namespace loom
