// Module checks after parsing.
#include "check_arbor.h"

#include <cstring>

#include "oid_tree.h"
#include "platform/ascii_case.h"
#include "scanner.h"

namespace anvil {
namespace {

// Checks a parsed module against rules that need its whole node tree. Bind must succeed before
// CheckTypes or Run, and it needs the options to be set first. Run walks the nodes: CheckObject
// handles object types and hands tables to CheckTable, which pairs the columns of the row with the
// entries of its SEQUENCE. CheckTable leaves referenced and matched marks on the sequences, and
// CheckSequences reads them after the walk, so that order matters. Findings go to the sink as
// numbered messages, and a false or null result tells the caller to stop.
bool EndsWith(const std::string &s, const char *suffix) {
  size_t n = strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Prefers the resolved base syntax, so an object declared through a named type is judged by the
// underlying type. The result is null when the object has neither syntax.
const CSyntax *EffectiveOf(const CObjectType *o) {
  return o->baseSyntax ? o->baseSyntax.get() : o->syntax.get();
}

}  // namespace

bool CCheckArbor::Bind(CMessageSink *sink, CMibModule *module) {
  // The checker keeps plain pointers and owns neither object, so both must outlive it.
  if (!sink || !module || !hasOptions_) return false;
  sink_ = sink;
  module_ = module;
  return true;
}

// False means only that there is no syntax at all. A failed range or named number check skips the
// remaining comparisons but still returns true, so callers carry on with the next item.
bool CCheckArbor::CheckSyntax(const CSyntax *syntax, const CSyntax *base) {
  if (!syntax) return false;
  if (!syntax->CheckRanges(*sink_) || !syntax->CheckNamedNumbers(*sink_)) return true;
  if (base) {
    if (!base->CheckRanges(*sink_) || !base->CheckNamedNumbers(*sink_)) return true;
    syntax->CheckAgainst(*sink_, *base);
  }
  return true;
}

bool CCheckArbor::CheckTypes() {
  for (const auto &s : module_->symbols.All()) {
    // An entry that is only declared is passed over before CheckSyntax, where a null syntax would
    // end the whole loop with false.
    if (s->declaredOnly) continue;
    if (!CheckSyntax(s->syntax.get(), s->baseSyntax.get())) return false;
  }
  return true;
}

// Accepts two-digit and four-digit years, told apart by length alone. "9502282359Z" has 11
// characters, so the month is read at offset 2 (02), the day at 4 (28), the hour at 6 (23) and the
// minute at 8 (59).
bool CCheckArbor::IsUtcTime(const std::string &text) {
  if (text.size() != 11 && text.size() != 13) return false;
  size_t yearDigits = text.size() == 11 ? 2 : 4;
  // The digit test leaves out the last character, which must be the Z checked at the end. It has
  // to run before the fields are computed, since they subtract '0' without looking.
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  auto field = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  int month = field(yearDigits), day = field(yearDigits + 2), hour = field(yearDigits + 4),
      minute = field(yearDigits + 6);
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59) return false;
  return text.back() == 'Z';
}

bool CCheckArbor::Run() {
  if (!module_ || !sink_) return false;
  CSmiNode *n = module_->firstNode;
  while (n) {
    // The walk can meet nodes of other modules, and those are stepped over without checks.
    if (n->module == module_) {
      if (n->kind == kNodeObjectType) {
        n = CheckObject(n);
        // Null ends the walk only; the code after the loop still decides the result.
        if (!n) break;
      } else if (n->kind == kNodeModuleIdentity) {
        auto *id = static_cast<CModuleIdentity *>(n);
        if (id->lastUpdated && !IsUtcTime(*id->lastUpdated))
          sink_->Warning(14, id->line, id->lastUpdated->c_str());
        for (const auto &r : id->revisions)
          if (r.date && !IsUtcTime(*r.date)) sink_->Warning(14, id->line, r.date->c_str());
      }
    }
    n = NextNode(n);
  }
  // The marks that CheckSequences relies on are set by CheckTable, which CheckObject skips from
  // mode 2 upwards.
  if (options_.allowUnreferencedSequences || options_.operationMode != 0) return true;
  return CheckSequences();
}

CSmiNode *CCheckArbor::CheckObject(CSmiNode *node) {
  auto *object = static_cast<CObjectType *>(node);
  const CSyntax *effective = EffectiveOf(object);
  if (effective && effective->Code() == kKwSEQUENCE) {
    if (options_.operationMode < 2 && !CheckTable(object)) return nullptr;
    // CheckTable covers the row and columns itself, so the walk resumes after the last descendant.
    // Returning the table node instead would visit its columns again as ordinary objects.
    CSmiNode *last = LastDescendant(node);
    return last ? last : node;
  }
  CSmiNode *child = node->Final()->firstChild;
  if (child && child->kind != kNodePlain) {
    if (!Report(39, node->line, node->NameOr())) return nullptr;
  }
  if (!CheckSyntax(object->syntax.get(), object->baseSyntax.get())) return nullptr;
  return node;
}

// Null tells CheckTable to give up on the table. The row is also handed back through the
// reference, and it is set whenever the returned sequence is not null.
CSequence *CCheckArbor::FindRowSequence(CObjectType *table, CObjectType *&row) {
  row = nullptr;
  if (!table->name || !table->syntax || !table->syntax->ElementType()) return nullptr;
  const std::string &typeName = *table->syntax->ElementType();
  int32_t syntaxLine = table->syntax->Line();
  if (!module_->sequences.Find(typeName)) {
    Report(27, syntaxLine, table->NameOr(), typeName.c_str());
    return nullptr;
  }
  CSmiNode *first = table->Final()->firstChild;
  if (first && first->kind == kNodeObjectType) {
    row = static_cast<CObjectType *>(first);
  } else if (first) {
    // When the first child is not an object type, the row may be another node registered under the
    // same OID. If several qualify, the last one is used.
    for (CSmiNode *a : first->sameOid)
      if (a->kind == kNodeObjectType) row = static_cast<CObjectType *>(a);
  }
  if (!row) {
    Report(29, table->line, table->NameOr());
    return nullptr;
  }
  // The result is ignored here, so a row without INDEX or AUGMENTS still gets the checks below.
  if (row->index.empty() && row->augments.empty()) Report(54, row->line, row->NameOr());
  CSequence *seq = nullptr;
  if (row->syntax && row->syntax->TypeName()) {
    seq = module_->sequences.Find(*row->syntax->TypeName());
    if (!seq && !Report(27, row->syntax->Line(), row->NameOr(), row->syntax->TypeName()->c_str()))
      return nullptr;
  }
  const std::string tableName = table->NameOr(), rowName = row->NameOr();
  if (!EndsWith(tableName, "Table")) sink_->Warning(8, syntaxLine, tableName.c_str());
  if (!EndsWith(rowName, "Entry")) sink_->Warning(9, syntaxLine, rowName.c_str());
  std::string rowType = row->syntax && row->syntax->TypeName() ? *row->syntax->TypeName() : std::string();
  // Letter case is ignored because the row and its type normally differ just there, as in ifEntry
  // and IfEntry.
  if (kx::AsciiCaseCompare(rowName.c_str(), rowType.c_str()) != 0)
    sink_->Warning(10, row->syntax ? row->syntax->Line() : row->line, rowType.c_str(), rowName.c_str());
  if (typeName != rowType) {
    Report(34, row->line, tableName.c_str(), rowName.c_str());
    return nullptr;
  }
  // "Table" and "Entry" both have five letters, so dropping five leaves the shared prefix. For
  // ifTable and ifEntry the lengths are both 7 and "if" is compared with "if"; ipEntry would draw
  // the warning.
  size_t prefix = tableName.size() >= 5 ? tableName.size() - 5 : 0;
  if (tableName.size() != rowName.size() || tableName.compare(0, prefix, rowName, 0, prefix) != 0)
    sink_->Warning(13, syntaxLine, tableName.c_str(), rowName.c_str());
  return seq;
}

bool CCheckArbor::CheckTable(CObjectType *table) {
  CObjectType *row = nullptr;
  CSequence *seq = FindRowSequence(table, row);
  if (!seq) return false;
  seq->referenced = true;
  if (!table->Final()->firstChild) return true;
  const char *seqName = seq->name ? seq->name->c_str() : "";
  for (CSmiNode *child = row->Final()->firstChild; child; child = child->nextSibling) {
    if (!child->name) continue;
    if (child->kind != kNodeObjectType) {
      if (!Report(32, child->line, child->NameOr(), seqName)) return false;
      continue;
    }
    auto *column = static_cast<CObjectType *>(child);
    if (!CheckSyntax(column->syntax.get(), column->baseSyntax.get())) return false;
    CSequenceEntry *entry = seq->FindEntry(*child->name);
    if (entry) {
      // Marked before the syntax comparison, so a column of the wrong type is not reported again
      // as an entry without a node.
      entry->matched = true;
      const CSyntax *entrySyntax = entry->baseSyntax ? entry->baseSyntax.get() : entry->syntax.get();
      const CSyntax *columnSyntax = EffectiveOf(column);
      if (entrySyntax && columnSyntax && !SameBaseType(entrySyntax->Code(), columnSyntax->Code()) &&
          options_.operationMode <= 1)
        if (!Report(28, entry->line, entry->name ? entry->name->c_str() : "", seqName)) return false;
      if (child->firstChild && !Report(39, child->line, child->NameOr())) return false;
    } else if (options_.operationMode < 2) {
      if (!Report(31, child->line, child->NameOr(), seqName)) return false;
    }
  }
  // The row must be the sole node under its table, so a sibling after it is an error.
  if (row->Final()->nextSibling && !Report(35, table->line, table->NameOr())) return false;
  return true;
}

bool CCheckArbor::CheckSequences() {
  for (const auto &seq : module_->sequences.All()) {
    // Sequences that belong to another module are not this module's to report.
    if (seq->module != module_) continue;
    const char *name = seq->name ? seq->name->c_str() : "";
    if (!seq->referenced && !Report(33, seq->line, name)) return false;
    for (const auto &e : seq->entries)
      if (!e->matched && !Report(30, e->line, e->name ? e->name->c_str() : "", name)) return false;
  }
  return true;
}

}  // namespace anvil
