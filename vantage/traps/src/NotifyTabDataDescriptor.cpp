/*
 * Keeps the running message counts of a tab. Adding and removing a message both choose the
 * counters from its protocol version and protocol kind, so these two fields must hold the same
 * values at removal as when the message was counted. A version or kind that no case covers leaves
 * the counters of that switch alone.
 */
#include "traps/NotifyTabDataDescriptor.h"

namespace {

void LowerWhilePositive(int64_t &counter) {
  // A counter already at zero stays there instead of going negative.
  if (counter > 0) --counter;
}

}  // namespace

void TNotifyTabDataDescriptor::ResetStatistics() {
  m_nSumAll = m_nSumSnmpV1 = m_nSumSnmpV2c = m_nSumSnmpV3 = 0;
  m_nSumTraps = m_nSumTrapsV1 = m_nSumTrapsV2 = m_nSumInforms = 0;
  m_nSumSnmpV1TrapsV1 = m_nSumSnmpV2cTrapsV2 = m_nSumSnmpV3TrapsV2 = 0;
  m_nSumSnmpV2cInforms = m_nSumSnmpV3Informs = 0;
}

void TNotifyTabDataDescriptor::IncrementStatistics(const TSnmpMessage &message) {
  ++m_nSumAll;
  switch (message.m_nProtocolVersion) {
    case 1:
      ++m_nSumSnmpV1;
      break;
    case 2:
      ++m_nSumSnmpV2c;
      break;
    case 3:
      ++m_nSumSnmpV3;
      break;
    default:
      break;
  }
  // Version 2c and 3 traps share m_nSumTrapsV2, and informs are not part of m_nSumTraps. An
  // SNMPv2c inform, for example, raises m_nSumAll, m_nSumSnmpV2c, m_nSumInforms and
  // m_nSumSnmpV2cInforms.
  switch (message.m_nProtocolKind) {
    case kKindTrapV1:
      ++m_nSumTraps;
      ++m_nSumTrapsV1;
      ++m_nSumSnmpV1TrapsV1;
      break;
    case kKindTrapV2c:
      ++m_nSumTraps;
      ++m_nSumTrapsV2;
      ++m_nSumSnmpV2cTrapsV2;
      break;
    case kKindTrapV3:
      ++m_nSumTraps;
      ++m_nSumTrapsV2;
      ++m_nSumSnmpV3TrapsV2;
      break;
    case kKindInformV2c:
      ++m_nSumInforms;
      ++m_nSumSnmpV2cInforms;
      break;
    case kKindInformV3:
      ++m_nSumInforms;
      ++m_nSumSnmpV3Informs;
      break;
    default:
      break;
  }
}

void TNotifyTabDataDescriptor::DecrementStatistics(const TSnmpMessage &message) {
  --m_nSumAll;
  switch (message.m_nProtocolVersion) {
    case 1:
      --m_nSumSnmpV1;
      break;
    case 2:
      --m_nSumSnmpV2c;
      break;
    case 3:
      --m_nSumSnmpV3;
      break;
    default:
      break;
  }
  switch (message.m_nProtocolKind) {
    case kKindTrapV1:
      LowerWhilePositive(m_nSumTraps);
      LowerWhilePositive(m_nSumTrapsV1);
      break;
    case kKindTrapV2c:
    case kKindTrapV3:
      LowerWhilePositive(m_nSumTraps);
      LowerWhilePositive(m_nSumTrapsV2);
      break;
    case kKindInformV2c:
    case kKindInformV3:
      LowerWhilePositive(m_nSumInforms);
      break;
    default:
      break;
  }
}
