// The message log and the Check command (bookkeeping entries, suppression,
// the summary, the "Info" dialog, the generation road, internal errors),
// the SYNTAX and DEFVAL checks, and the group and capability checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "checks_test_util.h"
#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgewriter/ExportRoad.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

using forgetest::CheckDoc;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// A module with one information (DEFVAL on a scalar), one warning (no
// group) and one error (a read-create scalar).
void Mixed(CheckDoc &d) {
  // The SMIv2 callers need exactly this mix of severities. The scalar with the DEFVAL and the
  // read-create one are in no group, and the identity below has its organization, contact and
  // description set so that it adds no message about an empty clause.
  d.Scalar("acmeLevel", 1)->SetDefVal("5", kDefValInteger, 0);
  d.Scalar("acmeMode", 2)->SetAccess(kAccessReadCreate);
  auto *mi = forgetest::Node<CModuleIdentityComponent>(d.doc, d.acme, kKindModuleIdentity, "acmeMib", 3);
  mi->SetOrganization("o");
  mi->SetContactInfo("c");
  mi->SetDescription("d");
}

// A check puts two entries of severity 0 ahead of its messages: entry 0 holds the address of the
// tree view, entry 1 a value that identifies the run. A size of at least 3 therefore means that at
// least one real message was logged.
TEST(MessageLog, BookkeepingEntriesAndARunIdentityThatDiffersBetweenChecks) {
  CheckDoc d(kSmiV2);
  Mixed(d);
  d.checker.CheckModule(nullptr, nullptr);
  const MessageLog &log = d.checker.Log();
  ASSERT_GE(log.Size(), 3u);
  EXPECT_EQ(log.At(0).severity, 0);
  EXPECT_EQ(log.At(0).item, reinterpret_cast<uintptr_t>(d.doc.GetTreeView()));
  // The identity is copied out before the second check. Entry 1 must then hold a new value, which
  // also shows that a check starts the log afresh: if it appended, entry 1 would still be the one
  // from the first run.
  uint64_t first = log.At(1).item;
  d.checker.CheckModule(nullptr, nullptr);
  EXPECT_NE(d.checker.Log().At(1).item, first);
  EXPECT_EQ(d.checker.Log().At(1).severity, 0);
}

// With both suppression options on, the lines that remain must all be errors, and the driver's
// report must have as many lines as the messages kept. The report is thus built from the filtered
// list, not from everything the check found.
TEST(MessageLog, SuppressionDropsInformationAndWarningsButNeverErrors) {
  CheckDoc d(kSmiV2);
  Mixed(d);
  ForgeOptions options;
  options.suppressInfoMessages = options.suppressWarningMessages = 1;
  d.doc.SetOptions(options);
  d.checker.OnCheckSmiConsistency();
  std::vector<std::string> lines = d.Messages();
  // Without this guard an empty list would pass the loop below without testing anything.
  ASSERT_FALSE(lines.empty());
  // Calling rfind with position 0 can match only at the start of the string, so a result of 0
  // means that the line begins with ERROR.
  for (const std::string &line : lines) EXPECT_EQ(line.rfind("ERROR", 0), 0u) << line;
  EXPECT_EQ(d.driver.Report().size(), lines.size());
}

// The summary names the kinds that are switched off, whether or not something was dropped. The
// module of the third case is the one that gives no message in the first, yet its summary still
// says that info is suppressed. A check that leaves no messages returns 0 and ends by clearing the
// report.
TEST(MessageLog, SummaryNamesTheSuppressedKinds) {
  const struct {
    int info, warning;
    const char *summary;
  } cases[] = {
      {0, 0, "No message(s) while checking MIB tree."},
      {0, 1, "No message(s) while checking MIB tree.\n(warning suppressed)"},
      {1, 0, "No message(s) while checking MIB tree.\n(info suppressed.)"},
      {1, 1, "No message(s) while checking MIB tree.\n(warning suppressed, info suppressed.)"},
  };
  for (const auto &c : cases) {
    CheckDoc d(kSmiV1);
    d.Scalar("acmeLevel", 1);
    // The second scalar is added only when warnings are suppressed, so the count stays at zero
    // because a message was dropped and not because there was none. Without the suppression this
    // case would have a message and return 1.
    if (c.warning) d.Scalar("acmeMode", 2)->SetStatus(kStatusCurrent);  // a warning only
    ForgeOptions options;
    options.suppressInfoMessages = c.info;
    options.suppressWarningMessages = c.warning;
    d.doc.SetOptions(options);
    EXPECT_EQ(d.checker.OnCheckSmiConsistency(), 0);
    EXPECT_THAT(d.driver.Events(), Contains(std::string("box MIB Tree check complete: ") + c.summary));
    EXPECT_EQ(d.driver.Events().back(), "clear");
  }
}

