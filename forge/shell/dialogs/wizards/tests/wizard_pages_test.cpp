// The wizards' pages driven through their buttons offscreen, over modules
// that anvil compiled: the page order of the new-module wizard by what the
// vendor search finds, the names it proposes and the choice Finish hands
// over; the consistency wizard's start from the tree's pop-up, its pages
// for an SMIv1 module and a repair through page 5.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <filesystem>

#include "forge_files_test_util.h"
#include "forgefiles/ModuleImport.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgetree/TreeEditor.h"
#include "forgewizards/ConsistencyWizard.h"
#include "forgewizards/NewModuleWizard.h"
#include "kxdocview/CommandIds.h"
#include "mibhelpers/VaultHlp.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"
#include "vault/vault.h"

namespace forge {
namespace {

namespace fs = std::filesystem;
using kx::docview::ID_WIZBACK;
using kx::docview::ID_WIZFINISH;
using kx::docview::ID_WIZNEXT;

std::string VendorModule(const std::string &name, const std::string &node) {
  return name + " DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n" + node +
         " OBJECT IDENTIFIER ::= { enterprises 99970 }\n" + node + "Sub OBJECT IDENTIFIER ::= { " + node +
         " 1 }\nEND\n";
}

const char *kFixModule =
    "FIX-PAGE-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, enterprises FROM SNMPv2-SMI;\n"
    "fixPage MODULE-IDENTITY LAST-UPDATED \"202401020304Z\" ORGANIZATION \"Org\" CONTACT-INFO \"C\"\n"
    "    DESCRIPTION \"D.\" ::= { enterprises 99960 }\n"
    "TruthValue ::= INTEGER { true(1), false(2) }\n"
    "TruthVal ::= INTEGER\n"
    "fixPageFlag OBJECT-TYPE SYNTAX TruthValue MAX-ACCESS read-write STATUS current\n"
    "    DESCRIPTION \"A flag.\" ::= { fixPage 1 }\n"
    "fixPageOther OBJECT-TYPE SYNTAX TruthVal MAX-ACCESS read-write STATUS current\n"
    "    DESCRIPTION \"Another.\" ::= { fixPage 2 }\n"
    "END\n";

class WizardPagesTest : public testing::Test {
 protected:
  // One compiled registry for both suites of this program.
  static void SetUpTestSuite() {
    if (env_ != nullptr) return;
    env_ = new kxtest::TempEnvironment;
    fs::path src = env_->Path("src");
    forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"});
    forgetest::WriteFile(src / "VENDOR-B-MIB.mib", VendorModule("VENDOR-B-MIB", "vendorB"));
    forgetest::WriteFile(src / "VENDOR-A-MIB.mib", VendorModule("VENDOR-A-MIB", "vendorA"));
    forgetest::WriteFile(src / "FIX-PAGE-MIB.mib", kFixModule);
    output_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db"));
    vendors_.Entries() = {{"Acme Networks", 4242}, {"Two Roots Inc", 99970}};
    vendors_.Sort();
  }
  static void TearDownTestSuite() {
    CVaultHlp::Instance().UnloadAll();
    VltUnloadAllModules();
  }

  static void Press(kx::docview::PropertySheet &sheet, int button) {
    QPushButton *b = sheet.Button(button);
    ASSERT_TRUE(b != nullptr && b->isVisible() && b->isEnabled()) << button;
    b->click();
  }
  static int Dialog(kx::docview::PropertySheet &sheet) {
    return static_cast<WizardPage *>(sheet.GetActivePage())->DialogId();
  }

