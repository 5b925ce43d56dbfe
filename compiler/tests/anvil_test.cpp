// The anvil program run in-process: command line, usage, exit codes, and
// broken modules that must give their numbered messages and save nothing.
#include "anvil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "module.h"
#include "smidb/smidb_format.h"
#include "test_output.h"
#include "testsupport/temp_env.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exitCode;
  std::string output;
};

RunResult RunArgs(const std::vector<std::string> &args) {
  CapturedOutput out;
  std::vector<const char *> argv{"anvil"};
  for (const auto &a : args) argv.push_back(a.c_str());
  int code = anvil::RunAnvil(static_cast<int>(argv.size()), argv.data());
  return {code, out.text};
}

void WriteFile(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

fs::path Registration(const kxtest::TempEnvironment &env, const std::string &module) {
  return env.Path("shared") / "SMI Modules" / "Module Registrations" / (module + ".ini");
}

TEST(AnvilCommandLine, BadCommandLinesPrintUsageAndFail) {
  kxtest::TempEnvironment env;
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-?"},
      {"/?"},
      {"x.mib", "-Q"},
      {"x.mib", "y.mib"},
      {"x.mib", "-Om"},
      {"x.mib", "-P0"},
      {"x.mib", "-Ssname"},
      {"x.mib", "-Rs"},
      {"x.mib", "-Bx"},
      {"x.mib", "-Dx"},
      {"x.mib", "-Lq"},
      {"x.mib", "-Ox"},
      {"x.mib", "-Sq"},
      {"x.mib", "-Ss", "-Scname"},
      {"x.mib", "-Afoo"},
      // Options without a file to work on.
      {"-Os"},
      {"-Pa", "-Rf"},
  };
  for (const auto &args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args.back());
    RunResult r = RunArgs(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.output.find("\nUsage: Anvil filename [options]"), std::string::npos);
    ASSERT_GE(r.output.size(), 11u);
    EXPECT_EQ(r.output.substr(r.output.size() - 11), "\n\nFinished.");
  }
}

TEST(AnvilCommandLine, UsageTextIsExact) {
  kxtest::TempEnvironment env;
  RunResult r = RunArgs({"-?"});
  const std::string expected =
      "\nUsage: Anvil filename [options]"
      "\n\nOptions (No space between switch and parameter):"
      "\n\n -Dt[string]        Prints MIB symbols"
      "\n -Dn[string]        Prints MIB nodes"
      "\n -Ds[string]        Prints MIB sequences"
      "\n -Dr[string]        Prints SNMPv1 traps"
      "\n -Sc[string]        Saves current MIB module(s) to database"
      "\n -Ss                Saves current MIB module(s) to database (source file path)"
      "\n -Sa[string]        Saves current and imported MIB module(s) to database"
      "\n -Rsn               Saves MIB module source file path to registry"
      "\n -Rso               Saves MIB module source file path to registry (overwrite)"
      "\n -Rdn               Saves MIB module database file path to registry"
      "\n -Rdo               Saves MIB module database file path to registry (overwrite)"
      "\n -Rr                Reads MIB module(s) information from registry"
      "\n -Rf                Use registered MIB module source file paths"
      "\n -Mmodule:source    Sets MIB module source path"
      "\n -Lc                Scans file(s) for MIB module definiton"
      "\n -Li                Scans file(s) for MIB module definiton and imports"
      "\n -B[s]              Batch compile. [s] - to stop batch compilation\n\t\t    when one MIB module "
      "failed to compile"
      "\n -F                 Use input file name as the list for the batch compilation."
      "\n -I                 Includes subfolders (only for scan and batch compile)"
      "\n -Amodule1:module2  Creates the alias of MIB module1 - named MIB module2"
      "\n -Enumber           Sets the number of maximum error(s) alowed"
      "\n -N                 Skips compiled MIB modules"
      "\n -Os                Saves global sequences"
      "\n -Od                Suppresses DESCRIPTION in smidb database"
      "\n -Ou                Allows unreferenced sequences"
      "\n -OmX               Sets operation mode: 'Mode X' 0-strict, 1-loose (default)"
      "\n -Oc                Strict ASN.1 for comments"
      "\n -Ok                Preserve comments"
      "\n -Oa                Import MIB Module(s) specified in SUPPORTS clause of AC"
      "\n -On                Import MIB Module(s) specified in MODULE clause of MC"
      "\n -Oi                Import all items for OBJECT-GROUP and NOTIFICATION-GROUP"
      "\n -P[iwena]          Print messages: info, warning, error, none, all (default)"
      "\n\nExamples:"
      "\nPrint all nodes: anvil rfc1213.mib -Dn"
      "\nPrint node: anvil rfc1213.mib -DnsysDescr"
      "\nPrint all symbol definitions: anvil rfc1213.mib -Dt"
      "\n\nFinished.";
  ASSERT_GE(r.output.size(), expected.size());
  EXPECT_EQ(r.output.substr(r.output.size() - expected.size()), expected);
  EXPECT_EQ(r.output.rfind("Korinex Anvil 2016, Version 10.00 Build 1010 (64-bit)", 0), 0u);
}

TEST(AnvilCommandLine, OptionsAreCaseInsensitiveAndAccumulate) {
  anvil::CStartupOptions a, b, c;
  const char *argsA[] = {"anvil", "x.mib", "/sc", "-pw", "-pe", "-E0"};
  EXPECT_TRUE(anvil::ParseCommandLine(a, 6, argsA));
  EXPECT_TRUE(a.save);
  EXPECT_EQ(a.messagesShown, 6);
  EXPECT_EQ(anvil::Messages().errorLimit, 0);
  const char *argsB[] = {"anvil", "x.mib", "-SC", "-pn", "-Ex", "-Ob0x1A2B"};
  EXPECT_TRUE(anvil::ParseCommandLine(b, 6, argsB));
  EXPECT_TRUE(b.save);
  EXPECT_EQ(b.messagesShown, 0);
  EXPECT_EQ(anvil::Messages().errorLimit, 0);
  EXPECT_EQ(b.operationMode, 2);
  EXPECT_EQ(b.editorThread, 0x1A2Bu);
  const char *argsC[] = {"anvil", "x.mib", "-Rso", "-Rdn", "-Om0", "-E"};
  EXPECT_TRUE(anvil::ParseCommandLine(c, 6, argsC));
  EXPECT_TRUE(c.registerSource && c.overwriteSource && c.registerDatabase && !c.overwriteDatabase);
  EXPECT_EQ(c.operationMode, 0);
  EXPECT_EQ(anvil::Messages().errorLimit, 100);
}

TEST(AnvilCommandLine, ErrorLimitBeyondThirtyTwoBitsIsHeldAtTheLargest) {
  // A count too large for the limit must not wrap to a small one that stops
  // the compilation at its first error.
  const struct {
    const char *option;
    int32_t limit;
  } cases[] = {
      {"-E5", 5},
      {"-E2147483647", INT32_MAX},
      {"-E2147483648", INT32_MAX},
      {"-E4294967297", INT32_MAX},
      {"-E99999999999999999999", INT32_MAX},
  };
  for (const auto &c : cases) {
    anvil::CStartupOptions o;
    const char *args[] = {"anvil", "x.mib", c.option};
    EXPECT_TRUE(anvil::ParseCommandLine(o, 3, args)) << c.option;
    EXPECT_EQ(anvil::Messages().errorLimit, c.limit) << c.option;
  }
  anvil::Messages().errorLimit = 100;
}

