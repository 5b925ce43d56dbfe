// IMPORTS and EXPORTS, nested loading of imported modules, copying of
// imported symbols, types and nodes, and the scan mode.
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "messages.h"
#include "parser.h"
#include "registry.h"

namespace anvil {
namespace {

struct BaseModule {
  const char *name;
  int32_t version;
  std::vector<int32_t> items;
};

const std::vector<BaseModule> &BaseModules() {
  static const std::vector<BaseModule> modules = {
      {"SNMPv2-SMI",
       2,
       {kKwInteger32, kKwIpAddress, kKwCounter32, kKwGauge32, kKwUnsigned32, kKwTimeTicks, kKwOpaque,
        kKwCounter64, kKwOBJECT_TYPE, kKwMODULE_IDENTITY, kKwOBJECT_IDENTITY, kKwNOTIFICATION_TYPE}},
      {"SNMPv2-TC", 2, {kKwTEXTUAL_CONVENTION}},
      {"SNMPv2-CONF",
       2,
       {kKwOBJECT_GROUP, kKwAGENT_CAPABILITIES, kKwMODULE_COMPLIANCE, kKwNOTIFICATION_GROUP}},
      {"RFC1155-SMI", 1, {kKwNetworkAddress, kKwIpAddress, kKwCounter, kKwGauge, kKwTimeTicks, kKwOpaque}},
      {"RFC-1212", 1, {kKwOBJECT_TYPE}},
      {"RFC-1215", 1, {kKwTRAP_TYPE}},
  };
  return modules;
}

const char *KeywordText(int32_t code) {
  for (const auto &e : CKeywordTable::Entries())
    if (e.code == code) return e.text;
  return "";
}

}  // namespace

// True when the module is a base module whose items include the keyword.
bool IsBaseModuleItem(const std::string &module, int32_t keyword) {
  for (const auto &b : BaseModules())
    if (module == b.name) return std::find(b.items.begin(), b.items.end(), keyword) != b.items.end();
  return false;
}

// One FROM group of an IMPORTS clause; false ends the module header.
bool CParser::ParseImportGroup(int &status) {
  if (!descriptor_) descriptor_ = std::make_unique<CImportDescriptor>();
  for (;;) {
    Advance();
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    if (code_ == kTokSemicolon) {
      PushBack();
      descriptor_.reset();
      return true;
    }
    if (code_ != kKwFROM) {
      std::string item = TokText();
      descriptor_->AddItem(item.c_str(), Line());
      Advance();
      if (code_ == kTokComma) continue;
      if (code_ == kTokEof) {
        Error(18, Line());
        return false;
      }
      if (code_ != kKwFROM) {
        std::string found = TokText() + " Missing ;?";
        if (!Error(20, Line(), ", or FROM", found.c_str())) return false;
        PushBack();
        continue;
      }
    }
    bool r = FromOperation(status);
    if (!r) descriptor_.reset();
    return r;
  }
}

bool CParser::ParseImports(int &status) {
  for (;;) {
    Advance();
    if (code_ == kKwIMPORTS) {
      for (;;) {
        if (!ParseImportGroup(status)) return false;
        Advance();
        if (code_ == kTokSemicolon) break;
        if (code_ == kTokEof) {
          Error(18, Line());
          return false;
        }
        PushBack();
      }
    } else if (code_ == kKwEXPORTS) {
      if (!Warning(24, Line())) return false;
      for (;;) {
        Advance();
        if (code_ == kTokSemicolon || code_ == kTokEof) break;
        if (code_ == kKwIMPORTS) {
          PushBack();
          break;
        }
      }
      if (code_ == kTokEof) {
        Error(18, Line());
        return false;
      }
    } else if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    } else {
      PushBack();
      return true;
    }
  }
}

