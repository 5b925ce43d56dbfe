// Feeds arbitrary bytes to the document loader and writes back what parses.
#include <cstddef>
#include <cstdint>
#include <string>

#include "quill/quill.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const int ready = QuillInit();
  if (!ready) return 0;
  HQUILLDOC doc = QuillCreateDocument();
  if (QuillLoadFromBufA(doc, reinterpret_cast<const char *>(data), static_cast<DWORD>(size))) {
    int capacity = 0;
    QuillWriteToStringA(doc, nullptr, &capacity);
    std::string out(static_cast<size_t>(capacity), '\0');
    QuillWriteToStringA(doc, out.data(), &capacity);
    HQUILLNODE root = QuillGetRootNode(doc);
    for (int i = 0; i < QuillGetNodeAttributeCount(doc, root); ++i) {
      char name[64];
      int room = sizeof name;
      QuillGetNodeAttributeNameA(doc, root, i, name, &room);
    }
  }
  QuillReleaseDocument(doc);
  return 0;
}
