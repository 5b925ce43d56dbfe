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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "forge_files_test_util.h"
#include "forgefiles/ModuleImport.h"
#include "forgeforms/FormViews.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/Questions.h"
#include "forgemodel/TreeItems.h"
#include "forgesmall/SmallDialogs.h"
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

// Both vendor modules define their top node at enterprises 99970, so a search for that number
// finds two modules and the wizard has to ask which one is meant.
std::string VendorModule(const std::string &name, const std::string &node) {
  return name + " DEFINITIONS ::= BEGIN\nIMPORTS enterprises FROM SNMPv2-SMI;\n" + node +
         " OBJECT IDENTIFIER ::= { enterprises 99970 }\n" + node + "Sub OBJECT IDENTIFIER ::= { " + node +
         " 1 }\nEND\n";
}

// The module defines TruthValue and TruthVal itself so that it compiles; the consistency tests
// then declare both names broken before they import it. Each type has one object that uses it,
// which lets a test see whether the uses follow a repaired type.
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

// The preview below an item as "text[image](children ...)", children in order.
std::string Shape(const kx::qt::TreeModel &model, kx::qt::TreeItem item) {
  // The item itself is left out and only what hangs below it is written, so a leaf gives an empty
  // string. A node a with picture 30 and one child b with picture 37 reads "a[30](b[37])" when
  // asked for the parent of a.
  std::string out;
  for (kx::qt::TreeItem c = model.FirstChild(item); c != kx::qt::kTreeNone; c = model.NextSibling(c)) {
    if (!out.empty()) out += ' ';
    out += model.Item(c)->text.toStdString() + "[" + std::to_string(model.Item(c)->image) + "]";
    std::string below = Shape(model, c);
    if (!below.empty()) out += "(" + below + ")";
  }
  return out;
}

// Only direct children are compared, by exact text, and kTreeNone is the answer when none fits.
kx::qt::TreeItem FirstChildNamed(const kx::qt::TreeModel &model, kx::qt::TreeItem item, const char *text) {
  for (kx::qt::TreeItem c = model.FirstChild(item); c != kx::qt::kTreeNone; c = model.NextSibling(c))
    if (model.Item(c)->text == QString::fromUtf8(text)) return c;
  return kx::qt::kTreeNone;
}

// Revisions, a compliance and capabilities for the node information pane.
const char *kInfoModule =
    "FIX-INFO-MIB DEFINITIONS ::= BEGIN\n"
    "IMPORTS MODULE-IDENTITY, OBJECT-TYPE, Integer32, enterprises FROM SNMPv2-SMI\n"
    "    OBJECT-GROUP, MODULE-COMPLIANCE, AGENT-CAPABILITIES FROM SNMPv2-CONF;\n"
    "fixInfo MODULE-IDENTITY LAST-UPDATED \"202402030405Z\" ORGANIZATION \"Org\" CONTACT-INFO \"C\"\n"
    "    DESCRIPTION \"D.\"\n"
    "    REVISION \"202402030405Z\" DESCRIPTION \"Second.\"\n"
    "    REVISION \"202301010000Z\" DESCRIPTION \"First.\"\n"
    "    ::= { enterprises 99950 }\n"
    "fixInfoLevel OBJECT-TYPE SYNTAX Integer32 (0..10) MAX-ACCESS read-write STATUS current\n"
    "    DESCRIPTION \"A level.\" ::= { fixInfo 1 }\n"
    "fixInfoGroup OBJECT-GROUP OBJECTS { fixInfoLevel } STATUS current DESCRIPTION \"G.\" ::= { fixInfo 2 }\n"
    "fixInfoCompliance MODULE-COMPLIANCE STATUS current DESCRIPTION \"C.\"\n"
    "    MODULE FIX-INFO-MIB MANDATORY-GROUPS { fixInfoGroup }\n"
    "    OBJECT fixInfoLevel MIN-ACCESS read-only DESCRIPTION \"Read only is enough.\"\n"
    "    ::= { fixInfo 3 }\n"
    "fixInfoCaps AGENT-CAPABILITIES PRODUCT-RELEASE \"1.0\" STATUS current DESCRIPTION \"Caps.\"\n"
    "    SUPPORTS FIX-INFO-MIB INCLUDES { fixInfoGroup }\n"
    "    VARIATION fixInfoLevel ACCESS read-only DESCRIPTION \"Not written.\"\n"
    "    ::= { fixInfo 4 }\n"
    "END\n";

