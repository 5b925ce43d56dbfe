// The signals that ask a windowed program to end (SIGTERM at a desktop
// log-out or from a service manager, SIGHUP when its terminal closes) turned
// into a call on the Qt event loop.
//
// Architecture: the signal handler does the one thing a handler may do, it
// writes the signal's number into a non-blocking pipe; a QSocketNotifier on
// the owning thread reads the pipe and calls back there, where Qt and the
// program may be used freely. One instance at a time.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "kxqt/Export.h"

class QSocketNotifier;

namespace kx::qt {

class KXQT_API TerminationSignals : public QObject {
 public:
  // Installs the handlers of SIGTERM and SIGHUP; onSignal then runs on this
  // object's thread once per signal received, with its number.
  explicit TerminationSignals(std::function<void(int signal)> onSignal, QObject *parent = nullptr);
  // Puts back the handlers that were installed before, or leaves the
  // signals ignored after IgnoreAfterwards().
  ~TerminationSignals() override;
  TerminationSignals(const TerminationSignals &) = delete;
  TerminationSignals &operator=(const TerminationSignals &) = delete;

  // False when the pipe or the handlers could not be set up (the signals
  // then keep their previous handling).
  [[nodiscard]] bool Installed() const { return installed_; }

  // For a program whose end begins when this object goes: from then on the
  // signals are ignored in place of getting their earlier handlers back, so
  // that one coming in while the program saves its settings and cleans up
  // (a log-out sends SIGTERM and SIGHUP one right after the other) does not
  // end it half-way.
  void IgnoreAfterwards() { ignoreAfterwards_ = true; }

 private:
  void ReadSignals();

  std::function<void(int)> onSignal_;
  int pipe_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  bool installed_ = false;
  bool ignoreAfterwards_ = false;
};

}  // namespace kx::qt
