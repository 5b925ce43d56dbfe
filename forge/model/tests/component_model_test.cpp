// The component base: the factory, OIDs in text and engine form, comparison,
// copy and the revision copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {
namespace {

// Exercises the component base through components made by the factory: the OID as text, as engine
// arcs and as a last arc, then comparison, copying and saved revisions. Arcs turns the engine OID
// into a vector, empty when there is none, so that a whole OID compares in one assertion, and the
// tests below build their components with Make. The forms of an OID are checked side by side
// because the setters keep them in step except in the cases pinned here.
std::vector<uint32_t> Arcs(const CComponentNode &c) {
  const EngineOid &oid = c.GetOid();
  return oid.Empty() ? std::vector<uint32_t>() : std::vector<uint32_t>(oid.Arcs(), oid.Arcs() + oid.Count());
}

// Leaves the form view to the factory, which derives it from the kind. The result is null for a
// kind without a component.
std::unique_ptr<CComponentNode> Make(int kind) {
  return CreateComponent(kind, kCreationDefined, kFormViewFromKind);
}

TEST(ComponentFactory, KindsWithoutComponentGiveNone) {
  // 20 and 21 are gaps inside the range of kinds; the others lie outside 1 to 25.
  for (int kind : {-1, 0, 20, 21, 26, 27, 1000}) EXPECT_EQ(Make(kind), nullptr) << kind;
}

TEST(ComponentFactory, FormViewFromKindAndClass) {
  struct Case {
    int kind, formView;
    bool objectType;
  };
  // Covers 1 to 25 without the gaps 20 and 21. Kinds 6 to 9 share the object type class and form
  // view 3, while 11 and 23 share form view 5 without being object types.
  const Case cases[] = {{1, 1, false},   {2, 0, false},   {3, 0, false},   {4, 0, false},   {5, 2, false},
                        {6, 3, true},    {7, 3, true},    {8, 3, true},    {9, 3, true},    {10, 4, false},
                        {11, 5, false},  {12, 6, false},  {13, 7, false},  {14, 8, false},  {15, 9, false},
                        {16, 10, false}, {17, 11, false}, {18, 12, false}, {19, 13, false}, {22, 0, false},
                        {23, 5, false},  {24, 0, false},  {25, 0, false}};
  for (const Case &c : cases) {
    auto component = Make(c.kind);
    ASSERT_NE(component, nullptr) << c.kind;
    EXPECT_EQ(component->GetKind(), c.kind);
    EXPECT_EQ(component->GetFormView(), c.formView) << c.kind;
    EXPECT_EQ(ComponentAs<CObjectTypeComponent>(component.get()) != nullptr, c.objectType) << c.kind;
  }
  // A reader passes the form view it read; it is kept as it stands.
  EXPECT_EQ(CreateComponent(kKindScalar, 0, 7)->GetFormView(), 7);
  // An invalid type has the class of a type assignment, which is what lets
  // CTypeAssignmentComponent::CopyTo turn one into the other.
  auto unresolved = Make(kKindInvalidType);
  EXPECT_NE(ComponentAs<CTypeAssignmentComponent>(unresolved.get()), nullptr);
}

TEST(ComponentOid, SingleArcTextConverts) {
  auto c = Make(kKindOidNode);
  EXPECT_EQ(c->SetOidString("8"), 1);
  EXPECT_EQ(Arcs(*c), std::vector<uint32_t>{8});
  EXPECT_EQ(c->GetSubId(), 8);
  EXPECT_STREQ(c->GetOidString(), "8");
}

TEST(ComponentOid, TextThatIsNoOidIsKeptWithAnEmptyOidAndAnswersZero) {
  auto c = Make(kKindScalar);
  ASSERT_EQ(c->SetOidString("1.3.6.1"), 1);
  // The failed conversion empties the engine OID but not the last arc, so the text, the OID and
  // the sub-identifier no longer agree after a 0.
  EXPECT_EQ(c->SetOidString("1.3.x.4"), 0);
  EXPECT_STREQ(c->GetOidString(), "1.3.x.4");
  EXPECT_TRUE(c->GetOid().Empty());
  EXPECT_EQ(c->GetSubId(), 1);  // the last successful conversion's arc
  // An empty text is stored but leaves the engine OID alone; null changes nothing.
  ASSERT_EQ(c->SetOidString("1.3.6.1.2"), 1);
  EXPECT_EQ(c->SetOidString(""), 0);
  EXPECT_EQ(Arcs(*c), (std::vector<uint32_t>{1, 3, 6, 1, 2}));
  EXPECT_EQ(c->SetOidString(nullptr), 0);
}

TEST(ComponentOid, OidFromStringRefusesTextLongerThanItsBuffer) {
  // "1.1." and the terminator leave 1403 bytes of the buffer for the text.
  std::string fits = "1";
  while (fits.size() < 1403) fits += ".1";
  ASSERT_EQ(fits.size(), 1403u);
  smiOID oid{0, nullptr};
  ASSERT_EQ(OidFromString(fits.c_str(), &oid), 1);
  // The text is "1" followed by 701 times ".1": 1 + 1402 = 1403 characters and 702 arcs.
  EXPECT_EQ(oid.len, 702u);
  SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&oid));
  // Two characters more make 1405. The refusal also leaves the descriptor empty, so there is
  // nothing to free afterwards.
  std::string tooLong = fits + ".2";
  EXPECT_EQ(OidFromString(tooLong.c_str(), &oid), 0);
  EXPECT_EQ(oid.len, 0u);
  EXPECT_EQ(OidFromString("", &oid), 0);
  EXPECT_EQ(OidFromString(nullptr, &oid), 0);
}

