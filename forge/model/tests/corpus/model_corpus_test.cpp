// The model against the real-module corpus (erlang-snmp's and net-snmp's
// modules) and libsmi: every identifier's OID survives the text-to-engine
// round trip, the naming rules fail exactly where smilint reports a naming
// fault, and a long DESCRIPTION of a compiled module is read whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "conduit/conduit.h"
#include "forgemodel/EngineOid.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/VaultLookups.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge {
namespace {

namespace fs = std::filesystem;

std::string SmiPath() {
  std::string path;
  for (const std::string &f : kxtest::MibCorpusFolders()) path += (path.empty() ? "" : ":") + f;
  return path;
}

// Every module source of the corpus, the first of each file name winning.
std::vector<fs::path> CorpusFiles() {
  std::vector<fs::path> files;
  std::set<std::string> seen;
  for (const std::string &folder : kxtest::MibCorpusFolders()) {
    for (const auto &entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".mib" && ext != ".txt")) continue;
      if (seen.insert(entry.path().filename().string()).second) files.push_back(entry.path());
    }
  }
  return files;
}

bool CorpusAvailable() {
  if (fs::exists("/usr/bin/smidump") && fs::exists("/usr/bin/smilint") && !kxtest::MibCorpusFolders().empty())
    return true;
  ADD_FAILURE() << "libsmi's smidump and smilint and the MIB corpus (erlang-snmp, snmp-mibs) are needed";
  return false;
}

std::string Smidump(const std::string &format, const fs::path &file) {
  return kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", format, file.string()}, {"SMIPATH=" + SmiPath()})
      .text;
}

struct Identifier {
  std::string module, name, kind, oid;
};

std::vector<Identifier> Identifiers(const fs::path &file) {
  std::vector<Identifier> ids;
  std::istringstream in(Smidump("identifiers", file));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Identifier id;
    fields >> id.module >> id.name >> id.kind >> id.oid;
    if (!id.kind.empty()) ids.push_back(id);
  }
  return ids;
}

// The labels of the enumerations and BITS of a module's types.
std::vector<std::string> Labels(const fs::path &file) {
  static const std::regex kList(R"(\{([^}]*)\})");
  static const std::regex kLabel(R"(([A-Za-z][A-Za-z0-9_-]*)\(-?[0-9]+\))");
  std::vector<std::string> labels;
  std::istringstream in(Smidump("types", file));
  std::string line;
  std::smatch list;
  while (std::getline(in, line)) {
    if (!std::regex_search(line, list, kList)) continue;
    std::string items = list[1];
    for (std::sregex_iterator it(items.begin(), items.end(), kLabel), end; it != end; ++it)
      labels.push_back((*it)[1]);
  }
  return labels;
}

TEST(ModelCorpus, EveryIdentifierOidSurvivesTheRoundTrip) {
  if (!CorpusAvailable()) return;
  size_t checked = 0;
  for (const fs::path &file : CorpusFiles()) {
    for (const Identifier &id : Identifiers(file)) {
      if (id.oid.empty() || id.oid.find_first_not_of("0123456789.") != std::string::npos) continue;
      EngineOid oid;
      ASSERT_EQ(OidFromString(id.oid.c_str(), oid.Reset()), 1)
          << id.module << "." << id.name << " " << id.oid;
      char text[1408] = "";
      ASSERT_NE(SnmpOidToStr(&oid.Get(), sizeof text, text), SNMPAPI_FAILURE) << id.name;
      EXPECT_EQ(std::string(text), id.oid) << id.module << "." << id.name;
      ++checked;
    }
  }
  EXPECT_GT(checked, 900u);
}

