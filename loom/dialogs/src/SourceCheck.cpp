// The dialogs' check runs.
#include "loomdialogs/SourceCheck.h"

#include "loomcompiling/Build.h"
#include "loomcompiling/Compile.h"
#include "loomcompiling/CompileList.h"

namespace loom {

CSourceCheck::~CSourceCheck() {
  // A check still running must not call a dialog that is gone.
  if (job_) job_->SetCallback(nullptr);
}

bool CSourceCheck::Start(IDialogHost &host, CCallbackDialog &dialog, const std::string &path) {
  if (!host.PrepareCheckBuild()) return false;
  CBuild &build = host.DialogBuild();
  job_ = std::make_shared<CCheckSourceCompile>(build);
  job_->SetCallback(&dialog);
  (void)job_->AddFile(path);
  build.Jobs().RunSubJob(job_);
  return true;
}

std::shared_ptr<CCompile> CSourceCheck::End(IDialogHost &host) {
  host.SetDialogStatus(QStringLiteral("Ready"));
  std::shared_ptr<CCompile> ended = host.DialogBuild().Jobs().EndSubJob();
  if (job_) job_->SetCallback(nullptr);
  job_.reset();
  return ended;
}

}  // namespace loom
