// The parts of a compiler run that need no window library: the compiler
// front end's settings as Forge reads them, the argument vector built from
// them, and the record the compiler sends back for each broken type
// assignment or unlinked node. forgetool's open road uses them as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace forge::dialogs {

// The compiler front end's settings as Forge reads them.
struct CompilerSettings {
  std::string compilerPath;
  std::string maximumErrors = "100";
  int skipCompiled = 0;
  int reuseCommand = 1;
  int strictComments = 0;
  int readFromRegistry = 1;
  int specifySource = 1;
  std::string additionalParameters;
};

// One entry of the global aliases file: the compiler knows the module named
// by key also under the name value.
struct CAliasData {
  std::string key;
  std::string value;
};

// A module name: a letter first, then letters, digits and single hyphens,
// not ending with a hyphen.
bool IsModuleName(const std::string &name);

// Splits free text at blanks; double quotes group words and are dropped.
std::vector<std::string> SplitParameters(const std::string &text);

// The compiler's argument vector: the program, "-e" with the error limit,
// "-rr", one "-Akey:value" per alias, "-n", "-oc", the additional
// parameters, in mode 0 "-ob0x" with the worker's thread as eight lower-case
// hex digits, the source, "-sc" joined to the database path, "-ok".
std::vector<std::string> BuildCompilerArguments(const CompilerSettings &settings,
                                                const std::vector<CAliasData> &aliases, int mode,
                                                uint32_t threadId, const std::string &source,
                                                const std::string &database);

// A compiler record as the compiler archives it: the class name, the kind,
// the name, the thread and the signature. False for a short or damaged block.
struct CompilerRecord {
  std::string className;
  uint32_t kind = 0;
  std::string name;
  uint32_t threadId = 0;
  uint32_t magic = 0;
};
bool DecodeCompilerRecord(const void *data, size_t size, CompilerRecord *record);

}  // namespace forge::dialogs
