// Revision control of the component tree through the commands' answers:
// adding revisions, showing revision 1 and the current state again,
// comparing by colour, removing a revision with and without revert, and the
// titles and the revision box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forgefiles/XmlDocument.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgetree/RevisionControl.h"
#include "forgetree/TreeEditor.h"

namespace forge {
namespace {

struct Doc {
  explicit Doc(int version) { document.SetSmiVersion(version); }
  ComponentTree &tree() { return *document.GetTreeView(); }
  ItemId Put(ItemId parent, int kind, const char *name, const char *oid = nullptr, ItemId after = kInsertLast) {
    std::unique_ptr<CComponentNode> c = CreateComponent(kind, kCreationDefined, kFormViewFromKind);
    c->SetName(name);
    if (oid != nullptr) c->SetOidString(oid);
    ItemId item = tree().InsertComponent(std::move(c), parent, after, true, true, true).item;
    EXPECT_NE(item, kNoItem) << name;
    return item;
  }
  std::vector<std::string> Children(ItemId parent) {
    std::vector<std::string> names;
    for (ItemId at = tree().GetFirstChild(parent); at != kNoItem; at = tree().GetNextSibling(at))
      names.push_back(tree().GetText(at));
    return names;
  }
  uint16_t Stamp(const char *name) {
    return tree().GetTreeItemComponent(tree().FindItemByName(name))->GetRevisionNumber();
  }
  CComponentNode *Component(const char *name) { return tree().GetTreeItemComponent(tree().FindItemByName(name)); }
  uint16_t Add(const char *name) {
    RevisionControl::NewRevision answers;
    answers.name = name;
    answers.comment = std::string("Comment of ") + name;
    answers.when = COleDateTime(2026, 12, 16, 9, 30, 0);
    return revisions.AddRevision(answers);
  }

