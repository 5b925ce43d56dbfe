// The library's one export: decodes a message described by the packed
// parameter record into the caller's output buffer.
#include <cstring>
#include <new>

#include "MessageDecoder.h"
#include "OutputWriter.h"
#include "PacketDecoder.h"
#include "sieve/sieve.h"

namespace sieve {
namespace {

// Fewer elements than this from a failed walk leave nothing worth showing.
constexpr size_t kMinimumPartialElements = 3;
constexpr DWORD kOutputMarker = 2;

bool OptionSet(BYTE option) {
  return option == 1;
}

INT DecodePacket(DecodePacketExParams &params) {
  DecoderOptions options;
  options.level = params.levelOption == 1 ? Level::kCompact : Level::kDetailed;
  options.title = OptionSet(params.titleOption);
  options.separators = OptionSet(params.separatorOption);
  options.spare = OptionSet(params.spareOption);
  PacketDecoder decoder(options);
  int walk = DecodeMessage(decoder, params.message, params.messageLength);
  const std::vector<DecodedElement> &elements = decoder.Elements();
  if (walk != kDecodeOk && elements.size() < kMinimumPartialElements) {
    params.status = SIEVE_STATUS_NOT_DECODABLE;
    return 0;
  }
  OutputResult out = WriteOutput(elements, params.output, params.outputSize);
  params.bytesWritten = static_cast<DWORD>(out.bytesWritten);
  params.outputMarker = kOutputMarker;
  params.status = SIEVE_STATUS_COMPLETE;
  params.elementCount = static_cast<WORD>(out.slotsWritten);
  if (out.status != 0) {
    uint64_t needed = NeededOutputSize(elements);
    params.bytesWritten = needed > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(needed);
    params.status = static_cast<WORD>(out.status);
  }
  return 1;
}

}  // namespace
}  // namespace sieve

INT decodePacketEx(DecodePacketExParams *params) {
  if (params == nullptr || params->size != kSieveParamsSize) return 0;
  // Nothing may leave a C export: a decode that cannot finish (out of
  // memory, for one) is reported as a message that could not be decoded.
  try {
    return sieve::DecodePacket(*params);
  } catch (...) {
    params->status = SIEVE_STATUS_NOT_DECODABLE;
    return 0;
  }
}
