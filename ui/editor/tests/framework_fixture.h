// The framework source view's test program: an application whose template
// opens real MIB sources into frames of three source views in splitters, in
// a fresh folder and registry for each test, with the messages recorded.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <filesystem>
#include <memory>
#include <string>

#include "editortest/MibTestDoc.h"
#include "editortest/SourceFramework.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace editortest {

// Runs deferred deletions and pending events.
inline void Flush() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

// A module of the real-module corpus (erlang-snmp, then net-snmp); empty when missing.
inline std::filesystem::path CorpusModule(const char *name) {
  for (const std::string &folder : kxtest::MibCorpusFolders())
    if (std::filesystem::exists(std::filesystem::path(folder) / name))
      return std::filesystem::path(folder) / name;
  return {};
}

class FrameworkFixture : public testing::Test {
 protected:
  void SetUp() override {
    CreateEditorFonts(10, 96);
    app = std::make_unique<SourceTestApp>();
    main = app->CreateMainFrame();
  }
  void TearDown() override {
    delete main;
    main = nullptr;
    Flush();
    app.reset();
    Flush();
  }

  // Opens a corpus module; fails the test when it is not installed.
  SourceTestFrame *OpenModule(const char *name) {
    std::filesystem::path module = CorpusModule(name);
    EXPECT_FALSE(module.empty()) << name << " is not installed (erlang-snmp, snmp-mibs)";
    if (module.empty()) return nullptr;
    SourceTestFrame *frame = app->Open(QString::fromStdString(module.string()));
    EXPECT_NE(frame, nullptr);
    if (frame) {
      frame->resize(860, 620);
      QApplication::processEvents();
    }
    return frame;
  }
  // Opens a text written to a file of the test's folder.
  SourceTestFrame *OpenText(const std::string &name, const std::string &text) {
    const std::string path = env.Path(name).string();
    FILE *file = fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (!file) return nullptr;
    fwrite(text.data(), 1, text.size(), file);
    fclose(file);
    SourceTestFrame *frame = app->Open(QString::fromStdString(path));
    if (frame) {
      frame->resize(860, 620);
      QApplication::processEvents();
    }
    return frame;
  }
  static MibTestDoc *Doc(CSourceViewMfc *view) { return dynamic_cast<MibTestDoc *>(view->GetSourceDoc()); }
  static SourcePos Scroll(CSourceViewMfc *view) {
    SourcePos pos;
    view->Editor().GetScrollPosition(pos);
    return pos;
  }

  kxtest::TempEnvironment env;
  ScriptedUi ui;
  std::unique_ptr<SourceTestApp> app;
  kx::docview::MdiFrame *main = nullptr;
};

}  // namespace editortest
