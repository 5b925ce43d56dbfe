// A header of the upper layer.
#pragma once

namespace conduit {

int Above();

}  // namespace conduit
