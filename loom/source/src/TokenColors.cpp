// Loom's token colour table and its storage.
#include "loomsource/TokenColors.h"

#include "editor/SourceEditorState.h"

namespace loom {

// Holds the process-wide token colours in one function-local static, built on first call.
// LoadTokenColors fills it from a profile and passes a chosen background to the editor state;
// SaveTokenColors writes the same object back.
CTokenColors &AppTokenColors() {
  static CTokenColors colors;
  return colors;
}

COLORREF ViewBackground(int windowBackground) {
  if (windowBackground < 0) {
    // A system colour: its index in the low byte (-1 has none: the window colour).
    if (windowBackground == -1) return kx::editor::kSysColorWindow;
    // For example, -2 keeps 0xFE and becomes 0x800000FE.
    return 0x80000000u | (static_cast<COLORREF>(windowBackground) & 0xFFu);
  }
  return static_cast<COLORREF>(windowBackground);
}

void LoadTokenColors(kx::editor::ISourceProfile &profile) {
  CTokenColors &colors = AppTokenColors();
  colors.table.LoadProfile(profile);
  colors.windowBackground = profile.GetProfileInt(kTokenInfoSection, kWindowBackgroundValue, -1);
  // -1, also the default for a missing value, leaves the editor's background as it is.
  if (colors.windowBackground != -1)
    kx::editor::CSourceEditorState::Current().SetBackground(ViewBackground(colors.windowBackground));
  // Only a table loaded too short gets these defaults; a full one keeps its loaded styles.
  if (colors.table.GetSize() < kMibTokenTableSize) {
    colors.table.SetSize(kMibTokenTableSize);
    // COLORREF is laid out as 0x00BBGGRR, so the high colour byte is blue.
    colors.table.At(32).SetForeground(0x00FF0000, false, true);  // blue
    colors.table.At(32).SetStyle(kx::editor::STYLE_BOLD, false, true);
    colors.table.At(33).SetStyle(kx::editor::STYLE_BOLD, false, true);
    // Runs last so the print settings include the styles just set.
    colors.table.CopyScreenToPrint();
  }
}

void SaveTokenColors(kx::editor::ISourceProfile &profile) {
  CTokenColors &colors = AppTokenColors();
  colors.table.SaveProfile(profile);
  (void)profile.WriteProfileInt(kTokenInfoSection, kWindowBackgroundValue,
                                colors.windowBackground < 0 ? -1 : colors.windowBackground);
}

}  // namespace loom
