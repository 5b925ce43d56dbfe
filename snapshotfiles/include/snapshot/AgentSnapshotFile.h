// Agent snapshot files: the ".asf" binary format and the ".asfx" XML
// document, written and read for one side (a list of recorded bindings with
// the agent's address and the walk's start and end times).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "snapshot/SnapshotRecords.h"
#include "snmpvalues/TimeStamps.h"

// Date-times are days since 1899-12-30 as a double, in local time.
struct TAgentSnapshotSide {
  TDataSideList list;
  std::string agentAddress;
  double startTime = 0;
  double endTime = 0;
  std::string fileName;  // the file it came from or was last saved to
  // Objects of the loaded file whose binding could not be read: a save
  // from this side writes the file without them.
  int unreadObjects = 0;
};

// What a binary routine reports to its window: nothing, an information or an
// error message box with the given text.
struct TSnapshotFileResult {
  enum Kind { None, Information, Error };
  bool ok = false;
  Kind kind = None;
  std::string message;
};

constexpr DWORD kAsfMagic = 0x2F5A4CC2;
constexpr DWORD kAsfEndMark = 0x67FFABC1;
constexpr size_t kAsfHeaderSize = 352;
constexpr size_t kAsfRecordSize = 72;
constexpr size_t kAsfTrailerSize = 28;

// The three kinds of ".asf" record, for writers that stream a file: the
// header (the agent address cut to 24 bytes), one binding record with the
// OID's sub-identifiers and the value's data appended to out, and the
// closing record.
std::vector<BYTE> AsfHeader(DWORD count, double startTime, double endTime, const std::string &agentAddress);
void AppendAsfRecord(std::vector<BYTE> &out, const smiOID &oid, const smiVALUE &value);
std::vector<BYTE> AsfClosingRecord();

// Writes the side as ".asf". The file is written beside its final name and
// renamed into place, so a failed write never destroys an older file.
TSnapshotFileResult SaveFileBinary(const std::string &sFileName, TAgentSnapshotSide &side);

// Replaces the side's list by the content of an ".asf" file. With bReload the
// side's stored file name is read instead of sFileName.
TSnapshotFileResult LoadFileBinary(const std::string &sFileName, TAgentSnapshotSide &side,
                                   bool bReload = false, TOidBucketList *bucket = nullptr);

// Writes the side as ".asfx"; true when the document was written.
bool SaveAgentSnapshotXml(const std::string &sFileName, const TAgentSnapshotSide &side);

// Replaces the side's list by the content of an ".asfx" file; true when the
// objects were read.
// progress is told after every 16th object read: the count so far and the
// file's "number_of_objects".
bool LoadAgentSnapshotXml(const std::string &sFileName, TAgentSnapshotSide &side,
                          TOidBucketList *bucket = nullptr,
                          const std::function<void(int count, int maximum)> &progress = {});