  static kxtest::TempEnvironment *env_;
  static std::string output_;
  static IanaVendorList vendors_;
};
kxtest::TempEnvironment *WizardPagesTest::env_ = nullptr;
std::string WizardPagesTest::output_;
IanaVendorList WizardPagesTest::vendors_;

TEST_F(WizardPagesTest, NewModulePageOrderFollowsTheVendorSearch) {
  struct Case {
    const char *vendor;
    std::vector<int> forward;  // pages reached by Next from 270
    std::vector<int> back;     // then by Back
  };
  const Case cases[] = {
      // Two modules under the number: 277, sorted, then 274; Back returns to 277.
      {"Two Roots Inc", {kPageFound, kPageRoot}, {kPageFound, kPageSource}},
      // None: straight to the names, and Back to the source page.
      {"Acme Networks", {kPageNames}, {kPageSource}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.vendor);
    std::vector<SkeletonChoice> made;
    CNewMibModuleWizard wizard(nullptr, nullptr, false, nullptr,
                               [&](const SkeletonChoice &choice) {
                                 made.push_back(choice);
                                 return true;
                               },
                               vendors_);
    wizard.show();
    ASSERT_TRUE(wizard.SetActivePage(0));
    Press(wizard, ID_WIZNEXT);
    ASSERT_EQ(Dialog(wizard), kPageSource);
    wizard.step2->VendorName()->setText(QString::fromUtf8(c.vendor));
    for (int page : c.forward) {
      Press(wizard, ID_WIZNEXT);
      ASSERT_EQ(Dialog(wizard), page);
      if (page == kPageFound) {
        QTreeWidget *list = wizard.step6->List();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0), "VENDOR-A-MIB");
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
      }
      if (page == kPageRoot) {
        std::string module;
        wizard.QuerySiblings(WizQueryImportModule, &module);
        EXPECT_EQ(module, "VENDOR-A-MIB");
        EXPECT_GT(wizard.step3->Tree()->topLevelItemCount(), 0);
      }
      if (page == kPageNames) {
        EXPECT_EQ(wizard.step4->ModuleName()->text(), "ACME-GLOBAL-REG");
        EXPECT_EQ(wizard.step4->Prefix()->text(), "acme");
        EXPECT_EQ(wizard.step4->Samples()->toPlainText(), "acmeIndex\nacmeName\nacmeSecurity\nacmeStatus");
        // Invalid names keep Next disabled.
        wizard.step4->ModuleName()->setText("acme-mib");
        EXPECT_FALSE(wizard.Button(ID_WIZNEXT)->isEnabled());
        wizard.step4->ModuleName()->setText("ACME-GLOBAL-REG");
        Press(wizard, ID_WIZNEXT);
        ASSERT_EQ(Dialog(wizard), kPagePreview);
        Press(wizard, ID_WIZFINISH);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_TRUE(made[0].globalRegistration);
        EXPECT_EQ(made[0].enterprise, 4242u);
        EXPECT_EQ(made[0].moduleName, "ACME-GLOBAL-REG");
        break;
      }
    }
    if (!made.empty()) continue;
    for (int page : c.back) {
      Press(wizard, ID_WIZBACK);
      ASSERT_EQ(Dialog(wizard), page);
    }
  }
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u) << "the pages released their modules";
}

TEST_F(WizardPagesTest, ImportModeGoesToTheRootPageAndFinishNamesTheRoot) {
  std::vector<SkeletonChoice> made;
  CNewMibModuleWizard wizard(nullptr, nullptr, false, nullptr,
                             [&](const SkeletonChoice &choice) {
                               made.push_back(choice);
                               return true;
                             },
                             vendors_);
  wizard.show();
  ASSERT_TRUE(wizard.SetActivePage(0));
  Press(wizard, ID_WIZNEXT);
  wizard.step2->ImportMode()->click();
  wizard.step2->Modules()->setCurrentText("FIX-PAGE-MIB");
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageRoot);
  // Next only on a node of the module.
  QTreeWidgetItem *root = FindTreeItemByOid(wizard.step3->Tree(), "1.3.6.1.4.1.99960");
  ASSERT_NE(root, nullptr);
  wizard.step3->Tree()->setCurrentItem(FindTreeItemByOid(wizard.step3->Tree(), "1.3.6.1.4.1"));
  EXPECT_FALSE(wizard.Button(ID_WIZNEXT)->isEnabled());
  wizard.step3->Tree()->setCurrentItem(root);
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageNames);
  EXPECT_EQ(wizard.step4->ModuleName()->text(), "FIX-UNTITLED-MIB");
  Press(wizard, ID_WIZNEXT);
  // The preview shows the skeleton under R.
  ASSERT_EQ(Dialog(wizard), kPagePreview);
  QTreeWidgetItem *r = FindTreeItemByOid(wizard.step5->Tree(), "1.3.6.1.4.1.99960");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->child(r->childCount() - 1)->text(0), "mibModule");
  wizard.step5->Layout()->click();
  EXPECT_FALSE(wizard.step5->Groups()->isEnabled());
  EXPECT_EQ(r->childCount(), 0);  // its OBJECT-TYPEs are not drawn
  Press(wizard, ID_WIZFINISH);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FALSE(made[0].globalRegistration);
  EXPECT_EQ(made[0].module, "FIX-PAGE-MIB");
  EXPECT_EQ(made[0].rootOid, "1.3.6.1.4.1.99960");
  EXPECT_FALSE(made[0].layout);
}

