// SnmpValueToText (extended part off) against net-snmp's snmpwalk -Ob -Ot
// with the same modules, over a walk of snmpd: the system and interfaces
// groups, the address table, a Counter64 column, the engine, USM and VACM
// tables, a BITS column, the Opaque floats of the load table, and the
// fixture module's objects, whose values snmpd serves through "override".
// Both sides are brought to one form (no "MODULE::", no type prefixes or
// quotes, hex case and leading zeros normalised); the differences that
// are meant are asserted in our form.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

#include "fixture_values.h"
#include "mib_test_support.h"
#include "mibnode/InetAddressTypeData.h"
#include "mibnode/SnmpValueToText.h"

namespace {

struct Row {
  std::string name;
  std::string value;
};

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

// Removes every "MODULE::" (a module name is letters, digits and hyphens).
std::string DropModules(std::string text) {
  for (size_t p; (p = text.find("::")) != std::string::npos;) {
    size_t start = p;
    while (start > 0 && (std::isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '-'))
      --start;
    text.erase(start, p + 2 - start);
  }
  return text;
}

// snmpwalk's lines as rows; continuation lines of long values are joined.
std::vector<Row> ParseWalk(const std::string &text) {
  std::vector<Row> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) {
      if (!rows.empty()) rows.back().value += " " + line;
      continue;
    }
    std::string value = line.substr(eq + 3);
    if (value.rfind("No more variables", 0) == 0 || value.rfind("No Such", 0) == 0) continue;
    rows.push_back({DropModules(line.substr(0, eq)), value});
  }
  return rows;
}

// net-snmp's value without its type prefix, quotes and module names.
std::string NetValue(std::string v) {
  static const char *const kPrefixes[] = {
      "Opaque: Float: ", "Opaque: Double: ", "Opaque: ",    "STRING: ",          "INTEGER: ",
      "Hex-STRING: ",    "Gauge32: ",        "Counter32: ", "Counter64: ",       "OID: ",
      "IpAddress: ",     "Timeticks: ",      "BITS: ",      "Network Address: ", "UInteger32: "};
  for (const char *p : kPrefixes) {
    if (v.rfind(p, 0) == 0) {
      v = v.substr(std::strlen(p));
      break;
    }
  }
  v = Trim(v);
  for (size_t p; (p = v.find("  ")) != std::string::npos;) v.erase(p, 1);
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return DropModules(v);
}

