// A checked, record-by-record reader of ".asf" bytes: every count and length
// is checked against its record and against the bytes that remain, so a
// truncated or hostile file is refused and never read past its end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "snapshot/AgentSnapshotFile.h"

struct TAsfHeader {
  DWORD count = 0;
  double startTime = 0;
  double endTime = 0;
  std::string agentAddress;
};

class TAsfReader {
 public:
  // maxPart: an OID or value part of this many bytes or more makes its
  // record corrupted; 0 takes parts of any length the bytes really hold.
  explicit TAsfReader(std::string_view bytes, size_t maxPart = 0) : bytes_(bytes), maxPart_(maxPart) {}

  // The header, checked in this order: its length ("Error reading file"),
  // the marks ("is corrupted"), the version, the signature. name goes into
  // the messages.
  [[nodiscard]] TSnapshotFileResult ReadHeader(const std::string &name, TAsfHeader &header);
  // The next record's binding, copied into engine memory (the caller frees
  // both). False: the record is corrupted or cut short. True with a null
  // OID: the record holds no binding (no sub-identifiers or no memory).
  [[nodiscard]] bool ReadRecord(smiOID &oid, smiVALUE &value);
  // The closing record: its length, marks and version.
  [[nodiscard]] TSnapshotFileResult ReadTrailer(const std::string &name);

 private:
  const unsigned char *Take(size_t n);

  std::string_view bytes_;
  size_t pos_ = 0;
  size_t maxPart_;
};