TEST(VendorPicker, TypeToFindWrapsAndIgnoresCase) {
  std::vector<IanaVendorEntry> entries = {{"Acme", 1}, {"beta", 2}, {"Bravo", 3}, {"Cisco", 4}};
  struct Case {
    const char *text;
    int start, row;
  };
  const Case cases[] = {{"b", 0, 1}, {"B", 2, 2}, {"b", 3, 1}, {"ACM", 2, 0}, {"a", 9, 0}, {"z", 0, -1}, {"br", 0, 2}};
  for (const Case &c : cases) EXPECT_EQ(FindVendorRow(entries, c.text, c.start), c.row) << c.text << c.start;
  EXPECT_EQ(FindVendorRow({}, "a", 0), -1);
}

class ConsistencyPagesTest : public WizardPagesTest {
 protected:
  static void TearDownTestSuite() {
    WizardPagesTest::TearDownTestSuite();
    delete env_;
    env_ = nullptr;
  }
  void Open(CForgeDoc &doc, int version) {
    LoadRegisteredModules();
    auto broken = std::make_unique<CBrokenMibInfo>();
    for (const char *name : {"TruthValue", "TruthVal"})
      broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(name, 3));
    doc.SetBrokenInfo(std::move(broken));
    PolicyQuestions answers(AlwaysAnswer(kAnswerYes));
    ModuleImporter importer(doc);
    ASSERT_EQ(importer.ImportModule("FIX-PAGE-MIB"), 1)
        << (importer.Failures().empty() ? output_ : importer.Failures().front());
    if (version == kSmiV1) doc.GetTreeView()->SetSmiVersion(kSmiV1, true);
  }
  void TearDown() override { CVaultHlp::Instance().UnloadAll(); }
};

TEST_F(ConsistencyPagesTest, PopupStartRepairsThroughTheImportPage) {
  CForgeDoc doc;
  Open(doc, kSmiV2);
  TreeEditor editor(doc);
  ItemId truth = FindBrokenTypeItem(editor, "TruthValue");
  CBrokenTaWizard wizard(nullptr, editor, truth);
  wizard.show();
  ASSERT_EQ(Dialog(wizard), kPageRepair);
  // Back reaches the list with the item selected.
  Press(wizard, ID_WIZBACK);
  ASSERT_EQ(Dialog(wizard), kPageChooseTa);
  ASSERT_NE(wizard.step2->List()->currentItem(), nullptr);
  EXPECT_EQ(wizard.step2->List()->currentItem()->text(), "TruthValue");
  Press(wizard, ID_WIZNEXT);
  // "Find import module" is preselected.
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageImport);
  QTreeWidget *list = wizard.step5->List();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "SNMPv2-TC");
  EXPECT_FALSE(wizard.Button(ID_WIZFINISH)->isEnabled());
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_TRUE(wizard.step5->Information()->toPlainText().contains("SNMPv2-TC"));
  Press(wizard, ID_WIZFINISH);
  EXPECT_FALSE(doc.GetBrokenInfo()->IsBrokenType("TruthValue"));
  EXPECT_TRUE(doc.GetBrokenInfo()->IsBrokenType("TruthVal"));
}

TEST_F(ConsistencyPagesTest, MismatchPreselectsAndSmiV1DefinesTypeAssignmentsOnly) {
  CForgeDoc doc;
  Open(doc, kSmiV1);
  TreeEditor editor(doc);
  CBrokenTaWizard wizard(nullptr, editor, FindBrokenTypeItem(editor, "TruthVal"));
  wizard.show();
  ASSERT_TRUE(wizard.SetActivePage(2));
  wizard.step3->Choice()->button(2)->click();
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageDefine);
  EXPECT_FALSE(wizard.step6->DefineAs()->isEnabled());
  ASSERT_EQ(wizard.step6->DefineAs()->count(), 1);
  EXPECT_EQ(wizard.step6->DefineAs()->itemText(0), "Type assignment");
  Press(wizard, ID_WIZBACK);
  wizard.step3->Choice()->button(0)->click();
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageMismatch);
  QComboBox *types = wizard.step4->Types();
  // No broken name among the types.
  EXPECT_EQ(types->findText("TruthValue"), -1);
  EXPECT_EQ(types->findText("TruthVal"), -1);
  ASSERT_GE(types->currentIndex(), 0);
  types->setCurrentText("INTEGER");
  Press(wizard, ID_WIZFINISH);
  EXPECT_FALSE(doc.GetBrokenInfo()->IsBrokenType("TruthVal"));
}

}  // namespace
}  // namespace forge
