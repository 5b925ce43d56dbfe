// ISessionWatcher: what watches the engine sessions of queries (the packet
// monitor's hooks). A watcher registers itself under a key while it lives;
// a query names the key of the watcher it wants (TSnmpQuery::MonitorHook)
// and reaches the watcher only through the register, so a watcher that is
// gone is never called.
#pragma once

#include <functional>

#include "conduit/conduit.h"

class ISessionWatcher {
 public:
  virtual ~ISessionWatcher() = default;
  // The session's traffic is watched from now on / no longer.
  virtual bool AddSession(HSNMP_SESSION hSnmpSession) = 0;
  virtual bool RemoveSession(HSNMP_SESSION hSnmpSession) = 0;
};

// Registers watcher under key (the watcher's own address as the query
// holds it); a second registration under the same key replaces the first.
void RegisterSessionWatcher(const void *key, ISessionWatcher *watcher);
void UnregisterSessionWatcher(const void *key);

// Calls use with the watcher registered under key, under the register's
// lock (a watcher cannot unregister meanwhile); false when none is.
bool WithSessionWatcher(const void *key, const std::function<void(ISessionWatcher &)> &use);