// Dialog 200 appears on the first run, and its ticked box must reach two places: the preferences
// the driver saves and the options held by the document. The second run reads the option as 0 and
// shows no dialog.
TEST(MessageLog, InfoDialogIsShownUnlessSwitchedOffAndItsBoxSwitchesItOff) {
  CheckDoc d(kSmiV2);
  Mixed(d);
  d.driver.SetTickDoNotShow(true);
  EXPECT_EQ(d.checker.OnCheckSmiConsistency(), 1);
  EXPECT_THAT(d.driver.Events(), Contains("200"));
  ASSERT_NE(d.driver.SavedPreferences(), nullptr);
  EXPECT_EQ(d.driver.SavedPreferences()->showInfoMessage, 0);
  EXPECT_EQ(d.doc.Options().showInfoMessage, 0);
  // The driver's event list grows over both runs, so the length before the second run marks where
  // its events begin. That slice must be just a clear followed by the report, with no 200 in it.
  size_t before = d.driver.Events().size();
  d.checker.OnCheckSmiConsistency();
  std::vector<std::string> second(d.driver.Events().begin() + static_cast<long>(before),
                                  d.driver.Events().end());
  EXPECT_THAT(second, ElementsAre("clear", testing::StartsWith("report ")));
}

// The answer 1 is Cancel and 0 is continue. On Cancel the export returns 0 and leaves no file; on
// continue it returns 1 and the file exists. In both cases the question was put and the messages
// reached the report, so cancelling does not lose them.
TEST(MessageLog, GenerationCancelWritesNothingAndContinueWritesAndReports) {
  kxtest::TempEnvironment env;
  for (int answer : {1, 0}) {
    CheckDoc d(kSmiV2);
    Mixed(d);
    d.driver.SetAnswer(answer);
    ForgeOptions options;
    options.runAnvil = 0;
    std::string path = env.Path(answer ? "cancel.my" : "continue.my").string();
    // The checker is handed to the export as a callback, so the check and its question come before
    // the file is written. That order is what lets Cancel leave the path untouched.
    ExportOutcome outcome = ExportToFile(d.doc, options, path, false, GenerationCheck(d.checker));
    EXPECT_EQ(std::filesystem::exists(path), answer == 0);
    EXPECT_EQ(outcome.result, answer == 0 ? 1 : 0);
    EXPECT_THAT(d.driver.Events(),
                Contains(std::string("256 ") + kGenerationCaption + ": " + kGenerationQuestion));
    EXPECT_FALSE(d.driver.Report().empty());
  }
}

