// Node lookup by name and special names, the shared OID tree and navigation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "vault_fixture.h"

namespace vaulttest {
namespace {

struct MapCase {
  std::string text;
  std::string name;  // expected node name, or "" for none
  DWORD error;
  bool moduleNode;  // a module's own node rather than the tree entry
};

TEST_F(VaultTest, MapStrToNodeTextForms) {
  std::string test = Load(TestMib(), "test.smidb");
  std::string other = Load(OtherMib(), "other.smidb");
  const MapCase cases[] = {
      {"testIndex", "testIndex", 0, false},
      {"TestIndex", "", VLT_ERR_UNKNOWN_NODE, false},
      {test + ".testDescr", "testDescr", 0, true},
      {"NOT-LOADED-MIB.testDescr", "", VLT_ERR_NOT_LOADED, false},
      {"RFC1213.sys", "", VLT_ERR_UNKNOWN_NODE, false},  // short texts are plain names
      {"SmiTextualConvention.DisplayString", "DisplayString", 0, true},
      {"SmiTEXTUALCONVENTION.DisplayString", "DisplayString", 0, true},
      {"smiTextualConvention.DisplayString", "", VLT_ERR_NOT_LOADED, false},
      {"SmiTrapType.aTrap", "aTrap", 0, true},
      {"SmiTrapType.", "", VLT_ERR_UNKNOWN_NODE, false},
      {"SmiSomethingElse.x", "", VLT_ERR_NOT_LOADED, false},
      {test + ".SmiTrapType.testTrap", "testTrap", 0, true},
      {other + ".SmiTrapType.testTrap", "", VLT_ERR_UNKNOWN_NODE, false},
      {test + ".SmiTextualConvention.DisplayString", "DisplayString", 0, true},
      {other + ".otherScalar", "otherScalar", 0, true},
      {other + ".testIndex", "testIndex", 0, true},
      {test + ".no.such", "", VLT_ERR_UNKNOWN_NODE, false},
  };
  for (const MapCase &c : cases) {
    hVltNode node = VltMapStrToNode(c.text.c_str());
    EXPECT_EQ(VltGetLastError(), c.error) << c.text;
    if (c.name.empty()) {
      EXPECT_EQ(node, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(node, nullptr) << c.text;
    EXPECT_EQ(Name(node), c.name) << c.text;
    // A tree entry answers navigation; a module's node of a definition that
    // is not in the tree does not.
    if (!c.moduleNode) {
      EXPECT_EQ(node, VltMapStrToNode(c.name.c_str()));
    }
  }
  // The sequence's special name gives its entry, whose node carries the members.
  hVltNode sequence = VltMapStrToNode("SmiSequence.TestEntry");
  ASSERT_NE(sequence, nullptr);
  hVltList members = nullptr;
  ASSERT_TRUE(VltGetNodeList(sequence, VLT_LIST_SEQUENCE_MEMBERS, &members));
  char text[64];
  DWORD length = sizeof text;
  ASSERT_TRUE(VltGetListElementString(members, VLT_ELEM_MEMBER_NAME, &length, text));
  EXPECT_STREQ(text, "testIndex");
  length = sizeof text;
  ASSERT_TRUE(VltGetListElementString(members, VLT_ELEM_MEMBER_SYNTAX, &length, text));
  EXPECT_STREQ(text, "Integer32");
  EXPECT_NE(VltFindNextListElement(members), nullptr);
}

TEST_F(VaultTest, NullTextGivesTheRoot) {
  EXPECT_EQ(VltMapStrToNode(nullptr), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_UNKNOWN_NODE));
  Load(TestMib(), "test.smidb");
  hVltNode root = VltMapStrToNode(nullptr);
  EXPECT_EQ(Name(root), "iso");
  EXPECT_EQ(VltFindNodeParent(root), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_SUCH_NODE));
  EXPECT_EQ(VltMapStrToNodeW(nullptr), root);
  EXPECT_EQ(VltMapStrToNodeW(u"testDescr"), VltMapStrToNode("testDescr"));
}

// Walks the whole tree depth-first through child and sibling links.
void Walk(hVltNode node, std::vector<std::string> *names, VaultTest *t) {
  for (; node; node = VltFindNodeNextSibling(node)) {
    char text[128];
    DWORD length = sizeof text;
    ASSERT_TRUE(VltGetNodeString(node, VLT_ITEM_OID, &length, text));
    names->push_back(text);
    Walk(VltFindNodeChild(node), names, t);
  }
}

TEST_F(VaultTest, NavigationFollowsOidOrderWhateverTheLoadOrder) {
  // OTHER-MIB first: its entries come first, TEST-MIB's fill in between.
  Load(OtherMib(), "other.smidb");
  Load(TestMib(), "test.smidb");
  std::vector<std::string> walked;
  Walk(VltMapStrToNode(nullptr), &walked, this);
  std::vector<std::string> expected = {"1",
                                       "1.3",
                                       "1.3.6",
                                       "1.3.6.1",
                                       "1.3.6.1.2",
                                       "1.3.6.1.2.1",
                                       "1.3.6.1.2.1.98",
                                       "1.3.6.1.2.1.99",
                                       "1.3.6.1.2.1.99.1",
                                       "1.3.6.1.2.1.99.1.1",
                                       "1.3.6.1.2.1.99.1.1.1",
                                       "1.3.6.1.2.1.99.1.1.2",
                                       "1.3.6.1.2.1.99.1.1.3"};
  EXPECT_EQ(walked, expected);
  hVltNode descr = VltMapStrToNode("testDescr");
  EXPECT_EQ(Name(VltFindNodePrevSibling(descr)), "testIndex");
  EXPECT_EQ(Name(VltFindNodeNextSibling(descr)), "testStatus");
  EXPECT_EQ(VltFindNodeChild(descr), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_SUCH_NODE));
  EXPECT_EQ(Name(VltFindNodePrevSibling(VltMapStrToNode("testMIB"))), "otherScalar");
  EXPECT_EQ(VltFindNodePrevSibling(VltMapStrToNode("testIndex")), nullptr);
  // A node that is not in the tree cannot be navigated from.
  EXPECT_EQ(VltFindNodeParent(VltMapStrToNode("SmiTrapType.testTrap")), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_NODE));
}

