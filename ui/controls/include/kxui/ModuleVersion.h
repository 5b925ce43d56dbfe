// The version of a loaded module and the version a library reports about
// itself, with the two version records they fill.
#pragma once

#include <vector>

#include "kxui/Export.h"
#include "platform/types.h"

namespace kx::ui {

// The fixed file-version record of a module (52 bytes).
struct VS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The version record a library reports about itself (20 bytes).
struct DLLVERSIONINFO {
  DWORD cbSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformID;
};
static_assert(sizeof(DLLVERSIONINFO) == 20);

constexpr DWORD kFixedFileInfoSignature = 0xFEEF04BD;

// The version of a loaded module, and the version a library reports.
class KXUI_API CModuleVersion {
 public:
  CModuleVersion();
  virtual ~CModuleVersion();

  // 1 when the module is loaded and its version record was read with the
  // fixed record's signature; modules here carry no version record, so a
  // loaded module gives 0 with the record cleared, as one that is not loaded.
  BOOL GetFileVersionInfo(const char *moduleName);
  // 1 when the library (a suite library found beside the program, or an
  // absolute path) exports "DllGetVersion" and the call succeeds; the
  // library stays loaded.
  static BOOL DllGetVersion(const char *libraryName, DLLVERSIONINFO *info);

  const VS_FIXEDFILEINFO &FixedInfo() const { return fixed_; }

 private:
  VS_FIXEDFILEINFO fixed_{};
  std::vector<unsigned char> versionData_;
};

}  // namespace kx::ui
