// The PDF export of anvil-compiled modules and the database helpers the
// exporters share, judged on the corpus by qpdf, pdftotext and libsmi.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlascommon/ReportText.h"
#include "atlaspdf/PdfWriter.h"
#include "atlaspdf/Smidb2Pdf.h"
#include "atlassmi/Smidb2Txt.h"
#include "compiled_modules.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;
using exporttest::Capture;
using exporttest::CompiledModules;

::testing::Environment *const kModules =
    ::testing::AddGlobalTestEnvironment(new CompiledModules({"atlas/pdf/tests/data"}));

std::string Quote(const std::string &text) { return "'" + text + "'"; }

std::string Smi(const std::string &tool, const std::string &path) {
  return Capture("SMIPATH=" + Quote(CompiledModules::Path("src").string()) + " " + tool + " " + Quote(path));
}

std::string SortedLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string &line : lines) out += line + "\n";
  return out;
}

// smilint's messages without their file and line.
std::set<std::string> LintMessages(const std::string &lint) {
  std::set<std::string> messages;
  std::istringstream in(lint);
  for (std::string line; std::getline(in, line);) {
    size_t colon = line.find(": ");
    messages.insert(colon == std::string::npos ? line : line.substr(colon + 2));
  }
  return messages;
}

// The source module file of a compiled module.
fs::path SourceOf(const std::string &module) {
  for (const char *ext : {".mib", ".txt", ""}) {
    fs::path candidate = CompiledModules::Path("src") / (module + ext);
    if (fs::exists(candidate) && fs::is_regular_file(candidate)) return candidate;
  }
  return {};
}

class PdfExport : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    atlas::SetExportClock([] { return std::time_t{1452859200}; });
    atlas::SetExportProfileReader([this](const std::string &section, const std::string &key, int fallback) {
      if (section != "Settings") return fallback;
      auto it = settings_.find(key);
      return it == settings_.end() ? fallback : it->second;
    });
  }
  void TearDown() override {
    atlas::SetExportProfileReader(nullptr);
    CVaultHlp::Instance().UnloadAll();
  }
  // The module's document saved under FOLDER; empty when the export failed.
  std::string Export(CSmidb2Pdf &exporter, const std::string &module, const std::string &folder = "pdf") {
    char *document = nullptr;
    unsigned length = 0;
    if (!exporter.Export(module, &document, &length, "", 0)) return {};
    fs::path path = CompiledModules::Path(folder) / (module + ".pdf");
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(document, length);
    PdfFreeBuffer(&document);
    return path.string();
  }
  // pdftotext's text without page headers and form feeds: the SMI source.
  static std::string SourceText(const std::string &pdf) {
    std::string text = Capture("pdftotext -layout " + Quote(pdf) + " -"), out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      line.erase(std::remove(line.begin(), line.end(), '\f'), line.end());
      if (line.find("Document: ") != std::string::npos && line.find("Page: ") != std::string::npos) continue;
      out += line + "\n";
    }
    return out;
  }
  static std::string Read(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::map<std::string, int> settings_;
};