TEST_F(VaultTest, MissingParentEntryAttachesToNearestAncestor) {
  DbBuilder sparse("SPARSE-MIB");
  sparse.OidValue("iso", {1});
  sparse.OidValue("org", {1, 3});
  sparse.OidValue("deepA", {1, 3, 6, 1, 5});
  sparse.OidValue("cousin", {1, 3, 6, 1, 5, 7});
  sparse.OidValue("deepB", {1, 3, 6, 2, 9});  // 1.3.6.2 and 1.3.6 have no entry
  Load(std::move(sparse), "sparse.smidb");
  EXPECT_EQ(Name(VltFindNodeParent(VltMapStrToNode("deepB"))), "org");
  EXPECT_EQ(Name(VltFindNodeNextSibling(VltMapStrToNode("deepA"))), "deepB");
  EXPECT_EQ(Name(VltFindNodePrevSibling(VltMapStrToNode("deepB"))), "deepA");
}

// A module whose entries fall between existing ones takes over their
// children, and hands them back when it goes.
TEST_F(VaultTest, EntriesInBetweenAdoptAndReturnChildren) {
  DbBuilder sparse("SPARSE-MIB");
  sparse.OidValue("iso", {1});
  sparse.OidValue("deepA", {1, 3, 6, 1, 5});
  sparse.OidValue("deepB", {1, 3, 6, 2, 9});
  sparse.OidValue("deepC", {1, 3, 7});
  std::string sparseName = Load(std::move(sparse), "sparse.smidb");
  EXPECT_EQ(Name(VltFindNodeParent(VltMapStrToNode("deepA"))), "iso");
  EXPECT_EQ(Name(VltFindNodeNextSibling(VltMapStrToNode("deepA"))), "deepB");

  DbBuilder middle("MIDDLE-MIB");
  middle.OidValue("dod", {1, 3, 6});
  middle.OidValue("internet", {1, 3, 6, 1});
  std::string middleName = Load(std::move(middle), "middle.smidb");
  struct Case {
    const char *node, *parent, *next, *previous;
  };
  const Case together[] = {{"deepA", "internet", "<null>", "<null>"},
                           {"internet", "dod", "deepB", "<null>"},
                           {"deepB", "dod", "<null>", "internet"},
                           {"dod", "iso", "deepC", "<null>"},
                           {"deepC", "iso", "<null>", "dod"}};
  for (const Case &c : together) {
    hVltNode node = VltMapStrToNode(c.node);
    EXPECT_EQ(Name(VltFindNodeParent(node)), c.parent) << c.node;
    EXPECT_EQ(Name(VltFindNodeNextSibling(node)), c.next) << c.node;
    EXPECT_EQ(Name(VltFindNodePrevSibling(node)), c.previous) << c.node;
  }
  EXPECT_EQ(Name(VltFindNodeChild(VltMapStrToNode("dod"))), "internet");

  ASSERT_TRUE(VltUnloadModule(middleName.c_str()));
  const Case alone[] = {{"deepA", "iso", "deepB", "<null>"},
                        {"deepB", "iso", "deepC", "deepA"},
                        {"deepC", "iso", "<null>", "deepB"}};
  for (const Case &c : alone) {
    hVltNode node = VltMapStrToNode(c.node);
    EXPECT_EQ(Name(VltFindNodeParent(node)), c.parent) << c.node;
    EXPECT_EQ(Name(VltFindNodeNextSibling(node)), c.next) << c.node;
    EXPECT_EQ(Name(VltFindNodePrevSibling(node)), c.previous) << c.node;
  }
  EXPECT_EQ(VltMapStrToNode("internet"), nullptr);
}

