// Object identifiers in the engine's form: an owner that releases the arc
// array through the engine, and the conversion of component OID texts
// (which may be a single arc) into that form. The engine must be started.
#pragma once

#include <cstdint>
#include <string>

#include "conduit/conduit.h"

namespace forge {

// One smiOID whose arc array the engine allocated; released with the engine's
// descriptor release when replaced or destroyed.
class EngineOid {
 public:
  EngineOid() = default;
  ~EngineOid() { Release(); }
  EngineOid(const EngineOid &) = delete;
  EngineOid &operator=(const EngineOid &) = delete;
  EngineOid(EngineOid &&other) noexcept : oid_(other.oid_) { other.oid_ = smiOID{0, nullptr}; }
  EngineOid &operator=(EngineOid &&other) noexcept;

  const smiOID &Get() const { return oid_; }
  // The OID to fill: the present one is released first.
  smiOID *Reset();
  void Release();
  uint32_t Count() const { return oid_.len; }
  const smiUINT32 *Arcs() const { return oid_.ptr; }
  bool Empty() const { return oid_.len == 0 || oid_.ptr == nullptr; }
  // The last arc; only for a non-empty OID.
  smiUINT32 LastArc() const { return oid_.ptr[oid_.len - 1]; }
  void SetLastArc(smiUINT32 arc) { oid_.ptr[oid_.len - 1] = arc; }
  // A copy of another OID made by the engine; false (and empty) when the
  // engine refuses it.
  bool CopyFrom(const smiOID &source);

 private:
  smiOID oid_{0, nullptr};
};

// Dotted text longer than this is refused by OidFromString rather than cut.
constexpr int kOidTextBufferSize = 1408;

// Converts dotted OID text into out (cleared first; the caller has released
// what it held). The text may be a single arc: it is converted behind a
// prefix of two arcs that the result leaves out. Returns 0 when the text is
// no OID, is too long for the conversion buffer, or memory runs out.
int OidFromString(const char *text, smiOID *out);

// The dotted text of an OID, empty when the engine cannot write it.
std::string OidToText(const smiOID &oid);

}  // namespace forge
