// What the multiple bindings windows take from the main window, with the
// standard modules compiled by anvil: MIB-tree nodes dragged from a tree view
// with the main tree's drag data and dropped on their request lists, the
// operations window's "Properties" of a request row, the OID pickers of the
// windows and dialogs, the OID and value dialog's value list, and each window's tracing switch deciding
// whether its traffic with snmpd reaches the packet monitor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <filesystem>

#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "kxqt/MessagePump.h"
#include "kxqt/TaskDialog.h"
#include "mibnodegui/MibNodeToolWindows.h"
#include "mibnodegui/MibNodeWindows.h"
#include "mibnodegui/NodeInfo.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "monitor/ConduitMonitor.h"
#include "monitor/MonitorHook.h"
#include "multigui/MultiWindowsSupport.h"
#include "multigui/PromptForOid.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "multigui/SnmpMultiQuery.h"
#include "multigui/SnmpMultiSet.h"
#include "multigui/SnmpTrapProtocolPreferencesDlg.h"
#include "query_fixture.h"
#include "quill/quill.h"
#include "testsupport/run_program.h"
#include "vantagegui/GlyphsAndPlacement.h"
#include "vantagegui/MibTreeDrag.h"
#include "vantagegui/VantageImages.h"

namespace {

namespace fs = std::filesystem;
using namespace qtest;

// The main window of these tests also owns a packet-monitor hook.
struct MonitoringWindow : RecordingWindow {
  TMonitorHook *hook = nullptr;
  TMonitorHook *MonitorHook() override { return hook; }
};

class MultiTreeMonitorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    env_ = new kxtest::TempEnvironment();
    ASSERT_EQ(SnmpStartup(nullptr, nullptr, nullptr, nullptr, nullptr), SNMPAPI_SUCCESS);
    QuillInit();
    InitGlobalParameters();
    static kx::qt::MessagePump *pump = new kx::qt::MessagePump();
    (void)pump;
    SnmpQueryUnitInit();
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    SuiteAgent::Start(options);
    mibLoaded_ = LoadMib();
    CreateMibNodeWindows(nullptr);
  }
  static void TearDownTestSuite() {
    DestroyMibNodeWindows();
    VltUnloadAllModules();
    SuiteAgent::Stop();
    SnmpQueryUnitDone();
    QuillCleanup();
    SnmpCleanup();
    delete env_;
  }
  static bool LoadMib() {
    const auto folders = kxtest::MibCorpusFolders();
    if (folders.empty()) return false;
    const fs::path src = env_->Path("mibsrc");
    fs::create_directories(src);
    for (const char *name : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"})
      for (const std::string &folder : folders)
        for (const char *ext : {".mib", ".txt", ""}) {
          const fs::path from = fs::path(folder) / (std::string(name) + ext);
          if (fs::exists(from) && !fs::exists(src / from.filename()))
            fs::copy_file(from, src / from.filename());
        }
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("mibout"));
    for (const char *m : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-MIB"}) (void)VltLoadModule(m);
    return VltMapStrToNode("sysContact") != nullptr;
  }
  void SetUp() override {
    if (!mibLoaded_) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB modules";
      GTEST_SKIP() << "the MIB corpus is not installed";
    }
    SetQueryMainWindow(&window_);
  }
  void TearDown() override {
    TMibTreeDragSource::SetDragRunner(nullptr);
    SetQueryMainWindow(nullptr);
    if (monitor_.hook) {
      window_.hook = nullptr;
      monitor_ = {};
      (void)UnloadProtocolDecoder();
      FinalizeConduitMonitor();
    }
  }

  // A tree view whose items carry the drag data the main tree gives: the
  // item's text and its database node's OID (none for "Folder").
  struct Tree {
    kx::qt::TreeModel model;
    kx::qt::TreeView view;
    TMibTreeDragSource *source;
    Tree() {
      view.SetTreeModel(&model);
      for (const char *text : {"system", "sysContact", "Folder"}) {
        kx::qt::TreeItemData data;
        data.text = text;
        (void)model.AppendItem(kx::qt::kTreeRoot, data);
      }
      source = new TMibTreeDragSource(&view, [this](kx::qt::TreeItem item) {
        const QString text = model.Item(item)->text;
        const hVltNode node = FindMibNodeForName(text.toStdString());
        return TMibTreeNodeDrag{text, node ? MibNodeOidText(node) : std::string()};
      });
      view.resize(200, 200);
      view.show();
    }
    // Presses on the row's item and moves the mouse far enough to drag it.
    void DragRow(int row) {
      const QRect r = view.visualRect(model.index(row, 0));
      QWidget *surface = view.viewport();
      QTest::mousePress(surface, Qt::LeftButton, {}, r.center());
      QMouseEvent move(QEvent::MouseMove, QPointF(r.center() + QPoint(0, 40)),
                       surface->mapToGlobal(QPointF(r.center() + QPoint(0, 40))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(surface, &move);
      QTest::mouseRelease(surface, Qt::LeftButton, {}, r.center());
    }
  };

  // The drag ends over the list: enter, move and drop at its centre.
  static void DropOn(QTreeWidget *list, const QMimeData *data) {
    QWidget *surface = list->viewport();
    const QPoint at = surface->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &drop);
    EXPECT_TRUE(drop.isAccepted());
  }
  // Runs the drags of the tree onto the list.
  static void DragsGoTo(QTreeWidget *list) {
    TMibTreeDragSource::SetDragRunner([list](QWidget *, QMimeData *data) {
      std::unique_ptr<QMimeData> owned(data);
      DropOn(list, owned.get());
    });
  }
  static std::string OidOf(const smiOID &oid) {
    std::string text;
    for (smiUINT32 i = 0; i < oid.len; ++i) text += (i ? "." : "") + std::to_string(oid.ptr[i]);
    return text;
  }

  void StartMonitor() {
    monitor_ = CreateOwnedMonitorHook(true);
    ASSERT_TRUE(monitor_.created);
    window_.hook = monitor_.hook.get();
  }
  int Packets() const {
    int count = 0;
    for (int i = 0; i < monitor_.hook->GetDataCount(); ++i) {
      const TMonitorHookData *p = monitor_.hook->GetDataDescriptor(i);
      if (p->nFDestPort == SuiteAgent::Port() || p->nFSourcePort == SuiteAgent::Port()) ++count;
    }
    return count;
  }

  static inline kxtest::TempEnvironment *env_ = nullptr;
  static inline bool mibLoaded_ = false;
  MonitoringWindow window_;
  TMonitorHookSetup monitor_;
};

