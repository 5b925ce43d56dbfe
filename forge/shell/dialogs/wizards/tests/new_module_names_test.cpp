// The naming rules of the new-module wizard, the type proposed for a
// mistyped name, and the answers of the source page that decide the order
// of the pages.
#include <gtest/gtest.h>

#include "forgewizards/NewModuleNames.h"
#include "forgewizards/NewModuleQueries.h"

namespace forge {
namespace {

TEST(NewModuleNames, ModuleNameRule) {
  struct Case {
    const char *text;
    bool valid;
  };
  const Case cases[] = {
      {"KORINEX-BEEP-MIB", true}, {"A1-B2", true},      {"A", true},          {"X9", true},
      {"", false},                {"Korinex-MIB", false}, {"1ABC", false},    {"-ABC", false},
      {"ABC-", false},            {"AB--C", false},     {"AB_C", false},      {"AB C", false},
      {"AB\xC3\x84", false},      {"AB.C", false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsValidModuleName(c.text), c.valid) << c.text;
}

TEST(NewModuleNames, PrefixRule) {
  struct Case {
    const char *text;
    bool valid;
  };
  const Case cases[] = {
      {"", true},       {"kxBeep", true}, {"a", true},     {"acme2Net", true},
      {"KxBeep", false}, {"2kx", false},  {"kx-beep", false}, {"kx_beep", false}, {"kx beep", false},
  };
  for (const Case &c : cases) EXPECT_EQ(IsValidNamePrefix(c.text), c.valid) << c.text;
}

TEST(NewModuleNames, Proposal) {
  struct Case {
    const char *source;
    bool global;
    const char *prefix;
    const char *name, *proposedPrefix;
  };
  const Case cases[] = {
      {"Acme Networks", true, "", "ACME-GLOBAL-REG", "acme"},
      {"Acme Networks", false, "kept", "ACME-UNTITLED-MIB", "kept"},
      {"1234 !!", true, "", "COMPANY-GLOBAL-REG", "company"},
      {"", false, "", "COMPANY-UNTITLED-MIB", ""},
      // The first word is cut at 12 characters.
      {"Supercalifragilistic Inc", true, "", "SUPERCALIFRA-GLOBAL-REG", "supercalifra"},
      // Cut back until valid: only A of A.B.C. remains.
      {"A.B.C.", false, "", "A-UNTITLED-MIB", ""},
      // Leading non-letters go; a hyphen ends the word.
      {"3com-systems", false, "", "COM-UNTITLED-MIB", ""},
      {"  net-snmp", true, "", "NET-GLOBAL-REG", "net"},
      {"SNMPv2-SMI", false, "", "SNMPV2-UNTITLED-MIB", ""},
      {"ab_cd", true, "", "AB-GLOBAL-REG", "ab"},
  };
  for (const Case &c : cases) {
    ProposedModuleName p = ProposeModuleName(c.source, c.global, c.prefix);
    EXPECT_EQ(p.moduleName, c.name) << c.source;
    EXPECT_EQ(p.prefix, c.proposedPrefix) << c.source;
    EXPECT_TRUE(IsValidModuleName(p.moduleName)) << c.source;
  }
}

TEST(NewModuleNames, LayoutNamesAndSamples) {
  EXPECT_EQ(MakeLayoutName("", "MIB"), "mIB");
  EXPECT_EQ(MakeLayoutName("", "Root"), "root");
  EXPECT_EQ(MakeLayoutName("kxBeep", "Root"), "kxBeepRoot");
  EXPECT_EQ(NameSamples(""), "index\nname\nsecurity\nstatus");
  EXPECT_EQ(NameSamples("acme"), "acmeIndex\nacmeName\nacmeSecurity\nacmeStatus");
}

TEST(ConsistencyTypeChoice, SimilarTypeIsFoundByShrinkingTheName) {
  struct Case {
    std::vector<std::string> names;
    const char *text;
    int found;
  };
  const Case cases[] = {
      {{"INTEGER", "DisplayString", "TruthValue"}, "DisplayStrin", 1},
      {{"INTEGER", "DisplayString", "TruthValue"}, "XDisplayString", 1},  // less the first character
      {{"INTEGER", "DisplayString", "TruthValue"}, "TruthValues", 2},     // less the last character
      {{"INTEGER", "DisplayString", "TruthValue"}, "xxruthValuxx", 2},     // both ends, twice
      // ABCD: nothing holds ABCD, ABC, BCD or BC, so B, else C, else none.
      {{"xx", "yC", "zB"}, "ABCD", 2},
      {{"xx", "yC", "zz"}, "ABCD", 1},
      {{"xx", "yy", "zz"}, "ABCD", -1},
      // Case matters for longer names, not for one character.
      {{"abcd", "ABCD"}, "ABCD", 1},
      {{"xx", "tv", "TV"}, "t", 1},
      {{"xx", "Tv"}, "t", 1},
      {{"xx"}, "q", -1},
      {{"xx"}, "", -1},
  };
  for (const Case &c : cases) EXPECT_EQ(FindSimilarType(c.names, c.text), c.found) << c.text;
}

TEST(NewModuleQueries, PageOrderFollowsTheFoundModules) {
  struct Case {
    int mode;
    size_t found;
    int next, backFromRoot, backFromNames;
    bool global;
  };
  const Case cases[] = {
      {NewModuleSource::kVendor, 0, kPageNames, 0, kPageSource, true},
      {NewModuleSource::kVendor, 1, kPageRoot, 0, 0, false},
      {NewModuleSource::kVendor, 2, kPageFound, kPageFound, 0, false},
      {NewModuleSource::kVendor, 3, kPageFound, kPageFound, 0, false},
      // Import mode answers from the combo box whatever the found list holds.
      {NewModuleSource::kImport, 0, kPageRoot, 0, 0, false},
      {NewModuleSource::kImport, 2, kPageRoot, 0, 0, false},
  };
  for (const Case &c : cases) {
    NewModuleSource s;
    s.mode = c.mode;
    s.vendorName = "Acme";
    s.registered = {"SNMPv2-SMI", "IF-MIB"};
    s.selected = 1;
    for (size_t i = 0; i < c.found; ++i) s.found.push_back({"FOUND-" + std::to_string(i), "/db/" + std::to_string(i)});
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " found " << c.found);
    EXPECT_EQ(s.NextPage(), c.next);
    EXPECT_EQ(s.BackPage(kPageRoot), c.backFromRoot);
    EXPECT_EQ(s.BackPage(kPageNames), c.backFromNames);
    EXPECT_EQ(s.BackPage(kPagePreview), 0);
    EXPECT_EQ(s.GlobalRegistration(), c.global);
    if (c.mode == NewModuleSource::kImport) {
      EXPECT_EQ(s.SourceName(), "IF-MIB");
      EXPECT_EQ(s.ImportModule(), "IF-MIB");
    } else {
      EXPECT_EQ(s.SourceName(), "Acme");
      EXPECT_EQ(s.ImportModule(), c.found == 0 ? "" : "FOUND-0");
    }
  }
}

TEST(NewModuleQueries, ChoosingAFoundModuleMovesItToTheFront) {
  NewModuleSource s;
  s.found = {{"B-MIB", "/b"}, {"C-MIB", "/c"}, {"A-MIB", "/a"}};
  s.ChooseFoundModule(2);
  EXPECT_EQ(s.ImportModule(), "A-MIB");
  s.ChooseFoundModule(7);  // outside the list: nothing moves
  EXPECT_EQ(s.ImportModule(), "A-MIB");
  EXPECT_EQ(EnterpriseOid(32473), "1.3.6.1.4.1.32473");
}

}  // namespace
}  // namespace forge
