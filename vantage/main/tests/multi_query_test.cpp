// The "Multiple Variable Bindings" commands of the main window: what the
// window of multiple bindings starts with for a table entry, a group, a
// notification and an SMIv1 trap, and nothing when the instance is
// cancelled. A recording stand-in takes the window's place.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <deque>
#include <fstream>

#include "kxqt/TaskDialog.h"
#include "main/MainMibParts.h"
#include "main/MultiQueryPrefill.h"
#include "mib_test_support.h"
#include "multi/SnmpMultiSetClasses.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "multigui/SnmpMultiQuery.h"
#include "vantagecontrols/KxTreeView.h"
#include "vantagegui/MibTreeDrag.h"
#include "window_support.h"

namespace {

using namespace wintest;

// A module with a notification whose objects are a scalar and a column,
// and an SMIv1 module with linkDown as RFC 1215 defines it.
constexpr char kV2Module[] = R"(KX-MULTI-V2-TEST-MIB DEFINITIONS ::= BEGIN
IMPORTS MODULE-IDENTITY, OBJECT-TYPE, NOTIFICATION-TYPE, Integer32, enterprises FROM SNMPv2-SMI;
kxMultiTest MODULE-IDENTITY
    LAST-UPDATED "202612140000Z" ORGANIZATION "Korinex" CONTACT-INFO "test"
    DESCRIPTION "Test module." ::= { enterprises 99917 }
kxMultiObjects OBJECT IDENTIFIER ::= { kxMultiTest 1 }
kxMultiScalar OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current
    DESCRIPTION "A scalar." ::= { kxMultiObjects 1 }
kxMultiTable OBJECT-TYPE SYNTAX SEQUENCE OF KxMultiEntry MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "A table." ::= { kxMultiObjects 2 }
kxMultiEntry OBJECT-TYPE SYNTAX KxMultiEntry MAX-ACCESS not-accessible STATUS current
    DESCRIPTION "A row." INDEX { kxMultiIndex } ::= { kxMultiTable 1 }
KxMultiEntry ::= SEQUENCE { kxMultiIndex Integer32, kxMultiValue Integer32 }
kxMultiIndex OBJECT-TYPE SYNTAX Integer32 (1..100) MAX-ACCESS read-only STATUS current
    DESCRIPTION "The index." ::= { kxMultiEntry 1 }
kxMultiValue OBJECT-TYPE SYNTAX Integer32 MAX-ACCESS read-only STATUS current
    DESCRIPTION "A column." ::= { kxMultiEntry 2 }
kxMultiNotifications OBJECT IDENTIFIER ::= { kxMultiTest 2 }
kxMultiEvent NOTIFICATION-TYPE OBJECTS { kxMultiScalar, kxMultiValue } STATUS current
    DESCRIPTION "An event." ::= { kxMultiNotifications 0 1 }
END
)";

// Number 2 under ENTERPRISE snmp makes this a generic trap: the tests expect generic 2, specific 0
// and the enterprise 1.3.6.1.2.1.11. Its one variable, ifIndex, is a table column, so a binding
// for it needs an instance.
constexpr char kV1Module[] = R"(KX-MULTI-V1-TEST-MIB DEFINITIONS ::= BEGIN
IMPORTS snmp, ifIndex FROM RFC1213-MIB
        TRAP-TYPE FROM RFC-1215;
linkDown TRAP-TYPE
    ENTERPRISE snmp
    VARIABLES { ifIndex }
    DESCRIPTION "A link went down."
    ::= 2
END
)";

// What one call of the opener received, copied so that a test can examine it after the command has
// returned.
struct TRecorded {
  TAgentProfile profile;
  TMultiQueryPrefill fill;
};

