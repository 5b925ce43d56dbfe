// The snapshot tree's rules without an agent: compare types over a crafted
// pair of sides, the search match table, tree shapes with the system-group
// modules, the copy layouts, the walk range and the report's columns.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>
#include <cstring>
#include <map>
#include <tuple>

#include "common/MibNodeHelpers.h"
#include "snapshot/SnapshotValues.h"
#include "snapshot_windows_support.h"
#include "snapshotgui/FormAgentSnapshotReport.h"
#include "snapshotgui/SnapshotTree.h"
#include "snapshotgui/SnapshotWalk.h"

using namespace snaptest;

namespace {

smiVALUE Int(int32_t n) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_INT;
  v.value.sNumber = n;
  return v;
}

smiVALUE Text(const std::string &text) {
  smiVALUE v{};
  v.syntax = SNMP_SYNTAX_OCTETS;
  v.value.string.len = static_cast<smiUINT32>(text.size());
  v.value.string.ptr = static_cast<smiLPBYTE>(KxSnmpAllocateDescriptorMemory(text.size() + 1));
  memcpy(v.value.string.ptr, text.data(), text.size());
  return v;
}

void Add(TDataSideList &list, const std::string &oidText, smiVALUE value) {
  smiOID oid{0, nullptr};
  ASSERT_TRUE(TextToOid(oidText, &oid));
  ASSERT_TRUE(AddDataSideNode(list, &oid, &value));
}

// Left and right: one equal, one different value, one different syntax, an
// orphan on each side.
struct CraftedPair {
  TDataSideList left, right;
  CraftedPair() {
    Add(left, "1.3.6.1.4.1.32473.9.1.0", Int(1));
    Add(right, "1.3.6.1.4.1.32473.9.1.0", Int(1));
    Add(left, "1.3.6.1.4.1.32473.9.2.0", Int(2));
    Add(right, "1.3.6.1.4.1.32473.9.2.0", Int(3));
    Add(left, "1.3.6.1.4.1.32473.9.3.0", Int(4));
    Add(right, "1.3.6.1.4.1.32473.9.3.0", Text("4"));
    Add(left, "1.3.6.1.4.1.32473.9.4.0", Int(5));
    Add(right, "1.3.6.1.4.1.32473.9.5.0", Int(6));
  }
};

// The objects (dotted OIDs) a tree shows, in tree order.
std::vector<std::string> Objects(const TSnapshotTree &tree) {
  std::vector<std::string> out;
  for (kx::qt::TreeItem item : tree.AllItems()) {
    const TSnmpAgentSnapshotDescriptor *row = tree.Record(item);
    if (row && row->m_nKind == lkObjects) out.push_back(OidToText(row->m_Oid));
  }
  return out;
}

// Each object's parent row and name.
std::map<std::string, std::pair<std::string, std::string>> ParentsAndNames(const TSnapshotTree &tree) {
  std::map<std::string, std::pair<std::string, std::string>> out;
  for (kx::qt::TreeItem item : tree.AllItems()) {
    const TSnmpAgentSnapshotDescriptor *row = tree.Record(item);
    if (row->m_nKind == lkObjects)
      out[OidToText(row->m_Oid)] = {tree.OidText(tree.Model().Parent(item)), row->m_sOid};
  }
  return out;
}

}  // namespace

class SnapshotTreeTest : public SnapshotTest {};

