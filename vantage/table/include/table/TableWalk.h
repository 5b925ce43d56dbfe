// The walk of one table: what each answer means (store the bindings, ask
// for the next ones, end as finished or with an error), for the plain walk
// (one binding continued from the last one received) and for the smart
// poll (one binding per readable column, each continued on its own).
#pragma once

#include <cstdint>
#include <vector>

#include "conduit/conduit.h"
#include "table/TableModel.h"

// One received binding; owns its descriptors until the walk takes them.
struct TWalkBinding {
  smiOID oid{0, nullptr};
  smiVALUE value{};
};

// Reads a received list into owned bindings.
std::vector<TWalkBinding> ReadWalkBindings(HSNMP_VBL vbl);
void FreeWalkBindings(std::vector<TWalkBinding> &bindings);

enum class TWalkStep {
  Continue,  // send a request for next()
  Finished,  // the table ended
  Error,     // an error status other than noSuchName
  Stalled,   // an OID that does not increase: the agent would keep the walk going for ever
};

struct TWalkResult {
  TWalkStep step = TWalkStep::Finished;
  int32_t errorStatus = 0;
  // The OIDs of the next request (engine memory, owned by the result).
  std::vector<smiOID> next;
  TWalkResult() = default;
  ~TWalkResult();
  TWalkResult(TWalkResult &&other) noexcept;
  TWalkResult &operator=(TWalkResult &&) = delete;
  TWalkResult(const TWalkResult &) = delete;
};

class TTableWalk {
 public:
  TTableWalk() = default;
  ~TTableWalk();
  TTableWalk(const TTableWalk &) = delete;
  TTableWalk &operator=(const TTableWalk &) = delete;

  // A walk below root (the stop OID is the first OID after root's subtree,
  // empty when none follows it). With columns (smart poll) the first
  // request asks for each of them; otherwise for the root alone. False
  // when an OID cannot be copied.
  bool Start(const smiOID &root, const std::vector<smiOID> &smartColumns);
  // The OIDs of the first request (not owned).
  [[nodiscard]] const std::vector<smiOID> &FirstRequest() const { return first_; }
  [[nodiscard]] bool SmartPoll() const { return smart_; }
  [[nodiscard]] const smiOID &StopOid() const { return stop_; }

  // One answer: the bindings are taken (stored ones go into cells, the
  // rest are freed).
  TWalkResult Process(std::vector<TWalkBinding> &bindings, int32_t errorStatus, int32_t errorIndex,
                      TTableCells &cells);

 private:
  [[nodiscard]] bool PastTable(const TWalkBinding &b) const;
  [[nodiscard]] bool InFirstColumn(const smiOID &oid) const;
  [[nodiscard]] size_t FirstNotIncreasing(const std::vector<TWalkBinding> &bindings) const;
  void Reset();

  smiOID stop_{0, nullptr};
  smiOID firstBinding_{0, nullptr};
  std::vector<smiOID> first_;
  // The OIDs the answer being waited for was asked for.
  std::vector<smiOID> asked_;
  bool smart_ = false;
};
