// SNMPv3 users made in the windows reach net-snmp's agent: a user created in
// "SNMPv3 USM User Profiles" through "SNMPv3 Security Parameters (USM)" and
// the password dialogs (or binary keys pasted into the key editor), loaded
// into an agent profile with "Load user profile...", walks snmpd at
// authPriv with snmpwalk's result. A wrong password ends in the agent's
// report, never a crash; no secret reaches the results pane.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/QueryMainWindow.h"
#include "dialog_driver.h"
#include "query_windows_support.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/SessionSecurityPages.h"
#include "securitygui/SnmpSecurityPreferencesDlg.h"
#include "securitygui/UsmUsersDialog.h"

namespace {

using namespace qtest;

struct UserRecipe {
  const char *profile;
  const char *security;
  int auth, priv;  // list indexes
  std::string authPassword, privPassword;
  bool binaryKeys;  // entered as keys pasted into the key editor
};

// The non-localized key of a password, as the 20 (or 16) numbers the key
// editor's "Paste All" takes.
std::string KeyNumbers(const std::string &password, int auth) {
  TUsmUser user;
  user.SetAuthProtocol(auth);
  user.m_sUsmUserAuthPassword = password;
  EXPECT_TRUE(user.PasswordToKeyAuth());
  std::string text;
  for (BYTE b : user.m_bytesUsmUserAuthKey) text += (text.empty() ? "" : " ") + std::to_string(b);
  return text;
}

// Answers the password dialog that opens next with a password typed twice,
// or with a key pasted into the key editor.
void AnswerPassword(const std::string &password, int auth, bool binary) {
  kxtest::WhenModalShown([=](QWidget *w) {
    auto *dialog = dynamic_cast<TFormPasswordDlg *>(w);
    ASSERT_NE(dialog, nullptr);
    if (binary) {
      kxtest::WhenModalShown(
          [=](QWidget *k) {
            auto *keys = dynamic_cast<TFormPasswordKeyDlg *>(k);
            ASSERT_NE(keys, nullptr);
            QApplication::clipboard()->setText(QString::fromStdString(KeyNumbers(password, auth)));
            keys->EnableDisablePaste();
            keys->ButtonPasteAll()->click();
            keys->ButtonOk()->click();
          },
          10000, w);
      dialog->ButtonKeyClick();
    } else {
      QTest::keyClicks(dialog->EditPassword(), QString::fromStdString(password));
      QTest::keyClicks(dialog->EditPasswordConfirmation(), QString::fromStdString(password));
    }
    dialog->ButtonOk()->click();
  });
}

// "New User Profile" in the users dialog, filled in the USM settings dialog.
void CreateUser(const UserRecipe &r) {
  TFormUsmUsersDlg users;
  users.show();
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *page = dynamic_cast<TFormSnmpSecurityPreferencesDlg *>(w);
    ASSERT_NE(page, nullptr);
    page->EditUserName()->setText(r.profile);
    page->EditSecurityName()->setText(r.security);
    page->ComboBoxAuthProtocol()->setCurrentIndex(r.auth);
    page->ComboBoxPrivProtocol()->setCurrentIndex(r.priv);
    AnswerPassword(r.authPassword, r.auth, r.binaryKeys);
    page->ButtonChangeAuthPassword()->click();
    AnswerPassword(r.privPassword, r.auth, r.binaryKeys);
    page->ButtonChangePrivPassword()->click();
    page->OKBtn()->click();
  });
  users.EditUser(true);
  ASSERT_GE(users.Model().IndexOf(r.profile), 0);
}

// "Load user profile..." on the agent profile's SNMPv3 page.
void LoadIntoProfile(TAgentProfile &ap, const char *profile) {
  TSessionSnmpV3Page page;
  page.OnInitialize();
  page.OnEnter(ap);
  kxtest::WhenModalShown([&](QWidget *w) {
    auto *users = dynamic_cast<TFormUsmUsersDlg *>(w);
    ASSERT_NE(users, nullptr);
    users->SelectName(profile);
    users->ButtonSelect()->click();
  });
  page.ButtonLoadProfile()->click();
  EXPECT_EQ(page.EditSecurityUserName()->text().toStdString(), ap.FUsmUser->GetUserSecurityName());
  ASSERT_TRUE(page.OnLeave(ap));
}