const char *kGoodModule =
    "GOOD-MIB DEFINITIONS ::= BEGIN\n"
    "good OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 }\n"
    "goodScalar OBJECT-TYPE\n"
    "    SYNTAX INTEGER { up(1), down(2) }\n"
    "    ACCESS read-only\n"
    "    STATUS mandatory\n"
    "    DESCRIPTION \"A scalar.\"\n"
    "    DEFVAL { 4294967295 }\n"
    "    ::= { good 1 }\n"
    "END\n";

TEST(AnvilRun, CompilesSavesAndRegisters) {
  kxtest::TempEnvironment env;
  fs::path src = env.Path("src/good.mib");
  WriteFile(src, kGoodModule);
  fs::path db = env.Path("out/good.smidb");
  fs::create_directories(db.parent_path());
  RunResult r = RunArgs({src.string(), "-Sc" + db.string(), "-Rdn", "-Rsn"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("\nCompiled OK."), std::string::npos);
  EXPECT_NE(r.output.find("\nSaved OK."), std::string::npos);
  EXPECT_NE(r.output.find("\nRegistered OK."), std::string::npos);
  EXPECT_EQ(r.output.substr(r.output.size() - 11), "\n\nFinished.");
  EXPECT_TRUE(fs::exists(db));
  std::ifstream reg(Registration(env, "GOOD-MIB"));
  std::string text((std::istreambuf_iterator<char>(reg)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(db.string()), std::string::npos) << text;
}

// A save name that names the module's own source (or a link to it) fails
// that save and leaves the source as it was.
TEST(AnvilRun, ASaveNameNamingTheSourceLeavesTheSource) {
  kxtest::TempEnvironment env;
  fs::path src = env.Path("src/good.mib");
  WriteFile(src, kGoodModule);
  fs::create_symlink(src, env.Path("src/link.mib"));
  for (const fs::path &name : {src, env.Path("src/link.mib")}) {
    SCOPED_TRACE(name.string());
    RunResult r = RunArgs({src.string(), "-Sc" + name.string(), "-Rdn"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("\nCompiled OK."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\nSaving failed."), std::string::npos) << r.output;
    std::ifstream in(src, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              kGoodModule);
  }
}

// With the registered sources used (-Rf) the module is read from where its
// registration points, and the file named for the run is still a source:
// a save over it fails too.
TEST(AnvilRun, ASaveOverTheNamedFileFailsWhenTheRegisteredSourceIsRead) {
  kxtest::TempEnvironment env;
  fs::path registered = env.Path("registered/good.mib");
  WriteFile(registered, kGoodModule);
  fs::path db = env.Path("registered/good.smidb");
  RunResult first = RunArgs({registered.string(), "-Sc" + db.string(), "-Rdn", "-Rsn"});
  ASSERT_NE(first.output.find("\nRegistered OK."), std::string::npos) << first.output;
  fs::path copy = env.Path("work/good.mib");
  WriteFile(copy, kGoodModule);
  RunResult r = RunArgs({copy.string(), "-Rr", "-Rf", "-Sc" + copy.string()});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("\nSaving failed."), std::string::npos) << r.output;
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), kGoodModule);
}

// Writes the module as registered/NAME.mib, compiles it beside its source
// and registers both.
void CompiledAndRegistered(kxtest::TempEnvironment &env, const std::string &name, const std::string &text) {
  const fs::path source = env.Path("registered/" + name + ".mib");
  WriteFile(source, text);
  RunResult r =
      RunArgs({source.string(), "-Sc" + env.Path("registered/" + name + ".smidb").string(), "-Rdn", "-Rsn"});
  ASSERT_NE(r.output.find("\nRegistered OK."), std::string::npos) << r.output;
}

// A file of two modules whose second is registered from a file of its own:
// the parser cannot leave the file in the middle, so the second module is
// compiled from the named file too, and both are saved.
TEST(AnvilRun, ALaterModuleOfAFileIsCompiledFromTheFileWhenRegisteredElsewhere) {
  kxtest::TempEnvironment env;
  const std::string other =
      "OTHER-MIB DEFINITIONS ::= BEGIN\n"
      "IMPORTS OBJECT-TYPE FROM RFC-1212;\n"
      "other OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99998 }\n"
      "otherScalar OBJECT-TYPE\n"
      "    SYNTAX INTEGER\n"
      "    ACCESS read-only\n"
      "    STATUS mandatory\n"
      "    DESCRIPTION \"Another scalar.\"\n"
      "    ::= { other 1 }\n"
      "END\n";
  ASSERT_NO_FATAL_FAILURE(CompiledAndRegistered(env, "other", other));
  fs::path pair = env.Path("work/pair.my");
  WriteFile(pair, std::string(kGoodModule) + "\n" + other);
  fs::create_directories(env.Path("out"));
  RunResult r = RunArgs({pair.string(), "-Rf", "-Sc" + env.Path("out").string() + "/", "-Rdn", "-Rsn"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nCompiled OK."), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(env.Path("out/GOOD-MIB.smidb"))) << r.output;
  EXPECT_TRUE(fs::exists(env.Path("out/OTHER-MIB.smidb"))) << r.output;
}

// A scan with compiled modules skipped (-n) skips a module of the file named
// whose database is up to date, not an import of it: the importing file is
// new and must be compiled.
TEST(AnvilRun, AScanSkippingCompiledModulesSkipsOnlyTheFilesOwn) {
  kxtest::TempEnvironment env;
  ASSERT_NO_FATAL_FAILURE(CompiledAndRegistered(env, "good", kGoodModule));
  const fs::path good = env.Path("registered/good.mib");
  fs::path importer = env.Path("work/importer.mib");
  WriteFile(importer,
            "IMPORTER-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS good FROM GOOD-MIB;\n"
            "importer OBJECT IDENTIFIER ::= { good 2 }\n"
            "END\n");
  RunResult scan = RunArgs({"-e100", "-rr", "-rsn", "-n", importer.string(), "-li"});
  EXPECT_NE(scan.output.find("Info 2 : Found import module \"GOOD-MIB\""), std::string::npos) << scan.output;
  EXPECT_EQ(scan.output.find("Info 3"), std::string::npos) << scan.output;
  RunResult own = RunArgs({"-e100", "-rr", "-rsn", "-n", good.string(), "-li"});
  EXPECT_NE(own.output.find("Info 3 : Skipping \"GOOD-MIB\""), std::string::npos) << own.output;
}

// In a batch, a module that failed as an earlier file's import is not
// reported compiled at its own file's turn: both files failed.
TEST(AnvilRun, ABatchCountsAModuleThatFailedAsAnImportAsFailed) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/a-user.mib"),
            "USER-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS broken FROM BROKEN-MIB;\n"
            "user OBJECT IDENTIFIER ::= { broken 1 }\n"
            "END\n");
  WriteFile(env.Path("src/b-broken.mib"),
            "BROKEN-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS x FROM NO-SUCH-MIB;\n"
            "broken OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99997 }\n"
            "END\n");
  RunResult batch =
      RunArgs({env.Path("src/*.mib").string(), "-B", "-MBROKEN-MIB:" + env.Path("src/b-broken.mib").string(),
               "-Sc" + env.Path("src").string() + "/", "-Rdn", "-Rsn"});
  EXPECT_EQ(batch.exitCode, 0) << batch.output;
  EXPECT_NE(batch.output.find("BROKEN-MIB already loaded (Failed)."), std::string::npos) << batch.output;
  EXPECT_EQ(batch.output.find("Compiled OK."), std::string::npos) << batch.output;
  size_t failed = 0;
  for (size_t at = 0; (at = batch.output.find("Compilation failed.", at)) != std::string::npos; ++at)
    ++failed;
  EXPECT_EQ(failed, 2u) << batch.output;
  EXPECT_FALSE(fs::exists(env.Path("src/BROKEN-MIB.smidb")));
}

TEST(AnvilRun, ErrorsOnlyMaskStillPrintsFinished) {
  kxtest::TempEnvironment env;
  fs::path src = env.Path("good.mib");
  WriteFile(src, kGoodModule);
  RunResult r = RunArgs({src.string(), "-P8192"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.output, "\n\nFinished.");
}

struct BrokenCase {
  const char *what;
  std::vector<std::pair<std::string, std::string>> files;  // name, text; the first is compiled
  std::vector<std::string> extra;                          // more options
  std::vector<std::string> expected;                       // message lines, "@" stands for the folder
};

TEST(AnvilRun, BrokenModulesFailWithTheirMessagesAndSaveNothing) {
  const std::string objectHead = "    SYNTAX INTEGER\n    ACCESS read-only\n    STATUS mandatory\n";
  const BrokenCase cases[] = {
      {"missing import",
       {{"a.mib", "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n    foo FROM NO-SUCH-MIB;\nEND\n"}},
       {},
       {"@/a.mib(3) : Error 25 : Unknown module \"NO-SUCH-MIB\""}},
      {"unknown type",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX NoSuchType\n    ACCESS read-only\n    STATUS mandatory\n    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 23 : Item \"NoSuchType\" is not defined or imported"}},
      {"unknown type of an object whose OID a later one takes",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX NoSuchType\n    ACCESS read-only\n    STATUS mandatory\n    ::= { t 1 }\ny "
         "OBJECT-TYPE\n" +
             objectHead + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 23 : Item \"NoSuchType\" is not defined or imported"}},
      {"bad OID value",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nu OBJECT IDENTIFIER ::= { t "
         "}\nEND\n"}},
       {},
       {"@/a.mib(3) : Error 21 : Invalid OID value specified"}},
      {"table without row",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nxTable OBJECT-TYPE\n"
         "    SYNTAX SEQUENCE OF XEntry\n    ACCESS not-accessible\n    STATUS mandatory\n"
         "    ::= { t 1 }\nXEntry ::= SEQUENCE { xA INTEGER }\nEND\n"}},
       {},
       {"@/a.mib(3) : Error 29 : Table \"xTable\" does not have a Row defined"}},
      {"SEQUENCE mismatch",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nxTable OBJECT-TYPE\n"
         "    SYNTAX SEQUENCE OF XEntry\n    ACCESS not-accessible\n    STATUS mandatory\n"
         "    ::= { t 1 }\nxEntry OBJECT-TYPE\n    SYNTAX XEntry\n    ACCESS not-accessible\n"
         "    STATUS mandatory\n    INDEX { xA }\n    ::= { xTable 1 }\n"
         "XEntry ::= SEQUENCE { xA INTEGER, xB INTEGER }\nxA OBJECT-TYPE\n" +
             objectHead +
             "    ::= { xEntry 1 }\nxB OBJECT-TYPE\n    SYNTAX OCTET STRING\n    ACCESS read-only\n"
             "    STATUS mandatory\n    ::= { xEntry 2 }\nxC OBJECT-TYPE\n" +
             objectHead + "    ::= { xEntry 3 }\nEND\n"}},
       {},
       {"@/a.mib(14) : Error 28 : Item \"xB\" in sequence \"XEntry\" has conflicting syntax specified",
        "@/a.mib(25) : Error 31 : Item \"xC\" is not in sequence for Row \"XEntry\""}},
      {"BITS imported",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n    OBJECT-TYPE, BITS, Integer32 FROM SNMPv2-SMI;\n"
         "t OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n    SYNTAX BITS { a(0), b(1) }\n"
         "    MAX-ACCESS read-only\n    STATUS current\n    DESCRIPTION \"Bits.\"\n    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(3) : Error 55 : Item \"BITS\" from module \"SNMPv2-SMI\" is a type of the language itself "
        "and cannot be IMPORTed"}},
      {"circular import",
       {{"a.mib", "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS bObj FROM B-MIB;\nEND\n"},
        {"b.mib", "B-MIB DEFINITIONS ::= BEGIN\nIMPORTS\n  aObj FROM A-MIB;\nEND\n"}},
       {"-MB-MIB:@/b.mib", "-MA-MIB:@/a.mib"},
       {"@/b.mib(3) : Error 43 : Cyclic reference to module \"A-MIB\""}},
      {"truncated file",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n    SYNTAX "
         "INTEGER\n    ACC"}},
       {},
       {"@/a.mib(5) : Error 19 : Missing \"ACCESS or MAX-ACCESS\""}},
      {"missing END",
       {{"a.mib", "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\n"}},
       {},
       {"@/a.mib(3) : Error 26 : Nested Mib modules definitions"}},
      {"not a MIB file",
       {{"a.mib", std::string("\x7f"
                              "ELF\x02\x01\x01\0\0\0binary",
                              17)}},
       {},
       {}},
      {"named number of -2^63",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX INTEGER { a(-9223372036854775808) }\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"named number beyond 32 bits",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX INTEGER { a(4294967296) }\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"range bound beyond 64 bits",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX INTEGER (0..99999999999999999999)\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"range of an unsigned type beyond 32 bits",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX Unsigned32 (0..4294967296)\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"range of Integer32 beyond 32 bits",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX Integer32 (-2147483649..0)\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"range of Integer32 above 2^31-1",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX Integer32 (0..2147483648)\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"range of INTEGER above 2^32-1",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX INTEGER (0..4294967296)\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"range of a type on INTEGER below -2^31",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nT ::= INTEGER\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX T (-2147483649..0)\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(5) : Error 11 : Integer literal out of range"}},
      {"size beyond 32 bits",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX OCTET STRING (SIZE (0..4294967296))\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"negative size",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
         "    SYNTAX OCTET STRING (SIZE (-1..4))\n" +
             objectHead.substr(objectHead.find("    ACCESS")) + "    ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(4) : Error 11 : Integer literal out of range"}},
      {"trap number beyond 32 bits",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\n"
         "x TRAP-TYPE\n    ENTERPRISE t\n    ::= 4294967296\nEND\n"}},
       {},
       {"@/a.mib(5) : Error 11 : Integer literal out of range"}},
      {"negative arc",
       {{"a.mib",
         "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nu OBJECT IDENTIFIER ::= { t -1 "
         "}\nEND\n"}},
       {},
       {"@/a.mib(3) : Error 21 : Invalid OID value specified"}},
      {"identifier of 1,024 characters",
       {{"a.mib", "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\n" +
                      std::string(1024, 'u') + " OBJECT IDENTIFIER ::= { t 1 }\nEND\n"}},
       {},
       {"@/a.mib(3) : Error 4 : Line too long (max. 1024 chars)"}},
      {"module name of 1,024 characters",
       {{"a.mib", "A" + std::string(1023, 'M') + " DEFINITIONS ::= BEGIN\nEND\n"}},
       {},
       {"@/a.mib(1) : Error 4 : Line too long (max. 1024 chars)"}},
      {"empty file",
       {{"a.mib", ""}},
       {},
       {"@/a.mib(1) : Warning 22 : No MIB modules found", "\nCompilation failed."}},
      {"unterminated string",
       {{"a.mib", "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n" +
                      objectHead + "    DESCRIPTION \"never closed\n::= { t 1 }\nEND\n"}},
       {},
       {"Error 18 : Unexpected end of file"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    kxtest::TempEnvironment env;
    std::string folder = env.Path("src").string();
    auto expand = [&](std::string s) {
      for (size_t p; (p = s.find('@')) != std::string::npos;) s.replace(p, 1, folder);
      return s;
    };
    for (const auto &[name, text] : c.files) WriteFile(env.Path("src/" + name), text);
    fs::path db = env.Path("out.smidb");
    std::vector<std::string> args{folder + "/" + c.files[0].first, "-Sc" + db.string(), "-Rdn", "-Rsn"};
    for (const auto &e : c.extra) args.push_back(expand(e));
    RunResult r = RunArgs(args);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const auto &line : c.expected) EXPECT_NE(r.output.find(expand(line)), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(db));
    EXPECT_FALSE(fs::exists(Registration(env, "A-MIB")));
    EXPECT_EQ(r.output.substr(r.output.size() - 11), "\n\nFinished.");
  }
}

