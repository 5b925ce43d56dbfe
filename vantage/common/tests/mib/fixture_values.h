// The walk that the rendering tests and the rendering benchmark share: the
// modules both sides load, the subtrees of snmpd they walk, and the values
// snmpd serves for the fixture module through "override" lines.
#pragma once

#include <string>
#include <vector>

namespace mibtest {

inline const std::vector<std::string> kRenderModules = {"SNMPv2-SMI",
                                                        "SNMPv2-TC",
                                                        "SNMPv2-CONF",
                                                        "SNMPv2-MIB",
                                                        "RFC1155-SMI",
                                                        "RFC1213-MIB",
                                                        "INET-ADDRESS-MIB",
                                                        "SNMP-FRAMEWORK-MIB",
                                                        "SNMP-USER-BASED-SM-MIB",
                                                        "SNMP-VIEW-BASED-ACM-MIB",
                                                        "NET-SNMP-MIB",
                                                        "NET-SNMP-TC",
                                                        "NET-SNMP-AGENT-MIB",
                                                        "KX-RENDER-TEST-MIB"};

// system, interfaces, the address table, a Counter64 column, the engine,
// USM and VACM, the module modes (BITS), the load floats (Opaque), the fixture.
inline const std::vector<std::string> kRenderSubtrees = {
    ".1.3.6.1.2.1.1",           ".1.3.6.1.2.1.2",       ".1.3.6.1.2.1.4.20", ".1.3.6.1.2.1.31.1.1.1.6",
    ".1.3.6.1.6.3.10.2.1",      ".1.3.6.1.6.3.15",      ".1.3.6.1.6.3.16",   ".1.3.6.1.4.1.8072.1.2.1.1.5",
    ".1.3.6.1.4.1.2021.10.1.6", ".1.3.6.1.4.1.32473.99"};

inline const std::vector<std::string> kFixtureOverrides = {
    "override .1.3.6.1.4.1.32473.99.1.1.0 octet_str 0x07E6030C0D0E0F00",
    "override .1.3.6.1.4.1.32473.99.1.2.0 octet_str 0x000C22334455",
    "override .1.3.6.1.4.1.32473.99.1.3.0 octet_str 0x7F000001",
    "override .1.3.6.1.4.1.32473.99.1.4.0 octet_str 0xFE800000000000000000000000000001",
    "override .1.3.6.1.4.1.32473.99.1.5.0 integer -5",
    "override .1.3.6.1.4.1.32473.99.1.6.0 integer -1",
    "override .1.3.6.1.4.1.32473.99.1.7.0 octet_str 0x020A0B0C0D",
    "override .1.3.6.1.4.1.32473.99.1.8.0 octet_str 0xA0",
    "override .1.3.6.1.4.1.32473.99.1.9.0 integer 2",
    "override .1.3.6.1.4.1.32473.99.1.10.0 octet_str 0x636166C3A9",
    "override .1.3.6.1.4.1.32473.99.1.11.0 unsigned 77",
    "override .1.3.6.1.4.1.32473.99.1.12.0 counter 12345",
    "override .1.3.6.1.4.1.32473.99.1.13.0 timeticks 123456",
    "override .1.3.6.1.4.1.32473.99.1.14.0 object_id .1.3.6.1.2.1.1.1",
    "override .1.3.6.1.4.1.32473.99.1.15.0 octet_str 0x61626300",
    "override .1.3.6.1.4.1.32473.99.1.20.1.2.1 integer 1",
    "override .1.3.6.1.4.1.32473.99.1.20.1.3.1 octet_str 0x7F000001",
    "override .1.3.6.1.4.1.32473.99.1.20.1.2.2 integer 2",
    "override .1.3.6.1.4.1.32473.99.1.20.1.3.2 octet_str 0xFE800000000000000000000000000001",
    "override .1.3.6.1.4.1.32473.99.1.20.1.2.3 integer 16",
    "override .1.3.6.1.4.1.32473.99.1.20.1.3.3 octet_str \"host.example\"",
};

}  // namespace mibtest
