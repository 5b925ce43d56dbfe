// The Win32 registry functions over the file-backed stores.
#include "platform/registry.h"

#include <cstring>
#include <unordered_map>

#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/registry_replace.h"
#include "platform/text.h"
#include "registry_store.h"

using kx::registry::Key;
using kx::registry::Value;

namespace {

// What an HKEY names: a store file and a key path in it.
struct KeyRef {
  std::string file;
  bool machine = false;
  // The handle stores the path, not a node, and the path is walked again whenever the key is used,
  // since a reload can replace the whole tree. A key deleted meanwhile shows up as
  // ERROR_KEY_DELETED, and one created again under the same path is reachable through the old
  // handle.
  std::vector<std::string> path;
  REGSAM access = KEY_ALL_ACCESS;
};

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, KeyRef> keys;
  // Values go up by 4 (0x1000, 0x1004 and so on) and are not handed out again after a close, so a
  // stale handle is reported as invalid instead of naming some other key.
  uintptr_t next = 0x1000;
};

HandleTable &Handles() {
  // Allocated once and not destroyed, so registry calls made by code running during process exit
  // still find the table.
  static HandleTable *table = new HandleTable;
  return *table;
}

// Gives the caller a copy of what the handle names, so the table lock is free again before any
// store is read or written. The two predefined keys aren't in the table; they map to the root of
// their file with full rights.
LONG Resolve(HKEY key, KeyRef &ref) {
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) {
    ref.machine = key == HKEY_LOCAL_MACHINE;
    ref.file = ref.machine ? kx::MachineDir() + "/machine.reg" : kx::UserConfigDir() + "/user.reg";
    ref.path.clear();
    ref.access = KEY_ALL_ACCESS;
    return ERROR_SUCCESS;
  }
  auto &t = Handles();
  std::lock_guard lock(t.mutex);
  auto it = t.keys.find(reinterpret_cast<uintptr_t>(key));
  if (it == t.keys.end()) return ERROR_INVALID_HANDLE;
  ref = it->second;
  return ERROR_SUCCESS;
}

HKEY NewHandle(KeyRef ref) {
  auto &t = Handles();
  std::lock_guard lock(t.mutex);
  uintptr_t value = t.next;
  t.next += 4;
  t.keys.emplace(value, std::move(ref));
  return reinterpret_cast<HKEY>(value);
}

// Appends the components of a sub-key path ("A\B\C"; null or empty adds none);
// a path that would go deeper than KX_REG_MAX_KEY_DEPTH levels is refused.
LONG AppendPath(const char *subKey, std::vector<std::string> &path) {
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::string_view rest(subKey);
  // One trailing separator is allowed: "A\B\" gives A and B. A leading one, or two in a row,
  // leaves an empty part and is refused below.
  if (rest.back() == '\\') rest.remove_suffix(1);
  while (true) {
    size_t slash = rest.find('\\');
    std::string_view part = rest.substr(0, slash);
    if (part.empty() || part.size() > KX_REG_MAX_KEY_NAME || path.size() >= KX_REG_MAX_KEY_DEPTH)
      return ERROR_INVALID_PARAMETER;
    path.emplace_back(part);
    if (slash == std::string_view::npos) return ERROR_SUCCESS;
    rest.remove_prefix(slash + 1);
  }
}

// Null as soon as a component is missing; a count of 0 gives the root itself. Use the pointer only
// inside the Read or Write callback that supplied the root, as a later load may replace the nodes.
Key *Walk(Key &root, const std::vector<std::string> &path, size_t count) {
  Key *key = &root;
  for (size_t i = 0; i < count && key; ++i) key = key->Find(path[i]);
  return key;
}

Key *Walk(Key &root, const std::vector<std::string> &path) {
  return Walk(root, path, path.size());
}

kx::registry::Store &StoreOf(const KeyRef &ref) {
  return kx::registry::StoreFor(ref.file, ref.machine);
}

