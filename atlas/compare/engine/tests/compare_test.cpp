// The module comparison over anvil-compiled revision pairs: a fixture module
// and its edited revision (one planned change per definition), an SMIv1 pair
// with traps, libsmi's smidiff as the judge of which definitions changed, and
// every corpus module against its own second compilation.
#include "atlascompare/Compare.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "atlascompare/CompareDocument.h"
#include "atlascompare/CompareNode.h"
#include "atlascompare/IgnoreFilter.h"
#include "atlascompare/SessionFile.h"
#include "revision_pairs.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/run_program.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

namespace fs = std::filesystem;
using namespace atlas;
using comparetest::LoadedPair;
using comparetest::RevisionPairs;

::testing::Environment *const kPairs = ::testing::AddGlobalTestEnvironment(new RevisionPairs);

// The code of each named line, keyed by the left name (the right one for a
// right orphan).
std::map<std::string, int> CodesByName(const CompareResult &result) {
  std::map<std::string, int> codes;
  for (const CompareLine &line : result.lines) {
    if (!line.leftNode && !line.rightNode) continue;
    codes[line.leftNode ? line.leftText : line.rightText] = line.code;
  }
  return codes;
}

CompareResult RunPair(const LoadedPair &pair, const IgnoreList *ignore = nullptr) {
  CCompare compare;
  compare.SetNames(pair.Left(), pair.Right());
  CompareResult result;
  EXPECT_TRUE(compare.Run(ignore, result));
  return result;
}

const IgnoreList kSyntaxFamily{15, 16, 17, 32, 31, 35};

TEST(CompareRevisions, EachPlannedChangeGivesItsCode) {
  struct Row {
    const char *module;
    const char *name;
    IgnoreList ignore;
    int code;
  };
  const Row rows[] = {
      {"KX-COMPARE-MIB", "kxLeftOnly", {}, CMP_RIGHT_MISSING},
      {"KX-COMPARE-MIB", "kxRightOnly", {}, CMP_LEFT_MISSING},
      {"KX-COMPARE-MIB", "kxCaseName", {}, CMP_NAME},
      {"KX-COMPARE-MIB", "kxKind", {}, CMP_CONSTRUCT},
      {"KX-COMPARE-MIB", "kxStatusDescr", {}, CMP_STATUS},
      {"KX-COMPARE-MIB", "kxStatusDescr", {5}, CMP_DESCRIPTION},
      {"KX-COMPARE-MIB", "kxReference", {}, CMP_REFERENCE},
      {"KX-COMPARE-MIB", "kxEntry", {}, CMP_INDEX},
      {"KX-COMPARE-MIB", "kxLongerEntry", {}, CMP_INDEX},
      {"KX-COMPARE-MIB", "kxEnum", {}, CMP_NAMED_NUMBERS},
      // Texts longer than a 2048-byte buffer are still compared whole.
      {"KX-COMPARE-MIB", "kxLong", {}, CMP_DESCRIPTION},
      {"KX-COMPARE-MIB", "kxCompareMIB", {}, CMP_REVISIONS},
      {"KX-COMPARE-MIB", "kxCompareMIB", {13}, CMP_MATCH},
      // An identity whose REFERENCE and revisions both differ: the
      // REFERENCE first, the revisions once it is ignored.
      {"KX-COMPARE-IDENT-MIB", "kxCompareIdent", {}, CMP_REFERENCE},
      {"KX-COMPARE-IDENT-MIB", "kxCompareIdent", {7}, CMP_REVISIONS},
      {"KX-COMPARE-IDENT-MIB", "kxCompareIdent", {7, 13}, CMP_MATCH},
      {"KX-COMPARE-MIB", "kxSyntaxDescr", {}, CMP_SYNTAX_SIZES},
      {"KX-COMPARE-MIB", "kxSyntaxDescr", {16}, CMP_DESCRIPTION},
      {"KX-COMPARE-MIB", "kxGroup", {}, CMP_OBJECTS},
      {"KX-COMPARE-MIB", "kxNotifyGroup", {}, CMP_NOTIFICATIONS},
      {"KX-COMPARE-MIB", "kxCompliance", {}, CMP_COMPLIANCE_MODULES},
      {"KX-COMPARE-MIB", "kxCompliance2", {}, CMP_COMPLIANCE_MODULES},
      // A MODULE clause that names another module differs by that name.
      {"KX-COMPARE-MIB", "kxCompliance3", {}, CMP_COMPLIANCE_MODULES},
      {"KX-COMPARE-MIB", "kxCapabilities", {}, CMP_SUPPORTED_MODULES},
      {"KX-COMPARE-MIB", "kxSame", {}, CMP_MATCH},
      {"KX-COMPARE-MIB", "kxIndexA", {}, CMP_MATCH},
      {"KX-COMPARE-MIB", "KxLevel", {}, CMP_MATCH},
      {"KX-COMPARE-MIB", "KxPlain", {}, CMP_MATCH},
      {"KX-COMPARE-V1-MIB", "kxV1Trap", {}, CMP_TRAP_NUMBER},
      {"KX-COMPARE-V1-MIB", "kxV1Same", {}, CMP_MATCH},
      {"KX-COMPARE-V1-MIB", "kxV1Value", {}, CMP_MATCH},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(std::string(row.module) + " " + row.name);
    LoadedPair pair(row.module);
    ASSERT_TRUE(pair.Loaded());
    // The walk stores an ignored code as 0, so the object's own outcome is
    // taken from a direct comparison as well.
    CompareResult result = RunPair(pair, row.ignore.empty() ? nullptr : &row.ignore);
    std::map<std::string, int> codes = CodesByName(result);
    ASSERT_TRUE(codes.count(row.name));
    EXPECT_EQ(codes[row.name], row.code);
  }
}

