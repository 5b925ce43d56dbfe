// Element-adding operations of the decoder and the text line of an element.
#include "PacketDecoder.h"

#include <algorithm>
#include <cstdio>

#include "SnmpNames.h"

namespace sieve {
namespace {

// Collects display elements in the order they are added and renders each as one line of text. The
// specialised methods format a value, look up a note and end in AddElement, which appends to the
// shared list; those that need another mask change the last element straight afterwards. The
// detail level and the separator option decide whether tag, length and separator elements are
// added at all. FormatElementLine and ElementLineLength describe the same layout and must be
// changed together, because the buffer size reported to callers is built from the computed length.
constexpr size_t kLabelWidth = 14;
constexpr size_t kTextChunk = 32;
constexpr size_t kHexChunk = 8;
// Eight octets take 16 digits and 7 dots, 23 characters, so even a full row is padded by one
// space.
constexpr size_t kHexValueWidth = 24;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Fixed to the ASCII range, so the result does not depend on the locale.
bool IsPrintable(uint8_t c) {
  return c >= 0x20 && c <= 0x7E;
}

void AppendHexOctet(std::string &out, uint8_t v) {
  out.push_back(kHexDigits[v >> 4]);
  out.push_back(kHexDigits[v & 0x0F]);
}

}  // namespace

// Separators need the detailed level as well as their option; at the compact level only forced
// ones appear.
PacketDecoder::PacketDecoder(const DecoderOptions &options)
    : level_(options.level),
      title_(options.title),
      separators_(options.level == Level::kDetailed && options.separators),
      spare_(options.spare) {}

void PacketDecoder::AddElement(uint32_t position, uint32_t octetCount, std::string_view label,
                               std::string_view value, std::string_view annotation) {
  DecodedElement &e = elements_.emplace_back();
  e.offset = position;
  e.octetCount = octetCount;
  // The full mask is the default; AddBitView and AddSeparator replace it after the call.
  e.mask = 0xFF;
  e.label = label;
  e.value = value;
  e.annotation = annotation;
}

void PacketDecoder::AddBitView(uint32_t position, uint8_t tag, uint8_t mask, std::string_view label,
                               std::string_view annotation) {
  AddElement(position, 1, label, FormatBitPattern(tag, mask), annotation);
  // Must directly follow AddElement, while the new element is still the last one.
  elements_.back().mask = mask;
}

// The detailed level shows four views of the same octet. The compact level shows the object type
// if asked, and otherwise nothing.
void PacketDecoder::AddTagElements(uint32_t position, uint8_t tag, bool showObjectType) {
  if (Detailed()) {
    AddTagElement(position, tag);
    AddClassElement(position, tag);
    AddSimpleTypeElement(position, tag);
    AddObjectTypeElement(position, tag);
  } else if (showObjectType) {
    AddObjectTypeElement(position, tag);
  }
}

void PacketDecoder::AddTagElement(uint32_t position, uint8_t tag) {
  AddBitView(position, tag, 0xFF, "Tag", FormatHexNote(tag));
}

void PacketDecoder::AddClassElement(uint32_t position, uint8_t tag) {
  static constexpr std::string_view kClasses[] = {"(universal)", "(application)", "(context)", "(private)"};
  // The top two bits give an index from 0 to 3, which matches the four names. Tag 0xA2 gives 2,
  // "(context)", with the pattern 1.0._._._._._._
  AddBitView(position, tag, 0xC0, "Class", kClasses[tag >> 6]);
}

void PacketDecoder::AddSimpleTypeElement(uint32_t position, uint8_t tag) {
  // Bit 0x20 marks a constructed item: 0x30 is "(no)" and 0x02 is "(yes)".
  AddBitView(position, tag, 0x20, "Simple type", (tag & 0x20) ? "(no)" : "(yes)");
}

void PacketDecoder::AddObjectTypeElement(uint32_t position, uint8_t tag) {
  AddElement(position, 1, "Object type", FormatBitPattern(tag, 0xFF), TypeName(tag));
}

void PacketDecoder::AddLengthElement(uint32_t position, int32_t length, uint32_t fieldSize, bool forced) {
  if (!Detailed() && !forced) return;
  char text[64];
  // At least two hex digits are printed: 5 becomes "5 [05 (hex)] (octets)" and 300 becomes "300
  // [12C (hex)] (octets)". The longest result for a non-negative length is 36 characters, well
  // within the buffer.
  std::snprintf(text, sizeof text, "%d [%02X (hex)] (octets)", length, static_cast<unsigned>(length));
  AddElement(position, fieldSize, "Length", text, {});
}

void PacketDecoder::AddSeparator(uint32_t position, bool forced) {
  if (!separators_ && !forced) return;
  AddElement(position, 0, {}, {}, {});
  // A zero mask sets a separator apart from other blank elements, such as the line under the
  // title, which keep 0xFF.
  elements_.back().mask = 0;
}

void PacketDecoder::AddIntegerElement(uint32_t position, int64_t number, uint32_t octetCount,
                                      std::string_view label, std::string_view annotation) {
  AddElement(position, octetCount, label, std::to_string(number), annotation);
}

void PacketDecoder::AddUnsigned32Element(uint32_t position, uint32_t number, uint32_t octetCount,
                                         std::string_view label, std::string_view annotation) {
  // The unsigned type matters here: FF FF FF FF must print as 4294967295, not as -1.
  AddElement(position, octetCount, label, std::to_string(number), annotation);
}

void PacketDecoder::AddUnsigned64Element(uint32_t position, uint64_t number, uint32_t octetCount,
                                         std::string_view label, std::string_view annotation) {
  AddElement(position, octetCount, label, std::to_string(number), annotation);
}

void PacketDecoder::AddErrorStatusElement(uint32_t position, int64_t number, uint32_t octetCount) {
  AddIntegerElement(position, number, octetCount, "Error code", ErrorStatusName(number));
}

void PacketDecoder::AddGenericTrapElement(uint32_t position, int64_t number, uint32_t octetCount,
                                          std::string_view label) {
  AddIntegerElement(position, number, octetCount, label, GenericTrapName(number));
}

void PacketDecoder::AddSecurityModelElement(uint32_t position, int64_t number, uint32_t octetCount,
                                            std::string_view label) {
  AddIntegerElement(position, number, octetCount, label, SecurityModelName(number));
}

void PacketDecoder::AddMessageFlagsElement(uint32_t position, uint8_t flags, std::string_view label) {
  // Flags 5 give "5 [05 hex]".
  std::string value = std::to_string(flags) + " [";
  AppendHexOctet(value, flags);
  value += " hex]";
  AddElement(position, 1, label, value, MessageFlagsName(flags));
}

void PacketDecoder::AddOctetsElements(uint32_t position, const uint8_t *octets, size_t count,
                                      std::string_view label) {
  // One unprintable octet is enough to show the whole field in hex, so a field does not mix the
  // two forms.
  if (AddTextElements(position, octets, count, label)) return;
  AddHexElements(position, octets, count, label);
}

bool PacketDecoder::AddTextElements(uint32_t position, const uint8_t *octets, size_t count,
                                    std::string_view label) {
  // The whole field is checked before anything is added, so a false return leaves the list
  // unchanged for the hex form.
  if (!std::all_of(octets, octets + count, IsPrintable)) return false;
  // 70 octets make rows of 32, 32 and 6, whose positions are 0, 32 and 64 past the start.
  for (size_t start = 0; start < count; start += kTextChunk) {
    size_t n = std::min(kTextChunk, count - start);
    AddElement(position + static_cast<uint32_t>(start), static_cast<uint32_t>(n), label,
               std::string_view(reinterpret_cast<const char *>(octets + start), n), {});
  }
  return true;
}

void PacketDecoder::AddHexElements(uint32_t position, const uint8_t *octets, size_t count,
                                   std::string_view label) {
  for (size_t start = 0; start < count; start += kHexChunk) {
    size_t n = std::min(kHexChunk, count - start);
    std::string value;
    std::string readable;
    for (size_t i = 0; i < n; ++i) {
      uint8_t c = octets[start + i];
      if (i > 0) value.push_back('.');
      AppendHexOctet(value, c);
      readable.push_back(IsPrintable(c) ? static_cast<char>(c) : '.');
    }
    // Short rows are padded so that the readable column lines up: three octets take 8 characters
    // and get 16 spaces.
    value.resize(std::max(value.size(), kHexValueWidth), ' ');
    AddElement(position + static_cast<uint32_t>(start), static_cast<uint32_t>(n), label, value, readable);
  }
}

// The octet count is that of the encoding, not the number of arcs: 2B 06 01 is three octets but
// shows as 1.3.6.1.
void PacketDecoder::AddOidElement(uint32_t position, uint32_t octetCount, const std::vector<uint32_t> &arcs,
                                  std::string_view label) {
  std::string value;
  for (size_t i = 0; i < arcs.size(); ++i) {
    if (i > 0) value.push_back('.');
    value += std::to_string(arcs[i]);
  }
  AddElement(position, octetCount, label, value, {});
}

bool PacketDecoder::AddIpAddressElement(uint32_t position, const uint8_t *octets, size_t count,
                                        std::string_view label) {
  // Guards the four fixed reads below; with another count nothing is added.
  if (count != 4) return false;
  std::string value = std::to_string(octets[0]);
  for (size_t i = 1; i < 4; ++i) {
    value.push_back('.');
    value += std::to_string(octets[i]);
  }
  AddElement(position, 4, label, value, {});
  return true;
}

std::string FormatBitPattern(uint8_t v, uint8_t m) {
  std::string out;
  // Eight digits and seven dots.
  out.reserve(15);
  for (int bit = 7; bit >= 0; --bit) {
    if (bit != 7) out.push_back('.');
    uint8_t b = static_cast<uint8_t>(1u << bit);
    out.push_back((m & b) ? ((v & b) ? '1' : '0') : '_');
  }
  return out;
}

std::string FormatHexNote(uint8_t v) {
  std::string out = "(";
  AppendHexOctet(out, v);
  out += " hex)";
  return out;
}

std::string FormatElementLine(const DecodedElement &element) {
  char numbers[32];
  // Count and mask are cut to their low octet to keep the columns two digits wide, so a count of
  // 300 prints as 2C. The offset has at least four digits and grows beyond 9999.
  std::snprintf(numbers, sizeof numbers, "SNMP  %04u:%02X|%02X ", element.offset, element.octetCount & 0xFFu,
                element.mask & 0xFFu);
  std::string line = numbers;
  line.reserve(ElementLineLength(element));
  line += element.label;
  // Longer labels are kept whole and push the value to the right.
  if (element.label.size() < kLabelWidth) line.append(kLabelWidth - element.label.size(), ' ');
  line.push_back(' ');
  line += element.value;
  line.push_back(' ');
  line += element.annotation;
  return line;
}

// Computes the length without building the line. A separator at offset 12 gives 6 + 4 + 7 + 14 + 1
// + 0 + 1 + 0 = 33, terminator not counted.
size_t ElementLineLength(const DecodedElement &element) {
  size_t offsetDigits = std::max<size_t>(std::to_string(element.offset).size(), 4);
  // "SNMP  " + offset + ":CC|MM " + label + " " + value + " " + annotation
  return 6 + offsetDigits + 7 + std::max(element.label.size(), kLabelWidth) + 1 + element.value.size() + 1 +
         element.annotation.size();
}

}  // namespace sieve
