// Writing one export file beside its place and renaming it there, telling a
// file that could not be created apart from one that could not be written.
#pragma once

#include <string>
#include <string_view>

namespace atlas {

enum class OutputFileResult { kWritten, kOpenFailed, kWriteFailed };

// Writes BYTES as the file PATH: into a new file in the same folder first,
// then renamed over PATH, so a failure never leaves a half-written file and
// a writer killed part way leaves no temporary that a later write keeps.
OutputFileResult WriteOutputFile(const std::string &path, std::string_view bytes);

bool PathExists(const std::string &path);
bool IsFolder(const std::string &path);
// PATH less its last "/" and what follows; PATH itself when it has none.
std::string FolderOf(const std::string &path);
// FOLDER and NAME joined by one "/".
std::string JoinPath(const std::string &folder, const std::string &name);

}  // namespace atlas
