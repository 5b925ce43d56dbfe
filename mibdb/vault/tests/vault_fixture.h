// A temporary shared folder with small compiled modules for the library's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafolders/data_file.h"
#include "smidb_builder.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace vaulttest {

using Oid = std::vector<uint32_t>;

// Has six arcs, so the match lengths in the tests count from there: adding {99} gives 7, adding
// {99, 1, 1, 2} gives 10.
inline const Oid kMib2 = {1, 3, 6, 1, 2, 1};
inline Oid Under(const Oid &base, std::initializer_list<uint32_t> arcs) {
  Oid oid = base;
  oid.insert(oid.end(), arcs);
  return oid;
}

// The ancestors every compiled module carries for its imported nodes.
inline void AddAncestors(DbBuilder &db) {
  // Naming another module as the definer is what makes these nodes imported. No node under
  // 1.3.6.1.4 is added, so an OID there matches four arcs, up to internet.
  db.OidValue("iso", {1}, "SNMPv2-SMI");
  db.OidValue("org", {1, 3}, "SNMPv2-SMI");
  db.OidValue("dod", {1, 3, 6}, "SNMPv2-SMI");
  db.OidValue("internet", {1, 3, 6, 1}, "SNMPv2-SMI");
  db.OidValue("mgmt", {1, 3, 6, 1, 2}, "SNMPv2-SMI");
  db.OidValue("mib-2", kMib2, "SNMPv2-MIB");
}

// TEST-MIB: a module identity with a revision, a table with its row and
// three columns (index, text, enumeration), a trap and a textual convention.
inline DbBuilder TestMib() {
  DbBuilder db("TEST-MIB", "1.3.6.1.2.1.99");
  db.SetComments("-- before the module", "-- after END");
  // Must be kept equal to the OID of testStatus, the last node added below; the builder does not
  // derive it.
  db.SetLastOid("1.3.6.1.2.1.99.1.1.3");
  AddAncestors(db);
  namespace mi = smidb::module_identity;
  auto &mod = db.Add(smidb::kModuleIdentity);
  mod.SetText(mi::kName, std::string_view("testMIB"));
  mod.SetOid(Under(kMib2, {99}));
  mod.SetText(mi::kDescription, std::string_view("A test module."));
  mod.SetText(mi::kLastUpdated, std::string_view("202601010000Z"));
  mod.SetText(mi::kOrganization, std::string_view("Korinex"));
  mod.SetText(mi::kContactInfo, std::string_view("nobody"));
  mod.SetU32(mi::kModule, db.String("TEST-MIB"));
  mod.SetU32(mi::kLine, 5);
  auto &rev = db.Add(smidb::kRevision);
  rev.SetText(smidb::revision::kDate, std::string_view("202601010000Z"));
  rev.SetText(smidb::revision::kDescription, std::string_view("First."));
  // A revision has its own record type but carries a list code and element kind like the records
  // from Element.
  rev.SetU32(smidb::revision::kListCode, smidb::kListRevisions);
  rev.SetU32(smidb::revision::kElementKind, smidb::kElemRevision);
  rev.SetU32(smidb::revision::kLine, 5);

  db.ObjectType("testTable", Under(kMib2, {99, 1}), smidb::kSyntaxSequence, "SEQUENCE OF",
                smidb::kAccessNotAccessible, smidb::object::kMarkerTable);
  db.ObjectType("testEntry", Under(kMib2, {99, 1, 1}), smidb::kSyntaxSequence, "TestEntry",
                smidb::kAccessNotAccessible, smidb::object::kMarkerRow);
  // Belongs to testEntry, the record before it. testIndex is named through the string table, so it
  // can be referred to before its own record exists.
  db.Element(smidb::kListIndex, smidb::kElemIndex, 0, 0xFFFFFFFF, db.String("testIndex"), 1);
  db.ObjectType("testIndex", Under(kMib2, {99, 1, 1, 1}), smidb::kSyntaxInteger, "Integer32");
  // Follows testIndex and limits it to 1 through 100.
  db.Element(smidb::kListRanges, smidb::kElemRange, 1, 100, 0xFFFFFFFF);
  db.ObjectType("testDescr", Under(kMib2, {99, 1, 1, 2}), smidb::kSyntaxOctetString, "DisplayString",
                smidb::kAccessReadWrite);
  db.ObjectType("testStatus", Under(kMib2, {99, 1, 1, 3}), smidb::kSyntaxInteger, "INTEGER");
  db.Element(smidb::kListNamedNumbers, smidb::kElemNamedNumber, 1, 1, db.String("up"));
  db.Element(smidb::kListNamedNumbers, smidb::kElemNamedNumber, 2, 2, db.String("down"));
  // The default is given by name; String returns the index already made for the named number
  // above.
  db.Element(smidb::kListDefVal, smidb::kElemDefVal, smidb::kDefValName, 0xFFFFFFFF, db.String("up"));
  db.Sequence("TestEntry");
  db.Element(smidb::kListSequenceMembers, smidb::kElemSequenceMember, smidb::kSyntaxInteger,
             db.String("Integer32"), db.String("testIndex"));
  db.Element(smidb::kListSequenceMembers, smidb::kElemSequenceMember, smidb::kSyntaxOctetString,
             db.String("DisplayString"), db.String("testDescr"));
  db.Trap("testTrap", "testMIB", 3);
  db.Element(smidb::kListVariables, smidb::kElemVariable, 0, 0, db.String("testDescr"));
  db.TextualConvention("DisplayString", smidb::kSyntaxOctetString, "OCTET STRING", "255a");
  return db;
}

