// The program's life: the unit initialisation (folders and global
// parameters), the engine and its thread, the settings store, the main
// window with its splash and first show, and the shut-down in reverse.
#pragma once

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class TZormVT32;
class TPreferencesDlg;
class IPreferencesEnvironment;
namespace kx::qt {
class MessagePump;
}

class TVantageProgram {
 public:
  explicit TVantageProgram(std::vector<std::string> args);
  ~TVantageProgram();
  TVantageProgram(const TVantageProgram &) = delete;
  TVantageProgram &operator=(const TVantageProgram &) = delete;

  // The start-up up to the first show; false when the engine cannot start
  // (the error box was shown and nothing else runs).
  bool Start();
  // The message loop of the run: it ends when a close of the main window is
  // accepted (File > Exit or the window's close button), whatever other
  // windows are still open. The loop's result (0).
  int Run();
  // The main window's destruction and the engine's end; the result of the
  // engine thread (1100 when it ended on message 1068, -1 when it did not).
  int ShutDown();
  // The session ends (a desktop log-out, a signal): the main window closes
  // as on File > Exit without asking, and the event loop ends, a modal
  // window's included. The settings are saved by ShutDown as after an exit.
  void EndSession();

  [[nodiscard]] TZormVT32 *MainWindow() const { return window_.get(); }
  [[nodiscard]] TPreferencesDlg *Preferences() const { return preferences_.get(); }
  [[nodiscard]] bool SplashWanted() const { return splashWanted_; }

 private:
  // Starts the XML library and draws the icons of the image lists the main
  // window loads as it is built, on a thread of its own.
  void StartHelperThread();

  std::vector<std::string> args_;
  std::thread helper_;
  std::future<void> xmlReady_;
  std::unique_ptr<kx::qt::MessagePump> pump_;
  std::unique_ptr<IPreferencesEnvironment> environment_;
  std::unique_ptr<TPreferencesDlg> preferences_;
  std::unique_ptr<TZormVT32> window_;
  bool engineStarted_ = false;
  bool splashWanted_ = false;
  bool shutDown_ = false;
};

// The entry sequence of the program `vantage`.
int RunVantage(int argc, char **argv);