// Compiles the two test modules once for the suite, then swaps the opener of the bindings window
// for a recorder around each test. A test loads the modules, selects a tree node, executes a
// command and compares what was recorded.
class MultiQueryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!mibtest::TMibEnvironment::CorpusPresent()) return;
    const fs::path src = mibtest::TMibEnvironment::Path("multi-src");
    const fs::path out = mibtest::TMibEnvironment::Path("out");
    fs::create_directories(src);
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before anvil reads it.
    std::ofstream(src / "KX-MULTI-V2-TEST-MIB.txt") << kV2Module;
    std::ofstream(src / "KX-MULTI-V1-TEST-MIB.txt") << kV1Module;
    const std::string anvil = (kxtest::BinaryDir() / "anvil").string();
    const std::string all = (src / "*").string();
    // The output of both anvil runs is collected, so a test that misses its module there can print
    // what the compiler said.
    compilerOutput_ = kxtest::RunProgram({anvil, all, "-Lc", "-Rso", "-Pe"}).text;
    compilerOutput_ +=
        kxtest::RunProgram({anvil, all, "-B", "-Rr", "-Rf", "-Sc" + out.string() + "/", "-Rdo", "-Pe"}).text;
  }
  void SetUp() override {
    // The opener captures this fixture, so it must be taken out again before the fixture is
    // destroyed; TearDown does that first.
    SetMultiQueryOpener([this](QWidget *, const TAgentProfile &profile, const TMultiQueryPrefill &fill) {
      auto *window = new QWidget;
      window->setWindowTitle(QStringLiteral("Stand-in"));
      window->setAttribute(Qt::WA_DeleteOnClose);
      recorded_.emplace_back();
      recorded_.back().profile.Copy(profile);
      // The address is assigned on its own after Copy, so the record holds the caller's address
      // whatever Copy does with that field.
      recorded_.back().profile.sFAgentAddress = profile.sFAgentAddress;
      recorded_.back().fill = fill;
      windows_.emplace_back(window);
      return window;
    });
  }
  void TearDown() override {
    SetMultiQueryOpener({});
    for (auto &w : windows_) delete w.data();
  }
  // The order matters: the database gets its modules first, the lists are read from it, and
  // showTraps is set before the tree is initialized, because the tests select notification and
  // trap nodes.
  void Load(TZormVT32 &w) {
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1213-MIB",
                       "KX-MULTI-V2-TEST-MIB", "KX-MULTI-V1-TEST-MIB"});
    w.MibParts().RefreshLists();
    w.MibParts().Arbor().options.showTraps = true;
    w.MibParts().Arbor().InitializeArborView();
  }
  // A failed ASSERT_NE leaves only this helper. The test is marked as failed but runs on with the
  // earlier selection.
  void Select(TZormVT32 &w, const std::string &name) {
    const kx::qt::TreeItem item = w.MibParts().Arbor().FindArborViewItem(name);
    ASSERT_NE(item, kx::qt::kTreeNone) << name;
    w.MibParts().GoToItem(item);
  }
  // Joins OID and instance with a dot: "1.3.6.1.2.1.1.5" and "7" give "1.3.6.1.2.1.1.5.7". An
  // empty instance adds no dot, so an object without an instance can be told from one with it.
  static std::vector<std::string> Objects(const TMultiQueryPrefill &fill) {
    std::vector<std::string> texts;
    for (const TInitialObject &o : fill.objects)
      texts.push_back(o.sOid + (o.sInstance.empty() ? "" : "." + o.sInstance));
    return texts;
  }

  // Static because SetUpTestSuite, which fills it, runs without a fixture object, and the tests
  // each have their own.
  static inline std::string compilerOutput_;
  // A deque keeps references to its elements valid when more are appended, so a test may hold on
  // to recorded_[0].fill while further commands run.
  std::deque<TRecorded> recorded_;
  std::vector<QPointer<QWidget>> windows_;
};