  PolicyQuestions questions;
  CForgeDoc document{&questions};
  TreeEditor editor{document};
  RevisionControl revisions{editor};
};

// Revision 1 holds acme (1) {a 1.1, b 1.3}, traps 1 and 3, types T1 and T3;
// revision 2 adds c 1.2 under acme, trap 2 and types T2 (between) and T4;
// after it d 1.4 and trap 4 come without a revision.
struct ThreeStates : Doc {
  ThreeStates() : Doc(kSmiV1) {
    acme = Put(tree().GetRootItem(), kKindOidNode, "acme", "1");
    Put(acme, kKindScalar, "a", "1.1");
    Put(acme, kKindScalar, "b", "1.3");
    Put(tree().GetTrapFolder(), kKindTrap, "trap1", "1");
    Put(tree().GetTrapFolder(), kKindTrap, "trap3", "3");
    Put(tree().GetTaFolder(), kKindTypeAssignment, "T1");
    Put(tree().GetTaFolder(), kKindTypeAssignment, "T3");
    EXPECT_EQ(Add("first"), 1);
    Put(acme, kKindScalar, "c", "1.2", tree().FindItemByName("a"));
    Put(tree().GetTrapFolder(), kKindTrap, "trap2", "2", tree().FindItemByName("trap1"));
    Put(tree().GetTaFolder(), kKindTypeAssignment, "T2", nullptr, tree().FindItemByName("T1"));
    Put(tree().GetTaFolder(), kKindTypeAssignment, "T4");
    tree().SetModifiedAfterRevision(true);
    EXPECT_EQ(Add("second"), 2);
    Put(acme, kKindScalar, "d", "1.4");
    Put(tree().GetTrapFolder(), kKindTrap, "trap4", "4");
  }
  void ExpectCurrentState() {
    EXPECT_EQ(Children(acme), (std::vector<std::string>{"a", "c", "b", "d"}));
    EXPECT_EQ(Children(tree().GetTrapFolder()), (std::vector<std::string>{"trap1", "trap2", "trap3", "trap4"}));
    EXPECT_EQ(Children(tree().GetTaFolder()), (std::vector<std::string>{"T1", "T2", "T3", "T4"}));
  }
  ItemId acme = kNoItem;
};

TEST(RevisionControl, AddingStampsEveryComponentOnce) {
  Doc doc(kSmiV2);
  EXPECT_FALSE(doc.revisions.CanAdd());
  ItemId acme = doc.Put(doc.tree().GetRootItem(), kKindOidNode, "acme", "1");
  doc.Put(acme, kKindModuleIdentity, "acmeMib", "1.1");
  ItemId scalar = doc.Put(acme, kKindScalar, "a", "1.2");
  EXPECT_TRUE(doc.revisions.CanAdd());
  EXPECT_STREQ(doc.revisions.AddCommandText(), "&Add Initial...");
  EXPECT_FALSE(doc.revisions.CanListSwitchOrRemove());
  int selected = -1;
  EXPECT_EQ(doc.revisions.BoxEntries(&selected), std::vector<std::string>{"---"});
  EXPECT_EQ(doc.revisions.NumberOfNewRevision(), 1);
  doc.document.SetModifiedFlag(false);

  EXPECT_EQ(doc.Add("first"), 1);
  EXPECT_EQ(doc.revisions.GetNextRevisionNumber(), 2);
  EXPECT_EQ(doc.revisions.GetShownRevision(), 2);
  EXPECT_STREQ(doc.revisions.AddCommandText(), "&Add...");
  EXPECT_TRUE(doc.revisions.CanCompare());
  EXPECT_FALSE(doc.revisions.CanExitCompare());
  EXPECT_TRUE(doc.document.IsModified());
  for (const char *name : {"acme", "acmeMib", "a"}) EXPECT_EQ(doc.Stamp(name), 1) << name;
  EXPECT_EQ(doc.tree().GetRootComponent()->GetRevisionNumber(), 1);
  EXPECT_EQ(doc.tree().GetOverlay(scalar), kLockOverlay);
  auto *identity = ComponentAs<CModuleIdentityComponent>(doc.Component("acmeMib"));
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->GetRevisionItemCount(), 1);
  ASSERT_NE(doc.tree().FindRevisionByName("first"), nullptr);
  EXPECT_EQ(doc.tree().FindRevisionByName("first")->GetDescription(), "Comment of first");
  EXPECT_EQ(doc.revisions.BoxEntries(&selected), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(selected, 1);

  // Nothing changed since: the command asks first; a change clears that.
  EXPECT_TRUE(doc.revisions.AsksNoChangeQuestion());
  doc.tree().SetModifiedAfterRevision(true);
  EXPECT_FALSE(doc.revisions.AsksNoChangeQuestion());
  doc.Put(acme, kKindScalar, "later", "1.3");
  EXPECT_EQ(doc.Add("second"), 2);
  EXPECT_EQ(doc.Stamp("later"), 2);
  EXPECT_EQ(doc.Stamp("a"), 1);
  EXPECT_TRUE(doc.revisions.AsksNoChangeQuestion());

  // While something is broken no revision is added.
  auto broken = std::make_unique<CBrokenMibInfo>();
  broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("Missing", 0));
  doc.document.SetBrokenInfo(std::move(broken));
  EXPECT_FALSE(doc.revisions.CanAdd());
}

TEST(RevisionControl, AnOlderRevisionHidesLaterComponentsAndTheCurrentStateRestoresThem) {
  ThreeStates doc;
  doc.ExpectCurrentState();
  EXPECT_EQ(doc.revisions.GetNextRevisionNumber(), 3);
  EXPECT_EQ(doc.Stamp("c"), 2);
  EXPECT_EQ(doc.Stamp("d"), 0);
  EXPECT_TRUE(doc.revisions.Title().empty());
  EXPECT_TRUE(doc.revisions.CanSave());

  doc.revisions.SwitchToRevision(1);
  EXPECT_EQ(doc.Children(doc.acme), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(doc.Children(doc.tree().GetTrapFolder()), (std::vector<std::string>{"trap1", "trap3"}));
  EXPECT_EQ(doc.Children(doc.tree().GetTaFolder()), (std::vector<std::string>{"T1", "T3"}));
  EXPECT_EQ(doc.tree().FindItemByName("c"), kNoItem);
  EXPECT_EQ(doc.revisions.KeptAsideCount(), 6u);
  EXPECT_FALSE(doc.revisions.CanSave());
  EXPECT_EQ(doc.revisions.Title(), " COMPANY-UNTITLED-MIB : Revision 1 (first)");
  int selected = -1;
  (void)doc.revisions.BoxEntries(&selected);
  EXPECT_EQ(selected, 0);

  // Revision 2 brings back what it stamped, not what came later.
  doc.revisions.SwitchToRevision(2);
  EXPECT_EQ(doc.Children(doc.acme), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_EQ(doc.Children(doc.tree().GetTaFolder()), (std::vector<std::string>{"T1", "T2", "T3", "T4"}));
  EXPECT_EQ(doc.revisions.KeptAsideCount(), 2u);

  doc.revisions.SwitchToRevision(1);
  doc.revisions.SwitchToRevision(3);
  doc.ExpectCurrentState();
  EXPECT_EQ(doc.revisions.KeptAsideCount(), 0u);
  EXPECT_NE(doc.tree().FindItemByName("T2"), kNoItem);
  EXPECT_EQ(doc.tree().GetTaCount(), 4);
  EXPECT_EQ(doc.tree().GetOverlay(doc.tree().FindItemByName("c")), kLockOverlay);
  EXPECT_EQ(doc.tree().GetOverlay(doc.tree().FindItemByName("d")), 0);
}

// An SMIv2 module with a textual convention in each of two revisions.
struct TwoTypeRevisions : Doc {
  TwoTypeRevisions() : Doc(kSmiV2) {
    Put(tree().GetRootItem(), kKindOidNode, "acme", "1");
    PutType("AcmeIndex", kTypeInteger32);
    EXPECT_EQ(Add("first"), 1);
    PutType("AcmeName", kTypeOctetString);
    EXPECT_EQ(Add("second"), 2);
  }
  void PutType(const char *name, int type) {
    auto tc = std::make_unique<CTextualConventionComponent>(kKindTextualConvention, kCreationDefined,
                                                            kFormViewFromKind);
    tc->SetName(name);
    auto syntax = std::make_unique<CSyntax>();
    syntax->SetBaseType(type, kSyntaxSimple, tree().GetTypeList());
    tc->SetSyntax(std::move(syntax));
    EXPECT_NE(tree().InsertComponent(std::move(tc), tree().GetTcFolder(), kInsertLast, true, true, true).item,
              kNoItem);
  }
  // Revision 1, then the current state again.
  void ShowFirstAndCurrent() {
    revisions.SwitchToRevision(1);
    EXPECT_EQ(tree().FindItemByName("AcmeName"), kNoItem);
    revisions.SwitchToRevision(3);
    EXPECT_NE(tree().FindItemByName("AcmeName"), kNoItem);
  }
};

// A textual convention hidden while an older revision is shown keeps its
// entry in the type list; back at the current state it has that one entry.
TEST(RevisionControl, TypesShownAgainAreInTheTypeListOnce) {
  TwoTypeRevisions doc;
  const TypeList types = doc.tree().GetTypeList();
  for (int round = 0; round < 2; ++round) {
    doc.ShowFirstAndCurrent();
    ASSERT_EQ(doc.tree().GetTypeList().size(), types.size()) << round;
    for (size_t i = 0; i < types.size(); ++i) {
      EXPECT_EQ(doc.tree().GetTypeList()[i].name, types[i].name) << i;
      EXPECT_EQ(doc.tree().GetTypeList()[i].number, types[i].number) << i;
    }
  }
}

// A revert deletes the types added after the revision, and their entries go
// from the type list with them; the types that stay keep theirs.
TEST(RevisionControl, RevertingDropsTheTypeEntriesOfTheTypesItDeletes) {
  TwoTypeRevisions doc;
  const TypeList types = doc.tree().GetTypeList();
  doc.PutType("AcmeLater", kTypeUnsigned32);
  ASSERT_GE(doc.tree().FindBaseTypeIndex("AcmeLater"), 0);
  doc.revisions.RemoveRevision(2, true);
  EXPECT_EQ(doc.tree().FindItemByName("AcmeLater"), kNoItem);
  EXPECT_EQ(doc.tree().FindBaseTypeIndex("AcmeLater"), -1);
  ASSERT_EQ(doc.tree().GetTypeList().size(), types.size());
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(doc.tree().GetTypeList()[i].name, types[i].name) << i;
}

// A textual convention whose SYNTAX changed after a revision gets its SYNTAX
// at the revision back on revert, and its type-list entry, which the SYNTAX
// form had moved to the new base type, follows it back.
TEST(RevisionControl, RevertingATypesSyntaxRestoresItsTypeEntry) {
  TwoTypeRevisions doc;
  auto *tc = ComponentAs<CTextualConventionComponent>(doc.Component("AcmeIndex"));
  ASSERT_NE(tc, nullptr);
  const int entry = doc.tree().FindBaseTypeIndex("AcmeIndex");
  const int integer32 = tc->GetSyntax()->GetBaseType();
  ASSERT_EQ(doc.tree().GetBaseType(entry)->number, integer32);
  // What the SYNTAX form does after filing the state at revision 2.
  ASSERT_EQ(tc->SaveRevision(2), 1);
  auto syntax = std::make_unique<CSyntax>();
  syntax->SetBaseType(kTypeOctetString, kSyntaxSimple, doc.tree().GetTypeList());
  const int octetString = syntax->GetBaseType();
  tc->SetSyntax(std::move(syntax));
  doc.tree().SetTypeEntryNumber(entry, octetString);

  doc.revisions.RemoveRevision(2, true);
  EXPECT_EQ(tc->GetSyntax()->GetBaseType(), integer32);
  EXPECT_EQ(doc.tree().GetBaseType(entry)->number, integer32);
}

// Showing an older revision is no edit: back at the current state no change
// since the last revision is recorded, a new revision still asks whether it
// is wanted without changes, and the saved file is the same.
TEST(RevisionControl, ShowingAnOlderRevisionRecordsNoChange) {
  TwoTypeRevisions doc;
  ASSERT_FALSE(doc.tree().GetModifiedAfterRevision());
  std::string before, after;
  ASSERT_EQ(WriteDocumentXmlBytes(doc.document, &before), 1);
  doc.ShowFirstAndCurrent();
  EXPECT_FALSE(doc.tree().GetModifiedAfterRevision());
  EXPECT_TRUE(doc.revisions.AsksNoChangeQuestion());
  ASSERT_EQ(WriteDocumentXmlBytes(doc.document, &after), 1);
  EXPECT_EQ(after, before);
}

TEST(RevisionControl, CompareColoursAddedRedAndChangedBlue) {
  ThreeStates doc;
  // a changed after revision 1: the form saved its state at revision 1.
  ASSERT_EQ(doc.Component("a")->SaveRevision(1), 1);
  doc.tree().SetModifiedAfterRevision(true);
  EXPECT_EQ(doc.Add("third"), 3);
  // b changed since revision 3, the last one.
  ASSERT_EQ(doc.Component("b")->SaveRevision(3), 1);
  EXPECT_EQ(doc.revisions.ItemColour(doc.tree().FindItemByName("b")), RevisionControl::kEditedColour);
  EXPECT_FALSE(doc.revisions.ItemColour(doc.tree().FindItemByName("a")).has_value());

  doc.revisions.SwitchToRevision(3);
  EXPECT_FALSE(doc.revisions.SetCompareRevision(3));
  ASSERT_TRUE(doc.revisions.SetCompareRevision(1));
  EXPECT_TRUE(doc.revisions.CanExitCompare());
  EXPECT_EQ(doc.revisions.ItemColour(doc.tree().FindItemByName("c")), RevisionControl::kAddedColour);
  EXPECT_EQ(doc.revisions.ItemColour(doc.tree().FindItemByName("trap2")), RevisionControl::kAddedColour);
  EXPECT_EQ(doc.revisions.ItemColour(doc.tree().FindItemByName("a")), RevisionControl::kChangedColour);
  EXPECT_FALSE(doc.revisions.ItemColour(doc.tree().FindItemByName("b")).has_value());
  EXPECT_FALSE(doc.revisions.ItemColour(doc.tree().GetTaFolder()).has_value());
  EXPECT_EQ(doc.revisions.Title(), " COMPANY-UNTITLED-MIB : Compare revisions 3 (third) and 1 (first)");
  // A switch to a revision not newer than the compared one ends comparing.
  doc.revisions.SwitchToRevision(1);
  EXPECT_EQ(doc.revisions.GetCompareRevision(), 0);
  doc.revisions.SwitchToRevision(4);
  ASSERT_TRUE(doc.revisions.SetCompareRevision(2));
  EXPECT_EQ(doc.revisions.Title(), " COMPANY-UNTITLED-MIB : Compare revisions 4 (Current) and 2 (second)");
}

TEST(RevisionControl, RemovingRevisionTwoOfThree) {
  for (bool revert : {true, false}) {
    SCOPED_TRACE(revert ? "revert" : "keep");
    ThreeStates doc;
    doc.tree().SetModifiedAfterRevision(true);
    EXPECT_EQ(doc.Add("third"), 3);
    doc.Put(doc.acme, kKindScalar, "e", "1.5");
    // a, of revision 1, changed after revisions 2 and 3: its copies filed
    // under them go with the revisions, or a new revision 2 would show the
    // removed one's state.
    ASSERT_EQ(doc.Component("a")->SaveRevision(2), 1);
    ASSERT_EQ(doc.Component("a")->SaveRevision(3), 1);
    ASSERT_EQ(doc.Component("a")->SaveRevision(1), 1);
    doc.revisions.RemoveRevision(2, revert);
    EXPECT_EQ(doc.Component("a")->GetRevision(2), nullptr);
    EXPECT_EQ(doc.Component("a")->GetRevision(3), nullptr);
    EXPECT_NE(doc.Component("a")->GetRevision(1), nullptr);
    EXPECT_EQ(doc.revisions.GetNextRevisionNumber(), 2);
    EXPECT_EQ(doc.revisions.GetShownRevision(), 2);
    EXPECT_EQ(doc.tree().RevisionRecords().size(), 1u);
    EXPECT_EQ(doc.Stamp("a"), 1);
    EXPECT_EQ(doc.Stamp("c"), 0);
    if (revert) {
      // The tree is as it was when revision 2 was added.
      EXPECT_EQ(doc.Children(doc.acme), (std::vector<std::string>{"a", "c", "b"}));
      EXPECT_EQ(doc.tree().FindItemByName("trap4"), kNoItem);
      EXPECT_EQ(doc.tree().FindItemByName("e"), kNoItem);
    } else {
      EXPECT_EQ(doc.Children(doc.acme), (std::vector<std::string>{"a", "c", "b", "d", "e"}));
      EXPECT_EQ(doc.Stamp("d"), 0);
    }
    EXPECT_EQ(doc.revisions.KeptAsideCount(), 0u);
    EXPECT_EQ(doc.tree().GetOverlay(doc.tree().FindItemByName("c")), 0);
  }
  // Removing revision 1 leaves no revision at all.
  ThreeStates doc;
  doc.revisions.RemoveRevision(1, false);
  EXPECT_EQ(doc.revisions.GetNextRevisionNumber(), 0);
  EXPECT_STREQ(doc.revisions.AddCommandText(), "&Add Initial...");
  EXPECT_EQ(doc.Stamp("a"), 0);
}

// Removing with revert gives the components changed since the removed
// revision their state at it back, whether the change came before the next
// revision or only after it; keeping the current state keeps the change.
TEST(RevisionControl, RemovingWithRevertTakesBackWhatWasChangedLater) {
  struct Case {
    const char *trace;
    bool third;  // a third revision comes before the change
    bool revert;
    const char *expected;
  };
  const Case cases[] = {
      {"changed after revision 2, revert", false, true, "at revision 2"},
      {"changed after revision 3, revert", true, true, "at revision 2"},
      {"changed after revision 2, keep", false, false, "changed later"},
      {"changed after revision 3, keep", true, false, "changed later"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.trace);
    ThreeStates doc;
    // The comments as they stood at revision 2 (set on the state the
    // revision froze, as the document would have held them).
    for (const char *name : {"a", "c", "b"})
      ASSERT_EQ(doc.Component(name)->SetCommentAbove("at revision 2"), 1);
    if (c.third) {
      doc.tree().SetModifiedAfterRevision(true);
      ASSERT_EQ(doc.Add("third"), 3);
    }
    // The form files the state before the first change after the last
    // revision, then changes a (of revision 1) and c (of revision 2).
    const uint16_t last = c.third ? 3 : 2;
    for (const char *name : {"a", "c"}) {
      ASSERT_EQ(doc.Component(name)->SaveRevision(last), 1);
      ASSERT_EQ(doc.Component(name)->SetCommentAbove("changed later"), 1);
    }
    doc.revisions.RemoveRevision(2, c.revert);
    EXPECT_STREQ(doc.Component("a")->GetCommentAbove(), c.expected);
    EXPECT_STREQ(doc.Component("c")->GetCommentAbove(), c.expected);
    EXPECT_STREQ(doc.Component("b")->GetCommentAbove(), "at revision 2");
    EXPECT_EQ(doc.Component("a")->GetRevision(2), nullptr);
    EXPECT_EQ(doc.Component("a")->GetRevision(3), nullptr);
    EXPECT_EQ(doc.Stamp("a"), 1);
    EXPECT_EQ(doc.Stamp("c"), 0);
    EXPECT_NE(doc.tree().FindItemByName("a"), kNoItem);
  }
}

// Adding or removing a revision while an older one is shown works on the
// current state: nothing that view hides is lost, and a new revision stamps
// what came after the last one.
TEST(RevisionControl, AddingOrRemovingWhileAnOlderRevisionIsShown) {
  {
    SCOPED_TRACE("remove, keeping the current state");
    ThreeStates doc;
    doc.revisions.SwitchToRevision(1);
    doc.revisions.RemoveRevision(2, false);
    doc.ExpectCurrentState();
    EXPECT_EQ(doc.revisions.KeptAsideCount(), 0u);
    EXPECT_EQ(doc.revisions.GetShownRevision(), 2);
    EXPECT_EQ(doc.Stamp("c"), 0);
    EXPECT_EQ(doc.Stamp("a"), 1);
  }
  {
    SCOPED_TRACE("remove with revert");
    ThreeStates doc;
    doc.revisions.SwitchToRevision(1);
    doc.revisions.RemoveRevision(2, true);
    EXPECT_EQ(doc.Children(doc.acme), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(doc.tree().FindItemByName("trap4"), kNoItem);
    EXPECT_EQ(doc.revisions.KeptAsideCount(), 0u);
  }
  SCOPED_TRACE("add");
  ThreeStates doc;
  doc.revisions.SwitchToRevision(1);
  doc.tree().SetModifiedAfterRevision(true);
  EXPECT_EQ(doc.Add("third"), 3);
  doc.ExpectCurrentState();
  EXPECT_EQ(doc.revisions.KeptAsideCount(), 0u);
  EXPECT_TRUE(doc.revisions.CanSave());
  EXPECT_EQ(doc.Stamp("d"), 3);
  EXPECT_EQ(doc.Stamp("trap4"), 3);
  EXPECT_EQ(doc.Stamp("c"), 2);
}

// A second revision's new REVISION and LAST-UPDATED leave the module
// identity's state at the first revision kept, so that revision shows (and
// writes) it as it was.
TEST(RevisionControl, TheModuleIdentityKeepsItsStateAtTheLastRevision) {
  Doc doc(kSmiV2);
  ItemId acme = doc.Put(doc.tree().GetRootItem(), kKindOidNode, "acme", "1");
  doc.Put(acme, kKindModuleIdentity, "acmeMib", "1.1");
  RevisionControl::NewRevision answers;
  answers.updateModuleIdentity = true;
  answers.name = "first";
  answers.when = COleDateTime(2026, 12, 16, 9, 30, 0);
  EXPECT_EQ(doc.revisions.AddRevision(answers), 1);
  doc.tree().SetModifiedAfterRevision(true);
  answers.name = "second";
  answers.when = COleDateTime(2026, 12, 17, 10, 0, 0);
  EXPECT_EQ(doc.revisions.AddRevision(answers), 2);
  auto *identity = ComponentAs<CModuleIdentityComponent>(doc.Component("acmeMib"));
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(identity->GetRevisionItemCount(), 2);
  doc.revisions.SwitchToRevision(1);
  auto *shown = ComponentAs<CModuleIdentityComponent>(doc.tree().GetComponentAtRevision(identity, false));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetRevisionItemCount(), 1);
  EXPECT_EQ(shown->GetLastUpdated(), COleDateTime(2026, 12, 16, 9, 30, 0));
}

// Reverting to a revision gives lists their state at it in place of the
// later one, never both: the REVISION clauses a later revision added, the
// INDEX names and the OBJECTS a form changed after the revision.
TEST(RevisionControl, RevertingGivesListsTheirStateAtTheRevision) {
  Doc doc(kSmiV2);
  ItemId acme = doc.Put(doc.tree().GetRootItem(), kKindOidNode, "acme", "1");
  doc.Put(acme, kKindModuleIdentity, "acmeMib", "1.1");
  ItemId table = doc.Put(acme, kKindTable, "fooTable", "1.2");
  ItemId row = doc.Put(table, kKindRow, "fooEntry", "1.2.1");
  doc.Put(row, kKindColumn, "fooIndex", "1.2.1.1");
  doc.Put(row, kKindColumn, "fooName", "1.2.1.2");
  doc.Put(acme, kKindObjectGroup, "fooGroup", "1.3");
  auto *entry = ComponentAs<CObjectTypeComponent>(doc.Component("fooEntry"));
  auto *group = ComponentAs<CObjectGroupComponent>(doc.Component("fooGroup"));
  auto *identity = ComponentAs<CModuleIdentityComponent>(doc.Component("acmeMib"));
  ASSERT_TRUE(entry != nullptr && group != nullptr && identity != nullptr);
  entry->InsertIndex("fooIndex", -1);
  group->AddObject("fooName");
  RevisionControl::NewRevision answers;
  answers.updateModuleIdentity = true;
  answers.name = "first";
  answers.when = COleDateTime(2026, 12, 16, 9, 30, 0);
  ASSERT_EQ(doc.revisions.AddRevision(answers), 1);
  // The forms file the state at revision 1 before their first change.
  ASSERT_EQ(entry->SaveRevision(1), 1);
  entry->InsertIndex("fooName", -1);
  ASSERT_EQ(group->SaveRevision(1), 1);
  group->AddObject("fooIndex");
  doc.tree().SetModifiedAfterRevision(true);
  answers.name = "second";
  answers.when = COleDateTime(2026, 12, 17, 10, 0, 0);
  ASSERT_EQ(doc.revisions.AddRevision(answers), 2);
  ASSERT_EQ(identity->GetRevisionItemCount(), 2);

  doc.revisions.RemoveRevision(1, true);
  EXPECT_EQ(identity->GetRevisionItemCount(), 1);
  EXPECT_EQ(identity->GetLastUpdated(), COleDateTime(2026, 12, 16, 9, 30, 0));
  ASSERT_EQ(entry->GetIndexCount(), 1);
  EXPECT_STREQ(entry->GetIndex(0), "fooIndex");
  ASSERT_EQ(group->GetObjectCount(), 1);
  EXPECT_STREQ(group->GetObject(0), "fooName");
}

// A component changed only after the last of several revisions holds its
// state at all of them in one copy, filed under the last: removing the later
// revisions keeps that state for the revisions that stay.
TEST(RevisionControl, RemovingLaterRevisionsKeepsTheStateOfTheEarlierOnes) {
  for (bool revert : {false, true}) {
    SCOPED_TRACE(revert ? "revert" : "keep");
    Doc doc(kSmiV2);
    ItemId acme = doc.Put(doc.tree().GetRootItem(), kKindOidNode, "acme", "1");
    doc.Put(acme, kKindScalar, "a", "1.1");
    ASSERT_EQ(doc.Component("a")->SetCommentAbove("as first added"), 1);
    ASSERT_EQ(doc.Add("first"), 1);
    doc.tree().SetModifiedAfterRevision(true);
    ASSERT_EQ(doc.Add("second"), 2);
    doc.tree().SetModifiedAfterRevision(true);
    ASSERT_EQ(doc.Add("third"), 3);
    // The form files the state before its first change after revision 3.
    ASSERT_EQ(doc.Component("a")->SaveRevision(3), 1);
    ASSERT_EQ(doc.Component("a")->SetCommentAbove("changed later"), 1);

    doc.revisions.RemoveRevision(2, revert);
    EXPECT_STREQ(doc.Component("a")->GetCommentAbove(), revert ? "as first added" : "changed later");
    // Reverted, the component itself holds that state and needs no copy.
    EXPECT_EQ(doc.Component("a")->GetRevisionCount(), revert ? 0 : 1);
    doc.revisions.SwitchToRevision(1);
    const CComponentNode *shown = doc.tree().GetComponentAtRevision(doc.Component("a"), false);
    EXPECT_STREQ((shown != nullptr ? shown : doc.Component("a"))->GetCommentAbove(), "as first added");
  }
}

// The revision state is the document's: it survives saving and reading back,
// and a switch works on the document read.
// With every revision removed, changes made after the last one are no
// longer recorded: the file saved then is the one its reopening saves.
TEST(RevisionControl, RemovingEveryRevisionSavesWhatReopeningGivesBack) {
  for (bool revert : {true, false}) {
    SCOPED_TRACE(revert ? "revert" : "keep");
    ThreeStates doc;
    ASSERT_TRUE(doc.tree().GetModifiedAfterRevision());
    doc.revisions.RemoveRevision(1, revert);
    EXPECT_FALSE(doc.tree().GetModifiedAfterRevision());
    std::string bytes, again;
    ASSERT_EQ(WriteDocumentXmlBytes(doc.document, &bytes), 1);
    Doc reopened(kSmiV1);
    ASSERT_EQ(ReadDocumentXmlBytes(reopened.document, bytes), 1);
    ASSERT_EQ(WriteDocumentXmlBytes(reopened.document, &again), 1);
    EXPECT_EQ(again, bytes);
  }
}

TEST(RevisionControl, TheStateSurvivesSaveAndReload) {
  ThreeStates doc;
  std::string bytes;
  ASSERT_EQ(WriteDocumentXmlBytes(doc.document, &bytes), 1);
  Doc again(kSmiV1);
  ASSERT_EQ(ReadDocumentXmlBytes(again.document, bytes), 1);
  EXPECT_EQ(again.revisions.GetNextRevisionNumber(), 3);
  EXPECT_EQ(again.revisions.GetShownRevision(), 3);
  EXPECT_EQ(again.Stamp("c"), 2);
  EXPECT_EQ(again.Stamp("d"), 0);
  ASSERT_NE(again.tree().FindRevisionByName("second"), nullptr);
  again.revisions.UpdateLockOverlays();
  EXPECT_EQ(again.tree().GetOverlay(again.tree().FindItemByName("a")), kLockOverlay);
  ItemId acme = again.tree().FindItemByName("acme");
  again.revisions.SwitchToRevision(1);
  EXPECT_EQ(again.Children(acme), (std::vector<std::string>{"a", "b"}));
  again.revisions.SwitchToRevision(3);
  EXPECT_EQ(again.Children(acme), (std::vector<std::string>{"a", "c", "b", "d"}));
}

}  // namespace
}  // namespace forge
