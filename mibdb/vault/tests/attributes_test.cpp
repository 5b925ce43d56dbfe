// Node and list-element attributes and the text-copy rules.
#include <gtest/gtest.h>

#include <cstring>

#include "vault_fixture.h"

namespace vaulttest {
namespace {

// A row of the NodeIntegers table. One field holds both outcomes: error code 203 would be written
// as -1203, far below the small values a successful read gives here, so an error cannot pass for a
// value.
struct IntCase {
  const char *node;
  int item;
  LONG expected;  // a value, or -1000 - error code
};

// Table and row answer for each other: testTable gives 1 for the table item and 2 for the row
// item, testEntry the reverse. Read as an integer, the OID item of testDescr gives 2, which
// matches the last arc of the dotted text that NodeStrings expects.
TEST_F(VaultTest, NodeIntegers) {
  std::string test = Load(TestMib(), "test.smidb");
  // The same item can be valid for one kind of node and an error for another, so most items appear
  // with several kinds. Item 99 covers a number outside the known ones.
  const IntCase cases[] = {
      {"testTable", VLT_ITEM_TYPE, VLT_TYPE_OBJECT_TYPE},
      {"testTable", VLT_ITEM_TABLE, 1},
      {"testTable", VLT_ITEM_ROW, 2},
      {"testEntry", VLT_ITEM_ROW, 1},
      {"testEntry", VLT_ITEM_TABLE, 2},
      {"testEntry", VLT_ITEM_ACCESS, smidb::kAccessNotAccessible},
      {"testDescr", VLT_ITEM_OID, 2},
      {"testDescr", VLT_ITEM_SYNTAX, smidb::kSyntaxOctetString},
      {"testDescr", VLT_ITEM_STATUS, smidb::kStatusCurrent},
      {"testDescr", VLT_ITEM_LINE, 42},
      {"testDescr", VLT_ITEM_TRAP_NUMBER, -1000 - VLT_ERR_NO_INFORMATION},
      {"testDescr", 99, -1000 - VLT_ERR_NO_INFORMATION},
      {"mib-2", VLT_ITEM_TYPE, VLT_TYPE_OID_VALUE},
      {"mib-2", VLT_ITEM_STATUS, -1000 - VLT_ERR_NO_INFORMATION},
      {"mib-2", VLT_ITEM_SYNTAX, -1000 - VLT_ERR_NO_INFORMATION},
      {"testMIB", VLT_ITEM_TYPE, VLT_TYPE_MODULE_IDENTITY},
      {"SmiTrapType.testTrap", VLT_ITEM_TYPE, VLT_TYPE_TRAP_TYPE},
      {"SmiTrapType.testTrap", VLT_ITEM_TRAP_NUMBER, 3},
      {"SmiTrapType.testTrap", VLT_ITEM_OID, -1000 - VLT_ERR_NO_INFORMATION},
      {"SmiTextualConvention.DisplayString", VLT_ITEM_TYPE, VLT_TYPE_TEXTUAL_CONVENTION},
      {"SmiTextualConvention.DisplayString", VLT_ITEM_SYNTAX, smidb::kSyntaxOctetString},
      {"SmiTextualConvention.DisplayString", VLT_ITEM_STATUS, smidb::kStatusCurrent},
      {"SmiSequence.TestEntry", VLT_ITEM_TYPE, 0},
  };
  for (const IntCase &c : cases) {
    hVltNode node = VltMapStrToNode(c.node);
    // A name that is not found ends the test here, because the read below needs a real handle. A
    // wrong value only marks its row as failed and the loop goes on.
    ASSERT_NE(node, nullptr) << c.node;
    EXPECT_EQ(Int(node, c.item), c.expected) << c.node << " item " << c.item;
  }
  // The node and item are valid, so the null output pointer alone causes the failure. It must come
  // back as an error code and not bring the program down.
  EXPECT_FALSE(VltGetNodeInt(VltMapStrToNode("testDescr"), VLT_ITEM_TYPE, nullptr));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_EXCEPTION));
}

// A row of the NodeStrings table. An error is written as its code in angle brackets, so "<203>"
// stands for a failed read with last error 203.
struct StringCase {
  const char *node;
  int item;
  const char *expected;  // text, or "<code>"
};

