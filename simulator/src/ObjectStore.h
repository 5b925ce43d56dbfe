// The object store of Mimic: values, the modules that hold objects under one
// registered subtree, and the snapshot module that loads an agent snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "quill/QuillStream.h"

using Oid = std::vector<uint32_t>;

std::string OidText(const Oid &oid);
bool ParseOidText(const std::string &text, Oid *oid);
// True when prefix is a prefix of oid (equal included).
bool OidHasPrefix(const Oid &oid, const Oid &prefix);

// The value of one object, or of one binding of a request (which may also
// carry the exception syntaxes 128 to 130).
struct ObjectValue {
  uint32_t syntax = SNMP_SYNTAX_NULL;
  uint32_t number = 0;         // 2, 65, 66, 67; the low half of 70
  uint32_t high = 0;           // the high half of 70
  std::vector<uint8_t> bytes;  // 4, 64, 68, 69
  Oid ids;                     // 6
  uint32_t defaultSyntax = SNMP_SYNTAX_NULL;
  bool uptime = false;  // sysUpTime.0 of a snapshot: computed on every read

  bool operator==(const ObjectValue &o) const {
    return syntax == o.syntax && number == o.number && high == o.high && bytes == o.bytes && ids == o.ids;
  }
};

// A value that carries only its syntax (NULL and the exceptions).
inline ObjectValue SyntaxOnly(uint32_t syntax) {
  ObjectValue v;
  v.syntax = syntax;
  return v;
}

struct VarBind {
  Oid name;
  ObjectValue value;
};

// True for the syntaxes a value can be stored with.
bool IsStorableSyntax(uint32_t syntax);
// Stores src's value (by its syntax) into dst; a syntax that cannot be stored
// leaves dst empty with its default syntax and returns false.
bool StoreValue(ObjectValue &dst, const ObjectValue &src);

// Conversions to and from the engine's descriptors. ToSmiValue allocates
// octets and sub-identifiers in engine memory (the engine frees them).
bool ToSmiValue(const ObjectValue &v, smiVALUE *out);
ObjectValue FromSmiValue(const smiVALUE &v);
Oid FromSmiOid(const smiOID &oid);
// The caller frees ptr with SnmpFreeDescriptor.
bool ToSmiOid(const Oid &oid, smiOID *out);

// The syntax names of snapshot documents ("int32", "octets", ...).
ObjectValue ParseSnapshotValue(const std::string &oidText, const std::string &syntaxName,
                               const std::string &valueText, bool ascii);

class CEmbeddedSubAgent {
 public:
  struct Node {
    int key = 0;
    Oid oid;
    ObjectValue value;
    bool refresh = false;
    int counterIndex = -1;  // 0 or more: read from that entry of the counter table
  };

  CEmbeddedSubAgent(std::string name, Oid root, Oid end);
  virtual ~CEmbeddedSubAgent() = default;
  CEmbeddedSubAgent(const CEmbeddedSubAgent &) = delete;
  CEmbeddedSubAgent &operator=(const CEmbeddedSubAgent &) = delete;

  const std::string &Name() const { return name_; }
  const Oid &Root() const { return root_; }
  const Oid &End() const { return end_; }
  bool HasObjects() const { return !nodes_.empty(); }
  size_t Count() const { return nodes_.size(); }

  // Adds a node unless one of that OID is there already (the first wins).
  bool AddNode(Node node);
  Node *FindExact(const Oid &oid);
  // The first node whose OID is greater than x and lies in [from, to);
  // with skipCounter64 such nodes are passed over (SNMPv1 cannot carry them).
  Node *FindNext(const Oid &x, const Oid &from, const Oid &to, bool skipCounter64);
  // True when some object's OID begins with prefix.
  bool HasPrefix(const Oid &prefix) const;
  // True when prefix is an object's OID or an object's OID is prefix and one
  // more sub-identifier; looks at no more than maxChildren of prefix's
  // children.
  bool HasInstanceAtOrJustBelow(const Oid &prefix, size_t maxChildren) const;

  // The value a read answers (refreshed, counters and uptime applied).
  ObjectValue Read(Node &node);

  // The engine's second counter table (entries of 20 bytes, counter at byte 4).
  void SetCounterTable(const uint8_t *table) { counters_ = table; }

 protected:
  virtual void Refresh(Node &node) { (void)node; }

 private:
  std::string name_;
  Oid root_, end_;
  std::map<Oid, Node> nodes_;
  const uint8_t *counters_ = nullptr;
  uint64_t tickBase_;
};

// Result of loading a snapshot file.
struct SnapshotLoadResult {
  bool ok = false;
  std::string message;  // why a file was refused
};

// The snapshot module: registered at "1", loaded from an ".asfx" document,
// an ".asf" file or the built-in sample.
class CEmbeddedSubAgentBase : public CEmbeddedSubAgent {
 public:
  CEmbeddedSubAgentBase();
  // Loads a file (by its extension) or, with an empty name, the built-in sample.
  SnapshotLoadResult LoadAgentSnapshot(const std::string &fileName, bool printOids = false);
  SnapshotLoadResult LoadAgentSnapshotText(const std::string &text, bool printOids = false);

 private:
  // Reads a snapshot document through stream (a file's or a text's).
  SnapshotLoadResult LoadXml(const std::function<bool(quill::CQuillStreamReader &)> &stream, bool printOids);
  SnapshotLoadResult LoadBinary(const std::string &fileName);
};

// The built-in sample snapshot document.
const std::string &BuiltInSampleSnapshot();
