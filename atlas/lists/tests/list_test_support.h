// Stand-ins the list tests share: a module list, the drivers' dialogs
// answered from scripts, an exporter that records its calls, and a run of
// one driver under the real progress dialog.
#pragma once

#include <QApplication>
#include <QThread>
#include <array>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "atlasjobs/ExportProgressDlg.h"
#include "atlaslists/ExportDrivers.h"
#include "atlaslists/ModuleList.h"
#include "kxdocview/Profile.h"
#include "kxqt/MessagePump.h"

namespace listtest {

inline void EnsurePump() {
  static kx::qt::MessagePump *pump = new kx::qt::MessagePump;  // one per process
  (void)pump;
}

inline std::string ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A list of rows: name, load name ("SmiFile:..." for a file module), selected.
class FakeList : public atlas::IModuleList {
 public:
  struct Row {
    std::string name;
    std::string loadName;
    bool selected = true;
  };
  explicit FakeList(std::vector<Row> rows) : rows_(std::move(rows)) {}
  static FakeList Selected(const std::vector<std::string> &names) {
    std::vector<Row> rows;
    for (const std::string &name : names) rows.push_back({name, name, true});
    return FakeList(rows);
  }
  int GetItemCount() const override { return static_cast<int>(rows_.size()); }
  std::string GetItemText(int item) const override { return rows_[static_cast<size_t>(item)].name; }
  std::string GetItemLoadName(int item) const override { return rows_[static_cast<size_t>(item)].loadName; }
  bool IsFileModule(int item) const override {
    return rows_[static_cast<size_t>(item)].loadName.rfind(atlas::kSmiFilePrefix, 0) == 0;
  }
  bool IsItemSelected(int item) const override { return rows_[static_cast<size_t>(item)].selected; }

 private:
  std::vector<Row> rows_;
};

// The dialogs, answered from the test's script; every call is recorded.
class ScriptedDialogs : public atlas::ExportDialogs {
 public:
  struct SaveAsCall {
    std::string initialDir, fileName, filter, defaultExt;
    DWORD flags;
  };

  std::optional<std::string> folderAnswer;        // SelectFolder
  std::deque<std::optional<std::string>> saveAs;  // one answer per Save As; empty: the offered path
  std::deque<int> overwrite;                      // one answer per question; empty: closed
  std::optional<bool> settingsAnswer;             // ExportSettings; the folder it stores:
  std::string settingsFolder;
  std::function<void()> onSaveAs;  // runs first in every Save As

  std::optional<std::string> SelectFolder(QWidget *, const std::string &title,
                                          const std::string &start) override {
    Record("folder " + title + " " + start);
    return folderAnswer;
  }
  std::optional<std::string> SaveAs(QWidget *, const kx::qt::FileDialogRequest &request) override {
    if (onSaveAs) onSaveAs();
    Record("save as");
    std::lock_guard<std::mutex> lock(mutex_);
    saveAsCalls.push_back({request.initialDir.toStdString(), request.fileName.toStdString(),
                           request.filter.toStdString(), request.defaultExt.toStdString(), request.flags});
    if (saveAs.empty()) {
      const std::string name = request.fileName.toStdString();
      return name.find('/') == std::string::npos ? request.initialDir.toStdString() + "/" + name : name;
    }
    std::optional<std::string> answer = saveAs.front();
    saveAs.pop_front();
    return answer;
  }
  int AskOverwrite(const std::string &question) override {
    Record("overwrite " + question);
    std::lock_guard<std::mutex> lock(mutex_);
    if (overwrite.empty()) return atlas::kOverwriteClosed;
    int answer = overwrite.front();
    overwrite.pop_front();
    return answer;
  }
  // Confirmed settings store their folder, as the real dialog does.
  std::optional<bool> ExportSettings(QWidget *, int mode, kx::docview::Profile &profile,
                                     const std::string &defaultFolder) override {
    Record("settings " + std::to_string(mode));
    settingsDefaultFolder = defaultFolder;
    if (settingsAnswer)
      profile.WriteString("Settings", "Custom Report Export Path", QString::fromStdString(settingsFolder));
    return settingsAnswer;
  }
  void ShowError(QWidget *, const std::string &text) override { Record("error " + text); }

  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
  }
  std::vector<SaveAsCall> saveAsCalls;
  std::string settingsDefaultFolder;

 private:
  void Record(const std::string &call) {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.push_back(call);
  }
  std::mutex mutex_;
  std::vector<std::string> calls_;
};

// An exporter that gives "NAME from SOURCE" and records its calls; a
// source listed in FAILING fails; BEFOREEXPORT runs first in every export.
class StandInExporter : public atlas::ListExporter, public atlas::CustomReportExporter {
 public:
  struct Call {
    std::string source;
    bool isFile;
    std::string fileName;
  };
  void SetModules(const std::vector<std::string> &names) override { modules = names; }
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &fileName) override {
    return Export(source, isFile, fileName);
  }
  std::optional<std::string> Export(const std::string &source, bool isFile,
                                    const std::string &fileName) override {
    if (beforeExport) beforeExport(source);
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back({source, isFile, fileName});
    if (failing.count(source)) return std::nullopt;
    return "text of " + source;
  }
  std::string NavigationPage() override { return "navigation"; }
  std::string Frameset() override { return "frameset"; }
  std::string TreePage() override { return "tree"; }

  std::mutex mutex;
  std::vector<std::string> modules;
  std::vector<Call> calls;
  std::set<std::string> failing;
  std::function<void(const std::string &)> beforeExport;
};

// Hands the calls of one run to a stand-in the test keeps.
class ForwardingExporter : public atlas::ListExporter {
 public:
  explicit ForwardingExporter(StandInExporter &target) : target_(target) {}
  void SetModules(const std::vector<std::string> &names) override { target_.SetModules(names); }
  std::optional<std::string> ExportModule(const std::string &source, bool isFile,
                                          const std::string &fileName) override {
    return target_.ExportModule(source, isFile, fileName);
  }
  std::string NavigationPage() override { return target_.NavigationPage(); }
  std::string Frameset() override { return target_.Frameset(); }
  std::string TreePage() override { return target_.TreePage(); }

 private:
  StandInExporter &target_;
};

// Runs the driver of KIND over LIST under the real progress dialog.
inline void RunDriver(int kind, const atlas::IModuleList &list, atlas::ListExportEnvironment &env,
                      atlas::CustomReportExporter *custom = nullptr,
                      std::array<std::string, 9> templates = {}) {
  EnsurePump();
  atlas::InstallListExportJobs();
  atlas::ListExportJob job;
  job.list = atlas::ModuleListSnapshot(list);
  job.env = &env;
  job.customReport = custom;
  job.treeTemplates = templates;
  atlas::CExportProgressDlg dialog;
  dialog.SetJobKind(kind);
  dialog.SetJobData(&job);
  dialog.exec();
}

}  // namespace listtest