// Databases at the longest paths the database library takes (259
// characters, so load names of 267) compare as the same files do at a short
// path: the whole names reach the membership test, so no definition of
// either side is lost.
TEST(CompareRevisions, LongPathsCompareAsShortOnes) {
  const CompareResult shortResult = [] {
    LoadedPair pair("KX-COMPARE-MIB");
    EXPECT_TRUE(pair.Loaded());
    return RunPair(pair);
  }();
  fs::path deep = RevisionPairs::Path("deep");
  while (deep.string().size() < 200) deep /= "a_folder_with_a_long_name";
  const size_t room = 259 - deep.string().size() - std::string("/left.smidb").size() - 1;
  deep /= std::string(room, 'x');
  fs::create_directories(deep);
  std::string names[2];
  const char *sides[] = {"left", "right"};
  for (int i = 0; i < 2; ++i) {
    const fs::path copy = deep / (std::string(i == 0 ? "left" : "rght") + ".smidb");
    ASSERT_EQ(copy.string().size(), 259u);
    fs::copy_file(RevisionPairs::LoadName(sides[i], "KX-COMPARE-MIB").substr(8), copy);
    names[i] = "SmiFile:" + copy.string();
    ASSERT_TRUE(VltLoadModule(names[i].c_str())) << names[i];
  }
  CCompare compare;
  compare.SetNames(names[0], names[1]);
  CompareResult longResult;
  EXPECT_TRUE(compare.Run(nullptr, longResult));
  EXPECT_EQ(CodesByName(longResult), CodesByName(shortResult));
  EXPECT_TRUE(CodesByName(longResult).count("kxLeftOnly"));
  EXPECT_TRUE(CodesByName(longResult).count("kxRightOnly"));
  for (const std::string &name : names) VltUnloadModule(name.c_str());
}

