// The real-module corpus (erlang-snmp's and net-snmp's MIB modules) compiled
// by anvil into a temporary shared folder, and what libsmi's smidump says
// about each module, for comparison with the library's answers.
#pragma once

#include <fcntl.h>
#include <glob.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace corpus {

namespace fs = std::filesystem;

// Folders of the corpus sources; the first erlang-snmp version found.
inline std::vector<std::string> SourceFolders() {
  std::vector<std::string> folders;
  glob_t g{};
  if (glob("/usr/lib/erlang/lib/snmp-*/mibs", 0, nullptr, &g) == 0 && g.gl_pathc > 0) {
    folders.push_back(g.gl_pathv[0]);
    folders.push_back(std::string(g.gl_pathv[0]) + "/v1");
  }
  globfree(&g);
  if (fs::is_directory("/usr/share/snmp/mibs")) folders.push_back("/usr/share/snmp/mibs");
  return folders;
}

inline std::string SmiPath() {
  std::string path;
  for (const std::string &f : SourceFolders()) path += (path.empty() ? "" : ":") + f;
  return path;
}

// Runs a program with an argument vector (no shell) and returns its standard output.
inline std::string Run(const std::vector<std::string> &args, const std::vector<std::string> &extraEnv = {},
                       int *exitCode = nullptr) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char *> argv;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char **e = environ; *e; ++e) envText.push_back(*e);
  for (const std::string &e : extraEnv) envText.push_back(e);
  std::vector<char *> envp;
  for (std::string &e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  if (rc == 0) {
    char buffer[65536];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  } else if (exitCode) {
    *exitCode = -1;
  }
  close(out[0]);
  return text;
}

// Copies the corpus sources into SRC, registers them with anvil's scan and
// compiles them all (with the modules they import) into databases in OUT,
// registered in the shared folder of the environment. Returns anvil's output.
inline std::string CompileCorpus(const std::string &anvil, const fs::path &src, const fs::path &out) {
  fs::create_directories(src);
  fs::create_directories(out);
  for (const std::string &folder : SourceFolders()) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".mib" || ext == ".txt")) {
        fs::copy_file(entry.path(), src / entry.path().filename(), fs::copy_options::skip_existing);
      }
    }
  }
  std::string all = (src / "*").string();
  std::string output = Run({anvil, all, "-Lc", "-Rso", "-Pe"});
  output += Run({anvil, all, "-B", "-Rr", "-Rf", "-Sa" + out.string() + "/", "-Rdo", "-Pe"});
  return output;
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
