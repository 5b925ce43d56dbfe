// The query's run over the MIB database.
#include "atlasquery/QueryRun.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <utility>

#include "atlascommon/ExportFiles.h"
#include "atlascommon/ExportHelpers.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"
#include "platform/oid_order.h"

namespace atlas {

const char *const kQueryLoading = "Loading MIBs...";
const char *const kQuerySearching = "Searching nodes...";
const char *const kQueryTraps = "Enumerating and evaluating traps...";
const char *const kQueryConventions = "Enumerating and evaluating textual conventions...";
const char *const kQueryTypes = "Enumerating and evaluating type assignments...";
const char *const kQueryUnloading = "Unloading MIBs...";

namespace {

constexpr char kFilePrefix[] = "SmiFile:";
constexpr size_t kFilePrefixLength = 8;

bool IsFileEntry(const std::string &text) { return text.compare(0, kFilePrefixLength, kFilePrefix) == 0; }

// Name (item 2) and OID text (item 3) into a row; false without a name.
bool MakeRow(hVltNode node, const std::string &module, bool isFile, QueryRow &row) {
  char buffer[2048];
  DWORD length = sizeof buffer;
  if (!VltGetNodeString(node, 2, &length, buffer)) return false;
  row.name = buffer;
  length = sizeof buffer;
  row.oid = VltGetNodeString(node, 3, &length, buffer) ? buffer : "";
  row.module = module;
  row.isFile = isFile;
  row.icon = NodeImageIndex(node);
  return true;
}

// A definition found without asking the scope's modules one by one.
constexpr size_t kNoHolder = static_cast<size_t>(-1);

class Run {
 public:
  Run(CMibQueryFilterContainer &query, const std::vector<RegisteredModule> &registered, QueryRunHooks &hooks)
      : query_(query), registered_(registered), hooks_(hooks) {}

  QueryRunResult Go() {
    if (query_.GetFilterCount() == 0 || !query_.SetExpression(query_.expression.c_str())) {
      result_.expressionError = true;
      return std::move(result_);
    }
    Load();
    CollectFileModules();
    CollectModuleNames();
    if (!hooks_.Cancelled()) {
      // Only the nodes of the scope's own modules are searched, whatever
      // else other windows hold in the database.
      for (const std::string &name : vaultNames_) names_.push_back(name.c_str());
      if (SearchNodes()) {
        Enumerate(VltEnumTrap, kQueryTraps);
        Enumerate(VltEnumTextualConvention, kQueryConventions);
        Enumerate(VltEnumTypeAssignments, kQueryTypes);
      } else {
        result_.cancelled = true;
      }
    } else {
      result_.cancelled = true;
    }
    Unload();
    return std::move(result_);
  }

 private:
  void Load() {
    std::vector<std::string> scope;
    if (query_.scope == CMibQueryFilterContainer::kCustom) {
      scope = query_.modules;
    } else {
      for (const RegisteredModule &module : registered_)
        if (!module.name.empty() && !module.databasePath.empty()) scope.push_back(module.name);
    }
    hooks_.SetRange(static_cast<int>(scope.size()));
    hooks_.SetProgress(kQueryLoading, 0);
    CVaultHlp &loader = CVaultHlp::Instance();
    for (size_t i = 0; i < scope.size(); ++i) {
      hooks_.SetProgress(nullptr, static_cast<int>(i));
      const std::string &text = scope[i];
      bool isFile = IsFileEntry(text);
      CVaultModule *module = loader.LoadModule(
          isFile ? std::string_view(text).substr(kFilePrefixLength) : std::string_view(text), isFile);
      if (!module) {
        // A module that cannot be loaded is named afterwards; the rest of
        // the scope is still searched.
        char code[64];
        std::snprintf(code, sizeof code, "%d", loader.GetLastError());
        result_.loadErrors.push_back("Error loading MIB module \"" + text + "\".\nCode: " + code + ".");
        continue;
      }
      loaded_.push_back(text);
      // The loader shares a load that another window made of the same
      // database under the other form (by file for a registered name, or by
      // name for its file): the database knows the module by that load name.
      vaultNames_.push_back(module->loadName);
      hooks_.PumpOneEvent();
      if (hooks_.Cancelled()) break;
    }
  }

  void CollectFileModules() {
    for (size_t i = 0; i < loaded_.size(); ++i) {
      const std::string &text = loaded_[i];
      if (!IsFileEntry(text)) continue;
      VltModuleInfo info{};
      info.dwSize = 1300;
      if (!VltGetModuleInfo(vaultNames_[i].c_str(), &info)) continue;
      fileModules_.emplace_back(info.name, text.substr(kFilePrefixLength));
    }
  }

  // The module text of a found node: the file path for a file module.
  std::pair<std::string, bool> MapModuleToFile(const std::string &module) const {
    for (const auto &[name, path] : fileModules_)
      if (name == module) return {path, true};
    return {module, false};
  }

