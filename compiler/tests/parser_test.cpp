// The parser on small modules: recovery rules, edge cases of the grammar and bad input.
#include "parser.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anvil.h"
#include "module.h"
#include "test_output.h"
#include "testsupport/temp_env.h"

namespace fs = std::filesystem;

namespace anvil {
// Reads a file the way the parser of an imported module does.
class CParserTestAccess {
 public:
  static void ReadAsImport(CParser &parser) { parser.nestedImport_ = true; }
};
}  // namespace anvil

namespace {

struct Case {
  const char *what;
  std::string source;
  std::vector<std::string> options;
  int exitCode;
  std::vector<std::string> expected;  // fragments of the output; "@" is the source path
  std::vector<std::string> absent = {};
};

const std::string kHead = "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\n";

TEST(Parser, SmallModules) {
  const Case cases[] = {
      {"empty file compiles nothing",
       "",
       {},
       0,
       {"@(1) : Warning 22 : No MIB modules found", "\nCompilation failed."}},
      {"binary file",
       std::string("\x01"
                   "ELF\x02\x01\x01\0\0\0\n\xff\xfe binary \x01\x02\n",
                   24) +
           "junk tokens here",
       {},
       0,
       {"Error 14 : Could not find DEFINITIONS"}},
      {"two modules in one file",
       kHead + "END\nB-MIB DEFINITIONS ::= BEGIN\nu OBJECT IDENTIFIER ::= { iso 8 }\nEND\n",
       {"-Dn"},
       1,
       {"\nAGGREGATE: t\nOID: 1.9\n", "\nAGGREGATE: u\nOID: 1.8\n"}},
      {"missing ::= in the header",
       "A-MIB DEFINITIONS BEGIN\nEND\n",
       {},
       0,
       {"@(1) : Error 19 : Missing \"::=\""}},
      {"a SEQUENCE type without its braces fails with a reason",
       kHead + "T ::= SEQUENCE OF INTEGER\nEND\n",
       {},
       0,
       {"@(3) : Error 19 : Missing \"{\"", "\n1 error(s)", "\nCompilation failed."}},
      {"lowercase module name",
       "a-MIB DEFINITIONS ::= BEGIN\nEND\n",
       {},
       1,
       {"@(1) : Warning 7 : Item \"a-MIB\" must start with uppercase letter"}},
      {"NUL bytes end their line",
       kHead + std::string("u OBJECT IDENTIFIER ::= { t 1 }\0 garbage {{\n", 44) + "END\n",
       {},
       1,
       {"\nCompiled OK."}},
      {"comment to the end of the file", kHead + "END -- no line end", {}, 1, {"\nCompiled OK."}},
      {"overlong number in an OID value is reported and counted once",
       kHead + "u OBJECT IDENTIFIER ::= { t 123456789012345678901234 }\nEND\n",
       {},
       0,
       {"@(3) : Error 9 : Too many digits", "\n1 error(s)"}},
      {"10000-character identifier is cut with error 4",
       kHead + std::string(10000, 'x') + " OBJECT IDENTIFIER ::= { t 2 }\nEND\n",
       {},
       0,
       {"@(3) : Error 4 : Line too long (max. 1024 chars)", "\n1 error(s)"}},
      {"forward reference, loose",
       kHead + "v OBJECT IDENTIFIER ::= { u 1 }\nu OBJECT IDENTIFIER ::= { t 1 }\nEND\n",
       {"-Dnv"},
       1,
       {"\nAGGREGATE: v\nOID: 1.9.1.1\n"}},
      {"forward reference, strict",
       kHead + "v OBJECT IDENTIFIER ::= { u 1 }\nu OBJECT IDENTIFIER ::= { t 1 }\nEND\n",
       {"-Om0", "-Dnv"},
       1,
       {"\nAGGREGATE: v\nOID: 1.9.1.1\n", "\n0 error(s)"}},
      {"parent never defined",
       kHead + "v OBJECT IDENTIFIER ::= { nowhere 1 }\nEND\n",
       {},
       0,
       {"@(3) : Warning 11 : Node \"v\" could not be linked into the tree",
        "@(3) : Error 23 : Item \"nowhere\" is not defined or imported", "\nCompilation failed."}},
      {"missing comma between labels, loose",
       kHead + "x OBJECT-TYPE\n SYNTAX INTEGER { up(1) down(2) }\n ACCESS read-only\n STATUS mandatory\n ::= "
               "{ t 1 }\nEND\n",
       {"-Dnx"},
       1,
       {"@(4) : Warning 31 : Expected \",\" but found \"down\"", "\nSyntax: INTEGER {up(1), down(2)}"}},
      {"missing comma between labels, strict",
       kHead + "x OBJECT-TYPE\n SYNTAX INTEGER { up(1) down(2) }\n ACCESS read-only\n STATUS mandatory\n ::= "
               "{ t 1 }\nEND\n",
       {"-Om2"},
       1,
       {"Warning 31"}},
      {"label with an uppercase letter",
       kHead + "x OBJECT-TYPE\n SYNTAX INTEGER { Up(1) }\n ACCESS read-only\n STATUS mandatory\n ::= { t 1 "
               "}\nEND\n",
       {"-Dnx"},
       1,
       {"Warning 6 : Item \"Up\" must start with lowercase letter", "{up(1)}"}},
      {"SIZE on an integer",
       kHead + "x OBJECT-TYPE\n SYNTAX Integer32 (SIZE (0..10))\n ACCESS read-only\n STATUS mandatory\n ::= "
               "{ t 1 }\nEND\n",
       {},
       0,
       {"@(4) : Error 17 : Unexpected token found \"SIZE\""}},
      {"bad ACCESS",
       kHead + "x OBJECT-TYPE\n SYNTAX INTEGER\n ACCESS readable\n STATUS mandatory\n ::= { t 1 }\nEND\n",
       {},
       0,
       {"@(5) : Error 37 : Invalid ACCESS \"readable\""}},
      {"error limit of one",
       kHead + "x OBJECT-TYPE\n SYNTAX Nope\n ACCESS readable\n STATUS mandatory\n ::= { t 1 }\nEND\n",
       {"-E1"},
       0,
       {"Error 37", "\nError count exceeded maximum allowed number.\nStopping compilation."},
       {"Error 23"}},
      {"errors hidden by -Pw are not printed but still fail the module",
       kHead + "x OBJECT-TYPE\n SYNTAX Nope\n ACCESS read-only\n STATUS mandatory\n ::= { t 1 }\nEND\n",
       {"-Pw"},
       0,
       {"\n1 error(s)"},
       {"Error 23"}},
      {"nothing shown with -Pn, and the module still fails",
       kHead + "x OBJECT-TYPE\n SYNTAX Nope\n ACCESS read-only\n STATUS mandatory\n ::= { t 1 }\nEND\n",
       {"-Pn"},
       0,
       {"\n1 error(s), 0 warning(s)", "Compilation failed."},
       {"Error 23", "Compiled OK"}},
      {"implied index and DEFVAL",
       kHead +
           "xTable OBJECT-TYPE SYNTAX SEQUENCE OF XEntry ACCESS not-accessible STATUS mandatory ::= { t 1 }\n"
           "xEntry OBJECT-TYPE SYNTAX XEntry ACCESS not-accessible STATUS mandatory INDEX { IMPLIED xA } "
           "::= { xTable 1 }\nXEntry ::= SEQUENCE { xA OCTET STRING }\n"
           "xA OBJECT-TYPE SYNTAX OCTET STRING ACCESS read-only STATUS mandatory DEFVAL { 'FF'H } ::= { "
           "xEntry 1 }\n"
           "END\n",
       {"-Dn", "-Ds"},
       1,
       {"\nOBJECT_TYPE: xEntry\nOID: 1.9.1.1\nType: Row\nSyntax: XEntry \nAccess: Not-accessible\nStatus: "
        "Mandatory"
        "\nIndex: {IMPLIED xA}\n",
        "\nDefVal: {FF}", "\nXEntry ::= {\n\txA\tOCTET STRING \n}\n"}},
      {"a default naming a label stored with a lowercase initial matches it (loose)",
       kHead + "x OBJECT-TYPE SYNTAX INTEGER { Up(1), down(2) } ACCESS read-write STATUS mandatory\n"
               "DEFVAL { Up }\n::= { t 1 }\nEND\n",
       {},
       1,
       {"@(3) : Warning 6 : Item \"Up\" must start with lowercase letter",
        "@(5) : Warning 6 : Item \"Up\" must start with lowercase letter", "Compiled OK."},
       {"Warning 20"}},
      {"a default naming a label stored with a lowercase initial matches it (strict)",
       "A-MIB DEFINITIONS ::= BEGIN\nOBJECT-TYPE MACRO ::= BEGIN TYPE NOTATION ::= \"x\" VALUE NOTATION ::= "
       "\"y\" END\nt OBJECT IDENTIFIER ::= { iso 9 }\n"
       "x OBJECT-TYPE SYNTAX INTEGER { Up(1), down(2) } ACCESS read-write STATUS mandatory "
       "DEFVAL { Up } ::= { t 1 }\nEND\n",
       {"-Om0"},
       1,
       {"Compiled OK."},
       {"Error 49"}},
      {"a default naming no label of the enumeration is still reported",
       kHead + "x OBJECT-TYPE SYNTAX INTEGER { up(1), down(2) } ACCESS read-write STATUS mandatory "
               "DEFVAL { Sideways } ::= { t 1 }\nEND\n",
       {},
       1,
       {"Warning 20 : The enumerator item \"Sideways\" not found"}},
      {"IMPLIED before an item that is not the last marks none",
       kHead +
           "xTable OBJECT-TYPE SYNTAX SEQUENCE OF XEntry ACCESS not-accessible STATUS mandatory ::= { t 1 }\n"
           "xEntry OBJECT-TYPE SYNTAX XEntry ACCESS not-accessible STATUS mandatory INDEX { IMPLIED xA, xB } "
           "::= { xTable 1 }\nXEntry ::= SEQUENCE { xA OCTET STRING, xB INTEGER }\n"
           "xA OBJECT-TYPE SYNTAX OCTET STRING ACCESS read-only STATUS mandatory ::= { xEntry 1 }\n"
           "xB OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory ::= { xEntry 2 }\n"
           "END\n",
       {"-DnxEntry"},
       1,
       {"\nIndex: {xA, xB}\n"},
       {"IMPLIED"}},
      {"builder mode places nodes without a parent",
       kHead + "v OBJECT IDENTIFIER ::= { nowhere 1 }\nw OBJECT IDENTIFIER ::= { elsewhere 2 }\nEND\n",
       {"-Ob0x10", "-Dn"},
       1,
       {"\nAGGREGATE: v\nOID: 8.1\n", "\nAGGREGATE: w\nOID: 8.2\n"}},
      {"a file that ends inside a MODULE clause of a compliance says so",
       kHead + "c MODULE-COMPLIANCE\n STATUS current\n DESCRIPTION \"d\"\n MODULE\n MANDATORY-GROUPS { g }\n",
       {},
       0,
       {"@(8) : Error 18 : Unexpected end of file", "\n1 error(s)", "\nCompilation failed."}},
      {"an OID value whose first arc is no root is refused",
       kHead + "u OBJECT IDENTIFIER ::= { ) 99993 }\nEND\n",
       {},
       0,
       {"@(3) : Error 21 : Invalid OID value specified", "\nCompilation failed."}},
      {"an OID value with a second arc of 40 under iso is refused",
       kHead + "u OBJECT IDENTIFIER ::= { iso 40 }\nEND\n",
       {},
       0,
       {"@(3) : Error 21 : Invalid OID value specified"}},
      {"any second arc under joint-iso-ccitt is taken",
       kHead + "u OBJECT IDENTIFIER ::= { joint-iso-ccitt 999 }\nEND\n",
       {"-Dnu"},
       1,
       {"\nAGGREGATE: u\nOID: 2.999\n"}},
      {"builder mode places a value with no root under the placeholder, with its children",
       kHead + "u OBJECT IDENTIFIER ::= { 9 }\nw OBJECT IDENTIFIER ::= { u 4 }\nEND\n",
       {"-Ob0x10", "-Dn"},
       1,
       {"\nAGGREGATE: u\nOID: 8.9\n", "\nAGGREGATE: w\nOID: 8.9.4\n"}},
      {"a default with a fraction is refused, not cut at its dot",
       kHead + "x OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\nDEFVAL { 1.5 }\n::= { t 1 }\n"
               "y OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory\nDEFVAL { -2.25 }\n::= { t 2 "
               "}\nEND\n",
       {},
       0,
       {"@(4) : Error 47 : Bad value for DEFVAL: \"1.5\"",
        "@(7) : Error 47 : Bad value for DEFVAL: \"-2.25\"", "\n2 error(s)"},
       {"DefVal"}},
      {"textual convention print",
       "A-MIB DEFINITIONS ::= BEGIN\nT ::= TEXTUAL-CONVENTION\n DISPLAY-HINT \"255a\"\n STATUS current\n"
       " DESCRIPTION \"d\"\n SYNTAX OCTET STRING (SIZE (0..255))\nU ::= T\nEND\n",
       {"-Dt"},
       1,
       {"\n\nPrinting symbolic table.\nT ::= TEXTUAL-CONVENTION\nDisplay hint: 255a\nStatus: "
        "Current\nDescription: d"
        "\nSyntax: OCTET STRING (SIZE(0..255))\n\nU ::= T ( OCTET STRING (SIZE(0..255)) )\n\nPrint "
        "complete.\n"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::TempEnvironment env;
    fs::path src = env.Path("a.mib");
    std::ofstream(src, std::ios::binary) << c.source;
    CapturedOutput out;
    std::vector<std::string> args{src.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::vector<const char *> argv{"anvil"};
    for (const auto &a : args) argv.push_back(a.c_str());
    int code = anvil::RunAnvil(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(code, c.exitCode) << out.text;
    auto expand = [&](std::string s) {
      for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, src.string());
      return s;
    };
    for (const auto &e : c.expected) EXPECT_NE(out.text.find(expand(e)), std::string::npos) << out.text;
    for (const auto &e : c.absent) EXPECT_EQ(out.text.find(expand(e)), std::string::npos) << out.text;
  }
}

// A SEQUENCE member and its object written with two keywords for one base type:
// INTEGER and Integer32 are one type, and so are the other aliases below.
TEST(Parser, SequenceMembersCompareBaseTypesNotKeywords) {
  struct Pair {
    const char *member, *object;
    bool conflict;
  };
  const Pair pairs[] = {
      {"INTEGER", "Integer32 (0..2147483647)", false},
      {"Integer32", "INTEGER { up(1), down(2) }", false},
      {"Gauge32", "Unsigned32", false},
      {"Counter", "Counter32", false},
      {"IpAddress", "NetworkAddress", false},
      {"OCTET STRING", "BITS { a(0) }", false},
      {"INTEGER", "OCTET STRING", true},
      {"Counter32", "Counter64", true},
      {"Unsigned32", "Integer32", true},
  };
  for (const auto &p : pairs) {
    SCOPED_TRACE(std::string(p.member) + " / " + p.object);
    kxtest::TempEnvironment env;
    fs::path src = env.Path("a.mib");
    std::ofstream(src, std::ios::binary)
        << kHead
        << "xTable OBJECT-TYPE SYNTAX SEQUENCE OF XEntry ACCESS not-accessible STATUS mandatory ::= { t 1 }\n"
           "xEntry OBJECT-TYPE SYNTAX XEntry ACCESS not-accessible STATUS mandatory INDEX { xA } "
           "::= { xTable 1 }\nXEntry ::= SEQUENCE { xA "
        << p.member << " }\nxA OBJECT-TYPE SYNTAX " << p.object
        << " ACCESS read-only STATUS mandatory ::= { xEntry 1 }\nEND\n";
    CapturedOutput out;
    const char *argv[] = {"anvil", src.c_str()};
    int code = anvil::RunAnvil(2, argv);
    EXPECT_EQ(code, p.conflict ? 0 : 1) << out.text;
    EXPECT_EQ(
        out.text.find("Error 28 : Item \"xA\" in sequence \"XEntry\" has conflicting syntax specified") !=
            std::string::npos,
        p.conflict)
        << out.text;
  }
}

}  // namespace

namespace {

TEST(Parser, ImportedAncestorsStayImportableFromTheirModule) {
  kxtest::TempEnvironment env;
  auto write = [&](const char *name, const std::string &text) { std::ofstream(env.Path(name)) << text; };
  write("b.mib",
        "B-MIB DEFINITIONS ::= BEGIN\ntop OBJECT IDENTIFIER ::= { iso 5 }\nmid OBJECT IDENTIFIER ::= { top 1 "
        "}\n"
        "leafy OBJECT IDENTIFIER ::= { mid 1 }\nEND\n");
  write("c.mib",
        "C-MIB DEFINITIONS ::= BEGIN\nIMPORTS leafy FROM B-MIB;\nx OBJECT IDENTIFIER ::= { leafy 1 }\nEND\n");
  write("a.mib",
        "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS x FROM C-MIB\n  mid FROM B-MIB;\ny OBJECT IDENTIFIER ::= { mid "
        "7 }\nEND\n");
  CapturedOutput out;
  std::vector<std::string> args{env.Path("a.mib").string(), "-MB-MIB:" + env.Path("b.mib").string(),
                                "-MC-MIB:" + env.Path("c.mib").string(), "-Dny"};
  std::vector<const char *> argv{"anvil"};
  for (const auto &a : args) argv.push_back(a.c_str());
  EXPECT_EQ(anvil::RunAnvil(static_cast<int>(argv.size()), argv.data()), 1) << out.text;
  EXPECT_EQ(out.text.find("Warning 5"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\nAGGREGATE: y\nOID: 1.5.1.7\n"), std::string::npos) << out.text;
}

// A name given to a CHOICE type (as SNMPv2-SMI names ObjectSyntax) is
// imported without a warning; a name the module does not define still has one.
TEST(Parser, ACHOICETypeIsImportedWithoutAWarning) {
  kxtest::TempEnvironment env;
  auto write = [&](const char *name, const std::string &text) { std::ofstream(env.Path(name)) << text; };
  write("b.mib",
        "B-MIB DEFINITIONS ::= BEGIN\nBSyntax ::= CHOICE { number INTEGER, text OCTET STRING }\n"
        "top OBJECT IDENTIFIER ::= { iso 5 }\nEND\n");
  write("a.mib",
        "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS BSyntax, top, BMissing FROM B-MIB;\n"
        "y OBJECT IDENTIFIER ::= { top 7 }\nEND\n");
  CapturedOutput out;
  std::vector<std::string> args{env.Path("a.mib").string(), "-MB-MIB:" + env.Path("b.mib").string()};
  std::vector<const char *> argv{"anvil"};
  for (const auto &a : args) argv.push_back(a.c_str());
  EXPECT_EQ(anvil::RunAnvil(static_cast<int>(argv.size()), argv.data()), 1) << out.text;
  EXPECT_EQ(out.text.find("\"BSyntax\" specified in import clause"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("Warning 5 : Item \"BMissing\" specified in import clause not found in module \"B-MIB\""),
            std::string::npos)
      << out.text;
}

// A module named with -M may import modules that its own file defines before
// it, in a chain: they are compiled from that file as a compile of the whole
// file would. A module the file defines only after the importer stays unknown.
TEST(Parser, AModuleNamedByPathImportsTheModulesItsFileDefinesBeforeIt) {
  const std::string p1 = "P1-MIB DEFINITIONS ::= BEGIN\np1 OBJECT IDENTIFIER ::= { iso 5 }\nEND\n";
  const std::string p2 =
      "P2-MIB DEFINITIONS ::= BEGIN\nIMPORTS p1 FROM P1-MIB;\np2 OBJECT IDENTIFIER ::= { p1 2 }\nEND\n";
  const std::string p3 =
      "P3-MIB DEFINITIONS ::= BEGIN\nIMPORTS p2 FROM P2-MIB;\np3 OBJECT IDENTIFIER ::= { p2 3 }\nEND\n";
  struct Case {
    const char *label;
    std::string file;
    const char *named;
    const char *parent;
    const char *expected;  // node printed from the importing file, or none when it fails
  } cases[] = {
      {"two modules", p1 + p2, "P2-MIB", "p2", "\nAGGREGATE: u\nOID: 1.5.2.9\n"},
      {"chain of three", p1 + p2 + p3, "P3-MIB", "p3", "\nAGGREGATE: u\nOID: 1.5.2.3.9\n"},
      {"importer first", p2 + p1, "P2-MIB", "p2", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.label);
    kxtest::TempEnvironment env;
    std::ofstream(env.Path("multi.mib")) << c.file;
    std::ofstream(env.Path("u.mib")) << "U-MIB DEFINITIONS ::= BEGIN\nIMPORTS " << c.parent << " FROM "
                                     << c.named << ";\nu OBJECT IDENTIFIER ::= { " << c.parent
                                     << " 9 }\nEND\n";
    CapturedOutput out;
    std::vector<std::string> args{env.Path("u.mib").string(),
                                  std::string("-M") + c.named + ":" + env.Path("multi.mib").string(), "-Dnu"};
    std::vector<const char *> argv{"anvil"};
    for (const auto &a : args) argv.push_back(a.c_str());
    int code = anvil::RunAnvil(static_cast<int>(argv.size()), argv.data());
    if (c.expected) {
      EXPECT_EQ(code, 1) << out.text;
      EXPECT_EQ(out.text.find("Error"), std::string::npos) << out.text;
      EXPECT_NE(out.text.find(c.expected), std::string::npos) << out.text;
    } else {
      EXPECT_NE(code, 1) << out.text;
      EXPECT_NE(out.text.find("Error 25 : Unknown module \"P1-MIB\""), std::string::npos) << out.text;
    }
  }
}

// The checksum stored for a module is that of the text the parser compiled,
// also for an imported module, whose parser stops at the module's END before
// the end of the text: what the path holds by then (nothing, or a text
// changed since) does not count.
TEST(Parser, AModuleKeepsTheChecksumOfTheTextItCompiled) {
  kxtest::TempEnvironment env;
  CapturedOutput out;
  const std::string text = kHead + "END\n\n-- after the module\n";
  const uLong expected = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(text.data()),
                               static_cast<uInt>(text.size()));
  const struct {
    const char *what;
    bool imported;
    const char *onDisk;  // what the path holds; null: no file
  } cases[] = {
      {"compiled, no file at the path", false, nullptr},
      {"imported, no file at the path", true, nullptr},
      {"imported, another text at the path", true, "-- changed since\n"},
  };
  int n = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = env.Path("m" + std::to_string(++n) + ".mib").string();
    if (c.onDisk) std::ofstream(path, std::ios::binary) << c.onDisk;
    {
      anvil::CParser parser;
      int status = 0;
      ASSERT_TRUE(parser.Init(status, nullptr));
      parser.ApplyOptions(anvil::CStartupOptions{});
      if (c.imported) anvil::CParserTestAccess::ReadAsImport(parser);
      ASSERT_TRUE(parser.Buffer().OpenMemory(text.data(), text.size(), path));
      parser.PrepareForFile();
      EXPECT_TRUE(parser.ParseFile(status)) << out.text;
      const anvil::CMibModule *m = anvil::CModuleList::Instance().Find("A-MIB");
      ASSERT_TRUE(m) << out.text;
      EXPECT_EQ(m->checksum, static_cast<uint32_t>(expected));
    }
    anvil::CModuleList::Instance().DeleteAllModules();
  }
}

}  // namespace
