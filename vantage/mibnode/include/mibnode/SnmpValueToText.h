// The one rendering of a received variable binding that every window
// shows: the name, the syntax column and the value, formatted through the
// MIB database, the display hints of textual conventions, the InetAddress
// table and the Opaque float decoder as the preferences ask.
#pragma once

#include <string>
#include <string_view>

#include "conduit/conduit.h"

// What the binding's OID is.
enum TObjectKind : int {
  okOther = 1,
  okScalarInstance = 2,  // the object's OID followed by 0
  okColumnInstance = 3,  // an instance (or the node) of a table column
  okObject = 4,          // an OBJECT-TYPE's own OID
};

// The three texts and the object kind. With printExtended (and the
// preference on), a value formatted by a hint or decoded from Opaque gets
// its raw number or octets appended.
void SnmpValueToText(const smiOID &oid, const smiVALUE &value, std::string *nameText, std::string *syntaxText,
                     std::string *valueText, int *objectKind, bool printExtended);

// The name text of SnmpValueToText for an OID text; empty when it does not parse.
std::string OidTextToResolvedName(std::string_view oidText);
