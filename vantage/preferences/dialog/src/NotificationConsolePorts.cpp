// The notification console behind the preferences' port list.
#include "prefdialog/NotificationConsolePorts.h"

#include "traps/NotificationConsoleCore.h"

// Points five port operations of a host table at one notification console, each passing its
// arguments and result through unchanged. Members of the base that are not replaced here are
// returned as they came in. The handlers hold a plain pointer, so the console must outlive the
// returned host and its copies.
TNotificationPortsHost NotificationConsolePorts(TNotificationConsoleCore &console,
                                                TNotificationPortsHost base) {
  TNotificationPortsHost host = std::move(base);
  TNotificationConsoleCore *c = &console;
  host.addPort = [c](uint32_t port, int transport, uint32_t *word) {
    return c->AddPort(port, transport, word);
  };
  host.editPort = [c](uint32_t port, int transport, uint32_t old, uint32_t *word) {
    return c->EditPort(port, transport, old, word);
  };
  host.deletePort = [c](uint32_t word) { return c->DeletePort(word); };
  host.isPortListening = [c](uint32_t port, int transport, uint32_t *status) {
    return c->IsPortListenning(port, transport, status);
  };
  host.isDefaultPortListening = [c](uint32_t port, int transport, uint32_t *status) {
    return c->IsDefaultPortListenning(port, transport, status);
  };
  return host;
}
