// OID values: arcs to dotted text, name resolution against the module's
// tree, linking, forward references kept as unlinked records and retried.
#include "messages.h"
#include "parser.h"

namespace anvil {
namespace {

std::vector<std::string> SplitDots(const std::string &text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = text.find('.', start);
    std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.size() > 16) part.resize(16);
    parts.push_back(part);
    if (dot == std::string::npos) return parts;
    start = dot + 1;
  }
}

// True when the node's parent (by OID) is in the tree, so linking can succeed.
bool ParentPresent(const CMibModule &m, const CSmiNode *n) {
  if (n->oid.empty()) return false;
  if (n->oid.size() == 1 || !m.firstNode) return true;
  Oid parent(n->oid.begin(), n->oid.end() - 1);
  return FindByOid(m, parent) != nullptr || FindByOid(m, n->oid) != nullptr;
}

// The arc of a root name (ccitt 0, iso 1, joint-iso-ccitt 2), -1 for any other name.
int OidRootArc(const std::string &name) {
  if (name == "ccitt") return 0;
  if (name == "iso") return 1;
  if (name == "joint-iso-ccitt") return 2;
  return -1;
}

}  // namespace

bool CParser::ParseOidValue(CSmiNode *node, int &) {
  CMibModule *m = CurModule();
  if (!m) return false;
  Advance();
  if (code_ != kTokAssign) {
    Error(20, Line(), "::=", TokText().c_str());
    return false;
  }
  Advance();
  if (code_ != kTokLBrace) {
    Error(20, Line(), "{", TokText().c_str());
    return false;
  }
  // The node keeps the line where its definition starts; a node without one takes the value's line.
  if (node->line < 0) node->line = Line();
  std::string text;
  CSmiNode *anchor = nullptr;
  std::string lastNumber;
  for (;;) {
    Advance();
    if (code_ == kTokRBrace) break;
    if (code_ == kTokEof) {
      Error(18, Line());
      return false;
    }
    if (code_ == kTokIdentifier) {
      std::string name = TokText();
      if (name.size() > kMaxIdentifier) {
        name.resize(kMaxIdentifier);
        if (!Error(4, Line())) return false;
      }
      // A definition whose name starts in upper case is kept under the name
      // with its first letter lowered (warning 6); a reference to it is
      // lowered alike, so that it finds that definition.
      CheckInitialCase(true, &name, Line());
      std::string number;
      Advance();
      if (code_ == kTokLParen) {
        Advance();
        if (code_ != kTokNumber) Error(19, Line(), "<number>");
        number = TokText();
        if (number.size() > 16) number.resize(16);
        Advance();
        if (code_ != kTokRParen) {
          Error(19, Line(), ")");
          return false;
        }
      } else {
        PushBack();
      }
      // name(number) gives the arc by its number wherever it stands; as the
      // first arc the number alone is the OID so far.
      if (anchor) {
        text = anchor->oidText + "." + number;
      } else if (!number.empty()) {
        text = number;
      }
      if (!number.empty()) lastNumber = number;
      Advance();
      if (code_ == kTokRBrace) break;
      CSmiNode *found = FindByName(*m, name, &moduleName_);
      if (!found) found = FindByName(*m, name);
      if (!found) {
        // The roots (ccitt, iso, joint-iso-ccitt) are known to every module,
        // and a name with its number defines its own arc: neither needs a
        // definition or an import, in strict mode either. A root written with
        // its own number is made as the root itself. Any other name may be
        // defined later in the module: the node waits for it, and a name that
        // the module never defines is error 23 when the module ends.
        const int root = anchor ? -1 : OidRootArc(name);
        const bool asRoot = root >= 0 && (number.empty() || number == std::to_string(root));
        if (options_.Strict() && !asRoot && number.empty()) {
          PushBack();
          return AddUnlinked(node, name, number, true);
        }
        found = asRoot ? CreateNode(*m, name.c_str(), "", false, false, this, Replacing())
                       : CreateNode(*m, name.c_str(), text, !number.empty(), false, this, Replacing());
        if (!found) {
          PushBack();
          return AddUnlinked(node, name, number, true);
        }
      }
      anchor = found;
      PushBack();
      continue;
    }
    if (code_ == kTokNumber) {
      std::vector<std::string> parts = SplitDots(TokText());
      for (size_t i = 0; i < parts.size(); ++i) {
        text = anchor ? anchor->oidText + "." + parts[i] : (text.empty() ? parts[i] : text + "." + parts[i]);
        lastNumber = parts[i];
        bool last = i + 1 == parts.size();
        if (last) {
          Advance();
          if (code_ == kTokRBrace) break;
          PushBack();
        }
        CSmiNode *n = FindByOidText(*m, text);
        if (!n)
          n = CreateNode(*m, nullptr, text, text.find('.') != std::string::npos, false, this, Replacing());
        if (!n) {
          Error(21, Line());
          return false;
        }
        anchor = n;
      }
      if (code_ == kTokRBrace) break;
      continue;
    }
    if (code_ == kTokMinus) {
      // An arc is never negative: { t -1 } is no OID value.
      Error(21, Line());
      return false;
    }
    if (code_ == kTokError && token_->errorNumber != 1) {
      // A number the scanner could not read (too many digits, out of range).
      ReportScannerError();
      return false;
    }
    // Any other token inside the braces is passed over.
  }
  if (text.empty() || text.back() == '.') {
    Error(21, Line());
    return false;
  }
  if (!node->SetOidText(text, false)) {
    if (options_.Builder()) return AddUnlinked(node, "*unlinked*", lastNumber, false);
    Error(21, Line());
    return false;
  }
  if (!ParentPresent(*m, node) || !LinkNode(*m, node, this, Replacing())) {
    auto record = std::make_unique<CUnlinkedNode>();
    record->node = node;
    pending_.push_back(std::move(record));
    return false;
  }
  RetryUnlinked();
  if (Text c = TakeComment()) node->comment = c;
  return true;
}

