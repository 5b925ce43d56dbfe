// The process-wide statistics set.
#include "core/snmp_statistics.h"

namespace conduit {

SnmpStatistics &EngineStatistics() {
  static SnmpStatistics statistics;
  return statistics;
}

}  // namespace conduit
