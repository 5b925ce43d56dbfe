// The batch export with stand-in exporters: the statuses and their
// messages, the files each driver writes and where, and the support files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "atlasbatch/BatchExport.h"
#include "atlascommon/ExportFormats.h"
#include "smidb/smidb_format.h"
#include "testsupport/compiled_locale.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;
using atlas::ParseAtlasCommandLine;

std::string Read(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> Files(const fs::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

// The source file the stand-in's modules name.
std::string gSourcePath;
// The source checksum the stand-in's databases keep.
std::optional<uint32_t> gSourceChecksum;

// An exporter that answers a text naming what it was given; the module
// "BROKEN-MIB" fails.
class StandInExporter : public atlas::ModuleExporter {
 public:
  std::string SourcePath(const std::string &, bool) override { return gSourcePath; }
  std::optional<uint32_t> SourceChecksum(const std::string &, bool) override { return gSourceChecksum; }
  std::optional<std::string> ExportModule(const std::string &input, bool isFile,
                                          const std::string &fileName) override {
    if (input == "BROKEN-MIB") return std::nullopt;
    tree_ = "tree of " + input;
    return "export of " + input + (isFile ? " (file)" : "") + " as " + fileName;
  }
  std::string NavigationPage(const std::vector<std::string> &modules) override {
    return "navigation " + modules[0];
  }
  std::string Frameset(const std::string &baseName) override { return "frames of " + baseName; }
  std::string TreePage() override { return tree_; }
  void ClearExportState() override { tree_.clear(); }

 private:
  std::string tree_;
};

std::unique_ptr<atlas::ModuleExporter> MakeStandIn() {
  return std::make_unique<StandInExporter>();
}

std::tm FixedClock() {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_wday = 4;
  time.tm_hour = 9;
  time.tm_min = 7;
  time.tm_sec = 3;
  return time;
}

class BatchExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int code = 0; code < atlas::kExportFormatCount; ++code) atlas::InstallExporter(code, MakeStandIn);
    Write(exports_ / "smi.dtd", "dtd");
    Write(exports_ / "smi.xsd", "xsd");
    Write(exports_ / "arbor.js", "script");
    Write(exports_ / "img/plus.gif", "gif");
    fs::create_directories(out_);
    Write(env_.Path("db/IF-MIB.smidb"), "database");
    context_.exportsFolder = exports_.string();
    context_.localTime = FixedClock;
  }
  void TearDown() override {
    gSourcePath.clear();
    gSourceChecksum.reset();
    for (int code = 0; code < atlas::kExportFormatCount; ++code) atlas::InstallExporter(code, nullptr);
    if (!cwd_.empty()) fs::current_path(cwd_);
  }
  atlas::BatchResult Run(const std::vector<std::string> &args) {
    return atlas::RunBatch(ParseAtlasCommandLine(args), context_);
  }

  kxtest::TempEnvironment env_;
  fs::path exports_ = env_.Path("Exports"), out_ = env_.Path("out");
  atlas::BatchContext context_;
  fs::path cwd_;
};

TEST_F(BatchExportTest, StatusTable) {
  const std::string db = env_.Path("db/IF-MIB.smidb").string(), out = "-o:" + out_.string();
  const std::string missingFile = "-f:" + env_.Path("db/NONE.smidb").string();
  const std::string missingFolder = "-o:" + env_.Path("none").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char *message;  // a part of the message; empty: none
  } cases[] = {
      {{out}, 3, "no module given"},
      {{"-e:xml"}, 3, "no module given"},
      {{"-m:IF-MIB"}, 4, "no export format given"},
      {{"-m:IF-MIB", "-e:svg"},
       4,
       "unknown export format \"svg\" (known: xml, html, dhtml, mosy, pdf, txt, yang, xsd)"},
      {{missingFile}, 2, "does not exist"},
      {{missingFile, "-e:xml", missingFolder}, 2, "NONE.smidb\" does not exist"},
      {{"-m:IF-MIB", "-e:htmlrep", missingFolder}, 5, "output folder"},
      {{"-m:IF-MIB", "-e:htmlrep", out}, 6, "the HTML report is not exported from the command line"},
      {{"-m:BROKEN-MIB", "-e:txt", out}, 6, "the text export of \"BROKEN-MIB\" failed"},
      {{"-m:..", "-e:txt", out}, 6, "no file name"},
      {{"-f:" + db, "-e:xml", out}, 1, ""},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const std::string &a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    atlas::BatchResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status);
    if (*c.message) {
      EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
      EXPECT_EQ(result.message.find('\n'), std::string::npos);
    } else {
      EXPECT_EQ(result.message, "");
    }
  }
  EXPECT_EQ(Files(out_), (std::set<std::string>{"IF-MIB.xml", "smi.dtd"}));
}

