/*
 * Passes the result of CoreValue through unchanged as ToolValue.
 */
#include "core/core.h"
int ToolValue() {
  return CoreValue();
}