// Two error codes must stay apart. Asking testDescr for its units gives 203, but asking it for its
// last update gives 201, although testMIB has a text for that item. The sequence answers 201 even
// for its name, while NodeIntegers reads its type as 0 without an error.
TEST_F(VaultTest, NodeStrings) {
  Load(TestMib(), "test.smidb");
  const StringCase cases[] = {
      {"testDescr", VLT_ITEM_NAME, "testDescr"},
      {"testDescr", VLT_ITEM_OID, "1.3.6.1.2.1.99.1.1.2"},
      {"testDescr", VLT_ITEM_DESCRIPTION, "The testDescr object."},
      {"testDescr", VLT_ITEM_SYNTAX, "DisplayString"},
      {"testDescr", VLT_ITEM_BASE_SYNTAX, "DisplayString"},
      {"testDescr", VLT_ITEM_MODULE, "TEST-MIB"},
      {"testDescr", VLT_ITEM_REFERENCE, "<203>"},
      {"testDescr", VLT_ITEM_UNITS, "<203>"},
      {"testDescr", VLT_ITEM_LAST_UPDATED, "<201>"},
      {"testDescr", VLT_ITEM_DISPLAY_HINT, "<203>"},
      {"testDescr", VLT_ITEM_ENTERPRISE, "<203>"},
      {"testDescr", 98, "<203>"},
      {"mib-2", VLT_ITEM_MODULE, "SNMPv2-MIB"},
      {"mib-2", VLT_ITEM_DESCRIPTION, "<203>"},
      {"mib-2", VLT_ITEM_SYNTAX, "<203>"},
      {"testMIB", VLT_ITEM_ORGANIZATION, "Korinex"},
      {"testMIB", VLT_ITEM_LAST_UPDATED, "202601010000Z"},
      {"SmiTrapType.testTrap", VLT_ITEM_ENTERPRISE, "testMIB"},
      {"SmiTrapType.testTrap", VLT_ITEM_OID, "<203>"},
      {"SmiTextualConvention.DisplayString", VLT_ITEM_DISPLAY_HINT, "255a"},
      {"SmiTextualConvention.DisplayString", VLT_ITEM_BASE_SYNTAX, "OCTET STRING"},
      {"SmiSequence.TestEntry", VLT_ITEM_NAME, "<201>"},
      {"SmiSequence.TestEntry", VLT_ITEM_DESCRIPTION, "<201>"},
  };
  for (const StringCase &c : cases) {
    hVltNode node = VltMapStrToNode(c.node);
    ASSERT_NE(node, nullptr) << c.node;
    EXPECT_EQ(Text(node, c.item), c.expected) << c.node << " item " << c.item;
  }
}

// The calls share one length variable, which each call reads as the buffer size and then
// overwrites. Their order therefore matters, and the length is set again wherever the previous
// answer must not carry over.
TEST_F(VaultTest, TextCopyRules) {
  Load(TestMib(), "test.smidb");
  hVltNode node = VltMapStrToNode("testDescr");  // name of 9 characters
  char buffer[16];
  // Exactly one byte longer than the name: truncated, asks for N + 2.
  DWORD length = 10;
  // The filler shows how far the call writes: the name takes bytes 0 to 8, the zero goes to byte
  // 9, and byte 10 must keep its x.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_FALSE(VltGetNodeString(node, VLT_ITEM_NAME, &length, buffer));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_TRUNCATED));
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(buffer[9], '\0');
  EXPECT_EQ(buffer[10], 'x');
  // The length is still the 11 that the failed call asked for, which proves that a caller can
  // retry with exactly the offered size.
  ASSERT_TRUE(VltGetNodeString(node, VLT_ITEM_NAME, &length, buffer));
  EXPECT_EQ(length, 9u);  // the name's length
  EXPECT_STREQ(buffer, "testDescr");
  length = sizeof buffer;
  ASSERT_TRUE(VltGetNodeString(node, VLT_ITEM_MODULE, &length, buffer));
  // TEST-MIB has 8 characters, so 9 is 8 plus the zero. The name above also gave 9, but from 9
  // characters with the zero left out.
  EXPECT_EQ(length, 9u);  // other texts count their terminating zero
  // A zero length writes nothing, not even before the buffer.
  char guard[3] = {'g', 'g', 'g'};
  length = 0;
  // The pointer goes to the middle of the array, so a write on either side of the buffer would
  // change a guard byte.
  EXPECT_FALSE(VltGetNodeString(node, VLT_ITEM_NAME, &length, guard + 1));
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(guard[0], 'g');
  EXPECT_EQ(guard[1], 'g');
  // The refused call left 11 in the length, so it is set again. One byte has room for the
  // terminator alone.
  length = 1;
  EXPECT_FALSE(VltGetNodeString(node, VLT_ITEM_NAME, &length, guard + 1));
  EXPECT_EQ(guard[0], 'g');
  EXPECT_EQ(guard[1], '\0');
  EXPECT_EQ(guard[2], 'g');
  // Dotted OID into a short buffer: the engine's "does not fit".
  length = 5;
  EXPECT_FALSE(VltGetNodeString(node, VLT_ITEM_OID, &length, buffer));
  // This 11 is an error code, not a length as above. A short buffer for the dotted OID (20
  // characters) is reported differently from the other truncated texts.
  EXPECT_EQ(VltGetLastError(), 11u);

  WCHAR wide[16];
  length = 16;
  ASSERT_TRUE(VltGetNodeStringW(node, VLT_ITEM_NAME, &length, wide));
  EXPECT_EQ(std::u16string(wide), u"testDescr");
  // The wide form keeps the two-character rule: 9 + 1 is not below 10, so the call fails and asks
  // for 9 + 2 = 11. The whole name still fits beside its zero and is copied despite the failure.
  length = 10;
  EXPECT_FALSE(VltGetNodeStringW(node, VLT_ITEM_NAME, &length, wide));
  EXPECT_EQ(length, 11u);
  EXPECT_EQ(std::u16string(wide), u"testDescr");
  length = 4;
  EXPECT_FALSE(VltGetNodeStringW(node, VLT_ITEM_NAME, &length, wide));
  EXPECT_EQ(std::u16string(wide), u"tes");  // terminated within the buffer
}

