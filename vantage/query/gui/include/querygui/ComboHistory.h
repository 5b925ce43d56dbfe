// A window's editable drop-down box seen through the history rules: its
// text and its list, changed without the box reporting the changes as the
// user's typing.
#pragma once

#include <string>

#include "common/LayoutHistory.h"

class QComboBox;

class TQtComboBoxHistory : public IHistoryComboBox {
 public:
  explicit TQtComboBoxHistory(QComboBox *box) : box_(box) {}
  [[nodiscard]] QComboBox *Box() const { return box_; }

  std::string Text() const override;
  void SetText(const std::string &text) override;
  int Count() const override;
  std::string Item(int index) const override;
  void InsertItem(int index, const std::string &text) override;
  void DeleteItem(int index) override;
  void ClearItems() override;

 private:
  QComboBox *box_;
};
