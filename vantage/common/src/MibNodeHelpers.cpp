// Node lookups and node attributes through the MIB database.
#include "common/MibNodeHelpers.h"

#include <atomic>
#include <vector>

#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "platform/text.h"

namespace {

// Node strings up to this many characters are read from the stack.
constexpr size_t kStackText = 2048;

// The texts of the database's special names of syntax definitions.
constexpr char kTextualConventionPrefix[] = "SmiTextualConvention.";
constexpr char kTypeAssignmentPrefix[] = "SmiTypeAssignment.";

// The deepest tree path TreeNodeToOidText follows.
constexpr int kMaxTreeDepth = 128;

template <class Read>
bool ReadText(size_t capacity, std::string *text, Read read) {
  char stack[kStackText];
  std::vector<char> heap;
  char *buffer = stack;
  if (capacity > kStackText) {
    heap.resize(capacity);
    buffer = heap.data();
  }
  DWORD length = static_cast<DWORD>(capacity);
  buffer[0] = '\0';
  if (!read(&length, buffer)) return false;
  buffer[capacity - 1] = '\0';
  text->assign(buffer);
  return true;
}

bool IntItemIsOne(hVltNode node, int item) {
  LONG value = 0;
  return node && VltGetNodeInt(node, item, &value) && value == 1;
}

std::string NodeTextOrEmpty(hVltNode node, int item, size_t capacity) {
  std::string text;
  if (node && !ReadNodeText(node, item, capacity, &text)) text.clear();
  return text;
}

// The longest known prefix of the text's OID, down to minLength.
hVltNode NearestForText(std::string_view text, smiUINT32 minLength, bool needIds) {
  TEngineOid oid;
  if (!oid.Parse(text)) return nullptr;
  if (needIds && oid.oid.len == 0) return nullptr;
  return FindLongestKnownPrefix(oid.oid, minLength);
}

// The images of an OBJECT-TYPE node: table, row, column, other.
void ObjectTypeImages(hVltNode node, TMibNodeDisplayInfo *info) {
  if (IsTableNode(node)) {
    info->image = 2, info->selectedImage = 3;
  } else if (IsTableEntryNode(node)) {
    info->image = 6, info->selectedImage = 7;
  } else if (IsTableColumnNode(node)) {
    info->image = 20, info->selectedImage = 21;
  } else {
    info->image = 4, info->selectedImage = 5;
  }
}

}  // namespace

bool ReadNodeText(hVltNode node, int item, size_t capacity, std::string *text) {
  if (!node || capacity == 0) return false;
  return ReadText(capacity, text,
                  [&](DWORD *length, char *buffer) { return VltGetNodeString(node, item, length, buffer); });
}

bool ReadElementText(hVltList element, int item, size_t capacity, std::string *text) {
  if (!element || capacity == 0) return false;
  return ReadText(capacity, text, [&](DWORD *length, char *buffer) {
    return VltGetListElementString(element, item, length, buffer);
  });
}

bool ReadNodeInt(hVltNode node, int item, LONG *value) {
  return node && VltGetNodeInt(node, item, value);
}

bool TEngineOid::Parse(std::string_view text) {
  Reset();
  const std::string copy(text);
  if (SnmpStrToOid(copy.c_str(), &oid) == SNMPAPI_SUCCESS) return true;
  oid = {0, nullptr};
  return false;
}

bool TEngineOid::FromNode(hVltNode node) {
  Reset();
  if (node && VltGetNodeOid(node, VLT_ITEM_OID, &oid)) return true;
  oid = {0, nullptr};
  return false;
}

void TEngineOid::Reset() {
  FreeOid(&oid);
}

namespace {
std::atomic<uint64_t> g_unloads{0};
}  // namespace

bool UnloadMibModule(const std::string &name) {
  if (!VltUnloadModule(name.c_str())) return false;
  ++g_unloads;
  return true;
}

bool UnloadAllMibModules() {
  const bool done = VltUnloadAllModules();
  ++g_unloads;
  return done;
}

uint64_t MibUnloadCount() {
  return g_unloads.load();
}

hVltNode MapOidPrefixToNode(const smiOID &oid, smiUINT32 n) {
  if (n == 0 || !oid.ptr || n > oid.len) return nullptr;
  smiOID prefix{n, oid.ptr};
  return VltMapOidToNode(&prefix);
}

