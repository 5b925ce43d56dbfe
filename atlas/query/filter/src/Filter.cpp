// The filter framework: filters, their container, and the compiler and
// stack machine of the container's expression.
#include "atlasfilter/Filter.h"

#include <array>
#include <cstring>

namespace atlas {

namespace {

// Null stays null, so operator entries carry no name. The copy includes the terminating zero and
// comes from new[], so its owner frees it with delete[], as CCodeList::CleanUp does.
char *CopyText(const char *text) {
  if (!text) return nullptr;
  size_t length = std::strlen(text);
  char *copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

// The scanner's transition table: 11 states, one row of 256 next states
// (-1 where the token stops).
using Row = std::array<int8_t, 256>;
// State numbers double as token kinds: NextRaw returns the state it stops in, so renumbering
// TokenKind means renumbering here too. State 0 is the start, and row 8 stays all -1 because the
// end of the text is reported without a transition. Operator states have no way out, so "&&" scans
// as two "&" tokens.
std::array<Row, 11> BuildTable() {
  std::array<Row, 11> table;
  for (Row &row : table) row.fill(-1);
  table[0]['&'] = 1;
  table[0]['|'] = 2;
  table[0]['!'] = 3;
  table[0]['^'] = 4;
  table[0]['('] = 5;
  table[0][')'] = 6;
  for (unsigned char blank : {' ', '\t', '\n', '\r'}) {
    table[0][blank] = 7;
    table[7][blank] = 7;
  }
  table[0]['$'] = 9;
  // A letter leads from "$" (state 9) into the name (state 10); digits and "_" are accepted only
  // from state 10. "$a_1" runs through 9, 10, 10, 10, while "$1a" stops in state 9.
  for (int c = 'a'; c <= 'z'; ++c) table[9][c] = table[10][c] = 10;
  for (int c = 'A'; c <= 'Z'; ++c) table[9][c] = table[10][c] = 10;
  for (int c = '0'; c <= '9'; ++c) table[10][c] = 10;
  table[10]['_'] = 10;
  return table;
}

// Built on the first call and shared by the scanner and IsFilterName, so both agree on what a name
// is.
const std::array<Row, 11> &Table() {
  static const std::array<Row, 11> table = BuildTable();
  return table;
}

}  // namespace

bool IsFilterName(const std::string &name) {
  // After "$" the scanner is in state 9; a name leaves it in state 10.
  int state = 9;
  for (unsigned char c : name) {
    state = Table()[static_cast<size_t>(state)][c];
    if (state < 0) return false;
  }
  // An empty name is still in state 9 here and is refused.
  return state == 10;
}

// ---- CKXFilter

int CKXFilter::SetName(const char *text) {
  if (!text) return 0;
  name_ = text;
  hasName_ = true;
  return 1;
}

int CKXFilter::Evaluate(void *, intptr_t, intptr_t) { return 0; }
int CKXFilter::BeginItem(void *, intptr_t, intptr_t) { return 0; }

// ---- lists

CList::~CList() {
  // Derived lists clean their entries in their own destructors; here only
  // the nodes are left to free.
  while (head_) {
    Node *next = head_->next;
    delete head_;
    head_ = next;
  }
}

void CList::AddTail(void *entry) {
  Node *node = new Node{entry, nullptr};
  if (tail_) tail_->next = node;
  else head_ = node;
  tail_ = node;
  ++count_;
}

void CList::AddHead(void *entry) {
  head_ = new Node{entry, head_};
  if (!tail_) tail_ = head_;
  ++count_;
}

void *CList::RemoveHead() {
  if (!head_) return nullptr;
  Node *node = head_;
  void *entry = node->entry;
  head_ = node->next;
  // Otherwise tail_ would point at the deleted node and the next AddTail would write through it.
  if (!head_) tail_ = nullptr;
  delete node;
  --count_;
  return entry;
}

void CList::RemoveAll() {
  // CleanUp is virtual, and inside ~CList the call would reach the empty base version. That is why
  // the derived lists call RemoveAll from their own destructors.
  for (Node *node = head_; node; node = node->next) CleanUp(node->entry);
  while (head_) {
    Node *next = head_->next;
    delete head_;
    head_ = next;
  }
  tail_ = nullptr;
  count_ = 0;
}

void CList::CleanUp(void *) {}

void CCodeList::AddCode(int32_t kind, const char *name) { AddTail(new CodeEntry{kind, CopyText(name)}); }

void CCodeList::CleanUp(void *entry) {
  CodeEntry *code = static_cast<CodeEntry *>(entry);
  delete[] code->name;
  delete code;
}

// Adding and removing both happen at the head, which makes the list last in, first out. Each value
// is its own heap integer, deleted by Pop or CleanUp.
void CBoolStack::Push(int32_t value) { AddHead(new int32_t(value)); }

int CBoolStack::Pop(int32_t &value) {
  if (GetCount() == 0) return 0;
  int32_t *entry = static_cast<int32_t *>(RemoveHead());
  value = *entry;
  delete entry;
  return 1;
}

void CBoolStack::CleanUp(void *entry) { delete static_cast<int32_t *>(entry); }

// ---- map and vector

int CKXFilterMap::Lookup(const char *name, CKXFilter *&filter, int &error) const {
  if (!name) {
    error = kFilterNull;
    return 0;
  }
  auto found = map_.find(name);
  if (found == map_.end()) {
    error = kFilterNotFound;
    return 0;
  }
  filter = found->second;
  return 1;
}

int CKXFilterMap::SetAt(const char *name, CKXFilter *filter, bool replace, int &error) {
  if (!name || !filter) {
    error = kFilterNull;
    return 0;
  }
  auto found = map_.find(name);
  // Setting the same object again must not delete it, or the map would keep a pointer to freed
  // memory.
  if (found != map_.end() && replace && found->second != filter) delete found->second;
  map_[name] = filter;
  return 1;
}

int CKXFilterMap::Remove(const char *name, bool keep, int &error) {
  auto found = name ? map_.find(name) : map_.end();
  if (found == map_.end()) {
    error = name ? kFilterNotFound : kFilterNull;
    return 0;
  }
  if (!keep) delete found->second;
  map_.erase(found);
  return 1;
}

CKXFilter *CKXFilterVector::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return filters_[static_cast<size_t>(index)];
}

int CKXFilterVector::FindIndex(const char *name) const {
  if (!name) return -1;
  for (size_t i = 0; i < filters_.size(); ++i) {
    const char *own = filters_[i]->GetName();
    if (own && std::strcmp(own, name) == 0) return static_cast<int>(i);
  }
  return -1;
}

int CKXFilterVector::Add(CKXFilter *filter) {
  if (!filter) return 0;
  filters_.push_back(filter);
  return 1;
}

void CKXFilterVector::RemoveAt(int index) {
  if (index >= 0 && index < GetCount()) filters_.erase(filters_.begin() + index);
}

// ---- container

CKXFilterContainer::CKXFilterContainer() : code_(std::make_unique<CCodeList>()) {}

CKXFilterContainer::~CKXFilterContainer() {
  // The map and the vector hold the same pointers, so the filters are deleted through the vector
  // alone and the map is merely emptied.
  for (int i = 0; i < vector_.GetCount(); ++i) delete vector_.GetAt(i);
  vector_.RemoveAll();
  map_.RemoveAll();
}

int CKXFilterContainer::AddFilter(CKXFilter *filter) {
  lastError_ = 0;
  if (!filter || !filter->GetName()) {
    lastError_ = kFilterNull;
    return 0;
  }
  CKXFilter *existing = nullptr;
  int error = 0;
  if (map_.Lookup(filter->GetName(), existing, error)) {
    lastError_ = kFilterExists;
    return 0;
  }
  if (!map_.SetAt(filter->GetName(), filter, false, lastError_)) return 0;
  vector_.Add(filter);
  return 1;
}

int CKXFilterContainer::CheckExpression(const char *text) {
  lastError_ = 0;
  if (!text) {
    lastError_ = kFilterNull;
    return 0;
  }
  CParser parser(this, text, nullptr);
  // The parser calls FindFilter for each name, which resets lastError_, so the member is set from
  // the returned code afterwards. Without a code list the parse leaves the code of the last
  // SetExpression in place.
  lastError_ = parser.Parse(0);
  return lastError_ == 0;
}

int CKXFilterContainer::RemoveFilter(const char *name, int keep) {
  lastError_ = 0;
  if (!name) {
    lastError_ = kFilterNull;
    return 0;
  }
  // The index is taken before the removal because FindIndex reads the filter's own name, and
  // Remove may delete that filter.
  int index = vector_.FindIndex(name);
  if (!map_.Remove(name, keep == 1, lastError_)) return 0;
  vector_.RemoveAt(index);
  return 1;
}

int CKXFilterContainer::FindFilter(const char *name, CKXFilter **filter) {
  lastError_ = 0;
  CKXFilter *found = nullptr;
  int ok = map_.Lookup(name, found, lastError_);
  // The out pointer is optional: the parser passes null just to test that a name exists. On
  // failure it is set to null, so no earlier hit lingers in the caller's variable.
  if (filter) *filter = ok ? found : nullptr;
  return ok;
}

int CKXFilterContainer::GetFilterAt(int index, CKXFilter **filter) {
  lastError_ = 0;
  CKXFilter *found = vector_.GetAt(index);
  if (filter) *filter = found;
  if (!found) {
    lastError_ = kFilterBadIndex;
    return 0;
  }
  return 1;
}

int CKXFilterContainer::GetFilterCount() {
  lastError_ = 0;
  return vector_.GetCount();
}

int CKXFilterContainer::SetExpression(const char *text) {
  lastError_ = 0;
  // The old code goes before TEXT is looked at, so even a null text leaves the container without
  // an expression.
  code_->RemoveAll();
  if (!text) {
    lastError_ = kFilterNull;
    return 0;
  }
  CParser parser(this, text, code_.get());
  lastError_ = parser.Parse(1);
  // Code compiled before an error would run as a different expression.
  if (lastError_ != 0) code_->RemoveAll();
  return lastError_ == 0;
}

int CKXFilterContainer::Evaluate(void *item, intptr_t valueA, intptr_t valueB, int &result) {
  if (code_->GetCount() == 0) return 0;
  CKXFilter *filter = nullptr;
  // The loop ends when GetFilterAt fails past the last index, which sets kFilterBadIndex; the
  // reset that follows clears it.
  for (int i = 0; GetFilterAt(i, &filter); ++i) filter->BeginItem(item, valueA, valueB);
  lastError_ = 0;
  CBoolStack stack;
  for (CList::Node *node = code_->Head(); node; node = node->next) {
    const CodeEntry *code = static_cast<const CodeEntry *>(node->entry);
    int32_t a = 0, b = 0;
    switch (code->kind) {
      case kCodeOr:
      case kCodeXor:
      case kCodeAnd:
        // The right operand was compiled last and so lies on top. For "$a | $b & !$c" with a=0,
        // b=1, c=0 the stack grows to 0 1 0, "not" makes it 0 1 1, "and" 0 1, and "or" leaves 1.
        if (!stack.Pop(b) || !stack.Pop(a)) return 0;
        if (code->kind == kCodeOr) stack.Push(b || a);
        else if (code->kind == kCodeXor) stack.Push((a != 0) != (b != 0));
        else stack.Push(b && a);
        break;
      case kCodeNot:
        if (!stack.Pop(a)) return 0;
        stack.Push(!a);
        break;
      case kCodeFilter:
        // A filter removed since the compile leaves the code without a
        // value for its place; the run then has no answer.
        if (!FindFilter(code->name, &filter)) return 0;
        // The filter's number is pushed as it is, so a filter answering 5 makes "$a" yield 5 but
        // "!!$a" yield 1. Nothing is short-circuited: both sides of an operator are evaluated.
        stack.Push(filter->Evaluate(item, valueA, valueB));
        break;
      default:
        return 0;
    }
  }
  int32_t value = 0;
  if (!stack.Pop(value) || stack.GetCount() != 0) return 0;
  result = value;
  return 1;
}

// ---- scanner

int CFilterScanner::NextRaw(std::string &text) {
  text.clear();
  const auto &table = Table();
  int state = 0;
  for (;;) {
    unsigned char c = static_cast<unsigned char>(text_[position_]);
    // Only the terminating zero ends the text; every other byte, 0xFF
    // among them, goes through the table.
    if (c == 0) break;
    int next = table[static_cast<size_t>(state)][c];
    // The stopping byte is not consumed and begins the next token: "$a&$b" gives "$a", "&", "$b".
    if (next < 0) break;
    text.push_back(static_cast<char>(c));
    ++position_;
    state = next;
  }
  // Nothing was consumed, so this is the end or a byte that starts no token. The position stays
  // there, and another call gives the same answer.
  if (text.empty()) return text_[position_] == 0 ? kTokEnd : kTokUnknown;
  return state;
}

int CFilterScanner::NextToken(std::string &text) {
  int kind;
  do kind = NextRaw(text);
  while (kind == kTokSpace);
  return kind;
}

// ---- parser

void CParser::Take() { token_ = scanner_.NextToken(tokenText_); }

void CParser::Emit(int32_t kind, const char *name) {
  if (generate_) code_->AddCode(kind, name);
}

// The parser looks one token ahead: token_ holds the first unread token when a grammar method
// starts, and on success the token after its part when it returns. Whatever is left at the end,
// such as the second name in "$a $b", is trailing text.
int CParser::Parse(int generate) {
  generate_ = generate == 1 && code_ != nullptr;
  Take();
  if (int error = Expression()) return error;
  return token_ == kTokEnd ? 0 : kFilterTrailing;
}

int CParser::Expression() {
  if (int error = Term()) return error;
  // "|" and "^" share one level and group from the left. "$a | $b ^ $c" compiles to a b or c xor,
  // which for a=1, b=0, c=1 gives 0; grouping from the right would give 1.
  while (token_ == kTokOr || token_ == kTokXor) {
    int kind = token_ == kTokOr ? kCodeOr : kCodeXor;
    Take();
    if (int error = Term()) return error;
    Emit(kind);
  }
  return 0;
}

int CParser::Term() {
  if (int error = Factor()) return error;
  while (token_ == kTokAnd) {
    Take();
    if (int error = Factor()) return error;
    // The operator is written after both operands, which makes the code postfix. As "&" is folded
    // here, below Expression, it binds tighter than "|" and "^".
    Emit(kCodeAnd);
  }
  return 0;
}

int CParser::Factor() {
  // Far deeper than any query is written; deeper text is refused.
  constexpr int kMaxDepth = 1000;
  if (token_ == kTokNot || token_ == kTokOpen) {
    // The 1000th nested "!" or "(" still passes and the 1001st is refused. The count drops again
    // on return, so groups side by side do not add up.
    if (depth_ >= kMaxDepth) return kFilterSyntax;
    ++depth_;
    int error = NestedFactor();
    --depth_;
    return error;
  }
  return NestedFactor();
}

int CParser::NestedFactor() {
  switch (token_) {
    case kTokReference: {
      // Drops the "$". The name is looked up even when no code is written, so CheckExpression
      // reports unknown names too. The code keeps the name rather than the filter, and Evaluate
      // looks it up again on each run.
      std::string name = tokenText_.substr(1);
      if (!container_->FindFilter(name.c_str(), nullptr)) return kFilterNotFound;
      Emit(kCodeFilter, name.c_str());
      Take();
      return 0;
    }
    case kTokNot:
      Take();
      // "!" takes a single factor, so "!$a & $b" compiles to a not b and.
      if (int error = Factor()) return error;
      Emit(kCodeNot);
      return 0;
    case kTokOpen:
      Take();
      if (int error = Expression()) return error;
      if (token_ != kTokClose) return kFilterSyntax;
      Take();
      return 0;
    default:
      return kFilterSyntax;
  }
}

}  // namespace atlas
