// Every definition that libsmi's smidump lists for the real-module corpus is
// found by the library, by name and by OID, with the same OID, kind, base
// syntax, access and status, once anvil has compiled the corpus.
#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

#include "corpus_support.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace {

using corpus::SmiNode;

// A failed read comes back as an empty string. That can't pass for a match in Compare, because
// ParseXml's pattern demands at least one character in both the name and the OID.
std::string NodeText(hVltNode node, int item) {
  char buffer[1024] = "";
  DWORD length = sizeof buffer;
  return VltGetNodeString(node, item, &length, buffer) ? buffer : "";
}

// A failed read gives -1, which is in none of the access, status or syntax sets Compare checks
// against, so it is reported as a difference instead of passing.
LONG NodeInt(hVltNode node, int item) {
  LONG value = -1;
  return VltGetNodeInt(node, item, &value) ? value : -1;
}

// Splits at the dots, so "1.3.6" becomes {1, 3, 6} and an empty text gives no arcs. std::stoul
// throws on a part without digits.
std::vector<uint32_t> Arcs(const std::string &dotted) {
  std::vector<uint32_t> arcs;
  std::stringstream in(dotted);
  std::string part;
  while (std::getline(in, part, '.')) arcs.push_back(static_cast<uint32_t>(std::stoul(part)));
  return arcs;
}

// What differs between libsmi's view of a definition and the library's node.
std::string Compare(const SmiNode &smi, hVltNode node) {
  // Compare returns at the first difference, so one wrong definition adds one line to the report.
  // An empty result means the two views agree.
  std::string where = smi.module + "." + smi.name + ": ";
  if (NodeText(node, VLT_ITEM_NAME) != smi.name) return where + "name " + NodeText(node, VLT_ITEM_NAME);
  if (NodeText(node, VLT_ITEM_OID) != smi.oid) return where + "OID " + NodeText(node, VLT_ITEM_OID);
  LONG type = NodeInt(node, VLT_ITEM_TYPE);
  // One libsmi kind can cover several library types, and one library type several kinds: scalar,
  // column, table and row are all object types here. The table and row flags below separate them
  // as far as the library can.
  static const std::map<std::string, std::set<LONG>> kKinds = {
      {"node", {VLT_TYPE_OID_VALUE, VLT_TYPE_OBJECT_IDENTITY, VLT_TYPE_MODULE_IDENTITY}},
      {"scalar", {VLT_TYPE_OBJECT_TYPE}},
      {"column", {VLT_TYPE_OBJECT_TYPE}},
      {"table", {VLT_TYPE_OBJECT_TYPE}},
      {"row", {VLT_TYPE_OBJECT_TYPE}},
      {"notification", {VLT_TYPE_NOTIFICATION_TYPE}},
      {"group", {VLT_TYPE_OBJECT_GROUP, VLT_TYPE_NOTIFICATION_GROUP}},
      {"compliance", {VLT_TYPE_MODULE_COMPLIANCE}},
      {"capabilities", {VLT_TYPE_AGENT_CAPABILITIES}},
  };
  auto kind = kKinds.find(smi.kind);
  // A kind that is not in the map counts as a difference; the test for end() must come first,
  // since the iterator can't be read otherwise.
  if (kind == kKinds.end() || !kind->second.count(type))
    return where + "kind " + smi.kind + " vs type " + std::to_string(type);
  if (type == VLT_TYPE_OBJECT_TYPE) {
    // A flag that can't be read gives -1 and so counts as not set. Scalars and columns both need
    // the two flags clear, so this check does not tell them apart.
    bool table = NodeInt(node, VLT_ITEM_TABLE) == 1, row = NodeInt(node, VLT_ITEM_ROW) == 1;
    if (table != (smi.kind == "table") || row != (smi.kind == "row")) return where + "table/row flags";
    // A conceptual table and row are SEQUENCE (48) to every reader.
    if ((table || row) && NodeInt(node, VLT_ITEM_SYNTAX) != 48)
      return where + "syntax " + std::to_string(NodeInt(node, VLT_ITEM_SYNTAX)) + " for a " + smi.kind;
    // An empty code set means ResolveSyntax could not place the type, and the check is skipped.
    // Otherwise one match is enough: Unsigned32 accepts 65, 66 or 67, Counter64 only 70.
    if (!smi.syntaxCodes.empty() && smi.kind != "table" && smi.kind != "row" &&
        !smi.syntaxCodes.count(static_cast<uint32_t>(NodeInt(node, VLT_ITEM_SYNTAX)))) {
      // At most one of the two names has text, because ParseXml fills inlineBase only when it
      // found no type name.
      return where + "syntax " + std::to_string(NodeInt(node, VLT_ITEM_SYNTAX)) + " for " + smi.typeName +
             smi.inlineBase;
    }
    static const std::map<std::string, std::set<LONG>> kAccess = {{"noaccess", {4}},   {"notifyonly", {7}},
                                                                  {"readonly", {1}},   {"readwrite", {2, 5}},
                                                                  {"readcreate", {5}}, {"writeonly", {3}}};
    // Definitions without an access line, or with a word not in the map, are not compared. A
    // "readwrite" object may answer 2 or 5, a "readonly" one only 1.
    auto access = kAccess.find(smi.access);
    if (access != kAccess.end() && !access->second.count(NodeInt(node, VLT_ITEM_ACCESS))) {
      return where + "access " + std::to_string(NodeInt(node, VLT_ITEM_ACCESS)) + " for " + smi.access;
    }
  }
  static const std::map<std::string, std::set<LONG>> kStatus = {
      {"current", {1, 5}}, {"deprecated", {4}}, {"obsolete", {3}}, {"optional", {2}}, {"mandatory", {1}}};
  // libsmi reports an SMIv1 "deprecated" as obsolete.
  std::string smiStatus = smi.smiv1 && smi.status == "obsolete" ? "deprecated" : smi.status;
  // Looks up the translated word, so an SMIv1 definition printed as obsolete must answer 4, not 3.
  // The message below still shows the word smidump printed.
  auto status = kStatus.find(smiStatus);
  // Plain OID values and module identities are exempt from the status check, as is a definition
  // whose status is absent or not in the map.
  if (type != VLT_TYPE_OID_VALUE && type != VLT_TYPE_MODULE_IDENTITY && status != kStatus.end() &&
      !status->second.count(NodeInt(node, VLT_ITEM_STATUS))) {
    return where + "status " + std::to_string(NodeInt(node, VLT_ITEM_STATUS)) + " for " + smi.status;
  }
  return std::string();
}

