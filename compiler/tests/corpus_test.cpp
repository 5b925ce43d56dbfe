// Real modules: every module that Debian's erlang-snmp and net-snmp ship, and
// the project's own modules in the style of deployed vendor modules
// (tests/data), is compiled by the anvil program with its imports, saved and
// registered, and the identifiers its database holds are checked against
// libsmi's smidump.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "smidb/smidb_format.h"
#include "testsupport/source_tree.h"
#include "testsupport/temp_env.h"

extern char **environ;
namespace fs = std::filesystem;

namespace {

// Runs ARGS with standard output into OUTPUT (standard error too with bothStreams).
int Spawn(const std::vector<std::string> &args, const fs::path &output, bool bothStreams = false) {
  std::vector<char *> argv;
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (bothStreams) {
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path &p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool HaveProgram(const char *name) {
  for (const char *dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
    if (fs::exists(std::string(dir) + name)) return true;
  return false;
}

fs::path ErlangMibs() {
  std::error_code ec;
  for (const auto &e : fs::directory_iterator("/usr/lib/erlang/lib", ec))
    if (e.path().filename().string().rfind("snmp-", 0) == 0) return e.path() / "mibs";
  return {};
}

std::string OidText(const std::vector<uint32_t> &oid) {
  std::string s;
  for (size_t i = 0; i < oid.size(); ++i) s += (i ? "." : "") + std::to_string(oid[i]);
  return s;
}

// The (name, OID, kind) set of the module's own definitions, named as smidump
// names them; with FOREIGN, also the "module|name|OID" of every node record
// credited to another module (the imported nodes and their ancestors).
std::set<std::string> DatabaseIdentifiers(const fs::path &path, std::string &module,
                                          std::set<std::string> *foreign = nullptr) {
  std::string bytes = ReadText(path);
  const auto *data = reinterpret_cast<const uint8_t *>(bytes.data());
  std::vector<std::string> strings;
  struct Obj {
    uint32_t kind, marker, line;
    std::string name, oid, module;
  };
  std::vector<Obj> objs;
  std::map<std::string, std::string> oidByName;
  std::vector<std::pair<std::string, std::string>> traps;  // name, enterprise + number
  std::set<std::string> out;
  uint64_t at = 0;
  for (int guard = 0; guard < 1000000; ++guard) {
    smidb::RecordView r(data, bytes.size(), at);
    if (!r.Valid()) {
      ADD_FAILURE() << path << ": bad record at " << at;
      return out;
    }
    auto text = [&](uint32_t slot) { return std::string(r.Text(slot).value_or("")); };
    auto str = [&](uint32_t off) {
      uint32_t i = r.U32(off);
      return i < strings.size() ? strings[i] : std::string();
    };
    uint32_t k = r.Kind();
    if (k == smidb::kModuleHeader) module = text(smidb::module_header::kModuleName);
    if (k == smidb::kString) strings.push_back(text(smidb::string_rec::kText));
    std::vector<uint32_t> oid;
    if (k == smidb::kOidValue || k == smidb::kModuleIdentity || k == smidb::kAgentCapabilities || k == 4 ||
        k == 7 || (k >= 10 && k <= 12) || k == 16) {
      r.Oid(oid);
      Obj o{k, 0, 0, text(16), OidText(oid), ""};
      if (k == smidb::kOidValue) {
        o.module = str(smidb::oid_value::kModule);
        o.line = r.U32(smidb::oid_value::kLine);
      } else if (k == smidb::kModuleIdentity) {
        o.module = str(smidb::module_identity::kModule);
        o.line = r.U32(smidb::module_identity::kLine);
      } else if (k == smidb::kAgentCapabilities) {
        o.module = str(smidb::agent_capabilities::kModule);
        o.line = r.U32(smidb::agent_capabilities::kLine);
      } else {
        o.module = str(smidb::object::kModule);
        o.line = r.U32(smidb::object::kLine);
        o.marker = r.U32(smidb::object::kTableMarker);
      }
      oidByName[o.name] = o.oid;
      objs.push_back(o);
    }
    if (k == smidb::kTrapType && str(smidb::trap_type::kModule) == module)
      traps.push_back({text(16), str(smidb::trap_type::kEnterprise) + "|" +
                                     std::to_string(r.U32(smidb::trap_type::kNumber))});
    if (k == smidb::kTextualConvention && str(smidb::textual_convention::kModule) == module)
      out.insert(text(16) + "||type");
    if (k == smidb::kTypeAssignment && str(smidb::type_assignment::kModule) == module)
      out.insert(text(16) + "||type");
    if (r.Next() == 0) break;
    at = r.Next();
  }
  std::set<std::string> rows;
  for (const auto &o : objs)
    if (o.kind == 4 && o.marker == 2) rows.insert(o.oid);
  for (const auto &o : objs) {
    if (foreign && o.module != module) foreign->insert(o.module + "|" + o.name + "|" + o.oid);
    if (o.module != module || o.line == 0xFFFFFFFF)
      continue;  // imported, or a node made only to complete a path
    std::string kind = "node";
    if (o.kind == 4) {
      std::string parent = o.oid.substr(0, o.oid.rfind('.'));
      kind = o.marker == 1 ? "table" : o.marker == 2 ? "row" : rows.count(parent) ? "column" : "scalar";
    } else if (o.kind == 7) {
      kind = "notification";
    } else if (o.kind == 11 || o.kind == 12) {
      kind = "group";
    } else if (o.kind == 16) {
      kind = "compliance";
    } else if (o.kind == 17) {
      kind = "capabilities";
    }
    out.insert(o.name + "|" + o.oid + "|" + kind);
  }
  for (const auto &[name, where] : traps) {
    std::string enterprise = where.substr(0, where.find('|'));
    out.insert(name + "|" + oidByName[enterprise] + ".0." + where.substr(where.find('|') + 1) +
               "|notification");
  }
  return out;
}

// One line of `smidump -f identifiers`: module, name, kind and OID (empty
// for types).
struct SmidumpLine {
  std::string module, name, kind, oid;
};

std::vector<SmidumpLine> SmidumpLines(const std::string &module, const fs::path &scratch) {
  fs::path out = scratch / (module + ".ids");
  Spawn({"smidump", "-k", "-f", "identifiers", module}, out);
  std::vector<SmidumpLine> lines;
  std::istringstream in(ReadText(out));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream f(line);
    SmidumpLine l;
    f >> l.module >> l.name >> l.kind >> l.oid;
    lines.push_back(l);
  }
  return lines;
}

// smidump's identifiers, without the base types built into the compiler and the
// nodes that libsmi only made to complete a path (kind "<unknown>").
std::set<std::string> SmidumpIdentifiers(const std::string &module, const fs::path &scratch) {
  static const std::set<std::string> kBaseTypes = {"Integer32",  "IpAddress", "Counter32",     "Gauge32",
                                                   "Unsigned32", "TimeTicks", "Opaque",        "Counter64",
                                                   "Counter",    "Gauge",     "NetworkAddress"};
  std::set<std::string> ids;
  for (const SmidumpLine &l : SmidumpLines(module, scratch)) {
    if (l.kind == "<unknown>") continue;
    if (l.kind == "type" && kBaseTypes.count(l.name)) continue;
    ids.insert(l.name + "|" + l.oid + "|" + l.kind);
  }
  return ids;
}

// Every "name|OID" smidump lists for the module, whatever its kind (the
// nodes libsmi made for name(number) arcs, of kind "<unknown>", included).
std::set<std::string> SmidumpNodes(const std::string &module, const fs::path &scratch) {
  std::set<std::string> nodes;
  for (const SmidumpLine &l : SmidumpLines(module, scratch))
    if (!l.oid.empty()) nodes.insert(l.name + "|" + l.oid);
  return nodes;
}

// Small modules in forms that deployed modules use, each compiled against the
// installed standard modules: the database holds the names and OIDs smidump
// lists, credited to the module, and the registered root OID is the module's
// first own node, the roots made on demand aside.
TEST(AnvilCorpus, NodeNamesAndRootsOfSmallModulesMatchLibsmi) {
  fs::path erlang = ErlangMibs();
  const bool ci = getenv("CI") && std::string(getenv("CI")) == "true";
  if (erlang.empty() || !HaveProgram("smidump")) {
    if (ci) FAIL() << "erlang-snmp's MIB sources or smidump are missing";
    GTEST_SKIP() << "erlang-snmp's MIB sources or smidump are not installed";
  }
  kxtest::TempEnvironment env;
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  fs::path out = env.Path("out"), src = env.Path("src");
  fs::create_directories(out);
  fs::create_directories(src);
  Spawn({anvil, (erlang / "*.mib").string(), "-Lc", "-Rsn"}, out / "scan.txt");
  struct Fixture {
    const char *module, *text, *rootOid;
    std::set<std::string> credited;  // module|name|OID of imported nodes the database must hold
  } fixtures[] = {
      {"IMPL-MIB", R"(IMPL-MIB DEFINITIONS ::= BEGIN
IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI;
implMIB MODULE-IDENTITY
  LAST-UPDATED "202601010000Z" ORGANIZATION "o" CONTACT-INFO "c" DESCRIPTION "d"
  REVISION "202601010000Z" DESCRIPTION "r"
  ::= { enterprises 99997 1 1 }
implRoot OBJECT IDENTIFIER ::= { enterprises 99997 }
implMid OBJECT IDENTIFIER ::= { implRoot 1 }
implValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current DESCRIPTION "v"
  ::= { implRoot 2 }
END
)",
       "1.3.6.1.4.1.99997", {}},
      {"ARCS-MIB", R"(ARCS-MIB DEFINITIONS ::= BEGIN
arcsRoot OBJECT IDENTIFIER ::= { iso org(3) dod(6) internet(1) private(4) enterprises(1) 99996 }
arcsIeee OBJECT IDENTIFIER ::= { iso(1) org(3) ieee(111) 99 }
END
)",
       "1.3", {}},
      {"BARE-MIB", R"(BARE-MIB DEFINITIONS ::= BEGIN
bareRoot OBJECT IDENTIFIER ::= { iso 3 6 1 4 1 99995 }
bareSub OBJECT IDENTIFIER ::= { bareRoot 1 }
END
)",
       "1.3.6.1.4.1.99995", {}},
      // Imports from ARCS-MIB (whose OID values only name the arcs org,
      // dod ... enterprises, and make the root iso) before SNMPv2-SMI, which
      // defines them: the database credits each to SNMPv2-SMI all the same.
      {"USES-ARCS-MIB", R"(USES-ARCS-MIB DEFINITIONS ::= BEGIN
IMPORTS arcsRoot FROM ARCS-MIB enterprises, mgmt FROM SNMPv2-SMI;
usesRoot OBJECT IDENTIFIER ::= { enterprises 99994 }
usesSub OBJECT IDENTIFIER ::= { arcsRoot 1 }
usesMgmt OBJECT IDENTIFIER ::= { mgmt 99 }
END
)",
       "1.3.6.1.2.99",
       {"SNMPv2-SMI|iso|1", "SNMPv2-SMI|org|1.3", "SNMPv2-SMI|dod|1.3.6", "SNMPv2-SMI|internet|1.3.6.1", "SNMPv2-SMI|mgmt|1.3.6.1.2",
        "SNMPv2-SMI|private|1.3.6.1.4", "SNMPv2-SMI|enterprises|1.3.6.1.4.1",
        "ARCS-MIB|arcsRoot|1.3.6.1.4.1.99996"}},
  };
  for (const Fixture &f : fixtures) std::ofstream(src / f.module, std::ios::binary) << f.text;
  Spawn({anvil, (src / "*").string(), "-Lc", "-Rsn"}, out / "scan.txt");
  setenv("SMIPATH", (erlang.string() + ":" + src.string()).c_str(), 1);
  for (const Fixture &f : fixtures) {
    SCOPED_TRACE(f.module);
    fs::path file = src / f.module;
    fs::path db = out / (std::string(f.module) + ".smidb");
    int rc = Spawn({anvil, file.string(), "-Rr", "-Sc" + db.string(), "-Rdn"}, out / "log.txt");
    std::string text = ReadText(out / "log.txt");
    ASSERT_EQ(rc, 1) << text;
    EXPECT_NE(text.find("\n0 error(s)"), std::string::npos) << text;
    std::string name;
    std::set<std::string> foreign;
    EXPECT_EQ(DatabaseIdentifiers(db, name, &foreign), SmidumpIdentifiers(f.module, out));
    for (const std::string &node : f.credited) EXPECT_TRUE(foreign.count(node)) << node;
    // ARCS-MIB defines arcsRoot only.
    for (const std::string &node : foreign) {
      if (node.rfind("ARCS-MIB|", 0) == 0) {
        EXPECT_EQ(node, "ARCS-MIB|arcsRoot|1.3.6.1.4.1.99996");
      }
    }
    std::string reg = ReadText(env.Path("shared") / "SMI Modules" / "Module Registrations" /
                               (std::string(f.module) + ".ini"));
    EXPECT_NE(reg.find(std::string("Root OID=") + f.rootOid + "\r\n"), std::string::npos) << reg;
  }
}

TEST(AnvilCorpus, RealModulesCompileSaveRegisterAndMatchLibsmi) {
  fs::path erlang = ErlangMibs();
  fs::path netsnmp = "/usr/share/snmp/mibs";
  const bool ci = getenv("CI") && std::string(getenv("CI")) == "true";
  if (erlang.empty() || !fs::exists(netsnmp)) {
    if (ci) FAIL() << "the MIB sources of erlang-snmp and net-snmp are missing";
    GTEST_SKIP() << "erlang-snmp or net-snmp MIB sources are not installed";
  }
  kxtest::TempEnvironment env;
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  fs::path out = env.Path("out");
  fs::create_directories(out);
  // Register every source, so that imports are found by module name.
  const fs::path own = kxtest::SourcePath("compiler/tests/data");
  for (const std::string &pattern : {(erlang / "*.mib").string(), (erlang / "v1" / "*.mib").string(),
                                     (netsnmp / "*.txt").string(), (own / "*.mib").string()}) {
    // RFC-1215 as shipped lacks its END, so its folder's scan reports an error; the rest is registered.
    Spawn({anvil, pattern, "-Lc", "-Rsn"}, out / "scan.txt");
    EXPECT_NE(ReadText(out / "scan.txt").find("\nRegistered OK."), std::string::npos)
        << ReadText(out / "scan.txt");
  }

  // Modules that cannot compile on this system: they import modules that are not
  // installed (HCNUM-TC, RFC1158-MIB) or, as shipped, lack their END (RFC-1215).
  const std::map<std::string, std::string> unavailable = {
      {"RFC-1212", "Error 25 : Unknown module \"RFC1158-MIB\""},
      {"RFC-1215", "Error 26 : Nested Mib modules definitions"},
      {"UCD-SNMP-MIB", "Error 25 : Unknown module \"HCNUM-TC\""},
      {"UCD-DEMO-MIB", "Error 25"},
      {"UCD-DISKIO-MIB", "Error 25"},
      {"UCD-DLMOD-MIB", "Error 25"},
      {"UCD-IPFWACC-MIB", "Error 25"},
      {"LM-SENSORS-MIB", "Error 25"},
  };
  std::vector<fs::path> sources;
  for (const auto &dir : {erlang, erlang / "v1", netsnmp, own})
    for (const auto &e : fs::directory_iterator(dir)) {
      std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".mib" || ext == ".txt")) sources.push_back(e.path());
    }
  std::sort(sources.begin(), sources.end());
  ASSERT_GT(sources.size(), 35u);
  const bool haveSmidump = HaveProgram("smidump");
  if (!haveSmidump && ci) ADD_FAILURE() << "smidump is missing";
  setenv("SMIPATH",
         (erlang.string() + ":" + (erlang / "v1").string() + ":" + netsnmp.string() + ":" + own.string())
             .c_str(),
         1);
  const bool haveSmilint = HaveProgram("smilint");
  if (!haveSmilint && ci) ADD_FAILURE() << "smilint is missing";
  int compared = 0;
  std::set<std::string> foreign;  // module|name|OID of the nodes databases credit to other modules
  // Modules libsmi reads (smilint reports nothing of severity 2 or worse) and
  // modules anvil compiles with 0 errors, each import found through the
  // registrations of the scan above.
  std::set<std::string> libsmiReads, anvilCompiles;
  for (const auto &src : sources) {
    std::string file = src.filename().string();
    std::string module = file.substr(0, file.find('.'));
    SCOPED_TRACE(file);
    fs::path db = out / (file + ".smidb");
    fs::path log = out / (module + ".log");
    if (haveSmilint) {
      fs::path lint = out / (module + ".lint");
      Spawn({"smilint", "-l", "2", src.string()}, lint, true);
      std::ifstream lintText(lint);
      if (lintText.peek() == std::ifstream::traits_type::eof()) libsmiReads.insert(module);
    }
    int rc = Spawn({anvil, src.string(), "-Rr", "-Sc" + db.string(), "-Rdn"}, log);
    std::string text = ReadText(log);
    if (rc == 1 && text.find("\n0 error(s)") != std::string::npos) anvilCompiles.insert(module);
    EXPECT_EQ(text.substr(text.size() >= 11 ? text.size() - 11 : 0), "\n\nFinished.");
    auto known = unavailable.find(module);
    if (known != unavailable.end()) {
      EXPECT_EQ(rc, 0) << text;
      EXPECT_NE(text.find(known->second), std::string::npos) << text;
      EXPECT_FALSE(fs::exists(db));
      continue;
    }
    ASSERT_EQ(rc, 1) << text;
    EXPECT_NE(text.find("\n0 error(s)"), std::string::npos) << text;
    ASSERT_TRUE(fs::exists(db));
    std::string reg =
        ReadText(env.Path("shared") / "SMI Modules" / "Module Registrations" / (module + ".ini"));
    EXPECT_NE(reg.find("Database Path=" + db.string()), std::string::npos) << reg;
    std::string name;
    std::set<std::string> ours = DatabaseIdentifiers(db, name, &foreign);
    EXPECT_EQ(name, module);
    if (!haveSmidump) {
      continue;
    }
    std::set<std::string> theirs = SmidumpIdentifiers(module, out);
    EXPECT_EQ(ours, theirs);
    ++compared;
  }
  if (haveSmidump) {
    EXPECT_GT(compared, 25);
  }
  if (haveSmidump) {
    // A node a database credits to another module is one that module
    // defines (as smidump lists it), but for the roots, which libsmi builds
    // in: the module whose OID values made them holds them.
    std::map<std::string, std::set<std::string>> defined;
    for (const std::string &entry : foreign) {
      const size_t bar = entry.find('|');
      const std::string owner = entry.substr(0, bar), node = entry.substr(bar + 1);
      if (node.find('.') == std::string::npos) continue;
      if (!defined.count(owner)) defined[owner] = SmidumpNodes(owner, out);
      EXPECT_TRUE(defined[owner].count(node)) << node << " credited to " << owner;
    }
    EXPECT_GT(foreign.size(), 20u);
  }
  if (haveSmilint) {
    // Modules libsmi reads that anvil refuses, with the reason: each imports,
    // through UCD-SNMP-MIB, HCNUM-TC, which no installed package ships. libsmi
    // takes the names it wants from the broken UCD-SNMP-MIB all the same;
    // anvil refuses a module whose import did not compile.
    const std::set<std::string> libsmiOnly = {"UCD-DEMO-MIB", "UCD-DISKIO-MIB", "UCD-DLMOD-MIB",
                                              "UCD-IPFWACC-MIB", "LM-SENSORS-MIB"};
    std::set<std::string> refused;
    for (const auto &m : libsmiReads)
      if (!anvilCompiles.count(m)) refused.insert(m);
    EXPECT_EQ(refused, libsmiOnly);
    EXPECT_GE(anvilCompiles.size(), libsmiReads.size());
    std::printf("installed modules: %zu, anvil compiles %zu with 0 errors, libsmi reads %zu\n", sources.size(),
                anvilCompiles.size(), libsmiReads.size());
  }
  // The project's own modules compiled clean and match smidump (checked above).
  EXPECT_TRUE(fs::exists(out / "KORINEX-SYNTAX-ALIASES-MIB.mib.smidb"));
  if (!haveSmidump && !ci) GTEST_SKIP() << "smidump is not installed; identifiers were not compared";
}

}  // namespace
