// The export road: generation into memory, then one atomic write.
#include "forgewriter/ExportRoad.h"

#include <filesystem>

#include "forgewriter/SmiWriter.h"
#include "platform/folders.h"

namespace forge {

std::string ProposedExportName(const CForgeDoc &document, bool html) {
  const ComponentTree &tree = *document.GetTreeView();
  const CComponentNode *first = tree.GetTreeItemComponent(tree.GetFirstChild(kNoItem));
  std::string module = first != nullptr && first->GetModuleName() != nullptr ? first->GetModuleName() : "";
  return (module.empty() ? std::string("Default") : module) + (html ? ".html" : ".my");
}

ExportOutcome ExportToFile(CForgeDoc &document, const ForgeOptions &options, const std::string &path,
                           bool html, const std::function<int()> &check) {
  ExportOutcome outcome;
  // The check decides before any file is touched.
  if (options.performCheck == 1 && check && check() == 1) {
    outcome.result = 0;
    return outcome;
  }
  SmiWriter writer(document, options, html);
  writer.SetOutputName(std::filesystem::path(path).filename().string());
  std::string text;
  if (!writer.GenerateSource(&text)) {
    outcome.message = "Error while creating source file.";
    return outcome;
  }
  // Generated output, made again from the document at will: written beside
  // and renamed over (a failed writer never leaves a part), without waiting
  // for the disk. A file written again keeps its permission bits.
  if (!kx::WriteFileAtomic(path, text, kx::ReplacedFileMode(path), /*durable=*/false)) {
    outcome.message = "Error opening source file.";
    return outcome;
  }
  std::string folder = std::filesystem::path(path).parent_path().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  outcome.exportPath = folder;
  // The front end is handed the file's full path: it does not run in this
  // program's folder when it is already running.
  if (!html && options.runAnvil == 1) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    std::string file = error ? path : full.string();
    // The front end reads the text behind the last comma of its file
    // argument as a line number: a path that holds a comma gets line 0
    // behind it, or the front end would open the path cut at that comma.
    if (file.find(',') != std::string::npos) file += ",0";
    outcome.compilerRequest = {options.compilerPath, "-e", file};
  }
  outcome.result = 1;
  return outcome;
}

int ExportPreview(CForgeDoc &document, const ForgeOptions &options, std::string *text,
                  const std::function<int()> &check) {
  if (options.performCheck == 1 && check && check() == 1) return 0;
  SmiWriter writer(document, options, false);
  return writer.GenerateSource(text);
}

}  // namespace forge
