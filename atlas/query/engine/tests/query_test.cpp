// Conditions and whole runs over the anvil-compiled corpus and two fixture
// modules: a table of conditions on known definitions, the run's phases,
// scopes, cancel and load failures, and smidump's XML as the oracle for
// status and access over every corpus module.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasquery/QueryFilter.h"
#include "atlasquery/QueryRun.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;

using atlas::CMibQueryFilter;
using atlas::CMibQueryFilterContainer;
using atlas::QueryRow;
using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new CompiledModules({"atlas/query/engine/tests/data"}));

// Looks for a database in the "out" directory by file name without its last extension, so callers
// need not know the extension. The search doesn't enter subdirectories. When nothing matches, the
// result is an empty path, which tests that build a scope entry or a copy from it check for first.
fs::path DatabaseOf(const std::string &module) {
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().stem() == module) return entry.path();
  return {};
}

// The enumeration counts from 1 and ends at the first index the vault refuses. The second field is
// a filler, but it must not be empty: a run leaves out registered rows whose second field is
// empty.
std::vector<atlas::RegisteredModule> Registered() {
  std::vector<atlas::RegisteredModule> modules;
  char name[1024];
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) modules.push_back({name, "registered"});
  return modules;
}

// A condition: construct (-1 any), then the chain's elements from "Search in".
struct Step {
  // The cases fill a step by position: {7, "ifIndex", {}, 0, 0, 1} is attribute 7, a text, no
  // values, op 0, matchCase 0 and wholeWord 1. Inserting or reordering a field shifts the meaning
  // of every such case.
  uint32_t attribute;
  std::string text = {};
  std::vector<uint32_t> values = {};
  // With a number, 0 asks for equality: {26, "3", {3}} leaves it at the default and is expected to
  // match the trap that has number 3.
  int op = 0;
  int matchCase = 0;
  int wholeWord = 0;
};

// Element 0 carries only the construct, so step i goes into element i + 1. The filter comes back
// as a raw owning pointer: the caller either wraps it in a unique_ptr or passes it on to a
// container through Query.
CMibQueryFilter *MakeFilter(const std::string &name, int itemType, const std::vector<Step> &steps) {
  auto *filter = new CMibQueryFilter;
  filter->SetName(name.c_str());
  filter->Element(0)->itemType = itemType;
  for (size_t i = 0; i < steps.size(); ++i) {
    atlas::CMibQueryFilterData *data = filter->Element(static_cast<int>(i) + 1);
    data->attribute = steps[i].attribute;
    // The kind of value follows from the attribute, so a step can't state a kind that contradicts
    // its attribute.
    data->valueKind = atlas::ValueKindOf(steps[i].attribute);
    data->text = steps[i].text;
    data->values = steps[i].values;
    data->op = steps[i].op;
    data->matchCase = steps[i].matchCase;
    data->wholeWord = steps[i].wholeWord;
  }
  return filter;
}

// Stands in for the user interface during a run. It keeps the phase texts in the order they arrive
// and can ask for a cancel at a chosen point of the search, so a test can check both the phases
// and what a cancelled run leaves behind.
class Recorder : public atlas::QueryRunHooks {
 public:
  void SetProgress(const char *text, int) override {
    // A call with a null text adds nothing, so texts holds phase titles only and can be compared
    // with an exact list.
    if (text) texts.push_back(text);
  }
  void PumpOneEvent() override {
    ++pumps;
    // Only pumps during the search phase count down. With cancelAfter at 6 the first five bring it
    // to 1 and the sixth to 0, which sets cancel. The order of the tests matters: the default 0
    // stops at the first one, so texts.back() is not read and a plain run never cancels.
    if (cancelAfter > 0 && texts.back() == atlas::kQuerySearching && --cancelAfter == 0) cancel = true;
  }
  // Stays true once set, as nothing in this class clears it, so the run sees the cancel whenever
  // it next asks.
  bool Cancelled() override { return cancel; }
  std::vector<std::string> texts;
  int pumps = 0;
  int cancelAfter = 0;
  bool cancel = false;
};

class QueryTest : public ::testing::Test {
 protected:
  // The loader is one instance shared by all tests in the process. A module left loaded would be
  // visible to the next test's lookups, so each test, and each run inside it, has to give back
  // what it loaded.
  void TearDown() override { EXPECT_EQ(CVaultHlp::Instance().Count(), 0u); }
};

