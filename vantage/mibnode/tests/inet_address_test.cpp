// The InetAddress type table: what a walk records, what a shown address
// finds, loading INET-ADDRESS-MIB on demand, and the table's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/MibModules.h"
#include "common/StaticTypes.h"
#include "mib_test_support.h"
#include "mibnode/InetAddressTypeData.h"

namespace {

using mibtest::Oid;
using mibtest::Value;

// Two neighbouring columns of one table entry, 2 for the type and 3 for the address. An instance
// is appended to either, so the type at kAddrType.7 describes the address at kAddr.7.
const std::string kAddrType = "1.3.6.1.4.1.32473.99.1.20.1.2";  // kxAddrType
const std::string kAddr = "1.3.6.1.4.1.32473.99.1.20.1.3";      // kxAddr

// Fixture around one table that is also the main window's table. Record plays the part of a walk
// that meets a type value, and Convention that of a display looking up the convention for an
// address. The module lists and the refresh counter of mainWindow show whether a lookup loaded a
// module or went through the lists again.
class InetAddressTable : public mibtest::MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "INET-ADDRESS-MIB", "KX-RENDER-TEST-MIB"});
    mainWindow.SpeedButtonRefreshLoadedModulesClick();
    // The click above is counted as a refresh too, so the counter goes back to zero after it and
    // the tests count from there.
    mainWindow.refreshes = 0;
    mainWindow.inetTable = &table;
  }
  bool Record(const std::string &oid, const Value &value) { return table.Add(*Oid(oid), *value); }
  std::string Convention(const std::string &oid, const Value &value, bool *found = nullptr) {
    // Both outputs start with values that no lookup gives, so a failed Find has to clear the name
    // and the node. The node is non-null exactly when Find succeeds, and the callers see a failure
    // as an empty name.
    std::string name = "old";
    hVltNode node = reinterpret_cast<hVltNode>(1);
    const bool ok = table.Find(*Oid(oid), *value, &name, &node);
    if (found) *found = ok;
    EXPECT_EQ(ok, node != nullptr);
    return name;
  }
  std::string Temp(const std::string &name) { return mibtest::TMibEnvironment::Path(name).string(); }

  TInetAddressTypeData table;
};

// Add takes the OID of the type column and stores the OID of the next column with the same
// instance, because the address is what will be looked up later.
TEST_F(InetAddressTable, TypesAreRecordedUnderTheNextColumn) {
  EXPECT_TRUE(Record(kAddrType + ".7", Value::Int(1)));
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Oid(0), kAddr + ".7");
  EXPECT_EQ(table.Type(0), 1);
  // A new type for the same instance replaces the line.
  EXPECT_TRUE(Record(kAddrType + ".7", Value::Int(2)));
  ASSERT_EQ(table.Count(), 1);
  EXPECT_EQ(table.Type(0), 2);
  // An instance of more than one number is kept whole. Repeating a known type on the next line
  // succeeds without a new entry, hence a count of two.
  EXPECT_TRUE(Record(kAddrType + ".8.1", Value::Int(16)));
  EXPECT_TRUE(Record(kAddrType + ".7", Value::Int(2)));
  EXPECT_EQ(table.Count(), 2);
  // The node's own OID, a value of another syntax and an unknown OID record nothing.
  EXPECT_FALSE(Record(kAddrType, Value::Int(1)));
  EXPECT_FALSE(Record(kAddrType + ".9", Value::Unsigned(SNMP_SYNTAX_GAUGE32, 1)));
  EXPECT_FALSE(Record("2.999", Value::Int(1)));
  EXPECT_EQ(table.Count(), 2);
  // The text form compares without regard to case and keeps the order.
  EXPECT_TRUE(table.Add("1.2.3", 4));
  EXPECT_TRUE(table.Add("1.2.3", 3));
  // The text form of Add stores its OID as given, without moving to the next column.
  EXPECT_EQ(table.Oid(2), "1.2.3");
  EXPECT_EQ(table.Type(2), 3);
  EXPECT_TRUE(table.DeleteListView());
  EXPECT_EQ(table.Count(), 0);
}

