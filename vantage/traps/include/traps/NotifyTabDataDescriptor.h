// One tab of the notification console: the live list ("Current") or the
// notifications of one log file, with the tab's file names, first and last
// times, selection, sort column and statistics counters.
#pragma once

#include <cstdint>
#include <string>

#include "traps/SnmpMessage.h"

class TNotifyTabDataDescriptor {
 public:
  static constexpr uint32_t kSignature = 0x12FF325A;

  [[nodiscard]] bool VerifySignature() const { return m_dwSignature == kSignature; }
  void ResetStatistics();
  // Move the counters for one notification.
  void IncrementStatistics(const TSnmpMessage &message);
  void DecrementStatistics(const TSnmpMessage &message);

  uint32_t m_dwSignature = kSignature;
  bool m_bCurrentTab = false;
  int32_t m_nTabIndex = -1;
  // The messages of a file tab (the live tab's list is the console's).
  TSnmpMessageList m_LoadedTrapsList;
  bool m_bHasList = false;
  std::string m_sFileName, m_sFileNameOnTab, m_sHint;
  double m_nDateTimeFirst = 0, m_nDateTimeLast = 0;
  int32_t m_nSelectedItemIndex = 0;
  int32_t m_nColumnSortIndex = -1;
  bool m_bColumnSortDirection = false;

  int64_t m_nSumAll = 0;
  int64_t m_nSumSnmpV1 = 0, m_nSumSnmpV2c = 0, m_nSumSnmpV3 = 0;
  int64_t m_nSumTraps = 0, m_nSumTrapsV1 = 0, m_nSumTrapsV2 = 0, m_nSumInforms = 0;
  int64_t m_nSumSnmpV1TrapsV1 = 0, m_nSumSnmpV2cTrapsV2 = 0, m_nSumSnmpV3TrapsV2 = 0;
  int64_t m_nSumSnmpV2cInforms = 0, m_nSumSnmpV3Informs = 0;
};
