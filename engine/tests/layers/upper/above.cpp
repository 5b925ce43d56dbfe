// A source of the upper layer.
#include "upper/above.h"

namespace conduit {

int Above() {
  return 1;
}

}  // namespace conduit
