// The editing rules of the component tree through the operations the view
// calls: palette drops with their numbering and default names, drags and
// the clipboard between documents, finding and removal with the type list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgetree/RevisionControl.h"
#include "forgetree/TreeEditor.h"

namespace forge {
namespace {

// One document with its view's editing rules; questions are kept.
struct EditorDoc {
  explicit EditorDoc(int version) { document.SetSmiVersion(version); }
  ComponentTree &tree() { return *document.GetTreeView(); }
  ItemId root() { return tree().GetRootItem(); }
  // A component of this module put in place directly (no numbering).
  ItemId Put(ItemId parent, int kind, const char *name, const char *oid = nullptr,
             int creation = kCreationDefined) {
    std::unique_ptr<CComponentNode> c = CreateComponent(kind, creation, kFormViewFromKind);
    c->SetName(name);
    if (oid != nullptr) c->SetOidString(oid);
    ItemId item = tree().InsertComponent(std::move(c), parent, kInsertLast, true, true, true).item;
    EXPECT_NE(item, kNoItem);
    return item;
  }
  std::string Oid(ItemId item) { return tree().GetTreeItemComponent(item)->GetOidString(); }
  std::string Name(ItemId item) { return tree().GetText(item); }
  std::vector<std::string> Children(ItemId parent) {
    std::vector<std::string> names;
    for (ItemId at = tree().GetFirstChild(parent); at != kNoItem; at = tree().GetNextSibling(at))
      names.push_back(tree().GetText(at));
    return names;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const Question &q : questions.Asked()) texts.push_back(q.text);
    return texts;
  }

