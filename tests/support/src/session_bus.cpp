// A session bus of a test's own and a name held on it.
#include "testsupport/session_bus.h"

#include <dlfcn.h>
#include <signal.h>

#include <sstream>

#include "testsupport/peers.h"

namespace kxtest {

// A missing daemon or a failed command returns early, with neither member assigned here. With
// --fork the command ends once the daemon is in the background, so RunCommand can return while the
// bus keeps running.
PrivateSessionBus::PrivateSessionBus() {
  const std::string daemon = FindTool("dbus-daemon");
  if (daemon.empty()) return;
  std::string out;
  if (RunCommand({daemon, "--session", "--fork", "--nopidfile", "--print-address=1", "--print-pid=1"}, 10000,
                 &out) != 0)
    return;
  std::istringstream lines(out);
  std::getline(lines, address_);
  lines >> pid_;
}

PrivateSessionBus::~PrivateSessionBus() {
  // Zero or a negative pid would make kill signal a whole group of processes, so the signal is
  // sent only for a pid that was read.
  if (pid_ > 0) kill(pid_, SIGTERM);
}

BusNameOwner::BusNameOwner(const std::string &address, const std::string &name) {
  // The bus library the toolkit uses too; its calls by name, so that tests
  // need no development files for it.
  void *library = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return;
  auto open =
      reinterpret_cast<void *(*)(const char *, void *)>(dlsym(library, "dbus_connection_open_private"));
  auto registerOnBus = reinterpret_cast<unsigned (*)(void *, void *)>(dlsym(library, "dbus_bus_register"));
  auto request = reinterpret_cast<int (*)(void *, const char *, unsigned, void *)>(
      dlsym(library, "dbus_bus_request_name"));
  auto setExit =
      reinterpret_cast<void (*)(void *, unsigned)>(dlsym(library, "dbus_connection_set_exit_on_disconnect"));
  close_ = reinterpret_cast<void (*)(void *)>(dlsym(library, "dbus_connection_close"));
  unref_ = reinterpret_cast<void (*)(void *)>(dlsym(library, "dbus_connection_unref"));
  // Every symbol must resolve before a connection is opened, so the destructor can call close_ and
  // unref_ whenever connection_ is set.
  if (!open || !registerOnBus || !request || !setExit || !close_ || !unref_) return;
  connection_ = open(address.c_str(), nullptr);
  if (!connection_) return;
  setExit(connection_, 0);
  constexpr int kPrimaryOwner = 1;
  // A bus refuses requests before registration, hence the order. A name already held by another
  // connection gives 2 (queued), not 1, so owned_ is false.
  owned_ = registerOnBus(connection_, nullptr) != 0 &&
           request(connection_, name.c_str(), 0, nullptr) == kPrimaryOwner;
}

BusNameOwner::~BusNameOwner() {
  if (!connection_) return;
  close_(connection_);
  unref_(connection_);
}

}  // namespace kxtest
