// The translation of anvil-compiled modules loaded through the MIB
// database: accessors, imports and prefixes, revisions, the type table,
// the data tree with its leafrefs and notifications, and the whole corpus
// judged by yanglint and set beside smidump's YANG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasyang/Smidb2Yang.h"
#include "compiled_modules.h"
#include "smidb_builder.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"
#include "testsupport/file_text.h"

namespace {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new CompiledModules({"atlas/yang/tests/data"}));

// For the shell commands given to Capture. TEXT must not hold a single quote itself, since that
// would end the quoting.
std::string Quote(const std::string &text) {
  return "'" + text + "'";
}

// The database file anvil wrote for MODULE.
fs::path DatabaseOf(const std::string &module) {
  // Compares the file name without its extension and returns an empty path when nothing matches;
  // the caller has to check for that.
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().stem() == module) return entry.path();
  return {};
}

// A translated module: loaded, translated, its text taken, unloaded.
struct Translated {
  // Both flags stay false when loading fails, while the errors are filled in either case.
  bool loaded = false, translated = false;
  std::string text;
  std::vector<std::string> errors;
  YangModule model;
};

Translated Translate(const std::string &name) {
  Translated result;
  CSmidb2Yang translator;
  result.loaded = translator.LoadModule(name, true);
  if (result.loaded) {
    result.translated = translator.TranslateModule();
    // The copy is made before ModuleText runs, because writing escapes and indents the
    // descriptions in place. The tests thus see the texts as the translation left them.
    result.model = translator.module;
    result.text = translator.ModuleText();
    // Unloads under the name the translator itself reports, which also suits a module that was
    // given as "SmiFile:" and a path.
    translator.UnloadModule(translator.LoadName());
  }
  // Taken after the unloading, so that an error reported there would show up in the tests as well.
  result.errors = translator.errors;
  return result;
}

// Searches depth first, a node before its children, and returns the first match. The pointer leads
// into the caller's model, which has to stay alive while it is used.
const YangNode *Find(const std::vector<YangNode> &nodes, const std::string &name) {
  for (const YangNode &node : nodes) {
    if (node.name == name) return &node;
    if (const YangNode *inner = Find(node.children, name)) return inner;
  }
  return nullptr;
}

const YangTypedef *FindTypedef(const YangModule &model, const std::string &name) {
  for (const YangTypedef &typedef_ : model.typedefs)
    if (typedef_.name == name) return &typedef_;
  return nullptr;
}

// An empty prefix accepts any; otherwise module and prefix have to match in the same import.
bool Imports(const YangModule &model, const std::string &module, const std::string &prefix = {}) {
  for (const YangImport &import : model.imports)
    if (import.module == module && (prefix.empty() || import.prefix == prefix)) return true;
  return false;
}

// A YANG text read as a tree of statements: keyword, argument, children.
struct Statement {
  std::string keyword, argument;
  std::vector<Statement> children;
};

// A small reader for the comparison only: it splits a text into nested statements and does not
// check that they are valid YANG. ReadBlock drives it and calls itself for each opening brace.
class YangReader {
 public:
  // Keeps a reference and no copy, so the text must outlive the reader.
  explicit YangReader(const std::string &text) : text_(text) {}
  std::vector<Statement> ReadAll() {
    std::vector<Statement> out;
    ReadBlock(out);
    return out;
  }

 private:
  // The next token: a word, a quoted string (unquoted, joined with "+"),
  // or one of "{", "}", ";"; empty at the end.
  std::string Next() {
    Skip();
    if (pos_ >= text_.size()) return {};
    const char c = text_[pos_];
    if (c == '{' || c == '}' || c == ';') return std::string(1, text_[pos_++]);
    std::string token;
    if (c == '"' || c == '\'') {
      // Each turn reads one quoted piece and goes on only after a plus sign: "ab" + 'cd' comes out
      // as the single token abcd.
      for (;;) {
        const char quote = text_[pos_++];
        while (pos_ < text_.size() && text_[pos_] != quote) {
          // A backslash escapes only inside double quotes. It is skipped and the character after
          // it is taken as it is, so an escaped quote does not end the string.
          if (quote == '"' && text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
          token += text_[pos_++];
        }
        ++pos_;
        Skip();
        if (pos_ < text_.size() && text_[pos_] == '+') {
          ++pos_;
          Skip();
          continue;
        }
        // An empty token means the end of the text, so an empty quoted string is passed on as one
        // null byte. ReadBlock turns it back into an empty argument.
        return token.empty() ? std::string(1, '\0') : token;
      }
    }
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
           text_[pos_] != '{' && text_[pos_] != '}' && text_[pos_] != ';')
      token += text_[pos_++];
    return token;
  }
  void Skip() {
    for (;;) {
      while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
      // At the end of the text the position equals its size, which compare still accepts; it finds
      // no match and the loop ends.
      if (text_.compare(pos_, 2, "//") == 0) {
        pos_ = text_.find('\n', pos_);
        // A comment that runs to the end of the text has no line feed to find. The position is
        // then set to the end, so that the next token is the empty one.
        if (pos_ == std::string::npos) pos_ = text_.size();
      } else if (text_.compare(pos_, 2, "/*") == 0) {
        pos_ = text_.find("*/", pos_);
        pos_ = pos_ == std::string::npos ? text_.size() : pos_ + 2;
      } else {
        return;
      }
    }
  }
  void ReadBlock(std::vector<Statement> &out) {
    // The closing brace is consumed here, so after a nested call the caller continues with the
    // statement that follows the block.
    for (std::string token = Next(); !token.empty() && token != "}"; token = Next()) {
      Statement statement;
      statement.keyword = token;
      std::string after = Next();
      // A keyword may come without an argument. In that case the token just read is already the
      // brace or the semicolon, and no further one is fetched.
      if (after != "{" && after != ";" && !after.empty()) {
        statement.argument = after == std::string(1, '\0') ? std::string() : after;
        after = Next();
      }
      if (after == "{") ReadBlock(statement.children);
      out.push_back(std::move(statement));
    }
  }