// The per-kind order decides which of several changes is reported.
TEST(CompareRevisions, IgnoreListMovesToTheNextDifference) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  CCompare compare;
  compare.SetNames(pair.Left(), pair.Right());
  compare.SetModuleNames();
  auto codeOf = [&](const char *name, const IgnoreList *ignore) {
    hVltNode node = VltMapStrToNode((pair.Left() + "." + name).c_str());
    EXPECT_NE(node, nullptr);
    CNode *object = compare.GetNodeComparer(node);
    EXPECT_NE(object, nullptr);
    if (!object) return -1;
    int code = -1;
    object->SetIgnoreList(ignore);
    object->Compare(node, code, 0);
    object->SetIgnoreList(nullptr);
    return code;
  };
  const IgnoreList status{5}, statusDescription{5, 4}, name{3}, nameStatus{3, 5};
  EXPECT_EQ(codeOf("kxStatusDescr", nullptr), CMP_STATUS);
  EXPECT_EQ(codeOf("kxStatusDescr", &status), CMP_DESCRIPTION);
  EXPECT_EQ(codeOf("kxStatusDescr", &statusDescription), CMP_MATCH);
  // Syntax and DESCRIPTION changed: the syntax family first, then 4.
  EXPECT_EQ(codeOf("kxSyntaxDescr", nullptr), CMP_SYNTAX_SIZES);
  EXPECT_EQ(codeOf("kxSyntaxDescr", &kSyntaxFamily), CMP_DESCRIPTION);
  // An ignored name does not hide the kind's own attributes.
  EXPECT_EQ(codeOf("kxCaseName", nullptr), CMP_NAME);
  EXPECT_EQ(codeOf("kxCaseName", &name), CMP_MATCH);
  EXPECT_EQ(codeOf("kxStatusDescr", &name), CMP_STATUS);
  EXPECT_EQ(codeOf("kxStatusDescr", &nameStatus), CMP_DESCRIPTION);
  // Without a list nothing is ignored; NOTIFICATIONS ignored moves on.
  const IgnoreList notifications{36};
  EXPECT_EQ(codeOf("kxNotifyGroup", &notifications), CMP_MATCH);
}

TEST(CompareRevisions, IgnoredCodesCountAsMatchesInEveryWalk) {
  LoadedPair pair("KX-COMPARE-V1-MIB");
  ASSERT_TRUE(pair.Loaded());
  CompareResult plain = RunPair(pair);
  // Number and ENTERPRISE both changed: ignoring the number alone moves on.
  const IgnoreList trapNumber{25}, trapNumberEnterprise{25, 24};
  EXPECT_EQ(CodesByName(RunPair(pair, &trapNumber))["kxV1Trap"], CMP_ENTERPRISE);
  CompareResult ignored = RunPair(pair, &trapNumberEnterprise);
  EXPECT_EQ(CodesByName(ignored)["kxV1Trap"], CMP_MATCH);
  EXPECT_EQ(ignored.mismatches, plain.mismatches - 1);
  EXPECT_EQ(ignored.matches, plain.matches + 1);

  // The syntax option alone turns a syntax-only change into a match; the
  // syntax-and-description change is still a mismatch.
  LoadedPair v2("KX-COMPARE-MIB");
  ASSERT_TRUE(v2.Loaded());
  CMibCompareIgnoreFilter filter;
  CompareIgnoreOptions options;
  options.syntax = 1;
  filter.Build(options);
  EXPECT_EQ(filter.Codes(), kSyntaxFamily);
  CompareResult syntax = RunPair(v2, &filter.Codes());
  EXPECT_EQ(CodesByName(syntax)["kxEnum"], CMP_MATCH);
  EXPECT_EQ(CodesByName(syntax)["kxSyntaxDescr"], CMP_DESCRIPTION);
  CompareResult none = RunPair(v2);
  EXPECT_EQ(syntax.mismatches, none.mismatches - 1);
}