class UsersSnmpdTest : public securitytest::QueryWindowsTest {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.viewSubtrees = {".1.3.6.1.2.1.1"};
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryWindowsTest::SetUp();
    SetSecurityWindowPreferences({true, false});
    if (!SuiteAgent::Require()) GTEST_SKIP();
  }
  // A walk; a report from the agent ends it with the report's first name.
  Walk WalkAgent(TAgentProfile &ap, std::string *report = nullptr) {
    Walk walk;
    auto q = std::make_unique<TSnmpQuery>();
    q->SetAgentProfileData(ap);
    EXPECT_TRUE(q->SnmpInitConnection());
    Oid root(".1.3.6.1.2.1.1");
    smiOID oid = root.Get();
    q->AddBinding(oid, NullValue());
    walk.Attach(q.get());
    q->FOnSnmpProtocolReport = [&walk, report](TSnmpQuery *, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY,
                                               HSNMP_CONTEXT, HSNMP_PDU, HSNMP_VBL vbl, int32_t, int32_t) {
      const Bindings b = ListBindings(vbl);
      if (report && !b.empty()) *report = b[0].name;
      walk.done = true;
    };
    EXPECT_TRUE(q->DoQuery(false, false));
    EXPECT_TRUE(RunUntil([&] { return walk.done; }, 60000));
    return walk;
  }
  void Profile(TAgentProfile &ap) {
    LoopbackProfile(ap, SuiteAgent::Port(), SPV_SNMPv3);
    ap.sFAgentProfileName = "Lab agent";
    ap.dwFSecurityModel = smUsm;
  }
};

class UsersSnmpdWalk : public UsersSnmpdTest, public ::testing::WithParamInterface<UserRecipe> {};

TEST_P(UsersSnmpdWalk, EqualsSnmpwalk) {
  const UserRecipe &r = GetParam();
  CreateUser(r);
  TAgentProfile ap;
  Profile(ap);
  LoadIntoProfile(ap, r.profile);
  EXPECT_EQ(ap.FUsmUser->GetUserName(), "KorinexVantageAgentProfile:Lab agent");
  EXPECT_EQ(ap.dwFSecurityLevel, slAuthPriv);
  const Walk walk = WalkAgent(ap);
  EXPECT_FALSE(walk.timedOut);
  const bool sha = r.auth == 2;
  const Bindings theirs = NetSnmp({"snmpwalk",
                                   "-On",
                                   "-Ox",
                                   "-Ot",
                                   "-Oe",
                                   "-r",
                                   "1",
                                   "-t",
                                   "3",
                                   "-v3",
                                   "-l",
                                   "authPriv",
                                   "-u",
                                   r.security,
                                   "-a",
                                   sha ? "SHA" : "MD5",
                                   "-A",
                                   r.authPassword,
                                   "-x",
                                   sha ? "AES" : "DES",
                                   "-X",
                                   r.privPassword,
                                   "127.0.0.1:" + std::to_string(SuiteAgent::Port()),
                                   ".1.3.6.1.2.1.1"});
  ASSERT_GT(theirs.size(), 5u);
  EXPECT_EQ(Stable(walk.bindings), Stable(theirs));
  // No secret reaches the results pane.
  for (const std::string &secret : {r.authPassword, r.privPassword})
    EXPECT_EQ(window_.text.find(secret), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Users, UsersSnmpdWalk,
                         ::testing::Values(UserRecipe{"Lab SHA", kxtest::kShaUser, 2, 2,
                                                      kxtest::kShaAuthPassword, kxtest::kAesPassword, false},
                                           UserRecipe{"Lab MD5", kxtest::kMd5User, 1, 1,
                                                      kxtest::kMd5AuthPassword, kxtest::kDesPassword, false},
                                           UserRecipe{"Lab SHA keys", kxtest::kShaUser, 2, 2,
                                                      kxtest::kShaAuthPassword, kxtest::kAesPassword, true}),
                         [](const auto &info) {
                           return std::string(info.param.binaryKeys ? "Keys" : "Passwords") +
                                  (info.param.auth == 2 ? "Sha" : "Md5");
                         });

TEST_F(UsersSnmpdTest, WrongPasswordEndsInTheAgentsReport) {
  CreateUser({"Wrong", kxtest::kShaUser, 2, 2, "notthepassword", kxtest::kAesPassword, false});
  TAgentProfile ap;
  Profile(ap);
  LoadIntoProfile(ap, "Wrong");
  std::string report;
  const Walk walk = WalkAgent(ap, &report);
  EXPECT_TRUE(walk.done);
  EXPECT_TRUE(walk.bindings.empty());
  EXPECT_EQ(report, ".1.3.6.1.6.3.15.1.1.5.0");  // usmStatsWrongDigests
  EXPECT_EQ(window_.text.find("notthepassword"), std::string::npos);
}

}  // namespace