  const std::string &text_;
  size_t pos_ = 0;
};

// What the comparison with smidump looks at.
struct Shape {
  std::map<std::string, std::string> listKeys;              // list -> keys in order
  std::map<std::string, std::set<std::string>> listLeaves;  // list -> its leaves (augments' too)
  std::set<std::string> scalars;                            // leaves outside lists and notifications
  std::set<std::string> notifications;
};

std::string LastStep(const std::string &path) {
  // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole text is kept. The
  // next line does the same for a missing colon: "/a:b/c:kxEntry" gives "kxEntry", and so does
  // "kxEntry" alone.
  std::string step = path.substr(path.rfind('/') + 1);
  return step.substr(step.find(':') + 1);
}

bool IsObsolete(const Statement &statement) {
  // Looks at the statement's own substatements only. A list with one obsolete leaf is still
  // compared, without that leaf.
  for (const Statement &child : statement.children)
    if (child.keyword == "status" && child.argument == "obsolete") return true;
  return false;
}

// Reduces runs of blanks and line ends to single blanks, so a key argument wrapped over two lines
// equals one written on a single line.
std::string Words(const std::string &text) {
  std::istringstream in(text);
  std::string out;
  for (std::string word; in >> word;) out += (out.empty() ? "" : " ") + word;
  return out;
}

// smidump leaves obsolete definitions out; so does the comparison.
void Collect(const std::vector<Statement> &statements, const std::string &list, Shape &shape) {
  // LIST is the list the statements stand in, empty outside of any. It is passed down through
  // containers and replaced by the name of an inner list or of the list an augment extends.
  for (const Statement &s : statements) {
    if (IsObsolete(s)) continue;
    if (s.keyword == "list") {
      for (const Statement &key : s.children)
        if (key.keyword == "key") shape.listKeys[s.argument] = Words(key.argument);
      // The bare access creates the entry, so a list without leaves still takes part in the
      // comparison.
      shape.listLeaves[s.argument];
      Collect(s.children, s.argument, shape);
    } else if (s.keyword == "leaf") {
      if (list.empty())
        shape.scalars.insert(s.argument);
      else
        shape.listLeaves[list].insert(s.argument);
    } else if (s.keyword == "augment") {
      // Leaves that an augment adds are counted for the augmented list, which is found by the last
      // step of the path.
      Collect(s.children, LastStep(s.argument), shape);
    } else if (s.keyword == "notification") {
      // Only the name is kept. The leaves inside a notification are not visited, or they would be
      // counted as scalars.
      shape.notifications.insert(s.argument);
    } else if (s.keyword == "container" || s.keyword == "module") {
      Collect(s.children, list, shape);
    }
  }
}

Shape ShapeOf(const std::string &text) {
  Shape shape;
  Collect(YangReader(text).ReadAll(), {}, shape);
  return shape;
}

// Turns the sorted set into one line, so that a failed comparison prints both sides as readable
// text.
std::string Joined(const std::set<std::string> &names) {
  std::string out;
  for (const std::string &name : names) out += name + " ";
  return out;
}

class YangTranslationTest : public ::testing::Test {
 protected:
  // Also runs after a test that stopped at a failed ASSERT, so that modules it left in the shared
  // loader do not change the counts another test checks.
  void TearDown() override { CVaultHlp::Instance().UnloadAll(); }
};