// The wide forms count wide characters: a text beyond ASCII takes fewer of
// them than its 8-bit form takes bytes.
TEST_F(VaultTest, WideTextsCountWideCharacters) {
  DbBuilder db = TestMib();
  // The description has 14 characters but 16 bytes, as two of them take two bytes each. The
  // literal is split before the C because a hex escape takes in every hex digit that follows, and
  // C is one.
  db.ObjectType("testTemp", Under(kMib2, {99, 2}), smidb::kSyntaxInteger, "Integer32")
      .SetText(smidb::object::kDescription, std::string_view("Temp\xc3\xa9rature \xc2\xb0"
                                                             "C"));
  Load(std::move(db), "test.smidb");
  hVltNode node = VltMapStrToNode("testTemp");
  ASSERT_NE(node, nullptr);
  WCHAR wide[20];
  DWORD length = 16;  // 14 characters and two more
  // 14 + 1 is below 16, so the text fits. Counted in bytes it would need 18, and this call would
  // fail. The returned 15 is the 14 characters and the zero.
  ASSERT_TRUE(VltGetNodeStringW(node, VLT_ITEM_DESCRIPTION, &length, wide));
  EXPECT_EQ(std::u16string(wide), u"Temp\u00e9rature \u00b0C");
  EXPECT_EQ(length, 15u);
  length = 15;
  EXPECT_FALSE(VltGetNodeStringW(node, VLT_ITEM_DESCRIPTION, &length, wide));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_TRUNCATED));
  EXPECT_EQ(length, 16u);
  // Room for 5 characters and the zero. A cut after 5 bytes would split the accented letter, which
  // the result shows whole.
  length = 6;
  EXPECT_FALSE(VltGetNodeStringW(node, VLT_ITEM_DESCRIPTION, &length, wide));
  EXPECT_EQ(std::u16string(wide), u"Temp\u00e9");  // terminated within the buffer
  length = 0;
  EXPECT_FALSE(VltGetNodeStringW(node, VLT_ITEM_DESCRIPTION, &length, wide));
  EXPECT_EQ(length, 16u);
  length = 20;
  ASSERT_TRUE(VltGetNodeStringW(node, VLT_ITEM_NAME, &length, wide));
  EXPECT_EQ(length, 8u);  // the name's length
  length = 20;
  // With no text to measure, the wide form passes on the error of the 8-bit call instead of
  // reporting a truncation.
  EXPECT_FALSE(VltGetNodeStringW(node, VLT_ITEM_UNITS, &length, wide));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_INFORMATION));
}

