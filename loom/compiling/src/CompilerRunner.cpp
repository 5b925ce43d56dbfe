// Compiler runs: start, the worker's reading of the pipe, end, failure and stop.
#include "loomcompiling/CompilerRunner.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "platform/clock.h"
#include "platform/lasterror.h"
#include "platform/process.h"

namespace loom {
namespace {

// The one window message that carries every runner message (wParam: code,
// lParam: the RunnerMessage, owned by the receiver).
constexpr UINT kRunnerWindowMessage = WM_APP + 1;

// Messages to the worker thread.
constexpr UINT kStopRunMessage = WM_USER + 1;  // wParam: the run
// Posted by Receive when the receiver has caught up. It names no run, because ResumeReading takes
// up each paused one.
constexpr UINT kResumeMessage = WM_USER + 2;

// Pieces read per wake of one pipe, so that other runs and messages are served.
constexpr int kPiecesPerWake = 16;
// A full message queue is tried again after this long.
constexpr uint64_t kRetryPostMs = 10;

// Output that ends in this text makes a run a finished one: EndIfDone then reports kRunnerEnded,
// and kRunnerFailed without it, whatever the exit code.
constexpr std::string_view kEndMark = "Finished.";

// Deliver passes the whole output so far, not the last piece, so a mark split over two reads
// ("Fini", then "shed.") is still found.
bool EndsWithEndMark(const std::string &text) {
  return text.size() >= kEndMark.size() &&
         text.compare(text.size() - kEndMark.size(), kEndMark.size(), kEndMark) == 0;
}

}  // namespace

// Held by shared_ptr: a thread that looked a run up under runsMutex_ can go on using it after
// EndIfDone has erased it from the map.
struct CCompilerRunner::Run {
  uint64_t id = 0;
  kx::Process process;
  int pipe = -1;
  // Negative when the process gives none; ReadPipe then waits for the child itself.
  int pidfd = -1;
  bool postOutput = false;
  // Set by the user-interface thread when the run is stopped or replaced;
  // the mutex orders the stop's messages after every piece posted before.
  std::mutex postMutex;
  // Atomic because the worker also reads it without postMutex, in EndIfDone and OnTimeOut.
  std::atomic<bool> stopped{false};
  // Worker thread only.
  std::string output;
  bool watching = true;  // the pipe is in the worker's list
  bool pipeOpen = true;  // the pipe has not ended and "Finished." has not come
  bool paused = false;   // not watched until the receiver catches up
  bool childEnded = false;
  bool finished = false;
  // Keeps the end from being reported twice: a stopped run stays in the map and passes through
  // EndIfDone again.
  bool endReported = false;
  // Once the child has ended, the time until which an open pipe is still read.
  uint64_t drainUntil = 0;
  // Zero means that no SIGKILL is planned.
  uint64_t killAt = 0;
  bool killed = false;
};

class CCompilerRunner::CWBuildThread : public CWThread {
 public:
  explicit CWBuildThread(CCompilerRunner &runner) : runner_(runner) {}
  // Stops the thread while the overrides and runner_ still exist; in a base destructor they would
  // already be gone.
  ~CWBuildThread() override { Stop(); }
  void SetWake(uint64_t when) { SetWakeTime(when); }

 protected:
  bool OnThreadMessage(UINT message, WPARAM wParam, LPARAM) override {
    runner_.OnWorkerMessage(message, wParam);
    return true;
  }
  void OnTimeOut() override { runner_.OnTimeOut(); }