// Accessors on corpus and fixture nodes, read while the module is loaded.
TEST_F(YangTranslationTest, NodeAccessors) {
  CVaultHlp &loader = CVaultHlp::Instance();
  ASSERT_NE(loader.LoadModule("KX-YANG-TEST-MIB", false), nullptr);
  ASSERT_NE(loader.LoadModule("KX-YANG-V1-MIB", false), nullptr);
  hVltNode identity = VltMapStrToNode("kxYangTest");
  ASSERT_NE(identity, nullptr);
  EXPECT_EQ(CSmidb2Yang::GetNodeLastUpdated(identity), "1905-01-01");  // two digits: always 19YY
  EXPECT_EQ(CSmidb2Yang::GetNodeName(identity), "kxYangTest");
  EXPECT_EQ(CSmidb2Yang::GetNodeModuleName(identity), "KX-YANG-TEST-MIB");
  EXPECT_EQ(CSmidb2Yang::GetNodeContact(identity), "Fixture contact");

  ASSERT_NE(loader.LoadModule("KX-YANG-DATE-MIB", false), nullptr);
  // These 12 characters fit neither SMI form: YYMMDDHHMMZ has 11 and YYYYMMDDHHMMZ has 13. The
  // text therefore comes back as it was.
  EXPECT_EQ(CSmidb2Yang::GetNodeLastUpdated(VltMapStrToNode("kxYangDate")), "200502011200");

  hVltNode longText = VltMapStrToNode("kxLongText");
  ASSERT_NE(longText, nullptr);
  EXPECT_GT(CSmidb2Yang::GetNodeDescription(longText).size(), 1024u);
  // A text over its first room is read whole all the same: SNMPv2-TC's
  // RowStatus describes itself in some 20,000 characters.
  const std::string reference = CSmidb2Yang::GetNodeReference(longText);
  EXPECT_GT(reference.size(), 1024u);
  // "ref159" has six characters, so finding it six before the end shows that the text was read to
  // its last word and not cut.
  EXPECT_EQ(reference.rfind("ref159"), reference.size() - 6) << reference.substr(reference.size() - 20);
  if (CompiledModules::Corpus() != 0) {
    ASSERT_NE(loader.LoadModule("SNMPv2-TC", false), nullptr);
    const std::string rowStatus =
        CSmidb2Yang::GetNodeDescription(VltMapStrToNode("SNMPv2-TC.SmiTextualConvention.RowStatus"));
    EXPECT_GT(rowStatus.size(), 10240u);
  }

  // The two SMIv1 objects with a mandatory and an optional status give an empty text, since YANG
  // knows only current, deprecated and obsolete.
  EXPECT_EQ(CSmidb2Yang::GetNodeStatus(VltMapStrToNode("kxV1Mandatory")), "");
  EXPECT_EQ(CSmidb2Yang::GetNodeStatus(VltMapStrToNode("kxV1Optional")), "");
  EXPECT_EQ(CSmidb2Yang::GetNodeStatus(VltMapStrToNode("kxEnum")), "current");
  EXPECT_EQ(CSmidb2Yang::GetNodeMaxAccess(VltMapStrToNode("kxNotifyOnly")), "accessible-for-notify");
  EXPECT_EQ(CSmidb2Yang::GetNodeMaxAccess(VltMapStrToNode("kxEnum")), "read-write");
  EXPECT_EQ(CSmidb2Yang::GetNodeDefVal(VltMapStrToNode("kxEnum")), "up");
  EXPECT_EQ(CSmidb2Yang::GetNodeDefVal(VltMapStrToNode("kxPlain")), "");
  EXPECT_EQ(CSmidb2Yang::GetNodeUnits(VltMapStrToNode("kxUnsigned")), "packets per second");
  EXPECT_EQ(CSmidb2Yang::GetNodeDisplayHint(VltMapStrToNode("KX-YANG-TEST-MIB.SmiTextualConvention.KxLabel")),
            "255a");
  // A null node is accepted and gives an empty name.
  EXPECT_EQ(CSmidb2Yang::GetNodeName(nullptr), "");

  CSmidb2Yang translator;
  EXPECT_EQ(translator.GetNodeOid(VltMapStrToNode("kxEnum")), "1.3.6.1.4.1.99993.1.1");
  EXPECT_EQ(translator.GetNodeParentName(VltMapStrToNode("kxIndex")), "kxEntry");
  std::vector<std::string> keys, implied;
  ASSERT_TRUE(translator.ReadIndexList(VltMapStrToNode("kxEntry"), keys, implied));
  // The same index column stands three times in the row. The keys of a YANG list must differ, so
  // the repeats are numbered from _2 on.
  EXPECT_EQ(keys, (std::vector<std::string>{"kxIndex", "kxIndex_2", "kxIndex_3"}));
  EXPECT_TRUE(implied.empty());
  // The row augments another one and has no index of its own, which gives false but, as the last
  // check shows, no error.
  EXPECT_FALSE(translator.ReadIndexList(VltMapStrToNode("kxAugEntry"), keys, implied));
  EXPECT_TRUE(translator.errors.empty());
}

// Records the compiler never writes from a valid module, built by hand: an
// access of "not-implemented" has no YANG word, and a DEFVAL list whose first
// element is of another kind is no default value at all.
TEST_F(YangTranslationTest, AccessorsOnHandBuiltRecords) {
  kxtest::TempEnvironment env;
  vaulttest::DbBuilder db("KX-YANG-EDGE-MIB", "1.3.6.1.4.1.99994");
  db.OidValue("iso", {1}, "SNMPv2-SMI");
  db.OidValue("enterprises", {1, 3, 6, 1, 4, 1}, "SNMPv2-SMI");
  db.ObjectType("kxEdgeNotImplemented", {1, 3, 6, 1, 4, 1, 99994, 1}, smidb::kSyntaxInteger, "Integer32",
                smidb::kAccessNotImplemented);
  db.ObjectType("kxEdgeOtherFirst", {1, 3, 6, 1, 4, 1, 99994, 2}, smidb::kSyntaxInteger, "Integer32",
                smidb::kAccessReadWrite);
  // The foreign element is stored ahead of a proper default of 5, and the expected result is still
  // empty: the kind of the first element decides.
  db.Element(smidb::kListDefVal, smidb::kElemNamedNumber, 1, 1, db.String("other"));
  db.Element(smidb::kListDefVal, smidb::kElemDefVal, smidb::kDefValNumber, 0xFFFFFFFF, db.String("5"));
  db.ObjectType("kxEdgeDefValFirst", {1, 3, 6, 1, 4, 1, 99994, 3}, smidb::kSyntaxInteger, "Integer32",
                smidb::kAccessReadWrite);
  // The counterpart to the record above: the same kind of default without a foreign element in
  // front, which has to be read as 7.
  db.Element(smidb::kListDefVal, smidb::kElemDefVal, smidb::kDefValNumber, 0xFFFFFFFF, db.String("7"));
  const std::string name = "SmiFile:" + db.Write(env.Path("edge.smidb").string());
  ASSERT_TRUE(VltLoadModule(name.c_str())) << VltGetLastError();

  struct Case {
    const char *node;
    std::string maxAccess, defval;
  };
  for (const Case &c : {Case{"kxEdgeNotImplemented", "", ""}, Case{"kxEdgeOtherFirst", "read-write", ""},
                        Case{"kxEdgeDefValFirst", "read-write", "7"}}) {
    hVltNode node = VltMapStrToNode(c.node);
    ASSERT_NE(node, nullptr) << c.node;
    EXPECT_EQ(CSmidb2Yang::GetNodeMaxAccess(node), c.maxAccess) << c.node;
    EXPECT_EQ(CSmidb2Yang::GetNodeDefVal(node), c.defval) << c.node;
  }
  // This module was loaded past the loader that TearDown empties, so it is unloaded here, under
  // the same name it was loaded with.
  EXPECT_TRUE(VltUnloadModule(name.c_str()));
}