TEST_F(VaultTest, ListsAndElements) {
  std::string test = Load(TestMib(), "test.smidb");
  // Starts as a non-null value that is no real handle, so the null check below proves that a
  // failed call clears the output.
  hVltList list = reinterpret_cast<hVltList>(1);
  EXPECT_FALSE(VltGetNodeList(VltMapStrToNode("testDescr"), VLT_LIST_INDEX, &list));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_INFORMATION));
  EXPECT_EQ(list, nullptr);

  // The text starts empty, so a read that succeeds without writing gives "", which the check of
  // item 99 below relies on.
  auto elementText = [](hVltList e, int item) {
    char text[64] = "";
    DWORD length = sizeof text;
    if (!VltGetListElementString(e, item, &length, text))
      return "<" + std::to_string(VltGetLastError()) + ">";
    return std::string(text);
  };
  // A result of -1 would mean that the call succeeded but wrote nothing. Errors start below -1000.
  auto elementInt = [](hVltList e, int item) {
    LONG value = -1;
    if (!VltGetListElementInt(e, item, &value)) return -1000 - static_cast<LONG>(VltGetLastError());
    return value;
  };

  ASSERT_TRUE(VltGetNodeList(VltMapStrToNode("testEntry"), VLT_LIST_INDEX, &list));
  EXPECT_EQ(elementInt(list, VLT_ELEM_KIND), smidb::kElemIndex);
  EXPECT_EQ(elementInt(list, VLT_ELEM_IMPLIED), 1);
  EXPECT_EQ(elementText(list, VLT_ELEM_NAME), "testIndex");
  EXPECT_EQ(elementInt(list, VLT_ELEM_LOWER), -1000 - VLT_ERR_ELEMENT_NO_INFO);
  // The end of a list is a null handle with last error 0. A bad handle also gives null, so a
  // caller must look at the last error to tell them apart.
  EXPECT_EQ(VltFindNextListElement(list), nullptr);
  EXPECT_EQ(VltGetLastError(), 0u);

  ASSERT_TRUE(VltGetNodeList(VltMapStrToNode("testIndex"), VLT_LIST_RANGES, &list));
  EXPECT_EQ(elementInt(list, VLT_ELEM_LOWER), 1);
  EXPECT_EQ(elementInt(list, VLT_ELEM_UPPER), 100);
  EXPECT_EQ(elementText(list, VLT_ELEM_NAME), "<208>");

  ASSERT_TRUE(VltGetNodeList(VltMapStrToNode("testStatus"), VLT_LIST_NAMED_NUMBERS, &list));
  // The handle from a list call is already the first element, so its label is read before any step
  // to the next.
  EXPECT_EQ(elementText(list, VLT_ELEM_LABEL), "up");
  hVltList next = VltFindNextListElement(list);
  EXPECT_EQ(elementText(next, VLT_ELEM_LABEL), "down");
  EXPECT_EQ(elementInt(next, VLT_ELEM_NUMBER), 2);
  ASSERT_TRUE(VltGetNodeList(VltMapStrToNode("testStatus"), VLT_LIST_DEFVAL, &list));
  EXPECT_EQ(elementInt(list, VLT_ELEM_DEFVAL_FORM), smidb::kDefValName);

  ASSERT_TRUE(VltGetNodeList(VltMapStrToNode("testMIB"), VLT_LIST_REVISIONS, &list));
  EXPECT_EQ(elementText(list, VLT_ELEM_REVISION), "202601010000Z");
  EXPECT_EQ(elementText(list, VLT_ELEM_DESCRIPTION), "First.");
  EXPECT_EQ(elementText(list, 99), "");  // other items succeed without writing

  ASSERT_TRUE(VltGetNodeList(VltMapStrToNode("SmiTrapType.testTrap"), VLT_LIST_VARIABLES, &list));
  EXPECT_EQ(elementText(list, VLT_ELEM_NAME), "testDescr");
  // An element handle is also a node for its own lists; a node handle is no element.
  EXPECT_FALSE(VltGetListElementList(list, VLT_LIST_RANGES, &list));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_NO_INFORMATION));
  // The cast compiles because both handles are pointers, so the library itself has to notice the
  // wrong kind. The error code sets this null apart from the end of a list.
  EXPECT_EQ(VltFindNextListElement(reinterpret_cast<hVltList>(VltMapStrToNode("testDescr"))), nullptr);
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_ELEMENT));
}

TEST_F(VaultTest, UserWordOfHandles) {
  Load(TestMib(), "test.smidb");
  hVltNode entry = VltMapStrToNode("testDescr");
  // Starts at 77 so that reading 0 proves the call wrote the initial word and did not merely
  // succeed.
  DWORD value = 77;
  ASSERT_TRUE(VltGetNodeLong(entry, &value));
  EXPECT_EQ(value, 0u);
  value = 1234;
  ASSERT_TRUE(VltSetNodeLong(entry, &value));
  value = 0;
  // The node is looked up again by name, which shows that the word is kept with the node and not
  // with one handle.
  ASSERT_TRUE(VltGetNodeLong(VltMapStrToNode("testDescr"), &value));
  EXPECT_EQ(value, 1234u);
  // A sequence can be found by name but has no user word, so its handle is refused as a bad node.
  EXPECT_FALSE(VltGetNodeLong(VltMapStrToNode("SmiSequence.TestEntry"), &value));
  EXPECT_EQ(VltGetLastError(), static_cast<DWORD>(VLT_ERR_BAD_NODE));
}

}  // namespace
}  // namespace vaulttest
