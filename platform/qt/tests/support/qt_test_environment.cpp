// The QApplication of the widget tests: offscreen platform, Fusion style, a
// fixed font, so that sizes and texts do not depend on the machine.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QThread>
#include <QThreadPool>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "pooled_threads.h"

int PooledThreadCount() {
  int count = 0;
  std::error_code ec;
  for (const auto &task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name == "Thread (pooled)") ++count;
  }
  return count;
}

namespace {

class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kxqt_tests";
    static char *argv[] = {name, nullptr};
    app_ = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 9));
  }
  void TearDown() override {
    // The pool's threads would otherwise end during the static destructors,
    // while the leak checker stops the process's threads at exit; a thread
    // half way through its exit then crashes the checker's tracer. Waiting
    // for the pool returns once the threads' functions have returned, so
    // wait (briefly) for the kernel to see them gone as well.
    QThreadPool::globalInstance()->waitForDone();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (PooledThreadCount() > 0 && std::chrono::steady_clock::now() < deadline) QThread::msleep(5);
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication *app_ = nullptr;
};

[[maybe_unused]] auto *const gEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace
