// The job list: order of jobs, sub-jobs, completion and the runner's messages.
#include "loomcompiling/CompileList.h"

#include "loomcompiling/Build.h"

namespace loom {

bool CCompileList::Append(std::shared_ptr<CCompile> job) {
  if (!job) return false;
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  return true;
}

bool CCompileList::Start() {
  if (running_) return true;
  {
    std::lock_guard lock(mutex_);
    if (index_ + 1 >= static_cast<int>(jobs_.size())) return false;
    current_ = jobs_[static_cast<size_t>(++index_)];
  }
  running_ = true;
  StartCurrent();
  return true;
}

void CCompileList::StartCurrent() {
  std::shared_ptr<CCompile> job = current_;
  if (!job->Prepare()) {
    NextJob();
    return;
  }
  if (!job->StartNextFile()) job->Finish();
}

void CCompileList::NextJob() {
  {
    std::lock_guard lock(mutex_);
    if (index_ + 1 < static_cast<int>(jobs_.size())) {
      current_ = jobs_[static_cast<size_t>(++index_)];
    } else {
      index_ = static_cast<int>(jobs_.size());
      current_.reset();
    }
  }
  if (current_) {
    StartCurrent();
    return;
  }
  build_.Host().SetReady(true);
  running_ = false;
  build_.Host().SetStatusText(kCompletionText);
}

void CCompileList::RunSubJob(std::shared_ptr<CCompile> job) {
  if (!job) return;
  saved_ = current_;
  current_ = job;
  job->Prepare();
  if (!job->StartNextFile()) job->Finish();
}

std::shared_ptr<CCompile> CCompileList::EndSubJob() {
  std::shared_ptr<CCompile> sub = std::move(current_);
  current_ = std::move(saved_);
  saved_.reset();
  return sub;
}

std::shared_ptr<CCompile> CCompileList::CurrentJob() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::shared_ptr<CCompile> CCompileList::JobAt(int i) const {
  std::lock_guard lock(mutex_);
  if (i < 0 || static_cast<size_t>(i) >= jobs_.size()) return nullptr;
  return jobs_[static_cast<size_t>(i)];
}

int CCompileList::JobCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(jobs_.size());
}

void CCompileList::Clear() {
  std::lock_guard lock(mutex_);
  jobs_.clear();
  index_ = -1;
}

bool CCompileList::IsSourceKnown(std::string_view path, std::optional<uint32_t> checksum) const {
  int index = -1;
  for (const COutputDatabase *record = databases_.FindBySource(path, &index); record;
       record = databases_.FindBySource(path, &index, index + 1)) {
    if (!checksum) return true;
    if (record->Path() && StoredSourceChecksum(*record->Path()) == checksum) return true;
  }
  std::lock_guard lock(mutex_);
  if (current_ && current_->HasFile(path)) return true;
  if (saved_ && saved_->HasFile(path)) return true;
  // The jobs still waiting; those that ran are over and vouch for nothing.
  for (size_t i = index_ < 0 ? 0 : static_cast<size_t>(index_) + 1; i < jobs_.size(); ++i) {
    if (jobs_[i]->HasFile(path)) return true;
  }
  return false;
}

void CCompileList::OnProcessEnd(int exitCode) {
  // Held here, so that a job that ends its own life (a dialog taking back
  // its check job) stays alive until its step is over.
  std::shared_ptr<CCompile> job = current_;
  if (job) job->OnProcessEnd(exitCode);
}

void CCompileList::Abort() {
  std::shared_ptr<CCompile> job = current_;
  running_ = false;
  build_.Host().SetStatusText("Ready");
  build_.Host().SetReady(true);
  if (job) job->OnAborted();
}

void CCompileList::OnLaunchFailed() {
  Abort();
}

void CCompileList::OnStopped(int) {
  if (std::shared_ptr<CCompile> job = current_) job->OnStopped();
  Abort();
}

void CCompileList::OnRunFailed() {
  Abort();
}

}  // namespace loom