// A module loaded after the tree was used is found by every kind of lookup
// and query at once, and one unloaded before it was ever used leaves nothing.
// A module-qualified name gives that module's node of the name at the
// lowest OID (the first in record order there), whatever its record order
// and whatever other modules define under the name; modules loaded or
// unloaded after a lookup count at once.
TEST_F(VaultTest, QualifiedNamesGiveTheModulesNodeAtTheLowestOid) {
  auto dupMib = [](const char *module, std::initializer_list<uint32_t> arcs) {
    DbBuilder db(module, "1.3.6.1.2.1.77");
    AddAncestors(db);
    for (uint32_t arc : arcs)
      db.ObjectType("dup", Under(kMib2, {77, arc}), smidb::kSyntaxInteger, "Integer32");
    db.ObjectType("single", Under(kMib2, {77, 9}), smidb::kSyntaxInteger, "Integer32");
    return db;
  };
  const std::string first = Load(dupMib("DUP-MIB", {5, 2, 2, 7}), "dup.smidb");
  EXPECT_EQ(Text(VltMapStrToNode((first + ".dup").c_str()), VLT_ITEM_OID), "1.3.6.1.2.1.77.2");
  // Of the two nodes at 77.2, the first in record order.
  hVltNode node = VltMapStrToNode((first + ".dup").c_str());
  hVltNode entry = VltMapStrToNode("dup");
  EXPECT_EQ(VltGetModuleNode(first.c_str(), entry, 0), node);

  const std::string second = Load(dupMib("DUP2-MIB", {1, 6}), "dup2.smidb");
  const struct {
    std::string text;
    const char *oid;  // "" for none
  } cases[] = {
      {first + ".dup", "1.3.6.1.2.1.77.2"},
      {second + ".dup", "1.3.6.1.2.1.77.1"},
      {"dup", "1.3.6.1.2.1.77.1"},
      {first + ".single", "1.3.6.1.2.1.77.9"},
      {second + ".single", "1.3.6.1.2.1.77.9"},
      {first + ".Dup", ""},
      {first + ".du", ""},
      {first + ".mib-2", "1.3.6.1.2.1"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto &c : cases) {
      hVltNode found = VltMapStrToNode(c.text.c_str());
      EXPECT_EQ(found ? Text(found, VLT_ITEM_OID) : "", c.oid) << c.text;
    }
    // The modules' own nodes answer navigation through their entries.
    hVltNode single = VltMapStrToNode((second + ".single").c_str());
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(VltIsNodeInModule(single, second.c_str()));
    // Loaded again under the same name: its new nodes answer.
    ASSERT_TRUE(VltUnloadModule(second.c_str()));
    EXPECT_EQ(VltMapStrToNode((second + ".dup").c_str()), nullptr);
    EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_LOADED));
    ASSERT_EQ(Load(dupMib("DUP2-MIB", {1, 6}), "dup2.smidb"), second);
  }
}

