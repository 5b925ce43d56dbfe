// The MIB tree export: the macro expansion table, the lines of the loaded
// tree with default and chosen templates, the use counts of the modules it
// loads, and every corpus module's names and OIDs against libsmi's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlastree/TreeExport.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new CompiledModules({"atlas/export/tree/tests/data"}));

std::string Quote(const std::string &text) {
  return "'" + text + "'";
}

class TreeExportTest : public ::testing::Test {
 protected:
  void SetUp() override { VltUnloadAllModules(); }
  void TearDown() override {
    CVaultHlp::Instance().UnloadAll();
    VltUnloadAllModules();
  }
  // The lines of the tree of MODULES with TEMPLATE for every construct
  // (the default one when empty).
  static std::vector<std::string> Tree(const std::vector<std::string> &modules, const std::string &lineTemplate = "",
                                       int disabled = -1) {
    CTreeExportFormat format;
    CTreeExportWriter writer;
    for (int construct = 0; construct < atlas::kTreeConstructCount; ++construct)
      writer.SetTemplate(construct, construct == disabled        ? std::string()
                                    : lineTemplate.empty() ? format.GetTemplate(construct)
                                                           : lineTemplate);
    for (const std::string &module : modules) EXPECT_TRUE(writer.AddModule(module)) << module;
    EXPECT_TRUE(writer.Build());
    return writer.Lines();
  }
  static bool Has(const std::vector<std::string> &lines, const std::string &line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST(TreeMacroTest, ReplacementAndLeftovers) {
  struct Case {
    const char *lineTemplate;
    std::vector<std::pair<std::string, std::string>> values;
    const char *line;
  } cases[] = {
      {"$NAME [$LASTOIDN]", {{"$NAME", "sysDescr"}, {"$LASTOIDN", "1.3.6.1.2.1.1.1"}}, "sysDescr [1]"},
      {"$LASTOIDN", {{"$LASTOIDN", "1"}}, "1"},
      {"$SYNTAX $NAME", {{"$NAME", "a"}}, "a"},                  // at the start: the blank after it goes too
      {"$NAME $SYNTAX [$LASTOIDN]", {{"$NAME", "a"}, {"$LASTOIDN", "1.2"}}, "a [2]"},  // between words
      {"$NAME $SYNTAX", {{"$NAME", "a"}}, "a "},                 // at the end after a blank
      {"$NAME [$STATUS]", {{"$NAME", "a"}}, "a []"},             // in brackets
      {"$NAME $TEXTCONV", {{"$NAME", "a"}}, "a $TEXTCONV"},      // unknown macros stay
      {"$NAME-$NAME", {{"$NAME", "x$NAMEy"}}, "x$NAMEy-x$NAMEy"},  // a value is never searched again
      {"$NAME $OID", {{"$NAME", "$OID"}, {"$OID", "1.3"}}, "$OID 1.3"},
      {"$SYNTAX", {}, ""},
  };
  for (const Case &c : cases) EXPECT_EQ(atlas::ExpandTemplate(c.lineTemplate, c.values), c.line) << c.lineTemplate;

  std::string line = "$NAME and $NAME";
  atlas::ReplaceMacro(line, "$NAME", "$NAME$NAME");
  EXPECT_EQ(line, "$NAME$NAME and $NAME$NAME");

  struct Word {
    long code;
    const char *status, *access;
  } words[] = {{1, "", "R---"},          {2, "", "RW--"},          {3, "Obsolete", "-W--"}, {4, "Depricated", "----"},
               {5, "Current", "R-C-"}, {6, "", ""},              {7, "", "---N"},         {0, "", ""}};
  for (const Word &w : words) {
    EXPECT_EQ(atlas::StatusWordOf(w.code), w.status) << w.code;
    EXPECT_EQ(atlas::AccessFlagsOf(w.code), w.access) << w.code;
  }
}

TEST(TreeFormatTest, DefaultsAndEmptyTemplatesKeepTheOldOne) {
  CTreeExportFormat format;
  for (int construct = 0; construct < atlas::kTreeConstructCount; ++construct)
    EXPECT_EQ(format.GetFormat(construct), std::make_pair(std::string("$NAME [$LASTOIDN]"), true));
  format.SetObjectTypeFormat("$NAME $SYNTAX", true);
  format.SetObjectTypeFormat("", false);
  EXPECT_EQ(format.GetFormat(atlas::kTreeObjectType), std::make_pair(std::string("$NAME $SYNTAX"), false));
}

TEST_F(TreeExportTest, DefaultTemplatesAndDepths) {
  const std::vector<std::string> lines = Tree({"SNMPv2-MIB"});
  EXPECT_TRUE(Has(lines, std::string(28, ' ') + "+-- sysDescr [1]"));
  EXPECT_TRUE(Has(lines, "+-- iso [1]"));  // a root at depth 0
  // A disabled construct lists none of its nodes; their children keep their depth.
  const std::vector<std::string> noIdentifiers = Tree({"SNMPv2-MIB"}, "", atlas::kTreeObjectIdentifier);
  EXPECT_TRUE(Has(noIdentifiers, std::string(28, ' ') + "+-- sysDescr [1]"));
  EXPECT_FALSE(Has(noIdentifiers, std::string(24, ' ') + "+-- system [1]"));
  EXPECT_TRUE(Has(lines, std::string(24, ' ') + "+-- system [1]"));
}

TEST_F(TreeExportTest, MacroValuesOfNodes) {
  const std::vector<std::string> lines =
      Tree({"KX-TREE-TEST-MIB", "RFC1213-MIB"}, "$NAME|$STATUS|$MAXACCESS|$SYNTAX|$MODULE|$TYPE|$TEXTCONV");
  const char *expected[] = {
      "kxTreeOld|Depricated|RW--|Integer32|KX-TREE-TEST-MIB|OBJECT-TYPE|$TEXTCONV",
      "kxTreeGone|Obsolete|R---|Integer32|KX-TREE-TEST-MIB|OBJECT-TYPE|$TEXTCONV",
      "kxTreeNotify|Current|---N|Integer32|KX-TREE-TEST-MIB|OBJECT-TYPE|$TEXTCONV",
      "kxTreeEvent|Current|||KX-TREE-TEST-MIB|NOTIFICATION-TYPE|$TEXTCONV",  // leftovers go alone after "|"
      "kxTreeTest||||KX-TREE-TEST-MIB|MODULE-IDENTITY|$TEXTCONV",  // no status for an identity
      "sysDescr||R---|DisplayString|RFC1213-MIB|OBJECT-TYPE|$TEXTCONV",  // SMIv1 mandatory: no word
  };
  for (const char *line : expected) {
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string &l) {
      return l.size() >= std::string(line).size() && l.compare(l.find("+-- ") + 4, std::string::npos, line) == 0;
    });
    EXPECT_TRUE(found) << line;
  }
}

