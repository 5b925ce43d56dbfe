// "Manage Agent SNMPv3 Users" against net-snmp's agent: the list equals
// snmpwalk's usmUserTable; clone, key changes through columns 6 and 9,
// enable, disable and delete are confirmed by snmpget and snmpwalk.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <regex>

#include "common/RegistryIniFile.h"
#include "dialog_driver.h"
#include "kxqt/StatusPanels.h"
#include "kxqt/TaskDialog.h"
#include "query_windows_support.h"
#include "querygui/SecureBar.h"
#include "security/AgentUsmUsers.h"
#include "security/UsmKeyChange.h"
#include "securitygui/PasswordDialog.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "snmpvalues/TimeStamps.h"
#include "testsupport/endless_agent.h"
#include "testsupport/snmpd.h"
#include "testsupport/tshark.h"
#include "vantagecontrols/Semaph.h"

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
        "rwuser dora priv",
        "rocommunity public 127.0.0.1",
        "rwcommunity private 127.0.0.1",
        // A community that sees nothing past usmUserTable.
        "rocommunity usmonly 127.0.0.1 .1.3.6.1.6.3.15.1.2.2",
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
  void OpenWindow(TSnmpProtocolVersion version = SPV_SNMPv3) {
    LoopbackProfile(ap_, SuiteAgent::Port(), version);
    if (version == SPV_SNMPv3)
      UsmUser(ap_, "shauser", apHmacSha, "shapassword1", ppCfbAes128, "aespassword1");
    OpenWith(ap_);
  }
  void OpenWith(const TAgentProfile &ap) {
    window_.reset();
    window_ = std::make_unique<TFormRemoteUsmUsers>(ap, "127.0.0.1");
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
  // Changes the selected user's authentication password from OLD to NEW:
  // any box that opens after the two password dialogs is answered and its
  // main instruction returned ("" when none opened). Once the change is over
  // the watch is handed a plain window, so that it ends there and then.
  std::string ChangeAuthPasswordWatchingForABox(const std::string &oldPassword,
                                                const std::string &newPassword) {
    auto box = std::make_shared<std::string>();
    auto watching = std::make_shared<bool>(true);
    auto ended = std::make_shared<bool>(false);
    // Owned by the watch, which may outlast this call when no box came.
    auto end = std::make_shared<QWidget>();
    AnswerPassword(oldPassword, [newPassword, box, watching, ended, end] {
      AnswerPassword(newPassword, [box, watching, ended, end] {
        kxtest::WhenShown(
            [watching, end]() -> QWidget * {
              return *watching ? QApplication::activeModalWidget() : end.get();
            },
            [box, watching, ended](QWidget *w) {
              if (!*watching) {
                *ended = true;
                return;
              }
              if (auto *t = dynamic_cast<kx::qt::TaskDialog *>(w))
                *box = t->Spec().mainInstruction.toStdString();
              QTest::keyClick(w, Qt::Key_Escape);
            },
            30000);
      });
    });
    window_->ActionSetAuthPasswordExecute();
    WaitIdle();
    *watching = false;
    end->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return *ended || !box->empty(); }, 10000));
    end->hide();
    return *box;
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

// The check under the new key speaks as the changed user alone: an
// administrator profile whose keys are entered already localized ("do not
// localize") must not make a good change look refused.
// The status bar shows the status light in panel 0 and the protocol and
// security indicator in panel 2, as the other agent windows do, not words.
TEST_F(RemoteUsmSnmpdTest, StatusBarShowsTheLightAndTheSecurityIndicator) {
  const struct {
    TSnmpProtocolVersion version;
    const char *versionText;
    int securityIcon;
  } cases[] = {
      {SPV_SNMPv2c, "SNMPv2c", TSecureBar::kIconNone},
      {SPV_SNMPv3, "SNMPv3", TSecureBar::kIconAuthPriv},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.versionText);
    OpenWindow(c.version);
    EXPECT_EQ(window_->StatusLight().SemaphoreState(), SEM_GO);
    EXPECT_EQ(window_->SecurityIndicator().sProtocolVersion(), c.versionText);
    EXPECT_EQ(window_->SecurityIndicator().SecurityIconIndex(), c.securityIcon);
    EXPECT_EQ(window_->PanelText(0), "");
    EXPECT_EQ(window_->PanelText(2), "");
    EXPECT_EQ(window_->PanelText(1), QString::number(window_->ListViewAgentUsers()->topLevelItemCount()));
  }
}

