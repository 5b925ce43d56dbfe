// MODULE-COMPLIANCE and AGENT-CAPABILITIES clauses as list elements.
#include <gtest/gtest.h>

#include "vault_fixture.h"

namespace vaulttest {
namespace {

// Builds the module that both tests load. No call names a parent: an element belongs to a clause
// through its list code and its place in the order of adding, so moving an Add or Element call can
// attach it elsewhere.
DbBuilder ClauseMib() {
  DbBuilder db("CLAUSE-MIB");
  AddAncestors(db);
  namespace o = smidb::object;
  auto &mc = db.Add(smidb::kModuleCompliance);
  mc.SetText(o::kName, std::string_view("testCompliance"));
  mc.SetOid(Under(kMib2, {97, 1}));
  mc.SetU32(o::kStatus, smidb::kStatusCurrent);
  // Some texts are set directly with SetText, others through the number that db.String returns for
  // them. The field decides which form is used.
  mc.SetU32(o::kModule, db.String("CLAUSE-MIB"));
  // No name is set here, unlike the IF-MIB record below, and ComplianceClauses expects error 208
  // when it asks for one.
  auto &module = db.Add(smidb::kComplianceModule);  // MODULE -- this module
  module.SetU32(smidb::clause_module::kListCode, smidb::kListComplianceModules);
  module.SetU32(smidb::clause_module::kElementKind, smidb::kElemComplianceModule);
  db.Element(smidb::kListMandatoryGroups, smidb::kElemMandatoryGroup, 0, 0, db.String("testGroup"));
  namespace ci = smidb::compliance_item;
  // Group and object clauses share one record kind and one list, and the marker tells them apart.
  // This one sets no syntax or access fields, which the test uses to check how absent values read.
  auto &group = db.Add(smidb::kComplianceItem);
  group.SetText(ci::kDescription, std::string_view("Only if routing."));
  group.SetText(ci::kGroup, std::string_view("routeGroup"));
  group.SetU32(ci::kListCode, smidb::kListComplianceItems);
  group.SetU32(ci::kElementKind, smidb::kElemComplianceItem);
  group.SetU32(ci::kMarker, ci::kMarkerGroup);
  auto &object = db.Add(smidb::kComplianceItem);
  object.SetText(ci::kDescription, std::string_view("Read-only is enough."));
  object.SetText(ci::kObject, std::string_view("testStatus"));
  object.SetU32(ci::kListCode, smidb::kListComplianceItems);
  object.SetU32(ci::kElementKind, smidb::kElemComplianceItem);
  object.SetU32(ci::kMarker, ci::kMarkerObject);
  object.SetU32(ci::kSyntax, smidb::kSyntaxInteger);
  object.SetU32(ci::kBaseName, db.String("INTEGER"));
  object.SetU32(ci::kSyntaxName, db.String("INTEGER"));
  // Syntax 0 with both names at 0xFFFFFFFF describes an object without a write syntax. The test
  // then expects an error from both the integer and the text form of that item.
  object.SetU32(ci::kWriteSyntax, 0);
  object.SetU32(ci::kWriteBaseName, 0xFFFFFFFF);
  object.SetU32(ci::kWriteSyntaxName, 0xFFFFFFFF);
  object.SetU32(ci::kMinAccess, smidb::kAccessReadOnly);
  // Added straight after the object clause, so it becomes a named number of that clause and is
  // reached through its element handle.
  db.Element(smidb::kListNamedNumbers, smidb::kElemNamedNumber, 1, 1, db.String("up"));

  namespace ac = smidb::agent_capabilities;
  // Starts a second top-level node with an OID of its own, so the records from here on belong to
  // testAgent and not to testCompliance.
  auto &caps = db.Add(smidb::kAgentCapabilities);
  caps.SetText(ac::kName, std::string_view("testAgent"));
  caps.SetOid(Under(kMib2, {97, 2}));
  caps.SetText(ac::kProductRelease, std::string_view("Agent 1.0"));
  caps.SetU32(ac::kStatus, smidb::kStatusCurrent);
  caps.SetU32(ac::kModule, db.String("CLAUSE-MIB"));
  auto &supports = db.Add(smidb::kSupports);
  supports.SetText(smidb::clause_module::kName, std::string_view("IF-MIB"));
  supports.SetU32(smidb::clause_module::kListCode, smidb::kListSupports);
  supports.SetU32(smidb::clause_module::kElementKind, smidb::kElemSupports);
  db.Element(smidb::kListIncludes, smidb::kElemInclude, 0, 0, db.String("ifGeneralGroup"));
  namespace va = smidb::variation;
  // Comes after the supported module and its included group, and is listed under that module. The
  // creation requirement added last belongs in turn to this variation.
  auto &variation = db.Add(smidb::kVariation);
  variation.SetText(va::kName, std::string_view("ifAdminStatus"));
  variation.SetText(va::kDescription, std::string_view("No testing."));
  variation.SetU32(va::kListCode, smidb::kListVariations);
  variation.SetU32(va::kElementKind, smidb::kElemVariation);
  // The same pattern for an absent syntax as in the object clause above, here for a variation that
  // changes only the access.
  variation.SetU32(va::kSyntax, 0);
  variation.SetU32(va::kBaseName, 0xFFFFFFFF);
  variation.SetU32(va::kSyntaxName, 0xFFFFFFFF);
  variation.SetU32(va::kAccess, smidb::kAccessReadWrite);
  db.Element(smidb::kListCreationRequires, smidb::kElemCreationRequires, 0, 0xFFFFFFFF, db.String("ifIndex"));
  return db;
}

// Gives the text or, on failure, the error code in angle brackets, so one comparison checks both
// the outcome and the content. Returning a string copies the text out of the local buffer.
std::string ElementText(hVltList e, int item) {
  char text[64] = "";
  DWORD length = sizeof text;
  if (!VltGetListElementString(e, item, &length, text)) return "<" + std::to_string(VltGetLastError()) + ">";
  return text;
}

// Gives the value, or -1000 minus the error code: code 208 becomes -1208. A result of -1 means
// that the call succeeded without writing.
LONG ElementInt(hVltList e, int item) {
  LONG value = -1;
  if (!VltGetListElementInt(e, item, &value)) return -1000 - static_cast<LONG>(VltGetLastError());
  return value;
}

// Walks down from the node to its module clause, and from that element to the lists nested in it.
// The module handle is used for two lists in turn, so fetching one must not spoil it for the next.
TEST_F(VaultTest, ComplianceClauses) {
  Load(ClauseMib(), "clause.smidb");
  hVltNode compliance = VltMapStrToNode("testCompliance");
  ASSERT_NE(compliance, nullptr);
  EXPECT_EQ(Int(compliance, VLT_ITEM_TYPE), VLT_TYPE_MODULE_COMPLIANCE);
  hVltList module = nullptr;
  ASSERT_TRUE(VltGetNodeList(compliance, VLT_LIST_COMPLIANCE_MODULES, &module));
  EXPECT_EQ(ElementInt(module, VLT_ELEM_KIND), smidb::kElemComplianceModule);
  EXPECT_EQ(ElementText(module, VLT_ELEM_MODULE), "<208>");  // MODULE without a name: this module
  hVltList mandatory = nullptr;
  ASSERT_TRUE(VltGetListElementList(module, VLT_LIST_MANDATORY_GROUPS, &mandatory));
  EXPECT_EQ(ElementText(mandatory, VLT_ELEM_NAME), "testGroup");

  hVltList item = nullptr;
  ASSERT_TRUE(VltGetListElementList(module, VLT_LIST_COMPLIANCE_ITEMS, &item));
  // The marker set in ClauseMib decides this: the group clause reads as 39 and the object clause
  // after it as 40.
  EXPECT_EQ(ElementInt(item, VLT_ELEM_CLAUSE), 39);
  EXPECT_EQ(ElementText(item, VLT_ELEM_NAME), "routeGroup");
  EXPECT_EQ(ElementText(item, VLT_ELEM_DESCRIPTION), "Only if routing.");
  // A group clause has no minimum access, yet the call succeeds and leaves the output alone. It is
  // called directly because only a start value of its own can show that nothing was written.
  LONG untouched = 77;
  EXPECT_TRUE(VltGetListElementInt(item, VLT_ELEM_MIN_ACCESS, &untouched));
  EXPECT_EQ(untouched, 77);
  EXPECT_EQ(ElementText(item, VLT_ELEM_SYNTAX), "<208>");

  hVltList object = VltFindNextListElement(item);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(ElementInt(object, VLT_ELEM_CLAUSE), 40);
  EXPECT_EQ(ElementText(object, VLT_ELEM_NAME), "testStatus");
  EXPECT_EQ(ElementInt(object, VLT_ELEM_SYNTAX), smidb::kSyntaxInteger);
  // An absent write syntax fails with a bad node as an integer but with 203 as a text, so the two
  // forms need separate checks.
  EXPECT_EQ(ElementInt(object, VLT_ELEM_WRITE_SYNTAX), -1000 - VLT_ERR_BAD_NODE);
  EXPECT_EQ(ElementInt(object, VLT_ELEM_MIN_ACCESS), smidb::kAccessReadOnly);
  EXPECT_EQ(ElementText(object, VLT_ELEM_SYNTAX), "INTEGER");
  EXPECT_EQ(ElementText(object, VLT_ELEM_WRITE_SYNTAX), "<203>");
  hVltList numbers = nullptr;
  ASSERT_TRUE(VltGetListElementList(object, VLT_LIST_NAMED_NUMBERS, &numbers));
  EXPECT_EQ(ElementText(numbers, VLT_ELEM_LABEL), "up");
}

// Goes one level deeper than the compliance test: from the agent to a supported module, to its
// variation, and to the objects needed for creation. Each list is fetched from the element above
// it.
TEST_F(VaultTest, CapabilitiesClauses) {
  Load(ClauseMib(), "clause.smidb");
  hVltNode agent = VltMapStrToNode("testAgent");
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(Text(agent, VLT_ITEM_PRODUCT_RELEASE), "Agent 1.0");
  hVltList supports = nullptr;
  ASSERT_TRUE(VltGetNodeList(agent, VLT_LIST_SUPPORTS, &supports));
  EXPECT_EQ(ElementText(supports, VLT_ELEM_MODULE), "IF-MIB");
  hVltList includes = nullptr;
  ASSERT_TRUE(VltGetListElementList(supports, VLT_LIST_INCLUDES, &includes));
  EXPECT_EQ(ElementText(includes, VLT_ELEM_NAME), "ifGeneralGroup");
  hVltList variation = nullptr;
  // Fetched from the supported module and not from the included group, since both lists hang from
  // the same element.
  ASSERT_TRUE(VltGetListElementList(supports, VLT_LIST_VARIATIONS, &variation));
  EXPECT_EQ(ElementText(variation, VLT_ELEM_VARIATION_NAME), "ifAdminStatus");
  EXPECT_EQ(ElementText(variation, VLT_ELEM_DESCRIPTION), "No testing.");
  EXPECT_EQ(ElementInt(variation, VLT_ELEM_ACCESS), smidb::kAccessReadWrite);
  // The variation was stored with syntax 0 and no names, so the integer form fails just as the
  // absent write syntax of a compliance object does.
  EXPECT_EQ(ElementInt(variation, VLT_ELEM_SYNTAX), -1000 - VLT_ERR_BAD_NODE);
  hVltList creationRequires = nullptr;
  ASSERT_TRUE(VltGetListElementList(variation, VLT_LIST_CREATION_REQUIRES, &creationRequires));
  EXPECT_EQ(ElementText(creationRequires, VLT_ELEM_NAME), "ifIndex");
}

}  // namespace
}  // namespace vaulttest
