// The use-counted module loader over the MIB database.
#include "mibhelpers/VaultHlp.h"

#include "platform/ascii_case.h"
#include "vault/vault.h"

namespace {

constexpr std::string_view kSmiFilePrefix = "SmiFile:";

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && kx::AsciiCaseCompareN(a.data(), b.data(), a.size()) == 0;
}

// Only a leading "SmiFile:" names a file load; the same letters inside a
// path are part of the path.
std::string_view WithoutSmiFilePrefix(std::string_view text) {
  if (text.size() >= kSmiFilePrefix.size() &&
      EqualsNoCase(text.substr(0, kSmiFilePrefix.size()), kSmiFilePrefix))
    text.remove_prefix(kSmiFilePrefix.size());
  return text;
}

bool IsFileLoad(const CVaultModule &module) {
  return module.loadName.size() >= kSmiFilePrefix.size() &&
         EqualsNoCase(std::string_view(module.loadName).substr(0, kSmiFilePrefix.size()), kSmiFilePrefix);
}

// The database keys its modules by the text they were loaded with, so a
// module leaves it only under that same text.
void UnloadFromDatabase(const CVaultModule &module) {
  if (!module.loadedElsewhere) (void)VltUnloadModule(module.loadName.c_str());
}

}  // namespace

CVaultHlp::~CVaultHlp() {
  UnloadAll();
}

CVaultHlp &CVaultHlp::Instance() {
  static CVaultHlp loader;
  return loader;
}

CVaultModule *CVaultHlp::FindLocked(std::string_view text, int *index, bool isFile, bool *exact) {
  if (index) *index = -1;
  if (exact) *exact = false;
  text = WithoutSmiFilePrefix(text);
  if (text.empty()) return nullptr;
  // A record named with the same letter case first: two registered modules
  // (or two files) may differ in letter case only, and each is its own.
  for (bool withCase : {true, false}) {
    auto same = [withCase](std::string_view a, std::string_view b) {
      return withCase ? a == b : EqualsNoCase(a, b);
    };
    for (size_t i = 0; i < modules_.size(); ++i) {
      CVaultModule &module = *modules_[i];
      // A registered module is also found by the name it was loaded with,
      // should its database name the module otherwise.
      if (same(module.filePath, text) ||
          (!isFile && (same(module.moduleName, text) || same(module.loadName, text)))) {
        if (index) *index = static_cast<int>(i);
        if (exact) *exact = withCase;
        return &module;
      }
    }
  }
  return nullptr;
}

CVaultModule *CVaultHlp::FindModule(std::string_view text, int *index, bool isFile) {
  std::lock_guard lock(mutex_);
  return FindLocked(text, index, isFile);
}

CVaultModule *CVaultHlp::LoadModule(std::string_view text, bool isFile) {
  if (text.empty()) return nullptr;
  std::lock_guard lock(mutex_);
  bool exact = false;
  CVaultModule *held = FindLocked(text, nullptr, isFile, &exact);
  // A module asked for by its registered name is not a copy loaded from
  // another file that happens to hold a module of that name (two revisions
  // compared side by side would compare one with itself): such a record is
  // shared only once the registration turns out to name that same file.
  if (held && !isFile && IsFileLoad(*held) && !EqualsNoCase(held->filePath, WithoutSmiFilePrefix(text)))
    held = nullptr;
  // A name that matches a held record only with letter case ignored may
  // name another module (or file) of its own: the database decides, and the
  // record is shared below when the load gives the same database file.
  if (held && !exact) held = nullptr;
  if (held) {
    held->AddRef();
    return held;
  }
  std::string loadName = isFile ? std::string(kSmiFilePrefix) + std::string(text) : std::string(text);
  bool loadedElsewhere = false;
  if (!VltLoadModule(loadName.c_str())) {
    lastError_ = static_cast<int>(VltGetLastError());
    if (lastError_ != VLT_ERR_ALREADY_LOADED) return nullptr;
    loadedElsewhere = true;
  }
  VltModuleInfo info{};
  info.dwSize = 1300;
  if (!VltGetModuleInfo(loadName.c_str(), &info)) {
    lastError_ = static_cast<int>(VltGetLastError());
    // What this call loaded goes again: nobody would ever release it.
    if (!loadedElsewhere) (void)VltUnloadModule(loadName.c_str());
    return nullptr;
  }
  for (const auto &loaded : modules_)
    if (loaded->filePath == info.path ||
        (!isFile && IsFileLoad(*loaded) && EqualsNoCase(loaded->filePath, info.path))) {
      if (!loadedElsewhere) (void)VltUnloadModule(loadName.c_str());
      loaded->AddRef();
      return loaded.get();
    }
  auto module = std::make_unique<CVaultModule>();
  module->moduleName = info.name;
  module->filePath = info.path;
  module->loadName = std::move(loadName);
  module->loadedElsewhere = loadedElsewhere;
  modules_.push_back(std::move(module));
  return modules_.back().get();
}

int CVaultHlp::UnloadModule(std::string_view text) {
  std::lock_guard lock(mutex_);
  int index = -1;
  CVaultModule *module = nullptr;
  // The record loaded under that very text first: a registered name is
  // released from the registered module, not from a copy of another file
  // that holds a module of that name.
  for (bool withCase : {true, false})
    for (size_t i = 0; i < modules_.size() && !module; ++i)
      if (withCase ? modules_[i]->loadName == text : EqualsNoCase(modules_[i]->loadName, text)) {
        module = modules_[i].get();
        index = static_cast<int>(i);
      }
  if (!module) module = FindLocked(text, &index, false);
  if (!module) return 0;
  if (module->Release() > 0) return 1;
  UnloadFromDatabase(*module);
  modules_.erase(modules_.begin() + index);
  return 1;
}

int CVaultHlp::UnloadAll() {
  std::lock_guard lock(mutex_);
  for (const auto &module : modules_) UnloadFromDatabase(*module);
  modules_.clear();
  return 1;
}

size_t CVaultHlp::Count() {
  std::lock_guard lock(mutex_);
  return modules_.size();
}
