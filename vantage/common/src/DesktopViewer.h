// The viewer a Linux desktop registered for a file type or URL scheme: the
// shared MIME database's glob patterns, the mimeapps.list defaults, and the
// command line of the application's desktop entry.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// The MIME type of a file name by the glob patterns of the shared MIME
// database ($XDG_DATA_HOME, then $XDG_DATA_DIRS); empty when none matches.
std::string MimeTypeForFileName(const std::string &fileName);

// "x-scheme-handler/<scheme>" for a URL with a scheme other than "file",
// else empty.
std::string SchemeHandlerType(const std::string &target);

// The desktop entry of the default application for the MIME type
// (mimeapps.list defaults, then entries that list the type); empty when the
// desktop knows none.
std::string DefaultApplicationEntry(const std::string &mimeType);

// The argument vector (program first, an absolute path) that opens target
// with the desktop entry; false when the entry cannot run.
bool EntryCommandLine(const std::string &entryPath, const std::string &target,
                      std::vector<std::string> *argv);

}  // namespace desktop
