// The YANG entry of the export format table: one translator per module,
// loaded, translated, written as text and unloaded again.
#include <memory>
#include <optional>
#include <string>

#include "atlascommon/ExportFormats.h"
#include "atlasyang/Smidb2Yang.h"

namespace atlas {

namespace {

class YangExporter : public ModuleExporter {
 public:
  std::optional<std::string> ExportModule(const std::string &input, bool isFile,
                                          const std::string &) override {
    CSmidb2Yang translator;
    if (!translator.LoadModule(isFile ? "SmiFile:" + input : input, true)) return std::nullopt;
    const bool translated = translator.TranslateModule();
    std::optional<std::string> text;
    if (translated) text = translator.ModuleText();
    translator.UnloadModule(translator.LoadName());
    return text;
  }
};

}  // namespace

void InstallYangExporter() {
  InstallExporter(kFormatYang, [] { return std::unique_ptr<ModuleExporter>(new YangExporter); });
}

}  // namespace atlas
