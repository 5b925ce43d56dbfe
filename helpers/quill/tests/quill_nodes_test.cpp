// Walking, editing and reading nodes and attributes; the getters' buffer rule.
#include <cstring>
#include <vector>

#include "quill_test_util.h"

using namespace quilltest;

namespace {

// Exercises the node and attribute calls on a small document that SetUp loads afresh for each
// test, so edits in one test do not reach another. The root has three attributes, counting
// xmlns:k, and four children in the order k:item, item, a comment and empty. Tests find a child by
// name, read or edit it through the exported calls, and compare the result using TextOf,
// ChildCount and ReadWide. Where an edit must survive saving, the document is written out and
// loaded again. Tests that need other content load their own documents and leave doc_ alone.
class QuillNodesTest : public QuillTest {
 protected:
  void SetUp() override {
    QuillTest::SetUp();
    doc_ = Load(
        "<root xmlns:k=\"urn:k\" a=\"1\" b=\"two\">"
        "<k:item k:id=\"7\">text</k:item><item/><!--note--><empty/></root>");
    root_ = QuillGetRootNode(doc_);
  }
  // Looks among the children of root_ by qualified name and gives null when none matches, so the
  // result also serves as an existence check.
  HQUILLNODE Child(const char16_t *name) { return QuillFindChildW(doc_, root_, name); }

