// The dependency walk over the MIB database.
#include "atlascommon/Dependence.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_map>

#include "atlascommon/ExportHelpers.h"
#include "mibhelpers/VaultHlp.h"
#include "platform/ascii_case.h"

namespace atlas {

namespace {

// The syntax a definition names (a base type, a convention or a type).
constexpr int kComposedSyntaxItem = 11;

}  // namespace

bool GetNodeStringText(hVltNode node, int item, std::string &text) {
  char buffer[2048];
  DWORD length = sizeof buffer;
  if (!node || !VltGetNodeString(node, item, &length, buffer)) return false;
  text.assign(buffer, strnlen(buffer, sizeof buffer));
  return true;
}

int CDependence::LoadModule(const std::string &text, bool isFile) {
  CVaultHlp &loader = CVaultHlp::Instance();
  if (CVaultModule *module = loader.LoadModule(text, isFile)) {
    loadName = module->loadName;
    filePath = module->filePath;
    moduleName = module->moduleName;
    return 1;
  }
  failed = 1;
  moduleName = text;
  errorCode = loader.GetLastError();
  return 0;
}

std::vector<std::pair<std::string, hVltNode>> CDependence::CollectImports() const {
  std::vector<std::pair<std::string, hVltNode>> pairs;
  if (loadName.empty()) return pairs;
  // Nodes: the module's own view of every node of the loaded tree, when
  // another module defines it. The database also keeps the arcs above the
  // module's nodes; an arc of another module whose children in this view
  // are all of other modules is only on the way down and is nothing the
  // module takes.
  struct Seen {
    hVltNode own;
    std::string definer;
    bool hasChild = false;
    bool hasOwnChild = false;
  };
  std::vector<Seen> seen;
  std::unordered_map<hVltNode, size_t> index;
  // A module's database holds every arc above its nodes, so a node of the
  // tree it has no view of has none of its nodes below: the walk steps over
  // that branch instead of visiting every node the other loaded modules
  // hang there, which made each module's search as long as all of them.
  for (hVltNode node = VltMapStrToNode(nullptr); node;) {
    hVltNode own = VltGetModuleNode(loadName.c_str(), node, 0);
    if (!own) {
      node = NextNodeAfterBranch(node);
      continue;
    }
    const hVltNode at = node;
    node = NextNodePreorder(node);
    std::string definer;
    if (!GetNodeStringText(own, 50, definer)) continue;
    auto parent = index.find(VltFindNodeParent(at));
    if (parent != index.end()) {
      seen[parent->second].hasChild = true;
      if (definer == moduleName) seen[parent->second].hasOwnChild = true;
    }
    index.emplace(at, seen.size());
    seen.push_back({own, std::move(definer)});
  }
  for (const Seen &node : seen)
    if (node.definer != moduleName && (!node.hasChild || node.hasOwnChild)) pairs.emplace_back(node.definer, node.own);
  // The SMI's base types (Integer32, Counter64, ...) have no record of their
  // own in the database: a module whose definitions name one takes it from
  // the SMI module whose arcs lead down to its nodes, which the walk then
  // shows with those arcs.
  const auto namesBaseType = [](const std::string &smi, const std::string &type) {
    static const char *const v2[] = {"Integer32", "Unsigned32", "Counter32", "Counter64",
                                     "Gauge32",   "TimeTicks",  "IpAddress", "Opaque"};
    static const char *const v1[] = {"Counter",   "Gauge",          "TimeTicks",
                                     "IpAddress", "NetworkAddress", "Opaque"};
    const auto in = [&type](const auto &list) {
      return std::any_of(std::begin(list), std::end(list),
                         [&type](const char *name) { return type == name; });
    };
    return smi == "SNMPv2-SMI" ? in(v2) : smi == "RFC1155-SMI" ? in(v1) : false;
  };
  // The syntaxes the module's own definitions name: its nodes', and its
  // type assignments' and textual conventions'.
  std::vector<std::string> ownSyntaxes;
  for (const Seen &node : seen) {
    std::string syntax;
    if (node.definer == moduleName && GetNodeStringText(node.own, kComposedSyntaxItem, syntax))
      ownSyntaxes.push_back(std::move(syntax));
  }
  // The enumerations are asked for this module's entries only: the whole
  // list holds every loaded module's, and the walk, which keeps the modules
  // it loaded, made each search as long as all modules below it together.
  // The entries are still checked, as the database lists every module's
  // when no loaded module has the name.
  for (VltEnumFunction enumerate : {VltEnumTypeAssignments, VltEnumTextualConvention})
    (void)WalkEnumeration(
        enumerate,
        [&](const std::string &entry) {
          if (EnumEntryModule(entry) != loadName) return;
          hVltNode node = VltMapStrToNode(entry.c_str());
          std::string definer, syntax;
          if (node && GetNodeStringText(node, 50, definer) && definer == moduleName &&
              GetNodeStringText(node, kComposedSyntaxItem, syntax))
            ownSyntaxes.push_back(std::move(syntax));
        },
        loadName);
  for (const char *smi : {"SNMPv2-SMI", "RFC1155-SMI"}) {
    const auto lends = [&](const auto &pair) { return pair.first == smi; };
    if (std::any_of(pairs.begin(), pairs.end(), lends)) continue;
    const bool used = std::any_of(ownSyntaxes.begin(), ownSyntaxes.end(),
                                  [&](const std::string &syntax) { return namesBaseType(smi, syntax); });
    if (!used) continue;
    for (const Seen &node : seen)
      if (node.definer == smi) pairs.emplace_back(node.definer, node.own);
  }
  // Type assignments and textual conventions the module's entries name.
  auto fromEnumeration = [&](VltEnumFunction enumerate) {
    (void)WalkEnumeration(
        enumerate,
        [&](const std::string &entry) {
          if (EnumEntryModule(entry) != loadName) return;
          hVltNode node = VltMapStrToNode(entry.c_str());
          std::string definer;
          if (node && GetNodeStringText(node, 50, definer) && definer != moduleName)
            pairs.emplace_back(definer, node);
        },
        loadName);
  };
  fromEnumeration(VltEnumTypeAssignments);
  fromEnumeration(VltEnumTextualConvention);
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto &a, const auto &b) { return a.first < b.first; });
  return pairs;
}

