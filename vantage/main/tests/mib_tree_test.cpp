// The main window's MIB tree over the real-module corpus that anvil compiles
// for this program: the tree against libsmi's list of identifiers, the
// branches of traps and types, labels, colours, the selection across a
// rebuild, status texts, the look-ups and the command states.
#include <map>
#include <set>
#include <sstream>

#include "main/MainRules.h"
#include "main/MibArbor.h"
#include "mib_test_support.h"
#include "testsupport/run_program.h"
#include "vantagecontrols/KxTreeView.h"

namespace {

namespace fs = std::filesystem;
using kx::qt::kTreeNone;
using kx::qt::TreeItem;

// Builds the MIB tree from whichever modules a test loads and checks the result through labels,
// descriptors, counters and look-ups. A test first loads its modules, then sets the options it
// needs, then calls InitializeArborView, because the tree is filled from what is loaded and chosen
// at that moment. After another load or a changed option it calls InitializeArborView again before
// reading the model. The members stand in the order of their use: C++ constructs them in
// declaration order, and arbor needs both the model and the view.
class MibTreeTest : public mibtest::MibTest {
 protected:
  MibTreeTest() : arbor(model, &view) { view.SetTreeModel(&model); }
  // The item reached from the top through these labels.
  TreeItem Path(const std::vector<std::string> &labels) const {
    // Walks one level per label. An empty list therefore returns kTreeRoot itself, the parent of
    // the top items, not the item labelled "MIB Tree".
    TreeItem at = kx::qt::kTreeRoot;
    for (const std::string &label : labels) {
      TreeItem found = kTreeNone;
      // The scan does not stop at a match, so among siblings with equal labels the last one is
      // taken.
      for (TreeItem c = model.FirstChild(at); c != kTreeNone; c = model.NextSibling(c))
        if (arbor.Label(c) == label) found = c;
      // One label without a match ends the walk with kTreeNone, so callers can test the whole path
      // with a single comparison.
      if (found == kTreeNone) return kTreeNone;
      at = found;
    }
    return at;
  }
  std::vector<std::string> ChildLabels(TreeItem item) const {
    std::vector<std::string> labels;
    // Labels come back in sibling order, which the ordering test relies on. An item without
    // children gives an empty list.
    for (TreeItem c = model.FirstChild(item); c != kTreeNone; c = model.NextSibling(c))
      labels.push_back(arbor.Label(c));
    return labels;
  }

