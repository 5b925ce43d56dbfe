// The dialogs an export driver opens from the progress dialog's worker: the
// folder browser, Save As, the overwrite question, the export settings and
// error boxes. The GUI implementation runs each on the GUI thread while the
// worker waits for its answer; tests answer in its place.
#pragma once

#include <optional>
#include <string>

#include "kxqt/FileDialogs.h"

class QWidget;

namespace kx::docview {
class Profile;
}

namespace atlas {

// Answers of the overwrite question.
enum OverwriteAnswer { kOverwriteClosed = -1, kOverwriteNo = 0, kOverwriteYes = 1, kOverwriteYesToAll = 2 };

class ExportDialogs {
 public:
  virtual ~ExportDialogs() = default;
  // "Select Location" on START: the folder chosen, or nothing.
  virtual std::optional<std::string> SelectFolder(QWidget *owner, const std::string &title,
                                                  const std::string &start) = 0;
  // Save As: the path chosen, or nothing.
  virtual std::optional<std::string> SaveAs(QWidget *owner, const kx::qt::FileDialogRequest &request) = 0;
  virtual int AskOverwrite(const std::string &question) = 0;
  // The export settings dialog in MODE: whether each file is to be asked
  // for ("&Prompt before save"), or nothing when it was not confirmed. The
  // dialog stores its folder in PROFILE itself.
  // DEFAULTFOLDER: the location shown when none is stored (the exports' folder).
  virtual std::optional<bool> ExportSettings(QWidget *owner, int mode, kx::docview::Profile &profile,
                                             const std::string &defaultFolder) = 0;
  virtual void ShowError(QWidget *owner, const std::string &text) = 0;
};

// The real dialogs, each on the GUI thread through the progress dialog's
// RunOnUiThread.
class GuiExportDialogs : public ExportDialogs {
 public:
  std::optional<std::string> SelectFolder(QWidget *owner, const std::string &title,
                                          const std::string &start) override;
  std::optional<std::string> SaveAs(QWidget *owner, const kx::qt::FileDialogRequest &request) override;
  // The shell's question when there is a shell; else Yes and No only.
  int AskOverwrite(const std::string &question) override;
  std::optional<bool> ExportSettings(QWidget *owner, int mode, kx::docview::Profile &profile,
                                     const std::string &defaultFolder) override;
  void ShowError(QWidget *owner, const std::string &text) override;
};

}  // namespace atlas