// INTEGER keeps every bound that 32 bits hold as signed or as unsigned, and a
// base type's own definition keeps its 64-bit range.
TEST(AnvilRun, IntegerRangesThat32BitsHoldCompile) {
  kxtest::TempEnvironment env;
  fs::path src = env.Path("src/a.mib");
  WriteFile(src,
            "A-MIB DEFINITIONS ::= BEGIN\n"
            "Counter64 ::= [APPLICATION 6] IMPLICIT INTEGER (0..18446744073709551615)\n"
            "t OBJECT IDENTIFIER ::= { iso 9 }\nx OBJECT-TYPE\n"
            "    SYNTAX INTEGER (-2147483648..-1 | 0..4294967295)\n"
            "    ACCESS read-only\n    STATUS mandatory\n    ::= { t 1 }\nEND\n");
  RunResult r = RunArgs({src.string()});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
}

TEST(AnvilRun, DuplicateNamesAreWarnedAndStillCompile) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("a.mib"),
            "A-MIB DEFINITIONS ::= BEGIN\nt OBJECT IDENTIFIER ::= { iso 9 }\nt OBJECT IDENTIFIER ::= { iso 8 "
            "}\nEND\n");
  RunResult r = RunArgs({env.Path("a.mib").string()});
  EXPECT_NE(r.output.find(env.Path("a.mib").string() + "(3) : Warning 3 : Two nodes with same name \"t\""),
            std::string::npos)
      << r.output;
  EXPECT_EQ(r.exitCode, 1);
}

