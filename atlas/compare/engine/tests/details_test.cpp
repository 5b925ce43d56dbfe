// The difference details of revision pairs as RTF: goldens written from the
// label tables, the highlighting cases, and the red runs read back through
// the windows' RTF reader.
#include <gtest/gtest.h>

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <string>
#include <vector>

#include "atlascompare/Compare.h"
#include "atlascompare/CompareNode.h"
#include "atlascompare/RtfDetails.h"
#include "kxqt/RichText.h"
#include "offscreen_app.h"
#include "revision_pairs.h"

namespace {

using namespace atlas;
using comparetest::LoadedPair;
using comparetest::RevisionPairs;

::testing::Environment *const kPairs = ::testing::AddGlobalTestEnvironment(new RevisionPairs);

struct Details {
  std::string left, right;
};

Details Write(const LoadedPair &pair, const char *name, int mode, bool dropLeft = false,
              bool dropRight = false, const IgnoreList *ignore = nullptr) {
  hVltNode left = dropLeft ? nullptr : VltMapStrToNode((pair.Left() + "." + name).c_str());
  hVltNode right = dropRight ? nullptr : VltMapStrToNode((pair.Right() + "." + name).c_str());
  CCompare compare;
  Details d;
  CNode *object = compare.GetNodeComparer(left ? left : right);
  EXPECT_NE(object, nullptr) << name;
  if (!object) return d;
  object->SetIgnoreList(ignore);
  int code = 0;
  EXPECT_EQ(object->WriteRtfDetails(left, right, d.left, d.right, mode, code), 1);
  return d;
}

// Labels as the tables give them, with the grey and default colour around.
std::string L(const std::string &label) {
  return "\\cf3 " + label + "\\cf0 ";
}
std::string Red(const std::string &text) {
  return "\\cf1 " + text + "\\cf0 ";
}
const std::string P = "\\par ";

TEST(CompareDetails, ObjectTypeInEachMode) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  const std::string common = L("Name:\\tab\\tab\\tab") + "kxStatusDescr" + P + L("O.I.D:\\tab\\tab\\tab") +
                             "1.3.6.1.4.1.99901.1.5" + P + L("Type:\\tab\\tab\\tab") + "OBJECT-TYPE" + P +
                             L("Base syntax:\\tab\\tab") + "Integer32" + P + L("Numerical syntax:\\tab") +
                             "Integer (32bit)" + P + L("Composed syntax:\\tab") + "Integer32" + P +
                             L("Max access:\\tab\\tab") + "read-only" + P;
  // DESCRIPTION by character: the common part uncoloured, the rest red,
  // inside the fixed-pitch font.
  const std::string statusDescrLeft =
      L("Status:\\tab\\tab\\tab") + Red("current" + P) + L("Description:\\tab\\tab") +
      "\\cf0 \\f1 Status and description change" + "\\cf0 " + Red("." + P + "\\f0 ");
  const std::string statusDescrRight =
      L("Status:\\tab\\tab\\tab") + Red("deprecated" + P) + L("Description:\\tab\\tab") +
      "\\cf0 \\f1 Status and description change" + "\\cf0 " + Red("d." + P + "\\f0 ");
  Details all = Write(pair, "kxStatusDescr", DETAILS_ALL);
  EXPECT_EQ(all.left, common + statusDescrLeft);
  EXPECT_EQ(all.right, common + statusDescrRight);
  Details differences = Write(pair, "kxStatusDescr", DETAILS_DIFFERENCES);
  EXPECT_EQ(differences.left, statusDescrLeft);
  EXPECT_EQ(differences.right, statusDescrRight);
  Details matching = Write(pair, "kxStatusDescr", DETAILS_MATCHING);
  EXPECT_EQ(matching.left, common);
  EXPECT_EQ(matching.right, common);
  // The compare view's ignore list does not hide a difference here.
  const IgnoreList status{5};
  EXPECT_EQ(Write(pair, "kxStatusDescr", DETAILS_DIFFERENCES, false, false, &status).left, statusDescrLeft);
  // Any other mode writes nothing.
  Details other = Write(pair, "kxStatusDescr", 2);
  EXPECT_EQ(other.left + other.right, "");
}