TEST_F(RemoteUsmSnmpdTest, TheNewKeyIsCheckedAsAPlainUserWhateverTheAdministratorProfile) {
  OpenWindow();
  ASSERT_FALSE(window_->Rows().Rows().empty());
  const std::vector<BYTE> engineId = window_->Rows().Rows().front()->octetsEngineId;
  TAgentProfile admin;
  LoopbackProfile(admin, SuiteAgent::Port(), SPV_SNMPv3);
  UsmUser(admin, "shauser", apHmacSha, "shapassword1", ppCfbAes128, "aespassword1");
  std::vector<BYTE> auth, priv;
  ASSERT_TRUE(LocalizeKey(kKeyProtocolSha, admin.FUsmUser->m_bytesUsmUserAuthKey, engineId, &auth));
  ASSERT_TRUE(LocalizeKey(kKeyProtocolSha, admin.FUsmUser->m_bytesUsmUserPrivKey, engineId, &priv));
  admin.FUsmUser->m_bytesUsmUserAuthKey = auth;
  admin.FUsmUser->m_bytesUsmUserPrivKey = priv;
  admin.FUsmUser->SetAuthPrivKeyNotLocalized(true);
  OpenWith(admin);

  ASSERT_TRUE(window_->SelectUser("shauser"));
  kxtest::WhenModalShown([](QWidget *w) {
    w->findChild<QLineEdit *>()->setText("dora");
    QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
  });
  window_->ActionCloneUserExecute();
  WaitIdle();
  ASSERT_EQ(window_->SelectedSecurityName(), "dora");
  window_->ActionEnableUserExecute();
  WaitIdle();
  ASSERT_EQ(Cell("dora", 5), "active(1)");

  EXPECT_EQ(ChangeAuthPasswordWatchingForABox("shapassword1", "dorapassword1"), "");
  EXPECT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  EXPECT_TRUE(GetAs("dora", "SHA", "dorapassword1", "AES", "aespassword1"));

  ASSERT_TRUE(window_->SelectUser("dora"));
  kxtest::WhenModalShown([](QWidget *w) {
    auto *t = dynamic_cast<kx::qt::TaskDialog *>(w);
    ASSERT_NE(t, nullptr);
    t->Button(kx::qt::IDYES)->click();
  });
  window_->ActionDeleteUserExecute();
  WaitIdle();
}

// A security name the list shows in hex (here one with a tab) is still the
// agent's name: the clone stays selected after the refresh, and the check of
// its changed key speaks as that name, so a good change is not called refused.
TEST_F(RemoteUsmSnmpdTest, AUserShownInHexKeepsItsNameForSelectionAndKeyCheck) {
  const std::string name = "tab\tuser";
  OpenWindow();
  ASSERT_TRUE(window_->SelectUser("lonely"));
  kxtest::WhenModalShown([name](QWidget *w) {
    w->findChild<QLineEdit *>()->setText(QString::fromStdString(name));
    QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
  });
  window_->ActionCloneUserExecute();
  WaitIdle();
  ASSERT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  ASSERT_EQ(window_->SelectedSecurityName(), name);
  EXPECT_NE(window_->ListViewAgentUsers()->currentItem()->text(1).toStdString(), name);
  window_->ActionEnableUserExecute();
  WaitIdle();
  ASSERT_TRUE(window_->SelectUser(name));
  EXPECT_EQ(window_->ListViewAgentUsers()->currentItem()->text(5).toStdString(), "active(1)");

  EXPECT_EQ(ChangeAuthPasswordWatchingForABox("lonelypassword1", "tabpassword1"), "");
  EXPECT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  EXPECT_EQ(window_->SelectedSecurityName(), name);

  kxtest::WhenModalShown([](QWidget *w) {
    if (auto *t = dynamic_cast<kx::qt::TaskDialog *>(w)) t->Button(kx::qt::IDYES)->click();
  });
  window_->ActionDeleteUserExecute();
  WaitIdle();
  EXPECT_FALSE(window_->SelectUser(name));
}