// Follows the usual size query: without a data buffer the needed byte count is stored and the call
// succeeds. For a value of 6 bytes, a 4-byte buffer gets ERROR_MORE_DATA, *size becomes 6 and the
// buffer is left untouched. The type is filled in even then.
LONG CopyOut(DWORD type, const std::string &bytes, DWORD *typeOut, BYTE *data, DWORD *size) {
  if (typeOut) *typeOut = type;
  if (!size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD need = static_cast<DWORD>(bytes.size());
  if (data && *size < need) {
    *size = need;
    return ERROR_MORE_DATA;
  }
  if (data && need) std::memcpy(data, bytes.data(), need);
  *size = need;
  return ERROR_SUCCESS;
}

// Copies a name with its NUL into a buffer of *length characters.
LONG CopyName(const std::string &name, char *buffer, DWORD *length) {
  if (!buffer || !length) return ERROR_INVALID_PARAMETER;
  // The buffer needs room for the NUL, but the length reported leaves it out: "abc" needs *length
  // to be at least 4 and sets it to 3. When the buffer is too short, *length isn't changed.
  if (*length < name.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

bool IsStringType(DWORD type) {
  return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Looks for the key under Read first, so opening an existing one doesn't take the file lock or
// rewrite the file. With create unset, a missing key ends at that Read with ERROR_FILE_NOT_FOUND.
// The new handle carries the rights asked for here, and *result stays null on failure.
LONG OpenOrCreate(HKEY key, const char *subKey, REGSAM access, bool create, HKEY *result,
                  DWORD *disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  KeyRef parent;
  LONG rc = Resolve(key, parent);
  if (rc != ERROR_SUCCESS) return rc;
  KeyRef target = parent;
  target.access = access;
  if ((rc = AppendPath(subKey, target.path)) != ERROR_SUCCESS) return rc;
  bool exists = false;
  rc = StoreOf(parent).Read([&](Key &root) {
    if (!Walk(root, parent.path)) return static_cast<LONG>(ERROR_KEY_DELETED);
    exists = Walk(root, target.path) != nullptr;
    return exists || create ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  });
  if (rc != ERROR_SUCCESS) return rc;
  bool created = false;
  if (!exists) {
    if (!(parent.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // Another process may have added the key since the Read, so Create is left to decide: created
    // stays false when each part already exists, nothing is saved, and the caller is told the key
    // was opened.
    rc = StoreOf(parent).Write([&](Key &root, bool &changed) {
      Key *node = Walk(root, parent.path);
      if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
      for (size_t i = parent.path.size(); i < target.path.size(); ++i)
        node = &node->Create(target.path[i], created);
      changed = created;
      return static_cast<LONG>(ERROR_SUCCESS);
    });
    if (rc != ERROR_SUCCESS) return rc;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(std::move(target));
  return ERROR_SUCCESS;
}

// Sets a value of a key (added last when new); whether anything changed.
bool PutValue(Key &node, const std::string &name, DWORD type, std::string data) {
  // An existing value keeps its place in the list and the spelling of its name. Returning false
  // for identical type and data lets Write skip saving the file.
  if (Value *v = node.FindValue(name)) {
    const bool changed = v->type != type || v->data != data;
    v->type = type;
    v->data = std::move(data);
    return changed;
  }
  node.values.push_back(Value{name, type, std::move(data)});
  return true;
}

// A null name means the default value, stored under the empty name. Rights and sizes are checked
// before Write, so a call refused for them doesn't take the file lock.
LONG SetValue(HKEY key, const char *valueName, DWORD type, std::string_view bytes) {
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string name = valueName ? valueName : "";
  if (name.size() > KX_REG_MAX_VALUE_NAME || bytes.size() > KX_REG_MAX_VALUE_SIZE)
    return ERROR_INVALID_PARAMETER;
  std::string data = kx::registry::NormalizeData(type, bytes);
  return StoreOf(ref).Write([&](Key &root, bool &changed) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    changed = PutValue(*node, name, type, std::move(data));
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG GetValue(HKEY key, const char *valueName, DWORD &type, std::string &bytes) {
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  return StoreOf(ref).Read([&](Key &root) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    Value *v = node->FindValue(valueName ? valueName : "");
    if (!v) return static_cast<LONG>(ERROR_FILE_NOT_FOUND);
    // Copied out here because the value belongs to the tree, which may be replaced once Read has
    // released its lock.
    type = v->type;
    bytes = v->data;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG DeleteKey(HKEY key, const char *subKey, bool tree) {
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> path = ref.path;
  if ((rc = AppendPath(subKey, path)) != ERROR_SUCCESS) return rc;
  // When no components were added, the call is about the handle's own key. That is accepted just
  // for a tree delete with a null subKey, which empties the key but keeps it; an empty string, or
  // a plain delete, is refused.
  const bool emptyOnly = path.size() == ref.path.size();
  if (emptyOnly && (!tree || subKey)) return ERROR_INVALID_PARAMETER;
  return StoreOf(ref).Write([&](Key &root, bool &changed) {
    Key *node = Walk(root, path);
    // Tells a missing sub-key from a handle whose own key is gone.
    if (!node) return static_cast<LONG>(Walk(root, ref.path) ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED);
    if (emptyOnly) {
      changed = !node->subkeys.empty() || !node->values.empty();
      node->subkeys.clear();
      node->values.clear();
      return static_cast<LONG>(ERROR_SUCCESS);
    }
    if (!tree && !node->subkeys.empty()) return static_cast<LONG>(ERROR_ACCESS_DENIED);
    // path has at least one component here, as the empty case returned above, and the parent
    // exists because node was found. The sub-keys are indexed by lower-case name, so the last part
    // is folded before the erase.
    Walk(root, path, path.size() - 1)->subkeys.erase(kx::registry::Lower(path.back()));
    changed = true;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

}  // namespace

LONG RegCreateKeyEx(HKEY key, const char *subKey, DWORD, char *, DWORD, REGSAM access, void *, HKEY *result,
                    DWORD *disposition) {
  return OpenOrCreate(key, subKey, access, true, result, disposition);
}

LONG RegOpenKeyEx(HKEY key, const char *subKey, DWORD, REGSAM access, HKEY *result) {
  return OpenOrCreate(key, subKey, access, false, result, nullptr);
}

LONG RegCloseKey(HKEY key) {
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  auto &t = Handles();
  std::lock_guard lock(t.mutex);
  return t.keys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY key, const char *valueName, DWORD, DWORD type, const BYTE *data, DWORD size) {
  if (!data && size) return ERROR_NOACCESS;
  return SetValue(key, valueName, type,
                  std::string_view(reinterpret_cast<const char *>(data), data ? size : 0));
}

// Creates the missing keys and sets the value in a single Write, so the file is locked and saved
// at most once.
LONG RegSetKeyValue(HKEY key, const char *subKey, const char *valueName, DWORD type, const void *data,
                    DWORD size) {
  if (!data && size) return ERROR_NOACCESS;
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> path = ref.path;
  if ((rc = AppendPath(subKey, path)) != ERROR_SUCCESS) return rc;
  std::string name = valueName ? valueName : "";
  const std::string_view bytes(static_cast<const char *>(data), data ? size : 0);
  if (name.size() > KX_REG_MAX_VALUE_NAME || bytes.size() > KX_REG_MAX_VALUE_SIZE) return ERROR_INVALID_PARAMETER;
  // The handle's rights as the two calls would need them: creating a key
  // below it, then setting a value of the key opened with every right.
  const bool below = path.size() > ref.path.size();
  if (!below && !(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  std::string value = kx::registry::NormalizeData(type, bytes);
  return StoreOf(ref).Write([&](Key &root, bool &changed) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    for (size_t i = ref.path.size(); i < path.size(); ++i) {
      if (Key *existing = node->Find(path[i])) {
        node = existing;
        continue;
      }
      // The right is asked for just when a key is really missing. The first missing one already
      // fails, so a refused call has created nothing.
      if (!(ref.access & KEY_CREATE_SUB_KEY)) return static_cast<LONG>(ERROR_ACCESS_DENIED);
      bool created = false;
      node = &node->Create(path[i], created);
      changed = true;
    }
    // PutValue must stand on the left of ||: written the other way round, a key created above
    // would skip setting the value.
    changed = PutValue(*node, name, type, std::move(value)) || changed;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegQueryValueEx(HKEY key, const char *valueName, DWORD *, DWORD *type, BYTE *data, DWORD *size) {
  DWORD kind = 0;
  std::string bytes;
  LONG rc = GetValue(key, valueName, kind, bytes);
  return rc == ERROR_SUCCESS ? CopyOut(kind, bytes, type, data, size) : rc;
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char *name, DWORD *nameLength, DWORD *, char *keyClass,
                  DWORD *classLength, FILETIME *lastWrite) {
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(ref.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  std::string found;
  rc = StoreOf(ref).Read([&](Key &root) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    if (index >= node->subkeys.size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
    auto it = node->subkeys.begin();
    std::advance(it, index);
    found = it->second->name;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass && classLength && *classLength) keyClass[0] = '\0';
  if (classLength) *classLength = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return CopyName(found, name, nameLength);
}

LONG RegEnumValue(HKEY key, DWORD index, char *name, DWORD *nameLength, DWORD *, DWORD *type, BYTE *data,
                  DWORD *size) {
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  Value found;
  rc = StoreOf(ref).Read([&](Key &root) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    if (index >= node->values.size()) return static_cast<LONG>(ERROR_NO_MORE_ITEMS);
    found = node->values[index];
    return static_cast<LONG>(ERROR_SUCCESS);
  });
  if (rc != ERROR_SUCCESS) return rc;
  LONG nameRc = CopyName(found.name, name, nameLength);
  // A name buffer that is too small doesn't stop the call: type, data and size are still handled,
  // and ERROR_MORE_DATA for the name then wins over the result for the data.
  if (nameRc == ERROR_INVALID_PARAMETER) return nameRc;
  LONG dataRc = CopyOut(found.type, found.data, type, data, size);
  return nameRc != ERROR_SUCCESS ? nameRc : dataRc;
}

LONG RegDeleteValue(HKEY key, const char *valueName) {
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return StoreOf(ref).Write([&](Key &root, bool &changed) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    changed = node->EraseValue(valueName ? valueName : "");
    return changed ? static_cast<LONG>(ERROR_SUCCESS) : static_cast<LONG>(ERROR_FILE_NOT_FOUND);
  });
}

LONG RegDeleteKey(HKEY key, const char *subKey) {
  return DeleteKey(key, subKey, false);
}

LONG RegDeleteTree(HKEY key, const char *subKey) {
  return DeleteKey(key, subKey, true);
}

// Lengths are in stored bytes, that is UTF-8; name lengths leave out the NUL, while string data
// counts it. A key with one value "ab" of text "xyz" reports 2 and 4. Class lengths, the security
// descriptor size and the write time are reported as zero.
LONG RegQueryInfoKey(HKEY key, char *keyClass, DWORD *classLength, DWORD *, DWORD *subKeys,
                     DWORD *maxSubKeyLength, DWORD *maxClassLength, DWORD *values, DWORD *maxValueNameLength,
                     DWORD *maxValueLength, DWORD *securityDescriptor, FILETIME *lastWrite) {
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  return StoreOf(ref).Read([&](Key &root) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    size_t maxKey = 0, maxName = 0, maxData = 0;
    for (const auto &[lower, child] : node->subkeys) maxKey = std::max(maxKey, child->name.size());
    for (const auto &v : node->values) {
      maxName = std::max(maxName, v.name.size());
      maxData = std::max(maxData, v.data.size());
    }
    if (keyClass && classLength && *classLength) keyClass[0] = '\0';
    if (classLength) *classLength = 0;
    if (subKeys) *subKeys = static_cast<DWORD>(node->subkeys.size());
    if (maxSubKeyLength) *maxSubKeyLength = static_cast<DWORD>(maxKey);
    if (maxClassLength) *maxClassLength = 0;
    if (values) *values = static_cast<DWORD>(node->values.size());
    if (maxValueNameLength) *maxValueNameLength = static_cast<DWORD>(maxName);
    if (maxValueLength) *maxValueLength = static_cast<DWORD>(maxData);
    if (securityDescriptor) *securityDescriptor = 0;
    if (lastWrite) *lastWrite = FILETIME{0, 0};
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}

LONG RegCreateKeyExW(HKEY key, const WCHAR *subKey, DWORD, WCHAR *, DWORD, REGSAM access, void *,
                     HKEY *result, DWORD *disposition) {
  std::string name = kx::WideToUtf8(subKey);
  return OpenOrCreate(key, subKey ? name.c_str() : nullptr, access, true, result, disposition);
}

LONG RegOpenKeyExW(HKEY key, const WCHAR *subKey, DWORD, REGSAM access, HKEY *result) {
  std::string name = kx::WideToUtf8(subKey);
  return OpenOrCreate(key, subKey ? name.c_str() : nullptr, access, false, result, nullptr);
}

LONG RegSetValueExW(HKEY key, const WCHAR *valueName, DWORD, DWORD type, const BYTE *data, DWORD size) {
  if (!data && size) return ERROR_NOACCESS;
  std::string name = kx::WideToUtf8(valueName);
  if (!IsStringType(type)) {
    return SetValue(key, name.c_str(), type,
                    std::string_view(reinterpret_cast<const char *>(data), data ? size : 0));
  }
  // Whole 16-bit units only: 5 bytes give 2 units and the last byte is dropped. The bytes are
  // copied because data need not be aligned for char16_t. The text is then stored as UTF-8, so
  // both forms of the call work on the same value.
  std::u16string wide(size / 2, u'\0');
  if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * 2);
  return SetValue(key, name.c_str(), type, kx::Utf16ToUtf8(wide));
}

LONG RegQueryValueExW(HKEY key, const WCHAR *valueName, DWORD *, DWORD *type, BYTE *data, DWORD *size) {
  std::string name = kx::WideToUtf8(valueName);
  DWORD kind = 0;
  std::string bytes;
  LONG rc = GetValue(key, name.c_str(), kind, bytes);
  if (rc != ERROR_SUCCESS) return rc;
  if (IsStringType(kind)) {
    // Text is stored as UTF-8 with its NUL, so "ab" holds 3 bytes but is returned as 3 UTF-16
    // units, 6 bytes. Converting before CopyOut makes the reported size match what the caller
    // gets.
    std::u16string wide = kx::Utf8ToUtf16(bytes);
    bytes.assign(reinterpret_cast<const char *>(wide.data()), wide.size() * 2);
  }
  return CopyOut(kind, bytes, type, data, size);
}

// Makes the key hold exactly the given strings: old values and sub-keys go, and a count of 0
// leaves it empty. Names and texts are all checked and copied before Write, so a bad entry leaves
// the old content in place.
LONG KxRegReplaceStringValues(HKEY key, const char *subKey, const char *const *names,
                              const char *const *texts, DWORD count) {
  if (count > 0 && (!names || !texts)) return ERROR_INVALID_PARAMETER;
  KeyRef ref;
  LONG rc = Resolve(key, ref);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> path = ref.path;
  if ((rc = AppendPath(subKey, path)) != ERROR_SUCCESS) return rc;
  if (!(ref.access & KEY_SET_VALUE) || (path.size() > ref.path.size() && !(ref.access & KEY_CREATE_SUB_KEY)))
    return ERROR_ACCESS_DENIED;
  std::vector<Value> values;
  values.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    std::string name = names[i] ? names[i] : "";
    if (!texts[i]) return ERROR_INVALID_PARAMETER;
    std::string_view text(texts[i]);
    // The extra byte is the NUL that NormalizeData adds.
    if (name.size() > KX_REG_MAX_VALUE_NAME || text.size() + 1 > KX_REG_MAX_VALUE_SIZE)
      return ERROR_INVALID_PARAMETER;
    values.push_back(Value{std::move(name), REG_SZ, kx::registry::NormalizeData(REG_SZ, text)});
  }
  return StoreOf(ref).Write([&](Key &root, bool &changed) {
    Key *node = Walk(root, ref.path);
    if (!node) return static_cast<LONG>(ERROR_KEY_DELETED);
    bool created = false;
    for (size_t i = ref.path.size(); i < path.size(); ++i) node = &node->Create(path[i], created);
    node->subkeys.clear();
    node->values.clear();
    for (Value &value : values) {
      // For a name given twice, the later text replaces the earlier one in place: a=1, b=2, a=3
      // ends as a=3, b=2.
      if (Value *earlier = node->FindValue(value.name))
        earlier->data = std::move(value.data);
      else
        node->values.push_back(std::move(value));
    }
    changed = true;
    return static_cast<LONG>(ERROR_SUCCESS);
  });
}