  kx::qt::TreeModel model;
  TKxTreeView view;
  TMibArbor arbor;
};

const std::vector<std::string> kSnmpv2 = {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"};

TEST_F(MibTreeTest, NothingLoadedGivesTheTwoHelperItems) {
  mibtest::LoadOnly({});
  arbor.InitializeArborView();
  // The count covers the "MIB Tree" item and its one child; kTreeRoot is not counted.
  ASSERT_EQ(model.Count(), 2);
  EXPECT_EQ(ChildLabels(kx::qt::kTreeRoot), std::vector<std::string>{"MIB Tree"});
  EXPECT_EQ(ChildLabels(arbor.Root()), std::vector<std::string>{"No MIB modules loaded"});
  EXPECT_EQ(model.Item(model.FirstChild(arbor.Root()))->overlay, 1);
  EXPECT_EQ(arbor.Counters().nFAllNodes, 2);
  EXPECT_EQ(arbor.Counters().nFArborViewHelperNodes, 2);
  // Helper items carry no descriptor, so a tree made only of them has none, although both are
  // counted in nFAllNodes.
  EXPECT_EQ(arbor.DescriptorCount(), 0u);
  EXPECT_EQ(arbor.StatusText(arbor.Root()), "Node MIB Tree");
  // kTreeNone is a legal argument here and has its own text, so a caller can ask for the status
  // without a selection.
  EXPECT_EQ(arbor.StatusText(kTreeNone), "No node selected");
}

// The whole corpus against "smidump -f identifiers": every identifier with
// an OID (SMIv1 traps aside) has an item at that OID, and every node item's
// OID is one smidump lists or a root arc.
TEST_F(MibTreeTest, TreeMirrorsTheDatabaseAsLibsmiSeesIt) {
  MIBTEST_REQUIRE_CORPUS();
  KXTEST_REQUIRE_TOOL("smidump");
  mibtest::LoadAll();
  arbor.InitializeArborView();
  const fs::path src = mibtest::TMibEnvironment::Path("src");
  // smidump resolves the imports of each module through SMIPATH, so it is pointed at the directory
  // whose files are being dumped.
  const std::string smiPath = "SMIPATH=" + src.string();
  std::set<std::string> theirs;
  std::map<std::string, std::string> nameOf;
  // Sets of OIDs, not counters: a module's identifiers can repeat an OID that another name already
  // has, and the tree is compared by distinct OID.
  std::map<std::string, std::set<std::string>> byKind;  // smidump's kind -> OIDs
  for (const auto &entry : fs::directory_iterator(src)) {
    const std::string text =
        kxtest::RunProgram({"/usr/bin/smidump", "-k", "-f", "identifiers", entry.path().string()}, {smiPath})
            .text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string module, name, kind, oid;
      // A usable line has four words: module, name, kind and OID. Shorter lines, comment lines and
      // nodes of unknown kind are dropped. The index module[0] is valid because it is reached only
      // after all four extractions succeeded.
      if (!(words >> module >> name >> kind >> oid) || module[0] == '#' || kind == "<unknown>") continue;
      if (oid.empty() || !std::isdigit(static_cast<unsigned char>(oid[0]))) continue;
      VltModuleInfo info{};
      info.dwSize = 1300;
      // Identifiers count only when their module is loaded and has linked nodes; otherwise the
      // tree would be blamed for nodes it had no data to show.
      if (!VltGetModuleInfo(module.c_str(), &info) || info.linkedNodes == 0) continue;
      hVltNode node = VltMapStrToNode((module + "." + name).c_str());
      // smidump lists SMIv1 traps as notifications too. They are recognised by the qualified name,
      // for example STANDARD-MIB.SmiTrapType.coldStart, and left out because the tree keeps them
      // in a branch of their own, without OIDs.
      if (kind == "notification" && VltMapStrToNode((module + ".SmiTrapType." + name).c_str())) continue;
      (void)node;
      theirs.insert(oid);
      byKind[kind].insert(oid);
      // Used for the failure message only. When several names share an OID the last one read
      // stays.
      nameOf[oid] = module + "::" + name;
    }
  }
  // Guards the comparison below: had smidump printed nothing usable, the list of missing OIDs
  // would be empty and that check would pass without having compared anything.
  ASSERT_GE(theirs.size(), 500u);
  std::set<std::string> ours;
  std::vector<std::string> extra;
  arbor.ForEachItem([&](TreeItem item) {
    // Helper items stand for no node and have no descriptor, so they take no part in the
    // comparison.
    if (!arbor.Descriptor(item)) return true;
    const std::string oid = arbor.OidText(item);
    if (oid.empty()) return true;  // the trap and type branches
    ours.insert(oid);
    // Nodes the project's own test modules imply are not the corpus's.
    const bool own = MibNodeModuleName(arbor.MibNode(item)).rfind("KX-", 0) == 0;
    // An OID without a dot, such as "1", is a root arc and is accepted unlisted. One such as "1.3"
    // must be in smidump's list unless its module name starts with "KX-".
    if (!theirs.count(oid) && oid.find('.') != std::string::npos && !own)
      extra.push_back(oid + " " + arbor.Label(item));
    return true;
  });
  std::vector<std::string> missing;
  for (const std::string &oid : theirs)
    if (!ours.count(oid)) missing.push_back(oid + " " + nameOf[oid]);
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty vector here or in the next line.
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << missing.front();
  EXPECT_TRUE(extra.empty()) << extra.size() << " extra, first " << extra.front();
  // The look-up by OID finds the item that stands for it.
  const TreeItem ifIndex = arbor.FindArborViewItemOid("1.3.6.1.2.1.2.2.1.1");
  ASSERT_NE(ifIndex, kTreeNone);
  EXPECT_EQ(arbor.Label(ifIndex), "ifIndex");
  // The look-up takes the OID without a leading dot; the dotted form finds nothing. The next line
  // shows that it takes a node name as well and gives the same item.
  EXPECT_EQ(arbor.FindArborViewItemOid(".1.3.6.1.2.1.2.2.1.1"), kTreeNone);
  EXPECT_EQ(arbor.FindArborViewItemOid("ifIndex"), ifIndex);
  // Counters of the MIB branch add up to its items.
  const TArborViewNodesCunters &c = arbor.Counters();
  EXPECT_EQ(c.nFAllNodes, model.Count());
  EXPECT_GT(c.nFNodesObjectTypeTable, 20);
  EXPECT_GT(c.nFNodesModuleIdentity, 20);
  EXPECT_GE(c.nFNodesTrapType, 3);
  // The report's counts against libsmi's distinct OIDs of each kind.
  EXPECT_EQ(static_cast<size_t>(c.nFNodesObjectTypeTable), byKind["table"].size());
  EXPECT_EQ(static_cast<size_t>(c.nFNodesObjectTypeEntry), byKind["row"].size());
  EXPECT_EQ(static_cast<size_t>(c.nFNodesNotificationType), byKind["notification"].size());
  // smidump has one kind for object groups and notification groups, while the tree counts them
  // apart, hence the sum.
  EXPECT_EQ(static_cast<size_t>(c.nFNodesObjectGroup + c.nFNodesNotificationGroup), byKind["group"].size());
  EXPECT_EQ(static_cast<size_t>(c.nFNodesModuleCompliance), byKind["compliance"].size());
  TStringList objects;
  EXPECT_TRUE(MibNotificationObjectList(VltMapStrToNode("netSnmpExampleHeartbeatNotification"), objects));
  ASSERT_EQ(objects.Count(), 1);
  EXPECT_EQ(objects[0], "netSnmpExampleHeartbeatRate");
  // Each list entry carries a pointer next to its name, and it must be set for an object that was
  // found.
  EXPECT_NE(objects.Objects(0), nullptr);
}

TEST_F(MibTreeTest, TrapBranchHoldsEnterpriseModuleAndTrapNumbers) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1213-MIB", "STANDARD-MIB"});
  // SNMPv2-MIB defines a coldStart notification as well, so the trap has to be asked for by its
  // fully qualified name.
  ASSERT_NE(VltMapStrToNode("STANDARD-MIB.SmiTrapType.coldStart"), nullptr);
  // In the OID mode a trap shows its trap number.
  arbor.options.nameWithOid = true;
  arbor.InitializeArborView();
  // The trap branch nests as enterprise, then module, then trap.
  const TreeItem module = Path({"SNMPv1 Traps", "snmp", "STANDARD-MIB"});
  ASSERT_NE(module, kTreeNone) << arbor.Label(model.FirstChild(Path({"SNMPv1 Traps"})));
  std::vector<std::string> traps = ChildLabels(module);
  // Sorted because this test checks which traps are present, not the order in which the tree shows
  // them.
  std::sort(traps.begin(), traps.end());
  EXPECT_EQ(traps, (std::vector<std::string>{"authenticationFailure (4)", "coldStart (0)", "warmStart (1)"}));
  EXPECT_EQ(arbor.StatusText(Path({"SNMPv1 Traps", "snmp"})), "Enterprise snmp");
  EXPECT_EQ(arbor.StatusText(module), "Module STANDARD-MIB");
  EXPECT_EQ(arbor.StatusText(model.FirstChild(module)), "Trap " + arbor.Label(model.FirstChild(module)));
  // The enterprise level is a helper item: it has a status text but no descriptor, so code that
  // reads a descriptor must allow for null.
  EXPECT_EQ(arbor.Descriptor(Path({"SNMPv1 Traps", "snmp"})), nullptr);
  int32_t generic = 0, specific = 0;
  const hVltNode authenticationFailure = VltMapStrToNode("STANDARD-MIB.SmiTrapType.authenticationFailure");
  // The generic number 4 is the same one the label "authenticationFailure (4)" shows; the specific
  // number is 0 for this generic trap.
  ASSERT_TRUE(MibTrapNumbers(authenticationFailure, &generic, &specific));
  EXPECT_EQ(generic, 4);
  EXPECT_EQ(specific, 0);
  // Without a VARIABLES list the caller's list stays as it is.
  TStringList none;
  EXPECT_FALSE(MibTrapVariableList(authenticationFailure, none));
  // sysDescr is no trap at all. It gives the same answer as a trap without variables: false, with
  // the list untouched.
  EXPECT_FALSE(MibTrapVariableList(VltMapStrToNode("sysDescr"), none));
  EXPECT_TRUE(none.Empty());
  // The branch counts its helper items.
  EXPECT_EQ(arbor.Counters().nFTrapEnterpriseNodes, 1);
  EXPECT_GE(arbor.Counters().nFTrapModuleNodes, 1);
}