  HQUILLDOC doc_ = nullptr;
  HQUILLNODE root_ = nullptr;
};

// The capacity is read as the room in the buffer, counted in units with the terminator. When it is
// too small the call returns 0 and stores the size needed, so a caller can ask once, allocate and
// ask again.
TEST_F(QuillNodesTest, WideGetterFollowsTheLengthRule) {
  HQUILLNODE item = Child(u"k:item");  // name "k:item", 6 units
  WCHAR buffer[16];
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Six units would hold the letters but not the terminator, so this is the largest capacity that
  // still fails.
  int capacity = 6;
  EXPECT_EQ(QuillGetNodeNameW(doc_, item, buffer, &capacity), 0);
  EXPECT_EQ(capacity, 7);
  EXPECT_EQ(buffer[0], u'#');  // nothing copied

  capacity = 7;
  EXPECT_EQ(QuillGetNodeNameW(doc_, item, buffer, &capacity), 1);
  EXPECT_EQ(std::u16string(buffer), u"k:item");
  EXPECT_EQ(capacity, 7);

  capacity = 12;
  // The buffer is refilled so that the zeros found below can only come from this call. Since the
  // whole stated capacity is written, a caller must not claim more room than it has.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  EXPECT_EQ(QuillGetNodeNameW(doc_, item, buffer, &capacity), 1);
  for (int i = 6; i < 12; ++i) EXPECT_EQ(buffer[i], 0) << i;  // rest zeroed up to capacity
  EXPECT_EQ(buffer[12], u'#');                                // and not beyond

  // A negative capacity counts as too small and still reports the size needed. Without a capacity
  // pointer there is nowhere to report it, and the call just fails.
  capacity = -5;
  EXPECT_EQ(QuillGetNodeNameW(doc_, item, buffer, &capacity), 0);
  EXPECT_EQ(capacity, 7);
  EXPECT_EQ(QuillGetNodeNameW(doc_, item, buffer, nullptr), 0);
}

TEST_F(QuillNodesTest, NarrowGetterCountsBytes) {
  HQUILLDOC doc = Load("<r>Grüße</r>");  // 5 characters, 7 bytes in UTF-8
  HQUILLNODE r = QuillGetRootNode(doc);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // Six would be enough for the five characters and a terminator, but the narrow form needs seven
  // bytes plus one, so 8 is reported.
  int capacity = 6;
  EXPECT_EQ(QuillGetNodeTextContentA(doc, r, buffer, &capacity), 0);
  EXPECT_EQ(capacity, 8);
  EXPECT_EQ(buffer[0], 0);  // a failed narrow getter leaves the empty text
  // This call uses the 8 that the failed call stored, the usual second step of asking for the size
  // and then reading.
  EXPECT_EQ(QuillGetNodeTextContentA(doc, r, buffer, &capacity), 1);
  EXPECT_STREQ(buffer, "Grüße");

  capacity = 7;
  EXPECT_EQ(QuillGetNodeNameA(doc, r, buffer, &capacity), 1);
  EXPECT_STREQ(buffer, "r");
  // Room for the terminator alone: one byte short for the name "r", which needs 2.
  capacity = 1;
  EXPECT_EQ(QuillGetNodeNameA(doc, r, buffer, &capacity), 0);
  EXPECT_EQ(capacity, 2);
}

// An empty text is a success, not a failure, so callers can tell it from an error by the return
// value. A capacity of 1 is enough because only the terminator is written.
TEST_F(QuillNodesTest, EmptyTextsAreReadSuccessfully) {
  HQUILLNODE empty = Child(u"empty");
  WCHAR buffer[4] = {u'#', u'#', u'#', u'#'};
  int capacity = 1;
  EXPECT_EQ(QuillGetNodeTextContentW(doc_, empty, buffer, &capacity), 1);
  EXPECT_EQ(buffer[0], 0);
  // The marker is put back so that the next zero proves the namespace getter wrote the terminator
  // itself.
  buffer[0] = u'#';
  EXPECT_EQ(QuillGetNodeNamespaceW(doc_, empty, buffer, &capacity), 1);
  EXPECT_EQ(buffer[0], 0);
}

TEST_F(QuillNodesTest, LocalNameAndPrefixFollowTheRuleEachOnItsOwn) {
  HQUILLNODE item = Child(u"k:item");
  WCHAR local[8], prefix[8];
  // The local name fits in 8 units, while "k" and its terminator need 2 and the prefix buffer
  // offers 1. One short buffer makes the whole call return 0, yet the other part is still filled
  // in.
  int localCapacity = 8, prefixCapacity = 1;
  EXPECT_EQ(QuillGetLocalNodeNameW(doc_, item, local, &localCapacity, prefix, &prefixCapacity), 0);
  EXPECT_EQ(std::u16string(local), u"item");
  EXPECT_EQ(localCapacity, 8);
  EXPECT_EQ(prefixCapacity, 2);
  // Only prefixCapacity has changed, from 1 to 2, so the same arguments now succeed. A capacity
  // that was large enough keeps its value and does not become the text length.
  EXPECT_EQ(QuillGetLocalNodeNameW(doc_, item, local, &localCapacity, prefix, &prefixCapacity), 1);
  EXPECT_EQ(std::u16string(prefix), u"k");

  char nlocal[8], nprefix[8];
  int nl = 8, np = 8;
  // A name without a prefix is no error: the prefix buffer gets the empty text and the call
  // succeeds.
  EXPECT_EQ(QuillGetLocalNodeNameA(doc_, Child(u"item"), nlocal, &nl, nprefix, &np), 1);
  EXPECT_STREQ(nlocal, "item");
  EXPECT_STREQ(nprefix, "");
  EXPECT_EQ(ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeNamespaceW(doc_, item, b, c); }), u"urn:k");
}