bool CParser::FromOperation(int &status) {
  if (!descriptor_) {
    Advance();
    std::string t = TokText();
    return Warning(1, Line(), t.c_str());
  }
  Advance();
  if (code_ != kTokIdentifier) {
    Error(19, Line(), "<module name>");
    return false;
  }
  std::string moduleName = TokText();
  descriptor_->SetModuleName(moduleName.c_str());
  // BITS is a construct of the language, not a name some module defines:
  // no IMPORTS clause may list it. The import is reported and dropped, so
  // that the rest of the list still resolves.
  for (size_t i = 0; i < descriptor_->ItemCount();) {
    if (descriptor_->Item(i).Name() != KeywordText(kKwBITS)) {
      ++i;
      continue;
    }
    const int32_t line = descriptor_->Item(i).Line();
    descriptor_->RemoveItem(i);
    if (!Error(55, line, KeywordText(kKwBITS), moduleName.c_str())) return false;
  }
  if (descriptor_->ItemCount() == 0) {
    Warning(1, Line(), moduleName.c_str());
    LogMessage(kOutSummary, "\nSkipping importing of %s", moduleName.c_str());
    descriptor_.reset();
    return true;
  }
  CMibModule *current = CurModule();
  if (current) {
    for (const auto &b : BaseModules()) {
      if (moduleName != b.name) continue;
      bool done = false;
      for (size_t i = 0; i < descriptor_->ItemCount() && !done; ++i) {
        for (int32_t code : b.items) {
          if (descriptor_->Item(i).Name() != KeywordText(code)) continue;
          if (current->smiVersion == -1) {
            current->smiVersion = b.version;
          } else if (current->smiVersion != b.version && !Warning(25, Line())) {
            return false;
          }
          done = true;
          break;
        }
      }
    }
  }
  return ImportModule(status, true);
}

// Each imported module is read by a parser nested in the importer's, so a chain
// of imports costs stack; a chain deeper than any real one is refused with
// error 26 before the stack runs out.
bool CParser::CheckImportDepth() {
  int depth = 0;
  for (CParser *p = this; p; p = p->parent_) ++depth;
  if (depth < kMaxImportDepth) return true;
  Error(26, Line());
  return false;
}

bool CParser::CheckImportCycle(const std::string &name) {
  if (name == moduleName_) {
    Error(42, Line(), name.c_str());
    return false;
  }
  for (CParser *p = parent_; p; p = p->parent_) {
    if (p->moduleName_ == name) {
      Error(43, Line(), name.c_str());
      return false;
    }
  }
  return true;
}

// An import that names only items built into the compiler (the macros and
// base types of the six base modules) needs nothing from the module's source:
// the items are declared in the importing module directly. RFC-1212 and
// RFC-1215 as shipped cannot be compiled themselves (a missing import, a
// missing END), yet every SMIv1 module imports its macro from them.
bool CParser::ImportBuiltInItems(const std::string &name) {
  const BaseModule *base = nullptr;
  for (const auto &b : BaseModules())
    if (name == b.name) base = &b;
  if (!base || descriptor_->ItemCount() == 0) return false;
  for (size_t i = 0; i < descriptor_->ItemCount(); ++i) {
    bool builtIn = false;
    for (int32_t code : base->items)
      if (descriptor_->Item(i).Name() == KeywordText(code)) builtIn = true;
    if (!builtIn) return false;
  }
  CMibModule *importer = CurModule();
  if (!importer) return false;
  for (size_t i = 0; i < descriptor_->ItemCount(); ++i) {
    const std::string &item = descriptor_->Item(i).Name();
    if (!importer->symbols.FindSymbol(item)) DeclareSymbol(item, std::nullopt);
  }
  return true;
}

