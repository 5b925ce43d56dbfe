// The table window against real agents: ifTable of snmpd and of mimic
// equals snmpbulkwalk's cells (get-next, get-bulk, smart poll, SNMPv1 with
// noSuchName at the end of the view), the mirror and instance-text switches
// re-render without a request, and editing snmpd's snmpNotifyTable: a new
// row by one Set, a changed tag, a refused cell, destroy; snmpwalk and
// snmpget confirm every state.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

#include "common/MibNodeHelpers.h"
#include "common/RegistryIniFile.h"
#include "common/ValueRendering.h"
#include "kxqt/MessagePump.h"
#include "manager.h"
#include "mibnodegui/OidSelectDialog.h"
#include "mibnodegui/PickUpValueDlg.h"
#include "platform/process.h"
#include "query/SnmpQuery.h"
#include "querygui/Poll.h"
#include "snmpvalues/TimeStamps.h"
#include "table_gui_support.h"
#include "table_test_support.h"
#include "tablegui/FormTableQuery.h"
#include "tablegui/KxEditListView.h"
#include "testsupport/snmpd.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/GlyphsAndPlacement.h"

namespace {

using namespace tabletest;

bool RunUntil(const std::function<bool()> &done, int timeoutMs) {
  return RunLoopUntil(done, timeoutMs);
}

const std::vector<std::string> kModules = {"SNMPv2-SMI",         "SNMPv2-TC",       "SNMPv2-CONF",
                                           "SNMPv2-MIB",         "RFC1155-SMI",     "RFC1213-MIB",
                                           "SNMP-FRAMEWORK-MIB", "SNMP-TARGET-MIB", "SNMP-NOTIFICATION-MIB",
                                           "SNMPv2-TM"};

// The agents of the suite: snmpd serving interfaces and the notification
// tables, and mimic serving its sample (with an ifTable of three rows).
struct Agents {
  static kxtest::Snmpd *Snmpd() {
    static std::unique_ptr<kxtest::Snmpd> agent = StartSnmpd({".1.3.6.1.2.1.2", ".1.3.6.1.6.3.13"});
    return agent.get();
  }
  static int MimicPort() {
    static kx::Process process;
    static int port = [] {
      const int p = kxtest::FreeLoopbackPort();
      kx::ProcessOptions options;
      options.pipeStdin = options.pipeStdout = options.pipeStderr = true;
      if (!process.Start((kxtest::BinaryDir() / "mimic").string(),
                         {"-g", "-u3600", "-CW2cprivate", "-p" + std::to_string(p)}, options))
        return 0;
      for (int i = 0; i < 200; ++i)
        if (kxtest::RunCommand({"snmpget", "-v2c", "-c", "public", "-r0", "-t0.2",
                                "127.0.0.1:" + std::to_string(p), ".1.3.6.1.2.1.1.3.0"},
                               5000) == 0)
          return p;
      return 0;
    }();
    return port;
  }
};

// One cell as net-snmp prints it: value text in the engine tests' form.
using Cells = std::map<std::string, std::string>;

Cells NetSnmpCells(const std::vector<std::string> &args) {
  std::string out;
  EXPECT_EQ(kxtest::RunCommand(args, 60000, &out), 0) << out;
  Cells cells;
  for (const nettest::Binding &b : nettest::ParseNetSnmp(out)) cells[b.name] = b.value;
  return cells;
}

// The records the window placed in its grid, by OID.
Cells WindowCells(const TFormTableQuery &w) {
  Cells cells;
  const TTableGrid &grid = w.Grid();
  for (int r = 0; r < static_cast<int>(grid.Rows().size()); ++r)
    for (int c = 1; c <= static_cast<int>(grid.Rows()[r].cells.size()); ++c)
      if (const TSnmpTableEntryDescriptor *rec = grid.RecordAt(r, c))
        cells["." + OidToText(rec->m_Oid)] = nettest::ValueText(rec->m_Value);
  return cells;
}

// Counters and time ticks change between two reads: their syntax only.
Cells Stable(Cells cells) {
  for (auto &[oid, value] : cells)
    for (const char *prefix : {"T:", "C:", "C64:", "G:"})
      if (value.rfind(prefix, 0) == 0) value = prefix;
  return cells;
}

class TableWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartQueryUnit(); }
  void SetUp() override {
    TABLETEST_REQUIRE_CORPUS();
    LoadModules(kModules);
  }
  // A window on the agent, shown (the first retrieval starts).
  std::unique_ptr<TFormTableQuery> Open(const std::string &root, int port, TSnmpProtocolVersion version,
                                        bool bulk, TTableWindowPreferences prefs = {}) {
    auto w = std::make_unique<TFormTableQuery>(nullptr, services, prefs);
    w->SetsRootOid(root);
    TAgentProfile &ap = w->AgentProfile();
    ap.sFAgentAddress = "127.0.0.1";
    ap.dwFAgentSnmpPort = static_cast<uint32_t>(port);
    ap.dwFSnmpProtocolVersion = version;
    ap.bFUseGetBulk = bulk;
    ap.dwFTimeout = 2;
    ap.dwFRetransmits = 1;
    w->show();
    return w;
  }
  static bool Ended(TFormTableQuery &w) {
    return RunUntil([&] { return w.State() != TQS_WORKING && w.State() != TQS_EDIT_COMMIT; }, 60000);
  }
  std::vector<std::string> dialogs;
  std::function<int()> answer;
  std::string nextInstance;
  TTableWindowServices services{.gotoMainWindow = {},
                                .showTaskDialog =
                                    [this](const kx::qt::TaskDialogSpec &spec, QWidget *) {
                                      dialogs.push_back(spec.mainInstruction.toStdString());
                                      return answer ? answer() : static_cast<int>(kx::qt::IDOK);
                                    },
                                .promptInstance =
                                    [this](QWidget *, const std::string &, hVltNode, std::string *instance) {
                                      *instance = nextInstance;
                                      return !nextInstance.empty();
                                    },
                                .windowActivated = {},
                                .windowDestroyed = {},
                                .captionChanged = {},
                                .execDialog = {}};
};

std::vector<std::string> BulkWalk(int port, const std::string &root, const char *version = "-v2c") {
  return {"snmpbulkwalk",
          "-On",
          "-Ox",
          "-Ot",
          "-Oe",
          version,
          "-c",
          "public",
          "-r1",
          "-t3",
          "127.0.0.1:" + std::to_string(port),
          root};
}

// The time of the last poll is written in the program's date and time
// formats, as the other windows write theirs.
TEST_F(TableWindowTest, TheLastPollTimeUsesTheProgramsDateAndTimeFormats) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const TFormatSettings before = FormatSettings();
  SetFormatSettings({"%Y~%m~%d", "%H.%M.%S"});
  auto w = Open("1.3.6.1.2.1.2.2", Agents::Snmpd()->Port(), SPV_SNMPv2c, true, TTableWindowPreferences{});
  const bool ended = Ended(*w);
  const std::string status = w->PanelText(4).toStdString();
  SetFormatSettings(before);
  ASSERT_TRUE(ended);
  EXPECT_TRUE(
      std::regex_match(status, std::regex(R"(Last successful poll at \d{4}~\d\d~\d\d \d\d\.\d\d\.\d\d)")))
      << status;
}

