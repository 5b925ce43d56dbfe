// Loom's token colour table: one record per token kind that every MIB
// source view draws with, the window background of the views, and their
// storage in the profile's "TokenInfo" section ("WndBkClr" beside the
// library's values).
#pragma once

#include "editor/SourceTokenInfo.h"

namespace loom {

inline constexpr char kTokenInfoSection[] = "TokenInfo";
inline constexpr char kWindowBackgroundValue[] = "WndBkClr";
// The table's size after start: the MIB lexer's reserved words (32) and key words (33).
inline constexpr int kMibTokenTableSize = 34;

struct CTokenColors {
  kx::editor::CSourceTokenInfoTableMfc table;
  // A colour, the system window colour (0x80000005) or -1 when none was chosen.
  int windowBackground = -1;
};

// The table of this program's views.
CTokenColors &AppTokenColors();

// Reads the table and "WndBkClr" (a chosen colour becomes the views'
// background); a table shorter than 34 grows, with reserved words blue and
// bold and key words bold, printing as on the screen.
void LoadTokenColors(kx::editor::ISourceProfile &profile);
// Writes the table and "WndBkClr" (-1 for anything below 0).
void SaveTokenColors(kx::editor::ISourceProfile &profile);
// The background the views draw: the system window colour for -1 or a
// system colour, else the chosen colour.
COLORREF ViewBackground(int windowBackground);

}  // namespace loom