bool CParser::AddUnlinked(CSmiNode *node, const std::string &parentName, const std::string &number,
                          bool readRest) {
  auto record = std::make_unique<CUnlinkedNode>();
  record->node = node;
  record->parentName = parentName;
  record->namedParent = !parentName.empty();
  if (!number.empty()) record->arcs.push_back(number);
  if (readRest) {
    for (;;) {
      Advance();
      if (code_ == kTokRBrace) break;
      if (code_ == kTokEof) {
        Error(18, Line());
        return false;
      }
      if (code_ == kTokDot) continue;
      if (code_ == kTokIdentifier || code_ == kTokNumber) {
        record->arcs.push_back(TokText());
      } else if (!Error(17, Line(), TokText().c_str())) {
        return false;
      }
    }
  }
  if (Text c = TakeComment()) node->comment = c;
  pending_.push_back(std::move(record));
  return true;
}

void CParser::RetryUnlinked() {
  CMibModule *m = CurModule();
  if (!m) return;
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < pending_.size(); ++i) {
      CUnlinkedNode &rec = *pending_[i];
      if (!rec.node) continue;
      if (rec.namedParent) {
        CSmiNode *parent = FindByName(*m, rec.parentName);
        if (!parent || parent->oidText.empty()) continue;
        std::string text = parent->oidText;
        for (const auto &arc : rec.arcs) text += "." + arc;
        if (!rec.node->SetOidText(text, false)) continue;
      }
      if (!ParentPresent(*m, rec.node) || !LinkNode(*m, rec.node, this, Replacing())) continue;
      if (rec.node->kind == kNodeObjectType && IsRowOfTable(rec.node))
        static_cast<CObjectType *>(rec.node)->objectClass = kClassRow;
      pending_.erase(pending_.begin() + static_cast<long>(i));
      again = true;
      break;
    }
  }
}