TEST_F(TableWindowTest, IfTableOfSnmpdEqualsNetSnmpInEveryRetrievalMode) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  const Cells theirs = Stable(NetSnmpCells(BulkWalk(port, ".1.3.6.1.2.1.2.2")));
  ASSERT_GT(theirs.size(), 10u);
  struct Mode {
    const char *name;
    TSnmpProtocolVersion version;
    bool bulk, smart;
  } modes[] = {{"v1_getnext", SPV_SNMPv1, false, false},
               {"v2c_getbulk", SPV_SNMPv2c, true, false},
               {"v2c_smart_poll", SPV_SNMPv2c, false, true}};
  for (const Mode &m : modes) {
    SCOPED_TRACE(m.name);
    TTableWindowPreferences prefs;
    prefs.bSmartPoll = m.smart;
    auto w = Open("1.3.6.1.2.1.2.2", port, m.version, m.bulk, prefs);
    ASSERT_TRUE(Ended(*w));
    // SNMPv1: the view ends after the interfaces, so the agent answers noSuchName.
    EXPECT_EQ(w->State(), TQS_READY) << w->PanelText(4).toStdString();
    EXPECT_EQ(Stable(WindowCells(*w)), theirs);
    EXPECT_TRUE(w->PanelText(4).startsWith("Last successful poll at ")) << w->PanelText(4).toStdString();
    ASSERT_EQ(w->Grid().Headers().size(), 23u);
    EXPECT_EQ(w->Grid().Headers()[0], "Instance");
    EXPECT_EQ(w->PanelText(2).toInt(), static_cast<int>(w->Grid().Rows().size()));
  }
}

// Modules unloaded under an open table window, and loaded again in another
// order: the window's node handles went with them, so a retrieval meanwhile
// walks the table's OID and the next one after the load finds the table's
// node again and shows the agent's rows.
TEST_F(TableWindowTest, ARetrievalAfterTheModulesWereUnloadedFindsTheTableAgain) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  const Cells theirs = Stable(NetSnmpCells(BulkWalk(port, ".1.3.6.1.2.1.2.2")));
  auto w = Open("1.3.6.1.2.1.2.2", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  ASSERT_EQ(Stable(WindowCells(*w)), theirs);
  ASSERT_TRUE(UnloadAllMibModules());
  w->SpeedButtonRefreshClick();
  ASSERT_TRUE(Ended(*w));
  for (auto m = kModules.rbegin(); m != kModules.rend(); ++m) (void)VltLoadModule(m->c_str());
  w->SpeedButtonRefreshClick();
  ASSERT_TRUE(Ended(*w));
  EXPECT_EQ(w->State(), TQS_READY) << w->PanelText(4).toStdString();
  EXPECT_EQ(Stable(WindowCells(*w)), theirs);
  ASSERT_EQ(w->Grid().Headers().size(), 23u);
}

// After the first retrieval with rows no column cuts its caption or a cell
// (up to the limit for long texts); a width the user chose afterwards stays
// over the next retrieval.
TEST_F(TableWindowTest, ColumnsShowTheirTextsAfterTheFirstRetrieval) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  auto w = Open("1.3.6.1.2.1.2.2", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  ASSERT_EQ(w->State(), TQS_READY);
  const TTableGrid &grid = w->Grid();
  ASSERT_FALSE(grid.Rows().empty());
  QHeaderView *header = w->ListViewTable()->header();
  const QFontMetrics metrics(w->ListViewTable()->font());
  const int limit = ScaleForDpi(400);
  for (int c = 0; c < static_cast<int>(grid.Headers().size()); ++c) {
    int widest = metrics.horizontalAdvance(QString::fromStdString(grid.Headers()[c]));
    for (int r = 0; r < static_cast<int>(grid.Rows().size()); ++r)
      widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(grid.TextAt(r, c))));
    EXPECT_GE(header->sectionSize(c),
              std::min(widest + metrics.horizontalAdvance(QStringLiteral("A")), limit))
        << grid.Headers()[c];
  }
  header->resizeSection(3, 30);
  w->SpeedButtonRefreshClick();
  ASSERT_TRUE(Ended(*w));
  EXPECT_EQ(header->sectionSize(3), 30);
}

// A table of many rows fits its columns to the rows at its top after the
// first retrieval: measuring every cell of some hundred thousand rows held
// the window for seconds. A long text far down leaves its column as it is.
TEST_F(TableWindowTest, ALongTableFitsItsColumnsToTheRowsAtItsTop) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Mimic names each object it loads on its output, which nobody reads here:
  // one column of a few more rows than are measured keeps within the pipe.
  const int rows = 1500;
  const std::string wide(30, 'W');
  std::string doc =
      "<?xml version=\"1.0\"?><korinex_vantage_agent_snapshot version=\"1.0\"><general/><objects>"
      "<object><vb oid=\"1.3.6.1.2.1.1.3.0\" syntax=\"timeticks\">5</vb></object>";
  for (int i = 1; i <= rows; ++i)
    doc += "<object><vb oid=\"1.3.6.1.2.1.2.2.1.2." + std::to_string(i) +
           "\" syntax=\"octets\" vformat=\"asc\">" + (i < rows ? "if" + std::to_string(i) : wide) +
           "</vb></object>";
  doc += "</objects></korinex_vantage_agent_snapshot>";
  const std::string path = dir.filePath(QStringLiteral("long.asfx")).toStdString();
  {
    std::ofstream out(path);
    out << doc;
  }
  kx::Process mimic;
  const int port = kxtest::StartMimicSample(mimic, {path});
  ASSERT_NE(port, 0) << "mimic did not start";
  auto w = Open("1.3.6.1.2.1.2.2", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  ASSERT_EQ(w->State(), TQS_READY) << w->PanelText(4).toStdString();
  const TTableGrid &grid = w->Grid();
  ASSERT_EQ(grid.Rows().size(), static_cast<size_t>(rows));
  int descr = -1;
  for (int c = 0; c < static_cast<int>(grid.Headers().size()); ++c)
    if (grid.Headers()[c].rfind("ifDescr", 0) == 0) descr = c;
  ASSERT_GE(descr, 0);
  ASSERT_EQ(grid.TextAt(rows - 1, descr), wide);
  const QFontMetrics metrics(w->ListViewTable()->font());
  const int section = w->ListViewTable()->header()->sectionSize(descr);
  EXPECT_GE(section, metrics.horizontalAdvance(QString::fromStdString(grid.TextAt(0, descr))));
  EXPECT_LT(section, metrics.horizontalAdvance(QString::fromStdString(wide)));
}