// The generation asks its question only for warnings or errors: a module
// whose check finds information alone is written unasked, and its
// messages still reach the report.
TEST(MessageLog, GenerationAsksOnlyWhenThereAreWarningsOrErrors) {
  kxtest::TempEnvironment env;
  // The information case uses SMIv1 because under SMIv2 the same scalar would also draw the
  // warning that it is in no group, and the question would then be asked.
  const struct {
    const char *what;
    int version;
    bool asked;
  } cases[] = {{"information only", kSmiV1, false}, {"warnings and errors", kSmiV2, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    CheckDoc d(c.version);
    if (c.version == kSmiV1)
      d.Scalar("acmeLevel", 1)->SetDefVal("5", kDefValInteger, 0);
    else
      Mixed(d);
    d.driver.SetAnswer(1);
    ForgeOptions options;
    options.runAnvil = 0;
    const std::string path = env.Path(std::string(c.what) + ".my").string();
    ExportOutcome outcome = ExportToFile(d.doc, options, path, false, GenerationCheck(d.checker));
    // This verifies the test's own module: a line that does not start with INFO counts as serious.
    // If the checks change and the first module gains a warning, the assertion below fails here
    // with the messages printed, rather than later with a puzzling result for the question.
    bool serious = false;
    for (const std::string &line : d.Messages()) serious = serious || line.rfind("INFO ", 0) != 0;
    ASSERT_EQ(serious, c.asked) << testing::PrintToString(d.Messages());
    ASSERT_FALSE(d.Messages().empty());
    const bool asked = std::find(d.driver.Events().begin(), d.driver.Events().end(),
                                 std::string("256 ") + kGenerationCaption + ": " + kGenerationQuestion) !=
                       d.driver.Events().end();
    EXPECT_EQ(asked, c.asked);
    // Asked, the answer is Cancel and nothing is written; unasked it goes on.
    EXPECT_EQ(outcome.result, c.asked ? 0 : 1);
    EXPECT_EQ(std::filesystem::exists(path), !c.asked);
    EXPECT_FALSE(d.driver.Report().empty());
  }
}

// A progress display that fails at its nth position.
class FailingProgress : public ForgeProgress {
 public:
  explicit FailingProgress(int at) : at_(at) {}
  bool Show(int) override { return true; }
  // The comparison is for equality, so the display fails just at that position and works at the
  // others. With 9 the walk is well under way when the exception comes, and some messages are
  // already logged.
  void Update(const char *, int position) override {
    if (position == at_) throw std::runtime_error("display gone");
  }
  void Close() override {}

 private:
  int at_;
};

// An exception thrown by the progress display must not escape from CheckModule. It becomes an
// error box, the messages logged up to then stay in the log, and the checks that follow the walk
// are skipped. The missing MODULE-IDENTITY message stands for those, since this SMIv2 module has
// no such construct and would otherwise draw it.
TEST(MessageLog, ExceptionInsideTheWalkKeepsTheMessagesSoFar) {
  FailingProgress progress(9);
  CForgeDoc doc(nullptr, &progress);
  doc.SetSmiVersion(kSmiV2);
  RecordingDriver driver;
  CForgeChecker checker(doc, &driver);
  ComponentTree &tree = *doc.GetTreeView();
  ItemId at = tree.GetRootItem();
  // Each new node becomes the parent of the next, because the same variable serves as parent and
  // as output, so the twelve form one chain that is walked from the top down. The two named Upper
  // come first and are met before the failure. The temporary string behind c_str() lives until the
  // end of the whole expression, which covers the call.
  for (int i = 0; i < 12; ++i)
    forgetest::Node<CComponentNode>(doc, at, kKindOidNode,
                                    i < 2 ? "Upper" : ("n" + std::to_string(i)).c_str(), 1, &at);
  checker.CheckModule(nullptr, nullptr);
  EXPECT_THAT(driver.Events(), Contains("box Error: Internal Forge error!"));
  // The two names met before the failure were logged; no final pass ran.
  std::vector<std::string> texts;
  for (const CLogData *m : checker.Log().Messages()) texts.push_back(m->text);
  EXPECT_EQ(texts.size(), 3u);
  EXPECT_THAT(texts, testing::Not(Contains("This MIB module doesn't contain any MODULE-IDENTIY construct.")));
}

TEST(MessageLog, RecordOfARemovedItemPointsAtNothing) {
  CheckDoc d(kSmiV2);
  ItemId item = kNoItem;
  d.Scalar("acmeLevel", 1, &item);
  d.Check();
  // The reference points into the log, so no further check may run while it is in use. The rest of
  // the test changes the tree only.
  const CLogData &m = *d.checker.Log().Messages()[0];
  EXPECT_EQ(LiveItem(d.Tree(), m.item), item);
  d.Tree().ReleaseItem(item);
  // The new scalar is added after the release so that the test also covers a tree that gives a
  // freed place to a new item. The old record must still resolve to nothing and not to acmeOther.
  d.Scalar("acmeOther", 2);
  EXPECT_EQ(LiveItem(d.Tree(), m.item), kNoItem);
}

// The refinement matrix of the built-in types per version.
TEST(SyntaxCheck, TypeAndRefinementMatrix) {
  // Each row builds a syntax of the given type, adds an enumeration, a range or both, and lists
  // the complete output in order. Where both are refused, the enumeration is reported first. OCTET
  // STRING with both gets a single error, since a size is allowed there, and Gauge32 with a range
  // gets none.
  const struct {
    int version;
    const char *type;
    bool enums, ranges;
    std::vector<std::string> expected;
  } cases[] = {
      {kSmiV2,
       "INTEGER",
       false,
       false,
       {"WARNING Syntax INTEGER in SMIv2 is required to have range specified."}},
      {kSmiV2, "Integer32", true, false, {"ERROR Enumerated values are not allowed for \"Integer32\"."}},
      {kSmiV1, "Gauge", true, false, {"ERROR Enumerated values are not allowed for \"Gauge\"."}},
      {kSmiV2, "OCTET STRING", true, true, {"ERROR Enumerated values are not allowed for \"OCTET STRING\"."}},
      {kSmiV1,
       "TimeTicks",
       true,
       true,
       {"ERROR Enumerated values are not allowed for \"TimeTicks\".",
        "ERROR Size or range specifiers for syntax \"TimeTicks\" are not allowed."}},
      {kSmiV2,
       "Counter32",
       true,
       true,
       {"ERROR Enumerated values are not allowed for\"Counter32\".",
        "ERROR Size or range specifiers for syntax \"Counter32\" are not allowed."}},
      {kSmiV2, "BITS", false, true, {"ERROR Size or range specifiers for syntax \"BITS\" are not allowed."}},
      {kSmiV1, "NetworkAddress", false, false, {}},
      {kSmiV2, "Gauge32", false, true, {}},
  };
  for (const auto &c : cases) {
    CheckDoc d(c.version);
    auto syntax = forgetest::SyntaxOf(d.doc, c.type);
    if (c.ranges) syntax->AddRange(1, 5);
    if (c.enums) syntax->AddEnum("one", 1);
    // The last argument tells whether the syntax belongs to an index item: 0 here, 1 in the index
    // test below, where further rules apply.
    d.checker.CheckSyntax(syntax.get(), d.acme, "acme", 0);
    // Outside a check the log has no bookkeeping entries: every record is a message.
    std::vector<std::string> lines;
    for (size_t i = 0; i < d.checker.Log().Size(); ++i)
      lines.push_back(std::string(SeverityWord(d.checker.Log().At(i).severity)) + " " +
                      d.checker.Log().At(i).text);
    EXPECT_EQ(lines, c.expected) << c.version << " " << c.type;
  }
}

// This returns every record, so it suits logs filled by calling a single check directly. After a
// whole CheckModule the bookkeeping entries would be among the texts.
std::vector<std::string> Texts(const MessageLog &log) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < log.Size(); ++i) texts.push_back(log.At(i).text);
  return texts;
}

