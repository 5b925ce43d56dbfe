// CCompileList: the queue of compile jobs, run one after another, with the
// record of every database the program's compile runs produced.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "loomcompiling/Compile.h"
#include "loomcompiling/OutputDatabases.h"

namespace loom {

class CBuild;

class CCompileList {
 public:
  static constexpr char kCompletionText[] =
      "Compilation complete. Use F4, F11 or F12 to step through messages, warnings or errors";

  explicit CCompileList(CBuild &build) : build_(build) {}

  bool Append(std::shared_ptr<CCompile> job);
  // Runs the next queued job unless the list is running already (then the
  // job waits its turn); false when there is no job to run.
  bool Start();
  // Makes the next job current, or completes the list.
  void NextJob();
  // Runs a job that is not queued (a dialog's check) in place of the current
  // one; EndSubJob makes the interrupted job current again and hands the
  // sub-job back.
  void RunSubJob(std::shared_ptr<CCompile> job);
  std::shared_ptr<CCompile> EndSubJob();
  std::shared_ptr<CCompile> CurrentJob() const;
  std::shared_ptr<CCompile> JobAt(int i) const;
  int JobCount() const;
  void Clear();
  bool IsRunning() const { return running_; }

  // A source whose databases this run produced, or a file of a queued job.
  // Given the source's checksum as it is now, a produced database counts
  // only when it was compiled from that very text: a source edited after
  // its compile is not known.
  bool IsSourceKnown(std::string_view path, std::optional<uint32_t> checksum = std::nullopt) const;
  void RemoveDatabasesOfSource(std::string_view path) { databases_.RemoveBySource(path); }
  CListOfOutputDatabases &Databases() { return databases_; }

  // The runner's messages.
  void OnProcessEnd(int exitCode);
  void OnLaunchFailed();
  void OnStopped(int exitCode);
  // The compiler ended without finishing its output.
  void OnRunFailed();

 private:
  // Prepares the current job and starts its first file; a job without a
  // file to start ends at once.
  void StartCurrent();
  // The run of the current job ended without success: the list stops.
  void Abort();

  CBuild &build_;
  CListOfOutputDatabases databases_;
  mutable std::mutex mutex_;  // guards jobs_ and index_
  std::vector<std::shared_ptr<CCompile>> jobs_;
  int index_ = -1;
  std::shared_ptr<CCompile> current_;
  std::shared_ptr<CCompile> saved_;
  bool running_ = false;
};

}  // namespace loom