TEST(ComponentOid, BuildOidBelowParentAndAlone) {
  auto parent = Make(kKindOidNode);
  ASSERT_EQ(parent->SetOidString("1.3.6.1.4.1"), 1);
  auto child = Make(kKindScalar);
  // The parent's six arcs and the 42 make seven, and the number passed in becomes the
  // sub-identifier.
  EXPECT_EQ(child->BuildOid(parent.get(), 42), 1);
  EXPECT_STREQ(child->GetOidString(), "1.3.6.1.4.1.42");
  EXPECT_EQ(child->GetSubId(), 42);
  EXPECT_EQ(Arcs(*child).size(), 7u);

  auto alone = Make(kKindScalar);
  alone->SetSubId(5);
  // An arc of -1 means that the component keeps the sub-identifier it has, and without a parent
  // that arc is the whole OID.
  EXPECT_EQ(alone->BuildOid(nullptr, -1), 1);
  EXPECT_EQ(alone->GetSubId(), 5);
  EXPECT_STREQ(alone->GetOidString(), "5");
  EXPECT_EQ(Arcs(*alone), std::vector<uint32_t>{5});
}

// Arcs above 2^31 - 1 live in the signed sub-identifier; the text and the
// engine OID still carry the unsigned arc.
TEST(ComponentOid, BuildOidKeepsArcsAboveTheSignedRange) {
  auto parent = Make(kKindOidNode);
  ASSERT_EQ(parent->SetOidString("1.3.6.1.4.1.42.0"), 1);
  // The first value just above the signed range, and the largest arc, which is -1 as an int. It is
  // therefore set through SetSubId, because -1 as the argument of BuildOid means "keep your own".
  for (uint32_t arc : {2147483648u, 4294967295u}) {
    SCOPED_TRACE(arc);
    auto child = Make(kKindNotificationType);
    child->SetSubId(static_cast<int>(arc));
    EXPECT_EQ(child->BuildOid(parent.get(), -1), 1);
    EXPECT_EQ(child->GetOidString(), "1.3.6.1.4.1.42.0." + std::to_string(arc));
    std::vector<uint32_t> arcs = Arcs(*child);
    ASSERT_EQ(arcs.size(), 9u);
    EXPECT_EQ(arcs.back(), arc);
  }
}

TEST(ComponentOid, SetOidCopiesAndTheTextFollows) {
  auto c = Make(kKindScalar);
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 3};
  smiOID oid{8, arcs};
  EXPECT_EQ(c->SetOid(&oid), 1);
  arcs[7] = 99;  // the component holds its own copy
  EXPECT_STREQ(c->GetOidString(), "1.3.6.1.2.1.1.3");
  EXPECT_EQ(c->GetSubId(), 3);
  // A count of zero is refused even though the arc pointer is valid, and the earlier OID stays.
  smiOID empty{0, arcs};
  EXPECT_EQ(c->SetOid(&empty), 0);
  EXPECT_EQ(c->SetOid(nullptr), 0);
  EXPECT_STREQ(c->GetOidString(), "1.3.6.1.2.1.1.3");
}

