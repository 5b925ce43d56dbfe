// Small SMIv2 modules that real modules are written like, compiled in loose
// and in strict mode: name(number) arcs, the root names, types and parents
// used before their definition, DEFVALs that do not fit their type, and
// macros and base types used without an import. The base modules are the
// ones Debian's erlang-snmp ships, given by -M.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anvil.h"
#include "test_output.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace fs = std::filesystem;

namespace {

// The source of an installed base module, empty when none is installed.
fs::path OrderTestBaseModule(const std::string &name) {
  // Folders are tried in the order MibCorpusFolders returns them, and within a folder .mib is
  // tried before .txt, so the first hit wins when a module is installed more than once.
  for (const std::string &folder : kxtest::MibCorpusFolders())
    for (const char *ext : {".mib", ".txt"}) {
      fs::path p = fs::path(folder) / (name + ext);
      if (fs::exists(p)) return p;
    }
  // An empty path stands for "not found"; callers have to test for it before they build a -M
  // option from the result.
  return {};
}

// What one run must give. The fragments are looked up independently of each other, so their order
// in the list says nothing about their order in the output.
struct OrderModeResult {
  // RunAnvil's return value, where 1 goes with a compile that ends without errors and 0 with one
  // that fails, the reverse of the usual process convention.
  int exitCode;
  // A leading "\n" ties a fragment to the start of an output line: "\n0 error(s)" can't be
  // satisfied by "10 error(s)", which a bare "0 error(s)" would match.
  std::vector<std::string> expected;  // fragments of the output; "@" is the source path
  // The default lets a row leave this list out, in which case the loop over it checks nothing.
  std::vector<std::string> absent = {};
};

// One row of the table: a single source and option list, run once per mode. The rows are
// brace-initialized by position, so the order of the members here is the order of the values
// there.
struct OrderCase {
  const char *what;
  std::string source;
  std::vector<std::string> options;
  // Loose comes first in each row, then strict; swapping them would still compile, since both have
  // the same type.
  OrderModeResult loose, strict;
};

const std::string kOrderImports =
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, enterprises, Integer32, Unsigned32, IpAddress\n"
    "          FROM SNMPv2-SMI\n"
    "        TEXTUAL-CONVENTION FROM SNMPv2-TC;\n";

std::string OrderModule(const std::string &body, const std::string &imports = kOrderImports) {
  // The module identity gives the bodies their anchor: ord is 1.3.6.1.4.1.99991, so an object at {
  // ord 2 } must be dumped as 1.3.6.1.4.1.99991.2.
  return "ORDER-MIB DEFINITIONS ::= BEGIN\n" + imports +
         "ord MODULE-IDENTITY LAST-UPDATED \"202601010000Z\" ORGANIZATION \"o\" CONTACT-INFO \"c\"\n"
         "  DESCRIPTION \"d\" ::= { enterprises 99991 }\n" +
         body + "END\n";
}

// Builds one object directly under ord. The result is always two source lines, with SYNTAX on the
// first and DEFVAL on the second; an empty defval leaves the clause out.
std::string Scalar(const std::string &name, const std::string &syntax, int arc,
                   const std::string &defval = "") {
  return name + " OBJECT-TYPE SYNTAX " + syntax + " MAX-ACCESS read-write STATUS current\n  DESCRIPTION \"x\" " +
         (defval.empty() ? "" : "DEFVAL { " + defval + " } ") + "::= { ord " + std::to_string(arc) + " }\n";
}

TEST(DefinitionOrder, ModulesInLooseAndStrictMode) {
  const fs::path smi = OrderTestBaseModule("SNMPv2-SMI");
  const fs::path tc = OrderTestBaseModule("SNMPv2-TC");
  // ASSERT rather than EXPECT: without both base modules the -M options would carry empty paths
  // and every row importing from them would fail for an unrelated reason.
  ASSERT_FALSE(smi.empty() || tc.empty()) << "erlang-snmp's MIB modules are installed by scripts/install-deps";
  // Every type in this body is used above its definition: OrdEntry by the table and the row,
  // OrdIndex and OrdMode by the SEQUENCE and the columns. ordName adds its own SIZE (1..4) to
  // OrdName, so its dump has to show that range on the Syntax line and the (0..8) of OrdText on
  // the Base syntax line.
  const std::string table =
      "ordTable OBJECT-TYPE SYNTAX SEQUENCE OF OrdEntry MAX-ACCESS not-accessible STATUS current\n"
      "  DESCRIPTION \"t\" ::= { ord 1 }\n"
      "ordEntry OBJECT-TYPE SYNTAX OrdEntry MAX-ACCESS not-accessible STATUS current\n"
      "  DESCRIPTION \"e\" INDEX { ordIndex } ::= { ordTable 1 }\n"
      "OrdEntry ::= SEQUENCE { ordIndex OrdIndex, ordMode OrdMode }\n"
      "ordIndex OBJECT-TYPE SYNTAX OrdIndex MAX-ACCESS not-accessible STATUS current\n"
      "  DESCRIPTION \"i\" ::= { ordEntry 1 }\n"
      "ordMode OBJECT-TYPE SYNTAX OrdMode MAX-ACCESS read-only STATUS current\n"
      "  DESCRIPTION \"m\" DEFVAL { off } ::= { ordEntry 2 }\n" +
      Scalar("ordScalar", "OrdMode", 2) + Scalar("ordName", "OrdName (SIZE (1..4))", 3) +
      "OrdMode ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"m\"\n"
      "  SYNTAX INTEGER { on(1), off(2) }\n"
      "OrdIndex ::= Unsigned32 (1..100)\n"
      // A chain written backwards: OrdName on OrdText on OCTET STRING.
      "OrdName ::= OrdText\n"
      "OrdText ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"t\" SYNTAX OCTET STRING (SIZE (0..8))\n";
  // Some rows rest on the choice of fragment. The roots row needs iso, ccitt and joint-iso-ccitt
  // to be 1, 0 and 2, giving 1.3, 0.9 and 2.27. Where "Error" alone must be absent, the capital
  // letter matters: it rules out any numbered error yet doesn't match the summary "0 error(s)". In
  // the row with the unknown parent, ordChild hangs below ordLost, which is itself defined; both
  // get a warning, but only ordNowhere counts as an error, hence "1 error(s)".
  const OrderCase cases[] = {
      {"name(number) as the first arc and later ones",
       "NNV-MIB DEFINITIONS ::= BEGIN\nnnv OBJECT IDENTIFIER ::= { iso(1) org(3) 6 }\n"
       "nnw OBJECT IDENTIFIER ::= { iso org(3) 7 }\n"
       "nnx OBJECT IDENTIFIER ::= { iso(1) org(3) dod(6) internet(1) private(4) 99 }\nEND\n",
       {"-Dn"},
       {1,
        {"\nAGGREGATE: nnv\nOID: 1.3.6\n", "\nAGGREGATE: nnw\nOID: 1.3.7\n",
         "\nAGGREGATE: nnx\nOID: 1.3.6.1.4.99\n", "\n0 error(s)"}},
       {1, {"\nAGGREGATE: nnv\nOID: 1.3.6\n", "\nAGGREGATE: nnx\nOID: 1.3.6.1.4.99\n", "\n0 error(s)"}}},
      {"the three roots need no import",
       "ROOTS-MIB DEFINITIONS ::= BEGIN\norgX OBJECT IDENTIFIER ::= { iso 3 }\n"
       "ccX OBJECT IDENTIFIER ::= { ccitt 9 }\njiX OBJECT IDENTIFIER ::= { joint-iso-ccitt 27 }\nEND\n",
       {"-Dn"},
       {1,
        {"\nAGGREGATE: orgX\nOID: 1.3\n", "\nAGGREGATE: ccX\nOID: 0.9\n", "\nAGGREGATE: jiX\nOID: 2.27\n"}},
       {1,
        {"\nAGGREGATE: orgX\nOID: 1.3\n", "\nAGGREGATE: ccX\nOID: 0.9\n", "\nAGGREGATE: jiX\nOID: 2.27\n",
         "\n0 error(s)"},
        {"Error 23"}}},
      {"types used before their definition, in a table and a SEQUENCE",
       OrderModule(table),
       {"-Dn", "-Ds"},
       {1,
        {"\n0 error(s)", "\nOBJECT_TYPE: ordScalar\nOID: 1.3.6.1.4.1.99991.2\nType: Leaf\nSyntax: OrdMode ",
         "\nBase syntax: INTEGER {on(1), off(2)}", "\nOBJECT_TYPE: ordIndex\nOID: 1.3.6.1.4.1.99991.1.1.1\n",
         "\nBase syntax: Unsigned32 (1..100)", "\nSyntax: OrdName (1..4)",
         "\nBase syntax: OCTET STRING (SIZE(0..8))", "\nType: Row\n"},
        {"Error 17", "Error 19", "Error 23", "Error 28"}},
       {1,
        {"\n0 error(s)", "\nBase syntax: INTEGER {on(1), off(2)}",
         "\nBase syntax: OCTET STRING (SIZE(0..8))"},
        {"Error"}}},
      {"a type the module never defines",
       OrderModule(Scalar("ordLost", "OrdNowhere", 1) + Scalar("ordKept", "Integer32", 2)),
       {},
       {0, {"@(7) : Error 23 : Item \"OrdNowhere\" is not defined or imported", "\n1 error(s)"}},
       {0, {"@(7) : Error 23 : Item \"OrdNowhere\" is not defined or imported", "\n1 error(s)"}}},
      {"a type on a type that waits for one defined later",
       OrderModule(
           "OrdInner ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"i\" SYNTAX OrdBase\n"
           "OrdOuter ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"o\" SYNTAX OrdInner\n" +
           Scalar("ordChained", "OrdOuter", 1) +
           "OrdBase ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"b\" SYNTAX Integer32 (1..7)\n"),
       {"-Dt", "-DnordChained"},
       {1,
        {"\nOrdOuter ::= TEXTUAL-CONVENTION\n", "\nOBJECT_TYPE: ordChained\n",
         "\nSyntax: OrdOuter \nBase syntax: Integer32 (1..7)", "\n0 error(s)"},
        {"Base Syntax: OrdBase", "Base syntax: OrdBase", "Base Syntax: OrdInner"}},
       {1, {"\nSyntax: OrdOuter \nBase syntax: Integer32 (1..7)", "\n0 error(s)"}, {"Error"}}},
      {"two types defined on each other end at no type",
       OrderModule("OrdLoopA ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"a\" SYNTAX OrdLoopB\n"
                   "OrdLoopB ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"b\" SYNTAX OrdLoopA\n" +
                   Scalar("ordLoop", "OrdLoopA", 1)),
       {},
       {0,
        {"@(7) : Error 23 : Item \"OrdLoopB\" is not defined or imported",
         "@(8) : Error 23 : Item \"OrdLoopA\" is not defined or imported", "Compilation failed."},
        {"Compiled OK."}},
       {0, {"@(7) : Error 23 : Item \"OrdLoopB\" is not defined or imported", "Compilation failed."}}},
      {"a parent defined later, and one never defined",
       OrderModule("ordLate OBJECT IDENTIFIER ::= { ordMid 1 }\nordMid OBJECT IDENTIFIER ::= { ord 5 }\n"),
       {"-DnordLate"},
       {1, {"\nAGGREGATE: ordLate\nOID: 1.3.6.1.4.1.99991.5.1\n", "\n0 error(s)"}},
       {1, {"\nAGGREGATE: ordLate\nOID: 1.3.6.1.4.1.99991.5.1\n", "\n0 error(s)"}}},
      {"a parent never defined fails the compile",
       OrderModule(
           "ordLost OBJECT IDENTIFIER ::= { ordNowhere 1 }\nordChild OBJECT IDENTIFIER ::= { ordLost 2 }\n"),
       {},
       {0,
        {"@(7) : Warning 11 : Node \"ordLost\" could not be linked into the tree",
         "@(8) : Warning 11 : Node \"ordChild\" could not be linked into the tree",
         "@(7) : Error 23 : Item \"ordNowhere\" is not defined or imported", "\n1 error(s)"},
        {"Error 23 : Item \"ordLost\""}},
       {0, {"@(7) : Error 23 : Item \"ordNowhere\" is not defined or imported", "\n1 error(s)"}}},
      {"DEFVAL labels an enumeration lacks, and NULL: the objects stay",
       OrderModule(Scalar("ordLevel", "INTEGER { debug(1), warn(2) }", 1, "Info") +
                   Scalar("ordNull", "Integer32", 2, "NULL") + Scalar("ordTc", "OrdMode", 3, "NULL") +
                   Scalar("ordGood", "OrdMode", 4, "on") +
                   "OrdMode ::= TEXTUAL-CONVENTION STATUS current DESCRIPTION \"m\"\n"
                   "  SYNTAX INTEGER { on(1), off(2) }\n"),
       {"-Dn"},
       {1,
        {"@(8) : Warning 20 : The enumerator item \"Info\" not found within the \"INTEGER\"",
         "@(12) : Warning 20 : The enumerator item \"NULL\" not found within the \"OrdMode\"",
         "\nOBJECT_TYPE: ordLevel\n", "\nDefVal: {Info}", "\nOBJECT_TYPE: ordNull\n",
         "\nOBJECT_TYPE: ordTc\n", "\n0 error(s)"},
        {"Warning 11", "Warning 20 : The enumerator item \"on\"", "@(10) : Warning"}},
       // NULL on an Integer32 is no fault of strict mode's DEFVAL check (no check for Integer32).
       {0,
        {"@(8) : Error 49 : DEFVAL for \"ordLevel\" does not match syntax of item",
         "@(12) : Error 49 : DEFVAL for \"ordTc\" does not match syntax of item", "\n2 error(s)"},
        {"Warning 11", "\"ordGood\"", "\"ordNull\""}}},
      {"macros and base types used without an import",
       OrderModule(Scalar("ordAddr", "IpAddress", 1) + Scalar("ordAddr2", "IpAddress", 2) +
                       Scalar("ordFlags", "BITS { a(0), b(1) }", 3) +
                       "ordTrap NOTIFICATION-TYPE OBJECTS { ordAddr } STATUS current DESCRIPTION \"t\"\n"
                       "  ::= { ord 4 }\n",
                   "IMPORTS MODULE-IDENTITY, enterprises FROM SNMPv2-SMI;\n"),
       {"-Dn"},
       {1,
        {"@(5) : Warning 32 : Item is linked to node \"OBJECT-TYPE\" which is not defined or imported",
         "@(5) : Warning 32 : Item is linked to node \"IpAddress\" which is not defined or imported",
         "@(11) : Warning 32 : Item is linked to node \"NOTIFICATION-TYPE\" which is not defined or imported",
         "\nOBJECT_TYPE: ordAddr2\n", "\n0 error(s), 3 warning(s)"},
        {"\"BITS\"", "@(7) : Warning 32"}},
       {0,
        {"@(5) : Error 24 : Macro \"OBJECT-TYPE\" is not defined or imported",
         "@(5) : Error 23 : Item \"IpAddress\" is not defined or imported",
         "@(7) : Error 23 : Item \"IpAddress\" is not defined or imported",
         "@(11) : Error 24 : Macro \"NOTIFICATION-TYPE\" is not defined or imported"},
        {"\"BITS\""}}},
      {"a macro keyword used without an import at the end of its line",
       OrderModule("OrdTc ::= TEXTUAL-CONVENTION\n"
                   "  STATUS current DESCRIPTION \"t\" SYNTAX Integer32\n"
                   "ordLate OBJECT-TYPE\n"
                   "  SYNTAX OrdTc MAX-ACCESS read-only STATUS current DESCRIPTION \"x\" ::= { ord 1 }\n",
                   "IMPORTS MODULE-IDENTITY, enterprises, Integer32 FROM SNMPv2-SMI;\n"),
       {"-Dn"},
       {1,
        {"@(5) : Warning 32 : Item is linked to node \"TEXTUAL-CONVENTION\" which is not defined or imported",
         "@(7) : Warning 32 : Item is linked to node \"OBJECT-TYPE\" which is not defined or imported"},
        {"@(6) : Warning 32", "@(8) : Warning 32"}},
       {0,
        {"@(5) : Error 24 : Macro \"TEXTUAL-CONVENTION\" is not defined or imported",
         "@(7) : Error 24 : Macro \"OBJECT-TYPE\" is not defined or imported"},
        {"@(6) : Error 24", "@(8) : Error 24"}}},
  };
  for (const auto &c : cases) {
    for (bool strict : {false, true}) {
      // Names the row and mode in a failure message; the EXPECT checks below don't stop the loop,
      // so one run can report several rows.
      SCOPED_TRACE(std::string(c.what) + (strict ? ", strict" : ", loose"));
      // Directory and captured output are created anew for each run, so no text of an earlier row
      // or mode can satisfy a fragment of this one.
      kxtest::TempEnvironment env;
      fs::path src = env.Path("order.mib");
      // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
      // file before the compiler opens it. Binary mode keeps the newlines as written on every
      // platform.
      std::ofstream(src, std::ios::binary) << c.source;
      CapturedOutput out;
      // Each -M option joins a module name and the path of its source with a colon. The row's own
      // options go last, after the mode switch.
      std::vector<std::string> args{src.string(), "-MSNMPv2-SMI:" + smi.string(), "-MSNMPv2-TC:" + tc.string()};
      // Loose mode is what runs without any switch; -Om0 selects strict mode.
      if (strict) args.push_back("-Om0");
      args.insert(args.end(), c.options.begin(), c.options.end());
      std::vector<const char *> argv{"anvil"};
      // The pointers refer to the strings inside args, so args must be complete before this loop
      // and stay unchanged until RunAnvil returns.
      for (const auto &a : args) argv.push_back(a.c_str());
      const int code = anvil::RunAnvil(static_cast<int>(argv.size()), argv.data());
      const OrderModeResult &want = strict ? c.strict : c.loose;
      EXPECT_EQ(code, want.exitCode) << out.text;
      // Works on a copy, so the table keeps its "@" for the second mode. For example "@(7) : Error
      // 23" becomes the full source path followed by "(7) : Error 23", which checks the reported
      // file as well as the line.
      auto expand = [&](std::string s) {
        for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, src.string());
        return s;
      };
      for (const auto &e : want.expected) EXPECT_NE(out.text.find(expand(e)), std::string::npos) << e << out.text;
      for (const auto &e : want.absent) EXPECT_EQ(out.text.find(expand(e)), std::string::npos) << e << out.text;
    }
  }
}

