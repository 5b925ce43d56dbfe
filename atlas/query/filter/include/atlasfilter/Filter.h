// Named boolean conditions ("filters") and a container that combines them
// by an expression such as ($readOnly | $deprecated) & !$inTable. The
// expression is checked and compiled into postfix code once, then run for
// one item at a time on a stack of truth values.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace atlas {

// Error codes of CKXFilterContainer::GetLastError.
enum FilterError {
  kFilterOk = 0,
  kFilterNull = 2,          // a required text, name or filter is null, or a filter has no name
  kFilterNotFound = 3,      // no filter of that name
  kFilterExists = 4,        // a filter of that name is already there
  kFilterTrailing = 6,      // text follows a complete expression
  kFilterSyntax = 7,        // a token that cannot start a factor, missing ")", bad "$", bad character
  kFilterBadIndex = 8,      // no filter at that index
};

// Kinds of compiled code entries.
enum CodeKind { kCodeOr = 1, kCodeXor = 2, kCodeAnd = 3, kCodeNot = 4, kCodeFilter = 5 };

// Token kinds of the expression scanner.
enum TokenKind {
  kTokAnd = 1,
  kTokOr = 2,
  kTokNot = 3,
  kTokXor = 4,
  kTokOpen = 5,
  kTokClose = 6,
  kTokSpace = 7,
  kTokEnd = 8,
  kTokDollar = 9,
  kTokReference = 10,
  kTokUnknown = -1,
};

// Whether NAME is read whole by the expression's scanner after a "$": a
// letter, then letters, digits and "_" (ASCII only).
bool IsFilterName(const std::string &name);

// The base of every condition.
class CKXFilter {
 public:
  CKXFilter() = default;
  virtual ~CKXFilter() = default;
  CKXFilter(const CKXFilter &) = delete;
  CKXFilter &operator=(const CKXFilter &) = delete;

  // Replaces the name by a copy of TEXT; 0 and nothing changed for null.
  int SetName(const char *text);
  // The name, null until set.
  const char *GetName() const { return hasName_ ? name_.c_str() : nullptr; }

  // Whether the condition holds for ITEM (the base answers 0).
  virtual int Evaluate(void *item, intptr_t valueA, intptr_t valueB);
  // Called on every filter of a container before ITEM is evaluated.
  virtual int BeginItem(void *item, intptr_t valueA, intptr_t valueB);

 private:
  std::string name_;
  bool hasName_ = false;
};

// The framework's singly linked list; RemoveAll calls CleanUp per entry.
class CList {
 public:
  struct Node {
    void *entry;
    Node *next;
  };
  CList() = default;
  virtual ~CList();
  CList(const CList &) = delete;
  CList &operator=(const CList &) = delete;

  void AddTail(void *entry);
  void AddHead(void *entry);
  // The head entry, removed; null when empty.
  void *RemoveHead();
  void RemoveAll();
  int GetCount() const { return count_; }
  Node *Head() const { return head_; }

 protected:
  virtual void CleanUp(void *entry);

 private:
  Node *head_ = nullptr;
  Node *tail_ = nullptr;
  int count_ = 0;
};

// One compiled entry: a kind and, for kind 5, a filter name.
struct CodeEntry {
  int32_t kind;
  char *name;  // owned, null when none
};

class CCodeList : public CList {
 public:
  ~CCodeList() override { RemoveAll(); }
  void AddCode(int32_t kind, const char *name);

 protected:
  void CleanUp(void *entry) override;
};

class CBoolStack : public CList {
 public:
  ~CBoolStack() override { RemoveAll(); }
  void Push(int32_t value);
  // 1 and the head value, or 0 with VALUE unchanged when empty.
  int Pop(int32_t &value);

 protected:
  void CleanUp(void *entry) override;
};

// Filters by name, compared bytewise.
class CKXFilterMap {
 public:
  ~CKXFilterMap() = default;
  // 1 and the filter; 0 with error 2 (null name) or 3 (absent).
  int Lookup(const char *name, CKXFilter *&filter, int &error) const;
  // 0 with error 2 when NAME or FILTER is null; with REPLACE an existing
  // entry's filter is deleted and replaced.
  int SetAt(const char *name, CKXFilter *filter, bool replace, int &error);
  // 0 with error 3 when absent; deletes the filter unless KEEP.
  int Remove(const char *name, bool keep, int &error);
  // Empties the map without deleting filters.
  void RemoveAll() { map_.clear(); }
  int GetCount() const { return static_cast<int>(map_.size()); }

 private:
  std::map<std::string, CKXFilter *> map_;
};

// Filters in adding order (not owning).
class CKXFilterVector {
 public:
  CKXFilter *GetAt(int index) const;
  int FindIndex(const char *name) const;
  int Add(CKXFilter *filter);
  void RemoveAt(int index);
  void RemoveAll() { filters_.clear(); }
  int GetCount() const { return static_cast<int>(filters_.size()); }

 private:
  std::vector<CKXFilter *> filters_;
};

class CKXFilterContainer {
 public:
  CKXFilterContainer();
  virtual ~CKXFilterContainer();
  CKXFilterContainer(const CKXFilterContainer &) = delete;
  CKXFilterContainer &operator=(const CKXFilterContainer &) = delete;

  // 1 when added (the container then owns FILTER); 0 with error 2 or 4.
  virtual int AddFilter(CKXFilter *filter);
  // Parses TEXT without generating code; 1 when valid and every name exists.
  virtual int CheckExpression(const char *text);
  // 1 when removed; the filter deleted unless KEEP is 1.
  virtual int RemoveFilter(const char *name, int keep);
  virtual int FindFilter(const char *name, CKXFilter **filter);
  virtual int GetFilterAt(int index, CKXFilter **filter);
  virtual int GetFilterCount();
  // Compiles TEXT; a failed compile leaves no code, so Evaluate answers 0.
  virtual int SetExpression(const char *text);

  // Runs the compiled expression for ITEM; 1 and RESULT, or 0 and RESULT
  // unchanged when there is no code. A malformed run (a filter gone since
  // the compile) answers 0 too.
  int Evaluate(void *item, intptr_t valueA, intptr_t valueB, int &result);

  int GetLastError() const { return lastError_; }
  const CCodeList &Code() const { return *code_; }

 protected:
  int lastError_ = 0;

 private:
  std::unique_ptr<CCodeList> code_;
  CKXFilterMap map_;
  CKXFilterVector vector_;
};

// The expression scanner, over a zero-ended text.
class CFilterScanner {
 public:
  explicit CFilterScanner(const char *text) : text_(text) {}
  // The next token other than white space; TEXT holds its characters.
  int NextToken(std::string &text);

 private:
  int NextRaw(std::string &text);
  const char *text_;
  size_t position_ = 0;
};

// Recursive descent over the scanner's tokens; writes code when asked.
class CParser {
 public:
  CParser(CKXFilterContainer *container, const char *text, CCodeList *code)
      : container_(container), scanner_(text), code_(code) {}
  // 0 or an error code.
  int Parse(int generate);

 private:
  int Expression();
  int Term();
  int Factor();
  int NestedFactor();
  void Take();
  void Emit(int32_t kind, const char *name = nullptr);

  CKXFilterContainer *container_;
  CFilterScanner scanner_;
  CCodeList *code_;
  bool generate_ = false;
  int token_ = kTokEnd;
  std::string tokenText_;
  // Nesting of "!" and "(" now open; bounded so that the recursion of a
  // text from a file cannot run out of stack.
  int depth_ = 0;
};

}  // namespace atlas
