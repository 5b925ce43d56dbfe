// The accessibility bridge made at the start.
#include "kxqt/AccessibilityBridge.h"

#include <QAccessible>

namespace kx::qt {

void StartAccessibilityBridge() {
  // The first question whether accessibility is on makes the platform's
  // bridge.
  (void)QAccessible::isActive();
}

}  // namespace kx::qt