// A null node stands for the root when getting the first child, finding a child, adding a node or
// adding an attribute. The last child, parent and next sibling calls give null for it instead, so
// the fallback cannot be assumed for a call not checked here.
TEST_F(QuillNodesTest, RootFallBacks) {
  EXPECT_EQ(QuillGetFirstChild(doc_, nullptr), Child(u"k:item"));
  EXPECT_EQ(QuillGetLastChild(doc_, nullptr), nullptr);
  // The root does have a last child, so the null result above comes from the null node and not
  // from a lack of children.
  EXPECT_EQ(QuillGetNodeType(doc_, QuillGetLastChild(doc_, root_)), QUILL_ELEMENT_NODE);
  EXPECT_EQ(QuillFindChildW(doc_, nullptr, u"empty"), Child(u"empty"));
  HQUILLNODE added = QuillAddNodeW(doc_, nullptr, u"added", 1, nullptr, nullptr);
  EXPECT_EQ(QuillGetParentNode(doc_, added), root_);
  EXPECT_EQ(QuillAddNodeAttributeW(doc_, nullptr, u"c", u"3"), 1);
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, root_), 4);  // xmlns:k, a, b, c
  EXPECT_EQ(QuillGetParentNode(doc_, nullptr), nullptr);
  EXPECT_EQ(QuillGetNextSibling(doc_, nullptr), nullptr);
}

TEST_F(QuillNodesTest, FindChildComparesQualifiedNamesExactly) {
  EXPECT_NE(Child(u"k:item"), Child(u"item"));
  EXPECT_EQ(QuillGetNodeType(doc_, Child(u"item")), QUILL_ELEMENT_NODE);
  EXPECT_EQ(QuillGetFirstChild(doc_, Child(u"item")), nullptr);  // the plain one, not k:item
  // Names differ by case, so "ITEM" does not find "item".
  EXPECT_EQ(Child(u"ITEM"), nullptr);
  // Comments are found under the name "#comment", which other tests use to get hold of them.
  EXPECT_EQ(QuillGetNodeType(doc_, Child(u"#comment")), QUILL_COMMENT_NODE);
  EXPECT_EQ(QuillFindChildA(doc_, root_, "k:item"), Child(u"k:item"));
  EXPECT_EQ(QuillFindChildW(doc_, root_, nullptr), nullptr);
}

TEST_F(QuillNodesTest, AddNodeSupportsElementsOnly) {
  // The count is taken before the refused calls, to show that none of them leaves a half-made node
  // behind.
  const int before = ChildCount(doc_, root_);
  EXPECT_EQ(QuillAddNodeW(doc_, root_, u"t", QUILL_TEXT_NODE, u"x", nullptr), nullptr);
  EXPECT_EQ(QuillAddNodeW(doc_, root_, nullptr, 1, nullptr, nullptr), nullptr);
  // A blank is not allowed in an XML name, so the element is refused when it is added and not when
  // the document is saved.
  EXPECT_EQ(QuillAddNodeW(doc_, root_, u"bad name", 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(ChildCount(doc_, root_), before);

  // The prefix m is declared nowhere in the loaded document; the URI passed here is what gives it
  // a meaning.
  HQUILLNODE ns = QuillAddNodeA(doc_, root_, "m:x", 1, "value", "urn:m");
  ASSERT_NE(ns, nullptr);
  // New elements go after the existing children, here behind "empty".
  EXPECT_EQ(QuillGetLastChild(doc_, root_), ns);
  EXPECT_EQ(TextOf(doc_, ns), u"value");
  EXPECT_EQ(ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeNamespaceW(doc_, ns, b, c); }), u"urn:m");
}

// A comment's text is kept but for a blank between two hyphens and after a
// last one, which well-formed XML needs.
TEST_F(QuillNodesTest, CommentsAreMadeWritable) {
  // Each hyphen followed by another hyphen, or by the end of the text, gets a blank after it.
  // "---" therefore grows from three units to six, while the lone hyphen in "2 - core" stays as it
  // is.
  const struct {
    const char16_t *given, *kept;
  } cases[] = {{u"fine - text", u"fine - text"},
               {u" Job: 2 - core--edge ", u" Job: 2 - core- -edge "},
               {u"ends-", u"ends- "},
               {u"---", u"- - - "},
               {u"", u""}};
  for (const auto &c : cases) {
    HQUILLNODE comment = QuillAddCommentW(doc_, root_, c.given);
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(TextOf(doc_, comment), c.kept);
  }
  // Null is refused although the empty text in the table above is accepted.
  EXPECT_EQ(QuillAddCommentA(doc_, root_, nullptr), nullptr);
}