// A retrieval that times out leaves the rows shown, and they stay when
// editing starts (the records behind them were dropped, so the grid emptied);
// so do they when editing starts while a retrieval runs.
TEST_F(TableWindowTest, ARetrievalThatTimesOutKeepsTheRowsForEditing) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  auto w = Open("1.3.6.1.2.1.2.2", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  ASSERT_EQ(w->State(), TQS_READY);
  const size_t rows = w->Grid().Rows().size();
  ASSERT_GT(rows, 0u);
  w->AgentProfile().dwFAgentSnmpPort = static_cast<uint32_t>(kxtest::FreeLoopbackPort());
  w->AgentProfile().dwFTimeout = 1;
  w->AgentProfile().dwFRetransmits = 0;
  w->SpeedButtonRefreshClick();
  ASSERT_TRUE(Ended(*w));
  EXPECT_EQ(w->State(), TQS_ERROR);
  EXPECT_EQ(w->Grid().Rows().size(), rows);
  w->SpeedButtonEditClick();
  EXPECT_EQ(w->Grid().Rows().size(), rows);
  EXPECT_GT(w->Cells().size(), 0u);
  w->SpeedButtonEditCancelClick();

  // Edit pressed while a retrieval runs ends the retrieval and stays in edit
  // mode, Commit and Cancel editing on (the retrieval's end set the ready
  // state over it, and nothing edited could be committed).
  w->SpeedButtonRefreshClick();
  ASSERT_EQ(w->State(), TQS_WORKING);
  w->SpeedButtonEditClick();
  EXPECT_EQ(w->State(), TQS_EDIT);
  EXPECT_EQ(w->Grid().Rows().size(), rows);
  // Past the retrieval's time-out nothing ends edit mode.
  EXPECT_FALSE(RunUntil([&] { return w->State() != TQS_EDIT; }, 2500));
  w->SpeedButtonEditCancelClick();
}

// Another agent typed into the window's agent box: when it does not
// answer, the grid shows none of the rows of the agent asked before.
TEST_F(TableWindowTest, AnotherAgentThatDoesNotAnswerShowsNoRowsOfTheOneBefore) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  auto w = Open("1.3.6.1.2.1.2.2", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  ASSERT_EQ(w->State(), TQS_READY);
  ASSERT_GT(w->Grid().Rows().size(), 0u);
  w->AgentProfile().dwFTimeout = 1;
  w->AgentProfile().dwFRetransmits = 0;
  auto *box = w->findChild<QComboBox *>();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->lineEdit(), nullptr);
  // snmpd listens on 127.0.0.1 only: this address has no agent.
  box->setEditText("127.0.0.3");
  QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_ERROR; }, 30000)) << w->State();
  EXPECT_TRUE(WindowCells(*w).empty());
}

TEST_F(TableWindowTest, MirrorAndInstanceTextRenderWithoutARequest) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  auto w = Open("1.3.6.1.2.1.2.2.1", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  const size_t rows = w->Grid().Rows().size();
  const int retrievals = w->RetrievalsStarted();
  w->MirrorBox()->click();
  EXPECT_EQ(w->Grid().Direction(), tvdEntryRow);
  EXPECT_EQ(w->Grid().Headers()[0], "Object");
  EXPECT_EQ(w->Grid().Headers().size(), rows + 1);
  EXPECT_EQ(w->Grid().Rows().size(), 22u);
  EXPECT_EQ(w->PanelText(4), "Ready.");
  w->DisplayInstanceAsTextClick();
  w->MirrorBox()->click();
  EXPECT_EQ(w->Grid().Direction(), tvdEntryColumn);
  EXPECT_EQ(w->Grid().Rows().size(), rows);
  EXPECT_EQ(w->RetrievalsStarted(), retrievals);
  EXPECT_EQ(w->Caption(), "127.0.0.1:ifEntry");
}

// Copy puts the whole grid on the clipboard as the text table the other
// lists copy: padded columns, an underline, CR LF line ends, no tabs.
TEST_F(TableWindowTest, CopyGivesThePaddedTextTable) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  auto w = Open("1.3.6.1.2.1.2.2.1", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  QApplication::clipboard()->clear();
  w->CopyToClipboard();
  const QString text = QApplication::clipboard()->text();
  EXPECT_EQ(text.indexOf('\t'), -1);
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), static_cast<qsizetype>(w->Grid().Rows().size() + 2));
  EXPECT_TRUE(lines[0].startsWith(QString::fromStdString(w->Grid().Headers()[0]) + "  "))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("---"))) << lines[1].toStdString();
  EXPECT_EQ(lines[0].size(), lines[1].size());
}

TEST_F(TableWindowTest, PollingRetrievesAgainUntilItIsSwitchedOff) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  auto w = Open("1.3.6.1.2.1.2.2", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  // The shortest interval the window's up-down allows.
  std::vector<TUpDown *> upDowns;
  for (QWidget *child : w->findChildren<QWidget *>())
    if (auto *upDown = dynamic_cast<TUpDown *>(child)) upDowns.push_back(upDown);
  ASSERT_EQ(upDowns.size(), 1u);
  upDowns.front()->SetPosition(upDowns.front()->Min());
  ASSERT_LE(upDowns.front()->Position(), 5);
  const int first = w->RetrievalsStarted();
  w->EnablePolling();
  EXPECT_TRUE(RunUntil([&] { return w->RetrievalsStarted() >= first + 2; }, 60000));
  ASSERT_TRUE(Ended(*w));
  EXPECT_EQ(w->State(), TQS_READY) << w->PanelText(4).toStdString();
  w->DisablePolling();
  const int stopped = w->RetrievalsStarted();
  (void)RunUntil([] { return false; }, 2500);
  EXPECT_EQ(w->RetrievalsStarted(), stopped);
}