// The static members are shared with the fixture derived from this one: the compiled registry is
// built by whichever suite starts first and is removed by the derived suite's teardown. Tests
// drive a real wizard through its buttons and read the page they land on with Dialog.
class WizardPagesTest : public testing::Test {
 protected:
  // One compiled registry for both suites of this program.
  static void SetUpTestSuite() {
    // The derived suite runs this function again through inheritance; the check keeps it from
    // compiling a second time and losing the first environment.
    if (env_ != nullptr) return;
    env_ = new kxtest::TempEnvironment;
    fs::path src = env_->Path("src");
    forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.mib", "SNMPv2-TC.mib", "SNMPv2-CONF.mib"});
    forgetest::WriteFile(src / "VENDOR-B-MIB.mib", VendorModule("VENDOR-B-MIB", "vendorB"));
    forgetest::WriteFile(src / "VENDOR-A-MIB.mib", VendorModule("VENDOR-A-MIB", "vendorA"));
    forgetest::WriteFile(src / "FIX-PAGE-MIB.mib", kFixModule);
    forgetest::WriteFile(src / "FIX-INFO-MIB.mib", kInfoModule);
    output_ = kxtest::CompileWithAnvil((kxtest::BinaryDir() / "anvil").string(), src, env_->Path("db"));
    // The two vendors stand for the two outcomes of the search: no compiled module lies under
    // 4242, and two lie under 99970.
    vendors_.Entries() = {{"Acme Networks", 4242}, {"Two Roots Inc", 99970}};
    vendors_.Sort();
  }
  static void TearDownTestSuite() {
    // The modules are unloaded but the environment stays, because the derived suite goes on using
    // the same compiled files.
    CVaultHlp::Instance().UnloadAll();
    VltUnloadAllModules();
  }

  static void Press(kx::docview::PropertySheet &sheet, int button) {
    QPushButton *b = sheet.Button(button);
    // Clicking a disabled button does nothing in Qt, so a press is checked first and cannot pass
    // unnoticed. A failed assertion leaves only this helper and not the test, which is why callers
    // check the page after pressing.
    ASSERT_TRUE(b != nullptr && b->isVisible() && b->isEnabled()) << button;
    b->click();
  }
  // A wizard that keeps the skeleton choices it finishes with in made, shown.
  static std::unique_ptr<CNewMibModuleWizard> RecordingWizard(std::vector<SkeletonChoice> &made) {
    // The callback holds a reference to the caller's vector, so that vector must outlive the
    // wizard. Callers declare it first, and reverse destruction then ends the wizard before it.
    // Returning true reports that the skeleton was made.
    auto wizard = std::make_unique<CNewMibModuleWizard>(
        nullptr, nullptr, false, nullptr,
        [&made](const SkeletonChoice &choice) {
          made.push_back(choice);
          return true;
        },
        vendors_);
    wizard->show();
    return wizard;
  }
  static int Dialog(kx::docview::PropertySheet &sheet) {
    // The cast is unchecked and relies on the wizard's pages being derived from WizardPage.
    return static_cast<WizardPage *>(sheet.GetActivePage())->DialogId();
  }

  static kxtest::TempEnvironment *env_;
  static std::string output_;
  static IanaVendorList vendors_;
};
kxtest::TempEnvironment *WizardPagesTest::env_ = nullptr;
std::string WizardPagesTest::output_;
IanaVendorList WizardPagesTest::vendors_;

