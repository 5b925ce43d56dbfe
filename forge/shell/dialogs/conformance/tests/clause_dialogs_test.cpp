// The AGENT-CAPABILITIES and MODULE-COMPLIANCE dialogs driven through their
// widgets over a document: copies until OK, read-only through a revision
// lock, the module name default, the VARIATION and GROUP/OBJECT rules, and
// statements built through the dialogs exported and checked by smilint.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "dialog_driver.h"
#include "forge_files_test_util.h"
#include "forgeconformance/CapabilityDialogs.h"
#include "forgeconformance/ComplianceDialogs.h"
#include "forgeconformance/ConformanceFormDialogs.h"
#include "forgefiles/XmlDocument.h"
#include "forgewriter/SmiWriter.h"
#include "forms_test_util.h"
#include "testsupport/run_program.h"
#include "testsupport/temp_env.h"

namespace forge::conformance {
namespace {

// The tree view's dialogs with the SUPPORTS and MODULE lists answered by
// the real dialogs and the others by stand-ins.
class ClauseHost : public forms::test::Host {
 public:
  explicit ClauseHost(int version) : forms::test::Host(version) {}
  // Forms that the host opens take their dialogs from here, so pressing a form's list button runs
  // the real Modules dialog with the host's component.
  forms::FormDialogs *Dialogs() override { return &bridge; }
  // Built from the base class's tree and dialogs, which is possible because the base subobject is
  // complete before this member is initialised. The bridge keeps pointers to both.
  ConformanceFormDialogs bridge{&tree(), &dialogs};
};

// Builds a syntax the caller owns. The type is looked up by name in this host's tree, so the index
// belongs to that tree. Passing kSyntaxRange gives a syntax with the same name and base type as
// the simple one but another kind.
std::unique_ptr<CSyntax> SyntaxOf(ClauseHost &h, const char *type, int kind = kSyntaxSimple) {
  auto syntax = std::make_unique<CSyntax>();
  syntax->Set(h.tree().FindBaseTypeIndex(type), kind, type);
  return syntax;
}

// A module with one AGENT-CAPABILITIES and one MODULE-COMPLIANCE, each with
// two clauses that carry every kind of value.
struct Fixture {
  explicit Fixture(ClauseHost &h) : h(h) {
    // The module name default is checked against this value: a clause accepted without a name ends
    // up as CLAUSE-TEST-MIB.
    h.tree().GetRootComponent()->SetModuleName("CLAUSE-TEST-MIB");
    node = h.Put(h.root(), kKindOidNode, "clauseTest", "1.3.6.1.4.1.99992");
    acItem = h.Put(node, kKindAgentCapabilities, "testCapabilities", "1.3.6.1.4.1.99992.1");
    mcItem = h.Put(node, kKindModuleCompliance, "testCompliance", "1.3.6.1.4.1.99992.2");
    // Both clauses get the same content and differ in the module name alone, so a test can tell
    // which row it removed or edited.
    for (const char *module : {"IF-MIB", "IP-MIB"}) {
      auto supports = std::make_unique<CACModuleItem>();
      supports->SetModuleName(module);
      supports->AddInclude("ifGeneralGroup");
      auto variation = std::make_unique<CACVariationItem>();
      variation->SetName("ifAdminStatus");
      variation->SetSyntax(SyntaxOf(h, "Integer32"));
      // read-create is chosen on purpose: the access combos must show it and give it back
      // unchanged on OK.
      variation->SetAccess(kAccessReadCreate);
      // The DEFVAL that the syntax test watches: text "1" with an integer type, both of which must
      // go when it is cleared.
      variation->SetDefVal("1", kDefValInteger, 0);
      variation->SetDescription("Only up.");
      variation->AddCreationRequirement("ifIndex");
      // Ownership moves into the clause here, so the variation must be filled in completely before
      // this line.
      supports->AddVariation(std::move(variation));
      ac()->AddModule(std::move(supports));

      auto clause = std::make_unique<CMCModuleItem>();
      clause->SetModuleName(module);
      clause->AddMandatoryGroup("ifGeneralGroup");
      auto object = std::make_unique<CMCGroupItem>();
      object->SetItemType(CMCGroupItem::kObject);
      object->SetName("ifAdminStatus");
      object->SetSyntax(SyntaxOf(h, "Integer32"));
      object->SetMinAccess(kAccessReadCreate);
      object->SetDescription("Write access is not required.");
      clause->AddGroupItem(std::move(object));
      mc()->AddModule(std::move(clause));
    }
  }
  // The item is resolved from its id on each call instead of being held as a pointer.
  CAgentCapabilitiesComponent *ac() { return h.As<CAgentCapabilitiesComponent>(acItem); }
  CModuleComplianceComponent *mc() { return h.As<CModuleComplianceComponent>(mcItem); }
  // The document serialised to bytes, used as a before and after snapshot. The check is an EXPECT
  // because a gtest ASSERT returns void and cannot be used in a function that returns a string.
  std::string Xml() {
    std::string bytes;
    EXPECT_EQ(WriteDocumentXmlBytes(h.document, &bytes), 1);
    return bytes;
  }
  // The returned context holds the host's tree and dialogs and a callback that captures this
  // fixture, so it must not be used after either is gone.
  ClauseContext Context() {
    ClauseContext context;
    context.tree = &h.tree();
    context.dialogs = &h.dialogs;
    // Answers the description editor without opening a window. It notes the read-only flag it was
    // given and then writes new text regardless of it, so a read-only dialog that kept the text
    // would show up in the XML comparison.
    context.editDescription = [this](bool readOnly, std::string *text) {
      descriptionReadOnly = readOnly;
      *text = description;
      return true;
    };
    return context;
  }
  // A reference, so the host has to be constructed before the fixture and destroyed after it.
  ClauseHost &h;
  ItemId node, acItem, mcItem;
  std::string description = "Edited.";
  bool descriptionReadOnly = false;
};

// Acts on the next modal dialog of type D, then presses OK or Cancel.
template <class D>
void NextDialog(std::function<void(D &)> act, bool ok) {
  kxtest::WhenModalShown([act, ok](QWidget *window) {
    auto *dialog = dynamic_cast<D *>(window);
    // A failed assertion leaves just this callback, not the test. The message names the window
    // class that did appear.
    ASSERT_NE(dialog, nullptr) << window->metaObject()->className();
    if (act) act(*dialog);
    if (ok)
      dialog->accept();
    else
      dialog->reject();
  });
}

// Clears the old selection first so that exactly one row is selected when Edit or Remove is
// pressed. The row must exist, since topLevelItem gives null beyond the end.
void SelectRow(QTreeWidget *list, int row) {
  list->clearSelection();
  list->topLevelItem(row)->setSelected(true);
}

class ClauseDialogs : public ::testing::Test {
 protected:
  // Declared before the fixture because members are initialised in declaration order and the
  // fixture fills this host's tree.
  ClauseHost h{kSmiV2};
  Fixture f{h};
};

TEST_F(ClauseDialogs, CancelOfModulesAfterEditsBelowLeavesTheXmlByteIdentical) {
  const std::string before = f.Xml();
  {
    // The component is passed by reference, yet the edits below must stay in the dialog's copies
    // until its OK.
    CACModuleDlg modules(f.Context(), false, *f.ac());
    SelectRow(modules.List(), 0);
    // Module Details edited in place: name, INCLUDES, a VARIATION added and one edited.
    NextDialog<CACModuleDetailsDlg>(
        [this](CACModuleDetailsDlg &details) {
          details.SupportsEdit()->setText(QStringLiteral("OTHER-MIB"));
          // Sets what the name list dialog will answer on the next click. That dialog needs no
          // NextDialog, unlike the variation dialog after it.
          h.dialogs.names = {"otherGroup"};
          details.IncludesButton()->click();
          NextDialog<CACVariationDlg>([](CACVariationDlg &v) { v.NameEdit()->setText(QStringLiteral("x")); },
                                      true);
          details.AddButton()->click();
          SelectRow(details.List(), 0);
          NextDialog<CACVariationDlg>([](CACVariationDlg &v) { v.AccessRemove()->click(); }, true);
          details.EditButton()->click();
        },
        true);
    modules.EditButton()->click();
    // OK of Module Details has reached the Modules dialog's list, though the component itself is
    // still untouched.
    EXPECT_EQ(modules.EntryText(0), QStringLiteral("OTHER-MIB"));
    NextDialog<CACModuleDetailsDlg>([](CACModuleDetailsDlg &d) { d.SupportsEdit()->setText("NEW-MIB"); },
                                    true);
    modules.AddButton()->click();
    SelectRow(modules.List(), 1);
    modules.RemoveButton()->click();
    // Two clauses from the fixture, plus one added, minus one removed, gives two.
    EXPECT_EQ(modules.EntryCount(), 2);
    modules.reject();
  }
  {
    // Here the inner dialog is accepted and Module Details is cancelled, which separates values
    // written to the entry at once from those that wait for OK.
    CMCModuleDlg modules(f.Context(), false, *f.mc());
    SelectRow(modules.List(), 0);
    NextDialog<CMCModuleDetailsDlg>(
        [this](CMCModuleDetailsDlg &details) {
          h.dialogs.names = {"a", "b"};
          details.GroupsButton()->click();
          EXPECT_EQ(details.GroupsEdit()->text(), QStringLiteral("a, b"));
          SelectRow(details.List(), 0);
          NextDialog<CMCGroupDlg>([](CMCGroupDlg &g) { g.GroupRadio()->click(); }, true);
          details.EditButton()->click();
        },
        false);
    modules.EditButton()->click();
    // Cancel of Module Details keeps the MANDATORY-GROUPS in the entry's copy ...
    EXPECT_EQ(modules.EntryItem(0)->GetMandatoryGroupCount(), 2);
    // The switch to GROUP was accepted in its own dialog but lived in Module Details, whose Cancel
    // dropped it, so the entry is still an OBJECT.
    EXPECT_EQ(modules.EntryItem(0)->GetGroupItem(0)->GetItemType(), CMCGroupItem::kObject);
    modules.reject();
  }
  // ... and Cancel of Modules discards them with everything else.
  EXPECT_EQ(f.Xml(), before);
}

TEST_F(ClauseDialogs, RevisionLockedComponentsOpenEveryDialogReadOnly) {
  // A revision number on the component is what makes its form open the list read-only.
  f.ac()->SetRevisionNumber(1);
  f.mc()->SetRevisionNumber(1);
  // Taken after the revision numbers are set, so that they do not count as a difference at the
  // end.
  const std::string before = f.Xml();
  // The forms pass the lock on: "Modules" opens read-only and OK changes nothing.
  for (ItemId item : {f.acItem, f.mcItem}) {
    std::unique_ptr<forms::CMibFormBaseView> form = h.Form(item);
    // Starts as true so that the check after the button fails if no dialog was ever shown.
    bool addEnabled = true;
    // NextDialog expects one dialog type, while this loop meets a capabilities dialog on one pass
    // and a compliance dialog on the other, so the callback tries both casts.
    kxtest::WhenModalShown([&addEnabled](QWidget *window) {
      auto *ac = dynamic_cast<CACModuleDlg *>(window);
      auto *mc = dynamic_cast<CMCModuleDlg *>(window);
      ASSERT_TRUE(ac != nullptr || mc != nullptr) << window->metaObject()->className();
      addEnabled = ac != nullptr ? ac->AddButton()->isEnabled() : mc->AddButton()->isEnabled();
      dynamic_cast<QDialog *>(window)->accept();
    });
    // False reports that nothing was changed, even though the dialog was closed with OK.
    EXPECT_FALSE(form->Model().OnListButton());
    EXPECT_FALSE(addEnabled);
  }
  // Every dialog on its own: nothing can be added or removed, Edit only shows.
  ClauseContext context = f.Context();
  {
    CACModuleDlg modules(context, true, *f.ac());
    EXPECT_FALSE(modules.AddButton()->isEnabled());
    SelectRow(modules.List(), 0);
    EXPECT_TRUE(modules.EditButton()->isEnabled());
    EXPECT_FALSE(modules.RemoveButton()->isEnabled());
    NextDialog<CACModuleDetailsDlg>(
        [this](CACModuleDetailsDlg &details) {
          EXPECT_FALSE(details.SupportsEdit()->isEnabled());
          EXPECT_FALSE(details.AddButton()->isEnabled());
          // An answer that differs from the present value, so the INCLUDES text would change if
          // the read-only dialog accepted it.
          h.dialogs.names = {"changed"};
          details.IncludesButton()->click();
          EXPECT_TRUE(h.dialogs.lastReadOnly);
          EXPECT_EQ(details.IncludesEdit()->text(), QStringLiteral("ifGeneralGroup"));
          SelectRow(details.List(), 0);
          NextDialog<CACVariationDlg>(
              [this](CACVariationDlg &v) {
                EXPECT_FALSE(v.NameEdit()->isEnabled());
                EXPECT_FALSE(v.AccessCombo()->isEnabled());
                EXPECT_FALSE(v.SyntaxRemove()->isEnabled());
                // The description callback is still reached in a read-only dialog and has to be
                // told about the lock.
                v.MoreButton()->click();
                EXPECT_TRUE(f.descriptionReadOnly);
              },
              true);
          details.EditButton()->click();
        },
        true);
    modules.EditButton()->click();
    // Closed with OK, not Cancel, because OK is the path that could write to a locked component.
    modules.accept();
  }
  {
    CMCModuleDlg modules(context, true, *f.mc());
    EXPECT_FALSE(modules.AddButton()->isEnabled());
    SelectRow(modules.List(), 0);
    NextDialog<CMCModuleDetailsDlg>(
        [](CMCModuleDetailsDlg &details) {
          EXPECT_FALSE(details.ModuleEdit()->isEnabled());
          SelectRow(details.List(), 0);
          NextDialog<CMCGroupDlg>(
              [](CMCGroupDlg &g) {
                EXPECT_FALSE(g.GroupRadio()->isEnabled());
                EXPECT_FALSE(g.NameEdit()->isEnabled());
                EXPECT_FALSE(g.MinAccessCombo()->isEnabled());
              },
              true);
          details.EditButton()->click();
        },
        true);
    modules.EditButton()->click();
    modules.accept();
  }
  EXPECT_EQ(f.Xml(), before);
}

TEST_F(ClauseDialogs, OkOfModulesHandsTheEditedCopiesToTheComponent) {
  std::unique_ptr<forms::CMibFormBaseView> form = h.Form(f.mcItem);
  NextDialog<CMCModuleDlg>(
      [](CMCModuleDlg &modules) {
        SelectRow(modules.List(), 0);
        modules.RemoveButton()->click();
        // Removing IF-MIB moves IP-MIB up to row 0, so the row has to be selected again. The
        // remaining clause is the one renamed below.
        SelectRow(modules.List(), 0);
        NextDialog<CMCModuleDetailsDlg>(
            [](CMCModuleDetailsDlg &d) { d.ModuleEdit()->setText("RENAMED-MIB"); }, true);
        modules.EditButton()->click();
      },
      true);
  EXPECT_TRUE(form->Model().OnListButton());
  ASSERT_EQ(f.mc()->GetModuleCount(), 1);
  EXPECT_STREQ(f.mc()->GetModule(0)->GetModuleName(), "RENAMED-MIB");
  // The OBJECT clause came along with the renamed module, so the edit replaced the name and kept
  // the rest.
  EXPECT_EQ(f.mc()->GetModule(0)->GetGroupItemCount(), 1);
  EXPECT_TRUE(h.document.IsModified());
}

// Two ways of leaving the name out are covered: a dialog accepted untouched, and a name made of
// blanks, which counts as empty too.
TEST_F(ClauseDialogs, AnEmptyModuleNameTakesTheEditedModulesName) {
  ClauseContext context = f.Context();
  CACModuleDlg capabilities(context, false, *f.ac());
  NextDialog<CACModuleDetailsDlg>({}, true);
  capabilities.AddButton()->click();
  capabilities.accept();
  ASSERT_EQ(f.ac()->GetModuleCount(), 3);
  // Index 2 is the new clause, after the two that the fixture put at 0 and 1.
  EXPECT_STREQ(f.ac()->GetModule(2)->GetModuleName(), "CLAUSE-TEST-MIB");

  CMCModuleDlg compliance(context, false, *f.mc());
  NextDialog<CMCModuleDetailsDlg>(
      [](CMCModuleDetailsDlg &d) { d.ModuleEdit()->setText(QStringLiteral("  ")); }, true);
  compliance.AddButton()->click();
  compliance.accept();
  ASSERT_EQ(f.mc()->GetModuleCount(), 3);
  EXPECT_STREQ(f.mc()->GetModule(2)->GetModuleName(), "CLAUSE-TEST-MIB");
}

TEST_F(ClauseDialogs, ANewVariationGetsADescriptionAnEditedOneKeepsItsOwn) {
  ClauseContext context = f.Context();
  // A null item asks for a new variation. OK stays disabled until a name is entered.
  CACVariationDlg fresh(context, false, nullptr);
  EXPECT_FALSE(fresh.OkButton()->isEnabled());
  fresh.NameEdit()->setText(QStringLiteral("ifType"));
  EXPECT_TRUE(fresh.OkButton()->isEnabled());
  fresh.accept();
  // Hands the result to the caller once the dialog has been accepted.
  std::unique_ptr<CACVariationItem> made = fresh.TakeItem();
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->GetDescription(), "Description");
  EXPECT_EQ(made->GetAccess(), kAccessNone);

