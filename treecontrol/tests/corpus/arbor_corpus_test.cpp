// The tree of every real corpus module that the database loads, compared
// with libsmi's list of the module's identifiers: counts, OIDs, parents and
// the order of siblings, in both layouts; and all modules in one tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "arbor/arbor.h"
#include "corpus_support.h"
#include "kxqt/TreeModel.h"
#include "testsupport/temp_env.h"

namespace {

using kx::qt::kTreeNone;
using kx::qt::kTreeRoot;
using kx::qt::TreeItem;

// What libsmi builds in rather than reads from a module: the three roots of
// the OID tree, and the application types of the two modules that define
// the SMI, which the compiler knows as part of the language.
bool BuiltIntoLibsmi(const std::string &name) {
  static const std::set<std::string> kRoots = {"ccitt", "iso", "joint-iso-ccitt"};
  return kRoots.count(name) > 0;
}

bool DefinesTheSmi(const std::string &module) {
  return module == "SNMPv2-SMI" || module == "RFC1155-SMI";
}

struct Identifier {
  std::string name, kind, oid;
};

struct SmiModule {
  std::string name;
  std::vector<Identifier> identifiers;
};

// smidump's identifiers of one source file.
SmiModule ReadIdentifiers(const std::string &file) {
  SmiModule module;
  const std::string text = kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "identifiers", file},
                                              {"SMIPATH=" + corpus::SmiPath()})
                               .text;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string moduleName;
    Identifier id;
    fields >> moduleName >> id.name >> id.kind >> id.oid;
    if (id.kind.empty()) continue;
    module.name = moduleName;
    module.identifiers.push_back(id);
  }
  return module;
}

std::vector<uint32_t> Arcs(const std::string &dotted) {
  std::vector<uint32_t> arcs;
  std::stringstream in(dotted);
  std::string part;
  while (std::getline(in, part, '.')) arcs.push_back(static_cast<uint32_t>(std::stoul(part)));
  return arcs;
}

// The view's walk over the OID-tree items below "MIB Tree": OID -> item.
class CorpusView : public CArborView {
 public:
  CorpusView(int complete) {
    EXPECT_TRUE(Create(nullptr, QRect(0, 0, 300, 300), 0));
    (void)DisplayCompleteTree(complete);
    (void)Init();
  }
  kx::qt::TreeModel &Tree() { return *GetTreeCtrl()->Model(); }
  // The first item with the text in pre-order (a root, or a root under the
  // module item).
  TreeItem Root(const QString &text, TreeItem under = kTreeRoot) {
    for (TreeItem c = Tree().FirstChild(under); c != kTreeNone; c = Tree().NextSibling(c)) {
      if (Tree().Item(c)->text == text) return c;
      if (under != kTreeRoot) continue;
      if (TreeItem found = Root(text, c); found != kTreeNone) return found;
    }
    return kTreeNone;
  }
  QStringList Children(TreeItem item) {
    QStringList texts;
    for (TreeItem c = Tree().FirstChild(item); c != kTreeNone; c = Tree().NextSibling(c))
      texts << Tree().Item(c)->text;
    return texts;
  }
};

