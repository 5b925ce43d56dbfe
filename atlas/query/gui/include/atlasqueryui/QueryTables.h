// What the query dialog offers, without windows: the construct names of the
// item type box, the attributes of the "Search in" box per construct, the
// element attributes of each list attribute and the labels they show under.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace atlas {

struct QueryChoice {
  std::string label;
  int64_t data = 0;  // construct code, attribute code or operator
};

// "[All types]" (-1) and the twelve constructs (1 to 12), in box order.
const std::vector<QueryChoice> &ItemTypeChoices();
// The attributes offered under "Search in:" for construct ITEMTYPE (-1 any).
std::vector<QueryChoice> SearchInChoices(int itemType);
// The element attributes of list attribute CODE, in the dialog's order;
// empty for a code that is not a list.
std::vector<QueryChoice> ListElementChoices(uint32_t code);
// The operator box: "=" 0, "<" 1, ">" 2.
const std::vector<QueryChoice> &OperatorChoices();

}  // namespace atlas
