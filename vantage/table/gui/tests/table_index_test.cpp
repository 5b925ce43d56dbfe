// "Choose Table Index(es)" against snmpd: the instances of a column equal
// snmpwalk's, the chosen rows come back in sIndexList and sIndex, and the
// worker stops cleanly whatever happens first (hide, refresh, destruction,
// the countdown, an agent that never answers). The live search narrows the
// rows (the choice follows the rows shown); the layout and the search's
// options are stored when the window goes and read when it is made.
#include <QApplication>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QTimer>
#include <chrono>

#include "common/RegistryIniFile.h"
#include "kxqt/MessagePump.h"
#include "manager.h"
#include "query/SnmpQuery.h"
#include "table_gui_support.h"
#include "table_test_support.h"
#include "tablegui/FormTableIndex.h"
#include "testsupport/endless_agent.h"
#include "testsupport/snmpd.h"
#include "testsupport/unreadable_binding.h"
#include "vantagecontrols/ButtonedEdit.h"
#include "vantagecontrols/KxListView.h"
#include "vantagecontrols/LiveSearch.h"
#include "vantagecontrols/Semaph.h"
#include "vantagegui/DpiScaling.h"

namespace {

using namespace tabletest;

bool PumpUntilDone(const std::function<bool()> &done, int timeoutMs) {
  return RunLoopUntil(done, timeoutMs);
}

kxtest::Snmpd *IndexAgent() {
  static std::unique_ptr<kxtest::Snmpd> agent = StartSnmpd({".1.3.6.1.2.1.2", ".1.3.6.1.6.3.15"});
  return agent.get();
}

class TableIndexTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQueryUnit(); }
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB",
                 "SNMP-FRAMEWORK-MIB", "SNMP-USER-BASED-SM-MIB"});
  }
  std::unique_ptr<TFormTableIndex> Window(const std::string &root, int port, bool bulk) {
    TTableIndexServices services;
    services.showTaskDialog = [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
      messages.push_back(spec.mainInstruction.toStdString());
      return static_cast<int>(kx::qt::IDOK);
    };
    auto w = std::make_unique<TFormTableIndex>(nullptr, services);
    w->SetRootOid(root);
    TAgentProfile &ap = w->AgentProfile();
    ap.sFAgentAddress = "127.0.0.1";
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    ap.dwFSnmpProtocolVersion = SPV_SNMPv2c;
    ap.bFUseGetBulk = bulk;
    ap.dwFTimeout = 1;
    ap.dwFRetransmits = 0;
    return w;
  }
  std::vector<std::string> messages;
};

// The instances snmpwalk lists below a column.
std::vector<std::string> WalkInstances(int port, const std::string &column) {
  std::string out;
  EXPECT_EQ(kxtest::RunCommand({"snmpwalk", "-On", "-v2c", "-c", "public", "-r1", "-t3",
                                "127.0.0.1:" + std::to_string(port), "." + column},
                               20000, &out),
            0);
  std::vector<std::string> instances;
  for (const nettest::Binding &b : nettest::ParseNetSnmp(out))
    instances.push_back(b.name.substr(column.size() + 2));
  return instances;
}

