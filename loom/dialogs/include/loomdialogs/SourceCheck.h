// A check run of the compiler over one source file for a dialog: started
// as the job list's sub-job, reported to the dialog when it has ended, and
// detached when the dialog goes first.
#pragma once

#include <memory>
#include <string>

#include "loomcompiling/BuildHost.h"
#include "loomdialogs/DialogHost.h"

namespace loom {

class CCheckSourceCompile;
class CCompile;

class CSourceCheck {
 public:
  ~CSourceCheck();
  // False when the compiler cannot run; otherwise the check runs and the
  // dialog hears of its end through CheckFinished.
  bool Start(IDialogHost &host, CCallbackDialog &dialog, const std::string &path);
  // At CheckFinished: takes the job back; null when there was none.
  std::shared_ptr<CCompile> End(IDialogHost &host);
  bool Running() const { return job_ != nullptr; }

 private:
  std::shared_ptr<CCheckSourceCompile> job_;
};

}  // namespace loom
