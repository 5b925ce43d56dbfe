// One variable binding (an OID and a value) that owns its engine memory, and
// the conversions between lists of them and engine binding lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conduit/conduit.h"

class TVarBind {
 public:
  TVarBind();
  // Copies of the given OID and value; the caller keeps what it passed.
  TVarBind(const smiOID &oid, const smiVALUE &value);
  ~TVarBind();
  TVarBind(const TVarBind &other);
  TVarBind &operator=(const TVarBind &other);
  TVarBind(TVarBind &&other) noexcept;
  TVarBind &operator=(TVarBind &&other) noexcept;

  [[nodiscard]] const smiOID &Oid() const { return oid_; }
  [[nodiscard]] const smiVALUE &Value() const { return value_; }
  // Replaces the OID or the value with a copy.
  void SetOid(const smiOID &oid);
  void SetValue(const smiVALUE &value);
  // Takes over engine memory the caller allocated (no copy).
  void Adopt(smiOID &oid, smiVALUE &value);

  // The OID as dotted decimal ("" for an empty OID).
  [[nodiscard]] std::string OidText() const;

 private:
  void Free();
  smiOID oid_{0, nullptr};
  smiVALUE value_{};
};

// Equal OIDs (length and sub-identifiers).
bool OidsEqual(const smiOID &a, const smiOID &b);
// Equal values: numbers by value, octet kinds by length and bytes, OIDs by
// sub-identifiers, Counter64 by both halves, anything else by syntax alone.
bool ValuesEqual(const smiVALUE &a, const smiVALUE &b);
bool operator==(const TVarBind &a, const TVarBind &b);

using TVarBindList = std::vector<TVarBind>;

// Every binding of an engine list (none for a null handle).
TVarBindList VarBindsFromVbl(HSNMP_VBL vbl);
// A new engine list in the session holding copies of the bindings; 0 when
// the engine refuses.
HSNMP_VBL VarBindsToVbl(HSNMP_SESSION session, const TVarBindList &list);
// Appends every binding to an existing engine list; false on the first refusal.
bool AppendVarBindsToVbl(HSNMP_VBL vbl, const TVarBindList &list);

// The dotted OID text as an OID in engine memory; false when it does not parse.
bool ParseOid(const std::string &text, smiOID *oid);
// A binding of the OID text with a value of the given syntax and no data;
// an OBJECT IDENTIFIER gets 0.0 and an IpAddress 0.0.0.0.
bool ZeroValueForSyntax(smiUINT32 syntax, smiVALUE *value);
