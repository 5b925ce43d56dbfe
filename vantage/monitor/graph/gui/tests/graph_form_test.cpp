// The performance graph window: series from MIB nodes polled against a real
// snmpd (moving values, the calculation question, table columns), the
// polling interval and switch, the sampling tick, the series dialog's new,
// edit and delete, the legend's cells, lights, colours and sorting, the
// caption and modified mark, graph files saved and loaded with their
// questions, the graph log and the close question.
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/RegistryIniFile.h"
#include "graph/ThreadSnmpEngine.h"
#include "graphgui/GraphForm.h"
#include "graphgui/GraphProperties.h"
#include "mib_test_support.h"
#include "query/AgentProfile.h"
#include "vantagecontrols/ControlSupport.h"
#include "vantagecontrols/FormGeneralReport.h"
#include "vantagecontrols/KxDynChart3.h"
#include "vantagecontrols/KxListView.h"
#include "vantagegui/DpiScaling.h"
#include "vantagegui/TaskMessages.h"

namespace {

namespace fs = std::filesystem;
constexpr char kSysUpTime[] = "1.3.6.1.2.1.1.3";
constexpr char kIfInOctets[] = "1.3.6.1.2.1.2.2.1.10";

class GraphFormTest : public mibtest::MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB", "RFC1155-SMI", "RFC1213-MIB"});
    TRegistryIniFile::VantageSettings().EraseSection("Preferences\\Graph Console");
    TRegistryIniFile::VantageSettings().EraseSection("Layouts\\Graph Console");
    folder_ = fs::temp_directory_path() / ("graph_form_test_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    SetFileDialogRunner(nullptr);
    window_.reset();
    snmpd_.reset();
    fs::remove_all(folder_);
    MibTest::TearDown();
  }
  // A window whose task dialogs answer from a list (and record their
  // instructions) and whose modal dialogs run the given action.
  TGraphForm &Window(TGraphFormServices services = {}) {
    window_ = std::make_unique<TGraphForm>(nullptr, std::move(services));
    window_->RunTaskDialog = [this](const kx::qt::TaskDialogSpec &spec) {
      asked_.push_back(spec.mainInstruction.toStdString());
      if (answers_.empty()) return static_cast<int>(kx::qt::IDOK);
      const int answer = answers_.front();
      answers_.erase(answers_.begin());
      return answer;
    };
    window_->ExecDialog = [this](QDialog &dialog) { return dialogAction_ ? dialogAction_(dialog) : 0; };
    return *window_;
  }
  void AnswerFiles(std::vector<QString> names) {
    files_ = std::move(names);
    SetFileDialogRunner([this](TFileDialogComponent &dialog, QWidget *, bool) {
      if (files_.empty() || files_.front().isEmpty()) {
        if (!files_.empty()) files_.erase(files_.begin());
        return false;
      }
      dialog.FileName = files_.front();
      files_.erase(files_.begin());
      return true;
    });
  }
  QString Path(const char *name) const { return QString::fromStdString((folder_ / name).string()); }
  bool StartSnmpd() {
    if (!kxtest::RequireTool("snmpd")) return false;
    snmpd_ = std::make_unique<kxtest::Snmpd>();
    if (!snmpd_->Start()) {
      ADD_FAILURE() << snmpd_->Error();
      return false;
    }
    return true;
  }
  // An agent that answers nothing: series stay silent.
  static void SilentAgent(TGraphForm &w) {
    w.AgentProfile().SetsAgentAddress("127.0.0.1");
    w.AgentProfile().SetdwAgentSnmpPort(static_cast<uint32_t>(kxtest::FreeLoopbackPort()));
    w.AgentProfile().SetdwSnmpProtocolVersion(SPV_SNMPv2c);
  }
  // Drops sysUpTime.0 with the calculation answer given.
  void DropSysUpTime(TGraphForm &w, int calculation = 100) {
    answers_ = {calculation};
    w.ListViewLegendDragDrop(kSysUpTime);
  }
  // The series dialog's OK with a title and colour.
  void DialogAnswers(const std::string &title, COLORREF color, int width = 1) {
    dialogAction_ = [=](QDialog &dialog) {
      auto *d = dynamic_cast<TFormGraphProperties *>(&dialog);
      if (!d) return 0;
      d->SetSeriesName(title);
      d->GraphPropertyColor = color;
      d->GraphPropertyWidth = static_cast<uint32_t>(width);
      d->sObject = kSysUpTime;
      d->sIndex = "0";
      return static_cast<int>(QDialog::Accepted);
    };
  }
  std::vector<std::string> Column(TGraphForm &w, int column) {
    std::vector<std::string> texts;
    for (int r = 0; r < static_cast<int>(w.LegendList().size()); ++r)
      texts.push_back(w.LegendCellText(r, column).toStdString());
    return texts;
  }

  fs::path folder_;
  std::unique_ptr<kxtest::Snmpd> snmpd_;
  std::unique_ptr<TGraphForm> window_;
  std::vector<int> answers_;
  std::vector<std::string> asked_;
  std::vector<QString> files_;
  std::function<int(QDialog &)> dialogAction_;
};