TEST_F(MultiTreeMonitorTest, TreeNodesDraggedOntoTheBindingsWindow) {
  Tree tree;
  auto *window = new TFormSnmpMultiQuery();
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->RunTaskDialog = [&](const kx::qt::TaskDialogSpec &spec) {
    errors.push_back(spec.title + " | " + spec.mainInstruction + " | " + spec.content);
    return static_cast<int>(kx::qt::IDOK);
  };
  window->Model().ap.sFAgentAddress = "127.0.0.1";
  window->show();
  DragsGoTo(window->ListViewBindings);
  const int undoEntries = window->Model().UndoHistory().Count();
  tree.DragRow(1);
  ASSERT_EQ(window->Model().Bindings().size(), 1u);
  // The scalar's OID with its instance .0; the drop can be undone.
  EXPECT_EQ(OidOf(window->Model().Bindings()[0].Oid()), "1.3.6.1.2.1.1.4.0");
  EXPECT_EQ(window->Model().UndoHistory().Count(), undoEntries + 1);
  EXPECT_EQ(window->ListViewBindings->topLevelItemCount(), 1);
  tree.DragRow(2);
  EXPECT_EQ(window->Model().Bindings().size(), 1u);
  EXPECT_EQ(errors, std::vector<QString>{"Multiple Variable Bindings | Invalid node is dropped to Multiple "
                                         "Variable Bindings. | Node: [Folder]"});
  // Another kind of drag is not taken.
  QMimeData text;
  text.setText("sysContact");
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  enter.ignore();
  QApplication::sendEvent(window->ListViewBindings->viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
  window->Model().MarkModified(false);
  window->close();
}

// The binding rows of both windows show the MIB tree picture of their node
// (a scalar's leaf, a column's column picture), and an erroneous row the
// error mark over it.
TEST_F(MultiTreeMonitorTest, BindingRowsShowTheirNodesPictures) {
  RegisterVantageImages();
  kx::qt::ImageList mib;
  ASSERT_TRUE(LoadImageListFromResource(mib, "MIB_IMAGE_LIST_MODERN", 0x008080));
  const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  const QImage leaf = mib.Pixmap(4).toImage(), column = mib.Pixmap(20).toImage();

  auto *query = new TFormSnmpMultiQuery();
  query->Model().ap.sFAgentAddress = "127.0.0.1";
  query->Model().AddInitialObject("1.3.6.1.2.1.1.4", "0");
  query->Model().AddInitialObject("1.3.6.1.2.1.1.9.1.3", "1");
  query->show();
  query->Refresh();
  ASSERT_EQ(query->ListViewBindings->topLevelItemCount(), 2);
  EXPECT_EQ(picture(query->ListViewBindings->topLevelItem(0)->icon(0)), leaf);
  EXPECT_EQ(picture(query->ListViewBindings->topLevelItem(1)->icon(0)), column);
  query->Model().MarkModified(false);
  query->close();

  auto *operations = new TFormSnmpMultiSet();
  operations->ap.sFAgentAddress = "127.0.0.1";
  operations->show();
  auto op = std::make_unique<TSnmpMultiSetDescriptor>();
  op->nSetOperation = SMSO_OPERATION_SET;
  for (smiUINT32 leafArc : {4u, 5u}) {
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, leafArc, 0};
    smiOID oid{9, arcs};
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_INT;
    op->AddBinding(oid, value, true);
  }
  op->nErrorStatus = 7;
  op->nErrorIndex = 2;
  op->nSetStatus = SMSS_SET_FINISHED_ERROR;
  operations->SetsList.push_back(std::move(op));
  operations->RefreshOperationsList();
  operations->SelectIndex(0);
  ASSERT_EQ(operations->ListViewBindings->topLevelItemCount(), 2);
  EXPECT_EQ(picture(operations->ListViewBindings->topLevelItem(0)->icon(0)), leaf);
  const QImage marked = picture(operations->ListViewBindings->topLevelItem(1)->icon(0));
  EXPECT_FALSE(marked.isNull());
  EXPECT_NE(marked, leaf);
  operations->SetModified(false);
  operations->close();
}