TEST_F(PdfExport, ListWritersAndCountersOnCorpusNodes) {
  CVaultHlp &loader = CVaultHlp::Instance();
  ASSERT_NE(loader.LoadModule("SNMP-TARGET-MIB", false), nullptr);
  ASSERT_NE(loader.LoadModule("KX-PDF-TEST-MIB", false), nullptr);
  std::string text;
  EXPECT_TRUE(atlas::ListIndexes(VltMapStrToNode("snmpTargetAddrEntry"), text));
  EXPECT_EQ(text, "1:&nbsp;snmpTargetAddrName(Implied)");
  EXPECT_TRUE(atlas::ListRanges(VltMapStrToNode("kxPdfLong"), 12, text));
  EXPECT_EQ(text, "1:&nbsp;8");
  EXPECT_TRUE(atlas::ListRanges(VltMapStrToNode("kxPdfCounter"), 12, text));
  EXPECT_EQ(text, "1:&nbsp;0..4294967295");
  EXPECT_FALSE(atlas::ListObjects(VltMapStrToNode("kxPdfLong"), text));
  EXPECT_EQ(text, "");
  hVltNode tc = VltMapStrToNode("KX-PDF-TEST-MIB.SmiTextualConvention.KxPdfSmallText");
  ASSERT_NE(tc, nullptr);
  EXPECT_TRUE(atlas::ListRanges(tc, 12, text));
  EXPECT_EQ(text, "1:&nbsp;0..255<br>\r\n2:&nbsp;1024");

  // A 5,000-character DESCRIPTION comes through the second, larger read.
  std::string description;
  ASSERT_TRUE(atlas::GetNodeAttrString(VltMapStrToNode("kxPdfLong"), 7, description));
  EXPECT_GT(description.size(), 4000u);
  EXPECT_EQ(description.substr(description.size() - 8), "word0559");
  EXPECT_EQ(atlas::GetNodeDepth(VltMapStrToNode("kxPdfObjects")),
            atlas::GetNodeDepth(VltMapStrToNode("kxPdfTestMib")) + 1);

  // The database counters are the sums over the loaded modules.
  std::vector<std::string> loaded;
  char name[1024];
  for (int i = 1; VltEnumLoadedModule(i, name, sizeof name); ++i) loaded.push_back(name);
  int traps = 0, types = 0, conventions = 0;
  for (const std::string &m : loaded) {
    traps += atlas::CountModuleTraps(m);
    types += atlas::CountModuleTypeAssignments(m);
    conventions += atlas::CountModuleTextualConventions(m);
  }
  EXPECT_EQ(atlas::CountDatabaseTraps(), traps);
  EXPECT_EQ(atlas::CountDatabaseTypeAssignments(), types);
  EXPECT_EQ(atlas::CountDatabaseTextualConventions(), conventions);
  EXPECT_GT(conventions, 0);
  // The imported DisplayString is listed under the module too.
  EXPECT_EQ(atlas::CountModuleTextualConventions("KX-PDF-TEST-MIB"), 2);
}

// Every SMIv2 corpus module counts as its own nodes the identifiers smidump
// reads from its source, types left out.
TEST_F(PdfExport, CountModuleNodesMatchesLibsmi) {
  if (CompiledModules::Corpus() == 0) GTEST_SKIP() << "the MIB corpus is not installed";
  int compared = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    const fs::path source = SourceOf(module);
    if (source.empty()) continue;
    CVaultHlp &loader = CVaultHlp::Instance();
    if (!loader.LoadModule(module, false)) continue;
    if (atlas::GetModuleSmiVersion(module) == atlas::kSmiV2) {
      std::istringstream ids(Smi("smidump -f identifiers", source.string()));
      int want = 0;
      for (std::string line; std::getline(ids, line);) {
        std::istringstream fields(line);
        std::string owner, id, kind;
        fields >> owner >> id >> kind;
        if (owner == module && !kind.empty() && kind != "type") ++want;
      }
      atlas::ExporterModule exporter{module, module};
      if (want > 0) {
        EXPECT_EQ(atlas::CountModuleNodes(exporter, module), want) << module;
        ++compared;
      }
    }
    loader.UnloadModule(module);
  }
  EXPECT_GT(compared, 0);
}

