// A session message bus of a test's own (Debian's dbus-daemon), and a name
// held on it.
#pragma once

#include <sys/types.h>

#include <string>

namespace kxtest {

// Started in the constructor, ended in the destructor.
class PrivateSessionBus {
 public:
  PrivateSessionBus();
  ~PrivateSessionBus();
  PrivateSessionBus(const PrivateSessionBus &) = delete;
  PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;
  bool Up() const { return !address_.empty() && pid_ > 0; }
  // The address to give as DBUS_SESSION_BUS_ADDRESS.
  const std::string &Address() const { return address_; }

 private:
  std::string address_;
  pid_t pid_ = -1;
};

// Holds a name on the bus at address, through a connection of its own,
// while it lives.
class BusNameOwner {
 public:
  BusNameOwner(const std::string &address, const std::string &name);
  ~BusNameOwner();
  BusNameOwner(const BusNameOwner &) = delete;
  BusNameOwner &operator=(const BusNameOwner &) = delete;
  bool Owned() const { return owned_; }

 private:
  void *connection_ = nullptr;
  void (*close_)(void *) = nullptr;
  void (*unref_)(void *) = nullptr;
  bool owned_ = false;
};

}  // namespace kxtest
