// Recursive registry key copy.
#include "common/RegistryCopy.h"

#include <vector>

#include "RegistryKey.h"

namespace {

constexpr DWORD kNameCapacity = 2048;

struct CopyJob {
  HKEY destinationRoot;
  REGSAM destinationAccess;
  HKEY sourceRoot;
  REGSAM sourceAccess;
  int depth = 0;
  bool error = false;
};

// Copies one value; false when it cannot be read (a binary value above the limit).
bool CopyRegistryValue(HKEY destination, HKEY source, const char *name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(source, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return true;
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ:
    case REG_DWORD:
    case REG_QWORD:
      if (size == 0) return true;
      break;
    case REG_BINARY:
      if (size > kRegistryCopyBinaryLimit) return false;
      break;
    default:
      return true;  // kinds the copy does not know are left out
  }
  std::vector<BYTE> data(size);
  if (size && RegQueryValueEx(source, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return true;
  // An expandable string arrives as the plain string of the same text.
  const DWORD writeType = type == REG_EXPAND_SZ ? REG_SZ : type;
  (void)RegSetValueEx(destination, name, 0, writeType, data.data(), size);
  return true;
}

void CopyValues(CopyJob &job, HKEY destination, HKEY source) {
  if (!CopyRegistryValue(destination, source, "")) {
    job.error = true;
    return;
  }
  DWORD count = 0;
  if (RegQueryInfoKey(source, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                      nullptr, nullptr) != ERROR_SUCCESS)
    return;
  for (DWORD index = 0; index < count; ++index) {
    char name[kNameCapacity];
    DWORD length = kNameCapacity;
    if (RegEnumValue(source, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      continue;
    if (length == 0) continue;  // the default value went first
    if (!CopyRegistryValue(destination, source, name)) {
      job.error = true;
      return;
    }
  }
}

void CopySubKeys(CopyJob &job, const std::string &destinationPath, HKEY source,
                 const std::string &sourcePath) {
  ++job.depth;
  DWORD count = 0;
  if (job.depth <= kRegistryCopyDepth && !job.error &&
      RegQueryInfoKey(source, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr) == ERROR_SUCCESS) {
    for (DWORD index = 0; index < count && !job.error; ++index) {
      char name[kNameCapacity];
      DWORD length = kNameCapacity;
      if (RegEnumKeyEx(source, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        continue;
      const std::string childSource = sourcePath + "\\" + name;
      const std::string childDestination = destinationPath + "\\" + name;
      TRegistryKey from, to;
      if (!from.Open(job.sourceRoot, childSource, job.sourceAccess)) continue;
      if (!to.Create(job.destinationRoot, childDestination, job.destinationAccess)) continue;
      CopyValues(job, to.Get(), from.Get());
      DWORD grandchildren = 0;
      if (RegQueryInfoKey(from.Get(), nullptr, nullptr, nullptr, &grandchildren, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
          grandchildren > 0)
        CopySubKeys(job, childDestination, from.Get(), childSource);
    }
  }
  --job.depth;
}

}  // namespace

bool CopyRegistryKey(HKEY destinationRoot, const std::string &destinationPath, REGSAM destinationAccess,
                     HKEY sourceRoot, const std::string &sourcePath, REGSAM sourceAccess) {
  CopyJob job{destinationRoot, destinationAccess, sourceRoot, sourceAccess};
  TRegistryKey source, destination;
  if (!source.Open(sourceRoot, sourcePath, sourceAccess)) return false;
  if (!destination.Create(destinationRoot, destinationPath, destinationAccess)) return false;
  CopyValues(job, destination.Get(), source.Get());
  CopySubKeys(job, destinationPath, source.Get(), sourcePath);
  return !job.error;
}