TEST_F(SnapshotTreeTest, NineCompareTypesOnACraftedPair) {
  CraftedPair pair;
  const std::string p = "1.3.6.1.4.1.32473.9.";
  const struct {
    int type;
    std::vector<std::string> shown;
    int left, right;
  } cases[] = {
      {ctShowAll, {p + "1.0", p + "2.0", p + "3.0", p + "4.0", p + "5.0"}, 4, 4},
      {ctOnlyMatches, {p + "1.0"}, 1, 1},
      {ctOnlyMismatches, {p + "2.0"}, 1, 1},
      {ctNoOrphans, {p + "1.0", p + "2.0", p + "3.0"}, 3, 3},
      {ctMismatchesAndOrphans, {p + "2.0", p + "4.0", p + "5.0"}, 2, 2},
      {ctOnlyOrphans, {p + "4.0", p + "5.0"}, 1, 1},
      {ctOnlySyntaxMismatches, {p + "3.0"}, 1, 1},
      {ctOnlyLeftOrphans, {p + "4.0"}, 1, 0},
      {ctOnlyRightOrphans, {p + "5.0"}, 0, 1},
  };
  TSnapshotTree tree(true);
  for (const auto &c : cases) {
    tree.Build(&pair.left, &pair.right, c.type);
    EXPECT_EQ(Objects(tree), c.shown) << c.type;
    EXPECT_EQ(tree.LeftCount(), c.left) << c.type;
    EXPECT_EQ(tree.RightCount(), c.right) << c.type;
  }
  // The status column and the copy symbols.
  tree.Build(&pair.left, &pair.right, ctShowAll);
  const QString copy = tree.CopyText({});
  for (const char *symbol : {"==", "<>S", "<<", ">>"}) EXPECT_TRUE(copy.contains(symbol)) << symbol;
  // Next difference: with orphans counted, then without.
  std::vector<std::string> stops;
  for (kx::qt::TreeItem at = tree.Difference(kx::qt::kTreeNone, true, true); at != kx::qt::kTreeNone;
       at = tree.Difference(at, true, true))
    stops.push_back(tree.OidText(at));
  EXPECT_EQ(stops, (std::vector<std::string>{p + "2.0", p + "3.0", p + "4.0", p + "5.0"}));
  tree.Build(&pair.left, &pair.right, ctOnlyOrphans);
  EXPECT_EQ(tree.Difference(kx::qt::kTreeNone, true, false), kx::qt::kTreeNone);
}

// Two-sided rows are found by OID: an object recorded after an object
// below it is the parent of the objects below it that come later.
TEST_F(SnapshotTreeTest, AnObjectIsTheParentOfLaterObjectsBelowIt) {
  const std::string x = "1.3.6.1.4.1.32473.7";
  TDataSideList left, right;
  for (const std::string &oid : {x + ".1.2.0", x + ".1", x + ".1.3.0", x + ".2.0"}) Add(left, oid, Int(1));
  TSnapshotTree tree(true);
  tree.Build(&left, &right);
  ASSERT_EQ(tree.LeftCount(), 4);
  std::map<std::string, std::string> parents;
  for (const auto &[oid, parentAndName] : ParentsAndNames(tree)) parents[oid] = parentAndName.first;
  EXPECT_EQ(parents[x + ".1.3.0"], x + ".1");
  EXPECT_NE(parents[x + ".1"], x + ".1");
  EXPECT_EQ(parents[x + ".2.0"], parents[x + ".1"]);
}

TEST_F(SnapshotTreeTest, EmptySidesGiveAnEmptyTree) {
  TSnapshotTree tree(true);
  TDataSideList none;
  tree.Build(&none, &none);
  EXPECT_EQ(tree.Model().Count(), 0);
  EXPECT_EQ(tree.LeftCount(), 0);
  EXPECT_EQ(tree.RightCount(), 0);
}

