// What the main window's printing computes apart from the pages: the size
// text of a printed module and the printer the print commands share.
#pragma once

#include <cstdint>
#include <string>

class QPrinter;

// The page options of the print setup dialog.
struct TPrintPageOptions {
  bool header = true;
  bool headerLine = true;
  bool footer = true;
  bool footerLine = true;
  bool logo = false;
};

// "1024 bytes", "1.5 KB (1536 bytes)", "1.0 MB (1048577 bytes)".
[[nodiscard]] std::string PrintedModuleSize(uint64_t bytes);
// The printer the print setup dialog shows and the previews print on.
[[nodiscard]] QPrinter &VantagePrinter();
