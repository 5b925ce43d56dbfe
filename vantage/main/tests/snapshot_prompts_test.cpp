// The prompts the main window lends the snapshot windows, each answered as a
// user would: the MIB tree's OID picker, the OID and value prompt of one
// binding, the one-line text prompt.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstring>

#include "common/StaticFunctions.h"
#include "common/ValueRendering.h"
#include "dialog_driver.h"
#include "main/SnapshotPrompts.h"
#include "mib_test_support.h"
#include "mibnodegui/OidSelectDialog.h"
#include "multigui/PromptForOidMiniDlg.h"
#include "query/AgentProfile.h"

namespace {

// Each test registers a handler with WhenModalShown and then calls a prompt through services_. The
// handler has to be registered first, because the prompt call does not return until its dialog has
// been closed.
class SnapshotPromptsTest : public mibtest::MibTest {
 protected:
  void SetUp() override {
    MibTest::SetUp();
    FillSnapshotPrompts(services_);
  }
  TSnapshotWindowServices services_;
};

TEST_F(SnapshotPromptsTest, TextPromptGivesTheTypedTextOnlyOnOk) {
  QString title;
  kxtest::WhenModalShown([&](QWidget *box) {
    title = box->windowTitle();
    box->findChild<QLineEdit *>()->setText(QStringLiteral("lab pair"));
    static_cast<QDialog *>(box)->accept();
  });
  // The variable carries text both ways: it goes in as "New session" and comes back as "lab pair"
  // once the handler accepts.
  QString text = QStringLiteral("New session");
  EXPECT_TRUE(services_.inputBox(QStringLiteral("New Session Name"),
                                 QStringLiteral("New Agent Compare session name"), text, nullptr));
  EXPECT_EQ(title, "New Session Name");
  EXPECT_EQ(text, "lab pair");
  kxtest::WhenModalShown([](QWidget *box) { static_cast<QDialog *>(box)->reject(); });
  EXPECT_FALSE(services_.inputBox(QStringLiteral("New Session Name"), QStringLiteral("name"), text, nullptr));
}

TEST_F(SnapshotPromptsTest, BindingPromptShowsTheBindingAndHandsBackCopies) {
  const mibtest::Oid oid("1.3.6.1.2.1.1.5.0");
  const mibtest::Value value = mibtest::Value::Text("old name");
  QString shownOid, shownValue;
  kxtest::WhenModalShown([&](QWidget *window) {
    auto *prompt = dynamic_cast<TPromptForOidMiniDialog *>(window);
    ASSERT_NE(prompt, nullptr);
    shownOid = prompt->ComboBoxOid->currentText();
    shownValue = prompt->ComboBoxValue->currentText();
    prompt->ComboBoxValue->setEditText(QStringLiteral("new name"));
    prompt->accept();
  });
  // Both start empty and are filled by the prompt when it is accepted.
  smiOID newOid{0, nullptr};
  smiVALUE newValue{};
  ASSERT_TRUE(services_.promptBinding(nullptr, *oid, *value, newOid, newValue));
  EXPECT_EQ(shownOid, "1.3.6.1.2.1.1.5.0");
  EXPECT_TRUE(shownValue.contains("old name"));
  // The copies outlive the prompt.
  EXPECT_EQ(OidToText(newOid), "1.3.6.1.2.1.1.5.0");
  ASSERT_EQ(newValue.syntax, SNMP_SYNTAX_OCTETS);
  // An octet string carries its length separately and need not end in NUL, so the text is built
  // from ptr and len.
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(newValue.value.string.ptr), newValue.value.string.len),
            "new name");
  // The caller owns the copies, so they are released here before the same two variables go into
  // the second prompt.
  FreeOidAndValue(&newOid, &newValue);
  kxtest::WhenModalShown([](QWidget *window) { static_cast<QDialog *>(window)->reject(); });
  EXPECT_FALSE(services_.promptBinding(nullptr, *oid, *value, newOid, newValue));
  // A cancelled prompt leaves no OID behind, so there is nothing to free after a false result.
  EXPECT_EQ(newOid.ptr, nullptr);
}

TEST_F(SnapshotPromptsTest, OidPickerPreselectsTheTextAndGivesTheChosenNodeWithItsInstance) {
  MIBTEST_REQUIRE_CORPUS();
  // SNMPv2-MIB defines sysContact and sysName; the other three are the modules it imports from.
  mibtest::LoadOnly({"SNMPv2-SMI", "SNMPv2-TC", "SNMPv2-CONF", "SNMPv2-MIB"});
  TAgentProfile ap;
  QString preselected;
  // Only registers the handler, which runs later inside selectOid. The label is therefore captured
  // by value, as the caller's temporary string is gone by then.
  auto pick = [&](const QString &label) {
    kxtest::WhenModalShown([&, label](QWidget *window) {
      auto *dialog = dynamic_cast<TOidSelectDlg *>(window);
      ASSERT_NE(dialog, nullptr);
      QTreeWidget *tree = dialog->Tree();
      // Read before setCurrentItem below replaces the preselection.
      preselected = tree->currentItem() ? tree->currentItem()->text(0) : QString();
      // Without MatchRecursive only the top-level items would be searched.
      const auto found = tree->findItems(label, Qt::MatchStartsWith | Qt::MatchRecursive);
      ASSERT_FALSE(found.isEmpty()) << label.toStdString();
      tree->setCurrentItem(found.first());
      for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->text() == "OK") return button->click();
    });
  };
  // This is sysContact, so the picker opens there. Choosing sysName, 1.3.6.1.2.1.1.5, a scalar,
  // gives back its OID with instance 0 appended: 1.3.6.1.2.1.1.5.0.
  std::string oidText = "1.3.6.1.2.1.1.4";
  pick(QStringLiteral("sysName"));
  ASSERT_TRUE(services_.selectOid(nullptr, ap, oidText));
  EXPECT_TRUE(preselected.startsWith("sysContact")) << preselected.toStdString();
  EXPECT_EQ(oidText, "1.3.6.1.2.1.1.5.0");
  // Cancel keeps the text.
  kxtest::WhenModalShown([](QWidget *window) { static_cast<QDialog *>(window)->reject(); });
  EXPECT_FALSE(services_.selectOid(nullptr, ap, oidText));
  EXPECT_EQ(oidText, "1.3.6.1.2.1.1.5.0");
  VltUnloadAllModules();
}

}  // namespace