TEST(SyntaxCheck, BitsRangesAndEnumerations) {
  CheckDoc d(kSmiV2);
  auto check = [&](std::unique_ptr<CSyntax> syntax) {
    // Clearing the log first limits each result to the syntax just passed in, so that the
    // expectations below can list complete output.
    d.checker.ClearLog(false);
    d.checker.CheckSyntax(syntax.get(), d.acme, "acme", 0);
    return Texts(d.checker.Log());
  };
  // The two BITS cases separate the rules. Positions 1 and 2 are contiguous but do not start at
  // zero, while 0 and 2 start correctly but leave out 1. Each must give its own message and not
  // the other.
  EXPECT_THAT(check(forgetest::Enumerated(d.doc, "BITS", {{"a", 1}, {"b", 2}})),
              ElementsAre("First named bit for BITS must be position zero."));
  EXPECT_THAT(check(forgetest::Enumerated(d.doc, "BITS", {{"a", 0}, {"b", 2}})),
              ElementsAre("Named bits for BITS must be in contiguous positions."));
  EXPECT_THAT(check(forgetest::Ranged(d.doc, "INTEGER", {{1, 5}, {10, 20}})), IsEmpty());
  EXPECT_THAT(check(forgetest::Ranged(d.doc, "INTEGER", {{10, 20}, {1, 5}})),
              ElementsAre("Ranges of syntax \"INTEGER\" are not in ascending order."));
  // The lower bounds 1 and 5 ascend, so this is not an order problem, but 5 lies within 1..10. The
  // case above it is the reverse: 10..20 and 1..5 share no value but are in the wrong order.
  EXPECT_THAT(check(forgetest::Ranged(d.doc, "INTEGER", {{1, 10}, {5, 20}})),
              ElementsAre("Ranges of syntax \"INTEGER\" overlapping."));
  // Unsigned comparison: 4294967295 is above 10.
  EXPECT_THAT(check(forgetest::Ranged(d.doc, "Unsigned32", {{0, 10}, {20, -1}})), IsEmpty());
  // The order of the messages is part of the expectation. The value 1 repeats only at the third
  // item and the label up already at the second, yet the repeated value is reported first. The
  // hyphen in my-down comes last.
  EXPECT_THAT(check(forgetest::Enumerated(d.doc, "INTEGER", {{"up", 1}, {"up", 2}, {"my-down", 1}})),
              ElementsAre("Value \"1\" already used.", "Label \"up\" in enumerated item already used.",
                          "The SMIv2 does not allow hyphens within a name."));
}

TEST(SyntaxCheck, IndexSyntaxes) {
  CheckDoc d(kSmiV2);
  auto tc = forgetest::Node<CTextualConventionComponent>(d.doc, d.Tree().GetTcFolder(),
                                                         kKindTextualConvention, "AcmeIndex", -1);
  // The convention carries the negative range, and the type entry below ties its name to
  // Integer32. The index case that names AcmeIndex has no range of its own, so the check must
  // follow the name to -5..5 to find that it reaches below zero.
  tc->SetSyntax(forgetest::Ranged(d.doc, "Integer32", {{-5, 5}}));
  d.doc.GetTreeView()->AddTypeEntry("AcmeIndex", FindTypeIndex(d.doc.GetTypeList(), "Integer32"));
  const struct {
    std::unique_ptr<CSyntax> syntax;
    const char *expected;
  } cases[] = {
      {forgetest::Ranged(d.doc, "INTEGER", {{0, 255}}),
       "The use of zero as value for index item \"ix\" should be avoided."},
      {forgetest::Ranged(d.doc, "INTEGER", {{-1, 10}}),
       "Index item \"ix\" must be defined with SYNTAX that specifies a non-negative range."},
      {forgetest::SyntaxOf(d.doc, "INTEGER"),
       "Index item \"ix\" must be defined with syntax that includes a range."},
      {forgetest::SyntaxOf(d.doc, "AcmeIndex"),
       "Index item \"ix\" must be defined with SYNTAX that specifies a non-negative range."},
      {forgetest::SyntaxOf(d.doc, "Counter32"), "Index item \"ix\" has syntax not allowed for index items."},
  };
  for (const auto &c : cases) {
    d.checker.ClearLog(false);
    d.checker.CheckSyntax(c.syntax.get(), d.acme, "ix", 1);
    // Only the presence of the text is required, because a case may draw other messages too.
    // INTEGER without a range, for example, can also get the general SMIv2 warning from the matrix
    // above.
    EXPECT_THAT(Texts(d.checker.Log()), Contains(c.expected)) << c.expected;
  }
  // A module-defined type gets none of the type tests.
  d.checker.ClearLog(false);
  auto named = forgetest::SyntaxOf(d.doc, "AcmeIndex");
  d.checker.CheckSyntax(named.get(), d.acme, "x", 0);
  EXPECT_THAT(Texts(d.checker.Log()), IsEmpty());
}

