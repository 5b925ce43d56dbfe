// The component classes of the SMI constructs: clauses, lists, comparison,
// copy and the SYNTAX walks of capabilities and compliance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {
namespace {

template <class T>
std::unique_ptr<T> Make(int kind) {
  std::unique_ptr<CComponentNode> c = CreateComponent(kind, kCreationDefined, kFormViewFromKind);
  T *typed = ComponentAs<T>(c.get());
  EXPECT_NE(typed, nullptr);
  c.release();
  return std::unique_ptr<T>(typed);
}

std::unique_ptr<CSyntax> IntegerSyntax(int lower = 0, int upper = 0) {
  auto s = std::make_unique<CSyntax>();
  s->Set(0, lower == upper ? kSyntaxSimple : kSyntaxRange, "INTEGER");
  if (lower != upper) s->AddRange(lower, upper);
  return s;
}

std::vector<std::string> Indexes(const CObjectTypeComponent &c) {
  std::vector<std::string> names;
  for (int i = 0; i < c.GetIndexCount(); ++i) names.push_back(c.GetIndex(i));
  return names;
}

TEST(ObjectTypeComponent, DefaultsNullSettersAndEmptyGetters) {
  auto c = Make<CObjectTypeComponent>(kKindScalar);
  EXPECT_EQ(c->GetAccess(), -1);
  EXPECT_EQ(c->GetStatus(), -1);
  EXPECT_EQ(c->GetDefValType(), -1);
  EXPECT_EQ(c->GetDefValEmpty(), 0);
  EXPECT_EQ(c->GetSyntax(), nullptr);
  EXPECT_EQ(c->GetIndexCount(), 0);
  EXPECT_EQ(c->GetReferencingGroupCount(), 0);
  for (const char *text : {c->GetDescription(), c->GetReference(), c->GetUnits(), c->GetDefVal()})
    EXPECT_EQ(text, nullptr);
  EXPECT_EQ(c->SetDescription(nullptr), 0);
  EXPECT_EQ(c->SetReference(nullptr), 0);
  EXPECT_EQ(c->SetUnits(nullptr), 0);
  EXPECT_EQ(c->SetDefVal(nullptr, 2, 1), 0);
  EXPECT_EQ(c->GetDefValType(), -1);
  EXPECT_EQ(c->SetSyntax(nullptr), 0);
  EXPECT_EQ(c->AddReferencingGroup(nullptr), 0);
  EXPECT_EQ(c->GetReferencingGroup(0), nullptr);
  EXPECT_EQ(c->IsDefValDifferent(nullptr, -1, 0), 0);
  EXPECT_EQ(c->IsDefValDifferent("", -1, 1), 1);
  EXPECT_EQ(c->IsUnitsDifferent(nullptr), 0);
  EXPECT_EQ(c->IsUnitsDifferent("seconds"), 1);
}

TEST(ObjectTypeComponent, InsertIndexPositions) {
  struct Case {
    std::vector<std::string> before;
    const char *name;
    int position;
    int result;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{}, "a", -1, 1, {"a"}},
      {{}, "a", 0, 0, {}},
      {{"a"}, "b", 1, 0, {"a"}},
      {{"a"}, "b", 0, 1, {"b", "a"}},
      {{"a", "c"}, "b", 1, 1, {"a", "b", "c"}},
      {{"a", "b"}, "z", -1, 1, {"a", "b", "z"}},
      {{"a"}, "b", -2, 0, {"a"}},
      {{"a"}, nullptr, -1, 0, {"a"}},
  };
  for (const Case &c : cases) {
    auto o = Make<CObjectTypeComponent>(kKindRow);
    for (const std::string &n : c.before) o->InsertIndex(n.c_str(), -1);
    EXPECT_EQ(o->InsertIndex(c.name, c.position), c.result) << c.position;
    EXPECT_EQ(Indexes(*o), c.after) << c.position;
  }
  auto o = Make<CObjectTypeComponent>(kKindRow);
  for (const char *n : {"x", "y", "x"}) o->InsertIndex(n, -1);
  o->RemoveIndex("x");
  EXPECT_EQ(Indexes(*o), (std::vector<std::string>{"y", "x"}));
  o->RemoveIndex("missing");
  o->RemoveAllIndexes();
  EXPECT_EQ(o->GetIndexCount(), 0);
}