// A comment given a new text is written as one that loads again, whatever
// hyphens the text holds.
TEST_F(QuillNodesTest, CommentTextSetLaterIsMadeWritable) {
  const struct {
    const char16_t *given, *kept;
  } cases[] = {{u"core--edge", u"core- -edge"}, {u"ends-", u"ends- "}, {u" -", u" - "}, {u"plain", u"plain"}};
  for (const auto &c : cases) {
    // A fresh document for each case holds a single comment, so the search by "#comment" cannot
    // return one left by an earlier case.
    HQUILLDOC doc = Load("<r><!--old--></r>");
    HQUILLNODE comment = QuillFindChildW(doc, nullptr, u"#comment");
    ASSERT_EQ(QuillSetNodeTextContentW(doc, comment, c.given), 1);
    EXPECT_EQ(TextOf(doc, comment), c.kept);
    // Reading the node back is not enough: the text must also come through a save and a load
    // without further change.
    const std::string written = WrittenText(doc);
    ASSERT_FALSE(written.empty());
    HQUILLDOC again = Load(written);
    EXPECT_EQ(TextOf(again, QuillFindChildW(again, nullptr, u"#comment")), c.kept) << written;
  }
}

// A CDATA section takes a new text only when it can hold it: the section is
// written as it is, so a "]]>" or a character XML cannot carry would be lost
// or make a file that does not load.
TEST_F(QuillNodesTest, CdataSectionTakesOnlyTextItCanHold) {
  // A surrogate pair is one valid character, but half a pair cannot be encoded. The lone halves
  // come before another unit and at the very end, where a check that looks ahead for the second
  // half has no unit left to read.
  const struct {
    const char16_t *given;
    int result;
  } cases[] = {{u"fine <&> \"text\"\t\n", 1},
               {u"pair \xD83D\xDE00", 1},
               {u"a]]>b", 0},
               {u"ends ]]>", 0},
               {u"tab\x0bvt", 0},
               {u"\x01", 0},
               {u"\xFFFE", 0},
               {u"lone \xD800 high", 0},
               {u"lone \xDC00 low", 0},
               {u"last \xD800", 0}};
  for (const auto &c : cases) {
    HQUILLDOC doc = Load("<r><![CDATA[old]]></r>");
    HQUILLNODE section = QuillGetFirstChild(doc, nullptr);
    ASSERT_EQ(QuillGetNodeType(doc, section), QUILL_CDATA_SECTION_NODE);
    EXPECT_EQ(QuillSetNodeTextContentW(doc, section, c.given), c.result);
    // A refused text must leave the old content whole, so "old" is expected both in memory and
    // after reloading.
    const std::u16string kept = c.result ? c.given : u"old";
    EXPECT_EQ(TextOf(doc, section), kept);
    const std::string written = WrittenText(doc);
    ASSERT_FALSE(written.empty());
    HQUILLDOC again = Load(written);
    EXPECT_EQ(TextOf(again, QuillGetRootNode(again)), kept) << written;
  }
}