// Types 0 and 5 can be recorded like the others but have no convention, so Find fails for them.
TEST_F(InetAddressTable, FindGivesTheTypesConvention) {
  const std::pair<int, std::string> types[] = {{1, "InetAddressIPv4"},
                                               {2, "InetAddressIPv6"},
                                               {3, "InetAddressIPv4z"},
                                               {4, "InetAddressIPv6z"},
                                               {16, "InetAddressDNS"},
                                               {0, ""},
                                               {5, ""}};
  for (const auto &[type, convention] : types) {
    // Each pass replaces the type of the same instance, so the lookup below can see only the type
    // just recorded.
    ASSERT_TRUE(Record(kAddrType + ".3", Value::Int(type)));
    bool found = false;
    EXPECT_EQ(Convention(kAddr + ".3", Value::Octets(SNMP_SYNTAX_OCTETS, {1, 2, 3, 4}), &found), convention);
    EXPECT_EQ(found, !convention.empty()) << type;
  }
  // No type was recorded for instance 4, so its address has no convention.
  EXPECT_EQ(Convention(kAddr + ".4", Value::Octets(SNMP_SYNTAX_OCTETS, {1})), "");
  // Here the type is known but the value is an INTEGER, and a convention is given to octet
  // strings.
  ASSERT_TRUE(Record(kAddrType + ".5", Value::Int(1)));
  EXPECT_EQ(Convention(kAddr + ".5", Value::Int(1)), "");
  // The conventions were loaded from the start, so none of these lookups had to load a module or
  // refresh the lists.
  EXPECT_TRUE(mainWindow.log.empty());
  EXPECT_EQ(mainWindow.refreshes, 0);
}

// (The fixture module carries the conventions it imports; without it loaded
// only INET-ADDRESS-MIB defines them.)
TEST_F(InetAddressTable, FindLoadsTheRegisteredModuleOnce) {
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC"});
  // The lookup has to start without the convention, or it would succeed without loading anything.
  ASSERT_EQ(VltMapStrToNode("SmiTextualConvention.InetAddressIPv4"), nullptr);
  // LoadOnly changed the loaded modules after SetUp filled the lists, so they are read again. This
  // is the first of the two refreshes counted below; the second comes from the load inside Find.
  mainWindow.SpeedButtonRefreshLoadedModulesClick();
  ASSERT_TRUE(table.Add(kAddr + ".1", 1));
  EXPECT_EQ(Convention(kAddr + ".1", Value::Octets(SNMP_SYNTAX_OCTETS, {127, 0, 0, 1})), "InetAddressIPv4");
  EXPECT_EQ(mainWindow.log, "[Loaded: <INET-ADDRESS-MIB>] ");
  EXPECT_EQ(mainWindow.refreshes, 2);
  EXPECT_NE(VltMapStrToNode("SmiTextualConvention.InetAddressIPv4"), nullptr);
}

// With the module in neither list, Find has nothing to load: it fails quietly, with no log text
// and no refresh.
TEST_F(InetAddressTable, NeitherLoadedNorRegisteredWritesNothing) {
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC"});
  mainWindow.RegisteredMibModules().Clear();
  mainWindow.LoadedMibModules().Clear();
  ASSERT_TRUE(table.Add(kAddr + ".1", 1));
  EXPECT_EQ(Convention(kAddr + ".1", Value::Octets(SNMP_SYNTAX_OCTETS, {127, 0, 0, 1})), "");
  EXPECT_TRUE(mainWindow.log.empty());
  EXPECT_EQ(mainWindow.refreshes, 0);
}

// A module that is registered but does not load is tried once per refresh
// of the module lists, not for every value shown.
TEST_F(InetAddressTable, AFailedLoadIsRetriedOncePerRefresh) {
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC"});
  // The list is reduced to the one module, so the attempt depends on this entry alone.
  mainWindow.RegisteredMibModules().Clear();
  mainWindow.RegisteredMibModules().Add("INET-ADDRESS-MIB");
  // The registration points to a database that is gone for the moment.
  const auto database = mibtest::TMibEnvironment::Path("out") / "INET-ADDRESS-MIB.smidb";
  const auto aside = mibtest::TMibEnvironment::Path("INET-ADDRESS-MIB.smidb.aside");
  // Moving the database away makes the load fail while the module stays registered, which is the
  // state this case needs.
  std::filesystem::rename(database, aside);
  ASSERT_TRUE(table.Add(kAddr + ".1", 1));
  const Value address = Value::Octets(SNMP_SYNTAX_OCTETS, {127, 0, 0, 1});
  EXPECT_EQ(Convention(kAddr + ".1", address), "");
  const int afterFirst = mainWindow.refreshes;
  // The failed attempt refreshes the lists once itself. That refresh must not count as permission
  // to try again, or each of the five lookups below would repeat the load.
  EXPECT_EQ(afterFirst, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Convention(kAddr + ".1", address), "");
  EXPECT_EQ(mainWindow.refreshes, afterFirst);
  std::filesystem::rename(aside, database);
  // The user refreshes the lists: the next value tries again, and loads.
  mainWindow.SpeedButtonRefreshLoadedModulesClick();
  EXPECT_EQ(Convention(kAddr + ".1", address), "InetAddressIPv4");
  // The log holds the one successful load, so the failed attempt wrote nothing to it.
  EXPECT_EQ(mainWindow.log, "[Loaded: <INET-ADDRESS-MIB>] ");
}

