// Which definition the dynamic loader gives a library's reference to a
// symbol in a program run: the program runs with every reference bound at
// load (LD_BIND_NOW) and the loader's bindings written to files of a
// temporary folder (LD_DEBUG=bindings), which are read back. Header-only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "testsupport/run_program.h"

namespace kxtest {

// QThreadPool::contains, which Qt Gui asks before it hands a fill or an
// image conversion to a thread pool: the suite's definition keeps that work
// on the GUI thread.
inline constexpr const char *kThreadPoolContains = "_ZNK11QThreadPool8containsEPK7QThread";

struct LoaderBinding {
  ProgramOutput run;
  std::string definedIn;  // the file the reference was bound to; empty when not seen
};

// Runs args (as RunProgram, with extraEnv) and reports where the reference
// to symbol (its mangled name) from the library whose file name starts with
// referencingLibrary ("libQt6Gui.so") was bound.
inline LoaderBinding BindingOf(const std::vector<std::string> &args, std::vector<std::string> extraEnv,
                               const std::string &symbol, const std::string &referencingLibrary) {
  LoaderBinding result;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("loader_bindings." + std::to_string(getpid()));
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  // The program's temporary files go in the same folder, which goes with
  // the run: a program ended at its first paint removes none of its own.
  std::filesystem::create_directories(folder / "tmp", error);
  extraEnv.push_back("TMPDIR=" + (folder / "tmp").string());
  extraEnv.push_back("LD_BIND_NOW=1");
  extraEnv.push_back("LD_DEBUG=bindings");
  extraEnv.push_back("LD_DEBUG_OUTPUT=" + (folder / "bindings").string());
  result.run = RunProgram(args, extraEnv);
  const std::string quoted = "`" + symbol + "'";
  for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    std::ifstream in(entry.path());
    std::string line;
    while (result.definedIn.empty() && std::getline(in, line)) {
      if (line.find(quoted) == std::string::npos) continue;
      // "binding file FROM [0] to TO [0]: normal symbol `NAME' [VERSION]"
      const size_t file = line.find("binding file ");
      const size_t to = line.find(" to ", file);
      const size_t end = line.find(" [", to + 4);
      if (file == std::string::npos || to == std::string::npos || end == std::string::npos) continue;
      const std::string from = line.substr(file + 13, line.find(" [", file) - file - 13);
      if (std::filesystem::path(from).filename().string().rfind(referencingLibrary, 0) != 0) continue;
      result.definedIn = line.substr(to + 4, end - to - 4);
    }
  }
  std::filesystem::remove_all(folder, error);
  return result;
}

// Whether Qt Gui, in a run of the windowed program at path (offscreen, on
// to its first paint, where it ends), asks the suite's QThreadPool::contains
// rather than Qt Core's, so that its fills stay on the GUI thread.
inline ::testing::AssertionResult QtGuiAsksTheSuiteWhereToFill(const std::string &path) {
  const LoaderBinding binding =
      BindingOf({path}, {"QT_QPA_PLATFORM=offscreen", "KX_EXIT_AT_FIRST_PAINT=1"}, kThreadPoolContains, "libQt6Gui.so");
  if (binding.run.exitCode != 0)
    return ::testing::AssertionFailure() << path << " ended with " << binding.run.exitCode;
  if (binding.definedIn.empty()) return ::testing::AssertionFailure() << "no binding of Qt Gui's question seen";
  if (binding.definedIn.find("libQt6Core") != std::string::npos)
    return ::testing::AssertionFailure() << "Qt Gui asks " << binding.definedIn;
  return ::testing::AssertionSuccess() << "Qt Gui asks " << binding.definedIn;
}

}  // namespace kxtest
