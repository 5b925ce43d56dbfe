// The agent address box and the window's agent profile stay in step:
// typing another address drops the profile's name and the contact, leaving
// the box stores the address in the profile and the history, and a choice
// from the drop-down is an address typed.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "monitor/MonitorHook.h"
#include "query/AgentProfile.h"
#include "window_support.h"

namespace {

using namespace wintest;

// The focus reaches the box itself (its line edit takes it through the box).
void Focus(TZormVT32 &w, QEvent::Type type, Qt::FocusReason reason = Qt::TabFocusReason) {
  QFocusEvent event(type, reason);
  QApplication::sendEvent(w.AgentBox(), &event);
}

class AgentBoxTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

// A contact turns the box off while it runs: a box that had the focus has it
// back afterwards (its group's hot key would otherwise reach the button the
// focus passed to), unless the user went elsewhere meanwhile.
TEST_F(AgentBoxTest, TheBoxHasTheFocusBackAfterAContact) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto inBox = [&] {
    QWidget *focused = QApplication::focusWidget();
    return focused && (focused == w.AgentBox() || w.AgentBox()->isAncestorOf(focused));
  };
  w.AgentBox()->setFocus();
  ASSERT_TRUE(inBox());
  w.SetVantageState(VTS_CONTACTING);
  EXPECT_FALSE(inBox());
  w.SetVantageState(VTS_CONTACTED);
  EXPECT_TRUE(inBox());
  const QString before = w.AgentBox()->currentText();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
  EXPECT_EQ(w.AgentBox()->currentText(), before);  // the box's own hot key leaves its text
  EXPECT_TRUE(inBox());
  w.SetVantageState(VTS_CONTACTING);
  w.TreeView()->setFocus();
  w.SetVantageState(VTS_ERROR_CONTACT);
  EXPECT_EQ(QApplication::focusWidget(), w.TreeView());
}

// The current profile renamed or moved in the agent profiles window: the
// main window names its new file and its new name; another profile's move,
// or a folder whose name only begins alike, leaves it as it was.
TEST_F(AgentBoxTest, TheCurrentProfileFollowsItsRenameAndMove) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TAgentProfile &profile = w.AgentProfile();
  profile.sFAgentProfileName = "lab";
  profile.sFFileName = "/profiles/Site/lab.apfx";
  w.SetCaption();
  w.AgentProfileMoved("/profiles/Site/other.apfx", "/profiles/Site/core.apfx");
  w.AgentProfileMoved("/profiles/Sit", "/profiles/Place");
  EXPECT_EQ(profile.sFFileName, "/profiles/Site/lab.apfx");
  w.AgentProfileMoved("/profiles/Site/lab.apfx", "/profiles/Site/core.apfx");
  EXPECT_EQ(profile.sFFileName, "/profiles/Site/core.apfx");
  EXPECT_EQ(w.windowTitle().toStdString(), "Korinex Vantage [core]");
  w.AgentProfileMoved("/profiles/Site", "/profiles/Branch");
  EXPECT_EQ(profile.sFFileName, "/profiles/Branch/core.apfx");
  EXPECT_EQ(profile.sFAgentProfileName, "core");
}