// The four entries cover a type with a short name in the file, the two common address types and
// type 0, which has no convention but must survive the trip.
TEST_F(InetAddressTable, FileRoundTripPassesXmllint) {
  KXTEST_REQUIRE_TOOL("xmllint");
  ASSERT_TRUE(table.Add("1.3.6.1.2.1.4.34.1.2.1.4.127.0.0.1", 1));
  ASSERT_TRUE(table.Add("1.3.6.1.2.1.4.34.1.2.2.16.254.128.0.0.0.0.0.0.0.0.0.0.0.0.0.1", 2));
  ASSERT_TRUE(table.Add("1.3.6.1.9", 16));
  ASSERT_TRUE(table.Add("1.3.6.1.10", 0));
  const std::string path = Temp("table.iatx");
  ASSERT_TRUE(table.SaveToFileXml(path));
  std::string out, err;
  // With --noout the tool prints no document and its exit code tells whether the file is
  // well-formed XML.
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path}, 10000, &out, &err), 0) << err;
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<korinex_vantage_inet_addresses"), std::string::npos);
  EXPECT_NE(text.find("<!-- Inet Address: 3 -->"), std::string::npos);
  EXPECT_NE(text.find("<type>dns</type>"), std::string::npos);
  EXPECT_NE(text.find("<type_id>16</type_id>"), std::string::npos);
  EXPECT_NE(text.find("<time_unix_utc>"), std::string::npos);

  TInetAddressTypeData reloaded;
  ASSERT_TRUE(reloaded.LoadFromFileXml(path));
  ASSERT_EQ(reloaded.Count(), 4);
  // The order is part of the contract: entries are compared index by index, not looked up by OID.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(reloaded.Oid(i), table.Oid(i));
    EXPECT_EQ(reloaded.Type(i), table.Type(i));
  }
}

// A document is accepted by its root name, its version and a section with at least one entry. An
// entry of type -1 still makes the document readable but adds no line, so the first case returns
// true with a count of zero.
TEST_F(InetAddressTable, ReadingChecksTheDocument) {
  auto write = [&](const std::string &name, const std::string &body) {
    const std::string path = Temp(name);
    // The stream is a temporary, so the file is written and closed before the path is handed to
    // the reader.
    std::ofstream(path) << body;
    return path;
  };
  // Opens the root element and leaves it open; each body that uses it has to close it.
  const std::string head =
      "<?xml version=\"1.0\"?>\n<korinex_vantage_inet_addresses "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1.0\">\n<general/>\n";
  struct Case {
    std::string body;
    bool ok;
    int count;
  } cases[] = {
      {head + "<inet_addresses><inet_address><oid>1.2</oid><type_id>-1</type_id></inet_address>"
              "</inet_addresses></korinex_vantage_inet_addresses>",
       true, 0},
      {head + "<inet_addresses></inet_addresses></korinex_vantage_inet_addresses>", false, 0},
      {head + "</korinex_vantage_inet_addresses>", false, 0},
      {head + "<inet_addresses><inet_address><oid>1.2</oid><type_id>2</type_id></inet_address>"
              "<inet_address><oid></oid><type_id>2</type_id></inet_address>"
              "<inet_address><oid>1.3</oid></inet_address>"
              "<inet_address><oid>1.2</oid><type>ipv4</type><type_id>1</type_id></inet_address>"
              "</inet_addresses></korinex_vantage_inet_addresses>",
       true, 2},
      {"<?xml version=\"1.0\"?><korinex_vantage_inet_addresses version=\"2.0\"><general/>"
       "<inet_addresses><inet_address><oid>1.2</oid><type_id>1</type_id></inet_address></inet_addresses>"
       "</korinex_vantage_inet_addresses>",
       false, 0},
      {"<?xml version=\"1.0\"?><other version=\"1.0\"><general/></other>", false, 0},
      {"not xml at all", false, 0},
  };
  int n = 0;
  for (const auto &c : cases) {
    // The table gets a line before every load. A count of zero after a refused document therefore
    // proves that the old content was dropped, not merely that nothing was read.
    table.Add("9.9", 1);
    EXPECT_EQ(table.LoadFromFileXml(write("case" + std::to_string(n++) + ".iatx", c.body)), c.ok) << c.body;
    EXPECT_EQ(table.Count(), c.count) << c.body;
  }
  EXPECT_FALSE(table.LoadFromFileXml(Temp("missing.iatx")));
}

