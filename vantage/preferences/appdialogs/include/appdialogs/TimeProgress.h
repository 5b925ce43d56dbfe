// The rules of the time-progress dialog: the group of three lit lights that
// runs along a strip of twenty, the stored message, and the cancel result.
#pragma once

#include <string>
#include <vector>

class TTimeProgressModel {
 public:
  static constexpr int kLightCount = 20;
  static constexpr int kFirstIndex = -2;
  static constexpr int kTickMs = 100;
  static constexpr int kModalNone = 0;
  static constexpr int kModalCancel = 2;

  // Moves the lit group one light on: -2, -1, ..., 20, then -2 again.
  void Tick();
  [[nodiscard]] int RunningIndex() const { return nFRunningIndex; }
  // Light i is lit while the group's first light is at most two places before it.
  [[nodiscard]] static bool IsLit(int runningIndex, int light) {
    return runningIndex <= light && light <= runningIndex + 2;
  }
  [[nodiscard]] std::vector<bool> Lights(int count = kLightCount) const;

  // Stores the message; true when the visible dialog must show it now.
  bool SetCaption(const std::string &text, bool visible);
  [[nodiscard]] const std::string &Caption() const { return sFCaption; }
  void SetTitle(const std::string &text) { sFTitle = text; }
  [[nodiscard]] const std::string &Title() const { return sFTitle; }

  void Cancel() { modalResult_ = kModalCancel; }
  [[nodiscard]] int ModalResult() const { return modalResult_; }

 private:
  int nFRunningIndex = kFirstIndex;
  int modalResult_ = kModalNone;
  std::string sFCaption;
  std::string sFTitle;
};