// The window's place, size and polling interval are stored when it is
// hidden and read when it is shown again.
TEST_F(TableWindowTest, LayoutAndPollingIntervalAreKept) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  (void)ini.EraseSection("Layouts\\Table");
  auto upDownOf = [](TFormTableQuery &w) {
    for (QWidget *child : w.findChildren<QWidget *>())
      if (auto *upDown = dynamic_cast<TUpDown *>(child)) return upDown;
    return static_cast<TUpDown *>(nullptr);
  };
  {
    auto w = Open("1.3.6.1.2.1.2.2", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
    ASSERT_TRUE(Ended(*w));
    ASSERT_NE(upDownOf(*w), nullptr);
    EXPECT_EQ(upDownOf(*w)->Position(), 60);
    upDownOf(*w)->SetPosition(7);
    w->resize(720, 345);
    w->hide();
  }
  EXPECT_EQ(ini.ReadInteger("Layouts\\Table", "Width", 0), 720);
  EXPECT_EQ(ini.ReadInteger("Layouts\\Table", "Height", 0), 345);
  EXPECT_EQ(ini.ReadInteger("Layouts\\Table", "Polling interval", 0), 7);
  auto w = Open("1.3.6.1.2.1.2.2", Agents::Snmpd()->Port(), SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  EXPECT_EQ(w->width(), 720);
  EXPECT_EQ(w->height(), 345);
  EXPECT_EQ(upDownOf(*w)->Position(), 7);
  w->hide();
  (void)ini.EraseSection("Layouts\\Table");
}

// The grid column whose cells in the row lie below the column OID; -1 for none.
int ColumnOf(const TFormTableQuery &w, int row, const std::string &column) {
  const TTableGrid &grid = w.Grid();
  for (int c = 1; c <= static_cast<int>(grid.Rows()[static_cast<size_t>(row)].cells.size()); ++c)
    if (const TSnmpTableEntryDescriptor *rec = grid.RecordAt(row, c))
      if (OidToText(rec->m_Oid).rfind(column + ".", 0) == 0) return c;
  return -1;
}

// The editor's picker: the value list for an enumerated column, the OID
// tree for an OBJECT IDENTIFIER column, none for others; a picked value
// becomes the cell's new value. Nothing is committed.
TEST_F(TableWindowTest, PickerButtonsStoreThePickedValue) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  int pickedNumber = 2;
  std::string pickedOid = "1.3.6.1.6.1.2";  // snmpCLNSDomain, not the new row's snmpUDPDomain
  int dialogs = 0;
  services.execDialog = [&](QDialog &dialog) {
    ++dialogs;
    if (auto *pick = dynamic_cast<TPickUpValueDlg *>(&dialog)) {
      pick->FormShow();
      const int at = pick->List()->findData(pickedNumber);
      if (at < 0) return static_cast<int>(QDialog::Rejected);
      pick->List()->setCurrentIndex(at);
      pick->OKBtnClick();
      return static_cast<int>(QDialog::Accepted);
    }
    if (auto *tree = dynamic_cast<TOidSelectDlg *>(&dialog)) {
      // The dialog gives "0" for an identity as for a scalar: no instance
      // may follow an identity's OID (it came out as "....1.2.0").
      tree->sOid = pickedOid;
      tree->sIndex = "0";
      return static_cast<int>(QDialog::Accepted);
    }
    return static_cast<int>(QDialog::Rejected);
  };
  struct Case {
    const char *table, *column;
    QString hint;  // empty: no picker
  } cases[] = {
      {"1.3.6.1.6.3.13.1.1", "1.3.6.1.6.3.13.1.1.1.3",
       QStringLiteral("Select From Value List")},                   // snmpNotifyType
      {"1.3.6.1.6.3.13.1.1", "1.3.6.1.6.3.13.1.1.1.2", QString()},  // snmpNotifyTag
      {"1.3.6.1.6.3.12.1.2", "1.3.6.1.6.3.12.1.2.1.2",
       QStringLiteral("Select OID from MIB Tree")},  // TDomain
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.column);
    auto w = Open(c.table, port, SPV_SNMPv2c, true);
    ASSERT_TRUE(Ended(*w));
    w->SpeedButtonEditClick();
    ASSERT_TRUE(w->EditMode());
    nextInstance = "107.121";
    w->PopupMenuAddRowClick();
    const int row = w->Grid().FindInstance("107.121");
    ASSERT_GE(row, 0);
    const int column = ColumnOf(*w, row, c.column);
    ASSERT_GE(column, 1);
    ASSERT_TRUE(w->OpenCellEditor(row, column));
    if (c.hint.isEmpty()) {
      EXPECT_EQ(w->EditCellButton(), nullptr);
      w->SpeedButtonEditCancelClick();
      continue;
    }
    ASSERT_NE(w->EditCellButton(), nullptr);
    EXPECT_EQ(w->EditCellButton()->toolTip(), c.hint);
    const int before = dialogs;
    // A click takes the focus from the editor first; a combo box whose text
    // is one of its items (a history entry) then hands the item in and
    // goes: the picker must open all the same (it did nothing).
    TKxEditComboBox *editor = w->ListViewTable()->EditControl();
    ASSERT_NE(editor, nullptr);
    editor->addItem(editor->currentText());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    editor->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }, 5000));
    QPointer<QToolButton> picker = w->EditCellButton();
    picker->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(picker.isNull());
    picker->click();
    EXPECT_EQ(dialogs, before + 1);
    QApplication::processEvents();
    const TSnmpTableEntryDescriptor *record = w->Grid().RecordAt(row, column);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->m_bEditChanged);
    if (record->m_EditValue.syntax == SNMP_SYNTAX_OID)
      EXPECT_EQ(OidToText(record->m_EditValue.value.oid), pickedOid);
    else
      EXPECT_EQ(record->m_EditValue.value.sNumber, pickedNumber);
    w->SpeedButtonEditCancelClick();
  }
}