TEST_F(QueryTest, ConditionsOnKnownDefinitions) {
  CVaultHlp &loader = CVaultHlp::Instance();
  const std::string v1 = DatabaseOf("KX-QUERY-V1-MIB").string();
  ASSERT_NE(loader.LoadModule("KX-QUERY-TEST-MIB", false), nullptr);
  ASSERT_NE(loader.LoadModule(v1, true), nullptr);
  ASSERT_NE(loader.LoadModule("SNMPv2-TC", false), nullptr);
  // The cases keep a c_str() into this string, so it must live, unchanged, until the loop over
  // them is done. The path names the file module, the kind of definition and then the trap.
  const std::string trap = "SmiFile:" + v1 + ".SmiTrapType.kxqV1Trap";

  struct Case {
    const char *what;
    int itemType;
    std::vector<Step> steps;
    const char *node;
    // Compared exactly with what Evaluate returns: 1 for a match, 0 for none.
    int want;
  };
  // The two values are equal by coincidence of numbering. One is used with attribute 9, the other
  // with attribute 20, and they are not interchangeable.
  const uint32_t kCurrent = 5, kReadCreate = 5;
  // Several cases work as pairs on the same node, differing in one setting, so that a failure
  // points at that setting. "IFINDEXMAP" matches kxqCurrent as it stands and no longer does with
  // matchCase set; "Mapping" fails as a whole word there while "ifIndex" succeeds. The index cases
  // need two steps: 21 selects the index list and the step after it tests the entries.
  const Case cases[] = {
      {"a new filter matches a named node", -1, {}, "kxqDeprecated", 1},
      {"a new filter matches the module identity", -1, {}, "kxQueryMib", 1},
      {"a new filter matches a trap", -1, {}, trap.c_str(), 1},
      {"status current", -1, {{9, "", {kCurrent}}}, "kxqCurrent", 1},
      {"status current leaves deprecated out", -1, {{9, "", {kCurrent}}}, "kxqDeprecated", 0},
      {"construct must match", 4, {}, "kxqCurrent", 0},
      {"construct OBJECT-TYPE", 3, {}, "kxqCurrent", 1},
      {"scalar also matches the module identity",
       -1,
       {{atlas::AttrStructure, "", {atlas::StructScalar}}},
       "kxQueryMib",
       1},
      {"scalar is not a column", -1, {{atlas::AttrStructure, "", {atlas::StructScalar}}}, "kxqLabel", 0},
      {"columnar", -1, {{atlas::AttrStructure, "", {atlas::StructColumnar}}}, "kxqLabel", 1},
      {"row", -1, {{atlas::AttrStructure, "", {atlas::StructRow}}}, "kxqEntry", 1},
      {"table", -1, {{atlas::AttrStructure, "", {atlas::StructTable}}}, "kxqTable", 1},
      {"access read-create", -1, {{20, "", {kReadCreate}}}, "kxqLabel", 1},
      {"a ValueSet without values", -1, {{9, "", {}}}, "kxqCurrent", 0},
      {"whole word after an occurrence inside a word", -1, {{7, "ifIndex", {}, 0, 0, 1}}, "kxqCurrent", 1},
      {"whole word only inside words", -1, {{7, "Mapping", {}, 0, 0, 1}}, "kxqCurrent", 0},
      {"whole word found", -1, {{7, "ifIndex", {}, 0, 0, 1}}, "kxqDeprecated", 1},
      {"substring", -1, {{7, "IFINDEXMAP", {}}}, "kxqCurrent", 1},
      {"match case", -1, {{7, "IFINDEXMAP", {}, 0, 1}}, "kxqCurrent", 0},
      {"a description over 2047 characters is read whole", -1, {{7, "needleword"}}, "kxqLong", 1},
      {"index first position", -1, {{21}, {2, "kxqSlot"}}, "kxqEntry", 1},
      {"index second position", -1, {{21}, {2, "kxqPort"}}, "kxqEntry", 1},
      {"index absent", -1, {{21}, {2, "kxqLabel", {}, 0, 0, 1}}, "kxqEntry", 0},
      {"no index list", -1, {{21}, {2, ""}}, "kxqCurrent", 0},
      {"trap number below -1", -1, {{26, "-1", {0xFFFFFFFFu}, atlas::kOpLess}}, trap.c_str(), 1},
      {"trap number equal", -1, {{26, "3", {3}}}, trap.c_str(), 1},
      {"trap number above", -1, {{26, "3", {3}, atlas::kOpGreater}}, trap.c_str(), 0},
      {"number not present", -1, {{26, "3", {3}}}, "kxqCurrent", 0},
      {"textual convention by name",
       11,
       {{2, "KxqLabel"}},
       "KX-QUERY-TEST-MIB.SmiTextualConvention.KxqLabel",
       1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A name that doesn't resolve fails its own case and is skipped, so Evaluate is not handed a
    // null node and the remaining cases still run.
    hVltNode node = VltMapStrToNode(c.node);
    EXPECT_NE(node, nullptr) << c.node;
    if (!node) continue;
    // Takes over the pointer from MakeFilter, which frees the filter at the end of each pass.
    std::unique_ptr<CMibQueryFilter> filter(MakeFilter("f", c.itemType, c.steps));
    EXPECT_EQ(filter->Evaluate(node, 0, 0), c.want);
  }
  // A chain that ends early (a file gave fewer elements) reads no further.
  std::vector<std::unique_ptr<atlas::CMibQueryFilterData>> two(2);
  // Built from its own vector so that the chain has exactly two elements: any construct, then the
  // index list. The element that would test an index entry is absent, and the expected answer is 0
  // although kxqEntry does have an index.
  two[0] = std::make_unique<atlas::CMibQueryFilterData>();
  two[0]->itemType = -1;
  two[1] = std::make_unique<atlas::CMibQueryFilterData>();
  two[1]->attribute = 21;
  two[1]->valueKind = atlas::kValueList;
  CMibQueryFilter shortChain(std::move(two));
  EXPECT_EQ(shortChain.Evaluate(VltMapStrToNode("kxqEntry"), 0, 0), 0);

  loader.UnloadModule("SNMPv2-TC");
  // LoadModule took the bare path with a file flag, but UnloadModule takes one string, in which
  // the "SmiFile:" prefix marks a file.
  loader.UnloadModule("SmiFile:" + v1);
  loader.UnloadModule("KX-QUERY-TEST-MIB");
}

// Hands each filter to the container and sets the expression, which refers to filters by name as
// "$name". The scope stays at its default, under which a run uses the list of registered modules
// passed to it. Tests that choose modules set kCustom and fill in modules themselves.
std::unique_ptr<CMibQueryFilterContainer> Query(const std::string &expression,
                                                std::vector<CMibQueryFilter *> filters) {
  auto query = std::make_unique<CMibQueryFilterContainer>();
  for (CMibQueryFilter *filter : filters) EXPECT_TRUE(query->AddFilter(filter));
  query->expression = expression;
  return query;
}

// A set drops repeated names, so count() on the result tells only whether a name is present, not
// how many rows carry it.
std::set<std::string> Names(const std::vector<QueryRow> &rows) {
  std::set<std::string> names;
  for (const QueryRow &row : rows) names.insert(row.name);
  return names;
}

TEST_F(QueryTest, CustomScopeWithAFileModule) {
  const std::string v1 = DatabaseOf("KX-QUERY-V1-MIB").string();
  auto query = Query("$any", {MakeFilter("any", -1, {})});
  query->scope = CMibQueryFilterContainer::kCustom;
  query->modules = {"KX-QUERY-TEST-MIB", "SmiFile:" + v1};
  // Another window holds a module outside the scope.
  ASSERT_NE(CVaultHlp::Instance().LoadModule("SNMPv2-MIB", false), nullptr);
  Recorder hooks;
  atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
  // Released only after the run, so that the module is held throughout it, but ahead of the
  // assertions: a failing ASSERT leaves the test at once and would leave the module loaded.
  CVaultHlp::Instance().UnloadModule("SNMPv2-MIB");
  ASSERT_FALSE(result.expressionError);
  EXPECT_TRUE(result.loadErrors.empty());
  std::map<std::string, QueryRow> byName;
  // Rows of equal name overwrite each other here, so the counts below show presence only. The
  // later byName[...] lookups would create an empty row for a missing name, which then fails the
  // comparison of its fields.
  for (const QueryRow &row : result.rows) byName[row.name] = row;
  // Nodes, the trap, the textual convention and the type assignment.
  for (const char *name : {"kxQueryMib", "kxqLabel", "kxqEntry", "kxqV1Count", "kxqV1Trap", "KxqLabel", "KxqPlain"})
    EXPECT_EQ(byName.count(name), 1u) << name;
  // Other modules' definitions are not listed, also not those the scope's
  // modules import (DisplayString).
  for (const char *name : {"sysDescr", "snmpInPkts", "RowStatus", "DisplayString"})
    EXPECT_EQ(byName.count(name), 0u) << name;
  EXPECT_EQ(byName["kxqLabel"].module, "KX-QUERY-TEST-MIB");
  EXPECT_EQ(byName["kxqLabel"].oid, "1.3.6.1.4.1.99983.1.4.1.3");
  EXPECT_EQ(byName["kxqLabel"].icon, 20);
  EXPECT_FALSE(byName["kxqLabel"].isFile);
  // A file module's rows show the path without "SmiFile:".
  EXPECT_EQ(byName["kxqV1Count"].module, v1);
  EXPECT_TRUE(byName["kxqV1Count"].isFile);
  EXPECT_EQ(byName["kxqV1Trap"].module, v1);
  EXPECT_TRUE(byName["kxqV1Trap"].isFile);
  // A trap has no OID of its own in the results, so the column is empty, not filled from
  // elsewhere.
  EXPECT_EQ(byName["kxqV1Trap"].oid, "");
  EXPECT_EQ(byName["kxqV1Trap"].icon, 26);
  EXPECT_EQ(byName["KxqLabel"].icon, 34);
  EXPECT_EQ(byName["KxqPlain"].icon, 48);

  const std::vector<std::string> phases = {atlas::kQueryLoading, atlas::kQuerySearching, atlas::kQueryTraps,
                                           atlas::kQueryConventions, atlas::kQueryTypes, atlas::kQueryUnloading};
  // Compares the whole list, so a phase that is missing, repeated or out of order fails, as does
  // an additional text.
  EXPECT_EQ(hooks.texts, phases);
}

TEST_F(QueryTest, ExpressionErrorsLoadNothing) {
  // The three cases are an expression with nothing in it, one naming a filter the container
  // doesn't have, and one whose operator lacks its right side.
  for (const char *expression : {"", "$gone", "$any &"}) {
    SCOPED_TRACE(expression);
    auto query = Query(expression, {MakeFilter("any", -1, {})});
    query->scope = CMibQueryFilterContainer::kCustom;
    query->modules = {"KX-QUERY-TEST-MIB"};
    Recorder hooks;
    atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
    EXPECT_TRUE(result.expressionError);
    // Loading is the first phase a run reports, so no text at all means the expression was
    // rejected before loading began.
    EXPECT_TRUE(hooks.texts.empty());
  }
  // "$any" is well formed but names nothing here, because the container has no filters. This must
  // be an error as well, not a run without results.
  auto empty = Query("$any", {});
  Recorder hooks;
  EXPECT_TRUE(atlas::RunQuery(*empty, {}, hooks).expressionError);
}

TEST_F(QueryTest, LoadFailureIsSkippedAndNamed) {
  auto query = Query("$any", {MakeFilter("any", 3, {})});
  query->scope = CMibQueryFilterContainer::kCustom;
  // The missing file comes first on purpose: finding kxqLabel afterwards shows that the run went
  // on to the next module instead of stopping at the failure.
  query->modules = {"SmiFile:/no/such/file.smidb", "KX-QUERY-TEST-MIB"};
  Recorder hooks;
  atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
  ASSERT_EQ(result.loadErrors.size(), 1u);
  // rfind with position 0 tests for a prefix. The code after it is left open, and only the closing
  // full stop is checked.
  EXPECT_EQ(result.loadErrors[0].rfind("Error loading MIB module \"SmiFile:/no/such/file.smidb\".\nCode: ", 0), 0u);
  EXPECT_EQ(result.loadErrors[0].back(), '.');
  EXPECT_EQ(Names(result.rows).count("kxqLabel"), 1u);
}

TEST_F(QueryTest, CancelWhileSearchingKeepsRowsAndUnloads) {
  auto query = Query("$any", {MakeFilter("any", -1, {})});
  query->scope = CMibQueryFilterContainer::kCustom;
  query->modules = {"KX-QUERY-TEST-MIB"};
  Recorder whole;
  // The complete run supplies the number of rows to compare with. Without it a cancel that came
  // too late, after the last row, would go unnoticed.
  const size_t all = atlas::RunQuery(*query, {}, whole).rows.size();
  Recorder hooks;
  // The sixth pump of the search has to fall after the first match and before the last one, since
  // the checks want some rows but fewer than all. Changing the fixture module or how often the
  // search pumps may call for another number.
  hooks.cancelAfter = 6;
  atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.rows.empty());
  EXPECT_LT(result.rows.size(), all);
  // The enumeration phases are skipped; the modules are still unloaded.
  EXPECT_EQ(hooks.texts, (std::vector<std::string>{atlas::kQueryLoading, atlas::kQuerySearching,
                                                   atlas::kQueryUnloading}));
  // With nothing else holding the module, its names must no longer resolve once the run has
  // returned.
  EXPECT_EQ(VltMapStrToNode("kxqLabel"), nullptr);
}