// A namespace URI holding a character XML cannot carry is refused where an
// element is made with it: written, it would give a file that does not load,
// or a save that never ends.
TEST_F(QuillNodesTest, NamespaceUriMustBeWritable) {
  // In "urn:a\xD800z" the z ends the hex escape and puts an ordinary unit behind a high surrogate,
  // which is a different case from the high surrogate at the end of "urn:ends".
  const struct {
    const char16_t *uri;
    bool taken;
  } cases[] = {{u"urn:ok", true},         {u"urn:\xD83D\xDE00", true}, {u"urn:a\x01", false},
               {u"urn:\xFFFF", false},    {u"urn:a\xD800z", false},    {u"urn:\xDC00", false},
               {u"urn:ends\xD800", false}};
  for (const auto &c : cases) {
    // The URI enters by two routes, as the namespace of a new document's root and as that of an
    // added element, and both must decide alike.
    HQUILLDOC made = Track(QuillCreateWriteDocumentW(u"r", c.uri, nullptr));
    EXPECT_EQ(made != nullptr, c.taken);
    HQUILLDOC doc = Load("<r/>");
    HQUILLNODE added = QuillAddNodeW(doc, nullptr, u"e", QUILL_ELEMENT_NODE, nullptr, c.uri);
    EXPECT_EQ(added != nullptr, c.taken);
    EXPECT_EQ(ChildCount(doc, nullptr), c.taken ? 1 : 0);
    // A refused URI leaves made null, so it is skipped. doc is written in either case, which shows
    // that a refused element does not spoil the document it was meant for.
    for (HQUILLDOC written : {made, doc}) {
      if (!written) continue;
      const std::string text = WrittenText(written);
      ASSERT_FALSE(text.empty());
      HQUILLDOC again = Load(text);
      EXPECT_NE(QuillGetRootNode(again), nullptr) << text;
    }
  }
}

TEST_F(QuillNodesTest, SetTextContentReplacesChildren) {
  HQUILLNODE item = Child(u"k:item");
  // Narrow text is taken as UTF-8, so the dash and the umlaut come back as single wide units.
  EXPECT_EQ(QuillSetNodeTextContentA(doc_, item, "neu – ü"), 1);
  EXPECT_EQ(TextOf(doc_, item), u"neu – ü");
  // The root's four children, elements and comment alike, give way to one text node. Handles to
  // those children should not be used after this.
  EXPECT_EQ(QuillSetNodeTextContentW(doc_, root_, u"only"), 1);
  EXPECT_EQ(ChildCount(doc_, root_), 1);
}

TEST_F(QuillNodesTest, RemoveNodeDetachesIt) {
  const int before = ChildCount(doc_, root_);
  EXPECT_EQ(QuillRemoveNode(doc_, Child(u"#comment")), 1);
  EXPECT_EQ(ChildCount(doc_, root_), before - 1);
  EXPECT_EQ(Child(u"#comment"), nullptr);
  // Null does not stand for the root here, so a failed search passed straight on removes nothing.
  EXPECT_EQ(QuillRemoveNode(doc_, nullptr), 0);
}

// The copied node comes from another document, and the copy becomes a child of the given parent in
// the target. Only the exact value 1 brings the children along; 2 and -1 give a shallow copy, so
// the flag is not a plain true or false.
TEST_F(QuillNodesTest, AddNodeExistingCopiesDeepOnlyForFlagOne) {
  HQUILLDOC other = Load("<o><n x=\"1\"><child/><child/></n></o>");
  HQUILLNODE n = QuillGetFirstChild(other, nullptr);
  struct {
    int flag;
    int children;
  } cases[] = {{1, 2}, {0, 0}, {2, 0}, {-1, 0}};
  for (const auto &c : cases) {
    HQUILLNODE copy = QuillAddNodeExisting(doc_, root_, n, c.flag);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(QuillGetParentNode(doc_, copy), root_);
    EXPECT_EQ(ChildCount(doc_, copy), c.children) << c.flag;
    EXPECT_EQ(QuillGetNodeAttributeCount(doc_, copy), 1);  // attributes always come along
  }
  // Copying does not move the node: its two children are still in the source document.
  EXPECT_EQ(ChildCount(other, n), 2);  // the source is untouched
  EXPECT_EQ(QuillAddNodeExisting(doc_, root_, nullptr, 1), nullptr);
  // A parent in another document cannot take the copy.
  EXPECT_EQ(QuillAddNodeExisting(doc_, n, Child(u"item"), 1), nullptr);
}

