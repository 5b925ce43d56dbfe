// The dump tool over the real-module corpus compiled by anvil: the tree
// listing is in OID order and complete, and every node's report agrees with
// net-snmp's snmptranslate on its OID, module-qualified name, kind, syntax,
// access, status and description.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "sluice_run.h"

namespace {

using namespace sluicetest;

std::vector<uint32_t> Arcs(const std::string &dotted) {
  std::vector<uint32_t> arcs;
  std::stringstream in(dotted);
  std::string part;
  while (std::getline(in, part, '.')) arcs.push_back(static_cast<uint32_t>(std::stoul(part)));
  return arcs;
}

std::string Collapse(const std::string &text) {
  std::string out;
  for (char c : text) {
    if (isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// One node report of sluice.
struct Report {
  std::string name, oid, module, type, syntax, access, status, description;
};

std::string FieldOf(const std::string &block, const std::string &label, const std::string &next) {
  size_t start = block.find("\n  " + label + ": ");
  if (start == std::string::npos) return "<missing>";
  start += label.size() + 5;
  size_t end = next.empty() ? block.size() : block.find("\n  " + next + ": ", start);
  return block.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::vector<Report> ParseReports(const std::string &text) {
  std::vector<Report> reports;
  const std::string marker = "\n\nNode info for ";
  for (size_t at = text.find(marker); at != std::string::npos;) {
    size_t next = text.find(marker, at + 1);
    std::string block = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
    Report r;
    r.name = FieldOf(block, "Name", "OID");
    r.oid = FieldOf(block, "OID", "Full path");
    r.module = FieldOf(block, "Module", "Parent");
    r.type = FieldOf(block, "Type", "Numerical syntax");
    r.syntax = FieldOf(block, "Numerical syntax", "Base syntax");
    r.status = FieldOf(block, "Status", "Max-access");
    r.access = FieldOf(block, "Max-access", "Size list");
    r.description = FieldOf(block, "Description", "Comment");
    reports.push_back(r);
  }
  return reports;
}

// One definition as snmptranslate -Td -OS describes it.
struct Translation {
  std::string label, name, kind, syntax, access, status, description, oid;
  std::set<std::string> modules;
};

// The numbers of a "::= { iso(1) org(3) ... 5 }" line as a dotted OID.
std::string OidOfPath(const std::string &line) {
  std::string oid, token;
  std::stringstream in(line);
  while (in >> token) {
    size_t open = token.find('(');
    std::string number = open == std::string::npos ? token : token.substr(open + 1, token.size() - open - 2);
    if (number.empty() || !std::all_of(number.begin(), number.end(), ::isdigit)) continue;
    oid += (oid.empty() ? "" : ".") + number;
  }
  return oid;
}

std::string StartsWith(const std::string &line, const std::string &key) {
  if (line.compare(0, key.size(), key) != 0) return "<no>";
  size_t value = line.find_first_not_of(" \t", key.size());
  return value == std::string::npos ? std::string() : line.substr(value);
}

std::vector<Translation> ParseTranslations(const std::string &text) {
  std::vector<Translation> out;
  std::istringstream in(text);
  std::string line, value;
  bool inDescription = false;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    Translation *t = out.empty() ? nullptr : &out.back();
    if (inDescription && t) {
      t->description += "\n" + line;
      inDescription = line.find('"') == std::string::npos;
      continue;
    }
    if (line[0] != ' ' && line.find(' ') == std::string::npos && line.compare(0, 3, "::=") != 0) {
      out.push_back(Translation());
      out.back().label = line;
      continue;
    }
    if (!t) continue;
    if (t->name.empty()) {
      size_t blank = line.find(' ');
      t->name = line.substr(0, blank);
      t->kind = blank == std::string::npos ? "" : line.substr(blank + 1);
    } else if ((value = StartsWith(line, "  -- FROM")) != "<no>") {
      std::stringstream list(value);
      std::string module;
      while (std::getline(list, module, ',')) t->modules.insert(Collapse(module));
    } else if ((value = StartsWith(line, "  SYNTAX")) != "<no>") {
      t->syntax = value;
    } else if ((value = StartsWith(line, "  MAX-ACCESS")) != "<no>" ||
               (value = StartsWith(line, "  ACCESS")) != "<no>") {
      t->access = Collapse(value);
    } else if ((value = StartsWith(line, "  STATUS")) != "<no>") {
      t->status = Collapse(value);
    } else if ((value = StartsWith(line, "  DESCRIPTION")) != "<no>") {
      t->description = value;
      inDescription = std::count(value.begin(), value.end(), '"') < 2;
    } else if (line.compare(0, 3, "::=") == 0) {
      t->oid = OidOfPath(line);
    }
  }
  for (Translation &x : out) {
    std::string d = x.description;
    if (!d.empty() && d.front() == '"') d.erase(0, 1);
    if (!d.empty() && d.back() == '"') d.pop_back();
    x.description = Collapse(d);
  }
  return out;
}

// The dump tool's syntax text for net-snmp's SYNTAX clause (empty: not compared).
std::string SyntaxOf(const std::string &syntax) {
  static const std::pair<const char *, const char *> kMap[] = {
      {"INTEGER", "SNMP_SYNTAX_INT"},           {"Integer32", "SNMP_SYNTAX_INT"},
      {"OCTET STRING", "SNMP_SYNTAX_OCTETS"},   {"BITS", "SNMP_SYNTAX_OCTETS"},
      {"OBJECT IDENTIFIER", "SNMP_SYNTAX_OID"}, {"IpAddress", "SNMP_SYNTAX_IPADDR"},
      {"NetworkAddress", "SNMP_SYNTAX_IPADDR"}, {"Counter32", "SNMP_SYNTAX_CNTR32"},
      {"Counter64", "SNMP_SYNTAX_CNTR64"},      {"Counter", "SNMP_SYNTAX_CNTR32"},
      {"Gauge32", "SNMP_SYNTAX_GAUGE32"},       {"Unsigned32", "SNMP_SYNTAX_GAUGE32"},
      {"Gauge", "SNMP_SYNTAX_GAUGE32"},         {"TimeTicks", "SNMP_SYNTAX_TIMETICKS"},
      {"Opaque", "SNMP_SYNTAX_OPAQUE"},
  };
  for (const auto &[prefix, text] : kMap) {
    std::string p = prefix;
    if (syntax.compare(0, p.size(), p) == 0 && (syntax.size() == p.size() || !isalnum(syntax[p.size()])))
      return text;
  }
  return std::string();
}

// net-snmp names a plain OBJECT IDENTIFIER value as an OBJECT-TYPE and a
// NOTIFICATION-GROUP by its internal number.
bool SameKind(const std::string &netSnmp, const std::string &ours) {
  if (netSnmp == ours) return true;
  if (ours == "OBJECT-IDENTIFIER") return netSnmp == "OBJECT-TYPE";
  return ours == "NOTIFICATION-GROUP" && netSnmp == "type_23";
}

class SluiceCorpus : public testing::Test {
 protected:
  void SetUp() override {
    if (kxtest::MibCorpusFolders().empty() || !fs::exists("/usr/bin/snmptranslate")) {
      if (getenv("CI") && std::string(getenv("CI")) == "true")
        FAIL() << "snmptranslate or the corpus is missing";
      GTEST_SKIP() << "snmptranslate or the MIB corpus is missing";
    }
    ASSERT_GT(kxtest::CopyMibCorpus(env_.Path("src")), 20u);
    CompileFolder(env_.Path("src"), env_.Path("out"));
  }
  kxtest::TempEnvironment env_;
};

TEST_F(SluiceCorpus, TreeListingAndNodeReportsAgreeWithNetSnmp) {
  Output tree = Sluice({"-a", "-f"});
  ASSERT_EQ(tree.exitCode, 1);
  ASSERT_TRUE(Contains(tree.text, "\n\nFinished.")) << tree.text.substr(0, 2000);
  std::vector<std::vector<uint32_t>> oids;
  std::set<std::string> listed;
  std::istringstream lines(tree.text.substr(tree.text.find("MIB Tree:")));
  std::string line;
  while (std::getline(lines, line)) {
    size_t dash = line.find(" - "), names = line.find(" --- ");
    if (dash == std::string::npos || names == std::string::npos || names < dash) continue;
    ASSERT_EQ(std::stoul(line.substr(0, dash)), oids.size() + 1) << line;
    std::string oid = line.substr(dash + 3, names - dash - 3);
    oids.push_back(Arcs(oid));
    listed.insert(oid);
  }
  ASSERT_GT(oids.size(), 500u);
  for (size_t i = 1; i < oids.size(); ++i)
    ASSERT_LT(oids[i - 1], oids[i]) << "tree not in OID order at " << i;
  EXPECT_TRUE(Contains(tree.text, "\n\n" + std::to_string(oids.size()) + " nodes in MIB tree."));

  Output full = Sluice({"-a", "*"});
  std::vector<Report> reports = ParseReports(full.text.substr(full.text.find("MIB Tree Info:")));
  ASSERT_EQ(reports.size(), oids.size());

  // Every node by its OID through snmptranslate, on the same module files.
  std::vector<std::string> args = {"/usr/bin/snmptranslate", "-Td", "-OS"};
  for (const Report &r : reports) {
    EXPECT_TRUE(listed.count(r.oid)) << r.name << " " << r.oid;
    args.push_back("." + r.oid);
  }
  std::vector<std::string> env = {"MIBDIRS=" + env_.Path("src").string(), "MIBS=ALL"};
  std::vector<Translation> translations = ParseTranslations(kxtest::RunProgram(args, env).text);
  ASSERT_EQ(translations.size(), reports.size());

  std::vector<std::string> problems;
  size_t compared = 0, detailed = 0;
  std::set<std::string> kinds;
  for (size_t i = 0; i < reports.size(); ++i) {
    const Report &r = reports[i];
    const Translation &t = translations[i];
    std::string where = r.module + "::" + r.name + " (" + r.oid + ") ";
    if (t.modules.count("#-1")) continue;  // net-snmp's own top of the tree
    ++compared;
    kinds.insert(r.type);
    if (t.oid != r.oid) problems.push_back(where + "net-snmp's OID " + t.oid + " for " + t.label);
    if (t.name != r.name) problems.push_back(where + "net-snmp's name " + t.label);
    if (!t.modules.count(r.module))
      problems.push_back(where + "module not among net-snmp's " + *t.modules.begin());
    if (!SameKind(t.kind, r.type)) {
      problems.push_back(where + "kind " + r.type + " vs " + t.kind);
    }
    // Details only where net-snmp took the definition from this one module.
    if (t.modules.size() != 1) continue;
    ++detailed;
    if (!t.status.empty() && t.status != r.status)
      problems.push_back(where + "status " + r.status + " vs " + t.status);
    if (!t.access.empty() && t.access != r.access)
      problems.push_back(where + "access " + r.access + " vs " + t.access);
    std::string syntax = SyntaxOf(t.syntax);
    if (!syntax.empty() && syntax != r.syntax)
      problems.push_back(where + "syntax " + r.syntax + " vs " + t.syntax);
    if (!t.description.empty() && Collapse(r.description) != t.description) {
      problems.push_back(where + "description differs: " + Collapse(r.description).substr(0, 80));
    }
  }

  // The same nodes by module-qualified name and by OID report the same node.
  std::vector<std::string> lookups = {"-a"};
  for (const Report &r : reports) {
    std::string qualified = r.module + "." + r.name;
    if (qualified.size() > 11) lookups.push_back(qualified);
    lookups.push_back(r.oid);
  }
  std::string again = Sluice(lookups).text;
  std::vector<Report> found = ParseReports(again.substr(again.find("Total load time")));
  ASSERT_EQ(found.size(), lookups.size() - 1);
  std::map<std::string, const Report *> byOid;
  for (const Report &r : reports) byOid[r.oid] = &r;
  for (size_t i = 0; i < found.size(); ++i) {
    auto it = byOid.find(found[i].oid);
    if (it == byOid.end() || it->second->name != found[i].name) {
      problems.push_back(lookups[i + 1] + " reports " + found[i].name + " " + found[i].oid);
    }
  }
  std::string report;
  for (size_t i = 0; i < problems.size() && i < 200; ++i) report += problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << reports.size() << " differ:\n" << report;
  EXPECT_GT(compared, 500u);
  EXPECT_GT(detailed, 300u);
  for (const char *kind : {"OBJECT-TYPE", "MODULE-IDENTITY", "NOTIFICATION-TYPE", "OBJECT-GROUP",
                           "MODULE-COMPLIANCE", "OBJECT-IDENTIFIER"}) {
    EXPECT_TRUE(kinds.count(kind)) << kind;
  }
}

}  // namespace
