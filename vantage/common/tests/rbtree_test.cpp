// Row objects, their column orders, and the red-black tree against
// std::set under random adds, deletes and extracts.
#include "common/RBTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <vector>

#include "common/KxString.h"

namespace {

// Two items with the same key are equal to CompareItems even at different addresses, so a
// temporary on the stack can be used to look up a stored one.
struct Item {
  explicit Item(int k) : key(k) {}
  int key;
};

int CompareItems(const Item *a, const Item *b) {
  // Comparing instead of subtracting keeps the sign right for all ints; a difference could
  // overflow.
  return a->key < b->key ? -1 : a->key > b->key ? 1 : 0;
}

// Counts of the notifications a tree gave.
struct Notices {
  int added = 0, removed = 0, extracted = 0;
};

template <class Tree>
void Listen(Tree &tree, Notices &n) {
  // The handler holds a reference to n, so n has to live as long as the tree can still send
  // notifications, which includes its destruction while it holds items.
  tree.OnNotify = [&n](auto &, Item *, TCollectionNotification action) {
    (action == cnAdded ? n.added : action == cnRemoved ? n.removed : n.extracted)++;
  };
}

// The black height of a subtree; -1 when the red-black rules are broken.
int BlackHeight(const TRBTreeBase::TRBNode *node, const TRBTreeBase::TRBNode *parent) {
  // A missing child counts as a black leaf of height 1. A lone black node therefore has height 2
  // and a lone red one height 1, and an empty tree gives 1, not an error.
  if (!node) return 1;
  // Parent links are checked on the way down, because a rotation that forgets one leaves the order
  // intact and shows up only later, in Next or Prior.
  if (node->parent != parent) return -1;
  if (node->NodeColor == rbRedNode && ((node->left && node->left->NodeColor == rbRedNode) ||
                                       (node->right && node->right->NodeColor == rbRedNode)))
    return -1;
  const int left = BlackHeight(node->left, node), right = BlackHeight(node->right, node);
  // One comparison also covers a broken right side: its -1 can never equal a left height that is
  // not negative.
  if (left < 0 || left != right) return -1;
  return left + (node->NodeColor == rbBlackNode ? 1 : 0);
}

std::vector<int> InOrder(const TRBTree<Item> &tree) {
  std::vector<int> keys;
  for (auto *n = tree.First(); n; n = tree.Next(n)) keys.push_back(TRBTree<Item>::ValueOf(n)->key);
  return keys;
}

std::vector<int> Reversed(const TRBTree<Item> &tree) {
  std::vector<int> keys;
  // The walk runs from the last node back, but each key goes in at the front, so the result is
  // ascending and can be compared with the same vector as InOrder.
  for (auto *n = tree.Last(); n; n = tree.Prior(n)) keys.insert(keys.begin(), TRBTree<Item>::ValueOf(n)->key);
  return keys;
}

TEST(RBTree, RandomOperationsAgreeWithStdSet) {
  // An owning tree: ASan reports any item freed twice, used after its free
  // or never freed.
  TObjectRBTree<Item> tree(CompareItems, true);
  Notices notices;
  Listen(tree, notices);
  std::set<int> model;
  // A fixed seed makes the run repeatable, so a failing step can be reached again.
  std::mt19937 random(2701);
  Notices expected;
  for (int step = 0; step < 100000; ++step) {
    const int key = static_cast<int>(random() % 5000);
    // Half of the steps add, a quarter delete and a quarter extract, on 5000 possible keys. The
    // tree settles near 2500 items, where adds and removals succeed about equally often, so
    // refused adds and failed lookups are tested as much as successful ones.
    switch (random() % 4) {
      case 0:
      case 1: {
        // The item stays with the unique_ptr until the tree has accepted it, so a refused
        // duplicate is freed here and not leaked.
        auto item = std::make_unique<Item>(key);
        // Starting from true means that Add has to write false itself for a new key.
        bool existed = true;
        auto *node = tree.Add(item.get(), existed);
        ASSERT_EQ(existed, model.count(key) == 1);
        // Add returns a node in both cases: the new one, or on refusal the one that already holds
        // this key.
        ASSERT_EQ(TRBTree<Item>::ValueOf(node)->key, key);
        if (!existed) {
          item.release();  // the tree owns it now
          model.insert(key);
          ++expected.added;
        }
        break;
      }
      case 2: {
        Item probe(key);
        auto *node = tree.Find(&probe);
        ASSERT_EQ(node != nullptr, model.count(key) == 1);
        if (node) {
          tree.Delete(node);
          model.erase(key);
          ++expected.removed;
        }
        break;
      }
      default: {
        Item probe(key);
        // Extract hands back the stored item, not the probe, and gives up its ownership. Without
        // the unique_ptr each extracted item would leak. An absent key gives null.
        std::unique_ptr<Item> taken(tree.Extract(&probe));
        ASSERT_EQ(taken != nullptr, model.count(key) == 1);
        if (taken) {
          EXPECT_EQ(taken->key, key);
          model.erase(key);
          ++expected.extracted;
        }
      }
    }
    ASSERT_EQ(tree.Count(), static_cast<int>(model.size()));
    // The full checks walk the whole tree, so they run only 20 times, at step 0 and then every
    // 5000 steps. The cheaper count is compared after every step.
    if (step % 5000 == 0) {
      ASSERT_EQ(InOrder(tree), std::vector<int>(model.begin(), model.end()));
      ASSERT_EQ(Reversed(tree), std::vector<int>(model.begin(), model.end()));
      // BlackHeight returns at least 1 for a valid tree, even an empty one, and -1 for a broken
      // one.
      ASSERT_GT(BlackHeight(tree.Root(), nullptr), 0);
      ASSERT_TRUE(!tree.Root() || tree.Root()->NodeColor == rbBlackNode);
    }
  }
  EXPECT_EQ(notices.added, expected.added);
  EXPECT_EQ(notices.removed, expected.removed);
  EXPECT_EQ(notices.extracted, expected.extracted);
  // The count has to be taken before Clear empties the tree; Clear must then send one removed
  // notification for each item that was left.
  const int left = tree.Count();
  tree.Clear();
  EXPECT_EQ(notices.removed, expected.removed + left);
  EXPECT_EQ(tree.Count(), 0);
  EXPECT_EQ(tree.First(), nullptr);
  EXPECT_EQ(tree.Last(), nullptr);
}

TEST(RBTree, OwningTreeFreesOnDeleteAndClearButNeverOnExtractOrRefusal) {
  auto tree = std::make_unique<TObjectRBTree<Item>>(CompareItems, true);
  Notices notices;
  Listen(*tree, notices);
  for (int k : {5, 3, 8, 1}) tree->Add(new Item(k));
  // This item is on the stack, so a tree that took it in or freed it on refusal would cause an
  // invalid free.
  Item duplicate(3);
  bool existed = false;
  auto *present = tree->Add(&duplicate, existed);
  EXPECT_TRUE(existed);
  EXPECT_NE(TRBTree<Item>::ValueOf(present), &duplicate);
  EXPECT_EQ(tree->Count(), 4);
  // The refused add sends no notification, so the count stays at the four real adds.
  EXPECT_EQ(notices.added, 4);
  // Here the node is passed instead of an item. The duplicate serves only as the key for Find;
  // what comes out is the stored item 3, which now belongs to the test.
  std::unique_ptr<Item> extracted(tree->Extract(tree->Find(&duplicate)));
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(notices.extracted, 1);
  Item eight(8);
  tree->Delete(tree->Find(&eight));
  EXPECT_EQ(notices.removed, 1);
  tree.reset();  // frees 1 and 5 (ASan checks it)
  // One removal came from deleting 8 and two come from the destructor, for 1 and 5. The extracted
  // 3 is not counted.
  EXPECT_EQ(notices.removed, 3);
  extracted->key = 0;  // still ours, still alive
}

TEST(RBTree, PlainTreeNeverFrees) {
  // The items are declared outside the inner block, so they outlive the tree, which holds only
  // plain pointers to them.
  std::vector<std::unique_ptr<Item>> items;
  {
    TRBTree<Item> byAddress;  // the default comparison orders by reference
    for (int i = 0; i < 50; ++i) {
      items.push_back(std::make_unique<Item>(i));
      byAddress.Add(items.back().get());
    }
    EXPECT_EQ(byAddress.Count(), 50);
    for (auto *n = byAddress.First(); n && byAddress.Next(n); n = byAddress.Next(n))
      EXPECT_LT(TRBTree<Item>::ValueOf(n), TRBTree<Item>::ValueOf(byAddress.Next(n)));
    // The same pointer comes back, and items still owns it, so the result must not be deleted.
    EXPECT_EQ(byAddress.Extract(items[7].get()), items[7].get());
  }
  // The tree is gone by now. Reading an item shows that its destructor left the items alone.
  EXPECT_EQ(items[3]->key, 3);
}

TEST(RBTree, EdgesOfAnEmptyAndOfAFilledTree) {
  TRBTree<Item> tree(CompareItems);
  EXPECT_EQ(tree.First(), nullptr);
  EXPECT_EQ(tree.Last(), nullptr);
  Item probe(1);
  EXPECT_EQ(tree.Find(&probe), nullptr);
  EXPECT_EQ(tree.Extract(&probe), nullptr);
  Item a(1), b(2);
  // The larger item goes in first, so the checks below depend on the comparison and not on the
  // order of adding.
  tree.Add(&b);
  tree.Add(&a);
  EXPECT_EQ(tree.Next(tree.Last()), nullptr);
  EXPECT_EQ(tree.Prior(tree.First()), nullptr);
  EXPECT_EQ(tree.Next(tree.First()), tree.Last());
}

// The subclass adds nothing. It exists because the comparisons distinguish the exact row type from
// a derived one.
class DerivedKxString : public TKxString {};

TEST(KxString, ColumnsTagsAndAssign) {
  TKxString row("one", "two", "three", "four", "five", "six", "seven", "eight", "nine");
  EXPECT_EQ(row.GetString(1), "one");
  EXPECT_EQ(row.GetString(9), "nine");
  // Columns count from 1 to 9. An index outside that range gives an empty text and no error.
  EXPECT_EQ(row.GetString(0), "");
  EXPECT_EQ(row.GetString(10), "");
  row.TagInt = 7;
  row.TagInt64_2 = -3;
  row.TagDateTime = 45000.5;
  row.Tag = &row;
  TKxString copy;
  EXPECT_TRUE(copy.Assign(row));
  EXPECT_EQ(copy.GetString(5), "five");
  EXPECT_EQ(copy.TagInt, 7);
  EXPECT_EQ(copy.TagInt64_2, -3);
  EXPECT_EQ(copy.TagDateTime, 45000.5);
  // Assign copies the tag as a bare pointer, so the copy points to the same object and does not
  // own it.
  EXPECT_EQ(copy.Tag, &row);
}

TEST(KxString, ColumnComparisons) {
  TKxString a("alpha", "10", "", "Zed", "", "", "", "", ""), b("ALPHA", "9", "", "zed", "", "", "", "", "");
  TKxString c("alphabet", "x", "", "", "", "", "", "", "");
  DerivedKxString d;
  // Case is ignored, so "alpha" equals "ALPHA". A shorter text sorts before a longer one that
  // starts with it.
  EXPECT_EQ(CompareKxStringColumn(&a, &b, 1), 0);
  EXPECT_LT(CompareKxStringColumn(&a, &c, 1), 0);
  EXPECT_GT(SortKxStringColumn1Descending(&a, &c), 0);
  // The result is -1 in both directions, so it does not come from the texts: the empty column of d
  // would otherwise sort before "alpha" and give a positive result. It marks a pair that cannot be
  // compared.
  EXPECT_EQ(CompareKxStringColumn(&a, &d, 1), -1);
  EXPECT_EQ(CompareKxStringColumn(&d, &a, 1), -1);
  EXPECT_EQ(SortKxStringColumn4Ascending(&a, &b), 0);
  // Text order, not numeric order, in the text comparisons.
  EXPECT_LT(SortKxStringColumn2Ascending(&a, &b), 0);
}

TEST(KxString, StringListCallbacks) {
  TKxString rows[] = {
      {"1.3.6.1.10", "10", "abc", "", "", "", "", "", ""},
      {"1.3.6.1.9", "-2", "7", "", "", "", "", "", ""},
      {"1.3.6", "x", "5", "", "", "", "", "", ""},
  };
  DerivedKxString other;
  TStringList list;
  // The list keeps pointers to the rows as its objects, and the callbacks read the columns through
  // them, so the rows must stay in place while the list is used.
  for (TKxString &row : rows) list.Add(row.GetString(1), &row);
  // OIDs are compared arc by arc as numbers, which puts 1.3.6.1.9 before 1.3.6.1.10; as text, 10
  // would come first. A prefix sorts before the longer OID.
  list.CustomSort(&CompareListObjectsOid1Ascending);
  EXPECT_EQ(list[0], "1.3.6");
  EXPECT_EQ(list[1], "1.3.6.1.9");
  EXPECT_EQ(list[2], "1.3.6.1.10");
  list.CustomSort(&CompareListObjectsOid1Descending);
  EXPECT_EQ(list[0], "1.3.6.1.10");
  // Column 2 as numbers: the text that is not a number counts as 0, between -2 and 10.
  list.CustomSort(&CompareListObjectsInt64_2Ascending);
  EXPECT_EQ(static_cast<TKxString *>(list.Objects(0))->GetString(2), "-2");
  EXPECT_EQ(static_cast<TKxString *>(list.Objects(1))->GetString(2), "x");
  EXPECT_EQ(static_cast<TKxString *>(list.Objects(2))->GetString(2), "10");
  // Column 3 holds 7, 5 and "abc". The last counts as 0, so it ends up at the bottom of the
  // descending order.
  list.CustomSort(&CompareListObjectsInt64_3Descending);
  EXPECT_EQ(static_cast<TKxString *>(list.Objects(0))->GetString(3), "7");
  EXPECT_EQ(static_cast<TKxString *>(list.Objects(2))->GetString(3), "abc");
  list.Add("derived", &other);
  // Index 3 is the derived object. Either position of it in the pair gives -1, as with the direct
  // comparisons.
  EXPECT_EQ(CompareListObjectsText1Ascending(list, 0, 3), -1);
  EXPECT_EQ(CompareListObjectsInt64_2Ascending(list, 3, 0), -1);
  TStringList names;
  for (const char *n : {"b", "C", "a"}) names.Add(n);
  names.CustomSort(&SortListStringsDescending);
  // Ignoring case, the descending order is C, b, a. By character code "C" would come last, since
  // capitals have lower codes.
  EXPECT_EQ(names[0], "C");
  EXPECT_EQ(names[2], "a");
}

}  // namespace
