// Where each secondary window stood and what the user typed into its
// drop-down boxes, remembered per user in the manager's settings root, and
// the most-recent-first rules of a drop-down box's list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/RegistryIniFile.h"
#include "common/StringList.h"

// The values a layout reads while it was never saved.
constexpr int32_t kLayoutTopNeverSaved = -1111;
constexpr int32_t kLayoutLeftNeverSaved = -2222;
constexpr int32_t kLayoutWidthNeverSaved = -3333;
constexpr int32_t kLayoutHeightNeverSaved = -4444;
// The longest text a history keeps, in characters.
constexpr size_t kMaxHistoryItemLength = 1024;
// The most strings a string-list history writes.
constexpr int kMaxStringsHistory = 16;

// A drop-down box as the history rules see it: its current text and its
// list. Windows bind their box to it; TComboBoxHistory is the plain model.
class IHistoryComboBox {
 public:
  virtual ~IHistoryComboBox() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string &text) = 0;
  virtual int Count() const = 0;
  virtual std::string Item(int index) const = 0;
  virtual void InsertItem(int index, const std::string &text) = 0;
  virtual void DeleteItem(int index) = 0;
  virtual void ClearItems() = 0;
};

class TComboBoxHistory : public IHistoryComboBox {
 public:
  std::string Text() const override { return text_; }
  void SetText(const std::string &text) override { text_ = text; }
  int Count() const override { return static_cast<int>(items_.size()); }
  std::string Item(int index) const override { return items_.at(static_cast<size_t>(index)); }
  void InsertItem(int index, const std::string &text) override;
  void DeleteItem(int index) override;
  void ClearItems() override { items_.clear(); }
  const std::vector<std::string> &Items() const { return items_; }

 private:
  std::string text_;
  std::vector<std::string> items_;
};

// The key of a window's layout below the settings root: "Layouts\" + name.
std::string LayoutKeyPath(const std::string &layoutName);

// Top and Left; a window never saved is centred on the screen with the
// given size.
void ReadFormPosition(const std::string &layoutName, int32_t *top, int32_t *left, int32_t height,
                      int32_t width);
void WriteFormPosition(const std::string &layoutName, int32_t top, int32_t left);
// All four; a window never saved is centred with the size passed in, and a
// saved width or height replaces the one passed in.
void ReadFormLayout(const std::string &layoutName, int32_t *top, int32_t *left, int32_t *height,
                    int32_t *width);
void WriteFormLayout(const std::string &layoutName, int32_t top, int32_t left, int32_t height, int32_t width);
// Whether the window's position was saved: the user placed it there.
[[nodiscard]] bool FormPositionSaved(const std::string &layoutName);

// Puts the text at the head of the box's list, unless it is empty, longer
// than 1024 characters, "0.0.0.0", already listed (it is not moved) or the
// main window is arranging its windows; the oldest item beyond the
// preferred list size is dropped.
void AddComboHistoryItem(IHistoryComboBox &box, const std::string &text);
// Adds the source's items to the target, first item first.
void AddComboTextToHistory(IHistoryComboBox &target, const IHistoryComboBox &source);
// Rebuilds the target's list from the source's in the source's order,
// keeping the target's text (or taking the first item when it is empty).
void RefreshComboHistory(IHistoryComboBox &target, const IHistoryComboBox &source);
// Empties the list and keeps the text.
void ClearComboHistory(IHistoryComboBox &box);

// prefix + "0" holds the current text, prefix + "1", "2", ... the list,
// most recent first.
void ReadComboHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                      IHistoryComboBox &box, const std::string &defaultText);
void WriteComboHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                       const IHistoryComboBox &box, bool eraseFirst);
// prefix + "1" .. prefix + "16".
void ReadStringsHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                        TStringList &list, const std::string &defaultText);
void WriteStringsHistory(const TRegistryIniFile &ini, const std::string &section, const std::string &prefix,
                         const TStringList &list);

// The non-zero integers of the values named prefix + "_" + at least one
// more character under parentPath\subKey; empty when the key is missing.
void ReadIntegerSeries(HKEY root, const std::string &parentPath, const std::string &subKey,
                       const std::string &prefix, std::vector<int32_t> &out);

// The names and flags of a section whose values read "name:1" or "name:0"
// (settings of the previous major version), in the section's order.
void ReadCheckedNames(const TRegistryIniFile &ini, const std::string &section,
                      std::vector<std::pair<std::string, bool>> &target);

// Delete one value, or a whole section, below the manager's settings root.
void DeletePreferenceValue(const std::string &section, const std::string &valueName);
void ErasePreferenceSection(const std::string &section);