TEST_F(MibTreeTest, TypeBranchesListEachNameOnceInOrder) {
  MIBTEST_REQUIRE_CORPUS();
  mibtest::LoadAll();
  arbor.InitializeArborView();
  for (const char *branch : {"Textual Conventions", "Type Assignments"}) {
    const TreeItem root = Path({branch});
    ASSERT_NE(root, kTreeNone) << branch;
    const std::vector<std::string> labels = ChildLabels(root);
    EXPECT_GT(labels.size(), 3u);
    // The set drops equal labels, so its size matches the vector's only when no label occurs
    // twice.
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size()) << branch;
    // Neighbours are compared without regard to case; in plain byte order every capital would come
    // before every small letter. Names that differ only in case compare as 0 and may stand next to
    // each other.
    for (size_t i = 1; i < labels.size(); ++i)
      EXPECT_LE(QString::fromStdString(labels[i - 1])
                    .compare(QString::fromStdString(labels[i]), Qt::CaseInsensitive),
                0)
          << labels[i - 1] << " " << labels[i];
  }
  EXPECT_NE(arbor.FindArborViewItem("DisplayString"), kTreeNone);
}

TEST_F(MibTreeTest, LabelModesAndAccessMarks) {
  mibtest::LoadOnly(kSnmpv2);
  // Each case switches on at most one option and gives the labels expected for a readable object
  // and for its parent. The node "system" has no access, so it gets no mark; in the combined mode
  // it loses its number too and reads "system", not "system (1)".
  struct Case {
    const char *what;
    void (*set)(TArborOptions &);
    const char *sysDescr;
    const char *system;
  } cases[] = {
      {"plain", [](TArborOptions &) {}, "sysDescr", "system"},
      {"oid", [](TArborOptions &o) { o.nameWithOid = true; }, "sysDescr (1.3.6.1.2.1.1.1)",
       "system (1.3.6.1.2.1.1)"},
      {"last", [](TArborOptions &o) { o.nameWithLastOidNumber = true; }, "sysDescr (1)", "system (1)"},
      {"oids", [](TArborOptions &o) { o.oidsOnly = true; }, "1.3.6.1.2.1.1.1", "1.3.6.1.2.1.1"},
      {"access", [](TArborOptions &o) { o.nameWithAccess = true; }, "sysDescr [r--]", "system"},
      {"both", [](TArborOptions &o) { o.nameWithLastOidNumberAndAccess = true; }, "sysDescr (1) [r--]",
       "system"},
  };
  for (const Case &c : cases) {
    // Starts from default options, since one left on by the previous case would mix two label
    // modes.
    arbor.options = TArborOptions();
    c.set(arbor.options);
    arbor.InitializeArborView();
    // Found by OID because the label changes with the mode; in the "oids" case it does not contain
    // the name at all.
    const TreeItem item = arbor.FindArborViewItemOid("1.3.6.1.2.1.1.1");
    ASSERT_NE(item, kTreeNone) << c.what;
    EXPECT_EQ(arbor.Label(item), c.sysDescr) << c.what;
    EXPECT_EQ(arbor.Label(model.Parent(item)), c.system) << c.what;
    // The OID and the status text come out the same in every mode, so they do not depend on how
    // the label is written.
    EXPECT_EQ(arbor.OidText(item), "1.3.6.1.2.1.1.1") << c.what;
    EXPECT_EQ(arbor.StatusText(item), "OID 1.3.6.1.2.1.1.1") << c.what;
  }
  // Marks of other accesses.
  arbor.options = TArborOptions();
  arbor.options.nameWithAccess = true;
  arbor.InitializeArborView();
  EXPECT_EQ(arbor.Label(arbor.FindArborViewItem("sysContact")), "sysContact [rw-]");
  EXPECT_EQ(arbor.Label(arbor.FindArborViewItem("sysORTable")), "sysORTable [---]");
  EXPECT_EQ(arbor.Label(arbor.FindArborViewItem("snmpTrapOID")), "snmpTrapOID [afn]");
}

