// The spelling check against Hunspell's own text checker over the real
// corpus: every module that anvil compiles is imported into a document, and
// each free text of each component is flagged by the checker exactly when
// `hunspell -d en_US -l` lists a word of it. The walk of "All Tabs" over
// the same documents stops exactly on the flagged texts, in pre-order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "forge_files_test_util.h"
#include "forgefiles/ModuleImport.h"
#include "forgemodel/TypeComponents.h"
#include "forgespelling/Ssce.h"
#include "forgetree/SpellWalk.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

// Checks the spelling service against the hunspell program on texts taken from compiled MIB
// modules. The suite's setup imports the modules, lists their texts in texts_ and runs hunspell
// over them once; flagged_ then holds indexes into texts_, so the two belong together. Two tests
// compare results and words, and two drive SpellWalk with a recording host. The walk test also
// relies on the order of texts_: document by document, components in pre-order, cursors ascending.
std::string ModuleNameOf(const fs::path &file) {
  // Name and keyword must stand on one line: "IF-MIB DEFINITIONS ::= BEGIN" gives "IF-MIB". A file
  // without such a line gives an empty name and is skipped by the setup.
  static const std::regex kDefinitions(R"(^\s*([A-Za-z][A-Za-z0-9-]*)\s+DEFINITIONS\s*::=)");
  std::istringstream in(forgetest::ReadFile(file));
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, kDefinitions)) return m[1];
  return {};
}

// One text of one component of one document.
struct Text {
  std::string module;
  std::string item;
  int cursor = 0;  // -1: a DISPLAY-HINT
  std::string text;
};

// The numbers of the texts in which hunspell lists a word. Each line of a
// text goes to hunspell on a line of its own behind the text's number (a
// number alone is no word), so that its -L answer names the texts.
std::string HunspellInput(const std::vector<Text> &texts) {
  std::string input;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Text 7 with the lines "ab" and "cd" becomes "7\tab" and "7\tcd", so either line leads back
    // to the same text.
    std::istringstream in(texts[i].text);
    for (std::string line; std::getline(in, line);) {
      // hunspell would otherwise receive the carriage return of a CRLF line end as part of the
      // line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      input += std::to_string(i) + "\t" + line + "\n";
    }
  }
  return input;
}

std::string Hunspell(const std::string &option, const std::string &input, const fs::path &folder) {
  const fs::path file = folder / "texts.txt";
  forgetest::WriteFile(file, input);
  // The file's path is handed to the shell as $0 and quoted there, so blanks in it do no harm.
  // option becomes part of the command itself and must be a plain switch.
  return kxtest::RunProgram({"/bin/sh", "-c", "exec hunspell -d en_US -i UTF-8 " + option + " < \"$0\"", file.string()},
                            {"LC_ALL=C.UTF-8"})
      .text;
}

std::set<size_t> FlaggedByHunspell(const std::vector<Text> &texts, const fs::path &folder) {
  kxtest::ProgramOutput out{Hunspell("-L", HunspellInput(texts), folder)};
  std::set<size_t> flagged;
  std::istringstream lines(out.text);
  // Reads the index before the tab. Several flagged lines of one text fall together in the set.
  for (std::string line; std::getline(lines, line);) flagged.insert(std::stoul(line.substr(0, line.find('\t'))));
  return flagged;
}

