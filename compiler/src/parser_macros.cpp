// The macro constructs: OBJECT-TYPE, TRAP-TYPE, MODULE-IDENTITY,
// OBJECT-IDENTITY, NOTIFICATION-TYPE, groups, MODULE-COMPLIANCE and AGENT-CAPABILITIES.
#include "messages.h"
#include "parser.h"

namespace anvil {

// The body of the macro is skipped up to END without being analysed. Declaring the keyword as a
// symbol is what lets MacroFrame find it at later uses, so a module that defines the macro itself
// gets no report of a missing import.
bool CParser::ParseMacroDefinition(const std::string &keyword) {
  if (!SkipTo(kKwEND)) {
    Error(18, Line());
    return false;
  }
  return DeclareSymbol(keyword, TakeComment());
}

// Shared start of the macro constructs, entered with the macro keyword as the current token. When
// isMacroDefinition comes back true, the text was a definition that has already been read through
// its END, and the caller must return the result at once. Otherwise true means that the caller's
// next Advance delivers the first clause.
bool CParser::MacroFrame(const char *keyword, bool &isMacroDefinition) {
  isMacroDefinition = false;
  // The keyword's own line: the look-ahead below moves the scanner on.
  int32_t line = Line();
  Advance();
  if (code_ == kKwMACRO) {
    isMacroDefinition = true;
    return ParseMacroDefinition(keyword);
  }
  // The token looked at was not MACRO, so it belongs to the first clause and has to be delivered
  // again to the caller.
  PushBack();
  CMibModule *m = CurModule();
  if (!m) return false;
  CheckInitialCase(true, nullptr, -1);
  if (!m->symbols.FindSymbol(keyword) && !ReportNotImported(true, keyword, line)) return false;
  return true;
}

// A macro or a type of the base modules used without importing it: error 24
// (macros) or 23 (types) in strict mode at every use; in loose mode warning
// 32, once per name and module, as the module still compiles.
bool CParser::ReportNotImported(bool macro, const std::string &name, int32_t line) {
  if (options_.Strict()) return macro ? Error(24, line, name.c_str()) : Error(23, line, name.c_str());
  // Builder mode returns before insert is reached, so it reports nothing and leaves the set of
  // names as it was.
  if (options_.Builder() || !notImportedWarned_.insert(name).second) return true;
  return Warning(32, line, name.c_str());
}

// Leaves the access keyword itself as the current token, so callers advance before testing the
// next clause. The same keywords are accepted for every macro and SMI version. Anything else ends
// the construct, whatever Error returns.
bool CParser::ParseAccessValue(int32_t &value) {
  Advance();
  switch (code_) {
    case kKwnot_implemented:
    case kKwread_only:
    case kKwread_write:
    case kKwread_create:
    case kKwnot_accessible:
    case kKwaccessible_for_notify:
    case kKwwrite_only:
      value = code_;
      return true;
    default:
      Error(37, Line(), TokText().c_str());
      return false;
  }
}

// Works like ParseAccessValue: the value stays the current token, and the SMIv1 words (mandatory,
// optional) and the SMIv2 word (current) are taken alike, without a look at the module's version.
bool CParser::ParseStatusValue(int32_t &value) {
  Advance();
  switch (code_) {
    case kKwoptional:
    case kKwcurrent:
    case kKwobsolete:
    case kKwmandatory:
    case kKwdeprecated:
      value = code_;
      return true;
    default:
      Error(38, Line(), TokText().c_str());
      return false;
  }
}

// Reads the token after the current one and leaves it current. If it is not a string and Error
// lets the parse go on, its text is stored as the value, so the token counts as consumed.
bool CParser::ReadString(Text &value) {
  Advance();
  if (code_ == kTokString) {
    value = token_->stringValue;
    return true;
  }
  // Error number 18 is the scanner's mark for a string without an end. Nothing is left to read
  // after it, so the parse stops here instead of going on with a substitute value.
  if (code_ == kTokError && token_->errorNumber == 18) {
    // A string that runs to the end of the file.
    ReportScannerError();
    return false;
  }
  if (!Error(19, Line(), "<string>")) return false;
  value = TokText();
  return true;
}

// Tests the current token and never advances. After a mismatch the result is that of Error: when
// it is true, the caller goes on as if the wrong token had been the keyword and reads the value
// behind it. Number 20 also puts the token found into the message; other numbers name only what
// was expected.
bool CParser::ExpectKeyword(int32_t code, const char *text, int number) {
  if (code_ == code) return true;
  if (number == 20) return Error(20, Line(), text, TokText().c_str());
  return Error(19, Line(), text);
}

// A braced list of names; the current token is the one before the "{".
bool CParser::ReadNameList(std::vector<std::string> &list, bool lowerCase) {
  Advance();
  if (code_ != kTokLBrace) {
    Error(19, Line(), "{");
    return false;
  }
  Advance();
  // An empty list "{ }" is accepted and adds nothing. On success the closing brace is the current
  // token, so callers advance once before the next clause.
  if (code_ == kTokRBrace) return true;
  for (;;) {
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    // IMPLIED is stepped over and not recorded here; only ParseIndex keeps track of it.
    if (code_ == kKwIMPLIED) Advance();
    std::string name = TokText();
    if (lowerCase) CheckInitialCase(true, &name, Line());
    list.push_back(name);
    Advance();
    if (code_ == kTokRBrace) return true;
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    // If the comma is missing and Error allows going on, the current token is already the next
    // name and must not be skipped: "{ a b }" reports once and still yields both a and b.
    if (code_ == kTokComma) {
      Advance();
    } else if (!Error(19, Line(), ", or }")) {
      return false;
    }
  }
}

// Common end of the constructs that have an OID. The caller must have read one token past its last
// clause, normally the "::=". Ownership passes to the module before the OID is parsed, and from
// then on only the raw pointer is used.
bool CParser::FinishConstruct(std::unique_ptr<CSmiNode> node) {
  CMibModule *m = CurModule();
  if (!m) return false;
  CSmiNode *n = m->Adopt(std::move(node));
  // ParseOidValue reads the "::=" itself, so the token is put back. An optional clause written out
  // of order also ends up here and is met in place of the "::=".
  PushBack();
  int status = 0;
  return ParseOidValue(n, status);
}

// Fills object.index with the items as text, starting at the token before the brace and ending on
// the closing brace. For "{ a, IMPLIED b }" impliedIndex becomes 1 and the list ends with 2 items,
// so 1 + 1 == 2 and the mark stays. For "{ IMPLIED a, b }" it is 0, and 0 + 1 differs from 2, so
// finish sets it to -1.
bool CParser::ParseIndex(CObjectType &object) {
  // IMPLIED counts only before the last item: a non-last item has no implied
  // length that an instance could be decoded by.
  const auto finish = [&object] {
    if (object.impliedIndex >= 0 && static_cast<size_t>(object.impliedIndex) + 1 != object.index.size())
      object.impliedIndex = -1;
    return true;
  };
  Advance();
  if (code_ != kTokLBrace) {
    Error(19, Line(), "{");
    return false;
  }
  for (;;) {
    Advance();
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    // Reached for an empty list and also after a trailing comma, so neither adds an item.
    if (code_ == kTokRBrace) return finish();
    if (code_ == kKwIMPLIED) {
      // The size before the push is the position that the following item will get. A second
      // IMPLIED overwrites the first.
      object.impliedIndex = static_cast<int32_t>(object.index.size());
      Advance();
    }
    std::string item = TokText();
    // The two built-in types with names of two words arrive as two tokens and are stored as one
    // item. If the second word is wrong but Error allows going on, the full type name is stored
    // all the same.
    if (code_ == kKwOCTET) {
      Advance();
      if (code_ != kKwSTRING && !Error(20, Line(), "STRING", TokText().c_str())) return false;
      item = "OCTET STRING";
    } else if (code_ == kKwOBJECT) {
      Advance();
      if (code_ != kKwIDENTIFIER && !Error(20, Line(), "IDENTIFIER", TokText().c_str())) return false;
      item = "OBJECT IDENTIFIER";
    }
    object.index.push_back(item);
    Advance();
    if (code_ == kTokRBrace) return finish();
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    if (code_ != kTokComma) {
      if (!Error(19, Line(), ", or }")) return false;
      // The loop starts with an Advance, so the token found in place of the comma is put back to
      // be read as the next item. ReadNameList needs no such step because its loop starts on the
      // current token.
      PushBack();
    }
  }
}

// Depends on order: the parent must be linked already and must have been given its class, so a row
// is recognised this way only if its table was parsed before it.
bool CParser::IsRowOfTable(CSmiNode *node) const {
  CSmiNode *parent = node->Final()->parent;
  return parent && parent->kind == kNodeObjectType &&
         static_cast<CObjectType *>(parent)->objectClass == kClassTable;
}

// Clauses are read in a fixed order. Each optional one ends with an Advance, so that the next test
// always sees the token after it. SYNTAX, access and STATUS are required, and their absence ends
// the construct even if Error would allow more.
bool CParser::ObjectType(int &status) {
  bool macro = false;
  bool framed = MacroFrame("OBJECT-TYPE", macro);
  if (macro || !framed) return framed;
  auto obj = std::make_unique<CObjectType>();
  // The name stands before the macro keyword and was kept in lastIdent_ when it was scanned; the
  // clauses have not been read yet, so it still belongs to this object.
  obj->name = lastIdent_;
  obj->line = lastIdentLine_;
  obj->module = CurModule();
  Advance();
  if (code_ != kKwSYNTAX) {
    Error(19, Line(), "SYNTAX");
    return false;
  }
  if (!ParseSyntax(status)) return false;
  // TakeSyntax hands over what the ParseSyntax call just before it has read, so the two belong
  // together and no other ParseSyntax may come between them.
  TakeSyntax(obj->syntax, obj->baseSyntax);
  Advance();
  if (code_ == kKwUNITS) {
    if (!ReadString(obj->units)) return false;
    Advance();
  }
  if (code_ != kKwACCESS && code_ != kKwMAX_ACCESS) {
    Error(19, Line(), "ACCESS or MAX-ACCESS");
    return false;
  }
  if (!ParseAccessValue(obj->access)) return false;
  Advance();
  if (code_ != kKwSTATUS) {
    Error(19, Line(), "STATUS");
    return false;
  }
  if (!ParseStatusValue(obj->status)) return false;
  Advance();
  if (code_ == kKwDESCRIPTION) {
    if (!ReadString(obj->description)) return false;
    Advance();
  }
  if (code_ == kKwREFERENCE) {
    if (!ReadString(obj->reference)) return false;
    Advance();
  }
  // Remembers that INDEX or AUGMENTS was present, even with an empty list. The class of the object
  // is chosen from it further down.
  bool indexed = false;
  if (code_ == kKwINDEX) {
    if (!ParseIndex(*obj)) return false;
    indexed = true;
    Advance();
  }
  if (code_ == kKwAUGMENTS) {
    if (!ReadNameList(obj->augments, false)) return false;
    indexed = true;
    Advance();
  }
  if (code_ == kKwDEFVAL) {
    // The target borrows pointers into obj, which therefore has to stay unchanged and in place
    // until ParseDefVal returns.
    DefValTarget target;
    target.syntax = obj->Effective();
    target.objectName = obj->name->c_str();
    if (obj->syntax && obj->syntax->TypeName()) target.typeName = obj->syntax->TypeName()->c_str();
    if (!ParseDefVal(target)) return false;
    // No Advance follows: ParseDefVal already stops on the token after the default value, which is
    // where FinishConstruct expects the parser to be.
    obj->defVal = std::move(target.result);
  }
  // Both pointers are taken before obj is moved. The move transfers ownership but not the object
  // itself, so they remain usable after FinishConstruct.
  const CSyntax *effective = obj->Effective();
  CObjectType *raw = obj.get();
  if (!FinishConstruct(std::move(obj))) return false;
  if (!effective) return false;
  // The class is chosen only now because IsRowOfTable needs the parent, which is known once the
  // OID has been read. For example, ifTable with SEQUENCE OF IfEntry becomes a table, ifEntry with
  // syntax IfEntry and an INDEX a row, and ifIndex a leaf. An entry without INDEX or AUGMENTS
  // still becomes a row when it lies directly below a table.
  if (effective->Code() == kKwSEQUENCE) {
    raw->objectClass = kClassTable;
  } else if (effective->Code() == 1 && (indexed || IsRowOfTable(raw))) {
    raw->objectClass = kClassRow;
  } else {
    raw->objectClass = kClassLeaf;
  }
  return true;
}

// A trap has a plain number in place of an OID, so it does not pass through FinishConstruct: it is
// stored in the module's trap list and not linked into the node tree.
bool CParser::TrapType(int &) {
  bool macro = false;
  bool framed = MacroFrame("TRAP-TYPE", macro);
  if (macro || !framed) return framed;
  CMibModule *m = CurModule();
  auto trap = std::make_unique<CTrapType>();
  trap->name = lastIdent_;
  trap->line = lastIdentLine_;
  trap->module = m;
  Advance();
  if (code_ != kKwENTERPRISE) {
    if (!Error(20, Line(), "ENTERPRISE", TokText().c_str())) return false;
    // When only the keyword is missing, the token found is probably the enterprise name, so it is
    // put back for the Advance that follows.
    PushBack();
  }
  Advance();
  if (code_ != kTokIdentifier && !Error(17, Line(), TokText().c_str())) return false;
  trap->enterprise = TokText();
  Advance();
  if (code_ == kKwVARIABLES) {
    if (!ReadNameList(trap->variables, false)) return false;
    Advance();
  }
  if (code_ == kKwDESCRIPTION) {
    if (!ReadString(trap->description)) return false;
    Advance();
  }
  if (code_ == kKwREFERENCE) {
    if (!ReadString(trap->reference)) return false;
    Advance();
  }
  CNumber number;
  if (!ParseNumber(number)) {
    Error(6, Line());
    return false;
  }
  // The range is tested on the wider value first, because the cast to 32 bits would otherwise
  // silently drop the upper part.
  if (!CheckNumber(number, 0, UINT32_MAX)) return false;
  trap->number = static_cast<uint32_t>(number.value);
  trap->comment = TakeComment();
  m->traps.Add(std::move(trap));
  return true;
}

bool CParser::ModuleIdentity(int &) {
  bool macro = false;
  bool framed = MacroFrame("MODULE-IDENTITY", macro);
  if (macro || !framed) return framed;
  auto id = std::make_unique<CModuleIdentity>();
  id->name = lastIdent_;
  id->line = lastIdentLine_;
  id->module = CurModule();
  // The four clauses are mandatory and must come in the order of this table. The value pointers
  // lead into *id, which is handed on only after the loop.
  struct Clause {
    int32_t code;
    const char *text;
    Text *value;
  } clauses[] = {{kKwLAST_UPDATED, "LAST-UPDATED", &id->lastUpdated},
                 {kKwORGANIZATION, "ORGANIZATION", &id->organization},
                 {kKwCONTACT_INFO, "CONTACT-INFO", &id->contactInfo},
                 {kKwDESCRIPTION, "DESCRIPTION", &id->description}};
  for (auto &c : clauses) {
    Advance();
    if (!ExpectKeyword(c.code, c.text)) return false;
    if (!ReadString(*c.value)) return false;
  }
  Advance();
  // Each pass starts on a REVISION keyword and reads a date and a description, both required. It
  // ends on the token behind them, so any number of revisions, including none, leads up to the
  // "::=".
  while (code_ != kTokAssign) {
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    CRevItem rev;
    rev.line = Line();
    if (!ExpectKeyword(kKwREVISION, "REVISION", 20)) return false;
    if (!ReadString(rev.date)) return false;
    Advance();
    if (!ExpectKeyword(kKwDESCRIPTION, "DESCRIPTION", 20)) return false;
    if (!ReadString(rev.description)) return false;
    id->revisions.push_back(std::move(rev));
    Advance();
  }
  return FinishConstruct(std::move(id));
}

// The tests joined by || run from left to right: the value is read only if its keyword was found
// or Error let the mismatch pass.
bool CParser::ObjectIdentity(int &) {
  bool macro = false;
  bool framed = MacroFrame("OBJECT-IDENTITY", macro);
  if (macro || !framed) return framed;
  auto id = std::make_unique<CObjectIdentity>();
  id->name = lastIdent_;
  id->line = lastIdentLine_;
  id->module = CurModule();
  Advance();
  if (!ExpectKeyword(kKwSTATUS, "STATUS") || !ParseStatusValue(id->status)) return false;
  Advance();
  if (!ExpectKeyword(kKwDESCRIPTION, "DESCRIPTION") || !ReadString(id->description)) return false;
  Advance();
  if (code_ == kKwREFERENCE) {
    if (!ReadString(id->reference)) return false;
    Advance();
  }
  return FinishConstruct(std::move(id));
}

bool CParser::NotificationType(int &) {
  bool macro = false;
  bool framed = MacroFrame("NOTIFICATION-TYPE", macro);
  if (macro || !framed) return framed;
  auto nt = std::make_unique<CNotificationType>();
  nt->name = lastIdent_;
  nt->line = lastIdentLine_;
  nt->module = CurModule();
  Advance();
  if (code_ == kKwOBJECTS) {
    if (!ReadNameList(nt->objects, true)) return false;
    Advance();
  }
  if (!ExpectKeyword(kKwSTATUS, "STATUS") || !ParseStatusValue(nt->status)) return false;
  Advance();
  if (!ExpectKeyword(kKwDESCRIPTION, "DESCRIPTION") || !ReadString(nt->description)) return false;
  Advance();
  if (code_ == kKwREFERENCE) {
    if (!ReadString(nt->reference)) return false;
    Advance();
  }
  return FinishConstruct(std::move(nt));
}

// Handles both kinds of group, which differ in the keyword, the name of the list clause and the
// node created. The notification variant is held through a pointer to the object variant, so the
// rest of the code is shared.
bool CParser::ObjectGroup(int &, bool notifications) {
  bool macro = false;
  const char *keyword = notifications ? "NOTIFICATION-GROUP" : "OBJECT-GROUP";
  bool framed = MacroFrame(keyword, macro);
  if (macro || !framed) return framed;
  std::unique_ptr<CObjectGroup> g;
  if (notifications) {
    g = std::make_unique<CNotificationGroup>();
  } else {
    g = std::make_unique<CObjectGroup>();
  }
  g->name = lastIdent_;
  g->line = lastIdentLine_;
  g->module = CurModule();
  Advance();
  int32_t listCode = notifications ? kKwNOTIFICATIONS : kKwOBJECTS;
  if (!ExpectKeyword(listCode, notifications ? "NOTIFICATIONS" : "OBJECTS")) return false;
  if (!ReadNameList(g->members, true)) return false;
  Advance();
  // A missing STATUS is treated differently by kind. For a notification group ExpectKeyword
  // reports it, and if that passes, the token after the current one is read as the status. For an
  // object group the clause is only reported and the current token is tested next as DESCRIPTION.
  if (code_ == kKwSTATUS) {
    if (!ParseStatusValue(g->status)) return false;
    Advance();
  } else if (notifications) {
    if (!ExpectKeyword(kKwSTATUS, "STATUS") || !ParseStatusValue(g->status)) return false;
    Advance();
  } else if (!Error(19, Line(), "STATUS")) {
    return false;
  }
  if (!ExpectKeyword(kKwDESCRIPTION, "DESCRIPTION") || !ReadString(g->description)) return false;
  Advance();
  if (code_ == kKwREFERENCE) {
    if (!ReadString(g->reference)) return false;
    Advance();
  }
  return FinishConstruct(std::move(g));
}

// Entered on the MODULE keyword and left on the token that ends the clause, either the next MODULE
// or the "::=". The caller tests that token without advancing.
bool CParser::ParseComplianceModule(CMCModule &module) {
  module.line = Line();
  Advance();
  // A MODULE clause without a name refers to the module being compiled. module.moduleName then
  // stays unset, and the local name equals moduleName_, which also rules out the import at the
  // end.
  std::string moduleName = moduleName_;
  if (code_ == kTokIdentifier) {
    moduleName = TokText();
    module.moduleName = moduleName;
    Advance();
  }
  if (code_ == kKwMANDATORY_GROUPS) {
    if (!ReadNameList(module.mandatoryGroups, true)) return false;
    Advance();
  }
  while (code_ != kTokAssign && code_ != kKwMODULE) {
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    CGroup item;
    item.line = Line();
    if (code_ == kKwGROUP || code_ == kKwOBJECT) {
      bool isGroup = code_ == kKwGROUP;
      // 1 marks a GROUP item and 2 an OBJECT item. The syntax and access refinements are read for
      // objects only; in a group they run into the DESCRIPTION test and end the parse.
      item.itemKind = isGroup ? 1 : 2;
      Advance();
      if (code_ != kTokIdentifier) {
        Error(19, Line(), isGroup ? "<missing group name>" : "<object name>");
        return false;
      }
      std::string name = TokText();
      CheckInitialCase(true, &name, Line());
      item.name = name;
      Advance();
      int status = 0;
      if (!isGroup && code_ == kKwSYNTAX) {
        if (!ParseSyntax(status)) return false;
        TakeSyntax(item.syntax, item.baseSyntax);
        Advance();
      }
      if (!isGroup && code_ == kKwWRITE_SYNTAX) {
        if (!ParseSyntax(status)) return false;
        TakeSyntax(item.writeSyntax, item.baseWriteSyntax);
        Advance();
      }
      if (!isGroup && code_ == kKwMIN_ACCESS) {
        if (!ParseAccessValue(item.minAccess)) return false;
        Advance();
      }
    } else {
      Error(17, Line(), TokText().c_str());
      return false;
    }
    if (code_ != kKwDESCRIPTION) {
      Error(19, Line(), "DESCRIPTION");
      return false;
    }
    Advance();
    if (code_ != kTokString) {
      Error(19, Line(), "<string>");
      return false;
    }
    item.description = token_->stringValue;
    module.items.push_back(std::move(item));
    Advance();
  }
  // The import waits until the whole clause has been read, because only then are all the groups
  // and objects to be copied known.
  if (options_.importComplianceModules && moduleName != moduleName_) {
    // The import code works on descriptor_, so the one in use is set aside for a temporary one.
    // ImportModule drops the temporary one on success, and the saved one is put back before the
    // result is tested, so a failure restores it too.
    auto saved = std::move(descriptor_);
    descriptor_ = std::make_unique<CImportDescriptor>();
    descriptor_->SetModuleName(moduleName.c_str());
    for (const auto &g : module.mandatoryGroups) descriptor_->AddItem(g.c_str(), module.line);
    for (const auto &g : module.items)
      if (g.name) descriptor_->AddItem(g.name->c_str(), g.line);
    int status = 0;
    bool r = ImportModule(status, true);
    descriptor_ = std::move(saved);
    if (!r) return false;
  }
  return true;
}

// After the header clauses the loop collects MODULE clauses up to the "::=". ParseComplianceModule
// stops on the token that follows its clause, so no Advance comes after it; other tokens between
// the clauses are stepped over.
bool CParser::ModuleCompliance(int &) {
  bool macro = false;
  bool framed = MacroFrame("MODULE-COMPLIANCE", macro);
  if (macro || !framed) return framed;
  auto mc = std::make_unique<CModuleCompliance>();
  mc->name = lastIdent_;
  mc->line = lastIdentLine_;
  mc->module = CurModule();
  Advance();
  if (!ExpectKeyword(kKwSTATUS, "STATUS") || !ParseStatusValue(mc->status)) return false;
  Advance();
  if (!ExpectKeyword(kKwDESCRIPTION, "DESCRIPTION") || !ReadString(mc->description)) return false;
  Advance();
  if (code_ == kKwREFERENCE) {
    if (!ReadString(mc->reference)) return false;
    Advance();
  }
  while (code_ != kTokAssign) {
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    if (code_ == kKwMODULE) {
      CMCModule module;
      if (!ParseComplianceModule(module)) return false;
      mc->modules.push_back(std::move(module));
    } else {
      Advance();
    }
  }
  return FinishConstruct(std::move(mc));
}

// Entered on the VARIATION keyword and left on the description string. The clauses before
// DESCRIPTION are optional but must keep this order.
bool CParser::ParseVariation(CACVariation &variation, CACModule &module, CAgentCapabilities &caps) {
  Advance();
  std::string name = TokText();
  CheckInitialCase(true, &name, Line());
  variation.name = name;
  variation.line = Line();
  Advance();
  int status = 0;
  if (code_ == kKwSYNTAX) {
    if (!ParseSyntax(status)) return false;
    TakeSyntax(variation.syntax, variation.baseSyntax);
    Advance();
  }
  if (code_ == kKwWRITE_SYNTAX) {
    if (!ParseSyntax(status)) return false;
    // The write syntax goes in through a setter, so it cannot be filled by reference as the other
    // syntaxes are, and is taken into locals first.
    std::unique_ptr<CSyntax> written, base;
    TakeSyntax(written, base);
    variation.SetWriteSyntax(std::move(written));
    variation.baseWriteSyntax = std::move(base);
    Advance();
  }
  if (code_ == kKwACCESS) {
    if (!ParseAccessValue(variation.access)) return false;
    Advance();
  }
  if (code_ == kKwCREATION_REQUIRES) {
    if (!ReadNameList(variation.creationRequires, true)) return false;
    Advance();
  }
  if (code_ == kKwDEFVAL) {
    DefValTarget target;
    // A default value needs a type to be read by. The variation's own SYNTAX comes first, with its
    // base type preferred; without one, the type of the object in the supported module is looked
    // up.
    target.syntax = variation.baseSyntax ? variation.baseSyntax.get() : variation.syntax.get();
    target.objectName = variation.name->c_str();
    if (!target.syntax) {
      const std::string supported = module.moduleName ? *module.moduleName : std::string();
      CMibModule *m = CModuleList::Instance().Find(supported);
      CSmiNode *object = m ? FindByName(*m, name, &supported) : nullptr;
      // The supported module's objects need not be loaded: the default is
      // then kept as written, and the rest of the variation is read.
      if (!m) {
        if (!Warning(26, Line(), supported.c_str(), caps.NameOr())) return false;
        target.untyped = true;
      } else if (!object) {
        if (!Warning(27, variation.line, name.c_str(), supported.c_str())) return false;
        target.untyped = true;
      } else if (object->kind == kNodeNotificationType) {
        return Warning(29, Line());
      } else if (object->kind != kNodeObjectType) {
        return Warning(28, Line(), name.c_str());
      } else {
        target.syntax = static_cast<CObjectType *>(object)->Effective();
      }
    }
    if (!ParseDefVal(target)) return false;
    variation.defVal = std::move(target.result);
  }
  // Works with or without a DEFVAL, because ParseDefVal also leaves the token after its value as
  // the current one.
  if (code_ != kKwDESCRIPTION) {
    Error(19, Line(), "DESCRIPTION");
    return false;
  }
  return ReadString(variation.description);
}

// With importSupportsModules set, the import is split in two. The module is loaded before its
// clauses are read, so that ParseVariation can find the type of an object for a DEFVAL. The
// symbols are copied at the end, when the names in INCLUDES and the variations are known.
bool CParser::ParseSupports(CACModule &module, CAgentCapabilities &caps) {
  module.line = Line();
  Advance();
  if (code_ != kTokIdentifier && !Error(17, Line(), TokText().c_str())) return false;
  std::string moduleName = TokText();
  module.moduleName = moduleName;
  bool imported = false;
  std::unique_ptr<CImportDescriptor> saved;
  if (options_.importSupportsModules && moduleName != moduleName_) {
    saved = std::move(descriptor_);
    descriptor_ = std::make_unique<CImportDescriptor>();
    descriptor_->SetModuleName(moduleName.c_str());
    int status = 0;
    // With resolve false, ImportModule only loads the module and keeps descriptor_ on success,
    // since the names are added to it later.
    if (!ImportModule(status, false)) {
      descriptor_ = std::move(saved);
      return false;
    }
    imported = true;
  }
  Advance();
  if (code_ != kKwINCLUDES && !Error(20, Line(), "INCLUDES", TokText().c_str())) return false;
  if (!ReadNameList(module.includes, true)) return false;
  // The list keeps no line for each name, so messages about any included group give the line where
  // the list ended.
  int32_t includesLine = Line();
  for (;;) {
    Advance();
    if (code_ == kKwVARIATION) {
      CACVariation variation;
      if (!ParseVariation(variation, module, caps)) return false;
      module.variations.push_back(std::move(variation));
      continue;
    }
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    // The token that ended the variations stays current: it is the next SUPPORTS or the "::=", and
    // AgentCapabilities examines it.
    break;
  }
  // The names are added to the descriptor that has been open since the load, and ResolveImports
  // copies them into the current module. After that the outer descriptor returns to its place.
  if (imported) {
    for (const auto &v : module.variations)
      if (v.name) descriptor_->AddItem(v.name->c_str(), v.line);
    for (const auto &g : module.includes) descriptor_->AddItem(g.c_str(), includesLine);
    ResolveImports();
    descriptor_ = std::move(saved);
  }
  return true;
}

bool CParser::AgentCapabilities(int &) {
  bool macro = false;
  bool framed = MacroFrame("AGENT-CAPABILITIES", macro);
  if (macro || !framed) return framed;
  auto ac = std::make_unique<CAgentCapabilities>();
  ac->name = lastIdent_;
  ac->line = lastIdentLine_;
  ac->module = CurModule();
  Advance();
  if (!ExpectKeyword(kKwPRODUCT_RELEASE, "PRODUCT-RELEASE") || !ReadString(ac->productRelease)) return false;
  Advance();
  if (!ExpectKeyword(kKwSTATUS, "STATUS") || !ParseStatusValue(ac->status)) return false;
  Advance();
  if (!ExpectKeyword(kKwDESCRIPTION, "DESCRIPTION") || !ReadString(ac->description)) return false;
  Advance();
  if (code_ == kKwREFERENCE) {
    if (!ReadString(ac->reference)) return false;
    Advance();
  }
  // As in ModuleCompliance, ParseSupports has already read the token behind its clause, so only
  // the other branch advances. The test for the end of the file is needed because a missing "::="
  // would otherwise keep the loop running.
  while (code_ != kTokAssign) {
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    if (code_ == kKwSUPPORTS) {
      CACModule module;
      if (!ParseSupports(module, *ac)) return false;
      ac->modules.push_back(std::move(module));
    } else {
      Advance();
    }
  }
  return FinishConstruct(std::move(ac));
}

}  // namespace anvil