TEST(CompareDetails, ModuleIdentityRevisions) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  auto revisions = [&](const std::string &tail) {
    return L("Revisions:\\tab\\tab\\tab") + P + L("\\tab Revision 1:\\par ") +
           L("\\tab\\tab Date:\\tab\\tab") + "202601010000Z" + P + L("\\tab\\tab Description:\\tab") +
           "\\cf0 \\f1 First\\cf0 " + Red(tail);
  };
  Details differences = Write(pair, "kxCompareMIB", DETAILS_DIFFERENCES);
  EXPECT_EQ(differences.left, revisions("." + P + "\\f0 "));
  EXPECT_EQ(differences.right, revisions(" revision." + P + "\\f0 "));
  const std::string matching =
      L("Name:\\tab\\tab\\tab") + "kxCompareMIB" + P + L("O.I.D:\\tab\\tab\\tab") + "1.3.6.1.4.1.99901" + P +
      L("Type:\\tab\\tab\\tab") + "MODULE-IDENTITY" + P + L("Last updated:\\tab\\tab") + "202601010000Z" + P +
      L("Organization:\\tab\\tab") + "\\f1 Example" + P + "\\f0 " + L("Contact:\\tab\\tab\\tab") +
      "\\f1 nobody" + P + "\\f0 " + L("Description:\\tab\\tab") + "\\f1 Fixture for the module comparison." +
      P + "\\f0 ";
  EXPECT_EQ(Write(pair, "kxCompareMIB", DETAILS_MATCHING).left, matching);
  Details all = Write(pair, "kxCompareMIB", DETAILS_ALL);
  EXPECT_NE(all.left.find(revisions("." + P + "\\f0 ")), std::string::npos);
}

TEST(CompareDetails, ComplianceWithTwoModuleClausesAgainstOne) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  auto clauses = [&](const std::string &secondName, const std::string &secondGroup) {
    return L("Modules:\\tab\\tab") + P +
           // The clause of the module itself names no module.
           L("\\tab Module name:\\tab") + P + L("\\tab Mand. groups:\\tab") + P + "\\tab\\tab kxGroup" + P +
           L("\\tab Mod. components:\\tab") + P +
           // The second position: labels on both sides, the right lines empty.
           L("\\tab Module name:\\tab") + secondName + L("\\tab Mand. groups:\\tab") + P + "\\tab\\tab " +
           secondGroup + L("\\tab Mod. components:\\tab") + P;
  };
  Details differences = Write(pair, "kxCompliance2", DETAILS_DIFFERENCES);
  EXPECT_EQ(differences.left, clauses(Red("SNMPv2-MIB" + P), Red("snmpGroup" + P)));
  EXPECT_EQ(differences.right, clauses(P, P));
  const std::string matching = L("Name:\\tab\\tab\\tab") + "kxCompliance2" + P + L("O.I.D:\\tab\\tab\\tab") +
                               "1.3.6.1.4.1.99901.2.5" + P + L("Type:\\tab\\tab\\tab") + "MODULE-COMPLIANCE" +
                               P + L("Status:\\tab\\tab\\tab") + "current" + P + L("Description:\\tab\\tab") +
                               "\\f1 Loses a MODULE clause." + P + "\\f0 ";
  EXPECT_EQ(Write(pair, "kxCompliance2", DETAILS_MATCHING).right, matching);
  Details all = Write(pair, "kxCompliance2", DETAILS_ALL);
  EXPECT_EQ(all.left, L("Name:\\tab\\tab\\tab") + "kxCompliance2" + P + L("O.I.D:\\tab\\tab\\tab") +
                          "1.3.6.1.4.1.99901.2.5" + P + L("Type:\\tab\\tab\\tab") + "MODULE-COMPLIANCE" + P +
                          L("Status:\\tab\\tab\\tab") + "current" + P +
                          clauses(Red("SNMPv2-MIB" + P), Red("snmpGroup" + P)) + L("Description:\\tab\\tab") +
                          "\\f1 Loses a MODULE clause." + P + "\\f0 ");
}

