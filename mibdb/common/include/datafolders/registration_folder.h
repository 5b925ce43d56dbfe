// Names and paths of the module registration folder, shared by the
// registration library, the MIB database and the programs that list modules.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kx {

// Sub folders of the shared data folder, as CreateCommonDataPath takes them.
inline constexpr const char *kSmiModulesFolder = "SMI Modules";
inline constexpr const char *kRegistrationsFolder = "SMI Modules\\Module Registrations";
inline constexpr const char *kAliasesFolder = "SMI Modules\\Global Aliases";
inline constexpr const char *kAliasesFile = "aliases.ini";

// Sections and keys of registration and alias files.
inline constexpr const char *kModuleSection = "Module";
inline constexpr const char *kModuleIdentityKey = "Module Identity";
inline constexpr const char *kRootOidKey = "Root OID";
inline constexpr const char *kDatabasePathKey = "Database Path";
inline constexpr const char *kSourcePathKey = "Source Path";
inline constexpr const char *kAliasesSection = "Aliases";

// Lock timings: the registration library's and the database's readers.
inline constexpr unsigned kWriterLockWaitMs = 50;
inline constexpr unsigned kWriterLockRetries = 10;
inline constexpr unsigned kReaderLockWaitMs = 100;
inline constexpr unsigned kReaderLockRetries = 600;

// A module name may name a file of the registrations folder: it is not empty
// and holds no "/", "\" or "..", so it can never lead out of the folder.
[[nodiscard]] bool IsSafeModuleName(std::string_view name);

// The registration file of NAME in FOLDER: FOLDER/NAME.ini when it exists,
// else an existing file whose name equals NAME + ".ini" ignoring letter case,
// else FOLDER/NAME.ini. (Of two modules whose names differ in case only,
// each so finds its own file.) Empty for a name that is not safe.
[[nodiscard]] std::string RegistrationFilePath(const std::string &folder, std::string_view name);

// Every existing file of FOLDER named NAME + ".ini" ignoring letter case.
[[nodiscard]] std::vector<std::string> RegistrationFilesOf(const std::string &folder, std::string_view name);

// The regular files of FOLDER whose names end in ".ini" (any letter case), in
// the order the folder lists them.
[[nodiscard]] std::vector<std::string> ListIniFiles(const std::string &folder);

// True for the name of a temporary file that replacing a data file leaves when
// its writer dies (ParseReplacementTemporary).
[[nodiscard]] bool IsReplacementTemporary(std::string_view name);

// ListIniFiles, also collecting the replacement temporaries of the folder.
void ListIniFilesAndTemporaries(const std::string &folder, std::vector<std::string> *iniFiles,
                                std::vector<std::string> *temporaries);

}  // namespace kx