TEST_F(QueryTest, RegisteredScopeSearchesOnlyRegisteredModules) {
  // A file module another window holds is not part of "registered modules".
  const std::string v1 = DatabaseOf("KX-QUERY-V1-MIB").string();
  ASSERT_NE(CVaultHlp::Instance().LoadModule(v1, true), nullptr);
  // Both conditions would match the held file module: it has a trap, and kxqV1Count contains
  // "kxq". Their absence from the results is therefore due to the scope and not to the conditions.
  auto query = Query("$trap | $object", {MakeFilter("trap", 9, {}), MakeFilter("object", 3, {{2, "kxq"}})});
  Recorder hooks;
  // A row without a database is not loaded.
  std::vector<atlas::RegisteredModule> registered = {{"KX-QUERY-TEST-MIB", "x"}, {"RFC1213-MIB", ""}};
  atlas::QueryRunResult result = atlas::RunQuery(*query, registered, hooks);
  const std::set<std::string> names = Names(result.rows);
  EXPECT_EQ(names.count("kxqLabel"), 1u);
  EXPECT_EQ(names.count("kxqV1Count"), 0u);
  EXPECT_EQ(names.count("kxqV1Trap"), 0u);
  EXPECT_EQ(VltMapStrToNode("RFC1213-MIB.sysDescr"), nullptr);
  CVaultHlp::Instance().UnloadModule("SmiFile:" + v1);
}

