// The module report page and its node-properties section over anvil-compiled
// modules: golden pages, the contents and group index, dependencies, the
// entries in tree order with their rows in selection order, escaping of
// database texts, and every page passing xmllint with its links resolving.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "atlasreports/DocWizard.h"
#include "mibhelpers/VaultHlp.h"
#include "report_test_support.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using namespace reporttest;

// One page at a time, as the run builds it: loaded, described, built, released.
struct PageBuilder {
  // Each builder gets a folder of its own from the shared counter, "pages-1" for the first, so
  // builders in one test never overwrite each other's pages. The module list goes to the wizard,
  // while the choices stay in the report object, which a test changes between builds.
  explicit PageBuilder(std::vector<std::string> modules) {
    folder = CompiledModules::Path("pages-" + std::to_string(++serial));
    fs::create_directories(folder);
    report.m_strFolder = folder.string() + "/";
    wizard.m_arrReportModules = std::move(modules);
  }
  // The order matters: the current module is set and loaded before its record is read, and the
  // page is built while the module is still loaded. A module that fails to load records a test
  // failure and gives an empty page. The report's flags persist, so a later call on the same
  // builder starts from whatever the test last set.
  std::string Build(const std::string &module, bool isFile = false) {
    report.m_strCurrentModule = module;
    report.m_bCurrentIsFile = isFile ? 1 : 0;
    CVaultModule *loaded = CVaultHlp::Instance().LoadModule(module, isFile);
    EXPECT_NE(loaded, nullptr) << module;
    if (!loaded) return {};
    // This is a copy, not a reference into the module, so the name stays valid while UnloadModule
    // releases that module.
    const std::string loadName = loaded->loadName;
    EXPECT_EQ(wizard.ReadModuleInfo(report), 1);
    std::string page;
    EXPECT_EQ(wizard.BuildModuleReport(&report, page), 1);
    CVaultHlp::Instance().UnloadModule(loadName);
    // The "_rep.html" name is the one that other pages of the run link to, so the page must be on
    // disk under it before the lint and link checks run.
    WriteFile(folder / (wizard.m_strModuleName + "_rep.html"), page);
    // Setting KX_REPORT_DUMP copies the folder's contents to that directory after each page. Pages
    // of the same name from different builders replace each other there, so the last one built
    // remains.
    if (const char *dump = std::getenv("KX_REPORT_DUMP")) fs::copy(folder, dump, fs::copy_options::overwrite_existing | fs::copy_options::recursive);
    return page;
  }
  // Turns on the five page sections and fills the property selection. The format mode stays at -1,
  // so a section counts here because its flag is 1 and not because of the mode.
  void AllContents() {
    report.m_bMibDefinition = report.m_bBasicInfo = report.m_bDependencies = report.m_bNodeProperties =
        report.m_bFullTree = 1;
    report.SelectAllNodeProperties();
  }

  // Shared by every builder in the process and raised before use, which is what keeps the folder
  // numbers distinct across tests.
  static inline int serial = 0;
  fs::path folder;
  atlas::CDocWizardTemplate report;
  atlas::CDocWizard wizard;
};

std::string Golden(const std::string &name) {
  return ReadFile(kxtest::SourcePath("atlas/reports/run/tests/golden/" + name));
}

// With KX_UPDATE_GOLDEN set, even to an empty value, the page first replaces the stored file and
// is then compared with it. The assertion that the golden is not empty leaves only this helper
// when it fails; the calling test goes on with its next module.
void ExpectGolden(const std::string &page, const std::string &name) {
  if (std::getenv("KX_UPDATE_GOLDEN")) WriteFile(kxtest::SourcePath("atlas/reports/run/tests/golden/" + name), page);
  const std::string golden = Golden(name);
  ASSERT_FALSE(golden.empty()) << name;
  EXPECT_EQ(page, golden) << name;
}

