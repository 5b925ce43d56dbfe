// Layout cases of the SMI writer: IMPORTS lines and order, the implicit
// imports, the MACRO section, indentation options, lists, enumerations,
// DESCRIPTION and DEFVAL forms, dates, the caution block and texts that
// need a safe form.
#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/RevisionItems.h"
#include "forgemodel/TypeComponents.h"
#include "testsupport/compiled_locale.h"
#include "writer_test_util.h"

namespace forge {
namespace {

using forgetest::Generate;
using forgetest::Node;

bool Has(const std::string &text, const std::string &piece) {
  return text.find(piece) != std::string::npos;
}

// A document with a root OID node "base" (1.3.6.1.4.1.9) under which tests hang nodes.
struct Doc {
  CForgeDoc doc;
  ItemId base = kNoItem;
  explicit Doc(int version, const char *module = "LAYOUT-MIB") {
    doc.SetSmiVersion(version);
    doc.GetTreeView()->GetRootComponent()->SetModuleName(module);
    CComponentNode *b =
        Node<CComponentNode>(doc, doc.GetTreeView()->GetRootItem(), kKindOidNode, "base", 1, &base);
    b->SetOidString("1.3.6.1.4.1.9");
  }
  CObjectTypeComponent *Scalar(const char *name, const char *type, int arc, ItemId parent = kNoItem) {
    auto *s = Node<CObjectTypeComponent>(doc, parent == kNoItem ? base : parent, kKindScalar, name, arc);
    auto syntax = std::make_unique<CSyntax>();
    syntax->Set(FindTypeIndex(doc.GetTypeList(), type), kSyntaxSimple, type);
    s->SetSyntax(std::move(syntax));
    s->SetAccess(kAccessReadOnly);
    s->SetStatus(doc.GetSmiVersion() == kSmiV2 ? kStatusCurrent : kStatusMandatory);
    return s;
  }
  CComponentNode *Imported(const char *module, const char *name, int kind = kKindOidNode) {
    auto *c = Node<CComponentNode>(doc, doc.GetTreeView()->GetRootItem(), kind, name, 50);
    c->SetCreationType(kCreationImported);
    c->SetModuleName(module);
    return c;
  }
};

TEST(SmiLayout, ImportsFiveALineInByteOrderWithImplicitNames) {
  Doc d(kSmiV2);
  int arc = 1;
  for (const char *type : {"TimeTicks", "IpAddress", "Integer32", "Unsigned32", "Gauge32", "Counter32"})
    d.Scalar((std::string("s") + type).c_str(), type, arc++);
  d.Imported("lower-case-MIB", "fromLower");
  d.Imported("SNMPv2-CONF", "fromConf");
  // An imported type assignment that nothing uses is never imported.
  auto *unused = Node<CTypeAssignmentComponent>(d.doc, d.doc.GetTreeView()->GetTaFolder(),
                                                kKindTypeAssignment, "Unused", -1);
  unused->SetCreationType(kCreationImported);
  unused->SetModuleName("OTHER-MIB");
  std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(text,
                  "\t\tIMPORTS\r\n"
                  "\t\t\tfromConf\t\t\t\r\n"
                  "\t\t\t\tFROM SNMPv2-CONF\t\t\t\r\n"
                  "\t\t\tTimeTicks, IpAddress, Integer32, Unsigned32, Gauge32, \r\n"
                  "\t\t\tCounter32, OBJECT-TYPE\t\t\t\r\n"
                  "\t\t\t\tFROM SNMPv2-SMI\t\t\t\r\n"
                  "\t\t\tfromLower\t\t\t\r\n"
                  "\t\t\t\tFROM lower-case-MIB;\r\n"
                  "\t\r\n"
                  "\t\r\n"))
      << text;
  EXPECT_FALSE(Has(text, "Unused"));
}

TEST(SmiLayout, ExactlyFiveNamesFitOneLine) {
  Doc d(kSmiV2);
  int arc = 1;
  for (const char *type : {"TimeTicks", "IpAddress", "Integer32", "Unsigned32"}) d.Scalar(type, type, arc++);
  std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(
      Has(text,
          "\t\t\tTimeTicks, IpAddress, Integer32, Unsigned32, OBJECT-TYPE\t\t\t\r\n\t\t\t\tFROM SNMPv2-SMI;"))
      << text;
}

TEST(SmiLayout, EmptyModuleAndTabOffset) {
  CForgeDoc empty;
  empty.SetSmiVersion(kSmiV2);
  std::string text = Generate(empty, ForgeOptions(), false, "");
  EXPECT_EQ(text.substr(0, 10), "--\r\n-- \r\n-");
  EXPECT_TRUE(Has(text, "\tCOMPANY-UNTITLED-MIB DEFINITIONS ::= BEGIN\r\n \r\n\t\r\n")) << text;
  EXPECT_FALSE(Has(text, "IMPORTS"));
  EXPECT_FALSE(Has(text, "Node definitions"));
  EXPECT_TRUE(Has(text, "\tEND\r\n\r\n--\r\n-- \r\n--\r\n"));

  Doc d(kSmiV2);
  ForgeOptions spaces;
  spaces.sourceAlignment = 1;
  spaces.tabOffset = 3;
  text = Generate(d.doc, spaces);
  EXPECT_TRUE(Has(text, "   LAYOUT-MIB DEFINITIONS")) << text;
  EXPECT_TRUE(Has(text, "\r\n      base OBJECT IDENTIFIER ::= {  9 }\r\n")) << text;
  ForgeOptions none;
  none.sourceAlignment = 2;
  EXPECT_TRUE(Has(Generate(d.doc, none), "\r\nbase OBJECT IDENTIFIER ::= {  9 }\r\n"));

  // An offset from a damaged profile or the command line, past what the
  // preferences take, writes 99 blanks a level; a negative one none.
  for (int offset : {100000, 2147483647}) {
    spaces.tabOffset = offset;
    text = Generate(d.doc, spaces);
    EXPECT_TRUE(Has(text, "\r\n" + std::string(198, ' ') + "base OBJECT")) << offset;
    EXPECT_LT(text.size(), 100000u) << offset;
  }
  spaces.tabOffset = -5;
  EXPECT_TRUE(Has(Generate(d.doc, spaces), "\r\nbase OBJECT IDENTIFIER"));
}

// The revision history block names each revision's day of the week as
// the calendar has it.
TEST(SmiLayout, RevisionHistoryDatesNameTheirWeekday) {
  Doc d(kSmiV2);
  const struct {
    int year, month, day;
    const char *text;
  } dates[] = {{2026, 12, 21, "Monday, December 21, 2026 at 16:21:00"},
               {2024, 2, 29, "Thursday, February 29, 2024 at 16:21:00"},
               {1999, 12, 31, "Friday, December 31, 1999 at 16:21:00"}};
  uint16_t number = 0;
  for (const auto &date : dates) {
    auto record = std::make_unique<CRevisionControlItem>();
    record->SetNumber(++number);
    (void)record->SetName(("r" + std::to_string(number)).c_str());
    record->SetDate(COleDateTime(date.year, date.month, date.day, 16, 21, 0));
    d.doc.GetTreeView()->AddRevisionRecord(std::move(record));
  }
  d.doc.GetTreeView()->SetRevisionNumbers(number + 1, number);
  ForgeOptions options;
  options.includeRevisionControl = 1;
  const std::string text = Generate(d.doc, options);
  for (const auto &date : dates) EXPECT_TRUE(Has(text, std::string("Date: ") + date.text)) << date.text;
  // The same under the user's German locale, which the window runs under:
  // the module stays ASCII and reads the same from every desktop.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  {
    kxtest::CompiledLocale german("de_DE.UTF-8");
    ASSERT_TRUE(german.Ok());
    ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
    const std::string localised = Generate(d.doc, options);
    std::setlocale(LC_ALL, before.c_str());
    for (const auto &date : dates)
      EXPECT_TRUE(Has(localised, std::string("Date: ") + date.text)) << date.text;
  }
}

