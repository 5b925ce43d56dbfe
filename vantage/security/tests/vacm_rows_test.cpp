// The rows of the VACM tables: index decoding (also of instances too short
// for their own lengths), the built-in cell texts, the proposed
// security-to-group row and the SET that creates it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/StaticFunctions.h"
#include "conduit/conduit.h"
#include "security/AgentVacm.h"

namespace {

using agentvacm::TAgentVacmAccessDescriptor;
using agentvacm::TAgentVacmSecurityToGroupDescriptor;
using agentvacm::TAgentVacmTreeFamilyDescriptor;

// Each test runs between SnmpStartup and SnmpCleanup because Keep below calls SnmpStrToOid and
// SnmpValueCopy. A failed startup ends SetUp fatally, so the test body is skipped.
class VacmRows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  }
  void TearDown() override { SnmpCleanup(); }
};

// Each char is converted to BYTE, so 0xC3 becomes 195 even where char is signed; the expected
// octets can then be compared directly with decoded names.
std::vector<BYTE> BytesOf(const std::string &text) {
  return std::vector<BYTE>(text.begin(), text.end());
}

// Hands one binding to the rows as if it had been received. A non-null octets pointer makes it an
// octet string and number is ignored; with null it is an integer. A failed ASSERT here leaves only
// this helper, and the calling test goes on.
void Keep(TAgentVacmRows &rows, const std::string &oidText, const std::string *octets, int32_t number = 0) {
  smiOID oid{0, nullptr};
  ASSERT_EQ(SnmpStrToOid(oidText.c_str(), &oid), SNMPAPI_SUCCESS);
  smiVALUE value{};
  value.syntax = SNMP_SYNTAX_INT;
  value.value.sNumber = number;
  if (octets) {
    smiVALUE source{};
    source.syntax = SNMP_SYNTAX_OCTETS;
    // The source only borrows the caller's string; SnmpValueCopy then gives value octets of its
    // own.
    source.value.string = smiOCTETS{smiUINT32(octets->size()), (BYTE *)octets->data()};
    value.syntax = SNMP_SYNTAX_NULL;
    ASSERT_TRUE(SnmpValueCopy(&source, &value));
  }
  rows.Keep(&oid, &value);
}

TEST_F(VacmRows, AccessIndexesDecodeWhereTheyFit) {
  // An instance is a length and that many group octets, a length and that many prefix octets, then
  // model and level. So 2,103,49,2,97,98,3,3 reads as "g1", "ab", 3, 3. Parts decoded before the
  // instance runs out are kept: 2,103,49,0,3 still gives group and model, and only the level is
  // kVacmNotDecoded.
  struct Case {
    std::vector<smiUINT32> instance;
    std::string group, prefix;
    int32_t model, level;
  } cases[] = {
      {{2, 103, 49, 2, 97, 98, 3, 3}, "g1", "ab", 3, 3},
      {{2, 103, 49, 0, 3, 1}, "g1", "", 3, 1},
      {{2, 103, 49, 0, 3}, "g1", "", 3, kVacmNotDecoded},
      {{2, 103, 49}, "", "", kVacmNotDecoded, kVacmNotDecoded},
      // Lengths beyond the instance: nothing is read past its end.
      {{4000000000u, 1, 2}, "", "", kVacmNotDecoded, kVacmNotDecoded},
      {{1, 97, 4000000000u, 1}, "a", "", kVacmNotDecoded, kVacmNotDecoded},
      {{}, "", "", kVacmNotDecoded, kVacmNotDecoded},
  };
  for (const Case &c : cases) {
    TAgentVacmAccessDescriptor row(c.instance);
    EXPECT_EQ(std::string(row.octetsGroupName.begin(), row.octetsGroupName.end()), c.group);
    EXPECT_EQ(std::string(row.octetsContextPrefix.begin(), row.octetsContextPrefix.end()), c.prefix);
    EXPECT_EQ(row.nSecurityModel, c.model);
    EXPECT_EQ(row.nSecurityLevel, c.level);
  }
}

TEST_F(VacmRows, TreeFamilyAndSecurityToGroupIndexes) {
  TAgentVacmTreeFamilyDescriptor family({2, 118, 49, 4, 1, 3, 6, 1});
  EXPECT_EQ(family.octetsViewName, BytesOf("v1"));
  EXPECT_EQ(family.oidSubtree, (std::vector<smiUINT32>{1, 3, 6, 1}));
  // The subtree claims nine sub-identifiers but two follow. It stays empty instead of holding a
  // partial 1.3, while the view name before it is kept.
  TAgentVacmTreeFamilyDescriptor cut({2, 118, 49, 9, 1, 3});
  EXPECT_EQ(cut.octetsViewName, BytesOf("v1"));
  EXPECT_TRUE(cut.oidSubtree.empty());

  TAgentVacmSecurityToGroupDescriptor member({3, 2, 97, 98});
  EXPECT_EQ(member.nSecurityModel, 3);
  EXPECT_EQ(member.octetsSecurityName, BytesOf("ab"));
  TAgentVacmSecurityToGroupDescriptor shortName({3, 5, 97});
  EXPECT_EQ(shortName.nSecurityModel, 3);
  EXPECT_TRUE(shortName.octetsSecurityName.empty());
}