// The walk ends cleanly at noSuchName (SNMPv1), endOfMibView and the first
// OID past the table, also when get-bulk splits the table over many answers.
TEST_F(RemoteUsmSnmpdTest, WalksEndCleanlyAndAssembleSplitAnswers) {
  const struct {
    TSnmpProtocolVersion version;
    const char *community;
    bool bulk;
    uint32_t repetitions;
  } cases[] = {
      {SPV_SNMPv1, "public", false, 10},   // next OID past the table
      {SPV_SNMPv1, "usmonly", false, 10},  // noSuchName
      {SPV_SNMPv2c, "usmonly", true, 10},  // endOfMibView
      {SPV_SNMPv2c, "public", true, 3},    // many answers, columns split between them
      {SPV_SNMPv2c, "usmonly", false, 10},
  };
  const std::string statuses = WalkColumn(13);
  const int rows = int(std::count(statuses.begin(), statuses.end(), '\n'));
  ASSERT_GT(rows, 2);
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.community) + (c.bulk ? " bulk " : " next ") + std::to_string(c.version));
    TAgentProfile ap;
    LoopbackProfile(ap, SuiteAgent::Port(), c.version);
    ap.sFCommunity = c.community;
    ap.bFUseGetBulk = c.bulk;
    ap.dwFMaxRepetitions = c.repetitions;
    OpenWith(ap);
    ASSERT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
    EXPECT_TRUE(window_->PanelText(3).startsWith("Last successful poll at "))
        << window_->PanelText(3).toStdString();
    auto *list = window_->ListViewAgentUsers();
    ASSERT_EQ(list->topLevelItemCount(), rows);
    for (int i = 0; i < rows; ++i)
      for (int column = 1; column <= 5; ++column) EXPECT_FALSE(list->topLevelItem(i)->text(column).isEmpty());
    EXPECT_EQ(Cell("md5user", 2), "HMAC-MD5");
    EXPECT_EQ(Cell("shauser", 4), "nonVolatile(3)");
  }
}

// The time of the last poll is written in the program's date and time
// formats, as the table and info windows write theirs.
TEST_F(RemoteUsmSnmpdTest, TheLastPollTimeUsesTheProgramsDateAndTimeFormats) {
  const TFormatSettings before = FormatSettings();
  SetFormatSettings({"%Y~%m~%d", "%H.%M.%S"});
  OpenWindow();
  const std::string status = window_->PanelText(3).toStdString();
  SetFormatSettings(before);
  EXPECT_TRUE(
      std::regex_match(status, std::regex(R"(Last successful poll at \d{4}~\d\d~\d\d \d\d\.\d\d\.\d\d)")))
      << status;
}

// Agents that answer badly: one whose answer does not move on, and one whose
// every answer carries genErr outside its bindings. The walk ends in error
// at the first such answer, not as a successful poll nor for ever.
class RemoteUsmBadAgentTest : public securitytest::QueryWindowsTest {};