TEST_F(MultiTreeMonitorTest, TreeNodesDraggedOntoTheSelectedOperation) {
  Tree tree;
  auto *window = new TFormSnmpMultiSet();
  std::vector<QString> errors;
  window->ShowError = [&](const QString &t) { errors.push_back(t); };
  window->RunTaskDialog = [&](const kx::qt::TaskDialogSpec &spec) {
    errors.push_back(spec.title + " | " + spec.mainInstruction + " | " + spec.content);
    return static_cast<int>(kx::qt::IDOK);
  };
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  window->UpdateOperationsMenu();
  for (QAction *a : window->PopupMenuSets->actions())
    if (a->text() == "New Operation") a->trigger();
  ASSERT_EQ(window->SetsList.size(), 1u);
  window->SelectIndex(0);
  window->SetModified(false);
  DragsGoTo(window->ListViewBindings);
  tree.DragRow(0);
  tree.DragRow(1);
  ASSERT_EQ(window->SetsList[0]->ListVbs.size(), 2u);
  EXPECT_EQ(OidOf(window->SetsList[0]->ListVbs[0]->FOid()), "1.3.6.1.2.1.1");
  EXPECT_EQ(OidOf(window->SetsList[0]->ListVbs[1]->FOid()), "1.3.6.1.2.1.1.4");
  // A scalar takes its own syntax, a group NULL.
  EXPECT_EQ(window->SetsList[0]->ListVbs[0]->FValue().syntax, smiUINT32(SNMP_SYNTAX_NULL));
  EXPECT_EQ(window->SetsList[0]->ListVbs[1]->FValue().syntax, smiUINT32(SNMP_SYNTAX_OCTETS));
  EXPECT_TRUE(window->Modified());
  tree.DragRow(2);
  EXPECT_EQ(window->SetsList[0]->ListVbs.size(), 2u);
  EXPECT_EQ(errors,
            std::vector<QString>{
                "Multiple Operations | Invalid node is dropped to Multiple Operations. | Node: [Folder]"});
  window->SetModified(false);
  window->close();
}