// Back and Next pressed while the vendor search dispatches events between
// modules neither leave the page nor start a second search: the search
// ends once and the wizard moves on by what it found.
TEST_F(WizardPagesTest, NextAndBackDuringTheVendorSearchDoNotReenterIt) {
  CNewMibModuleWizard wizard(nullptr, nullptr, false, nullptr, [](const SkeletonChoice &) { return true; },
                             vendors_);
  wizard.show();
  // The walk starts from the first page explicitly, so that the Next press below leads to the
  // source page.
  ASSERT_TRUE(wizard.SetActivePage(0));
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageSource);
  // A vendor with modules under its number is needed, since the end of the test expects the search
  // to reach the page that lists them.
  wizard.step2->VendorName()->setText(QStringLiteral("Two Roots Inc"));
  int steps = 0, reentered = 0;
  // The hook runs inside the search, between modules, which is the moment when dispatched events
  // could bring a second press. It uses locals by reference, and the search ends before they do.
  wizard.step2->onSearchStep = [&](size_t, const std::string &) {
    ++steps;
    EXPECT_TRUE(wizard.step2->Searching());
    EXPECT_FALSE(wizard.Button(ID_WIZNEXT)->isEnabled());
    EXPECT_FALSE(wizard.Button(ID_WIZBACK)->isEnabled());
    // The page's handlers are called directly as well, because disabled buttons alone would not
    // show that the page itself refuses. Each handler must answer kStay while a search is running.
    if (wizard.step2->OnWizardNext() != kx::docview::PropertyPage::kStay) ++reentered;
    if (wizard.step2->OnWizardBack() != kx::docview::PropertyPage::kStay) ++reentered;
    // These clicks take the path of a user's press; on disabled buttons they must leave the page
    // as it is.
    wizard.Button(ID_WIZBACK)->click();
    wizard.Button(ID_WIZNEXT)->click();
    EXPECT_EQ(Dialog(wizard), kPageSource);
  };
  // The search runs to its end inside this click, so the checks that follow see its final state.
  Press(wizard, ID_WIZNEXT);
  EXPECT_EQ(reentered, 0);
  // More than one step proves that the attempts made in the hook did not end the search after its
  // first module.
  EXPECT_GT(steps, 1);
  EXPECT_FALSE(wizard.step2->Searching());
  ASSERT_EQ(Dialog(wizard), kPageFound);
  // A second search run from within the first could list modules twice; exactly the two vendor
  // modules are expected.
  EXPECT_EQ(wizard.step6->List()->topLevelItemCount(), 2);
  // Back on the found list returns to the source page, whose buttons work again.
  Press(wizard, ID_WIZBACK);
  ASSERT_EQ(Dialog(wizard), kPageSource);
  EXPECT_TRUE(wizard.Button(ID_WIZNEXT)->isEnabled());
  EXPECT_TRUE(wizard.Button(ID_WIZBACK)->isEnabled());
}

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
    // Each case gets a fresh wizard, and its destruction at the end of the round is part of what
    // the final count of loaded modules checks.
    const auto owned = RecordingWizard(made);
    CNewMibModuleWizard &wizard = *owned;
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
        // The first row is selected on arrival, so Next works without a click and leads on with
        // VENDOR-A-MIB.
        EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
      }
      if (page == kPageRoot) {
        std::string module;
        // The pages answer questions for one another: one of them fills the string with the module
        // that the root page is to show.
        wizard.QuerySiblings(WizQueryImportModule, &module);
        EXPECT_EQ(module, "VENDOR-A-MIB");
        ASSERT_NE(wizard.step3->Tree(), nullptr);
        // The node is found by its full OID, which shows that the module's tree was really drawn
        // and not just its name passed on.
        EXPECT_NE(FindPreviewItemByOid(*wizard.step3->Tree(), "1.3.6.1.4.1.99970"), kx::qt::kTreeNone);
      }
      if (page == kPageNames) {
        // The first word of the vendor's name gives both proposals: upper case for the module
        // name, lower case for the prefix.
        EXPECT_EQ(wizard.step4->ModuleName()->text(), "ACME-GLOBAL-REG");
        EXPECT_EQ(wizard.step4->Prefix()->text(), "acme");
        EXPECT_EQ(wizard.step4->Samples()->toPlainText(), "acmeIndex\nacmeName\nacmeSecurity\nacmeStatus");
        // Invalid names keep Next disabled.
        wizard.step4->ModuleName()->setText("acme-mib");
        EXPECT_FALSE(wizard.Button(ID_WIZNEXT)->isEnabled());
        // A valid name has to enable Next again, which the following press verifies.
        wizard.step4->ModuleName()->setText("ACME-GLOBAL-REG");
        Press(wizard, ID_WIZNEXT);
        ASSERT_EQ(Dialog(wizard), kPagePreview);
        // The registration sub-trees under enterprises, Root shown and selected.
        CArborCtrl *preview = wizard.step5->Tree();
        ASSERT_NE(preview, nullptr);
        // The model belongs to the preview control and is only borrowed here, so it must not be
        // used after the wizard has gone.
        const kx::qt::TreeModel &model = *preview->GetTreeCtrl()->Model();
        kx::qt::TreeItem enterprises = FindPreviewItemByOid(*preview, "1.3.6.1.4.1");
        ASSERT_NE(enterprises, kx::qt::kTreeNone);
        kx::qt::TreeItem top = FirstChildNamed(model, enterprises, "acmeRoot");
        ASSERT_NE(top, kx::qt::kTreeNone);
        // The expected text begins with the children of acmeRoot, because Shape leaves out the
        // item it is given. Picture 37 marks the module identity and 30 the plain registration
        // nodes.
        EXPECT_EQ(Shape(model, top), "acmeReg[30](acmeModules[30](acmeGlobalModule[37])) acmeGeneric[30] "
                                     "acmeProducts[30] acmeCaps[30] acmeReqs[30] acmeExpr[30]");
        EXPECT_EQ(preview->GetTreeCtrl()->CurrentItem(), top);
        // The global layout has no conformance groups, so the check box for them is hidden and not
        // merely disabled.
        EXPECT_FALSE(wizard.step5->Groups()->isVisible());
        Press(wizard, ID_WIZFINISH);
        // One entry shows that Finish called the callback once; the fields below are read from
        // that entry.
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
  // The count is taken after both wizards are destroyed, so it covers the modules loaded by the
  // search as well as the one shown on the root page.
  EXPECT_EQ(CVaultHlp::Instance().Count(), 0u) << "the pages released their modules";
}

// A private enterprise number is an OID arc: every unsigned 32-bit value
// typed into the number field reaches Finish as typed, none loses a digit.
TEST_F(WizardPagesTest, TypedEnterpriseNumberKeepsEveryDigit) {
  // 2147483648 is one above the largest signed 32-bit value and 4294967295 is the largest unsigned
  // one, so a field or a variable that holds a signed int would clip or change them.
  const struct {
    const char *typed;
    uint32_t enterprise;
  } cases[] = {{"99999", 99999u}, {"2147483648", 2147483648u}, {"4294967295", 4294967295u}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    std::vector<SkeletonChoice> made;
    const auto owned = RecordingWizard(made);
    CNewMibModuleWizard &wizard = *owned;
    ASSERT_TRUE(wizard.SetActivePage(0));
    Press(wizard, ID_WIZNEXT);
    ASSERT_EQ(Dialog(wizard), kPageSource);
    // The name is not in the vendor list, so the list offers no number of its own and the typed
    // one has to count.
    wizard.step2->VendorName()->setText(QStringLiteral("Not Listed"));
    // The field is emptied first, or the typed digits would join a number already standing there.
    wizard.step2->Number()->clear();
    // Real key events are sent because they pass through the field's own input checks, where a
    // limit on length or range would swallow a digit.
    QTest::keyClicks(wizard.step2->Number(), QString::fromLatin1(c.typed));
    EXPECT_EQ(wizard.step2->Number()->text().toStdString(), c.typed);
    Press(wizard, ID_WIZNEXT);
    // No compiled module lies under these numbers, so the search finds nothing and the names page
    // comes next.
    ASSERT_EQ(Dialog(wizard), kPageNames);
    // The proposed names are accepted unchanged; they are valid, so Next is enabled at once.
    Press(wizard, ID_WIZNEXT);
    ASSERT_EQ(Dialog(wizard), kPagePreview);
    Press(wizard, ID_WIZFINISH);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(made[0].globalRegistration);
    // This compares the number after its way through the field, the search and the pages, not just
    // the text shown in the field.
    EXPECT_EQ(made[0].enterprise, c.enterprise);
  }
}

