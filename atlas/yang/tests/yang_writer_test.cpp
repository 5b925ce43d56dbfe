// Hand-built YANG models against the exact text the writer makes, and the
// translator's bookkeeping that needs no database: prefixes, imports,
// errors and the hyphen splitter.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "atlasyang/Smidb2Yang.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/file_text.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Compares the text that small YANG models write with exact expected strings, then checks how the
// translator picks prefixes, records imports and reports errors. Models are filled field by field,
// mostly from this helper's bare keyword-and-name node, and written at an indent level worth four
// blanks each. The module case goes through a real file, since line ends and the choice of
// typedefs show up there. The translator cases share state inside one object: its module name, its
// prefix and the imports recorded so far decide each later answer, so the order of those calls
// matters.
YangNode Node(const std::string &keyword, const std::string &name) {
  YangNode node;
  node.keyword = keyword;
  node.name = name;
  return node;
}

TEST(YangWriterTest, ShortFormsKeysUnitsAndStatus) {
  // A node with nothing inside ends in a semicolon; any substatement switches it to a brace block.
  // Level 1 means four blanks before the keyword.
  EXPECT_EQ(Node("leaf", "x").Write(1), "    leaf x;\n");
  YangType type;
  type.name = "int32";
  EXPECT_EQ(type.Write(2), "        type int32;\n");
  type.range = "-5..5";
  EXPECT_EQ(type.Write(0), "type int32 {\n    range \"-5..5\";\n}\n");

  YangNode list = Node("list", "xEntry");
  list.keys = {"a"};
  EXPECT_EQ(list.Write(0), "list xEntry {\n    key a;\n}\n");
  // A single key goes out bare, but several are joined by blanks into one argument, which YANG
  // accepts only in quotes.
  list.keys = {"a", "b", "c"};
  EXPECT_EQ(list.Write(0), "list xEntry {\n    key \"a b c\";\n}\n");

  struct UnitCase {
    const char *units, *line;
  } units[] = {
      {"seconds", "    units seconds;\n"},
      {"packets per second", "    units \"packets per second\";\n"},
      {"1/100s;", "    units \"1/100s;\";\n"},  // not one plain word: quoted too
      {"a\"b", "    units \"a\\\"b\";\n"},
  };
  for (const UnitCase &c : units) {
    YangNode leaf = Node("leaf", "x");
    // A fresh leaf is made per case, so only the units line can vary. A blank, a semicolon or a
    // double quote in the text brings on the quotes, and the inner double quote is also escaped
    // with a backslash.
    leaf.units = c.units;
    EXPECT_EQ(leaf.Write(0), std::string("leaf x {\n") + c.line + "}\n") << c.units;
  }

  // YANG takes a missing status as current, so both values add no line and the leaf keeps its
  // short form.
  for (const char *status : {"", "current"}) {
    YangNode leaf = Node("leaf", "x");
    leaf.status = status;
    EXPECT_EQ(leaf.Write(0), "leaf x;\n") << status;
  }
  for (const std::string status : {"deprecated", "obsolete"}) {
    YangNode leaf = Node("leaf", "x");
    leaf.status = status;
    EXPECT_EQ(leaf.Write(0), "leaf x {\n    status " + status + ";\n}\n");
    YangTypedef typedef_;
    typedef_.name = "T";
    typedef_.type.name = "string";
    typedef_.status = status;
    // Unlike a node or a type, a typedef's text stops at its closing brace with no line end, so
    // whoever joins several has to add one. Revision and import texts behave the same way.
    EXPECT_EQ(typedef_.Write(0), "typedef T {\n    type string;\n    status " + status + ";\n}");
  }

  YangRevision revision{"2001-02-01", ""};
  EXPECT_EQ(revision.Write(1), "    revision 2001-02-01 {\n    }");
}