// Edits never nest elements deeper than QUILL_MAX_DEPTH levels: a new
// element below the deepest one, or a copy whose levels would reach past
// the limit, is refused and adds nothing; a comment below the deepest
// element is no level.
TEST_F(QuillNodesTest, EditsStayWithinTheNestingLimit) {
  HQUILLDOC doc = Track(QuillCreateWriteDocumentW(u"e", nullptr, nullptr));
  // The root is level 1, so levels[i] holds the element at level i + 1, and the vector's size
  // equals the depth reached so far.
  std::vector<HQUILLNODE> levels = {QuillGetRootNode(doc)};
  while (levels.size() < QUILL_MAX_DEPTH) {
    HQUILLNODE next = QuillAddNodeW(doc, levels.back(), u"e", QUILL_ELEMENT_NODE, nullptr, nullptr);
    ASSERT_NE(next, nullptr) << levels.size();
    levels.push_back(next);
  }
  HQUILLNODE deepest = levels.back();
  // The deepest element already sits at level QUILL_MAX_DEPTH, so one more would go past it. The
  // wide and the narrow form must both refuse.
  EXPECT_EQ(QuillAddNodeW(doc, deepest, u"e", QUILL_ELEMENT_NODE, nullptr, nullptr), nullptr);
  EXPECT_EQ(QuillAddNodeA(doc, deepest, "e", QUILL_ELEMENT_NODE, "x", "urn:x"), nullptr);
  EXPECT_EQ(QuillGetFirstChild(doc, deepest), nullptr);
  EXPECT_NE(QuillAddCommentW(doc, deepest, u"note"), nullptr);

  // A three-level subtree: "n" holding "child" holding "leaf".
  HQUILLDOC other = Load("<o><n><child><leaf/></child>text</n></o>");
  HQUILLNODE n = QuillGetFirstChild(other, nullptr);
  // The subtree adds three levels when copied deep and one when copied shallow. Below level
  // QUILL_MAX_DEPTH - 3 a deep copy just reaches the limit, and one level further down it would
  // pass it by one. Below the deepest element even a shallow copy is too much, and flag 2 counts
  // as shallow.
  const struct {
    size_t parentLevel;
    int deep;
    bool added;
  } cases[] = {
      {QUILL_MAX_DEPTH - 3, 1, true}, {QUILL_MAX_DEPTH - 2, 1, false}, {QUILL_MAX_DEPTH - 1, 0, true},
      {QUILL_MAX_DEPTH, 0, false},    {QUILL_MAX_DEPTH, 2, false},
  };
  for (const auto &c : cases) {
    HQUILLNODE parent = levels[c.parentLevel - 1];
    // These parents already have children, such as the next level or the comment added above, so
    // the check compares against a count taken first.
    const int before = ChildCount(doc, parent);
    HQUILLNODE copy = QuillAddNodeExisting(doc, parent, n, c.deep);
    EXPECT_EQ(copy != nullptr, c.added) << c.parentLevel << " " << c.deep;
    EXPECT_EQ(ChildCount(doc, parent), before + (c.added ? 1 : 0));
  }
}

