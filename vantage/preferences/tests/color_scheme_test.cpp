// Query-result colour schemes (".qcsx") on the dialog copies: what a saved
// scheme holds, reloading it, and the documents a load refuses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "PreferencesTestSupport.h"
#include "preferences/PreferencesDlg.h"
#include "testsupport/peers.h"
#include "testsupport/temp_env.h"

namespace {

// The position is the number: the first test pairs index i with comment number i + 1 of a saved
// scheme, so "marker" has to be 1 and "module" 14. Reordering this array fails that comparison.
const char *const kItemNames[] = {"marker",
                                  "number",
                                  "oid",
                                  "syntax",
                                  "value",
                                  "extended",
                                  "error",
                                  "normal_text",
                                  "transport_info",
                                  "operation",
                                  "protocol_info",
                                  "important_text",
                                  "informational_text",
                                  "module"};

// Each test gets its own temporary folder, test environment and dialog. The tests write to the
// dialog's Local colours, styles and TmpLogFont, save or load a scheme through the folder, and
// read those same copies back.
class ColorScheme : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here keeps the test body from running, so no test works on a dialog
    // without the library.
    ASSERT_EQ(QuillInit(), 1);
    // Set before the dialog is built from this environment. The first test expects this number,
    // 1056816 in decimal, in the saved file.
    environment_.systemColors[8] = 0x102030;  // the current window text colour
    store_ = std::make_unique<TPreferencesDlg>(environment_);
  }
  void TearDown() override {
    // The fixture's members are destroyed only after TearDown, so without this reset the dialog
    // would outlive the library cleanup below.
    store_.reset();
    QuillCleanup();
  }

  std::string Path(const std::string &name) const { return temp_.Path(name).string(); }
  static std::string Read(const std::string &path) {
    std::stringstream text;
    // A file that cannot be opened yields an empty string, so a missing scheme shows up in the
    // checks on the text and not here.
    text << std::ifstream(path).rdbuf();
    return text.str();
  }
  // The stream is a temporary that closes at the end of the statement, so the document is on disk
  // before the load that follows. An existing file is replaced, which lets the refused cases share
  // one name.
  static void Write(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

  // A scheme document with the given colors content.
  static std::string Scheme(
      const std::string &colors, const std::string &root = "korinex_vantage_query_results_color_scheme",
      const std::string &version = "1.0",
      const std::string &font = "<font><name>Courier New</name><size>12</size></font>") {
    // The root name goes into both tags, so a wrong root still gives well-formed XML and is
    // refused for its name alone. The colors content is inserted unescaped: callers pass markup.
    return "<?xml version=\"1.0\"?><" + root + " version=\"" + version +
           "\"><general><time>x</time></general>" + font + "<colors>" + colors + "</colors></" + root + ">";
  }

  // Declared first and therefore destroyed last, after the environment and the dialog.
  kxtest::TempEnvironment temp_;
  preftest::TTestEnvironment environment_;
  std::unique_ptr<TPreferencesDlg> store_;
};

