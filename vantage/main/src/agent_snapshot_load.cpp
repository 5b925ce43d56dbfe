// Showing an ".asf" file in the query results through the view.
#include "common/StaticFunctions.h"
#include "main/AgentSnapshotLoad.h"
#include "snapshot/AsfReader.h"
#include "snmpvalues/TimeStamps.h"

void WriteAgentSnapshotHeader(IAgentSnapshotLoadView &view, const std::string &fileName,
                              const std::string &agentAddress, double startTime, double endTime,
                              uint32_t count) {
  view.WriteMarker(kSnapshotStartedLine);
  view.WriteField("File name: ", fileName);
  view.WriteField("Agent address: ", agentAddress);
  view.WriteField("Start time : ", DateTimeToText(startTime));
  view.WriteField("End time : ", DateTimeToText(endTime));
  view.WriteField("Objects : ", std::to_string(count));
}

void AgentSnapshotLoadStep(IAgentSnapshotLoadView &view, uint32_t index) {
  if (index % 16 == 15) view.Progress(index);
  if (index % 256 == 255) view.FlushBatch();
}

TAgentSnapshotLoadOutcome ShowAgentSnapshotBinary(std::string_view bytes, const std::string &fileName,
                                                  bool numbering, IAgentSnapshotLoadView &view) {
  TAgentSnapshotLoadOutcome outcome;
  // Parts of any length the file holds are read, so the reader stays in step
  // with the records whatever their size.
  TAsfReader reader(bytes);
  TAsfHeader header;
  if (TSnapshotFileResult r = reader.ReadHeader(fileName, header); !r.ok) {
    outcome.message = r.message;
    return outcome;
  }
  view.BeginLoad(fileName, header.count);
  WriteAgentSnapshotHeader(view, fileName, header.agentAddress, header.startTime, header.endTime,
                           header.count);
  for (uint32_t i = 0; i < header.count; ++i) {
    AgentSnapshotLoadStep(view, i);
    if (!view.StillLoading()) {
      view.EndLoad(fileName, false);
      outcome.kind = TAgentSnapshotLoadOutcome::Stopped;
      return outcome;
    }
    smiOID oid{0, nullptr};
    smiVALUE value{};
    if (!reader.ReadRecord(oid, value)) {
      view.EndLoad(fileName, false);
      outcome.kind = TAgentSnapshotLoadOutcome::Corrupted;
      outcome.message = "File " + fileName + " is corrupted.";
      return outcome;
    }
    if (!oid.ptr) continue;
    if (numbering) view.WriteNumber(i + 1);
    view.WriteBinding(oid, value);
    FreeOidAndValue(&oid, &value);
  }
  view.WriteMarker(kSnapshotFinishedLine);
  view.EndLoad(fileName, true);
  outcome.kind = TAgentSnapshotLoadOutcome::Loaded;
  if (TSnapshotFileResult r = reader.ReadTrailer(fileName); !r.ok) outcome.message = r.message;
  return outcome;
}