// The node preview of a component while an older revision is shown is of
// the copy saved for that revision, as the module written then is.
TEST(SmiLayout, NodePreviewOfAnOlderRevisionShowsItsCopy) {
  Doc d(kSmiV2);
  ItemId item = kNoItem;
  auto *scalar = Node<CObjectTypeComponent>(d.doc, d.base, kKindScalar, "gadget", 1, &item);
  ASSERT_EQ(scalar->SetRevisionNumber(1), 1);
  ASSERT_EQ(scalar->SaveRevision(1), 1);
  ASSERT_EQ(scalar->SetUnits("gizmos"), 1);
  ComponentTree &tree = *d.doc.GetTreeView();
  SmiWriter writer(d.doc, ForgeOptions(), false);
  tree.SetRevisionNumbers(2, 1);
  EXPECT_FALSE(Has(writer.NodePreview(item, *scalar), "gizmos"));
  tree.SetRevisionNumbers(2, 2);
  EXPECT_TRUE(Has(writer.NodePreview(item, *scalar), "UNITS"));
}

// The module's comments, above its DEFINITIONS and below its END, are
// written as they were at the revision shown.
TEST(SmiLayout, ModuleCommentsOfAnOlderRevisionAreThoseOfItsCopy) {
  Doc d(kSmiV2);
  ComponentTree &tree = *d.doc.GetTreeView();
  CArborComponent *root = tree.GetRootComponent();
  ASSERT_EQ(root->SetCommentAbove("above at revision 1"), 1);
  ASSERT_EQ(root->SetCommentBelow("below at revision 1"), 1);
  ASSERT_EQ(root->SetRevisionNumber(1), 1);
  ASSERT_EQ(root->SaveRevision(1), 1);
  ASSERT_EQ(root->SetCommentAbove("above later"), 1);
  ASSERT_EQ(root->SetCommentBelow("below later"), 1);
  tree.SetRevisionNumbers(2, 1);
  const std::string older = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(older, "above at revision 1"));
  EXPECT_TRUE(Has(older, "below at revision 1"));
  EXPECT_FALSE(Has(older, "later"));
  tree.SetRevisionNumbers(2, 2);
  const std::string current = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(current, "above later"));
  EXPECT_TRUE(Has(current, "below later"));
}