  PolicyQuestions questions;
  CForgeDoc document{&questions};
  TreeEditor editor{document};
};

CSyntax *SyntaxOf(EditorDoc &doc, ItemId item) {
  return SyntaxesOf(doc.tree().GetTreeItemComponent(item)).at(0);
}

TEST(PaletteDrop, NumbersAfterThePreviousSiblingAndMovesFollowersOnlyAsFarAsNeeded) {
  EditorDoc doc(kSmiV2);
  ItemId parent = doc.Put(doc.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  ItemId seven = doc.Put(parent, kKindScalar, "a", "1.3.6.1.4.1.9999.7");
  ItemId eight = doc.Put(parent, kKindScalar, "b", "1.3.6.1.4.1.9999.8");
  ItemId nine = doc.Put(parent, kKindScalar, "c", "1.3.6.1.4.1.9999.9");
  ItemId twelve = doc.Put(parent, kKindScalar, "d", "1.3.6.1.4.1.9999.12");
  ItemId added = doc.editor.DropPaletteKind(kKindScalar, seven, kDropLowerEdge);
  ASSERT_NE(added, kNoItem);
  EXPECT_EQ(doc.Oid(added), "1.3.6.1.4.1.9999.8");
  EXPECT_EQ(doc.Oid(eight), "1.3.6.1.4.1.9999.9");
  EXPECT_EQ(doc.Oid(nine), "1.3.6.1.4.1.9999.10");
  EXPECT_EQ(doc.Oid(twelve), "1.3.6.1.4.1.9999.12");
  EXPECT_EQ(doc.tree().GetPrevSibling(added), seven);
  // Dropped on the lower edge of the expanded parent: its first child, arc 1.
  doc.tree().SetExpanded(parent, true);
  ItemId first = doc.editor.DropPaletteKind(kKindScalar, parent, kDropLowerEdge);
  EXPECT_EQ(doc.Oid(first), "1.3.6.1.4.1.9999.1");
}

TEST(PaletteDrop, AnImportedSiblingHoldingTheArcRefusesAndChangesNothing) {
  EditorDoc doc(kSmiV2);
  ItemId parent = doc.Put(doc.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  ItemId seven = doc.Put(parent, kKindScalar, "a", "1.3.6.1.4.1.9999.7");
  ItemId imported = doc.Put(parent, kKindScalar, "b", "1.3.6.1.4.1.9999.8", kCreationImported);
  size_t count = doc.tree().GetCount();
  EXPECT_EQ(doc.editor.DropPaletteKind(kKindScalar, seven, kDropLowerEdge), kNoItem);
  EXPECT_EQ(doc.Texts(),
            std::vector<std::string>{"This node cannot be inserted at this position, because it would "
                                     "change the OID of an IMPORTED node."});
  EXPECT_EQ(doc.tree().GetCount(), count);
  EXPECT_EQ(doc.Oid(imported), "1.3.6.1.4.1.9999.8");
  EXPECT_EQ(doc.Children(parent), (std::vector<std::string>{"a", "b"}));
}

// A sibling that must move up to stay after the new item is moved only when
// it may be: an imported one or one locked by revision control keeps its
// OID, even when it holds an arc below the new one (arc 0 after a new first
// child), and the insertion is refused.
TEST(PaletteDrop, AnImportedOrLockedFollowerBelowTheNewArcIsNotMoved) {
  struct Case {
    const char *trace;
    int creation;
    bool locked;
    const char *message;
  };
  const Case cases[] = {
      {"imported", kCreationImported, false,
       "This node cannot be inserted at this position, because it would change the OID of an IMPORTED node."},
      {"locked", kCreationDefined, true,
       "This node cannot be inserted at this position, because it would change the OID of an item, that has "
       "been locked by revision control."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.trace);
    EditorDoc doc(kSmiV2);
    ItemId parent = doc.Put(doc.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
    ItemId zero = doc.Put(parent, kKindObjectIdentity, "zero", "1.3.6.1.4.1.9999.0", c.creation);
    if (c.locked) {
      doc.tree().GetTreeItemComponent(zero)->SetRevisionNumber(1);
      doc.tree().SetRevisionNumbers(2, 2);
    }
    const size_t count = doc.tree().GetCount();
    EXPECT_EQ(doc.editor.DropPaletteKind(kKindObjectIdentity, zero, kDropUpperEdge), kNoItem);
    EXPECT_EQ(doc.Texts(), std::vector<std::string>{c.message});
    EXPECT_EQ(doc.tree().GetCount(), count);
    EXPECT_EQ(doc.Oid(zero), "1.3.6.1.4.1.9999.0");
  }
  // One of this module, not locked, moves up as before.
  EditorDoc doc(kSmiV2);
  ItemId parent = doc.Put(doc.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  ItemId zero = doc.Put(parent, kKindObjectIdentity, "zero", "1.3.6.1.4.1.9999.0");
  ItemId added = doc.editor.DropPaletteKind(kKindObjectIdentity, zero, kDropUpperEdge);
  ASSERT_NE(added, kNoItem);
  EXPECT_EQ(doc.Oid(added), "1.3.6.1.4.1.9999.1");
  EXPECT_EQ(doc.Oid(zero), "1.3.6.1.4.1.9999.2");
}

TEST(PaletteDrop, DefaultNamesFollowPrefixCounterAndTablePrefix) {
  EditorDoc doc(kSmiV2);
  doc.document.SetNamePrefix("acme");
  ItemId table = doc.Put(doc.root(), kKindTable, "fooTable", "1.3.6.1.4.1.9999.1");
  ItemId row = doc.Put(table, kKindRow, "fooEntry", "1.3.6.1.4.1.9999.1.1");
  doc.tree().SetDefaultNameCounter(5);
  ItemId scalar = doc.editor.DropPaletteKind(kKindScalar, doc.root(), kDropInto);
  ItemId tc = doc.editor.DropPaletteKind(kKindTextualConvention, doc.tree().GetTcFolder(), kDropInto);
  EXPECT_EQ(doc.Name(scalar), "acmeNode5");
  EXPECT_EQ(doc.Name(tc), "AcmeNewTextualConvention6");
  ForgeOptions options = doc.document.Options();
  options.autoTablePrefix = 0;
  doc.document.SetOptions(options);
  ItemId plain = doc.editor.DropPaletteKind(kKindColumn, row, kDropInto);
  EXPECT_EQ(doc.Name(plain), "node7");
  ASSERT_TRUE(doc.editor.RemoveItem(plain));
  options.autoTablePrefix = 1;
  doc.document.SetOptions(options);
  doc.tree().SetDefaultNameCounter(7);
  ItemId prefixed = doc.editor.DropPaletteKind(kKindColumn, row, kDropInto);
  EXPECT_EQ(doc.Name(prefixed), "foonode7");
  EXPECT_EQ(doc.tree().FindItemByName("foonode7"), prefixed);
  // Smart Edit selects the name after the prefix.
  size_t start = 0;
  EXPECT_EQ(doc.editor.PendingNameFocus(&start), prefixed);
  EXPECT_EQ(start, 3u);
}

// A column copied in from another module may already hold the name that
// the table prefix and the next default name make: the number moves on
// until the whole name is free, so no two objects share a name.
TEST(PaletteDrop, APrefixedColumnNameAlreadyInTheModuleTakesTheNextNumber) {
  EditorDoc doc(kSmiV2);
  ItemId table = doc.Put(doc.root(), kKindTable, "fooTable", "1.3.6.1.4.1.9999.1");
  ItemId row = doc.Put(table, kKindRow, "fooEntry", "1.3.6.1.4.1.9999.1.1");
  ItemId taken = doc.Put(row, kKindColumn, "foonode7", "1.3.6.1.4.1.9999.1.1.1");
  doc.tree().SetDefaultNameCounter(7);
  ItemId column = doc.editor.DropPaletteKind(kKindColumn, row, kDropInto);
  ASSERT_NE(column, kNoItem);
  EXPECT_EQ(doc.Name(column), "foonode8");
  EXPECT_EQ(doc.Name(taken), "foonode7");
  EXPECT_EQ(doc.tree().FindItemByName("foonode7"), taken);
  EXPECT_EQ(doc.tree().FindItemByName("foonode8"), column);
}

TEST(PaletteDrop, ATableGetsItsRowAndColumnNamedAfterIt) {
  EditorDoc doc(kSmiV2);
  doc.tree().SetDefaultNameCounter(3);
  ItemId last = doc.editor.DropPaletteKind(kKindTable, doc.root(), kDropInto);
  ASSERT_NE(last, kNoItem);
  ItemId row = doc.tree().GetParent(last);
  ItemId table = doc.tree().GetParent(row);
  EXPECT_EQ(doc.Name(table), "node3Table");
  EXPECT_EQ(doc.Name(row), "node3Entry");
  EXPECT_EQ(doc.tree().GetTreeItemComponent(last)->GetKind(), kKindColumn);
  auto *rowComponent = ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(row));
  EXPECT_EQ(rowComponent->GetSyntax()->TypeName(), "Node3Entry");
  auto *tableComponent = ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(table));
  EXPECT_EQ(tableComponent->GetSyntax()->TypeName(), "SEQUENCE OF Node3Entry");
  EXPECT_EQ(doc.tree().FindItemByName("node3Entry"), row);
  EXPECT_EQ(doc.Oid(table), "1");
  EXPECT_EQ(doc.Oid(last), "1.1.1");
  // A second row into the same table is refused.
  EXPECT_EQ(doc.editor.DropPaletteKind(kKindRow, table, kDropInto), kNoItem);
  EXPECT_EQ(doc.Children(table).size(), 1u);
}

TEST(PaletteDrop, ASecondModuleIdentityIsRefused) {
  EditorDoc doc(kSmiV2);
  ASSERT_NE(doc.editor.DropPaletteKind(kKindModuleIdentity, doc.root(), kDropInto), kNoItem);
  EXPECT_TRUE(doc.tree().HasOwnModuleIdentity());
  EXPECT_EQ(doc.editor.DropPaletteKind(kKindModuleIdentity, doc.root(), kDropInto), kNoItem);
  EXPECT_EQ(doc.Children(doc.root()).size(), 1u);
}

TEST(DefaultNames, TooLongNamesAreRefusedNeverCut) {
  EditorDoc doc(kSmiV2);
  doc.document.SetNamePrefix(std::string(125, 'a'));
  EXPECT_EQ(doc.editor.DropPaletteKind(kKindScalar, doc.root(), kDropInto), kNoItem);
  EXPECT_EQ(doc.Texts(), std::vector<std::string>{"Error creating node."});
  EXPECT_EQ(doc.Children(doc.root()), std::vector<std::string>{"No nodes defined"});
}

class DragAndClipboard : public testing::Test {
 protected:
  void SetUp() override {
    parent = doc.Put(doc.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
    x = doc.Put(parent, kKindScalar, "x", "1.3.6.1.4.1.9999.1");
    y = doc.Put(parent, kKindScalar, "y", "1.3.6.1.4.1.9999.2");
    z = doc.Put(parent, kKindOidNode, "z", "1.3.6.1.4.1.9999.3");
  }
  // A textual convention Speed of the document, and x of that syntax.
  void GiveXTheConventionSpeed() {
    ItemId tc = doc.Put(doc.tree().GetTcFolder(), kKindTextualConvention, "Speed");
    ComponentAs<CTextualConventionComponent>(doc.tree().GetTreeItemComponent(tc))
        ->SetSyntax(std::make_unique<CSyntax>());
    SyntaxOf(doc, tc)->SetBaseType(10, kSyntaxSimple, doc.tree().GetTypeList());
    doc.tree().AddTypeEntry("Speed", SyntaxOf(doc, tc)->GetBaseType());
    auto syntax = std::make_unique<CSyntax>();
    syntax->Set(doc.tree().FindBaseTypeIndex("Speed"), kSyntaxSimple, "Speed");
    ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(x))->SetSyntax(std::move(syntax));
  }
  EditorDoc doc{kSmiV2};
  ItemId parent = kNoItem, x = kNoItem, y = kNoItem, z = kNoItem;
};

TEST_F(DragAndClipboard, AMoveWithinTheViewCarriesTheItemAndItsName) {
  EXPECT_EQ(doc.editor.DragOverEffect(kFromForgeTree, kKindScalar, &doc.editor, x, y, kDropLowerEdge, false),
            kEffectMove);
  const ItemId moved = doc.editor.DropTreeItems(doc.editor, x, y, kDropLowerEdge, kEffectMove);
  ASSERT_NE(moved, kNoItem);
  EXPECT_EQ(doc.Children(parent), (std::vector<std::string>{"y", "x", "z"}));
  EXPECT_EQ(doc.tree().FindItemByName("x"), moved);
  EXPECT_EQ(doc.Oid(moved), "1.3.6.1.4.1.9999.3");
  EXPECT_EQ(doc.Oid(doc.tree().GetNextSibling(moved)), "1.3.6.1.4.1.9999.4");
  EXPECT_EQ(doc.tree().GetNodeCount(), 4);
}

TEST_F(DragAndClipboard, CtrlCopiesAsCopyOfThenCopy1Of) {
  EXPECT_EQ(doc.editor.DragOverEffect(kFromForgeTree, kKindScalar, &doc.editor, x, y, kDropLowerEdge, true),
            kEffectCopy);
  ItemId first = doc.editor.DropTreeItems(doc.editor, x, y, kDropLowerEdge, kEffectCopy);
  ItemId second = doc.editor.DropTreeItems(doc.editor, x, y, kDropLowerEdge, kEffectCopy);
  EXPECT_EQ(doc.Name(first), "copyOfx");
  EXPECT_EQ(doc.Name(second), "copy1Ofx");
  EXPECT_EQ(doc.Children(parent), (std::vector<std::string>{"x", "y", "copy1Ofx", "copyOfx", "z"}));
}

TEST_F(DragAndClipboard, ALockedItemIsNotMovedButCopiedUnlocked) {
  doc.tree().GetTreeItemComponent(x)->SetRevisionNumber(1);
  EXPECT_EQ(doc.editor.DragOverEffect(kFromForgeTree, kKindScalar, &doc.editor, x, y, kDropLowerEdge, false),
            kEffectNone);
  ItemId copy = doc.editor.DropTreeItems(doc.editor, x, y, kDropLowerEdge, kEffectCopy);
  ASSERT_NE(copy, kNoItem);
  EXPECT_EQ(doc.tree().GetTreeItemComponent(copy)->GetRevisionNumber(), 0);
  EXPECT_EQ(doc.tree().GetTreeItemComponent(x)->GetRevisionNumber(), 1);
}

TEST_F(DragAndClipboard, AnSmiV2TableIntoAnSmiV1DocumentReportsEachChildItLacks) {
  ItemId table = doc.editor.DropPaletteKind(kKindTable, parent, kDropInto);
  ItemId row = doc.tree().GetParent(table);
  table = doc.tree().GetParent(row);
  ItemId identity = doc.Put(row, kKindObjectIdentity, "ident");
  (void)identity;
  EditorDoc v1(kSmiV1);
  ItemId copy = v1.editor.DropTreeItems(doc.editor, table, v1.root(), kDropInto, kEffectCopy);
  ASSERT_NE(copy, kNoItem);
  EXPECT_EQ(v1.Texts(),
            std::vector<std::string>{"Could not copy 'ident' node, because of different SMI versions."});
  EXPECT_EQ(v1.Children(copy), std::vector<std::string>{"node0Entry"});
  EXPECT_EQ(v1.Children(v1.tree().GetFirstChild(copy)), std::vector<std::string>{"node0node2"});
}

// A textual convention has no place in an SMIv1 module: a scalar of one
// copied there takes the built-in type it refines, and an SMIv2 built-in
// type its SMIv1 name; nothing lands in the type folders.
TEST_F(DragAndClipboard, AnSmiV2TypeTheSmiV1DocumentCannotHoldBecomesItsBuiltInType) {
  const ItemId tc = doc.Put(doc.tree().GetTcFolder(), kKindTextualConvention, "TagList");
  ComponentAs<CTextualConventionComponent>(doc.tree().GetTreeItemComponent(tc))
      ->SetSyntax(std::make_unique<CSyntax>());
  SyntaxOf(doc, tc)->SetBaseType(kTypeOctetString, kSyntaxRange, doc.tree().GetTypeList());
  doc.tree().AddTypeEntry("TagList", SyntaxOf(doc, tc)->GetBaseType());
  auto tagged = std::make_unique<CSyntax>();
  tagged->Set(doc.tree().FindBaseTypeIndex("TagList"), kSyntaxSimple, "TagList");
  ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(x))->SetSyntax(std::move(tagged));
  auto integer = std::make_unique<CSyntax>();
  integer->SetBaseType(kTypeInteger32, kSyntaxSimple, doc.tree().GetTypeList());
  ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(y))->SetSyntax(std::move(integer));
  ASSERT_EQ(SyntaxOf(doc, y)->TypeName(), "Integer32");

  EditorDoc v1(kSmiV1);
  const ItemId acme = v1.Put(v1.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  const ItemId copiedX = v1.editor.DropTreeItems(doc.editor, x, acme, kDropInto, kEffectCopy);
  const ItemId copiedY = v1.editor.DropTreeItems(doc.editor, y, acme, kDropInto, kEffectCopy);
  ASSERT_NE(copiedX, kNoItem);
  ASSERT_NE(copiedY, kNoItem);
  EXPECT_EQ(v1.tree().FindItemByName("TagList"), kNoItem);
  EXPECT_EQ(v1.Children(v1.tree().GetTaFolder()), std::vector<std::string>{"No type assignments"});
  for (const auto &[item, type] : {std::pair{copiedX, "OCTET STRING"}, std::pair{copiedY, "INTEGER"}}) {
    EXPECT_EQ(SyntaxOf(v1, item)->TypeName(), type);
    EXPECT_EQ(SyntaxOf(v1, item)->GetBaseType(), v1.tree().FindBaseTypeIndex(type)) << type;
  }
}

// A table copied beside itself takes a new name; its row and SEQUENCE type
// are named after it, so the module does not define one type twice.
TEST_F(DragAndClipboard, ATableCopiedInItsDocumentNamesItsRowAndTypeAfterItself) {
  ItemId table =
      doc.tree().GetParent(doc.tree().GetParent(doc.editor.DropPaletteKind(kKindTable, parent, kDropInto)));
  ASSERT_NE(table, kNoItem);
  const ItemId row = doc.tree().GetFirstChild(table);
  auto syntaxName = [&](ItemId item) {
    const auto *object = ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(item));
    return object != nullptr && object->GetSyntax() != nullptr ? object->GetSyntax()->TypeName()
                                                               : std::string();
  };
  const std::string rowType = syntaxName(row);
  // The row is indexed by its first column and by a name outside the table.
  auto indexes = [&](ItemId item) {
    std::vector<std::string> names;
    const auto *object = ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(item));
    for (int i = 0; object != nullptr && i < object->GetIndexCount(); ++i)
      names.emplace_back(object->GetIndex(i));
    return names;
  };
  const ItemId column = doc.tree().GetFirstChild(row);
  ASSERT_NE(column, kNoItem);
  auto *rowObject = ComponentAs<CObjectTypeComponent>(doc.tree().GetTreeItemComponent(row));
  rowObject->RemoveAllIndexes();
  ASSERT_EQ(rowObject->InsertIndex("x", -1), 1);
  ASSERT_EQ(rowObject->InsertIndex(doc.Name(column).c_str(), -1), 1);
  ItemId copy = doc.editor.DropTreeItems(doc.editor, table, table, kDropLowerEdge, kEffectCopy);
  ASSERT_NE(copy, kNoItem);
  const ItemId copiedRow = doc.tree().GetFirstChild(copy);
  ASSERT_NE(copiedRow, kNoItem);
  // The copy's row is indexed by the copy's own column; the name outside
  // the table and the original row stay as they were.
  const ItemId copiedColumn = doc.tree().GetFirstChild(copiedRow);
  ASSERT_NE(copiedColumn, kNoItem);
  EXPECT_NE(doc.Name(copiedColumn), doc.Name(column));
  EXPECT_EQ(indexes(copiedRow), (std::vector<std::string>{"x", doc.Name(copiedColumn)}));
  EXPECT_EQ(indexes(row), (std::vector<std::string>{"x", doc.Name(column)}));
  EXPECT_EQ(doc.Name(copy), "copyOf" + doc.Name(table));
  EXPECT_NE(syntaxName(copiedRow), rowType);
  EXPECT_EQ(syntaxName(copy), "SEQUENCE OF " + syntaxName(copiedRow));
  EXPECT_EQ(syntaxName(row), rowType) << "the original keeps its type";
  EXPECT_EQ(doc.Name(copiedRow), doc.Name(copy).substr(0, doc.Name(copy).size() - 5) + "Entry");
}

