// The SMI construct model: the OID-tree node and one class per macro construct.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "options.h"
#include "syntax.h"
#include "values.h"

namespace anvil {

// Only pointers to the module are used here, so the forward declaration is enough and this header
// need not include the module's own.
class CMibModule;
using Oid = std::vector<uint32_t>;

enum NodeKind : int32_t {
  kNodePlain = 1,
  kNodeObjectType = 2,
  kNodeModuleIdentity = 4,
  kNodeObjectIdentity = 5,
  kNodeNotificationType = 6,
  kNodeModuleCompliance = 7,
  kNodeObjectGroup = 8,
  kNodeNotificationGroup = 9,
  kNodeAgentCapabilities = 10,
};

// The kClass names share their scope with CharClass in scanner.h and must differ from the names
// there.
enum ObjectClass : int32_t { kClassUnset = 0, kClassLeaf = 1, kClassTable = 2, kClassRow = 3 };

std::string OidToText(const Oid &oid);
// Dotted decimal to arcs; false for an empty text, empty arcs or arcs beyond 32 bits.
bool TextToOid(const std::string &text, Oid &out);
int CompareOid(const Oid &a, const Oid &b);

// The code is a KeywordCode value. Both functions return string literals, so the result may be
// kept without copying, but check it for null before printing.
const char *StatusWord(int32_t code);  // null for an unknown code
const char *AccessWord(int32_t code);

// Base of the SMI constructs and also the plain node of the OID tree. Clone and PrintBody dispatch
// on the dynamic type, while kind repeats that type as a number for switches such as the one in
// NodeHeaderFormat.
class CSmiNode {
 public:
  CSmiNode() = default;
  explicit CSmiNode(int32_t k) : kind(k) {}
  virtual ~CSmiNode() = default;
  // A copy of the node's definition without any tree link; none when it has no name, OID or module.
  virtual std::unique_ptr<CSmiNode> Clone() const;
  virtual void PrintBody() const {}

  // None of the links owns its target: the destructor frees no other node. Whoever removes a node
  // must also unhook the pointers that lead to it.
  CSmiNode *next = nullptr, *previous = nullptr;
  CSmiNode *nextSibling = nullptr, *previousSibling = nullptr;
  CSmiNode *firstChild = nullptr, *parent = nullptr;
  CSmiNode *supersededBy = nullptr;
  Oid oid;
  std::string oidText;
  Text name;
  Text comment;
  std::vector<CSmiNode *> sameOid;
  uint32_t sameOidCursor = 0;
  int32_t kind = kNodePlain;
  CMibModule *module = nullptr;
  int32_t line = -1;
  bool imported = false;
  bool pathOnly = false;
  bool generatedName = false;
  // Made by the compiler to complete an OID value's path (a root made on
  // demand, a name(number) arc, a generated name), not defined by the module.
  bool madeForPath = false;

  bool HasOid() const { return !oid.empty(); }
  // The result points into the node's name, so it is valid only while that name is neither
  // replaced nor destroyed.
  const char *NameOr(const char *fallback = "") const { return name ? name->c_str() : fallback; }
  CSmiNode *Final();
  bool SetOidText(const std::string &text, bool relative);

 protected:
  // Copies the tree links along with the definition, so a copy must go through ResetLinks before
  // use. Clone does that; the copy constructors of the derived classes do not, so use Clone when
  // the copy is to stand in a tree of its own.
  CSmiNode(const CSmiNode &) = default;
  // Copies the definition part and clears every tree link.
  void CopyBaseTo(CSmiNode &target) const;
  // Common body of the Clone overrides. T must be the exact class of the object: a derived class
  // that does not override Clone would be copied as its base, losing its own fields and its later
  // overrides.
  template <typename T>
  std::unique_ptr<CSmiNode> CloneAs() const {
    // Null is a normal result here, so callers of Clone must test for it.
    if (!name || oid.empty() || !module) return nullptr;
    // Uses new directly because the copy constructor of CSmiNode is protected: this member can
    // reach it, std::make_unique could not.
    auto copy = std::unique_ptr<T>(new T(static_cast<const T &>(*this)));
    copy->ResetLinks();
    // Rebuilds the text from the arcs, so a clone carries the plain dotted form even if the source
    // kept a relative or differently written text.
    copy->oidText = OidToText(copy->oid);
    return copy;
  }
  void ResetLinks();
};

class CObjectType : public CSmiNode {
 public:
  CObjectType() : CSmiNode(kNodeObjectType) {}
  std::unique_ptr<CSmiNode> Clone() const override;
  void PrintBody() const override;