TEST_F(BatchExportTest, FormatWithoutItsExporterFailsAndWritesNothing) {
  atlas::InstallExporter(atlas::kFormatXml, nullptr);
  atlas::BatchResult result = Run({"-m:IF-MIB", "-e:XML", "-o:" + out_.string()});
  EXPECT_EQ(result.status, 6);
  EXPECT_EQ(result.message, "the XML exporter is not part of this build");
  EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(BatchExportTest, EachDriverNamesItsFileAfterTheModuleOrTheDatabaseFile) {
  const std::string db = env_.Path("db/IF-MIB.smidb").string();
  struct Case {
    const char *format;
    std::vector<std::string> input;
    const char *file;
    const char *text;
  } cases[] = {
      {"xml", {"-m:SNMPv2-MIB"}, "SNMPv2-MIB.xml", "export of SNMPv2-MIB as SNMPv2-MIB.xml"},
      {"html", {"-f:" + db}, "IF-MIB.html", nullptr},
      {"txt", {"-m:SNMPv2-MIB"}, "SNMPv2-MIB.txt", "export of SNMPv2-MIB as SNMPv2-MIB.txt"},
      {"pdf", {"-f:" + db}, "IF-MIB.pdf", nullptr},
      {"yang", {"-f:" + db}, "IF-MIB.yang", nullptr},
      {"yang", {"-m:A/B"}, "A_B.yang", "export of A/B as A_B.yang"},
      {"xsd", {"-m:SNMPv2-MIB"}, "SNMPv2-MIB.xsd", "export of SNMPv2-MIB as SNMPv2-MIB.xsd"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.file);
    fs::remove_all(out_);
    fs::create_directories(out_);
    std::vector<std::string> args = c.input;
    args.push_back(std::string("-e:") + c.format);
    args.push_back("-o:" + out_.string() + "/");
    ASSERT_EQ(Run(args).status, 1);
    std::set<std::string> expected = {c.file};
    if (std::string(c.format) == "xml") expected.insert("smi.dtd");
    if (std::string(c.format) == "xsd") expected.insert("smi.xsd");
    EXPECT_EQ(Files(out_), expected);
    std::string text = c.text ? c.text : "export of " + db + " (file) as " + c.file;
    EXPECT_EQ(Read(out_ / c.file), text);
  }
}

// The header's date has the C locale's day and month names whatever the
// locale the windowed program runs under.
TEST_F(BatchExportTest, MosyHeaderComesBeforeTheModule) {
  const std::string expected =
      "--\r\n"
      "-- file: IF-MIB-mosy.txt\r\n"
      "-- MOSY output generated by Korinex Atlas 2016 (64-bit) Version 10.0 Build 1010\r\n"
      "-- Thursday, March 05, 2026 at 09:07:03\r\n"
      "--\r\n"
      "\r\n"
      "export of IF-MIB as IF-MIB-mosy.txt";
  ASSERT_EQ(Run({"-m:IF-MIB", "-e:mosy", "-o:" + out_.string()}).status, 1);
  EXPECT_EQ(Read(out_ / "IF-MIB-mosy.txt"), expected);
  fs::remove(out_ / "IF-MIB-mosy.txt");
  const std::string before = std::setlocale(LC_ALL, nullptr);
  {
    kxtest::CompiledLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    const int status = Run({"-m:IF-MIB", "-e:mosy", "-o:" + out_.string()}).status;
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_EQ(status, 1);
  }
  EXPECT_EQ(Read(out_ / "IF-MIB-mosy.txt"), expected);
}

TEST_F(BatchExportTest, DynamicHtmlWritesFourPagesTheScriptAndImages) {
  ASSERT_EQ(Run({"-m:IF-MIB", "-e:dhtml", "-o:" + out_.string()}).status, 1);
  EXPECT_EQ(Files(out_), (std::set<std::string>{"modules.html", "IF-MIB.html", "IF-MIB_d.html",
                                                "IF-MIB_tree.html", "arbor.js", "img", "img/plus.gif"}));
  EXPECT_EQ(Read(out_ / "modules.html"), "navigation IF-MIB");
  EXPECT_EQ(Read(out_ / "IF-MIB_d.html"), "frames of IF-MIB");
  EXPECT_EQ(Read(out_ / "IF-MIB_tree.html"), "tree of IF-MIB");
  // A module that cannot be exported leaves the earlier export's pages as they were.
  EXPECT_EQ(Run({"-m:BROKEN-MIB", "-e:dhtml", "-o:" + out_.string()}).status, 6);
  EXPECT_EQ(Read(out_ / "modules.html"), "navigation IF-MIB");
  EXPECT_FALSE(fs::exists(out_ / "BROKEN-MIB_d.html"));
}

TEST_F(BatchExportTest, NoOutputFolderWritesIntoTheCurrentFolder) {
  cwd_ = fs::current_path();
  fs::current_path(out_);
  ASSERT_EQ(Run({"-m:IF-MIB", "-e:mosy"}).status, 1);
  ASSERT_EQ(Run({"-m:IF-MIB", "-e:dhtml"}).status, 1);
  EXPECT_EQ(Files(out_),
            (std::set<std::string>{"IF-MIB-mosy.txt", "modules.html", "IF-MIB.html", "IF-MIB_d.html",
                                   "IF-MIB_tree.html", "arbor.js", "img", "img/plus.gif"}));
}

// An export that would go over the module's own source (its NAME.txt kept in
// the output folder, say) fails the run and leaves the source as it was.
TEST_F(BatchExportTest, TheModulesSourceIsNeverWrittenOver) {
  Write(out_ / "IF-MIB.txt", "IF-MIB DEFINITIONS ::= BEGIN -- the user's text\nEND\n");
  gSourcePath = (out_ / "IF-MIB.txt").string();
  atlas::BatchResult result = Run({"-m:IF-MIB", "-e:txt", "-o:" + out_.string()});
  EXPECT_EQ(result.status, 6);
  EXPECT_NE(result.message.find("is the source file of the module"), std::string::npos) << result.message;
  EXPECT_EQ(Read(out_ / "IF-MIB.txt"), "IF-MIB DEFINITIONS ::= BEGIN -- the user's text\nEND\n");
  // Another format's file beside it is written.
  EXPECT_EQ(Run({"-m:IF-MIB", "-e:xml", "-o:" + out_.string()}).status, 1);
  // A database that names no source path: the file whose checksum is the
  // source's it keeps is the source, from a module name or a database file.
  gSourcePath.clear();
  const std::string source = Read(out_ / "IF-MIB.txt");
  gSourceChecksum = smidb::SourceChecksum(source.data(), source.size());
  for (const std::string &module :
       {std::string("-m:IF-MIB"), "-f:" + env_.Path("db/IF-MIB.smidb").string()}) {
    SCOPED_TRACE(module);
    result = Run({module, "-e:txt", "-o:" + out_.string()});
    EXPECT_EQ(result.status, 6);
    EXPECT_NE(result.message.find("is the source file of the module"), std::string::npos) << result.message;
    EXPECT_EQ(Read(out_ / "IF-MIB.txt"), source);
  }
  // An earlier export there is written over.
  Write(out_ / "IF-MIB.txt", "an earlier export");
  EXPECT_EQ(Run({"-m:IF-MIB", "-e:txt", "-o:" + out_.string()}).status, 1);
  EXPECT_EQ(Read(out_ / "IF-MIB.txt"), "export of IF-MIB as IF-MIB.txt");
}

// A file that cannot be written fails the run, for every format.
TEST_F(BatchExportTest, UnwritableOutputFileGivesSix) {
  for (const char *format : {"xml", "html", "dhtml", "mosy", "pdf", "txt", "yang", "xsd"}) {
    SCOPED_TRACE(format);
    fs::remove_all(out_);
    fs::create_directories(out_ / "IF-MIB.html");  // where HTML's and Dynamic HTML's page go
    for (const char *file : {"IF-MIB.xml", "IF-MIB-mosy.txt", "IF-MIB.pdf", "IF-MIB.txt", "IF-MIB.yang", "IF-MIB.xsd"})
      fs::create_directories(out_ / file);
    atlas::BatchResult result = Run({"-m:IF-MIB", std::string("-e:") + format, "-o:" + out_.string()});
    EXPECT_EQ(result.status, 6);
    EXPECT_NE(result.message.find("cannot write"), std::string::npos) << result.message;
  }
}

// The file beside the export that the export names (the DTD, the schema,
// the script and images) is part of it: when it cannot be written (here a
// folder of its name, or a file where the images' folder goes) the run fails
// with 6, leaves an earlier export of the module in that folder as it was,
// and writes none of its pages.
TEST_F(BatchExportTest, UnwritableSupportFileKeepsTheEarlierExport) {
  struct Case {
    const char *format;
    const char *blocked;
    bool folder;
    std::vector<std::string> earlier;  // an earlier export's files
  } cases[] = {
      {"xml", "smi.dtd", true, {"IF-MIB.xml"}},
      {"xsd", "smi.xsd", true, {"IF-MIB.xsd"}},
      {"dhtml", "img", false, {"IF-MIB.html", "IF-MIB_d.html", "modules.html"}},
      {"dhtml", "arbor.js", true, {"IF-MIB.html", "IF-MIB_d.html", "modules.html"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + c.blocked);
    fs::remove_all(out_);
    fs::create_directories(out_);
    if (c.folder)
      fs::create_directories(out_ / c.blocked);
    else
      std::ofstream(out_ / c.blocked) << "in the way";
    std::set<std::string> before = {c.blocked};
    for (const std::string &name : c.earlier) {
      std::ofstream(out_ / name) << "an earlier export";
      before.insert(name);
    }
    atlas::BatchResult result = Run({"-m:IF-MIB", std::string("-e:") + c.format, "-o:" + out_.string()});
    EXPECT_EQ(result.status, 6);
    EXPECT_NE(result.message.find("cannot write"), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(c.blocked), std::string::npos) << result.message;
    // Only the installed script and images that could be placed are added.
    for (const std::string &name : Files(out_))
      EXPECT_TRUE(before.count(name) || name == "arbor.js" || name.rfind("img", 0) == 0) << name;
    for (const std::string &name : c.earlier) EXPECT_EQ(Read(out_ / name), "an earlier export") << name;
  }
}

}  // namespace
