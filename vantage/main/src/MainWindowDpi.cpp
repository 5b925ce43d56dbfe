// The main window's DPI pass: the program-wide resolution values from the
// screen, the status bar's height and the widths of its picture panels.
// The window's picture sets follow the resolution class (MainImageList).
#include "kxqt/StatusPanels.h"
#include "main/Vantage.h"
#include "vantagegui/DpiScaling.h"

bool TZormVT32::ApplyDpiScalingStyle() {
  SetProgramDpi(PrimaryScreenDpi());
  if (StatusBar1) {
    AdjustStatusBarForDpi(StatusBar1, DpiClass, this);
    SetStatusPanelWidthForDpi(StatusBar1, DpiClass, 3, 1, true);
    SetStatusPanelWidthForDpi(StatusBar1, DpiClass, 4, 3, false);
    SetStatusPanelWidthForDpi(StatusBar1, DpiClass, 5, 1, false);
  }
  return true;
}