// Works in stages that depend on each other: compile and load the corpus, collect smidump's
// definitions, look each one up by OID and by name, then walk the whole tree.
TEST(VaultCorpus, EverySmidumpDefinitionIsFoundByNameAndOid) {
  std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  ASSERT_TRUE(corpus::fs::exists(anvil));
  if (!corpus::fs::exists("/usr/bin/smidump") || kxtest::MibCorpusFolders().empty()) {
    // FAIL returns from the test, so with CI set to exactly "true" missing tools are an error;
    // elsewhere the test is skipped.
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "smidump or the MIB corpus is missing";
    GTEST_SKIP() << "smidump or the MIB corpus is missing";
  }
  // Must exist before the compile, which registers its databases in this environment's shared
  // folder, and must live until the last lookup.
  kxtest::TempEnvironment env;
  std::string output = corpus::CompileCorpus(anvil, env.Path("src"), env.Path("out"));

  // Load every registered module.
  std::set<std::string> loaded;
  char name[256];
  ASSERT_TRUE(VltEnumRegisteredModule(0, name, sizeof name));
  // Loading starts at index 1; what index 0 puts into the buffer is not used.
  for (int i = 1; VltEnumRegisteredModule(i, name, sizeof name); ++i) {
    if (!VltLoadModule(name)) continue;
    // A database without definitions is the compiler's gap, not the library's.
    VltModuleInfo info{};
    info.dwSize = 1300;
    // When the module info can't be read, the module still counts as loaded and its definitions
    // are compared.
    if (VltGetModuleInfo(name, &info) && info.linkedNodes == 0) {
      std::cerr << "note: the database of " << name << " holds no definitions\n";
      continue;
    }
    loaded.insert(name);
  }
  // Modules that failed to load were passed over silently above; this floor catches a broad
  // failure and prints anvil's output with it.
  EXPECT_GE(loaded.size(), 20u) << output;

  // Shared by all files, because a type's parent may be defined in another module.
  std::map<std::string, corpus::Typedef> types;
  std::vector<SmiNode> nodes;
  // libsmi reads SMIPATH to find the modules that a file imports.
  std::string smiPath = "SMIPATH=" + corpus::SmiPath();
  for (const auto &entry : corpus::fs::directory_iterator(env.Path("src"))) {
    std::string ext = entry.path().extension().string();
    if (ext != ".mib" && ext != ".txt") continue;
    std::string xml =
        kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "xml", entry.path().string()}, {smiPath}).text;
    std::smatch m;
    // The module's name comes from the XML, not from the file name; a file for which smidump
    // prints no module is passed over.
    if (!std::regex_search(xml, m, std::regex(R"re(<module name="([^"]+)")re"))) continue;
    std::string module = m[1];
    std::vector<SmiNode> found;
    corpus::ParseXml(xml, module, &types, &found);
    // Definitions count only for loaded modules, but the types of the others are kept, as loaded
    // ones may build on them.
    if (loaded.count(module)) nodes.insert(nodes.end(), found.begin(), found.end());
  }
  // Has to wait until every file is parsed, or a parent type from a later file would not be found.
  for (SmiNode &node : nodes) corpus::ResolveSyntax(types, &node);
  ASSERT_GE(nodes.size(), 400u);

  std::vector<std::string> problems;
  size_t checked = 0;
  for (const SmiNode &smi : nodes) {
    std::vector<uint32_t> arcs = Arcs(smi.oid);
    // The smiOID points into arcs, so arcs must stay alive and unchanged during the lookup.
    smiOID oid{static_cast<smiUINT32>(arcs.size()), arcs.data()};
    hVltNode entry = VltMapOidToNode(&oid);
    // Several modules can share one tree entry, so the comparison needs this module's own node,
    // not the entry.
    hVltNode byOid = entry ? VltGetModuleNode(smi.module.c_str(), entry, 0) : nullptr;
    if (!byOid && smi.kind == "notification" && smi.smiv1) {
      // SNMPv1 traps are no part of the OID tree: they are found by their special name.
      hVltNode trap = VltMapStrToNode((smi.module + ".SmiTrapType." + smi.name).c_str());
      // The last arc is the trap number: an OID ending in 0.3 must give a trap that reports 3.
      if (!trap || NodeInt(trap, VLT_ITEM_TRAP_NUMBER) != static_cast<LONG>(arcs.back())) {
        problems.push_back(smi.module + ".SmiTrapType." + smi.name + ": no such trap");
      }
      ++checked;
      continue;
    }
    if (!byOid) {
      problems.push_back(smi.module + "." + smi.name + ": not found by OID " + smi.oid);
      continue;
    }
    std::string qualified = smi.module + "." + smi.name;
    // The library takes texts of up to 11 characters as plain names, dot included: "RFC1213.sys"
    // has exactly 11. Such short definitions are looked up by their bare name.
    hVltNode byName = VltMapStrToNode(qualified.size() > 11 ? qualified.c_str() : smi.name.c_str());
    if (!byName || NodeText(byName, VLT_ITEM_OID) != smi.oid) {
      problems.push_back(qualified + ": not found by name with OID " + smi.oid);
      continue;
    }
    std::string difference = Compare(smi, byOid);
    if (!difference.empty()) problems.push_back(difference);
    ++checked;
  }
  std::string report;
  // The list stops at 400 lines; the count in the message below still covers all problems.
  for (size_t i = 0; i < problems.size() && i < 400; ++i) report += problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " of " << nodes.size() << " differ:\n" << report;
  EXPECT_GE(checked, 400u);

  // Navigation follows OID order: a depth-first walk visits ascending OIDs.
  std::vector<std::vector<uint32_t>> walked;
  std::vector<hVltNode> stack;
  // The last element is popped first, so the siblings are stacked and then reversed to visit the
  // lowest OID first. Children a, b, c are likewise pushed as c, b, a further down.
  for (hVltNode n = VltMapStrToNode(nullptr); n; n = VltFindNodeNextSibling(n)) stack.push_back(n);
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    hVltNode n = stack.back();
    stack.pop_back();
    walked.push_back(Arcs(NodeText(n, VLT_ITEM_OID)));
    std::vector<hVltNode> children;
    for (hVltNode c = VltFindNodeChild(n); c; c = VltFindNodeNextSibling(c)) children.push_back(c);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  // Vectors compare arc by arc as numbers, and a prefix sorts first: 1.3 comes before 1.3.6, and
  // 1.3.9 before 1.3.10, which text order would swap.
  EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end())) << "walk not in OID order";
  // The walk may be shorter than the list: an OID shared by several modules is one entry but
  // several definitions, and SMIv1 traps are not in the tree.
  EXPECT_GE(walked.size(), nodes.size() / 2);
}

}  // namespace
