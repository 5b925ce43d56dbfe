/*
 * Turns the statistics of one notification tab into label and value rows for a report. The
 * descriptor that belongs to the tab index is the only data source; nothing is counted here, and
 * empty rows separate the groups. Tabs above 0 are presented as loaded from a file and get two
 * extra rows with its name and path.
 */
#include "traps/NotifyReport.h"

#include "snmpvalues/TimeStamps.h"
#include "traps/NotificationConsoleCore.h"

std::vector<TNotifyReportRow> NotifyReportRows(TNotificationConsoleCore &core, int tab) {
  std::vector<TNotifyReportRow> rows;
  const TNotifyTabDataDescriptor *d = core.GetTabDescriptorFromTabIndex(tab);
  // An index without a descriptor gives an empty list, not a list of zeros.
  if (!d) return rows;
  const TNotifyReportRow empty;
  // A date-time of exactly 0 means that no time is known and must not be formatted as a date.
  auto time = [](double t) { return t == 0 ? std::string("Unknown") : DateTimeToTextMs(t); };
  auto number = [](int64_t n) { return std::to_string(n); };
  rows.push_back({"Source:", tab > 0 ? "From File" : "Current", 7});
  rows.push_back(empty);
  if (tab > 0) {
    rows.push_back({"File:", d->m_sFileNameOnTab, 16});
    rows.push_back({"File with path:", d->m_sFileName, 16});
    rows.push_back(empty);
  }
  rows.push_back({"First message time:", time(d->m_nDateTimeFirst), 67});
  rows.push_back({"Last message time:", time(d->m_nDateTimeLast), 67});
  rows.push_back(empty);
  rows.push_back({"All notifications:", number(d->m_nSumAll), 4, true});
  rows.push_back(empty);
  rows.push_back({"SNMPv1 notifications:", number(d->m_nSumSnmpV1), 0, true});
  rows.push_back({"SNMPv2c notifications:", number(d->m_nSumSnmpV2c), 1, true});
  rows.push_back({"SNMPv3 notifications:", number(d->m_nSumSnmpV3), 2, true});
  rows.push_back(empty);
  rows.push_back({"Traps(v1):", number(d->m_nSumTrapsV1), 43});
  rows.push_back({"Traps(v2):", number(d->m_nSumTrapsV2), 44});
  rows.push_back({"Informs:", number(d->m_nSumInforms), 45});
  rows.push_back(empty);
  rows.push_back({"SNMPv1 Traps(v1):", number(d->m_nSumSnmpV1TrapsV1), -1});
  rows.push_back({"SNMPv2c Traps(v2):", number(d->m_nSumSnmpV2cTrapsV2), -1});
  rows.push_back({"SNMPv2c Informs:", number(d->m_nSumSnmpV2cInforms), -1});
  rows.push_back({"SNMPv3 Traps(v2):", number(d->m_nSumSnmpV3TrapsV2), -1});
  rows.push_back({"SNMPv3 Informs:", number(d->m_nSumSnmpV3Informs), -1});
  return rows;
}
