// Helpers of Mimic's tests: snapshot documents as text and OIDs from text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ObjectStore.h"
#include "snapshot/AgentSnapshotFile.h"
#include "snapshot/SnapshotValues.h"

namespace mimictest {

inline Oid O(const std::string &text) {
  Oid oid;
  (void)ParseOidText(text, &oid);
  return oid;
}

// A snapshot document of (oid, syntax, text) objects in the given order.
inline std::string Document(const std::vector<std::vector<std::string>> &objects,
                            const std::string &root = "korinex_vantage_agent_snapshot") {
  std::string s = "<?xml version=\"1.0\"?><" + root + " version=\"1.0\"><general/><objects>";
  for (const auto &o : objects) {
    s += "<object><vb oid=\"" + o[0] + "\" syntax=\"" + o[1] + "\"";
    if (o.size() > 3) s += " vformat=\"" + o[3] + "\"";
    s += ">" + o[2] + "</vb></object>";
  }
  return s + "</objects></" + root + ">";
}

inline VarBind Vb(const std::string &oid, ObjectValue v = SyntaxOnly(SNMP_SYNTAX_NULL)) {
  return VarBind{O(oid), std::move(v)};
}

inline ObjectValue Int(int32_t n) {
  ObjectValue v;
  v.syntax = SNMP_SYNTAX_INT;
  v.number = static_cast<uint32_t>(n);
  return v;
}

inline ObjectValue Str(const std::string &s) {
  ObjectValue v;
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.bytes.assign(s.begin(), s.end());
  return v;
}

// Adds the object oid (dotted text) with value v to a snapshot side.
inline void AddToSide(TAgentSnapshotSide &side, const char *oid, const ObjectValue &v) {
  smiOID o{0, nullptr};
  ASSERT_TRUE(TextToOid(oid, &o));
  smiVALUE sv{};
  ASSERT_TRUE(ToSmiValue(v, &sv));
  ASSERT_TRUE(AddDataSideNode(side.list, &o, &sv));
}

}  // namespace mimictest
