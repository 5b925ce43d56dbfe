// CCompilerRunner: runs the compiler as a child process of its own process
// group with standard output and error on one pipe, reads the pipe on the
// build worker thread in pieces of at most 512 bytes and posts them, the
// run's end, its failure or its stop to the user-interface thread.
//
// Each run has its own pipe, and the runner keeps no write end, so a run
// ends when the compiler ends: after the child's exit the pipe is drained
// for at most two seconds more, and a descendant holding it cannot hold the
// run. A run whose output does not end with "Finished." failed. Messages of
// a run that is no longer current (stopped, or replaced by a newer run) are
// dropped on arrival, so no stale reader feeds a later run.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "loomcompiling/CompilerCommand.h"
#include "loomcompiling/RunnerMessage.h"
#include "loomcompiling/WorkerThread.h"
#include "platform/messages.h"

namespace loom {

// Receives the runner's messages on the user-interface thread.
class IRunnerClient {
 public:
  virtual ~IRunnerClient() = default;
  virtual void OnRunnerMessage(RunnerCode code, RunnerMessage &message) = 0;
};

class CCompilerRunner : private CHandler {
 public:
  static constexpr size_t kChunkSize = 512;
  // How long the pipe is read after the compiler's exit.
  static constexpr uint64_t kDrainMs = 2000;
  // How long a stopped compiler's group has between SIGTERM and SIGKILL.
  static constexpr uint64_t kKillDelayMs = 2000;

  // Creates the receiver of the messages on the calling thread, which must
  // pump its message queue (the user-interface thread).
  explicit CCompilerRunner(IRunnerClient &client);
  ~CCompilerRunner() override;
  CCompilerRunner(const CCompilerRunner &) = delete;
  CCompilerRunner &operator=(const CCompilerRunner &) = delete;

  // Starts the worker thread once; true when it runs.
  bool Prepare();
  // Starts one run of command. postOutput: the pieces of output are posted
  // as they come (else only the end); echo: the command line and an empty
  // line come first. A run still current is stopped without a message.
  // False when the compiler cannot be started (a kRunnerNoStart follows).
  bool Start(const CompilerCommand &command, bool postOutput, bool echo);
  // Ends the current run's process group (SIGTERM, SIGKILL two seconds
  // later) and posts the stop text and kRunnerStopped.
  void Stop();
  // A run was started and its end, failure or stop has not arrived yet.
  bool HasCurrentRun() const { return currentRun_ != 0; }
  // Stops the worker and every run and frees messages not yet received.
  void ShutDown();

  // Posted pieces of output not yet received; a run stops reading its pipe
  // while this many are under way, so a fast compiler cannot flood the queue.
  static constexpr int kMaxPiecesInFlight = 256;

 private:
  struct Run;
  class CWBuildThread;

  bool OnHandleSignalled(int fd) override;
  static LRESULT ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Receive(RunnerCode code, std::unique_ptr<RunnerMessage> message);
  // Worker side.
  std::shared_ptr<Run> FindRun(int fd);
  void ReadPipe(Run &run);
  void Deliver(Run &run, const char *data, size_t size);
  void ChildEnded(Run &run);
  void EndIfDone(const std::shared_ptr<Run> &run);
  void OnTimeOut();
  void OnWorkerMessage(UINT message, WPARAM wParam);
  void UpdateWakeTime();
  void PostFromWorker(RunnerCode code, std::unique_ptr<RunnerMessage> message);
  void FlushPendingPosts();
  void PauseReading(Run &run);
  void ResumeReading();
  // Either thread: posts to the receiver; false when it cannot (the record is
  // freed when the receiver is gone, kept by the caller when the queue is full).
  bool Post(RunnerCode code, std::unique_ptr<RunnerMessage> &message);
  void PostFromUser(RunnerCode code, uint64_t run, std::string text = {}, int exitCode = 0);

  IRunnerClient &client_;
  HWND receiver_ = nullptr;
  std::unique_ptr<CWBuildThread> worker_;
  // User-interface thread only.
  uint64_t currentRun_ = 0;
  uint64_t lastRunId_ = 0;
  // Runs whose process or pipe the worker still watches.
  std::mutex runsMutex_;
  std::map<uint64_t, std::shared_ptr<Run>> runs_;
  // Pieces of output posted and not yet received, and whether a run waits for
  // that number to fall.
  std::atomic<int> piecesInFlight_{0};
  std::atomic<bool> readingPaused_{false};
  // Worker thread only: messages the full queue refused, in order.
  std::deque<std::pair<RunnerCode, std::unique_ptr<RunnerMessage>>> pendingPosts_;
  uint64_t retryPostsAt_ = 0;
};

}  // namespace loom