// A type the compiler could not resolve when the source was opened sits in
// the invalid-items folder; its preview is its definition, as for any other
// type assignment, not a tree clause under that folder.
TEST(SmiLayout, NodePreviewOfABrokenTypeAssignmentIsItsDefinition) {
  Doc d(kSmiV2);
  ComponentTree &tree = *d.doc.GetTreeView();
  tree.CreateInvalidFolders(true);
  ASSERT_NE(tree.GetInvalidTypeFolder(), kNoItem);
  ItemId item = kNoItem;
  auto *broken = Node<CTypeAssignmentComponent>(d.doc, tree.GetInvalidTypeFolder(), kKindInvalidType,
                                                "VendorString", -1, &item);
  ASSERT_NE(broken, nullptr);
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(FindTypeIndex(d.doc.GetTypeList(), "OCTET STRING"), kSyntaxSimple, "OCTET STRING");
  broken->SetSyntax(std::move(syntax));
  SmiWriter writer(d.doc, ForgeOptions(), false);
  const std::string preview = writer.NodePreview(item, *broken);
  EXPECT_TRUE(Has(preview, "VendorString ::= OCTET STRING")) << preview;
  EXPECT_FALSE(Has(preview, "{")) << preview;
}

TEST(SmiLayout, MacroSectionOfTheStandardModules) {
  Doc d(kSmiV2, "SNMPv2-SMI");
  d.Scalar("value", "Counter32", 1);
  ForgeOptions options;
  options.insertMacro = 1;
  std::string text = Generate(d.doc, options);
  EXPECT_FALSE(Has(text, "FROM SNMPv2-SMI"));
  size_t lines = 0;
  for (size_t at = text.find("\tSMI\t"); at != std::string::npos; at = text.find("\tSMI\t", at + 1)) ++lines;
  EXPECT_EQ(lines, 12u);
  EXPECT_TRUE(Has(text, "--\r\n-- MACRO definitions\r\n--\r\n\t\r\n\tSMI\tTimeTicks\r\n"));
  EXPECT_TRUE(Has(text, "\tSMI\tNOTIFICATION-TYPE\r\n\t\r\n"));
  options.insertMacro = 0;
  EXPECT_FALSE(Has(Generate(d.doc, options), "MACRO"));
}

