// The ring of per-tick minima and maxima.
#include "graph/GraphFifo.h"

#include <algorithm>
#include <cassert>

// Keeps the most recent pairs of minimum and maximum in a ring and scans them on request for the
// overall extremes. Insert writes at FIndex and, once the ring has wrapped, replaces the oldest
// pair; FOverlapped tells GetMinMax whether the whole array or just the slots before FIndex hold
// data.
TGraphFifo::TGraphFifo() {
  SetSize(kDefaultSize);
}

bool TGraphFifo::SetSize(int32_t nSize) {
  FArraySize = std::max<int32_t>(nSize, 1);
  FValues.assign(static_cast<size_t>(FArraySize), TMinMax{});
  return Empty();
}

bool TGraphFifo::Insert(double dMin, double dMax) {
  assert(FIndex >= 0 && FIndex < FArraySize && "Graph: Bad size of the array");
  FValues[static_cast<size_t>(FIndex)] = TMinMax{dMin, dMax};
  // With three slots, the third Insert sets FIndex back to 0, and FOverlapped then makes GetMinMax
  // scan 3 slots, not 0.
  if (++FIndex >= FArraySize) {
    FIndex = 0;
    FOverlapped = true;
  }
  return true;
}

bool TGraphFifo::GetMinMax(double &doubleMin, double &doubleMax) const {
  const int32_t filled = FOverlapped ? FArraySize : FIndex;
  doubleMin = 0;
  doubleMax = 0;
  if (filled == 0) return false;
  doubleMin = FValues[0].dMin;
  doubleMax = FValues[0].dMax;
  for (int32_t i = 1; i < filled; ++i) {
    doubleMin = std::min(doubleMin, FValues[static_cast<size_t>(i)].dMin);
    doubleMax = std::max(doubleMax, FValues[static_cast<size_t>(i)].dMax);
  }
  return true;
}

double TGraphFifo::GetMin() const {
  double lo = 0, hi = 0;
  GetMinMax(lo, hi);
  return lo;
}

double TGraphFifo::GetMax() const {
  double lo = 0, hi = 0;
  GetMinMax(lo, hi);
  return hi;
}

bool TGraphFifo::Empty() {
  std::fill(FValues.begin(), FValues.end(), TMinMax{});
  FIndex = 0;
  FOverlapped = false;
  return true;
}
