// The string list of texts with object pointers.
#include "common/StringList.h"

#include <algorithm>
#include <numeric>

int TStringList::Add(std::string text, void *object) {
  items_.push_back({std::move(text), object});
  return Count() - 1;
}

void TStringList::Insert(int index, std::string text, void *object) {
  if (index < 0 || index > Count()) return;
  items_.insert(items_.begin() + index, Item{std::move(text), object});
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
}

int TStringList::IndexOf(std::string_view text) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<size_t>(i)].text == text) return i;
  return -1;
}

void TStringList::CustomSort(TCompare compare) {
  if (!compare || items_.size() < 2) return;
  // The comparison reads entries by index, so the order is worked out on a
  // permutation while the list stays as it is, then applied in one go.
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(std::move(items_[static_cast<size_t>(i)]));
  items_ = std::move(sorted);
}