TEST(CompareDetails, CapabilitiesVariationDefval) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  auto supports = [&](const std::string &value, const std::string &kind) {
    return L("AC Modules:\\tab\\tab") + P + L("\\tab Includes:\\tab") + P + "\\tab\\tab kxGroup" + P +
           L("\\tab Variations:\\tab") + P + L("\\tab\\tab Variation:\\tab ") + "kxSyntaxDescr" + P +
           L("\\tab\\tab Description:\\tab ") + "\\f1 Starts at five." + P + "\\f0 " +
           L("\\tab\\tab Def. value:\\tab ") + P + "\\tab\\tab\\tab " + Red(value) + Red(" " + kind + P);
  };
  Details differences = Write(pair, "kxCapabilities", DETAILS_DIFFERENCES);
  EXPECT_EQ(differences.left, supports("5", "(integer)"));
  EXPECT_EQ(differences.right, supports("05", "(hex string)"));
  const std::string head = L("Name:\\tab\\tab\\tab") + "kxCapabilities" + P + L("O.I.D:\\tab\\tab\\tab") +
                           "1.3.6.1.4.1.99901.2.4" + P + L("Type:\\tab\\tab\\tab") + "AGENT-CAPABILITIES" +
                           P + L("Product release:\\tab\\tab") + "\\f1 1.0" + P + "\\f0 ";
  const std::string tail = L("Status:\\tab\\tab\\tab") + "current" + P + L("Description:\\tab\\tab") +
                           "\\f1 An agent." + P + "\\f0 ";
  EXPECT_EQ(Write(pair, "kxCapabilities", DETAILS_MATCHING).left, head + tail);
  EXPECT_EQ(Write(pair, "kxCapabilities", DETAILS_ALL).right, head + supports("05", "(hex string)") + tail);
}

TEST(CompareDetails, MissingSide) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  // Matching with a side missing writes nothing at all.
  Details matching = Write(pair, "kxLeftOnly", DETAILS_MATCHING, false, true);
  EXPECT_EQ(matching.left + matching.right, "");
  // Differences: every section with a left value, coloured, the O.I.D too;
  // All writes the same.
  Details differences = Write(pair, "kxLeftOnly", DETAILS_DIFFERENCES, false, true);
  EXPECT_EQ(differences.left.substr(0, 80), (L("Name:\\tab\\tab\\tab") + Red("kxLeftOnly" + P) +
                                             L("O.I.D:\\tab\\tab\\tab") + Red("1.3.6.1.4.1.99901.1.1" + P))
                                                .substr(0, 80));
  EXPECT_EQ(differences.right.find("kxLeftOnly"), std::string::npos);
  EXPECT_EQ(Write(pair, "kxLeftOnly", DETAILS_ALL, false, true).left, differences.left);
  // An OBJECT IDENTIFIER ignores the mode.
  Details oid = Write(pair, "kxObjects", DETAILS_MATCHING, false, true);
  EXPECT_EQ(oid.left, L("Name:\\tab\\tab\\tab") + Red("kxObjects" + P) + L("O.I.D:\\tab\\tab\\tab") +
                          Red("1.3.6.1.4.1.99901.1" + P) + L("Type:\\tab\\tab\\tab") +
                          Red("OBJECT-IDENTIFIER" + P));
}

