/*
 * Reports whether a lock key is on, from an installed probe or from the X server. KeyLockOn
 * prefers the probe, but only for Caps Lock; everything else goes to the display. Without XCB
 * support, an X11 application or a reply, the display's answer is false.
 */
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

xcb_connection_t *DisplayConnection() {
#ifdef KX_HAVE_XCB
  auto *app = qGuiApp;
  auto *x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
#else
  return nullptr;
#endif
}

bool DisplayKeyLock(KeyLock key) {
#ifdef KX_HAVE_XCB
  xcb_connection_t *connection = DisplayConnection();
  if (!connection) return false;
  if (key == KeyLock::Scroll) {
    xcb_get_keyboard_control_reply_t *reply =
        xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr);
    if (!reply) return false;
    const bool lit = (reply->led_mask & 0x4u) != 0;
    // The reply is allocated by libxcb and belongs to the caller, so the bit is read out before
    // the memory is freed.
    std::free(reply);
    return lit;
  }
  const xcb_setup_t *setup = xcb_get_setup(connection);
  if (!setup) return false;
  const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
  if (screens.rem == 0 || !screens.data) return false;
  // Asked for its modifier mask, not for the position: the reply carries the lock state without
  // any key event being needed.
  xcb_query_pointer_reply_t *reply =
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screens.data->root), nullptr);
  if (!reply) return false;
  const uint16_t mask = key == KeyLock::Caps ? XCB_MOD_MASK_LOCK : XCB_MOD_MASK_2;
  const bool locked = (reply->mask & mask) != 0;
  std::free(reply);
  return locked;
#else
  (void)key;
  return false;
#endif
}

}  // namespace

bool KeyLockOn(KeyLock key) {
  if (key == KeyLock::Caps && Probe()) return Probe()();
  return DisplayKeyLock(key);
}

void SetCapsLockProbe(std::function<bool()> probe) {
  Probe() = std::move(probe);
}

}  // namespace kx::qt