TEST_F(GraphFormTest, SysUpTimeDeltaPerSecondFromSnmpdReadsAHundred) {
  if (!StartSnmpd()) return;
  TGraphForm &w = Window();
  w.AgentProfile().SetsAgentAddress("127.0.0.1");
  w.AgentProfile().SetdwAgentSnmpPort(static_cast<uint32_t>(snmpd_->Port()));
  w.AgentProfile().SetdwSnmpProtocolVersion(SPV_SNMPv2c);
  w.AgentProfile().SetsCommunity("public");
  w.EditPollingInterval->setText("1");
  w.EditPollingIntervalExit();
  w.show();
  EXPECT_EQ(w.windowTitle(), "Performance Graph");
  DropSysUpTime(w, 102);
  ASSERT_EQ(asked_, std::vector<std::string>{"Choose graph line calculation method"});
  ASSERT_EQ(w.LegendList().size(), 1u);
  TGraphLineDescriptor &series = *w.LegendList()[0];
  EXPECT_EQ(series.sGraphLineTitle, "127.0.0.1:system.sysUpTime.0");
  EXPECT_EQ(series.nNormalize, GPS_NORM_DELTA_DIV_SECOND);
  EXPECT_EQ(w.windowTitle(), "Performance Graph - 127.0.0.1:system.sysUpTime.0 *");
  EXPECT_EQ(w.PerformanceGraphState(), PGS_WORKING);

  // The one-second timer samples; after a few samples the value is the
  // agent's 100 ticks per second and the chart holds points. Each sample is
  // timed on arrival, so one late answer on a loaded machine is off by its
  // delay: the median of five samples is the rate.
  std::vector<double> rates;
  for (int count = 4; count <= 8; ++count) {
    (void)QTest::qWaitFor([&] { return series.nGetValueCount >= count; }, 15000);
    ASSERT_GE(series.nGetValueCount, count);
    rates.push_back(series.doubleLast);
  }
  std::sort(rates.begin(), rates.end());
  EXPECT_NEAR(rates[rates.size() / 2], 100.0, 5.0);
  EXPECT_FALSE(w.Chart2->DataDescs().At(0).samples.empty());
  EXPECT_GE(w.Chart2->RangeYMax(), 100.0);
  EXPECT_EQ(w.LegendLightImage(0), 2);
  const std::vector<std::pair<int, std::string>> cells = {
      {0, "1"},         {3, "127.0.0.1:system.sysUpTime.0"},
      {4, "127.0.0.1"}, {5, std::to_string(snmpd_->Port())},
      {6, "IPv4/UDP"},  {7, "SNMPv2c"},
      {8, "timeticks"}};
  for (const auto &[column, text] : cells)
    EXPECT_EQ(w.LegendCellText(0, column).toStdString(), text) << column;
  EXPECT_FALSE(w.LegendCellRed(0, 9));
  w.SelectItem(0);
  w.UpdateLegendEdits();
  EXPECT_NEAR(w.EditLast->text().toDouble(), series.doubleLast, 1.0);

  // A second drop takes the first series' calculation without asking.
  asked_.clear();
  w.ListViewLegendDragDrop(kSysUpTime);
  EXPECT_TRUE(asked_.empty());
  ASSERT_EQ(w.LegendList().size(), 2u);
  EXPECT_EQ(w.LegendList()[1]->nNormalize, GPS_NORM_DELTA_DIV_SECOND);
  EXPECT_NE(w.LegendList()[1]->nColor, series.nColor);
}

TEST_F(GraphFormTest, IfInOctetsValueLiesBetweenTwoReadings) {
  if (!StartSnmpd() || !kxtest::RequireTool("snmpget")) return;
  std::vector<std::string> chosen = {"1"};
  TGraphFormServices services;
  services.selectTableInstances = [&](QWidget *, const std::string &root, const TAgentProfile &,
                                      std::vector<std::string> *instances) {
    EXPECT_EQ(root, kIfInOctets);
    *instances = chosen;
    return true;
  };
  TGraphForm &w = Window(services);
  w.AgentProfile().SetsAgentAddress("127.0.0.1");
  w.AgentProfile().SetdwAgentSnmpPort(static_cast<uint32_t>(snmpd_->Port()));
  w.AgentProfile().SetdwSnmpProtocolVersion(SPV_SNMPv2c);
  w.AgentProfile().SetsCommunity("public");
  w.show();
  answers_ = {100};
  w.ListViewLegendDragDrop(kIfInOctets);
  ASSERT_EQ(w.LegendList().size(), 1u);
  TGraphLineDescriptor &series = *w.LegendList()[0];
  EXPECT_EQ(series.sGraphLineTitle, "127.0.0.1:ifEntry.ifInOctets.1");
  auto read = [&] {
    std::string out;
    EXPECT_EQ(kxtest::RunCommand({kxtest::FindTool("snmpget"), "-v2c", "-c", "public", "-Oqv", snmpd_->Udp4(),
                                  std::string(kIfInOctets) + ".1"},
                                 10000, &out),
              0);
    return std::stoull(out);
  };
  const unsigned long long before = read();
  // The first sample is taken at once, from the thread's first answer.
  (void)QTest::qWaitFor([&] { return series.PollingState() == PS_UP; }, 10000);
  ASSERT_EQ(series.PollingState(), PS_UP);
  double value = 0;
  int64_t actual = 0;
  uint32_t syntax = 0;
  ASSERT_TRUE(series.CalculateValues(value, actual, syntax));
  const unsigned long long after = read();
  // ifInOctets is a Counter32: on a busy loopback it can wrap between the two
  // readings, so the value lies between them counted modulo 2^32.
  const auto sample = static_cast<unsigned long long>(value);
  EXPECT_LE((sample - before) & 0xFFFFFFFFull, (after - before) & 0xFFFFFFFFull)
      << before << " <= " << sample << " <= " << after;
  EXPECT_EQ(w.LegendCellText(0, 8), "cntr32");
}