// An imported module whose node names a parent it never defines: strict mode
// refuses the import as it refuses that module at top level; loose mode
// imports what could be linked.
TEST(DefinitionOrder, ImportedModuleWithAnUnknownParent) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "loose");
    kxtest::TempEnvironment env;
    std::ofstream(env.Path("b.mib")) << "B-MIB DEFINITIONS ::= BEGIN\nfine OBJECT IDENTIFIER ::= { iso 5 }\n"
                                        "lost OBJECT IDENTIFIER ::= { nowhere 1 }\nEND\n";
    // A-MIB imports only "fine", which has a known parent. The strict failure therefore comes from
    // a node A-MIB never asks for.
    std::ofstream(env.Path("a.mib")) << "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS fine FROM B-MIB;\n"
                                        "mine OBJECT IDENTIFIER ::= { fine 2 }\nEND\n";
    CapturedOutput out;
    std::vector<std::string> args{env.Path("a.mib").string(), "-MB-MIB:" + env.Path("b.mib").string()};
    if (strict) args.push_back("-Om0");
    std::vector<const char *> argv{"anvil"};
    for (const auto &a : args) argv.push_back(a.c_str());
    // The strict run must fail as a whole, not merely print the error, while the loose run must
    // still succeed.
    EXPECT_EQ(anvil::RunAnvil(static_cast<int>(argv.size()), argv.data()), strict ? 0 : 1) << out.text;
    const std::string error = env.Path("b.mib").string() + "(3) : Error 23 : Item \"nowhere\" is not defined or imported";
    // Checks both directions at once: the error has to be present in strict mode and missing in
    // loose mode.
    EXPECT_EQ(out.text.find(error) != std::string::npos, strict) << out.text;
  }
}