// Units with bytes beyond ASCII are quoted and written as UTF-8 under a
// single-byte locale too, where the C library takes those bytes for
// letters (a Latin-1 "\xB5s" or "\xD6l\xE7\xFCm" went out bare and raw, so
// the module was no longer UTF-8 and differed from the one of a C desktop).
TEST(YangWriterTest, UnitsBeyondAsciiAreQuotedUnderASingleByteLocale) {
  // Each Latin-1 byte from 0x80 up becomes two UTF-8 bytes: 0xB5 turns into C2 B5 and 0xD6 into C3
  // 96. Text that is already valid UTF-8, as in the third row, must not be converted a second
  // time. Plain "ms" stays bare, which shows that the locale alone does not cause quoting.
  const struct {
    const char *units, *line;
  } cases[] = {
      {"\xB5s", "    units \"\xC2\xB5s\";\n"},
      {"\xD6l\xE7\xFCm", "    units \"\xC3\x96l\xC3\xA7\xC3\xBCm\";\n"},
      {"\xC2\xB5s", "    units \"\xC2\xB5s\";\n"},
      {"ms", "    units ms;\n"},
  };
  // The name is copied into a string because the pointer setlocale returns may be overwritten by a
  // later setlocale call.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  kxtest::CompiledLocale latin1("de_DE.ISO-8859-1");
  ASSERT_TRUE(latin1.Ok());
  // An empty name makes the C library choose the locale from the environment. A null result would
  // mean the switch failed, and the cases below would then run under the earlier locale and prove
  // nothing.
  ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
  for (const auto &c : cases) {
    YangNode leaf = Node("leaf", "x");
    leaf.units = c.units;
    EXPECT_EQ(leaf.Write(0), std::string("leaf x {\n") + c.line + "}\n") << c.units;
  }
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards
  // in the same program.
  std::setlocale(LC_ALL, before.c_str());
}

// Every statement of a node in its order, with the extension statements.
TEST(YangWriterTest, NodeStatementOrder) {
  YangNode leaf = Node("leaf", "x");
  leaf.config = "false";
  leaf.type.name = "enumeration";
  leaf.type.enums = {{"up", "1"}};
  leaf.units = "s";
  leaf.status = "deprecated";
  leaf.description = "D";
  leaf.reference = "R";
  // The implied names are joined by blanks into a single quoted argument, like the keys of a list,
  // but as an extension statement.
  leaf.implied = {"a", "b"};
  leaf.defval = "up";
  leaf.maxAccess = "read-only";
  leaf.oid = "1.3.6";
  // The target is held in the model only; the expected text below has no line for it.
  leaf.target = "/never/written";
  // Children come after every statement of the node itself and are written one level deeper.
  leaf.children.push_back(Node("leaf", "y"));
  EXPECT_EQ(leaf.Write(0),
            "leaf x {\n"
            "    config false;\n"
            "    type enumeration {\n"
            "        enum up {\n"
            "            value 1;\n"
            "        }\n"
            "    }\n"
            "    units s;\n"
            "    status deprecated;\n"
            "    description \"D\";\n"
            "    reference \"R\";\n"
            "    smiv2:implied \"a b\";\n"
            "    smiv2:defval \"up\";\n"
            "    smiv2:max-access \"read-only\";\n"
            "    smiv2:oid \"1.3.6\";\n"
            "    leaf y;\n"
            "}\n");
  YangType bits;
  bits.name = "bits";
  // Bits and enums have the same name-and-number form, but a bit's number is written as position
  // and an enum's as value.
  bits.bits = {{"first", "0"}};
  EXPECT_EQ(bits.Write(0), "type bits {\n    bit first {\n        position 0;\n    }\n}\n");
  YangImport import{"IF-MIB", "if-mib"};
  EXPECT_EQ(import.Write(1), "    import IF-MIB {\n        prefix if-mib;\n    }");
}

