// Exported module functions: load, unload, enumerate registered and loaded
// modules, module information, strings and integers.
#include <cstring>
#include <ctime>
#include <string>

#include "frame.h"
#include "vault/vault.h"

using namespace vault;

namespace {

std::string NameOrEmpty(const char *name) {
  return name ? std::string(name) : std::string();
}

void FillField(char *field, size_t width, const char *text) {
  if (!text) text = "<Not available>";
  std::strncpy(field, text, width);
  field[width - 1] = '\0';
}

// The creation time in ctime form, cut at its line break; empty for 0.
std::string CreationText(uint32_t created) {
  if (created == 0) return std::string();
  time_t t = static_cast<time_t>(created);
  char text[64] = {};
  if (!ctime_r(&t, text)) return std::string();
  std::string s(text);
  size_t end = s.find('\n');
  return end == std::string::npos ? s : s.substr(0, end);
}

}  // namespace

KX_EXPORT BOOL VltLoadModule(const char *name) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    code = db.LoadModule(NameOrEmpty(name));
    return code == kOk;
  });
}

KX_EXPORT BOOL VltUnloadModule(const char *name) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    code = db.UnloadModule(NameOrEmpty(name));
    return code == kOk;
  });
}

KX_EXPORT BOOL VltUnloadAllModules(void) {
  return RunFramed<BOOL>(FALSE, [](Database &db, DWORD &) -> BOOL {
    db.UnloadAll();
    return TRUE;
  });
}

// Indexes 0 (open, and scan again), -1 (close) and -2 (forget the list) name
// no module: they leave the empty text in the buffer, so that a caller taking
// the buffer of every successful call as a name never reads what it held.
KX_EXPORT BOOL VltEnumRegisteredModule(int index, char *buffer, DWORD length) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    if (index >= -2 && index <= 0) CopyTerminated("", buffer, length);
    if (index == -2) {
      db.registered.reset();
      return TRUE;
    }
    if (index == -1) return TRUE;
    if (index < -2) {
      code = kErrBadIndex;
      return FALSE;
    }
    bool created = false;
    if (!db.registered) {
      db.registered = std::make_unique<RegisteredModuleCache>(db.RegistrationsFolder(), db.LockFolder());
      db.registered->Refresh();
      created = true;
    }
    if (index == 0) {
      if (!created) db.registered->Refresh();
      return TRUE;
    }
    code = db.registered->GetName(index, buffer, length);
    return code == kOk;
  });
}

// Index 0 opens the enumeration and -1 closes it; neither names a module, so
// both leave the empty text in the buffer: a caller that takes the buffer of
// any successful call as a name never reads what the buffer held before.
KX_EXPORT BOOL VltEnumLoadedModule(int index, char *buffer, DWORD length) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    if (index == 0 || index == -1) {
      CopyTerminated("", buffer, length);
      return TRUE;
    }
    if (index < -1) {
      code = kErrBadIndex;
      return FALSE;
    }
    if (static_cast<size_t>(index) > db.Loaded().size()) {
      code = kErrNotEnumerated;
      return FALSE;
    }
    const LoadedModule &module = *std::next(db.Loaded().begin(), index - 1)->second;
    if (module.moduleName.empty()) {
      code = kErrNotEnumerated;
      return FALSE;
    }
    // A module is answered only with its name: no buffer, no answer.
    if (!buffer || length == 0) {
      code = kErrTruncated;
      return FALSE;
    }
    CopyTerminated(module.moduleName, buffer, length);
    return TRUE;
  });
}