TEST_F(GraphFormTest, TableColumnAsksForInstances) {
  bool ok = false;
  std::vector<std::string> chosen;
  int asks = 0;
  TGraphFormServices services;
  services.selectTableInstances = [&](QWidget *, const std::string &, const TAgentProfile &,
                                      std::vector<std::string> *instances) {
    ++asks;
    *instances = chosen;
    return ok;
  };
  TGraphForm &w = Window(services);
  SilentAgent(w);
  w.show();
  // Cancel adds nothing and asks no calculation.
  w.ListViewLegendDragDrop(kIfInOctets);
  EXPECT_EQ(asks, 1);
  EXPECT_TRUE(w.LegendList().empty());
  EXPECT_TRUE(asked_.empty());
  EXPECT_EQ(w.PerformanceGraphState(), PGS_IDLE);
  // OK without a choice graphs instance "0"; with two, two series.
  ok = true;
  answers_ = {101};
  w.ListViewLegendDragDrop(kIfInOctets);
  ASSERT_EQ(w.LegendList().size(), 1u);
  EXPECT_EQ(w.LegendList()[0]->sGraphLineTitle, "127.0.0.1:ifEntry.ifInOctets.0");
  // "Delta per interval" is the delta the series computes.
  EXPECT_EQ(w.LegendList()[0]->nNormalize, GPS_NORM_DELTA);
  chosen = {"2", "3"};
  w.ListViewLegendDragDrop(kIfInOctets);
  EXPECT_EQ(Column(w, 3),
            (std::vector<std::string>{"127.0.0.1:ifEntry.ifInOctets.0", "127.0.0.1:ifEntry.ifInOctets.2",
                                      "127.0.0.1:ifEntry.ifInOctets.3"}));
  // Cancelling the calculation question of a first drop adds nothing.
  w.DeleteAllSeries();
  answers_ = {kx::qt::IDCANCEL};
  w.ListViewLegendDragDrop(kSysUpTime);
  EXPECT_TRUE(w.LegendList().empty());
  // A node that is no MIB object is refused.
  asked_.clear();
  w.ListViewLegendDragDrop("1.3.6.1.99999.4242");
  w.ListViewLegendDragDrop("not an oid");
  EXPECT_EQ(asked_, (std::vector<std::string>{"Invalid node is dropped to Performance Graph.",
                                              "Invalid node is dropped to Performance Graph."}));
}

// A first start shows the whole tool bar, a chart and the legend with its
// numbers.
TEST_F(GraphFormTest, FirstStartShowsTheWholeToolBarTheChartAndTheLegend) {
  TGraphForm &w = Window();
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_GE(w.PanelToolBar->width(), w.PanelToolBar->sizeHint().width());
  EXPECT_GE(w.Chart2->height(), ScaleForDpi(200));
  EXPECT_TRUE(w.PanelLegend->isVisible());
  EXPECT_GE(w.ListViewLegend->height(), ScaleForDpi(40));
}

// A stored legend column width that would hide its column (zero, negative)
// opens at the default width; a positive one as stored.
TEST_F(GraphFormTest, ALegendColumnStoredWithoutWidthOpensAtTheDefault) {
  const TRegistryIniFile ini = TRegistryIniFile::VantageSettings();
  ASSERT_TRUE(ini.WriteInteger("Layouts\\Graph Console", "C3", 0));
  ASSERT_TRUE(ini.WriteInteger("Layouts\\Graph Console", "C4", -40));
  ASSERT_TRUE(ini.WriteInteger("Layouts\\Graph Console", "C5", 77));
  TGraphForm &w = Window();
  EXPECT_EQ(w.ListViewLegend->columnWidth(3), ScaleForDpi(200));
  EXPECT_EQ(w.ListViewLegend->columnWidth(4), ScaleForDpi(100));
  EXPECT_EQ(w.ListViewLegend->columnWidth(5), 77);
}