TEST(CompareDetails, BuildersAndHighlighting) {
  using namespace atlas::rtf;
  struct Row {
    std::string left, right;
    bool byCharacter;
    std::string wantLeft, wantRight;
  };
  const Row rows[] = {
      // Equal values stay as they are.
      {"same\\par ", "same\\par ", true, "same\\par ", "same\\par "},
      // Five shared characters uncoloured, the rest red.
      {"RFC 1213\\par ", "RFC 2863\\par ", true, "\\cf0 RFC \\cf0 \\cf1 1213\\par \\cf0 ",
       "\\cf0 RFC \\cf0 \\cf1 2863\\par \\cf0 "},
      {"abcdeX", "abcdeY", true, "\\cf0 abcde\\cf0 \\cf1 X\\cf0 ", "\\cf0 abcde\\cf0 \\cf1 Y\\cf0 "},
      // A left text that is the whole beginning of the right: both red whole.
      {"RFC", "RFC 1213", true, "\\cf0 \\cf0 \\cf1 RFC\\cf0 ", "\\cf0 \\cf0 \\cf1 RFC 1213\\cf0 "},
      // An empty side: only the other is coloured.
      {"\\par ", "x\\par ", false, "\\par ", "\\cf1 x\\par \\cf0 "},
      {"x\\par ", "", true, "\\cf1 x\\par \\cf0 ", ""},
      // Whole highlighting.
      {"a", "b", false, "\\cf1 a\\cf0 ", "\\cf1 b\\cf0 "},
      // A split never cuts a control word.
      {"a\\par b", "a\\tab b", true, "\\cf0 a\\cf0 \\cf1 \\par b\\cf0 ", "\\cf0 a\\cf0 \\cf1 \\tab b\\cf0 "},
      // Line feeds in the coloured part become line ends.
      {"ab\nc", "ab\nd", true, "\\cf0 ab\n\\cf0 \\cf1 c\\cf0 ", "\\cf0 ab\n\\cf0 \\cf1 d\\cf0 "},
      {"a\nb", "c", true, "\\cf0 \\cf0 \\cf1 a\\par b\\cf0 ", "\\cf0 \\cf0 \\cf1 c\\cf0 "},
  };
  for (const Row &row : rows) {
    std::string l = row.left, r = row.right;
    HighlightDifference(l, r, row.byCharacter);
    EXPECT_EQ(l, row.wantLeft) << row.left << " | " << row.right;
    EXPECT_EQ(r, row.wantRight) << row.left << " | " << row.right;
  }
  // CR LF, LF CR, lone CR and lone LF are one line end each.
  std::string lines = "a\r\nb\n\rc\rd\ne\r\n\r\nf";
  ConvertLineBreaks(lines);
  EXPECT_EQ(lines, "a\\par b\\par c\\par d\\par e\\par \\par f");
  // Names outside their tables write an empty line and report no value.
  std::string text;
  EXPECT_FALSE(AppendStatusName(0, text));
  EXPECT_FALSE(AppendStatusName(6, text));
  EXPECT_FALSE(AppendAccessName(6, text));
  EXPECT_FALSE(AppendConstructName(13, text));
  EXPECT_FALSE(AppendSyntaxTypeName(3, text));
  EXPECT_FALSE(AppendValueKindName(7, text));
  EXPECT_EQ(text, P + P + P + P + P + P);
  text.clear();
  EXPECT_TRUE(AppendValueKindName(0, text));
  EXPECT_TRUE(AppendSyntaxTypeName(70, text));
  EXPECT_TRUE(AppendAccessName(5, text));
  EXPECT_EQ(text, "(unknown)" + P + "cntr64" + P + "read-create" + P);
  atlas::rtf::FormatRange(3, 3, text);
  EXPECT_EQ(text, "3" + P);
  atlas::rtf::FormatRange(-1, 10, text);
  EXPECT_EQ(text, "-1..10" + P);
  // Braces and backslashes in values are escaped.
  EXPECT_EQ(Escape("{\\rtf1 \\par}"), "\\{\\\\rtf1 \\\\par\\}");
}

// The red runs of a details text, read back as the details bar shows it.
std::vector<std::string> RedRuns(const std::string &body) {
  kx::qt::testing::OffscreenApp();
  std::string rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red128\\green128\\blue128;}\\f0\\fs20 " +
      body + " \\par}";
  QTextDocument document;
  kx::qt::SetRtf(document, rtf);
  std::vector<std::string> runs;
  std::string run;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      QTextFragment fragment = it.fragment();
      bool red = fragment.charFormat().foreground().color() == QColor(255, 0, 0);
      if (red) {
        run += fragment.text().toStdString();
      } else if (!run.empty()) {
        runs.push_back(run);
        run.clear();
      }
    }
    if (!run.empty()) {
      runs.push_back(run);
      run.clear();
    }
  }
  return runs;
}

TEST(CompareDetails, RedRunsHoldExactlyTheDifferingCharacters) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  Details d = Write(pair, "kxStatusDescr", DETAILS_ALL);
  EXPECT_EQ(RedRuns(d.left), (std::vector<std::string>{"current", "."}));
  EXPECT_EQ(RedRuns(d.right), (std::vector<std::string>{"deprecated", "d."}));
  Details revisions = Write(pair, "kxCompareMIB", DETAILS_DIFFERENCES);
  EXPECT_EQ(RedRuns(revisions.right), (std::vector<std::string>{" revision."}));
  // An escaped value reads back as written.
  std::string l = atlas::rtf::Escape("see {\\rtf1 x}") + P, r = atlas::rtf::Escape("see {\\par y}") + P;
  atlas::rtf::HighlightDifference(l, r, true);
  EXPECT_EQ(RedRuns(l), (std::vector<std::string>{"rtf1 x}"}));
  EXPECT_EQ(RedRuns(r), (std::vector<std::string>{"par y}"}));
}

