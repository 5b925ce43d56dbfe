// "Manage Agent SNMPv3 Users" against net-snmp's agent: the list equals
// snmpwalk's usmUserTable; clone, key changes through columns 6 and 9,
// enable, disable and delete are confirmed by snmpget and snmpwalk.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "dialog_driver.h"
#include "kxqt/TaskDialog.h"
#include "query_windows_support.h"
#include "security/AgentUsmUsers.h"
#include "security/UsmKeyChange.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "testsupport/snmpd.h"

namespace {

using namespace qtest;

class RemoteUsmSnmpdTest : public securitytest::QueryWindowsTest {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.defaultAccess = false;
    options.extraConfig = {
        "createUser shauser SHA \"shapassword1\" AES \"aespassword1\"",
        "createUser md5user MD5 \"md5password1\" DES \"despassword1\"",
        "createUser lonely SHA \"lonelypassword1\" AES \"lonelypassword1\"",
        "rwuser shauser priv",
        "rwuser md5user priv",
        "rwuser alice priv",
        "rwuser carol priv",
    };
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryWindowsTest::SetUp();
    if (!SuiteAgent::Require() || !kxtest::RequireTool("snmpget")) GTEST_SKIP();
  }
  // The window (and the bindings it keeps) goes before the engine stops.
  void TearDown() override {
    window_.reset();
    QueryWindowsTest::TearDown();
  }
  void OpenWindow() {
    LoopbackProfile(ap_, SuiteAgent::Port(), SPV_SNMPv3);
    UsmUser(ap_, "shauser", apHmacSha, "shapassword1", ppCfbAes128, "aespassword1");
    window_ = std::make_unique<TFormRemoteUsmUsers>(ap_, "127.0.0.1");
    window_->show();
    WaitIdle();
    ASSERT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  }
  void WaitIdle() {
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const auto s = window_->State();
          return s != AUUS_WORKING && s != AUUS_EDIT_COMMIT && s != AUUS_VERIFY;
        },
        30000));
  }
  std::string Cell(const std::string &user, int column) {
    auto *list = window_->ListViewAgentUsers();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(1).toStdString() == user)
        return list->topLevelItem(i)->text(column).toStdString();
    return "(missing)";
  }
  // snmpwalk of one usmUserTable column as the agent shows it.
  std::string WalkColumn(int column) {
    std::string out;
    kxtest::RunCommand(
        {"snmpwalk", "-v3", "-l", "authPriv", "-u", "shauser", "-a", "SHA", "-A", "shapassword1", "-x", "AES",
         "-X", "aespassword1", "-On", "127.0.0.1:" + std::to_string(SuiteAgent::Port()),
         "1.3.6.1.6.3.15.1.2.2.1." + std::to_string(column)},
        30000, &out);
    return out;
  }
  // snmpget of sysUpTime.0 as a user; true when the agent answered with a value.
  bool GetAs(const std::string &user, const char *authType, const std::string &auth, const char *privType,
             const std::string &priv) {
    std::string out, err;
    const int rc = kxtest::RunCommand({"snmpget",
                                       "-v3",
                                       "-l",
                                       "authPriv",
                                       "-u",
                                       user,
                                       "-a",
                                       authType,
                                       "-A",
                                       auth,
                                       "-x",
                                       privType,
                                       "-X",
                                       priv,
                                       "-r",
                                       "0",
                                       "-t",
                                       "2",
                                       "-On",
                                       "127.0.0.1:" + std::to_string(SuiteAgent::Port()),
                                       "1.3.6.1.2.1.1.3.0"},
                                      30000, &out, &err);
    return rc == 0 && out.find("1.3.6.1.2.1.1.3.0 = Timeticks") != std::string::npos;
  }
  // Types the password twice into the password dialog that opens next; then
  // runs then (which may wait for the next dialog).
  static void AnswerPassword(const std::string &password, std::function<void()> then = {}) {
    kxtest::WhenModalShown([password, then](QWidget *w) {
      auto *dialog = dynamic_cast<TFormPasswordDlg *>(w);
      ASSERT_NE(dialog, nullptr);
      if (then) then();
      QTest::keyClicks(dialog->EditPassword(), QString::fromStdString(password));
      QTest::keyClicks(dialog->EditPasswordConfirmation(), QString::fromStdString(password));
      dialog->ButtonOk()->click();
    });
  }
  // Answers the old and the new password dialogs; an error box that follows
  // is answered and its text kept in *error.
  void ChangePassword(int kind, const std::string &oldPassword, const std::string &newPassword,
                      std::string *error = nullptr) {
    AnswerPassword(oldPassword, [newPassword, error] {
      AnswerPassword(newPassword, [error] {
        if (!error) return;
        kxtest::WhenModalShown(
            [error](QWidget *w) {
              auto *t = dynamic_cast<kx::qt::TaskDialog *>(w);
              if (t) *error = (t->Spec().mainInstruction + "|" + t->Spec().content).toStdString();
              QTest::keyClick(w, Qt::Key_Escape);
            },
            30000);
      });
    });
    if (kind == kKeyChangeAuth)
      window_->ActionSetAuthPasswordExecute();
    else
      window_->ActionSetPrivPasswordExecute();
    WaitIdle();
  }
  TAgentProfile ap_;
  std::unique_ptr<TFormRemoteUsmUsers> window_;
};