hVltNode FindLongestKnownPrefix(const smiOID &oid, smiUINT32 minLength, smiUINT32 *matched) {
  if (matched) *matched = 0;
  if (!oid.ptr) return nullptr;
  for (smiUINT32 m = oid.len; m >= minLength && m > 0; --m) {
    if (hVltNode node = MapOidPrefixToNode(oid, m)) {
      if (matched) *matched = m;
      return node;
    }
  }
  return nullptr;
}

hVltNode FindMibNodeForOidTextEx(std::string_view text, bool exactOnly) {
  TEngineOid oid;
  if (!oid.Parse(text)) return nullptr;
  if (exactOnly) return MapOidPrefixToNode(oid.oid, oid.oid.len);
  return FindLongestKnownPrefix(oid.oid, 0);
}

hVltNode FindNearestMibNode(const smiOID &oid) {
  return FindLongestKnownPrefix(oid, 0);
}

hVltNode FindNearestMibNodeForText(std::string_view text) {
  return NearestForText(text, 1, false);
}

hVltNode FindNearestMibNodeForOidText(std::string_view text) {
  return NearestForText(text, 1, true);
}

hVltNode FindMibNodeForOidText(std::string_view text) {
  return FindMibNodeForOidTextEx(text, true);
}

hVltNode FindMibNodeForName(std::string_view name) {
  const std::string copy(name);
  return VltMapStrToNode(copy.c_str());
}

std::string ResolveOidText(std::string_view text) {
  TEngineOid oid;
  if (oid.Parse(text)) return std::string(text);
  return MibNodeOidText(FindMibNodeForName(text));
}

std::string NameToOidText(std::string_view name) {
  hVltNode node = FindMibNodeForName(name);
  TEngineOid oid;
  if (!node || !oid.FromNode(node)) return std::string();
  return OidToText(oid.oid);
}

std::string MibNodeName(hVltNode node) {
  return NodeTextOrEmpty(node, VLT_ITEM_NAME, 1024);
}

std::string MibNodeNamePath(hVltNode node) {
  std::string name = MibNodeName(node);
  std::string parent = MibNodeName(node ? VltFindNodeParent(node) : nullptr);
  return parent.empty() ? name : parent + "." + name;
}

std::string MibNodeModuleName(hVltNode node) {
  return NodeTextOrEmpty(node, VLT_ITEM_MODULE, 1024);
}

std::string MibNodeOidText(hVltNode node) {
  TEngineOid oid;
  if (!oid.FromNode(node)) return std::string();
  std::string text = OidToText(oid.oid);
  return text.size() < 1408 ? text : std::string();
}

int MibNodeKind(hVltNode node) {
  LONG kind = -1;
  return ReadNodeInt(node, VLT_ITEM_TYPE, &kind) ? kind : -1;
}

int MibNodeSyntax(hVltNode node) {
  LONG syntax = 0;
  return ReadNodeInt(node, VLT_ITEM_SYNTAX, &syntax) ? syntax : 0;
}

bool IsLeafObjectNode(hVltNode node) {
  return MibNodeKind(node) == VLT_TYPE_OBJECT_TYPE;
}

bool IsTableNode(hVltNode node) {
  return IntItemIsOne(node, VLT_ITEM_TABLE);
}

bool IsTableEntryNode(hVltNode node) {
  return IntItemIsOne(node, VLT_ITEM_ROW);
}

bool IsTableColumnNode(hVltNode node) {
  return node && IsTableEntryNode(VltFindNodeParent(node));
}

bool IsBitsSyntax(hVltNode node) {
  return node && (kx::EqualsNoCase(NodeTextOrEmpty(node, VLT_ITEM_SYNTAX, 1024), "BITS") ||
                  kx::EqualsNoCase(NodeTextOrEmpty(node, VLT_ITEM_BASE_SYNTAX, 1024), "BITS"));
}

