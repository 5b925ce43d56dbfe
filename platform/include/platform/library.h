// Loading shared libraries at run time by absolute path.
//
// Architecture: the suite's own run-time libraries (the decoder, plug-ins)
// are looked for in the running program's folder, then in the
// installation's library folder, and nowhere else: never in the current
// directory or through a search path, so nobody can slip a library in.
// System libraries (OpenSSL) are loaded by their soname from the system's
// library folders only.
#pragma once

#include "platform/types.h"

typedef void (*FARPROC)();

namespace kx {

// Loads the suite library "name" (a file name such as "libsieve.so") from
// ExecutableDir(), else InstallLibDir(). An absolute path is loaded as is; a
// relative path with a folder part is refused (ERROR_INVALID_PARAMETER).
// Null with ERROR_MOD_NOT_FOUND when neither holds it.
KX_PLATFORM_API HMODULE LoadLibraryAbsolute(const char *name);

// Loads a system library by soname ("libssl.so.3") from the system library
// folders (/lib, /usr/lib and their multiarch folders) by absolute path.
KX_PLATFORM_API HMODULE LoadSystemLibrary(const char *soname);

// The dlerror() text of the last failed load on this thread.
KX_PLATFORM_API const char *LastLibraryError();

}  // namespace kx

// The address of an exported symbol, or null (ERROR_PROC_NOT_FOUND). Cast the
// result to the function's real type.
KX_PLATFORM_API void *GetProcAddress(HMODULE module, const char *name);
KX_PLATFORM_API BOOL FreeLibrary(HMODULE module);