// The series dialog shows centred on the graph window.
TEST_F(GraphFormTest, TheSeriesDialogShowsCentredOnTheGraphWindow) {
  // The program's own dialog runner, not the fixture's.
  auto window = std::make_unique<TGraphForm>(nullptr, TGraphFormServices{});
  window->setGeometry(600, 100, 800, 600);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  QPoint centre, graphCentre = window->frameGeometry().center();
  QTimer::singleShot(0, [&centre] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      centre = dialog->frameGeometry().center();
      dialog->reject();
    }
  });
  (void)window->NewEditPreferences(true, -1);
  EXPECT_LE((centre - graphCentre).manhattanLength(), 4) << centre.x() << "," << centre.y();
}

TEST_F(GraphFormTest, PollingIntervalLimits) {
  struct Case {
    const char *stored;
    const char *shown;
    int interval;
  };
  const Case cases[] = {
      {"0", "1", 1}, {"-5", "1", 1}, {"text", "1", 1}, {"30", "30", 30}, {"9999", "7200", 7200}};
  for (const Case &c : cases) {
    TRegistryIniFile::VantageSettings().WriteString("Preferences\\Graph Console", "Polling Interval",
                                                    c.stored);
    TGraphForm &w = Window();
    EXPECT_EQ(w.EditPollingInterval->text().toStdString(), c.shown) << c.stored;
    EXPECT_EQ(w.nPollingInterval(), c.interval) << c.stored;
  }
  TGraphForm &w = Window();
  w.EditPollingInterval->setText("9999");
  w.EditPollingIntervalExit();
  EXPECT_EQ(w.EditPollingInterval->text(), "7200");
  EXPECT_EQ(w.nPollingInterval(), 7200);
  EXPECT_EQ(w.nPollingDownCounter(), 2);
  w.EditPollingInterval->setText("");
  w.EditPollingIntervalExit();
  EXPECT_EQ(w.EditPollingInterval->text(), "1");
  EXPECT_EQ(w.nPollingInterval(), 1);
  // The text is kept for the next window.
  w.EditPollingInterval->setText("12");
  w.WriteRegIni();
  EXPECT_EQ(Window().nPollingInterval(), 12);
}

// A graph file's polling interval is held to the limits a typed one is: the
// edit never shows a value the window is not polling at.
TEST_F(GraphFormTest, LoadedPollingIntervalKeepsTheLimits) {
  struct Case {
    const char *stored;
    const char *shown;
    int interval;
  };
  const Case cases[] = {
      {"-3", "1", 1}, {"0", "1", 1}, {"text", "1", 1}, {"30", "30", 30}, {"99999", "7200", 7200}};
  for (const Case &c : cases) {
    const fs::path file = folder_ / "interval.vtgx";
    std::ofstream(file) << "<korinex_vantage_graph_file version=\"2.0\"><general><polling_interval>"
                        << c.stored
                        << "</polling_interval><polling_enabled>true</polling_enabled></general><series/>"
                        << "</korinex_vantage_graph_file>";
    TGraphForm &w = Window();
    SilentAgent(w);
    w.show();
    w.EditPollingInterval->setText("5");
    w.EditPollingIntervalExit();
    AnswerFiles({Path("interval.vtgx")});
    w.SpeedButtonGraphLoadClick();
    EXPECT_EQ(w.EditPollingInterval->text().toStdString(), c.shown) << c.stored;
    EXPECT_EQ(w.nPollingInterval(), c.interval) << c.stored;
    EXPECT_TRUE(w.CheckBoxPoll->isChecked()) << c.stored;
  }
}