TEST(SmiLayout, LabelsIndexListsAndDescriptions) {
  Doc d(kSmiV2);
  auto *one = d.Scalar("oneLabel", "INTEGER", 1);
  one->GetSyntax()->SetKind(kSyntaxEnum);
  one->GetSyntax()->AddEnum("only", 1);
  auto *two = d.Scalar("twoLabels", "INTEGER", 2);
  two->GetSyntax()->SetKind(kSyntaxEnum);
  two->GetSyntax()->AddEnum("up", 1);
  two->GetSyntax()->AddEnum("down", -2);
  ItemId table = kNoItem;
  Node<CObjectTypeComponent>(d.doc, d.base, kKindTable, "t", 3, &table);
  std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "SYNTAX INTEGER { only(1) }\r\n")) << text;
  EXPECT_TRUE(Has(text, "SYNTAX INTEGER\r\n\t\t\t\t{\r\n\t\t\t\tup(1),\r\n\t\t\t\tdown(-2)\r\n\t\t\t\t}\r\n"))
      << text;
  // An SMIv2 OBJECT-TYPE without text gets a quoted blank.
  EXPECT_TRUE(Has(text, "\t\t\tDESCRIPTION\t\t\t\" \"\r\n"));

  struct Case {
    int names;
    const char *expected;
  };
  const Case cases[] = {
      {4, "INDEX { i1, i2, i3, i4 }\r\n"},
      {5, "INDEX { i1, i2, i3, i4, i5\r\n\t\t\t\t }\r\n"},
      {6, "INDEX { i1, i2, i3, i4, i5, \r\n\t\t\t\tIMPLIED i6 }\r\n"},
  };
  for (const Case &c : cases) {
    Doc rows(kSmiV2);
    ItemId t = kNoItem;
    Node<CObjectTypeComponent>(rows.doc, rows.base, kKindTable, "t", 1, &t);
    auto *row = Node<CObjectTypeComponent>(rows.doc, t, kKindRow, "e", 1);
    for (int i = 1; i <= c.names; ++i)
      row->InsertIndex(std::string("i").append(std::to_string(i)).c_str(), -1);
    row->SetImplied(c.names == 6);
    EXPECT_TRUE(Has(Generate(rows.doc, ForgeOptions()), c.expected)) << c.names;
  }

  Doc v1(kSmiV1);
  v1.Scalar("noText", "INTEGER", 1);
  text = Generate(v1.doc, ForgeOptions());
  EXPECT_FALSE(Has(text, "DESCRIPTION"));
  EXPECT_TRUE(Has(text, "\t\t\tACCESS read-only\r\n"));
}

// Arcs above 2147483647 are written as the unsigned numbers they are.
TEST(SmiLayout, ArcsAboveTheSignedRange) {
  Doc d(kSmiV2);
  d.Scalar("highest", "INTEGER", static_cast<int>(4294967295u));
  d.Scalar("aboveSigned", "INTEGER", static_cast<int>(2147483648u));
  const std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "::= { base 4294967295 }\r\n")) << text;
  EXPECT_TRUE(Has(text, "::= { base 2147483648 }\r\n")) << text;
  EXPECT_FALSE(Has(text, "-1 }")) << text;
}

