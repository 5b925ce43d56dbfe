// The VACM wizard against net-snmp's agent: the four tables read at once
// equal snmpwalk's rows; the wizard puts a user that is in no group into an
// access row's group with one SET, after which the user reads the access
// row's view; a refused SET keeps the apply page; a silent agent and an
// agent's report close the wizard after their boxes.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "dialog_driver.h"
#include "kxqt/TaskDialog.h"
#include "query/SnmpEngineThread.h"
#include "query_windows_support.h"
#include "securitygui/VacmDialog.h"
#include "testsupport/snmpd.h"

namespace {

using namespace qtest;

class VacmWizardTest : public securitytest::QueryWindowsTest {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.defaultAccess = false;
    options.extraConfig = {
        "createUser shauser SHA \"shapassword1\" AES \"aespassword1\"",
        "createUser lonely SHA \"lonelypassword1\" AES \"lonelypassword1\"",
        "rwuser shauser priv",
        "view sysview included .1.3.6.1.2.1.1",
        "access g1 \"\" usm priv exact sysview none none",
    };
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryWindowsTest::SetUp();
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
  }
  void TearDown() override {
    delete window_.data();
    QTest::qWait(50);
    EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
    EngineThread = nullptr;
    delete thread_;
    QueryWindowsTest::TearDown();
  }
  void Profile(TAgentProfile &ap, const std::string &user = "shauser") {
    LoopbackProfile(ap, SuiteAgent::Port(), SPV_SNMPv3);
    UsmUser(ap, user, apHmacSha, "shapassword1", ppCfbAes128, "aespassword1");
  }
  void Open(const TAgentProfile &ap) {
    delete window_.data();
    window_ = new TFormRemoteVacm(ap);
    window_->show();
  }
  bool WaitIdle() {
    return QTest::qWaitFor([&] { return !window_ || window_->State() != RVS_WORKING; }, 60000);
  }
  static std::string Agent() { return "127.0.0.1:" + std::to_string(SuiteAgent::Port()); }
  // snmpwalk as shauser; the number of lines under the OID.
  static std::string Walk(const std::string &oid) {
    std::string out;
    kxtest::RunCommand({"snmpwalk", "-v3", "-l", "authPriv", "-u", "shauser", "-a", "SHA", "-A",
                        "shapassword1", "-x", "AES", "-X", "aespassword1", "-On", "-Oe", Agent(), oid},
                       30000, &out);
    return out;
  }
  // The rows of a status column's walk.
  static int Lines(const std::string &text) {
    int count = 0;
    for (size_t at = text.find("= INTEGER:"); at != std::string::npos; at = text.find("= INTEGER:", at + 1))
      ++count;
    return count;
  }
  static bool LonelyReadsSystem() {
    std::string out, err;
    const int rc = kxtest::RunCommand({"snmpget",
                                       "-v3",
                                       "-l",
                                       "authPriv",
                                       "-u",
                                       "lonely",
                                       "-a",
                                       "SHA",
                                       "-A",
                                       "lonelypassword1",
                                       "-x",
                                       "AES",
                                       "-X",
                                       "lonelypassword1",
                                       "-r",
                                       "0",
                                       "-t",
                                       "2",
                                       "-On",
                                       Agent(),
                                       "1.3.6.1.2.1.1.3.0"},
                                      30000, &out, &err);
    return rc == 0 && out.find("1.3.6.1.2.1.1.3.0 = Timeticks") != std::string::npos;
  }
  // Answers the next message box; its text goes to *text.
  static void AnswerBox(std::string *text) {
    kxtest::WhenModalShown(
        [text](QWidget *w) {
          if (auto *t = dynamic_cast<kx::qt::TaskDialog *>(w))
            *text = (t->Spec().mainInstruction + "|" + t->Spec().content).toStdString();
          QTest::keyClick(w, Qt::Key_Escape);
        },
        60000);
  }
  int NewRows() {
    QTreeWidget *list = window_->PageList(tvsSecurityToGroup);
    int count = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i) count += list->topLevelItem(i)->text(0) == "NEW";
    return count;
  }
  // From the users page to the apply page with lonely, the first family and g1.
  void WalkToApply() {
    ASSERT_TRUE(window_->SelectRow(tvsUsmUsers, 1, "lonely"));
    window_->ButtonNextClick();
    ASSERT_EQ(window_->ActivePage(), tvsViewTreeFamily);
    window_->ButtonNextClick();
    ASSERT_EQ(window_->ActivePage(), tvsAccess);
    ASSERT_TRUE(window_->SelectRow(tvsAccess, 1, "g1"));
    window_->ButtonNextClick();
    ASSERT_EQ(window_->ActivePage(), tvsSecurityToGroup);
    window_->ButtonNextClick();
    ASSERT_EQ(window_->ActivePage(), tvsApply);
  }

  TSnmpEngineThread *thread_ = nullptr;
  QPointer<TFormRemoteVacm> window_;
};