// A name that several modules define stays found by its plain form while
// any of them is loaded, whichever goes first, also when the file of the
// module that goes is gone from the disk; then it is no longer found.
TEST_F(VaultTest, PlainNamesOutliveTheModuleThatWentFirst) {
  auto dupMib = [](const char *module, uint32_t arc) {
    DbBuilder db(module, "1.3.6.1.2.1.77");
    AddAncestors(db);
    db.ObjectType("shared", Under(kMib2, {77, arc}), smidb::kSyntaxInteger, "Integer32");
    db.ObjectType(std::string(module) + "Own", Under(kMib2, {77, arc, 1}), smidb::kSyntaxInteger,
                  "Integer32");
    return db;
  };
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst ? "first loaded goes first" : "last loaded goes first");
    const std::string a = Load(dupMib("A-MIB", 3), "a.smidb"), b = Load(dupMib("B-MIB", 2), "b.smidb");
    const std::string c = Load(dupMib("C-MIB", 3), "c.smidb");
    EXPECT_EQ(Text(VltMapStrToNode("shared"), VLT_ITEM_OID), "1.3.6.1.2.1.77.2");
    const std::vector<std::string> order =
        firstGoesFirst ? std::vector<std::string>{a, b, c} : std::vector<std::string>{c, b, a};
    const char *const left[] = {"1.3.6.1.2.1.77.2", "1.3.6.1.2.1.77.3", ""};
    for (size_t i = 0; i < order.size(); ++i) {
      std::filesystem::remove(order[i].substr(std::strlen("SmiFile:")));
      ASSERT_TRUE(VltUnloadModule(order[i].c_str()));
      hVltNode found = VltMapStrToNode("shared");
      EXPECT_EQ(found ? Text(found, VLT_ITEM_OID) : "", left[i]) << i;
    }
  }
}

// An OID held by many modules (as every module of an installation holds
// what it imports): each module's own node is found by its load name, the
// module check answers for any list of them, and both follow unloads.
TEST_F(VaultTest, ManyModulesAtOneOidAreFoundEachByName) {
  auto copy = [](int n) {
    const std::string module = "COPY" + std::to_string(n) + "-MIB";
    DbBuilder db(module, "1.3.6.1.2.1.77");
    AddAncestors(db);
    db.ObjectType("shared", Under(kMib2, {77, 1}), smidb::kSyntaxInteger, "Integer32");
    db.ObjectType(module + "Own", Under(kMib2, {77, 1, static_cast<uint32_t>(n)}), smidb::kSyntaxInteger,
                  "Integer32");
    return db;
  };
  std::vector<std::string> loaded;
  for (int n = 1; n <= 20; ++n) loaded.push_back(Load(copy(n), "copy" + std::to_string(n) + ".smidb"));
  hVltNode entry = VltMapStrToNode("shared");
  ASSERT_NE(entry, nullptr);
  std::set<hVltNode> owns;
  for (size_t i = 0; i < loaded.size(); ++i) {
    hVltNode own = VltGetModuleNode(loaded[i].c_str(), entry, 0);
    ASSERT_NE(own, nullptr) << i;
    EXPECT_EQ(Text(own, VLT_ITEM_MODULE), "COPY" + std::to_string(i + 1) + "-MIB") << i;
    owns.insert(own);
  }
  EXPECT_EQ(owns.size(), loaded.size());
  const char *some[] = {"NOT-LOADED", loaded[7].c_str()};
  EXPECT_TRUE(VltIsNodeInModuleEx(entry, some, 2, 0));
  EXPECT_FALSE(VltIsNodeInModuleEx(entry, some, 1, 0));
  for (size_t i = 0; i < loaded.size(); i += 2) ASSERT_TRUE(VltUnloadModule(loaded[i].c_str()));
  entry = VltMapStrToNode("shared");
  ASSERT_NE(entry, nullptr);
  for (size_t i = 0; i < loaded.size(); ++i) {
    const bool kept = i % 2 == 1;
    EXPECT_EQ(VltGetModuleNode(loaded[i].c_str(), entry, 0) != nullptr, kept) << i;
    const char *one[] = {loaded[i].c_str()};
    EXPECT_EQ(VltIsNodeInModuleEx(entry, one, 1, 0) != FALSE, kept) << i;
  }
  EXPECT_FALSE(VltIsNodeInModuleEx(entry, some, 1, 0));
  EXPECT_EQ(VltGetModuleNode("", entry, 0), nullptr);
}

