// net-snmp snmpd and snmptrapd as test peers (see peers.h).
#pragma once

#include "testsupport/peers.h"