TEST_F(TableWindowTest, IfTableOfMimicEqualsNetSnmpAndAChangedCellIsReadBack) {
  if (!kxtest::RequireTool("snmpbulkwalk")) return;
  const int port = Agents::MimicPort();
  ASSERT_NE(port, 0) << "mimic did not start";
  const Cells theirs = Stable(NetSnmpCells(BulkWalk(port, ".1.3.6.1.2.1.2.2")));
  ASSERT_GT(theirs.size(), 10u);
  auto w = Open("1.3.6.1.2.1.2.2", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  EXPECT_EQ(Stable(WindowCells(*w)), theirs);
  // ifAdminStatus of the first row is writable: change it and commit.
  w->SpeedButtonEditClick();
  ASSERT_TRUE(w->EditMode());
  const int row = w->Grid().FindInstance("1");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(w->OpenCellEditor(row, 7)) << w->Grid().Headers()[7];
  ASSERT_TRUE(w->EditorEnter("2"));
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  EXPECT_FALSE(w->EditMode()) << w->PanelText(4).toStdString();
  std::string out;
  ASSERT_EQ(kxtest::RunCommand({"snmpget", "-On", "-Oe", "-v2c", "-c", "private", "-r1", "-t3",
                                "127.0.0.1:" + std::to_string(port), ".1.3.6.1.2.1.2.2.1.7.1"},
                               10000, &out),
            0);
  EXPECT_NE(out.find("INTEGER: 2"), std::string::npos) << out;
}

// A typed value that does not convert: the error box takes the focus while
// it waits for its answer, as a real one does, and the editor stays through
// it. OK goes back to the editor; Cancel drops the edit, keeping the text in
// the column's history. Nothing is stored either way.
TEST_F(TableWindowTest, AValueThatDoesNotConvertKeepsTheEditorThroughItsBox) {
  const int port = Agents::MimicPort();
  ASSERT_NE(port, 0) << "mimic did not start";
  auto w = Open("1.3.6.1.2.1.2.2", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  w->activateWindow();
  w->SpeedButtonEditClick();
  ASSERT_TRUE(w->EditMode());
  const int row = w->Grid().FindInstance("1");
  ASSERT_GE(row, 0);
  constexpr int kAdminStatus = 7;
  ASSERT_EQ(w->Grid().Headers()[kAdminStatus], "ifAdminStatus");
  int boxes = 0;
  // The box as the user meets it: a modal window with the focus, until the
  // answer; whatever the program does meanwhile runs in its event loop.
  const auto box = [&](int button) {
    return [&, button] {
      ++boxes;
      QDialog dialog(w.get());
      dialog.setModal(true);
      auto *field = new QLineEdit(&dialog);
      dialog.show();
      dialog.activateWindow();
      field->setFocus();
      for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      EXPECT_EQ(QApplication::focusWidget(), field);
      dialog.close();
      return button;
    };
  };
  for (int button : {static_cast<int>(kx::qt::IDOK), static_cast<int>(kx::qt::IDCANCEL)}) {
    SCOPED_TRACE(button == kx::qt::IDOK ? "OK" : "Cancel");
    ASSERT_TRUE(w->OpenCellEditor(row, kAdminStatus));
    QPointer<TKxEditComboBox> editor = w->ListViewTable()->EditControl();
    ASSERT_NE(editor, nullptr);
    answer = box(button);
    EXPECT_FALSE(w->EditorEnter("abc"));
    answer = nullptr;
    const TSnmpTableEntryDescriptor *record = w->Grid().RecordAt(row, kAdminStatus);
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(record->m_bEditChanged);
    EXPECT_EQ(dialogs.back(), "Could not convert value \"abc\" to internal form.");
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (button == kx::qt::IDOK) {
      EXPECT_TRUE(editor) << "OK goes back to the editor";
      EXPECT_EQ(w->ListViewTable()->EditControl(), editor.data());
    } else {
      EXPECT_FALSE(editor) << "Cancel releases the editor";
      EXPECT_EQ(w->ListViewTable()->EditControl(), nullptr);
    }
  }
  EXPECT_EQ(boxes, 2);
  w->SpeedButtonEditCancelClick();
}

// The tool button of the window with the hint.
QToolButton *ToolButtonOf(QWidget &w, const QString &hint) {
  for (QToolButton *b : w.findChildren<QToolButton *>())
    if (b->toolTip() == hint) return b;
  return nullptr;
}

QAction *PopupAction(QWidget &w, const QString &text) {
  for (QMenu *menu : w.findChildren<QMenu *>())
    for (QAction *a : menu->actions())
      if (a->text() == text) return a;
  return nullptr;
}

// "Go to Korinex Vantage" shows the go-to-main picture of the other tool
// windows, not the table picture of the main window's table command.
TEST_F(TableWindowTest, GoToMainButtonShowsTheGoToMainPicture) {
  TFormTableQuery w(nullptr, services, {});
  QToolButton *gotoMain = ToolButtonOf(w, "Go to Korinex Vantage");
  ASSERT_NE(gotoMain, nullptr);
  kx::qt::ImageList buttons, table;
  ASSERT_TRUE(LoadImageListFromResource(buttons, "BUTTONS_IMAGE_LIST_MODERN", 0x808080));
  ASSERT_TRUE(LoadImageListFromResource(table, "TABLE_IMAGE_LIST_MODERN", 0x808080));
  const QImage shown = gotoMain->icon().pixmap(16, 16).toImage();
  EXPECT_EQ(shown, buttons.Icon(7).pixmap(16, 16).toImage());
  EXPECT_NE(shown, table.Icon(2).pixmap(16, 16).toImage());
}

// Editing ifAdminStatus of mimic as a user does: the pencil, then a click
// on the cell (its named numbers drop down once the button is released and
// a click on one stores it), F2 on another row's cell (a typed value), and
// the pop-up's "Edit" over a third; writable columns are painted in the
// writable colour over the alternate lines, read-only ones are not. The
// commit goes with the set community (mimic takes Sets only with it) and
// the retrieval after it shows the new values.
TEST_F(TableWindowTest, IfAdminStatusIsEditedByMouseKeyAndPopupAndCommitted) {
  if (!kxtest::RequireTool("snmpget")) return;
  const int port = Agents::MimicPort();
  ASSERT_NE(port, 0) << "mimic did not start";
  const auto agentValue = [port](int row) {
    std::string out;
    EXPECT_EQ(kxtest::RunCommand({"snmpget", "-On", "-Oe", "-v2c", "-c", "public", "-r1", "-t3",
                                  "127.0.0.1:" + std::to_string(port),
                                  ".1.3.6.1.2.1.2.2.1.7." + std::to_string(row)},
                                 10000, &out),
              0);
    return out;
  };
  for (const char *instance : {"1", "2", "3"})
    ASSERT_EQ(kxtest::RunCommand({"snmpset", "-v2c", "-c", "private", "-r1", "-t3",
                                  "127.0.0.1:" + std::to_string(port),
                                  std::string(".1.3.6.1.2.1.2.2.1.7.") + instance, "i", "1"},
                                 10000),
              0);
  TTableWindowPreferences prefs;
  prefs.bAutoExpandComboBoxes = true;  // as the preferences start
  auto w = Open("1.3.6.1.2.1.2.2", port, SPV_SNMPv2c, true, prefs);
  w->AgentProfile().sFCommunity = "public";
  w->AgentProfile().sFSetCommunity = "private";
  ASSERT_TRUE(Ended(*w));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  TKxEditListView *list = w->ListViewTable();
  list->SetUseAlternateLineColoring(true);
  constexpr int kAdminStatus = 7, kDescr = 2;
  ASSERT_EQ(w->Grid().Headers()[kAdminStatus], "ifAdminStatus");
  QToolButton *pencil = ToolButtonOf(*w, QStringLiteral("Edit"));
  ASSERT_NE(pencil, nullptr);
  QTest::mouseClick(pencil, Qt::LeftButton);
  ASSERT_TRUE(w->EditMode());
  const QColor writable = kx::qt::ColorFromRef(w->Preferences().nColorWritableObject);
  EXPECT_EQ(list->PaintedCellColors(1, kAdminStatus, false).text, writable);
  EXPECT_NE(list->PaintedCellColors(1, kDescr, false).text, writable);
  const auto cellCenter = [&](int row, int column) {
    return list->visualRect(list->model()->index(row, column)).center();
  };
  const int row1 = w->Grid().FindInstance("1"), row2 = w->Grid().FindInstance("2"),
            row3 = w->Grid().FindInstance("3");
  ASSERT_GE(std::min({row1, row2, row3}), 0);

  // A read-only cell opens nothing; the writable one opens its editor,
  // whose list drops down after the release and stays.
  // Clicks go to the window as the platform delivers them, so that an open
  // list (a pop-up) takes them as it would.
  const auto clickCell = [&](int row, int column) {
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                      list->viewport()->mapTo(w.get(), cellCenter(row, column)));
  };
  clickCell(row1, kDescr);
  EXPECT_EQ(list->EditControl(), nullptr);
  // A narrow column: the editor's list is still as wide as its names.
  list->setColumnWidth(kAdminStatus, 24);
  clickCell(row1, kAdminStatus);
  QPointer<TKxEditComboBox> editor = list->EditControl();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(list->EditControlRow(), row1);
  EXPECT_EQ(list->EditControlColumn(), kAdminStatus);
  ASSERT_TRUE(RunUntil([&] { return editor && editor->view()->isVisible(); }, 5000));
  {
    const QFontMetrics metrics(editor->view()->font());
    int widest = 0;
    for (int i = 0; i < editor->count(); ++i)
      widest = std::max(widest, metrics.horizontalAdvance(editor->itemText(i)));
    ASSERT_GT(editor->count(), 0);
    EXPECT_GE(editor->view()->width(), widest + metrics.horizontalAdvance(QStringLiteral("XXXX")));
  }
  const int down = editor->findText(QStringLiteral("down(2)"));
  ASSERT_GE(down, 0);
  QAbstractItemView *items = editor->view();
  QWidget *dropDown = items->window();
  ASSERT_NE(dropDown->windowHandle(), nullptr);
  QTest::mouseClick(dropDown->windowHandle(), Qt::LeftButton, {},
                    items->viewport()->mapTo(dropDown, items->visualRect(items->model()->index(down, 0)).center()));
  ASSERT_TRUE(RunUntil([&] { return list->EditControl() == nullptr; }, 5000));
  const TSnmpTableEntryDescriptor *cell1 = w->Grid().RecordAt(row1, kAdminStatus);
  ASSERT_NE(cell1, nullptr);
  EXPECT_TRUE(cell1->m_bEditChanged);
  EXPECT_EQ(cell1->m_EditValue.value.sNumber, 2);
  EXPECT_EQ(list->PaintedCellColors(row1, kAdminStatus, false).text,
            kx::qt::ColorFromRef(w->Preferences().nColorEditObject));

  // F2 on the current cell; a typed value and Enter.
  list->setFocus();
  list->setCurrentIndex(list->model()->index(row2, kAdminStatus));
  QTest::keyClick(list, Qt::Key_F2);
  editor = list->EditControl();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(list->EditControlRow(), row2);
  static_cast<QComboBox *>(editor)->hidePopup();
  ASSERT_NE(editor->lineEdit(), nullptr);
  QTest::keyClicks(editor->lineEdit(), QStringLiteral("3"));
  QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(RunUntil([&] { return list->EditControl() == nullptr; }, 5000));
  EXPECT_TRUE(w->Grid().RecordAt(row2, kAdminStatus)->m_bEditChanged);

  // The pop-up over a cell: "Edit" opens its editor (over a read-only cell
  // it is disabled).
  QAction *edit = PopupAction(*w, QStringLiteral("Edit"));
  ASSERT_NE(edit, nullptr);
  QMenu *menu = list->PopupMenu();
  ASSERT_NE(menu, nullptr);
  for (int column : {kDescr, kAdminStatus}) {
    const QPoint at = cellCenter(row3, column);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    ASSERT_TRUE(RunUntil([&] { return menu->isVisible(); }, 5000));
    EXPECT_EQ(edit->isEnabled(), column == kAdminStatus);
    menu->close();
  }
  edit->trigger();
  editor = list->EditControl();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(list->EditControlRow(), row3);
  EXPECT_EQ(list->EditControlColumn(), kAdminStatus);
  static_cast<QComboBox *>(editor)->hidePopup();
  QTest::keyClicks(editor->lineEdit(), QStringLiteral("2"));
  QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(RunUntil([&] { return list->EditControl() == nullptr; }, 5000));

  // Commit: Sets with the set community; the retrieval after it shows them.
  QToolButton *commit = ToolButtonOf(*w, QStringLiteral("Commit"));
  ASSERT_NE(commit, nullptr);
  QTest::mouseClick(commit, Qt::LeftButton);
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY && !w->EditMode(); }, 30000))
      << w->PanelText(4).toStdString();
  EXPECT_NE(agentValue(1).find("INTEGER: 2"), std::string::npos);
  EXPECT_NE(agentValue(2).find("INTEGER: 3"), std::string::npos);
  EXPECT_NE(agentValue(3).find("INTEGER: 2"), std::string::npos);
  EXPECT_EQ(w->Grid().TextAt(w->Grid().FindInstance("1"), kAdminStatus), "down(2)");
  EXPECT_EQ(w->Grid().TextAt(w->Grid().FindInstance("2"), kAdminStatus), "testing(3)");
}