// ---- the corpus against smidump

struct Definition {
  // The defaulted comparison covers all three fields and also supplies the equality that comparing
  // sets needs. As the module is one of the fields, two modules defining one name at one OID
  // remain two entries.
  std::string name, oid, module;
  auto operator<=>(const Definition &) const = default;
};

// The space before the name makes the attribute match from its start, so "name" is not found
// inside a longer attribute name ending in "name". A missing attribute gives an empty string, the
// same as a result row without an OID.
std::string Attribute(const std::string &tag, const std::string &name) {
  std::smatch m;
  std::regex pattern(" " + name + "=\"([^\"]*)\"");
  return std::regex_search(tag, m, pattern) ? m[1].str() : std::string();
}

// The definitions of smidump's XML for which WANT holds, by their tag text
// and the text up to their end tag.
template <typename Want>
void CollectDefinitions(const std::string &xml, Want want, std::set<Definition> &out) {
  std::smatch m;
  std::string module;
  // Takes the first module element of the dump and credits every definition collected from it to
  // that name.
  if (std::regex_search(xml, m, std::regex("<module name=\"([^\"]+)\""))) module = m[1].str();
  // The space after the kind demands the full element name: "row" doesn't match an element whose
  // name merely begins with it. Being static, the pattern is compiled once for each type of WANT.
  static const std::regex start("<(node|scalar|table|row|column|notification|group|compliance|typedef) [^>]*>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), start); it != std::sregex_iterator(); ++it) {
    const std::string tag = it->str();
    const std::string kind = (*it)[1].str();
    const size_t from = static_cast<size_t>(it->position());
    // Finds the nearest end tag of the same kind. If there is none, the body runs to the end of
    // the text.
    size_t end = xml.find("</" + kind + ">", from);
    // An element closed in its own tag has no end tag. The search above would then have found that
    // of a later element and taken in its text, so the body is cut to the tag itself. The match
    // ends in ">", which puts the slash one character before it.
    if (tag.back() == '/' || tag[tag.size() - 2] == '/') end = from + tag.size();
    // The body begins with the start tag and includes nested elements, so a condition on it can
    // also be met by text of a definition inside.
    const std::string body = xml.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (want(kind, tag, body)) out.insert({Attribute(tag, "name"), Attribute(tag, "oid"), module});
  }
}