TEST(SnapshotSearchTest, MatchTable) {
  const struct {
    const char *text, *search;
    bool matchCase, wholeWord, oidMode, matches;
  } cases[] = {
      {"1.3.6.1.2", "1.3.6.1", true, false, true, true},
      {"1.3.6.10", "1.3.6.1", true, false, true, false},
      {"x 1.3.6.1", "1.3.6.1", true, false, true, false},
      {"x 1.3.6.1", "1.3.6.1", false, false, true, true},
      {"1.3.6.1.4.1.9.1.1", "1.3.6.1.4.1.9", false, false, true, true},
      {"1.3.6.1.4.1.99", "1.3.6.1.4.1.9", false, false, true, false},
      {"sysDescr", "SYSDESCR", false, true, false, true},
      {"sysDescr", "SYSDESCR", true, true, false, false},
      {"sysDescr.0", "sysDescr", true, true, false, false},
      {"Linux host", "HOST", false, false, false, true},
      {"Linux host", "HOST", true, false, false, false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SnapshotTextMatches(c.text, c.search, c.matchCase, c.wholeWord, c.oidMode), c.matches)
        << c.text << " / " << c.search;
}

TEST(SnapshotWalkRangeTest, DerivedOidsAndEnds) {
  ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
  const struct {
    TWalkRange range;
    TWalkRangeResult result;
    const char *start, *stop;
  } cases[] = {
      {{}, TWalkRangeResult::Ok, "1", ""},
      {{true, "1.3.6.1.2.1.1", true, sotSubTree, "9"},
       TWalkRangeResult::Ok,
       "1.3.6.1.2.1.1",
       "1.3.6.1.2.1.2"},
      {{true, "1.3.6.1.2.1.1", false, sotSubTree, "9"}, TWalkRangeResult::Ok, "1.3.6.1.2.1.1", ""},
      {{true, "1.3.6.4294967295", true, sotSubTree, ""}, TWalkRangeResult::Ok, "1.3.6.4294967295", "1.3.7"},
      {{true, "1.3.6.1.2.1.1", true, sotOid, "1.3.6.1.2.1.1.7"},
       TWalkRangeResult::Ok,
       "1.3.6.1.2.1.1",
       "1.3.6.1.2.1.1.7"},
      {{true, "1.3.6.x", false, sotEndOfMibView, "2"}, TWalkRangeResult::InvalidStart, "", ""},
      {{false, "1.3.6.x", false, sotEndOfMibView, "2"}, TWalkRangeResult::Ok, "1", ""},
      {{true, "1.3", true, sotOid, "bad"}, TWalkRangeResult::InvalidStop, "1.3", ""},
      {{true, "1.3", false, sotOid, "bad"}, TWalkRangeResult::Ok, "1.3", ""},
  };
  for (const auto &c : cases) {
    TWalkOids oids;
    EXPECT_EQ(DeriveWalkRange(c.range, oids), c.result) << c.range.sFStartOid;
    if (c.result == TWalkRangeResult::InvalidStart) continue;
    EXPECT_EQ(OidToText(oids.start), c.start);
    EXPECT_EQ(OidToText(oids.stop), c.stop);
  }
  // The stop OID itself is recorded; what comes after it ends the walk.
  {
    TWalkOids oids;
    ASSERT_EQ(DeriveWalkRange({true, "1.3.6.1.2.1.1", true, sotOid, "1.3.6.1.2.1.1.7"}, oids),
              TWalkRangeResult::Ok);
    smiVALUE value = Int(1);
    for (const auto &[oid, ends] : std::vector<std::pair<const char *, bool>>{{"1.3.6.1.2.1.1.6.0", false},
                                                                              {"1.3.6.1.2.1.1.7", false},
                                                                              {"1.3.6.1.2.1.1.7.0", true},
                                                                              {"1.3.6.1.2.1.2.1.0", true}}) {
      smiOID o{0, nullptr};
      ASSERT_TRUE(TextToOid(oid, &o));
      EXPECT_EQ(WalkEndsAt(oids.stop, o, value), ends) << oid;
      SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&o));
    }
    smiVALUE end{};
    end.syntax = SNMP_SYNTAX_ENDOFMIBVIEW;
    EXPECT_TRUE(WalkEndsAt(smiOID{0, nullptr}, oids.start, end));
  }
  // A sub-tree walk records what lies below its start and nothing else: not
  // the start's next sibling (an instance of the same column), and not what
  // follows a start whose last arc has no next value.
  for (const auto &[start, oid, ends] : std::vector<std::tuple<const char *, const char *, bool>>{
           {"1.3.6.1.2.1.1.9.1.2.1", "1.3.6.1.2.1.1.9.1.2.1.0", false},
           {"1.3.6.1.2.1.1.9.1.2.1", "1.3.6.1.2.1.1.9.1.2.2", true},
           {"1.3.6.1.2.1.1.9.1.2.1", "1.3.6.1.2.1.1.9.1.2.2.0", true},
           {"1.3.6.1.2.1.1.9.1.2.1", "1.3.6.1.2.1.1.9.1.3.1", true},
           {"1.3.6.1.4.1.4294967295", "1.3.6.1.4.1.4294967295.1", false},
           {"1.3.6.1.4.1.4294967295", "1.3.6.1.4.2.1", true},
       }) {
    TWalkOids oids;
    ASSERT_EQ(DeriveWalkRange({true, start, true, sotSubTree, "2"}, oids), TWalkRangeResult::Ok) << start;
    smiOID o{0, nullptr};
    ASSERT_TRUE(TextToOid(oid, &o)) << oid;
    smiVALUE value = Int(1);
    EXPECT_EQ(WalkEndsAt(oids, o, value), ends) << start << " then " << oid;
    SnmpFreeDescriptor(SNMP_SYNTAX_OID, reinterpret_cast<smiLPOPAQUE>(&o));
  }
  SnmpCleanup();
}

