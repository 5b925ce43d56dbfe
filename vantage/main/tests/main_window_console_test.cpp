// The main window's notification console, trace window and simulator,
// offscreen on fresh folders: one of each, brought back by a second command.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <filesystem>
#include <fstream>

#include "common/VantageServices.h"
#include "mibnodegui/NodeInfo.h"
#include "monitor/FormMonitor.h"
#include "platform/registry.h"
#include "preferences/PreferencesDlg.h"
#include "security/UsmUser.h"
#include "snapshotgui/FormMimic.h"
#include "trapsgui/NotificationConsole.h"
#include "vantagecontrols/FormPrintPreview.h"
#include "window_support.h"

// The preferences' way to the console (its header is the program's own).
void MainConsoleApplyContext(QWidget *console);

namespace {

using namespace wintest;

class MainWindowConsoleTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

TEST_F(MainWindowConsoleTest, ConsoleTraceAndSimulatorOpenOnceEach) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.Commands().Update();
  ASSERT_NE(w.NotificationConsole(), nullptr);
  EXPECT_FALSE(w.NotificationConsole()->isVisible());
  ASSERT_TRUE(w.Commands().Execute(cmToolsDinvale));
  EXPECT_TRUE(w.NotificationConsole()->isVisible());
  // Its node-properties commands open the node-properties window.
  auto *console = static_cast<TNotificationConsole *>(w.NotificationConsole());
  ASSERT_TRUE(console->showNodeProperties);
  console->showNodeProperties("1.3.6.1.6.3.1.1.5.1", {});
  ASSERT_NE(FormNodeInfo(), nullptr);
  EXPECT_TRUE(FormNodeInfo()->isVisible());
  FormNodeInfo()->close();
  // The pause box and the preferences' "Disable notifications" follow each other.
  console->SetPaused(true);
  EXPECT_TRUE(w.Preferences().bDinvaleDisableNotifications());
  console->SetPaused(false);
  EXPECT_FALSE(w.Preferences().bDinvaleDisableNotifications());
  console->ApplyDisableNotifications(true);
  EXPECT_FALSE(console->Core().NotificationsEnabled());
  EXPECT_TRUE(console->findChild<QCheckBox *>()->isChecked());
  console->ApplyDisableNotifications(false);
  EXPECT_TRUE(console->Core().NotificationsEnabled());
  EXPECT_FALSE(console->findChild<QCheckBox *>()->isChecked());
  // Changed notification settings reach the running console when applied.
  const bool beep = console->Core().Settings().bBeepDinvale;
  w.Preferences().SetbBeepDinvale(!beep);
  w.Preferences().SetbDinvaleColorSnmpV2cTraps(true);
  w.Preferences().SetnDinvaleColorSnmpV2cTraps(0x0000FF);
  w.UpdatePreferences(false);
  EXPECT_EQ(console->Core().Settings().bBeepDinvale, !beep);
  EXPECT_TRUE(console->Core().Settings().bColorKind[1]);
  EXPECT_EQ(console->Core().Settings().nColorKind[1], 0x0000FFu);

  QMenu *traces = w.WindowSubmenu(QStringLiteral("T&race Windows"));
  ASSERT_NE(traces, nullptr);
  ASSERT_TRUE(w.Commands().Execute(cmActionMonitor));
  QWidget *trace = w.TraceWindow();
  ASSERT_NE(trace, nullptr);
  EXPECT_TRUE(trace->isVisible());
  EXPECT_TRUE(trace->windowTitle().contains(QStringLiteral("Query Windows")))
      << trace->windowTitle().toStdString();
  ASSERT_TRUE(w.Commands().Execute(cmToolsMonitorMenu));
  EXPECT_EQ(w.TraceWindow(), trace) << "the second command brings the first window back";
  ASSERT_EQ(traces->actions().size(), 1);
  EXPECT_EQ(traces->actions()[0]->text().toStdString(), "Query Windows");
  trace->close();
  ASSERT_TRUE(RunUntil([&] { return w.TraceWindow() == nullptr; }, 30000));
  EXPECT_TRUE(traces->actions().isEmpty());

  // The simulator's statistics rows take the packet monitor's colours.
  w.Preferences().SetbMonitorColorOutgoingMessages(true);
  w.Preferences().SetnMonitorColorOutgoingMessages(0x0000FF);
  w.Preferences().SetbMonitorColorIncommingMessages(false);
  ASSERT_TRUE(w.Commands().Execute(cmActionSimulator));
  TFormMimic *mimic = w.MimicForm();
  ASSERT_NE(mimic, nullptr);
  EXPECT_TRUE(mimic->isVisible());
  EXPECT_TRUE(mimic->DisplayPreferences().colorOutgoing);
  EXPECT_EQ(mimic->DisplayPreferences().colorOutgoingMessages, 0x0000FFu);
  EXPECT_FALSE(mimic->DisplayPreferences().colorIncoming);
  ASSERT_TRUE(w.Commands().Execute(cmActionSimulator));
  EXPECT_EQ(w.MimicForm(), mimic);
}

