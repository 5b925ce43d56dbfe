// The headless component tree: fixed folders and placeholders, the SMI
// version switch, counters, insertion rules and the numbering of OIDs and
// trap numbers, including refusals that must leave the tree unchanged.
#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>
#include <vector>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/Questions.h"
#include "forgemodel/TypeComponents.h"

namespace forge {
namespace {

// Drives a ComponentTree without a user interface and checks its folders, counters, insertion
// rules, numbering and revision views. The tree reports to its host, and FakeHost keeps what it is
// told so that a test can read it afterwards. TreeTest gives each test a fresh host and tree with
// helpers to build items. Inserting and numbering are separate steps: an item keeps the OID or arc
// it was built with until RenumberItem or NumberTrap is called.
class FakeHost : public TreeHost {
 public:
  CBrokenMibInfo *BrokenInfo() override { return broken.get(); }
  void SetUnlinkedCount(int32_t count) override {
    // The record of broken items is made at the first count other than zero and then stays, so a
    // later return to zero is stored in it and can be read.
    if (count != 0 && !broken) broken = std::make_unique<CBrokenMibInfo>();
    if (broken) broken->SetUnlinkedCount(count);
  }
  void SetModified() override { modified = true; }
  void StoreSmiVersion(int version) override { stored = version; }
  ForgeQuestions *Questions() override { return &questions; }

  std::unique_ptr<CBrokenMibInfo> broken;
  bool modified = false;
  // -1 means that no version was ever stored.
  int stored = -1;
  PolicyQuestions questions;
};

// The component has a name but no OID or number; tests add those before inserting. The kind must
// be one the factory can make, since the result is used unchecked.
std::unique_ptr<CComponentNode> Named(int kind, const char *name, int creation = kCreationDefined) {
  std::unique_ptr<CComponentNode> c = CreateComponent(kind, creation, kFormViewFromKind);
  c->SetName(name);
  return c;
}

class TreeTest : public testing::Test {
 protected:
  std::vector<std::string> TopTexts() const {
    std::vector<std::string> texts;
    // Asking for the first child of kNoItem gives the first top-level item.
    for (ItemId i = tree.GetFirstChild(kNoItem); i != kNoItem; i = tree.GetNextSibling(i))
      texts.push_back(tree.GetText(i));
    return texts;
  }
  // The text of the folder's only child when it is a placeholder; "" otherwise.
  std::string Placeholder(ItemId folder) const {
    ItemId first = tree.GetFirstChild(folder);
    if (first == kNoItem || tree.GetNextSibling(first) != kNoItem ||
        tree.GetTreeItemComponent(first) != nullptr)
      return "";
    return tree.GetText(first);
  }
  ItemId Insert(ItemId parent, std::unique_ptr<CComponentNode> c, ItemId after = kInsertLast) {
    // A refusal fails the test and prints the tree's reason, but the test goes on with kNoItem.
    InsertResult r = tree.InsertComponent(std::move(c), parent, after, true, true, false);
    EXPECT_NE(r.item, kNoItem) << r.reason;
    return r.item;
  }
  // An item under parent with the given last arc below the parent's OID.
  ItemId InsertWithArc(ItemId parent, const char *name, int arc, int kind = kKindScalar) {
    auto c = Named(kind, name);
    // Built before the insertion, so the item enters with its full OID. The parent must have a
    // component with an OID of its own.
    c->BuildOid(tree.GetTreeItemComponent(parent), arc);
    return Insert(parent, std::move(c));
  }
  std::string Oid(ItemId item) const {
    // An item without OID text shows as an empty string in the expected lists.
    const char *text = tree.GetTreeItemComponent(item)->GetOidString();
    return text ? text : "";
  }
  std::vector<std::string> ChildOids(ItemId parent) const {
    std::vector<std::string> oids;
    for (ItemId c = tree.GetFirstChild(parent); c != kNoItem; c = tree.GetNextSibling(c))
      oids.push_back(Oid(c));
    return oids;
  }
  // A parent node 1.3.6.1.4.1.9999 under the root.
  ItemId Enterprise() {
    auto node = Named(kKindOidNode, "acme");
    // The children's OIDs are this text and one more arc, which is the base that the numbering
    // tests compare with.
    node->SetOidString("1.3.6.1.4.1.9999");
    return Insert(tree.GetRootItem(), std::move(node));
  }