TEST(SmiLayout, DefValForms) {
  struct Case {
    const char *type;
    const char *value;
    int kind;
    int empty;
    const char *expected;
  };
  const Case cases[] = {
      {"OBJECT IDENTIFIER", "1.3.6.1", kDefValOid, 0, "DEFVAL { {1 3 6 1} }\r\n"},
      {"OCTET STRING", "", kDefValHex, 1, "DEFVAL { ''h }\r\n"},
      {"OCTET STRING", "FF", kDefValHex, 0, "DEFVAL { 'FF'h }\r\n"},
      {"OCTET STRING", "0101", kDefValBinary, 0, "DEFVAL { '0101'b }\r\n"},
      {"OCTET STRING", "", kDefValString, 1, "DEFVAL { \"\" }\r\n"},
      {"OCTET STRING", "say \"hi\"", kDefValString, 0, "DEFVAL { \"say 'hi'\" }\r\n"},
      {"BITS", "a, b", kDefValName, 0, "DEFVAL { { a, b } }\r\n"},
      {"BITS", "", kDefValName, 1, "DEFVAL { {  } }\r\n"},
      {"Integer32", "-5", kDefValInteger, 0, "DEFVAL { -5 }\r\n"},
  };
  for (const Case &c : cases) {
    Doc d(kSmiV2);
    auto *s = d.Scalar("v", c.type, 1);
    s->SetDefVal(c.value, c.kind, c.empty);
    EXPECT_TRUE(Has(Generate(d.doc, ForgeOptions()), c.expected)) << c.expected;
    EXPECT_STREQ(s->GetDefVal() ? s->GetDefVal() : "", c.value);  // the component keeps its value
  }
}

// A VARIATION's DEFVAL is a value of the variation's SYNTAX, else of its
// WRITE-SYNTAX, else of the object's own SYNTAX: a BITS value keeps its inner
// braces also when the variation changes nothing but the default.
TEST(SmiLayout, VariationDefValOfBitsObject) {
  struct Case {
    const char *name;         // the object the variation names
    const char *syntax;       // the variation's SYNTAX, or none
    const char *writeSyntax;  // the variation's WRITE-SYNTAX, or none
    const char *value;
    int empty;
    const char *expected;
  };
  const Case cases[] = {
      {"flags", nullptr, nullptr, "b", 0, "DEFVAL { { b } }\r\n"},
      {"flags", nullptr, nullptr, "", 1, "DEFVAL { {  } }\r\n"},
      {"flags", "BITS", nullptr, "a, b", 0, "DEFVAL { { a, b } }\r\n"},
      {"elsewhere", nullptr, "BITS", "c", 0, "DEFVAL { { c } }\r\n"},
      {"mode", nullptr, nullptr, "on", 0, "DEFVAL { on }\r\n"},
      {"elsewhere", nullptr, nullptr, "on", 0, "DEFVAL { on }\r\n"},
  };
  const auto syntax = [](CForgeDoc &doc, const char *type) {
    auto made = std::make_unique<CSyntax>();
    made->Set(FindTypeIndex(doc.GetTypeList(), type), kSyntaxSimple, type);
    return made;
  };
  for (const Case &c : cases) {
    Doc d(kSmiV2);
    d.Scalar("flags", "BITS", 1)->SetAccess(kAccessReadWrite);
    d.Scalar("mode", "INTEGER", 2)->SetAccess(kAccessReadWrite);
    auto *caps = Node<CAgentCapabilitiesComponent>(d.doc, d.base, kKindAgentCapabilities, "caps", 3);
    caps->SetStatus(kStatusCurrent);
    auto supports = std::make_unique<CACModuleItem>();
    supports->SetModuleName("LAYOUT-MIB");
    auto variation = std::make_unique<CACVariationItem>();
    variation->SetName(c.name);
    if (c.syntax != nullptr) variation->SetSyntax(syntax(d.doc, c.syntax));
    if (c.writeSyntax != nullptr) variation->SetWriteSyntax(syntax(d.doc, c.writeSyntax));
    variation->SetDefVal(c.value, kDefValName, c.empty);
    supports->AddVariation(std::move(variation));
    caps->AddModule(std::move(supports));
    const std::string text = Generate(d.doc, ForgeOptions());
    EXPECT_TRUE(Has(text, std::string("\t\t\t\t\t") + c.expected)) << c.name << " " << c.value << "\n"
                                                                   << text;
  }
}

