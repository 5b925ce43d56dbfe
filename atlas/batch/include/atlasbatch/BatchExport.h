// The batch export of one module from the command line: the exit status
// that tells a calling script what happened, and one driver per format.
#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "atlasbatch/CommandLine.h"

namespace atlas {

enum BatchStatus {
  kBatchExported = 1,
  kBatchInputFileMissing = 2,
  kBatchNoInput = 3,
  kBatchNoFormat = 4,
  kBatchOutputFolderMissing = 5,
  kBatchExportFailed = 6,
  kStartFailed = 7,  // windows were asked for and cannot be shown
};

// What a batch run takes from its surroundings.
struct BatchContext {
  std::string exportsFolder;           // the support files' source; empty: the installation's
  std::function<std::tm()> localTime;  // the MOSY header's clock; empty: now
};

struct BatchResult {
  int status = 0;
  std::string message;  // one line for standard error; empty for status 1
};

// Checks the command line's input, format and folder and runs the export.
BatchResult RunBatch(const CAtlasCommandLineInfo &info, const BatchContext &context = {});

// Runs the driver of INFO's format into OUTPUTFOLDER (ending with "/");
// false (with the reason in MESSAGE) when it fails or the format has none.
bool RunBatchExport(const CAtlasCommandLineInfo &info, const std::string &outputFolder,
                    const BatchContext &context, std::string *message);

}  // namespace atlas
