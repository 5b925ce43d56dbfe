// Prism's frame: the version export.
#include "prism/prism.h"

KX_EXPORT int DllGetVersion(PRISM_DLLVERSIONINFO *info) {
  if (!info || info->cbSize != sizeof(PRISM_DLLVERSIONINFO)) return 1;
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 1010;
  info->dwPlatformID = 1;
  return 0;
}
