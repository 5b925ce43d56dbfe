// CopyRegistryFolder: copies a registry key with its values and sub-keys to
// a key below "Software\Korinex\", optionally clearing the destination first.
// CRegistry walks a key (values before sub-keys, each sub-key announced
// before the walk into it); CCopyRegistry writes what the walk reports.
#include <string>
#include <vector>

#include "platform/registry.h"
#include "platform/text.h"
#include "prism/prism.h"
#include "wide.h"

namespace {

constexpr char kMakerPrefix[] = "Software\\Korinex\\";
constexpr size_t kMakerPrefixLength = sizeof kMakerPrefix - 1;
// Deepest sub-key level copied and longest destination path; deeper or
// longer parts of a source are not copied and reported as failed keys.
constexpr size_t kMaxDepth = 30;
constexpr size_t kMaxPath = 1023;

bool UnderMakerKey(const std::string &path) {
  return path.size() >= kMakerPrefixLength &&
         kx::EqualsNoCase(std::string_view(path).substr(0, kMakerPrefixLength), kMakerPrefix);
}

// Whether the key at path lies at or below the key at top (registry paths
// compare without regard to case; a trailing "\\" names the same key).
bool AtOrBelow(std::string_view path, std::string_view top) {
  while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
  while (!top.empty() && top.back() == '\\') top.remove_suffix(1);
  if (path.size() < top.size() || !kx::EqualsNoCase(path.substr(0, top.size()), top)) return false;
  return path.size() == top.size() || path[top.size()] == '\\';
}

class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle() { Close(); }
  KeyHandle(const KeyHandle &) = delete;
  KeyHandle &operator=(const KeyHandle &) = delete;
  HKEY *Out() {
    Close();
    return &key_;
  }
  [[nodiscard]] HKEY Get() const { return key_; }
  void Close() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
  }

 private:
  HKEY key_ = nullptr;
};

class CRegistry {
 public:
  virtual ~CRegistry() = default;
  virtual int OnValue(const std::string &, const std::string &, DWORD, const BYTE *, DWORD, unsigned) {
    return 0;
  }
  virtual int OnSubKey(const std::string &, unsigned short) { return 0; }
  virtual void OnTooDeep() {}

  // Walks the open key (which it closes) at path and depth.
  bool Walk(const std::string &path, KeyHandle &key, unsigned depth);
};

bool CRegistry::Walk(const std::string &path, KeyHandle &key, unsigned depth) {
  DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
  if (RegQueryInfoKey(key.Get(), nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values,
                      &maxValueName, &maxValue, nullptr, nullptr) != ERROR_SUCCESS) {
    key.Close();
    return false;
  }
  std::vector<char> name(size_t(maxValueName) + 1);
  std::vector<BYTE> data(size_t(maxValue) + 1);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = DWORD(name.size()), size = DWORD(data.size()), type = 0;
    const LONG rc =
        RegEnumValue(key.Get(), index, name.data(), &nameLength, nullptr, &type, data.data(), &size);
    if (rc == ERROR_MORE_DATA) continue;  // changed meanwhile: skipped
    if (rc != ERROR_SUCCESS) break;
    if (!OnValue(path, std::string(name.data(), nameLength), type, data.data(), size, depth)) {
      key.Close();
      return false;
    }
  }
  std::vector<char> subName(size_t(maxSubKey) + 1 < 256 ? 256 : size_t(maxSubKey) + 1);
  for (DWORD index = 0;; ++index) {
    DWORD length = DWORD(subName.size());
    if (RegEnumKeyEx(key.Get(), index, subName.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      break;
    const std::string child(subName.data(), length);
    if (depth + 1 >= kMaxDepth) {
      OnTooDeep();
      continue;
    }
    if (!OnSubKey(child, static_cast<unsigned short>(depth))) {
      key.Close();
      return false;
    }
    KeyHandle sub;
    if (RegOpenKeyEx(key.Get(), child.c_str(), 0, KEY_READ, sub.Out()) != ERROR_SUCCESS) continue;
    if (!Walk(path + "\\" + child, sub, depth + 1)) {
      key.Close();
      return false;
    }
  }
  key.Close();
  return true;
}

class CCopyRegistry : public CRegistry {
 public:
  CCopyRegistry(HKEY destinationRoot, std::string destinationPath, HKEY sourceRoot, std::string sourcePath)
      : destinationRoot_(destinationRoot),
        destinationPath_(std::move(destinationPath)),
        sourceRoot_(sourceRoot),
        sourcePath_(std::move(sourcePath)) {}

  int OnValue(const std::string &path, const std::string &name, DWORD type, const BYTE *data, DWORD size,
              unsigned) override;
  int OnSubKey(const std::string &name, unsigned short depth) override;
  void OnTooDeep() override { result |= PRISM_COPY_KEY_FAILED; }

  [[nodiscard]] bool Open();
  [[nodiscard]] bool Clear();
  [[nodiscard]] bool Copy();

  int result = 0;

 private:
  HKEY destinationRoot_;
  std::string destinationPath_;
  HKEY sourceRoot_;
  std::string sourcePath_;
  KeyHandle destinationKey_;
  KeyHandle sourceKey_;
  std::vector<std::string> depthNames_ = std::vector<std::string>(kMaxDepth);
};

int CCopyRegistry::OnValue(const std::string &path, const std::string &name, DWORD type, const BYTE *data,
                           DWORD size, unsigned) {
  std::string destination;
  if (path == sourcePath_) {
    destination = destinationPath_;
  } else if (path.size() > sourcePath_.size() && path.compare(0, sourcePath_.size(), sourcePath_) == 0 &&
             path[sourcePath_.size()] == '\\') {
    destination = destinationPath_ + path.substr(sourcePath_.size());
  } else {
    result |= PRISM_COPY_VALUE_FAILED;
    return 1;
  }
  if (!UnderMakerKey(destination)) {
    result |= PRISM_COPY_OUTSIDE;
    return 1;
  }
  KeyHandle key;
  if (destination.size() > kMaxPath ||
      RegCreateKeyEx(destinationRoot_, destination.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                     nullptr, key.Out(), nullptr) != ERROR_SUCCESS ||
      RegSetValueEx(key.Get(), name.c_str(), 0, type, data, size) != ERROR_SUCCESS)
    result |= PRISM_COPY_VALUE_FAILED;
  return 1;
}

int CCopyRegistry::OnSubKey(const std::string &name, unsigned short depth) {
  depthNames_[depth] = name;
  std::string destination = destinationPath_;
  for (unsigned d = 0; d < depth; ++d) destination += "\\" + depthNames_[d];
  destination += "\\" + name;
  if (!UnderMakerKey(destination)) {
    result |= PRISM_COPY_OUTSIDE;
    return 1;
  }
  // Setting and then deleting the unnamed value creates the key when it is
  // missing and drops an unnamed value that the source may not have.
  KeyHandle key;
  if (destination.size() > kMaxPath ||
      RegCreateKeyEx(destinationRoot_, destination.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                     nullptr, key.Out(), nullptr) != ERROR_SUCCESS ||
      RegSetValueEx(key.Get(), "", 0, REG_NONE, nullptr, 0) != ERROR_SUCCESS) {
    result |= PRISM_COPY_KEY_FAILED;
    return 1;
  }
  RegDeleteValue(key.Get(), "");
  return 1;
}

bool CCopyRegistry::Open() {
  return RegOpenKeyEx(sourceRoot_, sourcePath_.c_str(), 0, KEY_READ, sourceKey_.Out()) == ERROR_SUCCESS &&
         RegCreateKeyEx(destinationRoot_, destinationPath_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE, nullptr, destinationKey_.Out(),
                        nullptr) == ERROR_SUCCESS;
}

bool CCopyRegistry::Clear() {
  if (!UnderMakerKey(destinationPath_)) {
    result |= PRISM_COPY_OUTSIDE;
    return false;
  }
  destinationKey_.Close();
  if (RegDeleteTree(destinationRoot_, destinationPath_.c_str()) != ERROR_SUCCESS) return false;
  result |= PRISM_CLEAR_DONE;
  return true;
}

bool CCopyRegistry::Copy() {
  KeyHandle source;
  if (RegOpenKeyEx(sourceRoot_, sourcePath_.c_str(), 0, KEY_READ, source.Out()) != ERROR_SUCCESS)
    return false;
  if (!Walk(sourcePath_, source, 0)) return false;
  result |= PRISM_COPY_DONE;
  // A copy in which a value or key could not be written is not a success.
  return (result & (PRISM_COPY_VALUE_FAILED | PRISM_COPY_KEY_FAILED | PRISM_COPY_OUTSIDE)) == 0;
}

}  // namespace