TEST_F(GraphFormTest, PauseResetAndTheSamplingTick) {
  TGraphForm &w = Window();
  SilentAgent(w);
  w.show();
  DropSysUpTime(w);
  ASSERT_EQ(w.LegendList().size(), 1u);
  w.Timer1->stop();
  uint32_t now = 5000;
  w.TickCount = [&] { return now; };
  TGraphLineDescriptor &series = *w.LegendList()[0];
  // Countdown 2 after the first series: the second tick samples.
  w.Timer1Timer();
  EXPECT_EQ(series.GraphLog().size(), 0u);
  w.Timer1Timer();
  // The first sample logs but puts no point on the chart.
  EXPECT_EQ(series.GraphLog().size(), 1u);
  EXPECT_TRUE(w.Chart2->DataDescs().At(0).samples.empty());
  now += 1000;
  for (int i = 0; i < w.nPollingInterval(); ++i) w.Timer1Timer();
  EXPECT_EQ(series.GraphLog().size(), 2u);
  EXPECT_FALSE(w.Chart2->DataDescs().At(0).samples.empty());
  EXPECT_EQ(w.Fifo().Index(), 1);

  // A double click near the line edits its series; far from it, nothing.
  now += 1000;
  for (int i = 0; i < w.nPollingInterval(); ++i) w.Timer1Timer();
  w.Chart2->Layout();
  const TRect frame = w.Chart2->Frame();
  int edits = 0;
  dialogAction_ = [&](QDialog &dialog) {
    auto *d = dynamic_cast<TFormGraphProperties *>(&dialog);
    if (d && d->PropFormStyle == GPFS_EDIT && d->SeriesName() == series.sGraphLineTitle) ++edits;
    return 0;
  };
  w.SelectItem(-1);
  EXPECT_FALSE(w.ChartDoubleClick(QPoint(frame.left + 1, frame.top + 1)));
  bool hit = false;
  for (int x = frame.left; x < frame.right && !hit; ++x)
    hit = w.ChartDoubleClick(QPoint(x, frame.bottom - 5));
  EXPECT_TRUE(hit);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(w.SelectedItem(), 0);

  // Pause: every series disabled, the state paused, the timer off.
  w.CheckBoxPoll->click();
  EXPECT_EQ(w.PerformanceGraphState(), PGS_PAUSED);
  EXPECT_EQ(series.PollingState(), PS_DISABLED);
  EXPECT_EQ(w.LegendLightImage(0), 3);
  EXPECT_FALSE(w.Timer1->isActive());
  EXPECT_TRUE(w.Thread().Mute());
  w.CheckBoxPoll->click();
  EXPECT_EQ(w.PerformanceGraphState(), PGS_WORKING);
  EXPECT_TRUE(w.Timer1->isActive());
  EXPECT_FALSE(w.Thread().Mute());

  // Reset empties the chart and the statistics and restarts the countdown;
  // the axis it paints names only the new origin, not the times of the
  // ticks passed before.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const double sample = 1;
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(w.Chart2->AddData(&sample, 1, 1));
    w.Chart2->repaint();
  }
  ASSERT_GT(w.Chart2->GetLocatorXAxisTickPosition(), 10);
  std::vector<QString> painted;
  const auto labels = w.Chart2->OnGetTickLabelX;
  w.Chart2->OnGetTickLabelX = [&](double v, double lo, double hi, QString &label) {
    labels(v, lo, hi, label);
    if (v > lo) painted.push_back(label);
  };
  w.SpeedButtonResetClick();
  w.Chart2->OnGetTickLabelX = labels;
  ASSERT_FALSE(painted.empty());
  for (const QString &label : painted) EXPECT_TRUE(label.isEmpty()) << label.toStdString();
  EXPECT_TRUE(w.Chart2->DataDescs().At(0).samples.empty());
  EXPECT_EQ(w.Fifo().Index(), 0);
  EXPECT_EQ(w.nPollingDownCounter(), w.nPollingInterval());
  EXPECT_EQ(w.EditLast->text(), " ");
}

TEST_F(GraphFormTest, SeriesDialogAddsEditsAndDeletes) {
  TGraphForm &w = Window();
  SilentAgent(w);
  w.show();
  // Cancel adds nothing.
  w.New1Click();
  EXPECT_TRUE(w.LegendList().empty());
  DialogAnswers("first", 0x00FF0000);
  w.New1Click();
  DialogAnswers("second", 0x00008000, 3);
  w.New1Click();
  ASSERT_EQ(w.LegendList().size(), 2u);
  EXPECT_EQ(w.LegendList()[1]->nWidth, 3);
  EXPECT_EQ(w.Chart2->DataDescs().Count(), 2u);
  EXPECT_TRUE(w.bModified());
  EXPECT_TRUE(w.SpeedButtonGraphSave->isEnabled());
  EXPECT_FALSE(w.SpeedButtonEdit->isEnabled());

  // Edit and delete need a selected row.
  asked_.clear();
  w.Edit1Click();
  w.Delete1Click();
  w.SpeedButtonReportClick();
  EXPECT_EQ(asked_, std::vector<std::string>(3, "Performance Graph Legend is not selected!"));
  EXPECT_EQ(w.LegendList().size(), 2u);

  w.SelectItem(0);
  EXPECT_TRUE(w.SpeedButtonEdit->isEnabled());
  EXPECT_TRUE(w.SpeedButtonDelete->isEnabled());
  DialogAnswers("first renamed", 0x000000FF);
  w.Edit1Click();
  EXPECT_EQ(w.LegendList()[0]->sGraphLineTitle, "first renamed");
  const TKXDynChartDataDesc *line = w.Chart2->DataDescs().GetDataDesc(w.LegendList()[0]->nPropertyId);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->sName, "first renamed");
  EXPECT_EQ(line->Color, 0x000000FFu);

  // Deleting leaves the next row selected; deleting the last series clears
  // the file name, leaves the mark, and closing asks nothing.
  w.Delete1Click();
  ASSERT_EQ(w.LegendList().size(), 1u);
  EXPECT_EQ(w.LegendList()[0]->sGraphLineTitle, "second");
  EXPECT_EQ(w.SelectedItem(), 0);
  w.Delete1Click();
  EXPECT_TRUE(w.LegendList().empty());
  EXPECT_EQ(w.Chart2->DataDescs().Count(), 0u);
  EXPECT_EQ(w.windowTitle(), "Performance Graph *");
  EXPECT_EQ(w.PerformanceGraphState(), PGS_IDLE);
  EXPECT_FALSE(w.SpeedButtonGraphSave->isEnabled());
  asked_.clear();
  EXPECT_TRUE(w.close());
  EXPECT_TRUE(asked_.empty());
}