// A name written with an upper-case initial is kept lowered, at its
// definition and at every OID value that names it, before or after it.
TEST(AnvilRun, UpperCaseNodeNameIsFoundByTheNodesUnderIt) {
  kxtest::TempEnvironment env;
  WriteFile(
      env.Path("a.mib"),
      "A-MIB DEFINITIONS ::= BEGIN\nu OBJECT IDENTIFIER ::= { Top 1 }\nTop OBJECT IDENTIFIER ::= { iso 9 "
      "}\nv OBJECT IDENTIFIER ::= { Top 2 }\nEND\n");
  RunResult r = RunArgs({env.Path("a.mib").string(), "-Dnv"});
  const std::string file = env.Path("a.mib").string();
  for (int line : {2, 3, 4})
    EXPECT_NE(r.output.find(file + "(" + std::to_string(line) +
                            ") : Warning 6 : Item \"Top\" must start with lowercase letter"),
              std::string::npos)
        << line << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("AGGREGATE: v\nOID: 1.9.2"), std::string::npos) << r.output;
  EXPECT_EQ(r.exitCode, 1);
}

TEST(AnvilRun, AliasCycleEndsWithError50) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("a.mib"), "A-MIB DEFINITIONS ::= BEGIN\nIMPORTS x FROM LOOP-A;\nEND\n");
  RunResult r = RunArgs({env.Path("a.mib").string(), "-ALOOP-A:LOOP-B", "-ALOOP-B:LOOP-A"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("\nError 50 : Alias module"), std::string::npos) << r.output;
}

TEST(AnvilRun, FailedWriteKeepsTheOldDatabase) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("a.mib"), kGoodModule);
  fs::path db = env.Path("keep/good.smidb");
  WriteFile(db, "previous database");
  // A file-size limit makes every write beyond 64 bytes fail, as a full disk does.
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 64;
  setrlimit(RLIMIT_FSIZE, &small);
  RunResult r = RunArgs({env.Path("a.mib").string(), "-Sc" + db.string()});
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("\nSaving failed."), std::string::npos) << r.output;
  std::ifstream in(db);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "previous database");
  size_t files = 0;
  for (const auto &e : fs::directory_iterator(db.parent_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);  // no temporary file is left behind
}

}  // namespace

