// The main window's program for the windowed benchmarks: on folders of its
// own, without splash, update check or notification reception, every dialog
// answered at once.
#pragma once

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

class TVantageProgram;
class TZormVT32;

namespace kxbench {

class WindowProgram {
 public:
  // prepare, when given, runs on the program's folder before the program
  // starts (to put modules in place, say).
  explicit WindowProgram(const std::function<void(const std::string &folder)> &prepare = {});
  ~WindowProgram();
  WindowProgram(const WindowProgram &) = delete;
  WindowProgram &operator=(const WindowProgram &) = delete;

  // The main window; null when the program did not start.
  [[nodiscard]] TZormVT32 *Window() const;
  [[nodiscard]] std::string Folder() const { return folder_.path().toStdString(); }

 private:
  QTemporaryDir folder_;
  std::unique_ptr<TVantageProgram> program_;
};

}  // namespace kxbench
