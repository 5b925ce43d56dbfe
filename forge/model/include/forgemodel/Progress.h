// Where long operations of a document report their progress; a window
// shows it, tests keep it.
#pragma once

#include <string>

namespace forge {

class ForgeProgress {
 public:
  virtual ~ForgeProgress() = default;
  // Opens the display with a range of 0 to range; false when it cannot.
  virtual bool Show(int range) = 0;
  // text is null when only the position changes.
  virtual void Update(const char *text, int position) = 0;
  virtual void Close() = 0;
};

}  // namespace forge