TEST_F(YangTranslationTest, LoadingNamesPrefixesAndErrors) {
  Translated framework = Translate("SNMP-FRAMEWORK-MIB");
  ASSERT_TRUE(framework.translated);
  // The ending "-MIB" is dropped from this prefix, while RFC1213-MIB below keeps it and is only
  // put into small letters.
  EXPECT_EQ(framework.model.prefix, "snmp-framework");
  EXPECT_EQ(framework.model.namespaceUri, "urn:ietf:params:xml:ns:yang:smiv2:SNMP-FRAMEWORK-MIB");
  EXPECT_EQ(Translate("RFC1213-MIB").model.prefix, "rfc1213-mib");

  // Loaded from its file, the module still carries its own name.
  const fs::path database = DatabaseOf("SNMP-TARGET-MIB");
  // Without this check an empty path would reach the loader and the failure would look like one of
  // the translation.
  ASSERT_FALSE(database.empty());
  Translated byFile = Translate("SmiFile:" + database.string());
  ASSERT_TRUE(byFile.translated);
  EXPECT_EQ(byFile.model.name, "SNMP-TARGET-MIB");
  EXPECT_EQ(byFile.model.namespaceUri, "urn:ietf:params:xml:ns:yang:smiv2:SNMP-TARGET-MIB");
  // A search from the end that starts at position 0 can match only there, so this checks how the
  // text begins. It also shows the CR LF line ends of the finished module text.
  EXPECT_EQ(byFile.text.rfind("module SNMP-TARGET-MIB {\r\n", 0), 0u);
  EXPECT_NE(byFile.text.find("    container SNMP-TARGET-MIB {\r\n"), std::string::npos);
  // The same text as the registered module's: its identity, imports and data nodes.
  EXPECT_EQ(byFile.text, Translate("SNMP-TARGET-MIB").text);

  Translated missing = Translate("NO-SUCH-MODULE-MIB");
  EXPECT_FALSE(missing.loaded);
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_EQ(missing.errors[0].rfind("Error 294: [294] ", 0), 0u) << missing.errors[0];

  // A module someone else loaded loads, and stays loaded afterwards.
  ASSERT_TRUE(VltLoadModule("SNMPv2-MIB"));
  Translated shared = Translate("SNMPv2-MIB");
  EXPECT_TRUE(shared.translated);
  EXPECT_TRUE(shared.errors.empty()) << shared.errors.front();
  VltModuleInfo info{};
  info.dwSize = 1300;
  EXPECT_TRUE(VltGetModuleInfo("SNMPv2-MIB", &info));
  // The test's own load can still be released, so the translator's unloading did not take it away.
  EXPECT_TRUE(VltUnloadModule("SNMPv2-MIB"));
}

TEST_F(YangTranslationTest, ImportsAndRevisions) {
  Translated fixture = Translate("KX-YANG-TEST-MIB");
  ASSERT_TRUE(fixture.translated);
  const YangModule &m = fixture.model;
  for (const YangImport &import : m.imports)
    for (const char *never : {"RFC1155-SMI", "RFC-1212", "SNMPv2-SMI", "SNMPv2-CONF", "KX-YANG-TEST-MIB"})
      EXPECT_NE(import.module, never);
  // Inserting a name that is already there reports false, which makes a module imported twice fail
  // with its name.
  std::set<std::string> once;
  for (const YangImport &import : m.imports) EXPECT_TRUE(once.insert(import.module).second) << import.module;
  // Revisions in clause order, then the one LAST-UPDATED adds.
  ASSERT_EQ(m.revisions.size(), 3u);
  EXPECT_EQ(m.revisions[0].date, "2006-01-01");
  EXPECT_EQ(m.revisions[1].date, "2005-01-01");
  EXPECT_EQ(m.revisions[2].date, "1905-01-01");
  EXPECT_EQ(m.revisions[2].description, "[Revision added from LAST-UPDATED clause.]");
  // 9902011200Z and 199902011200Z are one date: nothing added.
  Translated rev = Translate("KX-YANG-REV-MIB");
  ASSERT_EQ(rev.model.revisions.size(), 1u);
  EXPECT_EQ(rev.model.revisions[0].date, "1999-02-01");
  EXPECT_EQ(rev.model.revisions[0].description, "The only revision.");
  // A LAST-UPDATED of 12 characters reads unchanged and is no revision date.
  Translated date = Translate("KX-YANG-DATE-MIB");
  ASSERT_TRUE(date.translated);
  // The malformed LAST-UPDATED adds no revision, so the one from the REVISION clause is alone. The
  // text is reported as the single error instead.
  ASSERT_EQ(date.model.revisions.size(), 1u);
  EXPECT_EQ(date.model.revisions[0].date, "1999-02-01");
  EXPECT_EQ(date.errors, std::vector<std::string>{"Error: invalid LAST-UPDATED date 200502011200."});
  // A backslash in a text is escaped, so yanglint takes the module (see the corpus test).
  EXPECT_NE(fixture.text.find("holds a backslash \\\\p and"), std::string::npos);
}