struct Road {
  const char *source, *name, *authType, *oldAuth, *newAuth, *privType, *oldPriv, *newPriv;
};

class RemoteUsmRoad : public RemoteUsmSnmpdTest, public ::testing::WithParamInterface<Road> {};

TEST_P(RemoteUsmRoad, CloneChangeKeysEnableDisableDelete) {
  const Road r = GetParam();
  OpenWindow();
  // One row per user, as snmpwalk lists usmUserStatus.
  const std::string statuses = WalkColumn(13);
  EXPECT_EQ(size_t(window_->ListViewAgentUsers()->topLevelItemCount()),
            size_t(std::count(statuses.begin(), statuses.end(), '\n')))
      << statuses;
  EXPECT_EQ(Cell("shauser", 2), "HMAC-SHA");
  EXPECT_EQ(Cell("md5user", 3), "CBC-DES");

  ASSERT_TRUE(window_->SelectUser(r.source));
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *edit = w->findChild<QLineEdit *>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "New user");
    edit->setText(r.name);
    QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
  });
  window_->ActionCloneUserExecute();
  WaitIdle();
  ASSERT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  EXPECT_EQ(window_->SelectedSecurityName(), r.name);
  EXPECT_EQ(Cell(r.name, 5), "notInService(2)");

  ChangePassword(kKeyChangeAuth, r.oldAuth, r.newAuth);
  ASSERT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  ChangePassword(kKeyChangePriv, r.oldPriv, r.newPriv);
  ASSERT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  EXPECT_EQ(window_->SelectedSecurityName(), r.name);

  window_->ActionEnableUserExecute();
  WaitIdle();
  EXPECT_EQ(Cell(r.name, 5), "active(1)");
  EXPECT_TRUE(GetAs(r.name, r.authType, r.newAuth, r.privType, r.newPriv));
  EXPECT_FALSE(GetAs(r.name, r.authType, r.oldAuth, r.privType, r.oldPriv));

  // A wrong old password gives the agent a key nobody knows: the check under
  // the new key fails and the user is told at once, not shown success.
  ASSERT_TRUE(window_->SelectUser(r.name));
  std::string error;
  ChangePassword(kKeyChangeAuth, "notthepassword", "anotherpassword1", &error);
  EXPECT_NE(error.find("does not accept the new key"), std::string::npos) << error;
  WaitIdle();
  EXPECT_FALSE(GetAs(r.name, r.authType, "anotherpassword1", r.privType, r.newPriv));

  ASSERT_TRUE(window_->SelectUser(r.name));
  window_->ActionDisableUserExecute();
  WaitIdle();
  EXPECT_EQ(Cell(r.name, 5), "notInService(2)");
  EXPECT_NE(WalkColumn(13).find("= INTEGER: 2"), std::string::npos);

  // A dismissed confirmation deletes nothing; Yes deletes.
  ASSERT_TRUE(window_->SelectUser(r.name));
  kxtest::WhenModalShown([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
  window_->ActionDeleteUserExecute();
  EXPECT_EQ(window_->State(), AUUS_READY);
  kxtest::WhenModalShown([](QWidget *w) {
    auto *t = dynamic_cast<kx::qt::TaskDialog *>(w);
    ASSERT_NE(t, nullptr);
    t->Button(kx::qt::IDYES)->click();
  });
  window_->ActionDeleteUserExecute();
  WaitIdle();
  EXPECT_EQ(Cell(r.name, 1), "(missing)");
  const std::string names = WalkColumn(3);
  EXPECT_EQ(names.find(std::string("\"") + r.name + "\""), std::string::npos) << names;
}

INSTANTIATE_TEST_SUITE_P(Users, RemoteUsmRoad,
                         ::testing::Values(Road{"shauser", "alice", "SHA", "shapassword1", "alicepassword1",
                                                "AES", "aespassword1", "aliceprivacy1"},
                                           Road{"md5user", "carol", "MD5", "md5password1", "carolpassword1",
                                                "DES", "despassword1", "carolprivacy1"}));

}  // namespace
