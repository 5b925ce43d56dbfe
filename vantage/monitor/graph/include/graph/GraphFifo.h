// TGraphFifo: a ring of the per-tick minimum and maximum over all series of
// a graph window, from which the window derives its Y range in constant work
// per tick.
#pragma once

#include <cstdint>
#include <vector>

struct TMinMax {
  double dMin = 0;
  double dMax = 0;
};

class TGraphFifo {
 public:
  static constexpr int32_t kDefaultSize = 101;

  TGraphFifo();
  bool SetSize(int32_t nSize);
  bool Insert(double dMin, double dMax);
  // Over the filled slots: the least minimum and the greatest maximum, both
  // starting from the first filled slot, so negative or very large values
  // give their true range. An empty ring gives 0 and 0 and false.
  bool GetMinMax(double &doubleMin, double &doubleMax) const;
  [[nodiscard]] double GetMin() const;
  [[nodiscard]] double GetMax() const;
  bool Empty();

  [[nodiscard]] int32_t Index() const { return FIndex; }
  [[nodiscard]] bool Overlapped() const { return FOverlapped; }
  [[nodiscard]] int32_t Size() const { return FArraySize; }

 private:
  int32_t FIndex = 0;
  bool FOverlapped = false;
  int32_t FArraySize = kDefaultSize;
  std::vector<TMinMax> FValues;
};