TEST(ObjectTypeComponent, WhatMakesTwoDiffer) {
  auto make = [] {
    auto o = Make<CObjectTypeComponent>(kKindRow);
    o->SetName("ifEntry");
    o->SetSyntax(IntegerSyntax());
    o->SetAccess(kAccessNotAccessible);
    o->SetStatus(kStatusCurrent);
    o->InsertIndex("ifIndex", -1);
    o->InsertIndex("ifType", -1);
    return o;
  };
  struct Case {
    const char *what;
    void (*change)(CObjectTypeComponent &);
    int different;
  };
  const Case cases[] = {
      {"nothing", [](CObjectTypeComponent &) {}, 0},
      {"check-time fields",
       [](CObjectTypeComponent &o) {
         o.SetUsedAsIndex(1);
         o.AddReferencingGroup(&o);
       },
       0},
      {"INDEX order",
       [](CObjectTypeComponent &o) {
         o.RemoveAllIndexes();
         o.InsertIndex("ifType", -1);
         o.InsertIndex("ifIndex", -1);
       },
       1},
      {"INDEX count", [](CObjectTypeComponent &o) { o.InsertIndex("ifMtu", -1); }, 1},
      {"SYNTAX range", [](CObjectTypeComponent &o) { o.SetSyntax(IntegerSyntax(1, 5)); }, 1},
      {"access", [](CObjectTypeComponent &o) { o.SetAccess(kAccessReadOnly); }, 1},
      {"status", [](CObjectTypeComponent &o) { o.SetStatus(kStatusDeprecated); }, 1},
      {"UNITS", [](CObjectTypeComponent &o) { o.SetUnits("s"); }, 1},
      {"DESCRIPTION", [](CObjectTypeComponent &o) { o.SetDescription("d"); }, 1},
      {"REFERENCE", [](CObjectTypeComponent &o) { o.SetReference("r"); }, 1},
      {"DEFVAL empty", [](CObjectTypeComponent &o) { o.SetDefVal("", -1, 1); }, 1},
      {"IMPLIED", [](CObjectTypeComponent &o) { o.SetImplied(1); }, 1},
      {"AUGMENTS", [](CObjectTypeComponent &o) { o.SetAugments(1); }, 1},
  };
  for (const Case &c : cases) {
    auto a = make(), b = make();
    c.change(*b);
    EXPECT_EQ(a->IsDifferent(b.get()), c.different) << c.what;
  }
  auto a = Make<CObjectTypeComponent>(kKindScalar), b = Make<CObjectTypeComponent>(kKindScalar);
  EXPECT_EQ(a->IsDifferent(b.get()), 1) << "both without SYNTAX";
}

TEST(ObjectTypeComponent, CopyAppendsIndexNamesAndLeavesCheckTimeFields) {
  auto source = Make<CObjectTypeComponent>(kKindRow);
  source->SetSyntax(IntegerSyntax(1, 10));
  source->SetAccess(kAccessNotAccessible);
  source->SetStatus(kStatusCurrent);
  source->SetDescription("desc");
  source->SetReference("ref");
  source->SetUnits("octets");
  source->SetDefVal("5", kDefValInteger, 0);
  source->SetImplied(1);
  source->InsertIndex("a", -1);
  source->InsertIndex("b", -1);
  source->SetUsedAsIndex(1);
  source->SetIndexOfOwnRow(1);
  source->AddReferencingGroup(source.get());
  source->AddReferencingNotification(source.get());

  auto target = Make<CObjectTypeComponent>(kKindRow);
  target->InsertIndex("old", -1);
  ASSERT_EQ(source->CopyTo(*target), 1);
  EXPECT_EQ(Indexes(*target), (std::vector<std::string>{"old", "a", "b"}));
  EXPECT_STREQ(target->GetUnits(), "octets");
  EXPECT_STREQ(target->GetDefVal(), "5");
  EXPECT_EQ(target->GetDefValType(), kDefValInteger);
  EXPECT_EQ(target->GetImplied(), 1);
  ASSERT_NE(target->GetSyntax(), nullptr);
  EXPECT_NE(target->GetSyntax(), source->GetSyntax());
  EXPECT_EQ(target->GetSyntax()->Compare(source->GetSyntax()), 0);
  EXPECT_EQ(target->GetUsedAsIndex(), 0);
  EXPECT_EQ(target->GetIndexOfOwnRow(), 0);
  EXPECT_EQ(target->GetReferencingGroupCount(), 0);
  EXPECT_EQ(target->GetReferencingNotificationCount(), 0);

  auto fresh = source->CopyToNew();
  EXPECT_EQ(fresh->IsDifferent(source.get()), 0);
}

TEST(GroupComponents, ListsKeepDuplicatesAndRemoveTheFirst) {
  auto group = Make<CObjectGroupComponent>(kKindObjectGroup);
  EXPECT_EQ(group->AddObject(nullptr), 0);
  for (const char *n : {"a", "b", "a"}) EXPECT_EQ(group->AddObject(n), 1);
  group->RemoveObject("a");
  ASSERT_EQ(group->GetObjectCount(), 2);
  EXPECT_STREQ(group->GetObject(0), "b");
  EXPECT_STREQ(group->GetObject(1), "a");
  EXPECT_EQ(group->GetObject(-1), nullptr);
  EXPECT_EQ(group->GetObject(2), nullptr);
  EXPECT_EQ(group->GetStatus(), -1);
  EXPECT_EQ(group->GetDescription(), nullptr);
  EXPECT_EQ(group->SetReference(nullptr), 0);
}

