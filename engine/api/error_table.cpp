// The table of error codes and texts that SnmpGetErrorDescription searches.
#include "api/error_table.h"

namespace conduit {

namespace {

struct ErrorRow {
  int32_t code;
  const char16_t *text;
};

constexpr ErrorRow kErrors[] = {
    {0, u"No error"},
    {1, u"No error"},
    {2, u"Error allocating memory"},
    {3, u"Invalid context parameter"},
    {4, u"Unknown context parameter"},
    {5, u"Invalid entity parameter"},
    {6, u"Unknown entity parameter"},
    {7, u"Invalid VBL index parameter"},
    {8, u"No operation performed"},
    {9, u"Invalid OID parameter"},
    {10, u"Invalid/unsupported operation"},
    {11, u"Insufficient output buf len"},
    {12, u"Invalid PDU parameter"},
    {13, u"Invalid session parameter"},
    {14, u"Invalid syntax in smiVALUE"},
    {15, u"Invalid VBL parameter"},
    {16, u"Invalid mode parameter"},
    {17, u"Invalid size/length parameter"},
    {18, u"SnmpStartup failed/not called"},
    {19, u"Invalid SNMP message format"},
    {20, u"Invalid Window handle"},
    {21, u"Authorisation error"},
    {22, u"Privacy error"},
    {23, u"Unknown engine ID"},
    {24, u"Unsupported security level"},
    {25, u"Not in time window"},
    {99, u"For internal/undefined errors"},
    {100, u"TL not initialized"},
    {101, u"TL does not support protocol"},
    {102, u"Network subsystem has failed"},
    {103, u"TL resource error"},
    {104, u"Destination unreachable"},
    {105, u"Source endpoint invalid"},
    {106, u"Input parameter invalid"},
    {107, u"Source endpoint in use"},
    {108, u"No response before timeout"},
    {109, u"PDU too big for send/receive"},
    {111, u"TLS peer certificate refused"},
    {199, u"Undefined TL error"},
    {1001, u"Invalid session type"},
    {1010, u"Bad session signature"},
    {1011, u"Bad entity signature"},
    {1012, u"Bad context signature"},
    {1013, u"Bad vb signature"},
    {1014, u"Bad vbl signature"},
    {1020, u"Invalid RFC1157VBL descriptor"},
    {1021, u"Invalid RFC1157VB descriptor"},
    {1022, u"Win32 SNMPAPI not initialized"},
    {1023, u"Win32 MGMTAPI not initialized"},
    {1024, u"VBL conversion synchronize error"},
    {1030, u"Descriptor validation failure"},
    {1098, u"Thread local storage error"},
    {1099, u"Exception occured on input parameters"},
};

}  // namespace

const char16_t *ErrorText(int32_t code) {
  for (const ErrorRow &row : kErrors)
    if (row.code == code) return row.text;
  return u"Bad error specified";
}

}  // namespace conduit