TEST(YangWriterTest, FormatQuotedText) {
  // Level is that of the statement holding the text. Following lines are padded to 4 * (level + 1)
  // + 1 columns, one level deeper plus one for the opening quote: 9 at level 1, 5 at level 0. In
  // the fourth case 12 blanks lose 2, and the remaining 10 plus 5 give 15. An empty line inside
  // the text gets the padding but does not count towards the common indent, so "  b" still loses
  // its 2.
  struct Case {
    const char *text;
    int level;
    const char *result;
    bool multi;
  } cases[] = {
      {"one line", 1, "one line", false},
      {"   leading blanks", 1, "leading blanks", false},
      // Following lines indented 12 and 16 lose 12; the deeper keeps 4.
      {"First\n            second\n                deeper\n            last", 1,
       "First\n         second\n             deeper\n         last", true},
      // A first line with 2 blanks: only 2 go from every line.
      {"  First\n            second", 0, "First\n               second", true},
      // One line with its line end keeps it; trailing blank lines go.
      {"only line\n", 1, "only line\n", false},
      {"only line\n   \n\n", 1, "only line\n", false},
      {"a\n\n  b\n\n", 0, "a\n     \n     b", true},
      // Backslash and double quote are escaped for YANG.
      {"a \\p \"quoted\"", 1, "a \\\\p \\\"quoted\\\"", false},
      {"crlf\r\n  next", 1, "crlf\n         next", true},
      // A YANG module is UTF-8: 8-bit text becomes its characters, a
      // control character "?".
      {"caf\xE9 \xC3\xA9 \x01", 1, "caf\xC3\xA9 \xC3\xA9 ?", false},
      {"", 1, "", false},
  };
  for (const Case &c : cases) {
    std::string text = c.text;
    // The text is changed in place, and the result tells whether it still spans several lines. A
    // lone trailing line end does not count as a second line.
    EXPECT_EQ(FormatQuotedText(text, c.level), c.multi) << c.text;
    EXPECT_EQ(text, c.result) << c.text;
  }
  YangNode node = Node("container", "c");
  node.description = "Line one\n    line two";
  // A text of several lines starts on its own line below the keyword, leaving a blank after
  // "description". The container is at level 1, so its description is at level 2, the quote stands
  // at column 12 and the next line at 13, which aligns the text inside the quotes.
  EXPECT_EQ(node.Write(1),
            "    container c {\n"
            "        description \n"
            "            \"Line one\n"
            "             line two\";\n"
            "    }\n");
  node = Node("leaf", "l");
  node.description = "ends with a line end\n";
  // The kept line end puts the closing quote at the very start of the next line, without indent,
  // because indenting it would add blanks to the text.
  EXPECT_EQ(node.Write(0), "leaf l {\n    description \"ends with a line end\n\";\n}\n");
}

TEST(YangWriterTest, ModuleFile) {
  kxtest::TempEnvironment env;
  CSmidb2Yang empty;
  empty.module.name = "EMPTY-MIB";
  empty.module.prefix = "empty";
  empty.module.namespaceUri = "urn:x";
  const fs::path path = env.Path("EMPTY-MIB.yang");
  ASSERT_TRUE(empty.WriteModule(path.string()));
  // Header fields left empty produce no statement, and nothing follows the final brace. The line
  // ends are CR LF here, while the Write methods above return bare LF.
  EXPECT_EQ(kxtest::ReadFileText(path), "module EMPTY-MIB {\r\n    namespace \"urn:x\";\r\n    prefix empty;\r\n}");
  // A folder that does not exist is reported as false; the writer does not create it.
  EXPECT_FALSE(empty.WriteModule(env.Path("no/such/folder/X.yang").string()));

  CSmidb2Yang full;
  YangModule &m = full.module;
  m.name = "A-MIB";
  m.prefix = "a";
  m.namespaceUri = "urn:ietf:params:xml:ns:yang:smiv2:A-MIB";
  m.imports = {{"ietf-yang-smiv2", "smiv2"}};
  m.organization = "Org";
  m.contact = "First\n     second";
  m.description = "Desc\n";
  m.revisions = {{"2001-02-01", ""}};
  YangTypedef own, other;
  own.module = "A-MIB";
  own.name = "Own";
  own.type.name = "string";
  own.description = "Typedef text\n      more";
  other = own;
  // The module field decides whether a typedef is written: only the one whose module equals the
  // name of the module being written reaches the file.
  other.module = "B-MIB";
  other.name = "Other";
  m.typedefs = {own, other};
  m.dataNodes = {Node("container", "A-MIB")};
  m.dataNodes[0].config = "false";
  m.identities = {Node("identity", "i")};
  m.notifications = {Node("notification", "n")};
  // The same path is used again, so the comparison below also shows that the earlier content is
  // replaced and not appended to.
  ASSERT_TRUE(full.WriteModule(path.string()));
  const std::string text = kxtest::ReadFileText(path);
  // The groups follow a fixed order: imports, organization, contact, description, revisions,
  // typedefs, data nodes, identities, notifications.
  EXPECT_EQ(text,
            "module A-MIB {\r\n"
            "    namespace \"urn:ietf:params:xml:ns:yang:smiv2:A-MIB\";\r\n"
            "    prefix a;\r\n"
            "    import ietf-yang-smiv2 {\r\n"
            "        prefix smiv2;\r\n"
            "    }\r\n"
            "    organization \"Org\";\r\n"
            "    contact \r\n"
            "        \"First\r\n"
            "         second\";\r\n"
            "    description \"Desc\r\n"
            "\";\r\n"
            "    revision 2001-02-01 {\r\n"
            "    }\r\n"
            "    typedef Own {\r\n"
            "        type string;\r\n"
            "        description \r\n"
            "            \"Typedef text\r\n"
            "             more\";\r\n"
            "    }\r\n"
            "    container A-MIB {\r\n"
            "        config false;\r\n"
            "    }\r\n"
            "    identity i;\r\n"
            "    notification n;\r\n"
            "}");
  // CR LF everywhere, no empty line, "}" last.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    EXPECT_EQ(text[at - 1], '\r') << at;
  EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
  // The model keeps the re-indented texts.
  EXPECT_EQ(m.contact, "First\n         second");
  // The typedef stands at level 1, so its description is at level 2 and the second line is padded
  // to 13 columns, against 9 for the contact one level up.
  EXPECT_EQ(m.typedefs[0].description, "Typedef text\n             more");
  EXPECT_EQ(m.typedefs[1].description, "Typedef text\n      more");  // not written, not touched
}