// The return value and the messages are independent. Five hex digits for an OCTET STRING draw a
// message but still return 1, while a character string for Integer32 returns 0 and logs nothing,
// leaving the report to the caller. For the counters the check returns 0 and logs the reason
// itself.
TEST(SyntaxCheck, DefvalTable) {
  CheckDoc d(kSmiV2);
  const struct {
    const char *type, *value;
    int kind, valid;
    std::vector<std::string> messages;
  } cases[] = {
      {"OCTET STRING",
       "ABCDE",
       kDefValHex,
       1,
       {"Hexadecimal DEFVAL string should contain an even number of digits."}},
      {"OCTET STRING", "ABCG", kDefValHex, 1, {"Invalid hexadecimal string in DEFVAL clause."}},
      {"OCTET STRING",
       "0101",
       kDefValBinary,
       1,
       {"Binary DEFVAL string should contain a multiple of 8 digits."}},
      {"Integer32", "ABCDE", kDefValHex, 1, {}},
      {"Integer32", "text", kDefValString, 0, {}},
      {"IpAddress", "C0A80001", kDefValHex, 1, {}},
      {"IpAddress", "C0A8", kDefValHex, 1, {"DEFVAL string should contain 8 hex digits."}},
      {"IpAddress", "0", kDefValInteger, 1, {}},
      {"Counter32", "0", kDefValInteger, 0, {"DEFVAL clause not allowed for this syntax."}},
      {"Counter64", "0", kDefValInteger, 0, {"DEFVAL clause not allowed for this syntax."}},
      {"OBJECT IDENTIFIER",
       "noSuchNode",
       kDefValName,
       1,
       {"Could not find the item \"noSuchNode\" specified in DEFVAL clause"}},
      {"OBJECT IDENTIFIER", "acme", kDefValName, 1, {}},
      {"TimeTicks", "-4", kDefValInteger, 1, {"Only positive values are allowed for a DEFVAL clause."}},
      {"BITS", "a", kDefValName, 1, {}},
  };
  // The document is shared by all rows because the OBJECT IDENTIFIER rows look names up in its
  // tree: acme is found and noSuchNode is not. Clearing the log keeps the rows apart.
  for (const auto &c : cases) {
    d.checker.ClearLog(false);
    auto syntax = forgetest::SyntaxOf(d.doc, c.type);
    EXPECT_EQ(d.checker.CheckDefval(syntax.get(), c.value, c.kind, d.acme), c.valid)
        << c.type << " " << c.value;
    EXPECT_EQ(Texts(d.checker.Log()), c.messages) << c.type << " " << c.value;
  }
  // On an object the caller reports the invalid value.
  CheckDoc o(kSmiV2);
  o.Scalar("acmeLevel", 1)->SetDefVal("text", kDefValString, 0);
  EXPECT_THAT(o.Check("Invalid DEFVAL"),
              ElementsAre("ERROR Invalid DEFVAL \"text\" for object \"acmeLevel\". @acmeLevel"));
}

// A refinement may keep some or all of the base's items but add none. Keeping up(1) alone passes
// and is not the same; keeping both passes and is the same; up(3) has a known label with a
// different value, so it fails and logs one message.
TEST(SyntaxCheck, RefinementOfAnEnumeration) {
  CheckDoc d(kSmiV2);
  auto base = forgetest::Enumerated(d.doc, "INTEGER", {{"up", 1}, {"down", 2}});
  const struct {
    std::vector<std::pair<const char *, int>> items;
    int passed, same;
  } cases[] = {{{{"up", 1}}, 1, 0}, {{{"up", 1}, {"down", 2}}, 1, 1}, {{{"up", 3}}, 0, 0}};
  for (const auto &c : cases) {
    d.checker.ClearLog(false);
    auto refined = forgetest::Enumerated(d.doc, "AcmeStatus", c.items);
    // The start value of -1 is neither of the two valid answers, so a check that returned without
    // setting the flag would be caught. It must be set to 0 on failure as well.
    int same = -1;
    EXPECT_EQ(d.checker.CheckRefinement(refined.get(), d.acme, &same, base.get()), c.passed);
    EXPECT_EQ(same, c.same);
    EXPECT_EQ(d.checker.Log().Size(), c.passed ? 0u : 1u);
  }
}

// Ranges of the unsigned types reach above 2^31-1; a narrower range inside
// them is a proper refinement, one outside them is not.
TEST(SyntaxCheck, RefinementOfAnUnsignedRangeAboveTwoToThe31) {
  CheckDoc d(kSmiV2);
  // Bounds are kept as signed 32-bit numbers, so 4294967295 is stored as -1 and 3000000000 as
  // -1294967296. A signed comparison would wrongly accept 1..3000000000 inside 0..100, since
  // -1294967296 is below 100, and would refuse 1..10 inside 0..4294967295, since 10 is above -1.
  // The Integer32 row guards the other side: -5..5 lies inside -10..10 only when compared as
  // signed.
  const int32_t top = static_cast<int32_t>(4294967295u), high = static_cast<int32_t>(3000000000u);
  const struct {
    const char *type;
    std::vector<std::pair<int, int>> base, refined;
    int passed, same;
  } cases[] = {
      {"Unsigned32", {{0, top}}, {{1, 10}}, 1, 0},   {"Gauge32", {{0, top}}, {{high, top}}, 1, 0},
      {"Unsigned32", {{0, top}}, {{0, top}}, 1, 1},  {"Unsigned32", {{0, 100}}, {{1, high}}, 0, 0},
      {"Unsigned32", {{0, high}}, {{1, top}}, 0, 0}, {"Integer32", {{-10, 10}}, {{-5, 5}}, 1, 0},
  };
  for (const auto &c : cases) {
    d.checker.ClearLog(false);
    auto base = forgetest::Ranged(d.doc, c.type, c.base);
    auto refined = forgetest::Ranged(d.doc, c.type, c.refined);
    int same = -1;
    EXPECT_EQ(d.checker.CheckRefinement(refined.get(), d.acme, &same, base.get()), c.passed)
        << c.type << " " << c.refined[0].first << ".." << c.refined[0].second;
    EXPECT_EQ(same, c.same) << c.type;
    EXPECT_EQ(d.checker.Log().Size(), c.passed ? 0u : 1u) << c.type;
  }
}

