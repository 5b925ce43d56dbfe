// The CRC-32 of a whole file (IEEE 802.3, as zlib computes it), with which
// a compiled module tells whether its source changed since it was compiled.
#pragma once

#include <cstdint>
#include <string>

namespace loom {

// Reads the file in blocks of 4096 bytes. Returns 0 with the CRC in crc;
// 23 when a read fails; a file that cannot be opened gives crc 0 and 0.
int FileCrc32(const std::string &path, uint32_t &crc);

// How a file's CRC-32 was read: to its end, not at all, or stopped by a
// failed read. Callers that must not take an unreadable file for an empty
// one use this form.
enum class CrcRead { kOk, kCannotOpen, kReadFailed };
CrcRead ReadFileCrc32(const std::string &path, uint32_t &crc);

// The CRC-32 of a buffer continued from crc (0 to start).
uint32_t Crc32Update(uint32_t crc, const unsigned char *data, size_t size);

}  // namespace loom
