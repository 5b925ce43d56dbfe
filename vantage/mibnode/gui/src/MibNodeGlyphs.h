// The glyphs of the MIB node tools' buttons, from the program's action and
// button image lists.
#pragma once

class QToolButton;

enum class TGlyphList { Actions, Buttons };
void ApplyMibNodeGlyph(QToolButton *button, TGlyphList list, int index);