// A VARIATION cannot be without its DESCRIPTION: one whose text is empty (a
// module's DESCRIPTION "") gets the quoted blank, or the exported module
// would not compile.
TEST(SmiLayout, VariationWithoutTextKeepsItsDescription) {
  for (const char *description : {"", "Read only here."}) {
    Doc d(kSmiV2);
    d.Scalar("mode", "INTEGER", 1)->SetAccess(kAccessReadWrite);
    auto *caps = Node<CAgentCapabilitiesComponent>(d.doc, d.base, kKindAgentCapabilities, "caps", 2);
    caps->SetStatus(kStatusCurrent);
    auto supports = std::make_unique<CACModuleItem>();
    supports->SetModuleName("LAYOUT-MIB");
    auto variation = std::make_unique<CACVariationItem>();
    variation->SetName("mode");
    variation->SetAccess(kAccessReadOnly);
    variation->SetDescription(description);
    supports->AddVariation(std::move(variation));
    caps->AddModule(std::move(supports));
    const std::string text = Generate(d.doc, ForgeOptions());
    const std::string quoted = *description != '\0' ? description : " ";
    EXPECT_TRUE(Has(text, "\t\t\t\t\tACCESS read-only\r\n\t\t\t\t\tDESCRIPTION \r\n\t\t\t\t\t\t\"" + quoted +
                              "\"\r\n\t\t\t::= { base 2 }"))
        << text;
  }
}

// An object-identifier DEFVAL that can be given as one name is written as
// that name (libsmi refuses a name in braces, and SMIv2 any sequence of
// sub-identifiers); otherwise the sub-identifiers in braces stay.
TEST(SmiLayout, ObjectIdentifierDefValAsOneName) {
  struct Case {
    int version;
    const char *value;
    const char *expected;
  };
  const Case cases[] = {
      {kSmiV2, "zeroDotZero", "DEFVAL { zeroDotZero }\r\n"},
      {kSmiV1, "sysObjectID", "DEFVAL { sysObjectID }\r\n"},
      {kSmiV2, " zeroDotZero ", "DEFVAL { zeroDotZero }\r\n"},
      // The module's own nodes by OID, dotted or with a leading name.
      {kSmiV2, "1.3.6.1.4.1.9", "DEFVAL { base }\r\n"},
      {kSmiV2, "1 3 6 1 4 1 9 7", "DEFVAL { target }\r\n"},
      {kSmiV2, "base.7", "DEFVAL { target }\r\n"},
      // An imported leaf is listed in IMPORTS; an imported node that is not stays numeric.
      {kSmiV2, "0.0", "DEFVAL { nullOid }\r\n"},
      {kSmiV2, "1.3.6.1.6", "DEFVAL { {1 3 6 1 6} }\r\n"},
      // No node has the OID, or SMIv1, which takes the sub-identifiers.
      {kSmiV2, "1.3.6.1.4.1.77", "DEFVAL { {1 3 6 1 4 1 77} }\r\n"},
      {kSmiV2, "nowhere.3", "DEFVAL { {nowhere 3} }\r\n"},
      {kSmiV1, "1.3.6.1.4.1.9", "DEFVAL { {1 3 6 1 4 1 9} }\r\n"},
  };
  for (const Case &c : cases) {
    Doc d(c.version);
    auto *s = d.Scalar("v", "OBJECT IDENTIFIER", 1);
    d.Scalar("target", "INTEGER", 7);
    d.Imported("SNMPv2-SMI", "nullOid")->SetOidString("0.0");
    d.Imported("SNMPv2-SMI", "snmpV2")->SetOidString("1.3.6.1.6");
    const ItemId parent = d.doc.GetTreeView()->FindItemByName("snmpV2");
    Node<CComponentNode>(d.doc, parent, kKindOidNode, "snmpModules", 3)->SetCreationType(kCreationImported);
    s->SetDefVal(c.value, kDefValOid, 0);
    const std::string text = Generate(d.doc, ForgeOptions());
    EXPECT_TRUE(Has(text, c.expected)) << c.value << "\n" << text;
    EXPECT_STREQ(s->GetDefVal(), c.value);  // the stored value keeps its form
    EXPECT_EQ(s->GetDefValType(), kDefValOid);
    if (std::string(c.expected).find("nullOid") != std::string::npos) {
      EXPECT_TRUE(Has(text, "\t\t\tnullOid, ")) << text;
    }
  }
}