TEST_F(VacmWizardTest, ReadsTheFourTablesAndAddsTheGrouplessUserToAGroup) {
  if (!SuiteAgent::Require() || !kxtest::RequireTool("snmpget")) return;
  TAgentProfile ap;
  Profile(ap);
  Open(ap);
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(window_->State(), RVS_READY);
  EXPECT_EQ(window_->LastProgress(), 4);
  EXPECT_EQ(window_->ProgressWindow(), nullptr);
  EXPECT_EQ(window_->ActivePage(), tvsUsmUsers);
  EXPECT_EQ(window_->CaptionText(), "   Select SNMPv3 USM User");
  EXPECT_FALSE(window_->ButtonBack()->isEnabled());

  // Each list holds one row per row of snmpwalk (counted by the status column).
  const struct {
    TVacmTabSheets page;
    const char *statusColumn;
  } tables[] = {{tvsUsmUsers, "1.3.6.1.6.3.15.1.2.2.1.13"},
                {tvsViewTreeFamily, "1.3.6.1.6.3.16.1.5.2.1.6"},
                {tvsAccess, "1.3.6.1.6.3.16.1.4.1.9"},
                {tvsSecurityToGroup, "1.3.6.1.6.3.16.1.2.1.5"}};
  for (const auto &t : tables) {
    const std::string walk = Walk(t.statusColumn);
    EXPECT_EQ(window_->PageList(t.page)->topLevelItemCount(), Lines(walk)) << t.statusColumn << "\n" << walk;
  }
  // g1's row, decoded from its index without MIB modules.
  ASSERT_TRUE(window_->SelectRow(tvsAccess, 1, "g1"));
  QTreeWidgetItem *g1 = window_->PageList(tvsAccess)->currentItem();
  EXPECT_EQ(g1->text(3), "USM(3)");
  EXPECT_EQ(g1->text(4), "authPriv(3)");
  EXPECT_EQ(g1->text(6), "sysview");
  EXPECT_FALSE(LonelyReadsSystem());

  // Next without a chosen user: the page's box, and the page stays.
  window_->PageList(tvsUsmUsers)->clearSelection();
  std::string box;
  AnswerBox(&box);
  window_->ButtonNextClick();
  EXPECT_NE(box.find("User is not selected."), std::string::npos) << box;
  EXPECT_EQ(window_->ActivePage(), tvsUsmUsers);

  WalkToApply();
  // Back and Next again replace the proposed row; there is one "NEW".
  window_->ButtonBackClick();
  window_->ButtonBackClick();
  ASSERT_EQ(window_->ActivePage(), tvsAccess);
  window_->ButtonNextClick();
  EXPECT_EQ(NewRows(), 1);
  QTreeWidget *groups = window_->PageList(tvsSecurityToGroup);
  QTreeWidgetItem *proposed = groups->topLevelItem(groups->topLevelItemCount() - 1);
  EXPECT_EQ(proposed->text(0), "NEW");
  EXPECT_EQ(proposed->text(1), "USM(3)");
  EXPECT_EQ(proposed->text(2), "lonely");
  EXPECT_EQ(proposed->text(3), "g1");
  EXPECT_EQ(proposed->text(4), "nonVolatile(3)");
  EXPECT_EQ(proposed->text(5), "createAndGo(4)");
  window_->ButtonNextClick();
  ASSERT_EQ(window_->ActivePage(), tvsApply);
  EXPECT_EQ(window_->ButtonNext()->text(), "Apply");
  ASSERT_EQ(window_->PageList(tvsApply)->topLevelItemCount(), 1);
  EXPECT_EQ(window_->PageList(tvsApply)->topLevelItem(0)->text(1), "Create");
  EXPECT_EQ(window_->PageList(tvsApply)->topLevelItem(0)->text(2).toStdString(),
            "Security-To-Group  Model:USM(3) Security name:lonely Group:g1");
  // Back empties the apply page and renames the button; Next lists the one operation again.
  window_->ButtonBackClick();
  EXPECT_EQ(window_->PageList(tvsApply)->topLevelItemCount(), 0);
  EXPECT_EQ(window_->ButtonNext()->text(), "Next");
  window_->ButtonNextClick();
  EXPECT_EQ(window_->PageList(tvsApply)->topLevelItemCount(), 1);

  // Refresh does nothing on the apply page.
  window_->SpeedButtonRefreshClick();
  EXPECT_EQ(window_->ProgressWindow(), nullptr);
  EXPECT_EQ(window_->State(), RVS_READY);

  window_->ButtonNextClick();  // Apply
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(window_->ActivePage(), tvsFinish);
  EXPECT_EQ(window_->FinishText()->text(), "VACM table modifications succesfully applied.");
  EXPECT_EQ(window_->ButtonNext()->text(), "Finish");
  EXPECT_TRUE(window_->ButtonNext()->isEnabled());

  // The agent has the row, stored nonVolatile and active; the user now reads system.
  const std::string row = ".3.6.108.111.110.101.108.121";
  const std::string written = Walk("1.3.6.1.6.3.16.1.2.1");
  EXPECT_NE(written.find(".1.3.6.1.6.3.16.1.2.1.3" + row + " = STRING: \"g1\""), std::string::npos)
      << written;
  EXPECT_NE(written.find(".1.3.6.1.6.3.16.1.2.1.4" + row + " = INTEGER: 3"), std::string::npos) << written;
  EXPECT_NE(written.find(".1.3.6.1.6.3.16.1.2.1.5" + row + " = INTEGER: 1"), std::string::npos) << written;
  EXPECT_TRUE(LonelyReadsSystem());

  // Finish closes the window.
  window_->ButtonNextClick();
  EXPECT_FALSE(window_->isVisible());

  // A second wizard proposes the same row; the agent refuses to create it
  // again: the box shows the agent's error and the wizard stays.
  Open(ap);
  ASSERT_TRUE(WaitIdle());
  WalkToApply();
  std::string refused;
  AnswerBox(&refused);
  window_->ButtonNextClick();
  ASSERT_TRUE(WaitIdle());
  QTest::qWait(100);
  EXPECT_NE(refused.find("Failed to apply VACM table modifications. Error:"), std::string::npos) << refused;
  EXPECT_EQ(window_->ActivePage(), tvsApply);
  EXPECT_EQ(window_->State(), RVS_READY);

  // net-snmp's own VACM tool removes the row; the user is refused again.
  if (kxtest::RequireTool("snmpvacm")) {
    std::string out;
    EXPECT_EQ(kxtest::RunCommand(
                  {"snmpvacm", "-v3", "-l", "authPriv", "-u", "shauser", "-a", "SHA", "-A", "shapassword1",
                   "-x", "AES", "-X", "aespassword1", Agent(), "deleteSec2Group", "3", "lonely"},
                  30000, &out),
              0)
        << out;
    EXPECT_FALSE(LonelyReadsSystem());
  }
}