TEST_F(GraphFormTest, LegendSortsByWhatEachColumnShows) {
  TGraphForm &w = Window();
  SilentAgent(w);
  w.show();
  w.CheckBoxPoll->click();  // paused: the thread leaves the series alone
  const char *titles[] = {"b", "C", "a"};
  // Addresses in address order, not as text: 9.x, then .9, then .10.
  const char *agents[] = {"10.0.0.10", "9.0.0.1", "10.0.0.9"};
  const char *statuses[] = {"Error: x", "", "Polling"};
  for (int i = 0; i < 3; ++i) {
    DialogAnswers(titles[i], 0x00000001u * static_cast<COLORREF>(i + 1));
    w.New1Click();
    w.LegendList().back()->ap->SetsAgentAddress(agents[i]);
    w.LegendList().back()->SetsStatus(statuses[i]);
  }
  auto names = [&] { return Column(w, 3); };
  using V = std::vector<std::string>;
  w.ListViewLegendColumnClick(3);
  EXPECT_EQ(names(), (V{"a", "b", "C"}));
  w.ListViewLegendColumnClick(3);
  EXPECT_EQ(names(), (V{"C", "b", "a"}));
  EXPECT_FALSE(w.bSortAscending());
  w.ListViewLegendColumnClick(4);
  EXPECT_TRUE(w.bSortAscending());
  EXPECT_EQ(names(), (V{"C", "a", "b"}));
  w.ListViewLegendColumnClick(4);
  EXPECT_EQ(names(), (V{"b", "a", "C"}));
  w.ListViewLegendColumnClick(9);
  EXPECT_EQ(Column(w, 9), (V{"", "Error: x", "Polling"}));
  w.ListViewLegendColumnClick(0);
  EXPECT_EQ(names(), (V{"b", "C", "a"}));
  EXPECT_EQ(w.nSortedColumn(), -1);
  EXPECT_EQ(Column(w, 0), (V{"1", "2", "3"}));

  // A series whose value cannot be plotted: yellow light, red cells and the
  // status that says so; a series whose agent is down: blank syntax, red.
  smiVALUE octets{};
  octets.syntax = SNMP_SYNTAX_OCTETS;
  (void)w.LegendList()[0]->Descriptor()->SetValue(octets);
  w.LegendList()[0]->Descriptor()->SetPollingState(PS_UP);
  EXPECT_EQ(w.LegendCellText(0, 8), "octets");
  EXPECT_EQ(w.LegendCellText(0, 9), "Invalid type. Can not graph \"octets\"!");
  EXPECT_TRUE(w.LegendCellRed(0, 9));
  EXPECT_TRUE(w.LegendCellRed(0, 8));
  EXPECT_FALSE(w.LegendCellRed(0, 3));
  EXPECT_EQ(w.LegendLightImage(0), 1);
  w.LegendList()[1]->Descriptor()->SetPollingState(PS_DOWN);
  EXPECT_EQ(w.LegendCellText(1, 8), "");
  EXPECT_TRUE(w.LegendCellRed(1, 9));
  EXPECT_EQ(w.LegendLightImage(1), 0);
}