  // The dialog takes ownership of what it edits, so it gets a copy and the component's own
  // variation stays as it was.
  CACVariationDlg edited(context, false, f.ac()->GetModule(0)->GetVariation(0)->CopyToNew());
  // Imported modules carry read-create: it is shown and survives OK.
  EXPECT_EQ(edited.AccessCombo()->currentText(), QStringLiteral("read-create"));
  edited.accept();
  made = edited.TakeItem();
  EXPECT_STREQ(made->GetDescription(), "Only up.");
  EXPECT_EQ(made->GetAccess(), kAccessReadCreate);
}

TEST_F(ClauseDialogs, VariationSyntaxChangesClearTheDefvalOnlyForAnotherType) {
  // hadSyntax false strips the SYNTAX before the dialog opens, and write presses the WRITE-SYNTAX
  // button instead of the SYNTAX one. Type and kind both count: Integer32 simple to Integer32
  // range keeps the name but changes the kind, so DEFVAL "1" is cleared, while Integer32 simple to
  // the same again keeps it. A first SYNTAX replaces nothing and so clears nothing.
  struct Case {
    const char *name;
    bool hadSyntax;
    bool write;
    const char *newType;
    int newKind;
    bool defvalKept;
  } cases[] = {
      {"Integer32 to OCTET STRING", true, false, "OCTET STRING", kSyntaxSimple, false},
      {"Integer32 to a range of Integer32", true, false, "Integer32", kSyntaxRange, false},
      {"Integer32 to Integer32", true, false, "Integer32", kSyntaxSimple, true},
      {"WRITE-SYNTAX only", true, true, "OCTET STRING", kSyntaxSimple, true},
      {"first SYNTAX", false, false, "OCTET STRING", kSyntaxSimple, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new copy for each case, so a DEFVAL cleared in one does not carry over to the next.
    std::unique_ptr<CACVariationItem> item = f.ac()->GetModule(0)->GetVariation(0)->CopyToNew();
    if (!c.hadSyntax) item->RemoveSyntax();
    CACVariationDlg dialog(f.Context(), false, std::move(item));
    // Set again on every pass because the answer is an owned object, and it must be in place
    // before the click.
    h.dialogs.syntax = SyntaxOf(h, c.newType, c.newKind);
    (c.write ? dialog.WriteSyntaxButton() : dialog.SyntaxButton())->click();
    EXPECT_EQ((c.write ? dialog.WriteSyntaxEdit() : dialog.SyntaxEdit())->text(),
              QString::fromLatin1(c.newType));
    EXPECT_EQ(dialog.DefvalEdit()->text(), c.defvalKept ? QStringLiteral("1") : QString());
    dialog.accept();
    std::unique_ptr<CACVariationItem> done = dialog.TakeItem();
    // EXPECT_STREQ treats a null pointer and an empty string as different, so a cleared DEFVAL has
    // to read back as null.
    EXPECT_STREQ(done->GetDefVal(), c.defvalKept ? "1" : nullptr);
    EXPECT_EQ(done->GetDefValType(), c.defvalKept ? kDefValInteger : kDefValNone);
    ASSERT_NE(c.write ? done->GetWriteSyntax() : done->GetSyntax(), nullptr);
  }
}

TEST_F(ClauseDialogs, VariationButtonsEditTheirClausesAndCancelKeepsTheEntry) {
  CACModuleDetailsDlg details(f.Context(), false, f.ac()->GetModule(0));
  SelectRow(details.List(), 0);
  NextDialog<CACVariationDlg>(
      [this](CACVariationDlg &v) {
        h.dialogs.names = {"ifIndex", "ifType"};
        v.CreationButton()->click();
        // The second click gives the same answer again. The result must still be two names, which
        // shows that the answer replaces the list and is not appended to it.
        v.CreationButton()->click();
        EXPECT_EQ(v.CreationRequiresEdit()->text(), QStringLiteral("ifIndex, ifType"));
        v.SyntaxRemove()->click();
        v.WriteSyntaxRemove()->click();
        v.NameEdit()->setText(QStringLiteral("renamed"));
      },
      false);
  details.EditButton()->click();
  const CACVariationItem *kept = details.EntryItem(0);
  EXPECT_EQ(details.EntryText(0), QStringLiteral("ifAdminStatus"));
  // The dialog showed two names, but after Cancel the entry still has the single one from the
  // fixture.
  EXPECT_EQ(kept->GetCreationRequirementCount(), 1);
  EXPECT_NE(kept->GetSyntax(), nullptr);

  NextDialog<CACVariationDlg>(
      [this](CACVariationDlg &v) {
        h.dialogs.defval = "2";
        v.DefvalButton()->click();
        v.MoreButton()->click();
        v.AccessRemove()->click();
        // Removing the SYNTAX is not a change to another type: the DEFVAL "2" chosen above is
        // still there after OK.
        v.SyntaxRemove()->click();
      },
      true);
  details.EditButton()->click();
  // Fetched again and not read through the earlier pointer, because OK may put another item in the
  // entry.
  const CACVariationItem *edited = details.EntryItem(0);
  EXPECT_STREQ(edited->GetDefVal(), "2");
  EXPECT_STREQ(edited->GetDescription(), "Edited.");
  EXPECT_EQ(edited->GetAccess(), kAccessNone);
  EXPECT_EQ(edited->GetSyntax(), nullptr);
}

// A read-only field too narrow for its text shows the text's start, on
// opening and after its "..." dialog.
TEST_F(ClauseDialogs, VariationFieldsShowTheStartOfTheirText) {
  CACModuleDetailsDlg details(f.Context(), false, f.ac()->GetModule(0));
  SelectRow(details.List(), 0);
  NextDialog<CACVariationDlg>(
      [this](CACVariationDlg &v) {
        // QLineEdit leaves the cursor at the end after setText and scrolls a long text to it, so a
        // cursor at 0 means the start is visible.
        auto expectStart = [&v](const char *when) {
          for (QLineEdit *edit :
               {v.SyntaxEdit(), v.WriteSyntaxEdit(), v.CreationRequiresEdit(), v.DefvalEdit()})
            EXPECT_EQ(edit->cursorPosition(), 0) << when << ": " << edit->text().toStdString();
        };
        // An empty field has its cursor at 0 anyway, so these checks make sure the cursor test has
        // some text to work on.
        ASSERT_FALSE(v.SyntaxEdit()->text().isEmpty());
        ASSERT_FALSE(v.CreationRequiresEdit()->text().isEmpty());
        expectStart("opened");
        h.dialogs.names = {"ifIndex", "ifType", "ifDescr"};
        v.CreationButton()->click();
        h.dialogs.defval = "testing";
        v.DefvalButton()->click();
        ASSERT_EQ(v.CreationRequiresEdit()->text(), QStringLiteral("ifIndex, ifType, ifDescr"));
        ASSERT_EQ(v.DefvalEdit()->text(), QStringLiteral("testing"));
        expectStart("chosen");
      },
      false);
  details.EditButton()->click();
}

TEST_F(ClauseDialogs, GroupOrObjectKeepsItsRefinementsHiddenAsAGroup) {
  CMCGroupDlg dialog(f.Context(), false, f.mc()->GetModule(0)->GetGroupItem(0)->CopyToNew());
  EXPECT_EQ(dialog.NameLabel()->text(), QStringLiteral("O&bject:"));
  EXPECT_EQ(dialog.MinAccessCombo()->currentText(), QStringLiteral("read-create"));
  EXPECT_TRUE(dialog.SyntaxButton()->isEnabled());
  // Disables the refinement fields without emptying them, so the choice can be undone without
  // losing anything.
  dialog.GroupRadio()->click();
  EXPECT_EQ(dialog.NameLabel()->text(), QStringLiteral("&Group:"));
  // The element type is spelled out because the accessors return pointers to different widget
  // classes, from which no common type would be deduced.
  for (QWidget *w : std::initializer_list<QWidget *>{dialog.SyntaxEdit(), dialog.SyntaxButton(),
                                                     dialog.WriteSyntaxButton(), dialog.MinAccessCombo(),
                                                     dialog.SyntaxRemove(), dialog.AccessRemove()})
    EXPECT_FALSE(w->isEnabled());
  EXPECT_EQ(dialog.SyntaxEdit()->text(), QStringLiteral("Integer32"));
  dialog.NameEdit()->clear();
  dialog.accept();
  std::unique_ptr<CMCGroupItem> group = dialog.TakeItem();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetItemType(), CMCGroupItem::kGroup);
  // An empty name is accepted here and stored as null, not as an empty string.
  EXPECT_EQ(group->GetName(), nullptr);
  // The item still carries its refinements as a GROUP, not just the widgets, which is why the
  // second dialog below can show them again.
  ASSERT_NE(group->GetSyntax(), nullptr);
  EXPECT_EQ(group->GetMinAccess(), kAccessReadCreate);

  // Opens the accepted item itself, now a GROUP, to show that the values also survive a round trip
  // through TakeItem.
  CMCGroupDlg back(f.Context(), false, std::move(group));
  back.ObjectRadio()->click();
  EXPECT_TRUE(back.SyntaxEdit()->isEnabled());
  EXPECT_EQ(back.SyntaxEdit()->text(), QStringLiteral("Integer32"));
  back.reject();
  // After Cancel the dialog no longer offers an item, so a caller can tell Cancel from OK by the
  // null.
  EXPECT_EQ(back.Item(), nullptr);
}

// --- Exported through the SMI writer and smilint ---------------------------------

std::string Libsmi(const std::string &command, const std::filesystem::path &dir) {
  return kxtest::RunProgram({"/bin/sh", "-c", command + " 2>&1"}, {"SMIPATH=" + dir.string()}).text;
}

TEST(ClauseDialogsExport, StatementsBuiltThroughTheDialogsExportClean) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/smilint"));
  ASSERT_FALSE(kxtest::MibCorpusFolders().empty()) << "the MIB corpus is needed";
  kxtest::TempEnvironment env;
  const std::filesystem::path src = env.Path("src");
  forgetest::CopyCorpusModules(src, {"SNMPv2-SMI.txt", "SNMPv2-TC.txt", "SNMPv2-CONF.txt", "SNMPv2-SMI.mib",
                                     "SNMPv2-TC.mib", "SNMPv2-CONF.mib"});
  ClauseHost h(kSmiV2);
  // Answers the editor's questions with yes, since nobody is there to do it while the nodes are
  // dropped.
  h.questions.SetPolicy(forge::AlwaysAnswer(forge::kAnswerYes));
  TreeEditor &editor = h.editor;
  // Entered as imported and given the module name SNMPv2-SMI, so the parent belongs to that module
  // and not to the one exported.
  const ItemId enterprises = h.Put(h.root(), kKindOidNode, "enterprises", "1.3.6.1.4.1", kCreationImported);
  h.C(enterprises)->SetModuleName("SNMPv2-SMI");
  const ItemId node = editor.DropPaletteKind(kKindOidNode, enterprises, kDropInto);
  ASSERT_NE(node, kNoItem);
  h.tree().RenameItem(node, "clauseExport");
  h.tree().GetRootComponent()->SetModuleName("CLAUSE-EXPORT-MIB");
  for (int kind :
       {kKindModuleIdentity, kKindScalar, kKindObjectGroup, kKindAgentCapabilities, kKindModuleCompliance})
    ASSERT_NE(editor.DropPaletteKind(kind, node, kDropInto), kNoItem) << kind;
  // Returns the first item of a kind in preorder, or kNoItem if there is none. It finds the
  // dropped nodes again by kind because their ids were not kept.
  auto first = [&h](int kind) {
    for (ItemId at = h.tree().GetFirstChild(kNoItem); at != kNoItem;
         at = h.tree().GetNextTreeItemPreorder(at, false))
      if (const CComponentNode *c = h.C(at); c != nullptr && c->GetKind() == kind) return at;
    return kNoItem;
  };
  // The names come from the editor's drop, so they are read back here instead of being assumed.
  const std::string scalar = h.C(first(kKindScalar))->GetName();
  const std::string group = h.C(first(kKindObjectGroup))->GetName();
  auto *objectGroup = h.As<CGroupComponent>(first(kKindObjectGroup));
  // Leaves the group with the scalar as its one object, so the group named in both statements
  // contains the object that the VARIATION and the OBJECT clause refine.
  objectGroup->RemoveAllObjects();
  objectGroup->AddObject(scalar.c_str());

