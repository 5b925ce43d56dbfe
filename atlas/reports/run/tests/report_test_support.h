// What the report tests share: the corpus and the report fixtures compiled
// by anvil once per test program, a fixed clock and version text, files and
// folders, and the checks every page of a run must pass (xmllint finds no
// error, every link leads to an existing file and an anchor in it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "atlascommon/ExportHelpers.h"
#include "atlasreports/DocWizard.h"
#include "compiled_modules.h"
#include "testsupport/source_tree.h"

namespace reporttest {

namespace fs = std::filesystem;

using exporttest::Capture;
using exporttest::CompiledModules;

// 2019-05-01 12:34:56 UTC, a Wednesday.
inline constexpr std::time_t kFixedTime = 1556714096;

class ReportEnvironment : public CompiledModules {
 public:
  ReportEnvironment() : CompiledModules({"atlas/reports/run/tests/data"}) {}
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    CompiledModules::SetUp();
    atlas::SetExportClock([] { return kFixedTime; });
    atlas::CDocWizard::SetVersionText("1.0 Test");
  }
};

// The program's one corpus environment, shared by every file of its tests: a
// second would compile the corpus again into folders of its own.
inline ::testing::Environment *const kReportModules =
    ::testing::AddGlobalTestEnvironment(new ReportEnvironment());

inline std::string ReadFile(const fs::path &path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const fs::path &path, const std::string &text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
}

// The compiled database of MODULE in the corpus environment.
inline fs::path DatabaseOf(const std::string &module) {
  for (const auto &entry : fs::recursive_directory_iterator(CompiledModules::Path("out"))) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".smidb" && name.rfind(module + ".", 0) == 0 &&
        name.size() == module.size() + 6)
      return entry.path();
  }
  return {};
}

// The files of a folder (relative paths), sorted.
inline std::set<std::string> FilesIn(const fs::path &folder) {
  std::set<std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), folder).string());
  return files;
}

inline std::vector<std::string> Matches(const std::string &text, const std::regex &pattern) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

// xmllint's complaints about an HTML page (empty when it finds none).
inline std::string HtmlLint(const fs::path &page) {
  return Capture("xmllint --html --noout '" + page.string() + "'");
}

// Every href of the pages of FOLDER (the report pages, the index and the
// definition pages) that is no web address leads to a file of the folder and,
// with a "#", to an anchor (name or id) in it.
inline void ExpectLinksResolve(const fs::path &folder) {
  for (const auto &entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".html") continue;
    const std::string page = ReadFile(entry.path());
    for (const std::string &href : Matches(page, std::regex("href=\"([^\"]*)\""))) {
      if (href.rfind("https://", 0) == 0) continue;
      const size_t hash = href.find('#');
      const std::string file = hash == std::string::npos ? href : href.substr(0, hash);
      const fs::path target = file.empty() ? entry.path() : folder / file;
      ASSERT_TRUE(fs::exists(target)) << name << " links " << href;
      if (hash == std::string::npos) continue;
      const std::string anchor = href.substr(hash + 1);
      const std::string text = ReadFile(target);
      EXPECT_TRUE(text.find("name=\"" + anchor + "\"") != std::string::npos ||
                  text.find("id=\"" + anchor + "\"") != std::string::npos)
          << name << " links " << href;
    }
  }
}

// A sink that records every message and answers the sent ones from a script.
class RecordingSink : public atlas::ReportProgressSink {
 public:
  struct Message {
    int action;
    intptr_t value;
    std::string text;
  };
  std::vector<Message> messages;
  // Answers -1 from the first sent (3, CANCELAT) on.
  int cancelAt = 0;
  bool cancelled = false;

  void Post(int action, intptr_t value) override { messages.push_back({action, value, {}}); }
  intptr_t Send(int action, intptr_t value) override {
    Message message{action, value, {}};
    if (action == atlas::kReportModuleText || action == atlas::kReportFileText) {
      if (value) {
        message.text = reinterpret_cast<char *>(value);
        std::free(reinterpret_cast<void *>(value));
      }
      message.value = 0;
    }
    if (action == atlas::kReportModulePos && cancelAt != 0 && value == cancelAt) cancelled = true;
    messages.push_back(message);
    return cancelled ? -1 : 1;
  }
  // The (action, value) pairs of the numeric messages.
  std::vector<std::pair<int, intptr_t>> Numbers() const {
    std::vector<std::pair<int, intptr_t>> numbers;
    for (const Message &m : messages)
      if (m.action != atlas::kReportModuleText && m.action != atlas::kReportFileText)
        numbers.emplace_back(m.action, m.value);
    return numbers;
  }
};

}  // namespace reporttest