// Groups, notifications, compliance and capabilities.
struct GroupDoc : CheckDoc {
  ItemId identity = kNoItem, scalar = kNoItem, other = kNoItem, group = kNoItem, notification = kNoItem;
  // A non-owning pointer to the component of acmeGroup, kept so that a test can add members before
  // it runs the check.
  CObjectGroupComponent *objects = nullptr;
  // The base is built first, so the document and the acme node already exist here. The group holds
  // acmeLevel but not acmeMode, and the tests rely on that: some add acmeMode themselves, and the
  // revision test needs it to be in no group.
  GroupDoc() : CheckDoc(kSmiV2) {
    auto *mi =
        forgetest::Node<CModuleIdentityComponent>(doc, acme, kKindModuleIdentity, "acmeMib", 1, &identity);
    mi->SetOrganization("o");
    mi->SetContactInfo("c");
    mi->SetDescription("d");
    Scalar("acmeLevel", 2, &scalar);
    Scalar("acmeMode", 3, &other);
    objects = forgetest::Node<CObjectGroupComponent>(doc, acme, kKindObjectGroup, "acmeGroup", 4, &group);
    objects->SetStatus(kStatusCurrent);
    objects->SetDescription("g");
    objects->AddObject("acmeLevel");
  }
};

// An imported object in a group gives one error, attached to the object with the group as second
// item. Its access of not-accessible and its obsolete status must add no further line for the
// group, which the complete list of expected lines enforces.
TEST(GroupCheck, RepeatedAndImportedObjects) {
  GroupDoc d;
  d.objects->AddObject("acmeLevel");
  auto *imported = forgetest::Node<CObjectTypeComponent>(d.doc, d.enterprises, kKindScalar, "sysThing", 7);
  imported->SetCreationType(kCreationImported);
  imported->SetModuleName("OTHER-MIB");
  imported->SetAccess(kAccessNotAccessible);
  imported->SetStatus(kStatusObsolete);
  d.objects->AddObject("sysThing");
  EXPECT_THAT(
      d.Check("acmeGroup"),
      ElementsAre(
          "WARNING Object acmeLevel specified more than once in OBJECTS clause. @acmeGroup",
          "ERROR OBJECT-TYPE \"sysThing\" specified in the OBJECTS clause must be defined in the same "
          "MIB module as the OBJECT-GROUP \"acmeGroup\". @sysThing ~acmeGroup"));
  auto *level = ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(d.scalar));
  // The count is of mentions and not of distinct groups: acmeLevel stands twice in the one
  // acmeGroup, so the check leaves it at 2.
  EXPECT_EQ(level->GetReferencingGroupCount(), 2);
}

// With an older revision shown, an object edited since (checked through its
// revision copy) still counts as in its group.
TEST(GroupCheck, AnOlderRevisionShownKeepsTheGroupMembers) {
  GroupDoc d;
  CComponentNode *level = d.Tree().GetTreeItemComponent(d.scalar);
  level->SetRevisionNumber(1);
  // The second number is the revision shown. The copy of revision 1 is saved while 2 is shown, and
  // only then is the view turned back to 1.
  d.Tree().SetRevisionNumbers(2, 2);
  ASSERT_EQ(level->SaveRevision(1), 1);
  d.Tree().SetRevisionNumbers(2, 1);
  // Without a copy at the shown revision the check would use the live component and the test would
  // prove nothing about the older one.
  ASSERT_NE(d.Tree().GetComponentAtRevision(level, false), nullptr);
  EXPECT_THAT(d.Check("acmeLevel\" is not included"), IsEmpty());
  // This is the counterpart to the line above: acmeMode is in no group and must be reported once.
  // It shows that the check did run and that the filter text matches, so the empty result for
  // acmeLevel means something.
  EXPECT_THAT(d.Check("acmeMode\" is not included"), testing::SizeIs(1));
}

