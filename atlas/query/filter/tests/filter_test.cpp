// The filter framework: expressions against their compiled code or error,
// truth tables of compiled expressions over stub filters, and the
// container's bookkeeping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "atlasfilter/Filter.h"

namespace {

using atlas::CKXFilter;
using atlas::CKXFilterContainer;

// A filter that answers the bit of the item (a bit mask) at its position.
class BitFilter : public CKXFilter {
 public:
  // BEGUN may be null; several filters can share one counter.
  BitFilter(const char *name, int bit, int *begun = nullptr) : bit_(bit), begun_(begun) { SetName(name); }
  int Evaluate(void *item, intptr_t, intptr_t) override {
    // The item pointer is itself the mask and is not dereferenced. Item 6 (binary 110) gives 0 for
    // bit 0 and 1 for bits 1 and 2.
    return (reinterpret_cast<intptr_t>(item) >> bit_) & 1;
  }
  int BeginItem(void *, intptr_t, intptr_t) override {
    if (begun_) ++*begun_;
    return 0;
  }

 private:
  int bit_;
  int *begun_;
};

// The compiled code as "a b not and" (filter names, operator words).
std::string CodeText(const CKXFilterContainer &container) {
  // Indexed by CodeKind, so the words must follow the order of that enum. Filter entries print
  // their name instead, and slot 0 only fills the gap before kind 1.
  static const char *const kWords[] = {"", "or", "xor", "and", "not"};
  std::string text;
  for (auto *node = container.Code().Head(); node; node = node->next) {
    auto *code = static_cast<const atlas::CodeEntry *>(node->entry);
    if (!text.empty()) text += ' ';
    text += code->kind == atlas::kCodeFilter ? std::string(code->name) : kWords[code->kind];
  }
  return text;
}

// The container owns the three filters once they are added, so no test deletes them. A failing
// ASSERT here returns from this helper only, not from the calling test.
void AddThree(CKXFilterContainer &container) {
  ASSERT_TRUE(container.AddFilter(new BitFilter("a", 0)));
  ASSERT_TRUE(container.AddFilter(new BitFilter("b", 1)));
  ASSERT_TRUE(container.AddFilter(new BitFilter("c", 2)));
}

TEST(FilterExpression, CompilesOrNamesTheError) {
  struct Case {
    const char *text;
    int error;
    const char *code;
  };
  // Code 7 means a factor could not start or a ")" is missing, 6 that text follows a complete
  // expression, 3 that the name is unknown. So the byte 0xFF gives 6 after "$a" but 7 on its own,
  // and "$A" gives 3 because names are compared bytewise.
  const Case cases[] = {
      {"", 7, ""},
      {"$a $b", 6, ""},
      {"$a && $b", 7, ""},
      {"$1a", 7, ""},
      {"$", 7, ""},
      {"a", 7, ""},
      {"($a", 7, ""},
      {"$a)", 6, ""},
      {"$d", 3, ""},
      {"$A", 3, ""},
      {"$a \xFF", 6, ""},
      {"\xFF", 7, ""},
      {"!!$a", 0, "a not not"},
      {"$a | $b & !$c", 0, "a b c not and or"},
      {"($a | $b) & $c", 0, "a b or c and"},
      {"$a ^ $b ^ $c", 0, "a b xor c xor"},
      {"$a ^ $b | $c", 0, "a b xor c or"},
      {" \t$a\r\n&\n$b ", 0, "a b and"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    CKXFilterContainer container;
    AddThree(container);
    // Checking and compiling run the same parser, so each text must give the same error through
    // both calls.
    EXPECT_EQ(container.CheckExpression(c.text), c.error == 0);
    EXPECT_EQ(container.GetLastError(), c.error);
    EXPECT_EQ(container.SetExpression(c.text), c.error == 0);
    EXPECT_EQ(container.GetLastError(), c.error);
    // A failed compile leaves no code behind.
    EXPECT_EQ(CodeText(container), c.code);
  }
  CKXFilterContainer empty;
  // The text is valid, but without filters the name lookup fails. A null text is refused before
  // any parser is built.
  EXPECT_FALSE(empty.SetExpression("$a"));
  EXPECT_EQ(empty.GetLastError(), 3);
  EXPECT_FALSE(empty.SetExpression(nullptr));
  EXPECT_EQ(empty.GetLastError(), 2);
  EXPECT_FALSE(empty.CheckExpression(nullptr));
  EXPECT_EQ(empty.GetLastError(), 2);
}

// An expression nested deeper than any query needs is refused as a syntax
// error rather than compiled by recursion that runs out of stack: a filter
// file may hold any text.
TEST(FilterExpression, DeepNestingIsRefusedNotCrashed) {
  // Far beyond the parser's limit of 1000: both texts are refused at the 1001st "!" or "(", long
  // before "$a" is reached.
  const size_t depth = 1000000;
  const std::string nots = std::string(depth, '!') + "$a";
  const std::string parens = std::string(depth, '(') + "$a" + std::string(depth, ')');
  for (const std::string *text : {&nots, &parens}) {
    CKXFilterContainer container;
    AddThree(container);
    EXPECT_FALSE(container.CheckExpression(text->c_str()));
    EXPECT_EQ(container.GetLastError(), 7);
    EXPECT_FALSE(container.SetExpression(text->c_str()));
    EXPECT_EQ(container.GetLastError(), 7);
    EXPECT_EQ(CodeText(container), "");
  }
  // Nesting of an ordinary depth still compiles.
  CKXFilterContainer container;
  AddThree(container);
  // A hundred parentheses and two "!" reach depth 102, well under the limit. Parentheses leave no
  // entry in the code; they only steer its order.
  EXPECT_TRUE(container.SetExpression((std::string(100, '(') + "!!$a" + std::string(100, ')')).c_str()));
  EXPECT_EQ(CodeText(container), "a not not");
}

TEST(FilterExpression, TruthTablesOverEveryCombination) {
  using Truth = std::function<bool(bool, bool, bool)>;
  struct Case {
    const char *text;
    Truth truth;
  };
  const Case cases[] = {
      {"$a", [](bool a, bool, bool) { return a; }},
      {"!!$a", [](bool a, bool, bool) { return a; }},
      {"!$a", [](bool a, bool, bool) { return !a; }},
      {"$a | $b & !$c", [](bool a, bool b, bool c) { return a || (b && !c); }},
      {"($a | $b) & $c", [](bool a, bool b, bool c) { return (a || b) && c; }},
      {"$a ^ $b ^ $c", [](bool a, bool b, bool c) { return (a != b) != c; }},
      {"$a | $b ^ $c", [](bool a, bool b, bool c) { return (a || b) != c; }},
      {"$a ^ ($b | $c)", [](bool a, bool b, bool c) { return a != (b || c); }},
      {"!($a & $b) & $c", [](bool a, bool b, bool c) { return !(a && b) && c; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    CKXFilterContainer container;
    AddThree(container);
    ASSERT_TRUE(container.SetExpression(c.text));
    // The values 0 to 7 cover all eight combinations, with a in the lowest bit.
    for (intptr_t bits = 0; bits < 8; ++bits) {
      // Starts at -1, so a result that was not written cannot pass for 0 or 1.
      int result = -1;
      ASSERT_TRUE(container.Evaluate(reinterpret_cast<void *>(bits), 0, 0, result));
      // For "$a ^ $b ^ $c" and item 5, a and c are 1 and b is 0: a xor b gives 1, and xor c gives
      // 0.
      EXPECT_EQ(result, c.truth(bits & 1, bits & 2, bits & 4) ? 1 : 0) << "item " << bits;
    }
  }
}

TEST(FilterExpression, EvaluateWithoutCodeOrWithAFilterGone) {
  int begun = 0;
  CKXFilterContainer container;
  ASSERT_TRUE(container.AddFilter(new BitFilter("a", 0, &begun)));
  ASSERT_TRUE(container.AddFilter(new BitFilter("b", 1, &begun)));
  int result = 7;
  // Without code Evaluate returns before any BeginItem call, so begun stays 0; the count checked
  // further down relies on this.
  EXPECT_FALSE(container.Evaluate(reinterpret_cast<void *>(1), 0, 0, result));
  EXPECT_EQ(result, 7);
  // Blank text yields just the end token, which cannot start a factor, so this is a syntax error
  // and not an empty expression.
  EXPECT_FALSE(container.SetExpression("   "));
  EXPECT_FALSE(container.Evaluate(reinterpret_cast<void *>(1), 0, 0, result));
  EXPECT_EQ(result, 7);

  // Every filter is told of the item before the expression runs.
  ASSERT_TRUE(container.SetExpression("$a"));
  ASSERT_TRUE(container.Evaluate(reinterpret_cast<void *>(1), 0, 0, result));
  EXPECT_EQ(result, 1);
  // Both filters were told, although the expression names only "a".
  EXPECT_EQ(begun, 2);

  // A failed compile after a good one leaves nothing to run.
  EXPECT_FALSE(container.SetExpression("$a &"));
  result = 7;
  EXPECT_FALSE(container.Evaluate(reinterpret_cast<void *>(1), 0, 0, result));
  EXPECT_EQ(result, 7);

  // "$a | $b" with b removed: b's value would come from nowhere, so there
  // is no answer (not the value a left on the stack).
  ASSERT_TRUE(container.SetExpression("$a | $b"));
  ASSERT_TRUE(container.RemoveFilter("b", 0));
  // The run pushes 1 for "a", then the lookup of "b" fails. RESULT is written only at the very end
  // of a run, so it keeps its 7.
  EXPECT_FALSE(container.Evaluate(reinterpret_cast<void *>(1), 0, 0, result));
  EXPECT_EQ(result, 7);
}

TEST(FilterContainer, ErrorsAndBookkeeping) {
  CKXFilterContainer container;
  EXPECT_FALSE(container.AddFilter(nullptr));
  EXPECT_EQ(container.GetLastError(), 2);
  // This one can live on the stack: a refused filter stays with the caller, and the container
  // deletes only what it accepted. The same holds for the duplicate further down.
  BitFilter unnamed(nullptr, 0);
  EXPECT_FALSE(container.AddFilter(&unnamed));
  EXPECT_EQ(container.GetLastError(), 2);

  auto *a = new BitFilter("a", 0);
  ASSERT_TRUE(container.AddFilter(a));
  EXPECT_EQ(container.GetLastError(), 0);
  BitFilter second("a", 1);
  EXPECT_FALSE(container.AddFilter(&second));
  EXPECT_EQ(container.GetLastError(), 4);
  CKXFilter *found = nullptr;
  ASSERT_TRUE(container.FindFilter("a", &found));
  EXPECT_EQ(found, a);
  // The pointer still holds "a" from the lookup before, so the null check shows that a failed
  // lookup clears it.
  EXPECT_FALSE(container.FindFilter("A", &found));
  EXPECT_EQ(container.GetLastError(), 3);
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(container.FindFilter(nullptr, &found));
  EXPECT_EQ(container.GetLastError(), 2);

  auto *b = new BitFilter("b", 1);
  ASSERT_TRUE(container.AddFilter(b));
  EXPECT_EQ(container.GetFilterCount(), 2);
  ASSERT_TRUE(container.GetFilterAt(1, &found));
  EXPECT_EQ(found, b);
  // Index 2 equals the count and is the first one out of range.
  EXPECT_FALSE(container.GetFilterAt(2, &found));
  EXPECT_EQ(container.GetLastError(), 8);
  EXPECT_FALSE(container.GetFilterAt(-1, &found));
  EXPECT_EQ(container.GetLastError(), 8);

  EXPECT_FALSE(container.RemoveFilter(nullptr, 0));
  EXPECT_EQ(container.GetLastError(), 2);
  EXPECT_FALSE(container.RemoveFilter("zz", 0));
  EXPECT_EQ(container.GetLastError(), 3);

  // Removed and kept: the object lives on and can come back, at the end.
  ASSERT_TRUE(container.RemoveFilter("a", 1));
  EXPECT_EQ(container.GetFilterCount(), 1);
  EXPECT_EQ(std::string(a->GetName()), "a");
  ASSERT_TRUE(container.AddFilter(a));
  ASSERT_TRUE(container.GetFilterAt(1, &found));
  EXPECT_EQ(found, a);
  // Removing "a" moved "b" down from index 1 to 0.
  ASSERT_TRUE(container.GetFilterAt(0, &found));
  EXPECT_EQ(found, b);
}

TEST(FilterLists, StackAndNames) {
  atlas::CBoolStack stack;
  int32_t value = 9;
  EXPECT_FALSE(stack.Pop(value));
  EXPECT_EQ(value, 9);
  // Pushed as 1, then 0, so the 0 must come off first.
  stack.Push(1);
  stack.Push(0);
  EXPECT_TRUE(stack.Pop(value));
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(stack.Pop(value));
  EXPECT_EQ(value, 1);

  BitFilter filter("x", 0);
  // A refused null leaves the earlier name in place.
  EXPECT_FALSE(filter.SetName(nullptr));
  EXPECT_STREQ(filter.GetName(), "x");
  // The base class can be used directly: it has no name until one is set and answers 0 whatever
  // the item.
  CKXFilter plain;
  EXPECT_EQ(plain.GetName(), nullptr);
  EXPECT_EQ(plain.Evaluate(nullptr, 0, 0), 0);
}

}  // namespace