// The corpus is compiled and imported once for the whole suite. The tests share the static members
// and only read them.
class SpellCorpus : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment;
    docs_ = new std::vector<std::unique_ptr<CForgeDoc>>;
    texts_ = new std::vector<Text>;
    ASSERT_FALSE(kxtest::MibCorpusFolders().empty()) << "the MIB corpus (erlang-snmp, snmp-mibs) is needed";
    ASSERT_TRUE(fs::exists("/usr/bin/hunspell")) << "hunspell and hunspell-en-us are needed";
    const fs::path src = env_->Path("src");
    kxtest::CopyMibCorpus(src);
    output_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db"));
    // The iterator's order is unspecified, but docs_ and texts_ are filled in the same pass and
    // therefore agree with each other.
    for (const auto &entry : fs::directory_iterator(src)) {
      const std::string module = ModuleNameOf(entry.path());
      // Files that are no module, or that anvil produced no database for, are left out.
      if (module.empty() || !fs::exists(env_->Path("db") / (module + ".smidb"))) continue;
      if (!VltLoadModule(module.c_str())) continue;
      // Static because each document is given its address and lives on in docs_ after this pass of
      // the loop.
      static PolicyQuestions questions(AlwaysAnswer(kAnswerYes));
      auto doc = std::make_unique<CForgeDoc>(&questions);
      ModuleImporter importer(*doc);
      if (importer.ImportModule(module) != 1) continue;
      const ComponentTree &tree = *doc->GetTreeView();
      for (ItemId item = tree.GetRootItem(); item != kNoItem; item = tree.GetNextTreeItemPreorder(item, false)) {
        const CComponentNode *c = tree.GetTreeItemComponent(item);
        if (c == nullptr) continue;
        // A null text means that the component has none for this cursor; an empty one would still
        // be recorded.
        for (int cursor = 0; cursor <= kSpellLast; ++cursor)
          if (const char *text = SpellTextOf(*c, cursor)) texts_->push_back({module, c->GetName(), cursor, text});
        // Display hints take part in the comparison with hunspell, but their cursor of -1 keeps
        // them out of the stops expected of the walk.
        if (const auto *tc = ComponentAs<CTextualConventionComponent>(c))
          if (tc->GetDisplayHint() != nullptr) texts_->push_back({module, c->GetName(), -1, tc->GetDisplayHint()});
      }
      docs_->push_back(std::move(doc));
    }
    flagged_ = new std::set<size_t>(FlaggedByHunspell(*texts_, env_->Root()));
  }
  static void TearDownTestSuite() {
    // The documents go before the modules are unloaded, and the folder with the compiled files
    // goes last.
    delete docs_;
    delete texts_;
    delete flagged_;
    VltUnloadAllModules();
    delete env_;
  }

  static kxtest::TempEnvironment *env_;
  static std::vector<std::unique_ptr<CForgeDoc>> *docs_;
  static std::vector<Text> *texts_;
  static std::set<size_t> *flagged_;
  // What anvil printed, shown when too few documents were imported.
  static std::string output_;
};
kxtest::TempEnvironment *SpellCorpus::env_ = nullptr;
std::vector<std::unique_ptr<CForgeDoc>> *SpellCorpus::docs_ = nullptr;
std::vector<Text> *SpellCorpus::texts_ = nullptr;
std::set<size_t> *SpellCorpus::flagged_ = nullptr;
std::string SpellCorpus::output_;