// A run owns the operations: a node dropped while a request is on its way
// leaves the request list as it was sent, and the answer is judged against
// the bindings that went out.
TEST_F(MultiTreeMonitorTest, TreeNodesDroppedDuringARunLeaveTheOperationsAsSent) {
  if (!SuiteAgent::Require()) return;
  Tree tree;
  auto *window = new TFormSnmpMultiSet();
  LoopbackProfile(window->ap, SuiteAgent::Port(), SPV_SNMPv2c);
  window->show();
  window->SetsList.push_back(std::make_unique<TSnmpMultiSetDescriptor>());
  smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 5, 0};
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  window->SetsList.back()->AddBinding(smiOID{9, arcs}, null, true);
  window->RefreshOperationsList();
  window->SelectIndex(0);
  DragsGoTo(window->ListViewBindings);
  QTest::mouseClick(window->SpeedButtonRefresh, Qt::LeftButton);
  ASSERT_EQ(window->Run().State(), MSS_WORKING);
  tree.DragRow(1);
  ASSERT_TRUE(RunUntil([&] { return window->Run().State() != MSS_WORKING; }, 20000));
  const TSnmpMultiSetDescriptor &op = *window->SetsList[0];
  ASSERT_EQ(op.ListVbs.size(), 1u);
  EXPECT_EQ(op.nSetStatus, SMSS_SET_FINISHED_SUCCESS) << op.sError;
  ASSERT_EQ(op.ListVbsResponses.size(), 1u);
  EXPECT_EQ(OidOf(op.ListVbsResponses[0]->FOid()), "1.3.6.1.2.1.1.5.0");
  // Once the run is over the node goes into the operation.
  tree.DragRow(1);
  EXPECT_EQ(window->SetsList[0]->ListVbs.size(), 2u);
  window->SetModified(false);
  window->close();
}

TEST_F(MultiTreeMonitorTest, RequestRowPropertiesShowItsNode) {
  auto *window = new TFormSnmpMultiSet();
  window->ap.sFAgentAddress = "127.0.0.1";
  window->show();
  for (QAction *a : window->PopupMenuSets->actions())
    if (a->text() == "New Operation") a->trigger();
  window->SelectIndex(0);
  smiVALUE null{};
  null.syntax = SNMP_SYNTAX_NULL;
  // A scalar's instance, a row under a known node, an OID outside every
  // loaded module.
  const std::vector<std::vector<smiUINT32>> oids = {
      {1, 3, 6, 1, 2, 1, 1, 4, 0}, {1, 3, 6, 1, 4, 1, 99999, 7}, {2, 999, 1}};
  for (auto arcs : oids) {
    smiOID oid{smiUINT32(arcs.size()), arcs.data()};
    window->SetsList[0]->AddBinding(oid, null, true);
  }
  window->RefreshOperationsList();
  window->SelectIndex(0);
  window->SetModified(false);
  QAction *properties = window->ActionBindingProperties;
  ASSERT_NE(properties, nullptr);
  const struct {
    int row;
    QString caption;
    bool enabled;
  } cases[] = {
      {-1, "Properties", false},
      {0, "Properties [sysContact]", true},
      {1, "Properties [enterprises]", true},
      {2, "Properties", false},
  };
  for (const auto &c : cases) {
    window->UpdateBindingsMenu(c.row);
    EXPECT_EQ(properties->text(), c.caption) << c.row;
    EXPECT_EQ(properties->isEnabled(), c.enabled) << c.row;
  }
  window->UpdateBindingsMenu(0);
  properties->trigger();
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(info->CurrentNode(), FindMibNodeForName("sysContact"));
  EXPECT_TRUE(info->Text()->toPlainText().contains("sysContact"));
  info->hide();
  window->close();
}

// The OID selection dialog answers the next "Select OID from MIB Tree":
// what it was opened with is recorded and its own OK takes the node shown.
struct SelectionAnswer {
  std::string oid, choice, address;
  bool traps = false, noDiscovery = false;
  std::string pickedTrap;  // a trap number chosen in trap mode
  void Install() {
    SetMibNodeModalRunner([this](QDialog *shown, QWidget *) {
      auto *select = dynamic_cast<TOidSelectDlg *>(shown);
      if (!select) return int(QDialog::Rejected);
      select->show();
      oid = select->sOid;
      choice = select->sOidSelectChoice;
      address = select->ap->sFAgentAddress;
      traps = select->bSelectTraps;
      noDiscovery = select->bDisableIndexDiscovery;
      if (traps)
        select->sOid = pickedTrap;
      else if (!select->OKBtnClick())
        return int(QDialog::Rejected);
      select->hide();
      return int(QDialog::Accepted);
    });
  }
  ~SelectionAnswer() { SetMibNodeModalRunner(nullptr); }
};

QToolButton *ButtonWithHint(QWidget *window, const QString &hint) {
  for (QToolButton *button : window->findChildren<QToolButton *>())
    if (button->toolTip() == hint) return button;
  return nullptr;
}