bool CParser::ImportModule(int &, bool resolve) {
  std::string name = descriptor_->ModuleName() ? *descriptor_->ModuleName() : std::string();
  Info(0, Line(), name.c_str());
  if (resolve && ImportBuiltInItems(name)) {
    descriptor_.reset();
    return true;
  }
  bool isAlias = false;
  std::string finalName = name;
  CMibModule *m = CModuleList::Instance().FindModule(finalName, isAlias);
  if (!m) {
    Error(25, Line(), name.c_str());
    return false;
  }
  if (isAlias) descriptor_->SetModuleName(finalName.c_str());
  if (!CheckImportCycle(finalName)) return false;
  if (m->loaded) {
    LogMessage(kOutSummary, "\n%s already loaded.", finalName.c_str());
  } else if (m->attempted) {
    Error(53, Line(), finalName.c_str());
    return false;
  } else {
    if (!m->sourcePath) {
      Error(15, Line());
      return false;
    }
    if (!CheckImportDepth()) {
      LogMessage(kOutSummary, "\nImporting of %s failed.", finalName.c_str());
      LogMessage(kOutSummary, "\nDone.");
      return false;
    }
    std::string path = *m->sourcePath;
    auto nested = std::make_unique<CParser>();
    int nestedStatus = 0;
    nested->Init(nestedStatus, this);
    nested->nestedImport_ = true;
    bool opened = nested->Open(path, nestedStatus);
    nested->ApplyOptions(options_);
    if (!opened || !nested->FindModuleInFile(finalName)) {
      if (opened) Error(36, Line(), path.c_str(), finalName.c_str());
      LogMessage(kOutSummary, "\nImporting of %s failed.", finalName.c_str());
      LogMessage(kOutSummary, "\nDone.");
      return false;
    }
    nested->SetDriver(hasDriver_);
    nested->PrepareForFile();
    if (!nested->ParseFile(nestedStatus)) {
      LogMessage(kOutSummary, "\nImporting of %s failed.", finalName.c_str());
      LogMessage(kOutSummary, "\nDone.");
      return false;
    }
    LogMessage(kOutSummary, "\n%s imported OK.", finalName.c_str());
    if (!m->loaded) {
      // The imported module parsed but counted errors.
      LogMessage(kOutSummary, "\nImporting of %s failed.", finalName.c_str());
      LogMessage(kOutSummary, "\nDone.");
      return false;
    }
  }
  LogMessage(kOutSummary, "\nDone.");
  if (!resolve) return true;
  bool r = ResolveImports();
  descriptor_.reset();
  return r;
}

bool CParser::FindModuleInFile(const std::string &name) {
  for (;;) {
    buffer_.Mark();
    if (!SeekDefinitions()) return false;
    if (code_ == kTokEof) {
      ModuleRegistry().UnregisterSource(name);
      if (CMibModule *m = CModuleList::Instance().Find(name)) m->sourcePath.reset();
      return false;
    }
    if (lastIdent_ == name) {
      buffer_.ReturnToMark();
      token_ = nullptr;
      pushback_ = false;
      return true;
    }
    // A module passed over on the way is made known with this file as its source,
    // as a compile of the whole file would: the wanted module may import it.
    if (!lastIdent_.empty() && !CModuleList::Instance().Find(lastIdent_)) {
      auto record = std::make_unique<CMibModule>(lastIdent_);
      if (record->SetSourcePath(buffer_.Path())) {
        int mode = 0;
        CModuleList::Instance().AddModule(std::move(record), mode);
      }
    }
    if (!SkipToModuleEnd()) {
      Error(18, Line());
      return false;
    }
  }
}

bool CParser::CopyTypeChain(CMibModule &importer, CMibModule &from, const std::string &typeName) {
  std::string name = typeName;
  for (int guard = 0; guard < 1000; ++guard) {
    if (importer.symbols.FindSymbol(name)) return true;
    CSymTabNode *s = from.symbols.FindSymbol(name);
    if (!s) return true;
    auto copy = CSymTab::CopySymbol(*s);
    if (!copy) return false;
    importer.symbols.Add(std::move(copy));
    if (s->declaredOnly || !s->syntax || s->syntax->Code() != 1 || !s->syntax->TypeName()) return true;
    name = *s->syntax->TypeName();
  }
  return true;
}

