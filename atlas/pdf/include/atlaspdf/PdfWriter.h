// Atlas's own PDF 1.2 writer: marked-up monospaced text in, a whole document
// in a caller-owned buffer out. Each conversion keeps its state in its own
// context, and the document information is kept per thread, so conversions
// on different threads do not meet.
#pragma once

#include <cstdint>

extern "C" {

// The document-information record; texts are NUL-terminated.
struct PdfDocumentInfo {
  char reserved[122];
  char creator[100];
  char author[100];
  char title[100];  // also shown in every page header
  char subject[100];
  char keywords[100];
  char headerComment[1014];  // lines beginning with "%", written after the file header
};

// JPEG images by number (from 1): bytes offsets[n-1] .. +lengths[n-1] of data.
// COUNT bounds the numbers the markup may name.
struct PdfImageTable {
  const int32_t *offsets;
  const int32_t *lengths;
  const unsigned char *data;
  int32_t count;
};

// Sets the document texts of the next PdfMakeDocument on this thread; 0.
int PdfSetDocumentInfo(const PdfDocumentInfo *info);
// Launch actions and images are left out unless the caller of this thread
// allows them (nonzero); off by default.
int PdfAllowActiveContent(int allow);
// Converts LENGTH bytes of markup into a document on paper of the given size
// in millimetres; 0 on success, -1 when memory ran out (nothing handed out).
int PdfMakeDocument(const char *text, int length, char **document, unsigned *documentLength,
                    const PdfImageTable *images, int pageWidthMm, int pageHeightMm);
// Frees a buffer that PdfMakeDocument handed out; 0.
int PdfFreeBuffer(char **document);
}

namespace atlas {
// The producer banner every document carries.
inline constexpr const char *kPdfProducer = "ZaveVUV V0.07 alpha 08.03.99";
}  // namespace atlas