TEST_F(PdfExport, ColoursPaperAndSettings) {
  EXPECT_EQ(CSmidb2Pdf::FormatColor(0xCC0000), "[0.00 0.00 0.80 rg]");
  EXPECT_EQ(CSmidb2Pdf::FormatColor(0xFFFFFF), "[1.00 1.00 1.00 rg]");
  EXPECT_EQ(CSmidb2Pdf::FormatColor(0x99), "[0.60 0.00 0.00 rg]");
  {
    // The windowed program runs under the user's C locale.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    kxtest::CompiledLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    EXPECT_EQ(CSmidb2Pdf::FormatColor(0xCC0000), "[0.00 0.00 0.80 rg]");
    std::setlocale(LC_ALL, before.c_str());
  }
  struct {
    int mode, w, h;
  } papers[] = {{-1, 210, 297}, {0, 210, 297}, {1, 297, 210}, {2, 297, 420}, {3, 420, 297},
                {4, 216, 279},  {5, 279, 216}, {6, 210, 297}, {7, 210, 297}};
  for (const auto &p : papers) {
    int w, h;
    CSmidb2Pdf::PaperSize(p.mode, 0, 0, w, h);
    EXPECT_EQ(w, p.w) << p.mode;
    EXPECT_EQ(h, p.h) << p.mode;
  }
  // A custom size is taken within the dialog's 160 to 500 mm, a damaged one
  // falls back to A4's side.
  struct {
    int width, height, w, h;
  } custom[] = {{160, 500, 160, 500},
                {300, 200, 300, 200},
                {1, 1, 210, 297},
                {0x7FFFFFFF, 250, 210, 250},
                {250, -5, 250, 297}};
  for (const auto &c : custom) {
    int w, h;
    CSmidb2Pdf::PaperSize(6, c.width, c.height, w, h);
    EXPECT_EQ(w, c.w) << c.width;
    EXPECT_EQ(h, c.h) << c.height;
  }
  CSmidb2Pdf exporter;
  std::string text;
  ASSERT_EQ(exporter.WriteModule("KX-PDF-TEST-MIB", text, "", 0), 1);
  EXPECT_NE(text.find("[0.00 0.00 0.80 rg]BEGIN[0 0 0 rg]"), std::string::npos);
  settings_["PDFColorReserved"] = 0xFFFFFF;
  ASSERT_EQ(exporter.WriteModule("KX-PDF-TEST-MIB", text, "", 0), 1);
  EXPECT_NE(text.find("[1.00 1.00 1.00 rg]BEGIN"), std::string::npos);
  settings_["paper_mode"] = 2;
  std::string info = Capture("pdfinfo " + Quote(Export(exporter, "KX-PDF-TEST-MIB", "a3")));
  EXPECT_NE(info.find("841 x 1190"), std::string::npos) << info;
}

TEST_F(PdfExport, FixtureTextLinksAndSafety) {
  CSmidb2Pdf exporter;
  exporter.SetModules({"KX-PDF-TEST-MIB", "SNMPv2-TC"});
  const std::string pdf = Export(exporter, "KX-PDF-TEST-MIB");
  ASSERT_FALSE(pdf.empty());
  std::string check = Capture("qpdf --check " + Quote(pdf));
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  const std::string json = Capture("qpdf --json " + Quote(pdf));
  // The DEFVAL's markup prints literally and makes no action.
  EXPECT_EQ(json.find("/Launch"), std::string::npos);
  const std::string text = SourceText(pdf);
  std::string flat;
  for (char c : text)
    if (c != '\n' && c != ' ') flat += c;
  EXPECT_NE(flat.find("\"<action00990<execx[]>>[{" + std::string(150, 'y') + "\""), std::string::npos) << text;
  EXPECT_NE(text.find("Unsigned32 (0..4294967295)"), std::string::npos) << text;
  // Bookmarks: the module, the tree and the sections.
  const std::string outlines = Capture("qpdf --json --json-key=outlines " + Quote(pdf));
  for (const char *title : {"KX-PDF-TEST-MIB", "MIB Tree", "kxPdfLong", "enterprises", "SNMPv1 Traps", "No traps",
                            "Textual Conventions", "KxPdfSmallText", "Type Assignments", "No type assignments"})
    EXPECT_NE(outlines.find(std::string("\"title\": \"") + title + "\""), std::string::npos) << title;
  // The group index and FROM open the other module's file.
  EXPECT_NE(Read(pdf).find("/F (SNMPv2-TC.pdf)"), std::string::npos);
}

// The default colours of the markup.
const std::string kReserved = "[0.00 0.00 0.80 rg]", kNumber = "[0.00 0.60 0.80 rg]",
                  kComment = "[0.00 0.40 0.00 rg]", kBlack = "[0 0 0 rg]";
std::string R(const std::string &word) { return kReserved + word + kBlack; }
std::string N(const std::string &number) { return kNumber + number + kBlack; }
std::string Link(const std::string &name) {
  std::string anchor = name;
  for (char &c : anchor) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return "<kxlinkto " + std::to_string(name.size()) + " [" + anchor + "]>[0 0 1 rg]" + name + kBlack;
}

