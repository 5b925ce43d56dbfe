// The export commands' road: the file name proposed, the check before
// anything is written, the SMI or HTML text written beside the target and
// renamed over it, the remembered folder and the compiler start that an
// SMI export asks of the shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "forgemodel/ForgeDocument.h"

namespace forge {

// "MODULE.my" or "MODULE.html"; "Default.my" or "Default.html" without a module name.
std::string ProposedExportName(const CForgeDoc &document, bool html);

struct ExportOutcome {
  // 1 when the road ended normally, 0 when writing or generating failed.
  int result = 0;
  // The message shown on failure (empty on success).
  std::string message;
  // The folder of the written file, without a trailing separator; empty when nothing was written.
  std::string exportPath;
  // The compiler start asked of the shell: [Compiler Path, "-e", path]; empty when none.
  std::vector<std::string> compilerRequest;
};

// Writes the document's SMI source (or its HTML page) to path. The check
// runs before the file is touched (1 from it declines: nothing is written);
// the text goes to a file beside path that is renamed over it at the end,
// so declining or failing leaves an existing file as it was.
ExportOutcome ExportToFile(CForgeDoc &document, const ForgeOptions &options, const std::string &path,
                           bool html, const std::function<int()> &check = {});

// The SMI text for the preview (no file name in the header and footer).
int ExportPreview(CForgeDoc &document, const ForgeOptions &options, std::string *text,
                  const std::function<int()> &check = {});

}  // namespace forge
