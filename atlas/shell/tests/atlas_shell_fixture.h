// What the window tests of Atlas share: a fresh environment (profile and
// machine registry in a temporary folder), an application that records the
// documents it is asked to open, a hidden main frame, and the profile as
// the source views' colour table reads it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "atlasshell/AtlasApp.h"
#include "atlasshell/MainFrame.h"
#include "editor/SourceTokenInfo.h"
#include "testsupport/temp_env.h"

namespace atlastest {

namespace fs = std::filesystem;

// The application profile as the token colour table reads and writes it.
class AppProfile : public kx::editor::ISourceProfile {
 public:
  explicit AppProfile(atlas::CAtlasApp &app) : app_(app) {}
  int GetProfileInt(const char *section, const char *entry, int defaultValue) override {
    return app_.GetProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry), defaultValue);
  }
  bool WriteProfileInt(const char *section, const char *entry, int value) override {
    return app_.WriteProfileInt(QString::fromLatin1(section), QString::fromLatin1(entry), value);
  }

 private:
  atlas::CAtlasApp &app_;
};

// The application with the document helpers recorded in place of windows.
class RecordingApp : public atlas::CAtlasApp {
 public:
  std::vector<QStringList> groups;
  std::vector<QStringList> compares;
  QStringList dependencies, sources, sessions;

  bool OpenNewGroup(const QStringList &modules, bool) override {
    groups.push_back(modules);
    return true;
  }
  bool OpenDependencies(const QString &text, bool) override {
    dependencies << text;
    return true;
  }
  bool OpenCompare(const QString &left, bool, const QString &right, bool) override {
    compares.push_back({left, right});
    return true;
  }
  bool OpenSource(const QString &path, int) override {
    sources << path;
    return true;
  }
  bool OpenCompareSession(const QString &path) override {
    sessions << path;
    return true;
  }
};

class AtlasShellTest : public ::testing::Test {
 protected:
  // Starts a new application on ARGUMENTS (the previous one goes first).
  atlas::CMainFrame &Start(const QStringList &arguments = {}) {
    app_.reset();
    app_ = std::make_unique<RecordingApp>();
    atlas::CAtlasApp::Options options;
    options.programFile = QString::fromStdString(env_.Path("install/bin/atlas").string());
    options.show = false;
    options.copyTemplate = [](int *code) {
      *code = 1;
      return 1;
    };
    EXPECT_TRUE(app_->InitInstance(arguments, options));
    return *app_->Frame();
  }
  void TearDown() override { app_.reset(); }

  kxtest::TempEnvironment env_;
  std::unique_ptr<RecordingApp> app_;
};

}  // namespace atlastest
