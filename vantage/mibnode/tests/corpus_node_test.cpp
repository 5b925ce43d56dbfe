// The node helpers and the node access object over every definition of the
// real-module corpus, against libsmi (smidump -f xml for the definitions,
// -f smiv2 for INDEX, AUGMENTS and DEFVAL) and net-snmp (snmptranslate -Td
// for SYNTAX, MAX-ACCESS, STATUS, DESCRIPTION and the full path).
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "common/MibNodeHelpers.h"
#include "corpus_support.h"
#include "mib_test_support.h"
#include "mibnode/SimpleMib.h"

namespace {

namespace fs = std::filesystem;

// What smidump -f smiv2 says of a definition.
struct SmiV2Block {
  std::string keyword;  // OBJECT-TYPE, OBJECT-IDENTITY ...
  // Entries already have the form the node object lists: the name and a blank, or the name and "
  // (Implied)".
  std::vector<std::string> index;
  std::vector<std::string> augments;
  std::string defval;
};

// What snmptranslate -Td says of a definition.
struct TranslateBlock {
  std::string from;  // the "-- FROM" modules
  // path keeps the raw text between the braces; description loses its quotes and line breaks once
  // all lines are read.
  std::string syntax, access, status, description, path;
};

// Turns each run of blanks, tabs and line breaks into one blank and drops those at both ends, so "
// a   b " becomes "a b". Texts that differ only in wrapping then compare equal.
std::string Collapse(const std::string &text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Treats commas and braces as blanks, so "{ ifIndex, IMPLIED ifName }" gives the three words
// ifIndex, IMPLIED and ifName.
std::vector<std::string> Items(std::string text) {
  std::vector<std::string> items;
  for (char &c : text) {
    if (c == ',' || c == '{' || c == '}') c = ' ';
  }
  std::istringstream in(text);
  std::string word;
  while (in >> word) items.push_back(word);
  return items;
}

// The braces' content of a clause line "  KEY  { ... }".
std::string Braces(const std::string &line) {
  // Takes the first opening and the last closing brace, so nested braces stay in the content:
  // "DEFVAL { { a, b } }" keeps "{ a, b }".
  const size_t open = line.find('{'), close = line.rfind('}');
  return open == std::string::npos || close == std::string::npos ? ""
                                                                 : line.substr(open + 1, close - open - 1);
}

// Reads line by line, with current naming the open definition. A headline opens one, clause lines
// fill its block, and a line starting with "::=" closes it, so that later lines are not credited
// to it.
std::map<std::string, SmiV2Block> ParseSmiV2(const std::string &text) {
  std::map<std::string, SmiV2Block> blocks;
  std::istringstream in(text);
  std::string line, current;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    // A headline starts in the first column with a lower-case name and an upper-case keyword, as
    // in "ifTable OBJECT-TYPE". Module and type names start with a capital and are passed over.
    if (!line.empty() && line[0] != ' ' && !second.empty() &&
        std::isupper(static_cast<unsigned char>(second[0])) &&
        std::islower(static_cast<unsigned char>(first[0]))) {
      current = first;
      std::string keyword = second;
      // "OBJECT IDENTIFIER" is two words, so the second word read is only "OBJECT"; the hyphenated
      // form matches the other keywords.
      if (second == "OBJECT")
        keyword = line.find("IDENTIFIER") != std::string::npos ? "OBJECT-IDENTIFIER" : second;
      blocks[current].keyword = keyword;
      continue;
    }
    if (current.empty()) continue;
    if (first == "INDEX") {
      std::vector<std::string> items = Items(Braces(line));
      for (size_t i = 0; i < items.size(); ++i) {
        // The ++i takes the name after IMPLIED along, so "a, IMPLIED b" gives "a " and "b
        // (Implied)". The bound keeps a trailing IMPLIED from reading past the list.
        if (items[i] == "IMPLIED" && i + 1 < items.size()) {
          blocks[current].index.push_back(items[++i] + " (Implied)");
        } else {
          blocks[current].index.push_back(items[i] + " ");
        }
      }
    } else if (first == "AUGMENTS") {
      blocks[current].augments = Items(Braces(line));
    } else if (first == "DEFVAL") {
      blocks[current].defval = Collapse(Braces(line));
    } else if (first == "::=") {
      current.clear();
    }
  }
  return blocks;
}

// Blocks are keyed by the bare name, as the headline's module is dropped; the caller puts the
// module back from the FROM line.
std::map<std::string, TranslateBlock> ParseTranslate(const std::string &text) {
  std::map<std::string, TranslateBlock> blocks;
  std::istringstream in(text);
  std::string line, current;
  bool inDescription = false;
  while (std::getline(in, line)) {
    // A headline looks like "IF-MIB::ifIndex"; the test for "::=" keeps the path line from being
    // taken for one.
    if (line.find("::") != std::string::npos && line.find("::=") == std::string::npos && line[0] != ' ') {
      current = line.substr(line.find("::") + 2);
      continue;
    }
    if (current.empty()) continue;
    TranslateBlock &b = blocks[current];
    // Comes before the clause tests, so that a description line that looks like a clause stays
    // description. The line with the next quote ends it.
    if (inDescription) {
      b.description += "\n" + line;
      if (line.find('"') != std::string::npos) inDescription = false;
      continue;
    }
    const size_t tab = line.find('\t');
    const std::string key = tab == std::string::npos ? "" : Collapse(line.substr(0, tab));
    const std::string value = tab == std::string::npos ? "" : line.substr(line.find_first_not_of('\t', tab));
    // The marker is ten characters long, tab included, so substr(10) leaves just the modules.
    if (line.rfind("  -- FROM\t", 0) == 0) b.from = line.substr(10);
    if (key == "SYNTAX") b.syntax = Collapse(value);
    if (key == "MAX-ACCESS") b.access = value;
    if (key == "STATUS") b.status = value;
    if (key == "DESCRIPTION") {
      b.description = value;
      // A value of one character is just the opening quote, although it also ends in a quote, so
      // the text goes on in the next lines.
      inDescription = value.size() < 2 || value.back() != '"';
    }
    if (line.rfind("::= {", 0) == 0) b.path = Braces(line);
  }
  // The quotes can come off only here, when the descriptions of several lines are complete.
  for (auto &[name, b] : blocks) {
    if (b.description.size() >= 2)
      b.description = Collapse(b.description.substr(1, b.description.size() - 2));
  }
  return blocks;
}

// The full path in the node object's form: "iso(1).org(3)...name(n)".
std::string ExpectedPath(const std::string &braces, const std::string &name) {
  std::vector<std::string> items = Items(braces);
  if (items.empty()) return "";
  // net-snmp gives the last level as a number alone, so the name is added: "iso(1) org(3) 6" with
  // dod becomes "iso(1).org(3).dod(6)".
  items.back() = name + "(" + items.back() + ")";
  std::string path;
  for (const std::string &item : items) path += (path.empty() ? "" : ".") + item;
  return path;
}

// Our full path with the levels net-snmp leaves unnamed ("32473") shown
// by their number alone: the compiler names such an arc itself.
std::string UnnamedLevelsAsNumbers(const std::string &ours, const std::string &braces) {
  std::vector<std::string> theirs = Items(braces);
  std::vector<std::string> levels;
  std::istringstream in(ours);
  std::string level;
  while (std::getline(in, level, '.')) levels.push_back(level);
  std::string path;
  for (size_t i = 0; i < levels.size(); ++i) {
    std::string item = levels[i];
    const bool numeric = i < theirs.size() && theirs[i].find_first_not_of("0123456789") == std::string::npos;
    // The last level is left alone, because it is a bare number in net-snmp's list and
    // ExpectedPath gives it its name. Ours "a(1).b(5).c(2)" against "a(1) 5 2" gives
    // "a(1).5.c(2)".
    if (numeric && i + 1 < levels.size() && item.find('(') != std::string::npos) item = theirs[i];
    path += (path.empty() ? "" : ".") + item;
  }
  return path;
}

// The enumeration "{a(1), b(2)}" of a SYNTAX line, as "a(1)" items.
std::vector<std::string> Enumeration(const std::string &syntax) {
  if (syntax.find('{') == std::string::npos) return {};
  return Items(Braces(syntax));
}

// The ranges "(0..255 | 300)" of a SYNTAX line, as "0..255" items.
std::vector<std::string> Ranges(const std::string &syntax) {
  const size_t open = syntax.rfind('('), close = syntax.rfind(')');
  // An enumeration has parentheses too, so a SYNTAX with braces yields no ranges.
  if (open == std::string::npos || close < open || syntax.find('{') != std::string::npos) return {};
  std::vector<std::string> ranges;
  std::istringstream in(syntax.substr(open + 1, close - open - 1));
  std::string word;
  while (in >> word) {
    if (word != "|") ranges.push_back(word);
  }
  return ranges;
}

// A DEFVAL text without quotes, blanks and the hex marker ('7F'H), lower case.
std::string DefValText(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == ' ') continue;
    if (c == '\'') {
      if (i + 1 < text.size() &&
          (text[i + 1] == 'H' || text[i + 1] == 'h' || text[i + 1] == 'B' || text[i + 1] == 'b'))
        ++i;
      continue;
    }
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out.empty() ? "<empty>" : out;
}

