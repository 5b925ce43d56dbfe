// A coloured, read-only text log: every piece of text goes in as a small RTF
// fragment carrying its font, size, colour, bold and italic, read at the
// current selection by the platform's RTF reader. Beside it, the converters
// that prepare plain text for such fragments.
#pragma once

#include <QTextEdit>
#include <string>
#include <vector>

#include "editor/Export.h"

namespace kx::editor {

class KXUI_API CKxEdit : public QTextEdit {
 public:
  static constexpr const char *kRuntimeClassName = "CKxEdit";
  static constexpr int kPaletteSize = 17;

  explicit CKxEdit(QWidget *parent = nullptr);

  // The palette entry (red in the low byte); entry 16 is the window-text colour.
  [[nodiscard]] static unsigned PaletteColour(int index);

  int SetTextFont(const char *face, int points);
  int SetDefaultFonts(int keep);
  int AppendRtf(const char *text, int newParagraph, int bold, int italic, unsigned colour);
  int AppendRtfEx(const char *text, int newParagraph, int bold, int italic, int paletteIndex, int font);
  int AppendString(const char *text, int newParagraph);
  int BeginDeferred();
  int FlushDeferred();
  void ClearText();
  void SelectAllHidden();

  // The fragments as they are built (what the append operations stream in).
  [[nodiscard]] std::string BuildRtf(const char *text, int newParagraph, int bold, int italic,
                                     unsigned colour) const;
  [[nodiscard]] std::string BuildRtfEx(const char *text, int newParagraph, int bold, int italic,
                                       int paletteIndex, int font) const;

  int fontSize = 0;
  std::string faceName;
  int fixedFontSize = 0;
  std::string fixedFaceName;
  std::string colorTable;
  std::string pending;
  int deferred = 0;

 private:
  // Where each collected fragment starts in pending: each is read on its own.
  std::vector<size_t> pendingStarts_;
  [[nodiscard]] std::string TabStops() const;
  void Add(const std::string &fragment);
  void Stream(const std::string &rtf);
};

// Text converters: out is emptied first when clear is set; 0 for a missing text.
KXUI_API int RtfEscape(const char *text, std::string &out, int clear);
KXUI_API int RtfNewlines(const char *text, std::string &out, int clear);
KXUI_API int RtfContinuationTabs(const char *text, std::string &out, int clear, int skipFirst);
KXUI_API int RtfHangingText(const char *text, std::string &out, int clear);

}  // namespace kx::editor
