// A few nodes that a node-based map gave up, kept for its next insertions:
// a map that takes in and gives up entries at the same pace (a timer armed
// for each request and disarmed by its answer) then allocates nothing. The
// owner guards it with the map's own lock.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace conduit {

template <class Map, size_t N = 8>
class NodeReserve {
 public:
  using Node = typename Map::node_type;

  // Takes the entry at position out of the map and keeps its node (dropped
  // when the reserve is full).
  void Erase(Map &map, typename Map::iterator position) { Keep(map.extract(position)); }
  void Keep(Node node) {
    if (count_ < N) nodes_[count_++] = std::move(node);
  }
  // A kept node, or an empty one when none is left.
  [[nodiscard]] Node Take() { return count_ != 0 ? std::move(nodes_[--count_]) : Node(); }

 private:
  std::array<Node, N> nodes_;
  size_t count_ = 0;
};

}  // namespace conduit
