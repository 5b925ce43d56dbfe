// The rules of agent discovery without a session or a window: the IPv4
// range (its count and the next address to probe, skipping x.x.x.255), the
// system values of an answer (only bindings whose OID is exactly
// 1.3.6.1.2.1.1.N.0), the transport text, the run-time texts, and the
// names of agent profiles built from remote sysName values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A dotted IPv4 text in host byte order; 255.255.255.255 when it does not parse.
uint32_t ParseDiscoveryAddress(const std::string &text);
// Whether the text is a dotted IPv4 address.
bool IsDiscoveryAddress(const std::string &text);
std::string DiscoveryAddressText(uint32_t address);
// The order of the "System Address" column: octet by octet, so 9.0.0.1 comes
// before 10.0.0.1 and 127.0.0.1 before 192.168.0.1; a text that is no IPv4
// address comes after every address. Negative, zero or positive.
int CompareDiscoveryAddresses(const std::string &a, const std::string &b);

// The number of addresses of the range, as the progress counts them (the
// third octet's factor is 255); 0 when the range is empty or reversed.
uint32_t GetCountAgentAddress(uint32_t first, uint32_t last);
// The address after current (host byte order): x.x.x.255 is skipped, and
// nothing comes after last or at 255.255.255.255.
std::optional<uint32_t> GetNextAgentAddress(uint32_t current, uint32_t last);

// The system group values of one answer.
struct TDiscoverySystemValues {
  std::string sysDescr, sysContact, sysName, sysLocation, sysUpTime;
  uint32_t sysUpTimeTicks = 0;
  // Takes a binding when its OID is exactly 1.3.6.1.2.1.1.N.0 for N of
  // sysDescr, sysUpTime, sysContact, sysName or sysLocation; true when taken.
  bool Take(const std::string &oidText, const std::string &valueText, uint32_t ticks);
};

// "IP" or "IPv6" for the address family (1, 3), then "/UDP", "/TCP",
// "/TCP/TLS" or "/UDP/DTLS" for the transport kind (1 to 4).
std::string DiscoveryTransportText(int family, int kind);

// "%d days %02dh:%02dm:%02ds.%03dth" of the milliseconds.
std::string DateTimeMillisecondsToHumanTime(uint32_t milliseconds);

// A community as the log and the reports show it: masked.
std::string MaskedCommunity(const std::string &community);

// The name a profile of a discovered agent gets: sysName + " - " + address,
// or the address alone when the name is empty; a path separator, a control
// character or a character not allowed in file names in the remote name is
// written as "_", and a name too long for a file name is cut.
std::string DiscoveredProfileName(const std::string &sysName, const std::string &address);