// A name looked up over every loaded module is the first loaded module's by
// load name, whatever was loaded, unloaded or asked for before.
TEST_F(VaultTest, GlobalSpecialNamesFollowLoadsAndUnloads) {
  std::string test = Load(TestMib(), "test.smidb");
  EXPECT_EQ(VltMapStrToNode("SmiTrapType.aTrap"), nullptr);  // asked before it is there
  const std::string b = Load(OtherMib(), "b.smidb");
  hVltNode found = VltMapStrToNode("SmiTrapType.aTrap");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, VltMapStrToNode((b + ".SmiTrapType.aTrap").c_str()));
  const std::string a = Load(OtherMib(), "a.smidb");  // sorts before b
  found = VltMapStrToNode("SmiTrapType.aTrap");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, VltMapStrToNode((a + ".SmiTrapType.aTrap").c_str()));
  ASSERT_TRUE(VltUnloadModule(a.c_str()));
  found = VltMapStrToNode("SmiTrapType.aTrap");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, VltMapStrToNode((b + ".SmiTrapType.aTrap").c_str()));
  EXPECT_EQ(Name(found), "aTrap");
  ASSERT_TRUE(VltUnloadModule(b.c_str()));
  EXPECT_EQ(VltMapStrToNode("SmiTrapType.aTrap"), nullptr);
  EXPECT_NE(VltMapStrToNode("SmiTrapType.testTrap"), nullptr);
}

TEST_F(VaultTest, ModulesLoadedAfterALookupJoinTheTree) {
  std::string test = Load(TestMib(), "test.smidb");
  hVltNode entry = VltMapStrToNode("testIndex");
  ASSERT_NE(entry, nullptr);
  std::string other = Load(OtherMib(), "other.smidb");
  EXPECT_TRUE(VltIsNodeInModule(entry, other.c_str()));
  EXPECT_NE(VltGetModuleNode(other.c_str(), entry, 0), nullptr);
  std::vector<uint32_t> arcs = Under(kMib2, {98});
  smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
  EXPECT_EQ(Name(VltMapOidToNode(&oid)), "otherScalar");
  EXPECT_EQ(Name(VltFindNodeNextSibling(VltMapStrToNode("otherScalar"))), "testMIB");

  ASSERT_TRUE(VltUnloadModule(other.c_str()));
  std::string again = Load(OtherMib(), "other2.smidb");
  ASSERT_TRUE(VltUnloadModule(again.c_str()));  // never in the tree
  EXPECT_EQ(VltMapStrToNode("otherScalar"), nullptr);
  EXPECT_EQ(VltMapOidToNode(&oid), nullptr);
  EXPECT_FALSE(VltIsNodeInModule(entry, other.c_str()));
  EXPECT_EQ(Name(VltFindNodeNextSibling(VltMapStrToNode("mib-2"))), "<null>");
}

