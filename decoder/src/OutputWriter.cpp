// The output stage of the decoder.
#include "OutputWriter.h"

#include <cstring>
#include <string>
#include <string_view>

#include "sieve/sieve.h"

namespace sieve {
namespace {

constexpr uint64_t kNeededSlack = 1024;
// The element count of the parameter record is 16 bits wide: a longer list is
// cut at the last slot the caller can be told of, which carries the note.
constexpr uint64_t kMaxSlots = 0xFFFF;

void WriteSlot(uint8_t *slot, const char *text, const DecodedElement &element) {
  SieveElementSlot s{};
  s.text = const_cast<char *>(text);
  s.kind = kSieveSlotKind;
  s.offset = static_cast<WORD>(element.offset);
  s.octetCount = static_cast<BYTE>(element.octetCount & 0xFF);
  s.mask = static_cast<BYTE>(element.mask & 0xFF);
  std::memcpy(slot, &s, sizeof s);
}

}  // namespace

OutputResult WriteOutput(const std::vector<DecodedElement> &elements, uint8_t *buffer, uint32_t bufferSize) {
  OutputResult result;
  const uint64_t n = elements.size();
  const uint64_t size = buffer == nullptr ? 0 : bufferSize;
  const uint64_t slotArea = kSlotSize * (n + 1);
  if (slotArea + kOutputMargin > size) {
    result.status = 1;
    return result;
  }
  std::memset(buffer, 0, kSlotSize * n);
  result.bytesWritten = kSlotSize * n;
  uint64_t text = slotArea;
  for (const DecodedElement &element : elements) {
    std::string line = FormatElementLine(element);
    std::string_view written = line;
    bool lastCountable = result.slotsWritten + 1 == kMaxSlots && n > kMaxSlots;
    if (lastCountable || size - text < line.size() + 1 + kOutputMargin) {
      written = kSieveMoreText;
      result.status = 2;
    }
    char *target = reinterpret_cast<char *>(buffer + text);
    WriteSlot(buffer + kSlotSize * result.slotsWritten, target, element);
    std::memcpy(target, written.data(), written.size());
    target[written.size()] = '\0';
    target[written.size() + 1] = '\0';
    text += written.size() + 1;
    result.bytesWritten += written.size() + 1;
    ++result.slotsWritten;
    if (result.status == 2) break;
  }
  return result;
}

uint64_t NeededOutputSize(const std::vector<DecodedElement> &elements) {
  uint64_t needed = kSlotSize * elements.size() + kNeededSlack;
  // Each line as if it ended in a line feed, plus its NUL.
  for (const DecodedElement &element : elements) needed += ElementLineLength(element) + 2;
  return needed;
}

}  // namespace sieve