TEST_F(MultiQueryTest, TableEntryWithSelectInstanceAddsEveryColumn) {
  MIBTEST_REQUIRE_CORPUS();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Load(w);
  w.AgentBox()->setEditText("192.0.2.7");
  std::string askedRoot;
  // Stands in for the window that picks table instances. It offers two, 3 and 5, but only the
  // first is used: the four columns below all end in ".3".
  w.Seams().selectTableInstances = [&](QWidget *, const std::string &root, const TAgentProfile &profile,
                                       std::vector<std::string> *instances) {
    askedRoot = root;
    EXPECT_EQ(profile.sFAgentAddress, "192.0.2.7");
    *instances = {"3", "5"};
    return true;
  };
  Select(w, "sysOREntry");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQuerySelectInstance));
  EXPECT_EQ(askedRoot, "1.3.6.1.2.1.1.9.1");
  ASSERT_EQ(recorded_.size(), 1u);
  const TMultiQueryPrefill &fill = recorded_[0].fill;
  EXPECT_EQ(fill.rootOid, "1.3.6.1.2.1.1.9.1");
  EXPECT_EQ(Objects(fill), (std::vector<std::string>{"1.3.6.1.2.1.1.9.1.1.3", "1.3.6.1.2.1.1.9.1.2.3",
                                                     "1.3.6.1.2.1.1.9.1.3.3", "1.3.6.1.2.1.1.9.1.4.3"}));
  EXPECT_EQ(fill.initialOperation, 0);
  EXPECT_EQ(recorded_[0].profile.sFAgentAddress, "192.0.2.7");
  // The window is listed with the multiple-bindings windows and shown.
  ASSERT_EQ(w.KindWindows(wlMultiQuery).size(), 1u);
  EXPECT_TRUE(windows_[0]->isVisible());

  // Cancel in the instance window: no window.
  w.Seams().selectTableInstances = [](QWidget *, const std::string &, const TAgentProfile &,
                                      std::vector<std::string> *) { return false; };
  // Execute returns true for a cancelled command as well, so its result does not tell whether a
  // window was opened. The counts further down do: both stay at the 1 left by the first command.
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQuerySelectInstance));
  w.Seams().promptInstance = [](QWidget *, const std::string &, std::string *) { return false; };
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQueryPromptInstance));
  EXPECT_EQ(recorded_.size(), 1u);
  EXPECT_EQ(w.KindWindows(wlMultiQuery).size(), 1u);
}

TEST_F(MultiQueryTest, GroupScalarAndPromptedInstance) {
  MIBTEST_REQUIRE_CORPUS();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Load(w);
  // The group holds a scalar and a table. The table is listed as itself, 1.3.6.1.4.1.99917.1.2,
  // and its entry and columns are not added.
  Select(w, "kxMultiObjects");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQueryNoInstance));
  ASSERT_EQ(recorded_.size(), 1u);
  // Every object type below the group, without an instance.
  EXPECT_EQ(Objects(recorded_[0].fill),
            (std::vector<std::string>{"1.3.6.1.4.1.99917.1.1", "1.3.6.1.4.1.99917.1.2"}));
  std::string title;
  w.Seams().promptInstance = [&](QWidget *, const std::string &t, std::string *instance) {
    title = t;
    *instance = "7";
    return true;
  };
  Select(w, "sysName");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQueryPromptInstance));
  ASSERT_EQ(recorded_.size(), 2u);
  EXPECT_TRUE(Contains(title, "sysName")) << title;
  // The prompted instance is taken as entered even for a scalar: sysName gets ".7" and not the
  // usual ".0".
  EXPECT_EQ(Objects(recorded_[1].fill), std::vector<std::string>{"1.3.6.1.2.1.1.5.7"});
}