// Builder mode (the module editor's import): a type defined after its use is
// that type; only a name the module never defines becomes a placeholder type
// (OCTET STRING), once however often it is used.
TEST(DefinitionOrder, BuilderModeResolvesLaterTypesAndPlacesTheRest) {
  // Missing is used twice, first with a SIZE and then without, so a placeholder made per use would
  // show up as two definitions. Later is defined last, after the only object that uses it.
  kxtest::TempEnvironment env;
  fs::path src = env.Path("builder.mib");
  std::ofstream(src) << "B-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\n"
                        "x OBJECT-TYPE SYNTAX Later ACCESS read-only STATUS mandatory ::= { t 1 }\n"
                        "y OBJECT-TYPE SYNTAX Missing (SIZE (0..4)) ACCESS read-only STATUS mandatory ::= { t 2 }\n"
                        "z OBJECT-TYPE SYNTAX Missing ACCESS read-only STATUS mandatory ::= { t 3 }\n"
                        "Later ::= INTEGER { up(1), down(2) }\nEND\n";
  CapturedOutput out;
  // Holds the path for the whole call; c_str() on the temporary returned by src.string() would
  // leave argv with a dangling pointer.
  const std::string path = src.string();
  const char *argv[] = {"anvil", path.c_str(), "-Ob0x10", "-Dt", "-Dnx"};
  // The count must equal the number of entries in argv above. The undefined type doesn't fail the
  // compile here, unlike in the two modes of the table.
  EXPECT_EQ(anvil::RunAnvil(5, argv), 1) << out.text;
  EXPECT_NE(out.text.find("\n0 error(s)"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\nLater ::= INTEGER {up(1), down(2)}"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\nMissing ::= OCTET STRING"), std::string::npos) << out.text;
  // The inner find gives the first definition and the outer one starts a character behind it, so
  // any hit is a second definition. If there were no definition at all, npos + 1 would wrap to 0
  // and this check would pass too; the check before it covers that case.
  EXPECT_EQ(out.text.find("Missing ::=", out.text.find("Missing ::=") + 1), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("Warning 12"), std::string::npos) << out.text;
  // Shows that x got the enumeration itself and not an OCTET STRING placeholder.
  EXPECT_NE(out.text.find("\nBase syntax: INTEGER {up(1), down(2)}"), std::string::npos) << out.text;
}