class CorpusQuery : public QueryTest {
 protected:
  // Modules with a source that smidump reads whole.
  static std::map<std::string, std::string> Dumps() {
    std::map<std::string, std::string> dumps;
    const fs::path src = CompiledModules::Path("src");
    for (const atlas::RegisteredModule &module : Registered()) {
      for (const char *ext : {".mib", ".txt"}) {
        fs::path source = src / (module.name + ext);
        if (!fs::exists(source)) continue;
        // SMIPATH points at the corpus sources, so that smidump resolves imports from the same set
        // of modules. Its messages are discarded, since the output itself is examined next.
        std::string dump = Capture("SMIPATH='" + src.string() + "' smidump -f xml '" + source.string() +
                                   "' 2>/dev/null");
        // The closing tag shows that smidump wrote the document to its end. A module whose dump
        // lacks it is left out of the oracle and, through Run, out of the query too.
        if (dump.find("</smi>") != std::string::npos) dumps[module.name] = dump;
      }
    }
    return dumps;
  }
  // Queries exactly the modules that have a dump, so that both sides of a comparison cover the
  // same ground. Rows become Definitions and duplicates merge, which leaves order and repetition
  // unchecked.
  static std::set<Definition> Run(CMibQueryFilterContainer &query, const std::map<std::string, std::string> &dumps) {
    std::vector<atlas::RegisteredModule> registered;
    for (const auto &[name, dump] : dumps) registered.push_back({name, "x"});
    Recorder hooks;
    atlas::QueryRunResult result = atlas::RunQuery(query, registered, hooks);
    EXPECT_FALSE(result.expressionError);
    EXPECT_TRUE(result.loadErrors.empty());
    std::set<Definition> found;
    for (const QueryRow &row : result.rows) found.insert({row.name, row.oid, row.module});
    return found;
  }
};

TEST_F(CorpusQuery, ObsoleteAndReadCreateColumnsAgreeWithSmidump) {
  const auto dumps = Dumps();
  // Guards against a comparison that succeeds because next to nothing was dumped, for example when
  // smidump is not available.
  ASSERT_GT(dumps.size(), 10u);

  std::set<Definition> obsolete, readCreate;
  for (const auto &[name, dump] : dumps) {
    CollectDefinitions(
        dump, [](const std::string &, const std::string &tag, const std::string &) {
          return tag.find(" status=\"obsolete\"") != std::string::npos;
        },
        obsolete);
    // libsmi writes read-create as "readwrite" in a row marked create="true".
    std::set<Definition> rows;
    CollectDefinitions(
        dump, [](const std::string &kind, const std::string &tag, const std::string &) {
          return kind == "row" && tag.find(" create=\"true\"") != std::string::npos;
        },
        rows);
    std::set<Definition> writable;
    CollectDefinitions(
        dump, [](const std::string &kind, const std::string &, const std::string &body) {
          // The kind must be tested too: columns are nested in their row and table, whose bodies
          // would contain the same access text.
          return kind == "column" && body.find("<access>readwrite</access>") != std::string::npos;
        },
        writable);
    for (const Definition &column : writable)
      for (const Definition &row : rows)
        if (column.oid.rfind(row.oid + ".", 0) == 0) readCreate.insert(column);
  }
  // Two empty sets would compare equal, so the corpus must offer at least one definition of either
  // sort.
  ASSERT_FALSE(obsolete.empty());
  ASSERT_FALSE(readCreate.empty());

  auto status = Query("$obsolete", {MakeFilter("obsolete", -1, {{9, "", {3}}})});
  EXPECT_EQ(Run(*status, dumps), obsolete);

  // Both filters must hold for one node. The expected set holds columns only, hence the second
  // filter beside the one for access.
  auto columns = Query("$access & $columnar", {MakeFilter("access", -1, {{20, "", {5}}}),
                                               MakeFilter("columnar", -1, {{atlas::AttrStructure, "", {atlas::StructColumnar}}})});
  EXPECT_EQ(Run(*columns, dumps), readCreate);
}

