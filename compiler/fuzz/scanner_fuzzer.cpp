// Feeds arbitrary bytes through the source buffer and the scanner until the end-of-file token.
#include <cstddef>
#include <cstdint>

#include "options.h"
#include "scanner.h"
#include "source_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = [] {
    anvil::FillCharClasses();
    anvil::SetOutputSink([](std::string_view) {});
    return true;
  }();
  (void)once;
  static anvil::CKeywordTable keywords;
  for (int strict = 0; strict < 2; ++strict) {
    anvil::CSourceFileBuffer buffer;
    if (!buffer.OpenMemory(data, size, "fuzz.mib")) return 0;
    anvil::CTextScanner scanner;
    scanner.SetSource(&buffer);
    scanner.SetKeywordTable(&keywords);
    scanner.SetStrictComments(strict == 1);
    scanner.SetKeepComments(true);
    // Every token consumes at least one byte, so the count is bounded by the input.
    for (size_t i = 0; i <= size + 2; ++i) {
      if (scanner.NextToken()->code == anvil::kTokEof) break;
    }
    if (scanner.NextToken()->code != anvil::kTokEof) __builtin_trap();
  }
  return 0;
}