TEST_F(TreeExportTest, NothingLoadedGivesAnEmptyFile) {
  CTreeExportWriter writer;
  writer.SetTemplate(atlas::kTreeObjectType, "$NAME");
  EXPECT_FALSE(writer.AddModule("NO-SUCH-MIB"));
  EXPECT_TRUE(writer.Build());
  EXPECT_TRUE(writer.Lines().empty());
  const fs::path file = CompiledModules::Path("tree/empty.txt");
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "old content";
  ASSERT_TRUE(writer.SaveToFile(file.string()));
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_FALSE(writer.SaveToFile(CompiledModules::Path("no/such/folder/tree.txt").string()));
}

// A module a window holds stays loaded with valid handles after Build; one
// the writer loaded alone is released again.
TEST_F(TreeExportTest, BuildGivesBackOnlyItsOwnUses) {
  CVaultHlp &loader = CVaultHlp::Instance();
  ASSERT_NE(loader.LoadModule("SNMPv2-MIB", false), nullptr);  // the window's use
  hVltNode sysDescr = VltMapStrToNode("sysDescr");
  ASSERT_NE(sysDescr, nullptr);
  {
    CTreeExportWriter writer;
    writer.SetTemplate(atlas::kTreeObjectType, "$NAME");
    EXPECT_TRUE(writer.AddModule("SNMPv2-MIB"));
    EXPECT_TRUE(writer.AddModule("KX-TREE-TEST-MIB"));
    EXPECT_TRUE(writer.Build());
    EXPECT_TRUE(Has(writer.Lines(), std::string(28, ' ') + "+-- sysDescr"));
    EXPECT_TRUE(Has(writer.Lines(), std::string(32, ' ') + "+-- kxTreeOld"));
  }
  EXPECT_EQ(atlas::GetNodeName(sysDescr), "sysDescr");
  EXPECT_EQ(VltMapStrToNode("sysDescr"), sysDescr);
  EXPECT_EQ(VltMapStrToNode("kxTreeOld"), nullptr);
  EXPECT_EQ(loader.UnloadModule("SNMPv2-MIB"), 1);
}

