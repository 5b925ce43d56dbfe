// A list of texts, each with an object pointer it does not own: the string
// list that histories, table-index values and sorted module lists use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TStringList {
 public:
  // Orders two entries given by index: negative, zero or positive.
  using TCompare = int (*)(const TStringList &list, int index1, int index2);

  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  [[nodiscard]] bool Empty() const { return items_.empty(); }
  [[nodiscard]] const std::string &Strings(int index) const { return items_.at(index).text; }
  [[nodiscard]] const std::string &operator[](int index) const { return Strings(index); }
  [[nodiscard]] void *Objects(int index) const { return items_.at(index).object; }
  void SetString(int index, std::string text) { items_.at(index).text = std::move(text); }
  void SetObject(int index, void *object) { items_.at(index).object = object; }

  // Appends; returns the new entry's index.
  int Add(std::string text, void *object = nullptr);
  void Insert(int index, std::string text, void *object = nullptr);
  void Delete(int index);
  void Clear() { items_.clear(); }
  // Index of the first entry equal to text (letter case counts), or -1.
  [[nodiscard]] int IndexOf(std::string_view text) const;
  // Sorts stably by the comparison.
  void CustomSort(TCompare compare);

 private:
  struct Item {
    std::string text;
    void *object = nullptr;
  };
  std::vector<Item> items_;
};