TEST_F(MultiQueryTest, NotificationBecomesAnInform) {
  MIBTEST_REQUIRE_CORPUS();
  ASSERT_NE(compilerOutput_.find("KX-MULTI-V2-TEST-MIB"), std::string::npos) << compilerOutput_;
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Load(w);
  // Starting from SNMPv1 gives raiseV1ToV2c something to raise; the check on the real window at
  // the end depends on it.
  w.AgentProfile().dwFSnmpProtocolVersion = SPV_SNMPv1;
  Select(w, "kxMultiEvent");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQueryNoInstance));
  ASSERT_EQ(recorded_.size(), 1u);
  const TMultiQueryPrefill &fill = recorded_[0].fill;
  // The time and the notification's identity come first, then the OBJECTS in their declared order.
  // The scalar kxMultiScalar gets instance 0 and the column kxMultiValue gets instance 1.
  EXPECT_EQ(Objects(fill),
            (std::vector<std::string>{"1.3.6.1.2.1.1.3.0", "1.3.6.1.6.3.1.1.4.1.0", "1.3.6.1.4.1.99917.1.1.0",
                                      "1.3.6.1.4.1.99917.1.2.1.2.1"}));
  ASSERT_GE(fill.objects.size(), 2u);
  EXPECT_EQ(fill.objects[0].nSyntax, SNMP_SYNTAX_TIMETICKS);
  EXPECT_EQ(fill.objects[1].nSyntax, SNMP_SYNTAX_OID);
  // The value is the notification's own OID: { kxMultiNotifications 0 1 } lies under enterprises
  // 99917 2, which gives 99917.2.0.1.
  EXPECT_EQ(fill.objects[1].sValue, "1.3.6.1.4.1.99917.2.0.1");
  EXPECT_EQ(fill.initialOperation, kPduInform);
  EXPECT_EQ(fill.version, TMultiQueryPrefill::raiseV1ToV2c);

  // The real window takes the fill: an SNMPv1 profile becomes SNMPv2c.
  TFormSnmpMultiQuery window;
  // The fill carries only the rule for the version. The recorded profile is still SNMPv1, and
  // applying the fill is what turns the window's copy into SNMPv2c.
  ApplyMultiQueryPrefill(window, recorded_[0].profile, fill);
  EXPECT_EQ(window.Model().nInitialOperation, kPduInform);
  EXPECT_EQ(window.Model().ap.dwFSnmpProtocolVersion, SPV_SNMPv2c);
  EXPECT_EQ(window.Model().sRootOid, "1.3.6.1.4.1.99917.2.0.1");
}

