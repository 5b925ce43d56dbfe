// Herald's exported update-check functions.
#include "UpdateCheck.h"

using namespace herald;

namespace {

constexpr uint32_t kWideSize = sizeof(UpdateCheckRecordW);

int CheckNarrow(UpdateCheckRecord *record, int *code) {
  int ignored = 0;
  int &result = code ? *code : ignored;
  if (!record) {
    result = HERALD_BAD_RECORD_SIZE;
    return 0;
  }
  return CheckForUpdates(*record, result, LoadSettings());
}

int CheckWide(UpdateCheckRecordW *record, int *code) {
  int ignored = 0;
  int &result = code ? *code : ignored;
  result = HERALD_OK;
  if (!record || record->size != kWideSize) {
    result = HERALD_BAD_RECORD_SIZE;
    return 0;
  }
  UpdateCheckRecord narrow;
  NarrowFromWide(*record, narrow);
  int answer = CheckForUpdates(narrow, result, LoadSettings());
  ResultsToWide(narrow, *record);
  return answer;
}

}  // namespace

KX_EXPORT int KXCCheckForUpdates(UpdateCheckRecord *record, int *code) {
  return CheckNarrow(record, code);
}

KX_EXPORT int KXCCheckForUpdates2(UpdateCheckRecord *record, int *code, int, int) {
  return CheckNarrow(record, code);
}

KX_EXPORT int KXCCheckForUpdatesW(UpdateCheckRecordW *record, int *code) {
  return CheckWide(record, code);
}

KX_EXPORT int KXCCheckForUpdates2W(UpdateCheckRecordW *record, int *code, int, int) {
  return CheckWide(record, code);
}