TEST_F(ColorScheme, ASavedSchemeIsWellFormedListsTheItemsInOrderAndReloadsEqual) {
  KXTEST_REQUIRE_TOOL("xmllint");
  TPreferencesDlg &p = *store_;
  p.SetnQueryResultsLocalColorMarker(0x0000FF);
  p.SetnQueryResultsLocalStyleMarker(fsBold | fsStrikeOut);
  p.SetnQueryResultsLocalColorModule(0x00FF00);
  p.SetnQueryResultsLocalStyleModule(fsItalic | fsUnderline);
  // Set as a system colour and not as a number, for the check below on what the file holds in its
  // place.
  p.SetnQueryResultsLocalColorOid(clWindowText);
  p.SetTmpLogFont({"DejaVu Sans Mono", 11, clNavy});
  const std::string path = Path("scheme.qcsx");
  ASSERT_TRUE(p.SaveQueryResultsColorScheme(path));
  EXPECT_EQ(kxtest::RunCommand({"xmllint", "--noout", path}, 15000), 0);

  const std::string text = Read(path);
  std::vector<std::pair<int, std::string>> comments;
  // Collects number and name of each comment: "<!-- Color: 1 - marker -->" gives {1, "marker"}.
  // Searching on from at + 1 moves past the match just handled.
  for (size_t at = text.find("<!-- Color: "); at != std::string::npos;
       at = text.find("<!-- Color: ", at + 1)) {
    // The opening "<!-- Color: " is 12 characters long, so the number starts at at + 12 and ends
    // at the " - " before the name.
    const size_t number = at + 12, dash = text.find(" - ", number), end = text.find(" -->", dash);
    comments.emplace_back(std::stoi(text.substr(number, dash - number)),
                          text.substr(dash + 3, end - dash - 3));
  }
  // Has to be fatal, since the loop below indexes 14 elements.
  ASSERT_EQ(comments.size(), 14u);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(comments[i], std::make_pair(i + 1, std::string(kItemNames[i])));
  // Finds the marker's value first, then goes back to the start of its element to get at the
  // attributes. 0x0000FF is 255 with red in the lowest byte, hence r="$FF" and zero for the
  // others.
  const size_t marker = text.find(">255</color_rgb>");
  ASSERT_NE(marker, std::string::npos) << text;
  const std::string rgb =
      text.substr(text.rfind("<color_rgb", marker), marker - text.rfind("<color_rgb", marker));
  for (const char *attribute : {"r=\"$FF\"", "g=\"$00\"", "b=\"$00\""})
    EXPECT_NE(rgb.find(attribute), std::string::npos) << rgb;
  EXPECT_NE(text.find("<strikeout>true</strikeout>"), std::string::npos);
  // A style that is not set gets no element at all, not one that says false.
  EXPECT_EQ(text.find("<bold>false</bold>"), std::string::npos);
  // The window text colour is written as its current value.
  EXPECT_NE(text.find(">" + std::to_string(0x102030) + "</color_rgb>"), std::string::npos);

  // Overwrites the marker's colour, both styles and the font, so that the values checked after the
  // load can only come from the file.
  p.SetnQueryResultsLocalColorMarker(0);
  p.SetnQueryResultsLocalStyleMarker(0);
  p.SetnQueryResultsLocalStyleModule(0);
  p.SetTmpLogFont({"Other", 3, clNavy});
  ASSERT_TRUE(p.LoadQueryResultsColorScheme(path));
  EXPECT_EQ(p.nQueryResultsLocalColorMarker(), 0x0000FF);
  EXPECT_EQ(p.nQueryResultsLocalStyleMarker(), fsBold | fsStrikeOut);
  EXPECT_EQ(p.nQueryResultsLocalColorModule(), 0x00FF00);
  EXPECT_EQ(p.nQueryResultsLocalStyleModule(), fsItalic | fsUnderline);
  EXPECT_EQ(p.nQueryResultsLocalColorOid(), 0x102030);  // now a fixed colour
  EXPECT_EQ(p.TmpLogFont().Name, "DejaVu Sans Mono");
  EXPECT_EQ(p.TmpLogFont().Size, 11);
  // The settings themselves change only on the dialog's OK.
  EXPECT_EQ(p.nQueryResultsColorMarker(), clGray);
}

TEST_F(ColorScheme, RefusedDocumentsLeaveTheColoursAsTheyWere) {
  TPreferencesDlg &p = *store_;
  // The entry is valid by itself. If a refused document were applied, the marker would read 255
  // and not clWindowText.
  const std::string entry = "<color><name>marker</name><color_rgb>255</color_rgb></color>";
  // All but "not XML", whose root is not closed, are well-formed and differ from an accepted
  // scheme in the root, the version or a required part.
  const std::pair<const char *, std::string> cases[] = {
      {"root in another letter case", Scheme(entry, "Korinex_Vantage_Query_Results_Color_Scheme")},
      {"version 1.1", Scheme(entry, "korinex_vantage_query_results_color_scheme", "1.1")},
      {"no font", Scheme(entry, "korinex_vantage_query_results_color_scheme", "1.0", "")},
      {"no general", "<korinex_vantage_query_results_color_scheme version=\"1.0\"><font/><colors>" + entry +
                         "</colors></korinex_vantage_query_results_color_scheme>"},
      {"not XML", "<korinex_vantage_query_results_color_scheme version=\"1.0\">"},
      {"another root", "<qcs version=\"1.0\"><general/><font/><colors>" + entry + "</colors></qcs>"},
  };
  // One dialog serves all cases, so a colour that slipped through in one would also show in those
  // after it.
  for (const auto &[why, document] : cases) {
    Write(Path("refused.qcsx"), document);
    EXPECT_FALSE(p.LoadQueryResultsColorScheme(Path("refused.qcsx"))) << why;
    EXPECT_EQ(p.nQueryResultsLocalColorMarker(), clWindowText) << why;
  }
  EXPECT_FALSE(p.LoadQueryResultsColorScheme(""));
  EXPECT_FALSE(p.LoadQueryResultsColorScheme(Path("missing.qcsx")));
  EXPECT_FALSE(p.SaveQueryResultsColorScheme(""));
  // Saving does not create the folders on the way.
  EXPECT_FALSE(p.SaveQueryResultsColorScheme(Path("no/such/folder/x.qcsx")));
}