TEST_F(GraphFormTest, SaveAndLoadWithTheirQuestions) {
  TGraphForm &w = Window();
  SilentAgent(w);
  w.show();
  w.SpeedButtonGraphSaveClick();
  EXPECT_EQ(asked_, std::vector<std::string>{"Nothing to save."});
  for (const char *title : {"one", "two", "three"}) {
    DialogAnswers(title, 0x00FF0000);
    w.New1Click();
  }
  // Cancelling the save dialog keeps the mark; saving clears it.
  AnswerFiles({""});
  w.SpeedButtonGraphSaveClick();
  EXPECT_TRUE(w.bModified());
  AnswerFiles({Path("three.vtgx")});
  w.SpeedButtonGraphSaveClick();
  EXPECT_FALSE(w.bModified());
  EXPECT_EQ(w.windowTitle(), "Performance Graph - one");
  ASSERT_TRUE(fs::exists(folder_ / "three.vtgx"));
  // A file that cannot be written says so and keeps the mark.
  w.MarkModified(true);
  asked_.clear();
  AnswerFiles({Path("no/such/folder/x.vtgx")});
  w.SpeedButtonGraphSaveClick();
  EXPECT_EQ(asked_, std::vector<std::string>{"Error saving file " +
                                             Path("no/such/folder/x.vtgx").toStdString() + "."});
  EXPECT_TRUE(w.bModified());

  // A second window with two series appends the three: five, marked.
  TGraphForm &other = Window();
  SilentAgent(other);
  other.show();
  for (const char *title : {"x", "y"}) {
    DialogAnswers(title, 0x00FF0000);
    other.New1Click();
  }
  other.MarkModified(false);
  answers_ = {kx::qt::IDCANCEL};
  AnswerFiles({Path("three.vtgx")});
  EXPECT_FALSE(other.GraphLoad());
  EXPECT_EQ(other.LegendList().size(), 2u);
  asked_.clear();
  answers_ = {101};
  other.SpeedButtonGraphLoadClick();
  EXPECT_EQ(asked_, std::vector<std::string>{"Would you like to overwrite or append new series?"});
  EXPECT_EQ(Column(other, 3), (std::vector<std::string>{"x", "y", "one", "two", "three"}));
  EXPECT_TRUE(other.bModified());
  EXPECT_EQ(other.windowTitle().toStdString(),
            "Performance Graph - " + Path("three.vtgx").toStdString() + " *");
  EXPECT_EQ(other.Chart2->DataDescs().Count(), 5u);

  // A missing file and a file that is no graph leave the series alone.
  std::ofstream(folder_ / "bad.vtgx") << "<other/>";
  asked_.clear();
  answers_ = {100, kx::qt::IDOK};
  AnswerFiles({Path("missing.vtgx")});
  other.SpeedButtonGraphLoadClick();
  answers_ = {100, kx::qt::IDOK};
  AnswerFiles({Path("bad.vtgx")});
  other.SpeedButtonGraphLoadClick();
  EXPECT_EQ(asked_[1], "Can not open file " + Path("missing.vtgx").toStdString() + ".");
  EXPECT_EQ(asked_[3], "Error loading file " + Path("bad.vtgx").toStdString() + ".");
  EXPECT_EQ(other.LegendList().size(), 5u);
  // ... and their mark: nothing was read, the appended series are unsaved.
  EXPECT_TRUE(other.bModified());

  // Overwrite replaces them; the window is then unmarked, and the figures
  // of the selected series that went are not shown any more.
  other.SelectItem(0);
  for (QLineEdit *e : {other.EditLast, other.EditAverage, other.EditMin, other.EditMax}) e->setText("37080");
  answers_ = {100};
  AnswerFiles({Path("three.vtgx")});
  other.SpeedButtonGraphLoadClick();
  EXPECT_EQ(Column(other, 3), (std::vector<std::string>{"one", "two", "three"}));
  for (QLineEdit *e : {other.EditLast, other.EditAverage, other.EditMin, other.EditMax})
    EXPECT_EQ(e->text(), " ");
  EXPECT_FALSE(other.bModified());
  EXPECT_EQ(other.PerformanceGraphState(), PGS_WORKING);
}

// The legend's rows alternate in the list colour of the user's preferences,
// or not at all when that preference is off.
TEST_F(GraphFormTest, LegendRowsAlternateAsThePreferenceSays) {
  const TControlPreferences saved = ControlPreferences();
  for (const bool on : {true, false}) {
    TControlPreferences preferences = saved;
    preferences.bUseAlternateLineColorInLists = on;
    preferences.nAlternateLineColorInLists = 0x00E0D0C0;  // BGR
    SetControlPreferences(preferences);
    TGraphForm &w = Window();
    EXPECT_EQ(w.ListViewLegend->AlternateRowColor(), on ? QColor(0xC0, 0xD0, 0xE0) : QColor()) << on;
    EXPECT_EQ(w.ListViewLegend->alternatingRowColors(), on);
  }
  SetControlPreferences(saved);
}