  // False when cancelled.
  bool SearchNodes() {
    hooks_.SetRange(CountNodes());
    hooks_.SetProgress(kQuerySearching, 0);
    int position = 0;
    for (hVltNode node = VltMapStrToNode(nullptr); node; node = NextNodePreorder(node)) {
      // When every loaded module has a name, the modules holding the node
      // say whether it is in the scope; else the loaded list is asked.
      const std::vector<size_t> holders = Holders(node);
      if (holders.empty() &&
          (moduleNames_.size() == names_.size() || !IsNodeInModules(node, names_.data(), names_.size())))
        continue;
      // One OID can be defined by several modules of the scope (a module
      // and its later revision): each definition is a result of its own.
      // Scope modules that only import the node or hang below it leave
      // none: it is defined outside the scope and passed over too.
      std::vector<std::pair<hVltNode, size_t>> definitions = ScopeDefinitions(node, holders);
      if (definitions.empty() && !holders.empty()) continue;
      if (definitions.empty()) definitions.emplace_back(node, kNoHolder);
      hooks_.SetProgress(nullptr, position);
      hooks_.PumpOneEvent();
      for (const auto &[definition, holder] : definitions) {
        int match = 0;
        if (query_.Evaluate(definition, 0, 0, match) && match) {
          std::string module;
          GetNodeAttrString(definition, 50, module);
          // The module that holds the definition names the row: two files of
          // one module, or a file beside the registered module, each give
          // their own place, not the first of that module name.
          auto [text, isFile] = holder == kNoHolder ? MapModuleToFile(module) : HolderText(holder, module);
          QueryRow row;
          if (MakeRow(definition, text, isFile, row)) result_.rows.push_back(std::move(row));
        }
      }
      ++position;
      if (hooks_.Cancelled()) return false;
    }
    return true;
  }

  // The loaded scope's modules: the load name (a file module's is its
  // "SmiFile:" text, the name its nodes are held under) and the module name
  // (a file module's from its database); beside them the scope's text that
  // loaded each, which names its rows.
  void CollectModuleNames() {
    for (size_t i = 0; i < loaded_.size(); ++i) {
      std::string name = LoadedModuleName(vaultNames_[i]);
      if (name.empty()) continue;
      moduleNames_.emplace_back(vaultNames_[i], std::move(name));
      shownAs_.push_back(loaded_[i]);
    }
    for (const auto &entry : moduleNames_) scopeLoadNames_.push_back(entry.first.c_str());
    // The first scope text of a load names the rows of its enumerations.
    for (size_t i = 0; i < loaded_.size(); ++i) loadedShownAs_.emplace(vaultNames_[i], loaded_[i]);
  }

  // True when one of the modules of moduleNames_ from FIRST up to LAST holds NODE.
  bool AnyHolds(hVltNode node, size_t first, size_t last) const {
    return first < last &&
           VltIsNodeInModuleEx(node, &scopeLoadNames_[first], static_cast<DWORD>(last - first), 0);
  }

  // Adds to OUT, in their order, the indexes in moduleNames_ from FIRST up
  // to LAST of the modules that hold NODE, halving the range.
  void HoldersIn(hVltNode node, size_t first, size_t last, std::vector<size_t> &out) const {
    if (!AnyHolds(node, first, last)) return;
    if (last - first == 1) {
      out.push_back(first);
      return;
    }
    const size_t middle = first + (last - first) / 2;
    HoldersIn(node, first, middle, out);
    HoldersIn(node, middle, last, out);
  }

  // The indexes in moduleNames_ of the modules that hold NODE, in their
  // order. An OID is held by one or a few modules of thousands, most often
  // by those that held the node before it in the walk: those are asked
  // one by one, the ranges between them once each, and only a range that
  // holds the node is halved. (Asking every module in turn made a query
  // over the whole installation grow with the square of its size.)
  std::vector<size_t> Holders(hVltNode node) {
    std::vector<size_t> found;
    size_t next = 0;
    for (size_t index : lastHolders_) {
      HoldersIn(node, next, index, found);
      if (VltGetModuleNode(scopeLoadNames_[index], node, 0)) found.push_back(index);
      next = index + 1;
    }
    HoldersIn(node, next, moduleNames_.size(), found);
    lastHolders_ = found;
    return found;
  }

  // The nodes of the scope's modules that define NODE's OID themselves, each
  // module once, from the modules that hold it; none when only imports of
  // the scope hold the OID.
  // Each with the index in moduleNames_ of the module it was found in.
  std::vector<std::pair<hVltNode, size_t>> ScopeDefinitions(hVltNode node,
                                                            const std::vector<size_t> &holders) const {
    std::vector<std::pair<hVltNode, size_t>> found;
    for (size_t index : holders) {
      const auto &[loadName, module] = moduleNames_[index];
      hVltNode own = VltGetModuleNode(loadName.c_str(), node, 0);
      std::string definer;
      if (!own || !GetNodeAttrString(own, 50, definer) || definer != module) continue;
      if (std::none_of(found.begin(), found.end(), [own](const auto &entry) { return entry.first == own; }))
        found.emplace_back(own, index);
    }
    return found;
  }

  // The module text of a definition found in the scope module at INDEX: a
  // file module's path, else the defining module's name.
  std::pair<std::string, bool> HolderText(size_t index, const std::string &module) const {
    const std::string &text = shownAs_[index];
    if (IsFileEntry(text)) return {text.substr(kFilePrefixLength), true};
    return {module, false};
  }

