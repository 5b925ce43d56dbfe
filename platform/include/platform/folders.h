// The suite's folders and safe file replacement.
//
// Architecture: every folder is resolved from the environment at each call
// (tests point the variables at a temporary folder): per-user data in
// $XDG_DATA_HOME/Korinex, per-user settings in $XDG_CONFIG_HOME/korinex, the
// shared data folder in $KORINEX_SHARED_DIR (else /var/lib/korinex when
// writable, else $XDG_DATA_HOME/Korinex/Shared), the machine folder in
// $KORINEX_MACHINE_DIR (else /var/lib/korinex/machine when writable, else
// $XDG_STATE_HOME/korinex/machine). XDG variables that are empty or not
// absolute are ignored, as the XDG rules say. Paths are UTF-8 strings without
// a trailing slash. A file is replaced by writing a temporary file beside it
// and renaming it over the old one, never by deleting or truncating first.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "platform/types.h"

namespace kx {

KX_PLATFORM_API std::string HomeDir();
// Shared ("common application data") folder of the suite.
KX_PLATFORM_API std::string SharedDataDir();
// Folder of the machine-wide registry.
KX_PLATFORM_API std::string MachineDir();
// Per-user application data: $XDG_DATA_HOME/Korinex.
KX_PLATFORM_API std::string UserDataDir();
// Per-user settings: $XDG_CONFIG_HOME/korinex.
KX_PLATFORM_API std::string UserConfigDir();
// $XDG_DOCUMENTS_DIR, else ~/Documents.
KX_PLATFORM_API std::string DocumentsDir();
// $XDG_RUNTIME_DIR when it is the user's own folder closed to others (made
// with mode 0700 when it is not there and its parent allows), else a private
// /tmp/korinex-runtime-UID (mode 0700).
KX_PLATFORM_API std::string RuntimeDir();
// The private /tmp/korinex-runtime-UID (mode 0700, made when missing); empty
// when a folder of that name is someone else's or cannot be made.
KX_PLATFORM_API std::string PrivateRuntimeDir();
// $TMPDIR, else /tmp.
KX_PLATFORM_API std::string TempDir();
// Folder of the running program (/proc/self/exe).
KX_PLATFORM_API std::string ExecutableDir();
// The installation's library folder (beside the program's folder: ../lib).
KX_PLATFORM_API std::string InstallLibDir();

// Creates a folder and its missing parents; an existing folder is no error.
// shared: created folders get mode 2775 (group-writable, files inherit the
// group), never world-writable. Returns false (last error set) on failure.
[[nodiscard]] KX_PLATFORM_API bool CreateFolderTree(const std::string &path, bool shared);

// Mode for files in shared folders: group-writable, never world-writable.
constexpr mode_t kSharedFileMode = 0664;

// Replaces (or creates) a file with the given bytes: temporary file in the
// same folder, fsync (unless durable is false: output that can be written
// again, where a crashed system may keep the old file or an empty new one but
// a crashed writer never leaves a partial one), rename over the old one
// (without durable, an old regular file is swapped with the new one and then
// removed, which spares the file system an immediate write-out). On any
// error (disk full, no permission) returns false with the last error set,
// removes the temporary file and leaves the old file as it was. The
// temporary is named "NAME.tmp-PID-XXXXXX" (the writer's process id and six
// random letters and digits). Before it writes, it removes the temporaries
// of path that writers left when they died (RemoveStaleTemporaries); a
// process reads a folder for them once and again only when the folder's
// times show that someone else changed it, so that writing many files into
// one folder does not read the whole folder for each.
// A path naming something other than a regular file (a device such as
// /dev/null, a pipe) is written in place instead; a folder gives false.
// A path that is a symbolic link writes the file the link names; the link stays.
// A link of another owner (but root) is replaced instead, whatever it names.
[[nodiscard]] KX_PLATFORM_API bool WriteFileAtomic(const std::string &path, std::string_view bytes,
                                                   mode_t mode = 0644, bool durable = true);

// The file that a replacement of path is made beside and renamed over: the
// end of the writer's own chain of symbolic links (so that the link stays
// and the file it names gets the new bytes), path itself when it is no link,
// a link of someone else's or a chain without end.
KX_PLATFORM_API std::string LinkTarget(const std::string &path);

// The permission bits a file written to path should get: those of the
// regular file already there (a user's private or group-shared document
// stays so when saved again), else mode.
KX_PLATFORM_API mode_t ReplacedFileMode(const std::string &path, mode_t mode = 0644);

// The file a replacement temporary stands for, and its writer's process id
// (0 for the older name "NAME.tmp-XXXXXX", which carries none); false for a
// name of neither form.
KX_PLATFORM_API bool ParseReplacementTemporary(std::string_view name, std::string_view *target,
                                               pid_t *writer);

// Removes the regular files beside path named as temporaries of it whose
// writer is gone: its process no longer runs, or was started after the file
// was last written (its id was taken again); an older-style temporary counts
// as gone when it was last written before this process started. A writer at
// work keeps its temporary. Called by WriteFileAtomic; a program may call it
// at its start.
KX_PLATFORM_API void RemoveStaleTemporaries(const std::string &path);

// Reads a whole file; false when it cannot be read.
[[nodiscard]] KX_PLATFORM_API bool ReadFileBytes(const std::string &path, std::string &bytes);

// Reads a whole regular file of at most maxBytes bytes. False with the last
// error set when it cannot be opened or read, when it is no regular file
// (ERROR_ACCESS_DENIED; it is opened without blocking, so a FIFO never holds
// the caller), or when it is longer (ERROR_FILE_TOO_LARGE; nothing past the
// limit is read).
[[nodiscard]] KX_PLATFORM_API bool ReadRegularFile(const std::string &path, size_t maxBytes,
                                                   std::string &bytes);

// Finds an entry of dir whose name equals name ignoring ASCII case (an exact
// match wins). Returns the full path, or an empty string when none matches.
KX_PLATFORM_API std::string FindFileNoCase(const std::string &dir, std::string_view name);

}  // namespace kx