// RFC1213-MIB and SNMPv2-MIB define sysContact and its kin at the same OIDs:
// each module's definition is a result of its own, so a condition on the
// module finds the definitions of either.
TEST_F(CorpusQuery, EveryModuleDefiningAnOidGivesItsOwnResult) {
  const auto dumps = Dumps();
  ASSERT_TRUE(dumps.count("SNMPv2-MIB"));
  std::set<Definition> writable;
  CollectDefinitions(
      dumps.at("SNMPv2-MIB"),
      [](const std::string &, const std::string &, const std::string &body) {
        return body.find("<access>readwrite</access>") != std::string::npos;
      },
      writable);
  // Checks the oracle itself before use: if the dump's format were read wrongly, the set would
  // lack this well-known object.
  ASSERT_TRUE(writable.count({"sysContact", "1.3.6.1.2.1.1.4", "SNMPv2-MIB"}));

  auto query = Query("$access", {MakeFilter("access", -1, {{20, "", {2}}})});
  query->scope = CMibQueryFilterContainer::kCustom;
  query->modules = {"RFC1213-MIB", "SNMPv2-MIB"};
  Recorder hooks;
  atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
  ASSERT_TRUE(result.loadErrors.empty());
  std::set<Definition> found;
  for (const QueryRow &row : result.rows) {
    // The oracle describes SNMPv2-MIB only, so rows of the other module are kept out of the
    // comparison and merely checked for their module name.
    if (row.module == "SNMPv2-MIB") found.insert({row.name, row.oid, row.module});
    EXPECT_TRUE(row.module == "SNMPv2-MIB" || row.module == "RFC1213-MIB") << row.name << " " << row.module;
  }
  EXPECT_EQ(found, writable);
  EXPECT_TRUE(std::any_of(result.rows.begin(), result.rows.end(), [](const QueryRow &row) {
    return row.name == "sysContact" && row.module == "RFC1213-MIB";
  }));
}

// A module opened from its database file answers with its own definitions,
// also while another window holds a module that defines the same OIDs.
TEST_F(CorpusQuery, AFileModulesDefinitionsAreItsOwnBesideAnotherModuleOfTheSameOids) {
  const std::string v2 = DatabaseOf("SNMPv2-MIB").string();
  ASSERT_FALSE(v2.empty());
  // Held during the whole run as the competing owner of the same OIDs, and released before the
  // first ASSERT that could leave the test.
  ASSERT_NE(CVaultHlp::Instance().LoadModule("RFC1213-MIB", false), nullptr);
  auto query = Query("$access", {MakeFilter("access", -1, {{20, "", {2}}})});
  query->scope = CMibQueryFilterContainer::kCustom;
  query->modules = {"SmiFile:" + v2};
  Recorder hooks;
  atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
  CVaultHlp::Instance().UnloadModule("RFC1213-MIB");
  ASSERT_TRUE(result.loadErrors.empty());
  bool contact = false;
  for (const QueryRow &row : result.rows) {
    // For a file module the column shows the path, so a row credited to RFC1213-MIB, or to
    // SNMPv2-MIB by name, fails here.
    EXPECT_EQ(row.module, v2) << row.name;
    EXPECT_TRUE(row.isFile) << row.name;
    contact = contact || row.name == "sysContact";
  }
  EXPECT_TRUE(contact);
}

// Two database files of one module (two revisions of it, say), or a file
// beside the registered module of that name: each definition found names
// the file or module that holds it. Every row was credited to the first
// file of that module name.
TEST_F(CorpusQuery, DefinitionsOfOneModuleInTwoPlacesNameTheirOwnPlace) {
  const fs::path v2 = DatabaseOf("SNMPv2-MIB");
  ASSERT_FALSE(v2.empty());
  // The copy keeps its file name and contents, so the directory is the only thing that tells the
  // two databases apart. Existing copies are overwritten, which allows the test to run again in
  // the same place.
  const fs::path copy = CompiledModules::Path("second-copy") / v2.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(v2, copy, fs::copy_options::overwrite_existing);
  struct Case {
    std::vector<std::string> scope;
    std::set<std::pair<std::string, bool>> sysContact;  // module column, file flag
  };
  const Case cases[] = {
      {{"SmiFile:" + v2.string(), "SmiFile:" + copy.string()}, {{v2.string(), true}, {copy.string(), true}}},
      {{"SNMPv2-MIB", "SmiFile:" + copy.string()}, {{"SNMPv2-MIB", false}, {copy.string(), true}}},
  };
  for (const Case &c : cases) {
    auto query = Query("$access", {MakeFilter("access", -1, {{20, "", {2}}})});
    query->scope = CMibQueryFilterContainer::kCustom;
    query->modules = c.scope;
    Recorder hooks;
    atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
    ASSERT_TRUE(result.loadErrors.empty());
    std::set<std::pair<std::string, bool>> found;
    for (const QueryRow &row : result.rows)
      if (row.name == "sysContact") found.insert({row.module, row.isFile});
    // A set of pairs checks both directions: each place has to report its own sysContact, and no
    // other place may appear.
    EXPECT_EQ(found, c.sysContact) << c.scope.front();
  }
}