// What differs between the view's tree of one module and smidump's list.
std::vector<std::string> CompareModule(CorpusView &view, const SmiModule &smi, TreeItem mibTree) {
  std::vector<std::string> problems;
  std::map<std::string, std::string> oidOfName;
  std::set<std::string> definedOids;
  size_t nodes = 0, types = 0;
  const bool smiModule = DefinesTheSmi(smi.name);
  for (const Identifier &id : smi.identifiers) {
    if (id.kind == "type") {
      ++types;
      continue;
    }
    ++nodes;
    oidOfName[id.name] = id.oid;
    definedOids.insert(id.oid);
  }
  const std::string where = smi.name + ": ";
  // The roots libsmi builds in are part of the modules that define the SMI.
  std::vector<TreeItem> roots;
  size_t builtIn = 0;
  for (TreeItem c = view.Tree().FirstChild(mibTree); c != kTreeNone; c = view.Tree().NextSibling(c)) {
    if (BuiltIntoLibsmi(view.Tree().Item(c)->text.toStdString()) && smiModule) {
      ++builtIn;
      for (TreeItem g = view.Tree().FirstChild(c); g != kTreeNone; g = view.Tree().NextSibling(g))
        roots.push_back(g);
    } else {
      roots.push_back(c);
    }
  }
  if (view.GetNodeCount() + view.GetTrapCount() != nodes + builtIn)
    problems.push_back(where + "nodes " + std::to_string(view.GetNodeCount()) + " + traps " +
                       std::to_string(view.GetTrapCount()) + " vs " + std::to_string(nodes));
  if (!smiModule && view.GetTextualConventionCount() + view.GetTypeAssignmentCount() != types)
    problems.push_back(where + "types " + std::to_string(view.GetTextualConventionCount()) + " + " +
                       std::to_string(view.GetTypeAssignmentCount()) + " vs " + std::to_string(types));
  // Walk the items of the OID tree.
  std::vector<TreeItem> pending = roots;
  while (!pending.empty()) {
    TreeItem item = pending.back();
    pending.pop_back();
    const std::string name = view.Tree().Item(item)->text.toStdString();
    if (name == "No nodes") continue;
    QString oid;
    if (!view.GetNodeOID(item, oid)) {
      problems.push_back(where + name + ": no OID");
      continue;
    }
    auto known = oidOfName.find(name);
    if (known == oidOfName.end() || known->second != oid.toStdString()) {
      problems.push_back(where + name + ": OID " + oid.toStdString() + " vs " +
                         (known == oidOfName.end() ? "none" : known->second));
      continue;
    }
    // Parent: the nearest ancestor the module defines, else "MIB Tree".
    std::vector<uint32_t> arcs = Arcs(known->second);
    std::string expectedParent;
    for (size_t n = arcs.size() - 1; n > 0 && expectedParent.empty(); --n) {
      std::string prefix;
      for (size_t i = 0; i < n; ++i) prefix += (i ? "." : "") + std::to_string(arcs[i]);
      if (definedOids.count(prefix)) expectedParent = prefix;
    }
    TreeItem parent = view.Tree().Parent(item);
    if (smiModule && parent != mibTree && BuiltIntoLibsmi(view.Tree().Item(parent)->text.toStdString()))
      parent = mibTree;
    QString parentOid;
    if (parent == mibTree
            ? !expectedParent.empty()
            : (!view.GetNodeOID(parent, parentOid) || parentOid.toStdString() != expectedParent)) {
      problems.push_back(where + name + ": parent " + parentOid.toStdString() + " vs " + expectedParent);
    }
    // Siblings in OID order (items under the same parent may stand at
    // different depths below it).
    TreeItem next = view.Tree().NextSibling(item);
    QString nextOid;
    if (next != kTreeNone && view.GetNodeOID(next, nextOid) && Arcs(nextOid.toStdString()) <= arcs)
      problems.push_back(where + name + ": sibling order");
    for (TreeItem c = view.Tree().FirstChild(item); c != kTreeNone; c = view.Tree().NextSibling(c))
      pending.push_back(c);
  }
  return problems;
}

class ArborCorpus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "arbor_corpus_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
    QApplication::setStyle(QStyleFactory::create("Fusion"));
  }
};

