// Custom report data without a database: the node type orders and the
// property vocabulary, the stored preset block byte for byte, the list
// formatters over given entries, option groups and the preview texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atlascustomrep/CustomReportData.h"
#include "atlascustomrep/CustomReportPreview.h"
#include "atlascustomrep/CustomReportSchemes.h"
#include "atlascustomrep/Smidb2CustomRep.h"

namespace {

using namespace atlas;

// Compares the data layer of custom reports with fixed expected texts and bytes, so a change in
// slot order, wording or stored layout fails here. The scheme tests build blocks by hand from
// Header and Le32 and fill schemes with SampleRecords, then run them through Store, Load and
// ApplyScheme. The list tests call the static formatters with kDefault and kLines, the bracketed
// and the line-by-line form. Where a formatter would look up a node, a lambda supplies the fields.
TEST(CustomReportTypes, SlotOrderAndLabels) {
  const int slotTypes[] = {8, 7, 6, 1, 4, 10, 5, 2, 3, 11, 9, 12};
  for (int slot = 0; slot < 12; ++slot) {
    EXPECT_EQ(GetNodeTypeOfSlot(slot), slotTypes[slot]);
    EXPECT_EQ(GetSlotOfNodeType(slotTypes[slot]), slot);
  }
  for (int outside : {-1, 0, 13, 100}) EXPECT_EQ(GetSlotOfNodeType(outside), -1);
  EXPECT_EQ(CustomReportNodeTypeLabel(1), "MODULE-IDENTITY");
  EXPECT_EQ(CustomReportNodeTypeLabel(8), "OBJECT-IDENTIFIER");
  EXPECT_EQ(CustomReportNodeTypeLabel(12), "TYPE-ASSIGNMENT");
  EXPECT_EQ(CustomReportNodeTypeLabel(13), "");
}

TEST(CustomReportTypes, PropertiesAndMacroNames) {
  std::vector<std::string> labels;
  // The labels are compared as a whole vector, so their order counts as much as their wording.
  for (const CustomReportProperty &p : PropertiesOfNodeType(NodeTypeObjectType)) labels.push_back(p.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Name", "OID", "Module", "Base Syntax", "Composed Syntax",
                                              "Units", "Access / Max Access", "Status", "Reference",
                                              "Description", "Indexes", "Augments", "Default Value"}));
  const auto trap = PropertiesOfNodeType(NodeTypeTrapType);
  // Stops the test on a wrong size, since the next check reads the element at index 2.
  ASSERT_EQ(trap.size(), 7u);
  EXPECT_STREQ(trap[2].label, "Trap Number");
  EXPECT_TRUE(PropertiesOfNodeType(99).empty());

  // The variant picks the suffix, and variants that produce a list also get the default group
  // "[(,)]". "Syntax Name" is a single word and gets none. Code 26 ignores its variant, while an
  // unknown variant of code 8 gives an empty name.
  struct Case {
    int code;
    const char *variant;
    const char *name;
  } cases[] = {
      {2, "", "NAME"},
      {5, "", "ORGANIZATION"},
      {5, "Single Line", "ORGANIZATION[$NOCRLF]"},
      {8, "Description", "REVISIONS_DESCRIPTION[(,)]"},
      {11, "Syntax Name", "SYNTAX_NAME"},
      {28, "Mandatory Groups", "MCMODULES_MCGROUPS[(,)]"},
      {30, "Variations", "ACMODULES_VARIATIONS[(,)]"},
      {51, "All", "BASESYNTAX_ALL[(,)]"},
      {55, "Simple", "NOTIFICATIONS_SIMPLE[(,)]"},
      {26, "ignored", "INTVALUE"},
      {8, "No such variant", ""},
      {99, "", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(GetPropertyMacroName(c.code, c.variant), c.name) << c.code;
  EXPECT_EQ(GetSpecialCharMacro(1), "$CRLF");
  EXPECT_EQ(GetSpecialCharMacro(2), "$TAB");
}

// Built independently of Store: 128 bytes, with 31 characters of text, the version byte at index
// 31 and zeros behind it.
std::string Header() {
  std::string block(128, '\0');
  std::memcpy(block.data(), "Atlas Custom Report Scheme File", 31);
  block[31] = 1;
  return block;
}

// Lowest byte first: 12 becomes 0C 00 00 00. The brace list keeps zero bytes, which a construction
// from a C string would cut off.
std::string Le32(uint32_t v) {
  return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

// Each slot gets its own format text, odd slots are enabled, and slot 3 alone has no automatic
// line end, so records that change places or mix up fields show in the comparison.
CustomReportRecords SampleRecords() {
  CustomReportRecords records;
  for (int slot = 0; slot < 12; ++slot) {
    records[slot].m_nNodeType = GetNodeTypeOfSlot(slot);
    records[slot].m_bEnabled = slot % 2;
    records[slot].m_strFormat = "$NAME " + std::to_string(slot);
    records[slot].m_bAutoNewLine = slot == 3 ? 0 : 1;
  }
  return records;
}

// 128 header bytes and a 4-byte count of 0 make 132. Load accepts the block because it is longer
// than the header.
TEST(CustomReportSchemes, EmptyListIs132Bytes) {
  CCustomReportSchemeList list;
  const std::optional<std::string> block = list.Store();
  ASSERT_TRUE(block);
  EXPECT_EQ(*block, Header() + Le32(0));
  CCustomReportSchemeList loaded;
  loaded.Load(*block);
  EXPECT_TRUE(loaded.m_arrSchemes.empty());
}

TEST(CustomReportSchemes, StoredBytesAndLengthPrefixes) {
  CCustomReportSchemeList list;
  CustomReportRecords records;
  // Only slot 0 is filled. The other eleven keep the defaults of a fresh record, which the loop
  // below expects as type -1, disabled, an empty format and automatic line end 1.
  records[0] = {8, 1, "$NAME", 0};
  ASSERT_EQ(list.AddScheme("A", records), 1);
  // The scheme name is split into two literals because "\x01A" would be read as one hex escape,
  // with the A as a digit.
  std::string expected = Header() + Le32(1) +
                         "\x01"
                         "A" +
                         Le32(12);
  // One record is type, enabled flag, format with its length byte, and line end flag: 4 + 4 + (1 +
  // 5) + 4 = 18 bytes here.
  expected += Le32(8) + Le32(1) + "\x05$NAME" + Le32(0);
  for (int i = 1; i < 12; ++i) expected += Le32(uint32_t(-1)) + Le32(0) + std::string(1, '\0') + Le32(1);
  EXPECT_EQ(*list.Store(), expected);

  // Names and formats around the prefix boundaries come back whole, with the
  // prefix the length asks for.
  struct Case {
    // Up to 254 the length is one byte. 255 needs FF and a 16-bit length (FF 00), which serves up
    // to 65533. From 65534 on, FF FF FF announces a 32-bit length. The prefixes that contain zero
    // bytes are built with an explicit size.
    size_t length;
    std::string prefix;
  } cases[] = {
      {254, "\xFE"},
      {255, std::string("\xFF\xFF\x00", 3)},
      {65533, "\xFF\xFD\xFF"},
      {65534, std::string("\xFF\xFF\xFF", 3) + Le32(65534)},
  };
  for (const Case &c : cases) {
    CCustomReportSchemeList one;
    CustomReportRecords big = SampleRecords();
    big[5].m_strFormat = std::string(c.length, 'f');
    const std::string name(c.length, 'n');
    ASSERT_EQ(one.AddScheme(name, big), 1);
    const std::string block = *one.Store();
    // Offset 132 is the first byte behind the header and the scheme count, where the length prefix
    // of the first name starts.
    EXPECT_EQ(block.substr(132, c.prefix.size()), c.prefix) << c.length;
    // The run of "f" ties the match to the format text, as the name has the same length and prefix
    // but consists of "n".
    EXPECT_NE(block.find(c.prefix + std::string(c.length, 'f')), std::string::npos) << c.length;
    CCustomReportSchemeList back;
    back.Load(block);
    ASSERT_EQ(back.m_arrSchemes.size(), 1u);
    EXPECT_EQ(back.m_arrSchemes[0]->m_strName, name);
    EXPECT_EQ(back.m_arrSchemes[0]->m_arrNodeData[5]->m_strFormat, big[5].m_strFormat);
  }
}

TEST(CustomReportSchemes, RoundTripAndApplyKeepsSlotOrder) {
  CCustomReportSchemeList list;
  const CustomReportRecords records = SampleRecords();
  list.AddScheme("first", records);
  list.AddScheme("First", records);  // differs in case only: a second scheme
  ASSERT_EQ(list.m_arrSchemes.size(), 2u);
  // Changing the text of slot 0 makes the replaced scheme distinguishable from the earlier one of
  // the same name.
  CustomReportRecords changed = records;
  changed[0].m_strFormat = "changed";
  list.AddScheme("first", changed);  // replaces and moves to the end
  ASSERT_EQ(list.m_arrSchemes.size(), 2u);
  EXPECT_EQ(list.m_arrSchemes[0]->m_strName, "First");
  EXPECT_EQ(list.m_arrSchemes[1]->m_strName, "first");
  EXPECT_EQ(list.AddScheme("", records), 0);

  CCustomReportSchemeList back;
  back.Load(*list.Store());
  ASSERT_EQ(back.m_arrSchemes.size(), 2u);
  CustomReportRecords applied;  // fresh records without types
  // The target has no types yet, so the types checked below come from the scheme and its slots and
  // not from the target.
  CCustomReportSchemeList::ApplyScheme(*back.m_arrSchemes[1], applied);
  for (int slot = 0; slot < 12; ++slot) {
    EXPECT_EQ(applied[slot].m_nNodeType, GetNodeTypeOfSlot(slot));
    EXPECT_EQ(applied[slot].m_bEnabled, records[slot].m_bEnabled);
    EXPECT_EQ(applied[slot].m_bAutoNewLine, records[slot].m_bAutoNewLine);
  }
  EXPECT_EQ(applied[0].m_strFormat, "changed");
  // Names are compared exactly: "First" survives, and the second removal finds nothing.
  EXPECT_EQ(back.RemoveScheme("first"), 1);
  EXPECT_EQ(back.RemoveScheme("first"), 0);
  EXPECT_EQ(back.m_arrSchemes.size(), 1u);
}

TEST(CustomReportSchemes, DamagedBlocksLoadWhatWasWhole) {
  CCustomReportSchemeList list;
  list.AddScheme("one", SampleRecords());
  list.AddScheme("two", SampleRecords());
  const std::string block = *list.Store();

  CCustomReportSchemeList loaded;
  // The bare header is exactly 128 bytes long, and Load wants more than that before it reads a
  // count.
  loaded.Load(block.substr(0, 128));
  EXPECT_TRUE(loaded.m_arrSchemes.empty());
  // First, middle and last part of the 31-character text. Flipping 0x20 only changes the case of a
  // letter, so the header comparison has to be case-sensitive.
  for (size_t at : {0u, 15u, 30u}) {
    std::string changed = block;
    changed[at] ^= 0x20;
    loaded.Load(changed);
    EXPECT_TRUE(loaded.m_arrSchemes.empty()) << at;
  }
  std::string otherVersion = block;
  otherVersion[31] = 7;
  loaded.Load(otherVersion);
  // Load appends to the list it is called on, so the count of 2 also shows that none of the
  // rejected blocks left a scheme behind.
  EXPECT_EQ(loaded.m_arrSchemes.size(), 2u);

  // Every cut keeps the schemes read whole before it.
  const size_t secondStart = block.find("\x03two");
  ASSERT_NE(secondStart, std::string::npos);
  // Starts at 129, inside the scheme count, and stays below the full size, so the second scheme is
  // never whole. A cut exactly at secondStart already holds the first one.
  for (size_t length = 129; length < block.size(); length += 7) {
    CCustomReportSchemeList cut;
    cut.Load(block.substr(0, length));
    EXPECT_EQ(cut.m_arrSchemes.size(), length >= secondStart ? 1u : 0u) << length;
  }
  // A count far beyond the bytes reads what is there.
  std::string huge = block;
  // Offset 128 holds the scheme count. Load reads both schemes, finds too few bytes for a third
  // and stops instead of running through the claimed count.
  huge.replace(128, 4, Le32(0x7FFFFFFF));
  CCustomReportSchemeList many;
  many.Load(huge);
  EXPECT_EQ(many.m_arrSchemes.size(), 2u);
}

// A line that ends in a hyphen is joined without a space and keeps the hyphen. Any other run of
// line ends becomes one space, also at the start or end of the text.
TEST(CustomReportValues, JoinTextLines) {
  struct Case {
    const char *in, *out;
  } cases[] = {
      {"multi-\r\nline", "multi-line"}, {"well-\nknown", "well-known"}, {"a\n\nb", "a b"},
      {"\r\nstart", " start"},          {"one line", "one line"},       {"a\r\n\r\n\r\n", "a "},
  };
  for (const Case &c : cases) {
    std::string text = c.in;
    JoinTextLines(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

// A group sets options only if it has three characters or is "[$CRLF]". A malformed but closed
// group keeps the default options, yet its length still counts, so it vanishes from the report.
// Length 0 means no group: the bracket is missing at the end or does not stand at the position
// asked for.
TEST(CustomReportValues, OptionGroups) {
  struct Case {
    const char *text;
    size_t length;
    const char *open, *separator, *close;
    bool lineBreaks;
  } cases[] = {
      {"[(,)]", 5, "(", ",", ")", false},
      {"[{;}] rest", 5, "{", ";", "}", false},
      {"[$CRLF]", 7, "", "", "", true},
      {"[ab] x]", 7, "(", ",", ")", false},  // a later bracket ends a short group
      {"[ab]", 4, "(", ",", ")", false},
      {"[]", 2, "(", ",", ")", false},
      {"[abc", 0, "(", ",", ")", false},
      {"x[(,)]", 0, "(", ",", ")", false},
  };
  for (const Case &c : cases) {
    const OptionGroup group = ReadOptionGroup(c.text, 0);
    EXPECT_EQ(group.length, c.length) << c.text;
    EXPECT_EQ(group.options.open, c.open) << c.text;
    EXPECT_EQ(group.options.separator, c.separator) << c.text;
    EXPECT_EQ(group.options.close, c.close) << c.text;
    EXPECT_EQ(group.options.lineBreaks, c.lineBreaks) << c.text;
  }
}

const ListOptions kDefault;
// The same options that reading "[$CRLF]" gives: no brackets, no separator, line breaks on.
const ListOptions kLines{"", "", "", true};

TEST(CustomReportLists, SyntaxForms) {
  using R = CSmidb2CustomRep;
  const NameList values = {"a(1)", "b(2)"}, sizes = {"0..10"};
  EXPECT_EQ(R::FormatSyntaxText("INTEGER", values, {}, kDefault), "INTEGER(a(1),b(2))");
  EXPECT_EQ(R::FormatSyntaxText("OCTET STRING", {}, {"0..255"}, kDefault), "OCTET STRING(0..255)");
  // With both lists present, each gets its own brackets inside the outer pair; a single list, as
  // above, has one pair only. The line form below drops that distinction and puts sizes straight
  // after values.
  EXPECT_EQ(R::FormatSyntaxText("INTEGER", values, sizes, kDefault), "INTEGER((a(1),b(2)),(0..10))");
  EXPECT_EQ(R::FormatSyntaxText("INTEGER", values, sizes, kLines), "INTEGER\r\n\ta(1)\r\n\tb(2)\r\n\t0..10");
  EXPECT_EQ(R::FormatSyntaxText("INTEGER", {}, {}, kDefault), "INTEGER");
}

TEST(CustomReportLists, RevisionsAndNameLists) {
  using R = CSmidb2CustomRep;
  const std::vector<RevisionEntry> two = {{"Revision 1", "2011-03-21", "\"new\""},
                                          {"Revision 2", "1998-12-01", "\"old\""}};
  EXPECT_EQ(R::FormatRevisionList(two, kDefault, true, false),
            "(Revision 1(2011-03-21),Revision 2(1998-12-01))");
  EXPECT_EQ(R::FormatRevisionList(two, kDefault, true, true),
            "(Revision 1(2011-03-21,\"new\"),Revision 2(1998-12-01,\"old\"))");
  EXPECT_EQ(R::FormatRevisionList({two[0]}, kDefault, false, true), "(Revision 1(\"new\"))");
  // With neither dates nor descriptions asked for, the result is empty, without even the revision
  // names.
  EXPECT_EQ(R::FormatRevisionList(two, kDefault, false, false), "");
  EXPECT_EQ(R::FormatRevisionList({}, kDefault, true, true), "");
  EXPECT_EQ(R::FormatRevisionList({two[0]}, kLines, true, true), "Revision 1\r\n\t2011-03-21\r\n\t\"new\"");

  // The lookup may be null here because the simple form never calls it.
  EXPECT_EQ(R::FormatObjectListWith({}, false, kDefault, nullptr), "");
  EXPECT_EQ(R::FormatObjectListWith({"a", "b"}, false, ListOptions{"[", ";", "]", false}, nullptr), "[a;b]");
  EXPECT_EQ(R::FormatObjectListWith({"a", "b"}, false, kLines, nullptr), "a\r\nb");
  // A full entry that names no node is written alone, a line end after it
  // like every other entry.
  const auto lookup = [](const std::string &name) -> std::optional<ObjectListFields> {
    if (name != "known") return std::nullopt;
    ObjectListFields f;
    f.oid = "1.3";
    // The embedded line break checks the nesting: in both full forms below, the continuation line
    // gains one more tab.
    f.baseSyntax = "INTEGER\r\n\ta(1)";
    f.defval = "1";
    return f;
  };
  EXPECT_EQ(R::FormatObjectListWith({"unknown", "known"}, true, kLines, lookup),
            "unknown\r\nknown\r\n\tOID: 1.3\r\n\tBase syntax: INTEGER\r\n\t\ta(1)\r\n\tComposed syntax: "
            "\r\n\tUnits: \r\n\tMax access: \r\n\tStatus: \r\n\tReference: \r\n\tDescription: "
            "\r\n\tDefault value: 1");
  // Empty fields keep their place: the seven commas between the base syntax and the default value
  // 1 enclose six empty fields.
  EXPECT_EQ(R::FormatObjectListWith({"known", "unknown"}, true, kDefault, lookup),
            "(known(1.3,INTEGER\r\n\t\ta(1),,,,,,,1),unknown)");
}

TEST(CustomReportLists, ComplianceAndCapabilities) {
  using R = CSmidb2CustomRep;
  const std::vector<ComplianceModuleEntry> one = {{"IF-MIB", {"g1"}, {"g2"}, {}}};
  // The entry has no objects, so that section is dropped although it was asked for. Two remaining
  // sections get nested brackets, while a single one, as in the next check, has just one pair.
  EXPECT_EQ(R::FormatComplianceModules(one, true, true, true, kDefault), "(IF-MIB((g1),(g2)))");
  EXPECT_EQ(R::FormatComplianceModules(one, false, true, false, kDefault), "(IF-MIB(g2))");
  EXPECT_EQ(R::FormatComplianceModules(one, false, false, false, kDefault), "(IF-MIB)");
  // The sections are chosen for every module afresh.
  const std::vector<ComplianceModuleEntry> two = {{"A-MIB", {}, {"g"}, {}}, {"B-MIB", {"m1", "m2"}, {}, {}}};
  EXPECT_EQ(R::FormatComplianceModules(two, true, false, false, kDefault), "(A-MIB,B-MIB(m1,m2))");
  // Each section has its own heading in the line form, and a section without entries loses the
  // heading too.
  EXPECT_EQ(R::FormatComplianceModules(two, true, true, true, kLines),
            "A-MIB\r\n\tGroups:\r\n\tg\r\nB-MIB\r\n\tMandatory groups:\r\n\tm1\r\n\tm2");

  const std::vector<CapabilitiesModuleEntry> caps = {
      {"IF-MIB", {"ifGroup"}, {{"ifIndex", "read-only", "\"d\""}, {"ifType", "", "\"\""}}}};
  EXPECT_EQ(R::FormatCapabilitiesModules(caps, true, true, kDefault),
            "(IF-MIB((ifGroup),(ifIndex(read-only,\"d\"),ifType(,\"\"))))");
  // Unlike the compliance list, a single section keeps its nested brackets here.
  EXPECT_EQ(R::FormatCapabilitiesModules(caps, true, false, kDefault), "(IF-MIB((ifGroup)))");
  EXPECT_EQ(
      R::FormatCapabilitiesModules(caps, false, true, kLines),
      "IF-MIB\r\n\tVariations:\r\n\tifIndex\r\n\t\tAccess: read-only\r\n\t\tDescription: \"d\"\r\n\tifType"
      "\r\n\t\tAccess: \r\n\t\tDescription: \"\"");
}

TEST(CustomReportPreviewText, Examples) {
  struct Case {
    const char *format, *preview;
  } cases[] = {
      {"$SYNTAX_ALL[(,)]", "DisplayString((enabled(1),disabled(2)),(0..255,10))"},
      {"$SYNTAX_ALL[<;>]", "DisplayString<<enabled(1);disabled(2)>;<0..255;10>>"},
      {"$SYNTAX_ALL[$CRLF]", "DisplayString\r\n\tenabled(1)\r\n\tdisabled(2)\r\n\t0..255\r\n\t10"},
      {"$INDEXES_SIMPLE[(,)]", "(index1,index2)"},
      {"$INDEXES_SIMPLE[$CRLF]", "index1\r\nindex2"},
      {"", ""},
      {"plain text", "plain text"},
      {"$NAME$TAB$OID$CRLF", "nodeName\t1.3.6.1.4.1.32473\r\n"},
      {"$DESCRIPTION[$NOCRLF]", "\"This is description text example.\""},
      {"$REFERENCE", "\"This is reference \r\ntext example.\""},
      {"$REVISIONS", "(revision 1,revision 2)"},
      {"$REVISIONS_DATE[(,)]", "(revision 1(2012-3-21),revision 2(2012-3-21))"},
      {"$MCMODULES", "(module 1,module 2)"},
      {"$ACCESS/$MAXACCESS", "read-only/read-only"},
      {"$NOTIFICATIONS_SIMPLE[(,)]", "(notification1,notification2)"},
  };
  for (const Case &c : cases) EXPECT_EQ(CustomReportPreview(c.format), c.preview) << c.format;
  const std::string full = CustomReportPreview("$OBJECTS_FULL[$CRLF]");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(
      full.rfind("object 1\r\n\tOID: 1.3.6.1.4.1.32473\r\n\tBase syntax: OCTET STRING\r\n\t\tenabled(1)", 0),
      0u)
      << full;
  // The second object has to follow directly after the last field of the first, with one line end
  // and no empty line between them.
  EXPECT_NE(full.find("\r\n\tDefault value: 1\r\nobject 2\r\n"), std::string::npos);
}

}  // namespace