TEST(ComponentCompare, WhatCountsAsAChange) {
  struct Case {
    const char *what;
    void (*change)(CComponentNode &);
    int different;
  };
  // Both components start as ifIndex at 1.3.6.1.4. "01.3.6.1.04" is other text for the same arcs,
  // so it is no change. The last two rows keep the last arc at 4, so the difference must be found
  // in the middle of the OID or in its length, not in the sub-identifier.
  const Case cases[] = {
      {"nothing", [](CComponentNode &) {}, 0},
      {"module name", [](CComponentNode &c) { c.SetModuleName("OTHER-MIB"); }, 0},
      {"OID text alone", [](CComponentNode &c) { c.SetOidString("01.3.6.1.04"); }, 0},
      {"flags", [](CComponentNode &c) { c.SetUnlinked(true); }, 0},
      {"letter case of the name", [](CComponentNode &c) { c.SetName("IfIndex"); }, 1},
      {"comment above", [](CComponentNode &c) { c.SetCommentAbove("note"); }, 1},
      {"comment below", [](CComponentNode &c) { c.SetCommentBelow("note"); }, 1},
      {"creation type", [](CComponentNode &c) { c.SetCreationType(kCreationImported); }, 1},
      {"sub-identifier", [](CComponentNode &c) { c.SetSubId(5); }, 1},
      {"OID", [](CComponentNode &c) { c.SetOidString("1.3.6.2.4"); }, 1},
      {"OID length", [](CComponentNode &c) { c.SetOidString("1.3.6.1.4.4"); }, 1},
  };
  for (const Case &c : cases) {
    auto a = Make(kKindOidNode), b = Make(kKindOidNode);
    // Both sides get the same start values, so the result depends on the one change made to b.
    for (auto *x : {a.get(), b.get()}) {
      x->SetName("ifIndex");
      x->SetOidString("1.3.6.1.4");
    }
    c.change(*b);
    EXPECT_EQ(a->IsDifferent(b.get()), c.different) << c.what;
  }
  auto a = Make(kKindOidNode);
  // A null counterpart answers 0, the same as an equal one, so a caller that cares must test for
  // null itself.
  EXPECT_EQ(a->IsDifferent(nullptr), 0);
  EXPECT_EQ(a->IsDifferent(Make(kKindScalar).get()), 1);
}

TEST(ComponentCopy, CopiesValuesAndKeepsTargetOidWithoutSourceOid) {
  auto source = Make(kKindOidNode);
  source->SetName("enterprises");
  source->SetModuleName("SNMPv2-SMI");
  source->SetCommentAbove("above");
  source->SetCommentBelow("below");
  source->SetOidString("1.3.6.1.4.1");
  source->SetCreationType(kCreationImported);
  source->SetRevisionNumber(4);
  source->SetUnlinked(true);
  auto copy = source->CopyToNew();
  ASSERT_NE(copy, nullptr);
  // The comparison ignores the module name and the unlinked flag, so the lines below check those
  // by themselves.
  EXPECT_EQ(copy->IsDifferent(source.get()), 0);
  EXPECT_STREQ(copy->GetOidString(), "1.3.6.1.4.1");
  EXPECT_STREQ(copy->GetModuleName(), "SNMPv2-SMI");
  EXPECT_EQ(copy->GetRevisionNumber(), 4);
  EXPECT_TRUE(copy->IsUnlinked());

  auto noOid = Make(kKindOidNode);
  noOid->SetName("x");
  auto target = Make(kKindOidNode);
  target->SetOidString("1.3.6");
  // A source without an OID does not wipe the target's: the name is taken over and 1.3.6 stays.
  EXPECT_EQ(noOid->CopyTo(*target), 1);
  EXPECT_STREQ(target->GetOidString(), "1.3.6");
  EXPECT_EQ(target->GetName(), "x");

  // A copy into a component of another class is refused.
  auto scalar = Make(kKindScalar);
  // The group is a different class from the scalar, and the refusal is a 0, not an exception.
  auto group = Make(kKindObjectGroup);
  EXPECT_EQ(scalar->CopyTo(*group), 0);
  auto root = Make(kKindRoot);
  // The SMI version belongs to the root's own class, so this shows that CopyToNew copies more than
  // the base fields.
  static_cast<CArborComponent *>(root.get())->SetSmiVersion(kSmiV2);
  EXPECT_EQ(static_cast<CArborComponent *>(root->CopyToNew().get())->GetSmiVersion(), kSmiV2);
}