TEST(CompareRevisions, ResultModelLinesAndCounters) {
  LoadedPair pair("KX-COMPARE-MIB");
  ASSERT_TRUE(pair.Loaded());
  CompareResult result = RunPair(pair);
  ASSERT_GE(result.lines.size(), 4u);
  const char *roots[] = {"MIB Tree", "SNMPv1 Traps", "Textual conventions", "Type assignments"};
  for (int i = 0; i < 4; ++i) {
    const CompareLine &root = result.lines[result.roots[i]];
    EXPECT_EQ(root.leftText, roots[i]);
    EXPECT_EQ(root.parent, -1);
    EXPECT_EQ(root.leftImage, 18);
  }
  // Pre-order: every parent comes before its children.
  int matches = 0, mismatches = 0, orphans = 0;
  for (size_t i = 0; i < result.lines.size(); ++i) {
    const CompareLine &line = result.lines[i];
    EXPECT_LT(line.parent, static_cast<int>(i));
    if (!line.leftNode && !line.rightNode) continue;
    (line.code == 0 ? matches : line.code <= 2 ? orphans : mismatches)++;
    // In the OID tree an orphan's missing side is a blank line.
    if (line.parent != result.roots[1] && line.parent != result.roots[2] && line.parent != result.roots[3]) {
      EXPECT_EQ(line.hasLeftText, line.leftNode != nullptr);
      EXPECT_EQ(line.hasRightText, line.rightNode != nullptr);
    }
  }
  EXPECT_EQ(result.matches, matches);
  EXPECT_EQ(result.mismatches, mismatches);
  EXPECT_EQ(result.orphans, orphans);
  // No traps in an SMIv2 module: one uncounted line with overlay 1.
  const CompareLine &noTraps = result.lines[result.roots[1] + 1];
  EXPECT_EQ(noTraps.parent, result.roots[1]);
  EXPECT_EQ(noTraps.leftText, "No traps");
  EXPECT_EQ(noTraps.rightText, "No traps");
  EXPECT_EQ(noTraps.overlay, 1);
  EXPECT_EQ(noTraps.leftImage, 26);
  // The identity hangs under the line of the node it is registered under,
  // which both modules refer to.
  for (const CompareLine &line : result.lines) {
    if (line.leftText == "kxCompareMIB") {
      ASSERT_GE(line.parent, 0);
      EXPECT_EQ(result.lines[line.parent].leftText, "enterprises");
      EXPECT_EQ(result.lines[line.parent].code, CMP_MATCH);
    }
    // The right-only object shows a blank left side.
    if (line.rightText == "kxRightOnly") {
      EXPECT_FALSE(line.hasLeftText);
      EXPECT_EQ(line.code, CMP_LEFT_MISSING);
    }
  }
  // Under "Textual conventions" only the modules' own: DisplayString, which
  // both import, is SNMPv2-TC's and no line of theirs.
  bool ownConvention = false;
  for (const CompareLine &line : result.lines) {
    if (line.parent != result.roots[2]) continue;
    EXPECT_NE(line.leftText, "DisplayString");
    for (hVltNode node : {line.leftNode, line.rightNode})
      if (node) EXPECT_EQ(GetNodeModuleName(node), "KX-COMPARE-MIB") << line.leftText;
    ownConvention = ownConvention || line.leftNode || line.rightNode;
  }
  EXPECT_TRUE(ownConvention);
  EXPECT_EQ(CompareTitle(pair.Left(), ""), "Compare " + pair.Left() + " and <none>");
  EXPECT_EQ(CompareTitle("", ""), "Compare <none> and <none>");
}

TEST(CompareRevisions, TrapBothDefineIsOneLine) {
  LoadedPair pair("KX-COMPARE-V1-MIB");
  ASSERT_TRUE(pair.Loaded());
  CompareResult result = RunPair(pair);
  int trapLines = 0;
  for (const CompareLine &line : result.lines)
    if (line.parent == result.roots[1]) {
      ++trapLines;
      EXPECT_TRUE(line.leftNode && line.rightNode) << line.leftText;
    }
  EXPECT_EQ(trapLines, 2);
}

// The names that smidiff reports in its difference lines, attributed as the
// compare view attributes them.
std::set<std::string> SmidiffNames(const std::string &module, const std::string &identity) {
  fs::path src = RevisionPairs::Path("src-left");
  std::string command = "SMIPATH=" + src.string() + " smidiff " + (src / (module + ".mib")).string() + " " +
                        (RevisionPairs::Path("src-right") / (module + ".mib")).string() + " 2>&1";
  std::string output;
  if (FILE *pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  std::set<std::string> names;
  static const std::regex kDiffLine(R"(^\S+:\d+ (.*)$)");
  static const std::regex kName("`([A-Za-z][A-Za-z0-9-]*)'");
  // Messages about a member of a group or an index name the group or row.
  static const std::regex kMember(
      "member `[^']*' (?:added to|removed from) group `([^']*)'|index of `([^']*)'");
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(start, end - start);
    start = end + 1;
    std::smatch match;
    if (!std::regex_match(line, match, kDiffLine)) continue;
    std::string text = match[1];
    if (text.find("revision") != std::string::npos) {
      names.insert(identity);
      continue;
    }
    if (std::regex_search(text, match, kMember)) {
      names.insert(match[1].matched ? match[1] : match[2]);
      continue;
    }
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1]);
  }
  return names;
}

