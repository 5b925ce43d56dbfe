// The naming rules of item names and the test for built-in type names.
#include <gtest/gtest.h>

#include <string>

#include "forgemodel/ForgeDocument.h"

namespace forge {
namespace {

// Runs CheckItemName and IsBaseSyntaxName on fresh CForgeDoc objects, as both answers depend on
// the SMI version the document holds. CheckItemName answers in three ways at once, a result of 1
// or 0, a severity and a message, and each row pins all three. The type-name test also adds
// entries to the document's tree, to show how they mix with the built-in names.
TEST(NamingRules, FirstBrokenRuleWithItsSeverity) {
  const std::string long64(64, 'a');
  const std::string long65(65, 'a');
  struct Case {
    std::string name;
    int lowerCase, version, result, severity;
    const char *message;
  } cases[] = {
      {"ifTable", 1, kSmiV2, 1, 2, ""},
      {"IfTable", 1, kSmiV2, 0, 3, "The name of the item \"IfTable\" should start with a lowercase letter."},
      {"DisplayString2", 0, kSmiV2, 1, 2, ""},
      {"displayString", 0, kSmiV2, 0, 3,
       "The name of the item \"displayString\" should start with a uppercase letter."},
      {"1abc", 1, kSmiV2, 0, 3, "The name of the item \"1abc\" should start with a lowercase letter."},
      {"1abc", 0, kSmiV2, 0, 2, "The first character must be a letter."},
      {"-abc", 0, kSmiV1, 0, 2, "The first character must be a letter."},
      {long64, 1, kSmiV2, 1, 2, ""},
      {long65, 1, kSmiV2, 0, 2,
       "A name can consist of 64 characters at most. The current name contains 65 characters."},
      {"my-object", 1, kSmiV1, 1, 2, ""},
      {"my-object", 1, kSmiV2, 0, 2, "The SMIv2 does not allow hyphens within a name."},
      {"my--object", 1, kSmiV1, 0, 2, "A hyphen cannot be followed by another hyphen."},
      {"object-", 1, kSmiV1, 0, 2, "A hyphen cannot be the last character of a name."},
      {"my_object", 1, kSmiV1, 0, 2, "The invalid character \"_\" found within a name."},
      {"my\xc3\xa9", 1, kSmiV2, 0, 2, "The invalid character \"\xc3\xa9\" found within a name."},
      {"a\xe2\x82\xac" "b", 1, kSmiV2, 0, 2, "The invalid character \"\xe2\x82\xac\" found within a name."},
      {"my-object", 1, kSmiNotSet, 1, 2, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CForgeDoc doc;
    // The kSmiNotSet row keeps the document's starting state. There "my-object" passes, so the ban
    // on hyphens needs a version that is set to SMIv2.
    if (c.version != kSmiNotSet) doc.SetSmiVersion(c.version);
    std::string message;
    // No row expects 0, so a name that passes must have its severity written too: 2.
    int severity = 0;
    // Only one broken rule is reported. "1abc" fails the lowercase check with severity 3 when
    // lowerCase is 1, but with lowerCase 0 it gets as far as the letter rule and severity 2.
    EXPECT_EQ(doc.CheckItemName(c.name.c_str(), &message, c.lowerCase, &severity), c.result);
    EXPECT_EQ(severity, c.severity);
    EXPECT_EQ(message, c.message);
  }
}

TEST(NamingRules, EmptyNameFailsWithoutAMessage) {
  CForgeDoc doc;
  std::string message = "untouched";
  int severity = 0;
  // The result and the severity are the only signs of failure here, so a caller that shows the
  // message must fill it beforehand.
  EXPECT_EQ(doc.CheckItemName("", &message, 1, &severity), 0);
  EXPECT_EQ(severity, 2);
  EXPECT_EQ(message, "untouched");
}

TEST(NamingRules, BaseSyntaxNames) {
  CForgeDoc v1, v2;
  v1.SetSmiVersion(kSmiV1);
  v2.SetSmiVersion(kSmiV2);
  EXPECT_EQ(v2.IsBaseSyntaxName("Counter32"), 1);
  EXPECT_EQ(v1.IsBaseSyntaxName("Counter32"), 0);
  EXPECT_EQ(v1.IsBaseSyntaxName("NetworkAddress"), 1);
  EXPECT_EQ(v2.IsBaseSyntaxName("counter32"), 0);
  // A module's own type named like a built-in one still meets the built-in entry first.
  v2.GetTreeView()->AddTypeEntry("Counter32", 6);
  // Being in the tree's type list is not enough to count as built in: this entry is found there
  // and still answers 0.
  v2.GetTreeView()->AddTypeEntry("MyType", 3);
  EXPECT_EQ(v2.IsBaseSyntaxName("Counter32"), 1);
  EXPECT_EQ(v2.IsBaseSyntaxName("MyType"), 0);
  EXPECT_EQ(v2.IsBaseSyntaxName(nullptr), 0);
}

}  // namespace
}  // namespace forge