// The temporary PDF files that print previews open go when the program ends.
TEST_F(MainWindowConsoleTest, PreviewPdfFilesGoAtTheEnd) {
  const std::string file = (env_.Root() / "VantagePdf__preview.pdf").string();
  std::ofstream(file) << "%PDF-1.4\n";
  {
    Vantage v;
    ASSERT_TRUE(v.Started());
    ASSERT_NE(PrintPreviewHost(), nullptr);
    PrintPreviewHost()->AddTmpFileForDeletionUponExit(QString::fromStdString(file));
    (void)v.Program().ShutDown();
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(PrintPreviewHost(), nullptr);
}

// The trap service writes its engine boots when it starts, which may be
// after the window read them: the console reads them again each time it
// registers its SNMPv3 entity, and the preferences show the new value.
TEST_F(MainWindowConsoleTest, TheConsoleReadsTheTrapServicesBootsAgainAtEachRegistration) {
  const uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  setenv("KORINEX_TRAP_PORT", std::to_string(port).c_str(), 1);
  const auto setBoots = [](DWORD boots) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP\\Notifications", 0, nullptr, 0,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, "EngineBoots", 0, REG_DWORD, reinterpret_cast<const BYTE *>(&boots), sizeof boots);
    RegCloseKey(key);
  };
  {
    Vantage v({}, kx::qt::IDCANCEL, true, port);
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    TUsmUser user;
    user.m_sUsmUserName = "trapuser";
    user.m_sUsmUserSecurityName = "trapuser";
    ASSERT_TRUE(user.WriteUser("trapuser", true));
    w.Preferences().SetsDinvaleUserProfileName("trapuser");
    w.Preferences().SetbDinvaleSnmpV3UserSelected(true);
    setBoots(9);
    MainConsoleApplyContext(w.NotificationConsole());
    EXPECT_EQ(w.Preferences().dwSnmpEngineBoots(), 8u);
    (void)v.Program().ShutDown();
  }
  unsetenv("KORINEX_TRAP_PORT");
}

// An SNMPv3 trap goes with the trap service's engine ID: one the service
// wrote after the window read its settings is read when a trap asks for it
// (an empty one reaches no receiver).
TEST_F(MainWindowConsoleTest, ATrapTakesTheEngineIdTheTrapServiceWroteAfterTheStart) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Korinex\\WinSNMP\\Notifications", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  (void)RegDeleteValue(key, "EngineIdUsed");
  Vantage v;
  ASSERT_TRUE(v.Started());
  EXPECT_TRUE(VantagePreferences().SnmpTrapEngineId().empty());
  const std::vector<BYTE> id = {0x80, 0x00, 0x7e, 0xd9, 0x01, 0x7f, 0x00, 0x00, 0x01};
  RegSetValueEx(key, "EngineIdUsed", 0, REG_BINARY, id.data(), static_cast<DWORD>(id.size()));
  RegCloseKey(key);
  EXPECT_EQ(VantagePreferences().SnmpTrapEngineId(), id);
  (void)v.Program().ShutDown();
}

// A receiving console's trace button opens the trace window of its own
// traffic, once, beside the queries' trace window.

TEST_F(MainWindowConsoleTest, TheConsoleTracesItsOwnTraffic) {
  const uint16_t port = static_cast<uint16_t>(kxtest::FreeLoopbackPort());
  setenv("KORINEX_TRAP_PORT", std::to_string(port).c_str(), 1);
  {
    Vantage v({}, kx::qt::IDCANCEL, true, port);
    ASSERT_TRUE(v.Started());
    TZormVT32 &w = v.Window();
    auto *console = static_cast<TNotificationConsole *>(w.NotificationConsole());
    ASSERT_NE(console, nullptr);
    ASSERT_NE(console->Core().MonitorHook(), nullptr);
    ASSERT_TRUE(console->openMonitorWindow);
    console->openMonitorWindow();
    QWidget *trace = w.ConsoleTraceWindow();
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->windowTitle().toStdString(), "Generic SNMP Trace [Dinvale Window]");
    EXPECT_EQ(static_cast<TFormMonitor *>(trace)->MonitorHook, console->Core().MonitorHook());
    console->openMonitorWindow();
    EXPECT_EQ(w.ConsoleTraceWindow(), trace);
    EXPECT_EQ(w.TraceWindow(), nullptr);
    ASSERT_TRUE(w.Commands().Execute(cmActionMonitor));
    ASSERT_NE(w.TraceWindow(), nullptr);
    EXPECT_NE(w.TraceWindow(), trace);
    trace->close();
    ASSERT_TRUE(RunUntil([&] { return w.ConsoleTraceWindow() == nullptr; }, 30000));
    // Left open, it goes with the window's other windows when the program
    // ends, before the console whose traffic it shows.
    console->openMonitorWindow();
    QPointer<QWidget> open = w.ConsoleTraceWindow();
    ASSERT_FALSE(open.isNull());
    w.ShutDown();
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(w.ConsoleTraceWindow(), nullptr);
    (void)v.Program().ShutDown();
  }
  unsetenv("KORINEX_TRAP_PORT");
}

}  // namespace
