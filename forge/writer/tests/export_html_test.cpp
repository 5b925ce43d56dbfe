// The export road (progress, names, the check before writing, the atomic
// write, the remembered folder, the compiler request) and the HTML page
// (anchors, links, escaping).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"
#include "forgewriter/ExportRoad.h"
#include "testsupport/temp_env.h"
#include "writer_test_util.h"

namespace forge {
namespace {

using forgetest::Generate;
using forgetest::Node;

class RecordingProgress : public ForgeProgress {
 public:
  bool Show(int range) override {
    range_ = range;
    return true;
  }
  void Update(const char *text, int position) override {
    if (text != nullptr) steps.emplace_back(text, position);
    last = position;
  }
  void Close() override { closed = true; }
  int range_ = -1, last = -1;
  bool closed = false;
  std::vector<std::pair<std::string, int>> steps;
};

CObjectTypeComponent *Scalar(CForgeDoc &doc, ItemId parent, const char *name, int arc) {
  auto *s = Node<CObjectTypeComponent>(doc, parent, kKindScalar, name, arc);
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(FindTypeIndex(doc.GetTypeList(), "INTEGER"), kSyntaxSimple, "INTEGER");
  s->SetSyntax(std::move(syntax));
  s->SetAccess(kAccessReadOnly);
  s->SetStatus(kStatusCurrent);
  return s;
}

TEST(ExportRoad, ProgressRangeTextsAndPositions) {
  RecordingProgress progress;
  CForgeDoc doc(nullptr, &progress);
  doc.SetSmiVersion(kSmiV2);
  ItemId base = kNoItem;
  Node<CComponentNode>(doc, doc.GetTreeView()->GetRootItem(), kKindOidNode, "base", 1, &base);
  Scalar(doc, base, "a", 1);
  Scalar(doc, base, "b", 2);
  Node<CTypeAssignmentComponent>(doc, doc.GetTreeView()->GetTaFolder(), kKindTypeAssignment, "T", -1);
  Generate(doc, ForgeOptions());
  // Three nodes and one type: N = 4, the range N + 30.
  EXPECT_EQ(progress.range_, 34);
  std::vector<std::pair<std::string, int>> want = {
      {"Creating source header.", 0},        {"Resolving IMPORTS.", 10}, {"Creating type definitions.", 20},
      {"Creating TEXTUAL-CONVENTIONs.", 21}, {"Creating nodes.", 21},    {"Creating TRAP-TYPEs.", 24},
      {"Creating source footer.", 24},       {"Finishing.", 34}};
  EXPECT_EQ(progress.steps, want);
  EXPECT_TRUE(progress.closed);

  // Without a module root the header fails and the progress says so.
  RecordingProgress failing;
  CForgeDoc broken(nullptr, &failing);
  broken.SetSmiVersion(kSmiV2);
  broken.GetTreeView()->ReleaseItem(broken.GetTreeView()->GetRootItem());
  kxtest::TempEnvironment env;
  std::filesystem::path target = env.Path("old.my");
  forgetest::WriteFile(target, "old");
  ExportOutcome outcome = ExportToFile(broken, ForgeOptions(), target.string(), false);
  EXPECT_EQ(outcome.result, 0);
  EXPECT_EQ(outcome.message, "Error while creating source file.");
  EXPECT_EQ(failing.steps.back().first, "Error while creating source file.");
  EXPECT_EQ(forgetest::ReadFile(target), "old");
  EXPECT_TRUE(outcome.compilerRequest.empty());
}

TEST(ExportRoad, NamesFolderCheckAndCompilerRequest) {
  CForgeDoc unnamed;
  unnamed.SetSmiVersion(kSmiV2);
  unnamed.GetTreeView()->GetRootComponent()->SetModuleName("");
  EXPECT_EQ(ProposedExportName(unnamed, false), "Default.my");
  EXPECT_EQ(ProposedExportName(unnamed, true), "Default.html");
  CForgeDoc named;
  named.SetSmiVersion(kSmiV2);
  EXPECT_EQ(ProposedExportName(named, false), "COMPANY-UNTITLED-MIB.my");

  kxtest::TempEnvironment env;
  std::filesystem::create_directories(env.Path("with \"blank\" folder"));
  std::string path = env.Path("with \"blank\" folder/My \"MIB\".my").string();
  ForgeOptions options;
  options.compilerPath = "/opt/compiler";
  ExportOutcome smi = ExportToFile(named, options, path, false);
  ASSERT_EQ(smi.result, 1) << smi.message;
  EXPECT_EQ(smi.exportPath, env.Path("with \"blank\" folder").string());
  EXPECT_EQ(smi.compilerRequest, (std::vector<std::string>{"/opt/compiler", "-e", path}));
  EXPECT_TRUE(ExportToFile(named, options, env.Path("page.html").string(), true).compilerRequest.empty());
  // A path given relative to the working folder reaches the front end whole.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(env.Path("with \"blank\" folder"));
  smi = ExportToFile(named, options, "relative.my", false);
  std::filesystem::current_path(here);
  ASSERT_EQ(smi.result, 1) << smi.message;
  ASSERT_EQ(smi.compilerRequest.size(), 3u);
  EXPECT_EQ(smi.compilerRequest[2].front(), '/');
  EXPECT_TRUE(
      std::filesystem::equivalent(smi.compilerRequest[2], env.Path("with \"blank\" folder/relative.my")));
  // The front end splits its file argument at the last comma into file and
  // line: a name with a comma in it goes with line 0.
  const std::string comma = env.Path("a,b.my").string();
  smi = ExportToFile(named, options, comma, false);
  ASSERT_EQ(smi.result, 1) << smi.message;
  EXPECT_EQ(smi.compilerRequest, (std::vector<std::string>{"/opt/compiler", "-e", comma + ",0"}));
  options.runAnvil = 0;
  EXPECT_TRUE(ExportToFile(named, options, path, false).compilerRequest.empty());

  // A declined check writes nothing; with "Perform check" 0 the check never runs.
  forgetest::WriteFile(path, "kept");
  int checks = 0;
  auto decline = [&] {
    ++checks;
    return 1;
  };
  EXPECT_EQ(ExportToFile(named, options, path, false, decline).result, 0);
  EXPECT_EQ(forgetest::ReadFile(path), "kept");
  options.performCheck = 0;
  EXPECT_EQ(ExportToFile(named, options, path, false, decline).result, 1);
  EXPECT_EQ(checks, 1);
  // A folder that does not exist: the file cannot be written.
  ExportOutcome missing = ExportToFile(named, options, env.Path("none/x.my").string(), false);
  EXPECT_EQ(missing.message, "Error opening source file.");
}

// A DESCRIPTION (quoted, at the clause's indentation) and a comment above
// (each line a comment) in both forms: line ends (LF, CR LF) become CR LF, a
// lone CR stays in the quoted text and ends a comment line, a quote mark in a quoted text becomes an
// apostrophe, and the page escapes <, > and & wherever they fall between those.
TEST(HtmlPage, QuotedTextsAndCommentsInBothForms) {
  const struct {
    const char *text;
    const char *smi, *html;             // what the DESCRIPTION's text becomes
    const char *comment, *htmlComment;  // the same text as a comment above
  } cases[] = {
      {"plain", "\"plain\"", "\"plain\"", "-- plain\r\n", "-- plain\r\n"},
      {"say \"hi\"", "\"say 'hi'\"", "\"say 'hi'\"", "-- say \"hi\"\r\n", "-- say \"hi\"\r\n"},
      {"a<b&c>d", "\"a<b&c>d\"", "\"a&lt;b&amp;c&gt;d\"", "-- a<b&c>d\r\n", "-- a&lt;b&amp;c&gt;d\r\n"},
      {"one\ntwo", "\"one\r\n\t\t\t\ttwo\"", "\"one\r\n\t\t\t\ttwo\"", "-- one\r\n-- two\r\n",
       "-- one\r\n-- two\r\n"},
      {"one\r\ntwo\n", "\"one\r\n\t\t\t\ttwo\r\n\t\t\t\t\"", "\"one\r\n\t\t\t\ttwo\r\n\t\t\t\t\"",
       "-- one\r\n-- two\r\n-- \r\n", "-- one\r\n-- two\r\n-- \r\n"},
      {"lone\rcr", "\"lone\rcr\"", "\"lone\rcr\"", "-- lone\r\n-- cr\r\n", "-- lone\r\n-- cr\r\n"},
      {"\"<\n&>\"", "\"'<\r\n\t\t\t\t&>'\"", "\"'&lt;\r\n\t\t\t\t&amp;&gt;'\"", "-- \"<\r\n-- &>\"\r\n",
       "-- \"&lt;\r\n-- &amp;&gt;\"\r\n"},
      // The page is UTF-8: 8-bit text becomes its characters, UTF-8 stays,
      // a control character markup may not hold becomes "?"; the module
      // source keeps its bytes.
      {"caf\xE9 \xC3\xA9\x0C", "\"caf\xE9 \xC3\xA9\x0C\"", "\"caf\xC3\xA9 \xC3\xA9?\"",
       "-- caf\xE9 \xC3\xA9\x0C\r\n", "-- caf\xC3\xA9 \xC3\xA9?\r\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    CForgeDoc doc;
    doc.SetSmiVersion(kSmiV2);
    ItemId base = kNoItem;
    Node<CComponentNode>(doc, doc.GetTreeView()->GetRootItem(), kKindOidNode, "base", 1, &base);
    CObjectTypeComponent *scalar = Scalar(doc, base, "value", 1);
    scalar->SetDescription(c.text);
    scalar->SetCommentAbove(c.text);
    const std::string smi = Generate(doc, ForgeOptions()), html = Generate(doc, ForgeOptions(), true);
    EXPECT_NE(smi.find(std::string("DESCRIPTION\r\n\t\t\t\t") + c.smi + "\r\n"), std::string::npos) << smi;
    EXPECT_NE(html.find(std::string("DESCRIPTION\r\n</span>\t\t\t\t<span class=\"SMIstring\">") + c.html +
                        "\r\n</span>"),
              std::string::npos)
        << html;
    EXPECT_NE(smi.find(c.comment), std::string::npos) << smi;
    EXPECT_NE(html.find(std::string("<span class=\"SMIcomment\">") + c.htmlComment + "</span>"),
              std::string::npos)
        << html;
  }
}

TEST(HtmlPage, AnchorsLinksAndEscaping) {
  CForgeDoc doc;
  doc.SetSmiVersion(kSmiV2);
  ComponentTree &tree = *doc.GetTreeView();
  tree.GetRootComponent()->SetModuleName("A<B&C-MIB");
  ItemId imported = kNoItem, table = kNoItem, row = kNoItem;
  auto *ent = Node<CComponentNode>(doc, tree.GetRootItem(), kKindOidNode, "enterprises", 1, &imported);
  ent->SetCreationType(kCreationImported);
  ent->SetModuleName("SNMPv2-SMI");
  auto *t = Node<CObjectTypeComponent>(doc, imported, kKindTable, "fooTable", 1, &table);
  auto tableSyntax = std::make_unique<CSyntax>();
  tableSyntax->Set(-1, kSyntaxSimple, "SEQUENCE OF FooEntry");
  t->SetSyntax(std::move(tableSyntax));
  t->SetDescription("x < y & z > w");
  auto *r = Node<CObjectTypeComponent>(doc, table, kKindRow, "fooEntry", 1, &row);
  auto rowSyntax = std::make_unique<CSyntax>();
  rowSyntax->Set(-1, kSyntaxSimple, "FooEntry");
  r->SetSyntax(std::move(rowSyntax));
  r->InsertIndex("fooIndex", -1);
  r->InsertIndex("elsewhere", -1);
  Scalar(doc, row, "fooIndex", 1);
  tree.GetTreeItemComponent(tree.FindItemByName("fooIndex"))->SetCommentAbove("<!-- & -->");

  std::string page = Generate(doc, ForgeOptions(), true, "a&b.html");
  EXPECT_TRUE(page.find("<a name=\"fooentry\">fooEntry</a>") != std::string::npos) << page;
  EXPECT_TRUE(page.find("<a name=\"fooentry_DUP_1\">FooEntry</a>") != std::string::npos);
  EXPECT_TRUE(page.find("<a href=\"#fooentry_DUP_1\">FooEntry</a>") != std::string::npos);
  EXPECT_TRUE(page.find("INDEX</span> { <a href=\"#fooindex\">fooIndex</a>, elsewhere }") !=
              std::string::npos);
  EXPECT_TRUE(page.find("::= { <a href=\"#IMPORTS\">enterprises</a> ") != std::string::npos);
  EXPECT_TRUE(page.find("x &lt; y &amp; z &gt; w") != std::string::npos);
  // Escaped for the page, and its hyphens split so that no "--" ends the
  // comment before the rest of its line.
  EXPECT_TRUE(page.find("-- &lt;!- - &amp; - -&gt;") != std::string::npos) << page;
  EXPECT_TRUE(page.find("<title> A&lt;B&amp;C-MIB MIB Module Source File</title>") != std::string::npos);
  EXPECT_TRUE(page.find("charset=UTF-8") != std::string::npos);
  EXPECT_TRUE(page.find("-- a&amp;b.html") != std::string::npos);
  EXPECT_EQ(page.find("x < y"), std::string::npos);
  forgetest::ExpectLinksResolve(page, "page");

  kxtest::TempEnvironment env;
  std::filesystem::path file = env.Path("page.html");
  forgetest::WriteFile(file, page);
  EXPECT_EQ(std::system(("xmllint --html --noout '" + file.string() + "'").c_str()), 0);
}

}  // namespace
}  // namespace forge