TEST_F(MibTreeTest, FindByNameNeedsTheWholeName) {
  mibtest::LoadOnly(kSnmpv2);
  arbor.options.nameWithLastOidNumber = true;
  arbor.InitializeArborView();
  EXPECT_EQ(arbor.Label(arbor.FindArborViewItem("sysDescr")), "sysDescr (1)");
  // The name is matched without the suffix " (1)" but otherwise in full: "sysDesc" is only the
  // start of a name, and "SysDescr" differs in case, so both find nothing.
  EXPECT_EQ(arbor.FindArborViewItem("sysDesc"), kTreeNone);
  EXPECT_EQ(arbor.FindArborViewItem("sysOR"), kTreeNone);
  EXPECT_EQ(arbor.Label(arbor.FindArborViewItem("sysORTable")), "sysORTable (9)");
  EXPECT_EQ(arbor.FindArborViewItem("SysDescr"), kTreeNone);
  EXPECT_EQ(arbor.Label(arbor.FindArborViewItemOid("sysDescr")), "sysDescr (1)");
}

TEST_F(MibTreeTest, AccessColoursComeFromTheNodeData) {
  mibtest::LoadOnly(kSnmpv2);
  arbor.options.colorsEnabled = true;
  // The colour arrays are indexed by the node's access value. It is 1 for sysDescr, as checked
  // below, so that object takes entry 1, which is switched on.
  arbor.options.accessColor[1] = QColor(Qt::red);
  arbor.options.accessColorOn[1] = true;
  arbor.options.accessColor[2] = QColor(Qt::blue);
  arbor.options.accessColorOn[2] = false;
  arbor.InitializeArborView();
  const TreeItem sysDescr = arbor.FindArborViewItem("sysDescr");
  ASSERT_NE(arbor.Descriptor(sysDescr), nullptr);
  EXPECT_EQ(arbor.Descriptor(sysDescr)->nFMaxAccess, 1);
  EXPECT_EQ(arbor.Descriptor(sysDescr)->nFNodeType, VLT_TYPE_OBJECT_TYPE);
  EXPECT_EQ(arbor.ItemColor(sysDescr), QColor(Qt::red));
  EXPECT_FALSE(arbor.ItemColor(arbor.FindArborViewItem("sysContact")).isValid());
  EXPECT_FALSE(arbor.ItemColor(arbor.Root()).isValid());
  EXPECT_EQ(arbor.Descriptor(arbor.Root()), nullptr);
  // The view paints these colours; an access whose switch is off keeps the window text.
  EXPECT_EQ(model.Item(sysDescr)->textColor, QColor(Qt::red));
  EXPECT_FALSE(model.Item(arbor.FindArborViewItem("sysContact"))->textColor.isValid());
  EXPECT_FALSE(model.Item(arbor.Root())->textColor.isValid());
  // The general switch wins over the single ones: accessColorOn[1] is still true, yet no colour is
  // given.
  arbor.options.colorsEnabled = false;
  arbor.InitializeArborView();
  EXPECT_FALSE(model.Item(arbor.FindArborViewItem("sysDescr"))->textColor.isValid());
  EXPECT_FALSE(arbor.ItemColor(sysDescr).isValid());
}

