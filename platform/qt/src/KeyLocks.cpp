#include "kxqt/KeyLocks.h"

#include <QGuiApplication>
#include <cstdlib>

#ifdef KX_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xproto.h>
#endif

namespace kx::qt {

namespace {

std::function<bool()> &Probe() {
  static std::function<bool()> probe;
  return probe;
}

bool DisplayCapsLock() {
#ifdef KX_HAVE_XCB
  auto *app = qGuiApp;
  auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
  if (!connection) return false;
  const xcb_setup_t *setup = xcb_get_setup(connection);
  if (!setup) return false;
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (screens.rem == 0 || !screens.data) return false;
  xcb_query_pointer_reply_t *reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screens.data->root), nullptr);
  if (!reply) return false;
  const bool locked = (reply->mask & XCB_MOD_MASK_LOCK) != 0;
  std::free(reply);
  return locked;
#else
  return false;
#endif
}

}  // namespace

bool CapsLockOn() {
  return Probe() ? Probe()() : DisplayCapsLock();
}

void SetCapsLockProbe(std::function<bool()> probe) {
  Probe() = std::move(probe);
}

}  // namespace kx::qt