TEST_F(DragAndClipboard, ACopyIntoAnotherDocumentBringsTheTextualConventionAlong) {
  GiveXTheConventionSpeed();

  EditorDoc other(kSmiV2);
  other.tree().AddTypeEntry("Other", 0);  // shifts the positions the copy must take
  ItemId copy = other.editor.DropTreeItems(doc.editor, x, other.root(), kDropInto, kEffectCopy);
  ASSERT_NE(copy, kNoItem);
  EXPECT_EQ(other.Children(other.tree().GetTcFolder()), std::vector<std::string>{"Speed"});
  EXPECT_EQ(SyntaxOf(other, copy)->GetBaseType(), other.tree().FindBaseTypeIndex("Speed"));
  EXPECT_EQ(other.tree().FindBaseTypeIndex("Speed"), 13);
  EXPECT_EQ(other.Name(copy), "x");
}

// A copy the numbering refuses is undone with the textual convention it
// brought along: the other document keeps no type it did not have.
TEST_F(DragAndClipboard, ARefusedCopyTakesTheTextualConventionItBroughtAlongBack) {
  GiveXTheConventionSpeed();

  // The target's next sibling is imported and holds the arc the copy needs.
  EditorDoc other(kSmiV2);
  ItemId base = other.Put(other.root(), kKindOidNode, "base", "1.3.6.1.4.1.5");
  ItemId a = other.Put(base, kKindScalar, "a", "1.3.6.1.4.1.5.1");
  other.Put(base, kKindScalar, "b", "1.3.6.1.4.1.5.2", kCreationImported);
  const size_t count = other.tree().GetCount();
  const int tcCount = other.tree().GetTcCount();
  const std::vector<std::string> tcFolder = other.Children(other.tree().GetTcFolder());
  EXPECT_EQ(other.editor.DropTreeItems(doc.editor, x, a, kDropLowerEdge, kEffectCopy), kNoItem);
  EXPECT_EQ(other.tree().GetCount(), count);
  EXPECT_EQ(other.tree().GetTcCount(), tcCount);
  EXPECT_EQ(other.Children(other.tree().GetTcFolder()), tcFolder);
  EXPECT_EQ(other.tree().FindItemByName("Speed"), kNoItem);
  EXPECT_EQ(other.tree().FindBaseTypeIndex("Speed"), -1);
}