TEST_F(MibTreeTest, SelectionSurvivesARebuildByItsLabel) {
  mibtest::LoadOnly(kSnmpv2);
  arbor.InitializeArborView();
  // The rebuild that follows fills the model anew, so the selection is carried over by label and
  // not by item handle.
  view.SelectItem(arbor.FindArborViewItem("sysContact"));
  arbor.InitializeArborView();
  EXPECT_EQ(arbor.Label(view.CurrentItem()), "sysContact");
  // A label that no longer exists leaves the first item selected.
  mibtest::LoadOnly({});
  arbor.InitializeArborView();
  EXPECT_EQ(view.CurrentItem(), arbor.Root());
}

TEST_F(MibTreeTest, CommandStatesByStateVersionAndConstruct) {
  mibtest::LoadOnly(kSnmpv2);
  // The state decides first: before contact and during browsing nothing is allowed. GetNext then
  // works from any node, GetBulk needs a version above SNMPv1, and Get and Set need an object that
  // holds a value, which excludes tables, entries, groups and notifications. Set stays enabled for
  // the read-only sysDescr; the caption tells the user about the access instead.
  struct Case {
    const char *node;
    int state;
    int version;
    bool get, getNext, getBulk, set;
  } cases[] = {
      {"sysDescr", VTS_CONTACTED, SPV_SNMPv2c, true, true, true, true},
      {"sysDescr", VTS_FINISH_BROWSING, SPV_SNMPv1, true, true, false, true},
      {"sysDescr", VTS_ABORT_BROWSING, SPV_SNMPv3, true, true, true, true},
      {"sysDescr", VTS_NOT_CONTACTED, SPV_SNMPv2c, false, false, false, false},
      {"sysDescr", VTS_BROWSING, SPV_SNMPv2c, false, false, false, false},
      {"system", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
      {"snmpMIB", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
      {"coldStart", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
      {"sysORTable", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
      {"sysOREntry", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
      {"sysORDescr", VTS_CONTACTED, SPV_SNMPv2c, true, true, true, true},
      {"snmpGroup", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
      {"snmpBasicCompliance", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
      {"snmpBasicNotificationsGroup", VTS_CONTACTED, SPV_SNMPv2c, false, true, true, false},
  };
  for (const Case &c : cases) {
    hVltNode node = VltMapStrToNode(c.node);
    ASSERT_NE(node, nullptr) << c.node;
    const TArborOperations ops = CheckProtocolVersionOperation(node, true, c.state, c.version);
    EXPECT_EQ(ops.get, c.get) << c.node << " " << c.state;
    EXPECT_EQ(ops.getNext, c.getNext) << c.node << " " << c.state;
    EXPECT_EQ(ops.getBulk, c.getBulk) << c.node << " " << c.state;
    EXPECT_EQ(ops.set, c.set) << c.node << " " << c.state;
  }
  // Without a node everything is off, even in a state and version that would allow it all.
  const TArborOperations none = CheckProtocolVersionOperation(nullptr, false, VTS_CONTACTED, SPV_SNMPv2c);
  EXPECT_FALSE(none.get || none.getNext || none.getBulk || none.set);

  // The caption names the access when the object cannot be written. A writable object and a node
  // without access both get the plain text, which ends in a space.
  struct Caption {
    const char *node;
    const char *caption;
  } captions[] = {
      {"sysDescr", "&Set...  [read-only]"},
      {"sysContact", "&Set... "},
      {"sysORTable", "&Set...  [not-accessible]"},
      {"snmpTrapOID", "&Set...  [accessible-for-notify]"},
      {"system", "&Set... "},
  };
  for (const Caption &c : captions) EXPECT_EQ(CheckIfLeaf(VltMapStrToNode(c.node)), c.caption) << c.node;
  // The string form accepts an instance such as "sysDescr.0" and answers for the object it belongs
  // to.
  EXPECT_EQ(CheckIfLeafString("sysDescr.0"), "&Set...  [read-only]");

  // Here leaf covers tables, entries and columns as well as scalars; only "system", which is no
  // object type, is not one. The flag inTable is set for a column, not for the table or its entry.
  struct Kinds {
    const char *node;
    bool table, entry, inTable, leaf;
  } kinds[] = {
      {"sysORTable", true, false, false, true}, {"sysOREntry", false, true, false, true},
      {"sysORDescr", false, false, true, true}, {"sysDescr", false, false, false, true},
      {"system", false, false, false, false},
  };
  for (const Kinds &k : kinds) {
    const TArborNodeKinds got = CheckIfTableOrTableEntry(VltMapStrToNode(k.node));
    EXPECT_EQ(got.table, k.table) << k.node;
    EXPECT_EQ(got.entry, k.entry) << k.node;
    EXPECT_EQ(got.inTable, k.inTable) << k.node;
    EXPECT_EQ(got.leaf, k.leaf) << k.node;
  }
}

TEST_F(MibTreeTest, LongStringAttributesComeBackWhole) {
  mibtest::LoadOnly({"SNMPv2-SMI", "KX-LONG-TEXT-MIB"});
  // The whole text is compared, so a value cut off at a buffer's size would fail.
  const std::string text = MibNodeStringValue(VltMapStrToNode("kxLongText"), VLT_ITEM_DESCRIPTION);
  EXPECT_EQ(text, mibtest::LongText());
  // A null node yields an empty string, so callers need no check of their own before asking for an
  // attribute.
  EXPECT_EQ(MibNodeStringValue(nullptr, VLT_ITEM_DESCRIPTION), "");
  EXPECT_EQ(MibNodeIntValue(VltMapStrToNode("kxLongText"), VLT_ITEM_ACCESS), 1);
}

}  // namespace