TEST_F(QuillNodesTest, AttributeReadsByIndexAndName) {
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, root_), 3);
  // The names are joined with a semicolon after each, so the search for "b;" does not depend on
  // the order of the attributes.
  std::u16string names;
  for (int i = 0; i < 3; ++i) {
    names += ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeAttributeNameW(doc_, root_, i, b, c); });
    names += u";";
  }
  EXPECT_NE(names.find(u"b;"), std::u16string::npos);
  WCHAR buffer[8];
  int capacity = 8;
  // Valid indexes are 0 to 2, so these are the nearest bad ones on either side. A bad index leaves
  // the capacity at 8, unlike a short buffer, because there is no text whose size could be
  // reported.
  EXPECT_EQ(QuillGetNodeAttributeNameW(doc_, root_, 3, buffer, &capacity), 0);
  EXPECT_EQ(QuillGetNodeAttributeNameW(doc_, root_, -1, buffer, &capacity), 0);
  EXPECT_EQ(QuillGetNodeAttributeValueIndexW(doc_, root_, 3, buffer, &capacity), 0);
  EXPECT_EQ(capacity, 8);
  EXPECT_EQ(
      ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeAttributeValueNameW(doc_, root_, u"b", b, c); }),
      u"two");
  char narrow[8];
  capacity = 8;
  // Attributes are looked up by qualified name, so the prefix is part of the name asked for.
  EXPECT_EQ(QuillGetNodeAttributeValueNameA(doc_, Child(u"k:item"), "k:id", narrow, &capacity), 1);
  EXPECT_STREQ(narrow, "7");
  // An absent, an empty and a null name fail in the same way, so a caller cannot tell them apart
  // by the result.
  const char16_t *absent[] = {u"missing", u"", nullptr};
  for (const char16_t *name : absent) {
    capacity = 8;
    EXPECT_EQ(QuillGetNodeAttributeValueNameW(doc_, root_, name, buffer, &capacity), 0);
  }
}

TEST_F(QuillNodesTest, AttributeEdits) {
  // Setting a value never creates the attribute.
  EXPECT_EQ(QuillSetNodeAttributeValueW(doc_, root_, u"missing", u"x"), 0);
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, root_), 3);
  EXPECT_EQ(QuillSetNodeAttributeValueA(doc_, root_, "a", "neu"), 1);
  EXPECT_EQ(
      ReadWide([&](WCHAR *b, int *c) { return QuillGetNodeAttributeValueNameW(doc_, root_, u"a", b, c); }),
      u"neu");
  // Adding creates or replaces.
  EXPECT_EQ(QuillAddNodeAttributeW(doc_, root_, u"a", u"again"), 1);
  // A null value still creates the attribute. As "a" was replaced and "new" was added, the count
  // goes from 3 to 4.
  EXPECT_EQ(QuillAddNodeAttributeW(doc_, root_, u"new", nullptr), 1);
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, root_), 4);
  EXPECT_EQ(QuillAddNodeAttributeW(doc_, root_, u"bad name", u"x"), 0);
  // Removing by name: absent is fine, an empty or null name is not.
  EXPECT_EQ(QuillRemoveAttributeNameW(doc_, root_, u"missing"), 1);
  EXPECT_EQ(QuillRemoveAttributeNameW(doc_, root_, u""), 0);
  EXPECT_EQ(QuillRemoveAttributeNameA(doc_, root_, nullptr), 0);
  EXPECT_EQ(QuillRemoveAttributeNameA(doc_, root_, "new"), 1);
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, root_), 3);
  // Removing by index.
  EXPECT_EQ(QuillRemoveAttributeIndex(doc_, root_, -1), 0);
  // Three attributes remain, so index 3 is one past the end, while 2 in the next call is the last
  // valid one.
  EXPECT_EQ(QuillRemoveAttributeIndex(doc_, root_, 3), 0);
  EXPECT_EQ(QuillRemoveAttributeIndex(doc_, root_, 2), 1);
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, root_), 2);
}

TEST_F(QuillNodesTest, AttributeOperationsOnOtherNodesFail) {
  HQUILLNODE text = QuillGetFirstChild(doc_, Child(u"k:item"));
  ASSERT_EQ(QuillGetNodeType(doc_, text), QUILL_TEXT_NODE);
  WCHAR buffer[8];
  int capacity = 8;
  // The count is -1 for a node that cannot have attributes, which keeps it apart from an element
  // that has none. Loops over the count should allow for the negative value.
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, text), -1);
  EXPECT_EQ(QuillAddNodeAttributeW(doc_, text, u"a", u"1"), 0);
  EXPECT_EQ(QuillRemoveAttributeNameW(doc_, text, u"a"), 0);
  EXPECT_EQ(QuillRemoveAttributeIndex(doc_, text, 0), 0);
  EXPECT_EQ(QuillSetNodeAttributeValueW(doc_, text, u"a", u"1"), 0);
  EXPECT_EQ(QuillGetNodeAttributeNameW(doc_, text, 0, buffer, &capacity), 0);
  EXPECT_EQ(QuillGetNodeAttributeValueNameW(doc_, text, u"a", buffer, &capacity), 0);
  // Counting does not fall back to the root for a null node, although adding an attribute does.
  EXPECT_EQ(QuillGetNodeAttributeCount(doc_, nullptr), -1);
}