namespace {

// A chain of modules, M0 importing from M1, M1 from M2 and so on; every module
// is named to the compiler with -M. Returns the options.
std::vector<std::string> WriteImportChain(const kxtest::TempEnvironment &env, int length) {
  std::vector<std::string> options;
  for (int i = 0; i < length; ++i) {
    std::string name = "M" + std::to_string(i);
    std::string text = name + " DEFINITIONS ::= BEGIN\n";
    if (i + 1 < length)
      text += "IMPORTS n" + std::to_string(i + 1) + " FROM M" + std::to_string(i + 1) + ";\n";
    text += "n" + std::to_string(i) + " OBJECT IDENTIFIER ::= { joint-iso-ccitt " + std::to_string(i + 1) +
            " }\nEND\n";
    fs::path file = env.Path("chain/m" + std::to_string(i) + ".mib");
    WriteFile(file, text);
    options.push_back("-M" + name + ":" + file.string());
  }
  return options;
}

TEST(AnvilRun, DeepImportChainIsRefusedWithError26) {
  struct {
    int length;
    std::vector<std::string> mode;
    int exitCode;
  } cases[] = {
      {60, {}, 1},
      {3000, {}, 0},  // deeper than the stack of a sanitised build held before the bound
      {300, {"-Li"}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + (c.mode.empty() ? "" : " " + c.mode[0]));
    kxtest::TempEnvironment env;
    std::vector<std::string> args = WriteImportChain(env, c.length);
    args.insert(args.begin(), env.Path("chain/m0.mib").string());
    args.insert(args.end(), c.mode.begin(), c.mode.end());
    fs::path db = env.Path("out.smidb");
    if (c.mode.empty()) args.push_back("-Sc" + db.string());
    RunResult r = RunArgs(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output.substr(0, 4000);
    bool refused = r.output.find(" : Error 26 : Nested Mib modules definitions") != std::string::npos;
    EXPECT_EQ(refused, c.exitCode == 0);
    EXPECT_EQ(fs::exists(db), c.mode.empty() && c.exitCode == 1);
    EXPECT_EQ(r.output.substr(r.output.size() - 11), "\n\nFinished.");
  }
}

// Scan and batch runs fail when any file failed, not only when the last one did.
TEST(AnvilRun, ABatchListThatCannotBeReadFailsTheRun) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/good.mib"), kGoodModule);
  WriteFile(env.Path("list.txt"), env.Path("src/good.mib").string() + "\n");
  fs::create_directories(env.Path("folder"));
  EXPECT_EQ(RunArgs({env.Path("list.txt").string(), "-B", "-F"}).exitCode, 1);
  for (const char *name : {"folder", "missing.txt"}) {
    RunResult r = RunArgs({env.Path(name).string(), "-B", "-F"});
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.output;
    EXPECT_NE(r.output.find("Error 15 : Cannot open file"), std::string::npos) << name << "\n" << r.output;
  }
}

// A batch list names files by paths of any length: one deep below folders
// with long names is compiled, and one that cannot be opened fails the run,
// rather than either being left out of the batch while the run succeeds.
TEST(AnvilRun, ABatchListCompilesFilesWithLongPaths) {
  kxtest::TempEnvironment env;
  fs::path deep = env.Path("src");
  while (deep.string().size() <= 1100) deep /= std::string(200, 'd');
  const fs::path good = deep / "good.mib";
  WriteFile(good, kGoodModule);
  WriteFile(env.Path("list.txt"), good.string() + "\n");
  RunResult compiled = RunArgs({env.Path("list.txt").string(), "-B", "-F"});
  EXPECT_EQ(compiled.exitCode, 1) << compiled.output;
  EXPECT_NE(compiled.output.find("Compiling \"" + good.string() + "\"."), std::string::npos)
      << compiled.output;
  EXPECT_NE(compiled.output.find("Compiled OK."), std::string::npos) << compiled.output;

  WriteFile(env.Path("missing.txt"), (deep / "missing.mib").string() + "\n");
  RunResult missing = RunArgs({env.Path("missing.txt").string(), "-B", "-F"});
  EXPECT_EQ(missing.exitCode, 0) << missing.output;
  EXPECT_NE(missing.output.find("Compiling \"" + (deep / "missing.mib").string() + "\"."), std::string::npos)
      << missing.output;
}

TEST(AnvilRun, ScanAndBatchExitCodesCountEveryFile) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/a-bad.mib"), "BAD-MIB DEFINITIONS ::= BEGIN\nIMPORTS x FROM NO-SUCH-MIB;\nEND\n");
  WriteFile(env.Path("src/z-good.mib"), kGoodModule);
  const std::string pattern = env.Path("src/*.mib").string();

  RunResult scan = RunArgs({pattern, "-Li"});
  EXPECT_EQ(scan.exitCode, 0) << scan.output;
  EXPECT_NE(scan.output.find("Error 25 : Unknown module \"NO-SUCH-MIB\""), std::string::npos) << scan.output;
  EXPECT_NE(scan.output.find("\nThere were errors while scanning."), std::string::npos) << scan.output;

  RunResult batch = RunArgs({pattern, "-B", "-Sc" + env.Path("src").string() + "/", "-Rdn"});
  EXPECT_EQ(batch.exitCode, 0) << batch.output;
  // What compiled is still saved and registered.
  EXPECT_TRUE(fs::exists(env.Path("src/GOOD-MIB.smidb"))) << batch.output;
  EXPECT_TRUE(fs::exists(Registration(env, "GOOD-MIB")));
  EXPECT_FALSE(fs::exists(env.Path("src/BAD-MIB.smidb")));

  fs::remove(env.Path("src/a-bad.mib"));
  EXPECT_EQ(RunArgs({pattern, "-Li"}).exitCode, 1);
  EXPECT_EQ(RunArgs({pattern, "-B"}).exitCode, 1);

  // Errors found once the module's text has been read (its OIDs' parents),
  // up to the error limit: the module failed, and is neither saved nor
  // registered.
  WriteFile(env.Path("src/m-late.mib"),
            "LATE-MIB DEFINITIONS ::= BEGIN\n"
            "lateRoot OBJECT IDENTIFIER ::= { noSuchParent 1 }\n"
            "lateLeaf OBJECT IDENTIFIER ::= { otherMissing 2 }\n"
            "END\n");
  RunResult late = RunArgs({pattern, "-B", "-E2", "-Sc" + env.Path("src").string() + "/", "-Rdn"});
  EXPECT_EQ(late.exitCode, 0) << late.output;
  EXPECT_NE(late.output.find("Error count exceeded maximum allowed number."), std::string::npos) << late.output;
  EXPECT_FALSE(fs::exists(env.Path("src/LATE-MIB.smidb"))) << late.output;
  EXPECT_FALSE(fs::exists(Registration(env, "LATE-MIB")));
  EXPECT_TRUE(fs::exists(env.Path("src/GOOD-MIB.smidb")));
}

// A scan through subfolders searches each folder once: a link back to a
// folder above adds nothing (two such links made the walk endless), and a
// link to a folder elsewhere is searched like a folder of its own.
TEST(AnvilRun, SubfolderScanSearchesEachFolderOnceThroughLinks) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("tree/vendor/good.mib"), kGoodModule);
  WriteFile(env.Path("elsewhere/base.mib"),
            "BASE-MIB DEFINITIONS ::= BEGIN\nkxBase OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 }\nEND\n");
  fs::create_directory_symlink("..", env.Path("tree/vendor/up1"));
  fs::create_directory_symlink("../..", env.Path("tree/vendor/up2"));
  fs::create_directory_symlink(env.Path("elsewhere"), env.Path("tree/other"));
  RunResult scan = RunArgs({env.Path("tree/*.*").string(), "-Lc", "-I"});
  auto count = [&](const std::string &text) {
    size_t n = 0;
    for (size_t at = scan.output.find(text); at != std::string::npos; at = scan.output.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("\"GOOD-MIB\""), 1u) << scan.output;
  EXPECT_EQ(count("\"BASE-MIB\""), 1u) << scan.output;
}