// A REFERENCE that only one identity carries is shown among the
// differences, beside the differing revision, and stays out of the matches.
TEST(CompareDetails, ModuleIdentityReferenceOnOneSide) {
  LoadedPair pair("KX-COMPARE-IDENT-MIB");
  ASSERT_TRUE(pair.Loaded());
  Details differences = Write(pair, "kxCompareIdent", DETAILS_DIFFERENCES);
  const std::string reference = L("Reference:\\tab\\tab");
  EXPECT_NE(differences.right.find(reference + Red("\\f1 Example" + P + "\\f0 ")), std::string::npos);
  EXPECT_TRUE(differences.left.ends_with(reference + P));
  // Read back as the window shows it: the changed revision tail and the reference.
  EXPECT_EQ(RedRuns(differences.right), (std::vector<std::string>{" revision.", "Example"}));
  EXPECT_EQ(Write(pair, "kxCompareIdent", DETAILS_MATCHING).right.find("Reference:"), std::string::npos);
}

// Bounds past 2^31-1 are held as negative 32-bit numbers: a Gauge32 or
// Unsigned32 range, of an object or of a compliance refinement, shows them
// as the module writes them (0..-1 was shown for 0..4294967295); an
// Integer32 range stays signed.
TEST(CompareDetails, RangesShowUnsignedBoundsOfUnsignedTypes) {
  LoadedPair pair("KX-COMPARE-RANGE-MIB");
  ASSERT_TRUE(pair.Loaded());
  struct Case {
    const char *name;
    int mode;
    std::vector<std::string> left, right;  // the lines under "Syntax sizes:"
  };
  const Case cases[] = {
      {"kxGauge", DETAILS_DIFFERENCES, {"0..4294967295"}, {"0..4000000000"}},
      {"kxSigned", DETAILS_ALL, {"-5..-1", "7"}, {"-5..-1", "7"}},
      {"kxRangeCompliance", DETAILS_DIFFERENCES, {"1..4294967295"}, {"1..3000000000"}},
  };
  const std::string label = "Syntax sizes:";
  for (const Case &c : cases) {
    Details d = Write(pair, c.name, c.mode);
    for (const auto &[text, want] : {std::pair{d.left, c.left}, std::pair{d.right, c.right}}) {
      size_t at = text.find(label);
      ASSERT_NE(at, std::string::npos) << c.name << ": " << text;
      for (const std::string &range : want) {
        at = text.find(range + P, at);
        EXPECT_NE(at, std::string::npos) << c.name << ": " << range << " in " << text;
      }
      if (c.mode == DETAILS_DIFFERENCES)
        EXPECT_EQ(text.find("..-"), std::string::npos) << c.name << ": " << text;
    }
  }
  // The differing bounds are what the window marks.
  EXPECT_EQ(RedRuns(Write(pair, "kxGauge", DETAILS_DIFFERENCES).right),
            (std::vector<std::string>{"0..4000000000"}));
}

// A value list shows each label with its number: an enumeration whose
// numbers alone changed showed the same labels on both sides of a mismatch.
TEST(CompareDetails, ValueListsShowTheNumbers) {
  LoadedPair pair("KX-COMPARE-RANGE-MIB");
  ASSERT_TRUE(pair.Loaded());
  Details differences = Write(pair, "kxState", DETAILS_DIFFERENCES);
  const std::string values =
      L("Value list:\\tab\\tab") + P + "\\tab\\tab\\tab up(1)" + P + "\\tab\\tab\\tab ";
  EXPECT_NE(differences.left.find(values + Red("down(2)" + P)), std::string::npos) << differences.left;
  EXPECT_NE(differences.right.find(values + Red("down(3)" + P)), std::string::npos) << differences.right;
  EXPECT_EQ(RedRuns(differences.right), (std::vector<std::string>{"down(3)"}));
}

}  // namespace