  std::unique_ptr<CSyntax> syntax, baseSyntax;
  Text description, reference, units;
  int32_t access = 0, status = 0, objectClass = 0;
  int32_t impliedIndex = -1;  // the INDEX item that IMPLIED stands before; -1 for none
  std::vector<std::string> index, augments;
  std::unique_ptr<CDefVal> defVal;

  // Written by hand because the syntaxes and the default value are held by unique_ptr and need
  // deep copies. A field added to the class must be added to this list too; otherwise clones
  // silently get its default value.
  CObjectType(const CObjectType &o)
      : CSmiNode(o),
        syntax(CopySyntax(o.syntax)),
        baseSyntax(CopySyntax(o.baseSyntax)),
        description(o.description),
        reference(o.reference),
        units(o.units),
        access(o.access),
        status(o.status),
        objectClass(o.objectClass),
        impliedIndex(o.impliedIndex),
        index(o.index),
        augments(o.augments),
        defVal(o.defVal ? std::make_unique<CDefVal>(*o.defVal) : nullptr) {}
  // The syntax that decides the kind of the object: the base syntax, else the SYNTAX.
  const CSyntax *Effective() const { return baseSyntax ? baseSyntax.get() : syntax.get(); }
  // Items count from 0: with impliedIndex 1 only the second INDEX item answers true. The sign test
  // comes first because -1 would turn into a huge number in the cast.
  bool IsImplied(size_t item) const { return impliedIndex >= 0 && static_cast<size_t>(impliedIndex) == item; }
};

struct CRevItem {
  Text date, description;
  int32_t line = -1;
};

class CModuleIdentity : public CSmiNode {
 public:
  CModuleIdentity() : CSmiNode(kNodeModuleIdentity) {}
  // The default copy is enough here, since no member is a unique_ptr. Declaring it also makes it
  // public, where the base keeps its own protected.
  CModuleIdentity(const CModuleIdentity &) = default;
  std::unique_ptr<CSmiNode> Clone() const override { return CloneAs<CModuleIdentity>(); }
  void PrintBody() const override;
  Text lastUpdated, organization, contactInfo, description;
  std::vector<CRevItem> revisions;
};

class CObjectIdentity : public CSmiNode {
 public:
  CObjectIdentity() : CSmiNode(kNodeObjectIdentity) {}
  CObjectIdentity(const CObjectIdentity &) = default;
  std::unique_ptr<CSmiNode> Clone() const override { return CloneAs<CObjectIdentity>(); }
  void PrintBody() const override;
  int32_t status = 0;
  Text description, reference;
};

class CNotificationType : public CSmiNode {
 public:
  CNotificationType() : CSmiNode(kNodeNotificationType) {}
  CNotificationType(const CNotificationType &) = default;
  std::unique_ptr<CSmiNode> Clone() const override { return CloneAs<CNotificationType>(); }
  void PrintBody() const override;
  std::vector<std::string> objects;
  int32_t status = 0;
  Text description, reference;
};

// OBJECT-GROUP and NOTIFICATION-GROUP share one layout.
class CObjectGroup : public CSmiNode {
 public:
  explicit CObjectGroup(int32_t k = kNodeObjectGroup) : CSmiNode(k) {}
  CObjectGroup(const CObjectGroup &) = default;
  std::unique_ptr<CSmiNode> Clone() const override { return CloneAs<CObjectGroup>(); }
  void PrintBody() const override;
  std::vector<std::string> members;
  Text description, reference;
  int32_t status = 0;
};

// Adds no data to CObjectGroup, only the kind. It still needs its own Clone, or a clone would have
// the dynamic type CObjectGroup.
class CNotificationGroup : public CObjectGroup {
 public:
  CNotificationGroup() : CObjectGroup(kNodeNotificationGroup) {}
  CNotificationGroup(const CNotificationGroup &) = default;
  std::unique_ptr<CSmiNode> Clone() const override { return CloneAs<CNotificationGroup>(); }
};

struct CGroup {
  // PrintBody of CModuleCompliance stops at an item with another value, including the default 0,
  // so set this for each item.
  int32_t itemKind = 0;  // 1 GROUP, 2 OBJECT
  Text name, description;
  std::unique_ptr<CSyntax> syntax, baseSyntax, writeSyntax, baseWriteSyntax;
  int32_t minAccess = 0;
  int32_t line = -1;