// Only the added modules make the tree: a module another window holds adds
// none of its nodes, and the nodes above the added ones stay.
TEST_F(TreeExportTest, ModulesOtherWindowsHoldStayOut) {
  CVaultHlp &loader = CVaultHlp::Instance();
  ASSERT_NE(loader.LoadModule("RFC1213-MIB", false), nullptr);  // a window's
  ASSERT_NE(VltMapStrToNode("ipForwarding"), nullptr);
  const std::vector<std::string> lines = Tree({"KX-TREE-TEST-MIB"}, "$NAME");
  EXPECT_TRUE(Has(lines, std::string(32, ' ') + "+-- kxTreeOld"));
  EXPECT_TRUE(Has(lines, "+-- iso"));
  for (const std::string &line : lines) {
    EXPECT_EQ(line.find("ipForwarding"), std::string::npos) << line;
    EXPECT_FALSE(line.size() >= 6 && line.compare(line.size() - 6, 6, "+-- ip") == 0) << line;
  }
  EXPECT_EQ(loader.UnloadModule("RFC1213-MIB"), 1);
}

// Every corpus module that libsmi reads: with "$NAME $OID" the module's
// lines hold libsmi's (name, OID) pairs of its nodes, in OID pre-order.
TEST_F(TreeExportTest, CorpusNamesAndOidsEqualLibsmi) {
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
                                     " smidump -f identifiers " + Quote(source.string()) + " 2>/dev/null");
    // Lines "MODULE name kind oid"; types have no OID, and traps, which
    // libsmi lists as notifications, are no constructs of the tree.
    VltUnloadAllModules();
    std::set<std::string> traps;
    if (CVaultHlp::Instance().LoadModule(module, false)) {
      atlas::WalkEnumeration(VltEnumTrap, [&](const std::string &trap) { traps.insert(trap.substr(trap.rfind('.') + 1)); });
      CVaultHlp::Instance().UnloadModule(module);
    }
    std::vector<std::string> want;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string owner, name, kind, oid;
      if (!(words >> owner >> name >> kind >> oid) || owner != module || kind == "type" || traps.count(name)) continue;
      want.push_back(name + " " + oid);
    }
    if (want.empty()) continue;
    VltUnloadAllModules();
    std::vector<std::string> got;
    for (const std::string &line : Tree({module}, "$NAME $OID")) got.push_back(line.substr(line.find("+-- ") + 4));
    // Each pair is there, and they come in the same order (libsmi lists
    // them in OID order as the walk does).
    size_t at = 0;
    for (const std::string &pair : want) {
      auto found = std::find(got.begin() + static_cast<long>(at), got.end(), pair);
      if (found == got.end()) {
        ADD_FAILURE() << module << ": " << pair << (std::find(got.begin(), got.end(), pair) == got.end()
                                                        ? " is missing"
                                                        : " is out of order");
        break;
      }
      at = static_cast<size_t>(found - got.begin()) + 1;
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