TEST_F(WizardPagesTest, ImportModeGoesToTheRootPageAndFinishNamesTheRoot) {
  std::vector<SkeletonChoice> made;
  const auto owned = RecordingWizard(made);
  CNewMibModuleWizard &wizard = *owned;
  ASSERT_TRUE(wizard.SetActivePage(0));
  Press(wizard, ID_WIZNEXT);
  wizard.step2->ImportMode()->click();
  // The module is picked by its name, since its position among the registered modules does not
  // matter here.
  wizard.step2->Modules()->setCurrentText("FIX-PAGE-MIB");
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageRoot);
  // Next only on a node of the module; the module's OBJECT-TYPEs are not drawn.
  CArborCtrl *tree = wizard.step3->Tree();
  ASSERT_NE(tree, nullptr);
  // 99960 is the number given to fixPage, the module's MODULE-IDENTITY, which serves as the root
  // to build under.
  kx::qt::TreeItem root = FindPreviewItemByOid(*tree, "1.3.6.1.4.1.99960");
  ASSERT_NE(root, kx::qt::kTreeNone);
  // The module defines objects at arcs 1 and 2 below this node, so a node without children shows
  // that they were left out.
  EXPECT_EQ(tree->GetTreeCtrl()->Model()->FirstChild(root), kx::qt::kTreeNone);
  // The enterprises node is drawn as part of the path but is imported, so it may not be chosen as
  // the root.
  tree->GetTreeCtrl()->SelectItem(FindPreviewItemByOid(*tree, "1.3.6.1.4.1"));
  EXPECT_FALSE(wizard.Button(ID_WIZNEXT)->isEnabled());
  tree->GetTreeCtrl()->SelectItem(root);
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageNames);
  // The proposal takes the imported module's name up to its first hyphen: FIX-PAGE-MIB gives FIX,
  // and the ending for a module under an existing root is added.
  EXPECT_EQ(wizard.step4->ModuleName()->text(), "FIX-UNTITLED-MIB");
  Press(wizard, ID_WIZNEXT);
  // The preview hangs the skeleton under R, with the pictures of its kinds;
  // the check boxes take parts away and put them back.
  ASSERT_EQ(Dialog(wizard), kPagePreview);
  CArborCtrl *preview = wizard.step5->Tree();
  ASSERT_NE(preview, nullptr);
  kx::qt::TreeModel &model = *preview->GetTreeCtrl()->Model();
  kx::qt::TreeItem r = FindPreviewItemByOid(*preview, "1.3.6.1.4.1.99960");
  ASSERT_NE(r, kx::qt::kTreeNone);
  // The prefix is empty, so each name starts in lower case. The MODULE-IDENTITY hangs under the
  // chosen root and the MIB node below it, with both group items present because Groups starts out
  // checked.
  EXPECT_EQ(Shape(model, r), "mibModule[37](mIB[0](conf[0](groups[0](objectGroup[31] notificationGroup[32]) "
                             "compls[0]) objs[0] events[0](eventsV2[0])))");
  // The MIB node is selected and not the MODULE-IDENTITY above it.
  EXPECT_EQ(model.Item(preview->GetTreeCtrl()->CurrentItem())->text, "mIB");
  // A tree item has a second picture for its selected state; it must be the same one, or the
  // picture would change on selection.
  EXPECT_EQ(model.Item(FirstChildNamed(model, r, "mibModule"))->selectedImage, 37);
  struct Step {
    QCheckBox *box;
    const char *shape;
    bool groupsEnabled;
  };
  // The steps run on one wizard and build on each other. Groups goes off first; switching Layout
  // off then empties the preview, and switching it on again brings the tree back still without the
  // groups, which shows that the disabled box kept its state. The last step leaves Layout off for
  // the Finish press below.
  const Step steps[] = {
      {wizard.step5->Groups(),
       "mibModule[37](mIB[0](conf[0](groups[0] compls[0]) objs[0] events[0](eventsV2[0])))", true},
      {wizard.step5->Layout(), "", false},
      {wizard.step5->Layout(), "mibModule[37](mIB[0](conf[0](groups[0] compls[0]) objs[0] events[0](eventsV2[0])))",
       true},
      {wizard.step5->Groups(),
       "mibModule[37](mIB[0](conf[0](groups[0](objectGroup[31] notificationGroup[32]) compls[0]) objs[0] "
       "events[0](eventsV2[0])))",
       true},
      {wizard.step5->Layout(), "", false},
  };
  for (const Step &step : steps) {
    step.box->click();
    // The item r stays valid through all steps because the root belongs to the imported path; only
    // what hangs below it is rebuilt.
    EXPECT_EQ(Shape(model, r), step.shape) << step.box->text().toStdString();
    EXPECT_EQ(wizard.step5->Groups()->isEnabled(), step.groupsEnabled);
  }
  // The MIB node that was selected is gone with the layout, so the selection falls back to the
  // root.
  EXPECT_EQ(preview->GetTreeCtrl()->CurrentItem(), r);
  Press(wizard, ID_WIZFINISH);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FALSE(made[0].globalRegistration);
  EXPECT_EQ(made[0].module, "FIX-PAGE-MIB");
  EXPECT_EQ(made[0].rootOid, "1.3.6.1.4.1.99960");
  // The last state of the check box must reach the callback, not the state the page opened with.
  EXPECT_FALSE(made[0].layout);
}