// The font is taken before the colours are looked at, so a load that returns false may still have
// changed TmpLogFont.
TEST_F(ColorScheme, ColorsWithOnlyCommentsAreRefusedAfterTheFontWasTaken) {
  Write(Path("comments.qcsx"), Scheme("<!-- nothing here -->"));
  EXPECT_FALSE(store_->LoadQueryResultsColorScheme(Path("comments.qcsx")));
  EXPECT_EQ(store_->TmpLogFont().Name, "Courier New");
  EXPECT_EQ(store_->TmpLogFont().Size, 12);
}

TEST_F(ColorScheme, EntriesAreMatchedBlindToCaseAndTheirNumbersChecked) {
  TPreferencesDlg &p = *store_;
  // Entry by entry: names match in any case, an unknown name is passed over, an element called
  // "item" counts like "color", and an entry without a name does no harm. None of this makes the
  // load fail.
  Write(Path("entries.qcsx"),
        Scheme("<color><name>MARKER</name><color_rgb>255</color_rgb><bold>true</bold></color>"
               "<color><name>separator</name><color_rgb>65280</color_rgb></color>"
               "<item><name>Error</name><color_rgb>99999999999</color_rgb><bold>1</bold><italic>TRUE</italic>"
               "</item>"
               "<color><name>oid</name><color_rgb>-16777208</color_rgb><underline>true</underline></color>"
               "<color><name>syntax</name><color_rgb>16777216</color_rgb></color>"
               "<color><color_rgb>255</color_rgb></color>",
               "korinex_vantage_query_results_color_scheme", "1.0",
               "<font><name></name><size>99999999999</size></font>"));
  ASSERT_TRUE(p.LoadQueryResultsColorScheme(Path("entries.qcsx")));
  EXPECT_EQ(p.nQueryResultsLocalColorMarker(), 255);
  EXPECT_EQ(p.nQueryResultsLocalStyleMarker(), fsBold);
  // 99999999999 does not fit 32 bits and becomes 0, yet the entry is not dropped: its styles are
  // still applied.
  EXPECT_EQ(p.nQueryResultsLocalColorError(), 0);
  EXPECT_EQ(p.nQueryResultsLocalStyleError(), fsBold | fsItalic);  // "1" and "TRUE" read as true
  // -16777208 is 0xFF000008 as a signed 32-bit number, outside 0 to 0xFFFFFF.
  EXPECT_EQ(p.nQueryResultsLocalColorOid(), 0);    // a system colour is no plain colour
  EXPECT_EQ(p.nQueryResultsLocalStyleOid(), fsUnderline);
  // 16777216 is 0x1000000, one above the largest plain colour.
  EXPECT_EQ(p.nQueryResultsLocalColorSyntax(), 0);
  EXPECT_EQ(p.nQueryResultsLocalColorValue(), clWindowText);  // not named: unchanged
  // An empty name and a size that overflows each fall back to a default instead of keeping the
  // font held before.
  EXPECT_EQ(p.TmpLogFont().Name, "Times New Roman");
  EXPECT_EQ(p.TmpLogFont().Size, 14);
}

}  // namespace