TEST_F(SnapshotTreeTest, ShapesOfTheSystemGroupTablesAndAnUnknownEnterprise) {
  if (kxtest::MibCorpusFolders().empty()) GTEST_SKIP() << "no MIB corpus";
  ASSERT_NE(FindMibNodeForName("sysDescr"), nullptr);
  const std::vector<std::string> oids{"1.3.6.1.2.1.1.1.0",       "1.3.6.1.2.1.1.2.0",
                                      "1.3.6.1.2.1.1.9.1.2.1",   "1.3.6.1.2.1.1.9.1.2.2",
                                      "1.3.6.1.4.1.99999.1.2.0", "1.3.6.1.4.1.99999.3.0"};
  TDataSideList list;
  for (size_t i = 0; i < oids.size(); ++i) Add(list, oids[i], Int(static_cast<int32_t>(i)));
  TSnapshotTree tree(false);
  tree.Build(&list, nullptr);
  EXPECT_EQ(tree.LeftCount(), 6);
  const auto named = ParentsAndNames(tree);
  std::map<std::string, std::string> parents;
  for (const auto &[oid, parentAndName] : named) parents[oid] = parentAndName.first;
  EXPECT_EQ(named.at("1.3.6.1.2.1.1.1.0").second, "sysDescr.0");
  EXPECT_EQ(named.at("1.3.6.1.4.1.99999.3.0").second, "enterprises.99999.3.0");
  // A build remembers the lookups of each OID's prefixes: records in
  // another order, sharing fewer prefixes with the one before, give the
  // same parents and names.
  TDataSideList reversed;
  for (size_t i = oids.size(); i-- > 0;) Add(reversed, oids[i], Int(static_cast<int32_t>(i)));
  TSnapshotTree other(false);
  other.Build(&reversed, nullptr);
  EXPECT_EQ(ParentsAndNames(other), named);
  EXPECT_EQ(parents["1.3.6.1.2.1.1.1.0"], "1.3.6.1.2.1.1");
  EXPECT_EQ(parents["1.3.6.1.2.1.1.2.0"], "1.3.6.1.2.1.1");
  EXPECT_EQ(parents["1.3.6.1.2.1.1.9.1.2.1"], "1.3.6.1.2.1.1.9.1.2");
  EXPECT_EQ(parents["1.3.6.1.2.1.1.9.1.2.2"], "1.3.6.1.2.1.1.9.1.2");
  EXPECT_EQ(parents["1.3.6.1.4.1.99999.1.2.0"], "1.3.6.1.4.1.99999");
  EXPECT_EQ(parents["1.3.6.1.4.1.99999.3.0"], "1.3.6.1.4.1.99999");
  // Group rows from iso down to system, each under the one before.
  const auto items = tree.AllItems();
  std::vector<std::string> top;
  for (kx::qt::TreeItem at = items.front(); at != kx::qt::kTreeNone; at = tree.Model().FirstChild(at))
    top.push_back(tree.OidText(at));
  EXPECT_EQ(top, (std::vector<std::string>{"1", "1.3", "1.3.6", "1.3.6.1", "1.3.6.1.2", "1.3.6.1.2.1",
                                           "1.3.6.1.2.1.1", "1.3.6.1.2.1.1.1.0"}));
  // The scalar instance gets image 50, the column instance 49.
  int image = 0, selected = 0;
  tree.RowImages(tree.Node(tree.Record(items.back())), image, selected);
  for (kx::qt::TreeItem item : items) {
    const TSnmpAgentSnapshotDescriptor *row = tree.Record(item);
    if (OidToText(row->m_Oid) == "1.3.6.1.2.1.1.1.0") {
      tree.RowImages(item, image, selected);
      EXPECT_EQ(image, 50);
    }
    if (OidToText(row->m_Oid) == "1.3.6.1.2.1.1.9.1.2.1") {
      tree.RowImages(item, image, selected);
      EXPECT_EQ(image, 49);
    }
  }
  // The copy layout: header, dashes, two blanks per level.
  const QStringList lines = tree.CopyText({"MIB Tree", "Syntax", "Value"}).split("\r\n");
  EXPECT_TRUE(lines[0].startsWith("MIB Tree "));
  EXPECT_TRUE(lines[1].startsWith("---"));
  EXPECT_TRUE(lines[2].startsWith("iso"));
  EXPECT_TRUE(lines[3].startsWith("  org"));
  EXPECT_TRUE(lines.last().isEmpty());
  const int syntaxColumn = lines[0].indexOf("Syntax");
  for (int i = 2; i < lines.size() - 1; ++i)
    EXPECT_EQ(lines[i].at(syntaxColumn - 1), ' ') << lines[i].toStdString();
}

