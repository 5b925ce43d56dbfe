// The SMI conversion into a new document of the program. Kept apart from
// the main window's header: the conversion names its equivalence lookup as
// the main window names its table class.
#pragma once

#include <functional>
#include <vector>

#include "forgechecks/CheckDriver.h"
#include "forgemodel/ForgeOptions.h"
#include "forgemodel/ImportEquData.h"

class QWidget;

namespace forge::shell {

class ForgeDocument;

struct ConversionSetting {
  // The main window's live options.
  ForgeOptions options;
  // The main window's IMPORTS equivalences, in table order.
  std::vector<CImportEquData> equivalences;
  CheckDriver *driver = nullptr;
  // The owner of the conformance wizard.
  QWidget *parent = nullptr;
  // A new, empty, visible document of the SMI version; null when none was made.
  std::function<ForgeDocument *(int version)> newDocument;
};

// Converts the source's module into a new document of the other SMI
// version (the conformance wizard first when converting to SMIv2 with
// "Generate Conformance" 1). The new document, titled with its module
// name; null when none was made or the conversion failed or was cancelled
// (the new document is then closed without asking).
ForgeDocument *ConvertIntoNewDocument(ForgeDocument &source, const ConversionSetting &setting);

}  // namespace forge::shell