// Hidden on the apply page and shown again, the wizard starts over on the
// users page: the button there is "Next" again and moves to the next page,
// and the apply page lists nothing.
TEST_F(VacmWizardTest, ShownAgainAfterHidingOnTheApplyPageItStartsOverWithNext) {
  if (!SuiteAgent::Require()) return;
  TAgentProfile ap;
  Profile(ap);
  Open(ap);
  ASSERT_TRUE(WaitIdle());
  WalkToApply();
  ASSERT_EQ(window_->ButtonNext()->text().toStdString(), "Apply");
  window_->hide();
  window_->show();
  ASSERT_TRUE(WaitIdle());
  ASSERT_EQ(window_->State(), RVS_READY);
  EXPECT_EQ(window_->ActivePage(), tvsUsmUsers);
  EXPECT_EQ(window_->CaptionText(), "   Select SNMPv3 USM User");
  EXPECT_EQ(window_->ButtonNext()->text().toStdString(), "Next");
  EXPECT_EQ(window_->PageList(tvsApply)->topLevelItemCount(), 0);
  ASSERT_TRUE(window_->SelectRow(tvsUsmUsers, 1, "lonely"));
  window_->ButtonNextClick();
  EXPECT_EQ(window_->ActivePage(), tvsViewTreeFamily);
  EXPECT_EQ(window_->ButtonNext()->text().toStdString(), "Next");
}

TEST_F(VacmWizardTest, ASilentAgentClosesTheWizardAfterTheTimeoutBox) {
  if (!SuiteAgent::Require()) return;
  // A bound socket that never answers.
  const int s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
  socklen_t length = sizeof a;
  ASSERT_EQ(getsockname(s, reinterpret_cast<sockaddr *>(&a), &length), 0);
  TAgentProfile ap;
  LoopbackProfile(ap, ntohs(a.sin_port), SPV_SNMPv2c);
  ap.dwFTimeout = 1;
  ap.dwFRetransmits = 0;
  std::string box;
  AnswerBox(&box);
  Open(ap);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 60000));
  close(s);
  EXPECT_EQ(box, "Timeout occured while retrieving VACM tables.|");
  EXPECT_EQ(window_->State(), RVS_ERROR);
  EXPECT_EQ(window_->ProgressWindow(), nullptr);
}

TEST_F(VacmWizardTest, AnAgentReportClosesTheWizardNamingTheReport) {
  if (!SuiteAgent::Require()) return;
  TAgentProfile ap;
  Profile(ap, "nobody");
  std::string box;
  AnswerBox(&box);
  Open(ap);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->isVisible(); }, 60000));
  EXPECT_EQ(box.rfind("Agent reported an error: ", 0), 0u) << box;
  // usmStatsUnknownUserNames.0
  EXPECT_NE(box.find("1.3.6.1.6.3.15.1.1.3.0"), std::string::npos) << box;
  EXPECT_EQ(window_->State(), RVS_ERROR);
}

}  // namespace