TEST(VendorPicker, TypeToFindWrapsAndIgnoresCase) {
  std::vector<IanaVendorEntry> entries = {{"Acme", 1}, {"beta", 2}, {"Bravo", 3}, {"Cisco", 4}};
  struct Case {
    const char *text;
    int start, row;
  };
  // The search matches the start of a name and includes the start row: B from row 2 stays on
  // Bravo, while b from row 3 passes Cisco, wraps and stops at beta in row 1. A start past the
  // end, such as 9, begins again at row 0. Without a match the answer is -1.
  const Case cases[] = {{"b", 0, 1}, {"B", 2, 2}, {"b", 3, 1}, {"ACM", 2, 0}, {"a", 9, 0}, {"z", 0, -1}, {"br", 0, 2}};
  for (const Case &c : cases) EXPECT_EQ(FindVendorRow(entries, c.text, c.start), c.row) << c.text << c.start;
  // An empty list has no row to wrap to, so it needs its own check.
  EXPECT_EQ(FindVendorRow({}, "a", 0), -1);
}

// Works on the registry compiled by the base fixture and adds a document whose two types are
// declared broken. Being the later suite, it also removes the shared environment.
class ConsistencyPagesTest : public WizardPagesTest {
 protected:
  static void TearDownTestSuite() {
    // The base teardown comes first so that the modules are unloaded before their folder's
    // environment is deleted. Setting the pointer to null lets a repeated run of the suites
    // compile afresh, because the setup tests it.
    WizardPagesTest::TearDownTestSuite();
    delete env_;
    env_ = nullptr;
  }
  void Open(CForgeDoc &doc, int version) {
    // The registry's list has to be read before the importer is asked for a module by name.
    LoadRegisteredModules();
    auto broken = std::make_unique<CBrokenMibInfo>();
    for (const char *name : {"TruthValue", "TruthVal"})
      broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>(name, 3));
    // The broken names must be in the document before the import, which then treats TruthValue and
    // TruthVal as broken although the module's source defines them.
    doc.SetBrokenInfo(std::move(broken));
    PolicyQuestions answers(AlwaysAnswer(kAnswerYes));
    ModuleImporter importer(doc);
    // A failure here leaves only this helper, so the test would go on with a document that has no
    // module.
    ASSERT_EQ(importer.ImportModule("FIX-PAGE-MIB"), 1)
        << (importer.Failures().empty() ? output_ : importer.Failures().front());
    // The version is changed after the import, so an SMIv1 test works on the same content as the
    // SMIv2 ones and differs only in what the wizard may offer.
    if (version == kSmiV1) doc.GetTreeView()->SetSmiVersion(kSmiV1, true);
  }
  // Open loads modules, and each test must hand back an empty vault to the next one.
  void TearDown() override { CVaultHlp::Instance().UnloadAll(); }
};

