/*
 * Passes the result of ModelValue through unchanged as ViewerValue.
 */
#include "model/model.h"
int ViewerValue() {
  return ModelValue();
}
