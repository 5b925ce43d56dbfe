// The modules of a view and the process-wide table that counts how many views
// loaded each module: the first view that adds a module loads it into the MIB
// database, the last one that lets it go unloads it.
#include <QDir>
#include <cstring>
#include <new>

#include "arbor/arbor.h"
#include "conduit/conduit.h"

std::map<std::string, std::unique_ptr<CLoadedModuleReferenceCount>> CArborView::m_StaticListOfModules;

namespace {

// Users the host itself loaded before Arbor first counted them: Arbor counts
// them but never unloads them, so the host's node handles stay valid.
std::map<std::string, bool> &HostLoaded() {
  static std::map<std::string, bool> names;
  return names;
}

}  // namespace

BOOL CArborView::InitializeStatic() {
  smiUINT32 scratch = 0;
  return SnmpStartup(&scratch, &scratch, &scratch, &scratch, &scratch) == SNMPAPI_SUCCESS ? TRUE : FALSE;
}

BOOL CArborView::Static_AddToList(const char *loadName) {
  if (!loadName) return FALSE;
  try {
    auto it = m_StaticListOfModules.find(loadName);
    if (it != m_StaticListOfModules.end()) {
      ++it->second->m_dwCount;
      return TRUE;
    }
    auto entry = std::make_unique<CLoadedModuleReferenceCount>();
    entry->m_strLoadName = loadName;
    entry->m_dwCount = 1;
    m_StaticListOfModules.emplace(loadName, std::move(entry));
  } catch (const std::bad_alloc &) {
    return FALSE;
  }
  return TRUE;
}

BOOL CArborView::Static_RemoveFromList(const char *loadName) {
  if (!loadName) return FALSE;
  auto it = m_StaticListOfModules.find(loadName);
  if (it == m_StaticListOfModules.end()) return FALSE;
  if (it->second->m_dwCount > 1) {
    --it->second->m_dwCount;
    return FALSE;
  }
  m_StaticListOfModules.erase(it);
  return TRUE;
}

CLoadedModuleReferenceCount *CArborView::Static_FindInList(const char *loadName) {
  if (!loadName) return nullptr;
  auto it = m_StaticListOfModules.find(loadName);
  return it == m_StaticListOfModules.end() ? nullptr : it->second.get();
}

int CArborView::Static_GetListCount() {
  return static_cast<int>(m_StaticListOfModules.size());
}

void CArborView::Static_DestroyList() {
  m_StaticListOfModules.clear();
  HostLoaded().clear();
}

BOOL CArborView::AddModule(const char **moduleName, const char *filePath, const int &update,
                           const int &load) {
  if (filePath && !*filePath) filePath = nullptr;
  const char *name = !filePath && moduleName ? *moduleName : nullptr;
  if ((!name || !*name) && !filePath) return FALSE;
  if (!m_pTreeCtrl) return FALSE;
  std::string path;
  if (filePath) {
    QString full = QString::fromUtf8(filePath);
    ExpandToFullPath(full);
    path = full.toStdString();
  }
  const std::string key = filePath ? path : std::string(name);
  if (FindModuleInList(key.c_str())) return FALSE;
  CModule *module = InsertModuleInList(filePath ? "" : name, filePath ? path.c_str() : nullptr);
  if (!module) return FALSE;
  if (load == 1 && !LoadModule(module)) {
    (void)RemoveModuleFromList(key.c_str());
    return FALSE;
  }
  if (module->m_strName.empty()) {
    VltModuleInfo info{};
    info.dwSize = 1300;
    if (!VltGetModuleInfo(module->m_strLoadName.c_str(), &info)) {
      // Give the count back: nothing stays loaded and counted for a module
      // the view does not hold.
      (void)UnloadModule(module);
      (void)RemoveModuleFromList(key.c_str());
      return FALSE;
    }
    module->m_strName.assign(info.name, strnlen(info.name, sizeof info.name));
    if (moduleName) *moduleName = module->m_strName.c_str();
  }
  if (update == 1) (void)UpdateTv();
  return TRUE;
}

BOOL CArborView::AddModule(const char *moduleName, const int &update, const int &load) {
  return AddModule(&moduleName, nullptr, update, load);
}

BOOL CArborView::AddModule(QString &module, const char *filePath, const int &update, const int &load) {
  const std::string name = module.toStdString();
  const char *text = name.c_str();
  if (!AddModule(&text, filePath, update, load)) return FALSE;
  module = QString::fromUtf8(text);
  return TRUE;
}

BOOL CArborView::RemoveModule(const char *nameOrPath, const int &unload, const int &update,
                              const int &isFile) {
  if (!nameOrPath) return FALSE;
  std::string key = nameOrPath;
  if (isFile != 0) {
    QString full = QString::fromUtf8(nameOrPath);
    ExpandToFullPath(full);
    key = full.toStdString();
  }
  CModule *module = FindModuleInList(key.c_str());
  if (!module) return FALSE;
  if (unload == 1) (void)UnloadModule(module);
  const BOOL removed = RemoveModuleFromList(key.c_str());
  if (update == 1) (void)UpdateTv();
  return removed;
}