// Free texts: line ends of every kind, the common indentation of the first
// indented line taken off, markup characters escaped; comment blocks.
TEST(PdfExportText, FreeTextsCommentsDatesAndWords) {
  struct {
    const char *in;
    int units;
    const char *out;
  } texts[] = {
      {"\"first\n        second\n          third\"", 2, "      \"first\n      second\n        third\""},
      {"a\r\nb\n\rc\rd", 1, "   a\n   b\n   c\n   d"},
      {"x\n   \n    y\n      z", 0, "x\n\ny\n  z"},
      {"(a) [b] {c} <d> \\e", 0, "\\(a\\) \\[b\\] \\{c\\} \\<d\\> \\\\e"},
      {"\ttab\n\t kept", 1, "   \ttab\n   \t kept"},
  };
  for (const auto &t : texts) EXPECT_EQ(CSmidb2Pdf::IndentText(t.in, t.units), t.out) << t.in;
  EXPECT_EQ(CSmidb2Pdf::MakeCommentBlock("one\ntwo [x]\n", true), "\t--one\n\t--two \\[x\\]\n");
  EXPECT_EQ(CSmidb2Pdf::MakeCommentBlock("only", false), "--only");
  // Document dates: English months, the raw text kept when it is not a time.
  EXPECT_EQ(CSmidb2Pdf::FormatUtcTime("200105290000Z"), "May 29, 2001 at 00:00 GMT (200105290000Z)");
  EXPECT_EQ(CSmidb2Pdf::FormatUtcTime("2001"), "2001 (Bad UTC time format)");
  EXPECT_EQ(CSmidb2Pdf::FormatUtcTime("200113290000Z"), "200113290000Z (Bad UTC time format)");
  std::string word = "keep";
  EXPECT_EQ(CSmidb2Pdf::FormatStatus(4, word, true), 1);
  EXPECT_EQ(word, "[1 0 0 rg]deprecated[0 0 0 rg]");
  EXPECT_EQ(CSmidb2Pdf::FormatStatus(6, word, true), 0);
  EXPECT_EQ(CSmidb2Pdf::FormatAccess(3, word), 1);
  EXPECT_EQ(word, "[1 0 0 rg]write-only[0 0 0 rg]");
  EXPECT_EQ(CSmidb2Pdf::FormatAccess(0, word), 0);
}

