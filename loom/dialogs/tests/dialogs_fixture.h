// What the dialog tests share: a fresh environment with anvil beside a
// program folder, the settings-and-build object over a host that records
// what the dialogs ask of the main window, the message pump, and helpers
// that answer message boxes and file dialogs.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "dialog_driver.h"
#include "kxqt/MessagePump.h"
#include "loomcompiling/Build.h"
#include "loomcompiling/CompileList.h"
#include "loomdialogs/DialogHost.h"
#include "roster/roster.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace dialogstest {

namespace fs = std::filesystem;

inline bool PumpUntil(const std::function<bool()> &done, int timeoutMs = 60000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (kx::qt::MessagePump *pump = kx::qt::MessagePump::Instance()) pump->Pump();
  }
  return true;
}

inline std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The texts of a message box's labels.
inline QString BoxText(QWidget *box) {
  QString text;
  for (QLabel *label : box->findChildren<QLabel *>()) text += label->text();
  return text;
}

inline void ClickButton(QWidget *window, const QString &text) {
  for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
    if (button->text().remove('&') == text) return button->click();
}

// Answers the next file dialog with a path (empty: Cancel).
inline void AnswerFileDialog(const QString &path) {
  kxtest::WhenModalShown([path](QWidget *window) {
    auto *dialog = qobject_cast<QFileDialog *>(window);
    if (!dialog || path.isEmpty()) {
      window->close();
      return;
    }
    kxtest::TypeFileName(dialog, path);
    QMetaObject::invokeMethod(dialog, "accept");
  });
}

class Host : public loom::IBuildHost, public loom::IDialogHost {
 public:
  // IBuildHost
  void AppendOutput(std::string_view text) override { output += text; }
  void SetStatusText(std::string_view text) override { status = std::string(text); }
  void SetReady(bool value) override { ready = value; }
  void RemoveModuleFromMibWindows(const std::string &module, bool) override {
    removedFromWindows.push_back(module);
  }
  bool OpenMibTreeWindow() override { return false; }
  bool AddModuleToMibWindow(const std::string &, const std::string &) override { return false; }
  void RefreshModuleList() override { ++reloads; }
  void SaveMibs() override {}
  loom::MissingModuleAnswer AskMissingModule(const std::string &) override { return {}; }
  void ShowMessage(std::string_view text, std::string_view, loom::MessageIcon) override {
    messages.emplace_back(text);
  }
  void LocateHelpFiles() override {}
  void SettingsApplied(const std::string &, bool) override {}

  // IDialogHost
  loom::CBuild &DialogBuild() override { return *build; }
  QWidget *DialogParent() override { return nullptr; }
  QString MibSourceFolder() const override { return sourceFolder; }
  QString MibDatabaseFolder() const override { return databaseFolder; }
  bool PrepareCheckBuild() override {
    if (!compilerReady || !build->CreateCompilerPipes()) return false;
    ready = false;
    return true;
  }
  void SetDialogStatus(const QString &text) override { status = text.toStdString(); }
  QStringList ModuleListNames() override { return moduleNames; }
  void RecolorSourceViews() override { ++recolors; }
  void SetUserManual(const QString &path) override { manual = path; }
  void RemoveFromMibWindows(const std::string &module) override { removedFromWindows.push_back(module); }
  void ForgetCompiledDatabaseInMibWindows(const std::string &module, const std::string &compiled) override {
    forgottenInWindows.push_back(module + " " + compiled);
  }
  void RefreshMibWindows(bool keepSelection) override { windowRefreshes.push_back(keepSelection); }
  int SaveModuleDatabase(const std::string &module, const std::string &database,
                         const std::string &target) override {
    if (saveResult) return saveResult(module, database, target);
    if (PrismFindMibModule(module.c_str()) < 0) return -1;
    std::error_code ec;
    fs::copy_file(database, target, fs::copy_options::overwrite_existing, ec);
    if (ec) return 1;
    (void)PrismRegisterMibModule(module.c_str(), nullptr, target.c_str(), nullptr, nullptr, 0, 1);
    (void)PrismWriteToRegistry();
    ++reloads;
    return 0;
  }
  void ReloadModuleList() override { ++reloads; }
  bool StoreModulesToGroup(const std::vector<std::string> &modules) override {
    grouped = modules;
    return storeGroup ? storeGroup(modules) : false;
  }

  loom::CBuild *build = nullptr;
  std::string output, status;
  bool ready = true;
  bool compilerReady = true;
  std::vector<std::string> removedFromWindows, forgottenInWindows, messages, grouped;
  std::vector<bool> windowRefreshes;
  int reloads = 0, recolors = 0;
  QString sourceFolder, databaseFolder, manual;
  QStringList moduleNames;
  std::function<int(const std::string &, const std::string &, const std::string &)> saveResult;
  std::function<bool(const std::vector<std::string> &)> storeGroup;
};

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pump_ = std::make_unique<kx::qt::MessagePump>();
    fs::create_directories(env_.Path("bin"));
    fs::create_symlink(kxtest::BinaryDir() / "anvil", env_.Path("bin/anvil"));
    (void)PrismMibReInit();
  }
  void TearDown() override {
    build_.reset();
    PumpUntil([] { return true; }, 0);
    pump_.reset();
    PrismMibDestroy();
  }
  // The settings-and-build object as Loom makes it at start.
  loom::CBuild &Build() {
    if (!build_) {
      build_ = std::make_unique<loom::CBuild>(host_);
      host_.build = build_.get();
      (void)build_->InitPaths(env_.Path("bin/loom").string());
      (void)build_->LoadSettings();
    }
    return *build_;
  }
  fs::path Write(const std::string &relative, const std::string &text) {
    const fs::path path = env_.Path(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string Anvil() const { return (kxtest::BinaryDir() / "anvil").string(); }
  // The corpus copied and its sources registered.
  void RegisterCorpus() {
    ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("src")), 20u);
    kxtest::RunProgram({Anvil(), (env_.Path("src") / "*").string(), "-Lc", "-Rso", "-Pe"});
    (void)PrismMibReInit();
  }
  // The text of the next message box other than except, which is closed.
  std::shared_ptr<QString> CatchBox(QWidget *except = nullptr) {
    auto text = std::make_shared<QString>();
    kxtest::WhenModalShown(
        [text](QWidget *box) {
          *text = BoxText(box);
          box->close();
        },
        120000, except);
    return text;
  }
  // Waits until the check or compile run and the job list have ended.
  bool WaitIdle(int timeoutMs = 120000) {
    return PumpUntil(
        [&] { return !build_->IsCompilerRunning() && !build_->Jobs().IsRunning() && host_.ready; },
        timeoutMs);
  }

  kxtest::TempEnvironment env_;
  std::unique_ptr<kx::qt::MessagePump> pump_;
  Host host_;
  std::unique_ptr<loom::CBuild> build_;
};

}  // namespace dialogstest