TEST(GroupCheck, ComplianceClauses) {
  GroupDoc d;
  d.objects->AddObject("acmeMode");
  auto *other = forgetest::Node<CObjectGroupComponent>(d.doc, d.acme, kKindObjectGroup, "acmeOtherGroup", 5);
  other->SetStatus(kStatusCurrent);
  other->SetDescription("g");
  other->AddObject("acmeMode");
  auto *mc =
      forgetest::Node<CModuleComplianceComponent>(d.doc, d.acme, kKindModuleCompliance, "acmeCompliance", 6);
  mc->SetStatus(kStatusCurrent);
  mc->SetDescription("c");
  // No module name is set, which makes the clause speak of the module being checked; the messages
  // fill in TEST-MIB.
  auto own = std::make_unique<CMCModuleItem>();
  own->AddMandatoryGroup("acmeOtherGroup");
  // The exception is for acmeLevel, which belongs to acmeGroup. The clause names only
  // acmeOtherGroup, whose single member is acmeMode, and a group that does not exist, so the
  // exception is covered by neither.
  auto exception = std::make_unique<CMCGroupItem>();
  exception->SetItemType(CMCGroupItem::kObject);
  exception->SetName("acmeLevel");
  exception->SetDescription("e");
  own->AddGroupItem(std::move(exception));
  // The item type is left at its default, which makes this a conditional group. It gives two
  // messages, one for the unknown name and one for the empty description. Although it is added
  // after the exception it is reported before it, as an exception can be judged only once the
  // groups are known.
  auto conditional = std::make_unique<CMCGroupItem>();
  conditional->SetName("acmeMissing");
  own->AddGroupItem(std::move(conditional));
  mc->AddModule(std::move(own));
  // The same foreign module is entered twice. The second one draws the repetition warning and is
  // nevertheless gone through in full, so the two notes about checks not performed appear again
  // after it.
  for (int i = 0; i < 2; ++i) {
    auto foreign = std::make_unique<CMCModuleItem>();
    foreign->SetModuleName("IF-MIB");
    foreign->AddMandatoryGroup("ifGeneralGroup");
    auto cond = std::make_unique<CMCGroupItem>();
    cond->SetName("ifStackGroup");
    cond->SetDescription("s");
    foreign->AddGroupItem(std::move(cond));
    mc->AddModule(std::move(foreign));
  }
  EXPECT_THAT(
      d.Check("acmeCompliance"),
      ElementsAre(
          "ERROR Cannot find conditional group \"acmeMissing\" in current MIB module. @acmeCompliance",
          "INFO Empty DESCRIPTION clause for conditional group \"acmeMissing\" for module \"TEST-MIB\". "
          "@acmeCompliance",
          "ERROR Exception \"acmeLevel\" for module \"TEST-MIB\" does not belong to any mandatory or "
          "conditional group "
          "@acmeCompliance",
          "INFO For mandatory group \"ifGeneralGroup\" specified in MODULE-COMPLIANCE construct for module "
          "\"IF-MIB\" "
          "full check will not be performed. @acmeCompliance",
          "INFO For conditional group  \"ifStackGroup\" specified as variation for module \"IF-MIB\" full "
          "check will "
          "not be performed. @acmeCompliance",
          "WARNING Module \"IF-MIB\" should not be specified more than once. @acmeCompliance",
          "INFO For mandatory group \"ifGeneralGroup\" specified in MODULE-COMPLIANCE construct for module "
          "\"IF-MIB\" "
          "full check will not be performed. @acmeCompliance",
          "INFO For conditional group  \"ifStackGroup\" specified as variation for module \"IF-MIB\" full "
          "check will "
          "not be performed. @acmeCompliance"));
}

// A notification maps back to an SMIv1 trap only below an arc 0 (or below
// SNMPv2's generic traps node); elsewhere the check says so, as libsmi does.
TEST(GroupCheck, NotificationsThatCannotMapBackToATrap) {
  GroupDoc d;
  ItemId events = kNoItem;
  forgetest::Node<CComponentNode>(d.doc, d.acme, kKindOidNode, "acmeEvents", 0, &events);
  // The loop below goes down one level per step and leaves this variable at snmpTraps, which the
  // third case uses as parent. The nodes are marked as imported, so they count as belonging to
  // SNMPv2-MIB and not to the module under test.
  ItemId at = d.Tree().FindItemByName("internet");
  for (auto [name, arc] : {std::pair{"snmpV2", 6}, {"snmpModules", 3}, {"snmpMIB", 1}, {"snmpMIBObjects", 1},
                           {"snmpTraps", 5}}) {
    CComponentNode *c = forgetest::Node<CComponentNode>(d.doc, at, kKindOidNode, name, arc, &at);
    c->SetCreationType(kCreationImported);
    c->SetModuleName("SNMPv2-MIB");
  }
  // Only the middle case may warn. acmeUnderZero hangs below the arc 0 of acmeEvents, and
  // acmeGeneric below snmpTraps, whose arc is 5 but which is exempt. The parent of acmeDirect is
  // acme itself, with arc 9999.
  const struct {
    ItemId parent;
    const char *name;
    int arc;
    bool mappable;
  } cases[] = {{events, "acmeUnderZero", 1, true},
               {d.acme, "acmeDirect", 8, false},
               {at, "acmeGeneric", 9, true}};
  for (const auto &c : cases) {
    auto *nt = forgetest::Node<CNotificationTypeComponent>(d.doc, c.parent, kKindNotificationType, c.name, c.arc);
    nt->SetStatus(kStatusCurrent);
    nt->SetDescription("n");
  }
  EXPECT_THAT(d.Check("reverse mappable"),
              ElementsAre("WARNING NOTIFICATION-TYPE \"acmeDirect\" is not reverse mappable: it should be "
                          "registered below an arc 0 (its parent's sub-identifier is 9999). @acmeDirect"));
}