// Without MIB modules the built-in texts name models and levels.
TEST_F(VacmRows, CellsWithoutMibModules) {
  TAgentVacmRows access(vtAccess);
  const std::string entry = std::string(kVacmAccessEntryOid) + ".";
  const std::string view = "sysview";
  // The number after the entry OID is the column, and the rest is the instance. All four bindings
  // share one instance, so Build makes a single row of them.
  Keep(access, entry + "5.2.103.49.2.97.98.3.3", &view);
  Keep(access, entry + "4.2.103.49.2.97.98.3.3", nullptr, 1);
  Keep(access, entry + "8.2.103.49.2.97.98.3.3", nullptr, 3);
  Keep(access, entry + "9.2.103.49.2.97.98.3.3", nullptr, 1);
  access.Build();
  ASSERT_EQ(access.Rows().size(), 1u);
  const std::vector<std::string> cells = VacmRowCells(vtAccess, *access.Rows()[0]);
  // Stops the test before the indexing below could run past the end. Cells 0 to 3 come from the
  // instance; columns 5, 8 and 9 fill the cells of the same number.
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[0], "g1");
  EXPECT_EQ(cells[1], "ab");
  EXPECT_EQ(cells[2], "USM(3)");
  EXPECT_EQ(cells[3], "authPriv(3)");
  EXPECT_EQ(cells[5], "sysview");
  EXPECT_EQ(cells[6], "");  // a missing column stays empty
  EXPECT_EQ(cells[8], "nonVolatile(3)");
  EXPECT_EQ(cells[9], "active(1)");

  // Built from the index alone, with no received column, the row still yields its model and name
  // cells.
  const TAgentVacmSecurityToGroupDescriptor member({3, 2, 97, 98});
  const std::vector<std::string> memberCells = VacmRowCells(vtSecurityToGroup, member);
  EXPECT_EQ(memberCells[0], "USM(3)");
  EXPECT_EQ(memberCells[1], "ab");

  // One number is tried as both model and level, since the two differ: 0 is a known model but an
  // unknown level. The value 3 is covered by the cells above.
  const struct {
    int32_t number;
    const char *model, *level;
  } texts[] = {{0, "Any(0)", "Unknown(0)"},
               {1, "SNMPv1(1)", "noAuthNoPriv(1)"},
               {2, "SNMPv2c(2)", "authNoPriv(2)"},
               {4, "Unknown(4)", "Unknown(4)"}};
  for (const auto &t : texts) {
    EXPECT_EQ(SecurityModelText(t.number), t.model);
    EXPECT_EQ(SecurityLevelText(t.number), t.level);
  }
}

// Proposing again replaces the proposed row; it stays last, keeps its
// bindings when the received rows are rebuilt or cleared, and names beyond
// ASCII enter the index as their octets.
TEST_F(VacmRows, OneProposedRowAndItsSet) {
  TAgentVacmRows groups(vtSecurityToGroup);
  const std::string entry = std::string(kVacmSecurityToGroupEntryOid) + ".";
  const std::string group = "grpshauser";
  // In 3.3.7 the first 3 is the group name column, the second the security model, and 7 the length
  // of "shauser".
  Keep(groups, entry + "3.3.7.115.104.97.117.115.101.114", &group);
  Keep(groups, entry + "5.3.7.115.104.97.117.115.101.114", nullptr, 1);
  groups.Build();
  ASSERT_EQ(groups.Rows().size(), 1u);
  EXPECT_EQ(groups.Rows()[0]->sDisplayName,
            "Security-To-Group  Model:USM(3) Security name:shauser Group:grpshauser");

  (void)groups.ProposeUsmMember(BytesOf("bob"), BytesOf("old"));
  const std::string name = "jos\xC3\xA9";  // five octets, four characters
  const auto *row = groups.ProposeUsmMember(BytesOf(name), BytesOf("g1"));
  // One received row plus one proposed row; had "bob" stayed, there would be three.
  ASSERT_EQ(groups.Rows().size(), 2u);
  EXPECT_EQ(groups.Rows().back().get(), row);
  EXPECT_TRUE(row->bCreated);
  EXPECT_EQ(row->InstanceText(), "3.5.106.111.115.195.169");
  EXPECT_EQ(row->octetsSecurityName, BytesOf(name));
  groups.Build();
  groups.Clear();
  // Clear drops the received row only. The proposed row is still the same object, so the pointer
  // from ProposeUsmMember holds across Build and Clear.
  ASSERT_EQ(groups.Rows().size(), 1u);
  EXPECT_EQ(groups.Rows()[0].get(), row);

  // The row is read here before the next proposal replaces it.
  const std::vector<TUsmCommitBinding> set = VacmCreateBindings(*row);
  ASSERT_EQ(set.size(), 3u);
  // Entry OID, column 3, then the instance: model 3, length 5 and the five octets. The next two
  // bindings differ only in the column, 4 and 5.
  EXPECT_EQ(set[0].oid, "1.3.6.1.6.3.16.1.2.1.3.3.5.106.111.115.195.169");
  EXPECT_EQ(set[0].syntax, smiUINT32(SNMP_SYNTAX_OCTETS));
  EXPECT_EQ(set[0].octets, BytesOf("g1"));
  EXPECT_EQ(set[1].oid, "1.3.6.1.6.3.16.1.2.1.4.3.5.106.111.115.195.169");
  EXPECT_EQ(set[1].integer, 3);  // nonVolatile: a later change can delete it
  EXPECT_EQ(set[2].oid, "1.3.6.1.6.3.16.1.2.1.5.3.5.106.111.115.195.169");
  EXPECT_EQ(set[2].integer, 4);  // createAndGo

  // Without a group there is nothing to write.
  const auto *groupless = groups.ProposeUsmMember(BytesOf("x"), {});
  EXPECT_TRUE(VacmCreateBindings(*groupless).empty());
}

}  // namespace