TEST(CompareRevisions, ChangedDefinitionsAreThoseSmidiffReports) {
  struct Case {
    const char *module;
    const char *identity;
    // smidiff names a compliance refinement by its object, does not look
    // into capabilities statements, and misses an INDEX that only grows and
    // a MODULE clause that names another module.
    std::map<std::string, std::string> attributed;
    std::set<std::string> notDiffed;
  };
  const Case cases[] = {
      {"KX-COMPARE-MIB",
       "kxCompareMIB",
       {{"kxSame", "kxCompliance"}},
       {"kxCapabilities", "kxLongerEntry", "kxCompliance3"}},
      {"KX-COMPARE-V1-MIB", "", {}, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.module);
    LoadedPair pair(c.module);
    ASSERT_TRUE(pair.Loaded());
    CompareResult result = RunPair(pair);
    std::set<std::string> ours, defined;
    for (const CompareLine &line : result.lines) {
      if (line.leftNode) defined.insert(line.leftText);
      if (line.rightNode) defined.insert(line.rightText);
      if (line.code == CMP_MATCH || c.notDiffed.count(line.leftText)) continue;
      if (line.hasLeftText && line.leftNode) ours.insert(line.leftText);
      if (line.hasRightText && line.rightNode) ours.insert(line.rightText);
    }
    std::set<std::string> theirs;
    for (const std::string &name : SmidiffNames(c.module, c.identity)) {
      // Its messages also quote keywords and labels: only definitions count.
      if (!defined.count(name)) continue;
      auto moved = c.attributed.find(name);
      theirs.insert(moved == c.attributed.end() ? name : moved->second);
    }
    EXPECT_EQ(ours, theirs);
  }
}

// Every corpus module against its second compilation: no differences.
TEST(CompareRevisions, CorpusModulesMatchThemselves) {
  size_t compared = 0;
  int matches = 0;
  for (const auto &entry : fs::directory_iterator(RevisionPairs::Path("out-left"))) {
    if (entry.path().extension() != ".smidb") continue;
    std::string module = entry.path().stem().string();
    if (module.rfind("KX-COMPARE", 0) == 0) continue;
    if (!fs::exists(RevisionPairs::Path("out-right") / (module + ".smidb"))) continue;
    SCOPED_TRACE(module);
    LoadedPair pair(module);
    ASSERT_TRUE(pair.Loaded());
    CompareResult result = RunPair(pair);
    EXPECT_EQ(result.mismatches, 0);
    EXPECT_EQ(result.orphans, 0);
    matches += result.matches;
    for (const CompareLine &line : result.lines) EXPECT_EQ(line.code, CMP_MATCH) << line.leftText;
    ++compared;
  }
  EXPECT_GT(compared, 20u);
  EXPECT_GT(matches, 1000);
}

}  // namespace