// The clauses of the hand-written cases, byte for byte.
TEST_F(PdfExport, ClauseGoldenMarkup) {
  CSmidb2Pdf exporter;
  std::string text;
  ASSERT_EQ(exporter.WriteModule("KX-PDF-CLAUSE-MIB", text, "", 0), 1);
  const std::string twelve = "\\{ " + Link("kxcAaaaa") + ", " + Link("kxcBbbbb") + ", " + Link("kxcCcccc") + ", " +
                             Link("kxcDdddd") + ", " + Link("kxcEeeee") + ", " + Link("kxcFffff") + ", \n      " +
                             Link("kxcGgggg") + ", " + Link("kxcHhhhh") + ", " + Link("kxcIiiii") + ", " +
                             Link("kxcJjjjj") + ", " + Link("kxcKkkkk") + ", " + Link("kxcLllll") + " \\} \n";
  const std::string cases[] = {
      // Ranges and sizes.
      "      " + R("SYNTAX ") + R("INTEGER") + " \\(" + N("1..10") + " | " + N("20") + "\\)\n",
      "      " + R("SYNTAX ") + "OCTET STRING \\(" + R("SIZE ") + "\\(" + N("0..255") + "\\)\\)\n",
      "      " + R("SYNTAX ") + "Unsigned32\n",
      // Named numbers: braces at six blanks, entries at nine.
      "      " + R("SYNTAX ") + R("INTEGER") + "\n      \\{\n         up\\(" + N("1") + "\\),\n         down\\(" +
          N("2") + "\\)\n      \\}\n",
      // INDEX with an IMPLIED entry, both names defined here.
      "      " + R("INDEX ") + "\\{ " + Link("a") + ", " + R("IMPLIED ") + Link("b") + " \\} \n",
      // Twelve names of eight characters: six on the first line.
      "      " + R("OBJECTS ") + twelve,
      // Name defaults: an object name stays bare, a bit set keeps its braces.
      "      " + R("DEFVAL ") + "\\{ zeroDotZero \\} \n",
      "      " + R("DEFVAL ") + "\\{  \\{ x,y \\}  \\} \n",
      // The compliance's own module.
      kReserved + "      MODULE " + kBlack + kComment + "-- this module" + kBlack + "\n",
      // IMPORTS: three symbols, then up to four a line; Integer32 after
      // Unsigned32; the object a DEFVAL names.
      "      enterprises, zeroDotZero, Unsigned32,\n      Integer32, " + R("OBJECT-TYPE") + ", " +
          R("MODULE-IDENTITY") + "\n      " + R("   FROM ") + "SNMPv2-SMI;\n",
      // Header line with target and bookmark, the value line with its parent link.
      "   <kxlink [kxcranged]>kxcRanged" + R(" OBJECT-TYPE ") + "<outline 11 [kxcRanged]> \n",
      "   ::= \\{ " + Link("kxcObjects") + " " + N("1") + " \\}\n\n",
      // An imported parent links to IMPORTS.
      "   ::= \\{ <kxlinkto 11 [imports]>[0 0 1 rg]enterprises" + kBlack + " " + N("99992") + " \\}\n\n",
      // The readable date under LAST-UPDATED.
      kComment + "\r\n      -- May 29, 2001 at 00:00 GMT \\(200105290000Z\\)" + kBlack + "\n",
      // The SEQUENCE type after the entry, its items linked.
      "\n   KxcEntry ::= " + R("SEQUENCE") + "\n      \\{\n      " + Link("a") + " Integer32,\n      " + Link("b") +
          " " + R("OCTET STRING") + "\n      \\}\n\n",
  };
  for (const std::string &want : cases) EXPECT_NE(text.find(want), std::string::npos) << want;
  // The MODULE-IDENTITY comes first, its header without a bookmark; the
  // bookmark stands in the tree and leads to the definition.
  const std::string identity = "   <kxlink [kxclausemib]>kxClauseMib" + R(" MODULE-IDENTITY ") + " \n";
  const size_t identityAt = text.find(identity);
  EXPECT_NE(identityAt, std::string::npos) << identity;
  EXPECT_LT(identityAt, text.find("-- Node definitions"));
  EXPECT_NE(text.find("<kxoutline 9 kxclausemib [kxClauseMib]>\n"), std::string::npos);
  EXPECT_EQ(text.find("<outline 9 [kxClauseMib]>"), std::string::npos);
  // An SMIv2 module says MAX-ACCESS.
  EXPECT_NE(text.find(R("MAX-ACCESS ") + "read-only\n"), std::string::npos);
}

// A module the SMI version test cannot tell (no traps, conventions or
// MODULE-IDENTITY) with object types is SMIv1: ACCESS, and OBJECT-TYPE from
// RFC-1212; the text exporter writes it the same way.
TEST_F(PdfExport, SmiV1ModuleClauses) {
  CSmidb2Pdf exporter;
  std::string text;
  ASSERT_EQ(exporter.WriteModule("RFC1213-MIB", text, "", 0), 1);
  EXPECT_EQ(text.find("MAX-ACCESS"), std::string::npos);
  EXPECT_NE(text.find("      " + R("ACCESS ") + "read-only\n"), std::string::npos);
  EXPECT_NE(text.find("      " + R("OBJECT-TYPE") + "\n      " + R("   FROM ") + "RFC-1212\n"), std::string::npos)
      << text.substr(0, 3000);
  EXPECT_NE(text.find(R("STATUS ") + "mandatory\n"), std::string::npos);
  std::string smi;
  ASSERT_EQ(CSmidb2Txt().ExportModule("RFC1213-MIB", smi, "", false), 1);
  EXPECT_EQ(smi.find("MAX-ACCESS"), std::string::npos);
  EXPECT_NE(smi.find("\t\tACCESS read-only\r\n"), std::string::npos);
  EXPECT_NE(smi.find("OBJECT-TYPE\r\n\t\t\tFROM RFC-1212"), std::string::npos) << smi.substr(0, 2000);
}