TEST_F(ArborCorpus, EveryModuleTreeMatchesSmidump) {
  const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
  if (!corpus::fs::exists("/usr/bin/smidump") || kxtest::MibCorpusFolders().empty()) {
    if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "smidump or the MIB corpus is missing";
    GTEST_SKIP() << "smidump or the MIB corpus is missing";
  }
  kxtest::TempEnvironment env;
  const std::string output = corpus::CompileCorpus(anvil, env.Path("src"), env.Path("out"));
  ASSERT_TRUE(CArborView::InitializeStatic());

  std::map<std::string, SmiModule> smi;
  for (const auto &entry : corpus::fs::directory_iterator(env.Path("src"))) {
    SmiModule module = ReadIdentifiers(entry.path().string());
    if (!module.name.empty()) smi[module.name] = module;
  }
  // The modules the database loads with definitions.
  std::vector<std::string> modules;
  for (const auto &[name, module] : smi) {
    if (!VltLoadModule(name.c_str())) continue;
    VltModuleInfo info{};
    info.dwSize = 1300;
    const bool defines = VltGetModuleInfo(name.c_str(), &info) && info.linkedNodes > 0;
    (void)VltUnloadModule(name.c_str());
    if (defines) modules.push_back(name);
  }
  ASSERT_GE(modules.size(), 20u) << output;

  std::vector<std::string> problems;
  for (const std::string &name : modules) {
    for (int complete : {1, 0}) {
      CorpusView view(complete);
      if (!view.AddModule(name.c_str(), 1, 1)) {
        problems.push_back(name + ": not added");
        continue;
      }
      TreeItem mibTree = view.Root("MIB Tree");
      std::vector<std::string> found = CompareModule(view, smi[name], mibTree);
      for (std::string &p : found) problems.push_back((complete ? "complete " : "module ") + p);
    }
  }

  // All of them in one complete tree: the union of the OIDs; a trap or type
  // two modules define is listed once.
  CorpusView all(1);
  std::set<std::string> oids, traps, types;
  for (size_t i = 0; i < modules.size(); ++i) {
    ASSERT_TRUE(all.AddModule(modules[i].c_str(), i + 1 == modules.size() ? 1 : 0, 1)) << modules[i];
    for (const Identifier &id : smi[modules[i]].identifiers) {
      if (id.kind == "type" && !DefinesTheSmi(modules[i]))
        types.insert(id.name);
      else if (id.kind == "type")
        continue;
      else
        oids.insert(id.oid);
    }
  }
  std::set<std::string> shown;
  std::vector<TreeItem> pending = {all.Root("MIB Tree")};
  while (!pending.empty()) {
    TreeItem item = pending.back();
    pending.pop_back();
    QString oid;
    if (all.GetNodeOID(item, oid)) shown.insert(oid.toStdString());
    for (TreeItem c = all.Tree().FirstChild(item); c != kTreeNone; c = all.Tree().NextSibling(c))
      pending.push_back(c);
  }
  std::vector<std::string> missing, extra;
  std::set_difference(oids.begin(), oids.end(), shown.begin(), shown.end(), std::back_inserter(missing));
  std::set_difference(shown.begin(), shown.end(), oids.begin(), oids.end(), std::back_inserter(extra));
  // SNMPv1 traps are listed apart, not in the OID tree.
  std::set<std::string> trapNames;
  for (const QString &t : all.Children(all.Root("SNMPv1 Traps"))) trapNames.insert(t.toStdString());
  EXPECT_EQ(trapNames.size(), static_cast<size_t>(all.Children(all.Root("SNMPv1 Traps")).size()));
  for (const std::string &oid : missing) {
    const std::vector<uint32_t> arcs = Arcs(oid);
    const bool trapOid = arcs.size() > 2 && arcs[arcs.size() - 2] == 0;
    if (!trapOid) problems.push_back("all: missing " + oid);
  }
  for (const std::string &oid : extra) {
    if (oid != "0" && oid != "1" && oid != "2") problems.push_back("all: extra " + oid);
  }
  std::set<std::string> typeNames;
  for (const char *list : {"Textual Conventions", "Type Assignments"}) {
    const QStringList names = all.Children(all.Root(list));
    std::set<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(names.size())) << list;
    for (const QString &n : names) typeNames.insert(n.toStdString());
  }
  // Every type of the other modules is listed; the SMI modules add the few
  // they store as type assignments.
  std::vector<std::string> typesMissing;
  std::set_difference(types.begin(), types.end(), typeNames.begin(), typeNames.end(),
                      std::back_inserter(typesMissing));
  EXPECT_TRUE(typesMissing.empty()) << typesMissing.size() << " types missing, first "
                                    << typesMissing.front();

  std::string report;
  for (size_t i = 0; i < problems.size() && i < 300; ++i) report += problems[i] + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " differences in " << modules.size() << " modules:\n"
                                << report;
}

}  // namespace