// A scan of the folder with each pattern: whether it names the first and the
// second module.
struct ScanCase {
  const char *pattern;
  bool first, second;
};
void ExpectScanFinds(const std::string &folder, const char *first, const char *second,
                     const std::vector<ScanCase> &cases) {
  for (const ScanCase &c : cases) {
    SCOPED_TRACE(c.pattern);
    RunResult scan = RunArgs({folder + "/" + c.pattern, "-Lc", "-I"});
    EXPECT_EQ(scan.output.find('"' + std::string(first) + '"') != std::string::npos, c.first) << scan.output;
    EXPECT_EQ(scan.output.find('"' + std::string(second) + '"') != std::string::npos, c.second)
        << scan.output;
  }
}

// A pattern ending in ".*" also finds files with no extension (as many
// module sources are): "*.*" is every file of the folder, "NAME.*" finds NAME.
TEST(AnvilRun, APatternEndingInDotStarFindsFilesWithNoExtension) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/GOOD-MIB"), kGoodModule);
  WriteFile(env.Path("src/base.mib"),
            "BASE-MIB DEFINITIONS ::= BEGIN\nkxBase OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 }\nEND\n");
  ExpectScanFinds(
      env.Path("src").string(), "GOOD-MIB", "BASE-MIB",
      {{"*.*", true, true}, {"good-mib.*", true, false}, {"*.mib", false, true}, {"GOOD.*", false, false}});
}

// Only "*" and "?" are wildcards: a file named with brackets is found by
// its own name, and brackets in a pattern are no set of characters.
TEST(AnvilRun, BracketsInAPatternAreCharactersOfTheName) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/br[a]ce.mib"),
            "BRACE-MIB DEFINITIONS ::= BEGIN\nkxBrace OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99998 }\nEND\n");
  WriteFile(env.Path("src/brace.mib"),
            "PLAIN-MIB DEFINITIONS ::= BEGIN\nkxPlain OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99997 }\nEND\n");
  ExpectScanFinds(env.Path("src").string(), "BRACE-MIB", "PLAIN-MIB",
                  {{"br[a]ce.mib", true, false},
                   {"br[?]ce.*", true, false},
                   {"br?ce.mib", false, true},
                   {"*.mib", true, true}});
}

// A folder's pattern passes over a named pipe among its files, which no
// module source is: the batch compiles the rest and ends.
TEST(AnvilRun, AFoldersPatternPassesOverANamedPipe) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/GOOD-MIB.mib"), kGoodModule);
  ASSERT_EQ(mkfifo(env.Path("src/zz.mib").c_str(), 0600), 0);
  RunResult batch = RunArgs({env.Path("src").string() + "/*", "-Lc", "-I"});
  EXPECT_NE(batch.output.find("\"GOOD-MIB\""), std::string::npos) << batch.output;
  EXPECT_EQ(batch.output.find("zz.mib"), std::string::npos) << batch.output;
}

// A module and one that imports from it.
constexpr const char *kBaseModule =
    "BASE-MIB DEFINITIONS ::= BEGIN\nkxBase OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 }\nEND\n";
constexpr const char *kUserModule =
    "USER-MIB DEFINITIONS ::= BEGIN\nIMPORTS kxBase FROM BASE-MIB;\nkxUser OBJECT IDENTIFIER ::= { kxBase 1 }\nEND\n";

// After a scan has registered where each module's source is, -Rf alone
// compiles the imports from those sources; without it (and without -Rr or
// -M) an import stays unknown.
TEST(AnvilRun, RegisteredSourcesResolveImportsAfterAScan) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/base.mib"), kBaseModule);
  WriteFile(env.Path("src/user.mib"), kUserModule);
  RunResult scan = RunArgs({env.Path("src/*.mib").string(), "-Lc", "-Rsn"});
  ASSERT_EQ(scan.exitCode, 1) << scan.output;
  ASSERT_TRUE(fs::exists(Registration(env, "BASE-MIB")));

  struct {
    std::vector<std::string> options;
    int exitCode;
  } cases[] = {
      {{"-Rf"}, 1},
      {{"-Rf", "-Rr"}, 1},
      {{"-Rr"}, 1},
      {{}, 0},
  };
  for (const auto &c : cases) {
    std::vector<std::string> args = {env.Path("src/user.mib").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult r = RunArgs(args);
    SCOPED_TRACE(::testing::PrintToString(c.options));
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    const bool unknown = r.output.find("Error 25 : Unknown module \"BASE-MIB\"") != std::string::npos;
    EXPECT_EQ(unknown, c.exitCode == 0) << r.output;
    if (c.exitCode == 1) {
      EXPECT_NE(r.output.find("BASE-MIB imported OK."), std::string::npos) << r.output;
    }
  }
}

// A database name given before -Ss is the name of the file next to the
// source (the command line was refused).
TEST(AnvilRun, ANameBeforeSaveNextToSourceNamesTheFileThere) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/base.mib"), kBaseModule);
  RunResult r = RunArgs({env.Path("src/base.mib").string(), "-Scnamed", "-Ss", "-Rdn", "-Rsn"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(fs::exists(env.Path("src/named.smidb"))) << r.output;
}

// A database path that is a symbolic link is saved into the file the link
// names, and the link stays (it was replaced by a plain file, and the file
// it named kept the old database without a word); the registration names
// the path as it was given.
TEST(AnvilRun, ASaveOverALinkWritesTheFileItNames) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/base.mib"), kBaseModule);
  fs::create_directories(env.Path("kept"));
  fs::create_directories(env.Path("db"));
  WriteFile(env.Path("kept/BASE-MIB.smidb"), "old");
  fs::create_symlink("../kept/BASE-MIB.smidb", env.Path("db/BASE-MIB.smidb"));
  for (const char *journal : {"-Rdn", "-Rdo"}) {
    SCOPED_TRACE(journal);
    RunResult r =
        RunArgs({env.Path("src/base.mib").string(), "-Sc" + env.Path("db").string() + "/", journal, "-Rsn"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(fs::is_symlink(env.Path("db/BASE-MIB.smidb")));
    std::ifstream in(env.Path("kept/BASE-MIB.smidb"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.rfind(" kX ", 0), 0u) << "the file the link names holds the new database";
  }
  for (const auto &entry : fs::directory_iterator(env.Path("db")))
    EXPECT_EQ(entry.path().filename(), "BASE-MIB.smidb") << "no temporary left";
}

// A batch saves every module of its files, also one that an earlier file's
// import already loaded.
TEST(AnvilRun, BatchSavesAModuleAnEarlierFileImported) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/a-user.mib"), kUserModule);
  WriteFile(env.Path("src/b-base.mib"), kBaseModule);
  const std::string pattern = env.Path("src/*.mib").string();
  ASSERT_EQ(RunArgs({pattern, "-Lc", "-Rsn"}).exitCode, 1);
  fs::create_directories(env.Path("out"));
  RunResult batch = RunArgs({pattern, "-B", "-Rr", "-Sc" + env.Path("out").string() + "/", "-Rdn"});
  EXPECT_EQ(batch.exitCode, 1) << batch.output;
  EXPECT_NE(batch.output.find("BASE-MIB already loaded."), std::string::npos) << batch.output;
  for (const char *module : {"USER-MIB", "BASE-MIB"}) {
    EXPECT_TRUE(fs::exists(env.Path("out") / (std::string(module) + ".smidb"))) << module << batch.output;
  }
}

// An error of a file before its imports is that file's own: the modules it
// imports compile clean and serve the later files of the batch (they were
// marked failed, and every later file importing them failed with error 53).
TEST(AnvilRun, AnImportersEarlierErrorDoesNotFailWhatItImports) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/a-bad.mib"),
            "BAD-MIB DEFINITIONS ::= BEGIN\n"
            "IMPORTS kxBase kxBase2 FROM BASE-MIB;\n"
            "kxBad OBJECT IDENTIFIER ::= { kxBase 7 }\n"
            "END\n");
  WriteFile(env.Path("src/b-user.mib"), kUserModule);
  WriteFile(env.Path("src/c-base.mib"),
            "BASE-MIB DEFINITIONS ::= BEGIN\nkxBase OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99999 }\n"
            "kxBase2 OBJECT IDENTIFIER ::= { kxBase 2 }\nEND\n");
  const std::string pattern = env.Path("src/*.mib").string();
  ASSERT_EQ(RunArgs({pattern, "-Lc", "-Rsn"}).exitCode, 1);
  fs::create_directories(env.Path("out"));
  RunResult batch = RunArgs({pattern, "-B", "-Rr", "-Sc" + env.Path("out").string() + "/", "-Rdn"});
  EXPECT_NE(batch.output.find("Error 20"), std::string::npos) << batch.output;
  EXPECT_EQ(batch.output.find("Error 53"), std::string::npos) << batch.output;
  EXPECT_EQ(batch.output.find("Importing of BASE-MIB failed."), std::string::npos) << batch.output;
  for (const char *module : {"USER-MIB", "BASE-MIB"})
    EXPECT_TRUE(fs::exists(env.Path("out") / (std::string(module) + ".smidb"))) << module << batch.output;
  EXPECT_FALSE(fs::exists(env.Path("out/BAD-MIB.smidb")));
}

