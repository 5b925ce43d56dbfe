// Showing an ".asf" agent snapshot file in the query results: the header
// lines, one line per binding, the finishing line and the closing record's
// check. The window behind the view does the writing, the progress and the
// state; the reader here never trusts a count or length it has not checked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "conduit/conduit.h"
#include "snapshot/AgentSnapshotFile.h"

class IAgentSnapshotLoadView {
 public:
  virtual ~IAgentSnapshotLoadView() = default;
  // Status text, cleared results, the progress window (maximum: count),
  // the loading state, the hourglass and batched results.
  virtual void BeginLoad(const std::string &fileName, uint32_t count) = 0;
  virtual void WriteMarker(const std::string &text) = 0;
  virtual void WriteField(const std::string &label, const std::string &value) = 0;
  // The number of a binding ("n: ") when the results are numbered.
  virtual void WriteNumber(uint32_t number) = 0;
  virtual void WriteBinding(const smiOID &oid, const smiVALUE &value) = 0;
  // Every 16th binding: the progress moves and pending events run.
  virtual void Progress(uint32_t index) = 0;
  // Every 256th binding: the batch goes on screen and a new one starts.
  virtual void FlushBatch() = 0;
  // False once another command took over while events ran.
  [[nodiscard]] virtual bool StillLoading() const = 0;
  // The batch on screen and the window no longer loading; with finished the
  // status tells the file was loaded.
  virtual void EndLoad(const std::string &fileName, bool finished) = 0;
};

struct TAgentSnapshotLoadOutcome {
  enum Kind {
    Refused,    // the header was refused: nothing shown
    Stopped,    // another command took over
    Corrupted,  // a record was refused: the bindings before it stay shown
    Loaded,     // every binding shown; message set when the closing record was refused
  };
  Kind kind = Refused;
  std::string message;  // the error message box's text, empty for none
  // The file is sound to the end and becomes the last snapshot log.
  [[nodiscard]] bool BecomesLastLog() const { return kind == Loaded && message.empty(); }
};

// Shows the bytes of the file fileName in the view.
[[nodiscard]] TAgentSnapshotLoadOutcome ShowAgentSnapshotBinary(std::string_view bytes,
                                                                const std::string &fileName, bool numbering,
                                                                IAgentSnapshotLoadView &view);

// The header lines of a snapshot shown in the results.
void WriteAgentSnapshotHeader(IAgentSnapshotLoadView &view, const std::string &fileName,
                              const std::string &agentAddress, double startTime, double endTime,
                              uint32_t count);

// The progress and batch steps before binding index (from 0).
void AgentSnapshotLoadStep(IAgentSnapshotLoadView &view, uint32_t index);

inline constexpr char kSnapshotStartedLine[] = "***** AGENT SNAPSHOT STARTED *****";
inline constexpr char kSnapshotFinishedLine[] = "***** AGENT SNAPSHOT FINISHED *****";