// A handle without document fails every node operation, whatever node it is given.
TEST_F(QuillNodesTest, HandleWithoutDocumentFailsEverything) {
  HQUILLDOC empty = Empty();
  HQUILLNODE node = Child(u"k:item");  // a real node of another handle
  WCHAR w[16];
  char a[16];
  // The getters below share these two capacities, so the checks at the end show that no failed
  // call stored a size.
  int c1 = 16, c2 = 16;
  EXPECT_EQ(QuillGetRootNode(empty), nullptr);
  EXPECT_EQ(QuillGetParentNode(empty, node), nullptr);
  EXPECT_EQ(QuillGetPriviousSibling(empty, node), nullptr);
  EXPECT_EQ(QuillGetNextSibling(empty, node), nullptr);
  EXPECT_EQ(QuillGetFirstChild(empty, node), nullptr);
  EXPECT_EQ(QuillGetLastChild(empty, node), nullptr);
  // Type 0 is the failure value here, where the calls that return a node give null and the
  // attribute count gives -1.
  EXPECT_EQ(QuillGetNodeType(empty, node), 0);
  EXPECT_EQ(QuillFindChildW(empty, node, u"x"), nullptr);
  EXPECT_EQ(QuillAddNodeW(empty, node, u"x", 1, nullptr, nullptr), nullptr);
  EXPECT_EQ(QuillAddNodeExisting(empty, node, node, 1), nullptr);
  EXPECT_EQ(QuillAddCommentW(empty, node, u"x"), nullptr);
  EXPECT_EQ(QuillRemoveNode(empty, node), 0);
  EXPECT_EQ(QuillSetNodeTextContentW(empty, node, u"x"), 0);
  EXPECT_EQ(QuillGetNodeNameW(empty, node, w, &c1), 0);
  EXPECT_EQ(QuillGetNodeNameA(empty, node, a, &c1), 0);
  EXPECT_EQ(QuillGetLocalNodeNameW(empty, node, w, &c1, w, &c2), 0);
  EXPECT_EQ(QuillGetNodeTextContentW(empty, node, w, &c1), 0);
  EXPECT_EQ(QuillGetNodeNamespaceW(empty, node, w, &c1), 0);
  EXPECT_EQ(QuillGetNodeAttributeCount(empty, node), -1);
  EXPECT_EQ(QuillAddNodeAttributeW(empty, node, u"a", u"1"), 0);
  EXPECT_EQ(QuillRemoveAttributeNameW(empty, node, u"id"), 0);
  EXPECT_EQ(QuillRemoveAttributeIndex(empty, node, 0), 0);
  EXPECT_EQ(QuillGetNodeAttributeNameW(empty, node, 0, w, &c1), 0);
  EXPECT_EQ(QuillGetNodeAttributeValueIndexW(empty, node, 0, w, &c1), 0);
  EXPECT_EQ(QuillGetNodeAttributeValueNameW(empty, node, u"k:id", w, &c1), 0);
  EXPECT_EQ(QuillSetNodeAttributeValueW(empty, node, u"k:id", u"1"), 0);
  EXPECT_EQ(c1, 16);
  EXPECT_EQ(c2, 16);
  EXPECT_EQ(TextOf(doc_, node), u"text");  // the node itself is untouched
}

}  // namespace
