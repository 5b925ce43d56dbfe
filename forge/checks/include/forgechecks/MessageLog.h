// The message log of a consistency check: ordered records, each with a
// severity, a text, the tree item it concerns and an optional related item.
// After a check its first two records are bookkeeping entries (the tree the
// items belong to, the identity of the run); the messages follow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "forgemodel/TreeItems.h"

namespace forge {

class ComponentTree;

struct CLogData {
  std::string text;
  // 0 bookkeeping entry, 1 information, 2 warning, 3 error.
  int32_t severity = 0;
  uint64_t item = 0;
  uint64_t relatedItem = 0;
};

class MessageLog {
 public:
  // Position of the bookkeeping entries.
  static constexpr size_t kTreeEntry = 0;
  static constexpr size_t kRunEntry = 1;
  static constexpr size_t kFirstMessage = 2;

  // Appends one record; 0 when no memory is left for it.
  int Append(int severity, const char *text, uint64_t item, uint64_t relatedItem);
  void Clear() { records_.clear(); }
  size_t Size() const { return records_.size(); }
  const CLogData &At(size_t i) const { return *records_[i]; }
  // Whether the log holds messages besides the two bookkeeping entries.
  bool HasMessages() const { return records_.size() > kFirstMessage; }
  // The messages only, in log order.
  std::vector<const CLogData *> Messages() const;

 private:
  std::vector<std::unique_ptr<CLogData>> records_;
};

// The item a record points at in the tree as it is now: kNoItem when the
// item has been removed since the check (item ids are never reused).
ItemId LiveItem(const ComponentTree &tree, uint64_t item);

// "ERROR", "WARNING", "INFO"; empty for a bookkeeping entry.
const char *SeverityWord(int severity);

}  // namespace forge
