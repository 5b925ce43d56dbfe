// The module groups file: reading what other programs write, proposing a
// name, saving new, overwritten and appended groups, renaming and deleting,
// and the file's access rights.
#include "datafolders/module_groups.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "main/MibGroups.h"
#include "testsupport/temp_env.h"

namespace {

namespace fs = std::filesystem;

// Works on a groups file in a temporary environment and checks each change by reading that file
// again. Tests put raw text in with Write, change it through TMibGroupsFile and look at the
// outcome as raw text or as parsed groups. The environment is declared before the file object
// because the paths given to that object come from it. Only the directories are created up front,
// so a test starts without a groups file.
class ModuleGroupsTest : public ::testing::Test {
 protected:
  ModuleGroupsTest() : file(env.Path("Groups/groups.ini").string(), env.Path("registrations").string()) {
    fs::create_directories(env.Path("Groups"));
    fs::create_directories(env.Path("registrations"));
  }
  // Replaces the whole file. Binary mode keeps the line ends as given, and the temporary stream is
  // closed at the end of the statement, so the text is on disk before the next call.
  void Write(const std::string &text) { std::ofstream(file.Path(), std::ios::binary) << text; }
  std::string Text() const {
    std::ifstream in(file.Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> Members(const std::string &name) const {
    const std::vector<TMibGroup> groups = file.Read();
    const int i = TMibGroupsFile::Find(groups, name);
    return i < 0 ? std::vector<std::string>{"<none>"} : groups[static_cast<size_t>(i)].members;
  }

  kxtest::TempEnvironment env;
  TMibGroupsFile file;
};

TEST_F(ModuleGroupsTest, TheCompilerFrontEndAndThisWindowReadEachOthersGroups) {
  kx::CListOfModuleGroups loom(file.Path(), env.Path("registrations").string());
  ASSERT_EQ(loom.NewGroup("Loom", {"IF-MIB", "IP-MIB"}), kx::GroupChange::Done);
  EXPECT_EQ(Members("Loom"), (std::vector<std::string>{"IF-MIB", "IP-MIB"}));
  ASSERT_EQ(file.Save("Vantage", {"SNMPv2-MIB"}, TGroupWrite::New), TGroupResult::Done);
  // The group "Vantage" was stored through the other class after loom made its own change. Adding
  // to "Loom" must therefore keep what is in the file by now. The name is given in small letters
  // and still finds the group.
  ASSERT_EQ(loom.AddToGroup("loom", {"TCP-MIB"}), kx::GroupChange::Done);
  EXPECT_EQ(Members("Vantage"), std::vector<std::string>{"SNMPv2-MIB"}) << "kept by the front end's change";
  EXPECT_EQ(Members("Loom"), (std::vector<std::string>{"IF-MIB", "IP-MIB", "TCP-MIB"}));
  kx::CListOfModuleGroups reread(file.Path(), env.Path("registrations").string());
  // A new object has to load the file before its groups can be searched.
  ASSERT_TRUE(reread.Load());
  ASSERT_NE(reread.FindGroup("Vantage"), nullptr);
  EXPECT_EQ(reread.FindGroup("Vantage")->Modules(), std::vector<std::string>{"SNMPv2-MIB"});
}

TEST_F(ModuleGroupsTest, AnyKeyNamesAreReadAndEmptyValuesSkipped) {
  EXPECT_TRUE(file.Read().empty());  // no file yet
  // The keys have no meaning for the reader: MIB_1, first and x all give a member, in file order.
  // The line "empty=" has no value and gives none, so "Other" has two members.
  Write("[Core]\r\nMIB_1=SNMPv2-MIB\r\nMIB_2=IF-MIB\r\n[Other]\r\nfirst=A\r\nempty=\r\nx=B\r\n");
  const std::vector<TMibGroup> groups = file.Read();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].name, "Core");
  EXPECT_EQ(groups[0].MembersText(), "SNMPv2-MIB, IF-MIB");
  EXPECT_EQ(groups[1].members, (std::vector<std::string>{"A", "B"}));
  // Blanks around a name are trimmed and empty parts dropped, so two commas in a row add no
  // nameless module.
  EXPECT_EQ(SplitModuleList(" A ,B,, C"), (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(ModuleGroupsTest, ProposedNameSkipsTakenOnes) {
  std::vector<TMibGroup> groups;
  EXPECT_EQ(TMibGroupsFile::ProposeName(groups), "New MIB Group");
  // Names are compared without regard to ASCII case, so the small-letter entry takes the base
  // name. The suffix (1) is taken as well, which leaves (2).
  groups.push_back({"new mib group", {}});
  groups.push_back({"New MIB Group (1)", {}});
  EXPECT_EQ(TMibGroupsFile::ProposeName(groups), "New MIB Group (2)");
}

TEST_F(ModuleGroupsTest, SaveWritesNewOverwritesAndAppends) {
  ASSERT_EQ(file.Save("G", {"B", "C"}, TGroupWrite::New), TGroupResult::Done);
  EXPECT_NE(Text().find("[G]\r\nMIB_1=B\r\nMIB_2=C"), std::string::npos) << Text();
  // B is already a member, so only A is added. It goes to the end as MIB_3, and the absence of
  // MIB_4 shows that B was not written a second time.
  ASSERT_EQ(file.Save("G", {"A", "B"}, TGroupWrite::Append), TGroupResult::Done);
  EXPECT_EQ(Members("G"), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_NE(Text().find("MIB_3=A"), std::string::npos) << Text();
  EXPECT_EQ(Text().find("MIB_4"), std::string::npos) << Text();
  // The small "g" finds the group "G" and replaces its members; no second group appears.
  ASSERT_EQ(file.Save("g", {"X"}, TGroupWrite::Overwrite), TGroupResult::Done);
  EXPECT_EQ(Members("G"), (std::vector<std::string>{"X"}));
  EXPECT_EQ(file.Read().size(), 1u);
  // Shared by the users of the machine: group-writable, not world-writable.
  struct stat st {};
  ASSERT_EQ(::stat(file.Path().c_str(), &st), 0);
  // The mask strips the file type bits and leaves the permissions: read and write for owner and
  // group, read for others.
  EXPECT_EQ(st.st_mode & 0777, 0664u);
}

// A name that differs from a group's only in the case of a letter beyond
// ASCII is another group: the look-up and the change that follows it agree.
TEST_F(ModuleGroupsTest, LettersBeyondAsciiCompareByTheirBytes) {
  Write("[\xc3\x84rger]\r\nMIB_1=A\r\n");
  const std::vector<TMibGroup> groups = file.Read();
  // In UTF-8 the bytes c3 84 and c3 a4 are the capital and the small form of one letter. They stay
  // different here, while the ASCII letters "rger" and "RGER" after them match.
  EXPECT_EQ(TMibGroupsFile::Find(groups, "\xc3\xa4rger"), -1);
  EXPECT_EQ(TMibGroupsFile::Find(groups, "\xc3\x84RGER"), 0);
  ASSERT_EQ(file.Save("\xc3\x84RGER", {"B"}, TGroupWrite::Append), TGroupResult::Done);
  EXPECT_EQ(Members("\xc3\x84rger"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(file.Read().size(), 1u);
}

TEST_F(ModuleGroupsTest, RenameRefusesTakenNamesAndNeverLosesGroups) {
  Write("[One]\r\nMIB_1=A\r\n[Two]\r\nMIB_1=B\r\n");
  // The cases run in order on one file, and each starts from the names the previous one left.
  // Changing "One" to "ONE" is no clash, because the only group with that name is the one being
  // renamed; that is why the next case starts from "ONE".
  struct Case {
    const char *from, *to;
    TGroupResult result;
    std::vector<std::string> names;
  } cases[] = {
      {"One", "Two", TGroupResult::NameTaken, {"One", "Two"}},
      {"One", "two", TGroupResult::NameTaken, {"One", "Two"}},
      {"One", "ONE", TGroupResult::Done, {"ONE", "Two"}},
      {"ONE", "Three", TGroupResult::Done, {"Three", "Two"}},
      {"Gone", "Four", TGroupResult::NotFound, {"Three", "Two"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(file.Rename(c.from, c.to), c.result) << c.from << " -> " << c.to;
    std::vector<std::string> names;
    for (const TMibGroup &g : file.Read()) names.push_back(g.name);
    EXPECT_EQ(names, c.names) << c.from << " -> " << c.to;
  }
  // The members moved along through both renames of the first group, and the refused ones left the
  // second untouched.
  EXPECT_EQ(Members("Three"), std::vector<std::string>{"A"});
  EXPECT_EQ(Members("Two"), std::vector<std::string>{"B"});
}

TEST_F(ModuleGroupsTest, DeleteReportsAGroupAnotherProgramRemoved) {
  ASSERT_EQ(file.Save("Keep", {"A"}, TGroupWrite::New), TGroupResult::Done);
  ASSERT_EQ(file.Save("Drop", {"B"}, TGroupWrite::New), TGroupResult::Done);
  // Another program removes "Drop" between our read and our delete.
  TMibGroupsFile other(file.Path(), env.Path("registrations").string());
  ASSERT_EQ(other.Delete("Drop"), TGroupResult::Done);
  // The first object has to look at the file as it is now to notice that the group is gone.
  EXPECT_EQ(file.Delete("Drop"), TGroupResult::NotFound);
  ASSERT_EQ(file.Read().size(), 1u);
  EXPECT_EQ(file.Read()[0].name, "Keep");
}

// Two writers saving different groups at once each keep their group.
TEST_F(ModuleGroupsTest, ConcurrentSavesLoseNoGroup) {
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w)
    writers.emplace_back([&, w] {
      // Each thread has its own object, so the writers share nothing but the file and its lock.
      // The number w is captured by value because the loop changes it while the threads run.
      TMibGroupsFile mine(file.Path(), env.Path("registrations").string());
      for (int i = 0; i < 10; ++i) {
        // A save that could not take the lock within its waits is tried
        // again: what is checked is that no save overwrites another.
        TGroupResult result = TGroupResult::Failed;
        // Only Failed is tried again. Another result, such as a taken name, ends the loop at once
        // and fails the check below.
        for (int tries = 0; tries < 100 && result == TGroupResult::Failed; ++tries)
          result = mine.Save("W" + std::to_string(w) + "-" + std::to_string(i), {"A"}, TGroupWrite::New);
        EXPECT_EQ(result, TGroupResult::Done);
      }
    });
  for (std::thread &t : writers) t.join();
  // Four writers with ten groups each make 40; a save based on an outdated read would drop
  // someone's group and lower the number.
  EXPECT_EQ(file.Read().size(), 40u);
}

}  // namespace

namespace {

// ---- the window's commands ------------------------------------------------------

class GroupCommandsTest : public ModuleGroupsTest {
 protected:
  // Replaces both dialogs by scripts, so the commands run without a window. Each question is
  // recorded as instruction, bar, content, and takes the next entry of answers. When a script runs
  // out the reply is a cancel, so an unexpected question cannot confirm anything.
  GroupCommandsTest() {
    ui.ask = [this](const kx::qt::TaskDialogSpec &spec) {
      asked.push_back((spec.mainInstruction + "|" + spec.content).toStdString());
      const int answer = answers.empty() ? kx::qt::IDCANCEL : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return answer;
    };
    ui.askName = [this](const std::string &caption, std::string *name,
                        const std::vector<std::string> &choices) {
      // The name goes in as the proposal and comes out as the user's input, so it is recorded
      // before it is overwritten.
      proposed.push_back(*name);
      EXPECT_EQ(caption, "Enter New MIB Group Name");
      choicesSeen = choices;
      if (names.empty()) return false;
      *name = names.front();
      names.erase(names.begin());
      return true;
    };
  }
  TGroupCommandUi ui;
  std::vector<int> answers;
  std::vector<std::string> names, proposed, asked, choicesSeen;
};

TEST_F(GroupCommandsTest, SaveProposesAFreeNameAndAsksBeforeOverwriting) {
  Write("[New MIB Group]\r\nMIB_1=X\r\n[New MIB Group (1)]\r\nMIB_1=Y\r\n");
  names = {"Mine"};
  EXPECT_TRUE(SaveMibGroup(file, {"A", "B"}, ui));
  EXPECT_EQ(proposed, std::vector<std::string>{"New MIB Group (2)"});
  EXPECT_EQ(choicesSeen, (std::vector<std::string>{"New MIB Group", "New MIB Group (1)"}));
  EXPECT_EQ(Members("Mine"), (std::vector<std::string>{"A", "B"}));
  // A taken name: New reopens the dialog with the name typed, then Append.
  proposed.clear();
  names = {"mine", "Mine"};
  // "mine" matches the group "Mine", and answer 100 reopens the dialog with "mine" as the
  // proposal. "Mine" is taken too, and answer 102 appends: C is new and A is already there, which
  // gives A, B, C.
  answers = {100, 102};
  EXPECT_TRUE(SaveMibGroup(file, {"C", "A"}, ui));
  EXPECT_EQ(proposed, (std::vector<std::string>{"New MIB Group (2)", "mine"}));
  EXPECT_EQ(Members("Mine"), (std::vector<std::string>{"A", "B", "C"}));
  // The question came once for each taken name and quotes the name as typed, not as stored in the
  // file.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(
      asked[0],
      "Would you like to overwrite existing MIB Group?|MIB group \"mine\" already exists. Would you like to "
      "choose different MIB Group name or overwrite existing MIB Group?");
  // Cancel in the question stores nothing.
  names = {"Mine"};
  answers = {kx::qt::IDCANCEL};
  EXPECT_FALSE(SaveMibGroup(file, {"Z"}, ui));
  EXPECT_EQ(Members("Mine"), (std::vector<std::string>{"A", "B", "C"}));
  // No modules: an error and nothing asked for.
  asked.clear();
  EXPECT_FALSE(SaveMibGroup(file, {}, ui));
  EXPECT_EQ(asked,
            std::vector<std::string>{
                "No MIB modules.|To create a group from modules at least one module should be added."});
}

TEST_F(GroupCommandsTest, RenameAndDeleteTellWhyNot) {
  Write("[One]\r\nMIB_1=A\r\n[Two]\r\nMIB_1=B\r\n");
  // The second half of the recorded text is empty because this message has an instruction and no
  // content.
  EXPECT_FALSE(RenameMibGroup(file, "One", "Two", ui));
  EXPECT_EQ(asked, std::vector<std::string>{"Group Two already exist.|"});
  asked.clear();
  answers = {kx::qt::IDNO};
  EXPECT_FALSE(DeleteMibGroup(file, "One", ui));
  EXPECT_EQ(asked, std::vector<std::string>{"Delete MIB group \"One\"?|"});
  EXPECT_EQ(file.Read().size(), 2u);
  asked.clear();
  // One answer for the confirmation and one for the error message that follows it.
  answers = {kx::qt::IDYES, kx::qt::IDOK};
  // The group is gone before the command runs, yet the confirmation is still asked first; the
  // missing group is noticed only by the deletion itself.
  Write("[Two]\r\nMIB_1=B\r\n");  // another program removed "One"
  EXPECT_FALSE(DeleteMibGroup(file, "One", ui));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "|Could not find One group.");
  // Rename of a group another program took away, and a save or rename the
  // file refuses: said, and nothing changed.
  asked.clear();
  answers = {kx::qt::IDOK};
  EXPECT_FALSE(RenameMibGroup(file, "One", "Three", ui));
  EXPECT_EQ(asked, std::vector<std::string>{"|Could not find One group."});
  // The file can still be read but not written, so the commands find their groups and fail only
  // when they store the change.
  ASSERT_EQ(chmod(file.Path().c_str(), 0444), 0);
  asked.clear();
  names = {"Mine"};
  answers = {kx::qt::IDOK};
  EXPECT_FALSE(SaveMibGroup(file, {"A"}, ui));
  EXPECT_EQ(asked, std::vector<std::string>{"|Could not write the MIB group Mine."});
  asked.clear();
  answers = {kx::qt::IDOK};
  EXPECT_FALSE(RenameMibGroup(file, "Two", "Three", ui));
  EXPECT_EQ(asked, std::vector<std::string>{"|Could not write the MIB group Three."});
  asked.clear();
  answers = {kx::qt::IDYES, kx::qt::IDOK};
  EXPECT_FALSE(DeleteMibGroup(file, "Two", ui));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], "|Could not delete the MIB group Two.");
  // A refused deletion leaves the group with its members in the file.
  EXPECT_EQ(Members("Two"), std::vector<std::string>{"B"});
  ASSERT_EQ(chmod(file.Path().c_str(), 0644), 0);
}

}  // namespace