TEST_F(VaultTest, SharedOidKeepsRepresentativeUntilItsModuleUnloads) {
  std::string test = Load(TestMib(), "test.smidb");
  std::string other = Load(OtherMib(), "other.smidb");
  hVltNode entry = VltMapStrToNode("testIndex");
  ASSERT_NE(entry, nullptr);
  char module[64];
  DWORD length = sizeof module;
  ASSERT_TRUE(VltIsNodeInModule(entry, test.c_str()));
  ASSERT_TRUE(VltIsNodeInModule(entry, other.c_str()));
  const char *both[] = {"X", other.c_str()};
  EXPECT_TRUE(VltIsNodeInModuleEx(entry, both, 2, 0));
  EXPECT_FALSE(VltIsNodeInModuleEx(entry, both, 2, 1));  // OTHER-MIB only imports it
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_SUCH_NODE));
  hVltNode otherNode = VltGetModuleNode(other.c_str(), entry, 0);
  ASSERT_NE(otherNode, nullptr);
  EXPECT_NE(otherNode, entry);
  EXPECT_EQ(VltGetModuleNode(other.c_str(), entry, 1), nullptr);
  EXPECT_EQ(Int(entry, VLT_ITEM_ACCESS), smidb::kAccessReadOnly);

  // The representative is TEST-MIB's node (linked first) until TEST-MIB goes.
  ASSERT_TRUE(VltGetNodeString(entry, VLT_ITEM_DESCRIPTION, &length, module));
  DWORD before = VltGetLastError();
  EXPECT_EQ(before, 0u);
  ASSERT_TRUE(VltUnloadModule(test.c_str()));
  hVltNode after = VltMapStrToNode("testIndex");
  ASSERT_EQ(after, entry);  // the entry survives: OTHER-MIB still defines the OID
  EXPECT_FALSE(VltIsNodeInModule(after, test.c_str()));
  EXPECT_EQ(VltGetModuleNode(other.c_str(), after, 0), otherNode);
  EXPECT_EQ(VltMapStrToNode("testDescr"), nullptr);
  // Its parents' entries went with TEST-MIB: it hangs below mib-2 now.
  EXPECT_EQ(Name(VltFindNodeParent(after)), "mib-2");
  EXPECT_EQ(Name(VltFindNodeNextSibling(VltMapStrToNode("otherScalar"))), "testIndex");
}

TEST_F(VaultTest, StaleHandlesAreRefused) {
  std::string test = Load(TestMib(), "test.smidb");
  hVltNode entry = VltMapStrToNode("testStatus");
  hVltNode node = VltMapStrToNode((test + ".testStatus").c_str());
  hVltList list = nullptr;
  ASSERT_TRUE(VltGetNodeList(node, VLT_LIST_NAMED_NUMBERS, &list));
  ASSERT_TRUE(VltUnloadModule(test.c_str()));
  LONG value = 0;
  EXPECT_FALSE(VltGetNodeInt(entry, VLT_ITEM_TYPE, &value));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_NODE));
  EXPECT_FALSE(VltGetNodeInt(node, VLT_ITEM_TYPE, &value));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_NODE));
  EXPECT_FALSE(VltGetListElementInt(list, 1, &value));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_ELEMENT));
  EXPECT_EQ(VltFindNodeChild(entry), nullptr);
  EXPECT_FALSE(VltIsNodeInModule(entry, test.c_str()));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_NODE));
  int local = 0;
  EXPECT_FALSE(VltGetNodeInt(reinterpret_cast<hVltNode>(&local), 1, &value));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_NODE));
}