// An object-identifier DEFVAL with bytes beyond ASCII is no name under a
// single-byte locale either, where the C library takes them for letters:
// the module written there is the one written under the C locale.
TEST(SmiLayout, ObjectIdentifierDefValBeyondAsciiAsUnderTheCLocale) {
  for (int version : {kSmiV1, kSmiV2}) {
    for (const char *value : {"caf\xE9", "\xC3\xAA", "\xB5x.3"}) {
      Doc d(version);
      auto *s = d.Scalar("v", "OBJECT IDENTIFIER", 1);
      s->SetDefVal(value, kDefValOid, 0);
      const std::string before = std::setlocale(LC_ALL, nullptr);
      std::setlocale(LC_ALL, "C");
      const std::string c = Generate(d.doc, ForgeOptions());
      std::string latin1;
      {
        kxtest::CompiledLocale locale("de_DE.ISO-8859-1");
        ASSERT_TRUE(locale.Ok());
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
        latin1 = Generate(d.doc, ForgeOptions());
      }
      std::setlocale(LC_ALL, before.c_str());
      EXPECT_EQ(latin1, c) << version << " " << value;
      EXPECT_FALSE(Has(c, std::string("DEFVAL { ") + value + " }")) << c;
    }
  }
}

TEST(SmiLayout, ComplianceForItsOwnModuleAndTrapNumbers) {
  Doc d(kSmiV2);
  auto *mc = Node<CModuleComplianceComponent>(d.doc, d.base, kKindModuleCompliance, "comp", 1);
  mc->SetStatus(kStatusCurrent);
  auto own = std::make_unique<CMCModuleItem>();
  own->SetModuleName("LAYOUT-MIB");
  mc->AddModule(std::move(own));
  auto other = std::make_unique<CMCModuleItem>();
  other->SetModuleName("IF-MIB");
  mc->AddModule(std::move(other));
  std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "\t\t\tMODULE -- this module\r\n")) << text;
  EXPECT_TRUE(Has(text, "\t\t\tMODULE IF-MIB\r\n"));
  // A compliance with no module (a conversion of a module without objects
  // makes one) still has the MODULE clause SMIv2 asks for.
  Doc empty(kSmiV2);
  Node<CModuleComplianceComponent>(empty.doc, empty.base, kKindModuleCompliance, "none", 1)
      ->SetStatus(kStatusCurrent);
  text = Generate(empty.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "\t\t\tMODULE -- this module\r\n")) << text;

  Doc v1(kSmiV1);
  auto *trap = Node<CTrapComponent>(v1.doc, v1.doc.GetTreeView()->GetTrapFolder(), kKindTrap, "tr", -1);
  trap->SetSubId(7);
  trap->SetEnterprise("base");
  text = Generate(v1.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "\t\ttr TRAP-TYPE \r\n\t\t\tENTERPRISE base\r\n\t\t\t::=  7\r\n")) << text;
  EXPECT_TRUE(Has(text, "TRAP-TYPE\t\t\t\r\n\t\t\t\tFROM RFC-1215"));
  // A trap number above the signed range is written as the number it is.
  trap->SetSubId(static_cast<int>(4294967295u));
  text = Generate(v1.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "\t\t\t::=  4294967295\r\n")) << text;
}