// The poll box after editing: unticked unless "Restore poll settings after
// edit" is on, then ticked again by Cancel editing.
TEST_F(TableWindowTest, PollBoxAfterCancelEditingFollowsTheRestorePreference) {
  const int port = Agents::MimicPort();
  ASSERT_NE(port, 0) << "mimic did not start";
  for (bool restore : {false, true}) {
    SCOPED_TRACE(restore);
    TTableWindowPreferences prefs;
    prefs.bRestorePollAfterEdit = restore;
    auto w = Open("1.3.6.1.2.1.2.2", port, SPV_SNMPv2c, true, prefs);
    w->EnablePolling();
    ASSERT_TRUE(Ended(*w));
    ASSERT_TRUE(w->PollBox()->isChecked());
    QTest::mouseClick(ToolButtonOf(*w, QStringLiteral("Edit")), Qt::LeftButton);
    ASSERT_TRUE(w->EditMode());
    EXPECT_FALSE(w->PollBox()->isChecked());
    QTest::mouseClick(ToolButtonOf(*w, QStringLiteral("Cancel editing")), Qt::LeftButton);
    EXPECT_FALSE(w->EditMode());
    EXPECT_EQ(w->PollBox()->isChecked(), restore);
    ASSERT_TRUE(Ended(*w));
  }
}

// snmpwalk of snmpNotifyTable: OID to value.
Cells NotifyTable(int port) {
  return NetSnmpCells({"snmpwalk", "-On", "-Ox", "-Oe", "-v2c", "-c", "private", "-r1", "-t3",
                       "127.0.0.1:" + std::to_string(port), ".1.3.6.1.6.3.13.1.1"});
}

