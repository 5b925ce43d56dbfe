// Cutting modules out of small paged RFC texts, the text helpers, the files
// of a folder pattern and the extraction run with its overwrite questions.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasrfc/Rfc2Smi.h"
#include "atlasrfc/RfcExtractRun.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The module lines of an extracted text: past the six header lines, "\r\n"
// ends checked and taken off.
std::vector<std::string> BodyLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_GE(lines.size(), 6u);
  if (lines.size() >= 6) lines.erase(lines.begin(), lines.begin() + 6);
  return lines;
}

const char *const kPageEnd =
    "Case, et al.                Standards Track                    [Page 7]\n"
    "\f\n"
    "RFC 3413                   SNMP Applications              December 2002\n"
    "\n"
    "\n";

class RfcExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    atlas::SetExportClock([] { return std::time_t{1452859200}; });  // Friday, January 15, 2016 12:00 UTC
  }
  void TearDown() override {
    atlas::SetExportClock(nullptr);
    atlas::SetExportProfileReader(nullptr);
  }
  fs::path Write(const std::string &name, const std::string &text) {
    fs::path path = env_.Path(name);
    WriteFile(path, text);
    return path;
  }
  kxtest::TempEnvironment env_;
};

TEST(TextContainsWordTest, WholeWordsFirstOccurrenceAndCase) {
  struct Case {
    const char *text, *word;
    int caseSensitive, wholeWord, expected;
  } cases[] = {
      {"END", "END", 1, 1, 1},
      {"   END.", "END", 1, 1, 1},
      {"END_OF", "END", 1, 1, 1},
      {"x-END-y", "END", 1, 1, 1},
      {"ENDS", "END", 1, 1, 0},
      {"END2", "END", 1, 1, 0},
      {"AEND", "END", 1, 1, 0},
      {"9END", "END", 1, 1, 0},
      {"ENDS then END", "END", 1, 1, 0},  // only the first occurrence counts
      {"ENDS", "END", 1, 0, 1},
      {"end", "END", 1, 1, 0},
      {"end", "END", 0, 1, 1},
      {"The End.", "eND", 0, 1, 1},
      {"", "END", 0, 0, 0},
      {"BEGIN", "END", 1, 0, 0},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TextContainsWord(c.text, c.word, c.caseSensitive, c.wholeWord), c.expected)
        << '"' << c.text << "\" " << c.word << " case " << c.caseSensitive << " whole " << c.wholeWord;
}

TEST(RfcNamesTest, RfcNameAndTheFourSchemes) {
  EXPECT_EQ(CRfc2Smi::RfcNameOf("/some/where/rfc3413.txt"), "RFC3413");
  EXPECT_EQ(CRfc2Smi::RfcNameOf("rfc3413"), "RFC3413");
  EXPECT_EQ(CRfc2Smi::RfcNameOf("/a.b/rfc1213.old.txt"), "RFC1213.OLD");
  struct Case {
    int scheme;
    const char *expected;
  } cases[] = {{1, "SNMP-TARGET-MIB_RFC3413.my"},
               {2, "RFC3413_SNMP-TARGET-MIB.my"},
               {3, "SNMP-TARGET-MIB.my"},
               {4, "RFC3413.my"},
               {0, ".my"},
               {5, ".my"}};
  for (const Case &c : cases) {
    CRfc2Smi extractor;
    extractor.SetFileNameMode(c.scheme);
    std::string name;
    EXPECT_TRUE(extractor.MakeFileName("SNMP-TARGET-MIB", "RFC3413", name));
    EXPECT_EQ(name, c.expected) << c.scheme;
  }
  // Module names become file names that stay in their folder.
  CRfc2Smi extractor;
  extractor.SetFileNameMode(3);
  std::string name = "old";
  EXPECT_TRUE(extractor.MakeFileName("A/../B", "RFC1", name));
  EXPECT_EQ(name, "A_.._B.my");
  EXPECT_FALSE(extractor.MakeFileName("..", "RFC1", name));
  EXPECT_EQ(name, "");
  extractor.SetFileNameMode(4);
  EXPECT_TRUE(extractor.MakeFileName("..", "RFC1", name));
  EXPECT_EQ(name, "RFC1.my");
}

