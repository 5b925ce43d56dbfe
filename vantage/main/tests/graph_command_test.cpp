// The main window's graph command: a performance graph window of the node
// for the agent of the main window, listed under "Graph Windows", polling.
#include <QTest>

#include "graphgui/GraphForm.h"
#include "main/WindowList.h"
#include "mib_test_support.h"
#include "window_support.h"

namespace {

using namespace wintest;

TEST(MainWindowGraphTest, TheGraphCommandGraphsTheNodeOfTheAgent) {
  REQUIRE_SNMPD();
  Vantage v({}, 102);  // every task dialog: the third choice, "Delta / Sec"
  ASSERT_TRUE(v.Started());
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  TZormVT32 &w = v.Window();
  UseAgent(w, "127.0.0.1", Agent::Get()->Port(), SPV_SNMPv2c);
  w.SetMibNodeRClick("1.3.6.1.2.1.1.3");
  w.Commands().Update();
  ASSERT_TRUE(w.Commands().Execute(cmToolsGraph));
  ASSERT_EQ(w.KindWindows(wlGraph).size(), 1u);
  auto *graph = dynamic_cast<TGraphForm *>(w.KindWindows(wlGraph).front().data());
  ASSERT_NE(graph, nullptr);
  EXPECT_TRUE(graph->isVisible());
  EXPECT_EQ(v.dialogs, std::vector<std::string>{"Choose graph line calculation method"});
  ASSERT_EQ(graph->LegendList().size(), 1u);
  TGraphLineDescriptor &series = *graph->LegendList()[0];
  EXPECT_EQ(series.sGraphLineTitle, "127.0.0.1:system.sysUpTime.0");
  EXPECT_EQ(series.nNormalize, GPS_NORM_DELTA_DIV_SECOND);
  EXPECT_EQ(graph->windowTitle(), "Performance Graph - 127.0.0.1:system.sysUpTime.0 *");
  EXPECT_TRUE(QTest::qWaitFor([&] { return series.PollingState() == PS_UP; }, 15000));
  // Closing unmarked frees the window and its list entry.
  graph->MarkModified(false);
  EXPECT_TRUE(graph->close());
  QTest::qWaitFor([&] { return w.KindWindows(wlGraph).empty(); }, 5000);
  EXPECT_TRUE(w.KindWindows(wlGraph).empty());
}

}  // namespace