bool CParser::CopyNodes(CMibModule &importer, CMibModule &from) {
  // The nodes to copy; true for a node that the IMPORTS clause named, false for an
  // ancestor copied only to complete the path. The marks go on the copies only.
  std::vector<CSmiNode *> gathered;
  std::map<CSmiNode *, bool> named;
  for (size_t i = 0; i < descriptor_->ItemCount(); ++i) {
    CImportItem &item = descriptor_->Item(i);
    if (item.IsResolved()) continue;
    CSmiNode *n = FindByName(from, item.Name(), nullptr, true);
    if (!n) continue;
    item.SetResolved();
    // A node of that name and OID that is there already is not copied again,
    // unless it only stands in for the definition (a name(number) arc of an
    // earlier import): the definition then takes its place (LinkNode).
    auto standsIn = [&importer](const CSmiNode *definition) {
      const CSmiNode *there = FindByOid(importer, definition->oid);
      return there && there->name == definition->name && GivesWayTo(*there, *definition);
    };
    CSmiNode *existing = FindByOid(importer, n->oid);
    if (!(existing && existing->name == n->name) || standsIn(n)) {
      if (!named.count(n)) gathered.push_back(n);
      named[n] = true;
    }
    for (CSmiNode *a = n->Final()->parent; a; a = a->parent) {
      if ((FindByOid(importer, a->oid) && !standsIn(a)) || named.count(a)) continue;
      named[a] = false;
      gathered.push_back(a);
    }
  }
  std::stable_sort(gathered.begin(), gathered.end(),
                   [](const CSmiNode *a, const CSmiNode *b) { return a->oid.size() < b->oid.size(); });
  for (CSmiNode *n : gathered) {
    std::unique_ptr<CSmiNode> copy = n->Clone();
    if (!copy) continue;
    copy->imported = named[n];
    copy->pathOnly = !named[n];
    if (n->kind == kNodeObjectType) {
      auto *obj = static_cast<CObjectType *>(n);
      if (obj->objectClass == kClassLeaf && obj->syntax && obj->syntax->Code() == 1 &&
          obj->syntax->TypeName())
        if (!CopyTypeChain(importer, from, *obj->syntax->TypeName())) return false;
      if (obj->objectClass == kClassRow) {
        CSmiNode *table = n->Final()->parent;
        if (table && table->kind == kNodeObjectType) {
          auto *t = static_cast<CObjectType *>(table);
          if (t->syntax && t->syntax->ElementType() && !importer.sequences.Find(*t->syntax->ElementType())) {
            if (CSequence *seq = from.sequences.Find(*t->syntax->ElementType()))
              importer.sequences.Add(seq->Copy());
          }
        }
      }
    }
    CSmiNode *linked = importer.Adopt(std::move(copy));
    if (!LinkNode(importer, linked, nullptr, false)) return false;
  }
  return true;
}

bool CParser::ResolveImports() {
  CMibModule *importer = CurModule();
  std::string name = descriptor_->ModuleName() ? *descriptor_->ModuleName() : std::string();
  CMibModule *from = CModuleList::Instance().Find(name);
  if (!importer || !from) return false;
  const char *fromName = from->name.c_str();
  if (options_.importGroupItems) {
    size_t count = descriptor_->ItemCount();
    for (size_t i = 0; i < count; ++i) {
      CSmiNode *n = FindByName(*from, descriptor_->Item(i).Name());
      if (n && (n->kind == kNodeObjectGroup || n->kind == kNodeNotificationGroup)) {
        for (const auto &member : static_cast<CObjectGroup *>(n)->members)
          descriptor_->AddItem(member.c_str(), descriptor_->Item(i).Line());
      }
    }
  }
  for (size_t i = 0; i < descriptor_->ItemCount(); ++i) {
    CImportItem &item = descriptor_->Item(i);
    if (item.IsResolved()) continue;
    CSymTabNode *s = from->symbols.FindSymbol(item.Name());
    if (!s) continue;
    if (s->module == from) item.SetResolved();
    if (!importer->symbols.FindSymbol(item.Name())) {
      auto copy = CSymTab::CopySymbol(*s);
      if (!copy) return false;
      importer->symbols.Add(std::move(copy));
      if (!s->declaredOnly && s->syntax && s->syntax->Code() == 1 && s->syntax->TypeName())
        if (!CopyTypeChain(*importer, *from, *s->syntax->TypeName())) return false;
    }
  }
  if (!CopyNodes(*importer, *from)) return false;
  for (size_t i = 0; i < descriptor_->ItemCount(); ++i) {
    CImportItem &item = descriptor_->Item(i);
    if (item.IsResolved() || !from->sequences.Find(item.Name())) continue;
    item.SetResolved();
    if (!Error(44, item.Line(), item.Name().c_str(), fromName)) return false;
  }
  for (size_t i = 0; i < descriptor_->ItemCount(); ++i) {
    CImportItem &item = descriptor_->Item(i);
    if (item.IsResolved() || !from->traps.Find(item.Name())) continue;
    item.SetResolved();
    if (!Error(45, item.Line(), item.Name().c_str(), fromName)) return false;
  }
  for (size_t i = 0; i < descriptor_->ItemCount(); ++i) {
    CImportItem &item = descriptor_->Item(i);
    if (!item.IsResolved() && from->choiceTypes.count(item.Name()) == 0)
      Warning(5, item.Line(), item.Name().c_str(), fromName);
  }
  return true;
}

