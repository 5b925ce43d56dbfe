// The info window against the suite's mimic: its rows equal net-snmp's walk
// of the factory set, the list shows them, the popup offers Set and the
// node path, and a log file that cannot be opened unticks "&Log".
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>
#include <csignal>

#include "common/RegistryIniFile.h"
#include "common/StaticTypes.h"
#include "dialog_driver.h"
#include "mibnode_gui_support.h"
#include "mibnodegui/InfoForm.h"
#include "mibnodegui/InfoProperties.h"
#include "mibnodegui/MibSet.h"
#include "platform/process.h"
#include "query/SnmpEngineThread.h"
#include "querygui/ProtocolPreferencesDialog.h"
#include "querygui/SecureBar.h"
#include "testsupport/udp_socket.h"

namespace {

using qtest::Bindings;

class InfoFormTest : public nodetest::WindowsTest {
 protected:
  void SetUp() override {
    nodetest::WindowsTest::SetUp();
    MIBTEST_REQUIRE_CORPUS();
    mibtest::LoadOnly({"SNMPv2-MIB", "RFC1213-MIB"});
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
  }
  void TearDown() override {
    form_.reset();
    if (FormMibSet()) {
      qtest::RunUntil([] { return FormMibSet()->State() != SS_SET_PENDING; }, 15000);
      FormMibSet()->hide();
    }
    EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
    EngineThread = nullptr;
    delete thread_;
    if (mimic_.Running()) {
      mimic_.Kill(SIGKILL);
      (void)mimic_.Wait(5000);
    }
    nodetest::WindowsTest::TearDown();
  }
  // mimic with its built-in sample; the port, or 0.
  int StartMimic() { return kxtest::StartMimicSample(mimic_); }
  TInfoForm &Form(int port) {
    form_ = std::make_unique<TInfoForm>(nullptr, 0);
    form_->setAttribute(Qt::WA_DeleteOnClose, false);
    TAgentProfile ap;
    qtest::LoopbackProfile(ap, port, SPV_SNMPv2c);
    form_->SetAgentProfile(ap);
    form_->AddStandardInfo();
    form_->show();
    return *form_;
  }
  bool RunToEnd() {
    return qtest::RunUntil([this] { return form_->Model().State() != IS_WORKING; }, 60000);
  }
  static Bindings Walk(int port, const std::string &root, const char *tool = "snmpwalk") {
    return qtest::NetSnmp({tool, "-On", "-Ox", "-Ot", "-Oe", "-v2c", "-c", "public",
                           "127.0.0.1:" + std::to_string(port), root});
  }
  int Row(const std::string &name) const {
    for (size_t i = 0; i < form_->Model().Shown().size(); ++i)
      if (form_->Model().Row(i).name == name) return static_cast<int>(i);
    return -1;
  }