TEST_F(RemoteUsmBadAgentTest, AStalledOrRefusingAgentEndsTheWalkInError) {
  const struct {
    const char *name;
    bool repeats;
    int status;
    const char *panel;
  } rows[] = {
      {"the same binding again", true, 0, "The agent returned an OID that does not increase."},
      {"genErr outside the bindings", false, 5, "Snmp protocol error: Generic error."},
      // An agent that refuses the table: the one binding asked for comes
      // back with the status and an index past it.
      {"authorizationError past the binding", false, 16, "Snmp protocol error: Authorization error."},
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.name);
    kxtest::EndlessAgent agent;
    ASSERT_TRUE(agent.Listening());
    agent.errorStatus = r.status;
    agent.errorIndex = r.status == 16 ? 50 : 0;
    if (r.repeats)
      agent.answer = [](int, HSNMP_VBL out) {
        smiUINT32 arcs[] = {1, 3, 6, 1, 6, 3, 15, 1, 2, 2, 1, 3, 5, 128, 0, 0, 0, 1, 4, 117, 115, 114, 49};
        smiOID oid{static_cast<smiUINT32>(std::size(arcs)), arcs};
        smiVALUE value{};
        value.syntax = SNMP_SYNTAX_OID;
        smiUINT32 none[] = {1, 3, 6, 1, 6, 3, 10, 1, 1, 1};
        value.value.oid = {static_cast<smiUINT32>(std::size(none)), none};
        SnmpSetVb(out, 0, &oid, &value);
        return true;
      };
    TAgentProfile ap;
    LoopbackProfile(ap, agent.Port(), SPV_SNMPv2c);
    ap.bFUseGetBulk = true;
    auto window = std::make_unique<TFormRemoteUsmUsers>(ap, "127.0.0.1");
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->State() != AUUS_WORKING; }, 30000));
    EXPECT_EQ(window->State(), AUUS_ERROR);
    EXPECT_EQ(window->PanelText(3).toStdString(), r.panel);
    EXPECT_LE(agent.Requests(), 2);
    window.reset();
  }
}

// A refused SET: the box names the operation and the agent's error, and the
// table is read again with the row that was selected.
TEST_F(RemoteUsmSnmpdTest, ARefusedSetIsShownAndFollowedByARefresh) {
  OpenWindow();
  const int rows = window_->ListViewAgentUsers()->topLevelItemCount();
  ASSERT_TRUE(window_->SelectUser("md5user"));
  std::string box;
  kxtest::WhenModalShown(
      [&box](QWidget *w) {
        if (auto *t = dynamic_cast<kx::qt::TaskDialog *>(w))
          box = (t->Spec().mainInstruction + "|" + t->Spec().content).toStdString();
        QTest::keyClick(w, Qt::Key_Escape);
      },
      30000);
  // The row of an existing user cannot be created again.
  ASSERT_TRUE(window_->CommitUsmUserChange(uuoClone, "shauser", {}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !box.empty(); }, 30000));
  WaitIdle();
  EXPECT_EQ(box.rfind("Failed to clone the user! Error: ", 0), 0u) << box;
  EXPECT_EQ(window_->State(), AUUS_READY) << window_->PanelText(3).toStdString();
  EXPECT_TRUE(window_->PanelText(3).startsWith("Last successful poll at "));
  EXPECT_EQ(window_->ListViewAgentUsers()->topLevelItemCount(), rows);
  EXPECT_EQ(window_->SelectedSecurityName(), "md5user");
}

