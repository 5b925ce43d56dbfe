// The decoder's state for one call: its options and the flat list of decoded
// elements, with the operations that append elements of each kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sieve {

// One entry of the element list: which octets it describes and its texts.
struct DecodedElement {
  uint32_t offset = 0;      // first octet described, from the start of the message
  uint32_t octetCount = 0;  // octets described
  uint32_t mask = 0xFF;     // bits of the first octet described
  std::string label;
  std::string value;
  std::string annotation;
};

enum class Level { kCompact, kDetailed };

struct DecoderOptions {
  Level level = Level::kDetailed;
  bool title = false;
  bool separators = false;  // only honoured at the detailed level
  bool spare = false;       // stored, never consulted
};

class PacketDecoder {
 public:
  explicit PacketDecoder(const DecoderOptions &options);

  [[nodiscard]] bool Detailed() const { return level_ == Level::kDetailed; }
  [[nodiscard]] bool TitleOption() const { return title_; }
  [[nodiscard]] bool SpareOption() const { return spare_; }
  [[nodiscard]] const std::vector<DecodedElement> &Elements() const { return elements_; }

  void AddElement(uint32_t position, uint32_t octetCount, std::string_view label, std::string_view value,
                  std::string_view annotation);
  // Detailed level: Tag, Class, Simple type and Object type views of the tag
  // octet; compact level: the Object type view only when showObjectType.
  void AddTagElements(uint32_t position, uint8_t tag, bool showObjectType);
  void AddTagElement(uint32_t position, uint8_t tag);
  void AddClassElement(uint32_t position, uint8_t tag);
  void AddSimpleTypeElement(uint32_t position, uint8_t tag);
  void AddObjectTypeElement(uint32_t position, uint8_t tag);
  void AddLengthElement(uint32_t position, int32_t length, uint32_t fieldSize, bool forced);
  void AddSeparator(uint32_t position, bool forced);
  void AddIntegerElement(uint32_t position, int64_t number, uint32_t octetCount, std::string_view label,
                         std::string_view annotation);
  void AddUnsigned32Element(uint32_t position, uint32_t number, uint32_t octetCount, std::string_view label,
                            std::string_view annotation);
  void AddUnsigned64Element(uint32_t position, uint64_t number, uint32_t octetCount, std::string_view label,
                            std::string_view annotation);
  void AddErrorStatusElement(uint32_t position, int64_t number, uint32_t octetCount);
  void AddGenericTrapElement(uint32_t position, int64_t number, uint32_t octetCount, std::string_view label);
  void AddSecurityModelElement(uint32_t position, int64_t number, uint32_t octetCount,
                               std::string_view label);
  void AddMessageFlagsElement(uint32_t position, uint8_t flags, std::string_view label);
  // Text lines when every octet is printable, hex lines otherwise.
  void AddOctetsElements(uint32_t position, const uint8_t *octets, size_t count, std::string_view label);
  // Text lines of 32 characters; false (nothing added) when an octet is not printable.
  [[nodiscard]] bool AddTextElements(uint32_t position, const uint8_t *octets, size_t count,
                                     std::string_view label);
  void AddOidElement(uint32_t position, uint32_t octetCount, const std::vector<uint32_t> &arcs,
                     std::string_view label);
  // The four octets in dotted decimal; false (nothing added) for any other count.
  [[nodiscard]] bool AddIpAddressElement(uint32_t position, const uint8_t *octets, size_t count,
                                         std::string_view label);

 private:
  void AddHexElements(uint32_t position, const uint8_t *octets, size_t count, std::string_view label);
  void AddBitView(uint32_t position, uint8_t tag, uint8_t mask, std::string_view label,
                  std::string_view annotation);

  Level level_;
  bool title_;
  bool separators_;
  bool spare_;
  std::vector<DecodedElement> elements_;
};

// "1.0._._" style view of the bits of v that m selects (15 characters).
[[nodiscard]] std::string FormatBitPattern(uint8_t v, uint8_t m);
// "(30 hex)": the octet in two uppercase hexadecimal digits.
[[nodiscard]] std::string FormatHexNote(uint8_t v);
// The single text line of an element, without a line feed.
[[nodiscard]] std::string FormatElementLine(const DecodedElement &element);
// Length of FormatElementLine(element) without building it.
[[nodiscard]] size_t ElementLineLength(const DecodedElement &element);

}  // namespace sieve