// Another window holds a scope module from the same database under the other
// form, by registered name for a file entry or by file for a name: the loader
// shares that load, and the run still finds every definition (the nodes,
// the textual conventions), named as the scope names the module. Nothing was
// found.
TEST_F(CorpusQuery, AModuleHeldElsewhereFromTheSameDatabaseIsStillSearched) {
  const std::string db = DatabaseOf("SNMP-FRAMEWORK-MIB").string();
  ASSERT_FALSE(db.empty());
  // scope is what the query searches, held is what stays loaded beside it during the second run,
  // and module with isFile is how each row must name its origin.
  struct Case {
    std::string scope, held, module;
    bool isFile;
  };
  const Case cases[] = {
      {"SmiFile:" + db, "SNMP-FRAMEWORK-MIB", db, true},
      {"SNMP-FRAMEWORK-MIB", "SmiFile:" + db, "SNMP-FRAMEWORK-MIB", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scope);
    auto run = [&] {
      auto query = Query("$named", {MakeFilter("named", -1, {{2, ""}})});
      query->scope = CMibQueryFilterContainer::kCustom;
      query->modules = {c.scope};
      Recorder hooks;
      atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
      EXPECT_TRUE(result.loadErrors.empty());
      std::set<std::pair<std::string, std::string>> found;
      for (const QueryRow &row : result.rows) {
        EXPECT_EQ(row.module, c.module) << row.name;
        EXPECT_EQ(row.isFile, c.isFile) << row.name;
        found.insert({row.name, row.oid});
      }
      return found;
    };
    // The first run has nothing held beside it and serves as the reference for the second.
    const auto alone = run();
    // One definition with an OID and one textual convention without: they are found in different
    // phases of a run, so the reference is known to cover both before it is relied on.
    ASSERT_TRUE(alone.count({"snmpEngineID", "1.3.6.1.6.3.10.2.1.1"}));
    ASSERT_TRUE(alone.count({"SnmpAdminString", ""}));
    // Loading wants the bare path and a flag, while held carries the prefixed form that
    // UnloadModule takes, so the entry is split here.
    const bool heldIsFile = c.held.rfind("SmiFile:", 0) == 0;
    ASSERT_NE(CVaultHlp::Instance().LoadModule(heldIsFile ? db : c.held, heldIsFile), nullptr);
    EXPECT_EQ(run(), alone);
    CVaultHlp::Instance().UnloadModule(c.held);
  }
}

// The scope names the registered module and its own database file (one
// load, shared) beside a copy of that database elsewhere, a module of the
// same name: the run gives back exactly the loads it took. Releasing the
// registered name released the copy, another window's module among them,
// and the shared load stayed in the database for good.
TEST_F(CorpusQuery, ARunReleasesTheLoadsItTookBesideAnotherFileOfTheModule) {
  const fs::path db = DatabaseOf("SNMPv2-MIB");
  ASSERT_FALSE(db.empty());
  const fs::path copy = CompiledModules::Path("third-copy") / db.filename();
  fs::create_directories(copy.parent_path());
  fs::copy_file(db, copy, fs::copy_options::overwrite_existing);
  const std::string copyEntry = "SmiFile:" + copy.string();
  struct Case {
    bool copyHeldElsewhere;
    std::vector<std::string> scope;
  };
  // The first case holds the copy from outside and the run must not touch it. The second holds
  // nothing beforehand and lists the copy twice, around two entries for one database, so that
  // repeated and shared loads have to be given back as often as they were taken.
  const Case cases[] = {
      {true, {"SmiFile:" + db.string(), "SNMPv2-MIB"}},
      {false, {copyEntry, "SmiFile:" + db.string(), "SNMPv2-MIB", copyEntry}},
  };
  CVaultHlp &loader = CVaultHlp::Instance();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scope.size());
    if (c.copyHeldElsewhere) ASSERT_NE(loader.LoadModule(copy.string(), true), nullptr);
    auto query = Query("$any", {MakeFilter("any", -1, {})});
    query->scope = CMibQueryFilterContainer::kCustom;
    query->modules = c.scope;
    Recorder hooks;
    atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
    EXPECT_TRUE(result.loadErrors.empty());
    EXPECT_FALSE(result.rows.empty());
    if (c.copyHeldElsewhere) {
      // Just the outside load may remain. The count alone wouldn't tell which module survived, so
      // the next two checks look for the copy by its path and resolve a node through it.
      EXPECT_EQ(loader.Count(), 1u);
      EXPECT_NE(loader.FindModule(copy.string(), nullptr, true), nullptr);
      EXPECT_NE(VltMapStrToNode((copyEntry + ".sysContact").c_str()), nullptr);
      loader.UnloadModule(copyEntry);
    }
    EXPECT_EQ(loader.Count(), 0u);
    // Comes after the count has been checked, so it can't hide a load left over. It keeps a
    // failure in one case from disturbing the next.
    loader.UnloadAll();
  }
}

// A query over chosen modules finds their own definitions only, as smidump
// lists them: the nodes a module imports or hangs below (mib-2, iso, ...)
// belong to modules outside the choice.
TEST_F(CorpusQuery, ChosenModulesGiveTheirOwnDefinitionsOnly) {
  const fs::path src = CompiledModules::Path("src");
  const fs::path source = src / "SNMPv2-MIB.mib";
  ASSERT_TRUE(fs::exists(source));
  std::set<std::pair<std::string, std::string>> expected;
  std::istringstream ids(
      Capture("SMIPATH='" + src.string() + "' smidump -f identifiers '" + source.string() + "' 2>/dev/null"));
  for (std::string line; std::getline(ids, line);) {
    std::istringstream fields(line);
    std::string module, name, kind, oid;
    // Lines with fewer than four fields fail the extraction and are passed over. The kind and OID
    // are read only to require their presence; the comparison uses name and module.
    if (fields >> module >> name >> kind >> oid && module == "SNMPv2-MIB") expected.insert({name, module});
  }
  // If smidump gave no output, the expected set would be empty; this stops the test with a clear
  // cause.
  ASSERT_GT(expected.size(), 50u);

  auto query = Query("$named", {MakeFilter("named", -1, {{2, ""}})});
  query->scope = CMibQueryFilterContainer::kCustom;
  query->modules = {"SNMPv2-MIB"};
  Recorder hooks;
  atlas::QueryRunResult result = atlas::RunQuery(*query, {}, hooks);
  ASSERT_TRUE(result.loadErrors.empty());
  std::set<std::pair<std::string, std::string>> found;
  for (const QueryRow &row : result.rows) found.insert({row.name, row.module});
  EXPECT_EQ(found, expected);
}

