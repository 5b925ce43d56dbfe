// Ignore options into result codes: the syntax option stands for the whole
// syntax family.
#include "atlascompare/IgnoreFilter.h"

namespace atlas {

void CMibCompareIgnoreFilter::Build(const CompareIgnoreOptions &options) {
  codes_.clear();
  if (options.name == 1) codes_.push_back(CMP_NAME);
  if (options.status == 1) codes_.push_back(CMP_STATUS);
  if (options.access == 1) codes_.push_back(CMP_ACCESS);
  if (options.syntax == 1)
    codes_.insert(codes_.end(), {CMP_SYNTAX_TYPE, CMP_SYNTAX_SIZES, CMP_NAMED_NUMBERS, CMP_SEQUENCE,
                                 CMP_SYNTAX_TEXT, CMP_BASE_SYNTAX});
  if (options.reference == 1) codes_.push_back(CMP_REFERENCE);
  if (options.description == 1) codes_.push_back(CMP_DESCRIPTION);
}

}  // namespace atlas