TEST_F(AgentBoxTest, TypingAnAddressLeavesTheProfileAndLeavingTheBoxStoresIt) {
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  TAgentProfile &profile = w.AgentProfile();
  auto named = [&] {
    profile.sFAgentProfileName = "Lab";
    profile.sFFileName = "/profiles/lab.apfx";
    w.SetCaption();
  };
  w.AgentBox()->setEditText(QStringLiteral("192.0.2.1"));
  Focus(w, QEvent::FocusIn);

  // The text the box had when it was entered keeps the profile.
  named();
  w.AgentBox()->setEditText(QStringLiteral("192.0.2.1"));
  EXPECT_EQ(profile.sFAgentProfileName, "Lab");
  EXPECT_EQ(w.windowTitle().toStdString(), "Korinex Vantage [Lab]");

  // Another address is no longer the profile's; a running contact goes on,
  // a finished one is forgotten.
  struct Case {
    TVantageState before, after;
  };
  for (const Case &c : {Case{VTS_CONTACTED, VTS_NOT_CONTACTED}, Case{VTS_ERROR_CONTACT, VTS_NOT_CONTACTED},
                        Case{VTS_CONTACTING, VTS_CONTACTING}}) {
    SCOPED_TRACE(c.before);
    w.AgentBox()->setEditText(QStringLiteral("192.0.2.1"));
    Focus(w, QEvent::FocusIn);
    named();
    w.SetVantageState(c.before);
    w.AgentBox()->setEditText(QStringLiteral("192.0.2.2"));
    EXPECT_TRUE(profile.sFAgentProfileName.empty());
    EXPECT_TRUE(profile.sFFileName.empty());
    EXPECT_EQ(w.windowTitle().toStdString(), "Korinex Vantage");
    EXPECT_EQ(w.VantageState(), c.after);
  }
  w.SetVantageState(VTS_NOT_CONTACTED);

  // Leaving the box: the profile's address and the head of the history.
  Focus(w, QEvent::FocusOut);
  EXPECT_EQ(profile.sFAgentAddress, "192.0.2.2");
  ASSERT_GE(w.AgentHistory().Count(), 1);
  EXPECT_EQ(w.AgentHistory().Item(0), "192.0.2.2");

  // A choice from the drop-down counts as typed.
  w.AgentBox()->setEditText(QStringLiteral("192.0.2.3"));
  Focus(w, QEvent::FocusOut);
  Focus(w, QEvent::FocusIn);
  named();
  const int older = w.AgentBox()->findText(QStringLiteral("192.0.2.2"));
  ASSERT_GE(older, 0);
  w.AgentBox()->setCurrentIndex(older);
  EXPECT_EQ(w.AgentBox()->currentText().toStdString(), "192.0.2.2");
  EXPECT_TRUE(profile.sFAgentProfileName.empty());
  Focus(w, QEvent::FocusOut);
  EXPECT_EQ(profile.sFAgentAddress, "192.0.2.2");
  // The history holds each address once.
  int copies = 0;
  for (int i = 0; i < w.AgentHistory().Count(); ++i) copies += w.AgentHistory().Item(i) == "192.0.2.2";
  EXPECT_EQ(copies, 1);
}

// Enter typed into the box itself contacts the agent at the typed address;
// an address that names no agent is refused and stays out of the history,
// also when the box is left afterwards.
TEST_F(AgentBoxTest, EnterContactsAndARefusedAddressStaysOutOfTheHistory) {
  REQUIRE_SNMPD();
  Vantage v;
  ASSERT_TRUE(v.Started());
  TZormVT32 &w = v.Window();
  UseAgent(w, "", Agent::Get()->Port(), SPV_SNMPv2c);
  auto type = [&](const char *address) {
    w.AgentBox()->setEditText(QString());
    QTest::keyClicks(w.AgentBox(), QString::fromUtf8(address));
    ASSERT_EQ(w.AgentBox()->currentText().toStdString(), address);
    QTest::keyClick(w.AgentBox(), Qt::Key_Return);
  };
  auto inHistory = [&](const std::string &address) {
    for (int i = 0; i < w.AgentHistory().Count(); ++i)
      if (w.AgentHistory().Item(i) == address) return true;
    return false;
  };

  TMonitorHook *hook = w.MonitorHook();
  ASSERT_NE(hook, nullptr);
  const int traced = hook->DataCount();
  type("127.0.0.1");
  EXPECT_NE(w.VantageState(), VTS_NOT_CONTACTED) << "Enter starts the contact";
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000));
  EXPECT_EQ(w.VantageState(), VTS_CONTACTED) << w.ResultsText();
  // The packet monitor traces the contact's request and answer as it does
  // the other queries of the results pane.
  EXPECT_TRUE(RunUntil([&] { return hook->DataCount() >= traced + 2; }, 5000)) << hook->DataCount();
  EXPECT_EQ(w.AgentProfile().sFAgentAddress, "127.0.0.1");
  ASSERT_GE(w.AgentHistory().Count(), 1);
  EXPECT_EQ(w.AgentHistory().Item(0), "127.0.0.1");

  w.ClearQueryResults();
  type("no such host");
  ASSERT_TRUE(RunUntil([&] { return w.VantageState() != VTS_CONTACTING; }, 20000));
  EXPECT_EQ(w.VantageState(), VTS_ERROR_CONTACT);
  EXPECT_TRUE(Contains(w.ResultsText(),
                       " transport: Unknown\nLocal address: \nError: Invalid agent address or "
                       "unknown host name! Could not determine the transport!"))
      << w.ResultsText();
  EXPECT_FALSE(inHistory("no such host"));
  Focus(w, QEvent::FocusOut);
  EXPECT_FALSE(inHistory("no such host")) << "leaving the box keeps it out too";
  EXPECT_TRUE(inHistory("127.0.0.1"));
  // The drop-down list taking the focus is no leaving of the box.
  w.AgentBox()->setEditText(QStringLiteral("192.0.2.9"));
  Focus(w, QEvent::FocusOut, Qt::PopupFocusReason);
  EXPECT_FALSE(inHistory("192.0.2.9"));
}

}  // namespace
