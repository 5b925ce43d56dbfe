// Module records, the run-wide module list with aliases, symbol tables,
// trap lists, string tables and their prints.
#include "module.h"

#include <climits>
#include <cstdlib>
#include <set>

#include "messages.h"
#include "registry.h"

namespace anvil {

// Name, enterprise and number always get a line, with "(null)" for an unset text, while variables,
// description, reference and comment appear only when present.
void CTrapType::Print() const {
  LogMessage(kOutListing, "\nTRAP_TYPE: %s", name ? name->c_str() : "(null)");
  LogMessage(kOutListing, "\nEterprise: %s", enterprise ? enterprise->c_str() : "(null)");
  if (!variables.empty()) {
    LogMessage(kOutListing, "\nVariables: {");
    for (size_t i = 0; i < variables.size(); ++i)
      LogMessage(kOutListing, "%s%s", i ? ", " : "", variables[i].c_str());
    LogMessage(kOutListing, "}");
  }
  if (description) LogMessage(kOutListing, "\nDescription: %s", description->c_str());
  if (reference) LogMessage(kOutListing, "\nReference: %s", reference->c_str());
  LogMessage(kOutListing, "\nNumber: %d", static_cast<int>(number));
  if (comment) {
    LogMessage(kOutListing, "\nComment:\n%s\n", comment->c_str());
  } else {
    LogMessage(kOutListing, "\n");
  }
}

// A linear scan, so the first trap of a repeated name wins. Unnamed traps are passed over, but a
// null entry ends the search. The list keeps ownership of the result.
CTrapType *CTrapList::Find(const std::string &name) const {
  for (const auto &t : list_) {
    if (!t) break;
    if (t->name && *t->name == name) return t.get();
  }
  return nullptr;
}

void CTrapList::PrintTraps(const char *name) const {
  LogMessage(kOutListing, "\n\nPrinting traps.");
  if (name) {
    if (CTrapType *t = Find(name)) {
      t->Print();
    } else {
      LogMessage(kOutListing, "\nTrap not found.");
    }
  } else {
    for (const auto &t : list_) t->Print();
  }
  LogMessage(kOutListing, "\nPrint complete.");
}

// Three forms, tested in this order: a name that is only declared prints alone, a textual
// convention prints its clauses, and the rest print as a plain assignment with the base syntax in
// parentheses.
void CSymTabNode::Print() const {
  const char *n = name ? name->c_str() : "(null)";
  if (declaredOnly) {
    LogMessage(kOutListing, "\n%s", n);
  } else if (textualConvention) {
    LogMessage(kOutListing, "\n%s ::= TEXTUAL-CONVENTION", n);
    if (displayHint) LogMessage(kOutListing, "\nDisplay hint: %s", displayHint->c_str());
    LogMessage(kOutListing, "\nStatus: ");
    if (const char *w = StatusWord(status)) LogMessage(kOutListing, "%s", w);
    if (description) LogMessage(kOutListing, "\nDescription: %s", description->c_str());
    if (reference) LogMessage(kOutListing, "Reference: %s", reference->c_str());
    LogMessage(kOutListing, "\nSyntax: ");
    if (syntax) syntax->Print();
    if (baseSyntax) {
      LogMessage(kOutListing, "\nBase Syntax: ");
      baseSyntax->Print();
    }
  } else {
    LogMessage(kOutListing, "\n%s ::= ", n);
    if (syntax) syntax->Print();
    if (baseSyntax) {
      LogMessage(kOutListing, "( ");
      baseSyntax->Print();
      LogMessage(kOutListing, " )");
    }
  }
  if (comment) {
    LogMessage(kOutListing, "\nComment:\n%s\n", comment->c_str());
  } else {
    LogMessage(kOutListing, "\n");
  }
}

CSymTabNode *CSymTab::FindSymbol(const std::string &name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// Once an unnamed entry arrives, later names are listed but no longer indexed: after A, an unnamed
// entry and B, FindSymbol("B") gives null. emplace keeps the first entry of a repeated name.
void CSymTab::Add(std::unique_ptr<CSymTabNode> s) {
  if (!s->name) unnamedSeen_ = true;
  if (!unnamedSeen_) byName_.emplace(*s->name, s.get());
  list_.push_back(std::move(s));
}

// The copy keeps the module and line of the source entry, so it still tells where the symbol was
// defined. A declared-only entry needs no syntax; any other entry without one gives null.
std::unique_ptr<CSymTabNode> CSymTab::CopySymbol(const CSymTabNode &s) {
  if (!s.module || !s.name) return nullptr;
  auto copy = std::make_unique<CSymTabNode>();
  copy->name = s.name;
  copy->module = s.module;
  copy->line = s.line;
  if (s.declaredOnly) {
    copy->declaredOnly = true;
    return copy;
  }
  if (!s.syntax) return nullptr;
  copy->syntax = CopySyntax(s.syntax);
  copy->baseSyntax = CopySyntax(s.baseSyntax);
  if (s.textualConvention) {
    copy->textualConvention = true;
    copy->description = s.description;
    copy->reference = s.reference;
    copy->displayHint = s.displayHint;
    copy->comment = s.comment;
    copy->status = s.status;
  }
  return copy;
}

void CSymTab::PrintSymbols(const char *name) const {
  LogMessage(kOutListing, "\n\nPrinting symbolic table.");
  if (name) {
    if (CSymTabNode *s = FindSymbol(name)) {
      s->Print();
    } else {
      LogMessage(kOutListing, "\nSymbol not found.");
    }
  } else {
    for (const auto &s : list_) {
      // Stops at the same boundary as the name index, so the full print shows no symbol that a
      // lookup by name would miss.
      if (!s->name) break;
      s->Print();
    }
  }
  LogMessage(kOutListing, "\nPrint complete.\n");
}

bool CStringTable::Add(const std::string &text) {
  if (index_.count(text)) return true;
  // The number is taken before the push, so it equals the text's position in list_: adding "a",
  // "b", "a" gives a=0, b=1 and two entries.
  index_[text] = static_cast<uint32_t>(list_.size());
  list_.push_back(text);
  return true;
}

uint32_t CStringTable::IndexOf(const std::string &text) const {
  auto it = index_.find(text);
  return it == index_.end() ? 0xFFFFFFFF : it->second;
}

CMibModule::CMibModule(std::string moduleName) : name(std::move(moduleName)) {}

// The full, resolved path of an existing file; the same files are named again
// and again (every module of a file, every import of it), so the answers are kept.
bool ResolvedPath(const std::string &path, std::string &out) {
  static std::unordered_map<std::string, std::string> known;
  auto it = known.find(path);
  if (it != known.end()) {
    out = it->second;
    return true;
  }
  char resolved[PATH_MAX];
  // realpath fails for a path that does not exist. Such a failure is not stored, so a file created
  // later in the run is still found.
  if (!realpath(path.c_str(), resolved)) return false;
  out = resolved;
  known.emplace(path, out);
  return true;
}

bool CMibModule::SetSourcePath(const std::string &path) {
  std::string resolved;
  if (ResolvedPath(path, resolved)) {
    sourcePath = std::move(resolved);
    return true;
  }
  // A file that does not exist (yet): made absolute against the current folder.
  if (!path.empty() && path[0] == '/') {
    sourcePath = path;
    return true;
  }
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return false;
  // Joined as text, without resolving "..": "../a.mib" under /work becomes "/work/../a.mib".
  sourcePath = std::string(cwd) + "/" + path;
  return true;
}

// The pool holds pointers, so the returned address stays valid when the vector grows; tree links
// and indexes can rely on it.
CSmiNode *CMibModule::Adopt(std::unique_ptr<CSmiNode> node) {
  pool_.push_back(std::move(node));
  return pool_.back().get();
}

bool CMibModule::AddName(const std::string &nodeName) {
  return ownNames_.insert(nodeName).second;
}

CModuleList &CModuleList::Instance() {
  static CModuleList list;
  return list;
}

// Does not follow aliases, so the result may be an alias record. With a registry set, a miss can
// also add a record to the list.
CMibModule *CModuleList::Find(const std::string &name) {
  auto it = map_.find(name);
  if (it != map_.end()) return it->second.get();
  return registry_ ? AddRegistered(name) : nullptr;
}

// The registered module of exactly that name (not an alias) as a record of
// the list, added as the registrations were added when read all at once.
CMibModule *CModuleList::AddRegistered(const std::string &name) {
  // The name is marked before the lookup because AddModule below searches for it again through
  // FindModule and Find. That inner call must end here with null, or the two would recurse without
  // end.
  if (name.empty() || !looked_.insert(name).second) return nullptr;
  RegisteredModule entry;
  if (!registry_->Lookup(name, entry) || entry.name != name) return nullptr;
  auto record = std::make_unique<CMibModule>(entry.name);
  if (entry.hasSource && !record->SetSourcePath(entry.sourcePath)) return nullptr;
  if (entry.hasDatabase) record->databasePath = entry.databasePath;
  if (entry.hasRootOid) record->rootOid = entry.rootOid;
  int mode = 0;
  return AddModule(std::move(record), mode);
}

// On a miss, name is left at the last target reached, which AddModule uses as the key: with A an
// alias of B and B absent, the result is null, name is "B" and isAlias is true.
CMibModule *CModuleList::FindModule(std::string &name, bool &isAlias) {
  isAlias = false;
  std::set<std::string> visited;
  for (;;) {
    CMibModule *m = Find(name);
    if (!m) return nullptr;
    if (!m->alias) return m;
    isAlias = true;
    // An alias record without a target counts as an alias of itself and so ends in error 50.
    const std::string target = m->aliasTarget ? *m->aliasTarget : name;
    ReportInfo(7, nullptr, 0, name.c_str(), target.c_str(), true);
    visited.insert(name);
    // An alias of itself, or a chain that comes back to a name already visited, ends the lookup.
    if (target == name || visited.count(target)) {
      ReportError(50, nullptr, 0, name.c_str(), nullptr, true);
      // The empty name tells AddModule that this was a loop, not a plain miss. With A to B and B
      // to A, the loop is noticed at B, whose target A was already visited.
      name.clear();
      return nullptr;
    }
    name = target;
  }
}

CMibModule *CModuleList::AddModule(std::unique_ptr<CMibModule> record, int &mode) {
  std::string name = record->name;
  bool isAlias = false;
  CMibModule *found = FindModule(name, isAlias);
  int code;
  CMibModule *result = nullptr;
  if (found) {
    // Only fields set in the new record overwrite the existing ones; a negative line means unset.
    // The new record itself is destroyed on return.
    if (mode == 4) {
      if (!record->name.empty()) found->name = found->alias ? found->name : found->name;
      if (record->sourcePath) found->sourcePath = record->sourcePath;
      if (record->rootOid) found->rootOid = record->rootOid;
      if (record->databasePath) found->databasePath = record->databasePath;
      if (!found->attempted) found->attempted = record->attempted;
      if (record->line >= 0) found->line = record->line;
      code = 4;
    } else {
      code = 0;
    }
    result = found;
  } else if (name.empty()) {
    code = 0;  // an alias of itself: there is no name to enter the record under
  } else {
    // A module declared under an alias takes the name the alias leads to: with IF an alias of the
    // absent IF-MIB, a record IF is entered as IF-MIB.
    record->name = record->alias ? record->name : name;
    auto &slot = map_[isAlias ? name : record->name];
    if (!slot) {
      slot = std::move(record);
      result = slot.get();
    }
    code = 2;
  }
  // The codes 0, 2 and 4 are even, leaving the lowest bit free for the alias flag: 3 means added
  // through an alias, 5 merged through one.
  mode = code | (isAlias ? 1 : 0);
  return result;
}

bool CModuleList::DeclareModuleSource(const std::string &parameter) {
  if (parameter.empty()) return true;
  // The first colon splits name from path, so the path may itself contain colons. An empty
  // parameter is accepted and does nothing.
  size_t colon = parameter.find(':');
  if (colon == std::string::npos) return false;
  auto record = std::make_unique<CMibModule>(parameter.substr(0, std::min<size_t>(colon, 1023)));
  if (!record->SetSourcePath(parameter.substr(colon + 1))) return false;
  int mode = 4;
  AddModule(std::move(record), mode);
  return true;
}

bool CModuleList::DeclareAlias(const std::string &parameter) {
  if (parameter.empty()) return true;
  size_t colon = parameter.find(':');
  if (colon == std::string::npos) return false;
  auto record = std::make_unique<CMibModule>(parameter.substr(0, std::min<size_t>(colon, 1023)));
  // The target is not looked up here; FindModule follows it on each search, so the target module
  // may be declared after its alias.
  record->aliasTarget = parameter.substr(colon + 1);
  record->alias = true;
  int mode = 4;
  AddModule(std::move(record), mode);
  return true;
}

}  // namespace anvil