// The names smilint reports a naming fault for, module by module.
std::set<std::string> SmilintNamingFaults(const fs::path &file) {
  static const std::regex kFault(
      R"re(`([^']+)' (illegally ends in a hyphen|must not be longer th(at|an) 64|should not include hyphens in SMIv2|must not include a hyphen in SMIv2|should start with a lower case letter))re");
  std::string command = "smilint -l 6 '" + file.string() + "' 2>&1";
  std::string text = kxtest::RunProgram({"/bin/sh", "-c", command}, {"SMIPATH=" + SmiPath()}).text;
  std::set<std::string> names;
  for (std::sregex_iterator it(text.begin(), text.end(), kFault), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

TEST(ModelCorpus, NamingRulesFailExactlyWhereSmilintReportsANamingFault) {
  if (!CorpusAvailable()) return;
  std::set<std::string> ours, libsmi;
  size_t names = 0;
  for (const fs::path &file : CorpusFiles()) {
    std::vector<Identifier> ids = Identifiers(file);
    if (ids.empty()) continue;
    const std::string module = ids.front().module;
    // The modules that define the SMI keep its historical names (mib-2),
    // which libsmi knows as part of the language.
    if (module == "SNMPv2-SMI" || module == "RFC1155-SMI") continue;
    bool smiv1 = Smidump("xml", file).find("language=\"SMIv1\"") != std::string::npos;
    CForgeDoc doc;
    doc.SetSmiVersion(smiv1 ? kSmiV1 : kSmiV2);
    auto check = [&](const std::string &name, int lowerCase) {
      std::string message;
      int severity = 0;
      ++names;
      if (!doc.CheckItemName(name.c_str(), &message, lowerCase, &severity)) ours.insert(module + "." + name);
    };
    for (const Identifier &id : ids)
      if (id.kind != "macro") check(id.name, id.kind == "type" ? 0 : 1);
    for (const std::string &label : Labels(file)) check(label, 1);
    for (const std::string &name : SmilintNamingFaults(file)) libsmi.insert(module + "." + name);
  }
  EXPECT_GT(names, 1000u);
  EXPECT_EQ(ours, libsmi);
  EXPECT_EQ(ours, (std::set<std::string>{"NET-SNMP-EXTEND-MIB.run-command", "NET-SNMP-EXTEND-MIB.run-on-read",
                                         "NET-SNMP-EXTEND-MIB.run-on-set"}));
}

TEST(ModelCorpus, LongDescriptionOfACompiledModuleIsReadWhole) {
  if (!CorpusAvailable()) return;
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  ASSERT_TRUE(fs::exists(anvil));
  kxtest::TempEnvironment env;
  const fs::path src = env.Path("src");
  fs::create_directories(src);
  const char *modules[] = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMP-FRAMEWORK-MIB",
                           "SNMP-USER-BASED-SM-MIB"};
  for (const std::string &folder : kxtest::MibCorpusFolders())
    for (const char *module : modules) {
      fs::path from = fs::path(folder) / (std::string(module) + ".mib");
      if (fs::exists(from)) fs::copy_file(from, src / from.filename(), fs::copy_options::skip_existing);
    }
  kxtest::CompileWithAnvil(anvil, src, env.Path("out"));
  ASSERT_TRUE(VltLoadModule("SNMP-USER-BASED-SM-MIB"));

  // usmUserTable, whose DESCRIPTION runs over several kilobytes.
  hVltNode node = MapOidTextToVaultNode("1.3.6.1.6.3.15.1.2.2");
  ASSERT_NE(node, nullptr);
  std::string description = GetVaultNodeString(node, VLT_ITEM_DESCRIPTION);
  std::vector<char> big(1 << 20);
  DWORD length = static_cast<DWORD>(big.size());
  ASSERT_TRUE(VltGetNodeString(node, VLT_ITEM_DESCRIPTION, &length, big.data()));
  EXPECT_GT(description.size(), 2000u);
  EXPECT_EQ(description, std::string(big.data()));
  EXPECT_EQ(description.rfind("The table of users configured", 0), 0u);
  VltUnloadModule("SNMP-USER-BASED-SM-MIB");
}

}  // namespace
}  // namespace forge