hVltNode FindSyntaxDefinitionByName(const std::string &syntax, bool *isTextualConvention,
                                    bool *isPhysAddress) {
  if (isTextualConvention) *isTextualConvention = false;
  if (isPhysAddress) *isPhysAddress = false;
  if (syntax.empty()) return nullptr;
  hVltNode found = VltMapStrToNode((kTextualConventionPrefix + syntax).c_str());
  if (found) {
    if (isTextualConvention) *isTextualConvention = true;
  } else {
    found = VltMapStrToNode((kTypeAssignmentPrefix + syntax).c_str());
  }
  if (found && isPhysAddress) {
    *isPhysAddress = MibNodeSyntax(found) == SNMP_SYNTAX_OCTETS && syntax == "PhysAddress";
  }
  return found;
}

hVltNode FindSyntaxDefinitionNode(hVltNode node, bool *isTextualConvention, bool *isPhysAddress) {
  std::string syntax;
  if (!node || !ReadNodeText(node, VLT_ITEM_SYNTAX, 1024, &syntax)) syntax.clear();
  return FindSyntaxDefinitionByName(syntax, isTextualConvention, isPhysAddress);
}

bool HasNamedNumbers(hVltNode node, hVltNode *definingNode, int depth) {
  for (; node; ++depth) {
    hVltList list = nullptr;
    LONG kind = 0;
    if (VltGetNodeList(node, VLT_LIST_NAMED_NUMBERS, &list) && list &&
        VltGetListElementInt(list, VLT_ELEM_KIND, &kind) && kind == 23) {
      return true;
    }
    if (definingNode) *definingNode = nullptr;
    if (depth > 10) return false;
    node = FindSyntaxDefinitionNode(node);
    if (definingNode) *definingNode = node;
  }
  return false;
}

bool GetNamedNumbers(hVltNode node, TStringList &list, int *syntax, bool *isInteger, hVltNode *definingNode,
                     bool *isTextualConvention, int depth) {
  if (syntax) *syntax = SNMP_SYNTAX_NULL;
  if (isInteger) *isInteger = false;
  for (; node; ++depth) {
    hVltList element = nullptr;
    LONG kind = 0;
    if (VltGetNodeList(node, VLT_LIST_NAMED_NUMBERS, &element) && element &&
        VltGetListElementInt(element, VLT_ELEM_KIND, &kind) && kind == 23) {
      const int nodeSyntax = MibNodeSyntax(node);
      if (syntax) *syntax = nodeSyntax;
      if (isInteger) *isInteger = nodeSyntax == SNMP_SYNTAX_INT;
      for (; element; element = VltFindNextListElement(element)) {
        LONG number = 0;
        std::string label;
        if (!VltGetListElementInt(element, VLT_ELEM_NUMBER, &number) ||
            !ReadElementText(element, VLT_ELEM_LABEL, 1024, &label)) {
          break;
        }
        std::string entry = label + "(" +
                            (nodeSyntax == SNMP_SYNTAX_INT ? std::to_string(number)
                                                           : std::to_string(static_cast<uint32_t>(number))) +
                            ")";
        list.Add(std::move(entry), reinterpret_cast<void *>(static_cast<intptr_t>(number)));
      }
      return true;
    }
    if (definingNode) *definingNode = nullptr;
    if (depth > 10) return false;
    bool tc = false;
    node = FindSyntaxDefinitionNode(node, &tc);
    if (definingNode) *definingNode = node;
    if (isTextualConvention) *isTextualConvention = tc;
  }
  return false;
}

bool GetTableIndexNodes(hVltNode row, TStringList &list, int *impliedPosition) {
  if (impliedPosition) *impliedPosition = -1;
  hVltList element = nullptr;
  LONG kind = 0;
  if (!row || !VltGetNodeList(row, VLT_LIST_INDEX, &element) || !element ||
      !VltGetListElementInt(element, VLT_ELEM_KIND, &kind) || kind != 21) {
    return false;
  }
  for (int position = 1; element; element = VltFindNextListElement(element), ++position) {
    std::string name;
    if (!ReadElementText(element, VLT_ELEM_NAME, 1024, &name)) name.clear();
    list.Add(name, VltMapStrToNode(name.c_str()));
    LONG implied = 0;
    if (impliedPosition && VltGetListElementInt(element, VLT_ELEM_IMPLIED, &implied) && implied == 1) {
      *impliedPosition = position;
    }
  }
  return true;
}