TEST(ComponentRevisions, StampKeepsTheEarliestNumber) {
  auto c = Make(kKindScalar);
  // Zero is refused. Of 5, 3 and 7 the smallest stays, so the 7 is accepted with 1 and yet changes
  // nothing.
  EXPECT_EQ(c->SetRevisionNumber(0), 0);
  EXPECT_EQ(c->SetRevisionNumber(5), 1);
  EXPECT_EQ(c->SetRevisionNumber(3), 1);
  EXPECT_EQ(c->SetRevisionNumber(7), 1);
  EXPECT_EQ(c->GetRevisionNumber(), 3);
}

TEST(ComponentRevisions, FirstSavedStateOfARevisionWins) {
  auto c = Make(kKindScalar);
  c->SetName("before");
  // Without a revision number there is nothing to save against, so the call answers 0 and stores
  // no copy.
  EXPECT_EQ(c->SaveRevision(3), 0);  // not under revision control
  EXPECT_EQ(c->GetRevisionCount(), 0);
  c->SetRevisionNumber(1);
  EXPECT_EQ(c->SaveRevision(3), 1);
  c->SetName("after");
  // A second save for revision 3 also answers 1 but keeps the first copy, which holds the state
  // before the rename.
  EXPECT_EQ(c->SaveRevision(3), 1);
  ASSERT_NE(c->GetRevision(3), nullptr);
  EXPECT_EQ(c->GetRevision(3)->GetName(), "before");
  EXPECT_EQ(c->GetRevision(3)->GetKey(), 3);
  EXPECT_EQ(c->GetRevision(0), nullptr);
  EXPECT_EQ(c->HasRevision(3), 1);
  EXPECT_EQ(c->HasRevision(4), 0);
}

TEST(ComponentRevisions, DiscardFromAndFindAfter) {
  auto c = Make(kKindScalar);
  c->SetRevisionNumber(1);
  for (uint16_t n : {1, 3, 4, 9}) {
    c->SetName(("state" + std::to_string(n)).c_str());
    ASSERT_EQ(c->SaveRevision(n), 1);
  }
  EXPECT_EQ(c->FindRevisionAfter(0), nullptr);
  // The search is for a strictly later copy: after 1 comes 3, after 5 comes 9 and after 9 nothing.
  // Zero finds nothing although copies exist.
  EXPECT_EQ(c->FindRevisionAfter(1)->GetName(), "state3");
  EXPECT_EQ(c->FindRevisionAfter(5)->GetName(), "state9");
  EXPECT_EQ(c->FindRevisionAfter(9), nullptr);

  c->DiscardRevisionsFrom(9);
  auto d = Make(kKindScalar);
  d->SetRevisionNumber(3);
  for (uint16_t n : {1, 3, 4}) d->SaveRevision(n);
  EXPECT_EQ(d->DiscardRevisionsFrom(0), 0);
  // Drops the copies 3 and 4, and the stamp as well, since 3 is not below the given number. Copy 1
  // remains.
  EXPECT_EQ(d->DiscardRevisionsFrom(3), 1);
  EXPECT_EQ(d->GetRevisionNumber(), 0);
  EXPECT_EQ(d->GetRevisionCount(), 1);
  EXPECT_NE(d->GetRevision(1), nullptr);
  // Copy 1 is still there, but without a stamp the call does nothing and answers 0.
  EXPECT_EQ(d->DiscardRevisionsFrom(1), 0);  // no longer stamped
}

}  // namespace
}  // namespace forge
