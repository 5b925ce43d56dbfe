// The system SNMP utility library: the RFC 1157 variable-binding-list layout
// that outside applications use, and the four memory functions that own its
// buffers. The engine binds the functions at start-up by name from
// libkxsnmputil.so and converts between this layout and its own lists.
//
// The structures are packed on 4-byte boundaries: an entry is 32 bytes on a
// 64-bit machine (name: count and pointer; value: type byte and a union).
#pragma once

#include "platform/types.h"

#pragma pack(push, 4)

// An object name: the number of sub-identifiers and the sub-identifiers.
struct SnmpUtilOid {
  UINT idLength;
  UINT *ids;
};

struct SnmpUtilOctets {
  BYTE *stream;
  UINT length;
  BOOL dynamic;  // TRUE when stream was allocated with SnmpUtilMemAlloc
};

// A value: the ASN.1 type byte (the same number as the WinSNMP syntax) and
// the value itself.
struct AsnAny {
  BYTE asnType;
  union {
    INT number;             // INTEGER
    UINT unsigned32;        // Counter32, Gauge32, TimeTicks
    SnmpUtilOctets string;  // OCTET STRING, IpAddress, Opaque
    SnmpUtilOid object;     // OBJECT IDENTIFIER
  } asnValue;
};

struct SnmpUtilVarBind {
  SnmpUtilOid name;
  AsnAny value;
};

struct SnmpUtilVarBindList {
  SnmpUtilVarBind *list;
  UINT len;
};

#pragma pack(pop)

static_assert(sizeof(void *) != 8 || sizeof(SnmpUtilVarBind) == 32, "an entry is 32 bytes in 64-bit code");

// The type bytes the layout knows.
constexpr BYTE kAsnInteger = 0x02;
constexpr BYTE kAsnOctetString = 0x04;
constexpr BYTE kAsnNull = 0x05;
constexpr BYTE kAsnObjectIdentifier = 0x06;
constexpr BYTE kAsnIpAddress = 0x40;
constexpr BYTE kAsnCounter32 = 0x41;
constexpr BYTE kAsnGauge32 = 0x42;
constexpr BYTE kAsnTimeTicks = 0x43;
constexpr BYTE kAsnOpaque = 0x44;

// The library's file name and exported functions.
constexpr const char kSnmpUtilLibrary[] = "libkxsnmputil.so";

extern "C" {
// Zero-filled memory of the given size, or null.
LPVOID SnmpUtilMemAlloc(UINT bytes);
void SnmpUtilMemFree(LPVOID memory);
// Frees the sub-identifiers and empties the name.
void SnmpUtilOidFree(SnmpUtilOid *oid);
// Frees every entry's name and allocated value, then the array; empties the list.
void SnmpUtilVarBindListFree(SnmpUtilVarBindList *list);
}

typedef LPVOID (*SnmpUtilMemAllocFn)(UINT);
typedef void (*SnmpUtilMemFreeFn)(LPVOID);
typedef void (*SnmpUtilOidFreeFn)(SnmpUtilOid *);
typedef void (*SnmpUtilVarBindListFreeFn)(SnmpUtilVarBindList *);