TEST_F(YangTranslationTest, TypeTable) {
  Translated fixture = Translate("KX-YANG-TEST-MIB");
  ASSERT_TRUE(fixture.translated);
  const YangModule &m = fixture.model;
  // An empty text means that no such restriction is written. The bounds 4294967295 and 3000000000
  // do not fit a signed 32-bit number and show that MakeRange reads them as unsigned, while -5..5
  // has to keep its sign.
  struct Case {
    const char *leaf, *type, *range, *length;
    size_t enums;
  } cases[] = {
      {"kxEnum", "enumeration", "", "", 2},
      {"kxSmallInt", "int32", "1..10", "", 0},
      {"kxPlain", "int32", "-5..5", "", 0},
      {"kxOctets", "binary", "", "0..8", 0},
      {"kxUnsigned", "uint32", "0..4294967295", "", 0},
      {"kxGauge", "yang:gauge32", "1..3000000000", "", 0},
      {"kxCounter", "yang:counter32", "", "", 0},
      {"kxTruth", "boolean", "", "", 0},
      {"kxName", "snmpv2-tc:DisplayString", "", "0..32", 0},
      {"kxOuter", "kx-yang:KxAOuter", "", "", 0},
      {"kxLevel", "kx-yang:KxLevel", "", "", 0},  // named numbers stay in the typedef
      {"kxLabel", "kx-yang:KxLabel", "", "0..16", 0},
  };
  for (const Case &c : cases) {
    const YangNode *leaf = Find(m.dataNodes, c.leaf);
    ASSERT_NE(leaf, nullptr) << c.leaf;
    EXPECT_EQ(leaf->type.name, c.type) << c.leaf;
    EXPECT_EQ(leaf->type.range, c.range) << c.leaf;
    EXPECT_EQ(leaf->type.length, c.length) << c.leaf;
    EXPECT_EQ(leaf->type.enums.size(), c.enums) << c.leaf;
  }
  EXPECT_TRUE(Imports(m, "SNMPv2-TC", "snmpv2-tc"));
  EXPECT_TRUE(Imports(m, "ietf-yang-types", "yang"));

  const YangTypedef *label = FindTypedef(m, "KxLabel");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->type.name, "string");
  // The convention keeps its own size of 0..64, while the leaf kxLabel in the table above narrows
  // it to 0..16.
  EXPECT_EQ(label->type.length, "0..64");
  EXPECT_EQ(label->displayHint, "255a");
  // A chain listed in the wrong order resolves in later passes, after the
  // typedefs of the first one.
  std::vector<std::string> own;
  for (const YangTypedef &typedef_ : m.typedefs)
    if (typedef_.module == m.name) own.push_back(typedef_.name);
  // The order shows the passes: four typedefs in the first one, KxMiddle in the second once
  // KxZInner is there, and KxAOuter in the third.
  EXPECT_EQ(own, (std::vector<std::string>{"KxLabel", "KxLevel", "KxOldGauge", "KxZInner", "KxMiddle",
                                           "KxAOuter"}));
  EXPECT_EQ(FindTypedef(m, "KxMiddle")->type.name, "kx-yang:KxZInner");
  EXPECT_EQ(FindTypedef(m, "KxAOuter")->type.name, "kx-yang:KxMiddle");
  // A deprecated typedef that a current object uses keeps its status in its text.
  const YangTypedef *old = FindTypedef(m, "KxOldGauge");
  EXPECT_EQ(old->status, "");
  EXPECT_NE(old->description.find("[Status: deprecated.]"), std::string::npos);
  // DisplayString belongs to SNMPv2-TC, so the text refers to it through the import and must not
  // define it again.
  EXPECT_EQ(fixture.text.find("typedef DisplayString"), std::string::npos);

  // With no import set, a table row adds no import.
  CSmidb2Yang translator;
  // The module is loaded but not translated, so the import list starts empty and shows just what
  // the two MapType calls add.
  ASSERT_TRUE(translator.LoadModule("KX-YANG-TEST-MIB", true));
  EXPECT_EQ(translator.MapType(VltMapStrToNode("kxCounter"), true, {}, {}).name, "yang:counter32");
  EXPECT_TRUE(translator.module.imports.empty());
  EXPECT_EQ(translator.MapType(VltMapStrToNode("kxCounter"), false, {}, {}).name, "yang:counter32");
  EXPECT_EQ(translator.module.imports.size(), 1u);
  translator.UnloadModule("KX-YANG-TEST-MIB");
}

// A convention defined on a type assignment derives from its typedef, so
// the assignment's size stays a restriction of the convention.
TEST_F(YangTranslationTest, ConventionOnATypeAssignmentKeepsItsRestriction) {
  Translated fixture = Translate("KX-YANG-ASSIGN-MIB");
  ASSERT_TRUE(fixture.translated);
  const YangModule &m = fixture.model;
  const YangTypedef *octets = FindTypedef(m, "KxOctets");
  ASSERT_NE(octets, nullptr);
  EXPECT_EQ(octets->type.name, "binary");
  EXPECT_EQ(octets->type.length, "0..64");
  const YangTypedef *name = FindTypedef(m, "KxName");
  ASSERT_NE(name, nullptr);
  // The convention names the typedef of the assignment as its type. Had it come down to its base
  // syntax instead, the limit of 64 octets would have to be repeated there or be lost.
  EXPECT_EQ(name->type.name, m.prefix + ":KxOctets");
  EXPECT_EQ(name->displayHint, "255a");
  const YangNode *leaf = Find(m.dataNodes, "kxAssignName");
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->type.name, m.prefix + ":KxName");
  // The leaf's own size narrows the 0..64 that it inherits from KxOctets through KxName.
  EXPECT_EQ(leaf->type.length, "0..16");
}