BOOL CArborView::RemoveRegisteredModule(const char *moduleName, const int &unload, const int &update) {
  return RemoveModule(moduleName, unload, update, 0);
}

BOOL CArborView::RemoveModuleFromFile(const char *filePath, const int &unload, const int &update) {
  return RemoveModule(filePath, unload, update, 1);
}

void CArborView::UnloadAllModules() {
  for (CModule *module : m_listModules) (void)UnloadModule(module);
  RemoveAllModulesFromList();
}

BOOL CArborView::IsModuleLoaded(const char *key) {
  return FindModuleInList(key) ? TRUE : FALSE;
}

DWORD CArborView::GetModuleCount() {
  return static_cast<DWORD>(m_loadedNames.size());
}

ARBOR_POSITION CArborView::GetFirstLoadedModulePosition() {
  if (m_mapModules.empty()) return nullptr;
  return reinterpret_cast<ARBOR_POSITION>(m_mapModules.begin()->second.get());
}

QString CArborView::GetNextLoadedModule(ARBOR_POSITION &position) {
  auto *module = reinterpret_cast<CModule *>(position);
  position = nullptr;
  if (!module) return {};
  auto it = m_mapModules.find(module->Key());
  if (it == m_mapModules.end()) return {};
  QString key = QString::fromStdString(it->first);
  if (++it != m_mapModules.end()) position = reinterpret_cast<ARBOR_POSITION>(it->second.get());
  return key;
}

BOOL CArborView::LoadModule(CModule *module) {
  if (!module || module->m_strLoadName.empty()) return FALSE;
  const char *loadName = module->m_strLoadName.c_str();
  bool byHost = false;
  if (!VltLoadModule(loadName)) {
    if (VltGetLastError() != VLT_ERR_ALREADY_LOADED) return FALSE;
    byHost = !Static_FindInList(loadName);
  }
  if (!Static_AddToList(loadName)) return FALSE;
  if (byHost) HostLoaded()[loadName] = true;
  module->m_bCounted = true;
  return TRUE;
}

BOOL CArborView::UnloadModule(CModule *module) {
  // A module the view never counted (added without loading) is not the
  // view's to give back.
  if (!module || !module->m_bCounted) return TRUE;
  module->m_bCounted = false;
  const char *loadName = module->m_strLoadName.c_str();
  if (!Static_RemoveFromList(loadName)) return TRUE;
  auto host = HostLoaded().find(loadName);
  if (host != HostLoaded().end()) {
    HostLoaded().erase(host);
    return TRUE;
  }
  return VltUnloadModule(loadName);
}

CModule *CArborView::InsertModuleInList(const char *moduleName, const char *filePath) {
  try {
    auto module = std::make_unique<CModule>();
    module->Fill(moduleName ? moduleName : "", filePath ? filePath : "");
    const std::string key = module->Key();
    CModule *raw = module.get();
    if (!m_mapModules.emplace(key, std::move(module)).second) return nullptr;
    m_listModules.push_back(raw);
    if (!AddNewStringToLoadedModules(raw->m_strLoadName.c_str())) {
      m_listModules.pop_back();
      m_mapModules.erase(key);
      return nullptr;
    }
    return raw;
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}

BOOL CArborView::RemoveModuleFromList(const char *key) {
  if (!key) return FALSE;
  auto it = m_mapModules.find(key);
  if (it == m_mapModules.end()) return FALSE;
  m_listModules.remove(it->second.get());
  m_mapModules.erase(it);
  return RebuildLoadedModulesArray(nullptr);
}

void CArborView::RemoveAllModulesFromList() {
  m_listModules.clear();
  m_loadedNames.clear();
  m_mapModules.clear();
}

CModule *CArborView::FindModuleInList(const char *key) {
  if (!key) return nullptr;
  auto it = m_mapModules.find(key);
  return it == m_mapModules.end() ? nullptr : it->second.get();
}

CModule *CArborView::GetLastModuleInList() {
  return m_listModules.empty() ? nullptr : m_listModules.back();
}

int CArborView::GetListCount() {
  return static_cast<int>(m_listModules.size());
}

BOOL CArborView::RebuildLoadedModulesArray(CModule *module) {
  if (module) return AddNewStringToLoadedModules(module->m_strLoadName.c_str());
  m_loadedNames.clear();
  for (CModule *m : m_listModules) {
    // Shrinking never allocates: the array keeps its capacity.
    m_loadedNames.push_back(m->m_strLoadName.c_str());
  }
  return TRUE;
}

void CArborView::ExpandToFullPath(QString &path) {
  path = QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

BOOL CArborView::AddNewStringToLoadedModules(const char *loadName) {
  if (!CheckBufferSize()) return FALSE;
  m_loadedNames.push_back(loadName);
  return TRUE;
}

BOOL CArborView::CheckBufferSize() {
  if (m_loadedNames.size() < m_loadedNames.capacity()) return TRUE;
  try {
    m_loadedNames.reserve(m_loadedNames.capacity() + 1024);
  } catch (const std::bad_alloc &) {
    return FALSE;
  }
  return TRUE;
}

void CArborView::FreeBuffer() {
  m_loadedNames.clear();
  m_loadedNames.shrink_to_fit();
}
