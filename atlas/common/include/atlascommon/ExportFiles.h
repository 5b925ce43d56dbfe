// Writing export files and copying the files that exports need beside them
// (the XML DTD, the Dynamic HTML script and images) from the installation's
// "Exports" folder, which lies beside the program's folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace atlas {

class ShellServices;

// Writes TEXT as the whole file PATH: beside it first, then renamed over
// it, so a failed write leaves the old file as it was. Not synced to disk: an
// export is written again at will, and a sync per file would cost a batch of
// small exports more than the exporting itself. False on any error.
[[nodiscard]] bool WriteTextFile(const std::string &path, std::string_view text);

// WriteTextFile, but an existing file is only replaced when the owner's
// "Yes to All" is set or its overwrite question answers Yes or Yes to All
// (which sets the flag). False when nothing was written.
[[nodiscard]] bool WriteExportFile(ShellServices &owner, const std::string &path, std::string_view text);

// Cuts PATH at its last "/" and once more: the folder above the file's
// folder. False when it could not cut twice (PATH is then cut once or not).
bool GetGrandparentFolder(std::string &path);

// The installation's "Exports" folder: beside the running program's folder.
std::string ProgramExportsFolder();

// Whether PATH is a folder that this user may create files in.
bool IsWritableFolder(const std::string &path);

// Where folder choosers and output folders start when the user has not
// chosen one yet: the user's documents folder, else the home folder (the
// installed program's own folder is no place to write after an install).
std::string UserStartFolder();

// Copies "smi.dtd" from EXPORTS into OUTPUTFOLDER unless one is there
// already (never replacing it). False when the source is missing.
bool CopySmiDtd(const std::string &outputFolder, const std::string &exports = ProgramExportsFolder());

// Copies "smi.xsd", the shared SMI types of the XML Schema exports, in the
// same way.
bool CopySmiXsd(const std::string &outputFolder, const std::string &exports = ProgramExportsFolder());

// Copies "arbor.js" (unless there already) and, when OUTPUTFOLDER has no
// "img" folder, creates it with every "*.gif" of EXPORTS/img. False for an
// empty folder text, a missing source or an "img" folder not created.
bool CopyDhtmlSupportFiles(const std::string &outputFolder,
                           const std::string &exports = ProgramExportsFolder());

// The file name made from a module name: "/" becomes "_" so the file stays
// in its folder; nothing for an empty name, "." or "..".
std::optional<std::string> ExportFileBaseName(std::string_view moduleName);

}  // namespace atlas