TEST_F(YangTranslationTest, DataTreeOfTheFixture) {
  Translated fixture = Translate("KX-YANG-TEST-MIB");
  ASSERT_TRUE(fixture.translated);
  const YangModule &m = fixture.model;
  ASSERT_EQ(m.dataNodes.size(), 1u);
  const YangNode &top = m.dataNodes[0];
  EXPECT_EQ(top.name, "KX-YANG-TEST-MIB");
  // Config false passes down to everything below the container, so this one statement makes the
  // whole tree read-only.
  EXPECT_EQ(top.config, "false");
  EXPECT_EQ(top.oid, "1.3.6.1.4.1.99993");
  // Scalars first, then the tables; the notify-only scalar is left out.
  std::vector<std::string> children;
  for (const YangNode &child : top.children) children.push_back(child.keyword + " " + child.name);
  ASSERT_GE(children.size(), 3u);
  // The last three are checked from the end, so the number of scalars in front of them does not
  // matter. An alias has its quotes as part of the name.
  EXPECT_EQ(children[children.size() - 3], "container kxTable");
  EXPECT_EQ(children[children.size() - 2], "smiv2:alias \"kxAugTable\"");
  EXPECT_EQ(children[children.size() - 1], "smiv2:alias \"kxAugEntry\"");
  EXPECT_EQ(Find(m.dataNodes, "kxNotifyOnly"), nullptr);

  const YangNode *list = Find(m.dataNodes, "kxEntry");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->keys, (std::vector<std::string>{"kxIndex", "kxIndex_2", "kxIndex_3"}));
  ASSERT_GE(list->children.size(), 2u);
  EXPECT_EQ(list->children[0].name, "kxIndex_2");
  // A repeated key is a leafref that points back to the first leaf, kxIndex, in the same row.
  EXPECT_EQ(list->children[0].type.path,
            "/kx-yang:KX-YANG-TEST-MIB/kx-yang:kxTable/kx-yang:kxEntry/kx-yang:kxIndex");

  ASSERT_EQ(m.augments.size(), 1u);
  // The quotes belong to the name, because YangNode::Write puts the name out as it stands.
  EXPECT_EQ(m.augments[0].name, "\"/kx-yang:KX-YANG-TEST-MIB/kx-yang:kxTable/kx-yang:kxEntry\"");
  ASSERT_EQ(m.augments[0].children.size(), 1u);
  EXPECT_EQ(m.augments[0].children[0].name, "kxAugValue");

  ASSERT_EQ(m.identities.size(), 1u);
  EXPECT_EQ(m.identities[0].base, "smiv2:object-identity");
  EXPECT_EQ(m.identities[0].oid, "1.3.6.1.4.1.99993.2");

  // Notifications: a full leaf for the notify-only object, leafrefs to the
  // index and the column; a column of the augmenting row goes through the
  // augmented row and its keys.
  ASSERT_EQ(m.notifications.size(), 2u);
  const YangNode &event = m.notifications[0];
  ASSERT_EQ(event.children.size(), 3u);
  // Unlike the brackets, at() throws on an empty list, so a missing leaf fails the test instead of
  // reading past the end.
  const YangNode &notifyOnly = event.children[0].children.at(0);
  EXPECT_EQ(notifyOnly.name, "kxNotifyOnly");
  EXPECT_EQ(notifyOnly.type.name, "int32");
  EXPECT_EQ(notifyOnly.maxAccess, "accessible-for-notify");
  std::vector<std::string> second;
  for (const YangNode &leaf : event.children[1].children) second.push_back(leaf.name + " " + leaf.type.name);
  // The keys of the row come before the column itself, since a column reported alone would not
  // tell which row it belongs to.
  EXPECT_EQ(second, (std::vector<std::string>{"kxIndex leafref", "kxIndex_2 leafref", "kxIndex_3 leafref",
                                              "kxValue leafref"}));
  const YangNode &augEvent = m.notifications[1];
  ASSERT_EQ(augEvent.children.size(), 1u);
  const std::vector<YangNode> &augLeaves = augEvent.children[0].children;
  ASSERT_FALSE(augLeaves.empty());
  EXPECT_EQ(augLeaves.back().name, "kxAugValue");
  // The path runs through kxEntry, the augmented row, because that is where the augment places the
  // column in the tree.
  EXPECT_EQ(augLeaves.back().type.path,
            "/kx-yang:KX-YANG-TEST-MIB/kx-yang:kxTable/kx-yang:kxEntry/kx-yang:kxAugValue");
  EXPECT_EQ(fixture.text.find("<unresolved path>"), std::string::npos);

  // A module without MODULE-IDENTITY still gets its container.
  Translated v1 = Translate("KX-YANG-V1-MIB");
  ASSERT_TRUE(v1.translated);
  ASSERT_EQ(v1.model.dataNodes.size(), 1u);
  EXPECT_EQ(v1.model.dataNodes[0].name, "KX-YANG-V1-MIB");
  EXPECT_EQ(v1.model.dataNodes[0].config, "false");
  // The description of the container comes with MODULE-IDENTITY, so here it stays empty and no
  // revision is made up either.
  EXPECT_TRUE(v1.model.dataNodes[0].description.empty());
  EXPECT_TRUE(v1.model.revisions.empty());
}

// A DEFVAL of an empty value is a default all the same: written as the
// empty text, where an object without DEFVAL gets no default at all.
TEST_F(YangTranslationTest, EmptyDefaultValuesAreKept) {
  Translated fixture = Translate("KX-YANG-DEFVAL-MIB");
  ASSERT_TRUE(fixture.translated);
  struct Case {
    const char *leaf;
    const char *defval;  // null: no default
  } cases[] = {{"kxDvEmptyHex", ""}, {"kxDvEmptyText", ""}, {"kxDvHex", "0A0B"}, {"kxDvNone", nullptr}};
  for (const Case &c : cases) {
    const YangNode *leaf = Find(fixture.model.dataNodes, c.leaf);
    ASSERT_NE(leaf, nullptr) << c.leaf;
    // Find returns a const node, while Write rewrites the texts of the node it is called on, so a
    // copy is written.
    YangNode copy = *leaf;
    const std::string text = copy.Write(0);
    if (c.defval)
      EXPECT_NE(text.find(std::string("    smiv2:defval \"") + c.defval + "\";\n"), std::string::npos)
          << text;
    else
      EXPECT_EQ(text.find("smiv2:defval"), std::string::npos) << text;
  }
}

