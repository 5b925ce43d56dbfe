// The glyphs of the MIB node tools' buttons, from the program's action and
// button image lists.
#pragma once

class QToolButton;
class QWidget;

enum class TGlyphList { Actions, Buttons };
void ApplyMibNodeGlyph(QToolButton *button, TGlyphList list, int index);
// A tool-bar button: flat, 25 pixels square, with the hint and the glyph.
QToolButton *MibNodeSpeedButton(QWidget *parent, const char *hint, TGlyphList list, int image);