TEST_F(TableWindowTest, EditingSnmpNotifyTableAddsChangesRefusesAndDestroysARow) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  const std::string tag = ".1.3.6.1.6.3.13.1.1.1.2.107.120";   // snmpNotifyTag."kx" (IMPLIED)
  const std::string type = ".1.3.6.1.6.3.13.1.1.1.3.107.120";  // snmpNotifyType."kx"
  const std::string status = ".1.3.6.1.6.3.13.1.1.1.5.107.120";
  auto w = Open("1.3.6.1.6.3.13.1.1", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  EXPECT_TRUE(w->Layout().bStringIndex);

  // Add Row: DEFVALs and createAndGo, one Set; the refresh shows the row.
  w->SpeedButtonEditClick();
  ASSERT_TRUE(w->EditMode());
  nextInstance = "107.120";
  w->PopupMenuAddRowClick();
  ASSERT_GE(w->Grid().FindInstance("107.120"), 0);
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY; }, 20000));
  EXPECT_FALSE(w->EditMode()) << w->PanelText(4).toStdString();
  Cells table = NotifyTable(port);
  EXPECT_EQ(table[status], "I:1");  // active
  EXPECT_EQ(table[type], "I:1");    // DEFVAL trap
  const int row = w->Grid().FindInstance("107.120");
  ASSERT_GE(row, 0);

  // A changed snmpNotifyTag: one Set for the cell.
  w->SpeedButtonEditClick();
  ASSERT_TRUE(w->OpenCellEditor(row, 2));
  ASSERT_TRUE(w->EditorEnter("kxtag"));
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  EXPECT_FALSE(w->EditMode());
  smiVALUE kxtag = OctetsValue("kxtag");
  EXPECT_EQ(NotifyTable(port)[tag], nettest::ValueText(kxtag));
  FreeSnmpValue(&kxtag);

  // A tag that begins with "#" is typed as "##"; read back, the editor
  // shows it so again, and entering it unchanged changes nothing.
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY; }, 20000));
  w->SpeedButtonEditClick();
  ASSERT_TRUE(w->OpenCellEditor(w->Grid().FindInstance("107.120"), 2));
  ASSERT_TRUE(w->EditorEnter("##12"));
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  smiVALUE hashed = OctetsValue("#12");
  EXPECT_EQ(NotifyTable(port)[tag], nettest::ValueText(hashed));
  FreeSnmpValue(&hashed);
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY; }, 20000));
  w->SpeedButtonEditClick();
  const int hashedRow = w->Grid().FindInstance("107.120");
  ASSERT_TRUE(w->OpenCellEditor(hashedRow, 2));
  ASSERT_NE(w->ListViewTable()->EditControl(), nullptr);
  const QString shown = w->ListViewTable()->EditControl()->currentText();
  EXPECT_EQ(shown, "##12");
  ASSERT_TRUE(w->EditorEnter(shown.toStdString()));
  const TSnmpTableEntryDescriptor *hashedCell = w->Grid().RecordAt(hashedRow, 2);
  ASSERT_NE(hashedCell, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(hashedCell->m_EditValue.value.string.ptr),
                        hashedCell->m_EditValue.value.string.len),
            "#12");
  w->SpeedButtonEditCancelClick();
  w->SpeedButtonRefreshClick();
  ASSERT_TRUE(Ended(*w));

  // A refused value: error colours and the summary; edit mode stays.
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY; }, 20000));
  w->SpeedButtonEditClick();
  const int row2 = w->Grid().FindInstance("107.120");
  ASSERT_TRUE(w->OpenCellEditor(row2, 3));
  ASSERT_TRUE(w->EditorEnter("9"));
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  EXPECT_TRUE(w->EditMode());
  EXPECT_EQ(w->State(), TQS_EDIT);
  EXPECT_TRUE(w->PanelText(4).startsWith("Commit failed. 1 OID failed during SNMP set operation ("))
      << w->PanelText(4).toStdString();
  const auto [text, background] = w->CellColors(row2, 3);
  EXPECT_EQ(background, kx::qt::ColorFromRef(w->Preferences().nColorErrorCommitBackground));
  EXPECT_EQ(NotifyTable(port)[type], "I:1");
  w->SpeedButtonEditCancelClick();

  // RowStatus destroy(6) removes the row.
  w->SpeedButtonRefreshClick();
  ASSERT_TRUE(Ended(*w));
  w->SpeedButtonEditClick();
  const int row3 = w->Grid().FindInstance("107.120");
  ASSERT_TRUE(w->OpenCellEditor(row3, 5));
  ASSERT_TRUE(w->EditorEnter("6"));
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY; }, 20000));
  EXPECT_EQ(NotifyTable(port).count(status), 0u);
  EXPECT_EQ(w->Grid().FindInstance("107.120"), -1);
}

// A running commit keeps the cells it sends: Delete Row, Undo Object and
// Mark Object As Modified wait for its end (the commit would read the
// records they free).
TEST_F(TableWindowTest, AnAddedRowStaysWhileItsCommitRuns) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  auto w = Open("1.3.6.1.6.3.13.1.1", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  w->SpeedButtonEditClick();
  nextInstance = "107.121";  // "ky"
  w->PopupMenuAddRowClick();
  const int row = w->Grid().FindInstance("107.121");
  ASSERT_GE(row, 0);
  auto *cell = const_cast<TSnmpTableEntryDescriptor *>(w->Grid().RecordAt(row, 2));
  ASSERT_NE(cell, nullptr);
  w->SpeedButtonEditCommitClick();
  ASSERT_EQ(w->State(), TQS_EDIT_COMMIT);
  w->ActionEditUndoExecute(cell);
  w->ActionEditDeleteRowExecute(cell);
  EXPECT_EQ(w->Grid().FindInstance("107.121"), row);
  ASSERT_TRUE(Ended(*w));
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY; }, 20000)) << w->PanelText(4).toStdString();
  EXPECT_EQ(NotifyTable(port)[".1.3.6.1.6.3.13.1.1.1.5.107.121"], "I:1");  // the row went in whole
  ASSERT_EQ(
      kxtest::RunCommand({"snmpset", "-v2c", "-c", "private", "-r1", "-t3",
                          "127.0.0.1:" + std::to_string(port), ".1.3.6.1.6.3.13.1.1.1.5.107.121", "i", "6"},
                         10000),
      0);
}