// A handle must point at the start of a live object: addresses inside one
// (of a tree entry, a module's node, a list element) are refused, whichever
// object was checked before them, and the objects themselves still answer.
TEST_F(VaultTest, HandlesInsideObjectsAreRefused) {
  std::string test = Load(TestMib(), "test.smidb");
  hVltNode entry = VltMapStrToNode("testStatus");
  hVltNode node = VltMapStrToNode((test + ".testStatus").c_str());
  hVltList element = nullptr;
  ASSERT_TRUE(VltGetNodeList(node, VLT_LIST_NAMED_NUMBERS, &element));
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(node, nullptr);
  const size_t offsets[] = {1, 2, 3, 4, 7, 8, 12, 16, 24, 32, 40, 48, 56, 64, 80};
  auto inside = [](const void *handle, size_t offset) {
    return reinterpret_cast<const char *>(handle) + offset;
  };
  for (size_t offset : offsets) {
    SCOPED_TRACE(offset);
    LONG value = 0;
    for (const void *handle : {static_cast<const void *>(entry), static_cast<const void *>(node)}) {
      EXPECT_FALSE(VltGetNodeInt(reinterpret_cast<hVltNode>(const_cast<char *>(inside(handle, offset))),
                                 VLT_ITEM_TYPE, &value));
      EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_NODE));
      // The object itself, checked right after an address inside it.
      EXPECT_TRUE(
          VltGetNodeInt(reinterpret_cast<hVltNode>(const_cast<void *>(handle)), VLT_ITEM_TYPE, &value));
    }
    EXPECT_FALSE(VltGetListElementInt(reinterpret_cast<hVltList>(const_cast<char *>(inside(element, offset))),
                                      VLT_ELEM_KIND, &value));
    EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_ELEMENT));
    EXPECT_TRUE(VltGetListElementInt(element, VLT_ELEM_KIND, &value));
    EXPECT_EQ(value, smidb::kElemNamedNumber);
  }
}

// The elements of a node's lists are made side by side when its lists are
// first read; the slot after the last one made is no element (nor is one
// before the first), until the lists of another node are read into it.
TEST_F(VaultTest, SlotsBesideTheElementsMadeAreRefused) {
  std::string test = Load(TestMib(), "test.smidb");
  hVltNode node = VltMapStrToNode((test + ".testStatus").c_str());
  const int codes[] = {VLT_LIST_REVISIONS,       VLT_LIST_RANGES,    VLT_LIST_NAMED_NUMBERS,
                       VLT_LIST_INDEX,           VLT_LIST_AUGMENTS,  VLT_LIST_DEFVAL,
                       VLT_LIST_OBJECTS,         VLT_LIST_VARIABLES, VLT_LIST_NOTIFICATIONS,
                       VLT_LIST_SEQUENCE_MEMBERS};
  std::vector<const char *> made;
  for (int code : codes) {
    hVltList element = nullptr;
    if (!VltGetNodeList(node, code, &element)) continue;
    for (; element; element = VltFindNextListElement(element))
      made.push_back(reinterpret_cast<const char *>(element));
  }
  ASSERT_GE(made.size(), 2u);
  std::sort(made.begin(), made.end());
  const ptrdiff_t stride = made[1] - made[0];
  ASSERT_GT(stride, 0);
  for (size_t i = 1; i < made.size(); ++i)
    ASSERT_EQ(made[i] - made[i - 1], stride) << "elements side by side";
  LONG kind = 0;
  for (const char *beside : {made.back() + stride, made.front() - stride}) {
    EXPECT_FALSE(
        VltGetListElementInt(reinterpret_cast<hVltList>(const_cast<char *>(beside)), VLT_ELEM_KIND, &kind));
    EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_ELEMENT));
  }
  EXPECT_TRUE(VltGetListElementInt(reinterpret_cast<hVltList>(const_cast<char *>(made.back())), VLT_ELEM_KIND,
                                   &kind));
}

// Threads that read the same nodes at once get what one thread alone gets
// (each value of a node is read from its record under the library's lock),
// and each its own last error; the first thread made while the process had
// one thread takes the lock the same way as the later ones.
TEST_F(VaultTest, ThreadsReadingAtOnceGetWhatOneThreadGets) {
  Load(TestMib(), "test.smidb");
  const char *const names[] = {"testMIB", "testDescr", "testStatus", "testEntry", "noSuchNode"};
  const int items[] = {VLT_ITEM_NAME,         VLT_ITEM_DESCRIPTION, VLT_ITEM_SYNTAX, VLT_ITEM_BASE_SYNTAX,
                       VLT_ITEM_ORGANIZATION, VLT_ITEM_STATUS,      VLT_ITEM_ACCESS};
  // Every read as text and as number, with the error after it.
  auto readAll = [&] {
    std::string all;
    for (const char *name : names) {
      hVltNode node = VltMapStrToNode(name);
      all += std::string(name) + ":" + std::to_string(VltGetLastError());
      for (int item : items) {
        char text[128] = "";
        DWORD length = sizeof text;
        BOOL ok = VltGetNodeString(node, item, &length, text);
        all += "|" + std::to_string(ok) + "," + std::to_string(VltGetLastError()) + "," + text;
        LONG value = -1;
        ok = VltGetNodeInt(node, item, &value);
        all +=
            "|" + std::to_string(ok) + "," + std::to_string(VltGetLastError()) + "," + std::to_string(value);
      }
    }
    return all;
  };
  const std::string alone = readAll();
  ASSERT_NE(alone.find("Korinex"), std::string::npos);
  constexpr int kThreads = 4, kRounds = 200;
  std::vector<std::string> differing(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds && differing[t].empty(); ++round) {
        std::string seen = readAll();
        if (seen != alone) differing[t] = seen;
      }
    });
  }
  for (std::thread &thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(differing[t], "") << "thread " << t;
  EXPECT_EQ(readAll(), alone);
}