  // The tree is built with a reference to the host, so the host must be declared first: it is then
  // constructed before the tree and destroyed after it.
  FakeHost host;
  ComponentTree tree{host};
};

TEST_F(TreeTest, NewTreeShowsFourFoldersWithPlaceholders) {
  EXPECT_EQ(TopTexts(), (std::vector<std::string>{"MIB Tree", "SNMPv1 Traps", "Textual conventions",
                                                  "Type assignments"}));
  EXPECT_EQ(Placeholder(tree.GetRootItem()), "No nodes defined");
  EXPECT_EQ(Placeholder(tree.GetTrapFolder()), "No traps");
  EXPECT_EQ(Placeholder(tree.GetTcFolder()), "No textual conventions");
  EXPECT_EQ(Placeholder(tree.GetTaFolder()), "No type assignments");
  EXPECT_EQ(tree.GetOverlay(tree.GetFirstChild(tree.GetRootItem())), kPlaceholderOverlay);
  // Until a version is chosen the tree has no base types, and it shows the folders of both
  // versions.
  EXPECT_EQ(tree.GetSmiVersion(), -1);
  EXPECT_EQ(tree.GetBaseTypeCount(), 0);
}

TEST_F(TreeTest, SmiVersionDropsTheFolderItLacks) {
  // Version 2 loses the trap folder and version 1 the textual conventions. The second argument
  // decides whether the host is told: here it stores the version, while the other host below still
  // holds -1.
  tree.SetSmiVersion(kSmiV2, true);
  EXPECT_EQ(TopTexts(), (std::vector<std::string>{"MIB Tree", "Textual conventions", "Type assignments"}));
  EXPECT_EQ(tree.GetTrapFolder(), kNoItem);
  EXPECT_EQ(tree.GetBaseTypeCount(), 12);
  EXPECT_EQ(tree.GetRootComponent()->GetSmiVersion(), kSmiV2);
  EXPECT_EQ(host.stored, kSmiV2);

  FakeHost otherHost;
  ComponentTree v1(otherHost);
  v1.SetSmiVersion(kSmiV1, false);
  EXPECT_EQ(v1.GetTcFolder(), kNoItem);
  EXPECT_NE(v1.GetTrapFolder(), kNoItem);
  EXPECT_EQ(v1.GetBaseTypeCount(), 9);
  EXPECT_EQ(otherHost.stored, -1);
}

TEST_F(TreeTest, FirstItemReplacesThePlaceholderAndCountersFollow) {
  ItemId root = tree.GetRootItem();
  ItemId scalar = Insert(root, Named(kKindScalar, "node0"));
  EXPECT_EQ(tree.GetChildCount(root), 1);
  EXPECT_EQ(tree.GetFirstChild(root), scalar);
  EXPECT_EQ(tree.GetNodeCount(), 1);
  EXPECT_TRUE(host.modified);
  ItemId second = Insert(root, Named(kKindOidNode, "node1"));
  // Traps have a counter of their own, so the node count stays at 2.
  ItemId trap = Insert(tree.GetTrapFolder(), Named(kKindTrap, "trap0"));
  EXPECT_EQ(tree.GetNodeCount(), 2);
  EXPECT_EQ(tree.GetTrapCount(), 1);
  EXPECT_EQ(tree.FindItemByName("node1"), second);

  tree.ReleaseItem(scalar);
  EXPECT_EQ(tree.GetNodeCount(), 1);
  // One real child is left, so no placeholder may come back yet. It returns when the second item
  // is released.
  EXPECT_EQ(Placeholder(root), "");
  tree.ReleaseItem(second);
  EXPECT_EQ(tree.GetNodeCount(), 0);
  EXPECT_EQ(Placeholder(root), "No nodes defined");
  EXPECT_EQ(tree.FindItemByName("node1"), kNoItem);
  tree.ReleaseItem(trap);
  EXPECT_EQ(Placeholder(tree.GetTrapFolder()), "No traps");

  // Ids are never handed out twice while the tree lives.
  ItemId again = Insert(root, Named(kKindScalar, "node0"));
  // Ids keep rising, so an old id cannot come to mean a new item.
  EXPECT_GT(again, trap);
  EXPECT_FALSE(tree.Exists(scalar));
}

TEST_F(TreeTest, TypeDefinitionsEnterTheTypeList) {
  // The version comes first because the syntax below is set against the tree's type list, which is
  // empty until then.
  tree.SetSmiVersion(kSmiV2, false);
  auto tc = Named(kKindTextualConvention, "DisplayThing");
  auto syntax = std::make_unique<CSyntax>();
  syntax->SetBaseType(kTypeOctetString, kSyntaxSimple, tree.GetTypeList());
  ComponentAs<CTextualConventionComponent>(tc.get())->SetSyntax(std::move(syntax));
  Insert(tree.GetTcFolder(), std::move(tc));
  EXPECT_EQ(tree.GetTcCount(), 1);
  // The twelve base types take positions 0 to 11, so the new convention is entry 12. Its number 3
  // counts from zero: INTEGER, Integer32, Unsigned32, OCTET STRING.
  ASSERT_EQ(tree.GetBaseTypeCount(), 13);
  EXPECT_EQ(tree.GetBaseType(12)->name, "DisplayThing");
  EXPECT_EQ(tree.GetBaseType(12)->number, 3);  // the position of OCTET STRING
}

TEST_F(TreeTest, RefusedInsertionGivesTheReason) {
  auto trap = Named(kKindTrap, "trap1");
  // The refusal gives its reason twice, in the result and as one message through the host, and
  // leaves the placeholder where it was.
  InsertResult r = tree.InsertComponent(std::move(trap), tree.GetRootItem(), kInsertLast, true, true, false);
  EXPECT_EQ(r.item, kNoItem);
  EXPECT_EQ(r.reason, "Node trap1, cannot be linked under the node MIB Tree.");
  ASSERT_EQ(host.questions.Asked().size(), 1u);
  EXPECT_EQ(host.questions.Asked()[0].caption, "Error");
  EXPECT_EQ(Placeholder(tree.GetRootItem()), "No nodes defined");

  // Bad arguments are refused without a message.
  host.questions.Forget();
  EXPECT_EQ(tree.InsertComponent(nullptr, tree.GetRootItem(), kInsertLast, true, true, false).item, kNoItem);
  // 999 is not the id of an item.
  EXPECT_EQ(tree.InsertComponent(Named(kKindScalar, "x"), 999, kInsertLast, true, true, false).item, kNoItem);
  EXPECT_TRUE(host.questions.Asked().empty());
}

TEST_F(TreeTest, TableHoldsOneRowAndDropPositionsFollowTheTable) {
  ItemId table = Insert(tree.GetRootItem(), Named(kKindTable, "fooTable"));
  const CComponentNode *tableComponent = tree.GetTreeItemComponent(table);
  EXPECT_EQ(tree.CanInsert(kDropInto, tableComponent, kKindRow, table), 1);
  ItemId row = Insert(table, Named(kKindRow, "fooEntry"));
  // The same question was answered 1 before fooEntry went in: the answer depends on what the table
  // already holds, not just on the two kinds.
  EXPECT_EQ(tree.CanInsert(kDropInto, tableComponent, kKindRow, table), 0);
  InsertResult second =
      tree.InsertComponent(Named(kKindRow, "barEntry"), table, kInsertLast, true, true, false);
  EXPECT_EQ(second.item, kNoItem);
  EXPECT_EQ(second.reason, "Node barEntry, cannot be linked under the node fooTable.");

  ItemId column = Insert(row, Named(kKindColumn, "fooIndex"));
  const CComponentNode *columnComponent = tree.GetTreeItemComponent(column);
  // The edge positions ask about a place beside the target, so the row decides. Dropping into the
  // column is refused, as a column takes no column below it.
  EXPECT_EQ(tree.CanInsert(kDropLowerEdge, columnComponent, kKindColumn, column), 1);  // next sibling
  EXPECT_EQ(tree.CanInsert(kDropInto, columnComponent, kKindColumn, column), 0);
  // Nothing can be placed above the root, although a scalar may be placed inside it.
  EXPECT_EQ(tree.CanInsert(kDropUpperEdge, tree.GetRootComponent(), kKindScalar, tree.GetRootItem()), 0);
  EXPECT_EQ(tree.CanInsert(kDropNone, tree.GetRootComponent(), kKindScalar, tree.GetRootItem()), 0);

  // A second MODULE-IDENTITY of the module is refused, except from a drag.
  Insert(tree.GetRootItem(), Named(kKindModuleIdentity, "acmeMib"));
  EXPECT_EQ(tree.CanInsert(kDropInto, tree.GetRootComponent(), kKindModuleIdentity, tree.GetRootItem()), 0);
  // When a drag is under way the one MODULE-IDENTITY may be the item being moved, so the limit of
  // one is not applied.
  tree.SetDragSource(2, nullptr);
  EXPECT_EQ(tree.CanInsert(kDropInto, tree.GetRootComponent(), kKindModuleIdentity, tree.GetRootItem()), 1);
}

TEST_F(TreeTest, InsertionTableCorners) {
  // Picks single cells and the borders of the table. Kind 26 may be inserted under two folders but
  // gives 0 as a target, and the out-of-range values -1 and 27 give 0 too.
  struct Case {
    int target, inserted, bits;
  } cases[] = {{kKindRoot, kKindScalar, 7},  {kKindRoot, kKindRoot, 1},     {kKindTable, kKindRow, 1},
               {kKindTable, kKindScalar, 2}, {kKindRow, kKindColumn, 5},    {kKindTaFolder, 26, 7},
               {kKindUnlinkedFolder, 26, 7}, {kKindScalar, kKindScalar, 6}, {kKindNone, kKindScalar, 0},
               {22, kKindScalar, 0},         {26, kKindScalar, 0},          {kKindRoot, 27, 0},
               {-1, kKindScalar, 0}};
  for (const Case &c : cases)
    EXPECT_EQ(InsertionBits(c.target, c.inserted), c.bits) << c.target << " " << c.inserted;
}

TEST_F(TreeTest, PreorderWalkAndDepth) {
  ItemId acme = Enterprise();
  ItemId a = InsertWithArc(acme, "a", 1, kKindOidNode);
  ItemId b = InsertWithArc(acme, "b", 2);
  ItemId root = tree.GetRootItem();
  std::vector<ItemId> walk;
  // The walk goes on from the root's subtree into the next top-level folder, so the trap folder
  // marks the end.
  for (ItemId i = root; i != kNoItem && i != tree.GetTrapFolder(); i = tree.GetNextTreeItemPreorder(i, false))
    walk.push_back(i);
  EXPECT_EQ(walk, (std::vector<ItemId>{root, acme, a, b}));
  // With true the children of acme are skipped, and the next item is the one after its whole
  // subtree.
  EXPECT_EQ(tree.GetNextTreeItemPreorder(acme, true), tree.GetTrapFolder());
  EXPECT_EQ(tree.GetItemDepth(b), 2);
  EXPECT_EQ(tree.GetItemDepth(root), 0);
}

// Subtree tests deep below an ancestor agree with the parent chain, also
// after the tree's shape changes between two questions.
TEST_F(TreeTest, SubtreeTestsDeepBelowAgreeWithTheParentChain) {
  // Entry 0 is acme and entry i + 1 is the node "deep" i, so the deepest of the 151 entries is
  // chain[150].
  std::vector<ItemId> chain{Enterprise()};
  for (int i = 0; i < 150; ++i)
    chain.push_back(Insert(chain.back(), Named(kKindOidNode, ("deep" + std::to_string(i)).c_str())));
  // A branch off the chain: below chain[10] but not below chain[11].
  ItemId side = Insert(chain[10], Named(kKindOidNode, "side"));
  // The plain answer to compare with: climb from the item by its parents. An item counts as inside
  // its own subtree.
  auto byChain = [&](ItemId item, ItemId ancestor) {
    for (ItemId at = item; at != kNoItem; at = tree.GetParent(at))
      if (at == ancestor) return true;
    return false;
  };
  auto agree = [&] {
    for (ItemId item : {chain[0], chain[5], chain[40], chain[149], chain[150], side})
      for (ItemId ancestor :
           {tree.GetRootItem(), chain[0], chain[10], chain[11], chain[100], chain[150], side})
        EXPECT_EQ(tree.IsInSubtree(item, ancestor), byChain(item, ancestor)) << item << " under " << ancestor;
  };
  // Asked once before the shape changes, so that anything the tree remembers from this round would
  // show up as a wrong answer later.
  agree();
  EXPECT_EQ(tree.GetItemDepth(chain[150]), tree.GetItemDepth(chain[0]) + 150);
  ItemId late = Insert(chain[150], Named(kKindOidNode, "late"));
  EXPECT_TRUE(tree.IsInSubtree(late, chain[0]));
  EXPECT_FALSE(tree.IsInSubtree(late, side));
  // Releasing this item takes everything below it along, including late at the bottom.
  tree.ReleaseItem(chain[120]);
  EXPECT_FALSE(tree.IsInSubtree(late, chain[0]));
  chain.resize(120);  // the items from 120 down are gone
  // Fills the chain up again with the last live item, so that the fixed positions 149 and 150 used
  // by agree still name items that exist.
  chain.resize(151, chain[119]);
  agree();
}

TEST_F(TreeTest, FirstChildIsNumberedOneBelowItsParent) {
  ItemId acme = Enterprise();
  ItemId item = Insert(acme, Named(kKindScalar, "first"));
  // Without siblings and without an arc of its own the item gets arc 1.
  ASSERT_EQ(tree.RenumberItem(item, false, true, -1), 1);
  EXPECT_EQ(Oid(item), "1.3.6.1.4.1.9999.1");
}

TEST_F(TreeTest, NewItemAfterSevenTakesEightAndPushesOnlyAsFarAsNeeded) {
  ItemId acme = Enterprise();
  ItemId seven = InsertWithArc(acme, "seven", 7);
  for (auto [name, arc] : {std::pair{"eight", 8}, {"nine", 9}, {"twelve", 12}})
    InsertWithArc(acme, name, arc);
  // Placed after 7, the new item takes 8. That moves 8 to 9 and 9 to 10, and the push ends there
  // because 10 is still below 12.
  ItemId added = Insert(acme, Named(kKindScalar, "added"), seven);
  ASSERT_EQ(tree.RenumberItem(added, false, true, -1), 1);
  const std::string base = "1.3.6.1.4.1.9999.";
  EXPECT_EQ(ChildOids(acme),
            (std::vector<std::string>{base + "7", base + "8", base + "9", base + "10", base + "12"}));
}

// A saved document may keep its items' arcs without their OID text: a new
// item is numbered after such a sibling's arc and pushes such siblings on.
TEST_F(TreeTest, SiblingsKnownByTheirArcAloneNumberLikeTheOthers) {
  ItemId acme = Enterprise();
  auto byArc = [&](const char *name, int arc) {
    auto c = Named(kKindScalar, name);
    // Only the arc is set and no OID is built, which is why untouched items show an empty string
    // below.
    c->SetSubId(arc);
    return Insert(acme, std::move(c));
  };
  ItemId seven = byArc("seven", 7);
  byArc("eight", 8);
  ItemId twelve = byArc("twelve", 12);
  ItemId added = Insert(acme, Named(kKindScalar, "added"), seven);
  ASSERT_EQ(tree.RenumberItem(added, false, true, -1), 1);
  const std::string base = "1.3.6.1.4.1.9999.";
  // Seven and twelve are not moved and stay without text. Eight is pushed to 9 and gets its full
  // OID in doing so.
  EXPECT_EQ(ChildOids(acme), (std::vector<std::string>{"", base + "8", base + "9", ""}));
  ItemId last = Insert(acme, Named(kKindScalar, "last"), twelve);
  // The sibling before it has no OID text, so the 13 can only come from its arc 12.
  ASSERT_EQ(tree.RenumberItem(last, false, true, -1), 1);
  EXPECT_EQ(Oid(last), base + "13");
}

// No arc follows 4294967295: an item put after a sibling that holds it is
// refused rather than given an arc that wrapped round to 0, which comes
// before every sibling and may be one of theirs already.
TEST_F(TreeTest, NoNumberAfterTheLargestArcRefusesAndLeavesTheTree) {
  const std::string base = "1.3.6.1.4.1.9999.";
  ItemId acme = Enterprise();
  // Occupies the arc that a wrapped number would land on.
  InsertWithArc(acme, "zero", 0);
  auto c = Named(kKindScalar, "largest");
  // Set as text because 4294967295 does not fit the int that InsertWithArc takes.
  c->SetOidString((base + "4294967295").c_str());
  ItemId largest = Insert(acme, std::move(c));
  const std::vector<std::string> before = ChildOids(acme);
  ItemId added = Insert(acme, Named(kKindScalar, "added"), largest);
  const int reports = tree.GetReportCount();
  // The refusal must be visible in two ways, the 0 and a higher report count. Once the added item
  // is released, the children must read as they did before.
  EXPECT_EQ(tree.RenumberItem(added, false, true, -1), 0);
  EXPECT_NE(Oid(added), base + "0");
  EXPECT_GT(tree.GetReportCount(), reports);
  tree.ReleaseItem(added);
  EXPECT_EQ(ChildOids(acme), before);
}

TEST_F(TreeTest, ChildrenFollowTheirRenumberedParent) {
  ItemId acme = Enterprise();
  ItemId seven = InsertWithArc(acme, "seven", 7);
  ItemId eight = InsertWithArc(acme, "eight", 8, kKindOidNode);
  ItemId pushedChild = InsertWithArc(eight, "pushedChild", 3);
  auto node = Named(kKindOidNode, "added");
  node->SetOidString("1.3.6.1.4.1.9999.40");
  ItemId added = Insert(acme, std::move(node), seven);
  ItemId ownChild = InsertWithArc(added, "ownChild", 3);
  // Without the children flag the item's own children keep their arcs.
  ASSERT_EQ(tree.RenumberItem(added, false, false, -1), 1);
  EXPECT_EQ(Oid(ownChild), "1.3.6.1.4.1.9999.8.3");
  // A pushed sibling's children are numbered anew below it.
  EXPECT_EQ(Oid(pushedChild), "1.3.6.1.4.1.9999.9.1");
}

TEST_F(TreeTest, ImportedOrLockedSiblingInTheWayRefusesAndLeavesTheTree) {
  for (bool imported : {true, false}) {
    SCOPED_TRACE(imported ? "imported" : "locked");
    FakeHost h;
    ComponentTree t(h);
    auto node = Named(kKindOidNode, "acme");
    node->SetOidString("1.3.6.1.4.1.9999");
    ItemId acme = t.InsertComponent(std::move(node), t.GetRootItem(), kInsertLast, true, true, false).item;
    auto add = [&](const char *name, int arc, int creation, ItemId after = kInsertLast) {
      auto c = Named(kKindScalar, name, creation);
      // A negative arc leaves the component without an OID.
      if (arc >= 0) c->BuildOid(t.GetTreeItemComponent(acme), arc);
      return t.InsertComponent(std::move(c), acme, after, true, true, true).item;
    };
    ItemId seven = add("seven", 7, kCreationDefined);
    ItemId eight = add("eight", 8, kCreationDefined);
    ItemId nine = add("nine", 9, imported ? kCreationImported : kCreationDefined);
    if (!imported) {
      // The lock sits below the colliding sibling.
      auto below = Named(kKindScalar, "below");
      below->BuildOid(t.GetTreeItemComponent(nine), 1);
      // A revision number is what locks an item. Here it is on a child of nine, so the check must
      // look through the whole subtree of a sibling before moving it.
      below->SetRevisionNumber(2);
      t.InsertComponent(std::move(below), nine, kInsertLast, true, true, true);
    }
    ItemId added = add("added", 5, kCreationDefined, seven);
    // The item wants 8, which would push 8 to 9 and 9 to 10. The obstacle is the second sibling,
    // so it must be found before the first is moved; that is why all three OIDs are compared with
    // their old values.
    EXPECT_EQ(t.RenumberItem(added, false, true, -1), 0);
    EXPECT_STREQ(t.GetTreeItemComponent(added)->GetOidString(), "1.3.6.1.4.1.9999.5");
    EXPECT_STREQ(t.GetTreeItemComponent(eight)->GetOidString(), "1.3.6.1.4.1.9999.8");
    EXPECT_STREQ(t.GetTreeItemComponent(nine)->GetOidString(), "1.3.6.1.4.1.9999.9");
    ASSERT_EQ(h.questions.Asked().size(), 1u);
    EXPECT_EQ(h.questions.Asked()[0].text,
              imported
                  ? "This node cannot be inserted at this position, because it would change the OID of an "
                    "IMPORTED node."
                  : "This node cannot be inserted at this position, because it would change the OID of an "
                    "item, that has been locked by revision control.");
  }
}

TEST_F(TreeTest, TrapNumbersMoveUpAndStopAtImportedOrLockedTraps) {
  tree.SetSmiVersion(kSmiV1, false);
  ItemId folder = tree.GetTrapFolder();
  auto trap = [&](const char *name, int number, int creation = kCreationDefined, ItemId after = kInsertLast) {
    auto c = Named(kKindTrap, name, creation);
    c->SetSubId(number);
    return Insert(folder, std::move(c), after);
  };
  ItemId one = trap("one", 1);
  ItemId two = trap("two", 2);
  ItemId five = trap("five", 5);
  // Placed after 1, it takes 2 and pushes two to 3. Trap five stays, as 3 is still below 5.
  ItemId added = trap("added", 0, kCreationDefined, one);
  ASSERT_EQ(tree.NumberTrap(added), 1);
  EXPECT_EQ(tree.GetTreeItemComponent(added)->GetSubId(), 2);
  EXPECT_EQ(tree.GetTreeItemComponent(two)->GetSubId(), 3);
  EXPECT_EQ(tree.GetTreeItemComponent(five)->GetSubId(), 5);

  // An imported trap in the way: nothing changes.
  ItemId three = tree.GetNextSibling(added);
  tree.GetTreeItemComponent(three)->SetCreationType(kCreationImported);
  ItemId another = trap("another", 0, kCreationDefined, one);
  // Another wants 2, which would push added to 3 and the imported trap to 4. Nothing is written,
  // so another keeps 0 and added keeps 2.
  EXPECT_EQ(tree.NumberTrap(another), 0);
  EXPECT_EQ(tree.GetTreeItemComponent(another)->GetSubId(), 0);
  EXPECT_EQ(tree.GetTreeItemComponent(added)->GetSubId(), 2);
  EXPECT_EQ(
      host.questions.Asked().back().text,
      "This TRAP-TYPE cannot be inserted at this position, because it would change the number of an IMPORTED "
      "TRAP-TYPE");
  // The import mark is taken away and a revision number set in its place, so that the lock alone
  // causes the second refusal. Messages add up in the host, hence the look at the last one.
  tree.GetTreeItemComponent(three)->SetCreationType(kCreationDefined);
  tree.GetTreeItemComponent(three)->SetRevisionNumber(1);
  EXPECT_EQ(tree.NumberTrap(another), 0);
  EXPECT_EQ(tree.GetTreeItemComponent(added)->GetSubId(), 2);
  EXPECT_NE(host.questions.Asked().back().text.find("locked by revision control"), std::string::npos);
}

// Trap numbers are kept as 32 bits and written unsigned: the one after
// 2147483647 is 2147483648, and the same for the traps it moves on.
TEST_F(TreeTest, TrapNumbersCountOnPastTheSignedLimit) {
  tree.SetSmiVersion(kSmiV1, false);
  ItemId folder = tree.GetTrapFolder();
  auto trap = [&](const char *name, int number, ItemId after = kInsertLast) {
    auto c = Named(kKindTrap, name);
    c->SetSubId(number);
    return Insert(folder, std::move(c), after);
  };
  ItemId high = trap("high", 2147483647);
  // As an int this number is negative, so a signed comparison would put it before its predecessor
  // and miss that it is in the way.
  ItemId next = trap("next", static_cast<int>(2147483648u));
  ItemId added = trap("added", 0, high);
  ASSERT_EQ(tree.NumberTrap(added), 1);
  // The new trap takes 2147483648 and pushes the one that held it to 2147483649.
  EXPECT_EQ(static_cast<uint32_t>(tree.GetTreeItemComponent(added)->GetSubId()), 2147483648u);
  EXPECT_EQ(static_cast<uint32_t>(tree.GetTreeItemComponent(next)->GetSubId()), 2147483649u);
}

TEST_F(TreeTest, InvalidFoldersAreMadeOnceAndRemovedOnlyWhenNothingIsBroken) {
  // With false no folder is made while nothing is broken; with true they are made regardless, and
  // a second call keeps the same folder.
  tree.CreateInvalidFolders(false);
  EXPECT_EQ(tree.GetInvalidFolder(), kNoItem);
  tree.CreateInvalidFolders(true);
  ItemId invalid = tree.GetInvalidFolder();
  ASSERT_NE(invalid, kNoItem);
  EXPECT_EQ(tree.GetText(invalid), "Invalid or missing items");
  EXPECT_EQ(Placeholder(tree.GetUnlinkedFolder()), "No nodes defined");
  EXPECT_EQ(Placeholder(tree.GetInvalidTypeFolder()), "No type assignments");
  tree.CreateInvalidFolders(true);
  EXPECT_EQ(tree.GetInvalidFolder(), invalid);

  auto unlinked = Named(kKindOidNode, "lost");
  unlinked->SetUnlinked(true);
  ItemId lost = Insert(tree.GetUnlinkedFolder(), std::move(unlinked));
  // An unlinked node counts with the host's broken items, not in the tree's node count.
  EXPECT_EQ(host.broken->GetUnlinkedCount(), 1);
  EXPECT_EQ(tree.GetNodeCount(), 0);
  // 1 means that the folders are still needed and stay. Once the lost item is released the count
  // is 0, and the same call removes them and answers 0.
  EXPECT_EQ(tree.RemoveInvalidFolders(), 1);
  tree.ReleaseItem(lost);
  EXPECT_EQ(host.broken->GetUnlinkedCount(), 0);
  EXPECT_EQ(tree.RemoveInvalidFolders(), 0);
  EXPECT_EQ(tree.GetInvalidFolder(), kNoItem);
  EXPECT_EQ(tree.GetUnlinkedFolder(), kNoItem);
}

TEST_F(TreeTest, ComponentAtRevisionShowsTheCopyOfTheShownRevision) {
  auto c = Named(kKindScalar, "now");
  // The stamp comes before the first save, because a component without a revision number saves no
  // copies. The result is a copy "now" for revision 1 and "renamed" for revision 3.
  c->SetRevisionNumber(1);
  c->SaveRevision(1);
  c->SetName("renamed");
  c->SaveRevision(3);
  ItemId item = Insert(tree.GetRootItem(), std::move(c));
  CComponentNode *component = tree.GetTreeItemComponent(item);
  // The first number is the current revision and the second the one shown. When they are equal the
  // live component applies, and no copy is returned.
  tree.SetRevisionNumbers(4, 4);
  EXPECT_EQ(tree.GetComponentAtRevision(component, false), nullptr);
  tree.SetRevisionNumbers(4, 1);
  ASSERT_NE(tree.GetComponentAtRevision(component, true), nullptr);
  EXPECT_EQ(tree.GetComponentAtRevision(component, true)->GetName(), "now");
  tree.SetRevisionNumbers(4, 2);
  // Revision 2 has no copy of its own, so the exact question gives null. Without it the next later
  // copy, that of revision 3, stands for the state at 2.
  EXPECT_EQ(tree.GetComponentAtRevision(component, true), nullptr);
  EXPECT_EQ(tree.GetComponentAtRevision(component, false)->GetName(), "renamed");
}

// Runs work on a thread with a stack of the given size, which a walk that
// recursed once per sibling of a long level or per level of a deep chain
// overflows.
void RunOnNumberingStack(size_t bytes, const std::function<void()> &work) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer that pthread_create takes, so
  // the work travels through the void pointer.
  auto run = [](void *given) -> void * {
    (*static_cast<const std::function<void()> *>(given))();
    return nullptr;
  };
  // The const is cast away just to fit the void pointer, and the lambda puts it back before the
  // call.
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()> *>(&work)), 0);
  // Waiting here keeps the work and the locals it refers to alive until the thread is done, and
  // the caller then sees all it wrote.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Numbering along a level of 5,000 siblings, and the lock test and the OID
