// The "object" element that snapshot, binding and operation files share:
// one variable binding with its OID, syntax name and value text.
#pragma once

#include <string>

#include "conduit/conduit.h"
#include "quill/quill.h"
#include "snmpvalues/XmlAccess.h"

// Appends <object idx name value [idx_enabled]><vb oid syntax [vformat vsize]>text</vb></object>.
bool WriteVarBindXml(HQUILLDOC doc, HQUILLNODE parent, int index, const smiOID &oid, const smiVALUE &value,
                     bool enabled = true);

// Reads one "object" element with its switch ("idx_enabled" "False" turns
// the binding off). An "int32" text that is no number makes it unreadable.
bool ReadVarBindXml(HQUILLDOC doc, HQUILLNODE object, smiOID *oid, smiVALUE *value, bool *enabled);
// Reads one "object" element. On success the OID and the value's memory are
// the caller's (engine memory); false when it holds no readable binding.
bool ReadVarBindXmlDefault(HQUILLDOC doc, HQUILLNODE object, smiOID *oid, smiVALUE *value);
// The same for an agent snapshot's object: an "int32" text that is no
// number reads 0, as the snapshot's other readers take it (its objects are
// all kept, and a save writes them back).
bool ReadSnapshotVarBindXml(HQUILLDOC doc, HQUILLNODE object, smiOID *oid, smiVALUE *value);
// The same from the texts of a "vb" element: its "oid", "syntax" and
// "vformat" attributes and its text. With unreadableIntIsZero an "int32"
// text that is no number reads 0 (a snapshot's objects are all kept).
bool ReadVarBindTexts(const std::string &oidText, const std::string &syntaxName, const std::string &vformat,
                      const std::string &text, smiOID *oid, smiVALUE *value,
                      bool unreadableIntIsZero = false);
