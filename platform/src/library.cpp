// Run-time loading of libraries by absolute path.
#include "platform/library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"

namespace {

// Written by failed loads only; GetProcAddress and FreeLibrary report through the last error
// alone.
thread_local std::string tLoadErrorText;

// RTLD_NOW makes an unresolved symbol fail here instead of at its first call; RTLD_LOCAL keeps the
// library's symbols from resolving references in libraries loaded later.
HMODULE Open(const std::string &path) {
  void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char *text = dlerror();
    tLoadErrorText = text ? text : "cannot load " + path;
  }
  return static_cast<HMODULE>(handle);
}

// Keeps folder + "/" + name directly inside the folder: "a.so" passes, "../a.so" fails on its
// slash. The name must not be null, so callers test that first.
bool PlainFileName(const char *name) {
  std::string_view n(name);
  return !n.empty() && n.find('/') == std::string_view::npos && n != "." && n != "..";
}

}  // namespace

namespace kx {

// dlopen is always given a path with a slash, so its own search for bare names is not used for the
// library itself.
HMODULE LoadLibraryAbsolute(const char *name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (name[0] == '/') {
    if (HMODULE m = Open(name)) return m;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (!PlainFileName(name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  for (const std::string &folder : {ExecutableDir(), InstallLibDir()}) {
    std::string path = folder + "/" + name;
    // An absent file is skipped before dlopen; one that is present but fails to load does not end
    // the search.
    if (access(path.c_str(), R_OK) != 0) continue;
    if (HMODULE m = Open(path)) return m;
  }
  if (tLoadErrorText.empty()) tLoadErrorText = std::string(name) + ": not found beside the program";
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE LoadSystemLibrary(const char *soname) {
  if (!soname || !PlainFileName(soname)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  static const char *const kFolders[] = {"/usr/lib/x86_64-linux-gnu",
                                         "/lib/x86_64-linux-gnu",
                                         "/usr/lib/aarch64-linux-gnu",
                                         "/lib/aarch64-linux-gnu",
                                         "/usr/lib64",
                                         "/lib64",
                                         "/usr/lib",
                                         "/lib"};
  for (const char *folder : kFolders) {
    std::string path = std::string(folder) + "/" + soname;
    if (access(path.c_str(), R_OK) != 0) continue;
    if (HMODULE m = Open(path)) return m;
  }
  tLoadErrorText = std::string(soname) + ": not found in the system library folders";
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

// The pointer belongs to the calling thread's string; copy the text before another load on that
// thread can change it.
const char *LastLibraryError() {
  return tLoadErrorText.c_str();
}

}  // namespace kx

void *GetProcAddress(HMODULE module, const char *name) {
  if (!module || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  void *symbol = dlsym(module, name);
  if (!symbol) SetLastError(ERROR_PROC_NOT_FOUND);
  return symbol;
}

// dlclose drops one reference, so a library opened twice must be freed twice.
BOOL FreeLibrary(HMODULE module) {
  if (!module || dlclose(module) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