// The clone is one SET with the write community: usmUserStatus
// createAndWait(5) and usmUserCloneFrom, both under snmpd's engine ID.
TEST_F(RemoteUsmSnmpdTest, TheCloneIsOneSetOnTheWire) {
  OpenWindow(SPV_SNMPv2c);
  ASSERT_TRUE(window_->SelectUser("shauser"));
  std::string engine;
  const std::string hex = SuiteAgent::Agent()->EngineIdHex();
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    engine += "." + std::to_string(std::stoi(hex.substr(i, 2), nullptr, 16));
  engine = std::to_string(hex.size() / 2) + engine;
  kxtest::TsharkCapture capture;
  const bool capturing = capture.Start(SuiteAgent::Port(), 8, 20);
  ASSERT_TRUE(window_->CommitUsmUserChange(uuoClone, "dave", {}));
  WaitIdle();
  EXPECT_EQ(window_->SelectedSecurityName(), "dave");
  EXPECT_EQ(Cell("dave", 5), "notInService(2)");
  if (!capturing) {
    KXTEST_REQUIRE_TOOL("tshark");
    FAIL() << capture.Error();
  }
  const std::string wire = capture.Dissect();
  size_t sets = 0;
  const std::string pdu = "data: set-request";
  for (size_t at = wire.find(pdu); at != std::string::npos; at = wire.find(pdu, at + 1)) ++sets;
  EXPECT_EQ(sets, 1u) << wire;
  const std::string entry = "1.3.6.1.6.3.15.1.2.2.1.";
  const size_t status = wire.find(entry + "13." + engine + ".4.100.97.118.101");
  const size_t clone = wire.find(entry + "4." + engine + ".4.100.97.118.101");
  EXPECT_NE(status, std::string::npos) << engine << "\n" << wire;
  EXPECT_NE(clone, std::string::npos) << wire;
  EXPECT_LT(status, clone);
  EXPECT_NE(wire.find(entry + "3." + engine + ".7.115.104.97.117.115.101.114"), std::string::npos) << wire;
  EXPECT_NE(wire.find("community: private"), std::string::npos);
  // The new row goes again.
  kxtest::WhenModalShown([](QWidget *w) {
    if (auto *t = dynamic_cast<kx::qt::TaskDialog *>(w)) t->Button(kx::qt::IDYES)->click();
  });
  window_->ActionDeleteUserExecute();
  WaitIdle();
  EXPECT_EQ(Cell("dave", 1), "(missing)");
}

// Header clicks sort ascending, then descending; the sort and the layout are
// stored when the window hides and the next window opens unsorted.
TEST_F(RemoteUsmSnmpdTest, SortingAndStoredLayout) {
  OpenWindow();
  auto names = [&] {
    auto *list = window_->ListViewAgentUsers();
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(1);
    return texts;
  };
  auto sorted = [](QStringList texts, bool ascending) {
    std::stable_sort(texts.begin(), texts.end(), [&](const QString &a, const QString &b) {
      const int c = QString::compare(a, b, Qt::CaseInsensitive);
      return ascending ? c < 0 : c > 0;
    });
    return texts;
  };
  const QStringList original = names();
  window_->ListViewAgentUsersColumnClick(1);
  EXPECT_EQ(names(), sorted(original, true));
  window_->ListViewAgentUsersColumnClick(1);
  EXPECT_EQ(names(), sorted(original, false));
  window_->ListViewAgentUsersColumnClick(0);
  EXPECT_EQ(window_->ListViewAgentUsers()->topLevelItem(0)->text(0), "1");
  window_->ListViewAgentUsersColumnClick(1);
  window_->ListViewAgentUsersColumnClick(1);
  // A refresh keeps the order.
  window_->SpeedButtonRefreshClick();
  WaitIdle();
  EXPECT_EQ(names(), sorted(original, false));
  window_->setGeometry(40, 50, 700, 420);
  window_->close();
  const TRegistryIniFile settings = TRegistryIniFile::VantageSettings();
  EXPECT_EQ(settings.ReadInteger("Preferences\\AgentUsmUsers", "InitialColumnSorted", -1), 1);
  EXPECT_EQ(settings.ReadInteger("Preferences\\AgentUsmUsers", "InitialSortDirection", -1), 1);
  EXPECT_EQ(settings.ReadInteger("Layouts\\AgentUsmUsers", "Width", -1), 700);
  EXPECT_EQ(settings.ReadInteger("Layouts\\AgentUsmUsers", "Height", -1), 420);
  OpenWindow();
  EXPECT_EQ(window_->SortedColumn(), -1);
  EXPECT_EQ(window_->nInitialColumnSorted, 1);
  EXPECT_EQ(window_->size(), QSize(700, 420));
  EXPECT_EQ(names(), original);
}

INSTANTIATE_TEST_SUITE_P(Users, RemoteUsmRoad,
                         ::testing::Values(Road{"shauser", "alice", "SHA", "shapassword1", "alicepassword1",
                                                "AES", "aespassword1", "aliceprivacy1"},
                                           Road{"md5user", "carol", "MD5", "md5password1", "carolpassword1",
                                                "DES", "despassword1", "carolprivacy1"}));

}  // namespace