TEST(RfcTextHelpersTest, LineEndsAndHeader) {
  std::string text;
  AppendRfcLine(text, "a\n");
  AppendRfcLine(text, "b\r\n");
  AppendRfcLine(text, "c");
  AppendRfcLine(text, "\n");
  EXPECT_EQ(text, "a\r\nb\r\nc\r\n\r\n");

  setenv("TZ", "UTC", 1);
  tzset();
  atlas::SetExportClock([] { return std::time_t{1433167509}; });  // Monday, June 01, 2015 14:05:09 UTC
  std::string header = "x\r\n";
  WriteExtractHeader(header, "RFC3413", "SNMP-TARGET-MIB.my");
  atlas::SetExportClock(nullptr);
  EXPECT_EQ(
      header,
      "x\r\n--\r\n-- SNMP-TARGET-MIB.my\r\n-- Extracted from RFC3413 by Korinex Atlas Version 10.0 Build "
      "1010\r\n-- Monday, June 01, 2015 at 14:05:09\r\n--\r\n\r\n");
}

// Two modules, the first indented and broken by pages in its description,
// in a clause list and right after a non-empty line; the second with the
// footer straight after a text line, an END inside a description and a
// comment, a line far over 79 characters and CR LF line ends.
TEST_F(RfcExtractTest, TwoModulesAcrossPageBreaks) {
  std::string longLine = "    -- " + std::string(200, 'x') + " END of a long line";
  std::string text = std::string("Network Working Group\n\n   Some prose before the modules.\n\n") +
                     "   FIRST-MIB DEFINITIONS ::= BEGIN\n"
                     "\n"
                     "IMPORTS a FROM B;\n"
                     "\n"
                     "x OBJECT-TYPE\n"
                     "    DESCRIPTION \"text before the break\n"
                     "\n"
                     "\n" +
                     kPageEnd +
                     "        and after it\"\n"
                     "    ::= { y 1 }\n"
                     "g OBJECT-GROUP\n"
                     "    OBJECTS { a,\n"
                     "              b,\n" +
                     kPageEnd +
                     "              c }\n"
                     "    ::= { y 2 }\n"
                     "END\n"
                     "\n"
                     "Prose between the modules.\n"
                     "SECOND-MIB DEFINITIONS ::= BEGIN\r\n"
                     "t ::= TEXTUAL-CONVENTION\r\n"
                     "    DESCRIPTION \"goes on until the END of the table\r\n"
                     "        END\"\r\n"
                     "    -- END in a comment -- SYNTAX INTEGER\r\n" +
                     longLine + "\r\n" +
                     "    ::= { z 1 }\r\n"
                     "Case, et al.                Standards Track                    [Page 9]\r\n"
                     "\f\r\n"
                     "RFC 3413                   SNMP Applications              December 2002\r\n"
                     "\r\n"
                     "\r\n"
                     "END\r\n"
                     "\n"
                     "More prose.\n";
  fs::path path = Write("docs/rfc3413.txt", text);
  CRfc2Smi extractor;
  extractor.SetFileNameMode(1);
  ASSERT_EQ(extractor.Extract(path.string()), 1);
  ASSERT_EQ(extractor.Modules().size(), 2u);

  const CRfcExModule &first = *extractor.Modules()[0];
  EXPECT_EQ(first.m_strModuleName, "FIRST-MIB");
  EXPECT_EQ(first.m_strFileName, "FIRST-MIB_RFC3413.my");
  EXPECT_EQ(first.m_strRfcName, "RFC3413");
  EXPECT_EQ(first.m_strText.substr(0, first.m_strText.find("FIRST-MIB DEF") - 3),
            "--\r\n-- FIRST-MIB_RFC3413.my\r\n-- Extracted from RFC3413 by Korinex Atlas Version 10.0 Build "
            "1010\r\n-- Friday, January 15, 2016 at 12:00:00\r\n--\r\n\r\n");
  std::vector<std::string> expectFirst = {"   FIRST-MIB DEFINITIONS ::= BEGIN",
                                          "",
                                          "IMPORTS a FROM B;",
                                          "",
                                          "x OBJECT-TYPE",
                                          "    DESCRIPTION \"text before the break",
                                          "        and after it\"",
                                          "    ::= { y 1 }",
                                          "g OBJECT-GROUP",
                                          "    OBJECTS { a,",
                                          "              b,",
                                          "              c }",
                                          "    ::= { y 2 }",
                                          "END"};
  EXPECT_EQ(BodyLines(first.m_strText), expectFirst);

  const CRfcExModule &second = *extractor.Modules()[1];
  EXPECT_EQ(second.m_strModuleName, "SECOND-MIB");
  std::vector<std::string> expectSecond = {"SECOND-MIB DEFINITIONS ::= BEGIN",
                                           "t ::= TEXTUAL-CONVENTION",
                                           "    DESCRIPTION \"goes on until the END of the table",
                                           "        END\"",
                                           "    -- END in a comment -- SYNTAX INTEGER",
                                           longLine,
                                           "    ::= { z 1 }",
                                           "END"};
  EXPECT_EQ(BodyLines(second.m_strText), expectSecond);
}