// "ExportSMIComments" 1 brings the comments kept with the definitions.
TEST_F(PdfExport, ExportSmiCommentsSetting) {
  CSmidb2Pdf exporter;
  std::string plain, commented;
  ASSERT_EQ(exporter.WriteModule("KX-PDF-CLAUSE-MIB", plain, "", 0), 1);
  settings_["ExportSMIComments"] = 1;
  ASSERT_EQ(exporter.WriteModule("KX-PDF-CLAUSE-MIB", commented, "", 0), 1);
  EXPECT_EQ(plain.find("the ranged integer"), std::string::npos);
  const size_t at = commented.find(kComment + "\t-- the ranged integer");
  ASSERT_NE(at, std::string::npos) << commented.substr(0, 4000);
  // Just before the definition it belongs to.
  EXPECT_LT(at, commented.find("<kxlink [kxcranged]>"));
  EXPECT_GT(at, commented.find("<kxlink [kxcobjects]>"));
}

// A compiled-module file: loaded as "SmiFile:" and its path, written under
// the module's own name; a name that cannot be loaded gives 0.
TEST_F(PdfExport, ModuleFromItsDatabaseFile) {
  const fs::path database = CompiledModules::Path("out") / "KX-PDF-CLAUSE-MIB.smidb";
  ASSERT_TRUE(fs::exists(database));
  CSmidb2Pdf exporter;
  std::string text;
  ASSERT_EQ(exporter.WriteModule(database.string(), text, "", 1), 1);
  EXPECT_EQ(exporter.LoadName(), "SmiFile:" + database.string());
  EXPECT_EQ(exporter.ModuleName(), "KX-PDF-CLAUSE-MIB");
  EXPECT_NE(text.find("-- <kxlink [top]>KX-PDF-CLAUSE-MIB.pdf"), std::string::npos);
  EXPECT_NE(text.find(" <outline 1 [KX-PDF-CLAUSE-MIB]>\r\n"), std::string::npos);
  EXPECT_NE(text.find("<kxlink [kxcranged]>kxcRanged"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - R("END").size()), R("END"));
  std::string kept = "kept";
  EXPECT_EQ(exporter.WriteModule("", kept, "", 0), 0);
  EXPECT_EQ(exporter.WriteModule("NO-SUCH-MODULE-MIB", kept, "", 0), 0);
  EXPECT_EQ(kept, "kept");
  char *document = nullptr;
  unsigned length = 0;
  EXPECT_EQ(exporter.Export("NO-SUCH-MODULE-MIB", &document, &length, "", 0), 0);
}

// A module without definitions: the header, the empty sections' bookmarks
// to "top", "No nodes" and END, and a clean document.
TEST_F(PdfExport, ModuleWithoutDefinitions) {
  CSmidb2Pdf exporter;
  std::string text;
  ASSERT_EQ(exporter.WriteModule("KX-PDF-EMPTY-MIB", text, "", 0), 1);
  EXPECT_EQ(text.find("IMPORTS"), std::string::npos);
  EXPECT_EQ(text.find("Node definitions"), std::string::npos);
  EXPECT_NE(text.find(" <kxoutline 3 top [No nodes]>\r\n<kxoutline 2 top [SNMPv1 Traps]>\r\n<kxoutline 3 top [No traps]>\r\n"
                      "<kxoutline 2 top [Textual Conventions]>\r\n<kxoutline 3 top [No textual conventions]>\r\n"
                      "<kxoutline 2 top [Type Assignments]>\r\n<kxoutline 3 top [No type assignments]>\r\n" +
                      R("END")),
            std::string::npos)
      << text;
  const std::string pdf = Export(exporter, "KX-PDF-EMPTY-MIB");
  ASSERT_FALSE(pdf.empty());
  EXPECT_NE(Capture("qpdf --check " + Quote(pdf)).find("No syntax or stream encoding errors found"), std::string::npos);
  const std::string outlines = Capture("qpdf --json --json-key=outlines " + Quote(pdf));
  for (const char *title : {"KX-PDF-EMPTY-MIB", "MIB Tree", "No nodes", "No traps", "No type assignments"})
    EXPECT_NE(outlines.find(std::string("\"title\": \"") + title + "\""), std::string::npos) << title;
}