TEST_F(YangTranslationTest, DataTreeOfCorpusModules) {
  Translated target = Translate("SNMP-TARGET-MIB");
  ASSERT_TRUE(target.translated);
  const YangNode *addr = Find(target.model.dataNodes, "snmpTargetAddrEntry");
  ASSERT_NE(addr, nullptr);
  EXPECT_EQ(addr->keyword, "list");
  // The index marked IMPLIED is listed apart from the keys, because a YANG key has no way to
  // express it; it goes out as smiv2:implied.
  EXPECT_EQ(addr->implied, std::vector<std::string>{"snmpTargetAddrName"});
  EXPECT_NE(target.text.find("smiv2:implied \"snmpTargetAddrName\";"), std::string::npos);

  // An augmenting table: two aliases, an augment into the other module.
  Translated community = Translate("SNMP-COMMUNITY-MIB");
  ASSERT_TRUE(community.translated);
  const YangModule &c = community.model;
  // Aliases are found by their name with the quotes. The bare name two lines below must not be
  // found, as that would mean the table was also written as a container.
  EXPECT_NE(Find(c.dataNodes, "\"snmpTargetAddrExtTable\""), nullptr);
  EXPECT_NE(Find(c.dataNodes, "\"snmpTargetAddrExtEntry\""), nullptr);
  EXPECT_EQ(Find(c.dataNodes, "snmpTargetAddrExtTable"), nullptr);
  ASSERT_EQ(c.augments.size(), 1u);
  EXPECT_EQ(
      c.augments[0].name,
      "\"/snmp-target:SNMP-TARGET-MIB/snmp-target:snmpTargetAddrTable/snmp-target:snmpTargetAddrEntry\"");
  EXPECT_TRUE(Imports(c, "SNMP-TARGET-MIB", "snmp-target"));
  EXPECT_NE(Find(c.augments, "snmpTargetAddrTMask"), nullptr);

  // The filter row's first key points into the profile table.
  Translated notification = Translate("SNMP-NOTIFICATION-MIB");
  const YangNode *filter = Find(notification.model.dataNodes, "snmpNotifyFilterEntry");
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->keys,
            (std::vector<std::string>{"snmpNotifyFilterProfileName", "snmpNotifyFilterSubtree"}));
  ASSERT_FALSE(filter->children.empty());
  // The first key belongs to another table, so the list gets a leaf of its own for it, typed as a
  // leafref to the profile row.
  EXPECT_EQ(filter->children[0].name, "snmpNotifyFilterProfileName");
  EXPECT_EQ(filter->children[0].type.name, "leafref");
  EXPECT_EQ(filter->children[0].type.path,
            "/snmp-notification:SNMP-NOTIFICATION-MIB/snmp-notification:snmpNotifyFilterProfileTable/"
            "snmp-notification:snmpNotifyFilterProfileEntry/snmp-notification:snmpNotifyFilterProfileName");

  // Accessible-for-notify objects stay out of the data tree.
  Translated v2 = Translate("SNMPv2-MIB");
  for (const char *notifyOnly : {"snmpTrapOID", "snmpTrapEnterprise"})
    EXPECT_EQ(Find(v2.model.dataNodes, notifyOnly), nullptr) << notifyOnly;
  EXPECT_NE(Find(v2.model.dataNodes, "sysDescr"), nullptr);

  Translated examples = Translate("NET-SNMP-EXAMPLES-MIB");
  const YangNode *heartbeat = nullptr;
  // Searches the top level only, where the notifications stand.
  for (const YangNode &n : examples.model.notifications)
    if (n.name == "netSnmpExampleHeartbeatNotification") heartbeat = &n;
  ASSERT_NE(heartbeat, nullptr);
  ASSERT_EQ(heartbeat->children.size(), 1u);
  EXPECT_EQ(heartbeat->children[0].name, "object-1");
  ASSERT_EQ(heartbeat->children[0].children.size(), 1u);
  const YangNode &rate = heartbeat->children[0].children[0];
  // The rate is accessible-for-notify and has no place in the data tree that a leafref could point
  // to, so its whole definition is written here.
  EXPECT_EQ(rate.name, "netSnmpExampleHeartbeatRate");
  EXPECT_EQ(rate.type.name, "int32");
  EXPECT_EQ(rate.maxAccess, "accessible-for-notify");
  EXPECT_FALSE(rate.description.empty());
  EXPECT_FALSE(rate.oid.empty());
  EXPECT_EQ(Find(examples.model.dataNodes, "netSnmpExampleHeartbeatRate"), nullptr);
}

// The translator releases what it loaded, helpers included; modules that
// others hold stay loaded.
TEST_F(YangTranslationTest, LoadsAndUnloadsThroughTheLoader) {
  CVaultHlp &loader = CVaultHlp::Instance();
  Translated community = Translate("SNMP-COMMUNITY-MIB");  // needs SNMP-TARGET-MIB for its augment
  ASSERT_TRUE(community.translated);
  // Counts the helper module as well: SNMP-TARGET-MIB, loaded for the path of the augment, has to
  // be gone too.
  EXPECT_EQ(loader.Count(), 0u);
  VltModuleInfo info{};
  info.dwSize = 1300;
  EXPECT_FALSE(VltGetModuleInfo("SNMP-TARGET-MIB", &info));

  ASSERT_NE(loader.LoadModule("SNMP-TARGET-MIB", false), nullptr);
  ASSERT_NE(loader.LoadModule("SNMP-COMMUNITY-MIB", false), nullptr);
  community = Translate("SNMP-COMMUNITY-MIB");
  ASSERT_TRUE(community.translated);
  // Both modules were held before the translation, so the count has to be the same two afterwards,
  // neither one less nor one more.
  EXPECT_EQ(loader.Count(), 2u);
  EXPECT_TRUE(VltGetModuleInfo("SNMP-TARGET-MIB", &info));
  EXPECT_TRUE(VltGetModuleInfo("SNMP-COMMUNITY-MIB", &info));
}