bool CParser::ScanModules(bool withImports, int &status) {
  for (;;) {
    if (!SeekDefinitions()) return false;
    if (code_ == kTokEof) return true;
    moduleNames_.insert(lastIdent_);
    Info(1, Line(), lastIdent_.c_str());
    if (!Definitions(status)) return false;
    CMibModule *m = CurModule();
    bool skip = false;
    // As in a compile, only a module of the file named is skipped: an
    // import's own database says nothing about the file.
    if (options_.skipCompiled && topLevel_ && m && m->databasePath && m->sourcePath) {
      struct stat db {
      }, src{};
      if (stat(m->databasePath->c_str(), &db) == 0 && stat(m->sourcePath->c_str(), &src) == 0 &&
          db.st_mtime >= src.st_mtime) {
        Info(3, Line(), moduleName_.c_str());
        skip = true;
      }
    }
    if (!skip && withImports && !ScanImports(status)) return false;
    insideModule_ = false;
    if (!SkipToModuleEnd()) {
      Error(18, Line());
      return false;
    }
    if (m) m->loaded = true;
  }
}

// Follows the FROM modules of an IMPORTS clause in scan mode.
bool CParser::ScanImports(int &status) {
  Advance();
  while (code_ == kKwEXPORTS) {
    Warning(24, Line());
    if (!SkipTo(kTokSemicolon)) return true;
    Advance();
  }
  if (code_ != kKwIMPORTS) {
    PushBack();
    return true;
  }
  for (;;) {
    Advance();
    if (code_ == kTokSemicolon || code_ == kTokEof) return true;
    if (code_ != kKwFROM) continue;
    Advance();
    std::string name = TokText();
    Info(2, Line(), name.c_str());
    if (!CheckImportCycle(name)) return false;
    bool isAlias = false;
    std::string finalName = name;
    CMibModule *m = CModuleList::Instance().FindModule(finalName, isAlias);
    bool ok = true;
    if (!m) {
      ok = Error(25, Line(), name.c_str());
    } else if (m->loaded) {
      LogMessage(kOutSummary, "\n%s already loaded.", finalName.c_str());
    } else if (!m->sourcePath) {
      ok = Error(15, Line());
    } else if (!CheckImportDepth()) {
      // Reported; the scan of this file goes on.
    } else {
      auto nested = std::make_unique<CParser>();
      int nestedStatus = 0;
      nested->Init(nestedStatus, this);
      std::string path = *m->sourcePath;
      bool opened = nested->Open(path, nestedStatus);
      nested->ApplyOptions(options_);
      if (!opened || !nested->FindModuleInFile(finalName)) {
        if (opened) ok = Error(36, Line(), path.c_str(), finalName.c_str());
      } else if (!nested->ScanModules(true, nestedStatus)) {
        // A failure below is reported there; the scan of this file goes on.
      }
    }
    if (!ok) {
      status = kErrTooManyErrors;
      return false;
    }
  }
}

}  // namespace anvil