  void Enumerate(VltEnumFunction enumerate, const char *text) {
    std::vector<std::string> entries;
    WalkEnumeration(enumerate, [&](const std::string &entry) { entries.push_back(entry); });
    hooks_.SetRange(static_cast<int>(entries.size()));
    hooks_.SetProgress(text, 0);
    int position = 0;
    for (const std::string &entry : entries) {
      std::string module = EnumEntryModule(entry);
      auto shown = loadedShownAs_.find(module);
      if (shown == loadedShownAs_.end()) continue;
      hVltNode node = VltMapStrToNode(entry.c_str());
      if (!node) continue;
      // A module's symbol table lists what it imports as well: a definition
      // is a result only under the module that defines it.
      std::string definer;
      const std::string owner = LoadedModuleName(module);
      if (GetNodeAttrString(node, 50, definer) && !definer.empty() && !owner.empty() && definer != owner)
        continue;
      hooks_.SetProgress(nullptr, position);
      int match = 0;
      if (query_.Evaluate(node, 0, 0, match) && match) {
        const std::string &text = shown->second;
        bool isFile = IsFileEntry(text);
        QueryRow row;
        if (MakeRow(node, isFile ? text.substr(kFilePrefixLength) : text, isFile, row))
          result_.rows.push_back(std::move(row));
      }
      ++position;
    }
  }

  void Unload() {
    hooks_.SetRange(static_cast<int>(loaded_.size()));
    hooks_.SetProgress(kQueryUnloading, 0);
    CVaultHlp &loader = CVaultHlp::Instance();
    for (size_t i = 0; i < loaded_.size(); ++i) {
      // Released under the load name of the record the load gave: a
      // registered name that shared its own database file's load would
      // otherwise release the first module of that name, which may be
      // another file's.
      loader.UnloadModule(vaultNames_[i]);
      hooks_.SetProgress(nullptr, static_cast<int>(i));
    }
    loaded_.clear();
    vaultNames_.clear();
  }

  CMibQueryFilterContainer &query_;
  const std::vector<RegisteredModule> &registered_;
  QueryRunHooks &hooks_;
  QueryRunResult result_;
  std::vector<std::string> loaded_;
  std::vector<std::string> vaultNames_;  // the database's load name of each of loaded_
  std::vector<const char *> names_;
  std::vector<std::pair<std::string, std::string>> moduleNames_;
  std::vector<const char *> scopeLoadNames_;  // moduleNames_'s load names
  std::vector<std::string> shownAs_;          // the scope text of each of moduleNames_
  std::vector<size_t> lastHolders_;           // the holders of the node searched last
  std::unordered_map<std::string, std::string> loadedShownAs_;  // load name -> its first scope text
  std::vector<std::pair<std::string, std::string>> fileModules_;
};

void AppendField(std::string &out, const std::string &field) {
  if (field.find_first_of(",\"\r\n") == std::string::npos) {
    out += field;
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

QueryRunResult RunQuery(CMibQueryFilterContainer &query, const std::vector<RegisteredModule> &registered,
                        QueryRunHooks &hooks) {
  return Run(query, registered, hooks).Go();
}

int CountNodes() {
  hVltNode root = VltMapStrToNode(nullptr);
  if (!root) return 0;
  int count = 0;
  // The walk from the root's first child over children and siblings.
  for (hVltNode node = NextNodePreorder(root); node; node = NextNodePreorder(node)) ++count;
  return count;
}

int CompareRows(const QueryRow &a, const QueryRow &b, int column) {
  // OIDs arc by arc: 1.3.6.1.2 before 1.3.6.1.10; rows without an OID first.
  if (column == 1) return kx::CompareOidTexts(a.oid, b.oid);
  const std::string &x = column == 1 ? a.oid : column == 2 ? a.module : a.name;
  const std::string &y = column == 1 ? b.oid : column == 2 ? b.module : b.name;
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    int cx = kx::AsciiToLower(static_cast<unsigned char>(x[i]));
    int cy = kx::AsciiToLower(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

void SortRows(std::vector<QueryRow> &rows, int column, int direction) {
  std::stable_sort(rows.begin(), rows.end(), [&](const QueryRow &a, const QueryRow &b) {
    return CompareRows(a, b, column) * direction < 0;
  });
}

std::string BuildCsv(const std::vector<QueryRow> &rows) {
  std::string out;
  for (const QueryRow &row : rows) {
    AppendField(out, row.name);
    out += ", ";
    AppendField(out, row.oid);
    out += ", ";
    AppendField(out, row.module);
    out += "\r\n";
  }
  return out;
}

bool SaveCsv(const std::string &path, const std::string &text, std::string &message) {
  return WriteQueryFile(path, text, message);
}

bool WriteQueryFile(const std::string &path, std::string_view bytes, std::string &message) {
  if (WriteTextFile(path, bytes)) return true;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  message = IsWritableFolder(folder.empty() ? "." : folder) ? "Error writing to the file."
                                                            : "Error opening file for writing.";
  return false;
}

}  // namespace atlas
