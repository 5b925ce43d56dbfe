// What the query window tests share: a shell that lists registered modules
// and saved groups and records the status panes, and message answers.
#pragma once

#include <QApplication>
#include <QString>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "atlascommon/ShellServices.h"
#include "kxqt/MessageBox.h"

namespace querytest {

// Constructing one installs it as the process-wide shell and destroying it sets the shell back to
// null, whichever shell is installed by then. Keep one alive at a time, for as long as the tested
// code may ask for shell services.
class FakeShell : public atlas::ShellServices {
 public:
  FakeShell() { atlas::SetShellServices(this); }
  ~FakeShell() override { atlas::SetShellServices(nullptr); }

  // The names come out in the map's sorted key order, not in the order a test added the groups.
  std::vector<std::string> GroupNames() const override {
    std::vector<std::string> names;
    for (const auto &[name, modules] : groups) names.push_back(name);
    return names;
  }
  // An unknown group gives an empty list, the same result as a known group without modules.
  std::vector<std::string> GroupModules(const std::string &group) const override {
    auto found = groups.find(group);
    return found == groups.end() ? std::vector<std::string>{} : found->second;
  }
  bool OpenModuleInNewGroup(const std::string &, bool) override { return false; }
  bool OpenDependencies(const std::string &, bool) override { return false; }
  bool OpenCompare(const std::string &, bool, const std::string &, bool) override { return false; }
  bool OpenSource(const std::string &, int) override { return false; }
  void ShowCompareDetails(const std::string &, const std::string &) override {}
  void SetStatusText(const std::string &) override {}
  bool SetStatusIndicators(const std::vector<std::string> &panes) override {
    status = panes;
    return true;
  }
  std::vector<atlas::RegisteredModule> RegisteredModules() const override { return registered; }
  int AskOverwrite(const std::string &) override { return 1; }

  // Tests fill the first two fields directly; status holds just the panes of the latest
  // SetStatusIndicators call, since each call replaces them.
  std::vector<atlas::RegisteredModule> registered;
  std::map<std::string, std::vector<std::string>> groups;
  std::vector<std::string> status;
};

// Message boxes answered in order (IDOK when no answer is left) and recorded.
struct Messages {
  // The text is recorded before an answer is chosen, so texts also counts boxes that fell back to
  // IDOK.
  int operator()(const QString &text, unsigned) {
    texts.push_back(text);
    if (answers.empty()) return kx::qt::IDOK;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::vector<QString> texts;
  std::deque<int> answers;
};

}  // namespace querytest