bool CParser::ResolvePending() {
  CMibModule *m = CurModule();
  if (!m) return false;
  if (options_.Builder() && !FindByName(*m, "*unlinked*"))
    CreateNode(*m, "*unlinked*", "8", true, true, this, Replacing());
  for (bool again = true; again;) {
    again = false;
    for (size_t i = 0; i < pending_.size(); ++i) {
      CUnlinkedNode &rec = *pending_[i];
      if (!rec.node || !rec.node->name) continue;
      if (!options_.Builder()) continue;
      CSmiNode *parent = rec.namedParent ? FindByName(*m, rec.parentName) : nullptr;
      std::string text;
      if (parent) {
        if (parent->oidText.empty()) continue;
        text = parent->oidText;
        for (const auto &arc : rec.arcs) text += "." + arc;
        if (parent->kind == kNodeObjectType &&
            static_cast<CObjectType *>(parent)->objectClass == kClassTable &&
            rec.node->kind == kNodeObjectType) {
          auto *row = static_cast<CObjectType *>(rec.node);
          auto *table = static_cast<CObjectType *>(parent);
          row->objectClass = kClassRow;
          auto syntax = std::make_unique<CSyntax>();
          const Text &entry = table->syntax ? table->syntax->ElementType() : Text();
          syntax->SetType(entry ? entry->c_str() : "", 1);
          syntax->SetLine(row->syntax ? row->syntax->Line() : -1);
          row->syntax = std::move(syntax);
        }
        // Below a placeholder (under 8) the OID is relative, as the placeholder's own.
        const bool placeholder = !parent->oid.empty() && parent->oid[0] > 2;
        if (!rec.node->SetOidText(text, placeholder)) continue;
      } else {
        bool waiting = false;
        for (const auto &other : pending_)
          if (other->node && other->node->name && *other->node->name == rec.parentName) waiting = true;
        if (waiting) continue;
        text = "8." + std::to_string(placeholderCounter_++);
        if (!rec.node->SetOidText(text, true)) continue;
      }
      if (!ParentPresent(*m, rec.node) || !LinkNode(*m, rec.node, this, Replacing())) continue;
      SendUnlinkedRecord(options_.editorThread);
      pending_.erase(pending_.begin() + static_cast<long>(i));
      again = true;
      break;
    }
  }
  // A node left unlinked is missing from the database, so the compile fails:
  // warning 11 names each such node, and an error names the cause: error 23
  // for a parent name that no node of the module has (a node waiting for a
  // parent that itself waits is explained by that parent's error), error 21
  // when nothing else explains it (an OID whose parent arcs are missing, or
  // parents waiting for each other).
  bool result = true;
  int explained = 0;
  const CUnlinkedNode *first = nullptr;
  std::set<std::string> reported;
  for (const auto &rec : pending_) {
    if (!rec->node || !rec->node->name) continue;
    if (!first) first = rec.get();
    if (!Warning(11, rec->node->line, rec->node->name->c_str())) result = false;
    if (!rec->namedParent) continue;
    bool waiting = false;
    for (const auto &other : pending_)
      if (other->node && other->node->name && *other->node->name == rec->parentName) waiting = true;
    if (waiting) continue;
    ++explained;
    if (!reported.insert(rec->parentName).second) continue;
    if (!Error(23, rec->node->line, rec->parentName.c_str())) {
      pending_.clear();
      return false;
    }
  }
  if (first && explained == 0 && !Error(21, first->node->line)) result = false;
  pending_.clear();
  return result;
}

bool CParser::ObjectIdentifierAssignment(int &status) {
  CMibModule *m = CurModule();
  if (!m) return false;
  CheckInitialCase(true, nullptr, -1);
  Advance();
  if (code_ != kKwIDENTIFIER) {
    Error(19, Line(), "IDENTIFIER");
    return false;
  }
  auto node = std::make_unique<CSmiNode>(kNodePlain);
  node->name = lastIdent_;
  node->line = lastIdentLine_;
  node->module = m;
  CSmiNode *n = m->Adopt(std::move(node));
  return ParseOidValue(n, status);
}

}  // namespace anvil