TEST_F(MultiQueryTest, SmiV1TrapSentAsItIsOrConverted) {
  MIBTEST_REQUIRE_CORPUS();
  ASSERT_NE(compilerOutput_.find("KX-MULTI-V1-TEST-MIB"), std::string::npos) << compilerOutput_;
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Load(w);
  // The dialog runner captures this by reference, so one runner serves all three passes: 101
  // converts the trap, 100 sends it as it is and IDCANCEL gives up.
  int answer = 101;
  std::vector<std::string> asked;
  w.SetDialogRunner([&](const kx::qt::TaskDialogSpec &spec) {
    asked.push_back(spec.title.toStdString() + ": " + spec.mainInstruction.toStdString());
    return answer;
  });
  const kx::qt::TreeItem module = w.MibParts().Arbor().FindArborViewItem("KX-MULTI-V1-TEST-MIB");
  ASSERT_NE(module, kx::qt::kTreeNone);
  // The trap is the only definition in its module, so the module node's first child is the trap,
  // and no search by name is needed.
  const kx::qt::TreeItem trap = w.MibParts().Model().FirstChild(module);
  ASSERT_NE(trap, kx::qt::kTreeNone);
  w.MibParts().GoToItem(trap);
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQueryNoInstance));
  EXPECT_EQ(asked, std::vector<std::string>{
                       "Select!: Would you like to send SMIv1 Trap or SMIv2 Trap / Notification?"});
  ASSERT_EQ(recorded_.size(), 1u);
  TMultiQueryPrefill fill = recorded_[0].fill;
  // Converted: sysUpTime.0, snmpTrapOID.0 = linkDown, the variables (a
  // column: instance 1), then the three proxy objects.
  EXPECT_EQ(Objects(fill), (std::vector<std::string>{"1.3.6.1.2.1.1.3.0", "1.3.6.1.6.3.1.1.4.1.0",
                                                     "1.3.6.1.2.1.2.2.1.1.1", "1.3.6.1.6.3.18.1.3.0",
                                                     "1.3.6.1.6.3.18.1.4.0", "1.3.6.1.6.3.1.1.4.3.0"}));
  ASSERT_EQ(fill.objects.size(), 6u);
  // The generic trap number is one less than the last part of the SNMPv2 trap OID, so 2 becomes
  // 1.3.6.1.6.3.1.1.5.3.
  EXPECT_EQ(fill.objects[1].sValue, "1.3.6.1.6.3.1.1.5.3");
  EXPECT_EQ(fill.objects[4].sValue, "public");
  // The converted form has no trap header, so the enterprise travels as the value of the last
  // proxy object.
  EXPECT_EQ(fill.objects[5].sValue, "1.3.6.1.2.1.11");
  EXPECT_EQ(fill.initialOperation, kPduTrap);
  EXPECT_EQ(fill.genericTrap, 2);
  EXPECT_EQ(fill.specificTrap, 0);

  // Sent as it is: the variables only, SNMPv1.
  answer = 100;
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQueryNoInstance));
  ASSERT_EQ(recorded_.size(), 2u);
  fill = recorded_[1].fill;
  EXPECT_EQ(Objects(fill), std::vector<std::string>{"1.3.6.1.2.1.2.2.1.1.1"});
  EXPECT_EQ(fill.version, TMultiQueryPrefill::forceV1);
  EXPECT_TRUE(fill.trapNumbers);
  // The trap keeps its ENTERPRISE in the trap's header.
  EXPECT_EQ(fill.trapEnterprise, "1.3.6.1.2.1.11");
  TFormSnmpMultiQuery window;
  ApplyMultiQueryPrefill(window, recorded_[1].profile, fill);
  // In the SNMPv1 form the enterprise and the generic number go into the window's trap fields
  // instead of the bindings, which hold just the ifIndex variable.
  EXPECT_EQ(window.Model().trap.sEnterpriseOid, "1.3.6.1.2.1.11");
  EXPECT_EQ(window.Model().trap.nGenericTrap, 2);
  EXPECT_EQ(window.Model().ap.dwFSnmpProtocolVersion, SPV_SNMPv1);

  // Cancel: no window.
  answer = kx::qt::IDCANCEL;
  ASSERT_TRUE(w.Commands().Execute(cmActionMultiQueryNoInstance));
  EXPECT_EQ(recorded_.size(), 2u);
}

// Drags tree nodes of the main window with the mouse onto the bindings
// window's list, recording what each drag carried.
class TreeDragger {
 public:
  // The drag runner is set for the whole class TMibTreeDragSource and captures both this object
  // and the window. One dragger may exist at a time, and it must be destroyed before the window.
  TreeDragger(TZormVT32 &w, TFormSnmpMultiQuery &window) : w_(w) {
    TMibTreeDragSource::SetDragRunner([this, &window](QWidget *, QMimeData *data) {
      // The runner owns the data it is handed. Since sendEvent returns only after the event is
      // handled, the data outlives both events and is freed when the runner ends.
      std::unique_ptr<QMimeData> owned(data);
      if (auto drag = ReadMibTreeNodeDrag(data)) dragged.push_back(*drag);
      QWidget *surface = window.ListViewBindings->viewport();
      const QPoint at = surface->rect().center();
      // The events go straight to the list's viewport, in its coordinates. The drop is sent even
      // if the enter event was not accepted, so a node that should be refused still reaches the
      // window.
      QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(surface, &enter);
      QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(surface, &drop);
    });
  }
  ~TreeDragger() { TMibTreeDragSource::SetDragRunner(nullptr); }
  void Drag(const std::string &name) {
    const kx::qt::TreeItem item = w_.MibParts().Arbor().FindArborViewItem(name);
    ASSERT_NE(item, kx::qt::kTreeNone) << name;
    w_.MibParts().GoToItem(item);
    QTreeView *tree = w_.TreeView();
    const QRect r = tree->visualRect(w_.MibParts().Model().IndexOf(item));
    // A node inside a collapsed branch has no valid rectangle, so this confirms that GoToItem has
    // made the node visible before the mouse is aimed at it.
    ASSERT_TRUE(r.isValid());
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, r.center());
    // Moving 30 pixels both ways goes well past Qt's default drag distance of 10. The move event
    // has to report the left button as held, or it would not count as dragging.
    const QPointF to(r.center() + QPoint(30, 30));
    QMouseEvent move(QEvent::MouseMove, to, tree->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, r.center());
  }
  std::vector<TMibTreeNodeDrag> dragged;

 private:
  TZormVT32 &w_;
};