// The refinements of conformance statements name their types by position in
// the document's type list; a copy into another document takes that
// document's positions, or none for a type neither document knows.
TEST_F(DragAndClipboard, ConformanceRefinementsCopiedIntoAnotherDocumentNameItsTypes) {
  ItemId tc = doc.Put(doc.tree().GetTcFolder(), kKindTextualConvention, "Speed");
  ComponentAs<CTextualConventionComponent>(doc.tree().GetTreeItemComponent(tc))
      ->SetSyntax(std::make_unique<CSyntax>());
  SyntaxOf(doc, tc)->SetBaseType(10, kSyntaxSimple, doc.tree().GetTypeList());
  doc.tree().AddTypeEntry("Speed", SyntaxOf(doc, tc)->GetBaseType());
  const int speed = doc.tree().FindBaseTypeIndex("Speed");
  auto refinement = [](int position, const char *name) {
    auto syntax = std::make_unique<CSyntax>();
    syntax->Set(position, kSyntaxSimple, name);
    return syntax;
  };
  // OBJECT x SYNTAX Speed WRITE-SYNTAX Integer32; VARIATION y SYNTAX Speed
  // WRITE-SYNTAX Elsewhere, a type no document here defines.
  ItemId compliance = doc.Put(parent, kKindModuleCompliance, "acmeCompliance", "1.3.6.1.4.1.9999.4");
  auto module = std::make_unique<CMCModuleItem>();
  auto object = std::make_unique<CMCGroupItem>();
  object->SetItemType(CMCGroupItem::kObject);
  object->SetName("x");
  object->SetSyntax(refinement(speed, "Speed"));
  const int integer32 = doc.tree().FindBaseTypeIndex("Integer32");
  object->SetWriteSyntax(refinement(integer32, "Integer32"));
  module->AddGroupItem(std::move(object));
  ComponentAs<CModuleComplianceComponent>(doc.tree().GetTreeItemComponent(compliance))
      ->AddModule(std::move(module));
  ItemId capabilities = doc.Put(parent, kKindAgentCapabilities, "acmeCaps", "1.3.6.1.4.1.9999.5");
  auto supports = std::make_unique<CACModuleItem>();
  auto variation = std::make_unique<CACVariationItem>();
  variation->SetName("y");
  variation->SetSyntax(refinement(speed, "Speed"));
  variation->SetWriteSyntax(refinement(speed, "Elsewhere"));
  supports->AddVariation(std::move(variation));
  ComponentAs<CAgentCapabilitiesComponent>(doc.tree().GetTreeItemComponent(capabilities))
      ->AddModule(std::move(supports));

  EditorDoc other(kSmiV2);
  other.tree().AddTypeEntry("Other", 0);  // Speed would be 13 here, not 12
  for (ItemId source : {compliance, capabilities}) {
    ItemId copy = other.editor.DropTreeItems(doc.editor, source, other.root(), kDropInto, kEffectCopy);
    ASSERT_NE(copy, kNoItem) << doc.Name(source);
  }
  EXPECT_EQ(other.Children(other.tree().GetTcFolder()), std::vector<std::string>{"Speed"});
  struct Case {
    const char *component;
    std::vector<std::pair<std::string, int>> refinements;
  };
  const int target = other.tree().FindBaseTypeIndex("Speed");
  ASSERT_EQ(target, 13);
  for (const Case &c : {Case{"acmeCompliance", {{"Speed", target}, {"Integer32", integer32}}},
                        Case{"acmeCaps", {{"Speed", target}, {"Elsewhere", -1}}}}) {
    ItemId copy = other.tree().FindItemByName(c.component);
    ASSERT_NE(copy, kNoItem) << c.component;
    std::vector<std::pair<std::string, int>> got;
    for (const CSyntax *syntax : SyntaxesOf(other.tree().GetTreeItemComponent(copy)))
      got.emplace_back(syntax->TypeName(), syntax->GetBaseType());
    EXPECT_EQ(got, c.refinements) << c.component;
  }
  // The originals keep their own positions.
  std::vector<int> kept;
  for (ItemId source : {compliance, capabilities})
    for (const CSyntax *syntax : SyntaxesOf(doc.tree().GetTreeItemComponent(source)))
      kept.push_back(syntax->GetBaseType());
  EXPECT_EQ(kept, (std::vector<int>{speed, integer32, speed, speed}));
}

TEST_F(DragAndClipboard, CutThenPasteMovesOnceThroughTheRecord) {
  std::optional<CClipboardData> record = doc.editor.MakeRecord(x, CClipboardData::kOperationCut);
  ASSERT_TRUE(record);
  // The record travels as bytes, as it does through the clipboard.
  std::optional<CClipboardData> read = CClipboardData::FromGlobalMemory(record->ToGlobalMemory());
  ASSERT_TRUE(read);
  // A scalar takes no children.
  EXPECT_FALSE(doc.editor.CanPaste(*read, y));
  EXPECT_TRUE(doc.editor.CanPaste(*read, z));
  bool carried = false;
  ItemId moved = doc.editor.Paste(*read, z, &carried);
  ASSERT_TRUE(carried);
  EXPECT_EQ(doc.tree().GetParent(moved), z);
  EXPECT_EQ(doc.Children(parent), (std::vector<std::string>{"y", "z"}));
  EXPECT_EQ(doc.Children(z), std::vector<std::string>{"x"});
  EXPECT_EQ(doc.Oid(moved), "1.3.6.1.4.1.9999.3.1");
  // The record now names an item that is gone: nothing more to paste.
  EXPECT_FALSE(doc.editor.CanPaste(*read, parent));
  EXPECT_EQ(doc.editor.Paste(*read, parent, &carried), kNoItem);
  EXPECT_FALSE(carried);
}

