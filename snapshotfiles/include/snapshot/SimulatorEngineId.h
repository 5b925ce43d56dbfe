// The SNMPv3 engine identifier of the agent simulator, one routine for the
// simulator itself and for the front end that shows it before a run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Transport kinds in the last byte of the identifier.
inline constexpr uint8_t kSimulatorEngineIdIp = 1;
inline constexpr uint8_t kSimulatorEngineIdIpx = 2;
inline constexpr uint8_t kSimulatorEngineIdIp6 = 3;

// The 12-byte identifier: the maker's enterprise number with the top bit set,
// the IPv4-address format (1), an IPv4 address, the port (161 for 0) and the
// transport kind. The address is the binding address when it is IPv4 text,
// else the first IPv4 address of the host's name, else 127.0.0.1.
[[nodiscard]] std::array<uint8_t, 12> SimulatorEngineId(const std::string &bindingAddress, int32_t port,
                                                        uint8_t kind);

// Two upper-case hexadecimal digits per byte, joined by ".".
[[nodiscard]] std::string SimulatorEngineIdText(const std::array<uint8_t, 12> &id);
