// A lower layer's source that calls a function of the layer above.
#include "lower/below.h"

namespace conduit {

int Below() {
  return Above() + 1;
}

}  // namespace conduit