TEST_F(ConsistencyPagesTest, PopupStartRepairsThroughTheImportPage) {
  CForgeDoc doc;
  Open(doc, kSmiV2);
  TreeEditor editor(doc);
  ItemId truth = FindBrokenTypeItem(editor, "TruthValue");
  // Passing an item starts the wizard on the repair page for that item, skipping the welcome and
  // list pages.
  CBrokenTaWizard wizard(nullptr, editor, truth);
  wizard.show();
  ASSERT_EQ(Dialog(wizard), kPageRepair);
  // Back reaches the list with the item selected.
  Press(wizard, ID_WIZBACK);
  ASSERT_EQ(Dialog(wizard), kPageChooseTa);
  ASSERT_NE(wizard.step2->List()->currentItem(), nullptr);
  EXPECT_EQ(wizard.step2->List()->currentItem()->text(), "TruthValue");
  // The welcome and list pages say what the wizard found and asks.
  QStringList texts;
  // The labels are found as children of the page, so the welcome page can be read although this
  // start never showed it.
  for (QWidget *page : {static_cast<QWidget *>(wizard.step1), static_cast<QWidget *>(wizard.step2)})
    for (QLabel *label : page->findChildren<QLabel *>()) texts << label->text();
  for (const char *text :
       {"Welcome to the SMI Consistency Wizard.",
        "Proceed with the SMI Consistency Wizard that will help you solve the problem.",
        "The SMI Consistency Wizard has found the following inconsistent items, listed below.",
        "Please select a broken Type Assignment that you want to repair."})
    EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
  // This press goes from the list back to the repair page; the next one leaves it with the choice
  // as it was preset.
  Press(wizard, ID_WIZNEXT);
  // "Find import module" is preselected.
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageImport);
  QTreeWidget *list = wizard.step5->List();
  // Of the registered modules other than the document's own, only SNMPv2-TC offers the type.
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "SNMPv2-TC");
  // Finish waits for a chosen module, since without one there is nothing to import the type from.
  EXPECT_FALSE(wizard.Button(ID_WIZFINISH)->isEnabled());
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_TRUE(wizard.step5->Information()->toPlainText().contains("SNMPv2-TC"));
  Press(wizard, ID_WIZFINISH);
  // Only the type the wizard was opened for is repaired; the other one must stay broken.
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
  // Button 2 of the group leads to the page that defines the type, and button 0, used further
  // down, to the one for a mistyped name.
  wizard.step3->Choice()->button(2)->click();
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageDefine);
  // SMIv1 has no textual conventions, so the box holds a single entry and is disabled, leaving
  // nothing to choose.
  EXPECT_FALSE(wizard.step6->DefineAs()->isEnabled());
  ASSERT_EQ(wizard.step6->DefineAs()->count(), 1);
  EXPECT_EQ(wizard.step6->DefineAs()->itemText(0), "Type assignment");
  // Only the type-assignment form, showing the broken type.
  EXPECT_EQ(wizard.step6->TcForm(), nullptr);
  ASSERT_EQ(wizard.step6->ShownForm(), wizard.step6->TypeForm());
  EXPECT_TRUE(wizard.step6->TypeForm()->isVisible());
  EXPECT_EQ(wizard.step6->TypeForm()->NameEdit()->text(), "TruthVal");
  Press(wizard, ID_WIZBACK);
  // After Back another way of repair can be chosen, and Next follows the new choice instead of the
  // page visited before.
  wizard.step3->Choice()->button(0)->click();
  Press(wizard, ID_WIZNEXT);
  ASSERT_EQ(Dialog(wizard), kPageMismatch);
  QComboBox *types = wizard.step4->Types();
  // No broken name among the types.
  EXPECT_EQ(types->findText("TruthValue"), -1);
  EXPECT_EQ(types->findText("TruthVal"), -1);
  // Some existing type is preselected because its name resembles the broken one. The search
  // shortens the name until a type contains what is left, so the index is only required to be
  // valid.
  ASSERT_GE(types->currentIndex(), 0);
  // The preselection is only a proposal: another type can be picked, and Finish then replaces the
  // broken type by that one.
  types->setCurrentText("INTEGER");
  Press(wizard, ID_WIZFINISH);
  EXPECT_FALSE(doc.GetBrokenInfo()->IsBrokenType("TruthVal"));
}

TEST_F(ConsistencyPagesTest, DefineAsTextualConventionThroughItsForm) {
  struct Case {
    int defineAs;        // 0 type assignment, 1 textual convention
    const char *name;    // typed into the form's name
    bool finishes;
    const char *placed;  // the name that reached the module's folder
  };
  const Case cases[] = {
      // The form refuses a name that does not start with an upper-case letter.
      {1, "truthValue", false, nullptr},
      {1, "TruthValue", true, "TruthValue"},
      {1, "TruthFlag", true, "TruthFlag"},
      {0, "TruthWord", true, "TruthWord"},
  };
  // A new document and wizard are made for each case, since a successful repair removes the broken
  // type that the next case needs.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CForgeDoc doc;
    Open(doc, kSmiV2);
    TreeEditor editor(doc);
    CBrokenTaWizard wizard(nullptr, editor, FindBrokenTypeItem(editor, "TruthValue"));
    wizard.show();
    wizard.step3->Choice()->button(2)->click();
    Press(wizard, ID_WIZNEXT);
    ASSERT_EQ(Dialog(wizard), kPageDefine);
    // An SMIv2 module is offered the textual convention first, filled from the broken type.
    ASSERT_TRUE(wizard.step6->DefineAs()->isEnabled());
    ASSERT_EQ(wizard.step6->DefineAs()->currentIndex(), 1);
    ASSERT_NE(wizard.step6->TcForm(), nullptr);
    // Both forms exist from the start, and ShownForm tells which one Finish will read.
    EXPECT_EQ(wizard.step6->ShownForm(), wizard.step6->TcForm());
    EXPECT_TRUE(wizard.step6->TcForm()->isVisible());
    EXPECT_FALSE(wizard.step6->TypeForm()->isVisible());
    // Finish takes over the form's data, so the form's own Apply button is hidden while it sits in
    // the wizard.
    EXPECT_FALSE(wizard.step6->TcForm()->ApplyButton()->isVisible());
    EXPECT_EQ(wizard.step6->TcForm()->NameEdit()->text(), "TruthValue");
    // The hidden form is filled as well, so switching to it does not lose the type's name.
    EXPECT_EQ(wizard.step6->TypeForm()->NameEdit()->text(), "TruthValue");
    wizard.step6->DefineAs()->setCurrentIndex(c.defineAs);
    // The form is asked for after the switch, because the index decides which one is shown.
    forms::CMibFormBaseView *form = wizard.step6->ShownForm();
    EXPECT_TRUE(form->isVisible());
    form->NameEdit()->setText(QString::fromUtf8(c.name));
    wizard.Button(ID_WIZFINISH)->click();
    ComponentTree &tree = *doc.GetTreeView();
    if (!c.finishes) {
      // A refused form keeps the wizard on its page and leaves the type broken, so the name can be
      // corrected and Finish pressed again.
      EXPECT_EQ(Dialog(wizard), kPageDefine);
      EXPECT_TRUE(doc.GetBrokenInfo()->IsBrokenType("TruthValue"));
      continue;
    }
    EXPECT_FALSE(doc.GetBrokenInfo()->IsBrokenType("TruthValue"));
    // When the type gets a new name, that name must not be listed as broken either; for TruthFlag
    // both the old and the new name are checked.
    EXPECT_FALSE(doc.GetBrokenInfo()->IsBrokenType(c.placed));
    EXPECT_TRUE(doc.GetBrokenInfo()->IsBrokenType("TruthVal"));
    ItemId folder = c.defineAs == 1 ? tree.GetTcFolder() : tree.GetTaFolder();
    // The search is limited to the folder that belongs to the chosen kind, so a type placed in the
    // other folder would not be found.
    ItemId placed = editor.FindItem(c.placed, folder, true);
    ASSERT_NE(placed, kNoItem);
    const CComponentNode *component = tree.GetTreeItemComponent(placed);
    EXPECT_EQ(component->GetKind(), c.defineAs == 1 ? kKindTextualConvention : kKindTypeAssignment);
    // The uses follow the name.
    EXPECT_GE(tree.FindBaseTypeIndex(c.placed), 0);
  }
}

