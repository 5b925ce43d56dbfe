// The agent address box and the window's agent profile stay in step:
// typing another address drops the profile's name and the contact, leaving
// the box stores the address in the profile and the history, and a choice
// from the drop-down is an address typed.
#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include "query/AgentProfile.h"
#include "window_support.h"

namespace {

using namespace wintest;

void Focus(TZormVT32 &w, QEvent::Type type) {
  QFocusEvent event(type, Qt::TabFocusReason);
  QApplication::sendEvent(w.AgentBox()->lineEdit(), &event);
}

class AgentBoxTest : public ::testing::Test {
 protected:
  kxtest::TempEnvironment env_;
};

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

}  // namespace
