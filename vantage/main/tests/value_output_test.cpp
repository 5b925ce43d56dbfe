// One binding as one line of the results pane, over modules anvil compiles
// from the real corpus and the project's rendering fixture: name and syntax
// modes, labels, octets, TimeTicks, BITS, PhysAddress vendors and the
// compliance mark.
#include <filesystem>
#include <fstream>
#include <functional>

#include "main/ValueOutput.h"
#include "mib_test_support.h"
#include "preferences/IeeeAssignedNumbersHwAddress.h"

namespace {

using mibtest::Oid;
using mibtest::Value;

// Joins the texts of the pieces in order and drops their roles and newLine flags, so a check made
// through it covers the wording alone. AgentErrorMarkAndRoles looks at the pieces themselves for
// the rest.
std::string Line(const std::vector<TOutputPiece> &pieces) {
  std::string text;
  for (const TOutputPiece &p : pieces) text += p.text;
  return text;
}

// A row of the table below. The value is a function, so it is built when its row runs, and options
// changes a default TValueOutputOptions, so a row states just what differs from the defaults.
struct Case {
  const char *name;
  const char *oid;
  std::function<Value()> value;
  std::function<void(TValueOutputOptions &)> options;
  const char *line;
};

// The syntax is plain octets whatever the object is. When such a value is shown as BITS, a
// DisplayString or a hardware address, that comes from the object its OID names, not from the
// value.
Value Bytes(std::vector<uint8_t> b) {
  return Value::Octets(SNMP_SYNTAX_OCTETS, std::move(b));
}

class ValueOutputTest : public mibtest::MibTest {
 protected:
  // The base set-up runs before the modules are chosen. Tests that need another set call LoadOnly
  // again, which replaces this one.
  void SetUp() override {
    MibTest::SetUp();
    MIBTEST_REQUIRE_CORPUS();
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB", "KX-RENDER-TEST-MIB"});
  }
};

TEST_F(ValueOutputTest, Table) {
  // Leaves the options as constructed, so the row that uses it pins the defaults: the syntax is
  // logged, in brackets where the other lines have "==", and as DisplayString rather than octet
  // string.
  auto none = [](TValueOutputOptions &) {};
  // In the BITS row, 0xA0 is 1010 0000 and bit 0 is the most significant one, so bits 0 and 2 are
  // set and the line lists first(0) and third(2). The enumeration rows differ in the value: 1 has
  // a label, while -4 has none and stays a bare number.
  const Case cases[] = {
      {"names off", "1.3.6.1.2.1.1.3.0", [] { return Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 100); },
       [](TValueOutputOptions &o) {
         // Leaves the binding's name dotted but not its value, which is still written as
         // TimeTicks: 100 hundredths make one second.
         o.resolveBindingName = false;
         o.logSyntax = false;
       },
       "1.3.6.1.2.1.1.3.0 == 0 days 00h:00m:01s.00th (100)"},
      {"exact 1", "1.3.6.1.2.1.1.1.0",
       [] {
         return Bytes({'L', 'i', 'n', 'u', 'x'});
       },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "sysDescr.0 == Linux"},
      {"exact 2", "1.3.6.1.2.1.1.1.0", [] { return Bytes({'x'}); },
       [](TValueOutputOptions &o) {
         o.logSyntax = false;
         // Counts names back from the object and leaves the instance out: 2 gives system.sysDescr,
         // and the .0 follows as it is.
         o.resolveExactNumber = 2;
       },
       "system.sysDescr.0 == x"},
      {"numbers", "1.3.6.1.2.1.1.1.0", [] { return Bytes({'x'}); },
       [](TValueOutputOptions &o) {
         o.logSyntax = false;
         o.resolveExactNumber = 2;
         // Puts each name's own number behind it. The instance has no name, so its .0 gets no
         // brackets.
         o.includeNumbers = true;
       },
       "system(1).sysDescr(1).0 == x"},
      {"all names and size", "1.3.6.1.2.1.1.1.0", [] { return Bytes({'x'}); },
       [](TValueOutputOptions &o) {
         o.logSyntax = false;
         // Writes the names from the root down, whatever the default for resolveExactNumber is.
         o.resolveOidMode = 3;
         // The size is the number of subidentifiers in the binding's OID, not the length of the
         // value: 1.3.6.1.2.1.1.1.0 has nine, while the value has one octet.
         o.includeSize = true;
       },
       "iso.org.dod.internet.mgmt.mib-2.system.sysDescr.0 [9] == x"},
      {"unknown oid", "2.999.7", [] { return Value::Int(-5); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "2.999.7 == -5"},
      {"composed or base", "1.3.6.1.2.1.1.1.0", [] { return Bytes({'x'}); }, none,
       "sysDescr.0 (DisplayString) x"},
      {"base", "1.3.6.1.2.1.1.1.0", [] { return Bytes({'x'}); },
       [](TValueOutputOptions &o) { o.syntaxMode = 1; }, "sysDescr.0 (octet string) x"},
      {"both", "1.3.6.1.2.1.1.1.0", [] { return Bytes({'x'}); },
       [](TValueOutputOptions &o) { o.syntaxMode = 4; }, "sysDescr.0 (octet string, DisplayString) x"},
      {"label", "1.3.6.1.4.1.32473.99.1.9.0", [] { return Value::Int(1); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "kxEnum.0 == up(1)"},
      {"negative without label", "1.3.6.1.4.1.32473.99.1.9.0", [] { return Value::Int(-4); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "kxEnum.0 == -4"},
      {"hex when not printable", "1.3.6.1.4.1.32473.99.1.15.0",
       [] {
         // A zero between printable octets turns the whole value into hex, not just that octet.
         return Bytes({'a', 0, 'c'});
       },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "kxOctets.0 == 61.00.63 (hex)"},
      {"trailing zero is text", "1.3.6.1.4.1.32473.99.1.15.0",
       [] {
         // One zero at the end is dropped and the rest is text. The "single zero" row is the limit
         // of that rule: nothing would be left to show, so the octet is written in hex.
         return Bytes({'a', 'b', 'c', 0});
       },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "kxOctets.0 == abc"},
      {"single zero", "1.3.6.1.4.1.32473.99.1.15.0", [] { return Bytes({0}); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "kxOctets.0 == 00 (hex)"},
      {"zero length", "1.3.6.1.4.1.32473.99.1.15.0", [] { return Bytes({}); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "kxOctets.0 == (zero-length) "},
      {"extended text", "1.3.6.1.4.1.32473.99.1.15.0",
       [] {
         return Bytes({'o', 'k'});
       },
       [](TValueOutputOptions &o) {
         o.logSyntax = false;
         // Adds the hex form and the size in octets behind text that is printable: "ok" is 6F.6B,
         // two octets.
         o.extendedInfo = true;
       },
       "kxOctets.0 == ok [6F.6B (hex) Size = 2]"},
      {"force ascii", "1.3.6.1.4.1.32473.99.1.15.0",
       [] {
         return Bytes({'a', 1, 'b'});
       },
       [](TValueOutputOptions &o) {
         o.logSyntax = false;
         // Keeps the value as text although it holds an octet that is not printable.
         // nonPrintableMode then decides how that octet looks, here 1 as <01> between the letters.
         o.octetsMode = 3;
         o.nonPrintableMode = 1;
       },
       "kxOctets.0 == a<01>b"},
      {"bits", "1.3.6.1.4.1.32473.99.1.8.0", [] { return Bytes({0xA0}); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "kxBits.0 == A0 (hex) [first(0) | third(2)]"},
      {"timeticks", "1.3.6.1.2.1.1.3.0", [] { return Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 100); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "sysUpTime.0 == 0 days 00h:00m:01s.00th (100)"},
      {"oid value", "1.3.6.1.2.1.1.2.0",
       [] {
         // The value is the OID of the object itself with no instance behind it, so its name ends
         // without a ".0".
         return Value::ObjectId({1, 3, 6, 1, 2, 1, 1, 3});
       },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "sysObjectID.0 == sysUpTime"},
      {"no such", "1.3.6.1.2.1.1.9.0", [] { return Value::Octets(SNMP_SYNTAX_NOSUCHINSTANCE, {}); },
       [](TValueOutputOptions &o) { o.logSyntax = false; }, "sysORTable.0 == no such instance"},
  };
  for (const Case &c : cases) {
    TValueOutputOptions o;
    c.options(o);
    Oid oid(c.oid);
    Value value = c.value();
    // The false leaves out the check of the value's syntax against the object's, so no error mark
    // can enter these lines. The row's name in the message tells which row failed.
    EXPECT_EQ(Line(SnmpOutputValuePieces(*oid, *value, false, o, nullptr, nullptr)), c.line) << c.name;
  }
}

TEST_F(ValueOutputTest, AgentErrorMarkAndRoles) {
  TValueOutputOptions o;
  o.logSyntax = false;
  Oid oid("1.3.6.1.2.1.1.3.0");
  // sysUpTime is TimeTicks in the MIB, so an integer is a mismatch that the check has to report.
  Value wrong = Value::Int(7);
  const auto pieces = SnmpOutputValuePieces(*oid, *wrong, true, o, nullptr, nullptr);
  // Name, mark and value make at least three pieces. The assertion stops the test before pieces[1]
  // is read from a shorter list.
  ASSERT_GE(pieces.size(), 3u);
  EXPECT_EQ(pieces[1].text,
            " [AGENT ERROR: Returned object syntax does not match object syntax defined in MIB]");
  EXPECT_EQ(pieces[1].role, qrciError);
  EXPECT_EQ(pieces[0].role, qrciOid);
  EXPECT_EQ(pieces.back().role, qrciValue);
  // The last piece carries the line end, so a mark put between name and value must not take it
  // over.
  EXPECT_TRUE(pieces.back().newLine);
  // A request's binding is not checked.
  EXPECT_EQ(SnmpOutputValuePieces(*oid, *wrong, false, o, nullptr, nullptr).size(), pieces.size() - 1);
}

TEST_F(ValueOutputTest, PhysAddressShowsItsVendor) {
  mibtest::LoadOnly({"RFC1213-MIB"});
  const auto path = mibtest::TMibEnvironment::Path("oui.txt");
  // The stream is a temporary, closed at the end of this statement, so the entry is on disk before
  // the parser opens the file. Binary mode keeps the "\r\n" as written.
  std::ofstream(path, std::ios::binary) << "00-1A-2B   (hex)\t\tAcme Widgets\r\n";
  TIeeeAssignedNumbersHwAddress ieee;
  std::string error;
  int32_t added = 0, modified = 0, duplicated = 0;
  ieee.ParseIeeeFileAndMerge(path.string(), error, added, modified, duplicated, false);
  // Without the entry in the table the vendor checks below would fail for another reason, so the
  // parser's own error is shown here.
  ASSERT_EQ(added, 1) << error;
  TValueOutputOptions o;
  o.logSyntax = false;
  o.extendedInfo = true;
  Oid oid("1.3.6.1.2.1.2.2.1.6.1");
  // The first three octets match the entry 00-1A-2B. The other three are what must remain behind
  // the vendor in the extended text, as _3C:4D:5E.
  Value mac = Bytes({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
  const std::string line = Line(SnmpOutputValuePieces(*oid, *mac, true, o, nullptr, &ieee));
  // rfind from position 0 can match just at the start, so this tests a prefix. The vendor's short
  // form between the bracket and the underscore is left open.
  EXPECT_EQ(line.rfind("ifPhysAddress.1 == 00.1A.2B.3C.4D.5E (hex) [", 0), 0u) << line;
  EXPECT_NE(line.find("_3C:4D:5E]"), std::string::npos) << line;
  // extendedInfo stays on, yet the whole bracket goes: for an address the vendor is all it holds.
  o.physAddressVendor = false;
  EXPECT_EQ(Line(SnmpOutputValuePieces(*oid, *mac, true, o, nullptr, &ieee)),
            "ifPhysAddress.1 == 00.1A.2B.3C.4D.5E (hex)");
}

// Bindings under one object come one after another in a walk; their names
// follow the modules loaded and unloaded between them: an object that gains
// nodes below it, one whose module goes, one that comes back.
TEST_F(ValueOutputTest, NamesFollowModulesBetweenBindingsOfOneObject) {
  TValueOutputOptions o;
  o.logSyntax = false;
  // The name is the first piece. The integer does not fit these objects, which does no harm
  // because the check is off and only the name is read.
  auto name = [&o](const char *dotted) {
    Oid oid(dotted);
    Value v = Value::Int(1);
    return SnmpOutputValuePieces(*oid, *v, false, o, nullptr, nullptr).front().text;
  };
  mibtest::LoadOnly({"SNMPv2-SMI"});
  EXPECT_EQ(name("1.3.6.1.6.3.1.1.4.1.0"), "snmpModules.1.1.4.1.0");
  // The same OID again, so that an answer kept from the first call is checked as well as a fresh
  // one.
  EXPECT_EQ(name("1.3.6.1.6.3.1.1.4.1.0"), "snmpModules.1.1.4.1.0");
  ASSERT_TRUE(VltLoadModule("SNMPv2-TC"));
  ASSERT_TRUE(VltLoadModule("SNMPv2-MIB"));
  // snmpModules was the nearest named node before. The loaded module adds nodes below it, and the
  // deeper name must now win over the earlier answer.
  EXPECT_EQ(name("1.3.6.1.6.3.1.1.4.1.0"), "snmpTrapOID.0");
  // A long index under a column, twice, then without the column's module.
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.7.1.2.3"), "sysORID.7.1.2.3");
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.8.1.2.3"), "sysORID.8.1.2.3");
  ASSERT_TRUE(VltUnloadModule("SNMPv2-MIB"));
  // With the column gone the name falls back to mib-2, which SNMPv2-SMI still provides, and the
  // rest of the OID follows as numbers.
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.9.1.2.3"), "mib-2.1.9.1.2.9.1.2.3");
  ASSERT_TRUE(VltLoadModule("SNMPv2-MIB"));
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.9.1.2.3"), "sysORID.9.1.2.3");
}

// Inside a lookup scope (an answer's bindings) the lines are those without
// one, as consecutive bindings move between columns, scalars and syntaxes,
// and through objects no loaded module names under a node with other nodes
// below it (rows, a prefix of the OID before, a named node again, OIDs
// with no known prefix); after a module went and the scope forgot, the
// names follow the modules.
TEST_F(ValueOutputTest, ALookupScopeWritesTheSameLinesAndForgetsWhenTold) {
  TValueOutputOptions o;
  // With the syntax in the line, and the check switched on in lines(), a syntax carried over from
  // the binding before would show up as well as a wrong name.
  o.logSyntax = true;
  struct Binding {
    const char *oid;
    std::function<Value()> value;
  };
  // The order is the test: neighbours share a column, leave it or return to it. kxBits.0 comes
  // twice in a row with different values, 0xA0 for bits 0 and 2 and then 0x40 for bit 1, so a
  // value text kept by OID would show. Keep neighbours together when adding rows.
  const std::vector<Binding> bindings = {
      {"1.3.6.1.2.1.1.9.1.2.1", [] { return Value::ObjectId({1, 3, 6, 1, 6, 3, 1}); }},
      {"1.3.6.1.2.1.1.9.1.2.2", [] { return Value::ObjectId({1, 3, 6, 1, 2, 1, 1, 3}); }},
      {"1.3.6.1.2.1.1.9.1.3.1", [] { return Bytes({'a', 'g', 'e', 'n', 't'}); }},
      {"1.3.6.1.2.1.1.9.1.3.2", [] { return Bytes({'x', 0x01}); }},
      {"1.3.6.1.4.1.32473.99.1.8.0", [] { return Bytes({0xA0}); }},
      {"1.3.6.1.4.1.32473.99.1.8.0", [] { return Bytes({0x40}); }},
      {"1.3.6.1.2.1.1.3.0", [] { return Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 100); }},
      {"1.3.6.1.2.1.1.9.1.2.3", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.1", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.1.9.1.2.4", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.25.6.3.1.2.5", [] { return Bytes({'p', 'k', 'g'}); }},
      {"1.3.6.1.2.1.25.6.3.1.2.6", [] { return Bytes({'p', 'k', 'g'}); }},
      {"1.3.6.1.2.1.25.6.3.1.3.1", [] { return Value::ObjectId({0, 0}); }},
      {"1.3.6.1.2.1.25", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.25.6.3.1.3.2", [] { return Value::ObjectId({0, 0}); }},
      {"1.3.6.1.2.1.25.6.3.1.4.2", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.1", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.1.9.1.2.5", [] { return Value::ObjectId({1, 3, 6, 1, 6, 3, 1}); }},
      {"1.3.6.1.2.1.1.9.1.2.5.1.2.3", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.1.9.1.2.5.1.2", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.2.2.1.2.1", [] { return Bytes({'l', 'o'}); }},
      {"1.3.6.1.2.1.2.2.1.2.2", [] { return Bytes({'e', 't', 'h', '0'}); }},
      {"1.3.6.1.2.1.1.3.0", [] { return Value::Unsigned(SNMP_SYNTAX_TIMETICKS, 100); }},
      {"1.3.6.1.4.1.99999.1.2", [] { return Value::Int(5); }},
      {"1.3.6.1.4.1.99999.1.3", [] { return Value::Int(5); }},
      {"2.999.1", [] { return Value::Int(5); }},
      {"2.999.2", [] { return Value::Int(5); }},
      {"1.3.6.1.2.1.1.9.1.2.6", [] { return Value::Int(5); }},
  };
  auto lines = [&] {
    std::vector<std::string> out;
    for (const Binding &b : bindings) {
      Oid oid(b.oid);
      Value value = b.value();
      out.push_back(Line(SnmpOutputValuePieces(*oid, *value, true, o, nullptr, nullptr)));
    }
    return out;
  };
  // Taken before any scope exists in this test, as the reference for both passes inside one.
  const std::vector<std::string> plain = lines();
  {
    TValueLookupScope scope;
    EXPECT_EQ(lines(), plain);
    // The second pass starts with what the first one left in the scope, so the last binding is
    // followed by the first.
    EXPECT_EQ(lines(), plain);
  }
  auto name = [&o](const char *dotted) {
    Oid oid(dotted);
    Value v = Value::Int(1);
    return SnmpOutputValuePieces(*oid, *v, false, o, nullptr, nullptr).front().text;
  };
  // This scope lives to the end of the test, across the unload and the load below. The two names
  // after it fill it with the sysORID column.
  TValueLookupScope scope;
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.7.1"), "sysORID.7.1");
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.8.1"), "sysORID.8.1");
  ASSERT_TRUE(VltUnloadModule("SNMPv2-MIB"));
  // Comes after the unload and before the next name, so that nothing found while the module was
  // loaded is used again.
  TValueLookupScope::Forget();
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.9.1"), "mib-2.1.9.1.2.9.1");
  ASSERT_TRUE(VltLoadModule("SNMPv2-MIB"));
  // Needed after a load too: the scope has just answered with mib-2 for this very OID, and the
  // column must now be found.
  TValueLookupScope::Forget();
  EXPECT_EQ(name("1.3.6.1.2.1.1.9.1.2.9.1"), "sysORID.9.1");
}

TEST(TimeTicksTextTest, Table) {
  EXPECT_EQ(TimeTicksText(100), "0 days 00h:00m:01s.00th (100)");
  // One day is 8640000 hundredths, two hours 720000, three minutes 18000, and 104 is one second
  // and four hundredths, 9378104 in all.
  EXPECT_EQ(TimeTicksText(8640000 + 360000 * 2 + 6000 * 3 + 104), "1 days 02h:03m:01s.04th (9378104)");
}

}  // namespace
