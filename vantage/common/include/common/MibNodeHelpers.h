// The small questions the manager's windows ask the MIB database again and
// again: the node of an OID, a name or a text, what kind of object a node
// is, which convention or type defines its syntax, its named numbers and
// table indexes, and the OID a node of the MIB tree view stands for. No
// state; a missing node, a text that does not parse or a refusal of the
// database gives the neutral result (none, false, -1, 0 or an empty text).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/StringList.h"
#include "conduit/conduit.h"
#include "vault/vault.h"

// ---- reading node attributes -------------------------------------------

// A string item of a node (or list element) read with a buffer of capacity
// characters; false when the database refuses (a longer text included).
[[nodiscard]] bool ReadNodeText(hVltNode node, int item, size_t capacity, std::string *text);
[[nodiscard]] bool ReadElementText(hVltList element, int item, size_t capacity, std::string *text);
// An integer item of a node; false when the database refuses.
[[nodiscard]] bool ReadNodeInt(hVltNode node, int item, LONG *value);

// An engine OID descriptor that frees its sub-identifiers with it.
struct TEngineOid {
  smiOID oid{0, nullptr};

  TEngineOid() = default;
  ~TEngineOid() { Reset(); }
  TEngineOid(const TEngineOid &) = delete;
  TEngineOid &operator=(const TEngineOid &) = delete;
  // Parses a dotted text with the engine; false (and empty) when it refuses.
  [[nodiscard]] bool Parse(std::string_view text);
  // The OID of a node (item 3); false (and empty) when it has none.
  [[nodiscard]] bool FromNode(hVltNode node);
  void Reset();
};

// ---- unloading modules -------------------------------------------------------

// Unloads one module, or all of them, and counts it: a node handle is freed
// with its module, so a window that keeps one finds its node again once the
// count has moved.
bool UnloadMibModule(const std::string &name);
bool UnloadAllMibModules();
uint64_t MibUnloadCount();

// ---- finding nodes --------------------------------------------------------

// The node of the first n sub-identifiers of oid (n at most its length).
hVltNode MapOidPrefixToNode(const smiOID &oid, smiUINT32 n);
// The node of the longest known prefix of oid, trying the lengths from the
// whole OID down to minLength; *matched gets the length found (0 when none).
hVltNode FindLongestKnownPrefix(const smiOID &oid, smiUINT32 minLength, smiUINT32 *matched = nullptr);

hVltNode FindMibNodeForOidTextEx(std::string_view text, bool exactOnly);
hVltNode FindNearestMibNode(const smiOID &oid);
// Longest prefix of the text's OID, down to length 1.
hVltNode FindNearestMibNodeForText(std::string_view text);
// The same, for a text that parses to a non-empty OID.
hVltNode FindNearestMibNodeForOidText(std::string_view text);
hVltNode FindMibNodeForOidText(std::string_view text);
hVltNode FindMibNodeForName(std::string_view name);
// The text when it parses as an OID, else the dotted OID of the node it
// names, else empty.
std::string ResolveOidText(std::string_view text);
std::string NameToOidText(std::string_view name);

// ---- what a node is --------------------------------------------------------

std::string MibNodeName(hVltNode node);
// "parentName.nodeName", or the node's name alone without a named parent.
std::string MibNodeNamePath(hVltNode node);
std::string MibNodeModuleName(hVltNode node);
std::string MibNodeOidText(hVltNode node);
// Construct type (VLT_TYPE_*), -1 when unknown.
int MibNodeKind(hVltNode node);
// Numerical syntax (2 INTEGER, 4 OCTET STRING ...), 0 when unknown.
int MibNodeSyntax(hVltNode node);
bool IsLeafObjectNode(hVltNode node);
bool IsTableNode(hVltNode node);
bool IsTableEntryNode(hVltNode node);
bool IsTableColumnNode(hVltNode node);
bool IsBitsSyntax(hVltNode node);

// The textual convention or type assignment that defines the node's syntax,
// or none; whether it is a convention, and whether it is PhysAddress over
// OCTET STRING.
hVltNode FindSyntaxDefinitionNode(hVltNode node, bool *isTextualConvention = nullptr,
                                  bool *isPhysAddress = nullptr);
// The same for a composed syntax name read already.
hVltNode FindSyntaxDefinitionByName(const std::string &syntax, bool *isTextualConvention = nullptr,
                                    bool *isPhysAddress = nullptr);
// True when the node or a type it derives from (at most 10 levels, callers
// start with depth 0) has a list of named numbers; *definingNode gets the
// type where it was found through a definition.
bool HasNamedNumbers(hVltNode node, hVltNode *definingNode, int depth = 0);
// Lists the named numbers ("label(n)", the number as the entry's object) of
// the node or the type it derives from; *syntax the numerical syntax of the
// node with the list (5 when none), *isInteger when that is INTEGER.
bool GetNamedNumbers(hVltNode node, TStringList &list, int *syntax, bool *isInteger, hVltNode *definingNode,
                     bool *isTextualConvention, int depth = 0);
// The row's INDEX objects (the node as the entry's object) and the 1-based
// position of the IMPLIED one (-1 when none).
bool GetTableIndexNodes(hVltNode row, TStringList &list, int *impliedPosition);

// The node's images in the MIB tree.
struct TMibNodeDisplayInfo {
  int kind = 0;
  int image = 0;
  int selectedImage = 0;
  int overlay = -1;
  std::string name;
};
void GetMibNodeDisplayInfo(hVltNode node, TMibNodeDisplayInfo *info);

// ---- comparisons -----------------------------------------------------------

// "1.1." before each instance text ("1.1" for an empty one), parsed and
// compared over compareLength sub-identifiers (0: all); *result -1 until the
// engine answers.
bool CompareRelativeOidTexts(std::string_view a, std::string_view b, smiUINT32 compareLength, int *result);
bool CompareNamedOidTexts(std::string_view a, std::string_view b, smiUINT32 compareLength, int *result);
bool CompareOidTextWithOid(std::string_view text, const smiOID &oid, smiUINT32 compareLength, int *result);
bool CompareMibNodeWithOid(hVltNode node, const smiOID &oid, smiUINT32 compareLength, int *result);

// ---- the MIB tree view -----------------------------------------------------

// The MIB tree view as these helpers see it: items are handles (0 none);
// each keeps the sub-identifier of its arc in its data word, root items -1.
class IMibTreeArcs {
 public:
  virtual ~IMibTreeArcs() = default;
  // The item's data word and its parent (0 for a top-level item); false
  // when the item does not exist.
  virtual bool ItemArc(uint64_t item, int32_t *data, uint64_t *parent) const = 0;
};

// The OID the item stands for; empty beyond 128 levels.
bool TreeNodeToOidText(const IMibTreeArcs &tree, uint64_t item, std::string *text);
std::string TreeNodeOidText(const IMibTreeArcs &tree, uint64_t item);
hVltNode TreeNodeToMibNode(const IMibTreeArcs &tree, uint64_t item);

// The node's OID and the first OID after its subtree (last sub-identifier
// plus 1); both empty when the node or its OID is missing.
void GetSubtreeOidRange(std::string_view text, std::string *start, std::string *stop);
