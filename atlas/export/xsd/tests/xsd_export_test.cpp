// The XML Schema export of anvil-compiled modules: a golden schema, the
// simple-type cases, the batch driver, every corpus module compared with
// libsmi's schema dump, and schemas compiled offline by xmllint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasxsd/Smidb2Schema.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules = ::testing::AddGlobalTestEnvironment(
    new CompiledModules({"atlas/export/smi/tests/data", "atlas/export/xsd/tests/data"}));

std::string ReadFile(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string Quote(const std::string &text) {
  return "'" + text + "'";
}

fs::path SmiXsd() {
  return kxtest::SourcePath("atlas/export/xsd/support/smi.xsd");
}

class XsdExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    atlas::SetExportClock([] { return std::time_t{1452859200}; });  // Friday, January 15, 2016 12:00 UTC
  }
  void TearDown() override {
    atlas::SetExportClock(nullptr);
    CVaultHlp::Instance().UnloadAll();
  }
  std::string Export(const std::string &module, const std::string &fileName = "") {
    std::string text;
    EXPECT_EQ(exporter_.ExportModule(module, text, fileName, false), 1) << module;
    return text;
  }
  // Exports MODULES into FOLDER beside "smi.xsd", with a catalog that maps
  // the namespace base there; gives the catalog's path.
  std::string ExportWithCatalog(const fs::path &folder, const std::vector<std::string> &modules) {
    fs::create_directories(folder);
    fs::copy_file(SmiXsd(), folder / "smi.xsd", fs::copy_options::overwrite_existing);
    for (const std::string &module : modules) std::ofstream(folder / (module + ".xsd"), std::ios::binary) << Export(module);
    return WriteCatalog(folder);
  }
  // A catalog in FOLDER that maps the namespace base (the schemas' import
  // locations) there; gives its path.
  static std::string WriteCatalog(const fs::path &folder) {
    const fs::path catalog = folder / "catalog.xml";
    std::ofstream(catalog) << "<?xml version=\"1.0\"?>\n"
                              "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
                              "  <rewriteURI uriStartString=\""
                           << atlas::kSchemaNamespaceBase << "\" rewritePrefix=\"file://" << folder.string()
                           << "/\"/>\n"
                              "  <rewriteSystem systemIdStartString=\""
                           << atlas::kSchemaNamespaceBase << "\" rewritePrefix=\"file://" << folder.string()
                           << "/\"/>\n"
                              "</catalog>\n";
    return catalog.string();
  }
  static std::string Lint(const std::string &catalog, const std::string &arguments) {
    return Capture("XML_CATALOG_FILES=" + Quote(catalog) + " xmllint --nonet --noout " + arguments);
  }

  CSmidb2Schema exporter_;
};