// The section is written even when there is nothing to put in it.
TEST_F(InetAddressTable, EmptyTableSavesAnEmptySection) {
  const std::string path = Temp("empty.iatx");
  ASSERT_TRUE(table.SaveToFileXml(path));
  std::ifstream in(path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<general>"), std::string::npos);
  EXPECT_NE(text.find("<inet_addresses"), std::string::npos);
  // The closing bracket in the search text matters: without it the section's own tag would match
  // as well.
  EXPECT_EQ(text.find("<inet_address>"), std::string::npos);
}

// The table's own file lives in the user's folder; a table that cannot be
// written as a document leaves the old file as it was.
TEST_F(InetAddressTable, FailedWriteLeavesTheOldFile) {
  EXPECT_EQ(table.FileName(),
            GlobalParameters.szApplicationCurrentuserRootPath + "/InetAddress/InetAddress.iatx");
  ASSERT_TRUE(table.Add("1.2.3", 1));
  // Without a path the table is written to the file that FileName gives, and the loads below
  // without a path read the same file.
  ASSERT_TRUE(table.SaveToFileXml());
  // XML cannot carry this OID text.
  ASSERT_TRUE(table.Add(std::string("1.2.\x01", 5), 2));
  // The OID text ends in the control character 1, which XML 1.0 does not allow even in escaped
  // form.
  EXPECT_FALSE(table.SaveToFileXml());
  // A new table reads the file back: one entry means that the failed save neither shortened nor
  // replaced it.
  TInetAddressTypeData own;
  ASSERT_TRUE(own.LoadFromFileXml());
  ASSERT_EQ(own.Count(), 1);
  EXPECT_EQ(own.Oid(0), "1.2.3");
}

// The own file is saved at every exit: a damaged one is kept beside itself
// rather than replaced by the empty table of a run that could not read it.
TEST_F(InetAddressTable, DamagedOwnFileIsKeptAside) {
  ASSERT_TRUE(table.Add("1.2.3", 1));
  ASSERT_TRUE(table.Add("1.2.4", 2));
  ASSERT_TRUE(table.SaveToFileXml());
  const std::string path = table.FileName();
  std::string good;
  {
    // The inner block closes the file before the loop overwrites it. Binary mode keeps the bytes
    // as they are for the comparison below.
    std::ifstream in(path, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The second case turns "<k" into "<x" in the opening tag, so the root has another name and no
  // longer matches its closing tag.
  const struct {
    const char *what;
    std::string text;
  } cases[] = {
      {"cut short", good.substr(0, good.size() * 2 / 3)},
      {"root renamed", std::string(good).replace(good.find("<korinex_vantage"), 2, "<x")},
      {"empty", ""},
  };
  for (const auto &c : cases) {
    // A copy left by the previous case would otherwise satisfy the checks of this one.
    std::filesystem::remove(path + ".bad");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    TInetAddressTypeData run;
    EXPECT_FALSE(run.LoadFromFileXml()) << c.what;
    // The save succeeds from the empty table of the failed load, and the damaged bytes must still
    // be found beside the new file.
    ASSERT_TRUE(run.SaveToFileXml()) << c.what;
    std::ifstream kept(path + ".bad", std::ios::binary);
    ASSERT_TRUE(kept) << c.what;
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), c.text)
        << c.what;
  }
  // A file named by the caller is only read, never moved.
  const std::string other = Temp("other.iatx");
  std::ofstream(other) << "not xml";
  EXPECT_FALSE(table.LoadFromFileXml(other));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_FALSE(std::filesystem::exists(other + ".bad"));
}

TEST_F(InetAddressTable, OlderSettingsFileConverts) {
  const std::string oldRoot = Temp("old-root");
  std::filesystem::create_directories(oldRoot + "/InetAddress");
  std::ofstream(oldRoot + "/InetAddress/InetAddress.ini")
      << "[Other]\r\n1.1=4\r\n[InetAddressTypes]\r\n1.3.6.1.2.1.4.34.1.2.1=1\r\n1.3.6.1.5=16\r\n1.3.6.1.6="
         "x\r\n";
  ASSERT_TRUE(table.Add("7.7", 2));
  // The argument is the old root folder; the settings file is found below it in InetAddress.
  ASSERT_TRUE(table.UpgradeFromOldV12(oldRoot));
  ASSERT_EQ(table.Count(), 3);
  EXPECT_EQ(table.Oid(0), "1.3.6.1.2.1.4.34.1.2.1");
  EXPECT_EQ(table.Type(0), 1);
  EXPECT_EQ(table.Type(1), 16);
  EXPECT_EQ(table.Type(2), 0);
  // The conversion also writes the table's own file, since a new table can load the three entries
  // from there.
  TInetAddressTypeData saved;
  ASSERT_TRUE(saved.LoadFromFileXml());
  EXPECT_EQ(saved.Count(), 3);
  // A missing old file counts as success and leaves the table alone, unlike a missing XML file,
  // for which the load returns false.
  EXPECT_TRUE(table.LoadFromFile_OldV12(Temp("no-such.ini")));
  EXPECT_EQ(table.Count(), 3);
}

}  // namespace