// OTHER-MIB: imports testIndex (same OID, defined by TEST-MIB) and defines
// a node of its own next to TEST-MIB's subtree.
inline DbBuilder OtherMib() {
  DbBuilder db("OTHER-MIB", "1.3.6.1.2.1.98");
  AddAncestors(db);
  db.ObjectType("otherScalar", Under(kMib2, {98}), smidb::kSyntaxGauge, "Gauge32");
  db.ObjectType("testIndex", Under(kMib2, {99, 1, 1, 1}), smidb::kSyntaxInteger, "Integer32",
                smidb::kAccessReadOnly, 0, "TEST-MIB");
  db.Trap("aTrap", "otherScalar", 1);
  return db;
}

class VaultTest : public testing::Test {
 protected:
  // Takes the builder by value because it cannot be copied: a temporary goes straight in, a named
  // one must be moved.
  std::string Db(DbBuilder db, const std::string &file) { return db.Write(env_.Path(file).string()); }
  std::string Load(DbBuilder db, const std::string &file) {
    std::string name = "SmiFile:" + Db(std::move(db), file);
    // EXPECT rather than ASSERT, which only works in functions returning void; a failed load is
    // reported and the name still returned.
    EXPECT_TRUE(VltLoadModule(name.c_str())) << name << " " << VltGetLastError();
    return name;
  }
  // Writes a registration file as the registration library does.
  void Register(const std::string &fileName, const std::string &identity, const std::string &database) {
    std::string folder = env_.Path("shared/SMI Modules/Module Registrations").string();
    std::filesystem::create_directories(folder);
    kx::CDataFile file;
    file.SetValue("Module", "Module Identity", identity, "");
    // An empty database gives a registration that has an identity but no path.
    if (!database.empty()) file.SetValue("Module", "Database Path", database, "");
    DWORD result = 0;
    // A failure here leaves only this function; the calling test goes on.
    ASSERT_TRUE(file.Save(folder + "/" + fileName, &result));
  }
  std::string Text(hVltNode node, int item) {
    char buffer[512];
    DWORD length = sizeof buffer;
    // A failure becomes text, the error code in angle brackets, so a failed comparison prints the
    // code instead of hiding it.
    if (!VltGetNodeString(node, item, &length, buffer)) return "<" + std::to_string(VltGetLastError()) + ">";
    return buffer;
  }
  LONG Int(hVltNode node, int item) {
    LONG value = -1;
    // Error 5 gives -1005, so the failing code can be read back from the mismatch.
    if (!VltGetNodeInt(node, item, &value)) return -1000 - static_cast<LONG>(VltGetLastError());
    return value;
  }
  std::string Name(hVltNode node) { return node ? Text(node, VLT_ITEM_NAME) : "<null>"; }

  // GoogleTest builds a new fixture object for each test, so each one gets its own environment
  // object.
  kxtest::TempEnvironment env_;
};

}  // namespace vaulttest