// A page break drops its footer and header whichever line carries the form
// feed: a line of its own, the header's start or the footer's end; no line
// of the module goes with them.
TEST_F(RfcExtractTest, EveryFormFeedPlacementDropsFooterAndHeaderOnly) {
  const std::string footer = "Case, et al.                Standards Track                    [Page 7]";
  const std::string header = "RFC 3413                   SNMP Applications              December 2002";
  const struct {
    const char *what;
    std::string pageBreak;
  } cases[] = {
      {"own line", footer + "\n\f\n" + header + "\n"},
      {"header's start", footer + "\n\f" + header + "\n"},
      {"footer's end", footer + "\f\n" + header + "\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text =
        "PAGE-MIB DEFINITIONS ::= BEGIN\n"
        "x OBJECT-TYPE\n"
        "    STATUS current\n"
        "\n\n" +
        c.pageBreak +
        "\n\n"
        "    ::= { y 1 }\n"
        "END\n";
    fs::path path = Write(std::string("rfc3413-") + std::to_string(&c - cases) + ".txt", text);
    CRfc2Smi extractor;
    ASSERT_EQ(extractor.Extract(path.string()), 1);
    ASSERT_EQ(extractor.Modules().size(), 1u);
    EXPECT_EQ(BodyLines(extractor.Modules()[0]->m_strText),
              (std::vector<std::string>{"PAGE-MIB DEFINITIONS ::= BEGIN", "x OBJECT-TYPE",
                                        "    STATUS current", "    ::= { y 1 }", "END"}));
  }
}

TEST_F(RfcExtractTest, NestedMacrosOpenModulesAndFilesWithoutModules) {
  struct Case {
    const char *name, *text;
    std::vector<std::string> modules;
  } cases[] = {
      {"macro.txt",
       "M DEFINITIONS ::= BEGIN\nOBJECT-TYPE MACRO ::=\nBEGIN\n  TYPE NOTATION ::= x\nEND\nEND\n",
       {"M"}},
      {"open.txt", "A DEFINITIONS ::= BEGIN\nx ::= 1\nEND\nB DEFINITIONS ::= BEGIN\ny ::= 2\n", {"A"}},
      // A module that never closed gives way to the next; the count starts again.
      {"restart.txt", "A DEFINITIONS ::= BEGIN\nq MACRO ::= BEGIN\nB DEFINITIONS ::= BEGIN\nEND\n", {"B"}},
      {"prose.txt", "Just text.\n\n-- X DEFINITIONS ::= BEGIN in a comment\n ::= BEGIN\nEND\n", {}},
      // Indentation of tabs is no part of the name, as that of blanks.
      {"tabbed.txt", "\t \tT-MIB DEFINITIONS ::= BEGIN\nx ::= 1\nEND\n", {"T-MIB"}},
      // A byte order mark before the first line is no part of the name.
      {"marked.txt",
       "\xEF\xBB\xBF"
       "BOM-MIB DEFINITIONS ::= BEGIN\r\nEND\r\n",
       {"BOM-MIB"}},
      {"empty.txt", "", {}},
  };
  for (const Case &c : cases) {
    CRfc2Smi extractor;
    extractor.SetFileNameMode(3);
    ASSERT_EQ(extractor.Extract(Write(c.name, c.text).string()), 1) << c.name;
    std::vector<std::string> names;
    for (const auto &module : extractor.Modules()) {
      names.push_back(module->m_strModuleName);
      EXPECT_EQ(module->m_strFileName, module->m_strModuleName + ".my") << c.name;
    }
    EXPECT_EQ(names, c.modules) << c.name;
  }
  CRfc2Smi extractor;
  EXPECT_EQ(extractor.Extract(""), 0);
  EXPECT_EQ(extractor.Extract(env_.Path("missing.txt").string()), 0);
  EXPECT_EQ(extractor.Extract(env_.Root().string()), 0);
  EXPECT_TRUE(extractor.Modules().empty());
}

TEST_F(RfcExtractTest, AddFolderFilesOrderMasksAndSubfolders) {
  for (const char *name : {"b/rfc2.txt", "b/RFC1.TXT", "b/notes.doc", "b/plain", "b/sub2/rfc4.txt",
                           "b/sub1/rfc3.txt", "b/sub1/deep/rfc5.txt"})
    Write(name, "x");
  fs::create_directories(env_.Path("b/folder.txt"));
  std::string base = env_.Path("b").string();
  struct Case {
    std::string pattern;
    bool recurse;
    int result;
    std::vector<std::string> files;
  } cases[] = {
      {base + "/*.txt", false, 1, {"/RFC1.TXT", "/rfc2.txt"}},
      {base + "/*.*", false, 1, {"/RFC1.TXT", "/notes.doc", "/plain", "/rfc2.txt"}},
      {base + "/*.txt",
       true,
       1,
       {"/RFC1.TXT", "/rfc2.txt", "/sub1/rfc3.txt", "/sub1/deep/rfc5.txt", "/sub2/rfc4.txt"}},
      {base + "/rfc?.TXT", false, 1, {"/RFC1.TXT", "/rfc2.txt"}},
      {base + "/*.mib", true, 0, {}},
      {"", true, 0, {}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> list = {"kept"};
    EXPECT_EQ(AddFolderFiles(list, c.pattern, c.recurse), c.result) << c.pattern;
    std::vector<std::string> expected = {"kept"};
    for (const std::string &file : c.files) expected.push_back(base + file);
    EXPECT_EQ(list, expected) << c.pattern;
  }
}

// The run over a template: the same RFC twice asks about every file the
// second time; No skips, Yes to All stops the questions.
TEST_F(RfcExtractTest, RunAsksBeforeReplacingAndLogs) {
  std::string twoModules =
      std::string("A-MIB DEFINITIONS ::= BEGIN\nEND\n") + "B-MIB DEFINITIONS ::= BEGIN\nEND\n";
  fs::path rfc = Write("in/rfc9999.txt", twoModules);
  fs::path out = env_.Path("out");
  fs::create_directories(out);
  atlas::SetExportProfileReader([](const std::string &section, const std::string &key, int fallback) {
    return section == "Settings" && key == "RFCExtractFileNames" ? 3 : fallback;
  });
  CRFCWizardTemplate wizard;
  wizard.m_files = {rfc.string(), rfc.string()};
  wizard.m_strDestination = out.string() + "/";  // no doubled separator in target paths

  std::vector<std::string> asked;
  std::vector<int> answers = {kOverwriteNo, kOverwriteYes};
  CRfcExtractRun run(&wizard, [&](const std::string &question) {
    asked.push_back(question);
    return answers[asked.size() - 1];
  });
  ASSERT_EQ(run.RunExtraction(), 1);
  std::string a = out.string() + "/A-MIB.my", b = out.string() + "/B-MIB.my";
  EXPECT_EQ(asked,
            (std::vector<std::string>{"File \"" + a + "\" already exists. Do you want to overwrite it? ",
                                      "File \"" + b + "\" already exists. Do you want to overwrite it? "}));
  EXPECT_EQ(run.Log(), "Saving " + a + ".\r\nSaving " + b + ".\r\nSaving " + b +
                           ".\r\n\r\nCompleted.\r\n3 file(s) extracted.\r\n");
  EXPECT_EQ(run.Status(), "MIB extraction complete.");
  EXPECT_EQ(run.Range(), 2);
  EXPECT_EQ(run.Position(), 2);
  EXPECT_EQ(BodyLines(ReadFile(a)), (std::vector<std::string>{"A-MIB DEFINITIONS ::= BEGIN", "END"}));

  // Yes to All: one question for the first file, none after it.
  asked.clear();
  answers = {kOverwriteAll};
  CRfcExtractRun again(&wizard, [&](const std::string &question) {
    asked.push_back(question);
    return answers.at(asked.size() - 1);
  });
  ASSERT_EQ(again.RunExtraction(), 1);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(again.OverwriteAll());
  EXPECT_EQ(again.SavedCount(), 4);

  // Closing the question skips the file like No; the modules were found
  // all the same, none of them was extracted.
  CRfcExtractRun closed(&wizard, [](const std::string &) { return int(kOverwriteClosed); });
  ASSERT_EQ(closed.RunExtraction(), 1);
  EXPECT_EQ(closed.Log(), "\r\nCompleted.\r\n0 file(s) extracted.\r\n");

  // Only a text without any module is said to hold none.
  CRFCWizardTemplate empty = wizard;
  empty.m_files = {Write("in/rfc9998.txt", "No module in this text.\n").string()};
  CRfcExtractRun none(&empty, nullptr);
  ASSERT_EQ(none.RunExtraction(), 1);
  EXPECT_EQ(none.Log(), "No MIB definitions found.\r\n");

  EXPECT_EQ(CRfcExtractRun(nullptr, nullptr).RunExtraction(), 0);
}

// One file per RFC ("<RFC_NAME>.my"): the RFC's modules go into the one file,
// one after the other, without a question about the file the run just wrote.
TEST_F(RfcExtractTest, OneFilePerRfcHoldsEveryModule) {
  fs::path rfc = Write("in/rfc9998.txt", std::string("A-MIB DEFINITIONS ::= BEGIN\nEND\n") +
                                             "B-MIB DEFINITIONS ::= BEGIN\nEND\n");
  fs::path out = env_.Path("one");
  fs::create_directories(out);
  atlas::SetExportProfileReader([](const std::string &section, const std::string &key, int fallback) {
    return section == "Settings" && key == "RFCExtractFileNames" ? 4 : fallback;
  });
  CRFCWizardTemplate wizard;
  wizard.m_files = {rfc.string()};
  wizard.m_strDestination = out.string();
  int asked = 0;
  CRfcExtractRun run(&wizard, [&](const std::string &) {
    ++asked;
    return int(kOverwriteNo);
  });
  ASSERT_EQ(run.RunExtraction(), 1);
  EXPECT_EQ(asked, 0);
  const std::string file = out.string() + "/RFC9998.my";
  EXPECT_EQ(run.Log(), "Saving " + file + ".\r\n\r\nCompleted.\r\n1 file(s) extracted.\r\n");
  const std::string text = ReadFile(file);
  EXPECT_NE(text.find("A-MIB DEFINITIONS ::= BEGIN"), std::string::npos) << text;
  EXPECT_NE(text.find("B-MIB DEFINITIONS ::= BEGIN"), std::string::npos) << text;
  EXPECT_LT(text.find("A-MIB DEFINITIONS"), text.find("B-MIB DEFINITIONS"));

  // Run again: the file is asked about once; kept, it stays whole, though a
  // later module of the RFC would have been answered Yes.
  std::vector<int> answers = {int(kOverwriteNo), int(kOverwriteYes)};
  asked = 0;
  CRfcExtractRun again(&wizard, [&](const std::string &) { return answers[size_t(asked++)]; });
  ASSERT_EQ(again.RunExtraction(), 1);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(ReadFile(file), text);
}

TEST_F(RfcExtractTest, RunLogsWhatItCannotSave) {
  fs::path rfc = Write("in/rfc1.txt", ".. DEFINITIONS ::= BEGIN\nEND\nC/D DEFINITIONS ::= BEGIN\nEND\n");
  fs::path none = Write("in/none.txt", "no modules here\n");
  atlas::SetExportProfileReader([](const std::string &, const std::string &key, int fallback) {
    return key == "RFCExtractFileNames" ? 3 : fallback;
  });
  CRFCWizardTemplate wizard;
  wizard.m_files = {none.string(), env_.Path("in/missing.txt").string(), rfc.string()};
  wizard.m_strDestination = env_.Path("out").string();
  fs::create_directories(wizard.m_strDestination);
  CRfcExtractRun run(&wizard, nullptr);
  ASSERT_EQ(run.RunExtraction(), 1);
  // ".." names no file and "/" stays inside the destination.
  EXPECT_EQ(run.Log(), "The module name \"..\" in " + rfc.string() +
                           " cannot name a file; the module is not saved.\r\nSaving " +
                           wizard.m_strDestination +
                           "/C_D.my.\r\n\r\nCompleted.\r\n1 file(s) extracted.\r\n");
  EXPECT_TRUE(fs::exists(env_.Path("out/C_D.my")));

  // An unwritable destination: logged with the reason, not counted.
  if (geteuid() != 0) {
    chmod(wizard.m_strDestination.c_str(), 0500);
    fs::remove(env_.Path("out/C_D.my"));
  } else {
    wizard.m_strDestination = env_.Path("in/none.txt").string();  // a file, not a folder
  }
  CRfcExtractRun failing(&wizard, nullptr);
  ASSERT_EQ(failing.RunExtraction(), 1);
  chmod(env_.Path("out").c_str(), 0700);
  EXPECT_NE(failing.Log().find("Cannot write " + wizard.m_strDestination + "/C_D.my: "), std::string::npos)
      << failing.Log();
  EXPECT_NE(failing.Log().find("\r\nCompleted.\r\n0 file(s) extracted.\r\n"), std::string::npos)
      << failing.Log();
  EXPECT_EQ(failing.Log().find("No MIB definitions found."), std::string::npos) << failing.Log();
  EXPECT_EQ(failing.SavedCount(), 0);
}

}  // namespace

// A module without its END is not saved, and the extraction says so, naming
// the RFC file (the run's log holds the problems of every file it reads): one
// cut off by the next module's start and one cut off by the end of the text.
TEST_F(RfcExtractTest, ModulesWithoutEndAreReported) {
  fs::path path = Write("docs/rfc9999.txt",
                        "CUT-MIB DEFINITIONS ::= BEGIN\nx OBJECT IDENTIFIER ::= { y 1 }\n\n"
                        "WHOLE-MIB DEFINITIONS ::= BEGIN\nEND\n"
                        "LAST-MIB DEFINITIONS ::= BEGIN\nz OBJECT IDENTIFIER ::= { y 2 }\n");
  CRfc2Smi extractor;
  ASSERT_EQ(extractor.Extract(path.string()), 1);
  ASSERT_EQ(extractor.Modules().size(), 1u);
  EXPECT_EQ(extractor.Modules()[0]->m_strModuleName, "WHOLE-MIB");
  EXPECT_EQ(extractor.Problems(),
            (std::vector<std::string>{
                "The module \"CUT-MIB\" in " + path.string() + " has no END; the module is not saved.",
                "The module \"LAST-MIB\" in " + path.string() + " has no END; the module is not saved."}));
}

// A quoted text left open (a broken description, or prose with a lone quote
// after a module that lost its END) does not swallow the modules after it: a
// line that opens a module starts it even there, the broken module is
// reported, and the next module comes out whole. A DEFINITIONS text inside a
// description that does not open its line stays part of the description.
TEST_F(RfcExtractTest, OpenQuoteDoesNotSwallowTheNextModule) {
  const std::string whole =
      "  NEXT-MIB DEFINITIONS ::= BEGIN\n"
      "  n OBJECT-TYPE\n"
      "      DESCRIPTION \"a whole \"\n"
      "      ::= { y 3 }\n"
      "  END\n";
  const std::vector<std::string> wholeLines = {"  NEXT-MIB DEFINITIONS ::= BEGIN", "  n OBJECT-TYPE",
                                               "      DESCRIPTION \"a whole \"", "      ::= { y 3 }",
                                               "  END"};
  const struct {
    const char *what;
    std::string before;
  } cases[] = {
      {"description without its closing quote",
       "BROKEN-MIB DEFINITIONS ::= BEGIN\nx OBJECT-TYPE\n    DESCRIPTION \"never closed\n    ::= { y 1 }\n"
       "END\n\n"},
      {"module without END, prose with a lone quote",
       "BROKEN-MIB DEFINITIONS ::= BEGIN\nx ::= { y 1 }\n\n   The \"NEXT-MIB module follows.\n\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fs::path path = Write("rfc7777-" + std::to_string(&c - cases) + ".txt", c.before + whole);
    CRfc2Smi extractor;
    ASSERT_EQ(extractor.Extract(path.string()), 1);
    ASSERT_EQ(extractor.Modules().size(), 1u);
    EXPECT_EQ(extractor.Modules()[0]->m_strModuleName, "NEXT-MIB");
    EXPECT_EQ(BodyLines(extractor.Modules()[0]->m_strText), wholeLines);
    EXPECT_EQ(extractor.Problems(),
              (std::vector<std::string>{"The module \"BROKEN-MIB\" in " + path.string() +
                                        " has no END; the module is not saved."}));
  }

  fs::path quoted = Write("rfc7778.txt",
                          "DOC-MIB DEFINITIONS ::= BEGIN\n"
                          "d OBJECT-TYPE\n"
                          "    DESCRIPTION \"a module begins with\n"
                          "         the line   X-MIB DEFINITIONS ::= BEGIN\n"
                          "         and ends with END\"\n"
                          "    ::= { y 4 }\n"
                          "END\n");
  CRfc2Smi extractor;
  ASSERT_EQ(extractor.Extract(quoted.string()), 1);
  ASSERT_EQ(extractor.Modules().size(), 1u);
  EXPECT_EQ(extractor.Modules()[0]->m_strModuleName, "DOC-MIB");
  EXPECT_EQ(BodyLines(extractor.Modules()[0]->m_strText).size(), 7u);
  EXPECT_TRUE(extractor.Problems().empty());
}

// Blank lines held while the extraction looks for a page footer take about
// their own size: 32 MB of them are read within 512 MB of address space
// beyond what the process holds already (a string object per line needed
// over a gigabyte). Checked in a child process under an address-space
// limit counted from what the process has mapped already.
TEST_F(RfcExtractTest, ManyBlankLinesStayWithinBoundedMemory) {
  fs::path path =
      Write("rfc8888.txt", std::string(32u << 20, '\n') + "LATE-MIB DEFINITIONS ::= BEGIN\nEND\n");
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0);
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (512u << 20);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit bound = {limit, limit};
    int code = 3;
    if (setrlimit(RLIMIT_AS, &bound) == 0) {
      try {
        CRfc2Smi extractor;
        code = extractor.Extract(path.string()) == 1 && extractor.Modules().size() == 1 &&
                       extractor.Modules()[0]->m_strModuleName == "LATE-MIB"
                   ? 0
                   : 1;
      } catch (const std::bad_alloc &) {
        code = 2;
      }
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the extraction ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong result, 2: out of memory, 3: no limit";
}

// A module file whose name is near the longest a folder takes is written
// like any other: the file is put together under a short temporary name
// beside it, not under its own name with a suffix that would not fit.
TEST_F(RfcExtractTest, LongestFileNamesAreSaved) {
  const std::string name(251, 'L');  // with ".my", 254 of the 255 bytes a name may have
  fs::path rfc = Write("in/rfc4444.txt", name + " DEFINITIONS ::= BEGIN\nEND\n");
  atlas::SetExportProfileReader([](const std::string &, const std::string &key, int fallback) {
    return key == "RFCExtractFileNames" ? 3 : fallback;
  });
  CRFCWizardTemplate wizard;
  wizard.m_files = {rfc.string()};
  wizard.m_strDestination = env_.Path("out").string();
  fs::create_directories(wizard.m_strDestination);
  CRfcExtractRun run(&wizard, nullptr);
  ASSERT_EQ(run.RunExtraction(), 1);
  const std::string file = wizard.m_strDestination + "/" + name + ".my";
  EXPECT_EQ(run.Log(), "Saving " + file + ".\r\n\r\nCompleted.\r\n1 file(s) extracted.\r\n");
  EXPECT_EQ(BodyLines(ReadFile(file)), (std::vector<std::string>{name + " DEFINITIONS ::= BEGIN", "END"}));
  size_t entries = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator(wizard.m_strDestination)) ++entries;
  EXPECT_EQ(entries, 1u) << "no temporary file stays behind";
}

// A NUL byte in a module's name (a damaged text) cannot end its file's name
// early: it becomes "_" like "/", so the module is saved under a ".my" name
// and a file named by the name's first part is left alone.
// Under a single-byte locale, where the C library takes bytes beyond ASCII
// for letters, a line inside an open quote that starts with such a byte opens
// no module, and such a byte ends a whole word, as under the C locale.
TEST_F(RfcExtractTest, BytesBeyondAsciiAsUnderTheCLocaleUnderASingleByteLocale) {
  fs::path rfc = Write("in/rfc5556.txt",
                       "A-MIB DEFINITIONS ::= BEGIN\nx OBJECT-TYPE DESCRIPTION \"open\n"
                       "\xC4"
                       "B-MIB DEFINITIONS ::= BEGIN\nEND\n");
  const auto names = [&] {
    CRfc2Smi extractor;
    std::vector<std::string> found;
    if (extractor.Extract(rfc.string()) != 1) return found;
    for (const auto &module : extractor.Modules()) found.push_back(module->m_strModuleName);
    return found;
  };
  const std::string before = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
  const std::vector<std::string> c = names();
  std::vector<std::string> latin1;
  int word = 0;
  {
    kxtest::CompiledLocale locale("de_DE.ISO-8859-1");
    ASSERT_TRUE(locale.Ok());
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    latin1 = names();
    word = TextContainsWord(
        "\xE9"
        "END\xB5",
        "END", 1, 1);
  }
  std::setlocale(LC_ALL, before.c_str());
  EXPECT_EQ(latin1, c);
  for (const std::string &name : latin1)
    EXPECT_NE(name,
              "\xC4"
              "B-MIB");
  EXPECT_EQ(word, 1);
}

TEST_F(RfcExtractTest, NulInModuleNameNamesNoOtherFile) {
  fs::path rfc = Write("in/rfc5555.txt", std::string("A\0B DEFINITIONS ::= BEGIN\nEND\n", 30));
  fs::path out = env_.Path("out");
  WriteFile(out / "A", "not a module");
  atlas::SetExportProfileReader([](const std::string &, const std::string &key, int fallback) {
    return key == "RFCExtractFileNames" ? 3 : fallback;
  });
  CRFCWizardTemplate wizard;
  wizard.m_files = {rfc.string()};
  wizard.m_strDestination = out.string();
  int asked = 0;
  CRfcExtractRun run(&wizard, [&](const std::string &) {
    ++asked;
    return int(kOverwriteYes);
  });
  ASSERT_EQ(run.RunExtraction(), 1);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(run.Log(), "Saving " + out.string() + "/A_B.my.\r\n\r\nCompleted.\r\n1 file(s) extracted.\r\n");
  EXPECT_EQ(ReadFile(out / "A"), "not a module");
  EXPECT_EQ(BodyLines(ReadFile(out / "A_B.my")),
            (std::vector<std::string>{std::string("A\0B DEFINITIONS ::= BEGIN", 25), "END"}));
}

// The folder dialog's masks: "*" and "?" without regard to case, ".*" also
// taking names without an extension; a mask of many stars against a long
// name answers at once instead of trying every way to place the stars.
TEST(RfcFileMaskTest, WildcardsAndManyStars) {
  const std::string longName(200, 'a');
  std::string manyStars;
  for (int i = 0; i < 12; ++i) manyStars += "*a";
  const struct {
    std::string name, mask;
    bool matches;
  } cases[] = {
      {"rfc2863.txt", "*.txt", true},
      {"RFC2863.TXT", "rfc*.txt", true},
      {"rfc2863.txt", "rfc????.txt", true},
      {"rfc286.txt", "rfc????.txt", false},
      {"rfc2863", "*.*", true},
      {"rfc2863", "rfc*.*", true},
      {"rfc2863.txt", "*", true},
      {"", "*", true},
      {"", "?", false},
      {"abcabd", "*ab*d", true},
      {"abcabc", "*ab*d", false},
      {"mississippi", "*sip*", true},
      {"mississippi", "m*i*s*p*i", true},
      {"mississippi", "m*i*z*", false},
      {"notes.doc", "*.txt", false},
      {"a.txt.bak", "*.txt", false},
      {"rfc1.txt", "rfc1.txt**", true},
      {longName, manyStars, true},
      {longName, manyStars + "*b", false},
      {longName + "b", manyStars + "*b", true},
  };
  std::vector<std::pair<std::string, std::string>> questions;
  for (const auto &c : cases) questions.emplace_back(c.name, c.mask);
  auto answers = std::make_shared<std::promise<std::vector<bool>>>();
  std::future<std::vector<bool>> done = answers->get_future();
  // A matcher that tried every placement would not finish; the thread, which
  // owns what it reads, is left to the process then and the bound reports it.
  std::thread([answers, questions] {
    std::vector<bool> results;
    for (const auto &[name, mask] : questions) results.push_back(MatchesFileMask(name, mask));
    answers->set_value(results);
  }).detach();
  ASSERT_TRUE(done.wait_for(std::chrono::seconds(60)) == std::future_status::ready)
      << "the matching did not end";
  const std::vector<bool> results = done.get();
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(results[i], cases[i].matches) << cases[i].name.substr(0, 20) << " / " << cases[i].mask;
}