void GetMibNodeDisplayInfo(hVltNode node, TMibNodeDisplayInfo *info) {
  info->overlay = -1;
  if (!node) {
    info->image = 4, info->selectedImage = 5, info->overlay = 3;
    return;
  }
  if (!ReadNodeText(node, VLT_ITEM_NAME, 256, &info->name)) {
    info->name.clear();
    return;
  }
  info->kind = MibNodeKind(node);
  struct Images {
    int image, selected;
  };
  static const Images kByKind[] = {{0, 1},   {37, 38}, {30, 30}, {4, 5},   {29, 25}, {31, 31}, {35, 35},
                                   {36, 36}, {0, 1},   {26, 25}, {32, 32}, {34, 34}, {48, 48}};
  if (info->kind == VLT_TYPE_OBJECT_TYPE) {
    ObjectTypeImages(node, info);
  } else if (info->kind > 0 && info->kind < static_cast<int>(std::size(kByKind))) {
    info->image = kByKind[info->kind].image, info->selectedImage = kByKind[info->kind].selected;
  } else {
    info->image = 0, info->selectedImage = 1;
  }
}

bool CompareRelativeOidTexts(std::string_view a, std::string_view b, smiUINT32 compareLength, int *result) {
  *result = -1;
  auto relative = [](std::string_view text) {
    return text.empty() ? std::string("1.1") : "1.1." + std::string(text);
  };
  TEngineOid first, second;
  if (!first.Parse(relative(a)) || !second.Parse(relative(b))) return false;
  smiINT compared = 0;
  if (SnmpOidCompare(&first.oid, &second.oid, compareLength, &compared) != SNMPAPI_SUCCESS) return false;
  *result = compared;
  return true;
}

bool CompareNamedOidTexts(std::string_view a, std::string_view b, smiUINT32 compareLength, int *result) {
  return CompareRelativeOidTexts(NameToOidText(a), NameToOidText(b), compareLength, result);
}

bool CompareOidTextWithOid(std::string_view text, const smiOID &oid, smiUINT32 compareLength, int *result) {
  *result = -1;
  TEngineOid parsed;
  if (!parsed.Parse(text)) return false;
  smiINT compared = 0;
  if (SnmpOidCompare(&parsed.oid, &oid, compareLength, &compared) != SNMPAPI_SUCCESS) return false;
  *result = compared;
  return true;
}

bool CompareMibNodeWithOid(hVltNode node, const smiOID &oid, smiUINT32 compareLength, int *result) {
  *result = -1;
  TEngineOid own;
  if (!own.FromNode(node)) return false;
  smiINT compared = 0;
  if (SnmpOidCompare(&own.oid, &oid, compareLength, &compared) != SNMPAPI_SUCCESS) return false;
  *result = compared;
  return true;
}

bool TreeNodeToOidText(const IMibTreeArcs &tree, uint64_t item, std::string *text) {
  text->clear();
  std::vector<smiUINT32> arcs;
  for (uint64_t node = item; node;) {
    int32_t data = 0;
    uint64_t parent = 0;
    if (!tree.ItemArc(node, &data, &parent) || data == -1) break;
    if (arcs.size() == kMaxTreeDepth) return false;
    arcs.push_back(static_cast<smiUINT32>(data));
    node = parent;
  }
  if (arcs.empty()) return false;
  std::vector<smiUINT32> rootFirst(arcs.rbegin(), arcs.rend());
  smiOID oid{static_cast<smiUINT32>(rootFirst.size()), rootFirst.data()};
  *text = OidToText(oid);
  return !text->empty();
}

std::string TreeNodeOidText(const IMibTreeArcs &tree, uint64_t item) {
  std::string text;
  (void)TreeNodeToOidText(tree, item, &text);
  return text;
}

hVltNode TreeNodeToMibNode(const IMibTreeArcs &tree, uint64_t item) {
  std::string text;
  if (!TreeNodeToOidText(tree, item, &text)) return nullptr;
  return FindMibNodeForOidText(text);
}

void GetSubtreeOidRange(std::string_view text, std::string *start, std::string *stop) {
  start->clear();
  stop->clear();
  TEngineOid oid;
  if (!oid.FromNode(FindMibNodeForOidText(text)) || oid.oid.len == 0) return;
  *start = OidToText(oid.oid);
  if (MakeSubtreeStop(&oid.oid)) *stop = OidToText(oid.oid);
}
