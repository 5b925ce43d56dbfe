// What needs the MIB: operations built for a subtree, the snapshot import's
// rows, the bindings window's objects and the captions that name nodes.
#include <gtest/gtest.h>

#include <fstream>

#include "common/MibNodeHelpers.h"
#include "multi/DialogRules.h"
#include "multi/MultiQueryModel.h"
#include "multi/OperationsFiles.h"
#include "multi/OperationsListEdit.h"
#include "multi_test_support.h"

using namespace multitest;

namespace {

// Keeps the order of ListVbs, so comparing the result with a whole vector, or taking its front(),
// checks the order of the bindings as well as their OIDs.
std::vector<std::string> OidTexts(const TSnmpMultiSetDescriptor &op) {
  std::vector<std::string> out;
  for (const auto &b : op.ListVbs) out.push_back(b->FBinding.OidText());
  return out;
}

// Writes OIDs and texts without XML escaping, so callers must pass none that contain markup
// characters. The header count comes from objects.size() and therefore always agrees with the
// objects written. The stream closes on return, so the file can be imported straight away.
void WriteSnapshot(const fs::path &file, const std::vector<std::pair<std::string, std::string>> &objects) {
  std::ofstream out(file);
  out << "<?xml version=\"1.0\"?>\n<korinex_vantage_agent_snapshot "
         "version=\"1.0\"><general><number_of_objects>"
      << objects.size() << "</number_of_objects></general><objects>";
  int idx = 0;
  for (const auto &[oid, text] : objects)
    out << "<object idx=\"" << ++idx << "\"><vb oid=\"" << oid
        << "\" syntax=\"octets\" vformat=\"asc\" vsize=\"" << text.size() << "\">" << text
        << "</vb></object>";
  out << "</objects></korinex_vantage_agent_snapshot>\n";
}

}  // namespace

TEST(MibOperations, BuilderOnSystemGivesScalarsAndTheTableRow) {
  // The macro leaves the test body by a return when the modules cannot be loaded, so it has to
  // stand here, ahead of the first node lookup, and not in a helper.
  MULTITEST_REQUIRE_MIB();
  TSnmpMultiSetList list;
  ASSERT_TRUE(SetStartupParametersHvltNode(VltMapStrToNode("system"), list));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->sName, "1: system");
  EXPECT_EQ(list[0]->nSetOperation, SMSO_OPERATION_GET);
  const std::vector<std::string> scalars = OidTexts(*list[0]);
  // A minimum, not an exact count: RFC1213-MIB has seven scalars under system, and SNMPv2-MIB adds
  // sysORLastChange.
  ASSERT_GE(scalars.size(), 7u);
  EXPECT_EQ(scalars.front(), "1.3.6.1.2.1.1.1.0");
  // A scalar has the single instance 0, so a column that slipped into the Get operation would show
  // up here by its different ending.
  for (const std::string &oid : scalars) EXPECT_EQ(oid.substr(oid.size() - 2), ".0") << oid;
  // sysObjectID's zero value is 0.0.
  EXPECT_EQ(list[0]->ListVbs[1]->FValue().syntax, static_cast<smiUINT32>(SNMP_SYNTAX_OID));
  // The length counts arcs, not bytes: 0.0 has two.
  EXPECT_EQ(list[0]->ListVbs[1]->FValue().value.oid.len, 2u);
  EXPECT_EQ(list[1]->sName, "2: sysOREntry");
  EXPECT_EQ(list[1]->nSetOperation, SMSO_OPERATION_GETNEXT);
  const std::vector<std::string> columns = OidTexts(*list[1]);
  ASSERT_FALSE(columns.empty());
  // rfind with position 0 can match only at the start, so it returns 0 for the prefix and npos
  // otherwise. The final dot keeps an arc such as 10 from passing as 1.
  EXPECT_EQ(columns.front().rfind("1.3.6.1.2.1.1.9.1.", 0), 0u);
  for (const auto &b : list[1]->ListVbs) EXPECT_TRUE(b->FChecked);

  // A table (not its entry): one Get Next named after the entry.
  TSnmpMultiSetList table;
  ASSERT_TRUE(SetStartupParametersHvltNode(VltMapStrToNode("sysORTable"), table));
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0]->sName, "1: sysOREntry");
  EXPECT_EQ(table[0]->nSetOperation, SMSO_OPERATION_GETNEXT);
  // A scalar: its own name.
  TSnmpMultiSetList scalar;
  ASSERT_TRUE(SetStartupParametersHvltNode(VltMapStrToNode("sysName"), scalar));
  ASSERT_EQ(scalar.size(), 1u);
  EXPECT_EQ(scalar[0]->sName, "1: sysName");
  EXPECT_EQ(OidTexts(*scalar[0]), std::vector<std::string>{"1.3.6.1.2.1.1.5.0"});
}

