// The running lights of the time-progress dialog.
#include "appdialogs/TimeProgress.h"

// Each call moves the running index on one step and restarts at kFirstIndex only after passing
// kLightCount, so kLightCount is itself a reachable position; Lights turns that index into one
// flag per light.
void TTimeProgressModel::Tick() {
  ++nFRunningIndex;
  if (nFRunningIndex > kLightCount) nFRunningIndex = kFirstIndex;
}

std::vector<bool> TTimeProgressModel::Lights(int count) const {
  std::vector<bool> lights(static_cast<size_t>(count > 0 ? count : 0));
  for (int i = 0; i < count; ++i) lights[static_cast<size_t>(i)] = IsLit(nFRunningIndex, i);
  return lights;
}

bool TTimeProgressModel::SetCaption(const std::string &text, bool visible) {
  sFCaption = text;
  return visible;
}