TEST(SmiLayout, CautionBlockAndUtcTimeForms) {
  Doc d(kSmiV2);
  d.doc.SetFlags(CForgeDoc::kFlagConvertedToSmiV2);
  auto *mi = Node<CModuleIdentityComponent>(d.doc, d.base, kKindModuleIdentity, "mib", 1);
  mi->SetLastUpdated(COleDateTime(2009, 8, 7, 6, 5, 0));
  std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(
      Has(text, "--\r\n\r\n--\r\n-- This MIB module has been converted from SMIv1 to SMIv2 format by\r\n"));
  EXPECT_TRUE(Has(text, "(section 8.2).\r\n--\r\n\r\n\tLAYOUT-MIB DEFINITIONS"));
  struct Case {
    int year, utcTime, asComment;
    const char *expected;
  };
  // Two digits only for a year of the 1900s, which is all they can name.
  const Case cases[] = {
      {1998, 0, 0, "LAST-UPDATED \"9808070605Z\"\r\n"},
      {2009, 0, 0, "LAST-UPDATED \"200908070605Z\"\r\n"},
      {2009, 1, 0, "LAST-UPDATED \"200908070605Z\"\r\n"},
      {2009, 1, 1, "LAST-UPDATED \"200908070605Z\"\t\t-- August 07, 2009 at 06:05 GMT\r\n"},
      {2009, 2, 0, "LAST-UPDATED \"\"\r\n"},
  };
  for (const Case &c : cases) {
    mi->SetLastUpdated(COleDateTime(c.year, 8, 7, 6, 5, 0));
    ForgeOptions options;
    options.utcTime = c.utcTime;
    options.utcAsComment = c.asComment;
    EXPECT_TRUE(Has(Generate(d.doc, options), c.expected)) << c.expected;
  }
}

TEST(SmiLayout, QuotesAndLoneLineFeedsInTexts) {
  Doc d(kSmiV2);
  auto *s = d.Scalar("v", "INTEGER", 1);
  s->SetDescription("He said \"no\".\nSecond line\r\nThird");
  s->SetCommentAbove("first\nsecond");
  std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "\t\t\t\t\"He said 'no'.\r\n\t\t\t\tSecond line\r\n\t\t\t\tThird\"\r\n")) << text;
  EXPECT_TRUE(Has(text, "-- first\r\n-- second\r\n"));
  EXPECT_STREQ(s->GetDescription(), "He said \"no\".\nSecond line\r\nThird");
}

// A lone CR in a comment ends the comment line for compilers: what follows
// it must not become module text.
TEST(SmiLayout, LoneCarriageReturnsInComments) {
  Doc d(kSmiV2);
  auto *s = d.Scalar("v", "INTEGER", 1);
  s->SetDescription("one\rtwo");
  s->SetCommentAbove("first\rw OBJECT IDENTIFIER ::= { base 7 }");
  s->SetCommentBelow("below\r\rend");
  d.doc.GetTreeView()->GetRootComponent()->SetCommentBelow("tail\rEND");
  std::string text = Generate(d.doc, ForgeOptions());
  EXPECT_TRUE(Has(text, "-- first\r\n-- w OBJECT IDENTIFIER ::= { base 7 }\r\n")) << text;
  EXPECT_TRUE(Has(text, "-- below\r\n-- \r\n-- end\r\n")) << text;
  EXPECT_TRUE(Has(text, "-- tail\r\n-- END\r\n")) << text;
  // Every CR of the module ends a line, except inside the quoted text.
  EXPECT_TRUE(Has(text, "\"one\rtwo\"")) << text;
  size_t loneCr = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\r' && text[i + 1] != '\n') ++loneCr;
  EXPECT_EQ(loneCr, 1u) << text;
}

// A "--" inside a comment's text would end the comment where comments end
// at it, and the rest of the line would be read as module text: it is split,
// while a comment of dashes or one ended by its own "--" stays as typed.
TEST(SmiLayout, ADoubleHyphenInsideACommentLeavesTheRestAComment) {
  const struct {
    const char *typed;
    const char *written;
  } cases[] = {
      {"see -- note here", "-- see - - note here\r\n"},
      {"a --- b", "-- a - - - b\r\n"},
      {"------", "-- ------\r\n"},
      {"==== --", "-- ==== --\r\n"},
      {"x -- -- y", "-- x -- -- y\r\n"},
      {"one -- two\nthree -- four", "-- one - - two\r\n-- three - - four\r\n"},
  };
  for (const auto &c : cases) {
    Doc d(kSmiV2);
    d.Scalar("v", "INTEGER", 1)->SetCommentAbove(c.typed);
    const std::string text = Generate(d.doc, ForgeOptions());
    EXPECT_TRUE(Has(text, c.written)) << c.typed << "\n" << text;
  }
}

}  // namespace
}  // namespace forge
