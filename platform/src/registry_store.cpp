// The registry's key tree, its text format and the synchronisation of the
// in-memory tree with the file shared by every process of the user.
#include "registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/lasterror.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace kx::registry {

// Folds ASCII letters only; other UTF-8 bytes pass through. The result is the lookup key for
// sub-keys, so two names that differ just in ASCII case are the same key.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char &c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

Key *Key::Find(std::string_view child) const {
  auto it = subkeys.find(Lower(child));
  return it == subkeys.end() ? nullptr : it->second.get();
}

Key &Key::Create(std::string_view child, bool &created) {
  // operator[] leaves an empty slot for a new name, filled at once. created is set to true but
  // never cleared, so a caller can pass one flag through a chain of calls. The name keeps the
  // spelling used at creation.
  auto &slot = subkeys[Lower(child)];
  if (!slot) {
    slot = std::make_unique<Key>();
    slot->name = std::string(child);
    created = true;
  }
  return *slot;
}

Value *Key::FindValue(std::string_view valueName) {
  for (auto &v : values) {
    if (EqualsNoCase(v.name, valueName)) return &v;
  }
  return nullptr;
}

bool Key::EraseValue(std::string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (EqualsNoCase(it->name, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

// Brings string data to one stored form and leaves other types as they are. For types 1 and 2 the
// text ends at its first NUL and gets exactly one: "ab\0cd" becomes "ab\0". For type 7 each string
// gets a NUL and the list one more: "a\0b" becomes "a\0b\0\0", and an empty list is two NULs.
// Applying it again changes nothing, which AppendValue uses as its test.
std::string NormalizeData(DWORD type, std::string_view data) {
  if (type == 1 /* REG_SZ */ || type == 2 /* REG_EXPAND_SZ */) {
    std::string text(data.substr(0, data.find('\0')));
    text.push_back('\0');
    return text;
  }
  if (type == 7 /* REG_MULTI_SZ */) {
    std::string out;
    size_t pos = 0;
    while (pos < data.size() && data[pos] != '\0') {
      size_t end = data.find('\0', pos);
      if (end == std::string_view::npos) end = data.size();
      out.append(data.substr(pos, end - pos));
      out.push_back('\0');
      pos = end + 1;
    }
    if (out.empty()) out.push_back('\0');
    out.push_back('\0');
    return out;
  }
  return std::string(data);
}

namespace {

constexpr const char *kHeader = "; Korinex registry 1";

// Line breaks are written as escapes, so a value fits on one line, which Parse depends on. Bytes
// from 0x80 up go out unchanged, keeping UTF-8 text readable.
void AppendQuoted(std::string &out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7F) {
      char buffer[5];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void AppendHex(std::string &out, std::string_view bytes) {
  char buffer[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buffer, sizeof buffer, i ? ",%02x" : "%02x", static_cast<unsigned char>(bytes[i]));
    out += buffer;
  }
}

uint64_t LittleEndian(std::string_view bytes) {
  uint64_t v = 0;
  for (size_t i = bytes.size(); i-- > 0;) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  return v;
}

void AppendValue(std::string &out, const Value &value) {
  if (value.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, value.name);
  }
  out += '=';
  const std::string &d = value.data;
  char buffer[32];
  // The readable forms are used only where they read back to the same bytes. Anything else, such
  // as a type 4 value of 3 bytes, is written as hex with its type number. A normalized string has
  // at least its NUL, so the size() - 1 below can't wrap.
  bool isString = (value.type == 1 || value.type == 2) && d == NormalizeData(value.type, d);
  if (isString) {
    out += value.type == 1 ? "sz:" : "expand:";
    AppendQuoted(out, std::string_view(d).substr(0, d.size() - 1));
  } else if (value.type == 7 && d == NormalizeData(7, d)) {
    out += "multi:";
    size_t pos = 0;
    bool first = true;
    while (pos < d.size() && d[pos] != '\0') {
      size_t end = d.find('\0', pos);
      if (!first) out += ',';
      AppendQuoted(out, std::string_view(d).substr(pos, end - pos));
      first = false;
      pos = end + 1;
    }
  } else if (value.type == 4 && d.size() == 4) {
    std::snprintf(buffer, sizeof buffer, "dword:0x%08llx", static_cast<unsigned long long>(LittleEndian(d)));
    out += buffer;
  } else if (value.type == 11 && d.size() == 8) {
    std::snprintf(buffer, sizeof buffer, "qword:0x%016llx", static_cast<unsigned long long>(LittleEndian(d)));
    out += buffer;
  } else {
    if (value.type == 3) {
      out += "hex:";
    } else {
      std::snprintf(buffer, sizeof buffer, "hex(%u):", static_cast<unsigned>(value.type));
      out += buffer;
    }
    AppendHex(out, d);
  }
  out += '\n';
}

// Key paths in section lines: control characters and '%' as %XX.
void AppendPathPart(std::string &out, std::string_view name) {
  for (unsigned char c : name) {
    // A name such as "50%" is written as "50%25"; left bare, the '%' would be read back as the
    // start of an escape.
    if (c < 0x20 || c == 0x7F || c == '%') {
      char buffer[4];
      std::snprintf(buffer, sizeof buffer, "%%%02X", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
}

void SerializeKey(std::string &out, const Key &key, const std::string &path, bool isRoot) {
  // A key without values still gets its section line, or an empty key would be lost on reading.
  // The root needs one, "[]", just when it has values.
  if (!isRoot || !key.values.empty()) {
    out += '\n';
    out += '[';
    out += path;
    out += "]\n";
    for (const auto &v : key.values) AppendValue(out, v);
  }
  for (const auto &[lower, child] : key.subkeys) {
    std::string childPath = path;
    if (!isRoot) childPath += '\\';
    AppendPathPart(childPath, child->name);
    SerializeKey(out, *child, childPath, false);
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted string at text[pos] (pos at the opening quote).
bool ParseQuoted(std::string_view text, size_t &pos, std::string &out) {
  if (pos >= text.size() || text[pos] != '"') return false;
  out.clear();
  for (++pos; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++pos >= text.size()) return false;
    c = text[pos];
    if (c == '"' || c == '\\') {
      out += c;
    } else if (c == 'x' && pos + 2 < text.size() && HexDigit(text[pos + 1]) >= 0 &&
               HexDigit(text[pos + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[pos + 1]) * 16 + HexDigit(text[pos + 2]));
      pos += 2;
    } else {
      return false;
    }
  }
  return false;
}

bool ParseHexBytes(std::string_view text, std::string &out) {
  out.clear();
  if (text.empty()) return true;
  // Steps over two digits and a comma at a time: "0a,ff" reads bytes at 0 and 3 and stops at
  // length 5. A trailing comma fails, because another pair must follow.
  for (size_t pos = 0;; pos += 3) {
    if (pos + 2 > text.size() || HexDigit(text[pos]) < 0 || HexDigit(text[pos + 1]) < 0) return false;
    out += static_cast<char>(HexDigit(text[pos]) * 16 + HexDigit(text[pos + 1]));
    if (pos + 2 == text.size()) return true;
    if (text[pos + 2] != ',') return false;
  }
}

bool ParseNumber(std::string_view text, unsigned bytes, std::string &out) {
  // Takes 1 to 2 * bytes digits after 0x, so the value can't overflow; shorter ones are padded:
  // 0x1 with 4 bytes gives 01 00 00 00.
  if (text.size() < 3 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X') ||
      text.size() > 2 + 2 * bytes) {
    return false;
  }
  uint64_t v = 0;
  for (char c : text.substr(2)) {
    int d = HexDigit(c);
    if (d < 0) return false;
    v = (v << 4) | static_cast<uint64_t>(d);
  }
  out.clear();
  for (unsigned i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  return true;
}

bool ParseValueData(std::string_view text, Value &value) {
  auto colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view kind = text.substr(0, colon);
  std::string_view rest = text.substr(colon + 1);
  std::string s;
  if (kind == "sz" || kind == "expand") {
    size_t pos = 0;
    if (!ParseQuoted(rest, pos, s) || pos != rest.size() || s.find('\0') != std::string::npos) return false;
    value.type = kind == "sz" ? 1 : 2;
    value.data = s + '\0';
    return true;
  }
  if (kind == "multi") {
    value.type = 7;
    value.data.clear();
    size_t pos = 0;
    while (pos < rest.size()) {
      // An empty string is refused inside a list, as its lone NUL would read as the end of the
      // list.
      if (!ParseQuoted(rest, pos, s) || s.empty() || s.find('\0') != std::string::npos) return false;
      value.data += s + '\0';
      if (pos < rest.size() && rest[pos++] != ',') return false;
    }
    value.data = NormalizeData(7, value.data);
    return true;
  }
  if (kind == "dword") return value.type = 4, ParseNumber(rest, 4, value.data);
  if (kind == "qword") return value.type = 11, ParseNumber(rest, 8, value.data);
  if (kind == "hex") return value.type = 3, ParseHexBytes(rest, value.data);
  if (kind.size() > 5 && kind.substr(0, 4) == "hex(" && kind.back() == ')') {
    // Any 32-bit type number, up to 4294967295, reads back as written.
    uint64_t type = 0;
    for (char c : kind.substr(4, kind.size() - 5)) {
      // Checking before the multiplication keeps type below 2^36, so a long row of digits can't
      // wrap round to a valid number.
      if (c < '0' || c > '9' || type > 0xFFFFFFFFu) return false;
      type = type * 10 + static_cast<uint64_t>(c - '0');
    }
    if (type > 0xFFFFFFFFu) return false;
    value.type = static_cast<DWORD>(type);
    if (!ParseHexBytes(rest, value.data)) return false;
    value.data = NormalizeData(value.type, value.data);
    return true;
  }
  return false;
}

// The values of each key read so far, by lower-case name: a key of many
// values (a long history list) is read in time that grows with its size.
using ValueIndex = std::unordered_map<const Key *, std::unordered_map<std::string, size_t>>;

bool ParseValueLine(std::string_view line, Key &key, ValueIndex &index) {
  Value value;
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else if (!ParseQuoted(line, pos, value.name) || value.name.empty()) {
    return false;
  }
  if (pos >= line.size() || line[pos] != '=') return false;
  if (!ParseValueData(line.substr(pos + 1), value)) return false;
  // Records the position the value is about to take. An index is kept and not a pointer, as
  // push_back may move the values. A name met again replaces the earlier value at its old
  // position, so the last line wins.
  auto [slot, added] = index[&key].try_emplace(Lower(value.name), key.values.size());
  if (added) {
    key.values.push_back(std::move(value));
  } else {
    key.values[slot->second] = std::move(value);
  }
  return true;
}

Key *ParseSection(std::string_view path, Key &root) {
  Key *key = &root;
  if (path.empty()) return key;
  std::string part;
  bool created = false;
  size_t depth = 0;
  // Runs one step past the end so the last component is finished by the same branch as the others.
  // A path with an empty component gives null, though the keys before it have been created by
  // then.
  for (size_t pos = 0; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '\\') {
      if (part.empty() || part.size() > KX_REG_MAX_KEY_NAME || ++depth > KX_REG_MAX_KEY_DEPTH) return nullptr;
      key = &key->Create(part, created);
      part.clear();
    } else if (path[pos] == '%') {
      if (pos + 2 >= path.size() || HexDigit(path[pos + 1]) < 0 || HexDigit(path[pos + 2]) < 0)
        return nullptr;
      char decoded = static_cast<char>(HexDigit(path[pos + 1]) * 16 + HexDigit(path[pos + 2]));
      // A key name never holds the path separator: "%5C" cannot smuggle one in.
      if (decoded == '\\') return nullptr;
      part += decoded;
      pos += 2;
    } else {
      part += path[pos];
    }
  }
  return key;
}

}  // namespace

std::string Serialize(const Key &root) {
  std::string out = kHeader;
  out += '\n';
  SerializeKey(out, root, "", true);
  return out;
}

// A line that can't be read makes the result false but doesn't stop the reading, so root gets all
// the readable lines. After a bad section line current is null, and the values up to the next good
// section count as unread instead of landing in the wrong key.
bool Parse(std::string_view text, Key &root) {
  bool clean = true;
  Key *current = nullptr;
  ValueIndex index;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      current = line.size() >= 2 && line.back() == ']' ? ParseSection(line.substr(1, line.size() - 2), root)
                                                       : nullptr;
      if (!current) clean = false;
    } else if (!current || !ParseValueLine(line, *current, index)) {
      clean = false;
    }
  }
  return clean;
}

Store::FileId Store::Identify() const {
  FileId id;
  struct stat st;
  if (stat(path_.c_str(), &st) != 0) return id;
  id.exists = true;
  id.dev = st.st_dev;
  id.ino = st.st_ino;
  id.size = st.st_size;
  id.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  id.ctime = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return id;
}

LONG Store::Load(bool force) {
  // Taken before the file is read: should it change in between, the stored identity is the older
  // one, and the next Load sees a difference and reads again.
  FileId id = Identify();
  // force skips this shortcut and has the file read, but the tree is still kept if the text turns
  // out the same. A missing file isn't an error: it gives an empty tree.
  if (!force && valid_ && id == loaded_) return ERROR_SUCCESS;
  Key fresh;
  std::string text;
  if (id.exists) {
    if (!ReadFileBytes(path_, text))
      return GetLastError() == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
    // The same text as the tree holds needs no reading: each value a
    // program writes looks at the file again under the lock, and parsing
    // it afresh made a program that writes hundreds of values at exit
    // take half a minute over a long history list.
    if (valid_ && text == text_) {
      loaded_ = id;
      return ERROR_SUCCESS;
    }
    if (!Parse(text, fresh)) {
      // Keep what could not be read: the next write would drop those lines.
      // Each damaged text has a copy of its own (".bad", then ".bad.1" to
      // ".bad.9", the last one reused): a later damage must not find the
      // place taken by an earlier one and be dropped.
      std::string keep;
      bool keptAlready = false;
      for (int n = 0; n < 10 && !keptAlready; ++n) {
        keep = path_ + ".bad" + (n ? "." + std::to_string(n) : std::string());
        struct stat st;
        if (stat(keep.c_str(), &st) != 0) break;
        std::string kept;
        // A copy with the same text ends the search, so loading one damaged file repeatedly
        // doesn't use up the names.
        keptAlready = ReadFileBytes(keep, kept) && kept == text;
      }
      if (!keptAlready) (void)WriteFileAtomic(keep, text, 0600);
    }
  }
  root_ = std::move(fresh);
  text_ = std::move(text);
  loaded_ = id;
  valid_ = true;
  return ERROR_SUCCESS;
}

// fn works on the live tree under mutex_ and must copy out what it needs, as a later Load replaces
// the nodes. fn isn't called when loading failed. No file lock is taken for reading.
LONG Store::Read(const std::function<LONG(Key &)> &fn) {
  std::lock_guard lock(mutex_);
  LONG rc = Load(false);
  return rc == ERROR_SUCCESS ? fn(root_) : rc;
}

// mutex_ orders the threads sharing this Store, the flock orders processes. fn must set changed
// for its edits to reach the file, and may leave the tree half edited when it returns an error, as
// the tree is then read again.
LONG Store::Write(const std::function<LONG(Key &, bool &)> &fn) {
  std::lock_guard lock(mutex_);
  std::string folder = path_.substr(0, path_.find_last_of('/'));
  if (!CreateFolderTree(folder, machine_)) return ERROR_ACCESS_DENIED;
  const mode_t mode = machine_ ? 0664 : 0600;
  // The lock is taken on a file of its own, so it works before the store file exists and doesn't
  // depend on that file keeping its inode.
  int lockFd = open((path_ + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, mode);
  if (lockFd < 0) return ERROR_ACCESS_DENIED;
  struct Unlock {
    int fd;
    ~Unlock() { close(fd); }  // closing releases the flock
  } unlock{lockFd};
  while (flock(lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) return ERROR_CANTWRITE;
  }
  // Another process may have written since the last look: always read again.
  LONG rc = Load(true);
  if (rc != ERROR_SUCCESS) return rc;
  bool changed = false;
  rc = fn(root_, changed);
  if (rc != ERROR_SUCCESS || !changed) {
    if (rc != ERROR_SUCCESS) valid_ = false;
    return rc;
  }
  std::string text = Serialize(root_);
  if (!WriteFileAtomic(path_, text, mode)) {
    valid_ = false;  // the file still holds the old state; forget the change
    DWORD err = GetLastError();
    return err == ERROR_DISK_FULL || err == ERROR_ACCESS_DENIED ? static_cast<LONG>(err) : ERROR_CANTWRITE;
  }
  text_ = std::move(text);
  // Taken while the file lock is still held, so the next Read recognises this process's own write
  // and keeps the tree.
  loaded_ = Identify();
  return ERROR_SUCCESS;
}

// Keeps one Store per path for the whole process and doesn't destroy it, so the returned reference
// stays valid after the lock is released. machine counts only on the call that creates the Store.
Store &StoreFor(const std::string &path, bool machine) {
  static std::mutex *mutex = new std::mutex;
  static auto *stores = new std::map<std::string, std::unique_ptr<Store>>;
  std::lock_guard lock(*mutex);
  auto &slot = (*stores)[path];
  if (!slot) slot = std::make_unique<Store>(path, machine);
  return *slot;
}

}  // namespace kx::registry
