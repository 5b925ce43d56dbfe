// Keyboard focus in the main window after the commands that make or pick a
// document: the new module's tree has the focus once the new-module wizard
// closes, and a Window menu item puts the focus into its document's tree
// even when that window is the only one and already active.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>

#include "forge_files_test_util.h"
#include "forge_program_fixture.h"
#include "forgeshell/ForgeCommands.h"
#include "forgeshell/ForgeFrame.h"
#include "forgeshell/ForgeView.h"
#include "forgewizards/NewModuleWizard.h"
#include "kxdocview/CommandIds.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge::shell {
namespace {

class KeyboardFocus : public forgetest::ForgeProgramTest {
 protected:
  // The wizard's preview draws the module the new one registers under.
  static void SetUpTestSuite() {
    suite_ = std::make_unique<forgetest::SuiteModules>();
    forgetest::CopyCorpusModules(suite_->Src(), {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"});
    suite_->Compile();
  }
  static void TearDownTestSuite() { suite_.reset(); }
  void SetUp() override {
    StartProgram();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QApplication::setActiveWindow(frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  }
  void TearDown() override { StopProgram(); }

  ForgeFrame *ActiveChild() const { return dynamic_cast<ForgeFrame *>(frame->MDIGetActive()); }
  // Whether the keyboard focus is in the tree of the active document.
  bool FocusInActiveTree() const {
    ForgeFrame *child = ActiveChild();
    QWidget *focus = QApplication::focusWidget();
    return child != nullptr && child->TreeView() != nullptr && focus != nullptr &&
           (focus == child->TreeView() || child->TreeView()->isAncestorOf(focus));
  }

  static std::unique_ptr<forgetest::SuiteModules> suite_;
};

std::unique_ptr<forgetest::SuiteModules> KeyboardFocus::suite_;

// The wizard finished as a user finishes it, Next on each page and Finish on
// the last, message boxes answered with their first button.
TEST_F(KeyboardFocus, TheNewModulesTreeHasTheFocusWhenTheWizardCloses) {
  const QDeadlineTimer deadline(20000);
  bool finished = false;
  QTimer driver;
  driver.setInterval(10);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
      if (!box->buttons().isEmpty()) box->buttons().front()->click();
      return;
    }
    auto *wizard = dynamic_cast<CNewMibModuleWizard *>(modal);
    if (wizard == nullptr || !wizard->isVisible()) return;
    if (deadline.hasExpired()) {
      wizard->reject();
      return;
    }
    if (wizard->step2->isVisible() && wizard->step2->VendorName()->text().isEmpty())
      wizard->step2->VendorName()->setText(QStringLiteral("Not Listed"));
    QPushButton *finish = wizard->Button(kx::docview::ID_WIZFINISH);
    QPushButton *next = wizard->Button(kx::docview::ID_WIZNEXT);
    // Pressed from the event loop: a page's message box is answered on a
    // later turn of this driver.
    if (finish != nullptr && finish->isVisible() && finish->isEnabled()) {
      finished = true;
      QTimer::singleShot(0, finish, &QPushButton::click);
    } else if (next != nullptr && next->isVisible() && next->isEnabled()) {
      QTimer::singleShot(0, next, &QPushButton::click);
    }
  });
  driver.start();
  ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_WIZARD));
  driver.stop();
  ASSERT_TRUE(finished) << "the wizard did not reach Finish\n" << suite_->Output();
  ASSERT_EQ(Documents().size(), 1u);
  ASSERT_NE(ActiveChild(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return FocusInActiveTree(); }, 5000))
      << "focus: "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}

// The only window's item in the Window menu, chosen while the focus is
// outside the document, brings the focus back into its tree.
TEST_F(KeyboardFocus, TheWindowMenuItemFocusesTheOnlyDocument) {
  ASSERT_TRUE(frame->ExecuteCommand(ID_NEW_SMIV2));
  ASSERT_NE(ActiveChild(), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return FocusInActiveTree(); }, 5000));
  // The focus elsewhere in the main window: a field of its own.
  auto *outside = new QLineEdit(frame);
  outside->show();
  outside->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == outside; }, 5000));
  ASSERT_TRUE(frame->ExecuteCommand(kx::docview::AFX_IDM_FIRST_MDICHILD));
  EXPECT_TRUE(QTest::qWaitFor([&] { return FocusInActiveTree(); }, 5000));
  delete outside;
}

}  // namespace
}  // namespace forge::shell
