// Random markup through the whole writer: every read and write stays inside
// the writer's tables (run under the sanitizers).
#include <cstddef>
#include <cstdint>

#include "atlaspdf/PdfWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size > 200000) return 0;
  PdfDocumentInfo info{};
  info.creator[0] = 'f';
  PdfSetDocumentInfo(&info);
  char *document = nullptr;
  unsigned length = 0;
  if (PdfMakeDocument(reinterpret_cast<const char *>(data), static_cast<int>(size), &document, &length, nullptr,
                      210, 297) == 0)
    PdfFreeBuffer(&document);
  return 0;
}
