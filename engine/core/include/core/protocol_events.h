// Protocol events that SNMPv3 reports can name (RFC 3412 and RFC 3414
// statistics): each is counted once, in the report statistic that a Report
// PDU carries, in the process-wide statistics tables and in the session's.
#pragma once

#include <cstdint>

namespace conduit {

class CSessionBase;

// Event kinds, numbered as the report statistics.
enum ProtocolEvent : int {
  kEventInPkts = 1,
  kEventAsnParseErrs = 2,
  kEventInvalidMsgs = 3,
  kEventUnknownPduHandlers = 4,
  kEventBadVersions = 5,
  kEventUnknownSecurityModels = 6,
  kEventUnsupportedSecLevels = 7,
  kEventNotInTimeWindows = 8,
  kEventUnknownUserNames = 9,
  kEventUnknownEngineIds = 10,
  kEventWrongDigests = 11,
  kEventDecryptionErrors = 12,
};

// Counts one event of the kind (1 to 12): its report statistic, and the
// numbers of the statistics tables that the kind names, process-wide and in
// the session's set when there is a session. Returns the report statistic
// after the increment; 0 for an unknown kind, which counts nothing.
uint32_t CountProtocolEvent(CSessionBase *session, int kind);

}  // namespace conduit
