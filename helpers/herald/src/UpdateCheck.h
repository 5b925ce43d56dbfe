// One update check on a narrow record: validation, session text, choice of
// hosts and the answer written back into the record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "HeraldSettings.h"
#include "herald/herald.h"

namespace herald {

// magic = ((A x 64 + B) x 16 + C) x 65536 + D, as a signed 32-bit number.
[[nodiscard]] int32_t MagicNumber(uint8_t a, uint8_t b, uint8_t c, uint16_t d);

// The local host's first IPv4 address (network order as it sits in memory);
// 0 when the name resolves to none. nullopt when the name cannot be read.
[[nodiscard]] std::optional<uint32_t> LocalAddress();

// The 50-digit session text of a record; nullopt when it cannot be made.
[[nodiscard]] std::optional<std::string> MakeSessionText(const UpdateCheckRecord &record,
                                                         uint32_t localAddress,
                                                         const HeraldSettings &settings);

// Where a check takes the local address from (LocalAddress outside tests).
using LocalAddressSource = std::optional<uint32_t> (*)();

// Runs the check; returns 1 for a usable answer, else 0, with the code.
[[nodiscard]] int CheckForUpdates(UpdateCheckRecord &record, int &code, const HeraldSettings &settings,
                                  LocalAddressSource localAddress = LocalAddress);

// The wide record converted to a narrow one, and the outputs copied back.
void NarrowFromWide(const UpdateCheckRecordW &wide, UpdateCheckRecord &narrow);
void ResultsToWide(const UpdateCheckRecord &narrow, UpdateCheckRecordW &wide);

}  // namespace herald
