// The real-module corpus (erlang-snmp's and net-snmp's MIB modules) compiled
// by anvil into a temporary shared folder, and what libsmi's smidump says
// about each module, for comparison with the library's answers.
#pragma once

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/run_program.h"

namespace corpus {

namespace fs = std::filesystem;

// The corpus folders as one colon-separated search path.
inline std::string SmiPath() {
  std::string path;
  for (const std::string &f : kxtest::MibCorpusFolders()) path += (path.empty() ? "" : ":") + f;
  return path;
}

// Copies the corpus sources into SRC and compiles them all (with the modules
// they import) into databases in OUT, registered in the shared folder of the
// environment. Returns anvil's output.
inline std::string CompileCorpus(const std::string &anvil, const fs::path &src, const fs::path &out) {
  kxtest::CopyMibCorpus(src);
  return kxtest::CompileWithAnvil(anvil, src, out);
}

// One definition as libsmi sees it.
struct SmiNode {
  std::string module;
  std::string name;
  std::string kind;  // node, scalar, table, row, column, notification, group, compliance, capabilities
  std::string oid;
  std::string status;
  std::string access;
  bool smiv1 = false;
  std::string typeName;            // the named type of its syntax
  std::string inlineBase;          // libsmi's base type of an unnamed restriction
  std::set<uint32_t> syntaxCodes;  // the library's base syntax codes that fit libsmi's type
};

// The library's syntax codes that a libsmi type name may stand for.
inline std::set<uint32_t> CodesOfBuiltin(const std::string &name) {
  static const std::map<std::string, std::set<uint32_t>> kBuiltins = {
      {"Integer32", {2}},
      {"INTEGER", {2}},
      {"Enumeration", {2}},
      {"OctetString", {4, 64, 68, 69}},
      {"Bits", {4}},
      {"ObjectIdentifier", {6}},
      {"Unsigned32", {65, 66, 67}},
      {"Gauge32", {66}},
      {"Counter32", {65}},
      {"Counter64", {70}},
      {"TimeTicks", {67}},
      {"IpAddress", {64}},
      {"Opaque", {68}},
      {"Unsigned64", {70}},
      {"Counter", {65}},
      {"Gauge", {66}},
      {"NetworkAddress", {64}},
  };
  auto it = kBuiltins.find(name);
  return it == kBuiltins.end() ? std::set<uint32_t>() : it->second;
}

struct Typedef {
  std::string basetype;
  std::string parent;
};

// Reads smidump's XML of one module: its type definitions and definitions with OIDs.
inline void ParseXml(const std::string &xml, const std::string &module, std::map<std::string, Typedef> *types,
                     std::vector<SmiNode> *nodes) {
  bool smiv1 = xml.find("language=\"SMIv1\"") != std::string::npos;
  static const std::regex kStart(
      R"re(<(node|scalar|table|row|column|notification|group|compliance|capabilities) name="([^"]+)" oid="([0-9.]+)"(?: status="([a-z]+)")?(/?)>)re");
  static const std::regex kNamedTypedef(R"re(<typedef name="([^"]+)" basetype="([A-Za-z0-9]+)")re");
  static const std::regex kInlineTypedef(R"re(<typedef basetype="([A-Za-z0-9]+)">)re");
  static const std::regex kParent(R"re(<parent module="[^"]*" name="([^"]+)"/>)re");
  static const std::regex kType(R"re(<type module="[^"]*" name="([^"]+)"/>)re");
  static const std::regex kAccess(R"re(<access>([a-z]+)</access>)re");
  static const std::regex kEnd(
      R"re(</(node|scalar|table|row|column|notification|group|compliance|capabilities)>)re");
  std::istringstream in(xml);
  std::string line, currentType, pendingBase, pendingTypeName;
  bool open = false;
  SmiNode current;
  std::smatch m;
  while (std::getline(in, line)) {
    if (!open && std::regex_search(line, m, kNamedTypedef)) {
      currentType = m[1];
      (*types)[currentType].basetype = m[2];
      continue;
    }
    if (!open && !currentType.empty() && std::regex_search(line, m, kParent)) {
      (*types)[currentType].parent = m[1];
      continue;
    }
    if (line.find("</typedef>") != std::string::npos && !open) currentType.clear();
    if (std::regex_search(line, m, kStart)) {
      current = SmiNode();
      current.module = module;
      current.name = m[2];
      current.kind = m[1];
      current.oid = m[3];
      current.status = m[4];
      current.smiv1 = smiv1;
      pendingBase.clear();
      pendingTypeName.clear();
      if (m[5] == "/") {
        nodes->push_back(current);
      } else {
        open = true;
      }
      continue;
    }
    if (!open) continue;
    if (pendingBase.empty() && pendingTypeName.empty() && std::regex_search(line, m, kInlineTypedef)) {
      pendingBase = m[1];
    } else if (!pendingBase.empty() && pendingTypeName.empty() && std::regex_search(line, m, kParent)) {
      pendingTypeName = m[1];
    } else if (pendingBase.empty() && pendingTypeName.empty() && std::regex_search(line, m, kType)) {
      pendingTypeName = m[1];
    } else if (std::regex_search(line, m, kAccess)) {
      current.access = m[1];
    } else if (std::regex_search(line, m, kEnd)) {
      current.typeName = pendingTypeName;
      current.inlineBase = pendingTypeName.empty() ? pendingBase : std::string();
      nodes->push_back(current);
      open = false;
    }
  }
}

// The library's syntax codes that fit a definition's type: named types are
// followed to a built-in type; an unnamed restriction gives libsmi's base type.
inline void ResolveSyntax(const std::map<std::string, Typedef> &types, SmiNode *node) {
  std::string name = node->typeName;
  for (int depth = 0; !name.empty() && depth < 16; ++depth) {
    std::set<uint32_t> codes = CodesOfBuiltin(name);
    if (!codes.empty()) {
      node->syntaxCodes = codes;
      return;
    }
    auto it = types.find(name);
    if (it == types.end()) return;
    if (it->second.parent.empty()) {
      node->syntaxCodes = CodesOfBuiltin(it->second.basetype);
      return;
    }
    name = it->second.parent;
  }
  if (!node->inlineBase.empty()) node->syntaxCodes = CodesOfBuiltin(node->inlineBase);
}

}  // namespace corpus
