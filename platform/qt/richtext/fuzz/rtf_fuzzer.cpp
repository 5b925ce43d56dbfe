// Fuzzes the RTF reader: any bytes give a document, never a crash, a hang or
// a leak.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kxqt/RichText.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static QGuiApplication *app = new QGuiApplication(*argc, *argv);
  (void)app;
  // Load the font database now, so that its one-time allocations do not
  // count against the first input.
  QTextDocument warmUp(QStringLiteral("warm up"));
  (void)warmUp.size();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  QTextDocument document;
  (void)kx::qt::SetRtf(document, std::string_view(reinterpret_cast<const char *>(data), size));
  // Laying the document out exercises the formats the reader produced.
  (void)document.size();
  return 0;
}