TEST(GroupComponents, NotificationCopyHasTheObjectsAndNoCheckTimeGroups) {
  auto n = Make<CNotificationTypeComponent>(kKindNotificationType);
  n->SetStatus(kStatusCurrent);
  n->SetDescription("link down");
  for (const char *o : {"ifIndex", "ifAdminStatus", "ifOperStatus"}) n->AddObject(o);
  n->AddReferencingGroup(n.get());
  auto copy = n->CopyToNew();
  auto *typed = ComponentAs<CNotificationTypeComponent>(copy.get());
  ASSERT_NE(typed, nullptr);
  ASSERT_EQ(typed->GetObjectCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_STREQ(typed->GetObject(i), n->GetObject(i));
  EXPECT_EQ(typed->GetReferencingGroupCount(), 0);
  EXPECT_EQ(typed->GetStatus(), kStatusCurrent);
  EXPECT_STREQ(typed->GetDescription(), "link down");
}

TEST(TypeComponents, UnresolvedTypeCopiesAsAnOrdinaryTypeAssignment) {
  auto unresolved = Make<CTypeAssignmentComponent>(kKindInvalidType);
  unresolved->SetName("MissingType");
  unresolved->SetSyntax(IntegerSyntax(0, 7));
  auto copy = unresolved->CopyToNew();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetKind(), kKindTypeAssignment);
  EXPECT_EQ(copy->GetFormView(), 5);
  EXPECT_EQ(copy->GetName(), "MissingType");
  auto *typed = ComponentAs<CTypeAssignmentComponent>(copy.get());
  ASSERT_NE(typed->GetSyntax(), nullptr);
  EXPECT_EQ(typed->GetSyntax()->Compare(unresolved->GetSyntax()), 0);
  EXPECT_EQ(unresolved->GetKind(), kKindInvalidType);
}

TEST(TypeComponents, TextualConventionAndTrapCopies) {
  auto tc = Make<CTextualConventionComponent>(kKindTextualConvention);
  EXPECT_EQ(tc->GetDisplayHint(), nullptr);
  tc->SetDisplayHint("255a");
  tc->SetStatus(kStatusCurrent);
  tc->SetSyntax(IntegerSyntax(0, 255));
  auto tcCopy = tc->CopyToNew();
  auto *tcTyped = ComponentAs<CTextualConventionComponent>(tcCopy.get());
  EXPECT_STREQ(tcTyped->GetDisplayHint(), "255a");
  EXPECT_EQ(tcTyped->GetSyntax()->Compare(tc->GetSyntax()), 0);

  auto trap = Make<CTrapComponent>(kKindTrap);
  trap->SetEnterprise("snmp");
  trap->SetReference("RFC 1157");
  trap->AddObject("ifIndex");
  trap->AddObject("ifIndex");
  auto trapCopy = trap->CopyToNew();
  auto *trapTyped = ComponentAs<CTrapComponent>(trapCopy.get());
  EXPECT_STREQ(trapTyped->GetEnterprise(), "snmp");
  EXPECT_STREQ(trapTyped->GetReference(), "RFC 1157");
  EXPECT_EQ(trapTyped->GetObjectCount(), 2);
}

std::unique_ptr<CACVariationItem> Variation(const char *name, bool syntax, bool writeSyntax) {
  auto v = std::make_unique<CACVariationItem>();
  v->SetName(name);
  if (syntax) v->SetSyntax(IntegerSyntax(1, 2));
  if (writeSyntax) v->SetWriteSyntax(IntegerSyntax(1, 3));
  return v;
}

TEST(AgentCapabilities, NextSyntaxWalksSyntaxThenWriteSyntax) {
  auto ac = Make<CAgentCapabilitiesComponent>(kKindAgentCapabilities);
  auto module = std::make_unique<CACModuleItem>();
  module->AddVariation(Variation("a", true, false));
  module->AddVariation(Variation("none", false, false));
  module->AddVariation(Variation("b", true, true));
  CACVariationItem *a = module->GetVariation(0), *b = module->GetVariation(2);
  ac->AddModule(std::make_unique<CACModuleItem>());  // a SUPPORTS without VARIATIONs
  ac->AddModule(std::move(module));

  SyntaxPosition position;
  ac->GetFirstSyntaxPosition(&position);
  EXPECT_EQ(ac->GetNextSyntax(position), a->GetSyntax());
  EXPECT_EQ(ac->GetNextSyntax(position), b->GetSyntax());
  EXPECT_EQ(ac->GetNextSyntax(position), b->GetWriteSyntax());
  EXPECT_EQ(ac->GetNextSyntax(position), nullptr);
  EXPECT_EQ(ac->GetNextSyntax(position), nullptr);

  SyntaxPosition wrong;
  ac->GetFirstSyntaxPosition(&wrong);
  wrong.tag = CModuleComplianceComponent::kSyntaxWalkTag;
  EXPECT_EQ(ac->GetNextSyntax(wrong), nullptr);
}

