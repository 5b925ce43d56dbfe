// The node helpers' edge cases: lookups by OID, text and name, table
// shapes, syntax definitions and named numbers through conventions,
// comparisons, MIB tree items and subtree ranges.
#include <gtest/gtest.h>

#include <map>

#include "common/MibNodeHelpers.h"
#include "mib_test_support.h"

namespace {

using mibtest::Oid;

// Runs the node helpers against real nodes from one fixed set of modules, loaded once for the
// whole suite. Tests find their nodes by name and then pass them to the helper under test, so they
// depend on that set staying loaded and do not change it. Many checks concern what a helper leaves
// in its output arguments when it fails, since callers may read them anyway. The tree tests need
// no window: a small map stands in for the view and supplies each item's arc and parent.
class NodeHelpers : public mibtest::MibTest {
 protected:
  // Runs once before the suite's first test. A module left out here would make the name lookups of
  // its nodes fail in the tests below.
  static void SetUpTestSuite() {
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1213-MIB",
                       "INET-ADDRESS-MIB", "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "KX-RENDER-TEST-MIB"});
  }
};

TEST_F(NodeHelpers, LookupsByOidTextAndName) {
  hVltNode ifDescr = FindMibNodeForName("ifDescr");
  ASSERT_NE(ifDescr, nullptr);
  // The trailing 7 is a row instance below the column ifDescr. The nearest lookup drops it and
  // finds the column, while the exact lookup finds nothing.
  EXPECT_EQ(FindNearestMibNode(*Oid("1.3.6.1.2.1.2.2.1.2.7")), ifDescr);
  EXPECT_EQ(FindMibNodeForOidText("1.3.6.1.2.1.2.2.1.2.7"), nullptr);
  EXPECT_EQ(FindMibNodeForOidText("1.3.6.1.2.1.2.2.1.2"), ifDescr);
  // The flag asks for an exact match: false falls back to the nearest node above, true does not.
  EXPECT_EQ(FindMibNodeForOidTextEx("1.3.6.1.2.1.2.2.1.2.7", false), ifDescr);
  EXPECT_EQ(FindMibNodeForOidTextEx("1.3.6.1.2.1.2.2.1.2.7", true), nullptr);
  EXPECT_EQ(FindNearestMibNodeForText("1.3.6.1.2.1.2.2.1.2.7"), ifDescr);
  EXPECT_EQ(FindNearestMibNodeForOidText("1.3.6.1.2.1.2.2.1.2.7"), ifDescr);
  EXPECT_EQ(FindNearestMibNodeForText("not.an.oid"), nullptr);
  // A well-formed OID, but no loaded node lies above it, so even the nearest lookup gives null.
  EXPECT_EQ(FindNearestMibNodeForText("2.999.5"), nullptr);
  EXPECT_EQ(FindNearestMibNode(*Oid(std::vector<smiUINT32>{})), nullptr);
  EXPECT_EQ(ResolveOidText("1.3.6.1"), "1.3.6.1");
  EXPECT_EQ(ResolveOidText("sysName"), "1.3.6.1.2.1.1.5");
  // Failure is an empty string, not the text handed back, so callers can test for it.
  EXPECT_EQ(ResolveOidText("noSuchName42"), "");
  EXPECT_EQ(NameToOidText("ifTable"), "1.3.6.1.2.1.2.2");
  EXPECT_EQ(NameToOidText("noSuchName42"), "");
  EXPECT_EQ(MibNodeName(ifDescr), "ifDescr");
  // The path is the parent's name and the node's own, not the whole way from the root; a node
  // without a parent gives its name alone.
  EXPECT_EQ(MibNodeNamePath(ifDescr), "ifEntry.ifDescr");
  EXPECT_EQ(MibNodeNamePath(FindMibNodeForOidText("1")), "iso");
  EXPECT_EQ(MibNodeOidText(ifDescr), "1.3.6.1.2.1.2.2.1.2");
  EXPECT_EQ(MibNodeName(nullptr), "");
  // The kind of a null node is -1, whereas its syntax is 0.
  EXPECT_EQ(MibNodeKind(nullptr), -1);
  EXPECT_EQ(MibNodeSyntax(nullptr), 0);
  EXPECT_EQ(MibNodeKind(ifDescr), VLT_TYPE_OBJECT_TYPE);
  EXPECT_EQ(MibNodeSyntax(ifDescr), SNMP_SYNTAX_OCTETS);
}

TEST_F(NodeHelpers, TableShapesAndIndexes) {
  hVltNode table = FindMibNodeForName("kxNamedTable"), row = FindMibNodeForName("kxNamedEntry"),
           column = FindMibNodeForName("kxNamedValue"), scalar = FindMibNodeForName("kxEnum");
  // For each shape exactly one of the three tests holds, and for a scalar or null none does.
  EXPECT_TRUE(IsTableNode(table) && !IsTableEntryNode(table) && !IsTableColumnNode(table));
  EXPECT_TRUE(!IsTableNode(row) && IsTableEntryNode(row) && !IsTableColumnNode(row));
  EXPECT_TRUE(!IsTableNode(column) && !IsTableEntryNode(column) && IsTableColumnNode(column));
  EXPECT_TRUE(!IsTableNode(scalar) && !IsTableEntryNode(scalar) && !IsTableColumnNode(scalar));
  EXPECT_FALSE(IsTableNode(nullptr) || IsTableEntryNode(nullptr) || IsTableColumnNode(nullptr));
  TStringList indexes;
  int implied = 0;
  ASSERT_TRUE(GetTableIndexNodes(row, indexes, &implied));
  ASSERT_EQ(indexes.Count(), 2);
  EXPECT_EQ(indexes[0], "kxAddrIndex");
  // Each entry carries the index's node as its object beside the name, so no second lookup is
  // needed.
  EXPECT_EQ(indexes.Objects(0), FindMibNodeForName("kxAddrIndex"));
  EXPECT_EQ(indexes[1], "kxNamedName");
  // The position of the IMPLIED index, counted from one: here the second, kxNamedName. Without one
  // it is -1.
  EXPECT_EQ(implied, 2);
  TStringList none;
  EXPECT_FALSE(GetTableIndexNodes(scalar, none, &implied));
  // The failed call overwrites the 2 left from above, so an old position cannot leak through.
  EXPECT_EQ(implied, -1);
  ASSERT_TRUE(GetTableIndexNodes(FindMibNodeForName("ifEntry"), none, &implied));
  EXPECT_EQ(implied, -1);
}

TEST_F(NodeHelpers, DisplayImages) {
  struct Case {
    std::string name;
    int image, selected;
  } cases[] = {
      {"kxRenderTestMIB", 37, 38},
      {"kxNamedTable", 2, 3},
      {"kxNamedEntry", 6, 7},
      {"kxNamedValue", 20, 21},
      {"kxEnum", 4, 5},
      {"systemGroup", 31, 31},
      {"snmpBasicCompliance", 35, 35},
      {"kxRenderObjects", 0, 1},
      {"coldStart", 29, 25},
      {"SmiTextualConvention.KxHundredths", 34, 34},
  };
  for (const auto &c : cases) {
    TMibNodeDisplayInfo info;
    GetMibNodeDisplayInfo(FindMibNodeForName(c.name), &info);
    EXPECT_EQ(info.image, c.image) << c.name;
    EXPECT_EQ(info.selectedImage, c.selected) << c.name;
    // A real node has no overlay, whatever its kind.
    EXPECT_EQ(info.overlay, -1);
  }
  TMibNodeDisplayInfo none;
  GetMibNodeDisplayInfo(nullptr, &none);
  // A missing node uses the same pair of images as the scalar kxEnum; only the overlay 3 sets it
  // apart.
  EXPECT_EQ(none.image, 4);
  EXPECT_EQ(none.selectedImage, 5);
  EXPECT_EQ(none.overlay, 3);
}

TEST_F(NodeHelpers, SyntaxDefinitionsAndNamedNumbers) {
  // Both flags start opposite to the expected values, so the checks prove that the call writes
  // them.
  bool tc = false, phys = true;
  EXPECT_EQ(FindSyntaxDefinitionNode(FindMibNodeForName("sysDescr"), &tc, &phys),
            FindMibNodeForName("SmiTextualConvention.DisplayString"));
  EXPECT_TRUE(tc);
  EXPECT_FALSE(phys);
  // RFC1213's ifPhysAddress: the convention of that name in any loaded module.
  EXPECT_NE(FindSyntaxDefinitionNode(FindMibNodeForName("RFC1213-MIB.ifPhysAddress"), &tc, &phys), nullptr);
  EXPECT_TRUE(tc);
  EXPECT_TRUE(phys);
  EXPECT_EQ(FindSyntaxDefinitionNode(FindMibNodeForName("kxEnum"), &tc, &phys), nullptr);
  EXPECT_FALSE(tc);
  EXPECT_TRUE(IsBitsSyntax(FindMibNodeForName("kxBits")));
  EXPECT_FALSE(IsBitsSyntax(FindMibNodeForName("kxEnum")));

  // An object whose convention has an enumeration: the convention's labels.
  hVltNode rowStatus = FindMibNodeForName("snmpTargetAddrRowStatus");
  hVltNode defining = nullptr;
  EXPECT_TRUE(HasNamedNumbers(rowStatus, &defining));
  EXPECT_EQ(defining, FindMibNodeForName("SmiTextualConvention.RowStatus"));
  TStringList labels;
  int syntax = 0;
  bool isInteger = false;
  // Reset because the earlier calls used the same flag; the check below must see this call's
  // answer.
  tc = false;
  ASSERT_TRUE(GetNamedNumbers(rowStatus, labels, &syntax, &isInteger, &defining, &tc));
  EXPECT_EQ(defining, FindMibNodeForName("SmiTextualConvention.RowStatus"));
  EXPECT_TRUE(tc);
  // The syntax is the base type under the convention.
  EXPECT_EQ(syntax, SNMP_SYNTAX_INT);
  EXPECT_TRUE(isInteger);
  ASSERT_EQ(labels.Count(), 6);
  EXPECT_EQ(labels[0], "active(1)");
  // The number itself is stored in the object pointer, not an address: the sixth label, at index
  // 5, has the value 6.
  EXPECT_EQ(reinterpret_cast<intptr_t>(labels.Objects(5)), 6);
  // The node's own list: no defining node.
  TStringList own;
  // Filled with an unrelated node beforehand to show that the call leaves it alone.
  defining = rowStatus;
  ASSERT_TRUE(GetNamedNumbers(FindMibNodeForName("kxEnum"), own, &syntax, &isInteger, &defining, &tc));
  EXPECT_EQ(own.Count(), 3);
  EXPECT_EQ(defining, rowStatus);  // untouched when the node has the list itself
  // BITS labels list with unsigned numbers.
  TStringList bits;
  ASSERT_TRUE(GetNamedNumbers(FindMibNodeForName("kxBits"), bits, &syntax, &isInteger, &defining, &tc));
  // Bits count from zero, so the entry at index 3 is number 3.
  EXPECT_EQ(bits[3], "fourth(3)");
  // No list anywhere; a chain deeper than 10 levels ends with false.
  TStringList nothing;
  // sysDescr has a convention, DisplayString, but that has no labels either. The syntax and the
  // integer flag are then reset rather than left from the call before.
  EXPECT_FALSE(GetNamedNumbers(FindMibNodeForName("sysDescr"), nothing, &syntax, &isInteger, &defining, &tc));
  EXPECT_EQ(syntax, SNMP_SYNTAX_NULL);
  EXPECT_FALSE(isInteger);
  // The last argument is the depth already reached. Starting at 11 passes the limit at once,
  // without a chain of that length, and clears the defining node although rowStatus does have
  // labels.
  EXPECT_FALSE(HasNamedNumbers(rowStatus, &defining, 11));
  EXPECT_EQ(defining, nullptr);
  EXPECT_FALSE(GetNamedNumbers(rowStatus, nothing, &syntax, &isInteger, &defining, &tc, 11));
  EXPECT_TRUE(nothing.Empty());
}

TEST_F(NodeHelpers, Comparisons) {
  // A length of 0 compares the full texts, while 3 makes "5.1" and "5.2" equal. The text "x" and
  // the length 200 are refused, with false and a result of -1.
  struct Case {
    std::string a, b;
    smiUINT32 length;
    bool ok;
    int result;
  } cases[] = {
      {"", "0", 0, true, -1},     {"5", "5", 0, true, 0},   {"5.1", "5", 0, true, 1},
      {"5.1", "5.2", 3, true, 0}, {"x", "1", 0, false, -1}, {"1", "1", 200, false, -1},
  };
  for (const auto &c : cases) {
    // An untouched 99 would count as 1 below, so the two failing cases also prove that the result
    // is written.
    int result = 99;
    EXPECT_EQ(CompareRelativeOidTexts(c.a, c.b, c.length, &result), c.ok) << c.a << " " << c.b;
    // Only the sign is compared; the size of the result is not part of the contract.
    EXPECT_EQ(result < 0 ? -1 : result > 0 ? 1 : 0, c.result) << c.a << " " << c.b;
  }
  int result = 0;
  EXPECT_TRUE(CompareNamedOidTexts("sysDescr", "sysName", 0, &result));
  EXPECT_LT(result, 0);
  EXPECT_TRUE(CompareOidTextWithOid("1.3.6.2", *Oid("1.3.6.1.5"), 0, &result));
  EXPECT_GT(result, 0);
  EXPECT_FALSE(CompareOidTextWithOid("junk", *Oid("1.3"), 0, &result));
  EXPECT_EQ(result, -1);
  // The node system has seven arcs, 1.3.6.1.2.1.1. With length 7 the eighth arc of the other OID,
  // 5, is not looked at, so the two are equal.
  EXPECT_TRUE(CompareMibNodeWithOid(FindMibNodeForName("system"), *Oid("1.3.6.1.2.1.1.5"), 7, &result));
  EXPECT_EQ(result, 0);
  EXPECT_FALSE(CompareMibNodeWithOid(nullptr, *Oid("1.3"), 0, &result));
}

// The MIB tree view's items as a map: handle -> (data word, parent).
class TreeArcs : public IMibTreeArcs {
 public:
  std::map<uint64_t, std::pair<int32_t, uint64_t>> items;
  // An unknown handle returns false and leaves both outputs unwritten. Handle 0 is never put in
  // the map, so the way up ends there.
  bool ItemArc(uint64_t item, int32_t *data, uint64_t *parent) const override {
    auto it = items.find(item);
    if (it == items.end()) return false;
    *data = it->second.first;
    *parent = it->second.second;
    return true;
  }
};

TEST_F(NodeHelpers, TreeItemsAndSubtreeRanges) {
  TreeArcs tree;
  // A root item (-1), then iso.org.dod.internet.mgmt.mib-2.system.sysName.
  tree.items[1] = {-1, 0};
  const int32_t arcs[] = {1, 3, 6, 1, 2, 1, 1, 5};
  uint64_t parent = 1;
  for (size_t i = 0; i < std::size(arcs); ++i) {
    // Handles start at 10 to stay clear of the root's 1. Each item becomes the parent of the next,
    // so after the loop parent is 17, the item for sysName.
    tree.items[10 + i] = {arcs[i], parent};
    parent = 10 + i;
  }
  EXPECT_EQ(TreeNodeOidText(tree, parent), "1.3.6.1.2.1.1.5");
  EXPECT_EQ(TreeNodeToMibNode(tree, parent), FindMibNodeForName("sysName"));
  // The root's -1 is no arc, so the root alone gives an empty text.
  EXPECT_EQ(TreeNodeOidText(tree, 1), "");
  EXPECT_EQ(TreeNodeOidText(tree, 999), "");
  // The old text shows that a failed call empties the output instead of leaving it.
  std::string text = "old";
  EXPECT_FALSE(TreeNodeToOidText(tree, 1, &text));
  EXPECT_EQ(text, "");
  // 128 levels are followed, a 129th is not.
  TreeArcs deep;
  // Each arc is a single digit from 1 to 5, so the length of the text gives the depth: 128 digits
  // and 127 dots make 255 characters.
  for (uint64_t i = 1; i <= 129; ++i) deep.items[i] = {static_cast<int32_t>(i % 5 + 1), i - 1};
  EXPECT_EQ(TreeNodeOidText(deep, 128).size(), 128 * 2 - 1);
  // Too deep an item gives nothing at all, not an OID cut short, which would name the wrong node.
  EXPECT_EQ(TreeNodeOidText(deep, 129), "");
  EXPECT_EQ(TreeNodeToMibNode(deep, 129), nullptr);

  std::string start, stop;
  GetSubtreeOidRange("1.3.6.1.2.1.2.2", &start, &stop);
  EXPECT_EQ(start, "1.3.6.1.2.1.2.2");
  // The stop is the start with its last arc raised by one, 2.2 to 2.3, the first OID after the
  // whole subtree.
  EXPECT_EQ(stop, "1.3.6.1.2.1.2.3");
  GetSubtreeOidRange("1.3.6.1.2.1.2.2.1.2.7", &start, &stop);
  // An instance is no MIB node, so there is no range, and the values of the call before are
  // cleared.
  EXPECT_EQ(start, "");
  EXPECT_EQ(stop, "");
}

}  // namespace