 private:
  CCompilerRunner &runner_;
};

CCompilerRunner::CCompilerRunner(IRunnerClient &client)
    : client_(client), worker_(std::make_unique<CWBuildThread>(*this)) {
  receiver_ = KxCreateWindow(&CCompilerRunner::ReceiverProc, "Loom Build");
  // ReceiverProc is static and finds its runner through this window value.
  if (receiver_) SetWindowLongPtr(receiver_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CCompilerRunner::~CCompilerRunner() {
  ShutDown();
}

// Start calls this for each run, so the worker's Start() is also called when its thread already
// runs.
bool CCompilerRunner::Prepare() {
  return receiver_ && worker_ && worker_->Start();
}

// The order matters: with the worker stopped first, no other thread posts messages or touches the
// runs while they are killed and the queues emptied.
void CCompilerRunner::ShutDown() {
  if (worker_) worker_->Stop();
  {
    std::lock_guard lock(runsMutex_);
    for (auto &[id, run] : runs_) {
      // No SIGTERM and no waiting time here: groups that have not had their SIGKILL get it at
      // once.
      if (!run->killed) run->process.KillGroup(SIGKILL);
    }
    runs_.clear();
  }
  pendingPosts_.clear();
  currentRun_ = 0;
  if (receiver_) {
    MSG msg;
    // Queued messages hold bare pointers that Post released, so each record is deleted here,
    // before the window and its queue entries go.
    while (PeekMessage(&msg, receiver_, kRunnerWindowMessage, kRunnerWindowMessage, PM_REMOVE))
      delete reinterpret_cast<RunnerMessage *>(msg.lParam);
    DestroyWindow(receiver_);
    receiver_ = nullptr;
  }
}

// ---------------------------------------------------------------------------
// User-interface thread
// ---------------------------------------------------------------------------

bool CCompilerRunner::Start(const CompilerCommand &command, bool postOutput, bool echo) {
  // A run that is still current is replaced, not waited for.
  if (currentRun_ != 0) {
    // The run this one replaces ends without a word: its messages are stale.
    std::shared_ptr<Run> old;
    {
      std::lock_guard lock(runsMutex_);
      if (auto it = runs_.find(currentRun_); it != runs_.end()) old = it->second;
    }
    if (old) {
      std::lock_guard lock(old->postMutex);
      // Set under postMutex, so the worker has either posted its piece already or sees the flag
      // and posts nothing more.
      old->stopped = true;
      old->process.KillGroup(SIGTERM);
    }
    // SIGTERM has gone out above; this message makes the worker plan the SIGKILL for a group that
    // does not obey.
    if (old && worker_) worker_->PostThreadMessage(kStopRunMessage, old->id, 0);
  }
  // Each run gets a new number, by which Receive tells messages of older runs from those of the
  // current one. Zero in currentRun_ means no run.
  const uint64_t id = ++lastRunId_;
  currentRun_ = id;
  // Posted before the process starts, so the command line comes ahead of its output.
  if (echo && postOutput) PostFromUser(kRunnerText, id, command.DisplayText() + "\n\n");

  auto run = std::make_shared<Run>();
  run->id = id;
  run->postOutput = postOutput;
  std::string program = command.program;
  std::error_code ec;
  // A relative name is resolved against the current directory: "bin/tool" in /work becomes
  // "/work/bin/tool". If that fails, the name becomes empty.
  if (!program.empty() && program[0] != '/') program = std::filesystem::absolute(program, ec).string();
  kx::ProcessOptions options;
  options.pipeStdout = true;
  options.stderrToStdout = true;
  // KillGroup needs the group: it also reaches processes that the compiler has started itself.
  options.newProcessGroup = true;
  // A child that inherited the writing end of another run's pipe would keep that pipe from ending.
  options.closeOtherDescriptors = true;
  if (!Prepare() || !run->process.Start(program, command.args, options)) {
    // The failure is also posted, so the client hears of it through OnRunnerMessage, and Receive
    // then clears currentRun_.
    PostFromUser(kRunnerNoStart, id);
    return false;
  }
  run->pipe = run->process.StdoutFd();
  run->pidfd = run->process.PidFd();
  // ReadPipe reads on until EAGAIN; a blocking read would hold up the worker's other runs and
  // messages.
  fcntl(run->pipe, F_SETFL, fcntl(run->pipe, F_GETFL) | O_NONBLOCK);
  {
    // The run must be in the map before its descriptors are watched, because OnHandleSignalled
    // finds it there by descriptor.
    std::lock_guard lock(runsMutex_);
    runs_[id] = run;
  }
  worker_->AddHandle(run->pipe, this);
  if (run->pidfd >= 0) worker_->AddHandle(run->pidfd, this);
  return true;
}

// Without a current run the text and the stop message still go out, with run number 0.
void CCompilerRunner::Stop() {
  const uint64_t id = currentRun_;
  std::shared_ptr<Run> run;
  {
    std::lock_guard lock(runsMutex_);
    if (auto it = runs_.find(id); it != runs_.end()) run = it->second;
  }
  // Held over both posts below, so that no piece from the worker can come between or after them.
  std::unique_lock<std::mutex> ordered;
  if (run) {
    ordered = std::unique_lock(run->postMutex);
    run->stopped = true;
    run->process.KillGroup(SIGTERM);
  }
  PostFromUser(kRunnerText, id, kStopText);
  PostFromUser(kRunnerStopped, id);
  if (ordered.owns_lock()) ordered.unlock();
  if (run && worker_) worker_->PostThreadMessage(kStopRunMessage, id, 0);
}

// The fromUser mark keeps the message out of the piecesInFlight_ count and lets its text through
// even when its run is no longer current.
void CCompilerRunner::PostFromUser(RunnerCode code, uint64_t run, std::string text, int exitCode) {
  auto message = std::make_unique<RunnerMessage>();
  message->run = run;
  message->fromUser = true;
  message->text = std::move(text);
  message->exitCode = exitCode;
  Post(code, message);
}

LRESULT CCompilerRunner::ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kRunnerWindowMessage) return 0;
  // Ownership is taken back first, so the record is freed even if the window has no runner yet.
  std::unique_ptr<RunnerMessage> record(reinterpret_cast<RunnerMessage *>(lParam));
  auto *runner = reinterpret_cast<CCompilerRunner *>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (runner && record) runner->Receive(static_cast<RunnerCode>(wParam), std::move(record));
  return 0;
}

void CCompilerRunner::Receive(RunnerCode code, std::unique_ptr<RunnerMessage> message) {
  // Pieces of stale runs are counted down too, before they are dropped below; otherwise the count
  // would stay high and reading paused.
  if (code == kRunnerText && !message->fromUser) {
    // Reading resumes at half the limit, not just below it, so that it does not stop and start
    // with each piece: with a limit of 8 it pauses at 8 and resumes at 4. The exchange lets only
    // one side act on a pause.
    if (--piecesInFlight_ <= kMaxPiecesInFlight / 2 && readingPaused_.exchange(false) && worker_)
      worker_->PostThreadMessage(kResumeMessage, 0, 0);
  }
  const bool current = message->run == currentRun_;
  switch (code) {
    case kRunnerText:
      if (!current && !message->fromUser) return;
      break;
    case kRunnerEnded:
    case kRunnerFailed:
    case kRunnerNoStart:
      // The end of a replaced run must not clear the number of the run that took its place.
      if (!current) return;
      currentRun_ = 0;
      break;
    case kRunnerStopped:
      // The stopped run had ended and the job had already started another:
      // the user's stop holds for that one.
      if (currentRun_ != 0 && !current) {
        std::shared_ptr<Run> run;
        {
          std::lock_guard lock(runsMutex_);
          if (auto it = runs_.find(currentRun_); it != runs_.end()) run = it->second;
        }
        if (run) {
          {
            std::lock_guard lock(run->postMutex);
            run->stopped = true;
            run->process.KillGroup(SIGTERM);
          }
          if (worker_) worker_->PostThreadMessage(kStopRunMessage, run->id, 0);
        }
      }
      currentRun_ = 0;
      break;
  }
  // Comes last, with currentRun_ already settled, so a client that starts the next run from this
  // call does not have its number overwritten.
  client_.OnRunnerMessage(code, *message);
}

// There are three outcomes: true, with the record handed to the queue; false with the message
// kept, when the queue is full and a later try makes sense; false with a null message, when the
// receiver is gone.
bool CCompilerRunner::Post(RunnerCode code, std::unique_ptr<RunnerMessage> &message) {
  if (receiver_ && PostMessage(receiver_, kRunnerWindowMessage, static_cast<WPARAM>(code),
                               reinterpret_cast<LPARAM>(message.get()))) {
    message.release();
    return true;
  }
  if (receiver_ && GetLastError() == ERROR_NOT_ENOUGH_QUOTA) return false;
  // The receiver is gone: nobody will read it.
  if (code == kRunnerText && !message->fromUser) --piecesInFlight_;
  // The null pointer tells PostFromWorker and FlushPendingPosts not to try again.
  message.reset();
  return false;
}

// ---------------------------------------------------------------------------
// Worker thread
// ---------------------------------------------------------------------------

std::shared_ptr<CCompilerRunner::Run> CCompilerRunner::FindRun(int fd) {
  std::lock_guard lock(runsMutex_);
  for (auto &[id, run] : runs_) {
    if (run->pipe == fd || run->pidfd == fd) return run;
  }
  return nullptr;
}

bool CCompilerRunner::OnHandleSignalled(int fd) {
  std::shared_ptr<Run> run = FindRun(fd);
  if (!run) return false;
  if (fd == run->pipe && run->watching) {
    ReadPipe(*run);
  } else if (fd == run->pidfd && !run->childEnded) {
    ChildEnded(*run);
  }
  // This may erase the run from the map; the local shared_ptr keeps it alive until the return.
  EndIfDone(run);
  UpdateWakeTime();
  return true;
}

void CCompilerRunner::ReadPipe(Run &run) {
  char buffer[kChunkSize];
  for (int i = 0; i < kPiecesPerWake && run.watching; ++i) {
    // Checked before the read, so unread data stays in the pipe and a full pipe slows the compiler
    // down.
    if (run.postOutput && piecesInFlight_ >= kMaxPiecesInFlight) {
      PauseReading(run);
      return;
    }
    ssize_t n = read(run.pipe, buffer, sizeof buffer);
    if (n > 0) {
      Deliver(run, buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    // The end of the pipe: every writer has gone.
    worker_->RemoveHandle(run.pipe);
    run.watching = false;
    run.pipeOpen = false;
    // Without a pidfd no ChildEnded call comes, so the exit status is collected here; EndIfDone
    // reports nothing until childEnded is set.
    if (run.pidfd < 0 && !run.childEnded) {
      run.process.Wait(INFINITE);
      run.childEnded = true;
    }
    return;
  }
}

void CCompilerRunner::Deliver(Run &run, const char *data, size_t size) {
  // Collected even when nothing is posted, because the end message carries the whole output.
  run.output.append(data, size);
  if (run.postOutput) {
    auto message = std::make_unique<RunnerMessage>();
    message->run = run.id;
    message->text.assign(data, size);
    std::lock_guard lock(run.postMutex);
    if (!run.stopped) {
      // Counted before the post: the receiver may take the piece at once and count it down.
      ++piecesInFlight_;
      PostFromWorker(kRunnerText, std::move(message));
    }
  }
  // The compiler's last words: what follows is not read.
  if (EndsWithEndMark(run.output)) {
    run.finished = true;
    worker_->RemoveHandle(run.pipe);
    run.watching = false;
    run.pipeOpen = false;
  }
}

void CCompilerRunner::ChildEnded(Run &run) {
  // The child is already dead, so this returns at once with its exit status.
  run.process.Wait(0);
  // A pidfd stays readable after the exit and would wake the worker again and again.
  worker_->RemoveHandle(run.pidfd);
  run.childEnded = true;
  // Processes left behind by the child can hold the pipe open, so the remaining output is awaited
  // for a limited time only.
  run.drainUntil = kx::RealMonotonicMs() + kDrainMs;
}

void CCompilerRunner::EndIfDone(const std::shared_ptr<Run> &shared) {
  Run &run = *shared;
  if (!run.endReported) {
    if (!run.childEnded) return;
    // If the child ends at 1000 and kDrainMs were 200, an open pipe is given up at 1200. A paused
    // run is not given up, since its pipe may still hold unread output.
    if (run.pipeOpen && (run.paused || kx::RealMonotonicMs() < run.drainUntil)) return;
    if (run.watching) worker_->RemoveHandle(run.pipe);
    run.watching = false;
    run.pipeOpen = false;
    run.paused = false;
    run.endReported = true;
    // No code here holds postMutex and runsMutex_ together; this lock ends with the block, before
    // runsMutex_ is taken below.
    std::lock_guard lock(run.postMutex);
    if (!run.stopped) {
      if (run.finished && run.postOutput) {
        auto gap = std::make_unique<RunnerMessage>();
        gap->run = run.id;
        gap->text = "\n\n";
        ++piecesInFlight_;
        PostFromWorker(kRunnerText, std::move(gap));
      }
      auto end = std::make_unique<RunnerMessage>();
      end->run = run.id;
      // The output is moved away, which is possible because endReported lets this happen only
      // once.
      end->text = std::move(run.output);
      end->exitCode = run.process.TermSignal() ? -1 : run.process.ExitCode();
      end->signal = run.process.TermSignal();
      PostFromWorker(run.finished ? kRunnerEnded : kRunnerFailed, std::move(end));
    }
  }
  // A stopped run stays until its group has had its SIGKILL.
  if (run.stopped && !run.killed) return;
  std::lock_guard lock(runsMutex_);
  runs_.erase(run.id);
}

void CCompilerRunner::OnWorkerMessage(UINT message, WPARAM wParam) {
  if (message == kResumeMessage) {
    ResumeReading();
  } else if (message == kStopRunMessage) {
    std::shared_ptr<Run> run;
    {
      std::lock_guard lock(runsMutex_);
      if (auto it = runs_.find(static_cast<uint64_t>(wParam)); it != runs_.end()) run = it->second;
    }
    // Only the first stop sets the time, so a repeated one does not put the SIGKILL off.
    if (run && run->killAt == 0) run->killAt = kx::RealMonotonicMs() + kKillDelayMs;
  }
  UpdateWakeTime();
}

void CCompilerRunner::OnTimeOut() {
  FlushPendingPosts();
  // EndIfDone locks runsMutex_ and erases from the map, so the loop below works on a copy without
  // the lock.
  std::vector<std::shared_ptr<Run>> runs;
  {
    std::lock_guard lock(runsMutex_);
    for (auto &[id, run] : runs_) runs.push_back(run);
  }
  const uint64_t now = kx::RealMonotonicMs();
  for (const auto &run : runs) {
    if (run->stopped && run->killAt != 0 && !run->killed && now >= run->killAt) {
      // Sent even if the child itself has ended, since others of its group may still run. After it
      // EndIfDone can let the run go.
      run->process.KillGroup(SIGKILL);
      run->killed = true;
    }
    EndIfDone(run);
  }
  UpdateWakeTime();
}

// Picks the earliest time that anything waits for: with a retry at 500, a drain end at 450 and a
// kill at 3000 it is 450. Zero means nothing waits.
void CCompilerRunner::UpdateWakeTime() {
  uint64_t wake = pendingPosts_.empty() ? 0 : retryPostsAt_;
  auto earlier = [&wake](uint64_t when) {
    if (when != 0 && (wake == 0 || when < wake)) wake = when;
  };
  std::lock_guard lock(runsMutex_);
  for (auto &[id, run] : runs_) {
    // These conditions mirror the waiting cases in EndIfDone and OnTimeOut; a new reason to wait
    // there needs its time here.
    if (!run->endReported && run->childEnded && run->pipeOpen && !run->paused) earlier(run->drainUntil);
    if (run->stopped && run->killAt != 0 && !run->killed) earlier(run->killAt);
  }
  worker_->SetWake(wake);
}

void CCompilerRunner::PostFromWorker(RunnerCode code, std::unique_ptr<RunnerMessage> message) {
  // While older messages wait, a new one goes behind them, so the receiver gets them in order.
  if (pendingPosts_.empty() && Post(code, message)) return;
  if (!message) return;  // the receiver is gone
  if (pendingPosts_.empty()) retryPostsAt_ = kx::RealMonotonicMs() + kRetryPostMs;
  pendingPosts_.emplace_back(code, std::move(message));
}

void CCompilerRunner::FlushPendingPosts() {
  while (!pendingPosts_.empty()) {
    auto &[code, message] = pendingPosts_.front();
    // A kept message means the queue is still full, and it stays at the front. Sent or dropped
    // messages are both removed.
    if (!Post(code, message) && message) {
      retryPostsAt_ = kx::RealMonotonicMs() + kRetryPostMs;
      return;
    }
    pendingPosts_.pop_front();
  }
}

void CCompilerRunner::PauseReading(Run &run) {
  worker_->RemoveHandle(run.pipe);
  run.watching = false;
  run.paused = true;
  // From here on Receive may post a resume message; the exchange, there and below, decides which
  // of the two resumes.
  readingPaused_ = true;
  // The receiver may have caught up meanwhile, without seeing the pause.
  if (piecesInFlight_ <= kMaxPiecesInFlight / 2 && readingPaused_.exchange(false)) ResumeReading();
}

void CCompilerRunner::ResumeReading() {
  std::vector<std::shared_ptr<Run>> paused;
  {
    std::lock_guard lock(runsMutex_);
    for (auto &[id, run] : runs_) {
      if (run->paused) paused.push_back(run);
    }
  }
  for (const auto &run : paused) {
    run->paused = false;
    if (!run->pipeOpen) continue;
    run->watching = true;
    // The old time may have run out during the pause, and EndIfDone would then close the pipe with
    // output unread.
    if (run->childEnded) run->drainUntil = kx::RealMonotonicMs() + kDrainMs;
    worker_->AddHandle(run->pipe, this);
  }
}

}  // namespace loom