namespace {

// Gives back the use of NODE's module and of every module below it that the
// walk loaded and still holds.
void ReleaseHeld(const CDependence &node) {
  if (!node.failed && !node.loadName.empty()) (void)CVaultHlp::Instance().UnloadModule(node.loadName);
  for (const auto &edge : node.edges)
    if (edge->child) ReleaseHeld(*edge->child);
}

}  // namespace

bool CDependence::LoadDependencies(const std::string &text, bool isFile, DependenceWalk &walk) {
  if (!LoadModule(text, isFile)) {
    if (errorCode == kDependInvalidFileError && !walk.reported) {
      walk.reported = true;
      if (walk.reportInvalidFile) walk.reportInvalidFile();
      return false;
    }
    return true;  // shown in place; a failed module has nothing below it
  }
  // A module already on the way from the root stays a leaf: searching it
  // again would repeat the cycle for ever.
  const bool onPath = std::find(walk.path.begin(), walk.path.end(), moduleName) != walk.path.end();
  if (!onPath) {
    const auto pairs = CollectImports();
    walk.path.push_back(moduleName);
    for (size_t i = 0; i < pairs.size();) {
      auto edge = std::make_unique<CDependData>();
      edge->moduleName = pairs[i].first;
      for (; i < pairs.size() && pairs[i].first == edge->moduleName; ++i) edge->nodes.push_back(pairs[i].second);
      edge->child = std::make_unique<CDependence>();
      if (!edge->child->LoadDependencies(edge->moduleName, false, walk)) {
        // The stopped branch is not kept, so nobody else could give back
        // the modules it loaded. A walk that releases after each search
        // gives back this module too, since it ends here before doing so;
        // otherwise the caller releases this node and the edges kept.
        if (walk.unloadAfter)
          (void)CVaultHlp::Instance().UnloadModule(loadName);
        else
          ReleaseHeld(*edge->child);
        walk.path.pop_back();
        return false;
      }
      edges.push_back(std::move(edge));
    }
    walk.path.pop_back();
  }
  if (walk.unloadAfter) (void)CVaultHlp::Instance().UnloadModule(loadName);
  return true;
}

namespace {

bool SameNameIgnoringCase(const std::string &a, const std::string &b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return kx::AsciiToLower(static_cast<unsigned char>(x)) ==
                  kx::AsciiToLower(static_cast<unsigned char>(y));
         });
}

void CollectRows(const CDependence &node, std::vector<DependModuleRow> &rows) {
  const bool known =
      std::any_of(rows.begin(), rows.end(), [&](const DependModuleRow &row) { return SameNameIgnoringCase(row.name, node.moduleName); });
  if (!known) {
    DependModuleRow row;
    row.name = node.moduleName;
    row.failed = node.failed != 0;
    row.detail = row.failed ? kUnableToLoadModule : node.filePath;
    if (!row.failed && node.loadName.rfind("SmiFile:", 0) == 0) row.fileLoad = node.loadName;
    rows.push_back(std::move(row));
  }
  for (const auto &edge : node.edges)
    if (edge->child) CollectRows(*edge->child, rows);
}

void TreeLines(const CDependence &node, const std::string &name, int level, std::string &text) {
  text += std::string(2 * level, ' ') + name;
  if (node.failed) text += std::string(" ") + kUnableToLoadModule;
  text += "\n";
  for (const auto &edge : node.edges)
    if (edge->child) TreeLines(*edge->child, edge->moduleName, level + 1, text);
}

}  // namespace

std::vector<DependModuleRow> DependModuleRows(const CDependence &root) {
  std::vector<DependModuleRow> rows;
  CollectRows(root, rows);
  return rows;
}

std::string DependenceText(const CDependence &root) {
  std::string text;
  TreeLines(root, root.moduleName, 0, text);
  text += "--\n";
  for (const DependModuleRow &row : DependModuleRows(root)) text += row.name + "\t" + row.detail + "\n";
  return text;
}

}  // namespace atlas