TEST(MibOperations, SnapshotImportMakesOneOperationPerScalarAndPerRow) {
  MULTITEST_REQUIRE_MIB();
  const fs::path file = TMultiEnvironment::Path("rows.asfx");
  // One scalar and four cells. The cells share two last arcs, 1 and 2, so the five objects become
  // 1 + 2 = 3 operations.
  WriteSnapshot(file, {{"1.3.6.1.2.1.1.1.0", "box"},
                       {"1.3.6.1.2.1.2.2.1.1.1", "1"},
                       {"1.3.6.1.2.1.2.2.1.2.1", "eth0"},
                       {"1.3.6.1.2.1.2.2.1.1.2", "2"},
                       {"1.3.6.1.2.1.2.2.1.2.2", "eth1"}});
  TSnmpMultiSetList list;
  int progressCalls = 0;
  // The comma operator counts the call and then yields true, which lets the import go on.
  const TSnapshotImport import =
      ImportAgentSnapshotFile(file.string(), list, [&](int) { return ++progressCalls, true; });
  ASSERT_TRUE(import.ok);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->sName, "1 sysDescr.0");
  EXPECT_EQ(list[1]->sName, "2 ifIndex.1");
  EXPECT_EQ(OidTexts(*list[1]), (std::vector<std::string>{"1.3.6.1.2.1.2.2.1.1.1", "1.3.6.1.2.1.2.2.1.2.1"}));
  // The row's instance is what remains of the OID after the column: 2 for ifIndex.2.
  EXPECT_EQ(list[2]->sInstance, "2");
  // A second import joins the rows of the first and adds only the scalar.
  ASSERT_TRUE(ImportAgentSnapshotFile(file.string(), list).ok);
  ASSERT_EQ(list.size(), 4u);
  // The row already held ifIndex.1 and ifDescr.1. Joining appends the same two again, 2 + 2 = 4,
  // so duplicates are kept.
  EXPECT_EQ(list[1]->ListVbs.size(), 4u);
  // Numbering starts again with each import: the new operation is fourth in the list but is named
  // 1.
  EXPECT_EQ(list[3]->sName, "1 sysDescr.0");
  // The progress callback can stop an import (the window is going away).
  TSnmpMultiSetList stopped;
  std::vector<std::pair<std::string, std::string>> many;
  // More objects than the import handles before it first asks the callback; a shorter file might
  // end before the stop.
  for (int i = 0; i < 40; ++i) many.push_back({"1.3.6.1.2.1.1.1." + std::to_string(i), "x"});
  WriteSnapshot(TMultiEnvironment::Path("many.asfx"), many);
  const TSnapshotImport cut = ImportAgentSnapshotFile(TMultiEnvironment::Path("many.asfx").string(), stopped,
                                                      [](int) { return false; });
  EXPECT_TRUE(cut.stopped);
  // The callback refuses on its first call, yet 16 operations are there: it is not asked for every
  // object, and what was added before the stop stays in the list.
  EXPECT_EQ(stopped.size(), 16u);
  // The bindings window reads the same file as one list.
  const TSnapshotObjects objects = ReadAgentSnapshotObjects(file.string());
  EXPECT_EQ(objects.bindings.size(), 5u);
  EXPECT_EQ(objects.numberOfObjects, 5);
}

TEST(MibBindings, AddObjectUsesTheNodeAndKeepsZeroForBadAddresses) {
  MULTITEST_REQUIRE_MIB();
  TMultiQueryModel m;
  ASSERT_TRUE(m.AddObject("1.3.6.1.2.1.4.20.1.1", "10.0.0.1", SNMP_SYNTAX_IPADDR, 0, "not an address"));
  // Refers into the model's bindings, so read it only before the next AddObject, which may move
  // them as the list grows.
  const smiVALUE &ip = m.Bindings()[0].Value();
  EXPECT_EQ(ip.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_IPADDR));
  // The address is held as four raw bytes in the string member; the length must be right before
  // the loop reads through the pointer.
  ASSERT_EQ(ip.value.string.len, 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ip.value.string.ptr[i], 0) << i;
  EXPECT_EQ(m.Bindings()[0].OidText(), "1.3.6.1.2.1.4.20.1.1.10.0.0.1");
  ASSERT_TRUE(m.AddObject("1.3.6.1.2.1.4.20.1.1", "1", SNMP_SYNTAX_IPADDR, 0, "192.0.2.9"));
  EXPECT_EQ(m.Bindings()[1].Value().value.string.ptr[0], 192);
  // An OID no module knows is still added, parsed as text.
  ASSERT_TRUE(m.AddObject("1.3.6.1.4.1.99999.1", "0", 0, 0, ""));
  EXPECT_EQ(m.Bindings()[2].OidText(), "1.3.6.1.4.1.99999.1.0");
  // A group node gets a NULL value.
  ASSERT_TRUE(m.AddObject(MibNodeOidText(VltMapStrToNode("system")), "", 0, 0, ""));
  EXPECT_EQ(m.Bindings()[3].Value().syntax, static_cast<smiUINT32>(SNMP_SYNTAX_NULL));
}