// A batch run that skips the compiled modules (-N) still compiles a new
// module that imports one of them, whichever comes first in the batch: the
// skipped module is read again as the new module's import.
TEST(AnvilRun, SkippedCompiledModulesStayImportableInTheSameBatch) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/a-base.mib"), kBaseModule);
  WriteFile(env.Path("src/b-user.mib"), kUserModule);
  const std::string pattern = env.Path("src/*.mib").string();
  const std::string save = "-Sa" + env.Path("db").string() + "/";
  fs::create_directories(env.Path("db"));
  RunResult first = RunArgs({pattern, "-B", "-Rr", "-Rf", "-N", save, "-Rdn"});
  ASSERT_TRUE(fs::exists(env.Path("db/USER-MIB.smidb"))) << first.output;

  WriteFile(env.Path("src/c-new.mib"),
            "NEW-MIB DEFINITIONS ::= BEGIN\nIMPORTS kxBase FROM BASE-MIB;\n"
            "kxNew OBJECT IDENTIFIER ::= { kxBase 2 }\nEND\n");
  RunResult again = RunArgs({pattern, "-B", "-Rr", "-Rf", "-N", save, "-Rdn"});
  EXPECT_EQ(again.output.find("Error 53"), std::string::npos) << again.output;
  EXPECT_TRUE(fs::exists(env.Path("db/NEW-MIB.smidb"))) << again.output;
  EXPECT_EQ(again.exitCode, 1) << again.output;
}

}  // namespace

