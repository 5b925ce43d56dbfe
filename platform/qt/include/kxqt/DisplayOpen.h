// The window system opened without the toolkit's abort.
//
// When the display a program is given cannot be reached (a DISPLAY left
// over from an ended session, a server that is gone), the toolkit ends the
// process from inside the application object's construction with an abort
// and a core dump. While a DisplayOpenGuard lives, that end becomes one line
// on standard error, "PROGRAM: cannot show the windows: WHY", and the given
// exit status; the toolkit's remarks on the way there are held back, the
// first of them (which names the display) gives WHY.
#pragma once

#include "kxqt/Export.h"

namespace kx::qt {

class KXQT_API DisplayOpenGuard {
 public:
  // Made right before the application object, for the program's name and
  // the status it ends with when no window can be shown.
  DisplayOpenGuard(const char *program, int status);
  // Puts back the message handler that was installed before, once the
  // application object is made (End) or at the latest when the guard goes.
  void End();
  ~DisplayOpenGuard();
  DisplayOpenGuard(const DisplayOpenGuard &) = delete;
  DisplayOpenGuard &operator=(const DisplayOpenGuard &) = delete;

 private:
  bool ended_ = false;
};

}  // namespace kx::qt