TEST_F(SpellCorpus, CheckStringAgreesWithHunspellOnEveryText) {
  // These minimums keep the comparison from passing on an almost empty corpus.
  ASSERT_GT(docs_->size(), 20u) << output_;
  ASSERT_GT(texts_->size(), 500u);
  // The corpus has both kinds, or the comparison proves little.
  ASSERT_GT(flagged_->size(), 100u);
  ASSERT_GT(texts_->size() - flagged_->size(), 100u);
  std::cout << docs_->size() << " documents, " << texts_->size() << " texts, " << flagged_->size()
            << " flagged\n";
  const SSCE_S16 sid = SSCE_GetSid();
  ASSERT_GE(sid, 0);
  size_t mismatches = 0;
  for (size_t i = 0; i < texts_->size(); ++i) {
    const Text &t = (*texts_)[i];
    SSCE_S32 cursor = 0;
    char word[81], replacement[81];
    const SSCE_S16 r = SSCE_CheckString(sid, t.text.c_str(), &cursor, word, 81, replacement, 81);
    const bool flagged = flagged_->count(i) != 0;
    // Agreement means the end of the text for an accepted one and any other result for a flagged
    // one, so an error code on an accepted text counts as a mismatch.
    if ((r == SSCE_END_OF_BLOCK_RSLT) == !flagged) continue;
    // Ten mismatches are described in full; the rest are just counted for the check below.
    if (++mismatches <= 10)
      ADD_FAILURE() << t.module << " " << t.item << " text " << t.cursor << ": hunspell "
                    << (flagged ? "flags" : "accepts") << " it, the check answers " << r
                    << (r == SSCE_MISSPELLED_WORD_RSLT ? " on \"" + std::string(word) + "\"" : std::string()) << "\n"
                    << t.text.substr(0, 400);
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST_F(SpellCorpus, TheWordsFoundAreHunspellsWords) {
  // Every occurrence of a word to correct, over the same lines hunspell reads.
  const std::string input = HunspellInput(*texts_);
  // Multisets, so that the number of occurrences is compared and not just the vocabulary.
  std::multiset<std::string> ours, theirs;
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    size_t from = 0;
    while (auto span = spelling::Engine().NextMisspelled(line, from)) {
      ours.insert(line.substr(span->begin, span->end - span->begin));
      // Going on from the end of the word finds the next one; from its start the same word would
      // come back for ever.
      from = span->end;
    }
  }
  std::istringstream words(Hunspell("-l", input, env_->Root()));
  for (std::string word; std::getline(words, word);) theirs.insert(word);
  ASSERT_GT(theirs.size(), 1000u);
  std::vector<std::string> onlyOurs, onlyTheirs;
  // Both sides are sorted, as set_difference needs. A word found three times here and twice by
  // hunspell appears once in onlyOurs.
  std::set_difference(ours.begin(), ours.end(), theirs.begin(), theirs.end(), std::back_inserter(onlyOurs));
  std::set_difference(theirs.begin(), theirs.end(), ours.begin(), ours.end(), std::back_inserter(onlyTheirs));
  const auto head = [](const std::vector<std::string> &v) {
    std::string s;
    for (size_t i = 0; i < v.size() && i < 20; ++i) s += v[i] + " ";
    return s;
  };
  EXPECT_TRUE(onlyOurs.empty()) << onlyOurs.size() << " only flagged here: " << head(onlyOurs);
  EXPECT_TRUE(onlyTheirs.empty()) << onlyTheirs.size() << " only flagged by hunspell: " << head(onlyTheirs);
}

// A host whose selection settles at once and whose dialog ignores the text
// (or cancels at a given stop), recording the stops.
class RecordingHost : public SpellWalkHost {
 public:
  explicit RecordingHost(const ComponentTree &tree) : tree_(tree) {}
  int16_t SpellContext() override { return SSCE_GetSid(); }
  // Starts at the beginning of each text and asks just whether there is a misspelled word, so one
  // call is enough.
  int16_t CheckText(int16_t context, const char *text) override {
    SSCE_S32 cursor = 0;
    char word[81], replacement[81];
    return SSCE_CheckString(context, text, &cursor, word, 81, replacement, 81);
  }
  bool SelectItem(ItemId item) override {
    selected = item;
    return true;
  }
  bool ShowTextTab(int cursor) override {
    shownTab = cursor;
    return true;
  }
  int16_t CorrectShownText() override {
    // The stop is recorded before the cancel is decided, so a cancelled stop is in the list too.
    stops.emplace_back(tree_.GetTreeItemComponent(selected)->GetName(), shownTab);
    // cancelAt counts from 1; the default of -1 never equals the size and lets the walk run
    // through.
    return static_cast<int>(stops.size()) == cancelAt ? SSCE_CANCEL_ERR : 0;
  }

  std::vector<std::pair<std::string, int>> stops;
  ItemId selected = kNoItem;
  int shownTab = -1;
  int cancelAt = -1;

 private:
  const ComponentTree &tree_;
};

TEST_F(SpellCorpus, AllTabsStopsOnTheFlaggedTextsInPreOrder) {
  ASSERT_FALSE(docs_->empty()) << output_;
  size_t first = 0;  // the document's first text in texts_
  size_t documentsWithStops = 0;
  for (const auto &doc : *docs_) {
    const ComponentTree &tree = *doc->GetTreeView();
    const std::string module = tree.GetRootComponent()->GetModuleName();
    std::vector<std::pair<std::string, int>> expected;
    size_t i = first;
    // Takes this document's share of texts_, which lies in one piece. A document without texts
    // takes none and expects no stops.
    for (; i < texts_->size() && (*texts_)[i].module == module; ++i)
      if ((*texts_)[i].cursor >= 0 && flagged_->count(i) != 0)
        expected.emplace_back((*texts_)[i].item, (*texts_)[i].cursor);
    // The next document's texts begin where this one's ended, so docs_ must be gone through in its
    // stored order.
    first = i;
    RecordingHost host(tree);
    SpellWalk walk(tree, host);
    walk.Start();
    EXPECT_EQ(host.stops, expected) << module;
    // A walk that has run through waits for nothing and no longer stands on an item.
    EXPECT_FALSE(walk.Pending());
    EXPECT_EQ(walk.CurrentItem(), kNoItem) << module;
    documentsWithStops += expected.empty() ? 0 : 1;
  }
  // Without this the test could pass with no stop at all on either side.
  EXPECT_GT(documentsWithStops, 10u);
}

TEST_F(SpellCorpus, CancelStopsTheWalkAndAllTabsStartsAgainAtTheRoot) {
  for (const auto &doc : *docs_) {
    const ComponentTree &tree = *doc->GetTreeView();
    RecordingHost all(tree);
    SpellWalk full(tree, all);
    full.Start();
    // With three stops or more, a cancel at the second leaves at least one that must not be
    // reached.
    if (all.stops.size() < 3) continue;
    RecordingHost host(tree);
    host.cancelAt = 2;
    SpellWalk walk(tree, host);
    walk.Start();
    ASSERT_EQ(host.stops.size(), 2u);
    EXPECT_FALSE(walk.Pending());
    host.cancelAt = -1;
    walk.Start();
    // The host keeps its two stops from the cancelled walk, and the second Start adds the full
    // list: with five stops in all that makes seven. Resuming after the cancel would give fewer.
    ASSERT_EQ(host.stops.size(), 2 + all.stops.size());
    EXPECT_EQ(std::vector(host.stops.begin() + 2, host.stops.end()), all.stops);
    // One suitable document is enough. If there is none the test fails below instead of passing
    // without having checked anything.
    return;
  }
  FAIL() << "no corpus module with three texts to correct";
}

}  // namespace
}  // namespace forge
