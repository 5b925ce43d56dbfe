// The register of session watchers.
#include "query/SessionWatcher.h"

#include <mutex>
#include <unordered_map>

namespace {

struct TWatcherRegister {
  std::mutex lock;
  std::unordered_map<const void *, ISessionWatcher *> watchers;
};

TWatcherRegister &Register() {
  static TWatcherRegister watchers;
  return watchers;
}

}  // namespace

void RegisterSessionWatcher(const void *key, ISessionWatcher *watcher) {
  if (!key || !watcher) return;
  TWatcherRegister &r = Register();
  const std::scoped_lock hold(r.lock);
  r.watchers[key] = watcher;
}

void UnregisterSessionWatcher(const void *key) {
  TWatcherRegister &r = Register();
  const std::scoped_lock hold(r.lock);
  r.watchers.erase(key);
}

bool WithSessionWatcher(const void *key, const std::function<void(ISessionWatcher &)> &use) {
  if (!key) return false;
  TWatcherRegister &r = Register();
  const std::scoped_lock hold(r.lock);
  const auto found = r.watchers.find(key);
  if (found == r.watchers.end()) return false;
  use(*found->second);
  return true;
}