  TSnmpEngineThread *thread_ = nullptr;
  kx::Process mimic_;
  std::unique_ptr<TInfoForm> form_;
};

TEST_F(InfoFormTest, FactorySetAgainstMimicEqualsSnmpwalk) {
  KXTEST_REQUIRE_TOOL("snmpwalk");
  const int port = StartMimic();
  ASSERT_NE(port, 0);
  TInfoForm &f = Form(port);
  f.SpeedButtonRefreshClick();
  ASSERT_TRUE(RunToEnd());
  ASSERT_EQ(f.Model().State(), IS_READY) << f.Model().Panel(6);
  Bindings want = Walk(port, ".1.3.6.1.2.1.1");
  const Bindings ifNumber = Walk(port, ".1.3.6.1.2.1.2.1.0", "snmpget");
  want.insert(want.end(), ifNumber.begin(), ifNumber.end());
  for (const char *column :
       {".1.3.6.1.2.1.2.2.1.2", ".1.3.6.1.2.1.2.2.1.7", ".1.3.6.1.2.1.2.2.1.10", ".1.3.6.1.2.1.2.2.1.16"}) {
    const Bindings b = Walk(port, column);
    want.insert(want.end(), b.begin(), b.end());
  }
  Bindings got;
  for (PSnmpTableEntryDescriptor item : f.Model().Shown())
    got.push_back({nettest::OidText(item->m_Oid), nettest::ValueText(item->m_Value)});
  // OID by OID and value by value, in order (the uptime moves between reads).
  EXPECT_EQ(qtest::Stable(got), qtest::Stable(want));
  EXPECT_EQ(f.windowTitle().toStdString(), "Info 1  -  127.0.0.1  -  6 OID groups");
  // The indicator follows what the answers came with (the profile changed
  // to SNMPv1 after the window showed SNMPv2c).
  EXPECT_EQ(f.SecureBar().dwSnmpProtocolVersion(), SPV_SNMPv2c);
  f.Model().Profile().dwFSnmpProtocolVersion = SPV_SNMPv1;
  f.SpeedButtonRefreshClick();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(f.SecureBar().dwSnmpProtocolVersion(), SPV_SNMPv1);
  // New protocol settings from the window's own button show at once.
  QToolButton *preferences = nullptr;
  for (auto *button : f.findChildren<QToolButton *>())
    if (button->toolTip() == "SNMP Protocol Preferences") preferences = button;
  ASSERT_NE(preferences, nullptr);
  kxtest::WhenModalShown([](QWidget *w) {
    auto *dialog = dynamic_cast<TFormSnmpProtocolPreferencesDlg *>(w);
    ASSERT_NE(dialog, nullptr);
    dialog->VersionButton(CB_PV_SNMPv2c)->click();
    dialog->OkButton()->click();
  });
  preferences->click();
  EXPECT_EQ(f.SecureBar().dwSnmpProtocolVersion(), SPV_SNMPv2c);
  ASSERT_TRUE(RunToEnd());
  // The Value column takes the rest of the list's width, in a wide window too.
  auto *list = f.findChild<QTreeView *>("InfoListView");
  ASSERT_NE(list, nullptr);
  for (int width : {700, 1300}) {
    f.resize(width, f.height());
    QApplication::processEvents();
    QHeaderView *header = list->header();
    EXPECT_EQ(header->length(), list->viewport()->width()) << width;
    EXPECT_EQ(header->sectionSize(2),
              list->viewport()->width() - header->sectionSize(0) - header->sectionSize(1));
  }
}

// Refresh asks the agent the box shows, typed without Enter too.
TEST_F(InfoFormTest, RefreshAsksTheAddressTheBoxShows) {
  kxtest::LoopbackUdpSocket agent;
  TInfoForm &f = Form(agent.Port());
  f.Model().Profile().sFAgentAddress = "192.0.2.2";
  f.Model().Profile().dwFTimeout = 30;
  auto *box = f.findChild<QComboBox *>();
  ASSERT_NE(box, nullptr);
  box->setEditText("127.0.0.1");
  f.SpeedButtonRefreshClick();
  EXPECT_FALSE(agent.Receive(5000).empty()) << "the request did not reach the shown address";
  EXPECT_EQ(f.Model().Profile().sFAgentAddress, "127.0.0.1");
  f.SpeedButtonAbortClick();
}

TEST_F(InfoFormTest, PopupOffersSetAndTheNodePath) {
  KXTEST_REQUIRE_TOOL("snmpget");
  const int port = StartMimic();
  ASSERT_NE(port, 0);
  TInfoForm &f = Form(port);
  f.SpeedButtonRefreshClick();
  ASSERT_TRUE(RunToEnd());
  const int row = Row("ifDescr.1");
  ASSERT_GE(row, 0);
  QMenu menu;
  f.BuildPopup(&menu, row);
  std::vector<std::string> items;
  for (QAction *a : menu.actions())
    if (!a->isSeparator()) items.push_back(a->text().toStdString());
  ASSERT_GE(items.size(), 5u);
  EXPECT_EQ(items.front(), "&Set...");
  EXPECT_EQ(items[1], "(2) ifDescr");
  EXPECT_EQ(items[2], "(1) ifEntry");
  EXPECT_EQ(items[items.size() - 2], "&Copy");
  EXPECT_EQ(items.back(), "&Properties...");
  menu.actions().front()->trigger();
  TFormMibSet *set = FormMibSet();
  ASSERT_NE(set, nullptr);
  EXPECT_TRUE(set->isVisible());
  EXPECT_NE(set->OidBox()->currentText().toStdString().find("1.3.6.1.2.1.2.2.1.2"), std::string::npos)
      << set->OidBox()->currentText().toStdString();
  // Away from a result: only Copy and Properties.
  QMenu empty;
  f.BuildPopup(&empty, -1);
  EXPECT_EQ(empty.actions().size(), 3);
}

// A new poll interval takes effect when the box is left: the set runs at
// once and the countdown starts again from the new number.
TEST_F(InfoFormTest, ANewPollIntervalRestartsTheCountdown) {
  const int port = StartMimic();
  ASSERT_GT(port, 0);
  TInfoForm &f = Form(port);
  f.EnablePolling();
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(f.Model().Polling());
  ASSERT_EQ(f.Model().Countdown(), 60);
  const uint32_t runs = f.Model().RunCount();

  auto *interval = f.findChild<QSpinBox *>();
  ASSERT_NE(interval, nullptr);
  interval->setValue(3);
  emit interval->editingFinished();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(f.Model().RunCount(), runs + 1);
  EXPECT_EQ(f.Model().PollingInterval(), 3);
  EXPECT_EQ(f.Model().Countdown(), 3);
  EXPECT_TRUE(f.Model().Polling());

  // Leaving it unchanged (as switching windows does) runs nothing.
  emit interval->editingFinished();
  EXPECT_EQ(f.Model().State(), IS_READY);
  EXPECT_EQ(f.Model().RunCount(), runs + 1);

  // Without polling the set runs once and polling stays off.
  f.DisablePolling();
  interval->setValue(7);
  emit interval->editingFinished();
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(f.Model().RunCount(), runs + 2);
  EXPECT_FALSE(f.Model().Polling());
  EXPECT_EQ(f.Model().Countdown(), 0);

  // A 0 typed and left is held at the lowest interval, 1, which then runs.
  interval->selectAll();
  QTest::keyClicks(interval, "0");
  QTest::keyClick(interval, Qt::Key_Return);
  EXPECT_EQ(interval->value(), 1);
  EXPECT_EQ(f.Model().PollingInterval(), 1);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(f.Model().RunCount(), runs + 3);
}

TEST_F(InfoFormTest, LogThatCannotBeOpenedUnticksTheBox) {
  TInfoForm &f = Form(161);
  const std::string bad = "/proc/no-such-folder/INFO_01.CSV";
  f.Model().SetLogFileName(bad);
  f.EnableLogging();
  auto *box = f.findChild<QCheckBox *>("LogToFileCB");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isChecked());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Failed to open log file " + bad + " for writing.");
  EXPECT_FALSE(f.Model().Logging());
}