TEST_F(TableIndexTest, InstancesEqualSnmpwalkAndTheChoiceComesBack) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(IndexAgent(), nullptr);
  const int port = IndexAgent()->Port();
  struct Case {
    const char *root, *column;
    bool bulk;
  } cases[] = {{"1.3.6.1.2.1.2.2", "1.3.6.1.2.1.2.2.1.1", false},
               {"1.3.6.1.2.1.2.2.1.2", "1.3.6.1.2.1.2.2.1.2", true},
               // usmUserTable: string indexes (engine ID and user name), first readable column.
               {"1.3.6.1.6.3.15.1.2.2", "1.3.6.1.6.3.15.1.2.2.1.3", true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.root);
    auto w = Window(c.root, port, c.bulk);
    w->show();
    ASSERT_TRUE(PumpUntilDone([&] { return !w->Running(); }, 30000));
    const std::vector<std::string> theirs = WalkInstances(port, c.column);
    ASSERT_FALSE(theirs.empty());
    std::vector<std::string> ours;
    for (size_t i = 0; i < w->Rows().size(); ++i) ours.push_back(w->Rows()[i].sInstance);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(w->StatusText().toStdString(), std::to_string(theirs.size()) + " indexes found.");
    EXPECT_EQ(w->LightState(), SEM_GO);
    w->hide();
  }
  // Nothing selected: the message, and the window stays; two rows: both, the topmost first.
  auto w = Window("1.3.6.1.6.3.15.1.2.2", port, true);
  w->show();
  ASSERT_TRUE(PumpUntilDone([&] { return !w->Running(); }, 30000));
  ASSERT_GE(w->Rows().size(), 2u);
  w->UseSelectedInstances();
  EXPECT_EQ(messages, std::vector<std::string>{"Please select one or more instances."});
  EXPECT_TRUE(w->isVisible());
  auto *selection = w->ListView()->selectionModel();
  selection->select(w->ListView()->model()->index(1, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  selection->select(w->ListView()->model()->index(0, 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  w->UseSelectedInstances();
  EXPECT_EQ(w->result(), QDialog::Accepted);
  ASSERT_EQ(w->sIndexList().size(), 2u);
  EXPECT_EQ(w->sIndexList()[0], w->Rows()[0].sInstance);
  EXPECT_EQ(w->sIndex(), w->Rows()[0].sInstance);
  EXPECT_EQ(w->sIndexPrefix(), "1.3.6.1.6.3.15.1.2.2.1");
}

// A header click keeps the chosen instances chosen wherever the sort puts
// them: "Use Selected Instances" then hands over what the user selected.
TEST_F(TableIndexTest, SortKeepsTheSelectedInstances) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(IndexAgent(), nullptr);
  auto w = Window("1.3.6.1.6.3.15.1.2.2", IndexAgent()->Port(), true);
  w->show();
  ASSERT_TRUE(PumpUntilDone([&] { return !w->Running(); }, 30000));
  ASSERT_GE(w->Rows().size(), 2u);
  auto selected = [&] {
    std::vector<std::string> out;
    for (int r : w->ListView()->SelectedRows())
      if (const int row = w->RowOfViewRow(r); row >= 0)
        out.push_back(w->Rows()[static_cast<size_t>(row)].sInstance);
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::string first = w->Rows()[0].sInstance;
  w->ListView()->selectionModel()->setCurrentIndex(
      w->ListView()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  for (int column : {1, 1, 2, 0}) {
    SCOPED_TRACE(column);
    w->ColumnClick(column);
    EXPECT_EQ(selected(), std::vector<std::string>{first});
    const int current = w->RowOfViewRow(w->ListView()->currentIndex().row());
    ASSERT_GE(current, 0);
    EXPECT_EQ(w->Rows()[static_cast<size_t>(current)].sInstance, first);
  }
  w->ColumnClick(1);
  w->ColumnClick(1);  // descending: the first instance is now the last row
  EXPECT_EQ(w->Rows()[w->Rows().size() - 1].sInstance, first);
  w->UseSelectedInstances();
  EXPECT_EQ(w->sIndexList(), std::vector<std::string>{first});
}

// Clearing the search box shows every instance again: the instance chosen
// among the hits stays selected at its row, and "Use Selected Instances"
// hands it over instead of asking for a selection.
TEST_F(TableIndexTest, ClearingTheSearchKeepsTheSelectedInstance) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(IndexAgent(), nullptr);
  auto w = Window("1.3.6.1.2.1.2.2.1.2", IndexAgent()->Port(), false);
  w->show();
  ASSERT_TRUE(PumpUntilDone([&] { return !w->Running(); }, 30000));
  ASSERT_GE(w->Rows().size(), 2u);
  const size_t lastRow = w->Rows().size() - 1;
  const std::string last = w->Rows()[lastRow].sInstance;
  TLiveSearch &search = *w->TableIndexLiveSearch();
  for (int bit = 2; bit <= 4; ++bit) (void)search.SetSearchFilterOption(bit, false);
  (void)search.SetSearchFilterOption(6, true);
  w->SearchEdit()->setText(QString::fromStdString(last));
  search.SearchTimerTick();
  ASSERT_EQ(w->ListView()->Model().RowCount(), 1);
  w->ListView()->selectionModel()->setCurrentIndex(
      w->ListView()->model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  w->SearchEdit()->clear();
  ASSERT_EQ(w->ListView()->Model().RowCount(), static_cast<int>(w->Rows().size()));
  EXPECT_EQ(w->ListView()->SelectedRows(), std::vector<int>{static_cast<int>(lastRow)});
  w->UseSelectedInstances();
  EXPECT_EQ(w->result(), QDialog::Accepted);
  EXPECT_EQ(w->sIndexList(), std::vector<std::string>{last});
}

TEST_F(TableIndexTest, WorkerStopsCleanlyInAnyOrder) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(IndexAgent(), nullptr);
  const int port = IndexAgent()->Port();
  // Hidden at once, refreshed in a row, destroyed while running.
  for (int i = 0; i < 3; ++i) {
    auto w = Window("1.3.6.1.2.1.2.2", port, i % 2 == 0);
    w->show();
    if (i == 0) w->hide();
    if (i == 1)
      for (int k = 0; k < 5; ++k) w->RefreshInstances();
    QApplication::processEvents();
  }
  // A silent agent: the countdown cuts the attempt off, reported as such.
  auto w = Window("1.3.6.1.2.1.2.2", kxtest::FreeLoopbackPort(), false);
  w->AgentProfile().dwFTimeout = 30;  // the engine's own time-out comes later than the countdown here
  w->show();
  ASSERT_TRUE(w->Running());
  for (int tick = 0; tick < 100 && w->Running(); ++tick) w->Timer1Timer();
  EXPECT_FALSE(w->Running());
  EXPECT_TRUE(w->StatusText().startsWith("Index discovery cut off")) << w->StatusText().toStdString();
  EXPECT_EQ(w->LightState(), SEM_ERROR);
  // No table: no worker.
  auto none = Window("1.3.6.1.2.1.1.1", port, false);
  none->show();
  EXPECT_FALSE(none->Running());
  EXPECT_EQ(none->StatusText(), "Table not in the OID path");
  EXPECT_EQ(none->LightState(), SEM_ERROR);
}

TEST_F(TableIndexTest, LiveSearchNarrowsTheRowsAndTheLayoutIsKept) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(IndexAgent(), nullptr);
  const int port = IndexAgent()->Port();
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.EraseSection("Layouts\\Table Index");
  (void)ini.EraseSection("Preferences\\Table Index");
  {
    auto w = Window("1.3.6.1.2.1.2.2.1.2", port, true);
    EXPECT_EQ(w->SearchEdit()->placeholderText(), "Search Instances");
    EXPECT_EQ(w->ListView()->columnWidth(3), ScaleForDpi(50));
    w->show();
    ASSERT_TRUE(PumpUntilDone([&] { return !w->Running(); }, 30000));
    ASSERT_GE(w->Rows().size(), 1u);
    const std::string last = w->Rows()[w->Rows().size() - 1].sInstance;
    TLiveSearch &search = *w->TableIndexLiveSearch();
    auto run = [&](const QString &pattern) {
      w->SearchEdit()->setText(pattern);
      search.SearchTimerTick();
    };
    // The last instance alone (instance column only): one row, and the choice is that row.
    for (int bit = 2; bit <= 4; ++bit) (void)search.SetSearchFilterOption(bit, false);
    (void)search.SetSearchFilterOption(6, true);  // whole word: "1" does not find "10"
    run(QString::fromStdString(last));
    ASSERT_TRUE(search.IsSearchActive());
    ASSERT_EQ(w->ListView()->Model().RowCount(), 1);
    EXPECT_EQ(w->ListView()->model()->index(0, 1).data().toString().toStdString(), last);
    w->ListView()->selectionModel()->select(w->ListView()->model()->index(0, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    w->UseSelectedInstances();
    EXPECT_EQ(w->sIndexList(), std::vector<std::string>{last});
    // A pattern nothing holds: no rows, the empty area striped.
    run(QStringLiteral("no-such-instance"));
    EXPECT_EQ(w->ListView()->Model().RowCount(), 0);
    EXPECT_TRUE(w->ListView()->bLiveSearchEmptyStripes());
    // The value column ticked again: an interface name finds its row.
    (void)search.SetSearchFilterOption(4, true);
    (void)search.SetSearchFilterOption(6, false);
    const std::string value = w->Rows()[0].sValue;
    ASSERT_FALSE(value.empty());
    run(QString::fromStdString(value));
    EXPECT_GE(w->ListView()->Model().RowCount(), 1);
    run(QString());
    EXPECT_EQ(w->ListView()->Model().RowCount(), static_cast<int>(w->Rows().size()));
    EXPECT_FALSE(w->ListView()->bLiveSearchEmptyStripes());
    w->hide();
    w->ListView()->setColumnWidth(3, 77);
    w->resize(610, 333);
  }
  EXPECT_EQ(ini.ReadInteger("Layouts\\Table Index", "C3", 0), 77);
  EXPECT_EQ(ini.ReadInteger("Layouts\\Table Index", "Width", 0), 610);
  EXPECT_EQ(ini.ReadString("Preferences\\Table Index", "LiveSearch_05_Value", ""), "1");
  EXPECT_EQ(ini.ReadString("Preferences\\Table Index", "LiveSearch_14_OPT_WholeWordOnly", ""), "0");
  // The options as the search's options popup leaves them.
  (void)ini.WriteString("Preferences\\Table Index", "LiveSearch_03_Name", "0");
  auto again = Window("1.3.6.1.2.1.2.2.1.2", port, true);
  EXPECT_EQ(again->ListView()->columnWidth(3), 77);
  EXPECT_EQ(again->width(), 610);
  EXPECT_EQ(again->height(), 333);
  EXPECT_FALSE(again->TableIndexLiveSearch()->GetSearchFilterOption(2));
  EXPECT_TRUE(again->TableIndexLiveSearch()->GetSearchFilterOption(4));
}

// A stored column width that would hide its column (zero, negative) opens
// at the designed width; a positive one as stored.
TEST_F(TableIndexTest, AColumnStoredWithoutWidthOpensAtItsDesignedWidth) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.EraseSection("Layouts\\Table Index");
  ASSERT_TRUE(ini.WriteInteger("Layouts\\Table Index", "C1", 0));
  ASSERT_TRUE(ini.WriteInteger("Layouts\\Table Index", "C2", -12));
  ASSERT_TRUE(ini.WriteInteger("Layouts\\Table Index", "C3", 64));
  {
    auto w = Window("1.3.6.1.2.1.2.2.1.2", 1, false);
    EXPECT_EQ(w->ListView()->columnWidth(1), ScaleForDpi(100));
    EXPECT_EQ(w->ListView()->columnWidth(2), ScaleForDpi(100));
    EXPECT_EQ(w->ListView()->columnWidth(3), 64);
  }
  (void)ini.EraseSection("Layouts\\Table Index");
}

// An answer whose last binding cannot be read does not stall the discovery:
// the next request continues from the binding before it.
// An agent that answers with the OID it was asked for: the discovery ends
// at that answer with what came before, not at the countdown.
TEST_F(TableIndexTest, AnAgentThatDoesNotMoveOnEndsTheDiscovery) {
  kxtest::EngineStartedAgain startedAgain;
  kxtest::EndlessAgent agent;
  ASSERT_TRUE(agent.Listening());
  agent.answer = [](int, HSNMP_VBL out) {
    smiUINT32 arcs[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 7};
    smiOID oid{static_cast<smiUINT32>(std::size(arcs)), arcs};
    smiVALUE value{};
    value.syntax = SNMP_SYNTAX_INT;
    value.value.sNumber = 7;
    SnmpSetVb(out, 0, &oid, &value);
    return true;
  };
  auto w = Window("1.3.6.1.2.1.2.2", agent.Port(), true);
  w->AgentProfile().dwFTimeout = 5;
  w->show();
  ASSERT_TRUE(PumpUntilDone([&] { return !w->Running(); }, 30000));
  EXPECT_EQ(w->StatusText().toStdString(),
            "Index discovery canceled. The agent returned an OID that does not increase.");
  EXPECT_EQ(w->LightState(), SEM_ERROR);
  ASSERT_EQ(w->Rows().size(), 1u);
  EXPECT_EQ(w->Rows()[0].sInstance, "7");
  EXPECT_EQ(agent.Requests(), 2);
  w->hide();
}

TEST_F(TableIndexTest, AnUnreadableLastBindingDoesNotStallTheDiscovery) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(IndexAgent(), nullptr);
  const int port = IndexAgent()->Port();
  const std::string column = "1.3.6.1.6.3.15.1.2.2.1.3";
  const std::vector<std::string> theirs = WalkInstances(port, column);
  ASSERT_GE(theirs.size(), 3u);
  // Two bindings an answer: the second user's row ends the first answer.
  std::vector<smiUINT32> second;
  for (const std::string &text : {column + "." + theirs[1]}) {
    size_t at = 0;
    while (at < text.size()) {
      const size_t dot = text.find('.', at);
      second.push_back(static_cast<smiUINT32>(std::stoul(text.substr(at, dot - at))));
      at = dot == std::string::npos ? text.size() : dot + 1;
    }
  }
  auto w = Window("1.3.6.1.6.3.15.1.2.2", port, true);
  w->AgentProfile().dwFMaxRepetitions = 2;
  w->AgentProfile().dwFTimeout = 2;
  kxtest::MakeLastBindingUnreadable(second);
  w->show();
  const bool ended = PumpUntilDone([&] { return !w->Running(); }, 30000);
  EXPECT_GE(kxtest::ClearUnreadableBinding(), 1);
  ASSERT_TRUE(ended);
  std::vector<std::string> ours;
  for (size_t i = 0; i < w->Rows().size(); ++i) ours.push_back(w->Rows()[i].sInstance);
  EXPECT_EQ(ours, theirs) << w->StatusText().toStdString();
  EXPECT_EQ(w->LightState(), SEM_GO);
  w->hide();
}

}  // namespace