  // No description callback is set, which is enough because the description button is not pressed
  // in this test.
  ClauseContext context;
  context.tree = &h.tree();
  context.dialogs = &h.dialogs;
  // SUPPORTS this module INCLUDES the group, with a VARIATION of the scalar.
  CACModuleDlg capabilities(context, false,
                            *h.As<CAgentCapabilitiesComponent>(first(kKindAgentCapabilities)));
  // SUPPORTS is left empty so that it takes the module's own name. Capturing locals by reference
  // works because the click below runs the callback before this scope ends.
  NextDialog<CACModuleDetailsDlg>(
      [&](CACModuleDetailsDlg &details) {
        h.dialogs.names = {group};
        details.IncludesButton()->click();
        NextDialog<CACVariationDlg>(
            [&](CACVariationDlg &v) {
              v.NameEdit()->setText(QString::fromStdString(scalar));
              // findText gives -1 when the entry is missing, which would leave the combo without a
              // choice, so the item text has to match exactly.
              v.AccessCombo()->setCurrentIndex(v.AccessCombo()->findText(QStringLiteral("read-only")));
            },
            true);
        details.AddButton()->click();
      },
      true);
  capabilities.AddButton()->click();
  // The clause reaches the component here, which has to happen before the writer runs.
  capabilities.accept();
  // MODULE -- this module, MANDATORY-GROUPS the group, an OBJECT refinement.
  CMCModuleDlg compliance(context, false, *h.As<CModuleComplianceComponent>(first(kKindModuleCompliance)));
  // The module name is again left empty, which makes the clause refer to the exported module
  // itself.
  NextDialog<CMCModuleDetailsDlg>(
      [&](CMCModuleDetailsDlg &details) {
        h.dialogs.names = {group};
        details.GroupsButton()->click();
        NextDialog<CMCGroupDlg>(
            [&](CMCGroupDlg &g) {
              g.ObjectRadio()->click();
              g.NameEdit()->setText(QString::fromStdString(scalar));
              g.MinAccessCombo()->setCurrentIndex(g.MinAccessCombo()->findText(QStringLiteral("read-only")));
            },
            true);
        details.AddButton()->click();
      },
      true);
  compliance.AddButton()->click();
  compliance.accept();

  ForgeOptions options;
  SmiWriter writer(h.document, options, false);
  writer.SetOutputName("CLAUSE-EXPORT-MIB.mib");
  std::string text;
  ASSERT_EQ(writer.GenerateSource(&text), 1);
  const std::filesystem::path file = src / "CLAUSE-EXPORT-MIB.mib";
  forgetest::WriteFile(file, text);
  // Shows that the writer recognised the clause's module as the one being exported.
  EXPECT_NE(text.find("this module"), std::string::npos) << text;
  EXPECT_NE(text.find("SUPPORTS"), std::string::npos) << text;
  // The file lies in the folder used as SMIPATH, so its imports resolve to the copied modules.
  // Since error output is captured too, an empty result means that smilint printed nothing at this
  // level. The generated source is shown on failure.
  EXPECT_EQ(Libsmi("smilint -l 2 '" + file.string() + "'", src), "") << text;
}

}  // namespace
}  // namespace forge::conformance