TEST_F(GraphFormTest, GraphLogAndTheCloseQuestion) {
  TGraphForm &w = Window();
  SilentAgent(w);
  w.show();
  DropSysUpTime(w);
  w.Timer1->stop();
  w.Timer1Timer();
  w.Timer1Timer();
  w.SelectItem(0);
  std::vector<std::vector<std::string>> rows;
  QString title;
  dialogAction_ = [&](QDialog &dialog) {
    auto *report = dynamic_cast<TFormGeneralReport *>(&dialog);
    if (!report) return 0;
    title = report->windowTitle();
    for (const auto &row : report->Rows()) rows.push_back({row.name.toStdString(), row.value.toStdString()});
    EXPECT_EQ(report->ColumnCaption(0), "Time");
    EXPECT_EQ(report->ColumnCaption(2), "Actual value");
    // Shown, the Time column fits the whole date and time however narrow
    // the reports' stored name column is, and that stored width stays.
    report->show();
    const QTreeView *list = report->ListViewReport();
    if (!report->Rows().empty()) {
      EXPECT_GE(list->header()->sectionSize(0),
                list->fontMetrics().horizontalAdvance(report->Rows()[0].name) + 4);
    }
    report->hide();
    return 1;
  };
  TRegistryIniFile::VantageSettings().WriteInteger("Preferences\\GeneralReport", "NameWidth", 60);
  w.SpeedButtonReportClick();
  EXPECT_EQ(TRegistryIniFile::VantageSettings().ReadInteger("Preferences\\GeneralReport", "NameWidth", 0),
            60);
  EXPECT_EQ(title, "Graph Log - 127.0.0.1:system.sysUpTime.0");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][1], "0");

  // The chart as a picture: on the clipboard, and in the format its name asks for.
  QApplication::clipboard()->clear();
  w.SpeedButtonCopyClick();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  AnswerFiles({Path("chart.PNG"), Path("chart.jpeg")});
  w.SpeedButtonSaveGraphClick();
  w.SpeedButtonSaveGraphClick();
  auto head = [&](const char *name) {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::string bytes(4, '\0');
    in.read(bytes.data(), 4);
    return bytes;
  };
  EXPECT_EQ(head("chart.PNG"), "\x89PNG");
  EXPECT_EQ(head("chart.jpeg").substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(QImage(Path("chart.PNG")).size(), w.Chart2->size());
  // A picture that cannot be written says so.
  asked_.clear();
  AnswerFiles({Path("no/such/folder/chart.png")});
  w.SpeedButtonSaveGraphClick();
  EXPECT_EQ(asked_, std::vector<std::string>{"Error saving file " +
                                             Path("no/such/folder/chart.png").toStdString() + "."});
  EXPECT_FALSE(fs::exists(folder_ / "no"));

  // Closing a modified window with series asks; Yes with the save dialog
  // cancelled and Cancel keep it open, No closes.
  answers_ = {kx::qt::IDYES};
  AnswerFiles({""});
  EXPECT_FALSE(w.close());
  EXPECT_FALSE(w.LegendList().empty());
  answers_ = {kx::qt::IDCANCEL};
  EXPECT_FALSE(w.close());
  EXPECT_EQ(asked_.back(), "Save graph changes?");
  answers_ = {kx::qt::IDNO};
  EXPECT_TRUE(w.close());
  // Hiding removed every series.
  EXPECT_TRUE(w.LegendList().empty());
}

TEST(GraphFormRules, CaptionStateAndTransportTexts) {
  EXPECT_EQ(GraphCaption("", "", false), "Performance Graph");
  EXPECT_EQ(GraphCaption("", "", true), "Performance Graph *");
  EXPECT_EQ(GraphCaption("/tmp/a.vtgx", "t", true), "Performance Graph - /tmp/a.vtgx *");
  EXPECT_EQ(GraphCaption("", "10.1.1.1:system.sysUpTime.0", false),
            "Performance Graph - 10.1.1.1:system.sysUpTime.0");
  EXPECT_STREQ(GraphStateText(PGS_IDLE), "Ready.");
  EXPECT_STREQ(GraphStateText(PGS_WORKING), "Polling.");
  EXPECT_STREQ(GraphStateText(PGS_PAUSED), "Paused.");
  EXPECT_STREQ(GraphStateText(PGS_ERROR), "Error.");
  struct Case {
    const char *address;
    TTransportProtocol transport;
    TSecurityModel model;
    const char *text;
  };
  const Case cases[] = {{"10.1.1.1", tpUdp, smUsm, "IPv4/UDP"},
                        {"::1", tpUdp, smNone, "IPv6/UDP"},
                        {"10.1.1.1", tpTcp, smUsm, "IPv4/TCP"},
                        {"10.1.1.1", tpTcp, smTsm, "IPv4/TCP/TLS"},
                        {"fe80::1", tpUdp, smTsm, "IPv6/UDP/DTLS"}};
  for (const Case &c : cases) {
    TAgentProfile p;
    p.SetsAgentAddress(c.address);
    p.SetdwSnmpProtocolTransport(c.transport);
    p.SetdwSecurityModel(c.model);
    EXPECT_EQ(GraphTransportText(p), c.text) << c.address;
  }
  // An object the agent does not have is no 0 to draw either.
  for (const char *s : {"octets", "oid", "null", "ipaddr", "opaque", "nsapaddr", "noSuchObject",
                        "noSuchInstance", "endOfMibView"})
    EXPECT_TRUE(IsGraphInvalidSyntax(s)) << s;
  const std::pair<smiUINT32, const char *> answers[] = {{SNMP_SYNTAX_NOSUCHOBJECT, "noSuchObject"},
                                                        {SNMP_SYNTAX_NOSUCHINSTANCE, "noSuchInstance"},
                                                        {SNMP_SYNTAX_ENDOFMIBVIEW, "endOfMibView"}};
  for (const auto &[syntax, text] : answers) {
    TGraphLineDescriptor series;
    smiVALUE value{};
    value.syntax = syntax;
    series.Descriptor()->SetValue(value);
    EXPECT_EQ(series.sValueSyntax(), text);
    EXPECT_TRUE(IsGraphInvalidSyntax(series.sValueSyntax()));
  }
  for (const char *s : {"cntr32", "int32", "timeticks", ""}) EXPECT_FALSE(IsGraphInvalidSyntax(s));
}

}  // namespace