// A node dragged from the main window's MIB tree carries its text and its
// OID; dropped on the bindings window it becomes a binding there, a scalar
// with its instance ".0", a column without one. A module node of the tree
// is no object and is refused.
TEST_F(MultiQueryTest, TreeNodesDragIntoTheBindingsWindow) {
  MIBTEST_REQUIRE_CORPUS();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Load(w);
  auto *window = new TFormSnmpMultiQuery();
  QPointer<TFormSnmpMultiQuery> alive(window);
  std::vector<QString> errors;
  // Both ways of reporting an error write to one list, so the single entry expected at the end
  // covers message and task dialog together.
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->RunTaskDialog = [&](const kx::qt::TaskDialogSpec &spec) {
    errors.push_back(spec.mainInstruction);
    return static_cast<int>(kx::qt::IDOK);
  };
  window->Model().ap.sFAgentAddress = "127.0.0.1";
  window->show();
  {
    // The inner block ends the dragger's life, and with it the runner that refers to the window,
    // before the window is deleted.
    TreeDragger tree(w, *window);
    tree.Drag("sysContact");
    ASSERT_EQ(tree.dragged.size(), 1u);
    EXPECT_TRUE(tree.dragged[0].nodeText.contains("sysContact")) << tree.dragged[0].nodeText.toStdString();
    EXPECT_EQ(tree.dragged[0].oid, "1.3.6.1.2.1.1.4");
    ASSERT_EQ(window->Model().Bindings().size(), 1u);
    EXPECT_EQ(window->Model().Bindings()[0].OidText(), "1.3.6.1.2.1.1.4.0");
    tree.Drag("sysORDescr");
    ASSERT_EQ(window->Model().Bindings().size(), 2u);
    EXPECT_EQ(window->Model().Bindings()[1].OidText(), "1.3.6.1.2.1.1.9.1.3");
    tree.Drag("KX-MULTI-V1-TEST-MIB");
    ASSERT_EQ(tree.dragged.size(), 3u);
    // The module node is dragged like any other but carries an empty OID. The drop adds no binding
    // and reports one error.
    EXPECT_EQ(tree.dragged[2].oid, "");
  }
  EXPECT_EQ(window->Model().Bindings().size(), 2u);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].startsWith("Invalid node is dropped to Multiple Variable Bindings."))
      << errors[0].toStdString();
  window->Model().MarkModified(false);
  delete alive.data();
}

// The value text the binding editor opens with for the row; the editor is
// cancelled.
std::string EditorValueText(TFormSnmpMultiQuery &window, int row) {
  // EditBinding takes no row, so the wanted row is made the current one first.
  window.ListViewBindings->setCurrentItem(window.ListViewBindings->topLevelItem(row));
  // This start value keeps an editor that never opened apart from one that opened with an empty
  // value, which is what the exception row must show.
  std::string text = "(no editor)";
  // The timer is queued before EditBinding because that call blocks while the modal editor is
  // open. The timer fires in the editor's own event loop, reads the value and rejects the dialog,
  // which lets EditBinding return.
  QTimer::singleShot(0, &window, [&text] {
    if (auto *editor = dynamic_cast<TPromptForOidMiniDialog *>(QApplication::activeModalWidget())) {
      text = editor->ComboBoxValue->currentText().toStdString();
      editor->reject();
    }
  });
  window.EditBinding();
  return text;
}

