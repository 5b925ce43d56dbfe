// The remote administration windows with the USM, VACM and framework MIB
// modules loaded: the protocols are named by the modules, the security
// level by its textual convention, and a security model that the modules
// render as a bare number keeps the built-in text.
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include "query/SnmpEngineThread.h"
#include "query_windows_support.h"
#include "securitygui/RemoteUsmUsersWindow.h"
#include "securitygui/VacmDialog.h"
#include "testsupport/run_program.h"
#include "testsupport/snmpd.h"
#include "vault/vault.h"

namespace {

using namespace qtest;

// Reads one agent, shared by the suite, through the user manager and the VACM wizard, and compares
// single cells of their lists. Before each test the MIB sources are copied into a temporary
// folder, compiled and loaded, and only then does the engine thread start and become the global
// EngineThread. The test waits for each window to leave its working state, then looks rows up by
// name. TearDown goes the other way: windows, thread, modules, then the base fixture.
class RemoteAdminMibTest : public securitytest::QueryWindowsTest {
 protected:
  static void SetUpTestSuite() {
    kxtest::SnmpdOptions options;
    options.defaultAccess = false;
    // Only shauser gets an access line; md5user exists just to be listed with other protocols. The
    // g1 entry, model usm and level priv, is the row the wizard check looks up.
    options.extraConfig = {
        "createUser shauser SHA \"shapassword1\" AES \"aespassword1\"",
        "createUser md5user MD5 \"md5password1\" DES \"despassword1\"",
        "rwuser shauser priv",
        "view sysview included .1.3.6.1.2.1.1",
        "access g1 \"\" usm priv exact sysview none none",
    };
    SuiteAgent::Start(options);
  }
  static void TearDownTestSuite() { SuiteAgent::Stop(); }
  void SetUp() override {
    QueryWindowsTest::SetUp();
    // A skip or failure here still runs TearDown, with thread_ left null.
    if (kxtest::MibCorpusFolders().empty()) {
      if (getenv("CI") && std::string(getenv("CI")) == "true") FAIL() << "no MIB corpus";
      GTEST_SKIP() << "the MIB corpus (erlang-snmp) is not installed";
    }
    // The compile result is dropped because a module that did not compile fails the load below.
    kxtest::CopyMibCorpus(env_.Path("src"));
    (void)kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), env_.Path("src"),
                                   env_.Path("out"));
    // Modules come after those they import from: the USM and VACM modules need the framework
    // module, and that one the SNMPv2 ones.
    for (const char *module : {"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMP-FRAMEWORK-MIB",
                               "SNMP-USER-BASED-SM-MIB", "SNMP-VIEW-BASED-ACM-MIB"})
      ASSERT_TRUE(VltLoadModule(module)) << module << " " << VltGetLastError();
    thread_ = new TSnmpEngineThread(true);
    EngineThread = thread_;
  }
  void TearDown() override {
    // Both windows go while the engine thread still runs. The wizard's QPointer turns null if the
    // window was already destroyed, and deleting null does nothing.
    users_.reset();
    delete wizard_.data();
    if (thread_) {
      EXPECT_EQ(thread_->Stop(), static_cast<int>(kEngineThreadStopped));
      EngineThread = nullptr;
      delete thread_;
    }
    VltUnloadAllModules();
    QueryWindowsTest::TearDown();
  }
  void Profile(TAgentProfile &ap) {
    LoopbackProfile(ap, SuiteAgent::Port(), SPV_SNMPv3);
    UsmUser(ap, "shauser", apHmacSha, "shapassword1", ppCfbAes128, "aespassword1");
  }
  // Returns the text from the first row whose key matches; an absent row gives "(missing)", so the
  // comparison fails readably.
  static QString CellOf(QTreeWidget *list, int keyColumn, const QString &key, int column) {
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      if (list->topLevelItem(i)->text(keyColumn) == key) return list->topLevelItem(i)->text(column);
    return "(missing)";
  }

  TSnmpEngineThread *thread_ = nullptr;
  std::unique_ptr<TFormRemoteUsmUsers> users_;
  QPointer<TFormRemoteVacm> wizard_;
};

TEST_F(RemoteAdminMibTest, TextsOfTheLoadedModules) {
  if (!SuiteAgent::Require()) return;
  TAgentProfile ap;
  Profile(ap);
  users_ = std::make_unique<TFormRemoteUsmUsers>(ap, "127.0.0.1");
  users_->show();
  // qWaitFor keeps processing events, so the window can finish its read; the state is then checked
  // apart from the timeout.
  ASSERT_TRUE(QTest::qWaitFor([&] { return users_->State() != AUUS_WORKING; }, 30000));
  ASSERT_EQ(users_->State(), AUUS_READY) << users_->PanelText(3).toStdString();
  QTreeWidget *list = users_->ListViewAgentUsers();
  EXPECT_EQ(CellOf(list, 1, "shauser", 2), "usmHMACSHAAuthProtocol");
  EXPECT_EQ(CellOf(list, 1, "md5user", 2), "usmHMACMD5AuthProtocol");
  EXPECT_EQ(CellOf(list, 1, "md5user", 3), "usmDESPrivProtocol");

  wizard_ = new TFormRemoteVacm(ap);
  wizard_->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return wizard_->State() != RVS_WORKING; }, 30000));
  ASSERT_EQ(wizard_->State(), RVS_READY);
  QTreeWidget *access = wizard_->PageList(tvsAccess);
  EXPECT_EQ(CellOf(access, 1, "g1", 3), "USM(3)");
  EXPECT_EQ(CellOf(access, 1, "g1", 4), "authPriv(3)");
  EXPECT_EQ(CellOf(wizard_->PageList(tvsUsmUsers), 1, "shauser", 2), "usmHMACSHAAuthProtocol");
}

}  // namespace