// Counts matches that do not overlap, since each search resumes behind the previous match: "aa"
// occurs once in "aaa". PART must not be empty, because the search would then never advance.
size_t Count(const std::string &text, const std::string &part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The result keeps FROM and leaves out TO: from "a[b]c" with "[" and "]" it is "[b". Without a
// FROM it is empty, and without a later TO it runs to the end of the text.
std::string Between(const std::string &text, const std::string &from, const std::string &to) {
  const size_t start = text.find(from);
  if (start == std::string::npos) return {};
  const size_t end = text.find(to, start + from.size());
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ModuleReportPage, GoldenPagesWithEveryContentAndWithSome) {
  const std::vector<std::string> run = {"SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB"};
  PageBuilder every(run);
  every.AllContents();
  // Both modules are built into one folder, so links from one report page to the other have a
  // target by the time the links are checked.
  for (const std::string &module : run) ExpectGolden(every.Build(module), module + "_rep.html");

  PageBuilder some(run);
  some.report.m_bBasicInfo = some.report.m_bNodeProperties = 1;
  // A hand-made selection of two kinds, with codes 9, 7, 10 out of numeric order, so the golden
  // also fixes the order of the rows.
  some.report.m_arrNodeProperties = {{3, {9, 7, 10}}, {5, {24}}};
  for (const std::string &module : run) ExpectGolden(some.Build(module), module + "_some.html");

  const std::string target = every.Build("SNMP-TARGET-MIB");
  EXPECT_NE(target.find("<h1>SNMP-TARGET-MIB (1.3.6.1.6.3.12)</h1>"), std::string::npos);
  // The closing text is 18 characters long, two tags of 7 with a line end of 2 each, so its last
  // occurrence at size - 18 means nothing follows it.
  EXPECT_EQ(target.rfind("</body>\r\n</html>\r\n"), target.size() - 18);
  EXPECT_EQ(target.find("</font></html>"), std::string::npos);
  // Contents numbered over the enabled sections only.
  const std::string partial = some.Build("SNMP-TARGET-MIB");
  EXPECT_NE(partial.find("<h2>Contents:</h2><a href=\"#statistics\">1. SNMP-TARGET-MIB basic information</a><br>\r\n"
                         "<a href=\"#custom\">2. SNMP-TARGET-MIB node properties</a><br>\r\n"),
            std::string::npos);
  // The lint covers every ".html" file in the two folders, including pages that the build wrote
  // beside the reports.
  for (const fs::path &page : {every.folder, some.folder}) {
    for (const auto &entry : fs::directory_iterator(page)) {
      if (entry.path().extension() == ".html") {
        EXPECT_EQ(HtmlLint(entry.path()), "") << entry.path();
      }
    }
  }
  ExpectLinksResolve(every.folder);
  ExpectLinksResolve(some.folder);
}

TEST(ModuleReportPage, GroupIndexOnlyForSeveralModules) {
  PageBuilder one({"SNMP-TARGET-MIB"});
  one.report.m_bBasicInfo = 1;
  EXPECT_EQ(one.Build("SNMP-TARGET-MIB").find("HTML group index:"), std::string::npos);

  const std::vector<std::string> seven = {"SNMPv2-SMI",      "SNMPv2-TC",          "SNMPv2-CONF",
                                          "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB",
                                          "SNMPv2-MIB"};
  PageBuilder many(seven);
  many.report.m_bBasicInfo = 1;
  const std::string page = many.Build("SNMPv2-MIB");
  const std::string index = Between(page, "HTML group index:<br>", "<h2>");
  ASSERT_FALSE(index.empty());
  // The heading is cut off first because it holds a "<br>" of its own, which would spoil the count
  // of line breaks below.
  std::string lines = index.substr(std::string("HTML group index:<br>").size());
  // Finds the break after the last link of the first line. Cutting at split + 2 leaves "] " with
  // the first part and starts the second at "<br>", so seven modules must divide into 6 links and
  // 1.
  const size_t split = lines.find("] <br>");
  ASSERT_NE(split, std::string::npos);
  EXPECT_EQ(Count(lines.substr(0, split + 2), "_rep.html\">"), 6u);
  EXPECT_EQ(Count(lines.substr(split + 2), "_rep.html\">"), 1u);
  // The single break is the one between the two lines; the last line ends without one.
  EXPECT_EQ(Count(lines, "<br>"), 1u);
  // The page being built is listed in the index with a link too, like the other modules of the
  // run.
  EXPECT_NE(lines.find("[<a href=\"SNMPv2-MIB_rep.html\">SNMPv2-MIB</a>] "), std::string::npos);
}

TEST(ModuleReportPage, DependenciesLinkModulesOfTheRunAndTheirLowerCaseAnchors) {
  PageBuilder run({"SNMP-FRAMEWORK-MIB", "SNMP-FRAMEWORK-MIB-EXTENSIONS", "SNMPv2-SMI"});
  run.report.m_bMibDefinition = run.report.m_bDependencies = 1;
  // Built for its files: the next page links to this module's report and definition pages, and the
  // final link check needs both to exist.
  run.Build("SNMP-FRAMEWORK-MIB");
  const std::string page = run.Build("SNMP-FRAMEWORK-MIB-EXTENSIONS");
  EXPECT_NE(page.find("<b><a href=\"SNMP-FRAMEWORK-MIB_rep.html\">SNMP-FRAMEWORK-MIB</a></b><br>\r\n"),
            std::string::npos);
  EXPECT_NE(page.find("<li><a href=\"SNMP-FRAMEWORK-MIB.html#snmpadminstring\">SnmpAdminString</a>"),
            std::string::npos);
  EXPECT_NE(page.find("<b>SNMPv2-TC</b><br>\r\n"), std::string::npos);  // not of the run: no link
  EXPECT_NE(page.find("<li>DisplayString"), std::string::npos);
  // A module with no dependencies still gets the section and its number, 2 here because the
  // definition file section comes first.
  const std::string smi = run.Build("SNMPv2-SMI");
  EXPECT_NE(smi.find("2. SNMPv2-SMI dependencies</h2>No dependencies."), std::string::npos);
  // The definition file section wrote the Dynamic HTML pages it links.
  for (const char *file : {"SNMP-FRAMEWORK-MIB.html", "SNMP-FRAMEWORK-MIB_d.html", "SNMP-FRAMEWORK-MIB_tree.html",
                           "modules.html", "SNMPv2-SMI_d.html"})
    EXPECT_TRUE(fs::exists(run.folder / file)) << file;
  ExpectLinksResolve(run.folder);
}

TEST(ModuleReportPage, DependencyOnAPredefinedRootIsNotLinked) {
  // The enterprise branch's ancestors are imported nodes of SNMPv2-SMI; iso
  // among them has no definition, so no anchor, on SNMPv2-SMI's page.
  PageBuilder run({"NET-SNMP-TC", "NET-SNMP-MIB", "SNMPv2-SMI"});
  run.report.m_bMibDefinition = run.report.m_bDependencies = 1;
  const std::string page = run.Build("NET-SNMP-TC");
  // The remaining two modules are built only so that links from the first page find their pages
  // and anchors.
  run.Build("NET-SNMP-MIB");
  run.Build("SNMPv2-SMI");
  // The name directly after "<li>" shows that iso is plain text; a linked entry has an anchor tag
  // there.
  EXPECT_NE(page.find("<li>iso (1)<br>\r\n"), std::string::npos);
  EXPECT_NE(page.find("<li><a href=\"SNMPv2-SMI.html#enterprises\">enterprises</a>"), std::string::npos);
  ExpectLinksResolve(run.folder);
}

TEST(NodeProperties, EntriesInTreeOrderRowsInSelectionOrderAndTextsEscaped) {
  PageBuilder run({"SNMP-FRAMEWORK-MIB-EXTENSIONS"});
  run.report.m_bNodeProperties = 1;
  // The kinds are listed out of tree order and mixed with an empty entry for kind 8, so a page
  // that followed the order of this list would fail the position checks below.
  run.report.m_arrNodeProperties = {
      {2, {7}}, {3, {9, 7, 10, 24, 999, 23, 15}}, {8, {}}, {1, {6, 5, 8}}, {11, {15, 7}}};
  const std::string page = run.Build("SNMP-FRAMEWORK-MIB-EXTENSIONS");
  // Cutting at the section's anchor keeps the contents list and earlier sections out of the
  // searches below. If the anchor is missing, substr throws std::out_of_range and the test fails
  // here.
  const std::string section = page.substr(page.find("<a name=\"custom\">"));
  // Identity, its objects, then the second identity without a heading.
  const size_t identities = section.find("<a name=\"obj_identity\"></a><h3>Object identities</h3><h4>kxFirstIdentity");
  const size_t types = section.find("<a name=\"obj_type\"></a><h3>Object types</h3><h4>kxCounter");
  const size_t label = section.find("<h4>kxLabel (");
  const size_t second = section.find("<h4>kxSecondIdentity (");
  ASSERT_NE(identities, std::string::npos);
  ASSERT_NE(types, std::string::npos);
  EXPECT_LT(identities, types);
  EXPECT_LT(types, label);
  EXPECT_LT(label, second);
  // kxSecondIdentity comes after object types, so a heading written at every change of kind would
  // appear twice.
  EXPECT_EQ(Count(section, "<h3>Object identities</h3>"), 1u);
  EXPECT_EQ(Count(section, "<h3>Object types</h3>"), 1u);
  // An object identifier entry: its heading and at once the link back.
  EXPECT_NE(section.find("<h4>kxPlainArc (1.3.6.1.3.4711.2)</h4><br><a href=\"#top\" class=\"top\">Back to top</a>"),
            std::string::npos);
  EXPECT_EQ(Count(section, "<h3>Object identifiers</h3>"), 1u);
  // Status, Description, Reference in that order; the unknown codes add nothing.
  const std::string counter = Between(section, "<h4>kxCounter", "Back to top");
  const size_t status = counter.find("Status:"), description = counter.find("Description:"),
               reference = counter.find("Reference:");
  EXPECT_LT(status, description);
  EXPECT_LT(description, reference);
  // Seven codes are selected for kind 3, yet this object shows three rows: a code without a row
  // for the object leaves no empty one behind.
  EXPECT_EQ(Count(counter, "<tr>"), 3u);
  EXPECT_NE(counter.find("Section &lt;3&gt; &amp; annex"), std::string::npos);
  const std::string defaults = Between(section, "<h4>kxLabel", "Back to top");
  EXPECT_NE(defaults.find("1:&nbsp;a&lt;b&gt;&amp;c(char&nbsp;string)"), std::string::npos);
  // Module identity rows in selection order, the texts escaped and re-indented.
  const std::string identity = Between(section, "<h3>Module identity</h3>", "Back to top");
  // Code 6 stands before 5 in the selection, so rows sorted by code would come out the other way
  // round.
  EXPECT_LT(identity.find("Contact:"), identity.find("Organization:"));
  EXPECT_NE(identity.find("Editor &lt;editor@reports.example&gt;\r\nSecond line &amp; more"), std::string::npos);
  EXPECT_NE(identity.find("Revision&nbsp;1:"), std::string::npos);
  EXPECT_NE(identity.find("May 1, 2019 at 00:00 GMT (201905010000Z)"), std::string::npos);
  EXPECT_NE(identity.find("First &lt;revision&gt;."), std::string::npos);
  // Textual conventions follow the tree's entries, without an OID.
  EXPECT_NE(section.find("<a name=\"text_conv\"></a><h3>Textual conventions</h3><h4>KxLabel</h4>"), std::string::npos);
  EXPECT_EQ(HtmlLint(run.folder / "SNMP-FRAMEWORK-MIB-EXTENSIONS_rep.html"), "");
}

TEST(NodeProperties, TrapsOfTheModuleAndLinksOfImportedNodes) {
  PageBuilder run({"STANDARD-MIB", "RFC1213-MIB"});
  run.report.m_bNodeProperties = run.report.m_bBasicInfo = run.report.m_bDependencies = 1;
  run.report.m_arrNodeProperties = {{9, {26, 25, 47}}};
  const std::string page = run.Build("STANDARD-MIB");
  EXPECT_NE(page.find("<a name=\"traps\"></a><h3>Traps</h3><h4>authenticationFailure</h4>"), std::string::npos);
  // Counting instead of finding also catches a trap that is listed twice.
  for (const char *trap : {"<h4>coldStart</h4>", "<h4>warmStart</h4>"}) EXPECT_EQ(Count(page, trap), 1u) << trap;
  EXPECT_EQ(Count(page, "<h3>Traps</h3>"), 1u);
  EXPECT_NE(page.find("Number:"), std::string::npos);
  // Basic information counts the module's own traps.
  EXPECT_NE(page.find("Traps:&nbsp;</td>   <td width=\"80%\" valign=top>3</td>"), std::string::npos);
  // A page of a module without traps of its own lists none.
  const std::string other = run.Build("RFC1213-MIB");
  EXPECT_EQ(other.find("<h3>Traps</h3>"), std::string::npos);
  EXPECT_NE(other.find("Traps:&nbsp;</td>   <td width=\"80%\" valign=top>0</td>"), std::string::npos);

  // Imported nodes in the selection link to the dependency list only when it is on.
  PageBuilder imports({"SNMP-FRAMEWORK-MIB-EXTENSIONS"});
  imports.report.m_bNodeProperties = 1;
  imports.report.m_bDependencies = 1;
  imports.report.m_arrNodeProperties = {{1, {5}}, {2, {7}}};
  const std::string linked = imports.Build("SNMP-FRAMEWORK-MIB-EXTENSIONS");
  EXPECT_NE(linked.find("<h4><a href=\"#dependencies\">snmpFrameworkMIB</a> (1.3.6.1.6.3.10)</h4>"), std::string::npos);
  // The module's own node stays plain here, because the dependency list holds only imported names
  // and no definition page is written.
  EXPECT_NE(linked.find("<h4>kxFirstIdentity (1.3.6.1.3.4711.1)</h4>"), std::string::npos);
  // Only this flag changes and the selection stays, so any difference between the two pages comes
  // from the dependency section.
  imports.report.m_bDependencies = 0;
  const std::string plain = imports.Build("SNMP-FRAMEWORK-MIB-EXTENSIONS");
  EXPECT_EQ(plain.find("#dependencies"), std::string::npos);
  EXPECT_NE(plain.find("<h4>snmpFrameworkMIB (1.3.6.1.6.3.10)</h4>"), std::string::npos);
  // With the definition file: own names link into the module's page, the
  // others into the pages of modules of the run.
  PageBuilder defined({"SNMP-FRAMEWORK-MIB-EXTENSIONS", "SNMP-FRAMEWORK-MIB"});
  defined.report.m_bNodeProperties = defined.report.m_bMibDefinition = 1;
  defined.report.m_arrNodeProperties = {{1, {5}}, {2, {7}}};
  const std::string page2 = defined.Build("SNMP-FRAMEWORK-MIB-EXTENSIONS");
  EXPECT_NE(page2.find("<h4><a href=\"SNMP-FRAMEWORK-MIB.html#snmpframeworkmib\">snmpFrameworkMIB</a>"), std::string::npos);
  EXPECT_NE(page2.find("<h4><a href=\"SNMP-FRAMEWORK-MIB-EXTENSIONS.html#kxfirstidentity\">kxFirstIdentity</a>"),
            std::string::npos);
  // The first page links into this module's definition page, so it has to be built before the
  // links are checked.
  defined.Build("SNMP-FRAMEWORK-MIB");
  ExpectLinksResolve(defined.folder);
}

// An object kxLabel and a convention KxLabel share the lower-case form of
// their names: each entry links to its own anchor in the definition page.
TEST(NodeProperties, NamesDifferingOnlyInCaseLinkToTheirOwnDefinitions) {
  PageBuilder run({"SNMP-FRAMEWORK-MIB-EXTENSIONS"});
  run.report.m_bNodeProperties = run.report.m_bMibDefinition = 1;
  run.report.m_arrNodeProperties = {{3, {7}}, {11, {7}}};
  const std::string page = run.Build("SNMP-FRAMEWORK-MIB-EXTENSIONS");
  const std::string definitions = ReadFile(run.folder / "SNMP-FRAMEWORK-MIB-EXTENSIONS.html");
  ASSERT_FALSE(definitions.empty());
  for (const char *name : {"kxLabel", "KxLabel"}) {
    std::smatch link;
    // The group captures the anchor up to the closing quote. Matching is case-sensitive and the
    // name must fill the whole link, so "kxLabel" cannot pick up the entry of "KxLabel".
    const std::regex entry("<h4><a href=\"SNMP-FRAMEWORK-MIB-EXTENSIONS\\.html#([^\"]+)\">" +
                           std::string(name) + "</a>");
    ASSERT_TRUE(std::regex_search(page, link, entry)) << name;
    // The captured anchor must stand directly before the same spelling in the definition page. If
    // both entries shared one anchor, one of the two names would fail here.
    EXPECT_NE(definitions.find("<a name=\"" + link[1].str() + "\">" + name), std::string::npos)
        << name << " links to #" << link[1].str();
  }
  ExpectLinksResolve(run.folder);
}

// The embedded MIB tree links into the definition page only where the
// report writes that page.
TEST(ModuleReportPage, TreeLinksOnlyIntoAWrittenDefinitionPage) {
  PageBuilder tree({"SNMP-TARGET-MIB"});
  tree.report.m_bFullTree = 1;
  const std::string alone = tree.Build("SNMP-TARGET-MIB");
  EXPECT_NE(alone.find("new tree_node('snmpTargetMIB', '', "), std::string::npos);
  // The report's own name, "SNMP-TARGET-MIB_rep.html", does not contain this text, so a match
  // could only be a link to the definition page.
  EXPECT_EQ(alone.find("SNMP-TARGET-MIB.html"), std::string::npos);
  tree.report.m_bMibDefinition = 1;
  const std::string defined = tree.Build("SNMP-TARGET-MIB");
  EXPECT_NE(defined.find("new tree_node('snmpTargetMIB', 'SNMP-TARGET-MIB.html#snmptargetmib', "),
            std::string::npos);
}

TEST(ModuleReportPage, AllFormatsModeGivesEveryLaterPageAllSections) {
  PageBuilder run({"SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB"});
  run.report.m_nFormatMode = 0;
  run.report.m_bDynamicHtml = 1;  // the run writes the definition pages itself
  // The mode stands in for flags only, through Chosen, so the selection of properties is filled
  // separately.
  run.report.SelectAllNodeProperties();
  for (const std::string &module : {std::string("SNMP-TARGET-MIB"), std::string("SNMP-NOTIFICATION-MIB")}) {
    const std::string page = run.Build(module);
    for (const char *anchor : {"mibsource", "statistics", "dependencies", "custom", "arbor"})
      EXPECT_NE(page.find(std::string("<h2><a name=\"") + anchor + "\"></a>"), std::string::npos) << module << anchor;
  }
  // In mode 1 a section needs its own flag to be 1. The test never sets the five section flags
  // itself, so the next page shows that building in mode 0 left them set.
  run.report.m_nFormatMode = 1;  // the flags stay set
  const std::string later = run.Build("SNMP-TARGET-MIB");
  // Sections are numbered over the enabled ones only, so a tree section numbered 5 means the four
  // before it are on as well.
  EXPECT_NE(later.find("5. SNMP-TARGET-MIB MIB tree"), std::string::npos);
}

}  // namespace
