// The engine's value and OID descriptors as the manager's and the
// simulator's files handle them: copies into engine memory, the frees that
// leave a descriptor empty, joined OIDs and the dotted text of an OID.
#pragma once

#include <cstddef>
#include <string>

#include "conduit/conduit.h"

// The longest text of the engine's OID conversion, terminator included.
inline constexpr size_t kOidTextCapacity = 2048;

// True for the syntaxes whose value owns octet memory (4, 64, 68, 69).
bool IsOctetSyntax(smiUINT32 syntax);

// Copies a value; octet and sub-identifier memory is duplicated in engine
// memory. What dst held is freed first, so dst must be zeroed or a valid
// value. False (and dst left empty) when the memory cannot be had.
bool SnmpValueCopy(const smiVALUE *src, smiVALUE *dst);

// Frees an OID descriptor and, when given, the memory inside a value; both
// are left empty.
void FreeOidAndValue(smiOID *oid, smiVALUE *value);
// Frees the sub-identifiers of an OID that has any; the OID is left empty.
void FreeOid(smiOID *oid);
// Frees the memory of a value and makes it a NULL value (syntax 5).
void FreeSnmpValue(smiVALUE *value);
// Frees the bytes of an octet descriptor that has any; it is left empty.
void FreeOctets(smiOCTETS *octets);

// first followed by second, in new engine memory; false (result empty) when
// memory cannot be had.
bool ConcatOids(smiOID *result, const smiOID &first, const smiOID &second);
// Replaces oid by oid followed by tail.
bool AppendOid(smiOID *oid, const smiOID &tail);

// Makes oid, a subtree's root, the first OID after the subtree: its last
// sub-identifier one higher. One at its largest value cannot go higher (it
// would wrap to 0, before the subtree): it is dropped and the one before
// it goes up instead. False when none is left: nothing follows the
// subtree, and oid is left empty.
bool MakeSubtreeStop(smiOID *oid);

// Dotted decimal text; empty for an empty OID or one whose text would not
// fit the engine's 2048 characters.
std::string OidToText(const smiOID &oid);

// The name the binding files write beside a dotted OID. Without a MIB
// database it is the dotted text; a program that loads modules installs
// its own rendering (the longest known node plus the instance), once,
// before any file is written.
using TOidNameRenderer = std::string (*)(const smiOID &oid);
void SetOidNameRenderer(TOidNameRenderer renderer);
std::string OidNameText(const smiOID &oid);
