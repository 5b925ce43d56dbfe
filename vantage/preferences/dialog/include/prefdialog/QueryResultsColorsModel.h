// The "QRColors" page without its widgets: the fourteen kinds of query-result
// text in the selection list, the 17-line sample with its coloured runs and
// click segments, the highlighted sample run, the colour and style editing of
// the working copies, and loading and saving scheme files (".qcsx" and the
// older ".qcs").
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class TPreferencesDlg;

struct TQueryResultsColorItem {
  int code;              // the item ordinal 1..14
  const char *listText;  // the text in the selection list
  const char *xmlName;
  const char *iniSuffix;  // "Color" + suffix and "Style" + suffix in ".qcs"
  int32_t defaultColor;
  uint8_t defaultStyle;
};
// The items in the order of the selection list.
[[nodiscard]] std::span<const TQueryResultsColorItem> QueryResultsColorItems();

// One sample line: its text and its runs (start column and item).
struct TSampleRun {
  int column;
  int item;
};
struct TSampleLine {
  std::string text;
  std::vector<TSampleRun> runs;
};
[[nodiscard]] const std::vector<TSampleLine> &QueryResultsSampleLines();

// A highlighted stretch of the sample: line, first column and end column.
struct TSampleHighlight {
  int line = -1;
  int start = 0;
  int end = 0;
};

class TQueryResultsColorsModel {
 public:
  explicit TQueryResultsColorsModel(TPreferencesDlg &store);

  // Working colour and style of item 1..14 (white and none for any other).
  [[nodiscard]] int32_t Color(int item) const;
  [[nodiscard]] uint8_t Style(int item) const;

  // The item the colour and style buttons edit (0 none: they are disabled).
  [[nodiscard]] int ShownItem() const { return shown_; }
  // The list entry selected (item code, 0 none).
  [[nodiscard]] int ListSelection() const { return listSelection_; }
  [[nodiscard]] const TSampleHighlight &Highlight() const { return highlight_; }

  void Fill();
  void Apply();
  void Defaults();
  // Choosing from the list (0: no valid selection).
  void ChooseListItem(int code);
  // A click on the sample at a line and column (line -1: no text hit).
  void Click(int line, int column);
  void SetColor(int32_t color);
  void ToggleStyle(int bit, bool down);

  // Scheme files; the file dialog's choice is given. Messages go to the
  // environment's message box.
  void LoadScheme(const std::string &path);
  void SaveScheme(const std::string &path);
  // The old-format notice of loading and confirmation of saving ".qcs":
  // false asks the dialog to show its file dialog again.
  std::function<bool(const std::string &extension)> confirmOldFormatLoad;
  std::function<bool(std::string &path)> confirmOldFormatSave;
  // Font name and size of the working font for the label ("name, size").
  [[nodiscard]] std::string FontLabel() const;
  [[nodiscard]] std::string FontName() const;
  [[nodiscard]] int FontSize() const;
  // "&Font...": the chosen name and size (at least 6) become the working font.
  void SetFont(const std::string &name, int size);
  // A working colour with a system colour resolved (0x00BBGGRR).
  [[nodiscard]] int32_t ResolvedColor(int item) const;
  // The background of the sample ("window").
  [[nodiscard]] int32_t WindowColor() const;
  std::function<void()> onChanged;

  // The older scheme form ("[VantageQueryResultsColorScheme]").
  [[nodiscard]] bool ReadIniScheme(const std::string &path);
  [[nodiscard]] bool WriteIniScheme(const std::string &path) const;

 private:
  void Show(int item);
  void HighlightSample(int item);
  void Changed();
  void RememberSchemePath(const std::string &path);

  TPreferencesDlg &store_;
  int shown_ = 0;
  int listSelection_ = 0;
  TSampleHighlight highlight_;
};
