// Building blocks for hand-made BER messages in tests, screens and benchmarks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace kxber {

using Bytes = std::vector<uint8_t>;

// Tag, definite length (short or long form) and content.
Bytes Tlv(uint8_t tag, const Bytes &content);
Bytes Cat(std::initializer_list<Bytes> parts);
Bytes Seq(std::initializer_list<Bytes> parts);
Bytes Int(int64_t value, uint8_t tag = 0x02);  // minimal two's complement
Bytes Str(std::string_view text, uint8_t tag = 0x04);
Bytes Oid(std::string_view dotted);
Bytes Oid(std::initializer_list<uint32_t> arcs);
Bytes Oid(const std::vector<uint32_t> &arcs);
Bytes Null(uint8_t tag = 0x05);

Bytes VarBind(std::string_view oid, const Bytes &value);
Bytes VarBind(const std::vector<uint32_t> &arcs, const Bytes &value);
// A community message (version 0 or 1) with an ordinary PDU.
Bytes CommunityMessage(int version, std::string_view community, uint8_t pduTag, int64_t requestId,
                       std::initializer_list<Bytes> bindings, int64_t errorStatus = 0,
                       int64_t errorIndex = 0);
// An SNMPv1 trap from enterprise 1.3.6.1.4.1.8072, agent 10.1.2.3.
Bytes V1Trap(int generic, int specific, uint32_t timeStamp, std::initializer_list<Bytes> bindings);
// An SNMPv3 message with USM parameters and a plaintext scoped PDU.
Bytes V3Plain(uint8_t flags, uint8_t pduTag, int64_t requestId, std::initializer_list<Bytes> bindings);
// An SNMPv3 message whose scoped PDU is the given ciphertext.
Bytes V3Encrypted(const Bytes &cipher);
// The request ID of a community message: the first INTEGER of its PDU.
int64_t RequestIdOf(const Bytes &message);

}  // namespace kxber
