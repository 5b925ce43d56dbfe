// The main window's program for the windowed benchmarks.
#include "bench_window.h"

#include <string>
#include <vector>

#include "bench_support.h"
#include "common/RegistryIniFile.h"
#include "main/Splash.h"
#include "main/Vantage.h"
#include "main/VantageProgram.h"
#include "preferences/PreferencesDlg.h"

namespace kxbench {

WindowProgram::WindowProgram(const std::function<void(const std::string &folder)> &prepare) {
  UseOwnFolders(Folder());
  if (prepare) prepare(Folder());
  (void)TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\Vantage", "Splash on startup", 0);
  SetSplashPauseForTesting(0);
  SetConsoleReceptionForTesting(false);
  program_ = std::make_unique<TVantageProgram>(std::vector<std::string>{});
  if (!program_->Start()) {
    program_.reset();
    return;
  }
  TZormVT32 &w = *program_->MainWindow();
  w.SetDialogExec([](QDialog &) { return 0; });
  w.SetDialogRunner([](const kx::qt::TaskDialogSpec &) { return 2; });
  w.Preferences().SetbGeneralCheckForUpdatesPermitted(false);
}

WindowProgram::~WindowProgram() = default;

TZormVT32 *WindowProgram::Window() const {
  return program_ ? program_->MainWindow() : nullptr;
}

}  // namespace kxbench
