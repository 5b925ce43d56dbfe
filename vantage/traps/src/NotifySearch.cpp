/*
 * Supplies the search choices, turns the ticked ones into a filter and runs that filter over a
 * message list. The option table and the field array in the assignment function share one
 * numbering from 0 to 22, so a new choice has to be added at the same place in both. The search
 * itself only drives the loop: each message decides through its Filter method whether it matches,
 * while the hooks keep the caller responsive, report progress and stop the run.
 */
#include "traps/NotifySearch.h"

#include <algorithm>

const std::vector<TNotifySearchOption> &NotifySearchOptions() {
  // Headings carry -1 and an empty key, as they select nothing. The static table is built once, on
  // the first call.
  static const std::vector<TNotifySearchOption> options = {
      {"Search Columns", "", -1, false},
      {"No", "LiveSearch_01_No", 0, false},
      {"Date", "LiveSearch_02_Date", 1, true},
      {"Time", "LiveSearch_03_Time", 2, true},
      {"Source address", "LiveSearch_04_SourceAddress", 3, true},
      {"Source port", "LiveSearch_05_SourcePort", 4, true},
      {"Destination address", "LiveSearch_06_DestinationAddress", 5, true},
      {"Destination port", "LiveSearch_07_DestinationPort", 6, true},
      {"Transport", "LiveSearch_08_Transport", 7, true},
      {"SNMP protocol version", "LiveSearch_09_SnmpProtocolVersion", 8, true},
      {"Notification", "LiveSearch_10_Notification", 9, true},
      {"Message type", "LiveSearch_11_MessageType", 10, true},
      {"Community", "LiveSearch_12_Community", 11, true},
      {"v1 Trap Parameters", "", -1, false},
      {"Generic number", "LiveSearch_13_v1TrapGenericNumber", 12, true},
      {"Specific number", "LiveSearch_14_v1TrapSpecificNumber", 13, true},
      {"Agent address", "LiveSearch_15_v1TrapAgentAddress", 14, true},
      {"Time stamp", "LiveSearch_16_v1TrapTimeStamp", 15, true},
      {"Enterprise OID", "LiveSearch_17_v1Tra[EnterpriseOid", 16, true},
      {"v3 Parameters", "", -1, false},
      {"Context name", "LiveSearch_18_v3ContextName", 17, true},
      {"Variable Bindings", "", -1, false},
      {"Object Identifier", "LiveSearch_20_VbOid", 18, true},
      {"Syntax", "LiveSearch_21_VbSyntax", 19, true},
      {"Value", "LiveSearch_22_VbValue", 20, true},
      {"Search Options", "", -1, false},
      {"Match Case", "LiveSearch_23_OPT_CaseSensitive", 21, false},
      {"Match Whole Word Only", "LiveSearch_24_OPT_WholeWordOnly", 22, false},
  };
  return options;
}

TSnmpMessageSearchFilter AssignSnmpMessageSearchFilterStructure(const std::vector<bool> &bits) {
  // A vector shorter than 23 is allowed: the positions it lacks read as false.
  auto bit = [&](size_t n) { return n < bits.size() && bits[n]; };
  TSnmpMessageSearchFilter f;
  // The position in this array is the bit number, so bit 9 sets bNotification and bit 22 sets
  // bSearchOptionWholeWordOnly.
  bool *fields[] = {&f.bNo,
                    &f.bDate,
                    &f.bTime,
                    &f.bSourceAddress,
                    &f.bSourcePort,
                    &f.bDestinationAddress,
                    &f.bDestinationPort,
                    &f.bTransport,
                    &f.bSnmpProtocolVersion,
                    &f.bNotification,
                    &f.bMessageType,
                    &f.bCommunity,
                    &f.bTrapV1Generic,
                    &f.bTrapV1Specific,
                    &f.bTrapV1AgentAddress,
                    &f.bTrapV1TimeStamp,
                    &f.bTrapV1EnterpriseOid,
                    &f.bV3ContextName,
                    &f.bVbOid,
                    &f.bVbSyntax,
                    &f.bVbValue,
                    &f.bSearchOptionCaseSensitive,
                    &f.bSearchOptionWholeWordOnly};
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) *fields[i] = bit(i);
  return f;
}

bool RunNotificationSearch(TSnmpMessageList &list, const std::string &pattern,
                           const TSnmpMessageSearchFilter &filter, std::vector<intptr_t> &results,
                           const TNotifySearchHooks &hooks) {
  bool showProgress = false;
  int lastStep = 0;
  // The count at the start: messages that arrive meanwhile are not searched.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    // Messages are processed and progress is looked at on every hundredth message, from the first
    // one on; cancellation is tested for each.
    const bool checkpoint = i % 100 == 0;
    if (checkpoint && hooks.processMessages) hooks.processMessages();
    // The messages processed may have closed the list's tab: once the search
    // is cancelled nothing of the list is read any more.
    if (hooks.cancelled && hooks.cancelled()) return false;
    // Processed messages can also shorten the list; the search then ends normally with the hits
    // found so far.
    if (i >= list.size()) break;
    if (checkpoint) {
      if (!showProgress && hooks.elapsedMs && hooks.elapsedMs() > 1000) showProgress = true;
      if (showProgress && hooks.progress) {
        const int percent = static_cast<int>(i * 100 / list.size());
        // Rounded down to tens and capped at 90: at 300 of 1200 messages 25 percent becomes step
        // 20. Below 10 percent the step is 0, which never exceeds lastStep, so nothing is
        // reported.
        const int step = percent >= 10 ? std::min(90, percent / 10 * 10) : 0;
        if (step > lastStep) {
          lastStep = step;
          hooks.progress("Searching ... [" + std::to_string(step) + "%]");
        }
      }
    }
    if (list[i]->Filter(static_cast<int>(i), pattern, filter)) results.push_back(static_cast<intptr_t>(i));
  }
  return true;
}