TEST(YangWriterTest, SplitAtHyphen) {
  struct Case {
    const char *text;
    // A hyphen at the very start does not split, while a doubled or trailing one yields an empty
    // piece. Empty text gives one empty piece, so the list has at least one entry in all these
    // cases.
    std::vector<std::string> pieces;
  } cases[] = {
      {"SNMP-FRAMEWORK-MIB", {"SNMP", "FRAMEWORK", "MIB"}},
      {"A--B", {"A", "", "B"}},
      {"A-", {"A", ""}},
      {"-A", {"-A"}},
      {"", {""}},
      {"RFC1213", {"RFC1213"}},
  };
  // The vector starts with an old entry and is reused for each case, so a splitter that only
  // appended would fail at once.
  std::vector<std::string> pieces = {"stale"};
  for (const Case &c : cases) {
    SplitAtHyphen(c.text, pieces);
    EXPECT_EQ(pieces, c.pieces) << c.text;
  }
}

// A module's prefix and its imports' prefixes are all different, also when
// one name is the start of another (yanglint refuses a prefix used twice),
// and a module imported again keeps its one import.
TEST(YangWriterTest, EveryPrefixOfAModuleIsItsOwn) {
  // A three-part name first tries its short form and then its full form; a number is added when no
  // candidate is free. In the second case A-B-C takes "a-b", A-B has only that candidate and gets
  // "a-b-2", and A-B-D falls back to "a-b-d". The repeated A-B adds nothing.
  struct {
    const char *module;
    std::vector<std::string> imports;
    std::vector<std::string> prefixes;  // the module's, then each import's
  } cases[] = {
      {"FOO-BAR-MIB", {"FOO-BAR", "FOO-BAR"}, {"foo-bar", "foo-bar-2"}},
      {"X-MIB", {"A-B-C", "A-B", "A-B-D", "A-B"}, {"x-mib", "a-b", "a-b-2", "a-b-d"}},
      {"CORE", {"CORE-MIB", "CORE-MIB-EXT"}, {"core", "core-mib", "core-mib-ext"}},
  };
  for (const auto &c : cases) {
    CSmidb2Yang translator;
    translator.module.name = c.module;
    // The module's own prefix has to be set before the imports are added, since the check for
    // taken prefixes compares against it. That is why FOO-BAR ends up with "foo-bar-2".
    translator.module.prefix = translator.MakePrefix(c.module);
    for (const std::string &import : c.imports) translator.AddImport(import, 0);
    std::vector<std::string> prefixes{translator.module.prefix};
    for (const YangImport &import : translator.module.imports) prefixes.push_back(import.prefix);
    EXPECT_EQ(prefixes, c.prefixes) << c.module;
  }
}