// "Select OID from MIB Tree" of the Prompt For OID window and of the OID and
// value dialog: the OID selection dialog opens on the box's OID with the
// window's agent, and the chosen node's OID with its instance fills the
// box. "Show MIB Node Info" shows the box's node.
TEST_F(MultiTreeMonitorTest, ObjectPickersFillTheOidBox) {
  SelectionAnswer answer;
  answer.Install();
  auto *prompt = new TFormPromptForOid();
  prompt->ap.sFAgentAddress = "192.0.2.20";
  prompt->show();
  prompt->ComboBoxOid->setEditText("1.3.6.1.2.1.1.4");
  QToolButton *select = ButtonWithHint(prompt, "Select OID from MIB Tree");
  ASSERT_NE(select, nullptr);
  QTest::mouseClick(select, Qt::LeftButton);
  EXPECT_EQ(answer.oid, "1.3.6.1.2.1.1.4");
  EXPECT_EQ(answer.address, "192.0.2.20");
  EXPECT_FALSE(answer.noDiscovery);
  EXPECT_EQ(prompt->ComboBoxOid->currentText().toStdString(), "1.3.6.1.2.1.1.4.0");
  prompt->close();

  TPromptForOidMiniDialog dialog;
  TAgentProfile agent;
  agent.sFAgentAddress = "192.0.2.21";
  dialog.SetAgentProfile(agent);
  dialog.show();
  dialog.ComboBoxOid->setEditText("1.3.6.1.2.1.1.6");
  QTest::mouseClick(ButtonWithHint(&dialog, "Select OID from MIB Tree"), Qt::LeftButton);
  EXPECT_EQ(answer.address, "192.0.2.21");
  EXPECT_EQ(dialog.ComboBoxOid->currentText().toStdString(), "1.3.6.1.2.1.1.6.0");
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select - sysLocation.0");
  QTest::mouseClick(ButtonWithHint(&dialog, "Show MIB Node Info"), Qt::LeftButton);
  TFormNodeInfo *info = FormNodeInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_EQ(info->CurrentNode(), FindMibNodeForName("sysLocation"));
  info->hide();
}

// The SNMPv1 trap dialog's two pickers: the enterprise OID from a tree
// opened at enterprises, and a trap definition's number; neither asks the
// agent for indexes nor adds an instance.
TEST_F(MultiTreeMonitorTest, TrapDialogPickersFillEnterpriseAndTrapNumber) {
  SelectionAnswer answer;
  answer.Install();
  TSnmpTrapProtocolPreferencesDlg dialog;
  dialog.nGenericTrap = 6;
  dialog.sEnterpriseOid = "";
  dialog.show();
  QTest::mouseClick(dialog.SpeedButtonSelectOid, Qt::LeftButton);
  EXPECT_EQ(answer.choice, "1.3.6.1.4.1");
  EXPECT_TRUE(answer.noDiscovery);
  EXPECT_FALSE(answer.traps);
  EXPECT_EQ(dialog.EditEnterpriseOid->text().toStdString(), "1.3.6.1.4.1");
  answer.pickedTrap = "17";
  ASSERT_TRUE(dialog.SpeedButtonSelectTrap->isEnabled());
  QTest::mouseClick(dialog.SpeedButtonSelectTrap, Qt::LeftButton);
  EXPECT_TRUE(answer.traps);
  EXPECT_TRUE(answer.noDiscovery);
  EXPECT_EQ(dialog.EditSpecificTrap->text().toStdString(), "17");
}