// The OBJECTS of a NOTIFICATION-TYPE are named as such, an index among them too.
TEST(GroupCheck, NotificationObjectsSpeakOfTheObjectsClause) {
  GroupDoc d;
  ItemId table = kNoItem, row = kNoItem;
  d.Table("acmeTable", 5, &table, &row, "acmeEntry")->InsertIndex("acmeIndex", -1);
  d.Object(row, kKindColumn, "acmeIndex", 1, forgetest::Ranged(d.doc, "Integer32", {{1, 10}}),
           kAccessReadOnly);
  auto *nt = forgetest::Node<CNotificationTypeComponent>(d.doc, d.acme, kKindNotificationType, "acmeEvent", 8);
  nt->SetStatus(kStatusCurrent);
  nt->SetDescription("n");
  nt->AddObject("acmeIndex");
  const std::vector<std::string> lines = d.Check("acmeEvent");
  EXPECT_THAT(lines, Contains("WARNING Item \"acmeIndex\" specified in the OBJECTS clause is index item. @acmeEvent"));
  // VARIABLES is the clause of the SMIv1 TRAP-TYPE. No message about this notification may use
  // that word, whichever rule it comes from.
  for (const std::string &line : lines) EXPECT_EQ(line.find("VARIABLES"), std::string::npos) << line;
}

// The filter also matches the item a message is attached to, so the expected list covers all that
// the check says about acmeAgent, including lines that do not name it in their text.
TEST(GroupCheck, CapabilityVariations) {
  GroupDoc d;
  ComponentAs<CObjectTypeComponent>(d.Tree().GetTreeItemComponent(d.scalar))->SetAccess(kAccessReadWrite);
  d.objects->AddObject("acmeMode");
  auto *nt =
      forgetest::Node<CNotificationTypeComponent>(d.doc, d.acme, kKindNotificationType, "acmeEvent", 8);
  nt->SetStatus(kStatusCurrent);
  nt->SetDescription("n");
  auto *ng =
      forgetest::Node<CNotificationGroupComponent>(d.doc, d.acme, kKindNotificationGroup, "acmeEvents", 9);
  ng->SetStatus(kStatusCurrent);
  ng->SetDescription("n");
  ng->AddObject("acmeEvent");
  auto *ac =
      forgetest::Node<CAgentCapabilitiesComponent>(d.doc, d.acme, kKindAgentCapabilities, "acmeAgent", 10);
  ac->SetStatus(kStatusCurrent);
  ac->SetDescription("a");
  ac->SetProductRelease("1");
  auto clause = std::make_unique<CACModuleItem>();
  clause->SetModuleName("TEST-MIB");
  clause->AddInclude("acmeGroup");
  auto variation = [&](const char *name, int access) {
    auto v = std::make_unique<CACVariationItem>();
    v->SetName(name);
    v->SetAccess(access);
    v->SetDescription("v");
    return v;
  };
  clause->AddVariation(variation("acmeEvent", kAccessNotImplemented));
  // This second entry for acmeEvent breaks two rules at once: the name is repeated, and a
  // notification may only be given as not-implemented. The first entry obeys both, so the two
  // errors come from this one.
  auto notify = variation("acmeEvent", kAccessReadOnly);
  clause->AddVariation(std::move(notify));
  clause->AddVariation(variation("acmeLevel", kAccessWriteOnly));
  // This variation has no ACCESS, and its character DEFVAL goes with a numeric SYNTAX. The first
  // check says nothing about that value; the second, after a WRITE-SYNTAX is added, does.
  auto withDefval = variation("acmeMode", kAccessNone);
  withDefval->SetSyntax(forgetest::Ranged(d.doc, "Integer32", {{1, 10}}));
  withDefval->SetDefVal("text", kDefValString, 0);
  clause->AddVariation(std::move(withDefval));
  ac->AddModule(std::move(clause));
  EXPECT_THAT(
      d.Check("acmeAgent"),
      ElementsAre(
          "ERROR Item \"acmeEvent\" specified more than once in variation list for module \"TEST-MIB\". "
          "@acmeAgent",
          "ERROR Item \"acmeEvent\" specified as variation for module \"TEST-MIB\" may only specify a "
          "value of \"not-implemented\" for the ACCESS clause. @acmeAgent",
          "INFO ACCESS \"write-only\" shall not be used for newly-defined objects. @acmeAgent"));
  // With a WRITE-SYNTAX of INTEGER the character DEFVAL is invalid.
  CACVariationItem *v = ac->GetModule(0)->GetVariation(3);
  v->SetWriteSyntax(forgetest::Ranged(d.doc, "INTEGER", {{1, 10}}));
  EXPECT_THAT(d.Check("Invalid DEFVAL"),
              ElementsAre("ERROR Invalid DEFVAL \"text\" for item \"acmeMode\" specified as "
                          "variation for module \"TEST-MIB\". @acmeAgent"));
}

}  // namespace
}  // namespace forge