TEST_F(XsdExportTest, SmiV2FixtureEqualsItsGoldenSchema) {
  const std::string golden = ReadFile(kxtest::SourcePath("atlas/export/xsd/tests/golden/KX-EXPORT-TEST-MIB.xsd"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Export("KX-EXPORT-TEST-MIB"), golden);
}

std::string Spaces(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}

// The simple types of sizes, patterns, enumerations and BITS, the type
// names of conventions, escaped texts and the order of the parents.
TEST_F(XsdExportTest, SimpleTypesAndDeclarations) {
  const std::string text = Export("KX-XSD-TEST-MIB");
  const std::string fragments[] = {
      // SIZE (4 | 16) is a union of two lengths.
      Spaces(8) + "<xsd:simpleType>\r\n" + Spaces(10) + "<xsd:union>\r\n" + Spaces(12) + "<xsd:simpleType>\r\n" +
          Spaces(14) + "<xsd:restriction base=\"smi:OctetString\">\r\n" + Spaces(16) +
          "<xsd:minLength value=\"4\"/>\r\n" + Spaces(16) + "<xsd:maxLength value=\"4\"/>\r\n",
      Spaces(16) + "<xsd:minLength value=\"16\"/>\r\n" + Spaces(16) + "<xsd:maxLength value=\"16\"/>\r\n",
      // DisplayString sizes as patterns, with the convention's hint.
      Spaces(12) + "<displayHint>255a</displayHint>\r\n",
      "<xsd:pattern value=\"((((\\p{IsBasicLatin})){0,255})){0,1}\"/>",
      "<xsd:pattern value=\"(((\\p{IsBasicLatin})){1,255})\"/>",
      "<xsd:pattern value=\"((((\\p{IsBasicLatin})){0,0})|(((\\p{IsBasicLatin})){6,8}))\"/>",
      // One named number is a whole enumeration type.
      Spaces(6) + "<xsd:element name=\"kxXsdOne\" minOccurs=\"0\">\r\n",
      Spaces(8) + "<xsd:simpleType>\r\n" + Spaces(10) + "<xsd:restriction base=\"xsd:NMTOKEN\">\r\n" + Spaces(12) +
          "<xsd:enumeration value=\"only\">\r\n",
      // A BITS convention: the list type and maxLength in its restriction.
      Spaces(2) + "<xsd:simpleType name=\"KxXsdFlags\">\r\n",
      Spaces(8) + "</xsd:list>\r\n" + Spaces(6) + "</xsd:simpleType>\r\n" + Spaces(6) +
          "<xsd:maxLength value=\"2\"/>\r\n" + Spaces(4) + "</xsd:restriction>\r\n" + Spaces(2) +
          "</xsd:simpleType>\r\n",
      // An OCTET STRING convention with two sizes.
      Spaces(4) + "<xsd:union>\r\n" + Spaces(6) + "<xsd:simpleType>\r\n" + Spaces(8) +
          "<xsd:restriction base=\"smi:OctetString\">\r\n" + Spaces(10) + "<xsd:minLength value=\"8\"/>\r\n",
      // An own convention is bare; an index object of another module takes
      // the prefix of the module that defines its type, which is imported.
      "<xsd:element name=\"kxXsdFlags\" type=\"KxXsdFlags\" minOccurs=\"0\">",
      Spaces(4) + "<xsd:attribute name=\"kxName\" type=\"KX-EXPORT-TEST-MIB:KxName\" use=\"required\">\r\n",
      Spaces(12) + "xmlns:KX-EXPORT-TEST-MIB=\"" + std::string(atlas::kSchemaNamespaceBase) + "KX-EXPORT-TEST-MIB\"\r\n",
      "<xsd:import namespace=\"" + std::string(atlas::kSchemaNamespaceBase) + "KX-EXPORT-TEST-MIB\"",
      // Escaped description; the module identity is a parent of scalars.
      Spaces(8) + "Schema cases: a &lt; b &amp; c.\r\n",
      Spaces(14) + "<xsd:element name=\"kxXsdTest\" type=\"kxXsdTestType\" minOccurs=\"0\">\r\n",
      Spaces(20) + "<maxAccess>unknown</maxAccess>\r\n",
      Spaces(14) + "<xsd:element name=\"kxXsdEntry\" type=\"kxXsdEntryType\" minOccurs=\"0\" maxOccurs=\"unbounded\">\r\n",
  };
  for (const std::string &fragment : fragments) EXPECT_NE(text.find(fragment), std::string::npos) << fragment;
  // Parents by depth: the group node at depth 7 before the row at depth 9.
  EXPECT_LT(text.find("<xsd:complexType name=\"kxXsdTestType\">"), text.find("<xsd:complexType name=\"kxXsdEntryType\">"));
  EXPECT_EQ(text.find("name=\"kxXsdTable"), std::string::npos);  // tables are never declared
  EXPECT_EQ(text.substr(text.size() - 15), "\r\n</xsd:schema>");
}

// The type table by SMI version, and one exporter for two modules in turn.
TEST_F(XsdExportTest, TypeNamesAndModulesInTurn) {
  const std::string v1 = Export("KX-EXPORT-V1-MIB");
  EXPECT_NE(v1.find("xmlns:RFC1155-SMI="), std::string::npos);
  EXPECT_NE(v1.find("type=\"RFC1155-SMI:Counter\""), std::string::npos);
  EXPECT_NE(v1.find("<!-- KX-EXPORT-V1-MIB.xsd -->"), std::string::npos);
  struct Case {
    const char *name;
    bool base;
    const char *type;
  } v1Cases[] = {{"Counter64", true, "Counter64"},         {"Gauge", true, "RFC1155-SMI:Gauge"},
                 {"OCTET STRING", false, "smi:OctetString"}, {"INTEGER", true, "smi:Integer32"},
                 {"Integer32", true, "Integer32"},           {"", true, ""}};
  for (const Case &c : v1Cases) EXPECT_EQ(exporter_.MapSmiType(c.name, c.base), c.type) << c.name;

  const std::string v2 = Export("KX-EXPORT-TEST-MIB", "given.xsd");
  EXPECT_EQ(v2.find("RFC1155-SMI"), std::string::npos);
  EXPECT_NE(v2.find("<!-- given.xsd -->"), std::string::npos);
  Case v2Cases[] = {{"Gauge", true, "Gauge"},
                    {"Counter64", true, "SNMPv2-SMI:Counter64"},
                    {"OCTET STRING", false, "xsd:string"},
                    {"OCTET STRING", true, "smi:OctetString"},
                    {"BITS", true, "BITS"}};
  for (const Case &c : v2Cases) EXPECT_EQ(exporter_.MapSmiType(c.name, c.base), c.type) << c.name;

  std::string unchanged = "kept";
  EXPECT_EQ(exporter_.ExportModule("", unchanged, "", false), 0);
  EXPECT_EQ(exporter_.ExportModule("NO-SUCH-MODULE-MIB", unchanged, "", false), 0);
  EXPECT_EQ(unchanged, "kept");
  EXPECT_NE(exporter_.LastError(), 0);
}

TEST_F(XsdExportTest, EscapedTextsAreReindented) {
  struct Case {
    const char *in;
    int indent;
    const char *out;
  } cases[] = {
      {"", 4, "    "},
      {"a < b & c > d \"e\"", 2, "  a &lt; b &amp; c &gt; d \"e\""},
      {"first\n                second\n                    third", 1, " first\r\n second\r\n     third"},
      {"  kept\r\n\r\n\tnext\n\r\tlast", 0, "  kept\r\n\r\nnext\r\nlast"},
      {"caf\xc3\xa9", 0, "caf&#233;"},
  };
  for (const Case &c : cases) EXPECT_EQ(atlas::SchemaEscapeText(c.in, c.indent), c.out) << c.in;
}

// The batch driver writes NAME.xsd and puts "smi.xsd" beside it.
TEST_F(XsdExportTest, BatchExportWritesTheSchemaAndTheSharedTypes) {
  const fs::path out = CompiledModules::Path("batch");
  fs::create_directories(out);
  kxtest::ProgramOutput run = kxtest::RunProgram(
      {(kxtest::BinaryDir() / "atlas").string(), "-m:KX-EXPORT-V1-MIB", "-e:xsd", "-o:" + out.string()});
  EXPECT_EQ(run.exitCode, 1) << run.text;
  EXPECT_EQ(ReadFile(out / "KX-EXPORT-V1-MIB.xsd").rfind("<?xml version=\"1.0\"?>\r\n<!-- KX-EXPORT-V1-MIB.xsd -->", 0),
            0u);
  EXPECT_EQ(ReadFile(out / "smi.xsd"), ReadFile(SmiXsd()));
}

// Offline, with a catalog for the namespace base, xmllint compiles the
// schema with those of its imports and checks data documents against it.
TEST_F(XsdExportTest, SchemaValidatesDataOffline) {
  const fs::path folder = CompiledModules::Path("schemas");
  const std::string catalog =
      ExportWithCatalog(folder, {"KX-EXPORT-TEST-MIB", "SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "KX-XSD-TEST-MIB"});
  const std::string ns = std::string(atlas::kSchemaNamespaceBase) + "KX-EXPORT-TEST-MIB";
  auto sample = [&](const std::string &index) {
    return "<?xml version=\"1.0\"?>\n<snmp-data xmlns=\"" + ns +
           "\">\n"
           "  <context ipaddr=\"192.0.2.1\" port=\"161\" community=\"public\" time=\"2016-01-15T12:00:00Z\">\n"
           "    <kxObjects><kxLabelText>label</kxLabelText></kxObjects>\n"
           "    <kxEntry kxIndex=\"" +
           index +
           "\" kxName=\"6162\"><kxLevel>middle</kxLevel><kxFlags>first third</kxFlags>"
           "<kxCount>5</kxCount><kxStatus>active</kxStatus></kxEntry>\n"
           "  </context>\n</snmp-data>\n";
  };
  std::ofstream(folder / "good.xml") << sample("20");
  std::ofstream(folder / "bad.xml") << sample("15");
  const std::string schema = Quote((folder / "KX-EXPORT-TEST-MIB.xsd").string());
  EXPECT_EQ(Lint(catalog, "--schema " + schema + " " + Quote((folder / "good.xml").string())),
            (folder / "good.xml").string() + " validates\n");
  EXPECT_NE(Lint(catalog, "--schema " + schema + " " + Quote((folder / "bad.xml").string())).find("fails to validate"),
            std::string::npos);
  // The other schemas compile too (an empty document is then refused, not the schema).
  for (const char *module : {"SNMPv2-SMI", "SNMPv2-TC", "KX-XSD-TEST-MIB"}) {
    const std::string result = Lint(catalog, "--schema " + Quote((folder / (std::string(module) + ".xsd")).string()) +
                                                 " " + Quote((folder / "good.xml").string()));
    EXPECT_EQ(result.find("failed to compile"), std::string::npos) << module << "\n" << result;
  }
  // The base types the schemas name are named types of SNMPv2-SMI.
  const std::string smi = ReadFile(folder / "SNMPv2-SMI.xsd");
  for (const char *type : {"Counter32", "Gauge32", "TimeTicks", "IpAddress", "Opaque", "Counter64"})
    EXPECT_NE(smi.find(std::string("<xsd:simpleType name=\"") + type + "\">"), std::string::npos) << type;
  // Its IpAddress takes dotted addresses of four octets, each 0 to 255.
  const std::string smiNs = std::string(atlas::kSchemaNamespaceBase) + "SNMPv2-SMI";
  std::ofstream(folder / "address.xsd")
      << "<?xml version=\"1.0\"?>\n<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:s=\""
      << smiNs << "\">\n  <xsd:import namespace=\"" << smiNs << "\" schemaLocation=\"" << smiNs
      << ".xsd\"/>\n  <xsd:element name=\"address\" type=\"s:IpAddress\"/>\n</xsd:schema>\n";
  struct Address {
    const char *text;
    bool valid;
  } addresses[] = {{"0.0.0.0", true},          {"10.0.0.1", true},   {"255.255.255.255", true},
                   {"199.249.100.9", true},    {"256.1.1.1", false}, {"1.2.3.300", false},
                   {"999.999.999.999", false}, {"01.2.3.4", false},  {"1.2.3", false},
                   {"1.2.3.4.5", false}};
  for (const Address &a : addresses) {
    const fs::path document = folder / "address.xml";
    std::ofstream(document) << "<?xml version=\"1.0\"?>\n<address>" << a.text << "</address>\n";
    const std::string result = Lint(
        catalog, "--schema " + Quote((folder / "address.xsd").string()) + " " + Quote(document.string()));
    EXPECT_EQ(result == document.string() + " validates\n", a.valid) << a.text << "\n" << result;
  }
}

// A BITS index column is declared in its own row and again in every row
// that augments it; its named type is still written once, so the schema
// compiles and a row of each kind validates.
// Gauge32 ranges bound the values, on an object and on a convention.
TEST_F(XsdExportTest, GaugeRangesBoundTheData) {
  const fs::path folder = CompiledModules::Path("gauges");
  const std::string catalog = ExportWithCatalog(
      folder, {"KX-XSD-TEST-MIB", "KX-EXPORT-TEST-MIB", "SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF"});
  const std::string ns = std::string(atlas::kSchemaNamespaceBase) + "KX-XSD-TEST-MIB";
  const std::string schema = Quote((folder / "KX-XSD-TEST-MIB.xsd").string());
  struct Case {
    const char *element, *value;
    bool valid;
  } cases[] = {{"kxXsdGauge", "0", true},         {"kxXsdGauge", "1000", true},
               {"kxXsdGauge", "1001", false},     {"kxXsdLoad", "100", true},
               {"kxXsdLoad", "150", false},       {"kxXsdLoad", "200", true},
               {"kxXsdLoad", "4294967295", true}, {"kxXsdLoad", "4294967296", false}};
  for (const Case &c : cases) {
    const fs::path document = folder / "gauge.xml";
    std::ofstream(document) << "<?xml version=\"1.0\"?>\n<snmp-data xmlns=\"" << ns
                            << "\">\n  <context ipaddr=\"192.0.2.1\" port=\"161\" community=\"public\""
                               " time=\"2016-01-15T12:00:00Z\">\n    <kxXsdTest><"
                            << c.element << ">" << c.value << "</" << c.element
                            << "></kxXsdTest>\n  </context>\n</snmp-data>\n";
    const std::string result = Lint(catalog, "--schema " + schema + " " + Quote(document.string()));
    EXPECT_EQ(result.find(" validates") != std::string::npos, c.valid) << c.element << " " << c.value << "\n"
                                                                       << result;
  }
}

TEST_F(XsdExportTest, BitsIndexOfAnAugmentedRowIsNamedOnce) {
  const fs::path folder = CompiledModules::Path("bits-schemas");
  const std::string catalog = ExportWithCatalog(folder, {"KX-XSD-BITS-MIB", "SNMPv2-SMI"});
  const std::string text = ReadFile(folder / "KX-XSD-BITS-MIB.xsd");
  const std::string named = "<xsd:simpleType name=\"kxMask\">";
  const size_t first = text.find(named);
  ASSERT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find(named, first + 1), std::string::npos) << text;
  const fs::path document = folder / "rows.xml";
  std::ofstream(document)
      << "<?xml version=\"1.0\"?>\n<snmp-data xmlns=\"" << atlas::kSchemaNamespaceBase
      << "KX-XSD-BITS-MIB\">\n"
         "  <context ipaddr=\"192.0.2.1\" port=\"161\" community=\"public\" "
         "time=\"2016-01-15T12:00:00Z\">\n"
         "    <kxMaskEntry kxMask=\"red green\"><kxMaskValue>1</kxMaskValue></kxMaskEntry>\n"
         "    <kxMaskExtraEntry kxMask=\"green\"><kxMaskExtra>2</kxMaskExtra></kxMaskExtraEntry>\n"
         "  </context>\n</snmp-data>\n";
  EXPECT_EQ(Lint(catalog, "--schema " + Quote((folder / "KX-XSD-BITS-MIB.xsd").string()) + " " +
                              Quote(document.string())),
            document.string() + " validates\n");
}

// A BITS object named like its group's complex type ("kxNamed" and
// "kxNamedType"): the two would be global types of one name, which no
// schema processor compiles. The object's element carries its list type
// inline, so the schema compiles and checks its values.
TEST_F(XsdExportTest, BitsObjectNamedLikeAComplexTypeKeepsTheSchemaCompiling) {
  const fs::path folder = CompiledModules::Path("bits-name-schemas");
  const std::string catalog = ExportWithCatalog(folder, {"KX-XSD-BITSNAME-MIB", "SNMPv2-SMI"});
  const std::string text = ReadFile(folder / "KX-XSD-BITSNAME-MIB.xsd");
  EXPECT_NE(text.find("  <xsd:complexType name=\"kxNamedType\">\r\n"), std::string::npos) << text;
  for (const auto &[value, valid] : {std::pair<const char *, bool>{"red green", true}, {"blue", false}}) {
    const fs::path document = folder / "named.xml";
    std::ofstream(document)
        << "<?xml version=\"1.0\"?>\n<snmp-data xmlns=\"" << atlas::kSchemaNamespaceBase
        << "KX-XSD-BITSNAME-MIB\">\n  <context ipaddr=\"192.0.2.1\" port=\"161\" "
           "community=\"public\" time=\"2016-01-15T12:00:00Z\">\n    <kxNamed><kxNamedType>"
        << value << "</kxNamedType></kxNamed>\n  </context>\n</snmp-data>\n";
    const std::string result =
        Lint(catalog, "--schema " + Quote((folder / "KX-XSD-BITSNAME-MIB.xsd").string()) + " " +
                          Quote(document.string()));
    EXPECT_EQ(result.find("failed to compile"), std::string::npos) << result;
    EXPECT_EQ(result == document.string() + " validates\n", valid) << value << "\n" << result;
  }
}

// Every compiled corpus module, macro-only and type-only ones such as
// SNMPv2-CONF, SNMPv2-SMI and SNMPv2-TC among them, exports to a schema
// through the program's batch export, and the schemas written side by side
// form a set that xmllint compiles: each one finds the schemas it imports
// (only those of modules that are registered without a database, because
// their own imports are missing, cannot be there). With SNMPv2-MIB's schema
// and those of its imports, a data document validates and wrong values fail.
TEST_F(XsdExportTest, CorpusSchemasFormACompleteSetThatValidatesData) {
  ASSERT_GT(CompiledModules::Corpus(), 0u) << "no MIB corpus";
  const fs::path folder = CompiledModules::Path("corpus-schemas");
  fs::create_directories(folder);
  std::set<std::string> compiled;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().extension() == ".smidb") compiled.insert(entry.path().stem().string());
  for (const char *module : {"SNMPv2-CONF", "SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB"})
    ASSERT_TRUE(compiled.count(module)) << module;
  for (const std::string &module : compiled) {
    const kxtest::ProgramOutput run = kxtest::RunProgram(
        {(kxtest::BinaryDir() / "atlas").string(), "-m:" + module, "-e:xsd", "-o:" + folder.string()});
    EXPECT_EQ(run.exitCode, 1) << module << ": " << run.text;
    EXPECT_TRUE(fs::is_regular_file(folder / (module + ".xsd"))) << module;
  }
  ASSERT_TRUE(fs::is_regular_file(folder / "smi.xsd"));
  const std::string catalog = WriteCatalog(folder);

  const fs::path empty = folder / "empty.xml";
  std::ofstream(empty) << "<?xml version=\"1.0\"?>\n<empty/>\n";
  static const std::regex missing("Failed to locate a schema at location '" + std::string(atlas::kSchemaNamespaceBase) +
                                  "([^']*)\\.xsd'");
  for (const std::string &module : compiled) {
    const std::string result =
        Lint(catalog, "--schema " + Quote((folder / (module + ".xsd")).string()) + " " + Quote(empty.string()));
    EXPECT_EQ(result.find("failed to compile"), std::string::npos) << module << "\n" << result;
    for (auto it = std::sregex_iterator(result.begin(), result.end(), missing); it != std::sregex_iterator(); ++it)
      EXPECT_FALSE(compiled.count((*it)[1].str())) << module << " misses the schema of " << (*it)[1].str();
  }

  const std::string ns = std::string(atlas::kSchemaNamespaceBase) + "SNMPv2-MIB";
  auto sample = [&](const std::string &authenTraps, const std::string &index) {
    return "<?xml version=\"1.0\"?>\n<snmp-data xmlns=\"" + ns +
           "\">\n"
           "  <context ipaddr=\"192.0.2.1\" port=\"161\" community=\"public\" time=\"2016-01-15T12:00:00Z\">\n"
           "    <system><sysDescr>A test agent</sysDescr><sysObjectID>1.3.6.1.4.1.99991</sysObjectID>"
           "<sysUpTime>4711</sysUpTime><sysServices>72</sysServices><sysORLastChange>5</sysORLastChange></system>\n"
           "    <snmp><snmpInPkts>12</snmpInPkts><snmpEnableAuthenTraps>" +
           authenTraps +
           "</snmpEnableAuthenTraps></snmp>\n"
           "    <sysOREntry sysORIndex=\"" +
           index +
           "\"><sysORID>1.3.6.1.6.3.1</sysORID><sysORDescr>534e4d50</sysORDescr>"
           "<sysORUpTime>0</sysORUpTime></sysOREntry>\n"
           "  </context>\n</snmp-data>\n";
  };
  const std::string schema = Quote((folder / "SNMPv2-MIB.xsd").string());
  struct Case {
    const char *name, *authenTraps, *index, *expected;
  } cases[] = {
      {"good.xml", "disabled", "1", " validates\n"},
      {"bad-enumeration.xml", "maybe", "1", "[facet 'enumeration'] The value 'maybe'"},
      {"bad-index.xml", "enabled", "0", "attribute 'sysORIndex': [facet 'minInclusive']"},
  };
  for (const Case &c : cases) {
    const fs::path document = folder / c.name;
    std::ofstream(document) << sample(c.authenTraps, c.index);
    const std::string result = Lint(catalog, "--schema " + schema + " " + Quote(document.string()));
    EXPECT_NE(result.find(c.expected), std::string::npos) << c.name << "\n" << result;
    if (std::string(c.expected) == " validates\n") EXPECT_EQ(result, document.string() + c.expected);
  }
}

// The context declarations and the complex types of a schema.
struct SchemaShape {
  std::set<std::string> context;                                       // "name type maxOccurs"
  std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>> types;  // members, attributes
};

SchemaShape ShapeOf(const std::string &text) {
  static const std::regex contextElement(
      "^ {14}<xsd:element name=\"([^\"]*)\" type=\"([^\"]*)\" minOccurs=\"0\"( maxOccurs=\"unbounded\")?>");
  static const std::regex complexType("^ {2}<xsd:complexType name=\"([^\"]*)\">");
  static const std::regex member("^ {6}<xsd:element name=\"([^\"]*)\"");
  static const std::regex attribute("^ {4}<xsd:attribute name=\"([^\"]*)\".* use=\"required\"");
  SchemaShape shape;
  std::string type;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch m;
    if (std::regex_search(line, m, contextElement)) {
      shape.context.insert(m[1].str() + " " + m[2].str() + (m[3].matched ? " unbounded" : ""));
    } else if (std::regex_search(line, m, complexType)) {
      type = m[1];
      shape.types[type];
    } else if (!type.empty() && std::regex_search(line, m, member)) {
      shape.types[type].first.insert(m[1]);
    } else if (!type.empty() && std::regex_search(line, m, attribute)) {
      shape.types[type].second.insert(m[1]);
    } else if (line == "  </xsd:complexType>") {
      type.clear();
    }
  }
  return shape;
}