// Builder mode places a node whose parent the module never defines under 8;
// its SYNTAX is resolved as any other: a later type is that type, and a name
// that only such a node uses still becomes a placeholder type.
TEST(DefinitionOrder, BuilderModeResolvesTheTypesOfPlacedNodes) {
  kxtest::TempEnvironment env;
  fs::path src = env.Path("placed.mib");
  // x and y hang under a name that is never defined, while z has a proper parent. Missing is used
  // by y alone, so its placeholder can only come from resolving a placed node.
  std::ofstream(src) << "P-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\n"
                        "x OBJECT-TYPE SYNTAX Later ACCESS read-only STATUS mandatory ::= { nowhere 1 }\n"
                        "y OBJECT-TYPE SYNTAX Missing ACCESS read-only STATUS mandatory ::= { nowhere 2 }\n"
                        "z OBJECT-TYPE SYNTAX INTEGER ACCESS read-only STATUS mandatory ::= { t 3 }\n"
                        "Later ::= INTEGER { up(1), down(2) }\nEND\n";
  CapturedOutput out;
  const std::string path = src.string();
  const char *argv[] = {"anvil", path.c_str(), "-Ob0x10", "-Dt", "-Dn"};
  EXPECT_EQ(anvil::RunAnvil(5, argv), 1) << out.text;
  EXPECT_NE(out.text.find("\n0 error(s)"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("\nMissing ::= OCTET STRING"), std::string::npos) << out.text;
  // The positions cut the dump into one block per object, which relies on x being printed before
  // y.
  const size_t x = out.text.find("OBJECT_TYPE: x"), y = out.text.find("OBJECT_TYPE: y");
  // Both positions must be valid before the substr calls below, as substr throws when its start
  // lies past the end of the text.
  ASSERT_NE(x, std::string::npos) << out.text;
  ASSERT_NE(y, std::string::npos) << out.text;
  // The object keeps its own arc below the substitute parent: { nowhere 1 } becomes 8.1.
  EXPECT_NE(out.text.find("OID: 8.1", x), std::string::npos) << out.text;
  // Searching within the blocks ties each base syntax to its object; in the whole text, a match
  // could come from another object's entry. The block of y ends at "Print complete", and if that
  // text is missing the length becomes so large that substr takes everything to the end.
  const std::string xText = out.text.substr(x, y - x),
                    yText = out.text.substr(y, out.text.find("Print complete", y) - y);
  EXPECT_NE(xText.find("Base syntax: INTEGER {up(1), down(2)}"), std::string::npos) << xText;
  EXPECT_NE(yText.find("Base syntax: OCTET STRING"), std::string::npos) << yText;
}

}  // namespace
