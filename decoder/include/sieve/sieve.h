// Sieve, the SNMP message decoder: its one export, the packed parameter record
// it takes, the layout of the element slots it writes, and its ordinal table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/types.h"

#pragma pack(push, 1)

// Parameter record of decodePacketEx: exactly 51 bytes, no gaps, little-endian.
struct DecodePacketExParams {
  DWORD size;            // must be sizeof(DecodePacketExParams), 51
  const BYTE *message;   // first octet of the message
  WORD messageLength;    // octets in the message
  DWORD outputSize;      // bytes in the output buffer
  BYTE titleOption;      // 1: title element and a blank element first
  BYTE separatorOption;  // 1: separator elements (detailed level only)
  BYTE spareOption;      // stored, changes nothing
  BYTE levelOption;      // 1: compact level; anything else: detailed
  BYTE reserved22;       // not read
  WORD reserved23;       // not read
  WORD reserved25;       // not read
  DWORD bytesWritten;    // out: bytes used, or the size needed (status 1, 2)
  WORD elementCount;     // out: element slots written
  BYTE *output;          // the caller's output buffer
  WORD isV1Trap;         // not read
  WORD isDecrypted;      // not read
  DWORD outputMarker;    // out: 2 once the output stage is reached
  WORD status;           // out: see SieveStatus
};

// One element slot at the start of the output buffer: 13 bytes, packed.
struct SieveElementSlot {
  char *text;       // the element's NUL-terminated line, inside the output buffer
  BYTE kind;        // always 9
  WORD offset;      // offset of the element's first octet in the message
  BYTE octetCount;  // message octets the element covers (low 8 bits)
  BYTE mask;        // bits of the first octet: 0xFF whole octets, 0 separators
};

#pragma pack(pop)

static_assert(sizeof(DecodePacketExParams) == 51, "the parameter record is 51 bytes");
static_assert(offsetof(DecodePacketExParams, bytesWritten) == 27);
static_assert(offsetof(DecodePacketExParams, output) == 33);
static_assert(offsetof(DecodePacketExParams, status) == 49);
static_assert(sizeof(SieveElementSlot) == 13, "an element slot is 13 bytes");

// Values of DecodePacketExParams::status.
enum SieveStatus : WORD {
  SIEVE_STATUS_COMPLETE = 0,
  SIEVE_STATUS_NO_ROOM_FOR_SLOTS = 1,
  SIEVE_STATUS_NO_ROOM_FOR_TEXT = 2,
  SIEVE_STATUS_NOT_DECODABLE = 3,
};

inline constexpr DWORD kSieveParamsSize = 51;
inline constexpr BYTE kSieveSlotKind = 9;
// The text that replaces the first line that does not fit into the buffer.
inline constexpr char kSieveMoreText[] = " <*** there is more ***>";

// Decodes one SNMPv1, SNMPv2c or SNMPv3 message into element slots and lines
// in the caller's buffer. Returns 1 with status 0, 1 or 2; 0 when the record
// is missing or of the wrong size (nothing written) or the message is not
// decodable (status 3).
KX_EXPORT INT decodePacketEx(DecodePacketExParams *params);

// Ordinal table of libsieve.so (ELF has no ordinals; callers bind by name).
struct SieveOrdinal {
  int ordinal;
  const char *name;
};
inline constexpr SieveOrdinal kSieveOrdinals[] = {
    {100, "decodePacketEx"},
};