namespace {

std::vector<std::string> NamesIn(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the anvil program with ARGS, its output into OUTPUT_FD (0: /dev/null)
// and, when LIMIT is not 0, files limited to LIMIT bytes; the wait status.
int RunAnvilProcess(const std::vector<std::string> &args, int outputFd, rlim_t limit) {
  std::string program = (kxtest::BinaryDir() / "anvil").string();
  pid_t child = fork();
  if (child == 0) {
    if (limit) {
      struct rlimit small {
        limit, limit
      };
      setrlimit(RLIMIT_FSIZE, &small);
      signal(SIGXFSZ, SIG_DFL);
    }
    dup2(outputFd ? outputFd : open("/dev/null", O_WRONLY), 1);
    std::vector<char *> argv{program.data()};
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// Runs the anvil program with a file-size limit, so that it is killed (by
// SIGXFSZ) while it writes a database larger than the limit.
int RunKilledWhileSaving(const std::vector<std::string> &args, rlim_t limit) {
  const int status = RunAnvilProcess(args, 0, limit);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

// A run killed while it writes its database leaves a partial temporary file
// and its journal; the next run removes both and keeps the old database and
// registration, and a run after that saves and registers as usual.
TEST(AnvilRun, TheNextRunCleansUpAfterARunKilledWhileSaving) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/good.mib"), kGoodModule);
  fs::path out = env.Path("out"), db = out / "good.smidb";
  WriteFile(db, "previous database");
  fs::path root = env.Path("shared") / "SMI Modules";
  const std::vector<std::string> args{env.Path("src/good.mib").string(), "-Sc" + db.string(), "-Rdn", "-Rsn"};

  ASSERT_EQ(RunKilledWhileSaving(args, 600), SIGXFSZ);
  std::vector<std::string> left = NamesIn(out);
  ASSERT_EQ(left.size(), 2u);  // the old database and the partial new one
  EXPECT_EQ(left[0].rfind(".anvil-", 0), 0u) << left[0];
  bool journalLeft = false;
  for (const auto &name : NamesIn(root)) journalLeft = journalLeft || name.rfind("save-", 0) == 0;
  EXPECT_TRUE(journalLeft);

  RunResult next = RunArgs({env.Path("src/good.mib").string()});
  EXPECT_EQ(next.exitCode, 1) << next.output;
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"good.smidb"});
  for (const auto &name : NamesIn(root)) EXPECT_NE(name.rfind("save-", 0), 0u) << name;
  std::ifstream in(db);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "previous database");
  EXPECT_FALSE(fs::exists(Registration(env, "GOOD-MIB")));

  RunResult saved = RunArgs(args);
  EXPECT_EQ(saved.exitCode, 1) << saved.output;
  EXPECT_EQ(NamesIn(out), std::vector<std::string>{"good.smidb"});
  std::ifstream reg(Registration(env, "GOOD-MIB"));
  std::string text((std::istreambuf_iterator<char>(reg)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Database Path=" + db.string()), std::string::npos) << text;
}

// Runs the anvil program itself (a process of its own reads registrations as
// the compile asks for them, by name) and returns its output.
RunResult RunAnvilProgram(const std::vector<std::string> &args, const fs::path &output) {
  const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int status = RunAnvilProcess(args, fd, 0);
  close(fd);
  std::ifstream in(output);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
          std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

// A listing that cannot be written (a full disk) fails the run, though the
// compile itself succeeded; the same run into a file succeeds.
TEST(AnvilRun, AListingThatCannotBeWrittenFailsTheRun) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/good.mib"), kGoodModule);
  const std::vector<std::string> args{env.Path("src/good.mib").string(), "-Dn"};

  RunResult written = RunAnvilProgram(args, env.Path("listing.txt"));
  EXPECT_EQ(written.exitCode, 1) << written.output;
  EXPECT_NE(written.output.find("Finished."), std::string::npos);

  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const int status = RunAnvilProcess(args, full, 0);
  close(full);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Module names count with their letter case: two modules whose names differ
// in case only both register, each in a file of its own, and each resolves as
// an import, whether the registrations are read as the compile asks for them
// (the program) or all at once (a second run in this process).
TEST(AnvilRun, ModulesNamedAlikeButForCaseRegisterAndImportApart) {
  kxtest::TempEnvironment env;
  const char *twin = R"(%s DEFINITIONS ::= BEGIN
%s OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 %d }
END
)";
  char text[256];
  std::snprintf(text, sizeof text, twin, "CASE-MIB", "upperRoot", 99901);
  WriteFile(env.Path("src/upper.mib"), text);
  std::snprintf(text, sizeof text, twin, "Case-MIB", "mixedRoot", 99902);
  WriteFile(env.Path("src/mixed.mib"), text);
  WriteFile(env.Path("user/user.mib"),
            "USER-MIB DEFINITIONS ::= BEGIN\nIMPORTS mixedRoot FROM Case-MIB upperRoot FROM CASE-MIB;\n"
            "fromMixed OBJECT IDENTIFIER ::= { mixedRoot 1 }\n"
            "fromUpper OBJECT IDENTIFIER ::= { upperRoot 1 }\nEND\n");
  RunResult scan = RunArgs({env.Path("src/*.mib").string(), "-Lc", "-Rsn"});
  ASSERT_EQ(scan.exitCode, 1) << scan.output;
  for (const char *module : {"CASE-MIB", "Case-MIB"}) {
    std::ifstream reg(Registration(env, module));
    std::string registration((std::istreambuf_iterator<char>(reg)), std::istreambuf_iterator<char>());
    EXPECT_NE(registration.find(std::string("Module Identity=") + module + "\r\n"), std::string::npos)
        << module << ": " << registration;
  }
  EXPECT_NE(scan.output.find("Case-MIB"), std::string::npos) << scan.output;

  const std::vector<std::string> compile{env.Path("user/user.mib").string(), "-Rr", "-Rf",
                                         "-Sc" + env.Path("user/user.smidb").string()};
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "the program" : "in process");
    RunResult r = run == 0 ? RunAnvilProgram(compile, env.Path("user/out.txt")) : RunArgs(compile);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("\n0 error(s)"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Case-MIB imported OK."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("CASE-MIB imported OK."), std::string::npos) << r.output;
  }
}

// The name and OID of every node record of a compiled database.
std::vector<std::string> DatabaseNodes(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
  std::vector<std::string> nodes;
  for (uint64_t at = 0;;) {
    smidb::RecordView r(data, bytes.size(), at);
    if (!r.Valid()) break;
    const uint32_t k = r.Kind();
    if (k == smidb::kOidValue || k == smidb::kModuleIdentity) {
      std::vector<uint32_t> oid;
      r.Oid(oid);
      std::string text;
      for (size_t i = 0; i < oid.size(); ++i) text += (i ? "." : "") + std::to_string(oid[i]);
      nodes.push_back(std::string(r.Text(16).value_or("")) + " " + text);
    }
    if (r.Next() == 0) break;
    at = r.Next();
  }
  return nodes;
}

// The MODULE-IDENTITY of a module often sits below nodes the module defines
// only later: the names the compiler made up for them meanwhile give way to
// the module's own, in the database and in the tree print.
TEST(AnvilRun, NodesTheModuleNamesAfterUseKeepTheirNames) {
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/impl.mib"), R"(IMPL-MIB DEFINITIONS ::= BEGIN
implMIB MODULE-IDENTITY
  LAST-UPDATED "202601010000Z" ORGANIZATION "o" CONTACT-INFO "c" DESCRIPTION "d"
  ::= { iso 3 6 1 4 1 99997 1 1 }
implRoot OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99997 }
implMid OBJECT IDENTIFIER ::= { implRoot 1 }
implOther OBJECT IDENTIFIER ::= { implRoot 2 }
END
)");
  const fs::path db = env.Path("impl.smidb");
  RunResult r = RunArgs({env.Path("src/impl.mib").string(), "-Sc" + db.string(), "-DnimplRoot"});
  ASSERT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("Warning 21 : Node \"isox3x6x1x4x1x99997\" with OID \"1.3.6.1.4.1.99997\" created"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("AGGREGATE: implRoot\nOID: 1.3.6.1.4.1.99997"), std::string::npos) << r.output;
  // Below the path iso, isox3 ... isox3x6x1x4x1 that { iso 3 6 1 4 1 ... } makes:
  std::vector<std::string> nodes = DatabaseNodes(db), own;
  for (const std::string &node : nodes)
    if (node.rfind("iso", 0) != 0) own.push_back(node);
  EXPECT_EQ(own, (std::vector<std::string>{"implRoot 1.3.6.1.4.1.99997", "implMid 1.3.6.1.4.1.99997.1",
                                           "implMIB 1.3.6.1.4.1.99997.1.1", "implOther 1.3.6.1.4.1.99997.2"}))
      << ::testing::PrintToString(nodes);
}

}  // namespace

// A module name becomes a database file name and a registration key, so a
// name that is not an identifier is an error: nothing is saved, registered or
// left in the shared folder, and a proper name in the same place compiles.
TEST(AnvilRun, ModuleNamesThatAreNotIdentifiersAreRefused) {
  const char *const names[] = {"..", "../../x", "/x"};
  for (const char *name : names) {
    SCOPED_TRACE(name);
    kxtest::TempEnvironment env;
    WriteFile(env.Path("src/a.mib"), std::string(name) + " DEFINITIONS ::= BEGIN\nEND\n");
    fs::create_directories(env.Path("out"));
    RunResult r = RunArgs({env.Path("src/a.mib").string(), "-Sc" + env.Path("out").string() + "/", "-Rdn", "-Rsn"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find(" : Error 20 : Expected \"module name\" but found \""), std::string::npos) << r.output;
    EXPECT_TRUE(NamesIn(env.Path("out")).empty());
    const fs::path root = env.Path("shared") / "SMI Modules";
    EXPECT_FALSE(fs::exists(root / "Module Registrations" / (std::string(name) + ".ini")));
    if (fs::exists(root)) {
      for (const auto &e : fs::recursive_directory_iterator(root))
        EXPECT_TRUE(e.is_directory() || e.path().filename() == "lock.file") << e.path();
    }
    EXPECT_FALSE(fs::exists(env.Path("x.smidb")));
  }
  kxtest::TempEnvironment env;
  WriteFile(env.Path("src/a.mib"), "Good_Name-9 DEFINITIONS ::= BEGIN\nEND\n");
  fs::create_directories(env.Path("out"));
  RunResult r = RunArgs({env.Path("src/a.mib").string(), "-Sc" + env.Path("out").string() + "/"});
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_TRUE(fs::exists(env.Path("out/Good_Name-9.smidb"))) << r.output;
}