namespace {

using atlas::CompareDocumentCore;

std::string DatabasePath(const char *side, const std::string &module) {
  return (RevisionPairs::Path(std::string("out-") + side) / (module + ".smidb")).string();
}

bool IsLoaded(const std::string &loadName) {
  VltModuleInfo info{};
  info.dwSize = 1300;
  return VltGetModuleInfo(loadName.c_str(), &info) == 1;
}

TEST(CompareDocument, LoadsComparesSavesAndReopens) {
  const std::string left = DatabasePath("left", "KX-COMPARE-MIB"),
                    right = DatabasePath("right", "KX-COMPARE-MIB");
  fs::path session = RevisionPairs::Path("pair.mibcs");
  int mismatches = 0;
  {
    CompareDocumentCore document;
    std::string error;
    ASSERT_TRUE(document.SetModules(left, true, right, true, error)) << error;
    EXPECT_EQ(document.Title(), "Compare SmiFile:" + left + " and SmiFile:" + right);
    EXPECT_GT(document.GetMismatchCount(), 10);
    EXPECT_EQ(document.GetOrphanCount(), 2);
    mismatches = document.GetMismatchCount();
    ASSERT_TRUE(document.Save(session.string(), error)) << error;
    // The file holds the paths without "SmiFile:" and flag 1.
    std::ifstream in(session, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, atlas::WriteCompareSession("SmiFile:" + left, "SmiFile:" + right));
    // Closing releases both modules.
    document.Close();
    EXPECT_FALSE(IsLoaded("SmiFile:" + left));
    EXPECT_FALSE(IsLoaded("SmiFile:" + right));
    EXPECT_EQ(document.Title(), "Compare <none> and <none>");
  }
  CompareDocumentCore reopened;
  std::string error;
  ASSERT_TRUE(reopened.Open(session.string(), error)) << error;
  EXPECT_EQ(reopened.LeftName(), "SmiFile:" + left);
  EXPECT_EQ(reopened.GetMismatchCount(), mismatches);
  // A failed write is reported.
  EXPECT_FALSE(reopened.Save((RevisionPairs::Path("no-such-folder") / "x.mibcs").string(), error));
}

// A save that runs out of room (here a file size limit) fails and keeps the
// old session whole; once there is room the same save goes through.
TEST(CompareDocument, SaveWithoutRoomKeepsTheOldSession) {
  const std::string left = DatabasePath("left", "KX-COMPARE-MIB"),
                    right = DatabasePath("right", "KX-COMPARE-MIB");
  const fs::path session = RevisionPairs::Path("full.mibcs");
  const std::string oldBytes = atlas::WriteCompareSession("SmiFile:" + left, "SmiFile:" + left);
  std::ofstream(session, std::ios::binary) << oldBytes;
  const auto sessionBytes = [&session] {
    std::ifstream in(session, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  CompareDocumentCore document;
  std::string error;
  ASSERT_TRUE(document.SetModules(left, true, right, true, error)) << error;

  bool saved = false;
  {
    const kxtest::ScopedFileSizeLimit limit(8);
    saved = document.Save(session.string(), error);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(error, "Could not write \"" + session.string() + "\".");
  EXPECT_EQ(sessionBytes(), oldBytes);

  ASSERT_TRUE(document.Save(session.string(), error)) << error;
  EXPECT_EQ(sessionBytes(), atlas::WriteCompareSession("SmiFile:" + left, "SmiFile:" + right));
}

TEST(CompareDocument, FailedLoadsAndDamagedSessions) {
  CompareDocumentCore document;
  std::string error;
  const std::string missing = RevisionPairs::Path("missing.smidb").string();
  EXPECT_FALSE(document.SetModules(missing, true, DatabasePath("right", "KX-COMPARE-MIB"), true, error));
  char text[101] = {0};
  VltGetErrorDescription(VLT_ERR_FILE_NOT_FOUND, text, sizeof text);
  EXPECT_EQ(error, "Error loading MIB module \"" + missing + "\".\nCode: " + text + ".");
  // The right side is not loaded after the left failed.
  EXPECT_TRUE(document.RightName().empty());
  EXPECT_FALSE(IsLoaded("SmiFile:" + DatabasePath("right", "KX-COMPARE-MIB")));

  // A session that cuts off, or names a missing file, opens nothing.
  std::string good =
      atlas::WriteCompareSession("SmiFile:" + DatabasePath("left", "KX-COMPARE-MIB"), "SmiFile:" + missing);
  struct Case {
    std::string bytes;
    bool incorrect;
  };
  const Case cases[] = {{good.substr(0, 128), true}, {good.substr(0, good.size() - 2), true}, {good, false}};
  for (const Case &c : cases) {
    fs::path file = RevisionPairs::Path("damaged.mibcs");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    CompareDocumentCore opened;
    error.clear();
    EXPECT_FALSE(opened.Open(file.string(), error));
    if (c.incorrect) {
      EXPECT_EQ(error, "Incorrect Mib Compare file.");
    } else {
      EXPECT_NE(error.find("Error loading MIB module"), std::string::npos);
    }
    EXPECT_TRUE(opened.Result().lines.empty());
  }
}

// A session name that leads to no regular file (a named pipe no one writes
// to, a folder) cannot be read, at once; one that leads to a device that
// never ends is no session.
TEST(CompareDocument, SessionNameOfNoRegularFile) {
  kxtest::TempEnvironment env;
  const std::string fifo = env.Path("pipe.mibcs").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string folder = env.Path("folder.mibcs").string();
  fs::create_directory(folder);
  const std::string device = env.Path("zero.mibcs").string();
  fs::create_symlink("/dev/zero", device);
  for (const std::string &name : {fifo, folder, device}) {
    std::string error;
    auto open = std::async(std::launch::async, [&] {
      CompareDocumentCore opened;
      return opened.Open(name, error);
    });
    if (open.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << name << ": the open waits";
      // A writer that comes and goes lets a waiting open of the pipe return.
      const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) close(writer);
    }
    EXPECT_FALSE(open.get()) << name;
    EXPECT_EQ(error, "Could not read \"" + name + "\".") << name;
  }
}

}  // namespace
