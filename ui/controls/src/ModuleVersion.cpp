// The version of a loaded module and the version a library reports about
// itself through its "DllGetVersion" export.
#include "kxui/ModuleVersion.h"

#include <cstring>

#include "platform/library.h"

namespace kx::ui {

CModuleVersion::CModuleVersion() = default;
CModuleVersion::~CModuleVersion() = default;

BOOL CModuleVersion::GetFileVersionInfo(const char *moduleName) {
  fixed_ = VS_FIXEDFILEINFO{};
  versionData_.clear();
  // Shared objects carry no version resource: whether the module is loaded
  // or not, there is no fixed record with the signature to read.
  (void)moduleName;
  return fixed_.dwSignature == kFixedFileInfoSignature;
}

BOOL CModuleVersion::DllGetVersion(const char *libraryName, DLLVERSIONINFO *info) {
  if (!info) return 0;
  // The library stays loaded, as the callers keep using what it reported.
  HMODULE library = kx::LoadLibraryAbsolute(libraryName);
  if (!library) return 0;
  using GetVersion = int (*)(DLLVERSIONINFO *);
  auto function = reinterpret_cast<GetVersion>(GetProcAddress(library, "DllGetVersion"));
  if (!function) return 0;
  std::memset(info, 0, sizeof(*info));
  info->cbSize = sizeof(DLLVERSIONINFO);
  // A success code is any result that is not negative.
  return function(info) >= 0 ? 1 : 0;
}

}  // namespace kx::ui
