// Line ends to CR LF and the common indentation taken off.
#include "forgemodel/LineBreaks.h"

namespace forge {

int NormalizeLineBreaks(const char *text, std::string &out, bool clear) {
  if (text == nullptr) return 0;
  if (clear) out.clear();
  int indent = -1;  // the indentation to remove, once a non-empty line set it
  const char *p = text;
  while (*p != '\0') {
    if (*p == '\r' || *p == '\n') {
      char first = *p++;
      if ((*p == '\r' || *p == '\n') && *p != first) ++p;  // CR LF or LF CR is one line end
      out += "\r\n";
      // The blanks and tabs that begin the next line.
      const char *start = p;
      while (*p == ' ' || *p == '\t') ++p;
      int blanks = static_cast<int>(p - start);
      bool emptyLine = *p == '\r' || *p == '\n' || *p == '\0';
      if (indent < 0) {
        if (!emptyLine) indent = blanks;
        continue;  // dropped: they set the indentation, or the line is empty
      }
      // Keep what lies beyond the indentation.
      p = start + (blanks < indent ? blanks : indent);
      continue;
    }
    out += *p++;
  }
  return 1;
}

}  // namespace forge
