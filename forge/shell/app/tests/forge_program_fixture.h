// The Forge program as its window tests start and end it: on the test's
// profile, without the splash (which takes the first click) unless asked and
// without the modal new-module wizard a fresh profile runs at start; ended
// with every document unmodified, so that nothing asks on the way out.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forgeshell/ForgeDocument.h"
#include "forgeshell/MainFrame.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forgetest {

using forge::shell::CForgeApp;
using forge::shell::CMainFrame;
using forge::shell::ForgeDocument;

// Deletes what waits for deletion and runs what the program posted.
inline void FlushForgeEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

// The modules a whole test suite compiles once: the sources it puts in Src()
// become databases in Db(); the loaded modules go with it.
class SuiteModules {
 public:
  SuiteModules() = default;
  ~SuiteModules() { VltUnloadAllModules(); }
  SuiteModules(const SuiteModules &) = delete;
  SuiteModules &operator=(const SuiteModules &) = delete;

  std::filesystem::path Path(const std::string &relative) const { return env_.Path(relative); }
  std::filesystem::path Src() const { return env_.Path("src"); }
  std::filesystem::path Db() const { return env_.Path("db"); }
  // Runs anvil over Src(); what it printed stays in Output().
  void Compile() {
    output_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), Src(), Db());
  }
  const std::string &Output() const { return output_; }

 private:
  kxtest::TempEnvironment env_;
  std::string output_;
};

class ForgeProgramTest : public testing::Test {
 protected:
  void StartProgram(bool splash = false) {
    app = std::make_unique<CForgeApp>();
    if (!splash) {
      ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Splash On Startup"), 0));
    }
    ASSERT_TRUE(app->WriteProfileInt(QStringLiteral("Settings"),
                                     QStringLiteral("Run Create New Mib Module Wizard At Startup"), 0));
    frame = app->InitInstance();
    app->SetSkipNextNew(false);
  }
  void StopProgram() {
    if (!app) return;
    for (kx::docview::Document *doc : app->AllDocuments()) doc->SetModifiedFlag(false);
    delete frame;
    frame = nullptr;
    FlushForgeEvents();
    app->ExitInstance();
    app.reset();
    FlushForgeEvents();
  }
  static void Flush() { FlushForgeEvents(); }
  std::vector<ForgeDocument *> Documents() const {
    std::vector<ForgeDocument *> docs;
    for (kx::docview::Document *doc : app->AllDocuments())
      if (auto *forgeDoc = dynamic_cast<ForgeDocument *>(doc)) docs.push_back(forgeDoc);
    return docs;
  }

  std::unique_ptr<CForgeApp> app;
  CMainFrame *frame = nullptr;
};

}  // namespace forgetest
