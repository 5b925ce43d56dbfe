// Reading rich text (RTF) into a QTextDocument.
//
// The windowed programs build their coloured logs and detail panes as small
// RTF fragments. The reader understands the part of RTF those fragments use:
// the header words (\rtf1 \ansi \ansicpg \deff), the font and colour tables,
// \plain \pard \tx \f \fs \cf \cb \b \i \ul \par \line \tab, the escapes
// \'hh and \uN (with \ucN), and the escaped characters \\ \{ \}. Other
// control words are skipped and their text kept; {\* ...} groups are
// skipped whole. Literal text bytes are UTF-8 (the programs stream their
// fragments in that code page); \'hh bytes are Windows-1252 unless the header
// says \ansicpg65001.
//
// Damaged input never fails: a text that does not start with "{\rtf" is
// inserted as plain text; groups left open at the end are closed (the
// programs' own fragments rely on that); braces that close more groups than
// were opened end the document; truncated escapes are dropped; nesting
// deeper than a fixed limit keeps its text in the formatting of the deepest
// group kept.
#pragma once

#include <string_view>

#include "kxqt/Export.h"

class QString;
class QTextCursor;
class QTextDocument;

namespace kx::qt {

enum class RtfReadResult {
  kRichText,   // read as RTF
  kPlainText,  // not RTF: inserted as plain text
};

// Inserts the RTF text at the cursor, replacing its selection, as one undo
// step. The cursor ends after the inserted text.
KXQT_API RtfReadResult InsertRtf(QTextCursor &cursor, std::string_view rtf);

// Replaces the whole content of the document by the RTF text.
KXQT_API RtfReadResult SetRtf(QTextDocument &document, std::string_view rtf);

// Replaces the characters a document must not hold by U+FFFD, as the reader
// does with the text it inserts: C0 controls other than tab, the object
// replacement character, the non-characters QTextDocument uses as frame
// marks and unpaired surrogates.
KXQT_API void SanitizeDocumentText(QString &text);

}  // namespace kx::qt