// A commit that snmpd refuses in part, mended and committed again, ends in
// success: the row its first part made is not sent with createAndGo again.
TEST_F(TableWindowTest, ACommitMendedAfterARefusalDoesNotRemakeTheNewRow) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  const std::string agent = "127.0.0.1:" + std::to_string(port);
  const std::string existing = ".1.3.6.1.6.3.13.1.1.1.5.109.99";  // "mc"
  const std::string made = ".1.3.6.1.6.3.13.1.1.1.5.109.100";     // "md"
  ASSERT_EQ(kxtest::RunCommand({"snmpset", "-v2c", "-c", "private", "-r1", "-t3", agent,
                                ".1.3.6.1.6.3.13.1.1.1.2.109.99", "s", "kxtag", existing, "i", "4"},
                               10000),
            0);
  auto w = Open("1.3.6.1.6.3.13.1.1", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  w->SpeedButtonEditClick();
  const int row = w->Grid().FindInstance("109.99");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(w->OpenCellEditor(row, 3));  // snmpNotifyType
  ASSERT_TRUE(w->EditorEnter("9"));
  nextInstance = "109.100";
  w->PopupMenuAddRowClick();
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_EDIT; }, 20000));
  EXPECT_TRUE(w->PanelText(4).startsWith("Commit failed. 1 OID failed")) << w->PanelText(4).toStdString();
  EXPECT_EQ(NotifyTable(port)[made], "I:1");
  // The refused cell mended: this commit sends it alone and succeeds.
  ASSERT_TRUE(w->OpenCellEditor(w->Grid().FindInstance("109.99"), 3));
  ASSERT_TRUE(w->EditorEnter("2"));
  w->SpeedButtonEditCommitClick();
  ASSERT_TRUE(Ended(*w));
  ASSERT_TRUE(RunUntil([&] { return w->State() == TQS_READY; }, 20000)) << w->PanelText(4).toStdString();
  EXPECT_FALSE(w->EditMode()) << w->PanelText(4).toStdString();
  Cells table = NotifyTable(port);
  EXPECT_EQ(table[".1.3.6.1.6.3.13.1.1.1.3.109.99"], "I:2");
  EXPECT_EQ(table[made], "I:1");
  for (const std::string &status : {existing, made})
    ASSERT_EQ(kxtest::RunCommand({"snmpset", "-v2c", "-c", "private", "-r1", "-t3", agent, status, "i", "6"},
                                 10000),
              0);
}

// Mirrored, a row that comes or goes on the agent adds or removes its
// column; the widths of the other columns stay as the user set them.
TEST_F(TableWindowTest, MirroredColumnsKeepTheirWidthsWhenARowComesOrGoes) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  auto row = [port](const char *instance, const char *status) {
    std::vector<std::string> args = {
        "snmpset", "-v2c", "-c", "private", "-r1", "-t3", "127.0.0.1:" + std::to_string(port)};
    if (std::string(status) == "4")
      for (const std::string &a :
           {std::string(".1.3.6.1.6.3.13.1.1.1.2.") + instance, std::string("s"), std::string("kxtag")})
        args.push_back(a);
    for (const std::string &a :
         {std::string(".1.3.6.1.6.3.13.1.1.1.5.") + instance, std::string("i"), std::string(status)})
      args.push_back(a);
    return kxtest::RunCommand(args, 10000);
  };
  ASSERT_EQ(row("109.97", "4"), 0);  // "ma"
  auto w = Open("1.3.6.1.6.3.13.1.1", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  w->MirrorBox()->click();
  ASSERT_EQ(w->Grid().Direction(), tvdEntryRow);
  auto column = [&](const std::string &instance) {
    const auto &headers = w->Grid().Headers();
    for (size_t c = 1; c < headers.size(); ++c)
      if (w->Grid().Instances()[c - 1].sInstance == instance) return static_cast<int>(c);
    return -1;
  };
  const int ma = column("109.97");
  ASSERT_GT(ma, 0);
  QHeaderView *header = w->ListViewTable()->header();
  header->resizeSection(ma, 240);
  for (const char *status : {"4", "6"}) {
    SCOPED_TRACE(std::string("row mb ") + (status[0] == '4' ? "made" : "destroyed"));
    ASSERT_EQ(row("109.98", status), 0);  // "mb"
    w->SpeedButtonRefreshClick();
    ASSERT_TRUE(Ended(*w));
    EXPECT_EQ(column("109.98") > 0, status[0] == '4');
    ASSERT_GT(column("109.97"), 0);
    EXPECT_EQ(header->sectionSize(column("109.97")), 240);
  }
  ASSERT_EQ(row("109.97", "6"), 0);
}

// The selected row stays on its instance while the table is polled,
// sorted, and rows before it come and go; a row the agent no longer has
// leaves no selection behind.
TEST_F(TableWindowTest, TheSelectedRowFollowsItsInstanceThroughRefreshAndSort) {
  if (!kxtest::RequireTool("snmpd")) return;
  ASSERT_NE(Agents::Snmpd(), nullptr);
  const int port = Agents::Snmpd()->Port();
  auto row = [port](const std::string &instance, bool make) {
    std::vector<std::string> args = {
        "snmpset", "-v2c", "-c", "private", "-r1", "-t3", "127.0.0.1:" + std::to_string(port)};
    if (make) args.insert(args.end(), {".1.3.6.1.6.3.13.1.1.1.2." + instance, "s", "kxsel"});
    args.insert(args.end(), {".1.3.6.1.6.3.13.1.1.1.5." + instance, "i", make ? "4" : "6"});
    return kxtest::RunCommand(args, 10000);
  };
  const std::string sa = "115.97", sb = "115.98", sc = "115.99";  // "sa", "sb", "sc"
  for (const std::string &i : {sa, sb, sc}) ASSERT_EQ(row(i, true), 0);
  auto w = Open("1.3.6.1.6.3.13.1.1", port, SPV_SNMPv2c, true);
  ASSERT_TRUE(Ended(*w));
  QAbstractItemView *list = w->ListViewTable();
  auto selected = [&]() -> std::string {
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    if (rows.size() != 1 || list->currentIndex().row() != rows.front().row())
      return "(" + std::to_string(rows.size()) + ")";
    const int r = rows.front().row();
    return r < static_cast<int>(w->Grid().Instances().size()) ? w->Grid().Instances()[r].sInstance : "(out)";
  };
  const int sbRow = w->Grid().FindInstance(sb);
  ASSERT_GE(sbRow, 0);
  list->selectionModel()->setCurrentIndex(list->model()->index(sbRow, 1),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  ASSERT_EQ(selected(), sb);
  struct Step {
    const char *what;
    std::function<void()> act;
    std::string expected;
  };
  const std::vector<Step> steps = {
      {"refreshed", [&] { w->SpeedButtonRefreshClick(); }, sb},
      {"sorted by instance, descending",
       [&] {
         w->ColumnClick(0);
         w->ColumnClick(0);
       },
       sb},
      {"a row after it destroyed",
       [&] {
         ASSERT_EQ(row(sc, false), 0);
         w->SpeedButtonRefreshClick();
       },
       sb},
      {"a row before it made",
       [&] {
         ASSERT_EQ(row(sc, true), 0);
         w->SpeedButtonRefreshClick();
       },
       sb},
      {"its own row destroyed",
       [&] {
         ASSERT_EQ(row(sb, false), 0);
         w->SpeedButtonRefreshClick();
       },
       "(0)"},
  };
  for (const Step &step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    ASSERT_TRUE(Ended(*w));
    EXPECT_EQ(selected(), step.expected);
  }
  for (const std::string &i : {sa, sc}) EXPECT_EQ(row(i, false), 0);
}

// The agents stop when the program ends (ctest waits for their output otherwise).
}  // namespace