TEST_F(CorpusQuery, EveryCorpusTrapHasANumberBelowMinusOne) {
  std::vector<atlas::RegisteredModule> registered = Registered();
  // The number is given twice, as text and as 32 bits, where -1 is 0xFFFFFFFF. The table of
  // conditions uses the same step and expects it to match a trap whose number is 3.
  auto query = Query("$number", {MakeFilter("number", 9, {{26, "-1", {0xFFFFFFFFu}, atlas::kOpLess}})});
  auto all = Query("$trap", {MakeFilter("trap", 9, {})});
  Recorder hooks;
  atlas::QueryRunResult numbered = atlas::RunQuery(*query, registered, hooks);
  atlas::QueryRunResult traps = atlas::RunQuery(*all, registered, hooks);
  EXPECT_GT(traps.rows.size(), 0u);
  // Compares the rows as lists, so the additional condition may neither drop a trap nor change the
  // order. The check before it ensures there are traps to compare.
  EXPECT_EQ(numbered.rows, traps.rows);
}

TEST(QueryRows, SortsNamesAndModulesWithoutCaseAndOidsArcByArc) {
  // The OIDs are chosen so that text order and arc order differ: as text "…1.10" comes before
  // "…1.2", while by arcs 2 comes before 10.
  std::vector<QueryRow> rows = {
      {"ifDescr", "1.3.6.1.2.1.2", "IF-MIB"},
      {"IfAlias", "1.3.6.1.2.1.10", "if-mib"},
      {"zeta", "", "A-MIB"},
  };
  // Reads rows by reference, so each call shows the state after the latest sort.
  auto order = [&] {
    std::string names;
    for (const QueryRow &row : rows) names += row.name + " ";
    return names;
  };
  atlas::SortRows(rows, 1, 1);
  EXPECT_EQ(order(), "zeta ifDescr IfAlias ");  // OIDs arc by arc, the empty one first
  // The second argument is the column (0 name, 1 OID, 2 module) and the third the direction, 1 for
  // ascending and -1 for descending.
  atlas::SortRows(rows, 1, -1);
  EXPECT_EQ(order(), "IfAlias ifDescr zeta ");
  atlas::SortRows(rows, 0, 1);
  EXPECT_EQ(order(), "IfAlias ifDescr zeta ");
  // "IF-MIB" and "if-mib" are equal: their rows keep their order.
  atlas::SortRows(rows, 2, -1);
  // Descending puts A-MIB last. The two equal modules stay as the sort by name left them; merely
  // reversing an ascending result would have swapped them.
  EXPECT_EQ(order(), "IfAlias ifDescr zeta ");
}

TEST(QueryCsv, QuotedFieldsReadBackWithPython) {
  // Each row after the first tests one reason for quoting: a comma, quotation marks, and a line
  // break inside a field. The file flag and icon are set but don't appear in the CSV.
  const std::vector<QueryRow> rows = {
      {"ifIndex", "1.3.6.1.2.1.2.2.1.1", "IF-MIB", false, 20},
      {"a,b", "", "/tmp/with \"quote\", comma.smidb", true, 26},
      {"line\nbreak", "1.3", "M", false, 0},
  };
  const std::string csv = atlas::BuildCsv(rows);
  // There is no heading line: the text starts with the first row. Fields are separated by a comma
  // and a space, plain ones go unquoted, and a row ends in CR LF.
  EXPECT_EQ(csv.substr(0, csv.find("\r\n") + 2), "ifIndex, 1.3.6.1.2.1.2.2.1.1, IF-MIB\r\n");
  kxtest::TempEnvironment env;
  const std::string path = env.Path("rows.csv").string();
  std::string message;
  ASSERT_TRUE(atlas::SaveCsv(path, csv, message));
  // skipinitialspace is needed because of the space after each comma: without it Python would not
  // see the following quotation mark as the start of a quoted field. newline='' passes line
  // endings to the csv reader untouched, as the break inside a field requires.
  const std::string read = Capture(
      "python3 -c \"import csv,sys,json; print(json.dumps(list(csv.reader(open(sys.argv[1], newline=''), "
      "skipinitialspace=True))))\" '" + path + "'");
  EXPECT_EQ(read,
            "[[\"ifIndex\", \"1.3.6.1.2.1.2.2.1.1\", \"IF-MIB\"], [\"a,b\", \"\", "
            "\"/tmp/with \\\"quote\\\", comma.smidb\"], [\"line\\nbreak\", \"1.3\", \"M\"]]\n");
  // The directory doesn't exist, so opening fails, and the reason is returned through message.
  EXPECT_FALSE(atlas::SaveCsv(env.Path("no/dir/x.csv").string(), csv, message));
  EXPECT_EQ(message, "Error opening file for writing.");
}

}  // namespace
