// Options of one compiler run and the output channel every part writes through.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace anvil {

using Text = std::optional<std::string>;

// Output levels: a message prints when its level shares a bit with the output mask.
enum OutputLevel : uint32_t {
  kOutListing = 2,
  kOutSummary = 4,
  kOutCompiling = 8,
  kOutFile = 16,
  kOutScan = 32,
  kOutSave = 64,
  kOutRegister = 128,
  kOutUsage = 256,
  kOutBanner = 512,
  kOutFinished = 1024,
  kOutInfo = 2048,
  kOutWarning = 4096,
  kOutError = 8192,
};

inline constexpr uint32_t kDefaultOutputMask = 0x3FFF;
inline constexpr size_t kLogBufferSize = 10240;

// Messages-shown bits (-P letters).
enum : int32_t { kShowInfos = 1, kShowWarnings = 2, kShowErrors = 4 };

struct CStartupOptions {
  Text inputName;
  Text printSymbolsName, printNodesName, printSequencesName, printTrapsName;
  Text databaseName;
  bool scan = false, scanImports = false;
  bool printSymbols = false, printTraps = false, printNodes = false, printSequences = false;
  bool save = false, saveNextToSource = false, saveAll = false;
  bool registerSource = false, registerDatabase = false, readRegistrations = false;
  bool overwriteSource = false, overwriteDatabase = false;
  bool saveSequences = false, noDescriptions = false, allowUnreferencedSequences = false,
       skipCompiled = false;
  bool includeSubfolders = false, strictComments = false, keepComments = false;
  bool importSupportsModules = false, importComplianceModules = false, importGroupItems = false;
  int32_t operationMode = 1;
  int32_t messagesShown = 7;
  bool batch = false, stopBatchOnFailure = false, fileList = false, useRegisteredSources = false;
  uint32_t editorThread = 0;

  bool Strict() const { return operationMode == 0; }
  bool Builder() const { return operationMode >= 2; }
};

uint32_t OutputMask();
void SetOutputMask(uint32_t mask);

// Replaces where output goes (standard output when none); tests capture it.
void SetOutputSink(std::function<void(std::string_view)> sink);

// Formats and writes one message. Answers 1 when the level is masked out,
// else the formatted length (negative when the text was cut).
int LogMessage(uint32_t level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// True when output goes to the standard output and some of it could not be
// written there (a full disk, a closed file): a listing the caller asked for
// is incomplete, so the run has failed.
bool StandardOutputFailed();

}  // namespace anvil
