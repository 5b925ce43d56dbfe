// The rules of the tip of the day: the tips file, stepping through its tips
// and what is remembered under "Preferences\Tip" between runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TTipOfTheDayModel {
 public:
  static constexpr char kTipFileName[] = "Vantage.tip";
  static constexpr char kSection[] = "Preferences\\Tip";

  // fileName: the tips file's full path; ReadTipSettings has been run.
  explicit TTipOfTheDayModel(std::string fileName);
  // The tips file beside the program (the bare name when its folder is unknown).
  [[nodiscard]] static std::string DefaultTipFile();

  // What the dialog shows after a step.
  struct TDisplay {
    bool found = false;
    std::string text;     // "^" turned into line breaks
    std::string caption;  // the window's caption
  };

  // "Top" and "Left" (applied only when greater than 0) and "TipIndex".
  void ReadTipSettings();
  [[nodiscard]] int32_t StoredTop() const { return top_; }
  [[nodiscard]] int32_t StoredLeft() const { return left_; }
  void WriteTipPosition(int32_t top, int32_t left) const;
  void WriteTipState() const;

  // The showing: the file's presence, its tips, and the first tip.
  TDisplay Show();
  TDisplay DisplayTip(bool forwards);
  // Hiding: the check box's state is kept and written with the index.
  void Hide(bool showAtStartup);

  [[nodiscard]] bool LoadTipsFile(const std::string &path);
  std::string NextTipText();
  std::string PreviousTipText();

  bool bStartUp = true;
  [[nodiscard]] const std::string &FileName() const { return sFileName; }
  [[nodiscard]] const std::vector<std::string> &Tips() const { return sTips; }
  [[nodiscard]] int32_t TipIndex() const { return nTipIndex; }

 private:
  [[nodiscard]] std::string TipText() const;

  std::string sFileName;
  bool bFileNotPresent = false;
  std::vector<std::string> sTips;
  int32_t nTipIndex = -1;
  int32_t top_ = -43;
  int32_t left_ = -44;
};