// A broken type the compiler gave no SYNTAX has no entry in the type list;
// the forms still rename and place it, and leave no entry behind.
TEST_F(ConsistencyPagesTest, DefineABrokenTypeWithoutSyntax) {
  // The document is put together by hand here, without an import, because this state needs a
  // broken type that no type list knows.
  for (int defineAs : {0, 1}) {
    SCOPED_TRACE(defineAs);
    // The document reports its questions to this object, which records them; the repair is
    // expected to ask none.
    PolicyQuestions answers;
    CForgeDoc doc(&answers);
    doc.SetSmiVersion(kSmiV2);
    auto broken = std::make_unique<CBrokenMibInfo>();
    broken->AddTypeAssignment(std::make_unique<CTypeAssignmentPdu>("OddType", 1));
    doc.SetBrokenInfo(std::move(broken));
    ComponentTree &tree = *doc.GetTreeView();
    // The folder for broken types must exist before the item is inserted, since it is used as the
    // parent below.
    tree.CreateInvalidFolders(true);
    std::unique_ptr<CComponentNode> odd = CreateComponent(kKindInvalidType, kCreationDefined, kFormViewFromKind);
    odd->SetName("OddType");
    // Ownership of the component passes to the tree; the item in the result is the only handle
    // kept for it.
    ItemId item = tree.InsertComponent(std::move(odd), tree.GetInvalidTypeFolder(), kInsertLast, true, true, true).item;
    // This is the precondition of the case: if the insertion had entered the type in the list, the
    // checks at the end would prove nothing.
    ASSERT_EQ(tree.FindBaseTypeIndex("OddType"), -1);
    TreeEditor editor(doc);
    CBrokenTaWizard wizard(nullptr, editor, item);
    wizard.show();
    wizard.step3->Choice()->button(2)->click();
    Press(wizard, ID_WIZNEXT);
    wizard.step6->DefineAs()->setCurrentIndex(defineAs);
    wizard.step6->ShownForm()->NameEdit()->setText("EvenType");
    wizard.Button(ID_WIZFINISH)->click();
    // The message is evaluated only when the check fails, and then there is a first question to
    // print.
    EXPECT_TRUE(answers.Asked().empty()) << answers.Asked().front().text;
    EXPECT_FALSE(doc.GetBrokenInfo()->HasBrokenItems());
    ItemId placed = tree.FindItemByName("EvenType");
    ASSERT_NE(placed, kNoItem);
    // The item has to lie in the folder of the kind it was defined as, not merely under its new
    // name somewhere in the tree.
    EXPECT_EQ(tree.GetParent(placed), defineAs == 1 ? tree.GetTcFolder() : tree.GetTaFolder());
    EXPECT_EQ(tree.FindItemByName("OddType"), kNoItem);
    // The rename must neither add an entry for the new name nor create one for the old name on the
    // way.
    EXPECT_EQ(tree.FindBaseTypeIndex("EvenType"), -1);
    EXPECT_EQ(tree.FindBaseTypeIndex("OddType"), -1);
  }
}