TEST(SnapshotReportColumnsTest, WidthRules) {
  const struct {
    int w, name, left, expName, expLeft, expRight;
  } cases[] = {
      {600, 400, 150, 200, 150, 228},
      {600, 100, 150, 100, 150, 328},
      {600, 100, 350, 100, 300, 178},
  };
  for (const auto &c : cases) {
    int name = c.name, left = c.left, right = 150;
    TFormAgentSnapshotReport::FitColumns(c.w, name, left, right);
    EXPECT_EQ(name, c.expName);
    EXPECT_EQ(left, c.expLeft);
    EXPECT_EQ(right, c.expRight);
  }
}

TEST(SnapshotHeaderTest, PairResizeKeepsTheTotalWithinItsLimits) {
  // A section from 100 to 400 whose next section ended at 400 and was 100 wide.
  struct Case {
    int wanted;
    bool nextMayGrow;
    int section, next;
  } cases[] = {
      {250, true, 250, 50},    // grows, the next one gives way
      {295, true, 290, 10},    // until 10 before the next one's right edge
      {5, true, 10, 290},      // shrinks to 10, the next one takes the rest
      {150, false, 200, 100},  // after section 1 the next one does not grow
      {260, false, 260, 40},
  };
  for (const Case &c : cases) {
    const TPairWidths w = PairResizeWidths(c.wanted, 100, 400, 100, c.nextMayGrow);
    EXPECT_EQ(w.section, c.section) << c.wanted;
    EXPECT_EQ(w.next, c.next) << c.wanted;
    EXPECT_EQ(w.section + w.next, 300);
  }
}

TEST_F(SnapshotTreeTest, CtrlDragResizesASectionWithItsNeighbour) {
  TSnapshotTree tree(true);
  TSnapshotTreeView view(tree);
  // Narrower than the columns, so the value columns get no share of free
  // width and the drags below work on the widths set.
  view.resize(600, 300);
  view.show();
  QHeaderView *header = view.Header();
  auto drag = [&](int section, int by, Qt::KeyboardModifiers modifiers) {
    const int edge = header->sectionViewportPosition(section) + header->sectionSize(section) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, modifiers, QPoint(edge, y));
    for (int step = 1; step <= 4; ++step) {
      QMouseEvent move(QEvent::MouseMove, QPointF(edge + by * step / 4, y),
                       header->viewport()->mapToGlobal(QPointF(edge + by * step / 4, y)), Qt::NoButton,
                       Qt::LeftButton, modifiers);
      QApplication::sendEvent(header->viewport(), &move);
    }
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, modifiers, QPoint(edge + by, y));
  };
  // With Ctrl: the OID column grows by what the syntax column gives.
  drag(0, 20, Qt::ControlModifier);
  EXPECT_EQ(view.ColumnWidths(), (std::vector<int>{320, 30, 50, 30, 300, 50, 50}));
  // Without Ctrl only the dragged column changes.
  drag(4, -40, Qt::NoModifier);
  EXPECT_EQ(view.ColumnWidths(), (std::vector<int>{320, 30, 50, 30, 260, 50, 50}));
  // The status column keeps its width under Ctrl.
  drag(3, 25, Qt::ControlModifier);
  EXPECT_EQ(view.ColumnWidths()[3], 30);
  // The first three columns end where the left address bar (400 wide at
  // least) can end: a Ctrl drag below that is widened back at its end.
  view.AddressBarMinimum = [] { return 400; };
  view.SetColumnWidths({300, 50, 50, 30, 300, 50, 50});
  drag(2, -30, Qt::ControlModifier);
  EXPECT_EQ(view.ColumnWidths()[2], 47);
  drag(2, -30, Qt::NoModifier);
  EXPECT_EQ(view.ColumnWidths()[2], 17);
  // After the first column the second one is widened, not the dragged one.
  view.SetColumnWidths({100, 50, 50, 30, 300, 50, 50});
  drag(0, 10, Qt::ControlModifier);
  EXPECT_EQ(view.ColumnWidths(), (std::vector<int>{110, 237, 50, 30, 300, 50, 50}));
}

TEST_F(SnapshotTreeTest, TheHeaderIsAsTallAsAListsHeader) {
  QTreeWidget list;
  list.setHeaderLabels({QStringLiteral("MIB Tree"), QStringLiteral("Syntax")});
  const int expected = list.header()->sizeHint().height();
  for (const bool two : {false, true}) {
    TSnapshotTree tree(two);
    TSnapshotTreeView view(tree);
    view.resize(800, 400);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(view.Header()->height(), expected) << two;
  }
}
