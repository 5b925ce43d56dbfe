// What the runner's tests share: a host that records every call, a pump of
// the test thread's message queue, and a fixture with a fresh environment,
// a CBuild on it and fake compilers to run.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "testsupport/temp_env.h"

namespace loomtest {

class RecordingHost : public loom::IBuildHost {
 public:
  struct Message {
    std::string text, caption;
    loom::MessageIcon icon;
  };

  void AppendOutput(std::string_view text) override {
    output += text;
    pieces.emplace_back(text);
  }
  void SetStatusText(std::string_view text) override { statuses.emplace_back(text); }
  void SetReady(bool value) override {
    ready = value;
    ++readyCalls;
  }
  void RemoveModuleFromMibWindows(const std::string &module, bool) override {
    removedFromWindows.push_back(module);
  }
  void RefreshMibWindows(bool) override { ++mibWindowRefreshes; }
  bool OpenMibTreeWindow() override {
    ++treeWindowsOpened;
    return true;
  }
  bool AddModuleToMibWindow(const std::string &module, const std::string &) override {
    modulesShown.push_back(module);
    return true;
  }
  void RefreshModuleList() override { ++moduleListRefreshes; }
  void SaveMibs() override { ++saveMibsOffers; }
  loom::MissingModuleAnswer AskMissingModule(const std::string &module) override {
    questions.push_back(module);
    if (answers.empty()) return {};
    loom::MissingModuleAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowMessage(std::string_view text, std::string_view caption, loom::MessageIcon icon) override {
    messages.push_back({std::string(text), std::string(caption), icon});
  }
  void LocateHelpFiles() override { ++helpLocated; }
  void SettingsApplied(const std::string &manual, bool printLineNumbers) override {
    manualPath = manual;
    lineNumbers = printLineNumbers;
  }

  std::string LastStatus() const { return statuses.empty() ? std::string() : statuses.back(); }

  std::string output;
  std::vector<std::string> pieces;
  std::vector<std::string> statuses;
  bool ready = true;
  int readyCalls = 0;
  std::vector<std::string> removedFromWindows;
  int mibWindowRefreshes = 0;
  int treeWindowsOpened = 0;
  std::vector<std::string> modulesShown;
  int moduleListRefreshes = 0;
  int saveMibsOffers = 0;
  std::vector<std::string> questions;
  std::deque<loom::MissingModuleAnswer> answers;
  std::vector<Message> messages;
  int helpLocated = 0;
  std::string manualPath;
  bool lineNumbers = false;
};

// A dialog that ran a check job: what it was told when the check ended.
class CheckDialog : public loom::CCallbackDialog {
 public:
  void CheckFinished(int value) override { finished = value; }
  int finished = -1;  // not told yet
};

// Serves the test thread's messages (the runner posts to it) until done()
// holds or timeoutMs pass; true when done() held.
bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 20000);
// Serves whatever arrives during ms.
void PumpFor(int ms);

// The suite's anvil, the real compiler.
std::string AnvilPath();

// A fresh environment (folders, registry), a recording host and a CBuild
// whose program lies in the environment's "bin" folder.
class BuildTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes the CBuild: paths computed and settings loaded.
  loom::CBuild &NewBuild();
  // The fake compiler started under the name mode.
  std::string FakeCompiler(const std::string &mode);
  // A shell script as the compiler: body runs with the arguments in "$@".
  std::string ScriptCompiler(const std::string &name, const std::string &body);
  std::filesystem::path ProgramFolder() const { return env_.Path("bin"); }

  // Appends the job, starts the list and serves messages until it completes
  // or stops; true when it did in time.
  bool RunJob(std::shared_ptr<loom::CCompile> job, int timeoutMs = 60000);

  kxtest::TempEnvironment env_;
  RecordingHost host_;
  std::unique_ptr<loom::CBuild> build_;
};

}  // namespace loomtest