TEST_F(VaultTest, EnumerationsOfNamedDefinitions) {
  std::string test = Load(TestMib(), "test.smidb");
  std::string other = Load(OtherMib(), "other.smidb");
  char buffer[512] = "";
  EXPECT_FALSE(VltEnumTrap(-1, buffer, sizeof buffer));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NEGATIVE_INDEX));
  // A first call with an index builds the list over all modules (load-name order).
  ASSERT_TRUE(VltEnumTrap(2, buffer, sizeof buffer));
  std::string second = buffer;
  ASSERT_TRUE(VltEnumTrap(1, buffer, sizeof buffer));
  std::vector<std::string> traps = {buffer, second};
  std::vector<std::string> expected = {other + ".SmiTrapType.aTrap", test + ".SmiTrapType.testTrap"};
  if (test < other) std::swap(expected[0], expected[1]);
  EXPECT_EQ(traps, expected);
  EXPECT_FALSE(VltEnumTrap(3, buffer, sizeof buffer));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NOT_ENUMERATED));
  EXPECT_EQ(VltMapStrToNode(traps[0].c_str()),
            VltMapStrToNode(("SmiTrapType." + traps[0].substr(traps[0].rfind('.') + 1)).c_str()));

  // A module name in the buffer limits a rebuilt list to that module.
  std::strcpy(buffer, other.c_str());
  ASSERT_TRUE(VltEnumTrap(0, buffer, sizeof buffer));
  ASSERT_TRUE(VltEnumTrap(1, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), other + ".SmiTrapType.aTrap");
  EXPECT_FALSE(VltEnumTrap(2, buffer, sizeof buffer));
  std::strcpy(buffer, other.c_str());
  ASSERT_TRUE(VltEnumTextualConvention(0, buffer, sizeof buffer));
  EXPECT_FALSE(VltEnumTextualConvention(1, buffer, sizeof buffer));

  buffer[0] = '\0';
  ASSERT_TRUE(VltEnumSequence(0, buffer, sizeof buffer));
  ASSERT_TRUE(VltEnumSequence(1, buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), test + ".SmiSequence.TestEntry");
  EXPECT_NE(VltMapStrToNode(buffer), nullptr);

  // Wide forms ignore the buffer's contents and list every module.
  WCHAR wide[512] = u"OTHER";
  ASSERT_TRUE(VltEnumTrapW(0, wide, 512));
  ASSERT_TRUE(VltEnumTrapW(2, wide, 512));
  // A snapshot: unloading does not change it until the next index 0.
  ASSERT_TRUE(VltUnloadModule(other.c_str()));
  EXPECT_TRUE(VltEnumTrap(2, buffer, sizeof buffer));
  ASSERT_TRUE(VltEnumTrap(0, (buffer[0] = 0, buffer), sizeof buffer));
  EXPECT_FALSE(VltEnumTrap(2, buffer, sizeof buffer));
  // Results are cut short but terminated.
  ASSERT_TRUE(VltEnumTrap(1, buffer, 5));
  EXPECT_EQ(std::strlen(buffer), 4u);
}

}  // namespace
}  // namespace vaulttest
