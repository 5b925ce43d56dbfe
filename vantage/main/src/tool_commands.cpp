// The handlers of the main window's file, window-list and tool commands.
#include "main/Vantage.h"

std::function<void()> TZormVT32::ToolCommandHandler(int id) {
  switch (id) {
    case cmFileSave:
      return [this] { FileSaveExecute(); };
    case cmFileLoad:
      return [this] { FileLoadExecute(); };
    default:
      return {};
  }
}