// The window's size, Name and Syntax widths and polling interval, and the
// properties dialog's size and OID width, are those the last one left.
TEST_F(InfoFormTest, TheWindowAndItsPropertiesKeepTheirSettings) {
  const auto ini = TRegistryIniFile::VantageSettings();
  auto erase = [&] {
    for (const char *section :
         {"Layouts\\Info", "Preferences\\Info", "Layouts\\InfoProperties", "Preferences\\InfoProperties"})
      (void)ini.EraseSection(section);
  };
  erase();
  auto poll = [](TInfoForm &f) { return f.findChild<QSpinBox *>(); };
  auto header = [](TInfoForm &f) { return f.findChild<QTreeView *>("InfoListView")->header(); };
  {
    TInfoForm &f = Form(161);
    EXPECT_EQ(poll(f)->value(), 60);
    f.resize(600, 350);
    header(f)->resizeSection(0, 210);
    header(f)->resizeSection(1, 95);
    poll(f)->setValue(45);
    form_.reset();
  }
  TInfoForm &f = Form(161);
  EXPECT_EQ(f.size(), QSize(600, 350));
  EXPECT_EQ(header(f)->sectionSize(0), 210);
  EXPECT_EQ(header(f)->sectionSize(1), 95);
  EXPECT_EQ(poll(f)->value(), 45);
  EXPECT_EQ(f.Model().PollingInterval(), 45);
  form_.reset();
  {
    TFormInfoProperties first;
    EXPECT_EQ(first.List()->columnWidth(0), 100);
    first.resize(700, 480);
    first.List()->setColumnWidth(0, 130);
  }
  TFormInfoProperties second;
  EXPECT_EQ(second.size(), QSize(700, 480));
  EXPECT_EQ(second.List()->columnWidth(0), 130);
  erase();
}

}  // namespace