TEST(AgentCapabilities, CopyKeepsTextsAndItemsInOrder) {
  auto ac = Make<CAgentCapabilitiesComponent>(kKindAgentCapabilities);
  ac->SetProductRelease("release 1");
  ac->SetDescription("desc");
  ac->SetReference("ref");
  ac->SetStatus(kStatusCurrent);
  for (const char *name : {"IF-MIB", "IP-MIB"}) {
    auto module = std::make_unique<CACModuleItem>();
    module->SetModuleName(name);
    module->AddInclude("ifGeneralGroup");
    auto v = Variation("ifAdminStatus", true, true);
    v->SetAccess(kAccessReadCreate);
    v->AddCreationRequirement("ifIndex");
    v->AddCreationRequirement("ifType");
    v->SetDefVal("up", kDefValName, 0);
    module->AddVariation(std::move(v));
    ac->AddModule(std::move(module));
  }
  EXPECT_EQ(ac->AddModule(nullptr), 0);
  auto copy = ac->CopyToNew();
  auto *typed = ComponentAs<CAgentCapabilitiesComponent>(copy.get());
  EXPECT_STREQ(typed->GetProductRelease(), "release 1");
  EXPECT_STREQ(typed->GetDescription(), "desc");
  EXPECT_STREQ(typed->GetReference(), "ref");
  ASSERT_EQ(typed->GetModuleCount(), 2);
  EXPECT_STREQ(typed->GetModule(1)->GetModuleName(), "IP-MIB");
  const CACVariationItem *v = typed->GetModule(0)->GetVariation(0);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetAccess(), kAccessReadCreate);
  EXPECT_EQ(v->GetCreationRequirementCount(), 2);
  EXPECT_STREQ(v->GetCreationRequirement(1), "ifType");
  EXPECT_NE(v->GetWriteSyntax(), ac->GetModule(0)->GetVariation(0)->GetWriteSyntax());
  EXPECT_EQ(v->GetWriteSyntax()->Compare(ac->GetModule(0)->GetVariation(0)->GetWriteSyntax()), 0);
  EXPECT_EQ(typed->GetModule(2), nullptr);
}

TEST(ModuleCompliance, NextSyntaxPassesOverGroupClauses) {
  auto mc = Make<CModuleComplianceComponent>(kKindModuleCompliance);
  auto module = std::make_unique<CMCModuleItem>();
  auto group = std::make_unique<CMCGroupItem>();
  group->SetItemType(CMCGroupItem::kGroup);
  group->SetSyntax(IntegerSyntax(1, 4));  // kept, but not an OBJECT refinement
  auto object = std::make_unique<CMCGroupItem>();
  object->SetItemType(CMCGroupItem::kObject);
  object->SetSyntax(IntegerSyntax(1, 2));
  object->SetWriteSyntax(IntegerSyntax(1, 1));
  const CSyntax *syntax = object->GetSyntax(), *writeSyntax = object->GetWriteSyntax();
  module->AddGroupItem(std::move(group));
  module->AddGroupItem(std::move(object));
  mc->AddModule(std::move(module));

  SyntaxPosition position;
  mc->GetFirstSyntaxPosition(&position);
  EXPECT_EQ(mc->GetNextSyntax(position), syntax);
  EXPECT_EQ(mc->GetNextSyntax(position), writeSyntax);
  EXPECT_EQ(mc->GetNextSyntax(position), nullptr);
  position = SyntaxPosition{CAgentCapabilitiesComponent::kSyntaxWalkTag};
  EXPECT_EQ(mc->GetNextSyntax(position), nullptr);

  // The GROUP clause keeps its SYNTAX through a copy.
  auto copy = mc->CopyToNew();
  auto *typed = ComponentAs<CModuleComplianceComponent>(copy.get());
  const CMCGroupItem *copiedGroup = typed->GetModule(0)->GetGroupItem(0);
  ASSERT_NE(copiedGroup->GetSyntax(), nullptr);
  EXPECT_EQ(copiedGroup->GetItemType(), CMCGroupItem::kGroup);
  EXPECT_EQ(typed->GetModule(0)->GetModuleName(), nullptr);  // this module
}

}  // namespace
}  // namespace forge