TEST_F(ConsistencyPagesTest, PageFiveShowsItsProgressAndSearchesConventionsInSmiV2Only) {
  struct Case {
    int version;
    std::vector<std::string> texts;
  };
  // The texts cover two passes. Opening the page loads and searches; the refresh first unloads and
  // then repeats the same steps. This gives 3 + 4 texts in SMIv2 and 2 + 3 in SMIv1, which skips
  // the search for conventions.
  const Case cases[] = {
      {kSmiV2, {"Loading MIB modules...", "Searching for Type Assignments...", "Searching for TEXTUAL CONVENTIONs...",
                "Unloading MIB modules...", "Loading MIB modules...", "Searching for Type Assignments...",
                "Searching for TEXTUAL CONVENTIONs..."}},
      {kSmiV1, {"Loading MIB modules...", "Searching for Type Assignments...", "Unloading MIB modules...",
                "Loading MIB modules...", "Searching for Type Assignments..."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.version);
    CForgeDoc doc;
    Open(doc, c.version);
    TreeEditor editor(doc);
    CBrokenTaWizard wizard(nullptr, editor, FindBrokenTypeItem(editor, "TruthValue"));
    std::vector<std::string> texts;
    int range = 0;
    // The hook is set before the page is opened, because the first pass already runs during the
    // Next press.
    wizard.step5->onProgress = [&](dialogs::CProgressDlg &progress) {
      texts.push_back(progress.Text().toStdString());
      EXPECT_TRUE(progress.isVisible());
      // The maximum is read while the progress window is alive and kept for the check after it has
      // closed.
      range = progress.Bar()->maximum();
    };
    wizard.show();
    Press(wizard, ID_WIZNEXT);
    ASSERT_EQ(Dialog(wizard), kPageImport);
    wizard.step5->RefreshButton()->click();
    EXPECT_EQ(texts, c.texts);
    // The range follows the number of registered modules and is the same for both versions,
    // although SMIv1 runs one search less.
    EXPECT_EQ(range, static_cast<int>(RegisteredModuleNames().size()) + 2);
    // TruthValue is a textual convention of SNMPv2-TC: an SMIv1 module finds none.
    QTreeWidget *list = wizard.step5->List();
    // An empty result still fills one row with a message, so the row count is 1 in both cases and
    // the text has to tell them apart.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), c.version == kSmiV2 ? "SNMPv2-TC" : "No modules found");
  }
}

// This test shares the first fixture and reads the information lines straight from loaded nodes,
// without opening a wizard.
TEST_F(WizardPagesTest, NodeInformationListsRevisionsComplianceAndCapabilities) {
  // The module must be loaded before its nodes can be looked up by name in the helper below.
  ASSERT_NE(CVaultHlp::Instance().LoadModule("FIX-INFO-MIB", false), nullptr) << output_;
  auto labels = [](const char *name) {
    std::vector<std::string> out;
    // The lines are flattened to "label=value", or to the label alone when the value is empty.
    // Lines without a label are dropped, so text that continues a value does not disturb the
    // comparison.
    for (const NodeInfoLine &line : NodeInformation(VltMapStrToNode(name)))
      if (!line.label.empty()) out.push_back(line.label + (line.value.empty() ? "" : "=" + line.value));
    return out;
  };
  auto contains = [](const std::vector<std::string> &lines, const std::vector<std::string> &wanted) {
    // The wanted lines in this order, others between them allowed.
    size_t at = 0;
    // Each line is compared with the next wanted entry only, by its beginning. "Last updated:"
    // therefore accepts any date, while "Description:=D." also fixes the start of the value.
    // Repeated labels such as the two "     Date:" lines need two separate matches.
    for (const std::string &line : lines)
      if (at < wanted.size() && line.rfind(wanted[at], 0) == 0) ++at;
    return at == wanted.size();
  };
  std::vector<std::string> identity = labels("FIX-INFO-MIB.fixInfo");
  // The revisions keep the order of the source, newest first. The indentation is part of the
  // label, so the module's own description at the end cannot be mistaken for that of a revision.
  EXPECT_TRUE(contains(identity, {"Name:=fixInfo", "Last updated:", "Revision 1:", "     Date:",
                                  "     Description:=Second.", "Revision 2:", "     Date:", "     Description:=First.",
                                  "Description:=D."}))
      << testing::PrintToString(identity);
  std::vector<std::string> compliance = labels("FIX-INFO-MIB.fixInfoCompliance");
  // The nested entries carry deeper indentation: the module is numbered first, and the refined
  // object is numbered again within it.
  EXPECT_TRUE(contains(compliance, {"Modules:", "  1. Module name:", "      Mand. groups:", "      Components:",
                                    "      1. Type:", "          Object:=fixInfoLevel", "          Min access:",
                                    "          Descript.:=Read only is enough.", "Description:=C."}))
      << testing::PrintToString(compliance);
  std::vector<std::string> caps = labels("FIX-INFO-MIB.fixInfoCaps");
  // A variation is listed under the supported module in the same way, and the node's own
  // description again comes last.
  EXPECT_TRUE(contains(caps, {"Product release:=1.0", "Modules:", "  1. Supports:=FIX-INFO-MIB", "      Includes:",
                              "      Variations:", "      1. Variation:=fixInfoLevel", "          Access:",
                              "          Descript.:=Not written.", "Description:=Caps."}))
      << testing::PrintToString(caps);
  // No revision or module lines where the node has none.
  for (const std::string &line : labels("FIX-INFO-MIB.fixInfoLevel"))
    EXPECT_TRUE(line.rfind("Revision", 0) != 0 && line.rfind("Modules:", 0) != 0) << line;
  // This fixture has no teardown after each test, so the module is unloaded here; other tests of
  // the suite expect an empty vault.
  CVaultHlp::Instance().UnloadAll();
}

}  // namespace
}  // namespace forge