KX_EXPORT int CopyRegistryFolder(PRISM_HKEY destinationRoot, const char *destinationPath,
                                 PRISM_HKEY sourceRoot, const char *sourcePath, int request, int *result) {
  if (!destinationPath || !sourcePath) return 0;
  const std::string destination = destinationPath;
  if (destination.size() <= kMakerPrefixLength || destination.size() > kMaxPath ||
      !UnderMakerKey(destination))
    return 0;
  // A copy between overlapping keys of one root would walk into its own
  // output, or clear (and strip the unnamed values of) the very keys it
  // reads: refused before anything is touched.
  if ((request & PRISM_REQUEST_COPY) && destinationRoot == sourceRoot &&
      (AtOrBelow(destination, sourcePath) || AtOrBelow(sourcePath, destination))) {
    if (result) *result = PRISM_COPY_ERROR;
    return 0;
  }
  // The registry opens a path with one trailing "\" as the key itself, and
  // the walk joins the names below the destination to its path with "\":
  // without the trailing separator the sub-keys' paths hold no empty name.
  // (A path with two trailing separators names no key and stays as it is.)
  std::string destinationKey = destination;
  if (destinationKey.back() == '\\' && destinationKey[destinationKey.size() - 2] != '\\')
    destinationKey.pop_back();
  CCopyRegistry copy(destinationRoot, destinationKey, sourceRoot, sourcePath);
  bool ok = copy.Open();
  if (ok && (request & PRISM_REQUEST_CLEAR)) ok = copy.Clear();
  if (ok && (request & PRISM_REQUEST_COPY)) ok = copy.Copy();
  int flags = copy.result;
  if (!(flags & PRISM_COPY_DONE) || ((request & PRISM_REQUEST_CLEAR) && !(flags & PRISM_CLEAR_DONE)) ||
      (flags & (PRISM_COPY_VALUE_FAILED | PRISM_COPY_KEY_FAILED | PRISM_COPY_OUTSIDE)))
    flags |= PRISM_COPY_ERROR;
  if (result) *result = flags;
  return ok ? 1 : 0;
}

KX_EXPORT int CopyRegistryFolderW(PRISM_HKEY destinationRoot, const WCHAR *destinationPath,
                                  PRISM_HKEY sourceRoot, const WCHAR *sourcePath, int request, int *result) {
  if (!destinationPath || !sourcePath) return 0;
  return CopyRegistryFolder(destinationRoot, prism::Narrow(destinationPath).c_str(), sourceRoot,
                            prism::Narrow(sourcePath).c_str(), request, result);
}