  // Has to be spelled out, because declaring the copy constructor below removes the implicit one.
  CGroup() = default;
  // Deep copy, which is what lets CModuleCompliance use a default copy constructor for its nested
  // vectors. There is no move constructor, so a growing vector of groups copies each syntax, and
  // pointers to the items or their syntaxes do not survive the growth.
  CGroup(const CGroup &o)
      : itemKind(o.itemKind),
        name(o.name),
        description(o.description),
        syntax(CopySyntax(o.syntax)),
        baseSyntax(CopySyntax(o.baseSyntax)),
        writeSyntax(CopySyntax(o.writeSyntax)),
        baseWriteSyntax(CopySyntax(o.baseWriteSyntax)),
        minAccess(o.minAccess),
        line(o.line) {}
};

struct CMCModule {
  Text moduleName;
  std::vector<std::string> mandatoryGroups;
  std::vector<CGroup> items;
  int32_t line = -1;
};

class CModuleCompliance : public CSmiNode {
 public:
  CModuleCompliance() : CSmiNode(kNodeModuleCompliance) {}
  CModuleCompliance(const CModuleCompliance &) = default;
  std::unique_ptr<CSmiNode> Clone() const override { return CloneAs<CModuleCompliance>(); }
  void PrintBody() const override;
  int32_t status = 0;
  Text description, reference;
  std::vector<CMCModule> modules;
};

struct CACVariation {
  Text name;
  std::unique_ptr<CSyntax> syntax, baseSyntax, writeSyntax, baseWriteSyntax;
  int32_t access = 0;
  std::vector<std::string> creationRequires;
  std::unique_ptr<CDefVal> defVal;
  Text description;
  int32_t line = -1;

  CACVariation() = default;
  // Plays the same part for CAgentCapabilities as the copy constructor of CGroup does for
  // compliance statements: each new field must be listed, or copies lose it.
  CACVariation(const CACVariation &o)
      : name(o.name),
        syntax(CopySyntax(o.syntax)),
        baseSyntax(CopySyntax(o.baseSyntax)),
        writeSyntax(CopySyntax(o.writeSyntax)),
        baseWriteSyntax(CopySyntax(o.baseWriteSyntax)),
        access(o.access),
        creationRequires(o.creationRequires),
        defVal(o.defVal ? std::make_unique<CDefVal>(*o.defVal) : nullptr),
        description(o.description),
        line(o.line) {}
  // A VARIATION may refine only the written values (WRITE-SYNTAX without
  // SYNTAX), so the write syntax stands on its own.
  bool SetWriteSyntax(std::unique_ptr<CSyntax> s) {
    // A null argument is refused and an earlier write syntax stays in place. Otherwise the
    // variation takes ownership and the earlier one is destroyed.
    if (!s) return false;
    writeSyntax = std::move(s);
    return true;
  }
};

struct CACModule {
  Text moduleName;
  std::vector<std::string> includes;
  std::vector<CACVariation> variations;
  int32_t line = -1;
};

class CAgentCapabilities : public CSmiNode {
 public:
  CAgentCapabilities() : CSmiNode(kNodeAgentCapabilities) {}
  CAgentCapabilities(const CAgentCapabilities &) = default;
  std::unique_ptr<CSmiNode> Clone() const override { return CloneAs<CAgentCapabilities>(); }
  void PrintBody() const override;
  Text productRelease, description;
  int32_t status = 0;
  Text reference;
  std::vector<CACModule> modules;
};

// Header line of a node in the tree print.
const char *NodeHeaderFormat(int32_t kind);

}  // namespace anvil