// The program's batch export writes the translator's file.
TEST_F(YangTranslationTest, BatchExportWritesTheYangFile) {
  const fs::path out = CompiledModules::Path("batch");
  fs::create_directories(out);
  kxtest::ProgramOutput run = kxtest::RunProgram(
      {(kxtest::BinaryDir() / "atlas").string(), "-m:SNMP-TARGET-MIB", "-e:yang", "-o:" + out.string()});
  // An export that wrote its file ends with exit code 1 here, and one whose module cannot be found
  // with 6; zero is not the sign of success.
  EXPECT_EQ(run.exitCode, 1) << run.text;
  const std::string text = kxtest::ReadFileText(out / "SNMP-TARGET-MIB.yang");
  EXPECT_EQ(text.rfind("module SNMP-TARGET-MIB {\r\n", 0), 0u) << text.substr(0, 200);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '}');
  run = kxtest::RunProgram(
      {(kxtest::BinaryDir() / "atlas").string(), "-m:NO-SUCH-MODULE-MIB", "-e:yang", "-o:" + out.string()});
  EXPECT_EQ(run.exitCode, 6) << run.text;
  // A failed export must not leave an empty or partial file behind.
  EXPECT_FALSE(fs::exists(out / "NO-SUCH-MODULE-MIB.yang"));
}

// Every corpus module with each module its YANG imports in one folder that
// yanglint reads; each SMIv2 module's shape set beside smidump's.
TEST_F(YangTranslationTest, CorpusPassesYanglintAndMatchesSmidump) {
  if (CompiledModules::Corpus() == 0) {
    // On the build server a missing corpus is a failure, because a skipped test would go unnoticed
    // there; elsewhere the test is just skipped.
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
    GTEST_SKIP() << "the MIB corpus is not installed";
  }
  const fs::path folder = CompiledModules::Path("yang");
  fs::create_directories(folder);
  fs::copy_file(kxtest::SourcePath("atlas/yang/tests/yang/ietf-yang-smiv2@2012-06-22.yang"),
                folder / "ietf-yang-smiv2.yang", fs::copy_options::overwrite_existing);
  std::vector<std::string> modules;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out")))
    if (entry.path().extension() == ".smidb") modules.push_back(entry.path().stem().string());
  // A directory is listed in no fixed order; sorting makes the runs and their messages comparable.
  std::sort(modules.begin(), modules.end());
  const std::string smiPath = Quote(CompiledModules::Path("src").string());
  std::map<std::string, std::vector<std::string>> imports;
  int compared = 0;
  for (const std::string &module : modules) {
    SCOPED_TRACE(module);
    CSmidb2Yang translator;
    ASSERT_TRUE(translator.LoadModule(module, true));
    EXPECT_TRUE(translator.TranslateModule());
    EXPECT_TRUE(translator.WriteModule((folder / (module + ".yang")).string()));
    // Kept outside the translator, which ends with this turn, because the imports are checked only
    // after all modules are written.
    for (const YangImport &import : translator.module.imports) imports[module].push_back(import.module);
    const std::string text = kxtest::ReadFileText(folder / (module + ".yang"));
    EXPECT_EQ(text.find("<unresolved path>"), std::string::npos);

    fs::path source;
    for (const char *ext : {".mib", ".txt"})
      if (source.empty() && fs::exists(CompiledModules::Path("src") / (module + ext)))
        source = CompiledModules::Path("src") / (module + ext);
    // Asks the database, so it has to run while the module is still loaded.
    const bool smiV2 = atlas::GetModuleSmiVersion(translator.LoadName()) == atlas::kSmiV2;
    // The fixtures hold the mended cases on purpose; the corpus is compared.
    const bool fixture = module.rfind("KX-", 0) == 0;
    // Stays empty for a module without source, one that is not SMIv2, and the fixtures. The search
    // below then finds no module statement, and the comparison is left out.
    const std::string dumped =
        source.empty() || !smiV2 || fixture
            ? std::string()
            : Capture("SMIPATH=" + smiPath + " smidump -k -q -f yang " + Quote(source.string()));
    if (dumped.find("module " + module) != std::string::npos) {
      const Shape want = ShapeOf(dumped), got = ShapeOf(text);
      EXPECT_EQ(got.listKeys, want.listKeys);
      EXPECT_EQ(got.listLeaves, want.listLeaves);
      EXPECT_EQ(got.notifications, want.notifications);
      // Accessible-for-notify scalars live in notifications only.
      std::set<std::string> scalars;
      // The scalars that smidump lists are filtered by their access in the database, which is why
      // the module is unloaded only after the comparison.
      for (const std::string &name : want.scalars)
        if (CSmidb2Yang::GetNodeMaxAccess(VltMapStrToNode(name.c_str())) != "accessible-for-notify")
          scalars.insert(name);
      EXPECT_EQ(Joined(got.scalars), Joined(scalars));
      ++compared;
    }
    translator.UnloadModule(translator.LoadName());
  }
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u);
  // Guards against a run in which each comparison was skipped, for example because smidump printed
  // nothing, and the test passed without having compared anything.
  EXPECT_GT(compared, 10);
  int checked = 0;
  // A second loop, since yanglint follows the imports and needs the files of other modules that
  // may come later in the order.
  for (const std::string &module : modules) {
    bool complete = true;
    // Modules whose names begin with ietf- are not written by the translator, so only the others
    // have to be in the folder.
    for (const std::string &import : imports[module])
      if (import.rfind("ietf-", 0) != 0 && !fs::exists(folder / (import + ".yang"))) complete = false;
    EXPECT_TRUE(complete) << module;
    const std::string lint = Capture("yanglint -p " + Quote(folder.string()) + " " +
                                     Quote((folder / (module + ".yang")).string()));
    // yanglint prints nothing for a valid module, so any output is a failure and appears in the
    // message.
    EXPECT_EQ(lint, "") << module;
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(modules.size()));
}

}  // namespace
