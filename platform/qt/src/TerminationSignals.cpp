#include "kxqt/TerminationSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace kx::qt {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP};

// The pipe's writing end while an instance lives, else -1.
volatile sig_atomic_t gWriteEnd = -1;
struct sigaction gPrevious[2];

extern "C" void OnTerminationSignal(int number) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(number);
  // A full pipe already holds a signal that ends the program.
  if (gWriteEnd >= 0) (void)!write(gWriteEnd, &byte, 1);
  errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> onSignal, QObject *parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  if (gWriteEnd >= 0 || pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { ReadSignals(); });
  gWriteEnd = pipe_[1];
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kSignals); ++i) (void)sigaction(kSignals[i], &action, &gPrevious[i]);
  installed_ = true;
}

TerminationSignals::~TerminationSignals() {
  if (installed_) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i)
      (void)sigaction(kSignals[i], ignoreAfterwards_ ? &ignore : &gPrevious[i], nullptr);
    gWriteEnd = -1;
  }
  notifier_.reset();
  for (int fd : pipe_)
    if (fd >= 0) close(fd);
}

void TerminationSignals::ReadSignals() {
  unsigned char numbers[64];
  ssize_t n;
  while ((n = read(pipe_[0], numbers, sizeof numbers)) > 0)
    for (ssize_t i = 0; i < n; ++i)
      if (onSignal_) onSignal_(numbers[i]);
}

}  // namespace kx::qt