// Every corpus module that libsmi reads: the same context declarations and
// the same members and required attributes in each complex type.
// The OIDs of the context's declarations, in the order written.
std::vector<std::vector<long>> ContextOids(const std::string &text) {
  static const std::regex declaration("^ {14}<xsd:element name=");
  static const std::regex oid("^ {20}<oid>([0-9.]*)</oid>");
  std::vector<std::vector<long>> oids;
  std::istringstream lines(text);
  bool open = false;
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, declaration)) {
      open = true;
    } else if (open && std::regex_search(line, match, oid)) {
      std::vector<long> arcs;
      std::istringstream parts(match[1].str());
      for (std::string arc; std::getline(parts, arc, '.');) arcs.push_back(std::stol(arc));
      oids.push_back(arcs);
      open = false;
    }
  }
  return oids;
}

// Parents by depth, those of one depth in the order of the tree: shorter
// OIDs first, OIDs of one length ascending (never the order of the
// database's memory, which differs from one process to the next).
bool ContextInTreeOrder(const std::string &text) {
  const std::vector<std::vector<long>> oids = ContextOids(text);
  for (size_t i = 1; i < oids.size(); ++i) {
    const auto &a = oids[i - 1], &b = oids[i];
    if (a.size() > b.size() || (a.size() == b.size() && !(a < b))) return false;
  }
  return true;
}

TEST_F(XsdExportTest, CorpusEqualsLibsmi) {
  if (CompiledModules::Corpus() == 0) {
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  int compared = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    fs::path source;
    for (const char *ext : {".mib", ".txt"}) {
      fs::path candidate = CompiledModules::Path("src") / (module + ext);
      if (source.empty() && fs::exists(candidate)) source = candidate;
    }
    if (source.empty()) continue;
    const std::string dump = Capture("SMIPATH=" + Quote(CompiledModules::Path("src").string()) +
                                     " smidump -f xsd " + Quote(source.string()) + " 2>/dev/null");
    if (dump.find("</xsd:schema>") == std::string::npos) continue;
    const std::string text = Export(module);
    const SchemaShape got = ShapeOf(text), want = ShapeOf(dump);
    EXPECT_EQ(got.context, want.context) << module;
    EXPECT_TRUE(ContextInTreeOrder(text)) << module;
    EXPECT_EQ(got.types, want.types) << module;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// A row that augments a row of another module: that module's database
// alone knows the augmented row's index objects. They are its required
// attributes whether or not the caller holds that module loaded, and the
// export leaves behind no module it loaded for them.
TEST_F(XsdExportTest, RowAugmentingAnotherModulesRowTakesItsIndexAttributes) {
  const std::string alone = Export("KX-XSD-AUGEXT-MIB");
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  const SchemaShape shape = ShapeOf(alone);
  ASSERT_TRUE(shape.types.count("kxExtEntryType")) << alone;
  EXPECT_EQ(shape.types.at("kxExtEntryType").first, std::set<std::string>{"kxExtValue"});
  EXPECT_EQ(shape.types.at("kxExtEntryType").second, std::set<std::string>{"kxBaseIndex"});
  EXPECT_NE(alone.find("    <xsd:attribute name=\"kxBaseIndex\" use=\"required\">\r\n"), std::string::npos);
  EXPECT_NE(alone.find("<xsd:maxInclusive value=\"100\"/>"), std::string::npos);

  ASSERT_NE(CVaultHlp::Instance().LoadModule("KX-XSD-AUGBASE-MIB", false), nullptr);
  EXPECT_EQ(Export("KX-XSD-AUGEXT-MIB"), alone);
  EXPECT_EQ(CVaultHlp::Instance().Count(), 1u);
}

}  // namespace
