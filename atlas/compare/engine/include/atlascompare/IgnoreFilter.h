// The ignore options of a compare window and the byte list of result codes
// they become.
#pragma once

#include <cstdint>

#include "atlascompare/CompareNode.h"

namespace atlas {

// Six flags, each counting only when it is 1.
struct CompareIgnoreOptions {
  int32_t name = 0;
  int32_t status = 0;
  int32_t access = 0;
  int32_t syntax = 0;
  int32_t reference = 0;
  int32_t description = 0;
};

class CMibCompareIgnoreFilter {
 public:
  // Empties the list and appends the codes of every option that is on.
  void Build(const CompareIgnoreOptions &options);
  const IgnoreList &Codes() const { return codes_; }

 private:
  IgnoreList codes_;
};

}  // namespace atlas
