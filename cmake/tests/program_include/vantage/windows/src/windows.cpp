/*
 * Passes the result of CoreValue through unchanged as WindowsValue.
 */
#include "core/core.h"
int WindowsValue() {
  return CoreValue();
}