// Every link of the text leads to an anchor of the document: a parent that
// the SMI predefines (zeroDotZero's ccitt) is plain, as a module without
// IMPORTS has no anchor to send it to.
TEST_F(PdfExport, EveryLinkMeetsAnAnchor) {
  for (const char *module : {"SNMPv2-SMI", "KX-PDF-TEST-MIB"}) {
    CSmidb2Pdf exporter;
    std::string text;
    ASSERT_EQ(exporter.WriteModule(module, text, "", 0), 1) << module;
    const std::regex target("<kxlinkto \\d+ \\[([^\\]]*)\\]>");
    size_t links = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), target); it != std::sregex_iterator();
         ++it, ++links)
      EXPECT_NE(text.find("<kxlink [" + (*it)[1].str() + "]>"), std::string::npos)
          << module << ": " << (*it)[1];
    EXPECT_GT(links, 0u) << module;
    if (std::string(module) == "SNMPv2-SMI") EXPECT_NE(text.find("\\{ ccitt "), std::string::npos) << text;
  }
}

// Every corpus module: a clean PDF whose text is the module's SMI source.
TEST_F(PdfExport, CorpusTextIsTheSource) {
  if (CompiledModules::Corpus() == 0) GTEST_SKIP() << "the MIB corpus is not installed";
  CSmidb2Pdf exporter;
  int compared = 0;
  for (const auto &entry : fs::directory_iterator(CompiledModules::Path("out"))) {
    if (entry.path().extension() != ".smidb") continue;
    const std::string module = entry.path().stem().string();
    const std::string pdf = Export(exporter, module, "corpus");
    if (pdf.empty()) {
      ADD_FAILURE() << module << " was not exported";
      continue;
    }
    std::string check = Capture("qpdf --check " + Quote(pdf));
    EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << module << check;
    const fs::path source = SourceOf(module);
    if (source.empty()) continue;
    fs::path smi = CompiledModules::Path("corpus-text") / module;
    fs::create_directories(smi.parent_path());
    std::ofstream(smi, std::ios::binary) << SourceText(pdf);
    // smilint, at its most particular, says nothing of the export that it
    // does not say of the source: the module identity comes first there too.
    const std::set<std::string> known = LintMessages(Smi("smilint -l 6", source.string()));
    for (const std::string &message : LintMessages(Smi("smilint -l 6", smi.string())))
      EXPECT_TRUE(known.count(message)) << module << ": " << message;
    std::string want = Smi("smidump -f identifiers", source.string());
    if (want.empty() || want.rfind("smidump:", 0) == 0 || want.find("error") != std::string::npos) continue;
    EXPECT_EQ(SortedLines(Smi("smidump -f identifiers", smi.string())), SortedLines(want)) << module;
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// The batch driver writes the same document into the folder it is given.
TEST_F(PdfExport, BatchExportWritesTheModulesDocument) {
  const fs::path out = CompiledModules::Path("batch");
  fs::create_directories(out);
  kxtest::ProgramOutput run = kxtest::RunProgram(
      {(kxtest::BinaryDir() / "atlas").string(), "-m:KX-PDF-TEST-MIB", "-e:pdf", "-o:" + out.string()});
  EXPECT_EQ(run.exitCode, 1) << run.text;
  const std::string pdf = (out / "KX-PDF-TEST-MIB.pdf").string();
  ASSERT_TRUE(fs::exists(pdf)) << run.text;
  std::string check = Capture("qpdf --check " + Quote(pdf));
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  EXPECT_NE(SourceText(pdf).find("kxPdfLong OBJECT-TYPE"), std::string::npos);
}

}  // namespace