// rebuild down a chain 5,000 deep, on a stack of 128 KB: the walks keep
// stacks of their own and give what the recursive walks gave.
TEST_F(TreeTest, NumberingWalksLongLevelsAndDeepChainsOnASmallStack) {
  constexpr int kCount = 5000;
  ItemId acme = Enterprise();
  std::vector<ItemId> level;
  // Arcs 1 to 4,999, and 5,001 for the last, which is locked.
  for (int i = 1; i <= kCount; ++i)
    level.push_back(InsertWithArc(acme, ("w" + std::to_string(i)).c_str(), i < kCount ? i : kCount + 1));
  // Goes in front of w1, so it will ask for arc 1 and push the whole level.
  ItemId added = Insert(acme, Named(kKindScalar, "added"), kInsertFirst);
  // Locked at 5,001: the push raises 4,999 to 5,000 and ends just below it, so the lock does not
  // refuse the numbering.
  tree.GetTreeItemComponent(level.back())->SetRevisionNumber(1);

  auto top = Named(kKindOidNode, "chainTop");
  top->SetOidString("1.3.6.1.4.1.9998");
  std::vector<ItemId> chain{Insert(tree.GetRootItem(), std::move(top))};
  for (int i = 0; i < kCount; ++i) {
    auto node = Named(kKindOidNode, ("c" + std::to_string(i)).c_str());
    // Arc 1 without OID text, so the chain's OIDs come into being in RebuildSubtreeOids.
    node->SetSubId(1);
    chain.push_back(Insert(chain.back(), std::move(node)));
  }
  // The lock is at the very bottom, so the lock test must go down all 5,000 levels to find it.
  tree.GetTreeItemComponent(chain.back())->SetRevisionNumber(1);

  RunOnNumberingStack(128 * 1024, [&] {
    // The lock on the last sibling counts only when the later siblings do.
    EXPECT_EQ(tree.IsSubtreeUnlocked(level[0], 1, 1), 0);
    // The subtree of the first sibling itself has no lock, so leaving out the later siblings turns
    // the answer to 1.
    EXPECT_EQ(tree.IsSubtreeUnlocked(level[0], 1, 0), 1);
    EXPECT_EQ(tree.IsSubtreeUnlocked(chain[0], 1, 0), 0);
    EXPECT_EQ(tree.IsSubtreeUnlocked(chain[1], 1, 1), 0);
    // Given the parent's component, each level builds its OID on the one above. The locked item at
    // the end does not stop the rebuild.
    EXPECT_EQ(tree.RebuildSubtreeOids(chain[1], tree.GetTreeItemComponent(chain[0])), 1);
    // Every sibling moves up by one up to the locked last one, which is not in the way.
    EXPECT_EQ(tree.RenumberItem(added, false, true, -1), 1);
  });
  const std::string base = "1.3.6.1.4.1.9999.";
  EXPECT_EQ(Oid(added), base + "1");
  EXPECT_EQ(Oid(level[0]), base + "2");
  // Index 4,998 held arc 4,999 and now holds 5,000, the last one to move.
  EXPECT_EQ(Oid(level[kCount - 2]), base + std::to_string(kCount));
  EXPECT_EQ(Oid(level.back()), base + std::to_string(kCount + 1));
  std::string below = "1.3.6.1.4.1.9998";
  // One ".1" for each of the 5,000 nodes below chainTop, a text of about 10,000 characters.
  for (int i = 0; i < kCount; ++i) below += ".1";
  EXPECT_EQ(Oid(chain.back()), below);
}

}  // namespace
}  // namespace forge