// Cuts the four-character prefix from each line; a shorter line would make substr throw.
std::vector<std::string> Unnumbered(const TStringList &list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list[i].substr(4));
  return lines;
}

class CorpusNodes : public mibtest::MibTest {};

// Works in three stages: smidump supplies the nodes and clauses of the loaded modules,
// snmptranslate the remaining texts, and then the node helpers and TSimpleMib are asked about the
// definitions. Differences are gathered in problems instead of failing at once, so one run shows
// them together.
TEST_F(CorpusNodes, EveryDefinitionAsLibsmiAndNetSnmpSeeIt) {
  MIBTEST_REQUIRE_CORPUS();
  KXTEST_REQUIRE_TOOL("smidump");
  KXTEST_REQUIRE_TOOL("snmptranslate");
  mibtest::LoadAll();
  const fs::path src = mibtest::TMibEnvironment::Path("src");
  const std::string smiPath = "SMIPATH=" + src.string();

  std::map<std::string, corpus::Typedef> types;
  std::vector<corpus::SmiNode> nodes;
  std::map<std::string, std::map<std::string, SmiV2Block>> smiv2;  // module -> name -> block
  for (const auto &entry : fs::directory_iterator(src)) {
    const std::string file = entry.path().string();
    std::string xml = kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "xml", file}, {smiPath}).text;
    const size_t at = xml.find("<module name=\"");
    if (at == std::string::npos) continue;
    const std::string module = xml.substr(at + 14, xml.find('"', at + 14) - at - 14);
    VltModuleInfo info{};
    info.dwSize = 1300;
    // Modules that are not loaded or have no linked nodes are left out before anything of them is
    // stored, so the later loops expect nothing of them.
    if (!VltGetModuleInfo(module.c_str(), &info) || info.linkedNodes == 0) continue;
    corpus::ParseXml(xml, module, &types, &nodes);
    smiv2[module] =
        ParseSmiV2(kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "smiv2", file}, {smiPath}).text);
  }
  ASSERT_GE(nodes.size(), 400u);

  std::map<std::string, TranslateBlock> translated;
  // Asks in batches of 200 to keep each command line bounded: 450 nodes take three runs, of 200,
  // 200 and 50.
  for (size_t first = 0; first < nodes.size(); first += 200) {
    std::vector<std::string> args = {"snmptranslate", "-M", src.string(), "-m", "ALL", "-Td"};
    for (size_t i = first; i < std::min(nodes.size(), first + 200); ++i)
      args.push_back(nodes[i].module + "::" + nodes[i].name);
    std::string out;
    ASSERT_EQ(kxtest::RunCommand(args, 60000, &out), 0);
    for (auto &[name, block] : ParseTranslate(out)) {
      // net-snmp merges definitions of one name from several modules; only
      // a definition of the asked module alone is compared.
      if (block.from.find(',') == std::string::npos) translated[block.from + "::" + name] = block;
    }
  }

  TSimpleMib mib;
  std::vector<std::string> problems;
  size_t checked = 0, paths = 0, enumerations = 0, indexes = 0, defvals = 0, descriptions = 0;
  // Records a difference and stays silent on a match. The branch is chosen at compile time,
  // because a number cannot be looped over like a list and the unused branches must not be
  // compiled for it.
  auto expectEqual = [&](const std::string &where, const auto &ours, const auto &theirs) {
    if (ours == theirs) return;
    std::ostringstream s;
    s << where << ": ours ";
    if constexpr (std::is_same_v<std::decay_t<decltype(ours)>, std::string>) {
      s << "'" << ours << "' theirs '" << theirs << "'";
    } else if constexpr (std::is_arithmetic_v<std::decay_t<decltype(ours)>>) {
      s << ours << " theirs " << theirs;
    } else {
      for (const auto &o : ours) s << "[" << o << "]";
      s << " theirs ";
      for (const auto &t : theirs) s << "[" << t << "]";
    }
    problems.push_back(s.str());
  };
  for (const corpus::SmiNode &smi : nodes) {
    if (smi.kind == "notification" && smi.smiv1) continue;  // traps have no place in the OID tree
    const std::string where = smi.module + "::" + smi.name;
    hVltNode entry = FindMibNodeForOidText(smi.oid);
    // The OID leads to an entry, and this step asks for the node of the module under test there,
    // as several modules may define one OID.
    hVltNode node = entry ? VltGetModuleNode(smi.module.c_str(), entry, 0) : nullptr;
    if (!node) {
      problems.push_back(where + ": no node for " + smi.oid);
      continue;
    }
    ++checked;
    // The node helpers.
    expectEqual(
        where + " nearest",
        std::string(FindNearestMibNode(*mibtest::Oid(smi.oid + ".4294967295.1")) == entry ? "same" : "other"),
        std::string("same"));
    expectEqual(where + " name", MibNodeName(node), smi.name);
    expectEqual(where + " module", MibNodeModuleName(node), smi.module);
    expectEqual(where + " oid", MibNodeOidText(node), smi.oid);
    // Tables and rows count as objects here, so IsLeafObjectNode is expected to be true for them
    // as well.
    const bool object =
        smi.kind == "scalar" || smi.kind == "column" || smi.kind == "table" || smi.kind == "row";
    expectEqual(where + " leaf", IsLeafObjectNode(node), object);
    expectEqual(where + " table", IsTableNode(node), smi.kind == "table");
    expectEqual(where + " row", IsTableEntryNode(node), smi.kind == "row");
    expectEqual(where + " column", IsTableColumnNode(node), smi.kind == "column");
    TMibNodeDisplayInfo display;
    GetMibNodeDisplayInfo(node, &display);
    const int image = smi.kind == "table" ? 2 : smi.kind == "row" ? 6 : smi.kind == "column" ? 20 : 4;
    if (object) expectEqual(where + " image", display.image, image);
    // The node access object.
    std::string text;
    // The subscript creates an empty block for a name smidump did not give, and the empty keyword
    // then skips the type comparison.
    const SmiV2Block &v2 = smiv2[smi.module][smi.name];
    if (mib.PrintNodeType(node, text) && !v2.keyword.empty()) {
      expectEqual(where + " type", text,
                  v2.keyword == "OBJECT" ? std::string("OBJECT-IDENTIFIER") : v2.keyword);
    }
    // Names merged from several modules were not stored, so their block is empty and the checks
    // that depend on it are skipped.
    const TranslateBlock &t = translated[where];
    bool warning = false;
    if (!t.status.empty() && mib.PrintNodeStatus(node, text, warning))
      expectEqual(where + " status", text, t.status);
    if (object && !t.access.empty() && mib.PrintNodeMaxAccess(node, text)) {
      expectEqual(where + " access", text, t.access);
    }
    if (!t.path.empty() && mib.PrintNodeFullPath(node, text)) {
      expectEqual(where + " path", UnnamedLevelsAsNumbers(text, t.path), ExpectedPath(t.path, smi.name));
      ++paths;
    }
    // (net-snmp cuts descriptions of several thousand characters short.)
    if (!t.description.empty() && mib.PrintNodeDescription(node, text) && text.size() < 4000) {
      expectEqual(where + " description", Collapse(text), t.description);
      ++descriptions;
    }
    TStringList list;
    const std::vector<std::string> enumeration = Enumeration(t.syntax);
    if (object && !enumeration.empty()) {
      int syntax = 0;
      bool isInteger = false, isTc = false;
      hVltNode defining = nullptr;
      TStringList numbers;
      // A failed call is a problem here, because SYNTAX shows that there are labels to find. The
      // status, access and path checks are just skipped when their call fails.
      if (GetNamedNumbers(node, numbers, &syntax, &isInteger, &defining, &isTc)) {
        std::vector<std::string> labels;
        for (int i = 0; i < numbers.Count(); ++i) labels.push_back(numbers[i]);
        expectEqual(where + " enumeration", labels, enumeration);
        ++enumerations;
      } else {
        problems.push_back(where + ": no named numbers");
      }
    }
    const std::vector<std::string> ranges = Ranges(t.syntax);
    if (object && !ranges.empty() && mib.PrintNodeSyntaxSizes(node, list)) {
      expectEqual(where + " ranges", Unnumbered(list), ranges);
    }
  }
  // INDEX, AUGMENTS and DEFVAL clauses as smidump -f smiv2 writes them.
  for (const auto &[module, blocks] : smiv2) {
    for (const auto &[name, v2] : blocks) {
      if (v2.index.empty() && v2.augments.empty() && v2.defval.empty()) continue;
      const std::string where = module + "::" + name;
      const std::string qualified = module + "." + name;
      hVltNode node = FindMibNodeForName(qualified.size() > 11 ? qualified : name);
      if (!node) {
        problems.push_back(where + ": not found by name");
        continue;
      }
      TStringList list;
      // A missing index list counts as a problem, while AUGMENTS and DEFVAL are compared only if
      // the call succeeds.
      if (!v2.index.empty()) {
        if (mib.PrintNodeIndexes(node, list)) {
          expectEqual(where + " index", Unnumbered(list), v2.index);
          ++indexes;
        } else {
          problems.push_back(where + ": no index list");
        }
      }
      if (!v2.augments.empty() && mib.PrintNodeAugments(node, list)) {
        expectEqual(where + " augments", Unnumbered(list), v2.augments);
      }
      if (!v2.defval.empty() && mib.PrintNodeDefVals(node, list)) {
        // The value lies between the four-character prefix and the last blank. With "5 " after the
        // prefix the blank is at position 5, which leaves a length of 1 and the text "5". A list
        // without exactly one line compares as "<empty>".
        expectEqual(where + " defval",
                    DefValText(list.Count() == 1 ? list[0].substr(4, list[0].rfind(' ') - 4) : ""),
                    DefValText(v2.defval));
        ++defvals;
      }
    }
  }
  // Many checks are skipped when a tool or a call gives nothing, so these lower limits stop the
  // test from passing with hardly anything compared.
  EXPECT_GE(checked, 400u);
  EXPECT_GE(paths, 400u);
  EXPECT_GE(enumerations, 30u);
  EXPECT_GE(indexes, 20u);
  EXPECT_GE(defvals, 10u);
  EXPECT_GE(descriptions, 300u);
  std::string report;
  // Lists at most 40 problems; the count in the message below is the full one.
  for (size_t i = 0; i < problems.size() && i < 40; ++i) report += problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << report;
}

}  // namespace