KX_EXPORT BOOL VltGetModuleInfo(const char *name, VltModuleInfo *info) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    if (!info || (info->dwSize != 1300 && info->dwSize != 1380)) {
      code = kErrSizeInvalid;
      return FALSE;
    }
    LoadedModule *module = db.FindLoaded(NameOrEmpty(name));
    if (!module) {
      code = kErrNotLoaded;
      return FALSE;
    }
    DWORD size = info->dwSize;
    std::memset(info, 0, size);
    info->dwSize = size;
    const ModuleHeader &h = module->header;
    FillField(info->name, sizeof info->name, h.moduleName);
    FillField(info->rootOid, sizeof info->rootOid, h.rootOid);
    info->flags = h.flags | 1;
    info->linkedNodes = module->linkedCount;
    info->fileSizeLow = static_cast<DWORD>(module->view.Size());
    info->fileSizeHigh = static_cast<DWORD>(module->view.Size() >> 32);
    info->created = h.created;
    info->version = h.version;
    std::strncpy(info->path, module->databasePath.c_str(), sizeof info->path);
    info->path[sizeof info->path - 1] = '\0';
    std::string created = CreationText(h.created);
    std::strncpy(info->createdText, created.c_str(), sizeof info->createdText);
    info->createdText[sizeof info->createdText - 1] = '\0';
    FillField(info->banner, sizeof info->banner, h.banner);
    if (size == 1380) FillField(info->lastOid, sizeof info->lastOid, h.lastOid);
    return TRUE;
  });
}

KX_EXPORT BOOL VltGetModuleString(const char *name, int item, DWORD *length, char *buffer) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    LoadedModule *module = db.FindLoaded(NameOrEmpty(name));
    if (!module) {
      code = kErrNotLoaded;
      return FALSE;
    }
    const ModuleHeader &h = module->header;
    const char *text = item == 64   ? h.firstComment
                       : item == 65 ? h.lastComment
                       : item == 66 ? h.source1
                       : item == 67 ? h.source2
                                    : nullptr;
    code = text ? CopyNodeText(text, length, buffer) : kErrNoInformation;
    return code == kOk;
  });
}

KX_EXPORT BOOL VltGetModuleInt(const char *name, int item, LONG *value) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    LoadedModule *module = db.FindLoaded(NameOrEmpty(name));
    if (!module) {
      code = kErrNotLoaded;
      return FALSE;
    }
    if (item != 68) {
      code = kErrNoInformation;
      return FALSE;
    }
    if (!value) {
      code = kErrException;
      return FALSE;
    }
    *value = static_cast<LONG>(module->header.checksum);
    return TRUE;
  });
}

namespace {

BOOL EnumerateNames(NameKind kind, int index, char *buffer, DWORD length) {
  return RunFramed<BOOL>(FALSE, [&](Database &db, DWORD &code) -> BOOL {
    if (index < 0) {
      code = kErrNegativeIndex;
      return FALSE;
    }
    auto it = db.nameLists.find(kind);
    if (it == db.nameLists.end() || index == 0) {
      // A module name in the caller's buffer limits a list being built to
      // that module (looked for only then: a later call's buffer holds the
      // name it had before, and every call of an enumeration over thousands
      // of loaded modules looked it up among them).
      const LoadedModule *filter = nullptr;
      if (buffer && length > 0) {
        std::string wanted(buffer, strnlen(buffer, length));
        for (const auto &entry : db.Loaded()) {
          if (!wanted.empty() && entry.second->moduleName == wanted) {
            filter = entry.second.get();
            break;
          }
        }
      }
      std::vector<std::string> list;
      BuildNameList(db, kind, filter, &list);
      it = db.nameLists.insert_or_assign(kind, std::move(list)).first;
      if (index == 0) return TRUE;
    }
    if (static_cast<size_t>(index) > it->second.size()) {
      code = kErrNotEnumerated;
      return FALSE;
    }
    CopyTerminated(it->second[index - 1], buffer, length);
    return TRUE;
  });
}

}  // namespace

KX_EXPORT BOOL VltEnumSequence(int index, char *buffer, DWORD length) {
  return EnumerateNames(NameKind::kSequence, index, buffer, length);
}
KX_EXPORT BOOL VltEnumTrap(int index, char *buffer, DWORD length) {
  return EnumerateNames(NameKind::kTrap, index, buffer, length);
}
KX_EXPORT BOOL VltEnumTextualConvention(int index, char *buffer, DWORD length) {
  return EnumerateNames(NameKind::kTextualConvention, index, buffer, length);
}
KX_EXPORT BOOL VltEnumTypeAssignments(int index, char *buffer, DWORD length) {
  return EnumerateNames(NameKind::kTypeAssignment, index, buffer, length);
}