// "Select From Value List" of the OID and value dialog: offered for an
// object with named numbers only; the number picked goes into the value box
// and the caption, cut to 25 characters, names it.
TEST_F(MultiTreeMonitorTest, OidValueDialogPicksANamedNumber) {
  TPromptForOidMiniDialog dialog;
  // The security panel shows the caller's agent from the start.
  TAgentProfile profile;
  profile.sFAgentAddress = "127.0.0.1";
  profile.dwFSnmpProtocolVersion = SPV_SNMPv2c;
  dialog.SetAgentProfile(profile);
  dialog.show();
  EXPECT_EQ(dialog.StatusBar1->Security().sProtocolVersion().toStdString(), "SNMPv2c");
  QToolButton *pick = dialog.SpeedButtonPickUpValue;
  dialog.ComboBoxOid->setEditText("1.3.6.1.2.1.1.1.0");  // sysDescr: a text
  EXPECT_FALSE(pick->isEnabled());
  dialog.ComboBoxOid->setEditText("1.3.6.1.2.1.11.30.0");  // snmpEnableAuthenTraps
  dialog.ComboBoxValue->setEditText("1");
  EXPECT_TRUE(pick->isEnabled());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select - snmpEnableAuthen... - enabled(1)");
  std::string offered;
  SetMibNodeModalRunner([&](QDialog *shown, QWidget *) {
    auto *picker = dynamic_cast<TPickUpValueDlg *>(shown);
    if (!picker) return int(QDialog::Rejected);
    picker->show();
    offered = picker->List()->currentText().toStdString();
    picker->List()->setCurrentIndex(picker->List()->findData(2));
    picker->OKBtnClick();
    return int(QDialog::Accepted);
  });
  QTest::mouseClick(pick, Qt::LeftButton);
  SetMibNodeModalRunner(nullptr);
  EXPECT_EQ(offered, "enabled(1)");
  EXPECT_EQ(dialog.ComboBoxValue->currentText().toStdString(), "2");
  EXPECT_EQ(dialog.windowTitle().toStdString(), "Select - snmpEnableAuthen... - disabled(2)");
  EXPECT_EQ(dialog.GetRadioSyntax(), static_cast<smiUINT32>(SNMP_SYNTAX_INT));
}

// Each window kind's tracing switch, on and off, with one Get of
// sysUpTime.0: the monitor holds the request and its answer only when on.
TEST_F(MultiTreeMonitorTest, TracingSwitchesDecideWhetherTheMonitorSeesTheTraffic) {
  if (!SuiteAgent::Require()) return;
  StartMonitor();
  enum Kind { kBindings, kOperations, kPrompt };
  const struct {
    Kind kind;
    const char *preference;
  } kinds[] = {
      {kBindings, "MonitorTraceMultipleVariableBindingsWindows"},
      {kOperations, "MonitorTraceMultipleOperationsWindows"},
      {kPrompt, "MonitorTracePromptForOidWindows"},
  };
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  for (const auto &k : kinds)
    for (const bool on : {false, true}) {
      SCOPED_TRACE(std::string(k.preference) + (on ? " on" : " off"));
      for (const auto &other : kinds)
        (void)settings.WriteInteger("Preferences\\Monitor", other.preference, 1);
      (void)settings.WriteInteger("Preferences\\Monitor", k.preference, on ? 1 : 0);
      (void)monitor_.hook->ClearData();
      bool done = false;
      QPointer<QWidget> opened;
      if (k.kind == kBindings) {
        auto *w = new TFormSnmpMultiQuery();
        opened = w;
        LoopbackProfile(w->Model().ap, SuiteAgent::Port(), SPV_SNMPv2c);
        w->Model().AddInitialObject("1.3.6.1.2.1.1.3", "0");
        w->show();
        ASSERT_TRUE(w->Model().CommonQuery(SNMP_PDU_GET));
        done = QTest::qWaitFor([w] { return w->Model().State() != MQS_WORKING; }, 20000);
        w->Model().MarkModified(false);
      } else if (k.kind == kOperations) {
        auto *w = new TFormSnmpMultiSet();
        opened = w;
        LoopbackProfile(w->ap, SuiteAgent::Port(), SPV_SNMPv2c);
        w->show();
        for (QAction *a : w->PopupMenuSets->actions())
          if (a->text() == "New Operation") a->trigger();
        smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 1, 3, 0};
        smiOID oid{9, arcs};
        smiVALUE null{};
        null.syntax = SNMP_SYNTAX_NULL;
        w->SetsList[0]->AddBinding(oid, null, true);
        w->RefreshOperationsList();
        ASSERT_TRUE(w->Run().StartRun());
        done = QTest::qWaitFor([w] { return w->Run().State() != MSS_WORKING; }, 20000);
        w->SetModified(false);
      } else {
        auto *w = new TFormPromptForOid();
        opened = w;
        LoopbackProfile(w->ap, SuiteAgent::Port(), SPV_SNMPv2c);
        w->SetMibNode("1.3.6.1.2.1.1.3.0");
        w->show();
        const size_t before = window_.pieces.size();
        QTest::mouseClick(w->BitBtnGet, Qt::LeftButton);
        done = QTest::qWaitFor([&] { return window_.pieces.size() > before && w->BitBtnGet->isEnabled(); },
                               20000);
      }
      EXPECT_TRUE(done);
      QTest::qWait(300);
      if (on)
        EXPECT_GE(Packets(), 2);
      else
        EXPECT_EQ(Packets(), 0);
      if (opened) opened->close();
      delete opened.data();
    }
}

}  // namespace