// A Get of dragged nodes against snmpd: the scalar answers with its value;
// the column without an instance answers with an exception, which the row
// shows but which is no value to edit or to send on.
TEST_F(MultiQueryTest, GetOfDraggedNodesKeepsExceptionsOutOfTheValues) {
  MIBTEST_REQUIRE_CORPUS();
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  Load(w);
  auto *window = new TFormSnmpMultiQuery();
  QPointer<TFormSnmpMultiQuery> alive(window);
  TAgentProfile &ap = window->Model().ap;
  ap.sFAgentAddress = "127.0.0.1";
  ap.dwFAgentSnmpPort = static_cast<uint32_t>(Agent::Get()->Port());
  // Exceptions for single variables exist from SNMPv2c on. An SNMPv1 agent would fail the whole
  // request instead, and the scalar would get no value either.
  ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  ap.sFCommunity = "public";
  ap.dwFTimeout = 2;
  ap.dwFRetransmits = 1;
  window->show();
  {
    TreeDragger tree(w, *window);
    tree.Drag("sysContact");
    tree.Drag("sysORDescr");
  }
  ASSERT_EQ(window->Model().Bindings().size(), 2u);
  window->SpeedButtonOperation->click();
  // The Get runs on after the click, so the test handles events until the model leaves
  // MQS_WORKING; running into the limit fails the test.
  ASSERT_TRUE(RunUntil([&] { return window->Model().State() != MQS_WORKING; }, 20000));
  ASSERT_EQ(window->Model().Bindings().size(), 2u);
  const smiVALUE &contact = window->Model().Bindings()[0].Value();
  ASSERT_EQ(contact.syntax, static_cast<smiUINT32>(SNMP_SYNTAX_OCTETS));
  // An empty contact would make the editor comparison for row 0 meaningless.
  ASSERT_GT(contact.value.string.len, 0u);
  // Either exception is accepted, as the agent decides which one to return for a column without an
  // instance.
  const smiUINT32 missing = window->Model().Bindings()[1].Value().syntax;
  EXPECT_TRUE(missing == SNMP_SYNTAX_NOSUCHOBJECT || missing == SNMP_SYNTAX_NOSUCHINSTANCE) << missing;
  EXPECT_EQ(EditorValueText(*window, 0),
            std::string(reinterpret_cast<const char *>(contact.value.string.ptr), contact.value.string.len));
  EXPECT_EQ(EditorValueText(*window, 1), "");
  window->Model().MarkModified(false);
  delete alive.data();
}

TEST(MultiQueryTrapOidTest, GenericTrapsMapToSnmpTraps) {
  // Generic traps 0 to 5 map to 1.3.6.1.6.3.1.1.5 followed by the number plus one, and the
  // enterprise is ignored: 5 gives ".6". Generic 6 builds the OID from the enterprise, a 0 and the
  // specific number: 1.3.6.1.4.1.9 with 17 gives 1.3.6.1.4.1.9.0.17.
  const std::tuple<int32_t, int32_t, const char *> cases[] = {{0, 0, "1.3.6.1.6.3.1.1.5.1"},
                                                              {2, 0, "1.3.6.1.6.3.1.1.5.3"},
                                                              {5, 0, "1.3.6.1.6.3.1.1.5.6"},
                                                              {6, 17, "1.3.6.1.4.1.9.0.17"}};
  for (const auto &[generic, specific, oid] : cases)
    EXPECT_EQ(ConvertedTrapOid(generic, specific, "1.3.6.1.4.1.9"), oid) << generic;
}

}  // namespace