TEST(YangWriterTest, PrefixesImportsAndErrors) {
  CSmidb2Yang translator;
  translator.module.name = "MY-MIB";
  translator.module.prefix = "my-mib";
  // A two-part name is kept whole in lower case; only the longer name on the next line loses its
  // last part. MakePrefix just proposes a prefix and records no import, as the empty import list
  // further down confirms.
  EXPECT_EQ(translator.MakePrefix("IF-MIB"), "if-mib");
  EXPECT_EQ(translator.MakePrefix("IP-FORWARD-MIB"), "ip-forward");
  EXPECT_EQ(translator.MakePrefix("RFC1213"), "rfc1213");
  EXPECT_EQ(translator.MakePrefix("MY-MIB"), "my-mib-2");  // its only candidate is taken
  EXPECT_EQ(translator.MakePrefix("ietf-yang-types"), "yang");
  EXPECT_EQ(translator.MakePrefix("ietf-inet-types"), "inet");
  EXPECT_EQ(translator.MakePrefix("ietf-yang-smiv2"), "smiv2");

  // With the short form now in use as the module's own prefix, the full name is the next candidate
  // and no number is needed.
  translator.module.prefix = "snmp-framework";
  EXPECT_EQ(translator.MakePrefix("SNMP-FRAMEWORK-MIB"), "snmp-framework-mib");

  // Besides the listed SMI modules, the module's own name and an empty name are ignored, so a
  // module does not import itself.
  for (const char *never : {"RFC1155-SMI", "RFC-1212", "SNMPv2-SMI", "SNMPv2-CONF", "MY-MIB", ""})
    translator.AddImport(never, 0);
  EXPECT_TRUE(translator.module.imports.empty());
  translator.AddImport("yang-smi", 0);
  translator.AddImport("yang-smi", 0);
  ASSERT_EQ(translator.module.imports.size(), 1u);
  EXPECT_EQ(translator.module.imports[0].prefix, "smi");

  // The answer depends on module and kind together: SNMPv2-MIB is kept for 3 but skipped for 8 and
  // 0, while SNMPv2-TC is kept for 0. MY-MIB is skipped for both kinds tried because it is still
  // the translator's own module name.
  struct SkipCase {
    const char *module;
    int kind;
    bool skipped;
  } skips[] = {
      {"SNMPv2-MIB", 3, false},
      {"SNMPv2-MIB", 8, true},
      {"SNMPv2-MIB", 0, true},
      {"SNMPv2-TC", 11, true},
      {"SNMPv2-TC", 12, false},
      {"SNMPv2-TC", 0, false},
      {"MY-MIB", 3, true},
      {"MY-MIB", 0, true},
      {"RFC1155-SMI", 8, true},
      {"RFC1213-MIB", 8, true},
      {"RFC1213-MIB", 3, false},
      {"IF-MIB", 8, false},
      {"", 3, true},
  };
  for (const SkipCase &c : skips)
    EXPECT_EQ(translator.IsImportSkipped(c.module, c.kind), c.skipped) << c.module << " " << c.kind;

  // A module that was not imported gives an empty prefix, not an error.
  EXPECT_EQ(translator.GetImportPrefix("IF-MIB"), "");
  // These entries go straight into the vector because AddImport would keep just one import per
  // module. The lookup by module stops at the first match, yet the check for taken prefixes must
  // see the second entry too.
  translator.module.imports.push_back({"IF-MIB", "first"});
  translator.module.imports.push_back({"IF-MIB", "second"});
  EXPECT_EQ(translator.GetImportPrefix("IF-MIB"), "first");
  EXPECT_TRUE(translator.IsPrefixTaken("second"));

  EXPECT_EQ(CSmidb2Yang::FormatError(294, "ready text"), "ready text");
  // Calling rfind with position 0 and comparing with 0 tests only how the message starts, so the
  // wording after the number stays open. A text that is already there is returned unchanged,
  // without the number.
  EXPECT_EQ(CSmidb2Yang::FormatError(294, "").rfind("Error 294: [294] ", 0), 0u);

  CSmidb2Yang unnamed;
  EXPECT_FALSE(unnamed.CheckModuleHeader());
  // The failed check also leaves its message in the errors list, and exactly one.
  EXPECT_EQ(unnamed.errors, std::vector<std::string>{"Error: missing module name."});
  // A leafref is resolved from its name and path alone, so the null first argument is enough. It
  // is built into YANG, hence no import is recorded, and no restrictions are filled in.
  YangType leafref = unnamed.MapType(nullptr, false, "leafref", "/a:b");
  EXPECT_EQ(leafref.name, "leafref");
  EXPECT_EQ(leafref.path, "/a:b");
  EXPECT_TRUE(leafref.range.empty() && leafref.length.empty() && leafref.enums.empty());
  EXPECT_TRUE(unnamed.module.imports.empty());
}

}  // namespace