// A Cut moves when pasted; a component put under revision control after the
// Cut is no longer moved, as it would not be by a drag: its OID is locked.
TEST_F(DragAndClipboard, ACutComponentLockedBeforeThePasteStaysInPlace) {
  std::optional<CClipboardData> record = doc.editor.MakeRecord(x, CClipboardData::kOperationCut);
  ASSERT_TRUE(record);
  RevisionControl revisions(doc.editor);
  RevisionControl::NewRevision answers;
  answers.name = "first";
  answers.when = COleDateTime(2026, 12, 16, 9, 30, 0);
  ASSERT_EQ(revisions.AddRevision(answers), 1);
  EXPECT_FALSE(doc.editor.CanPaste(*record, z));
  bool carried = true;
  EXPECT_EQ(doc.editor.Paste(*record, z, &carried), kNoItem);
  EXPECT_FALSE(carried);
  EXPECT_EQ(doc.Children(parent), (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(doc.Oid(x), "1.3.6.1.4.1.9999.1");
  EXPECT_EQ(doc.tree().GetTreeItemComponent(x)->GetRevisionNumber(), 1);
  // A Copy of it still pastes, as a new component outside revision control.
  std::optional<CClipboardData> copy = doc.editor.MakeRecord(x, CClipboardData::kOperationCopy);
  ASSERT_TRUE(copy);
  ItemId pasted = doc.editor.Paste(*copy, z, &carried);
  ASSERT_NE(pasted, kNoItem);
  EXPECT_EQ(doc.tree().GetTreeItemComponent(pasted)->GetRevisionNumber(), 0);
}

TEST_F(DragAndClipboard, RecordsOfAnotherProcessOrAClosedViewAreRefused) {
  CClipboardData palette;
  palette.source = kFromPalette;
  palette.kind = kKindScalar;
  palette.operation = CClipboardData::kOperationCopy;
  palette.StampThisProcess();
  EXPECT_TRUE(doc.editor.CanPaste(palette, parent));
  CClipboardData foreign = palette;
  foreign.reservedC ^= 1;
  EXPECT_FALSE(doc.editor.CanPaste(foreign, parent));

  CClipboardData stale;
  {
    EditorDoc gone(kSmiV2);
    ItemId item = gone.Put(gone.root(), kKindScalar, "z", "1.3.6.1.4.1.1");
    stale = *gone.editor.MakeRecord(item, CClipboardData::kOperationCopy);
    EXPECT_TRUE(doc.editor.CanPaste(stale, parent));
  }
  EXPECT_FALSE(doc.editor.CanPaste(stale, parent));
  bool carried = true;
  EXPECT_EQ(doc.editor.Paste(stale, parent, &carried), kNoItem);
  EXPECT_FALSE(carried);
}

TEST_F(DragAndClipboard, AFailedCopyLeavesBothTreesAsTheyWere) {
  // The target's next sibling is imported and holds the arc the copy needs.
  EditorDoc other(kSmiV2);
  ItemId base = other.Put(other.root(), kKindOidNode, "base", "1.3.6.1.4.1.5");
  ItemId a = other.Put(base, kKindScalar, "a", "1.3.6.1.4.1.5.1");
  other.Put(base, kKindScalar, "b", "1.3.6.1.4.1.5.2", kCreationImported);
  size_t before = other.tree().GetCount(), sourceBefore = doc.tree().GetCount();
  int counter = other.tree().GetDefaultNameCounter();
  EXPECT_EQ(other.editor.DropTreeItems(doc.editor, x, a, kDropLowerEdge, kEffectCopy), kNoItem);
  EXPECT_EQ(other.tree().GetCount(), before);
  EXPECT_EQ(other.tree().GetDefaultNameCounter(), counter);
  EXPECT_EQ(other.tree().FindItemByName("x"), kNoItem);
  EXPECT_EQ(doc.tree().GetCount(), sourceBefore);
  EXPECT_EQ(doc.Oid(x), "1.3.6.1.4.1.9999.1");
}

// Under revision control a copy or a palette drop that the locked siblings'
// numbers refuse is taken out again; no change is left to record since the
// last revision, so a new revision still asks whether it is wanted without
// changes, and the document is not modified.
TEST(RefusedInsertion, LeavesNoChangeAfterTheLastRevision) {
  const std::vector<std::pair<const char *, std::function<ItemId(EditorDoc &, ItemId, ItemId)>>> cases = {
      {"copy",
       [](EditorDoc &d, ItemId dragged, ItemId target) {
         return d.editor.DropTreeItems(d.editor, dragged, target, kDropUpperEdge, kEffectCopy);
       }},
      {"palette",
       [](EditorDoc &d, ItemId, ItemId target) {
         return d.editor.DropPaletteKind(kKindScalar, target, kDropUpperEdge);
       }},
  };
  for (const auto &[name, insert] : cases) {
    SCOPED_TRACE(name);
    EditorDoc d(kSmiV2);
    ItemId acme = d.Put(d.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
    ItemId a = d.Put(acme, kKindScalar, "a", "1.3.6.1.4.1.9999.1");
    ItemId b = d.Put(acme, kKindScalar, "b", "1.3.6.1.4.1.9999.2");
    RevisionControl revisions(d.editor);
    RevisionControl::NewRevision answers;
    answers.name = "first";
    answers.when = COleDateTime(2026, 12, 16, 9, 30, 0);
    ASSERT_EQ(revisions.AddRevision(answers), 1);
    d.document.SetModifiedFlag(false);
    ASSERT_TRUE(revisions.AsksNoChangeQuestion());
    size_t before = d.tree().GetCount();
    EXPECT_EQ(insert(d, a, b), kNoItem);
    EXPECT_EQ(d.Texts(), std::vector<std::string>{"This node cannot be inserted at this position, because it "
                                                  "would change the OID of an item, that has been locked by "
                                                  "revision control."});
    EXPECT_EQ(d.tree().GetCount(), before);
    EXPECT_FALSE(d.tree().GetModifiedAfterRevision());
    EXPECT_TRUE(revisions.AsksNoChangeQuestion());
    EXPECT_FALSE(d.document.IsModified());
  }
}

// A subtree as the user builds it: an OID node below the MIB tree root with
// OID nodes of up to 100 scalars each, numbered as the palette numbers them.
ItemId FillSubtree(EditorDoc &doc, const std::string &tag, int items) {
  ComponentTree &tree = doc.tree();
  auto insert = [&](int kind, const std::string &name, ItemId parent) {
    std::unique_ptr<CComponentNode> c = doc.editor.CreateDefaultComponent(kind, kCreationDefined);
    c->SetName(name.c_str());
    ItemId item = tree.InsertComponent(std::move(c), parent, kInsertLast, true, true, false).item;
    EXPECT_NE(item, kNoItem) << name;
    if (item != kNoItem) {
      EXPECT_NE(tree.RenumberItem(item, false, true, -1), 0) << name;
    }
    return item;
  };
  ItemId top = insert(kKindOidNode, tag, doc.root());
  int made = 1;
  for (int g = 0; made < items; ++g) {
    ItemId group = insert(kKindOidNode, tag + "g" + std::to_string(g), top);
    ++made;
    for (int i = 0; i < 100 && made < items; ++i, ++made)
      insert(kKindScalar, tag + "s" + std::to_string(g) + "x" + std::to_string(i), group);
  }
  return top;
}

size_t SubtreeSize(ComponentTree &tree, ItemId item) {
  size_t count = 1;
  for (ItemId child = tree.GetFirstChild(item); child != kNoItem; child = tree.GetNextSibling(child))
    count += SubtreeSize(tree, child);
  return count;
}

TEST(CopyBetweenDocuments, SubtreesOfEverySizeArriveWhole) {
  for (int items : {10, 100, 2000}) {
    SCOPED_TRACE(items);
    EditorDoc source(kSmiV2), target(kSmiV2);
    ItemId top = FillSubtree(source, "src", items);
    ASSERT_EQ(SubtreeSize(source.tree(), top), static_cast<size_t>(items));
    FillSubtree(target, "dst", items);
    ItemId copy = target.editor.DropTreeItems(source.editor, top, target.root(), kDropInto, kEffectCopy);
    ASSERT_NE(copy, kNoItem) << (target.Texts().empty() ? std::string("(nothing said)")
                                                        : target.Texts().back());
    EXPECT_EQ(SubtreeSize(target.tree(), copy), static_cast<size_t>(items));
    EXPECT_EQ(target.Name(copy), "src");
    EXPECT_EQ(SubtreeSize(source.tree(), top), static_cast<size_t>(items));
  }
}

// A document holds a tree of any depth (a file gives each component its
// level), so a copy of a chain far deeper than a call stack could follow
// arrives whole, every node under the copy of the one above it.
TEST(CopyBetweenDocuments, AChainDeeperThanTheStackArrivesWhole) {
  const int depth = 25000;
  EditorDoc source(kSmiV2), target(kSmiV2);
  ItemId top = source.Put(source.root(), kKindOidNode, "chain0", "1.3.6.1.4.1.9999");
  ItemId at = top;
  for (int i = 1; i < depth; ++i) at = source.Put(at, kKindOidNode, ("chain" + std::to_string(i)).c_str());
  ItemId copy = target.editor.DropTreeItems(source.editor, top, target.root(), kDropInto, kEffectCopy);
  ASSERT_NE(copy, kNoItem) << (target.Texts().empty() ? std::string("(nothing said)")
                                                      : target.Texts().back());
  int copied = 0;
  for (ItemId node = copy; node != kNoItem; node = target.tree().GetFirstChild(node)) {
    ASSERT_EQ(target.Name(node), "chain" + std::to_string(copied));
    ASSERT_EQ(target.tree().GetNextSibling(node), kNoItem);
    ++copied;
  }
  EXPECT_EQ(copied, depth);
}

// A copy that cannot be made says why and changes nothing: a numbering
// that fails without a refusal of its own (the sibling before the drop
// position has no OID), and a child whose copy name would be too long.
TEST_F(DragAndClipboard, ACopyThatCannotBeMadeSaysWhy) {
  EditorDoc other(kSmiV2);
  ItemId bare = other.Put(other.root(), kKindOidNode, "bare");
  size_t before = other.tree().GetCount();
  EXPECT_EQ(other.editor.DropTreeItems(doc.editor, x, bare, kDropLowerEdge, kEffectCopy), kNoItem);
  EXPECT_EQ(other.Texts(), std::vector<std::string>{"Node x cannot be inserted."});
  EXPECT_EQ(other.tree().GetCount(), before);
  EXPECT_EQ(other.tree().FindItemByName("x"), kNoItem);

  const std::string longName(kMaxItemName - 2, 'n');  // "copyOf" and it is too long
  doc.Put(z, kKindScalar, longName.c_str(), "1.3.6.1.4.1.9999.3.1");
  EditorDoc third(kSmiV2);
  third.Put(third.root(), kKindScalar, longName.c_str(), "1.7");
  before = third.tree().GetCount();
  EXPECT_EQ(third.editor.DropTreeItems(doc.editor, z, third.root(), kDropInto, kEffectCopy), kNoItem);
  EXPECT_EQ(third.Texts(), std::vector<std::string>{"Node " + longName + " cannot be inserted."});
  EXPECT_EQ(third.tree().GetCount(), before);
  EXPECT_EQ(third.tree().FindItemByName("z"), kNoItem);
}

// Renumber Child: all sibling lists start again at the start number; without
// "all" only the direct children move and deeper items follow them; a row
// takes a number but keeps its arc; tables, folders and imported subtrees
// are not renumbered.
TEST(RenumberChild, AllChildrenOrTheDirectOnesRowsKeepTheirArc) {
  EditorDoc doc(kSmiV2);
  ItemId acme = doc.Put(doc.root(), kKindOidNode, "acme", "1.3.6.1.4.1.9999");
  ItemId a = doc.Put(acme, kKindOidNode, "a", "1.3.6.1.4.1.9999.4");
  ItemId a1 = doc.Put(a, kKindScalar, "a1", "1.3.6.1.4.1.9999.4.7");
  ItemId table = doc.Put(acme, kKindTable, "t", "1.3.6.1.4.1.9999.9");
  ItemId row = doc.Put(table, kKindRow, "e", "1.3.6.1.4.1.9999.9.1");
  ItemId column = doc.Put(row, kKindColumn, "c", "1.3.6.1.4.1.9999.9.1.3");
  ItemId b = doc.Put(acme, kKindScalar, "b", "1.3.6.1.4.1.9999.20");

  EXPECT_TRUE(doc.editor.CanRenumberChildren(acme));
  EXPECT_FALSE(doc.editor.CanRenumberChildren(table));
  EXPECT_FALSE(doc.editor.CanRenumberChildren(b));
  EXPECT_FALSE(doc.editor.CanRenumberChildren(doc.root()));
  EXPECT_TRUE(doc.editor.CanRenumberChildren(row));

  doc.editor.RenumberChildren(acme, 10, 5, false);
  EXPECT_EQ(doc.Oid(a), "1.3.6.1.4.1.9999.10");
  EXPECT_EQ(doc.Oid(a1), "1.3.6.1.4.1.9999.10.7");
  EXPECT_EQ(doc.Oid(table), "1.3.6.1.4.1.9999.15");
  EXPECT_EQ(doc.Oid(row), "1.3.6.1.4.1.9999.15.1");
  EXPECT_EQ(doc.Oid(column), "1.3.6.1.4.1.9999.15.1.3");
  EXPECT_EQ(doc.Oid(b), "1.3.6.1.4.1.9999.20");
  EXPECT_EQ((std::vector<std::string>{"a", "t", "b"}), doc.Children(acme));
  EXPECT_TRUE(doc.document.IsModified());

  doc.editor.RenumberChildren(acme, 2, 1, true);
  EXPECT_EQ(doc.Oid(a), "1.3.6.1.4.1.9999.2");
  EXPECT_EQ(doc.Oid(a1), "1.3.6.1.4.1.9999.2.2");
  EXPECT_EQ(doc.Oid(table), "1.3.6.1.4.1.9999.3");
  EXPECT_EQ(doc.Oid(row), "1.3.6.1.4.1.9999.3.1");
  EXPECT_EQ(doc.Oid(column), "1.3.6.1.4.1.9999.3.1.2");
  EXPECT_EQ(doc.Oid(b), "1.3.6.1.4.1.9999.4");

  ItemId other = doc.Put(doc.root(), kKindOidNode, "other", "1.3.6.1.4.1.8888");
  ItemId outer = doc.Put(other, kKindOidNode, "outer", "1.3.6.1.4.1.8888.1");
  doc.Put(outer, kKindScalar, "inner", "1.3.6.1.4.1.8888.1.1", kCreationImported);
  EXPECT_FALSE(doc.editor.CanRenumberChildren(other));
}

TEST(Find, ByNameByOidAndNotARowNeverEntered) {
  EditorDoc doc(kSmiV2);
  ItemId iso = doc.Put(doc.root(), kKindOidNode, "iso", "1");
  ItemId org = doc.Put(iso, kKindOidNode, "org", "1.3");
  ItemId table = doc.Put(org, kKindTable, "tTable", "1.3.5");
  std::unique_ptr<CComponentNode> row = CreateComponent(kKindRow, kCreationDefined, kFormViewFromKind);
  row->SetName("tEntry");
  row->SetOidString("1.3.5.1");
  ItemId rowItem = doc.tree().InsertComponent(std::move(row), table, kInsertLast, true, false, true).item;
  EXPECT_EQ(doc.editor.FindItem("tTable", kNoItem, true), table);
  EXPECT_EQ(doc.editor.FindItem("tEntry", kNoItem, true), kNoItem);
  EXPECT_EQ(doc.editor.FindItem("tEntry", doc.root(), true), rowItem);
  EXPECT_EQ(doc.editor.FindItem("1.3.5.1", kNoItem, false), rowItem);
  EXPECT_EQ(doc.editor.FindItem("1.3", kNoItem, false), org);
  EXPECT_EQ(doc.editor.FindItem("1.3.6", kNoItem, false), kNoItem);
  EXPECT_EQ(doc.editor.FindItem("not an oid", kNoItem, false), kNoItem);
}

// Find by OID from the top answers as the walk does, through changes the
// tree reports (a move renumbering items) and ones it does not (an OID set
// on a component), for siblings holding the same arc and for a tree whose
// OIDs are not their parents' plus one arc.
TEST(Find, TheOidIndexAnswersAsTheWalk) {
  EditorDoc doc(kSmiV2);
  ItemId iso = doc.Put(doc.root(), kKindOidNode, "iso", "1");
  ItemId org = doc.Put(iso, kKindOidNode, "org", "1.3");
  ItemId twin = doc.Put(iso, kKindOidNode, "twin", "1.3");
  doc.Put(twin, kKindScalar, "hidden", "1.3.9");
  ItemId a = doc.Put(org, kKindScalar, "a", "1.3.1");
  ItemId b = doc.Put(org, kKindScalar, "b", "1.3.2");
  doc.Put(org, kKindOidNode, "c", "1.3.3");
  auto agree = [&](const char *when) {
    std::vector<std::vector<uint32_t>> queries = {{1}, {1, 3}, {1, 3, 9}, {1, 3, 4}, {2}, {1, 3, 1, 1}};
    for (ItemId at = doc.tree().GetFirstChild(doc.root());
         at != kNoItem && doc.tree().IsInSubtree(at, doc.root());
         at = doc.tree().GetNextTreeItemPreorder(at, false)) {
      const EngineOid &oid = doc.tree().GetTreeItemComponent(at)->GetOid();
      queries.emplace_back(oid.Arcs(), oid.Arcs() + oid.Count());
    }
    for (const std::vector<uint32_t> &query : queries)
      EXPECT_EQ(doc.editor.FindItemByOid(query, kNoItem), doc.editor.WalkToOid(query, kNoItem))
          << when << " query of " << query.size() << " arcs ending " << query.back();
  };
  agree("as built");
  EXPECT_EQ(doc.editor.FindItemByOid({1, 3, 2}, kNoItem), b);
  EXPECT_EQ(doc.editor.FindItemByOid({1, 3, 9}, kNoItem), kNoItem);  // under the second "1.3"

  // A move renumbers a and b.
  ASSERT_NE(doc.editor.DropTreeItems(doc.editor, a, b, kDropLowerEdge, kEffectMove), kNoItem);
  agree("after a move");
  // An OID set behind the tree's back.
  doc.tree().GetTreeItemComponent(b)->SetOidString("1.3.7");
  agree("after an unreported change");
  EXPECT_EQ(doc.editor.FindItemByOid({1, 3, 7}, kNoItem), b);
  // An item whose OID skips a level.
  doc.tree().GetTreeItemComponent(b)->SetOidString("1.3.6.1.7");
  agree("with an OID skipping a level");
}

TEST(Remove, ATableGoesWithItsRowAndColumnsAfterOneQuestion) {
  EditorDoc doc(kSmiV2);
  ItemId column = doc.editor.DropPaletteKind(kKindTable, doc.root(), kDropInto);
  ItemId table = doc.tree().GetParent(doc.tree().GetParent(column));
  doc.questions.Forget();
  EXPECT_TRUE(doc.editor.CanRemove(table));
  EXPECT_TRUE(doc.editor.RemoveItem(table));
  EXPECT_EQ(doc.Texts(), std::vector<std::string>{
                             "This will delete the node and all of it's child node(s)! Are you sure?"});
  EXPECT_EQ(doc.Children(doc.root()), std::vector<std::string>{"No nodes defined"});
  EXPECT_EQ(doc.tree().GetNodeCount(), 0);
  EXPECT_EQ(doc.tree().FindItemByName("node0Table"), kNoItem);
  EXPECT_FALSE(doc.editor.CanRemove(doc.root()));
}

TEST(Remove, TypesInUseAreRefusedAndLaterPositionsAreCorrected) {
  EditorDoc doc(kSmiV2);
  ItemId first = doc.editor.DropPaletteKind(kKindTextualConvention, doc.tree().GetTcFolder(), kDropInto);
  ItemId second = doc.editor.DropPaletteKind(kKindTextualConvention, doc.tree().GetTcFolder(), kDropInto);
  ItemId scalar = doc.editor.DropPaletteKind(kKindScalar, doc.root(), kDropInto);
  std::string firstName = doc.Name(first), secondName = doc.Name(second);
  EXPECT_EQ(doc.tree().FindBaseTypeIndex(firstName), 12);
  EXPECT_EQ(doc.tree().FindBaseTypeIndex(secondName), 13);
  SyntaxOf(doc, scalar)->Set(13, kSyntaxSimple, secondName.c_str());
  // The second is used by the scalar.
  doc.questions.Forget();
  EXPECT_FALSE(doc.editor.RemoveItem(second));
  EXPECT_EQ(doc.Texts(),
            std::vector<std::string>{
                "This TEXTUAL CONVENTION can not be removed, because it is used by another node."});
  // The first is used by nothing: it goes and the scalar's position follows.
  EXPECT_TRUE(doc.editor.RemoveItem(first));
  EXPECT_EQ(doc.tree().FindBaseTypeIndex(secondName), 12);
  EXPECT_EQ(SyntaxOf(doc, scalar)->GetBaseType(), 12);
  EXPECT_EQ(SyntaxOf(doc, scalar)->TypeName(), secondName);
  // Used only by a MODULE-COMPLIANCE object.
  SyntaxOf(doc, scalar)->Set(9, kSyntaxSimple, "Integer32");
  ItemId compliance = doc.editor.DropPaletteKind(kKindModuleCompliance, doc.root(), kDropInto);
  auto module = std::make_unique<CMCModuleItem>();
  auto object = std::make_unique<CMCGroupItem>();
  object->SetItemType(CMCGroupItem::kObject);
  object->SetName("x");
  auto refined = std::make_unique<CSyntax>();
  refined->Set(12, kSyntaxSimple, secondName.c_str());
  object->SetSyntax(std::move(refined));
  module->AddGroupItem(std::move(object));
  ComponentAs<CModuleComplianceComponent>(doc.tree().GetTreeItemComponent(compliance))
      ->AddModule(std::move(module));
  int position = -1;
  EXPECT_EQ(doc.editor.FindTypeUser(secondName, &position, kNoItem), compliance);
  EXPECT_FALSE(doc.editor.RemoveItem(second));
}

TEST(Remove, NoKeepsTheItem) {
  EditorDoc doc(kSmiV2);
  ItemId scalar = doc.editor.DropPaletteKind(kKindScalar, doc.root(), kDropInto);
  doc.questions.SetPolicy(AlwaysAnswer(kAnswerNo));
  EXPECT_FALSE(doc.editor.RemoveItem(scalar));
  EXPECT_TRUE(doc.tree().Exists(scalar));
}

// The invalid folders as targets: a broken type moved into the
// type-assignment folder becomes a type assignment there and its
// broken-type record goes; a
// type assignment filed among the broken types becomes one and is recorded;
// an unlinked node moved into the tree is linked and counts as a node; the
// invalid folders go once the last broken item leaves them.
TEST(InvalidFolders, BrokenTypesAndUnlinkedNodesAsDropTargets) {
  EditorDoc doc(kSmiV1);
  auto brokenInfo = std::make_unique<CBrokenMibInfo>();
  brokenInfo->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("BrokenType", 0));
  brokenInfo->SetUnlinkedCount(0);
  doc.document.SetBrokenInfo(std::move(brokenInfo));
  ComponentTree &tree = doc.tree();
  tree.CreateInvalidFolders(false);
  ASSERT_NE(tree.GetInvalidFolder(), kNoItem);
  const ItemId invalidTypes = tree.GetInvalidTypeFolder(), unlinkedFolder = tree.GetUnlinkedFolder();
  ItemId brokenType = doc.Put(invalidTypes, kKindInvalidType, "BrokenType");
  ItemId goodType = doc.Put(tree.GetTaFolder(), kKindTypeAssignment, "GoodType");
  auto unlinked = CreateComponent(kKindScalar, kCreationDefined, kFormViewFromKind);
  unlinked->SetName("lost");
  unlinked->SetUnlinked(true);
  ItemId lost =
      tree.InsertComponent(std::move(unlinked), unlinkedFolder, kInsertLast, false, true, true).item;
  ASSERT_NE(lost, kNoItem);
  const CBrokenMibInfo &broken = *doc.document.GetBrokenInfo();
  EXPECT_EQ(broken.GetUnlinkedCount(), 1);
  EXPECT_EQ(tree.GetInvalidTypeCount(), 1);
  EXPECT_EQ(tree.GetTaCount(), 1);

  // The insertion table: a broken type may go into the type-assignment
  // folder, a type assignment not among the broken ones.
  EXPECT_EQ(doc.editor.DragOverEffect(kFromForgeTree, kKindInvalidType, &doc.editor, brokenType,
                                      tree.GetTaFolder(), kDropInto, false),
            kEffectMove);
  EXPECT_EQ(doc.editor.DragOverEffect(kFromForgeTree, kKindTypeAssignment, &doc.editor, goodType,
                                      invalidTypes, kDropInto, true),
            kEffectNone);

  const ItemId moved =
      doc.editor.DropTreeItems(doc.editor, brokenType, tree.GetTaFolder(), kDropInto, kEffectMove);
  ASSERT_NE(moved, kNoItem);
  EXPECT_EQ(tree.GetParent(moved), tree.GetTaFolder());
  EXPECT_EQ(tree.GetTreeItemComponent(moved)->GetKind(), kKindTypeAssignment);
  EXPECT_EQ(broken.IsBrokenType("BrokenType"), 0);
  EXPECT_EQ(broken.GetSkipOnce(), 0);
  EXPECT_EQ(tree.GetTaCount(), 2);
  EXPECT_EQ(tree.GetInvalidTypeCount(), 0);
  EXPECT_EQ(doc.Children(invalidTypes), std::vector<std::string>{"No type assignments"});

  // Filed among the broken types (as the consistency repairs and imports
  // file them), a type assignment becomes a broken one with its record.
  ItemId filed = doc.editor.CopySubtree(doc.editor, goodType, invalidTypes, kInsertLast, false);
  ASSERT_NE(filed, kNoItem);
  EXPECT_EQ(tree.GetTreeItemComponent(filed)->GetKind(), kKindInvalidType);
  EXPECT_EQ(broken.IsBrokenType("CopyOfGoodType"), 1);
  EXPECT_EQ(tree.GetInvalidTypeCount(), 1);
  EXPECT_EQ(doc.Children(invalidTypes), std::vector<std::string>{"CopyOfGoodType"});

  // The unlinked node dropped into the tree.
  const int nodes = tree.GetNodeCount();
  ItemId linked = doc.editor.DropTreeItems(doc.editor, lost, doc.root(), kDropInto, kEffectMove);
  ASSERT_NE(linked, kNoItem);
  EXPECT_FALSE(tree.GetTreeItemComponent(linked)->IsUnlinked());
  EXPECT_EQ(tree.GetNodeCount(), nodes + 1);
  EXPECT_EQ(broken.GetUnlinkedCount(), 0);
  EXPECT_EQ(doc.Children(unlinkedFolder), std::vector<std::string>{"No nodes defined"});

  // Releasing the broken types drops their records; when the last one
  // leaves its folder nothing broken is left and the folders go.
  ASSERT_NE(tree.GetInvalidFolder(), kNoItem);
  tree.ReleaseItem(filed);
  EXPECT_EQ(broken.HasBrokenItems(), 0);
  EXPECT_EQ(tree.GetInvalidFolder(), kNoItem);
  EXPECT_EQ(tree.GetInvalidTypeFolder(), kNoItem);
}

// Moving a broken type: into the module's own type-assignment folder it
// becomes a plain type assignment and its broken-type record goes, so a
// document with nothing else broken can be exported again; moved among the
// broken types it stays broken, keeps its record and stays in the tree.
TEST(InvalidFolders, AMovedBrokenTypeKeepsItsRecordUnlessFiledAmongTheTypeAssignments) {
  struct Case {
    const char *what;
    bool intoTypeAssignments;  // else after the other broken type
    bool otherRepaired;        // the other broken type is gone already
    int kind;
    std::vector<std::string> records;
    bool brokenLeft;
  } cases[] = {
      {"into the type assignments, another broken type left",
       true,
       false,
       kKindTypeAssignment,
       {"Other"},
       true},
      {"into the type assignments, the last broken type", true, true, kKindTypeAssignment, {}, false},
      {"after another broken type", false, false, kKindInvalidType, {"Moved", "Other"}, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EditorDoc doc(kSmiV1);
    auto brokenInfo = std::make_unique<CBrokenMibInfo>();
    brokenInfo->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("Moved", 0));
    brokenInfo->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("Other", 0));
    doc.document.SetBrokenInfo(std::move(brokenInfo));
    ComponentTree &tree = doc.tree();
    tree.CreateInvalidFolders(false);
    const ItemId moved = doc.Put(tree.GetInvalidTypeFolder(), kKindInvalidType, "Moved");
    const ItemId other = doc.Put(tree.GetInvalidTypeFolder(), kKindInvalidType, "Other");
    if (c.otherRepaired) tree.ReleaseItem(other);
    const ItemId target = c.intoTypeAssignments ? tree.GetTaFolder() : other;
    const int mode = c.intoTypeAssignments ? kDropInto : kDropLowerEdge;
    ASSERT_EQ(
        doc.editor.DragOverEffect(kFromForgeTree, kKindInvalidType, &doc.editor, moved, target, mode, false),
        kEffectMove);
    const ItemId item = doc.editor.DropTreeItems(doc.editor, moved, target, mode, kEffectMove);
    ASSERT_NE(item, kNoItem);
    ASSERT_TRUE(tree.Exists(item));
    EXPECT_EQ(tree.GetText(item), "Moved");
    EXPECT_EQ(tree.GetTreeItemComponent(item)->GetKind(), c.kind);
    const CBrokenMibInfo &broken = *doc.document.GetBrokenInfo();
    std::vector<std::string> records;
    for (const char *name : {"Moved", "Other"})
      if (broken.IsBrokenType(name)) records.push_back(name);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(broken.GetSkipOnce(), 0);
    EXPECT_EQ(tree.GetInvalidFolder() != kNoItem, c.brokenLeft);
    EXPECT_EQ(doc.document.IsCommandEnabled(kCommandExport), !c.brokenLeft);
  }
}

}  // namespace
}  // namespace forge