TEST(MibCaptions, PromptForOidAndOidValueDialog) {
  MULTITEST_REQUIRE_MIB();
  std::string oid, caption, item;
  PromptForOidStart("1.3.6.1.2.1.1.1", "10.0.0.1", &oid, &caption);
  EXPECT_EQ(oid, "1.3.6.1.2.1.1.1.0");
  EXPECT_EQ(caption, "Prompt For OID - 10.0.0.1:sysDescr.0");
  PromptForOidStart("1.3.6.1.2.1.1", "10.0.0.1", &oid, &caption);
  // A group has no instance, so its OID comes back without the .0 that sysDescr received, and the
  // caption below omits the agent address.
  EXPECT_EQ(oid, "1.3.6.1.2.1.1");
  EXPECT_EQ(caption, "Prompt For OID - system");
  PromptForOidCaption("1.3.6.1.2.1.1.9.1.2.7", "10.0.0.1", &caption, &item);
  EXPECT_EQ(caption, "Prompt For OID - 10.0.0.1:sysORID.7");
  PromptForOidCaption("1.3.6.1.2.1.1.5.0.4", "10.0.0.1", &caption, &item);
  // sysName is 1.3.6.1.2.1.1.5; the arcs left over, 0 and 4, are both shown, even though a scalar
  // has only instance 0.
  EXPECT_EQ(caption, "Prompt For OID - 10.0.0.1:sysName.0.4");
  EXPECT_EQ(item, "10.0.0.1:sysName.0.4");
  EXPECT_EQ(OidValueCaption("1.3.6.1.2.1.1.4.0"), "Select - sysContact.0");
  EXPECT_EQ(OidValueCaption(""), "Select");
}

TEST(MibOperations, DroppedTreeNodeBecomesABindingOfTheSelectedOperation) {
  MULTITEST_REQUIRE_MIB();
  TSnmpMultiSetDescriptor op;
  struct TDrop {
    const char *oid;
    bool known;
    smiUINT32 syntax;  // of the new binding
  };
  // The rows share one operation, so their order matters: the check after the loop expects
  // sysObjectID as the second binding.
  const TDrop drops[] = {
      {"1.3.6.1.2.1.1.4", true, SNMP_SYNTAX_OCTETS},  // sysContact: its syntax, no instance
      {"1.3.6.1.2.1.1.2", true, SNMP_SYNTAX_OID},     // sysObjectID: 0.0
      {"1.3.6.1.2.1.1", true, SNMP_SYNTAX_NULL},      // a group: NULL
      {"1.3.6.1.4.1.32473.77.1", false, 0},
  };
  // Counts the known drops only; each must add exactly one binding, giving sizes 1, 2 and 3.
  size_t count = 0;
  for (const TDrop &d : drops) {
    EXPECT_EQ(DropMibNodeOnOperation(&op, d.oid), d.known) << d.oid;
    if (!d.known) continue;
    ASSERT_EQ(op.ListVbs.size(), ++count) << d.oid;
    // The dropped OID is stored as it came, with no .0 added, unlike the operations built for a
    // subtree.
    EXPECT_EQ(op.ListVbs.back()->FBinding.OidText(), d.oid);
    EXPECT_EQ(op.ListVbs.back()->FValue().syntax, d.syntax) << d.oid;
    EXPECT_TRUE(op.ListVbs.back()->FChecked);
  }
  EXPECT_EQ(op.ListVbs[1]->FValue().value.oid.len, 2u);
  // Without a selected operation a known node adds nothing and is no error.
  EXPECT_TRUE(DropMibNodeOnOperation(nullptr, "1.3.6.1.2.1.1.4"));
}
