// Value and OID helpers of the snapshot code: engine-memory copies and frees,
// dotted OID texts and the display text of a value.
#pragma once

#include <string>

#include "conduit/conduit.h"
#include "snmpvalues/EngineValues.h"

// Parses a dotted OID into engine memory. False on any malformed text.
bool TextToOid(const std::string &text, smiOID *oid);

// A short display text of a value (numbers, dotted OIDs and addresses,
// printable octets as they are, other octets as "0x.." groups).
std::string ValueDisplayText(const smiVALUE &value);