// Our value in the same form: no "(zero-length)" marker, no hex or radix
// suffix, time ticks as their number, BITS as hex and labels.
std::string OurValue(std::string v) {
  v = Trim(v);
  // Runs of blanks as one, as net-snmp's side is read (an agent's sysDescr
  // may hold two blanks, as in "Jan  1").
  for (size_t p; (p = v.find("  ")) != std::string::npos;) v.erase(p, 1);
  for (const char *marker : {"(zero-length)", "(null-oid)"}) {
    if (v.rfind(marker, 0) == 0) v = Trim(v.substr(std::strlen(marker)));
  }
  // "0 days 00h:20m:34s.56th (123456)"
  const size_t days = v.find(" days "), open = v.rfind(" (");
  if (days != std::string::npos && open != std::string::npos && v.back() == ')' &&
      v.find("th (") != std::string::npos)
    return v.substr(open + 2, v.size() - open - 3);
  // "A0 (hex) [first(0) | third(2)]"
  const size_t bits = v.find(" (hex) [");
  if (bits != std::string::npos && v.back() == ']') {
    std::string labels = v.substr(bits + 8, v.size() - bits - 9);
    for (size_t p; (p = labels.find(" | ")) != std::string::npos;) labels.replace(p, 3, " ");
    return Trim(v.substr(0, bits) + " " + labels);
  }
  for (const char *suffix : {" (hex)", " (bin)", " (oct)"}) {
    if (v.size() > std::strlen(suffix) &&
        v.compare(v.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
      v = v.substr(0, v.size() - std::strlen(suffix));
  }
  return v;
}

// Hex byte lists ("0:c:22", "00.0C.22", "00 0C 22") in one form; other
// texts as they are.
std::string Canonical(const std::string &v) {
  if (v.empty()) return v;
  size_t run = 0;
  for (char c : v) {
    if (c == ' ' || c == '.' || c == ':') {
      if (run == 0) return v;
      run = 0;
    } else if (std::isxdigit(static_cast<unsigned char>(c)) && run < 4) {
      ++run;
    } else {
      return v;
    }
  }
  if (run == 0) return v;
  std::string out;
  std::string token;
  for (char c : v) {
    if (c == ' ' || c == '.' || c == ':') {
      out += (out.empty() ? "" : " ") + std::to_string(std::stoul(token, nullptr, 16));
      token.clear();
    } else {
      token += c;
    }
  }
  out += (out.empty() ? "" : " ") + std::to_string(std::stoul(token, nullptr, 16));
  return "hex:" + out;
}

// A number, followed by nothing or (net-snmp's UNITS) a blank and a word.
bool Numeric(const std::string &v, double *number) {
  if (v.empty()) return false;
  char *end = nullptr;
  *number = std::strtod(v.c_str(), &end);
  return end && end != v.c_str() && (*end == '\0' || *end == ' ');
}

// Objects whose value moves between the two walks: compared as numbers only.
bool Live(const std::string &name) {
  for (const char *prefix :
       {"sysUpTime", "snmpEngineTime", "ifIn", "ifOut", "mib-2.31.1.1.1.6", "enterprises.2021.10.1.6"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

class RenderAgainstNetSnmp : public mibtest::MibTest {};

TEST_F(RenderAgainstNetSnmp, WalkOfSnmpdRendersAsNetSnmpShowsIt) {
  MIBTEST_REQUIRE_CORPUS();
  KXTEST_REQUIRE_TOOL("snmpd");
  KXTEST_REQUIRE_TOOL("snmpwalk");
  mibtest::LoadOnly(mibtest::kRenderModules);
  TInetAddressTypeData table;
  mainWindow.inetTable = &table;
  prefs.extendedInfo = false;
  kxtest::SnmpdOptions options;
  options.extraConfig = mibtest::kFixtureOverrides;
  kxtest::Snmpd snmpd(options);
  ASSERT_TRUE(snmpd.Start()) << snmpd.Error();

  std::string modules;
  for (const std::string &m : mibtest::kRenderModules) modules += (modules.empty() ? "" : ":") + m;
  std::map<std::string, std::string> ours;  // name -> our value, for the fixture's cross checks
  size_t compared = 0;
  for (const std::string &subtree : mibtest::kRenderSubtrees) {
    std::vector<mibtest::TReceived> walk = mibtest::Walk(snmpd.Port(), mibtest::Arcs(subtree));
    std::string out;
    ASSERT_EQ(kxtest::RunCommand(
                  {"snmpwalk", "-v2c", "-c", "public", "-Ob", "-Ot", "-M",
                   mibtest::TMibEnvironment::Path("src").string(), "-m", modules, snmpd.Udp4(), subtree},
                  20000, &out),
              0);
    std::vector<Row> net = ParseWalk(out);
    ASSERT_EQ(walk.size(), net.size()) << subtree << "\n" << out;
    ASSERT_FALSE(walk.empty()) << subtree;
    for (size_t i = 0; i < walk.size(); ++i) {
      std::string name, syntax, value;
      int kind = 0;
      SnmpValueToText(walk[i].oid, walk[i].value, &name, &syntax, &value, &kind, false);
      ASSERT_EQ(name, net[i].name) << subtree;
      ours[name] = value;
      const std::string mine = OurValue(value), theirs = NetValue(net[i].value);
      double a = 0, b = 0;
      if (Live(name)) {
        EXPECT_TRUE(Numeric(mine, &a) && Numeric(theirs, &b))
            << name << ": " << value << " / " << net[i].value;
        // The load averages may move a little between the two walks.
        if (name.rfind("enterprises.2021.10.1.6", 0) == 0) {
          EXPECT_LE(std::fabs(a - b), std::max(1.0, 0.2 * b)) << name;
        }
        ++compared;
        continue;
      }
      if (name.rfind("kx", 0) == 0) continue;  // the fixture is checked below
      EXPECT_EQ(Canonical(mine), Canonical(theirs))
          << name << ": ours " << value << ", net-snmp " << net[i].value;
      ++compared;
    }
  }
  EXPECT_GT(compared, 100u);

  // The fixture: equal where the texts agree, ours asserted where they are meant to differ.
  struct Expect {
    std::string name, ours;
  } expected[] = {
      {"kxDateAndTime.0", "2022-3-12,13:14:15.0"},
      {"kxMacAddress.0", "00:0C:22:33:44:55"},
      {"kxInetV4.0", "127.0.0.1"},
      {"kxInetV6.0", "FE80:0000:0000:0000:0000:0000:0000:0001"},
      {"kxHundredths.0", "-0.05 "},          // net-snmp: -.05
      {"kxHexNumber.0", "FFFFFFFF (hex) "},  // net-snmp sign-extends to 64 bits
      {"kxCountedHex.0", "0A:0B/0C:0D"},     // net-snmp writes the separator before the terminator
      {"kxBits.0", "A0 (hex) [first(0) | third(2)]"},
      {"kxEnum.0", "down(2)"},
      {"kxText.0", "caf<C3><A9>"},  // 255a shows non-printable octets; net-snmp passes UTF-8 through
      {"kxUnsigned.0", "77"},       // net-snmp adds the UNITS
      {"kxCounter.0", "12345"},
      {"kxTimeTicks.0", "0 days 00h:20m:34s.56th (123456)"},
      {"kxObjectId.0", "sysDescr"},
      {"kxOctets.0", "abc"},  // net-snmp: hex
      {"kxAddrType.1", "ipv4(1)"},
      {"kxAddr.1", "127.0.0.1"},
      {"kxAddr.2", "FE80:0000:0000:0000:0000:0000:0000:0001"},
      {"kxAddr.3", "host.example"},
  };
  for (const auto &e : expected) EXPECT_EQ(ours[e.name], e.ours) << e.name;

  std::string out;
  ASSERT_EQ(kxtest::RunCommand({"snmpwalk", "-v2c", "-c", "public", "-Ob", "-Ot", "-M",
                                mibtest::TMibEnvironment::Path("src").string(), "-m", modules, snmpd.Udp4(),
                                ".1.3.6.1.4.1.32473.99"},
                               20000, &out),
            0);
  std::map<std::string, std::string> net;
  for (const Row &r : ParseWalk(out)) net[r.name] = NetValue(r.value);
  for (const char *same : {"kxDateAndTime.0", "kxMacAddress.0", "kxInetV4.0", "kxInetV6.0", "kxBits.0",
                           "kxEnum.0", "kxCounter.0", "kxTimeTicks.0", "kxObjectId.0", "kxAddrType.1"}) {
    EXPECT_EQ(Canonical(OurValue(ours[same])), Canonical(net[same])) << same;
  }
  double a = 0, b = 0;
  ASSERT_TRUE(Numeric(OurValue(ours["kxHundredths.0"]), &a) && Numeric(net["kxHundredths.0"], &b));
  EXPECT_DOUBLE_EQ(a, b);
  EXPECT_EQ(net["kxUnsigned.0"], "77 seconds");
  // An InetAddress shows as net-snmp shows the same octets under its type's convention.
  EXPECT_EQ(Canonical(OurValue(ours["kxAddr.1"])), Canonical(net["kxInetV4.0"]));
  EXPECT_EQ(Canonical(OurValue(ours["kxAddr.2"])), Canonical(net["kxInetV6.0"]));
  EXPECT_EQ(ours["kxAddr.3"], net["kxAddr.3"]);
}

}  // namespace
